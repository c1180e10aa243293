// The program started as a user starts it where things go wrong around it: a working folder it
// cannot write, a damaged settings file, and a desktop without a program for web pages.
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

#include "core/HelpFiles.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "shell/frmDocumentViewer.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"

using namespace qv;

class StartAndHelpTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;
  std::unique_ptr<test::AppFixture> app_;

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }
  void init() {
    QtStateTest::init();
    app_ = std::make_unique<test::AppFixture>();
    QVERIFY(app_->ok());
  }
  void cleanup() {
    app_.reset();
    SetDesktopLauncher({});
  }

  // A working folder that cannot be made (here a file stands where its parent should be, which
  // no permission lets anybody write through): one message naming the folder, then the end.
  void anUnusableWorkingFolderIsNamedAndTheProgramEnds() {
    const QString blocker = app_->path("not-a-folder");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString root = blocker + "/QuorvelCache";
    qputenv("QUORVEL_CACHE_ROOT", root.toUtf8());
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_, frmMain::LoadResult::EndWithMessage);
    const QList<responder::Request> shown = r.Shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].key, QString("CACHE"));
    QVERIFY2(shown[0].text.contains(root), qPrintable(shown[0].text));
    QVERIFY2(!shown[0].text.contains("LocalizeApp"), qPrintable(shown[0].text));
  }

  // A damaged settings file is told in words naming the file, not by an error number and the
  // routine that met it; the program goes on with the settings it shipped with.
  void aDamagedSettingsFileIsToldInWords() {
    const QString settings = app_->appDir() + "/QV.ini";
    QVERIFY(fs::WriteFileAtomic(settings, QByteArray(4096, '\x9C')).ok());
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    auto w = test::StartMainWindow(*app_);
    QVERIFY(w && w->isVisible());
    QCOMPARE(SettingsRef().sProductName, QString("Quorvel"));
    const QList<responder::Request> shown = r.Shown();
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown[0].text.contains(fs::ResolvePath(settings)), qPrintable(shown[0].text));
    for (const char* internal : {"321", "ReadQuorINIFile"})
      QVERIFY2(!shown[0].text.contains(internal) && !shown[0].title.contains(internal), qPrintable(shown[0].text));
    test::ExitMainWindow(w, r);
  }

  // Without a program for web pages the help contents and the tour open in a window of the
  // program, in the interface language; what is no page (the help desk's mail address) is named.
  void helpPagesShowWithoutADesktopBrowser() {
    SetDesktopLauncher([](const QUrl&) { return false; });
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    const struct {
      int entry;
      QString page;
      QString title;
    } pages[] = {{0, "/Help/Manual English en.htm", "Quorvel help"}, {2, "/Tour/Tour English en.htm", ""}};
    for (const auto& p : pages) {
      w->mnu_Help_Click(p.entry);
      auto* viewer = w->findChild<frmDocumentViewer*>();
      QVERIFY(viewer && viewer->isVisible());
      QCOMPARE(test::Child<QTextBrowser>(viewer, "txtPage")->source().toLocalFile(),
               fs::ResolvePath(app_->appDir() + p.page));
      QVERIFY(!test::Child<QTextBrowser>(viewer, "txtPage")->toPlainText().trimmed().isEmpty());
      if (!p.title.isEmpty()) QCOMPARE(viewer->windowTitle(), p.title);
      QVERIFY(!viewer->windowTitle().isEmpty());
      QCOMPARE(test::Child<QTextBrowser>(viewer, "txtPage")->accessibleName(), viewer->windowTitle());
    }
    QCOMPARE(w->findChildren<frmDocumentViewer*>().size(), 1);  // one window, the page changes
    QVERIFY(r.Shown().isEmpty());

    r.Queue("*", "OK");
    w->mnu_Help_Click(3);
    QCOMPARE(r.Shown().size(), 1);
    QVERIFY2(r.Shown()[0].text.contains(SettingsRef().sHelpdeskLink.trimmed()), qPrintable(r.Shown()[0].text));
    test::ExitMainWindow(w, r);
  }

  // On a desktop with no program to open documents at all, the program's own window is the way
  // the help is shown, as intended: nothing is logged as a failure, by the program or by Qt.
  void helpOnADesktopWithoutAnyLauncherIsShownWithoutAWarning() {
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
    const auto restore = qScopeGuard([&] {
      qputenv("PATH", path);
      if (!browser.isNull()) qputenv("BROWSER", browser);
    });
    qputenv("PATH", emptyPath.path().toUtf8());
    qunsetenv("BROWSER");
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    QTest::failOnWarning(QRegularExpression("Unable to detect|^Error \\d+ in OpenDocument"));
    w->mnu_Help_Click(0);
    auto* viewer = w->findChild<frmDocumentViewer*>();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(test::Child<QTextBrowser>(viewer, "txtPage")->source().toLocalFile(),
             fs::ResolvePath(app_->appDir() + "/Help/Manual English en.htm"));
    QVERIFY(r.Shown().isEmpty());
    test::ExitMainWindow(w, r);
  }
};

QTEST_MAIN(StartAndHelpTest)
#include "StartAndHelpTest.moc"
