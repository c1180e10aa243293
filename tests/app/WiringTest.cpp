// The program's wiring: the windows that the core reaches through an interface are there once
// the program has registered them.
#include <QTest>
#include <QTextEdit>

#include "app/Wiring.h"
#include "calculations/wizard/CalcState.h"
#include "core/MetadataPage.h"
#include "core/SelectionChanges.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "selection/autoselect/SelectionState.h"
#include "support/StateReset.h"
#include "ui/DataViewRequery.h"

using namespace qv;

class WiringTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void theMetadataPageReachesTheMetadataSheetWindow() {
    ResetApp();
    auto cn = sql::Connection::Open(":memory:");
    QVERIFY(
        cn->ExecuteScript("CREATE TABLE Indicator (IndicatorGId TEXT, Info TEXT);"
                          "INSERT INTO Indicator VALUES ('U5MR', 'Deaths of children under five');"));
    {
      // Before the registration there is no window to show the document in, and the user is told.
      responder::ScopedResponder r;
      r.Queue("*", "OK");
      ShowInformationInBROW(*cn, "U5MR", "IND", "frmIndicators");
      QCOMPARE(r.ShownKeys(), QStringList{"NOT YET AVAILABLE"});
    }
    InstallSubsystemWindows();
    responder::ScopedResponder r;
    QString shown;
    r.QueueAction("frmInformationSheet", [&](QWidget* w) {
      shown = w->findChild<QTextEdit*>("TextControl")->toPlainText();  // the editor control's text area
      return QVariant(1);
    });
    ShowInformationInBROW(*cn, "U5MR", "IND", "frmIndicators");
    QCOMPARE(r.ShownKeys(), QStringList{"frmInformationSheet"});
    QCOMPARE(shown, QString("Deaths of children under five"));
  }

  // The navigation and the main window reach the selection's change flag, and the data view the
  // calculation wizard's rebuild flag, only through their interfaces; the reset puts both flags
  // back and the wiring stays. (After the test above: it needs the program unwired at first.)
  void theSubsystemsFlagsAreReachedThroughTheirInterfaces() {
    InstallSubsystemWindows();
    selection::SelectionState& state = selection::SelectionStateRef();
    state.bSelectionChanged = true;
    QVERIFY(TakeSelectionChanged());
    QVERIFY(!state.bSelectionChanged);
    QVERIFY(!TakeSelectionChanged());  // taken once
    RaiseSelectionChanged();
    QVERIFY(state.bSelectionChanged);
    QVERIFY(!calc::Calc().bCalcDataChanged);
    TellDataViewRequery();
    QVERIFY(calc::Calc().bCalcDataChanged);
    ResetApp();
    QVERIFY(!selection::SelectionStateRef().bSelectionChanged);
    QVERIFY(!calc::Calc().bCalcDataChanged);
    RaiseSelectionChanged();
    QVERIFY(TakeSelectionChanged());
  }
};

QTEST_MAIN(WiringTest)
#include "WiringTest.moc"
