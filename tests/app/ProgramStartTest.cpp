// The program's start as a user meets it on a fresh machine: LibreOffice installed without
// desktop entries counts as a spreadsheet program, and a second start while a copy runs brings
// that copy to the front (or says on the terminal that it does not answer) and ends.
#include <QtTest>

#include "app/Wiring.h"
#include "platform/instance/Instance.h"
#include "platform/responder/Responder.h"
#include "shell/DesktopHooks.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

void Put(const QString& path, const QByteArray& text, QFile::Permissions extra = {}) {
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();
  if (extra) QVERIFY(f.setPermissions(f.permissions() | extra));
}

}  // namespace

class ProgramStartTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;  // the user's runtime folder, where a running copy holds its lock

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }

  // The spreadsheet program is found by a desktop entry for workbooks or by LibreOffice on the
  // path; only with neither does the start show "046".
  void theSpreadsheetProgramIsFoundOnThePathToo() {
    struct Case {
      const char* name;
      const char* desktopEntry;  // a file of the applications folder, or none
      const char* program;       // a program on the path, or none
      bool message;
    };
    const Case cases[] = {
        {"nothing", nullptr, nullptr, true},
        {"a program that is no spreadsheet", nullptr, "gimp", true},
        {"soffice without desktop entries", nullptr, "soffice", false},
        {"libreoffice without desktop entries", nullptr, "libreoffice", false},
        {"a desktop entry for workbooks", "calc.desktop", nullptr, false},
    };
    for (const Case& c : cases) {
      QVERIFY(ResetProcessState());
      AppFixture app;
      QVERIFY(app.ok());
      QTemporaryDir machine;
      const QString bin = machine.path() + "/bin", data = machine.path() + "/share";
      QVERIFY(QDir().mkpath(bin));
      QVERIFY(QDir().mkpath(data + "/applications"));
      if (c.program) Put(bin + "/" + c.program, "#!/bin/sh\n", QFile::ExeOwner);
      if (c.desktopEntry)
        Put(data + "/applications/" + c.desktopEntry,
            "[Desktop Entry]\nType=Application\nExec=calc %U\n"
            "MimeType=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;\n");
      responder::ScopedResponder r;
      if (c.message) r.Queue("046", "OK");
      auto w = std::make_unique<frmMain>();
      WireMainWindow(*w);  // as the program does before the load
      DesktopHooks desktop;
      desktop.createSoundPlayer = [] { return std::make_unique<SilentPlayer>(); };
      BindDesktopHooks(std::move(desktop));
      {
        const ScopedEnv path("PATH", bin.toUtf8());
        const ScopedEnv dataHome("XDG_DATA_HOME", data.toUtf8());
        const ScopedEnv dataDirs("XDG_DATA_DIRS", data.toUtf8());
        QCOMPARE(w->MDIForm_Load("/a " + app.appDir()), frmMain::LoadResult::Running);
      }
      QVERIFY2(r.ShownKeys().contains("046") == c.message, c.name);
      ExitMainWindow(w, r);
    }
  }

  // A second start while a copy runs brings that copy's window to the front and ends with 0,
  // saying on the terminal what it did (the copy that runs may be on another display). Where the
  // copy that holds the lock does not answer, the start ends with 1 and says so.
  void aSecondStartBringsTheRunningCopyToTheFront() {
    AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder r;
    auto running = StartMainWindow(app, frmMain::LoadResult::Running, QString(), nullptr,
                                   [](frmMain& w) { WireMainWindow(w); });
    QWidget other;
    other.show();
    running->showMinimized();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(AppFixture::binDir() + "/Quorvel", {"/a", app.appDir()});
    // This copy's window turns while the second start runs, as the running program's does.
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(said.contains("Quorvel is already running for this user: its window was brought to the front"),
             qPrintable(said));
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    QTRY_VERIFY(running->isActiveWindow());
    QVERIFY(!running->isMinimized());
    ExitMainWindow(running, r);
  }

  void aSecondStartSaysWhenTheRunningCopyDoesNotAnswer() {
    AppFixture app;
    QVERIFY(app.ok());
    instance::SingleInstance running(QStringLiteral("Quorvel"));
    QVERIFY(running.IsFirst());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(AppFixture::binDir() + "/Quorvel", {"/a", app.appDir()});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    const QString said = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(said.contains("Quorvel is already running for this user but does not answer"), qPrintable(said));
  }
};

QTEST_MAIN(ProgramStartTest)
#include "ProgramStartTest.moc"
