// Quitting the program while the data view's long work runs beside the window: File > Exit,
// answered Yes, in the middle of each long command (its bar and wait window up). The program
// goes as a whole, under the sanitizers: what the work leaves behind as the windows go (its bar,
// its wait window) must not reach a main window that is already gone; the wait window goes too.
#include <QAction>
#include <QFile>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QThread>
#include <QtTest>

#include <atomic>

#include "app/Wiring.h"
#include "core/Database.h"
#include "dataview/DataStepInMainWindow.h"
#include "dataview/DataViewControls.h"
#include "dataview/frmData.h"
#include "platform/instance/Instance.h"
#include "platform/sheet/XlsxStream.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/SlowWorkerData.h"
#include "ui/DataGridView.h"
#include "ui/WorkNotice.h"

using namespace qv;
using namespace qv::test;

namespace {

// Holds a workbook's finishing thread until let go (or 20 s have passed, so a fault fails the
// test rather than hanging it): an export of few rows then still runs when the user quits.
class HeldWorkbookFinish {
 public:
  HeldWorkbookFinish() {
    sheet::XlsxStream::SetFinishingHold([this](bool) {
      QElapsedTimer waited;
      waited.start();
      while (!released_.load() && waited.elapsed() < 20000) QThread::msleep(2);
    });
  }
  ~HeldWorkbookFinish() { sheet::XlsxStream::SetFinishingHold({}); }
  HeldWorkbookFinish(const HeldWorkbookFinish&) = delete;
  HeldWorkbookFinish& operator=(const HeldWorkbookFinish&) = delete;
  void Release() { released_.store(true); }

 private:
  std::atomic<bool> released_{false};
};

}  // namespace

class ExitDuringWorkTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
  void exitDuringALongCommandEndsTheProgramCleanly_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("refresh") << "refresh";
    QTest::newRow("sort") << "sort";
    QTest::newRow("statistics") << "statistics";
    QTest::newRow("export") << "export";
  }

  void exitDuringALongCommandEndsTheProgramCleanly() {
    QFETCH(QString, command);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_, frmMain::LoadResult::Running, QString(), nullptr,
                             [](frmMain& main) { WireMainWindow(main); });
    w->resize(1280, 760);
    frmData* data = OpenDataStepInMainWindow(*w, "IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1");
    QVERIFY(data);
    QTemporaryDir dir;
    HeldWorkbookFinish held;
    {
      // Every row of Data read slowly on the worker, for as long as the command runs; the bar
      // and the wait window come at once.
      testsupport::SlowWorkerData slow(3000);
      QVERIFY(slow.ok());
      ui::WorkNotice::SetAfterMs(0);
      if (command == "refresh") {
        QTest::mouseClick(test::ToolButton(*w, 3), Qt::LeftButton);
      } else if (command == "sort") {
        QHeaderView* h = DataGridOf(*data)->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(4) + 4, h->height() / 2));
      } else if (command == "statistics") {
        QTest::mouseClick(DataOptionOf(*data, 1), Qt::LeftButton);
      } else {
        r.Queue("mnuFileSaveAs", QVariantList{dir.filePath("view.xlsx"), 2});
        test::Menu(*w, "mnuFileSaveAs")->trigger();
      }
      QVERIFY2(data->Working(), "the command did not run beside the window");
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(instance::SocketPath("Progress")), 20000);
      QVERIFY(data->Working());
      r.Queue("034", GetStringOr("Yes", "Yes"));
      test::Menu(*w, "mnuFileExit")->trigger();
      QVERIFY(!w->isVisible());
      w.reset();
      // The read the window left is ended before its slow rows go.
      held.Release();
      QuorSelReads().Cancel();
      QuorSelReads().Finish();
    }
    ui::WorkNotice::SetAfterMs(500);
    // The wait window went with the program.
    QTRY_VERIFY_WITH_TIMEOUT(!instance::SendRequest("Progress", "hello", 200), 20000);
  }
};

QTEST_MAIN(ExitDuringWorkTest)
#include "ExitDuringWorkTest.moc"
