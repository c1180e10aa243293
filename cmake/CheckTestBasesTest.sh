#!/usr/bin/env bash
# Plants Qt Test suites in a work folder and sees scripts/check-test-bases refuse exactly the
# ones outside the reset: a suite on QObject without a reason, one with an empty reason and one
# whose class lives elsewhere, while suites on the base (plain or qualified), one saying why it
# needs no reset and one listed in the allow-list pass.
# Usage: CheckTestBasesTest.sh <source dir> <work dir>
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/tests/a" "$work/tests/b"
plant() {  # file, suite, the lines before and the class line
  printf '#include "support/StateReset.h"\n\n%s\n%s {\n  Q_OBJECT\n};\n\nQTEST_MAIN(%s)\n' "$3" "$4" "$2" >"$work/tests/$1"
}
plant a/OnBaseTest.cpp OnBaseTest "// A suite on the base." "class OnBaseTest : public test::QtStateTest"
plant a/QualifiedTest.cpp QualifiedTest "" "class QualifiedTest : public qv::test::QtStateTest"
plant b/ReasonTest.cpp ReasonTest "// No reset: it reads a file and nothing else." "class ReasonTest : public QObject"
plant b/BareTest.cpp BareTest "// A suite that forgot the base." "class BareTest : public QObject"
plant b/EmptyReasonTest.cpp EmptyReasonTest "// No reset:" "class EmptyReasonTest : public QObject"
printf 'QTEST_MAIN(ElsewhereTest)\n' >"$work/tests/b/ElsewhereTest.cpp"
plant b/ListedTest.cpp ListedTest "" "class ListedTest : public QObject"
printf '# planted\nb/ListedTest.cpp listed with its reason\n' >"$work/allow"
set +e
out=$(bash "$source_dir/scripts/check-test-bases" "$work/tests" "$work/allow")
rc=$?
set -e
echo "$out"
[ "$rc" -ne 0 ] || { echo "FAIL: the planted suites passed"; exit 1; }
for name in BareTest EmptyReasonTest ElsewhereTest; do
  grep -q "'$name'" <<<"$out" || { echo "FAIL: $name was not flagged"; exit 1; }
done
for name in OnBaseTest QualifiedTest ReasonTest ListedTest; do
  if grep -q "'$name'" <<<"$out"; then echo "FAIL: $name was flagged"; exit 1; fi
done
echo "check-test-bases refuses the planted suites outside the reset only"
