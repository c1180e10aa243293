// Step navigation and its history, against a recording main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include "core/Navigation.h"
#include "core/SelectionChanges.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/responder/Responder.h"
#include "support/FakeMainWindow.h"

namespace {

using namespace qv;

class Navigation : public test::NavigationFixture<::testing::Test> {
 protected:
  Navigation() { std::fill(std::begin(rows), std::end(rows), true); }
};

TEST_F(Navigation, WalkingTheStepsRecordsThePath) {
  GoToStep(0);
  EXPECT_EQ(NavigationStateRef().sNavigationHistory, QStringList{"frmIndicators"});
  EXPECT_FALSE(w.enabled[0]);  // an upper bound of 0 changes neither button
  GoToStep(1);
  GoToStep(2);
  EXPECT_EQ(NavigationStateRef().sNavigationHistory, (QStringList{"frmIndicators", "frmTime", "frmAreas"}));
  EXPECT_EQ(w.shown, 2);
  EXPECT_TRUE(w.enabled[0]);
  EXPECT_FALSE(w.enabled[1]);
  EXPECT_EQ(w.picture[1], "tlb_xp_forward_d.gif");
  EXPECT_TRUE(w.enabled[5]);  // search on the area step
  // Back over recorded steps leaves the history alone and forward open.
  GoToStep(1);
  EXPECT_EQ(HistoryUpperBound(), 2);
  EXPECT_TRUE(w.enabled[1]);
  EXPECT_EQ(w.picture[1], "tlb_xp_forward_h.gif");
  EXPECT_FALSE(w.enabled[5]);  // no search on the time step
}

TEST_F(Navigation, JumpingLeavesAGapAndVisitingItCutsTheHistory) {
  GoToStep(0);
  GoToStep(2);
  EXPECT_EQ(NavigationStateRef().sNavigationHistory, (QStringList{"frmIndicators", "", "frmAreas"}));
  GoToStep(1);
  EXPECT_EQ(NavigationStateRef().sNavigationHistory, (QStringList{"frmIndicators", "frmTime"}));
  EXPECT_FALSE(w.enabled[1]);
}

TEST_F(Navigation, DataStepChecksTheSelectionInOrder) {
  responder::ScopedResponder r;
  GoToStep(0);
  rows[1] = false;
  rows[2] = false;
  GoToStep(3);
  EXPECT_EQ(r.ShownKeys(), QStringList{"023"});
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 1);
  rows[1] = true;
  GoToStep(3);
  EXPECT_EQ(r.ShownKeys().last(), "024");
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 2);
  rows[2] = true;
  selectionChanged = true;
  GoToStep(3);
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 3);
  EXPECT_EQ(w.shown, 3);
  EXPECT_EQ(w.data, QStringList{"enter rebuild"});
  EXPECT_FALSE(selectionChanged);
  GoToStep(3);  // unchanged selection: the grid query is not rebuilt
  EXPECT_EQ(w.data, (QStringList{"enter rebuild", "enter keep"}));
  EXPECT_TRUE(w.enabled[6]);
  // Raised from outside the selection (a run starting), the next entry rebuilds again.
  RaiseSelectionChanged();
  GoToStep(3);
  EXPECT_EQ(w.data.last(), "enter rebuild");
}

// With no selection bound (the core alone) every entry rebuilds: an old selection's rows are
// never shown as the new one's.
TEST_F(Navigation, WithoutTheSelectionBoundTheDataStepAlwaysRebuilds) {
  BindSelectionChanges({});
  RaiseSelectionChanged();  // goes nowhere
  GoToStep(3);
  GoToStep(3);
  EXPECT_EQ(w.data, (QStringList{"enter rebuild", "enter rebuild"}));
}

TEST_F(Navigation, EmptyIndicatorSelectionPassesOnlyWithListedIndicators) {
  responder::ScopedResponder r;
  GoToStep(0);
  rows[0] = false;
  PrefsRef().lDataExistsMode = 0;
  w.selectedIndicators = 1;
  ShowDataStep();
  EXPECT_EQ(r.ShownKeys(), QStringList{"016"});
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 0);
  PrefsRef().lDataExistsMode = 1;
  ShowDataStep();
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 3);
}

TEST_F(Navigation, HomeNeedsADatabase) {
  responder::ScopedResponder r;
  App().bDatabaseReady = false;
  EXPECT_FALSE(OpenIndicatorsFromHome());
  EXPECT_EQ(r.ShownKeys(), QStringList{"026"});
  App().bDatabaseReady = true;
  EXPECT_TRUE(OpenIndicatorsFromHome());
  EXPECT_EQ(NavigationStateRef().iCurrentStep, 0);
  EXPECT_EQ(w.shown, 0);
}

TEST_F(Navigation, EveryStepChangeEmptiesTheMapWorkFolder) {
  const QString work = tmp.path() + "/MData_";
  for (int step : {0, 7}) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(QDir().mkpath(work + "/MFiles_/layer"));
    QFile left(work + "/MFiles_/area.shp");
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    ASSERT_TRUE(left.setPermissions(QFile::ReadOwner));  // read-only files go too
    GoToStep(step);
    EXPECT_FALSE(QFile::exists(work + "/MFiles_/area.shp"));
    EXPECT_FALSE(QDir(work + "/MFiles_/layer").exists());
    EXPECT_TRUE(QDir(work + "/MFiles_").exists());
    EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"MFiles_"});
  }
}

TEST_F(Navigation, StepButtonPicturesFallBackToEnglish) {
  App().sAppPath = tmp.path();
  SettingsRef().sCommonGraphicsFolder = "Graphics";
  QDir(tmp.path()).mkpath("Graphics");
  QFile f(tmp.path() + "/Graphics/[fr]_ButtonYearsH.jpg");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  App().sLanguageCode = "French [fr]";
  NavigationStateRef().iCurrentStep = 0;
  SetStepButtonHover(1);
  EXPECT_EQ(w.stepPicture[1], "[fr]_ButtonYearsH.jpg");
  SetStepButtonHover(2);
  EXPECT_EQ(w.stepPicture[2], "[en]_ButtonAreasH.jpg");
  w.stepPicture[0].clear();
  SetStepButtonHover(0);  // the current step keeps its picture
  EXPECT_TRUE(w.stepPicture[0].isEmpty());
  SetStepButtonNormal(-1);  // the start page has no button
}

// One reset puts back every piece of process state that registered: the state object and
// the core's window hooks.
TEST(ProcessState, OneResetPutsEveryRegisteredPieceBack) {
  ResetApp();
  App().sAppPath = "/somewhere";
  bool homeCalled = false;
  {
    WindowHooks hooks = WindowHooksRef();
    hooks.goToHome = [&] { homeCalled = true; };
    BindWindowHooks(std::move(hooks));
  }
  ResetApp();
  EXPECT_TRUE(App().sAppPath.isEmpty());
  CallGoToHome();
  EXPECT_FALSE(homeCalled);
  EXPECT_FALSE(WindowHooksRef().goToHome);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
