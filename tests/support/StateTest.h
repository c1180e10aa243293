// The GoogleTest side of the one reset before each test (see StateReset.h).
#pragma once

#include <gtest/gtest.h>

#include "support/StateReset.h"

namespace qv::test {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    ASSERT_TRUE(ResetProcessState(&why)) << why.toStdString();
  }
};

}  // namespace qv::test
