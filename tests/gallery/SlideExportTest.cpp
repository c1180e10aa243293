// What a large table becomes on a slide: its top-left part from A1, bounded in points and in
// pixels, drawn as the sheet view draws it.
#include <QtTest>

#include "gallery/SlideExport.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetRender.h"
#include "platform/slides/Presentation.h"
#include "support/StateReset.h"

using namespace qv;

class SlideExportTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void largeTablesShowTheirFirstPage() {
    struct Case {
      const char* what;
      int rows, cols;
      sheet::Range expected;  // 0 for "cut somewhere inside"
    } cases[] = {
        {"11,440 rows of 8 columns", 11440, 8, {1, 1, 0, 8}},
        {"400 columns of 30 rows", 30, 400, {1, 1, 30, 0}},
        {"a table that fits", 40, 6, {1, 1, 40, 6}},
    };
    for (const Case& c : cases) {
      sheet::Workbook wb;
      sheet::Sheet* s = wb.AddSheet("Table").value();
      s->SetValue(1, 1, "Selected areas by period");
      for (int col = 1; col <= c.cols; ++col) s->SetValue(3, col, QString("Period %1").arg(col));
      for (int row = 4; row <= c.rows; ++row)
        for (int col = 1; col <= c.cols; ++col) s->SetValue(row, col, row * 10 + col);
      const sheet::Range r = gallery::SlideRange(*s);
      QCOMPARE(r.row1, 1);
      QCOMPARE(r.col1, 1);
      if (c.expected.row2) QVERIFY2(r.row2 == c.expected.row2, c.what);
      if (c.expected.col2) QVERIFY2(r.col2 == c.expected.col2, c.what);
      const QSizeF slide = gallery::kDefaultSlideSize;
      const gallery::ItemPicture pic = gallery::CopyPres(wb, "T");
      QVERIFY2(!pic.image.isNull(), c.what);
      QVERIFY2(pic.image.width() <= gallery::kMaxSlidePixels && pic.image.height() <= gallery::kMaxSlidePixels,
               c.what);
      QVERIFY2(pic.naturalSize.width() <= slide.width() * gallery::kSlideRangeFactor + 1 &&
                   pic.naturalSize.height() <= slide.height() * gallery::kSlideRangeFactor + 1,
               c.what);
      // Cut only where the next row (or column) would pass the bound.
      if (r.row2 < c.rows)
        QVERIFY2(pic.naturalSize.height() + s->RowHeight(r.row2 + 1) > slide.height() * gallery::kSlideRangeFactor,
                 c.what);
      if (r.col2 < c.cols)
        QVERIFY2(pic.naturalSize.width() + s->ColumnPoints(r.col2 + 1) > slide.width() * gallery::kSlideRangeFactor,
                 c.what);
      QVERIFY2(pic.image == sheet::RenderRange(*s, r, 2 * 96.0 / 72.0), c.what);
      // On the slide it is fitted, never larger than the slide.
      auto deck = slides::Presentation::New();
      QVERIFY2(deck->AppendPictureSlide(pic.image, pic.naturalSize).ok(), c.what);
      const QRectF box = deck->Slides().front().pictures.front().box;
      QVERIFY2(box.width() <= slide.width() + 0.5 && box.height() <= slide.height() + 0.5, c.what);
      QVERIFY2(box.width() >= pic.naturalSize.width() / gallery::kSlideRangeFactor - 1, c.what);
    }
  }

  // A chart or a range of absurd size is drawn smaller, never past the pixel bound.
  void picturesStayBoundedInPixels() {
    sheet::Workbook wb;
    sheet::Sheet* s = wb.AddSheet("Graph").value();
    s->SetValue(1, 1, "A");
    s->SetValue(2, 1, 1.0);
    sheet::Chart chart;
    chart.width = 50000;
    chart.height = 30000;
    chart.series = {sheet::ChartSeries{}};
    chart.series[0].values = {1, 2};
    s->AddChart(chart);
    const gallery::ItemPicture pic = gallery::CopyPres(wb, "G");
    QVERIFY(!pic.image.isNull());
    QVERIFY(pic.image.width() <= gallery::kMaxSlidePixels && pic.image.height() <= gallery::kMaxSlidePixels);
    QCOMPARE(pic.naturalSize, QSizeF(50000, 30000));
    const QImage range = sheet::RenderRange(*s, {1, 1, 20000, 3}, 2 * 96.0 / 72.0);
    QVERIFY(range.height() <= sheet::kMaxRangePixels && range.width() >= 1);
  }
};

QTEST_MAIN(SlideExportTest)
#include "SlideExportTest.moc"
