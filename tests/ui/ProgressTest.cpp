// The status-bar progress bar and the wait-window program, driven from the main program's side.
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "platform/instance/Instance.h"
#include "support/AppFixture.h"
#include "support/StateReset.h"
#include "ui/PanelStatusBar.h"
#include "ui/Progress.h"

using namespace qv;

namespace {
// A stand-in wait window that never listens to a request.
QString StubbornProgram(const QTemporaryDir& dir) {
  const QString script = dir.path() + "/stubborn";
  QFile f(script);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write("#!/bin/sh\nexec sleep 60\n");
  f.close();
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
  return script;
}
}  // namespace

class ProgressTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;

  static QString ProgressProgram() { return test::AppFixture::binDir() + "/Progress"; }
  static bool Alive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }
  static bool WaitWindowAnswers() { return QFile::exists(instance::SocketPath("Progress")); }

 private slots:
  void initTestCase() {
    // The wait window's lock and socket go to a folder of this test only.
    QVERIFY(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    QLocale::setDefault(QLocale::c());
  }

  void barCoversPanelAndKeepsItsValueWhenOutOfRange() {
    PanelStatusBar sb(4);
    sb.resize(600, 24);
    for (int i = 1; i <= 4; ++i) sb.SetPanelWidth(i, 120);
    sb.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sb));
    QWidget main;
    auto* holder = new QWidget(&main);
    auto* bar = new QProgressBar(holder);

    ShowProgressBar(100, bar, &sb, 0, true);
    QCOMPARE(holder->parentWidget(), &sb);
    QCOMPARE(holder->geometry(), sb.PanelRect(0));
    QVERIFY(holder->isVisible() && bar->isVisible());
    QCOMPARE(bar->minimum(), 1);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 1);

    SetProgressValue(10, bar);
    QCOMPARE(bar->value(), 10);
    SetProgressValue(150, bar);  // beyond the maximum: ignored
    QCOMPARE(bar->value(), 10);
    SetProgressValue(100, bar);
    SetProgressValue(50, bar);  // the bar reached its maximum: later values are not shown
    QCOMPARE(bar->value(), 100);

    EndProgressBar(bar, true);
    QVERIFY(!holder->isVisible());
    QVERIFY(!bar->isVisible());
    // The next use places and resets the bar again.
    ShowProgressBar(100, bar, &sb, 1, true);
    QCOMPARE(holder->geometry(), sb.PanelRect(1));
    QCOMPARE(bar->value(), 1);

    // A bar of another window moves itself, not its parent.
    auto* own = new QProgressBar(&main);
    ShowProgressBar(20, own, &sb, 2, false);
    QCOMPARE(own->parentWidget(), &sb);
    QCOMPARE(own->geometry().topLeft(), sb.PanelRect(2).topLeft());
    QCOMPARE(own->maximum(), 20);
  }

  void argumentsCarryHeightAndAThirdOfTheWidth_data() {
    QTest::addColumn<long>("height");
    QTest::addColumn<long>("width");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("even") << 3000L << 9000L << QStringList{"/h", "3000", "/w", "3000"};
    QTest::newRow("fraction") << 1L << 10000L << QStringList{"/h", "1", "/w", "3333.33333333333"};
  }
  void argumentsCarryHeightAndAThirdOfTheWidth() {
    QFETCH(long, height);
    QFETCH(long, width);
    QFETCH(QStringList, args);
    QCOMPARE(ProgressWindowArguments(height, width), args);
  }

  void closingWithoutAWaitWindowDoesNothing() {
    QVERIFY(!WaitWindowAnswers());
    CloseProgressWindow();
    QCOMPARE(StartedProgressProcessId(), 0);
  }

  void waitWindowOpensRefusesASecondCopyAndCloses() {
    QVERIFY(StartProgressProgram(ProgressProgram(), 3000, 9000));
    const qint64 pid = StartedProgressProcessId();
    QVERIFY(Alive(pid));
    QTRY_VERIFY_WITH_TIMEOUT(WaitWindowAnswers(), 10000);

    // A second copy ends at once; the first keeps running.
    QProcess second;
    second.start(ProgressProgram(), {"/h", "1", "/w", "1"});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(Alive(pid));

    CloseProgressWindow();
    QVERIFY(!Alive(pid));
    QCOMPARE(StartedProgressProcessId(), 0);
    // The lock went with it: a new copy may start.
    instance::SingleInstance lock("Progress");
    QVERIFY(lock.IsFirst());
  }

  // The wait window ends its own program on "close", at once: nobody has to end it. The
  // window opens centred on the screen.
  void waitWindowProgramEndsByItselfOnClose() {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(ProgressProgram(), {"/h", "3000", "/w", "3000"});
    QVERIFY(program.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(WaitWindowAnswers(), 10000);
    QVERIFY(instance::SendRequest("Progress", "close"));
    QVERIFY2(program.waitForFinished(10000), "the wait window did not end after close");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }

  void aProgramThatIgnoresTheRequestIsEnded() {
    // A stand-in that never listens: the process we started must still go.
    QTemporaryDir dir;
    const QString script = StubbornProgram(dir);
    QVERIFY(!script.isEmpty());
    QVERIFY(StartProgressProgram(script, 1, 1));
    const qint64 pid = StartedProgressProcessId();
    QVERIFY(Alive(pid));
    CloseProgressWindow();
    QVERIFY(!Alive(pid));
  }

  // Closed from the end of work beside the window: the call does not wait for the program. The
  // real wait window goes on its request; one that ignores it is still running when the call
  // returns and is ended a few seconds later. Either way none is left as this program's.
  void closingLaterDoesNotWaitAndStillEndsTheProgram() {
    QVERIFY(StartProgressProgram(ProgressProgram(), 3000, 9000));
    const qint64 real = StartedProgressProcessId();
    QTRY_VERIFY_WITH_TIMEOUT(WaitWindowAnswers(), 10000);
    CloseProgressWindowLater();
    QCOMPARE(StartedProgressProcessId(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Alive(real), 10000);

    QTemporaryDir dir;
    const QString script = StubbornProgram(dir);
    QVERIFY(!script.isEmpty());
    QVERIFY(StartProgressProgram(script, 1, 1));
    const qint64 stubborn = StartedProgressProcessId();
    CloseProgressWindowLater();
    QVERIFY(Alive(stubborn));
    QCOMPARE(StartedProgressProcessId(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Alive(stubborn), 10000);
  }

  // Work that ends just after its wait window was started closes it as soon as the window
  // listens: the window ends on the request, not ended seconds later over work already done.
  void aWaitWindowClosedAsItStartsEndsOnTheRequest() {
    QVERIFY(!WaitWindowAnswers());
    QVERIFY(StartProgressProgram(ProgressProgram(), 3000, 9000));
    const qint64 pid = StartedProgressProcessId();
    QProcess* process = nullptr;
    for (QProcess* p : QCoreApplication::instance()->findChildren<QProcess*>())
      if (p->processId() == pid) process = p;
    QVERIFY(process);
    bool ended = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    connect(process, &QProcess::finished, this, [&](int code, QProcess::ExitStatus how) {
      ended = true;
      exitCode = code;
      status = how;
    });
    CloseProgressWindowLater();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 10000);
    QCOMPARE(status, QProcess::NormalExit);
    QCOMPARE(exitCode, 0);
  }
};

QTEST_MAIN(ProgressTest)
#include "ProgressTest.moc"
