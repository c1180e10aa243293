// The seams between the layers: what ResetApp puts back and what it keeps, and how popup tables
// are registered.
#include <gtest/gtest.h>

#include "core/Seams.h"
#include "core/State.h"
#include "ui/PopupTable.h"
#include "ui/Seams.h"

namespace {

using namespace qv;

class FakeHost : public IStepHost {
 public:
  void ShowPopup(const QString&, const QPoint&) override {}
  QList<QAction*> PopupEntries(const QString&) override { return {}; }
  void SetStatusText(const QString&) override {}
};

// The wiring (registered once at start-up) and the main window's own link and host outlive
// ResetApp; what live windows and tests install does not.
TEST(Seams, ResetAppPutsBackWhatWindowsInstalledAndKeepsTheWiring) {
  FakeHost host;
  SetStepHost(&host);
  RegisterStepWindow("frmTime", [](QWidget*) -> QWidget* { return nullptr; });
  RegisterWizard("T", [](QWidget*) {});
  RegisterPopupTable({"mnu_test", "Test", {{"mnu_test_Options", 0, "Entry", {}}}, {}});
  UiSeamsRef().preferences.showProperties = [](QWidget*, int) {};
  UiSeamsRef().live.search.currentIndicatorOption = [] { return 3; };
  UiSeamsRef().live.startPage.clearStatusText = [] {};
  CoreSeamsRef().windows.goToHome = [] {};
  CoreSeamsRef().selectionProbe = [](int) { return true; };

  ResetApp();

  EXPECT_EQ(StepHost(), &host);
  EXPECT_TRUE(StepWindowMakerFor("frmTime"));
  EXPECT_TRUE(WizardOpenerFor("T"));
  EXPECT_EQ(PopupTables().size(), 1);
  EXPECT_TRUE(UiSeamsRef().preferences.showProperties);
  EXPECT_FALSE(UiSeamsRef().live.search.currentIndicatorOption);
  EXPECT_FALSE(UiSeamsRef().live.startPage.clearStatusText);
  EXPECT_FALSE(CoreSeamsRef().windows.goToHome);
  EXPECT_FALSE(CoreSeamsRef().selectionProbe);

  SetStepHost(nullptr);
  ClearStepWindows();
  ClearWizards();
  ClearPopupTables();
  UiSeamsRef().preferences = {};
}

// A table registered again for the same container replaces the earlier one in its place, so the
// menu bar keeps its order.
TEST(Seams, ARegisteredPopupTableReplacesItsContainerInPlace) {
  for (const char* container : {"mnu_a", "mnu_b", "mnu_c"}) RegisterPopupTable({container, container, {}, {}});
  RegisterPopupTable({"mnu_b", "again", {{"mnu_b_Options", 0, "Entry", {}}}, {}});
  ASSERT_EQ(PopupTables().size(), 3);
  EXPECT_EQ(PopupTables()[1].container, "mnu_b");
  EXPECT_EQ(PopupTables()[1].caption, "again");
  EXPECT_EQ(PopupTables()[1].entries.size(), 1);
  ClearPopupTables();
}

}  // namespace
