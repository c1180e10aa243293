// The navigation rules as one table: the data step's checks and messages in their order, where
// the user lands, the history with its Back and Forward states, and when the grid is rebuilt.
// Also Alt+D to the address box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/AddressShortcut.h"
#include "core/MainWindowLink.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "support/FakeMainWindow.h"

namespace qv {
namespace {

using Window = test::FakeMainWindow;

struct Rule {
  const char* name;
  std::vector<int> walk;  // steps asked for with GoToStep, in order, from the start page
  bool rows[3];           // _SelIUSNId, _SelTimePeriod, _SelArea have rows
  int dataExists;         // preference DATA_EXISTS
  int listed;             // items of the indicator step's selected list
  bool selectionChanged;  // before the walk
  QStringList messages;   // shown, in order
  int endStep;            // iCurrentStep afterwards
  QStringList history;    // afterwards
  bool forward;           // Forward enabled afterwards
  QStringList data;       // what the data view was asked
};

// clang-format off
const Rule kRules[] = {
    {"walk in order", {0, 1, 2}, {true, true, true}, 0, 0, true, {}, 2, {"frmIndicators", "frmTime", "frmAreas"}, false, {}},
    {"jump leaves a gap", {0, 2}, {true, true, true}, 0, 0, true, {}, 2, {"frmIndicators", "", "frmAreas"}, false, {}},
    {"visiting the gap cuts the history", {0, 2, 1}, {true, true, true}, 0, 0, true, {}, 1, {"frmIndicators", "frmTime"}, false, {}},
    {"back keeps forward", {0, 1, 2, 1}, {true, true, true}, 0, 0, true, {}, 1, {"frmIndicators", "frmTime", "frmAreas"}, true, {}},
    {"data with everything, changed", {0, 3}, {true, true, true}, 0, 0, true, {}, 3, {"frmIndicators", "", "", "frmData"}, false, {"enter rebuild"}},
    {"data twice: rebuilt once", {0, 3, 0, 3}, {true, true, true}, 0, 0, true, {}, 3, {"frmIndicators", "", "", "frmData"}, false, {"enter rebuild", "enter keep"}},
    {"data unchanged: grid kept", {0, 3}, {true, true, true}, 0, 0, false, {}, 3, {"frmIndicators", "", "", "frmData"}, false, {"enter keep"}},
    {"no indicators: 016, to step 0", {2, 3}, {false, false, false}, 0, 0, true, {"016"}, 0, {"frmIndicators"}, false, {}},
    {"no indicators at step 0: 016, stays", {0, 3}, {false, true, true}, 0, 0, true, {"016"}, 0, {"frmIndicators"}, false, {}},
    {"listed indicators pass with DATA_EXISTS 1", {0, 3}, {false, true, true}, 1, 1, true, {}, 3, {"frmIndicators", "", "", "frmData"}, false, {"enter rebuild"}},
    {"listed indicators do not pass with DATA_EXISTS 0", {0, 3}, {false, true, true}, 0, 1, true, {"016"}, 0, {"frmIndicators"}, false, {}},
    {"no periods: 023, to step 1", {0, 3}, {true, false, false}, 0, 0, true, {"023"}, 1, {"frmIndicators", "frmTime"}, false, {}},
    {"no periods at step 1: 023, stays", {0, 1, 3}, {true, false, true}, 0, 0, true, {"023"}, 1, {"frmIndicators", "frmTime"}, false, {}},
    {"no areas: 024, to step 2", {0, 3}, {true, true, false}, 0, 0, true, {"024"}, 2, {"frmIndicators", "", "frmAreas"}, false, {}},
    {"out of range changes no step", {0, 5, -1}, {true, true, true}, 0, 0, true, {}, 0, {"frmIndicators"}, false, {}},
};
// clang-format on

using NavigationRules = test::NavigationFixture<::testing::TestWithParam<Rule>>;

TEST_P(NavigationRules, Table) {
  const Rule& r = GetParam();
  std::copy(std::begin(r.rows), std::end(r.rows), rows);
  PrefsRef().lDataExistsMode = r.dataExists;
  selectionChanged = r.selectionChanged;
  w.selectedIndicators = r.listed;
  responder::ScopedResponder answers;
  answers.Queue("*", "OK");
  for (int i = 0; i < 8; ++i) answers.Queue("*", "OK");
  for (int step : r.walk) GoToStep(step);
  EXPECT_EQ(answers.ShownKeys(), r.messages);
  EXPECT_EQ(NavigationStateRef().iCurrentStep, r.endStep);
  EXPECT_EQ(w.shown, r.endStep);  // exactly the current step's window is shown
  EXPECT_EQ(NavigationStateRef().sNavigationHistory, r.history);
  EXPECT_EQ(w.enabled[1], r.forward);
  EXPECT_EQ(w.data, r.data);
}

INSTANTIATE_TEST_SUITE_P(, NavigationRules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<Rule>& info) {
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(AddressShortcut, AltDOnly) {
  Window w;
  BindMainWindowLink(&w);
  EXPECT_TRUE(AddressBarShortcut(68, kAltMask));
  EXPECT_FALSE(AddressBarShortcut(68, kAltMask | kShiftMask));
  EXPECT_FALSE(AddressBarShortcut(68, 0));
  EXPECT_FALSE(AddressBarShortcut(69, kAltMask));
  EXPECT_EQ(w.addressFocus, 1);  // focused once, with the whole text selected
  EXPECT_EQ(ShiftState(Qt::AltModifier | Qt::ShiftModifier), kAltMask | kShiftMask);
  BindMainWindowLink(nullptr);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  // The navigation's messages are real message boxes; they need the application object.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
