// The check of the rules headers state: in the sanitizer build a breach stops the program and
// names the rule; a rule that holds costs nothing but its test.
#include <gtest/gtest.h>

#include "platform/error/Invariant.h"

namespace {

int Evaluations(int& count) { return ++count; }

TEST(InvariantTest, BreachStopsTheProgramNamingTheRule) {
#if defined(QUORVEL_CHECK_INVARIANTS)
  const int rows = 3;
  const int items = 2;
  EXPECT_DEATH(QV_INVARIANT(rows == items, "one row for each item"),
               "invariant broken: one row for each item \\(rows == items\\)");
#else
  GTEST_SKIP() << "invariants are checked in the sanitizer build only";
#endif
}

TEST(InvariantTest, HeldRuleGoesOnAndIsEvaluatedOnce) {
  int count = 0;
  QV_INVARIANT(Evaluations(count) > 0, "evaluated once");
#if defined(QUORVEL_CHECK_INVARIANTS)
  EXPECT_EQ(count, 1);
#else
  EXPECT_EQ(count, 0);  // off: the condition is never run
#endif
}

// The sanitizer build checks them without being told (the compiler says it is one), and only it.
TEST(InvariantTest, OnExactlyInTheSanitizerBuild) {
#if defined(QUORVEL_CHECK_INVARIANTS)
  constexpr bool checked = true;
#else
  constexpr bool checked = false;
#endif
  EXPECT_EQ(checked, QUORVEL_TEST_SANITIZED != 0);
}

}  // namespace
