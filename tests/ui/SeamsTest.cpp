// The seams between the layers: what ResetApp puts back and what it keeps, how popup tables are
// registered, and how popup entries find their owner windows by name.
#include <gtest/gtest.h>

#include <QObject>
#include <QStringList>
#include <memory>

#include "core/SelectionProbe.h"
#include "core/WindowHooks.h"
#include "core/State.h"
#include "dataview/DataViewWizards.h"
#include "preferences/PreferencesWindows.h"
#include "selection/queries/SearchTargets.h"
#include "shell/StartPageHooks.h"
#include "shell/StepWindows.h"
#include "ui/PopupOwners.h"
#include "ui/PopupTable.h"
#include "ui/Seams.h"
#include "ui/StepWindow.h"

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
  BindStepHost(&host);
  StepWindows steps;
  steps.time = [](QWidget*) -> QWidget* { return nullptr; };
  BindStepWindows(steps);
  DataViewWizards wizards;
  wizards.table = [](QWidget*, int) {};
  BindDataViewWizards(wizards);
  RegisterPopupTable({"mnu_test", "Test", {{"mnu_test_Options", 0, "Entry", {}}}, {}});
  PreferencesWindows preferences;
  preferences.showProperties = [](QWidget*, int) {};
  BindPreferencesWindows(preferences);
  SearchTargets search;
  search.currentIndicatorOption = [] { return 3; };
  BindSearchTargets(search);
  StartPageHooks startPage;
  startPage.clearStatusText = [] {};
  BindStartPageHooks(startPage);
  {
    WindowHooks hooks = WindowHooksRef();
    hooks.goToHome = [] {};
    BindWindowHooks(std::move(hooks));
  }
  BindSelectionProbe([](int) { return true; });

  ResetApp();

  EXPECT_EQ(StepHost(), &host);
  EXPECT_TRUE(StepWindowMakerFor("frmTime"));
  EXPECT_TRUE(DataViewWizardsRef().table);
  EXPECT_EQ(PopupTables().size(), 1);
  EXPECT_TRUE(PreferencesWindowsRef().showProperties);
  EXPECT_FALSE(SearchTargetsRef().currentIndicatorOption);
  EXPECT_FALSE(StartPageHooksRef().clearStatusText);
  EXPECT_FALSE(WindowHooksRef().goToHome);
  EXPECT_FALSE(SelectionProbeRef());

  BindStepHost(nullptr);
  BindStepWindows({});
  BindDataViewWizards({});
  ClearPopupTables();
  BindPreferencesWindows({});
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


// An entry reaches the window registered under the name only while that window lives: a later
// window of the name takes over, the earlier one's end does not drop it, and once the last has
// gone nothing runs, which is told apart from a name no window ever had.
TEST(Seams, PopupEntriesReachTheirOwnerByNameWhileItLives) {
  QStringList log;
  auto owner = [&log](const QString& who) {
    return [&log, who](const QString& menu, int level, int& index) {
      log << QStringLiteral("%1.%2(%3, %4)").arg(who, menu).arg(level).arg(index);
      index = -1;  // a command may change the index it is given
    };
  };
  int index = 5;
  EXPECT_EQ(DeliverPopupCommand("frmTestOwner", "mnu_x", 0, index), PopupDelivery::Unknown);

  auto first = std::make_unique<QObject>();
  RegisterPopupOwner("frmTestOwner", first.get(), owner("first"));
  RegisterPopupOwner("frmTestOwner", nullptr, owner("none"));  // no window: nothing registered
  EXPECT_EQ(DeliverPopupCommand("frmTestOwner", "mnu_x", 2, index), PopupDelivery::Delivered);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(LivePopupOwner("frmTestOwner"), first.get());

  auto second = std::make_unique<QObject>();
  RegisterPopupOwner("frmTestOwner", second.get(), owner("second"));
  first.reset();
  index = 3;
  EXPECT_EQ(DeliverPopupCommand("frmTestOwner", "mnu_y", 0, index), PopupDelivery::Delivered);

  second.reset();
  index = 4;
  EXPECT_EQ(DeliverPopupCommand("frmTestOwner", "mnu_z", 0, index), PopupDelivery::Gone);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(LivePopupOwner("frmTestOwner"), nullptr);
  EXPECT_EQ(log, (QStringList{"first.mnu_x(2, 5)", "second.mnu_y(0, 3)"}));
}

}  // namespace
