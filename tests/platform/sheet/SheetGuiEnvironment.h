// For the GoogleTest programs of the workbook layer: the GUI application (offscreen, for font
// metrics) is made before the first test. Registers itself once per program when included.
#pragma once

#include <gtest/gtest.h>

#include "SheetTestSupport.h"

namespace qv::sheet::test {

class GuiAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { EnsureGuiApp(); }
};

inline const ::testing::Environment* const kGuiAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment);

}  // namespace qv::sheet::test
