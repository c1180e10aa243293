// The wait window itself: its caption and frame, the centred animation, closing on request,
// the stop button of work that asks for one.
#include <QLocalSocket>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "companions/progress/frmProgress.h"
#include "platform/instance/Instance.h"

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
