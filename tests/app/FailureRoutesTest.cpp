// A failure the user must act on takes one route in the wired program, whoever meets it: the
// error reporter records it, logs it and shows its box. Here the two windows that once showed
// their own box beside the reporter: a selection step on a damaged database and the document
// editor control.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "app/Wiring.h"
#include "core/ErrorReport.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"
#include "selection/SelectionFixture.h"
#include "selection/time/frmTime.h"
#include "support/DamageDatabase.h"
#include "support/StateReset.h"
#include "ui/Messages.h"

using namespace qv;
using namespace qv::test;

namespace {

// The log: what the program writes to it while a test runs.
QStringList g_log;

void KeepLogLine(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) g_log << text;
}

}  // namespace

class FailureRoutesTest : public QtStateTest {
  Q_OBJECT
 private slots:
  void init() {
    QtStateTest::init();
    g_log.clear();
    qInstallMessageHandler(&KeepLogLine);
  }
  void cleanup() {
    qInstallMessageHandler(nullptr);
    BindErrorSink({});
  }

  // The time step made over a database whose periods are damaged: when it shows, the user is
  // told in words, and the engine's error is recorded and logged under the step's procedure.
  void aSelectionStepOnADamagedDatabase() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    InstallSubsystemWindows();
    BindErrorDisplay();  // as the program's start does
    QVERIFY(DamageTables(fx.app.sampleDatabase(), {"TimePeriod"}));
    responder::ScopedResponder r;
    r.Queue("DATABASE DAMAGED", "OK");
    frmTime step;
    QVERIFY(r.Shown().isEmpty());  // told where the user sees the empty list, not before
    step.show();
    QTRY_COMPARE(r.ShownKeys(), QStringList{"DATABASE DAMAGED"});
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QStringLiteral("FillAvailablePeriods"));
    QVERIFY(e.code != 0);
    QCOMPARE(e.messageKey, QStringLiteral("DATABASE DAMAGED"));
    const QString line = QStringLiteral("Error %1 in FillAvailablePeriods: %2").arg(e.code).arg(e.description);
    QVERIFY2(g_log.contains(line), qPrintable(g_log.join('\n')));
  }

  // The editor control asked to import a file of a type it cannot read: the warning box titled
  // by the command, over the reason, and the same reason recorded and logged.
  void theEditorControlImportingAFileItCannotRead() {
    QTemporaryDir dir;
    InstallSubsystemWindows();
    BindErrorDisplay();
    const QString css = dir.filePath("look.css");
    QFile f(css);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("p { color: red }") > 0);
    f.close();
    responder::ScopedResponder r;
    ctlWord w;
    w.DOCText(QStringLiteral("kept"));
    r.Queue("ImportDocument", css);
    r.Queue("ctlWord", "OK");
    w.ButtonClick(ctlWord::kButtonImport);
    QCOMPARE(r.ShownKeys(), (QStringList{"ImportDocument", "ctlWord"}));
    QCOMPARE(r.Shown().last().title, QStringLiteral("Import"));
    QCOMPARE(r.Shown().last().text, w.LastError());
    QVERIFY(!w.LastError().isEmpty());
    QCOMPARE(w.GetTextControl()->toPlainText(), QStringLiteral("kept"));
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QStringLiteral("ctlWord"));
    QCOMPARE(e.description, w.LastError());
    QVERIFY(e.code != 0);
    const QString line = QStringLiteral("Error %1 in ctlWord: %2").arg(e.code).arg(e.description);
    QVERIFY2(g_log.contains(line), qPrintable(g_log.join('\n')));
  }
};

QTEST_MAIN(FailureRoutesTest)
#include "FailureRoutesTest.moc"
