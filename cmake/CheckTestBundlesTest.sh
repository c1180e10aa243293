#!/usr/bin/env bash
# Plants test sources in a work folder and sees scripts/check-test-bundles refuse exactly the
# names two sources of one test program define at namespace scope outside an anonymous
# namespace: a class, a struct in a named namespace, an inline function, a GoogleTest test and a
# fixture; while the same names in anonymous namespaces, static functions, names of the same
# kind in another program, a source's own overloads, and text in comments, strings and
# preprocessor lines pass.
# Usage: CheckTestBundlesTest.sh <source dir> <work dir>
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work/tests/a" "$work/tests/b"
cat >"$work/tests/a/OneTest.cpp" <<'SRC'
#include <gtest/gtest.h>
#define MAKE_STRUCT struct Macro { int x; };
class Clash : public QObject {
  Q_OBJECT
  struct Inner {};
};
namespace qv::test {
struct Named { int a = 0; };
}
inline int SharedHelper(int x) { return x + 1; }
struct Fixture : ::testing::Test {};
TEST(Suite, Case) { EXPECT_EQ(SharedHelper(1), 2); }
namespace {
struct Local {};
int LocalHelper() { return 1; }
TEST(LocalSuite, Case) {}
}  // namespace
static int StaticHelper() { return 1; }
int Overload(int x) { return x; }
int Overload(double x) { return int(x); }
const char* kText = "struct InString { };";
// struct InComment { };
/* class InBlockComment { }; */
const char* kRaw = R"(struct InRaw { };)";
SRC
cat >"$work/tests/a/TwoTest.cpp" <<'SRC'
#include <gtest/gtest.h>
#define MAKE_STRUCT struct Macro { int x; };
class Clash final : public QObject {
  Q_OBJECT
  struct Inner {};
};
namespace qv::test {
struct Named {
  int b = 0;
};
}  // namespace qv::test
inline int SharedHelper(int x) {
  return x + 2;
}
struct Fixture : ::testing::Test {};
TEST_F(Fixture, Own) {}
TEST(Suite, Case) { EXPECT_EQ(SharedHelper(1), 3); }
namespace {
struct Local {};
int LocalHelper() { return 2; }
TEST(LocalSuite, Case) {}
}  // namespace
namespace qv {
namespace {
class Local2 {};
}
}
static int StaticHelper() { return 2; }
const char* kText = "struct InString { };";
// struct InComment { };
/* class InBlockComment { }; */
const char* kRaw = R"(struct InRaw { };)";
SRC
cat >"$work/tests/b/ThreeTest.cpp" <<'SRC'
struct Local2 {};
int Overload(int x) { return x; }
SRC
cat >"$work/tests/b/FourTest.cpp" <<'SRC'
namespace { struct Local2 {}; int Overload(int x) { return x; } }
SRC
printf 'tests_a_gtest\ttest_one\ttests/a/OneTest.cpp\ntests_a_gtest\ttest_two\ttests/a/TwoTest.cpp\n' >"$work/bundles.list"
printf 'tests_b_gtest\ttest_three\ttests/b/ThreeTest.cpp\ntests_b_gtest\ttest_four\ttests/b/FourTest.cpp\n' >>"$work/bundles.list"
set +e
out=$(perl "$source_dir/scripts/check-test-bundles" "$work/bundles.list" "$work")
rc=$?
set -e
echo "$out"
[ "$rc" -ne 0 ] || { echo "FAIL: the planted clashes passed"; exit 1; }
expected="Clash Named SharedHelper Fixture Suite_Case_Test"
for name in $expected; do
  grep -q "'$name' is defined" <<<"$out" || { echo "FAIL: $name was not flagged"; exit 1; }
done
flagged=$(grep -c ' is defined at namespace scope' <<<"$out")
[ "$flagged" -eq 5 ] || { echo "FAIL: $flagged names flagged, expected the 5 of: $expected"; exit 1; }
echo "check-test-bundles refuses the planted names defined twice in one program only"
