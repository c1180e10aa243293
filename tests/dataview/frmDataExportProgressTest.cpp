// The progress of a workbook export in the real main window: the status bar's progress bar goes
// through reading the data, writing the rows and saving the file, each said by its caption on
// the bar, and while the file is saved (held here on its finishing thread) the window goes on
// painting, the bar saying so and moving on to its end; the file is whole after and the bar
// gone. The export runs on the worker; the bar follows it on the window's thread. Leaves a
// picture of the status bar while the file is saved in <bin>/data-export-saving.png.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>

#include "app/Wiring.h"
#include "core/WindowHooks.h"
#include "dataview/DataStepInMainWindow.h"
#include "dataview/WorkProgress.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/XlsxStream.h"
#include "platform/sql/ReadWorker.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "ui/DataGridView.h"
#include "ui/PanelStatusBar.h"
#include "DataViewControls.h"

using namespace qv;
using namespace qv::test;

namespace {

// What the bar showed at one look.
struct ExportBarLook {
  QString text;
  int value = 0;
};

// Holds the finishing thread of a workbook before and after it assembles the file, each time
// until the main thread has looked at the bar (or 20 s have passed, so a fault fails the test
// rather than hanging it).
class ExportFinishHold {
 public:
  ExportFinishHold() {
    sheet::XlsxStream::SetFinishingHold([this](bool assembled) {
      held_.store(assembled ? 2 : 1);
      QElapsedTimer waited;
      waited.start();
      while (!released_.load() && waited.elapsed() < 20000) QThread::msleep(2);
      released_.store(false);
      held_.store(0);
    });
  }
  ~ExportFinishHold() { sheet::XlsxStream::SetFinishingHold({}); }
  // 0 none, 1 before the file is assembled, 2 after.
  int Held() const { return held_.load(); }
  void Release() { released_.store(true); }

 private:
  std::atomic<int> held_{0};
  std::atomic<bool> released_{false};
};

}  // namespace

class frmDataExportProgressTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
  void theWorkbookExportShowsEachStageAndTheSavingOfTheFile() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    w->resize(1280, 760);
    frmData* data = OpenDataStepInMainWindow(*w, "1 = 1", "1 = 1", "1 = 1");
    QVERIFY(data);
    const int rows = DataGridOf(*data)->Grid().MaxRows();
    QVERIFY(rows > 2000);  // three reads at least

    // The captions the export gives the bar, in turn, passed on to the window.
    QStringList captions;
    WindowHooks hooks = WindowHooksRef();
    const auto restore = qScopeGuard([before = hooks] { BindWindowHooks(before); });
    hooks.setProgressCaption = [&captions, show = hooks.setProgressCaption](const QString& caption) {
      captions << caption;
      show(caption);
    };
    BindWindowHooks(hooks);

    // The bar looked at from a timer, which runs only while the window is painted: at each
    // hold of the finishing thread, and whenever else it comes.
    ExportFinishHold hold;
    QList<ExportBarLook> looks, atHolds;
    QImage saving;
    QProgressBar* bar = test::Child<QProgressBar>(*w, "PB_Child");
    QTimer look;
    look.setInterval(5);
    int released = 0;  // the hold last released, until the finishing thread has gone on
    connect(&look, &QTimer::timeout, [&] {
      if (!bar->isVisible()) return;
      const ExportBarLook now{bar->text(), bar->value()};
      looks << now;
      const int held = hold.Held();
      if (held != released) released = 0;
      // The bar follows the export from a timer of its own: while the file is held before its
      // assembly, the bar has to come to its saving first; after, to its end.
      if (held == 0 || held == released || (held == 1 && !now.text.startsWith("Saving")) ||
          (held == 2 && now.value < 100))
        return;
      atHolds << now;
      if (held == 1) saving = test::StatusBar(*w)->grab().toImage();
      released = held;
      hold.Release();
    });
    look.start();
    QTemporaryDir dir;
    const QString path = dir.filePath("view.xlsx");
    // The export runs on the worker, beside the window, which goes on turning its event loop.
    sql::ReadWorker::SetRunInline(false);
    const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    r.Queue("mnuFileSaveAs", QVariantList{path, 2});
    test::Menu(*w, "mnuFileSaveAs")->trigger();
    QVERIFY(data->Working());
    while (data->Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    look.stop();

    QCOMPARE(captions, (QStringList{"Reading the data: %p%", "Writing the rows: %p%", "Saving the file: %p%"}));
    QCOMPARE(atHolds.size(), 2);
    QVERIFY2(atHolds[0].text.startsWith("Saving the file: "), qPrintable(atHolds[0].text));
    QVERIFY2(atHolds[0].value >= 60 && atHolds[0].value < 100, qPrintable(QString::number(atHolds[0].value)));
    QCOMPARE(atHolds[1].text, QString("Saving the file: 100%"));
    for (int i = 1; i < looks.size(); ++i) QVERIFY(looks[i].value >= looks[i - 1].value);
    QVERIFY(!saving.isNull());
    saving.save(QCoreApplication::applicationDirPath() + "/data-export-saving.png");

    // The file is whole, and the bar gone; a bar shown later starts without a caption.
    auto book = sheet::Workbook::Open(path);
    QVERIFY2(book.ok(), qPrintable(book.error().description));
    QCOMPARE(book.value()->SheetAt(0)->LastUsedRow(), rows + 1);
    QVERIFY(!bar->isVisible());
    {
      WorkProgress later(10);
      QVERIFY(bar->isVisible());
      QVERIFY(!bar->isTextVisible());
    }
    QVERIFY(!bar->isVisible());
  }

  // Where the system does not tell how far the file has come, the bar still moves on through
  // the stage, never reaching its end.
  void aStageOfUnknownLengthCreepsTowardsItsEnd() {
    QList<int> values;
    WindowHooks hooks = WindowHooksRef();
    const auto restore = qScopeGuard([before = hooks] { BindWindowHooks(before); });
    hooks.setProgressValue = [&values](int v) { values << v; };
    BindWindowHooks(hooks);
    WorkProgress p(100);
    p.Set(50);
    p.Stage("Saving", 1, 90);
    for (int i = 0; i < 1000; ++i) p.Creep();
    QVERIFY2(values.size() > 20, qPrintable(QString::number(values.size())));
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QCOMPARE(values.first(), 50);
    QVERIFY(values.last() >= 85 && values.last() < 90);
    p.SetPart(1);
    QCOMPARE(values.last(), 90);
  }
};

QTEST_MAIN(frmDataExportProgressTest)
#include "frmDataExportProgressTest.moc"
