#!/usr/bin/env bash
# Plants a source that uses a class only the precompiled header brings in, beside one that
# includes what it uses, in a compile database of a work folder, and sees cmake/CheckIncludes.pl
# refuse exactly the first; once the include is added and the source compiled again it passes,
# and a source that passed is not parsed again until its object is compiled again.
# Usage: CheckIncludesTest.sh <source dir> <compiler> <work dir>
set -euo pipefail
source_dir=$1
compiler=$2
work=$3
rm -rf "$work"
mkdir -p "$work/src"
printf '#include <map>\n' >"$work/cmake_pch.hxx"
printf 'int Planted() {\n  std::map<int, int> m;\n  return int(m.size());\n}\n' >"$work/src/Planted.cpp"
printf '#include <map>\nint Sound() {\n  std::map<int, int> m;\n  return int(m.size());\n}\n' >"$work/src/Sound.cpp"
{
  echo '['
  sep=''
  for s in Planted Sound; do
    printf '%s{"directory": "%s", "file": "%s/src/%s.cpp", "command": "%s -std=c++20 -Wall -Winvalid-pch -include %s/cmake_pch.hxx -o src/%s.o -c %s/src/%s.cpp"}\n' \
      "$sep" "$work" "$work" "$s" "$compiler" "$work" "$s" "$work" "$s"
    sep=','
  done
  echo ']'
} >"$work/compile_commands.json"
# The build: both compile with the header.
for s in Planted Sound; do
  "$compiler" -std=c++20 -include "$work/cmake_pch.hxx" -o "$work/src/$s.o" -c "$work/src/$s.cpp"
done

fail() {
  echo "CheckIncludesTest: $*" >&2
  exit 1
}
if perl "$source_dir/cmake/CheckIncludes.pl" "$work" 2 >"$work/first.log" 2>&1; then
  cat "$work/first.log" >&2
  fail "a source that needs the precompiled header passed"
fi
grep -q 'Planted.cpp does not compile without the precompiled header' "$work/first.log" ||
  fail "the planted source is not named: $(cat "$work/first.log")"
if grep -q 'Sound.cpp does not' "$work/first.log"; then fail "a sound source was refused"; fi

printf '#include <map>\n' | cat - "$work/src/Planted.cpp" >"$work/Planted.cpp" && mv "$work/Planted.cpp" "$work/src/Planted.cpp"
sleep 1
"$compiler" -std=c++20 -include "$work/cmake_pch.hxx" -o "$work/src/Planted.o" -c "$work/src/Planted.cpp"
perl "$source_dir/cmake/CheckIncludes.pl" "$work" 2 >"$work/second.log" 2>&1 ||
  fail "the mended source is still refused: $(cat "$work/second.log")"
grep -q '1 of 2 sources' "$work/second.log" || fail "the sound source was parsed again: $(cat "$work/second.log")"
perl "$source_dir/cmake/CheckIncludes.pl" "$work" 2 >"$work/third.log" 2>&1 || fail "$(cat "$work/third.log")"
grep -q '0 of 2 sources' "$work/third.log" || fail "sources were parsed again: $(cat "$work/third.log")"
echo "CheckIncludesTest: passed"
