// The wait window itself: its caption and frame, the word in its title bar in the interface
// language, the centred animation, closing on request, the stop button of work that asks for one.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocalSocket>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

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
