// The wait window itself: its caption and frame, the word in its title bar in the interface
// language, the centred animation, closing on request, the stop button of work that asks for one;
// the program closing cleanly with its connections open, and by itself when the program that
// started it dies.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "companions/progress/WaitWords.h"
#include "companions/progress/frmProgress.h"
#include "core/SettingsFile.h"
#include "platform/ini/Ini.h"
#include "platform/instance/Instance.h"

namespace {

// The window's title bar right of the icon, where its word stands.
constexpr QRect kWordStrip(26, 1, 273, 24);

// The picture as first designed, with "Retrieving" drawn into it, and with `word` in its place.
QImage DesignedPicture(const QString& word) {
  QFile file(QStringLiteral(QUORVEL_TEST_DIR "/designed-background.svg"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray svg = file.readAll();
  svg.replace(">Retrieving</text>", ">" + word.toHtmlEscaped().toUtf8() + "</text>");
  QImage image(300, 150, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  QSvgRenderer(svg).render(&p, QRectF(0, 0, 300, 150));
  return image;
}

// How many pixels of the word strip differ clearly between two pictures.
int StripDifference(const QImage& a, const QImage& b) {
  int differ = 0;
  for (int y = kWordStrip.top(); y <= kWordStrip.bottom(); ++y)
    for (int x = kWordStrip.left(); x <= kWordStrip.right(); ++x) {
      const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
      if (qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue()) > 96) ++differ;
    }
  return differ;
}

// The value of `key` of the section "Product" in the application settings at `path`, plain or
// scrambled.
QString ProductSetting(const QString& path, const QString& key) {
  return qv::ini::ReadINI(qv::LoadSettingsFile(path, QStringLiteral("test")).profile, QStringLiteral("Product"), key);
}

// The wait-window program as built, or empty (the test then skips).
QString WaitProgram() {
  const QString program = qEnvironmentVariable("QUORVEL_BIN_DIR") + "/Progress";
  return QFile::exists(program) ? program : QString();
}

bool Alive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// A connection of work that can be stopped, as the main program makes it, to the window that
// listens now.
bool ConnectStoppableWork(QLocalSocket& work) {
  work.connectToServer(qv::instance::SocketPath("Progress"));
  if (!work.waitForConnected(5000)) return false;
  work.write("cancellable &Stop\n");
  return work.waitForBytesWritten(5000);
}

// What the sanitizers say of a program's run; empty when they found nothing.
QString SanitizerReport(const QByteArray& stderrText) {
  const QString text = QString::fromLocal8Bit(stderrText);
  for (const char* mark : {"AddressSanitizer", "runtime error:", "LeakSanitizer", "Segmentation fault"})
    if (text.contains(QLatin1String(mark))) return text;
  return {};
}

}  // namespace

class frmProgressTest : public QObject {
  Q_OBJECT
  QTemporaryDir runtime_;

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }

  void windowLooksAsDesigned() {
    qv::frmProgress w;
    w.MakeTopMost();
    QCOMPARE(w.windowTitle(), QString("Progress"));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(w.size(), QSize(301, 150));
    w.MakeNormal();
    QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
  }

  void animationStaysCentredAndMoves() {
    qv::frmProgress w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (QSize s : {QSize(301, 150), QSize(500, 400)}) {
      w.resize(s);
      const QPoint off = w.SWF()->geometry().center() - w.rect().center();
      QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1, "the animation is not centred");
    }
    const int frame = w.SWF()->Frame();
    QTRY_VERIFY(w.SWF()->Frame() != frame);
  }

  // The program starts the window with "/h" and "/w" only; the window finds the application folder
  // above its own, reads the language the user's preferences name there and writes that
  // language's word where the picture was designed to show it.
  void theTitleBarWordFollowsTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("otherWord");
    QTest::newRow("English") << "English [en]"
                             << "Retrieving"
                             << "Récupération";
    QTest::newRow("French") << "French [fr]"
                            << "Récupération"
                            << "Retrieving";
    // A language without its database: the English word rather than none.
    QTest::newRow("missing language") << "Klingon [tlh]"
                                      << "Retrieving"
                                      << "Récupération";
  }

  void theTitleBarWordFollowsTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, word);
    QFETCH(QString, otherWord);
    const QString shipped = qEnvironmentVariable("QUORVEL_APP_TEMPLATE");
    if (shipped.isEmpty() || !QDir(shipped + "/Lang").exists()) QSKIP("no built application folder with its languages");
    QTemporaryDir root;
    const QString app = root.filePath("app");
    QVERIFY(QDir().mkpath(app + "/Maps") && QDir().mkpath(app + "/Lang"));
    QVERIFY(QFile::copy(shipped + "/QV.ini", app + "/QV.ini"));
    for (const QString& name : QDir(shipped + "/Lang").entryList(QDir::Files))
      QVERIFY(QFile::copy(shipped + "/Lang/" + name, app + "/Lang/" + name));
    const QString product =
        ProductSetting(app + "/QV.ini", "PRODUCT NAME") + ' ' + ProductSetting(app + "/QV.ini", "PRODUCT VERSION");
    const QString cache = root.filePath("cache/") + product;
    QVERIFY(QDir().mkpath(cache));
    // The shipped preferences with the language chosen, kept as the program keeps them.
    qv::SettingsFile pref = qv::LoadSettingsFile(shipped + "/Bin/Template/Pref.ini", QStringLiteral("test"));
    QVERIFY(pref.profile.SetValue("USER PREFERENCES", "LANGUAGE", language));
    QVERIFY(qv::StoreSettingsFile(cache + "/Pref.ini", pref.profile).ok());
    qputenv("QUORVEL_CACHE_ROOT", root.filePath("cache/").toUtf8());
    qputenv("QUORVEL_REGISTRY", root.filePath("registry.ini").toUtf8());

    QCOMPARE(qv::progress::ApplicationFolderAbove(app + "/Maps"), QDir(app).absolutePath());
    const QString found = qv::progress::RetrievingWord(qv::progress::ApplicationFolderAbove(app + "/Maps"));
    qunsetenv("QUORVEL_CACHE_ROOT");
    qunsetenv("QUORVEL_REGISTRY");
    QCOMPARE(found, word);

    qv::frmProgress w(found);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage drawn = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage designed = DesignedPicture(word), other = DesignedPicture(otherWord), bare = DesignedPicture("");
    QVERIFY2(StripDifference(designed, bare) > 40, "the designed word leaves no mark");
    QVERIFY2(StripDifference(drawn, designed) < 10, "the word is not drawn as designed");
    QVERIFY2(StripDifference(drawn, other) > 40, "the other language's word is drawn");
    QCOMPARE(w.accessibleName(), word);  // what a screen reader says of the window
  }

  void closesOnRequest() {
    qv::frmProgress w;
    QVERIFY(w.Listen());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!qv::instance::SendRequest("Other", "close", 200));  // nobody listens there
    QVERIFY(qv::instance::SendRequest("Progress", "hello"));     // not a close request
    QTest::qWait(50);
    QVERIFY(w.isVisible());
    QSignalSpy closed(&w, &qv::frmProgress::Closed);
    QVERIFY(qv::instance::SendRequest("Progress", "close"));
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(closed.count(), 1);  // what ends the program
  }

  // Work that can be stopped asks for the button with its caption; a click answers "cancel" to
  // it (once), and the button goes with the work's connection. A window nobody asked shows none.
  void theCancelButtonAnswersTheWorkThatAskedForIt() {
    qv::frmProgress w;
    QVERIFY(w.Listen());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.CancelButton()->isVisible());
    QLocalSocket work;
    work.connectToServer(qv::instance::SocketPath("Progress"));
    QVERIFY(work.waitForConnected(2000));
    work.write("cancellable &Stop it\n");
    QVERIFY(work.waitForBytesWritten(2000));
    QTRY_VERIFY(w.CancelButton()->isVisible());
    QCOMPARE(w.CancelButton()->text(), QString("&Stop it"));
    QCOMPARE(w.CancelButton()->accessibleName(), QString("Stop it"));
    // Inside the window, clear of the animation.
    QVERIFY(w.rect().contains(w.CancelButton()->geometry()));
    QVERIFY(!w.CancelButton()->geometry().intersects(w.SWF()->geometry()));
    QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
    QTRY_VERIFY(work.canReadLine());
    QCOMPARE(work.readLine(), QByteArray("cancel\n"));
    QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(!work.canReadLine());
    work.disconnectFromServer();
    QTRY_VERIFY(!w.CancelButton()->isVisible());
    QVERIFY(w.isVisible());
  }

  // The window closed and destroyed while work still holds its connections (the one that asked
  // for the stop button, and the one that asked it to close): the connections end with it, and
  // nothing of the half-destroyed window answers their end.
  void closingWithItsConnectionsOpenEndsThem() {
    auto w = std::make_unique<qv::frmProgress>();
    QVERIFY(w->Listen());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QLocalSocket work, closer;
    QVERIFY(ConnectStoppableWork(work));
    QTRY_VERIFY(w->CancelButton()->isVisible());
    QSignalSpy closed(w.get(), &qv::frmProgress::Closed);
    closer.connectToServer(qv::instance::SocketPath("Progress"));
    QVERIFY(closer.waitForConnected(2000));
    closer.write("close\n");
    QVERIFY(closer.waitForBytesWritten(2000));
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(work.state(), QLocalSocket::ConnectedState);
    w.reset();
    QTRY_COMPARE(work.state(), QLocalSocket::UnconnectedState);
    QTRY_COMPARE(closer.state(), QLocalSocket::UnconnectedState);
  }

  // The program itself, as the main program runs it: work that can be stopped is connected when
  // the close request comes; the program ends at once, cleanly, and takes its lock with it.
  void theProgramClosesCleanlyWhileWorkIsConnected() {
    const QString program = WaitProgram();
    if (program.isEmpty()) QSKIP("the wait-window program is not built");
    QProcess p;
    p.start(program, {"/h", "3000", "/w", "3000"});
    QVERIFY(p.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(qv::instance::SocketPath("Progress")), 10000);
    QLocalSocket work;
    QVERIFY(ConnectStoppableWork(work));
    QVERIFY(qv::instance::SendRequest("Progress", "close"));
    QVERIFY2(p.waitForFinished(20000), "the wait window did not end after close");
    const QString report = SanitizerReport(p.readAllStandardError());
    QVERIFY2(report.isEmpty(), qPrintable(report));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(!QFile::exists(qv::instance::RuntimeFolder() + "/Progress.lock"));
  }

  // The program that started the window dies (killed) while the window shows, with its stoppable
  // work connected: the window closes by itself, its program ends and gives up its lock and its
  // socket, and a new wait window may start.
  void theWindowClosesWhenTheProgramThatStartedItDies() {
    const QString program = WaitProgram();
    if (program.isEmpty()) QSKIP("the wait-window program is not built");
    // The starting program: a shell that starts the window, says its process number and waits.
    QProcess starter;
    starter.start("/bin/sh", {"-c", "\"$0\" /h 3000 /w 3000 & echo $!; wait", program});
    QVERIFY(starter.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(starter.canReadLine(), 10000);
    const qint64 window = starter.readLine().trimmed().toLongLong();
    QVERIFY(Alive(window));
    // A window that stays is not left for the next test.
    const auto gone = qScopeGuard([window] {
      if (Alive(window)) ::kill(static_cast<pid_t>(window), SIGKILL);
    });
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(qv::instance::SocketPath("Progress")), 10000);
    QLocalSocket work;
    QVERIFY(ConnectStoppableWork(work));
    // Still there a while later: only the starter's end closes it.
    QTest::qWait(600);
    QCOMPARE(work.state(), QLocalSocket::ConnectedState);
    starter.kill();
    QVERIFY(starter.waitForFinished(5000));
    QTRY_COMPARE_WITH_TIMEOUT(work.state(), QLocalSocket::UnconnectedState, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(qv::instance::RuntimeFolder() + "/Progress.lock"), 10000);
    QVERIFY(!qv::instance::SendRequest("Progress", "close", 500));
    qv::instance::SingleInstance next("Progress");
    QVERIFY(next.IsFirst());
  }

  void opensCentredOnTheScreen() {
    qv::frmProgress w;
    w.CentreOnScreen();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint off = w.frameGeometry().center() - w.screen()->availableGeometry().center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1, "the window is not centred on the screen");
  }
};

QTEST_MAIN(frmProgressTest)
#include "frmProgressTest.moc"
