// The program's wiring: the windows that the core reaches through an interface are there once
// the program has registered them.
#include <QTest>
#include <QTextEdit>

#include "app/Wiring.h"
#include "core/MetadataPage.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "support/StateReset.h"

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
};

QTEST_MAIN(WiringTest)
#include "WiringTest.moc"
