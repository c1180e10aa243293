// Printing the data view of the whole sample from the print window: each page's rows are read
// on the worker before the page is drawn, and the columns measured on rows read there, so the
// window's thread runs no statement while the pages go out or show; the pages read so are drawn
// exactly as those read when drawn, and the PDF holds the rows plain SQL gives. A printout
// waiting for a page's rows stops on Cancel leaving no file, and the preview shows such a page
// blank until its rows are in.
#include <sqlite3.h>

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "core/Database.h"
#include "core/State.h"
#include "dataview/DataViewPages.h"
#include "dataview/frmData.h"
#include "platform/sheetview/PrintPages.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/ReadWorker.h"
#include "shell/PagePreview.h"
#include "shell/frmPrint.h"
#include "support/StateReset.h"
#include "ui/DataGridView.h"
#include "ui/PrintWindow.h"
#include "DataViewControls.h"
#include "DataViewFixture.h"

using namespace qv;
using namespace qv::test;

namespace {


// The data view over the selection, and the pages it hands the print window.
struct Printing {
  DataViewFixture f;
  frmData w;
  QTemporaryDir dir;
  std::shared_ptr<sheet::PageSource> pages;
  Printing() {
    App().sTempPath = dir.filePath("Temp");
    QDir().mkpath(App().sTempPath);
    [&] {
      QVERIFY(f.ok());
      QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
      QVERIFY(w.MakeQryForTheGrid());
      QVERIFY(DataGridOf(w)->Grid().MaxRows() > 200);
      BindPrintPagesWindow([&](std::shared_ptr<sheet::PageSource> given, QWidget*) { pages = std::move(given); });
      QVERIFY(w.PrintDataViewInExcel(""));
      BindPrintPagesWindow({});
      QVERIFY(pages);
    }();
  }
  ~Printing() { BindPrintPagesWindow({}); }
};

// The statements the worker's connections run (its own, and the page connection where the
// results are shared), counted by the thread that runs them.
class StatementThreads {
 public:
  StatementThreads() {
    reads_ = QuorSelReads().ConnectionWhileIdle();
    pages_ = QuorSelReads().PageHandle().Get();
    window_ = QThread::currentThread();
    for (sql::Connection* cn : {reads_, pages_})
      if (cn) sqlite3_trace_v2(cn->Handle(), SQLITE_TRACE_STMT, &Traced, this);
  }
  ~StatementThreads() {
    for (sql::Connection* cn : {reads_, pages_})
      if (cn) sqlite3_trace_v2(cn->Handle(), 0, nullptr, nullptr);
  }
  bool ok() const { return reads_ != nullptr; }
  int OnWindow() const { return onWindow_; }
  int Beside() const { return beside_; }

 private:
  static int Traced(unsigned, void* self, void*, void*) {
    auto* me = static_cast<StatementThreads*>(self);
    ++(QThread::currentThread() == me->window_ ? me->onWindow_ : me->beside_);
    return 0;
  }
  sql::Connection* reads_ = nullptr;
  sql::Connection* pages_ = nullptr;
  QThread* window_ = nullptr;
  std::atomic<int> onWindow_{0}, beside_{0};
};

// The worker runs beside the window for the while.
struct WorkerBeside {
  WorkerBeside() { sql::ReadWorker::SetRunInline(false); }
  ~WorkerBeside() {
    QuorSelReads().Finish();
    sql::ReadWorker::SetRunInline(true);
  }
};

QImage DrawnPage(sheet::PageSource& pages, int index) {
  QImage image(900, 640, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  if (!pages.DrawPage(p, &image, index)) return {};
  return image;
}

// The first two words of each line of the PDF's text that starts with a period and an area
// code, as "period|code", counted.
QMap<QString, int> PrintedPeriodsAndAreas(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {};
  static const QRegularExpression line("^\\s*(\\S+)\\s+(\\d{3,})\\s");
  QMap<QString, int> seen;
  for (const QString& text : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (const auto m = line.match(text); m.hasMatch()) ++seen[m.captured(1) + "|" + m.captured(2)];
  return seen;
}

// Pages whose content comes later: Prepare answers "not yet" until the test lets the page in.
class LatePages : public sheet::PageSource {
 public:
  void ApplyPageSetup(QPageLayout& layout) const override { layout.setOrientation(QPageLayout::Portrait); }
  int Paginate(const QSizeF&) override { return 3; }
  bool Prepare(int index, std::function<void()> ready) override {
    if (in.count(index)) return true;
    waiting.push_back(std::move(ready));
    return false;
  }
  bool DrawPage(QPainter& p, const QPaintDevice*, int index) override {
    drawn.push_back(index);
    p.fillRect(QRectF(0, 0, 200, 200), Qt::black);
    return true;
  }
  void LetIn(int index) {
    in.insert(index);
    std::vector<std::function<void()>> told = std::move(waiting);
    for (const auto& ready : told) ready();
  }
  std::set<int> in;
  std::vector<std::function<void()>> waiting;
  std::vector<int> drawn;
};

}  // namespace

class frmDataPrintTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // Printed into a PDF from the print window, with the worker beside the window: every
  // statement that reads the pages' rows runs on the worker, none on the window's thread, and
  // the file holds each row of the selection once, as plain SQL counts them.
  void printingReadsEveryPageOnTheWorker() {
    Printing x;
    frmPrint window;
    window.SetPages(x.pages);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    StatementThreads threads;
    QVERIFY(threads.ok());
    WorkerBeside beside;
    // The pages shown first come in on their own.
    QTRY_VERIFY(window.Pages()->PagesDrawn() > 0);

    const QString pdf = x.dir.filePath("view.pdf");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    QSignalSpy ended(&window, &frmPrint::printEnded);
    QVERIFY(window.PrintOn(std::move(printer)));
    const int pages = window.ProgressBar()->maximum();
    QVERIFY(pages > 3);
    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.first().first().toBool(), true);
    QCOMPARE(threads.OnWindow(), 0);
    QVERIFY(threads.Beside() >= pages);

    QProcess sqlite;
    sqlite.start("sqlite3", {x.f.fx.app.path("Sample.mdb"),
                             QString("SELECT T.TimePeriod || '|' || A.AreaID, count(*) FROM Data D"
                                     " JOIN Indicator_Source X ON X.IUSNId = D.IUSNId AND X.SourceNId = D.SourceNId"
                                     " JOIN Area_en A ON A.AreaNId = D.AreaNId"
                                     " JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId"
                                     " GROUP BY 1")});
    QVERIFY(sqlite.waitForFinished(60000) && sqlite.exitCode() == 0);
    QMap<QString, int> expected;
    int total = 0;
    for (const QString& line : QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      const int bar = line.lastIndexOf('|');
      expected[line.left(bar)] = line.mid(bar + 1).toInt();
      total += line.mid(bar + 1).toInt();
    }
    QCOMPARE(total, DataGridOf(x.w)->Grid().MaxRows());
    QCOMPARE(PrintedPeriodsAndAreas(pdf), expected);
  }

  // The print window lays the pages out on rows read on the worker: the window's thread reads
  // none while it shows, the desk stays empty until the columns are measured, and the pages
  // then come out as those measured at once: the same rows read, the same count, every page
  // drawn alike.
  void theColumnsAreMeasuredOnTheWorkerAsAtOnce() {
    Printing x;
    auto& atOnce = static_cast<dataview::DataViewPages&>(*x.pages);
    std::shared_ptr<sheet::PageSource> second;
    BindPrintPagesWindow([&](std::shared_ptr<sheet::PageSource> given, QWidget*) { second = std::move(given); });
    QVERIFY(x.w.PrintDataViewInExcel(""));
    BindPrintPagesWindow({});
    QVERIFY(second);
    auto& beside = static_cast<dataview::DataViewPages&>(*second);
    {
      StatementThreads threads;
      QVERIFY(threads.ok());
      WorkerBeside worker;
      frmPrint window;
      window.SetPages(second);
      window.resize(900, 700);
      window.show();
      QCOMPARE(window.Pages()->pageCount(), 0);
      QTRY_VERIFY(window.Pages()->pageCount() > 3);
      QTRY_VERIFY(window.Pages()->PagesDrawn() > 0);
      QCOMPARE(threads.OnWindow(), 0);
      QVERIFY(threads.Beside() > 0);
    }
    const int count = atOnce.Paginate(QSizeF(700, 480));
    const qint64 before = beside.RowsRead();
    QCOMPARE(beside.Paginate(QSizeF(700, 480)), count);
    QCOMPARE(beside.RowsRead(), before);  // nothing read again to lay out
    QCOMPARE(beside.RowsPerPage(), atOnce.RowsPerPage());
    for (int i = 0; i < count; ++i) {
      const QImage measuredBeside = DrawnPage(beside, i);
      QVERIFY(!measuredBeside.isNull());
      QVERIFY2(measuredBeside == DrawnPage(atOnce, i), qPrintable(QString("page %1").arg(i + 1)));
    }
  }

  // A page whose rows were read ahead on the worker is drawn exactly as the same page reading
  // its rows as it is drawn: every page of the selection.
  void aPageReadAheadIsDrawnAsOneReadWhenDrawn() {
    Printing x;
    auto& pages = static_cast<dataview::DataViewPages&>(*x.pages);
    const int count = pages.Paginate(QSizeF(700, 480));
    QVERIFY(count > 3);
    WorkerBeside beside;
    for (int i = 0; i < count; ++i) {
      // Not prepared: read as it is drawn.
      const QImage readWhenDrawn = DrawnPage(pages, i);
      QVERIFY(!readWhenDrawn.isNull());
      bool in = false;
      if (!pages.Prepare(i, [&in] { in = true; })) QTRY_VERIFY(in);
      const qint64 before = pages.RowsRead();
      const QImage readAhead = DrawnPage(pages, i);
      QCOMPARE(pages.RowsRead(), before);  // drawn from the rows read ahead
      QVERIFY2(readAhead == readWhenDrawn, qPrintable(QString("page %1").arg(i + 1)));
    }
  }

  // Cancel while the printout waits for a page's content stops it at once; the PDF's target
  // stays absent and nothing is left in its folder. The page's content coming in later draws
  // nothing more.
  void cancelWhileAPageIsReadLeavesNoFile() {
    auto pages = std::make_shared<LatePages>();
    pages->in.insert(0);
    frmPrint window;
    window.SetPages(pages);
    window.resize(700, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("late.pdf");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    QSignalSpy ended(&window, &frmPrint::printEnded);
    pages->drawn.clear();
    QVERIFY(window.PrintOn(std::move(printer)));
    // The first page goes out; the second waits for its content.
    QTRY_COMPARE(window.ProgressBar()->value(), 1);
    QTest::qWait(50);
    QCOMPARE(window.ProgressBar()->value(), 1);
    QVERIFY(ended.isEmpty());
    QVERIFY(window.CancelButton()->isVisible());
    QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().first().toBool(), false);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    const size_t drawn = pages->drawn.size();
    pages->LetIn(1);
    QTest::qWait(20);
    QCOMPARE(pages->drawn.size(), drawn);
    QVERIFY(!QFile::exists(pdf));
  }

  // The preview shows a page whose content is still coming blank, and draws it once it is in.
  void thePreviewDrawsAPageOnceItsContentIsIn() {
    auto pages = std::make_shared<LatePages>();
    PagePreview preview;
    preview.resize(500, 600);
    preview.SetSource(pages);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const auto blackAt = [&] {
      const QImage shot = preview.Canvas()->grab().toImage();
      int black = 0;
      for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4) black += shot.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
      return black;
    };
    const int blank = blackAt();
    QCOMPARE(preview.PagesDrawn(), 0);
    QVERIFY(pages->drawn.empty());
    pages->LetIn(0);
    QTRY_VERIFY(preview.PagesDrawn() > 0);
    QVERIFY2(blackAt() > blank + 100, qPrintable(QString::number(blank)));
  }
};

QTEST_MAIN(frmDataPrintTest)
#include "frmDataPrintTest.moc"
