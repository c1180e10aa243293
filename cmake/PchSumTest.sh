#!/usr/bin/env bash
# Checks PchSum.sh, the launcher that writes a precompiled header's path-free sum:
#   PchSumTest.sh <PchSum.sh> <clang++> <work folder>
# The same header compiled in two checkouts of different paths gets the same sum (though the two
# PCHs differ); a changed definition or option gets another; a failed compile leaves no sum, not
# even an older one; a compile that makes no PCH writes none.
set -euo pipefail
pch_sum=$(realpath "$1")
cxx=$2
work=$3
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# checkout FOLDER HEADER-TEXT: a source folder with pch/H.h and a build folder beside it.
checkout() {
  mkdir -p "$1/src/pch" "$1/src/build"
  printf '%s\n' "$2" > "$1/src/pch/H.h"
  printf '#pragma clang system_header\n#include <pch/H.h>\n' > "$1/src/build/cmake_pch.hxx"
  : > "$1/src/build/cmake_pch.hxx.cxx"
}

# compile FOLDER [OPTION...]: compiles the PCH as the build does, through the launcher.
compile() {
  local dir=$1
  shift
  (cd "$dir/src/build" &&
    bash "$pch_sum" "$cxx" "$dir/src" "$dir/src/build" -- "$cxx" "$@" -I"$dir/src" -std=c++20 \
      -Xclang -fno-pch-timestamp -Xclang -emit-pch -Xclang -include -Xclang "$dir/src/build/cmake_pch.hxx" \
      -x c++-header -MD -MT cmake_pch.hxx.pch -MF cmake_pch.hxx.pch.d -o cmake_pch.hxx.pch \
      -c "$dir/src/build/cmake_pch.hxx.cxx")
}

sum_of() { cat "$1/src/build/cmake_pch.hxx.pch.sum" 2>/dev/null || echo "none"; }

header='#include <vector>
#define QV_ANSWER 42
inline int answer() { return QV_ANSWER; }'

checkout "$work/a" "$header"
checkout "$work/other-checkout" "$header"
compile "$work/a"
compile "$work/other-checkout"
[ "$(sum_of "$work/a")" != none ] || fail "no sum beside the PCH"
[ "$(sum_of "$work/a")" = "$(sum_of "$work/other-checkout")" ] || fail "the same header in two checkouts has two sums"
if cmp -s "$work/a/src/build/cmake_pch.hxx.pch" "$work/other-checkout/src/build/cmake_pch.hxx.pch"; then
  fail "the two PCHs are the same bytes, so the check proves nothing"
fi

checkout "$work/changed" "${header/42/43}"
compile "$work/changed"
[ "$(sum_of "$work/changed")" != "$(sum_of "$work/a")" ] || fail "a changed definition keeps the sum"

checkout "$work/option" "$header"
compile "$work/option" -DQV_EXTRA=1
[ "$(sum_of "$work/option")" != "$(sum_of "$work/a")" ] || fail "a changed option keeps the sum"

# A compile that fails removes the earlier sum and writes none.
printf 'this is not C++;\n' >> "$work/a/src/pch/H.h"
if compile "$work/a" 2>/dev/null; then
  fail "a failed compile reported success"
fi
[ "$(sum_of "$work/a")" = none ] || fail "a failed compile left a sum"

# A compile that makes no PCH is only run.
(cd "$work/other-checkout/src/build" &&
  printf 'int main() { return 0; }\n' > main.cpp &&
  bash "$pch_sum" "$cxx" "$work/other-checkout/src" "$PWD" -- "$cxx" -c main.cpp -o main.o)
[ -f "$work/other-checkout/src/build/main.o" ] || fail "a plain compile did not run"
[ ! -e "$work/other-checkout/src/build/main.o.sum" ] || fail "a plain compile wrote a sum"

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "PchSum: the same sum across checkouts, a new one on any change, none after a failure"
