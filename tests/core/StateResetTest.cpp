// The one reset before each test: what one test leaves in the process, the next one never sees.
// The tests run in the order written: the first dirties, the second looks.
#include "core/ErrorReport.h"
#include "core/CrosstabKeys.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "support/StateTest.h"

using namespace qv;

namespace {

struct PieceOfState {
  QString text;
  int count = 0;
};
PieceOfState& Piece() { return OwnedState<PieceOfState>(); }

int g_sinkCalls = 0;

}  // namespace

class StateResetTest : public qv::test::StateTest {};

TEST_F(StateResetTest, ATestLeavesStateBehind) {
  App().sDatabasePath = "/somewhere/Data.mdb";
  CrosstabWorkStateRef().bIUSSelectionChanged = true;
  Piece() = {"left", 3};
  BindErrorSink([](const ErrorRecord&) { ++g_sinkCalls; });
  ReportError(5, "left behind", "ATestLeavesStateBehind");
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(g_sinkCalls, 1);
}

TEST_F(StateResetTest, TheNextTestFindsTheProcessClean) {
  EXPECT_TRUE(App().sDatabasePath.isEmpty());
  EXPECT_FALSE(CrosstabWorkStateRef().bIUSSelectionChanged);
  EXPECT_TRUE(Piece().text.isEmpty());
  EXPECT_EQ(Piece().count, 0);
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(LastError().code, 0);
  ReportError(5, "no sink any more", "TheNextTestFindsTheProcessClean");
  EXPECT_EQ(g_sinkCalls, 1);
}

// A responder still answering would hand the next test answers queued for another: the reset says so.
TEST_F(StateResetTest, AResponderThatOutlivesItsTestIsCaught) {
  QString why;
  {
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    EXPECT_FALSE(qv::test::ResetProcessState(&why));
    EXPECT_FALSE(why.isEmpty());
  }
  EXPECT_TRUE(qv::test::ResetProcessState(&why));
}
