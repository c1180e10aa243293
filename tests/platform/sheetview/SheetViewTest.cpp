// SheetView on the offscreen platform: what the user sees, typing into cells, tabs, printing.
#include "platform/sheet/Formula.h"
#include "platform/sheetview/SheetRender.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sheet/SheetTestSupport.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace qv::sheet;

namespace {

// Where the build keeps pictures for people to look at.
QString ArtefactDir() {
  const QString bin = qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath());
  const QString dir = QDir(bin).absoluteFilePath("../artifacts");
  QDir().mkpath(dir);
  return QDir(dir).absolutePath();
}

// Distinct colours inside a rectangle of an image: a drawn chart has many, an empty area one.
int DistinctColours(const QImage& img, const QRect& r) {
  std::set<QRgb> seen;
  for (int y = r.top(); y <= r.bottom() && y < img.height(); y += 2)
    for (int x = r.left(); x <= r.right() && x < img.width(); x += 2) seen.insert(img.pixel(x, y) & 0xffffff);
  return int(seen.size());
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class SheetViewTest : public QObject {
  Q_OBJECT

 private slots:
  void showsFormatsAndChart() {
    auto wb = test::FeatureWorkbook();
    wb->SetActiveSheet(1);  // Data
    SheetView view;
    view.resize(1000, 700);
    view.SetWorkbook(wb.get());
    view.SetFormulaBarVisible(true);
    view.SetStatusBarVisible(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* tabs = view.findChild<QTabBar*>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(1), QString("Data"));
    QCOMPARE(tabs->currentIndex(), 1);

    const QImage shot = view.grab().toImage();
    QVERIFY(shot.save(ArtefactDir() + "/sheetview-data.png"));
    // The canvas origin: the view's own canvas geometry plus the headings.
    auto* canvas = view.findChild<QAbstractScrollArea*>();
    QVERIFY(canvas);
    const QPoint origin = canvas->viewport()->mapTo(&view, QPoint(40, 20));
    const Sheet* s = wb->SheetByName("Data");
    const SheetLayout L(*s, 40, 20);
    auto at = [&](int row, int col, double fx = 0.5, double fy = 0.5) {
      const QRectF r = L.CellRect(row, col);
      return shot.pixel(origin +
                        QPoint(int((r.left() + r.width() * fx) * 4 / 3), int((r.top() + r.height() * fy) * 4 / 3))) &
             0xffffff;
    };
    QCOMPARE(at(4, 2, 0.1, 0.2), QRgb(0xf1f1f1));   // a cell fill
    QCOMPARE(at(2, 1, 0.9, 0.15), QRgb(0x808080));  // heading row fill, palette index 16
    // The embedded chart at E14 is drawn: many colours in its box.
    const QRectF chartBox(L.Left(5), L.Top(14), 300, 180);
    const QRect px((origin + QPointF(chartBox.left() * 4 / 3, chartBox.top() * 4 / 3).toPoint()),
                   QSize(int(chartBox.width() * 4 / 3) - 4, int(chartBox.height() * 4 / 3) - 4));
    QVERIFY2(DistinctColours(shot, px) > 10, "no chart drawn");
    // The picture's red half at B14.
    QCOMPARE(at(14, 2, 0.2, 0.5), QRgb(0xff0000));

    // The chart sheet tab shows the chart over the whole view.
    tabs->setCurrentIndex(0);
    QCOMPARE(view.CurrentSheet(), 0);
    const QImage chartShot = view.grab().toImage();
    QVERIFY(chartShot.save(ArtefactDir() + "/sheetview-chart.png"));
    QVERIFY(DistinctColours(chartShot, canvas->viewport()->geometry().adjusted(20, 20, -20, -20)) > 10);
  }

  void typingRecalculates() {
    auto wb = test::FeatureWorkbook();
    wb->SetModified(false);
    wb->SetActiveSheet(1);
    SheetView view;
    view.resize(800, 500);
    view.SetWorkbook(wb.get());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    Sheet* s = wb->SheetByName("Data");
    // Read-only until the host allows editing.
    QCOMPARE(view.TypeIntoCell(8, 2, "0").code, qv::kErrApplication);
    view.SetEditable(true);
    const double before = s->GetValue(3, 4).number;
    QVERIFY(view.TypeIntoCell(8, 2, "0").ok());
    QVERIFY(wb->Modified());
    QCOMPARE(s->GetValue(3, 4).number, std::round(before));
    // The keyboard: select D2, type, Enter.
    view.SetCurrentCell(20, 1);
    auto* canvas = view.findChild<QAbstractScrollArea*>();
    canvas->setFocus();
    QTest::keyClick(canvas, '=');  // the first key opens the cell editor, which takes the rest
    QVERIFY(view.focusWidget() != canvas);
    QTest::keyClicks(view.focusWidget(), "B3*2");
    QTest::keyClick(view.focusWidget(), Qt::Key_Return);
    QCOMPARE(s->Formula(20, 1), QString("=B3*2"));
    QCOMPARE(s->GetValue(20, 1).number, 21.0);
    QCOMPARE(view.CurrentCell().row, 21);
    // A formula that does not parse is refused, the cell keeps its value.
    QSignalSpy refused(&view, &SheetView::EditRefused);
    QCOMPARE(view.TypeIntoCell(20, 1, "= ROUND(1,").code, qv::kErrInvalidArgument);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(s->GetValue(20, 1).number, 21.0);
    // Typed text keeps its leading zeros only with an apostrophe.
    QVERIFY(view.TypeIntoCell(21, 1, "'007").ok());
    QCOMPARE(s->GetValue(21, 1).text, QString("007"));
    view.SetZoom(1.5);
    QCOMPARE(view.findChild<QComboBox*>()->currentText(), QString("150%"));
  }

  // A number wider than its column shows as hashes within the cell, whether it was there when
  // the sheet was drawn or the user types it; a number that fits a fitted column shows itself.
  void numbersTooWideShowHashes() {
    Workbook wb;
    Sheet* s = wb.AddSheet("Log").value();
    for (int r = 1; r <= 12; ++r) s->SetValue(r, 1, r);
    s->SetValue(1, 2, "File name");
    s->SetHAlign(Range{1, 1, 12, 1}, HAlign::Left);
    s->AutoFitAllColumns();  // column A as narrow as its widest number
    s->SetValue(2, 3, 3.25);
    s->SetColumnWidth(3, 1);  // far too narrow for the number
    SheetView view;
    view.resize(600, 400);
    view.SetWorkbook(&wb);
    view.SetEditable(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* canvas = view.findChild<QAbstractScrollArea*>();
    QVERIFY(canvas);
    const QPaintDevice* dev = canvas->viewport();
    const QImage before = view.grab().toImage();  // drawn at the real widths
    QVERIFY(!before.isNull());
    for (int r : {1, 9, 10, 12}) QCOMPARE(ShownCellText(*s, r, 1, s->ColumnPoints(1), dev), QString::number(r));
    QVERIFY(ShownCellText(*s, 2, 3, s->ColumnPoints(3), dev).contains(QRegularExpression("^#+$")));

    // The user types a long number into the narrow column A, by the keyboard.
    view.SetCurrentCell(5, 1);
    canvas->setFocus();
    QTest::keyClick(canvas, '1');
    QVERIFY(view.focusWidget() != canvas);
    QTest::keyClicks(view.focusWidget(), "23456789");
    QTest::keyClick(view.focusWidget(), Qt::Key_Return);
    QCOMPARE(s->GetValue(5, 1).number, 123456789.0);
    const QImage shot = view.grab().toImage();
    QVERIFY(shot.save(ArtefactDir() + "/sheetview-hashes.png"));
    const QString shown = ShownCellText(*s, 5, 1, s->ColumnPoints(1), dev);
    QVERIFY2(shown.contains(QRegularExpression("^#+$")), qPrintable(shown));
    // The hashes stay inside column A: the empty cell B5 beside it stays white.
    const SheetLayout L(*s, 20, 5);
    const QPoint origin = canvas->viewport()->mapTo(&view, QPoint(40, 20));
    const QRectF b5 = L.CellRect(5, 2);
    for (double fx : {0.1, 0.3, 0.5})
      QCOMPARE(shot.pixel(origin + QPoint(int((b5.left() + b5.width() * fx) * 4 / 3), int(b5.center().y() * 4 / 3))) &
                   0xffffff,
               QRgb(0xffffff));
  }

  void printsToPdf() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("poppler-utils not installed");
    QTemporaryDir dir;
    auto wb = test::FeatureWorkbook();
    wb->SetActiveSheet(1);
    SheetView view;
    view.SetWorkbook(wb.get());
    const QString pdf = dir.filePath("Data.pdf");
    const qv::Error e = view.ExportPdf(pdf);
    QVERIFY2(e.ok(), qPrintable(e.description));
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains("Merged heading"), qPrintable(text));
    QVERIFY(text.contains("2005 & after"));  // the left header, codes removed
    QVERIFY(text.contains("1,234.50"));
    QCOMPARE(text.count('\f'), 1);  // fitted to one page
    view.SetCurrentSheet(0);
    QVERIFY(view.ExportPdf(dir.filePath("Graph.pdf")).ok());
    // The chart sheet prints as one page holding the chart's picture.
    QProcess images;
    images.start("pdfimages", {"-list", dir.filePath("Graph.pdf")});
    images.waitForFinished(60000);
    QVERIFY(QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size() >= 3);
    QVERIFY(!view.ExportPdf(dir.filePath("no/such/dir/x.pdf")).ok());
  }

  void rendersRangesForPictures() {
    auto wb = test::FeatureWorkbook();
    const Sheet* s = wb->SheetByName("Data");
    const QImage img = RenderRange(*s, {1, 1, 5, 3}, 2.0);
    const double w = s->ColumnPoints(1) + s->ColumnPoints(2) + s->ColumnPoints(3);
    QCOMPARE(img.width(), int(std::ceil(w * 2)));
    const HeaderText h = ParseHeaderCode(LeftHeaderCode("Courier New", 12, "2005 && more"));
    QCOMPARE(h.font, QString("Courier New"));
    QCOMPARE(h.size, 12.0);
    QCOMPARE(h.text, QString("2005 && more"));
  }
};

QTEST_MAIN(SheetViewTest)
#include "SheetViewTest.moc"
