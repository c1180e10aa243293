// The base of the suites that run the real main window: a suite on it declares no set-up of its
// own, yet every test starts on a new application folder and a clean process, in the runtime
// folder the suite made for itself, whatever the test before it left behind.
#include <QFileInfo>
#include <QtTest>

#include "core/State.h"
#include "support/AppFixture.h"
#include "support/MainWindowSuite.h"

using namespace qv;

class MainWindowSuiteBaseTest : public qv::test::QtMainWindowTest {
  Q_OBJECT
  // The runtime folder the program would use before the suite began.
  const QString runtimeBefore_ = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The runtime and application folders of the test before.
  QString lastRuntime_, lastApp_;

 private slots:
  void eachTestStartsOnItsOwnFoldersAndACleanProcess_data() {
    QTest::addColumn<bool>("second");
    QTest::newRow("the first test") << false;
    QTest::newRow("the test after it") << true;
  }
  void eachTestStartsOnItsOwnFoldersAndACleanProcess() {
    QFETCH(bool, second);
    test::AppFixture* app = app_.operator->();
    QVERIFY2(app, "no application folder: the base's set-up before each test did not run");
    QVERIFY(app->ok());
    QVERIFY(QFileInfo::exists(app->sampleDatabase()));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QVERIFY2(!runtime.isEmpty() && runtime != runtimeBefore_ && QFileInfo(runtime).isDir(),
             "the suite runs in no runtime folder of its own: the base's set-up before the first test did not run");
    QVERIFY(!App().bDatabaseOpened);
    if (second) {
      // One runtime folder for the suite, a new application folder for each test.
      QCOMPARE(runtime, lastRuntime_);
      QVERIFY(app->root() != lastApp_);
      QVERIFY2(!QFileInfo::exists(lastApp_), "the application folder of the test before is still there");
    }
    // What this test leaves behind, for the next not to find.
    App().bDatabaseOpened = true;
    lastRuntime_ = runtime;
    lastApp_ = app->root();
  }
};

QTEST_MAIN(MainWindowSuiteBaseTest)
#include "MainWindowSuiteBaseTest.moc"
