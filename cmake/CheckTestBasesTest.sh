#!/usr/bin/env bash
# Plants Qt Test suites in a work folder and sees scripts/check-test-bases refuse exactly the
# ones outside the reset: a suite on QObject without a reason, one with an empty reason, one
# whose class lives elsewhere, one on a class of support/ that is not on the base and one on a
# base on the base kept beside the suites rather than in support/, while suites on the base
# (plain or qualified), on a base in support/ that derives from it (and on a base of that base),
# one saying why it needs no reset and one listed in the allow-list pass.
# Usage: CheckTestBasesTest.sh <source dir> <work dir>
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/tests/a" "$work/tests/b" "$work/tests/support"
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
printf 'namespace qv::test {\n\nclass SuiteBase : public QtStateTest {\n  Q_OBJECT\n};\n\nclass DeeperBase final : public test::SuiteBase {\n  Q_OBJECT\n};\n\nclass Folders : public QObject {\n  Q_OBJECT\n};\n\n}  // namespace qv::test\n' \
  >"$work/tests/support/Bases.h"
printf 'class LocalBase : public qv::test::QtStateTest {\n  Q_OBJECT\n};\n' >"$work/tests/b/LocalBase.h"
plant a/OnSupportBaseTest.cpp OnSupportBaseTest "" "class OnSupportBaseTest : public qv::test::SuiteBase"
plant a/OnDeeperBaseTest.cpp OnDeeperBaseTest "" "class OnDeeperBaseTest : public DeeperBase"
plant b/OnFoldersTest.cpp OnFoldersTest "" "class OnFoldersTest : public qv::test::Folders"
plant b/OnLocalBaseTest.cpp OnLocalBaseTest "" "class OnLocalBaseTest : public LocalBase"
printf '# planted\nb/ListedTest.cpp listed with its reason\n' >"$work/allow"
set +e
out=$(bash "$source_dir/scripts/check-test-bases" "$work/tests" "$work/allow")
rc=$?
set -e
echo "$out"
[ "$rc" -ne 0 ] || { echo "FAIL: the planted suites passed"; exit 1; }
for name in BareTest EmptyReasonTest ElsewhereTest OnFoldersTest OnLocalBaseTest; do
  grep -q "'$name'" <<<"$out" || { echo "FAIL: $name was not flagged"; exit 1; }
done
for name in OnBaseTest QualifiedTest OnSupportBaseTest OnDeeperBaseTest ReasonTest ListedTest; do
  if grep -q "'$name'" <<<"$out"; then echo "FAIL: $name was flagged"; exit 1; fi
done
echo "check-test-bases refuses the planted suites outside the reset only"
