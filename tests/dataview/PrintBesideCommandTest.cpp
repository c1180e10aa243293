// The data view's print preview while a long command holds the read worker's connection (a sort
// stopped by Esc whose statement still runs, or another window's command): its pages read their
// rows on the page connection, so the print window opens at once and shows its first page, and
// the last page is read too, before the command ends. The rows printed on both pages are those
// plain SQL gives, on the sample and on the uneven database. Without a Temp folder (no page
// connection) the pages read on the worker's connection and open once the statement has ended.
#include <QHeaderView>
#include <QPaintEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/Database.h"
#include "core/State.h"
#include "dataview/DataPage.h"
#include "dataview/DataViewPages.h"
#include "dataview/frmData.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"
#include "shell/PagePreview.h"
#include "shell/frmPrint.h"
#include "ui/DataGridView.h"
#include "ui/PrintWindow.h"
#include "DataViewControls.h"
#include "DataViewFixture.h"
#include "HeldStoppedRead.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

// A device of 72 dots an inch that keeps the texts drawn on it and where each starts, drawing
// nothing else.
class TextsDrawn : public QPaintDevice {
 public:
  QPaintEngine* paintEngine() const override { return &engine_; }
  // The texts whose left edge is the `column`th from the left (from 0), from the top down.
  QStringList Column(int column) const {
    std::set<int> lefts;
    for (const auto& [at, text] : engine_.texts) lefts.insert(qRound(at.x() * 10));
    if (column >= int(lefts.size())) return {};
    const int left = *std::next(lefts.begin(), column);
    std::vector<std::pair<double, QString>> found;
    for (const auto& [at, text] : engine_.texts)
      if (qRound(at.x() * 10) == left) found.emplace_back(at.y(), text);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList texts;
    for (const auto& [y, text] : found) texts << text;
    return texts;
  }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return 2400;
      case PdmHeight: return 800;
      case PdmWidthMM: return 847;
      case PdmHeightMM: return 282;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 72;
      case PdmDepth: return 32;
      case PdmNumColors: return 0xffffff;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  struct Engine : QPaintEngine {
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawTextItem(const QPointF& at, const QTextItem& item) override { texts.emplace_back(at, item.text()); }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    std::vector<std::pair<QPointF, QString>> texts;
  };
  mutable Engine engine_;
};

// The periods and area codes page `index` prints, as "code|period", top down, its headings left
// out; empty when the page could not be drawn.
QStringList Printed(sheet::PageSource& pages, int index) {
  TextsDrawn device;
  QPainter p(&device);
  if (!pages.DrawPage(p, &device, index)) return {};
  p.end();
  const QStringList periods = device.Column(0), codes = device.Column(1);
  QStringList rows;
  for (qsizetype r = 1; r < periods.size() || r < codes.size(); ++r) rows << codes.value(r) + "|" + periods.value(r);
  return rows;
}


enum class Holder { StoppedSort, OtherWindow };

}  // namespace

class PrintBesideCommandTest : public QtStateTest {
  Q_OBJECT

 private slots:
  void thePreviewsPagesAreReadWhileACommandHoldsTheWorker_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("holder");
    QTest::addColumn<bool>("pageConnection");  // a Temp folder, where results are shared
    for (const char* database : {"Sample.mdb", "Uneven.mdb"}) {
      const QString name = QString(database).section('.', 0, 0).toLower();
      QTest::newRow(qPrintable(name + ", sort stopped by Esc"))
          << database << int(Holder::StoppedSort) << true;
      QTest::newRow(qPrintable(name + ", another window's command"))
          << database << int(Holder::OtherWindow) << true;
      QTest::newRow(qPrintable(name + ", sort stopped by Esc, no Temp folder"))
          << database << int(Holder::StoppedSort) << false;
    }
  }
  void thePreviewsPagesAreReadWhileACommandHoldsTheWorker() {
    QFETCH(QString, database);
    QFETCH(int, holder);
    QFETCH(bool, pageConnection);
    DataViewFixture f(QString(), database);
    QVERIFY2(f.ok(), qPrintable(f.lastError));
    // Without a Temp folder the worker has no page connection.
    if (!pageConnection) App().sTempPath.clear();
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    frmData w;
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.MakeQryForTheGrid());
    QCOMPARE(QuorSelReads().SharedSchema().isEmpty(), !pageConnection);
    ui::DataGridView* grid = DataGridOf(w);
    const qint64 rows = grid->Grid().MaxRows();
    QVERIFY(rows > 200);

    HeldStoppedRead held;
    QVERIFY(held.ok());
    held.Arm();
    QObject other;
    bool otherEnded = false;
    if (holder == int(Holder::StoppedSort)) {
      QHeaderView* h = grid->horizontalHeader();
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                        QPoint(h->sectionViewportPosition(dataview::colDatavalue - 1) + 4, h->height() / 2));
      QVERIFY(w.Working());
      held.WaitUntilHeld();
      QTest::keyClick(grid, Qt::Key_Escape);
      QVERIFY(!w.Working());
      QVERIFY(QuorSelReads().Abandoned());
    } else {
      QVERIFY(QuorSelReads().Run(
          &other,
          [](sql::Connection& cn, sql::ReadProgress&) {
            cn.Scalar("SELECT count(*) FROM Data");
            return sql::Error();
          },
          [&otherEnded](const sql::ReadWorker::Outcome&) { otherEnded = true; }));
      held.WaitUntilHeld();
    }
    QVERIFY(!held.Released());

    // File > Print: the pages handed to the print window.
    std::shared_ptr<sheet::PageSource> pages;
    BindPrintPagesWindow([&pages](std::shared_ptr<sheet::PageSource> given, QWidget*) { pages = std::move(given); });
    const auto unbind = qScopeGuard([] { BindPrintPagesWindow({}); });
    QVERIFY(w.PrintDataViewInExcel(""));
    if (!pageConnection) {
      // Their rows are read on the worker's connection: they open once the statement has ended.
      QVERIFY(!pages);
      held.Release();
      QTRY_VERIFY_WITH_TIMEOUT(pages != nullptr, 30000);
    }
    QVERIFY(pages);
    {
      // The print window lays its pages out and shows the first.
      frmPrint window;
      window.SetPages(pages);
      window.resize(900, 700);
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QTRY_VERIFY_WITH_TIMEOUT(window.Pages()->PagesDrawn() > 0 || (pageConnection && held.Released()), 30000);
      QVERIFY(window.Pages()->PagesDrawn() > 0);
      QVERIFY(window.Pages()->pageCount() > 1);
    }
    // The first and the last page, each read ahead as the window reads them.
    const int count = pages->Paginate(QSizeF(2000, 480));
    const qint64 perPage = static_cast<dataview::DataViewPages&>(*pages).RowsPerPage();
    QVERIFY(count > 1);
    int in = 0;
    for (const int index : {0, count - 1})
      if (pages->Prepare(index, [&in] { ++in; })) ++in;
    QTRY_VERIFY_WITH_TIMEOUT(in == 2 || (pageConnection && held.Released()), 30000);
    QCOMPARE(in, 2);
    if (pageConnection) QVERIFY2(!held.Released(), "the print preview's pages waited behind the command");
    QCOMPARE(Printed(*pages, 0), DataViewFixture::AreaPeriodRows(0, perPage));
    const qint64 last = qint64(count - 1) * perPage;
    QCOMPARE(Printed(*pages, count - 1), DataViewFixture::AreaPeriodRows(last, rows - last));

    held.Release();
    QTRY_VERIFY_WITH_TIMEOUT(!QuorSelReads().Busy() && !QuorSelReads().Abandoned(), 30000);
    if (holder == int(Holder::OtherWindow)) QTRY_VERIFY(otherEnded);
    // The stopped sort left the rows as they were.
    QCOMPARE(grid->Grid().Picture(dataview::colDatavalue, 0), QString());
  }
};

QTEST_MAIN(PrintBesideCommandTest)
#include "PrintBesideCommandTest.moc"
