// SheetView on the offscreen platform: what the user sees, typing into cells, tabs, printing.
#include "platform/sheet/Formula.h"
#include "platform/sheetview/SheetRender.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sheet/SheetTestSupport.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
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

// The words of a PDF with their boxes in points from the page's top-left corner.
struct PdfWord {
  QString text;
  QRectF box;
};
QList<PdfWord> PdfWords(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-bbox", pdf, "-"});
  p.waitForFinished(60000);
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  QList<PdfWord> out;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
  }
  return out;
}

// The columns of an image where some pixel is near `colour`, as runs of x.
QList<QPair<int, int>> ColourRuns(const QImage& img, QRgb colour) {
  const auto near = [&](QRgb p) {
    return std::abs(qRed(p) - qRed(colour)) < 24 && std::abs(qGreen(p) - qGreen(colour)) < 24 &&
           std::abs(qBlue(p) - qBlue(colour)) < 24;
  };
  QList<QPair<int, int>> runs;
  for (int x = 0; x < img.width(); ++x) {
    bool found = false;
    for (int y = 0; y < img.height() && !found; ++y) found = near(img.pixel(x, y));
    if (!found) continue;
    if (!runs.isEmpty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.push_back({x, x});
  }
  return runs;
}

// The mean row of the pixels near `colour` in the columns x0..x1.
double MeanRow(const QImage& img, QRgb colour, int x0, int x1) {
  double sum = 0;
  int count = 0;
  for (int x = x0; x <= x1; ++x)
    for (int y = 0; y < img.height(); ++y) {
      const QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) < 24 && std::abs(qGreen(p) - qGreen(colour)) < 24 &&
          std::abs(qBlue(p) - qBlue(colour)) < 24) {
        sum += y;
        ++count;
      }
    }
  return count ? sum / count : -1;
}

// Rows of `r` holding a dark pixel: the height of the text drawn there. With `firstLetter`, only
// the box's left part as wide as two thirds of its height: the height of the text's first letter.
int InkRows(const QImage& img, const QRect& r, bool firstLetter = false) {
  int rows = 0;
  QRect box = r.intersected(img.rect());
  if (firstLetter) box.setWidth(std::max(1, box.height() * 2 / 3));
  for (int y = box.top(); y <= box.bottom(); ++y) {
    bool ink = false;
    for (int x = box.left(); x <= box.right() && !ink; ++x) ink = qGray(img.pixel(x, y)) < 170;
    rows += ink ? 1 : 0;
  }
  return rows;
}

// Two countries over five years: the year repeats, the rows do not.
std::unique_ptr<Workbook> CountriesByYear(int seriesCount) {
  auto wb = std::make_unique<Workbook>();
  Sheet* s = wb->AddSheet("Graph").value();
  s->SetValue(1, 1, "Area");
  s->SetValue(1, 2, "Year");
  for (int k = 0; k < seriesCount; ++k) s->SetValue(1, 3 + k, QString("Series %1").arg(k + 1));
  const QStringList countries{"Chad", "Mali"};
  for (int i = 0; i < 10; ++i) {
    s->SetValue(2 + i, 1, countries[i / 5]);
    s->SetValue(2 + i, 2, QString::number(2001 + i % 5));
    for (int k = 0; k < seriesCount; ++k) {
      // Series k lies near (k + 1) x 100 and misses position k + 1: lines never cross.
      if (seriesCount > 1 && i == k + 1) continue;
      s->SetValue(2 + i, 3 + k, (k + 1) * 100 + (i % 3) * 10);
    }
  }
  return wb;
}

// Shows `wb` editable in `view` of `size`; the view's cell area, or null when it did not show.
QAbstractScrollArea* ShowEditable(SheetView& view, Workbook& wb, const QSize& size) {
  view.resize(size);
  view.SetWorkbook(&wb);
  view.SetEditable(true);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) return nullptr;
  return view.findChild<QAbstractScrollArea*>();
}

// The rows of a viewport picture where the current cell's frame is drawn, past the headings.
QPair<int, int> FrameRows(const QImage& img) {
  int top = -1, bottom = -1;
  for (int y = 21; y < img.height(); ++y)
    for (int x = 41; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - 0x21) < 24 && std::abs(qGreen(p) - 0x73) < 24 && std::abs(qBlue(p) - 0x46) < 24) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
  return {top, bottom};
}

// Whether the first row's cells (past the headings) of a viewport picture hold text: dark
// pixels, not the grid's grey nor the current cell's frame.
bool FirstRowHasText(const QImage& img) {
  for (int y = 21; y < std::min(img.height(), 37); ++y)
    for (int x = 41; x < std::min(img.width(), 200); ++x) {
      const QRgb p = img.pixel(x, y);
      if (qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90) return true;
    }
  return false;
}

}  // namespace

class SheetViewTest : public QObject {
  Q_OBJECT

 private slots:

  // A workbook shown in a view that was scrolled far down in another (the data entry sheet of
  // one calculation, then of the next) starts at its top-left, its first rows drawn; Ctrl+Home
  // goes back to A1 from far down and scrolls there, Home to the row's first cell.
  void aNewlyShownSheetStartsAtItsTopLeft() {
    Workbook earlier, later;
    Sheet* e = earlier.AddSheet("Earlier").value();
    for (int r = 1; r <= 200; ++r) e->SetValue(r, 1, QString("Earlier %1").arg(r));
    Sheet* l = later.AddSheet("Subtotal").value();
    for (int r = 1; r <= 8; ++r) l->SetValue(r, 1, QString("Area %1").arg(r));
    SheetView view;
    auto* canvas = ShowEditable(view, earlier, QSize(420, 300));
    QVERIFY(canvas);
    view.activateWindow();
    canvas->setFocus();
    QTRY_VERIFY(canvas->hasFocus());
    for (int i = 0; i < 60; ++i) QTest::keyClick(canvas, Qt::Key_Down);
    QCOMPARE(view.CurrentCell().row, 61);
    QVERIFY(canvas->verticalScrollBar()->value() > 0);

    view.SetWorkbook(&later);
    QTRY_VERIFY(canvas->hasFocus());
    QVERIFY2(FirstRowHasText(canvas->viewport()->grab().toImage()), "the later sheet opens on empty rows");
    QCOMPARE(canvas->verticalScrollBar()->value(), 0);
    QCOMPARE(canvas->horizontalScrollBar()->value(), 0);

    // Far down and right, then back with the keyboard alone.
    for (int i = 0; i < 50; ++i) QTest::keyClick(canvas, Qt::Key_Down);
    for (int i = 0; i < 12; ++i) QTest::keyClick(canvas, Qt::Key_Right);
    QVERIFY(!FirstRowHasText(canvas->viewport()->grab().toImage()));
    QTest::keyClick(canvas, Qt::Key_Home);
    QCOMPARE(view.CurrentCell().col, 1);
    QCOMPARE(view.CurrentCell().row, 51);
    QTest::keyClick(canvas, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view.CurrentCell().row, 1);
    QCOMPARE(view.CurrentCell().col, 1);
    QVERIFY2(FirstRowHasText(canvas->viewport()->grab().toImage()), "Ctrl+Home leaves the first rows out of view");
  }

  // After a click in the sheet, Page Down moves the current cell by a screen of rows press after
  // press, scrolling with it (typing goes where the user looks); Page Up comes back to the top.
  void pageDownAndUpMoveTheCurrentCellByAScreen() {
    Workbook wb;
    Sheet* s = wb.AddSheet("Entry").value();
    for (int r = 1; r <= 200; ++r) s->SetValue(r, 1, QString("Row %1").arg(r));
    SheetView view;
    auto* canvas = ShowEditable(view, wb, QSize(420, 300));
    QVERIFY(canvas);
    view.activateWindow();
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, QPoint(80, 30));
    QTRY_VERIFY(canvas->hasFocus());
    int row = view.CurrentCell().row, scrolled = 0;
    QVERIFY(row <= 2);
    for (int press = 0; press < 3; ++press) {
      QTest::keyClick(canvas, Qt::Key_PageDown);
      QVERIFY2(view.CurrentCell().row > row + 1, qPrintable(QString("press %1 left row %2").arg(press + 1).arg(row)));
      QVERIFY(canvas->verticalScrollBar()->value() > scrolled);
      row = view.CurrentCell().row;
      scrolled = canvas->verticalScrollBar()->value();
    }
    // As many presses back, and one more, which stops at the first row.
    for (int press = 0; press < 4; ++press) QTest::keyClick(canvas, Qt::Key_PageUp);
    QCOMPARE(view.CurrentCell().row, 1);
    QCOMPARE(canvas->verticalScrollBar()->value(), 0);
  }

  // A sheet of many rows is laid out a slice at a time; a row far down that is taller than the
  // rest (wrapped lines, a large font, a custom height) is drawn at its own height as soon as it
  // is shown, and once every row is measured the scroll range reaches the last row and column.
  void largeSheetDrawsTallRowsFarDown() {
    Workbook wb;
    Sheet* s = wb.AddSheet("Table").value();
    for (int r = 1; r <= 100000; ++r) {
      s->SetValue(r, 1, QString("Area %1").arg(r));
      s->SetValue(r, 2, r * 0.5);
    }
    Style wrapped;
    wrapped.wrap = true;
    s->SetValue(90000, 2, "first line\nsecond line\nthird line");
    s->SetStyle(90000, 2, wrapped);
    s->SetFontSize(Range{60000, 1, 60000, 1}, 24);
    s->SetRowHeight(95000, 40);
    s->SetValue(99000, 40, "far right");  // the widest column, far down
    const double scale = 96.0 / 72.0;

    // Shown first with an empty sheet, so that its scroll bars stand before the large one comes.
    Workbook empty;
    QVERIFY(empty.AddSheet("Empty").value());
    SheetView view;
    view.resize(800, 600);
    view.SetWorkbook(&empty);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* canvas = view.findChild<QAbstractScrollArea*>();
    QVERIFY(canvas);
    QTRY_VERIFY(canvas->verticalScrollBar()->isVisible() && canvas->horizontalScrollBar()->isVisible());
    // The current cell is framed in full while the keyboard is in the sheet.
    view.activateWindow();
    canvas->setFocus();
    QTRY_VERIFY(canvas->hasFocus());
    view.SetWorkbook(&wb);

    struct Case {
      int row;
      double points;  // expected height, from the sheet's own rules
    };
    const Case cases[] = {{90000, s->RowHeight(90000)}, {60000, s->RowHeight(60000)}, {95000, 40}, {12, 12.75}};
    QVERIFY(cases[0].points >= 3 * 12.75 && cases[1].points > 24);
    QList<QImage> early;
    for (const Case& c : cases) {
      view.SetCurrentCell(c.row, 1);
      const QImage shot = canvas->viewport()->grab().toImage();
      const auto [top, bottom] = FrameRows(shot);
      QVERIFY2(top >= 0, qPrintable(QString::number(c.row)));
      // The frame's pen straddles the cell's edges.
      QVERIFY2(std::abs((bottom - top) - c.points * scale) <= 3,
               qPrintable(QString("row %1: frame %2 px, row %3 px").arg(c.row).arg(bottom - top).arg(c.points * scale)));
      early.push_back(shot);
    }
    QVERIFY(early.front().save(ArtefactDir() + "/sheetview-tall-far-row.png"));

    // Every row and column once the slices are through: the layout shows 30 rows past the last.
    double height = 0;
    for (int r = 1; r <= 100030; ++r) height += s->RowHeight(r);
    double width = 0;
    for (int c = 1; c <= 48; ++c) width += s->ColumnPoints(c);
    // The range and a page reach the far edge (the headings' room besides).
    QScrollBar* down = canvas->verticalScrollBar();
    QScrollBar* across = canvas->horizontalScrollBar();
    QTRY_COMPARE_WITH_TIMEOUT(down->maximum() + down->pageStep(), int(height * scale) + 20, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(across->maximum() + across->pageStep(), int(width * scale) + 40, 60000);

    // What was drawn at once is what is drawn with every row measured.
    for (int i = 0; i < int(std::size(cases)); ++i) {
      view.SetCurrentCell(cases[i].row, 1);
      QCOMPARE(canvas->viewport()->grab().toImage(), early[i]);
    }
  }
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
    auto* canvas = ShowEditable(view, wb, {600, 400});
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

  // Booleans show in the words the view is given, drawn as those words would be, and keep
  // their value; the editor and the formula bar show the words, and typing a word (in any case)
  // gives the boolean back, except into a text cell, which keeps what was typed.
  void booleansShowInTheViewsWords() {
    Workbook wb;
    Sheet* s = wb.AddSheet("Log").value();
    s->SetValue(1, 2, true);
    s->SetValue(2, 2, false);
    s->SetValue(1, 4, "VRAI");
    s->SetValue(2, 4, "FAUX");
    s->SetHAlign(Range{1, 1, 3, 4}, HAlign::Right);
    s->SetNumberFormat(Range::Cell(3, 3), "@");
    for (int c = 1; c <= 4; ++c) s->SetColumnWidth(c, 12);
    SheetView view;
    auto* canvas = ShowEditable(view, wb, {600, 300});
    QVERIFY(canvas);
    const SheetLayout L(*s, 20, 5);
    const QPoint origin = canvas->viewport()->mapTo(&view, QPoint(40, 20));
    const auto cells = [&](const QImage& shot, int col) {
      const QRectF r = L.CellRect(1, col).united(L.CellRect(2, col));
      return shot.copy(QRect(origin + QPoint(int(r.left() * 4 / 3) + 2, int(r.top() * 4 / 3) + 2),
                             QSize(int(r.width() * 4 / 3) - 4, int(r.height() * 4 / 3) - 4)));
    };
    const QImage english = view.grab().toImage();
    QVERIFY(cells(english, 2) != cells(english, 4));
    QCOMPARE(ShownCellText(*s, 1, 2, s->ColumnPoints(2), canvas->viewport()), QString("TRUE"));

    view.SetBooleanWords({"VRAI", "FAUX"});
    const QImage french = view.grab().toImage();
    QVERIFY(french.save(ArtefactDir() + "/sheetview-booleans.png"));
    QCOMPARE(cells(french, 2), cells(french, 4));
    QCOMPARE(ShownCellText(*s, 2, 2, s->ColumnPoints(2), canvas->viewport(), {"VRAI", "FAUX"}), QString("FAUX"));
    QVERIFY(s->GetValue(1, 2).IsBool());

    auto* bar = view.findChild<QLineEdit*>();
    view.SetFormulaBarVisible(true);
    view.SetCurrentCell(2, 2);
    QVERIFY(bar);
    QCOMPARE(bar->text(), QString("FAUX"));
    view.SetCurrentCell(1, 2);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(view.focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("VRAI"));
    editor->clear();
    QTest::keyClicks(editor, "faux");
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(s->GetValue(1, 2).IsBool());
    QCOMPARE(s->GetValue(1, 2).number, 0.0);
    QVERIFY(view.TypeIntoCell(1, 1, " Vrai ").ok());
    QVERIFY(s->GetValue(1, 1).IsBool() && s->GetValue(1, 1).number == 1.0);
    QVERIFY(view.TypeIntoCell(3, 3, "vrai").ok());
    QCOMPARE(s->GetValue(3, 3).text, QString("vrai"));
  }

  // A screen reader names the zoom box by the caption the host gives, shown beside it (on Linux
  // a list box's own name is its value), in the host's language.
  void theZoomBoxIsNamedByItsCaption() {
    Workbook wb;
    QVERIFY(wb.AddSheet("Data").ok());
    SheetView view;
    QVERIFY(ShowEditable(view, wb, {400, 200}));
    auto* zoom = view.findChild<QComboBox*>();
    QVERIFY(zoom);
    const auto labelOf = [](QComboBox* box) -> QLabel* {
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
      for (const auto& relation : iface->relations(QAccessible::Label))
        if (auto* label = qobject_cast<QLabel*>(relation.first->object())) return label;
      return nullptr;
    };
    QCOMPARE(QAccessible::queryAccessibleInterface(zoom)->text(QAccessible::Name), zoom->currentText());
    QVERIFY(!labelOf(zoom));
    for (const QString& caption : {QStringLiteral("Zoom:"), QStringLiteral("Agrandissement :")}) {
      view.SetZoomCaption(caption);
      QLabel* label = labelOf(zoom);
      QVERIFY(label);
      QCOMPARE(label->text(), caption);
      QVERIFY(label->isVisible());
    }
  }

  // A screen reader reads the cells as a table: as many rows and columns as the sheet uses,
  // each cell with the text it shows (numbers in their format, booleans in the view's words),
  // its row and column, and the current cell as the one selected and given the focus. A chart
  // sheet has no cells to read; a sheet switched to is read afresh.
  void screenReadersReadTheCellsAsATable() {
    Workbook wb;
    Sheet* s = wb.AddSheet("Summary").value();
    s->SetValue(1, 1, "Area");
    s->SetValue(1, 3, "Value");
    s->SetValue(2, 1, "Νέα Άργος");
    s->SetValue(2, 3, 1234.5);
    s->SetNumberFormat(Range::Cell(2, 3), "#,##0.00");
    s->SetValue(4, 2, true);
    QVERIFY(wb.AddChartSheet(Chart{}, "Chart").ok());
    Sheet* other = wb.AddSheet("Other").value();
    other->SetValue(1, 1, "only");
    wb.SetActiveSheet(0);
    SheetView view;
    view.SetBooleanWords({"VRAI", "FAUX"});
    auto* canvas = ShowEditable(view, wb, {500, 300});
    QVERIFY(canvas);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(canvas);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QCOMPARE(iface->text(QAccessible::Name), QString("Sheet cells"));
    QAccessibleTableInterface* table = iface->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(iface->childCount(), 12);
    const struct {
      int row, col;
      const char* text;
    } cells[] = {{0, 0, "Area"}, {0, 2, "Value"}, {1, 0, "Νέα Άργος"}, {1, 2, "1,234.50"}, {3, 1, "VRAI"}, {2, 2, ""}};
    for (const auto& c : cells) {
      QAccessibleInterface* cell = table->cellAt(c.row, c.col);
      QVERIFY(cell);
      QCOMPARE(cell->role(), QAccessible::Cell);
      QCOMPARE(cell->text(QAccessible::Name), QString::fromUtf8(c.text));
      QCOMPARE(cell->tableCellInterface()->rowIndex(), c.row);
      QCOMPARE(cell->tableCellInterface()->columnIndex(), c.col);
      QCOMPARE(cell->parent(), iface);
      QCOMPARE(iface->indexOfChild(cell), c.row * 3 + c.col);
      QCOMPARE(iface->child(c.row * 3 + c.col), cell);
    }
    QCOMPARE(table->columnDescription(1), QString("B"));
    QCOMPARE(table->rowDescription(3), QString("4"));
    // The current cell, moved by the keyboard, is the selected one and has the focus.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Right);
    QCOMPARE(table->selectedCellCount(), 1);
    QAccessibleInterface* current = table->selectedCells().front();
    QCOMPARE(current->text(QAccessible::Name), QString("1,234.50"));
    QVERIFY(current->state().focused);
    QCOMPARE(iface->focusChild(), current);
    QVERIFY(!table->cellAt(0, 0)->state().selected);
    // What a cell shows changes with what is typed into it.
    QVERIFY(view.TypeIntoCell(2, 3, "=1+1").ok());
    QCOMPARE(table->cellAt(1, 2)->text(QAccessible::Name), QString("2.00"));

    view.SetCurrentSheet(1);
    QCOMPARE(iface->childCount(), 0);
    QVERIFY(!table->cellAt(0, 0));
    view.SetCurrentSheet(2);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->columnCount(), 1);
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QString("only"));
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

  // Numbers print whole, right-aligned inside their cells, at the printer's resolution; text
  // starts at its cell's left; a number too wide for its column prints as hashes in its cell.
  void printsNumbersInsideTheirCells() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("poppler-utils not installed");
    Workbook wb;
    Sheet* s = wb.AddSheet("Data").value();
    const QStringList heads{"Area", "Value", "Total"};
    for (int c = 0; c < heads.size(); ++c) s->SetValue(1, c + 1, heads[c]);
    const QList<double> values{75740, 3.5, 1234567, 98.25, 410};
    for (int r = 0; r < values.size(); ++r) {
      s->SetValue(r + 2, 1, QString("Area %1").arg(r + 1));
      s->SetValue(r + 2, 2, values[r]);
      s->SetValue(r + 2, 3, values[r] * 1000);
    }
    s->SetNumberFormat({2, 3, 6, 3}, "#,##0");
    s->AutoFitAllColumns();  // columns as narrow as their widest text: no room to spare
    s->SetValue(8, 4, 123456789);
    s->SetColumnWidth(4, 2);  // far too narrow
    QTemporaryDir dir;
    SheetView view;
    view.SetWorkbook(&wb);
    const QString pdf = dir.filePath("Data.pdf");
    const qv::Error e = view.ExportPdf(pdf);
    QVERIFY2(e.ok(), qPrintable(e.description));
    const QList<PdfWord> words = PdfWords(pdf);
    const SheetLayout L(*s, 10, 5);
    const PageSetup& page = s->Page();
    const QPointF origin(page.marginLeft * 72, page.marginTop * 72);
    auto cellBox = [&](int row, int col) { return L.CellRect(row, col).translated(origin); };
    auto find = [&](const QString& text) -> std::optional<PdfWord> {
      for (const PdfWord& w : words)
        if (w.text == text) return w;
      return std::nullopt;
    };
    struct Expect {
      int row, col;
      QString text;
      bool right;
    };
    QList<Expect> expected{{1, 1, "Area", false}, {1, 2, "Value", false}};
    for (int r = 0; r < values.size(); ++r) {
      expected.push_back({r + 2, 2, QLocale::c().toString(values[r], 'g', 15), true});
      expected.push_back({r + 2, 3, FormatNumber(values[r] * 1000, "#,##0"), true});
    }
    for (const Expect& x : expected) {
      const std::optional<PdfWord> w = find(x.text);
      if (!w) {
        QStringList all;
        for (const PdfWord& each : words) all << each.text;
        QFAIL(qPrintable("not printed: " + x.text + " among " + all.join(' ')));
      }
      const QRectF cell = cellBox(x.row, x.col);
      const QString where = QString("%1 at %2..%3 in a cell %4..%5")
                                .arg(x.text)
                                .arg(w->box.left())
                                .arg(w->box.right())
                                .arg(cell.left())
                                .arg(cell.right());
      QVERIFY2(w->box.left() >= cell.left() - 0.5 && w->box.right() <= cell.right() + 0.5, qPrintable(where));
      QVERIFY2(w->box.center().y() > cell.top() && w->box.center().y() < cell.bottom(), qPrintable(where));
      if (x.right)
        QVERIFY2(cell.right() - w->box.right() < 3, qPrintable(where));
      else
        QVERIFY2(w->box.left() - cell.left() < 3, qPrintable(where));
    }
    // The number too wide for column D.
    const QRectF d8 = cellBox(8, 4);
    bool hashes = false;
    for (const PdfWord& w : words) {
      if (w.text.contains("123456789")) QFAIL("a number wider than its column printed in full");
      if (w.text.contains(QRegularExpression("^#+$")) && w.box.left() >= d8.left() - 0.5 &&
          w.box.right() <= d8.right() + 0.5)
        hashes = true;
    }
    QVERIFY(hashes);
  }

  // Every row of the table is a category of its own, labelled on every level of the label
  // columns, whatever the labels repeat; every series is drawn on the one value axis, and a
  // line breaks where a value is missing.
  void chartsDrawEveryRowAndSeries() {
    // One series of ten rows whose years repeat: ten bars.
    auto wb = CountriesByYear(1);
    Sheet* s = wb->SheetByName("Graph");
    Chart column;
    column.legend = LegendPosition::None;
    column.series = SeriesFromRange(*s, {1, 1, 11, 3}, true, 2);
    s->AddChart(column);
    RefreshChartCaches(*wb);
    const QImage bars = RenderChart(*wb, s->Charts().front(), QSize(640, 400));
    QVERIFY(bars.save(ArtefactDir() + "/chart-ten-bars.png"));
    QCOMPARE(ColourRuns(bars, 0x004586).size(), 10);
    // Bars on their side too.
    Chart bar = s->Charts().front();
    bar.type = ChartType::Bar;
    const QImage across = RenderChart(*wb, bar, QSize(400, 640)).transformed(QTransform().rotate(90));
    QCOMPARE(ColourRuns(across, 0x004586).size(), 10);

    // A category range over both label columns: both levels label each position.
    Chart twoLevels = s->Charts().front();
    twoLevels.series.front().categoriesRef = "Graph!$A$2:$B$11";
    s->Charts().front() = twoLevels;
    RefreshChartCaches(*wb);
    const QList<QStringList> labels = ChartCategoryLabels(s->Charts().front());
    QCOMPARE(labels.size(), 10);
    QCOMPARE(labels[0], (QStringList{"Chad", "2001"}));
    QCOMPARE(labels[7], (QStringList{"Mali", "2003"}));
    QVERIFY(RenderChart(*wb, s->Charts().front(), QSize(640, 400)).save(ArtefactDir() + "/chart-two-levels.png"));
    // Series in rows: the label rows are the levels.
    Chart inRows;
    inRows.series = {ChartSeries{}};
    inRows.series[0].categoriesRef = "Graph!$B$1:$D$2";
    inRows.series[0].valuesRef = "Graph!$B$3:$D$3";
    inRows.series[0].categories = QStringList{"Chad", "Chad", "Mali", "2001", "2002", "2001"};
    inRows.series[0].values = {1, 2, 3};
    QCOMPARE(ChartCategoryLabels(inRows), (QList<QStringList>{{"Chad", "2001"}, {"Chad", "2002"}, {"Mali", "2001"}}));

    // Eight series, each missing one value inside its line.
    auto eight = CountriesByYear(8);
    Sheet* g = eight->SheetByName("Graph");
    Chart lines;
    lines.type = ChartType::Line;
    lines.legend = LegendPosition::None;
    lines.series = SeriesFromRange(*g, {1, 1, 11, 10}, true, 2);
    g->AddChart(lines);
    RefreshChartCaches(*eight);
    QCOMPARE(g->Charts().front().series.size(), 8);
    const QRgb colours[] = {0x004586, 0xff420e, 0xffd320, 0x579d1c, 0x7e0021, 0x83caff, 0x314004, 0xaecf00};
    const QImage drawn = RenderChart(*eight, g->Charts().front(), QSize(800, 500));
    QVERIFY(drawn.save(ArtefactDir() + "/chart-eight-lines.png"));
    double above = drawn.height();
    for (int k = 0; k < 8; ++k) {
      const QList<QPair<int, int>> runs = ColourRuns(drawn, colours[k]);
      // Two pieces: before and after the missing value.
      QVERIFY2(runs.size() == 2, qPrintable(QString("series %1: %2 pieces").arg(k + 1).arg(runs.size())));
      // One value axis: each series lies above the one before.
      const double row = MeanRow(drawn, colours[k], runs.front().first, runs.back().second);
      QVERIFY2(row < above - 10, qPrintable(QString("series %1 at row %2, the one before at %3").arg(k + 1).arg(row).arg(above)));
      above = row;
    }
    // Area and radar charts draw every series as well.
    for (ChartType type : {ChartType::Area, ChartType::Radar}) {
      Chart other = g->Charts().front();
      other.type = type;
      if (type == ChartType::Area) other.grouping = ChartGrouping::Stacked;  // standard areas hide each other
      const QImage img = RenderChart(*eight, other, QSize(800, 500));
      QVERIFY(img.save(ArtefactDir() + QString("/chart-eight-%1.png").arg(int(type))));
      for (int k = 0; k < 8; ++k)
        QVERIFY2(!ColourRuns(img, colours[k]).isEmpty(), qPrintable(QString("type %1 series %2").arg(int(type)).arg(k + 1)));
    }
  }

  // A chart picture keeps its texts at their point size whatever its size, and the plot takes
  // the room they leave: twelve series of long names over ten categories on two levels, drawn
  // large (where everything stands whole), at a wizard's size and squeezed as beside the slide
  // pane (where labels are thinned, entries that find no place left out and long texts cut with
  // an ellipsis, but nothing shown overlaps, leaves the picture or is drawn smaller).
  void chartsKeepTheirTextsAtAnySize() {
    auto wb = CountriesByYear(12);
    Sheet* s = wb->SheetByName("Graph");
    for (int k = 0; k < 12; ++k)
      s->SetValue(1, 3 + k, QString("Deaths of children under five, per thousand, survey %1").arg(k + 1));
    Chart base;
    base.title = "Under-five mortality in two countries, by survey";
    base.series = SeriesFromRange(*s, {1, 1, 11, 14}, true, 2);
    s->AddChart(base);
    RefreshChartCaches(*wb);
    const Chart& held = s->Charts().front();
    QCOMPARE(held.series.size(), 12);
    const QList<QStringList> labels = ChartCategoryLabels(held);
    QCOMPARE(labels.size(), 10);
    const auto near = [](QRgb p, const QColor& c) {
      return std::abs(qRed(p) - c.red()) < 40 && std::abs(qGreen(p) - c.green()) < 40 &&
             std::abs(qBlue(p) - c.blue()) < 40;
    };
    struct Case {
      ChartType type;
      LegendPosition legend;
    };
    const Case cases[] = {{ChartType::Column, LegendPosition::Right}, {ChartType::Line, LegendPosition::Bottom},
                          {ChartType::Radar, LegendPosition::Right},  {ChartType::Bar, LegendPosition::Left},
                          {ChartType::Area, LegendPosition::Top},     {ChartType::Pie, LegendPosition::Right}};
    for (const Case& c : cases) {
      int firstEntryInk = -1;  // the first legend entry's ink rows in the largest picture
      for (const QSize size : {QSize(1000, 640), QSize(560, 360), QSize(300, 200)}) {
        const QString what = QString("type %1 legend %2 at %3x%4")
                                 .arg(int(c.type))
                                 .arg(int(c.legend))
                                 .arg(size.width())
                                 .arg(size.height());
        const bool large = size.width() == 1000;
        Chart drawn = held;
        drawn.type = c.type;
        drawn.legend = c.legend;
        if (c.type == ChartType::Area) drawn.grouping = ChartGrouping::Stacked;
        ChartLayout layout;
        const QImage img = RenderChart(*wb, drawn, size, &layout);
        QCOMPARE(img.size(), size);
        QVERIFY(img.save(ArtefactDir() +
                         QString("/chart-all-%1-%2x%3.png").arg(int(c.type)).arg(size.width()).arg(size.height())));
        if (large) QVERIFY2(layout.fits, qPrintable(what));
        const QRectF picture(QPointF(0, 0), QSizeF(size));
        // The legend: the series (a pie: the slices) in order, every one where there is room,
        // else the first of them; each text whole or cut with an ellipsis, in its colour.
        QStringList expected;
        if (c.type == ChartType::Pie)
          for (const QStringList& l : labels) expected << l.join(' ');
        else
          for (const ChartSeries& series : held.series) expected << series.name;
        QStringList legend;
        for (const ChartLegendEntry& e : layout.legend) legend << e.text;
        if (large)
          QVERIFY2(legend == expected, qPrintable(what + ": " + legend.join(" | ")));
        else
          QVERIFY2(!legend.isEmpty() && legend == expected.mid(0, legend.size()), qPrintable(what + ": " + legend.join(" | ")));
        for (qsizetype i = 0; i < layout.legend.size(); ++i) {
          const ChartLegendEntry& e = layout.legend[i];
          QVERIFY2(e.shown == e.text || (e.shown.endsWith(QChar(0x2026)) && e.text.startsWith(e.shown.chopped(1))),
                   qPrintable(what + ": " + e.shown));
          QVERIFY2(picture.contains(e.marker) && picture.contains(e.textBox), qPrintable(what + " " + e.text));
          for (qsizetype j = 0; j < i; ++j)
            QVERIFY2(!layout.legend[j].textBox.intersects(e.textBox.adjusted(0.5, 0.5, -0.5, -0.5)),
                     qPrintable(what + " overlaps: " + e.text));
          // The mark's darkest pixel lies nearest to its own series' colour mixed with white.
          QRgb darkest = qRgb(255, 255, 255);
          for (int y = int(e.marker.top()); y < int(e.marker.bottom()) + 1; ++y)
            for (int x = int(e.marker.left()); x < int(e.marker.right()) + 1; ++x) {
              const QRgb p = img.pixel(x, y);
              if (qRed(p) + qGreen(p) + qBlue(p) < qRed(darkest) + qGreen(darkest) + qBlue(darkest)) darkest = p;
            }
          QVERIFY2(darkest != qRgb(255, 255, 255), qPrintable(what + " no mark for " + e.text));
          const auto distance = [&](const QColor& c) {
            const double d[3] = {c.red() - 255.0, c.green() - 255.0, c.blue() - 255.0};
            const double v[3] = {qRed(darkest) - 255.0, qGreen(darkest) - 255.0, qBlue(darkest) - 255.0};
            const double t = std::clamp(
                (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / std::max(1.0, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 0.0,
                1.0);
            return std::hypot(v[0] - t * d[0], v[1] - t * d[1], v[2] - t * d[2]);
          };
          for (const ChartLegendEntry& other : layout.legend)
            if (other.colour != e.colour)
              QVERIFY2(distance(e.colour) < distance(other.colour),
                       qPrintable(what + " mark of another colour: " + e.text));
          QVERIFY2(InkRows(img, e.textBox.toAlignedRect()) > 0, qPrintable(what + " no text for " + e.text));
        }
        // The legend's texts are as tall in every picture (their first letter, which the
        // ellipsis leaves).
        const int ink = InkRows(img, layout.legend.front().textBox.toAlignedRect(), true);
        if (large) firstEntryInk = ink;
        QVERIFY2(ink == firstEntryInk, qPrintable(what + QString(": legend text %1 px high, %2 px in the largest picture")
                                                              .arg(ink)
                                                              .arg(firstEntryInk)));
        // Category labels inside the picture, apart from their neighbours; every one where
        // there is room, else some of them, in order.
        QStringList inner;
        QList<QRectF> boxes;
        for (const ChartLabel& l : layout.categories) {
          QVERIFY2(picture.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l.box), qPrintable(what + " " + l.text));
          if (c.type == ChartType::Radar || l.level == 1) {
            for (const QRectF& b : boxes)
              QVERIFY2(!b.intersects(l.box.adjusted(0.5, 0.5, -0.5, -0.5)), qPrintable(what + " overlaps: " + l.text));
            inner << l.text;
            boxes << l.box;
          }
        }
        QStringList want;
        if (c.type == ChartType::Radar)
          for (const QStringList& l : labels) want << l.join(' ');
        else if (c.type != ChartType::Pie)
          for (const QStringList& l : labels) want << l.last();
        if (large) QVERIFY2(inner == want, qPrintable(what + ": " + inner.join(" | ")));
        QVERIFY2(want.isEmpty() || !inner.isEmpty(), qPrintable(what + ": no category label"));
        // The plot takes the room the texts leave, a fair part of the picture (a radar's
        // circle less, with its spoke labels all round it).
        const double least = large ? 0.25 : c.type == ChartType::Radar ? 0.15 : 0.2;
        QVERIFY2(
            layout.plot.width() >= size.width() * least * 0.99 && layout.plot.height() >= size.height() * least * 0.99,
            qPrintable(what + QString(": plot %1x%2").arg(layout.plot.width()).arg(layout.plot.height())));
        // Every series drawn in the plot (where the picture is large enough for a hundred and
        // twenty bars not to blur into each other).
        if (c.type != ChartType::Pie && size.width() >= 560)
          for (qsizetype k = 0; k < layout.legend.size(); ++k) {
            bool seen = false;
            const QRect plot = layout.plot.toAlignedRect().intersected(img.rect());
            for (int y = plot.top(); y <= plot.bottom() && !seen; ++y)
              for (int x = plot.left(); x <= plot.right() && !seen; ++x)
                seen = near(img.pixel(x, y), layout.legend[k].colour);
            QVERIFY2(seen, qPrintable(what + " series not drawn: " + layout.legend[k].text));
          }
      }
    }
  }

  // A chart of many categories is not drawn smaller: its title, legend and value labels are as
  // tall as on a chart of three, in a wizard's picture and in the gallery's narrow one beside the
  // slide pane; the category labels are thinned instead, and none overlaps another.
  void manyCategoriesKeepTheTextSize() {
    const auto make = [](int count) {
      auto wb = std::make_unique<Workbook>();
      Sheet* s = wb->AddSheet("Graph").value();
      s->SetValue(1, 1, "Area");
      s->SetValue(1, 2, "Men");
      s->SetValue(1, 3, "Women");
      for (int i = 0; i < count; ++i) {
        s->SetValue(2 + i, 1, QString("District number %1").arg(i + 1));
        s->SetValue(2 + i, 2, 40 + (i * 7) % 50);
        s->SetValue(2 + i, 3, 45 + (i * 11) % 50);
      }
      Chart c;
      c.title = "HHHH";
      c.legend = LegendPosition::Bottom;
      c.series = SeriesFromRange(*s, {1, 1, 1 + count, 3}, true, 1);
      s->AddChart(c);
      RefreshChartCaches(*wb);
      return wb;
    };
    const auto few = make(3), many = make(147);
    QVERIFY(many->SaveAs(ArtefactDir() + "/chart-147-categories.xlsx").ok());
    // The height of the first band of dark rows from the top: the title.
    const auto titleInk = [](const QImage& img) {
      const auto dark = [&img](int y) {
        for (int x = 0; x < img.width(); ++x)
          if (qGray(img.pixel(x, y)) < 96) return true;
        return false;
      };
      int y = 0;
      while (y < img.height() && !dark(y)) ++y;
      const int first = y;
      while (y < img.height() && dark(y)) ++y;
      return y - first;
    };
    for (const QSize size : {QSize(640, 400), QSize(190, 150)}) {
      const QString at = QString("%1x%2").arg(size.width()).arg(size.height());
      ChartLayout fewLayout, manyLayout;
      const QImage fewImg = RenderChart(*few, few->SheetAt(0)->Charts().front(), size, &fewLayout);
      const QImage manyImg = RenderChart(*many, many->SheetAt(0)->Charts().front(), size, &manyLayout);
      QVERIFY(manyImg.save(ArtefactDir() + "/chart-147-categories-" + at + ".png"));
      const int title = titleInk(fewImg);
      QVERIFY2(title >= 10, qPrintable(at + QString(": title %1 px").arg(title)));  // 14.4 pt capitals
      QCOMPARE(titleInk(manyImg), title);
      QCOMPARE(manyLayout.legend.size(), 2);
      for (int k = 0; k < 2; ++k)
        QCOMPARE(InkRows(manyImg, manyLayout.legend[k].textBox.toAlignedRect()),
                 InkRows(fewImg, fewLayout.legend[k].textBox.toAlignedRect()));
      // Some labels, in order, apart, each with the ink of a 10-point line (turned or not).
      QVERIFY(!manyLayout.categories.isEmpty());
      QVERIFY(manyLayout.categories.size() < 147);
      for (qsizetype i = 0; i < manyLayout.categories.size(); ++i) {
        const ChartLabel& l = manyLayout.categories[i];
        QVERIFY2(l.text.startsWith("Di"), qPrintable(at + " " + l.text));
        const QRect box = l.box.toAlignedRect();
        const int ink = l.box.height() > l.box.width() ? InkRows(manyImg.transformed(QTransform().rotate(90)),
                                                                 QRect(manyImg.height() - 1 - box.bottom(), box.left(),
                                                                       box.height(), box.width()))
                                                       : InkRows(manyImg, box);
        QVERIFY2(ink >= 9, qPrintable(at + QString(" %1: %2 px").arg(l.text).arg(ink)));  // "Db" of 10 points: 10 px
        if (i > 0) QVERIFY2(!manyLayout.categories[i - 1].box.intersects(l.box), qPrintable(at + " " + l.text));
      }
      QVERIFY(manyLayout.plot.height() > size.height() * 0.2);
    }
    // At the screen's size and twice as sharp for a slide: the same chart, twice the pixels.
    ChartLayout one, two;
    const Chart& c = many->SheetAt(0)->Charts().front();
    const QImage screen = RenderChart(*many, c, QSize(640, 400), &one);
    const QImage sharp = RenderChart(*many, c, QSize(1280, 800), &two, 2);
    QVERIFY(std::abs(titleInk(sharp) - 2 * titleInk(screen)) <= 2);
    QCOMPARE(two.categories.size(), one.categories.size());
    QVERIFY(std::abs(two.plot.width() - 2 * one.plot.width()) <= 2);
  }

  // A doughnut draws one ring per series, the first innermost, each slice in its category's
  // colour: three series, each with a value in one category only, give three rings of three
  // colours from the centre out.
  void doughnutDrawsEveryRing() {
    auto wb = std::make_unique<Workbook>();
    Sheet* s = wb->AddSheet("Graph").value();
    s->SetValue(1, 1, "Area");
    const QStringList areas{"Chad", "Mali", "Niger"};
    for (int k = 0; k < 3; ++k) s->SetValue(1, 2 + k, QString("Survey %1").arg(k + 1));
    for (int i = 0; i < 3; ++i) {
      s->SetValue(2 + i, 1, areas[i]);
      for (int k = 0; k < 3; ++k) s->SetValue(2 + i, 2 + k, i == k ? 10 : 0);
    }
    Chart c;
    c.type = ChartType::Doughnut;
    c.series = SeriesFromRange(*s, {1, 1, 4, 4}, true, 1);
    s->AddChart(c);
    RefreshChartCaches(*wb);
    ChartLayout layout;
    const QImage img = RenderChart(*wb, s->Charts().front(), QSize(600, 400), &layout);
    QVERIFY(img.save(ArtefactDir() + "/chart-doughnut.png"));
    QVERIFY(wb->SaveAs(ArtefactDir() + "/chart-doughnut.xlsx").ok());
    QCOMPARE(layout.legend.size(), 3);  // the categories
    // From the plot's centre to its right edge: the colours met, in order, each counted once.
    const QPoint centre = layout.plot.center().toPoint();
    QList<QColor> met;
    for (int x = centre.x(); x < int(layout.plot.right()); ++x) {
      const QRgb p = img.pixel(x, centre.y());
      for (const ChartLegendEntry& e : layout.legend)
        if (std::abs(qRed(p) - e.colour.red()) < 12 && std::abs(qGreen(p) - e.colour.green()) < 12 &&
            std::abs(qBlue(p) - e.colour.blue()) < 12 && (met.isEmpty() || met.back() != e.colour))
          met << e.colour;
    }
    QCOMPARE(met, (QList<QColor>{layout.legend[0].colour, layout.legend[1].colour, layout.legend[2].colour}));
  }

  // The value axis shows its numbers in the values' format with the decimals its ticks need, or
  // as a spreadsheet shows General: no thousands separators (LibreOffice writes 70000) and no
  // decimals the ticks do not need.
  void valueAxisLabelsTakeTheValuesFormat() {
    struct Case {
      const char* name;
      double top;
      const char* format;
      QStringList want;
    };
    const QList<Case> cases = {
        {"billions, General", 3e9, "General", {"0", "1000000000", "2000000000", "3000000000"}},
        {"fractions, General", 0.9, "General", {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        {"the values' own format, ticks of a thousand", 3000, "0.00", {"0", "1000", "2000", "3000"}},
        {"whole values, ticks of a fifth", 0.9, "0", {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
    };
    for (const Case& c : cases) {
      auto wb = std::make_unique<Workbook>();
      Sheet* s = wb->AddSheet("Graph").value();
      s->SetValue(1, 1, "Area");
      s->SetValue(1, 2, "Population");
      for (int i = 0; i < 3; ++i) {
        s->SetValue(2 + i, 1, QString("Area %1").arg(i + 1));
        s->SetValue(2 + i, 2, c.top * (i + 1) / 3);
      }
      s->SetNumberFormat({2, 2, 4, 2}, c.format);
      Chart chart;
      chart.series = SeriesFromRange(*s, {1, 1, 4, 2}, true, 1);
      s->AddChart(chart);
      RefreshChartCaches(*wb);
      ChartLayout layout;
      RenderChart(*wb, s->Charts().front(), QSize(640, 400), &layout);
      QVERIFY(wb->SaveAs(ArtefactDir() + QString("/chart-axis-%1.xlsx").arg(&c - cases.data())).ok());
      QVERIFY2(layout.valueLabels == c.want, qPrintable(QString(c.name) + ": " + layout.valueLabels.join(" | ")));
    }
  }

  // The value axis is laid out over the plot its bars are drawn in: no grid line of the value
  // axis lies beyond the bars' base, where the category labels take their room.
  void valueAxisMeetsTheBars() {
    auto wb = CountriesByYear(1);
    Sheet* s = wb->SheetByName("Graph");
    Chart c;
    c.legend = LegendPosition::None;
    c.series = SeriesFromRange(*s, {1, 1, 11, 3}, true, 2);
    s->AddChart(c);
    RefreshChartCaches(*wb);
    const auto grey = [](QRgb p) {
      return std::abs(qRed(p) - qGreen(p)) < 8 && std::abs(qGreen(p) - qBlue(p)) < 8 && qRed(p) > 120 && qRed(p) < 246;
    };
    for (ChartType type : {ChartType::Column, ChartType::Bar}) {
      Chart drawn = s->Charts().front();
      drawn.type = type;
      QImage img = RenderChart(*wb, drawn, QSize(640, 400));
      // Bars on their side are turned upright, their base down, so both are checked alike.
      if (type == ChartType::Bar) img = img.transformed(QTransform().rotate(270));
      QVERIFY(img.save(ArtefactDir() + QString("/chart-axis-%1.png").arg(int(type))));
      int base = -1;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
          if (std::abs(qRed(img.pixel(x, y)) - 0x00) < 24 && std::abs(qGreen(img.pixel(x, y)) - 0x45) < 24 &&
              std::abs(qBlue(img.pixel(x, y)) - 0x86) < 24)
            base = std::max(base, y);
      QVERIFY(base > 0);
      const int x0 = img.width() * 3 / 10, x1 = img.width() * 7 / 10;
      for (int y = base + 3; y < img.height(); ++y) {
        int line = 0;
        for (int x = x0; x < x1; ++x) line += grey(img.pixel(x, y)) ? 1 : 0;
        QVERIFY2(line < (x1 - x0) * 8 / 10,
                 qPrintable(QString("type %1: a grid line at row %2, under the bars' base at %3").arg(int(type)).arg(y).arg(base)));
      }
    }
  }

  // The chart's title is drawn at the size the chart gives it, as the workbook writes it.
  void chartTitleTakesItsSize() {
    auto wb = CountriesByYear(1);
    Sheet* s = wb->SheetByName("Graph");
    Chart c;
    c.legend = LegendPosition::None;
    c.title = "HHHH";
    c.series = SeriesFromRange(*s, {1, 1, 11, 3}, true, 2);
    s->AddChart(c);
    RefreshChartCaches(*wb);
    // The height of the first band of dark rows from the top of the picture: the title.
    const auto inkHeight = [&](double titleSize) {
      Chart sized = s->Charts().front();
      sized.titleSize = titleSize;
      const QImage img = RenderChart(*wb, sized, QSize(640, 400));
      const auto dark = [&img](int y) {
        for (int x = 0; x < img.width(); ++x)
          if (qGray(img.pixel(x, y)) < 96) return true;
        return false;
      };
      int y = 0;
      while (y < img.height() && !dark(y)) ++y;
      const int first = y;
      while (y < img.height() && dark(y)) ++y;
      return y - first;
    };
    const int small = inkHeight(8), large = inkHeight(24);
    QVERIFY2(small > 0 && large > 2 * small, qPrintable(QString("%1 and %2 pixels").arg(small).arg(large)));
    QVERIFY(inkHeight(0) > 0);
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
