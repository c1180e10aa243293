// The data grid on the offscreen platform: rows in and out around a placeholder, pasting
// pages, sorting with each row's appearance kept and the direction remembered per column,
// hidden rows, the visible-row test, the events, and rows read lazily from a result window or
// any source: only the rows wanted, a bounded number kept, rows removed without being read.
#include <QAccessible>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QItemSelection>
#include <QList>
#include <QHelpEvent>
#include <QScrollBar>
#include <QRect>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/ResultWindow.h"
#include "support/StateReset.h"
#include "ui/DataGridView.h"

using qv::ui::DataGridModel;
using qv::ui::DataGridView;

namespace {

QStringList Column(const DataGridModel& g, int col) {
  QStringList out;
  for (int r = 1; r <= g.MaxRows(); ++r) out << g.Text(col, r);
  return out;
}

// A source of `rows` rows: row i shows "r<i>" and i, every seventh row's third cell drawn red,
// every eleventh row's second cell noted. Counts the rows it is asked for.
DataGridModel::RowReader CountingSource(qint64* asked) {
  return [asked](const std::vector<qint64>& rows) {
    DataGridModel::SourceRows out;
    for (size_t k = 0; k < rows.size(); ++k) {
      const qint64 i = rows[k];
      out.rows << QStringList{QString("r%1").arg(i), QString::number(i), "x"};
      if (i % 7 == 0) out.looks.push_back({static_cast<int>(k), 3, 255, {}});
      if (i % 11 == 0) out.looks.push_back({static_cast<int>(k), 2, qv::ui::kDefaultColor, " "});
    }
    *asked += static_cast<qint64>(rows.size());
    return out;
  };
}

}  // namespace

class DataGridTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void rowsGoInAndOutAroundAHiddenPlaceholder();
  void pastedCellsKeepTabsAndLineBreaks();
  void sortingMovesWholeRowsAndRemembersTheDirection_data();
  void sortingMovesWholeRowsAndRemembersTheDirection();
  void resetForgetsTheDirections();
  void clicksKeysAndMouseComeOutInGridNumbers();
  void leavingACellCanBeRefused();
  void aScreenReaderFindsTheCurrentCellFocusedOnlyWhileTheGridHasTheKeyboard();
  void scrollingReportsTheTopLeftAndRowsInView();
  void aTipShowsOnlyWhenTheHandlerGivesOne();
  void rowsAreReadFromTheResultWindowOnlyWhenWanted();
  void aLargeSourceShowsAnyRowAndKeepsOnlyWhatWasReadLately();
  void aLargeSourceIsDrawnBeforeTheViewHoldsEveryRow_data();
  void aLargeSourceIsDrawnBeforeTheViewHoldsEveryRow();
  void theScreenShowsTheRowsTheLaterTurnsBring_data();
  void theScreenShowsTheRowsTheLaterTurnsBring();
  void rowsOfASourceAreRemovedAndInsertedWithoutReadingThem();
  void manyScatteredRowsRemovedTwiceKeepTheOthersInOrder();
  void rowsGivenPackedAreTakenAsTheyCome();
  void selectedRowsComeOnceInOrder_data();
  void selectedRowsComeOnceInOrder();
  void everyRoleAtOnceAnswersAsOneByOne();
  void rowsKeepTheirPlaceAcrossTheStoresChunks();
};

void DataGridTest::rowsGoInAndOutAroundAHiddenPlaceholder() {
  DataGridView view;
  DataGridModel& g = view.Grid();
  g.SetMaxCols(3);
  // An empty grid with only the hidden placeholder row.
  g.SetMaxRows(1);
  g.SetRowHidden(1, true);
  for (int page = 0; page < 3; ++page) {
    // Each page goes in front of the placeholder.
    const int at = g.MaxRows();
    g.InsertRows(at, 2);
    g.PasteBlock(1, at, {{QString("p%1a").arg(page), "x"}, {QString("p%1b").arg(page), "y"}});
  }
  QCOMPARE(g.MaxRows(), 7);
  QCOMPARE(Column(g, 1), QStringList({"p0a", "p0b", "p1a", "p1b", "p2a", "p2b", ""}));
  QVERIFY(g.RowHidden(7));
  QCOMPARE(g.HiddenRowCount(), 1);
  QVERIFY(view.isRowHidden(6));
  QVERIFY(!view.isRowHidden(0));
  // Growing to a full count keeps the placeholder last, the empty rows between.
  g.InsertRows(7, 10);
  QCOMPARE(g.MaxRows(), 17);
  QVERIFY(g.RowHidden(17));
  QVERIFY(view.isRowHidden(16));
  QVERIFY(!view.isRowHidden(6));
  QVERIFY(g.Text(1, 10).trimmed().isEmpty());
  // Deleting the placeholder.
  g.DeleteRows(17, 1);
  QCOMPARE(g.MaxRows(), 16);
  QCOMPARE(g.HiddenRowCount(), 0);
  // Lowering the count drops the last rows; raising appends empty ones.
  g.SetMaxRows(3);
  g.SetMaxRows(5);
  QCOMPARE(Column(g, 1), QStringList({"p0a", "p0b", "p1a", "", ""}));
}

void DataGridTest::pastedCellsKeepTabsAndLineBreaks() {
  DataGridModel g;
  g.SetMaxCols(3);
  g.SetMaxRows(2);
  g.PasteBlock(2, 1, {{"a\tb", "c\r\nd", "beyond the last column"}, {"", "e"}});
  QCOMPARE(g.Text(2, 1), QString("a\tb"));
  QCOMPARE(g.Text(3, 1), QString("c\r\nd"));
  QCOMPARE(g.Text(1, 1), QString());
  QCOMPARE(g.Text(3, 2), QString("e"));
  g.SetText(2, 1, "");
  QCOMPARE(g.Text(3, 1), QString("c\r\nd"));
  g.ClearRange(-1, -1, -1, -1);
  QCOMPARE(g.Text(3, 1), QString());
  // The heading row is row 0.
  g.SetText(2, 0, "Area");
  QCOMPARE(g.Text(2, 0), QString("Area"));
  QCOMPARE(g.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Area"));
}

void DataGridTest::sortingMovesWholeRowsAndRemembersTheDirection_data() {
  QTest::addColumn<bool>("ascending");
  QTest::addColumn<QStringList>("codes");
  // Equal names ("kenya" and "Kenya") keep their order whichever the direction.
  QTest::newRow("ascending") << true << QStringList({"BDI", "KEN1", "KEN2", "uga", "Zmb"});
  QTest::newRow("descending") << false << QStringList({"Zmb", "uga", "KEN1", "KEN2", "BDI"});
}

void DataGridTest::sortingMovesWholeRowsAndRemembersTheDirection() {
  QFETCH(bool, ascending);
  QFETCH(QStringList, codes);
  DataGridView view;
  DataGridModel& g = view.Grid();
  g.SetMaxCols(2);
  g.SetMaxRows(5);
  g.PasteBlock(1, 1, {{"Zmb", "Zambia"}, {"KEN1", "kenya"}, {"uga", "Uganda"}, {"BDI", "Burundi"}, {"KEN2", "Kenya"}});
  // Appearance and item data that must travel with their rows.
  g.SetForeColor(1, 3, 2, 3, 0xFF);             // Uganda
  g.SetNote(2, 2, " ");                         // kenya
  g.SetRowItemData(4, 42);                      // Burundi
  g.SetFont(2, 1, 2, 1, {"", 0, true, false});  // Zambia bold
  g.SetRowHidden(3, true);                      // Uganda hidden
  view.selectRow(1);                            // kenya selected

  g.SortRows(2, ascending);
  QCOMPARE(Column(g, 1), codes);
  const int uganda = codes.indexOf("uga") + 1, kenya = codes.indexOf("KEN1") + 1, burundi = codes.indexOf("BDI") + 1,
            zambia = codes.indexOf("Zmb") + 1;
  QCOMPARE(g.ForeColor(1, uganda), 0xFF);
  QCOMPARE(g.ForeColor(2, uganda), 0xFF);
  QCOMPARE(g.Note(2, kenya), QString(" "));
  QCOMPARE(g.RowItemData(burundi), 42);
  QVERIFY(g.Font(2, zambia).bold);
  QVERIFY(!g.Font(2, kenya).bold);
  QVERIFY(g.RowHidden(uganda));
  for (int r = 1; r <= 5; ++r) QCOMPARE(view.isRowHidden(r - 1), r == uganda);
  QCOMPARE(view.NextSelectedRow(0), kenya);
  QCOMPARE(view.NextSelectedRow(kenya), -1);
  QCOMPARE(g.SortIndicator(2), ascending ? 1 : 2);
  QCOMPARE(g.SortIndicator(1), 0);

  // The directions stay when the rows are emptied and refilled.
  g.SetSortIndicator(1, 2);
  g.ClearRange(-1, -1, -1, -1);
  g.SetMaxRows(0);
  g.SetMaxRows(3);
  QCOMPARE(g.SortIndicator(2), ascending ? 1 : 2);
  QCOMPARE(g.SortIndicator(1), 2);
}

void DataGridTest::resetForgetsTheDirections() {
  DataGridModel g;
  g.SetMaxCols(2);
  g.SetMaxRows(2);
  g.SetText(1, 1, "b");
  g.SetText(1, 2, "a");
  g.SortRows(1, true);
  g.SetBackColor(1, 1, 1, 1, 0xE1E1E1);
  g.Reset();
  QCOMPARE(g.SortIndicator(1), 0);
  QCOMPARE(g.MaxRows(), 2);
  QCOMPARE(g.Text(1, 1), QString());
  QCOMPARE(g.BackColor(1, 1), qv::ui::kDefaultColor);
}

void DataGridTest::clicksKeysAndMouseComeOutInGridNumbers() {
  DataGridView view;
  view.resize(500, 300);
  DataGridModel& g = view.Grid();
  g.SetMaxCols(4);
  g.SetMaxRows(20);
  for (int c = 1; c <= 4; ++c) g.SetText(c, 0, QString("H%1").arg(c));
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QSignalSpy clicks(&view, &DataGridView::cellClicked);
  QSignalSpy doubles(&view, &DataGridView::cellDoubleClicked);
  QList<QPair<int, int>> keys;  // the key code travels by reference, which a signal spy cannot hold
  connect(&view, &DataGridView::keyDown, &view, [&](int& code, int shift) { keys << qMakePair(code, shift); });
  QSignalSpy presses(&view, &DataGridView::mouseDown);

  QHeaderView* h = view.horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
  QCOMPARE(clicks.takeLast(), QList<QVariant>({3, 0}));
  const QRect cell = view.visualRect(g.index(4, 1));  // column 2, row 5
  QTest::mouseClick(view.viewport(), Qt::RightButton, Qt::ShiftModifier, cell.center());
  QCOMPARE(presses.last().at(0).toInt(), 2);
  QCOMPARE(presses.last().at(1).toInt(), 1);
  QCOMPARE(presses.last().at(2).toDouble(), cell.center().x() * 15.0);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(clicks.takeLast(), QList<QVariant>({2, 5}));
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
  QCOMPARE(doubles.takeLast(), QList<QVariant>({2, 5}));
  QCOMPARE(view.ActiveCol(), 2);
  QCOMPARE(view.ActiveRow(), 5);

  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int code, shift;
  };
  const Key table[] = {{Qt::Key_Delete, {}, 46, 0},
                       {Qt::Key_End, Qt::ControlModifier, 35, 2},
                       {Qt::Key_Home, Qt::ControlModifier, 36, 2},
                       {Qt::Key_Down, Qt::ShiftModifier, 40, 1}};
  for (const Key& k : table) {
    QTest::keyClick(&view, k.key, k.mods);
    QCOMPARE(keys.last(), qMakePair(k.code, k.shift));
  }
  // The grid still moves on Ctrl+Home: the key is not taken away.
  QCOMPARE(view.ActiveRow(), 2);
}

// A screen reader follows the focused cell: while the keyboard is on another control (the
// address box beside the grid) no cell of the grid may say it has it; back in the grid the
// current cell does again, the same cell as before.
void DataGridTest::aScreenReaderFindsTheCurrentCellFocusedOnlyWhileTheGridHasTheKeyboard() {
  QWidget window;
  auto* box = new QVBoxLayout(&window);
  auto* address = new QLineEdit(&window);
  auto* view = new DataGridView(&window);
  box->addWidget(view);
  box->addWidget(address);
  window.resize(400, 300);
  DataGridModel& g = view->Grid();
  g.SetMaxCols(3);
  g.SetMaxRows(5);
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 3; ++c) g.SetText(c, r, QString("c%1r%2").arg(c).arg(r));
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(g.index(3, 1)).center());
  QVERIFY(view->hasFocus());

  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view);
  QVERIFY(grid && grid->tableInterface());
  // Every cell the reader may ask of, and the one the grid names as its focus.
  auto focusedCells = [&] {
    QStringList found;
    for (int r = 0; r < grid->tableInterface()->rowCount(); ++r)
      for (int c = 0; c < grid->tableInterface()->columnCount(); ++c) {
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(r, c);
        if (cell && cell->state().focused) found << cell->text(QAccessible::Name);
      }
    QAccessibleInterface* focus = grid->focusChild();
    if (focus) found << "focus:" + focus->text(QAccessible::Name);
    return found;
  };
  const QStringList current{"c2r4", "focus:c2r4"};
  QCOMPARE(focusedCells(), current);

  QTest::keyClick(view, Qt::Key_Tab);
  QVERIFY(address->hasFocus());
  QCOMPARE(focusedCells(), QStringList());
  QCOMPARE(view->ActiveCol(), 2);
  QCOMPARE(view->ActiveRow(), 4);

  QTest::keyClick(address, Qt::Key_Tab, Qt::ShiftModifier);
  QVERIFY(view->hasFocus());
  QCOMPARE(focusedCells(), current);

  // Rows selected and unselected from the reader are so in the grid, whole, as with the keys;
  // the current cell stays where it is.
  QVERIFY(grid->tableInterface()->selectRow(1));
  QCOMPARE(view->SelectedRows(), std::vector<int>({2, 4}));
  QVERIFY(grid->tableInterface()->unselectRow(3));
  QCOMPARE(view->SelectedRows(), std::vector<int>({2}));
  QCOMPARE(grid->tableInterface()->selectedRows(), QList<int>({1}));
  QCOMPARE(focusedCells(), current);

  // A grid put out of sight gives the keyboard away and tells of no focused cell.
  view->hide();
  QCOMPARE(focusedCells(), QStringList());
}

void DataGridTest::leavingACellCanBeRefused() {
  DataGridView view;
  DataGridModel& g = view.Grid();
  g.SetMaxCols(3);
  g.SetMaxRows(5);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.SetActiveCell(1, 1);
  QList<QList<int>> seen;
  bool refuse = false;
  connect(&view, &DataGridView::leaveCell, &view, [&](int c, int r, int nc, int nr, bool* cancel) {
    seen << QList<int>{c, r, nc, nr};
    *cancel = refuse;
  });
  QTest::keyClick(&view, Qt::Key_Down);
  QCOMPARE(seen.takeLast(), QList<int>({1, 1, 1, 2}));
  QCOMPARE(view.ActiveRow(), 2);
  refuse = true;
  QTest::keyClick(&view, Qt::Key_Right);
  QCOMPARE(seen.takeLast(), QList<int>({1, 2, 2, 2}));
  QCOMPARE(view.ActiveCol(), 1);
  QCOMPARE(view.ActiveRow(), 2);
  QVERIFY(seen.isEmpty());  // going back raised nothing
}

void DataGridTest::scrollingReportsTheTopLeftAndRowsInView() {
  DataGridView view;
  DataGridModel& g = view.Grid();
  g.SetMaxCols(2);
  g.SetMaxRows(200);
  view.resize(300, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QSignalSpy topLeft(&view, &DataGridView::topLeftChanged);
  const int rowHeight = view.rowHeight(0);
  // The last row cut by the bottom edge counts only when partly visible rows count.
  const int height = view.viewport()->height();
  const int cut = height / rowHeight + 1;
  QVERIFY(view.IsRowVisible(1, false));
  if (height % rowHeight != 0) {
    QVERIFY(view.IsRowVisible(cut, true));
    QVERIFY(!view.IsRowVisible(cut, false));
  }
  QVERIFY(!view.IsRowVisible(cut + 1, true));
  view.verticalScrollBar()->setValue(50);
  QCoreApplication::processEvents();
  QVERIFY(topLeft.count() >= 1);
  const QList<QVariant> last = topLeft.last();
  QCOMPARE(last.at(0).toInt(), 1);
  QCOMPARE(last.at(2).toInt(), 1);
  QCOMPARE(last.at(3).toInt(), view.TopRow());
  QVERIFY(view.TopRow() > 1);
  QVERIFY(!view.IsRowVisible(1, true));
  QVERIFY(view.IsRowVisible(view.TopRow(), false));
  // Redraw off: nothing is reported until it is on again.
  topLeft.clear();
  view.SetRedraw(false);
  view.SetActiveCell(1, 1);
  QCOMPARE(topLeft.count(), 0);
  view.SetRedraw(true);
  QCOMPARE(topLeft.count(), 1);
  QCOMPARE(topLeft.last().at(3).toInt(), 1);
}

void DataGridTest::aTipShowsOnlyWhenTheHandlerGivesOne() {
  DataGridView view;
  DataGridModel& g = view.Grid();
  g.SetMaxCols(5);
  g.SetMaxRows(3);
  g.SetNote(5, 2, " ");
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QList<QList<int>> asked;
  connect(&view, &DataGridView::textTipFetch, &view, [&](int col, int row, QString* tip, bool* show) {
    asked << QList<int>{col, row};
    if (col == 5 && !g.Note(col, row).isEmpty()) {
      *tip = "Estimate";
      *show = true;
    }
  });
  const QPoint at = view.visualRect(g.index(1, 4)).center();
  QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
  QApplication::sendEvent(view.viewport(), &help);
  QCOMPARE(asked, QList<QList<int>>({{5, 2}}));
  const QPoint elsewhere = view.visualRect(g.index(0, 0)).center();
  QHelpEvent other(QEvent::ToolTip, elsewhere, view.viewport()->mapToGlobal(elsewhere));
  QApplication::sendEvent(view.viewport(), &other);
  QCOMPARE(asked.last(), QList<int>({1, 1}));
}

void DataGridTest::rowsAreReadFromTheResultWindowOnlyWhenWanted() {
  qv::sql::ConnectionSlot slot;
  slot.Reset(qv::sql::Connection::Open(":memory:"));
  qv::sql::Connection& cn = *slot.Get();
  QVERIFY(cn.Execute("CREATE TABLE Data (N INTEGER, Name TEXT, Value REAL)"));
  QVERIFY(cn.Begin());
  for (int i = 0; i < 1000; ++i)
    QVERIFY(cn.Execute("INSERT INTO Data VALUES (?, ?, ?)",
                       {i, QString("Area %1").arg(999 - i, 3, 10, QChar('0')), i / 4.0}));
  QVERIFY(cn.Commit());
  qv::sql::ResultWindow window(slot.Handle(), "SELECT Name, N, Value FROM Data ORDER BY Name", {}, 50);
  QVERIFY(window.IsOpen());

  DataGridView view;
  view.resize(400, 300);
  DataGridModel& g = view.Grid();
  g.SetMaxCols(4);
  g.SetSource(&window, 2);
  QCOMPARE(g.MaxRows(), 1000);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QCOMPARE(view.model()->data(g.index(0, 1)).toString(), QString("Area 000"));
  QCOMPARE(g.LoadedRows(), 50);  // the first page only
  QVERIFY(!g.IsLoaded(51));
  // What the user sees at the end is read when the user gets there.
  view.scrollToBottom();
  QCoreApplication::processEvents();
  view.viewport()->grab();
  QVERIFY(g.IsLoaded(1000));
  QCOMPARE(g.Text(2, 1000), QString("Area 999"));
  QCOMPARE(g.Text(3, 1000), QString("0"));
  QCOMPARE(g.Text(4, 998), QString("0.5"));
  QVERIFY(g.LoadedRows() <= 150);
  QCOMPARE(window.CachedPages(), 0);  // the grid holds the rows, the window does not
  // A sort needs every row: all are read first.
  g.SortRows(3, false);
  QCOMPARE(g.LoadedRows(), 1000);
  QCOMPARE(g.Text(3, 1), QString("999"));  // by text: "999" before "99" before "989"
  QCOMPARE(g.Text(3, 11), QString("99"));
  QCOMPARE(g.Text(2, 1), QString("Area 000"));
}

// A million rows: the middle and the end show as soon as the user gets there, with their
// colours and notes, and the grid keeps no more rows than its limit however much is visited;
// a row written into stays.
void DataGridTest::aLargeSourceShowsAnyRowAndKeepsOnlyWhatWasReadLately() {
  constexpr int kRows = 1000000;
  qint64 asked = 0;
  DataGridView view;
  view.resize(400, 300);
  DataGridModel& g = view.Grid();
  g.SetMaxCols(4);
  g.SetRowSource(kRows, CountingSource(&asked));
  g.SetLoadedRowLimit(2000);
  QCOMPARE(g.MaxRows(), kRows);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QVERIFY(asked > 0 && asked <= 100);

  // The scroll bar dragged to the middle: the rows drawn there are the source's.
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
  const QImage middle = view.viewport()->grab().toImage();
  const int top = view.TopRow();
  QVERIFY(top > kRows / 2 - 100 && top < kRows / 2 + 100);
  QVERIFY(g.IsLoaded(top));
  QCOMPARE(g.Text(1, top), QString("r%1").arg(top - 1));
  QVERIFY(asked <= 250);
  // The row's text is drawn: its first cell is not all one colour.
  const QRect cell = view.visualRect(g.index(top - 1, 0)).intersected(middle.rect());
  QSet<QRgb> colours;
  for (int x = cell.left(); x <= cell.right(); ++x)
    for (int y = cell.top(); y <= cell.bottom(); ++y) colours.insert(middle.pixel(x, y));
  QVERIFY(colours.size() > 1);
  // A colour and a note come with the row, before its text is asked for.
  const int red = (top + 6) / 7 * 7 + 1;  // a row whose source row is a multiple of 7
  QCOMPARE(view.model()->data(g.index(red - 1, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  const int noted = (top + 10) / 11 * 11 + 1;
  QCOMPARE(g.Note(2, noted), QString(" "));

  // Ctrl+End: the last row current and whole in view; Ctrl+Home: the first.
  view.setFocus();
  view.SetActiveCell(1, top);
  QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(view.ActiveRow(), kRows);
  QVERIFY(view.IsRowVisible(kRows, false));
  QCOMPARE(g.Text(1, kRows), QString("r%1").arg(kRows - 1));
  QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(view.ActiveRow(), 1);
  QCOMPARE(g.Text(1, 1), QString("r0"));

  // Every hundredth part visited: never more than the limit (and the block just read) kept,
  // and a row read again shows the same.
  g.SetText(3, 5, "written");
  for (int part = 0; part < 100; ++part) {
    const int row = 1 + part * (kRows / 100) + 17;
    QCOMPARE(g.Text(1, row), QString("r%1").arg(row - 1));
    QVERIFY2(g.LoadedRows() <= 2000 + DataGridModel::kBlockRows, qPrintable(QString::number(g.LoadedRows())));
  }
  QVERIFY(!g.IsLoaded(top));
  QCOMPARE(g.Text(1, top), QString("r%1").arg(top - 1));
  QCOMPARE(g.Text(3, 5), QString("written"));
  QCOMPARE(g.Text(1, 5), QString("r4"));
}

void DataGridTest::aLargeSourceIsDrawnBeforeTheViewHoldsEveryRow_data() {
  QTest::addColumn<QString>("first");
  QTest::newRow("nothing: the next turns") << "turn";
  QTest::newRow("Ctrl+End") << "end";
  QTest::newRow("scroll bar to the bottom") << "bar";
  QTest::newRow("a far cell made current") << "cell";
  QTest::newRow("rows deleted") << "delete";
  QTest::newRow("a far row hidden") << "hide";
}

// A large source's first screen is drawn before the view holds an entry for each of its rows;
// the scroll bar spans every row from the start and keeps its range while the rest arrive, a
// part in each of the next turns, and whatever comes first reaches any row at once.
void DataGridTest::aLargeSourceIsDrawnBeforeTheViewHoldsEveryRow() {
  QFETCH(QString, first);
  constexpr int kRows = 2 * DataGridModel::kRowsShownPerTurn + 1000;
  constexpr int kFar = kRows - 2000;  // a row the first turns do not bring
  qint64 asked = 0;
  DataGridView view;
  view.resize(400, 300);
  DataGridModel& g = view.Grid();
  g.SetMaxCols(3);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QHeaderView* numbers = view.verticalHeader();
  QScrollBar* bar = view.verticalScrollBar();

  // Up to the bound every row is shown at once.
  g.SetRowSource(DataGridModel::kRowsShownAtOnce, CountingSource(&asked));
  QCOMPARE(numbers->count(), DataGridModel::kRowsShownAtOnce);
  view.doItemsLayout();  // as the view does in a turn of its own after a new result
  QCOMPARE(bar->maximum(), DataGridModel::kRowsShownAtOnce - bar->pageStep());

  g.SetRowSource(kRows, CountingSource(&asked));
  QCOMPARE(g.MaxRows(), kRows);
  QCOMPARE(numbers->count(), DataGridModel::kRowsShownFirst);
  view.doItemsLayout();
  view.viewport()->grab();
  QCOMPARE(numbers->count(), DataGridModel::kRowsShownFirst);
  const int span = kRows - bar->pageStep();
  QVERIFY(bar->pageStep() > 5);
  QCOMPARE(bar->maximum(), span);

  // Some pixels of the cell differ from the rest: its text is drawn.
  auto drawn = [&view](int row) {
    const QImage image = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(view.model()->index(row - 1, 0)).intersected(image.rect());
    QSet<QRgb> colours;
    for (int x = cell.left(); x <= cell.right(); ++x)
      for (int y = cell.top(); y <= cell.bottom(); ++y) colours.insert(image.pixel(x, y));
    return colours.size() > 1;
  };
  QVERIFY(drawn(1));

  int visible = kRows;
  if (first == "turn") {
    int turns = 0;
    for (int before = numbers->count(); numbers->count() < kRows && turns < 100; before = numbers->count()) {
      QCoreApplication::processEvents();
      ++turns;
      QVERIFY(numbers->count() - before <= DataGridModel::kRowsShownPerTurn);
      QCOMPARE(bar->maximum(), span);
    }
    QCOMPARE(numbers->count(), kRows);
    QVERIFY(turns >= 3);
    QCOMPARE(view.TopRow(), 1);
  } else if (first == "end") {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(0, 0)).center());
    QCOMPARE(view.ActiveRow(), 1);
    QCOMPARE(numbers->count(), DataGridModel::kRowsShownFirst);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.ActiveRow(), kRows);
    QVERIFY(view.IsRowVisible(kRows, false));
    QVERIFY(drawn(kRows));
  } else if (first == "bar") {
    bar->setValue(bar->maximum());
    QVERIFY(view.TopRow() >= span);
    QVERIFY(view.IsRowVisible(kRows, false));
    QVERIFY(drawn(kRows));
  } else if (first == "cell") {
    view.SetActiveCell(2, kFar);
    QCOMPARE(view.ActiveRow(), kFar);
    QVERIFY(view.IsRowVisible(kFar, false));
    QVERIFY(drawn(kFar));
  } else if (first == "delete") {
    g.DeleteRows(100000, 10);
    visible = kRows - 10;
    QCOMPARE(g.Text(1, 100000), QString("r100009"));
  } else if (first == "hide") {
    g.SetRowHidden(kFar, true);
    QVERIFY(view.isRowHidden(kFar - 1));
    --visible;
  }
  // The view holds every row once, and the next turn changes nothing.
  QCOMPARE(numbers->count(), g.MaxRows());
  QCoreApplication::processEvents();
  QCOMPARE(numbers->count(), g.MaxRows());
  QCOMPARE(bar->maximum(), visible - bar->pageStep());

  // The header kept room for those rows: a later result as large is shown whole at once, a
  // larger one waits again.
  g.SetRowSource(kRows, CountingSource(&asked));
  QCOMPARE(numbers->count(), kRows);
  g.SetRowSource(kRows + 1, CountingSource(&asked));
  QCOMPARE(numbers->count(), DataGridModel::kRowsShownFirst);
}

void DataGridTest::theScreenShowsTheRowsTheLaterTurnsBring_data() {
  QTest::addColumn<int>("rowTwips");
  QTest::newRow("the first rows fill the screen") << 300;
  QTest::newRow("the screen is taller than the first rows") << 15;
}

// While a large source's other rows reach the view in later turns, the screen shows what the
// grid draws after each turn: the rows a turn brings into sight are drawn there, and nothing
// drawn before is left stale. Every second row is tinted, so a row one pixel high still shows.
void DataGridTest::theScreenShowsTheRowsTheLaterTurnsBring() {
  QFETCH(int, rowTwips);
  qint64 asked = 0;
  DataGridView view;
  view.resize(300, 500);
  view.setShowGrid(false);
  view.setAlternatingRowColors(true);
  QPalette tint = view.palette();
  tint.setColor(QPalette::Base, Qt::white);
  tint.setColor(QPalette::AlternateBase, Qt::blue);
  view.setPalette(tint);
  view.verticalHeader()->setMinimumSectionSize(1);
  view.SetRowHeightTwips(rowTwips);
  DataGridModel& g = view.Grid();
  g.SetMaxCols(3);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  g.SetRowSource(3 * DataGridModel::kRowsShownPerTurn + 1000, CountingSource(&asked));
  view.SetRowNumberRoom(g.MaxRows());  // as the data view has it: the rows keep their place
  QHeaderView* numbers = view.verticalHeader();
  QCOMPARE(numbers->count(), DataGridModel::kRowsShownFirst);

  QWidget* rows = view.viewport();
  // What the screen shows over the rows, whatever was to be drawn drawn, with no other turn.
  auto screen = [rows] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QRect onScreen(rows->mapToGlobal(QPoint(0, 0)), rows->size());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  auto screenShowsTheGrid = [rows, &screen] {
    return screen() == rows->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  QCoreApplication::processEvents();
  QVERIFY(screenShowsTheGrid());
  for (int turns = 0; numbers->count() < g.MaxRows() && turns < 100; ++turns) {
    QCoreApplication::processEvents();
    QVERIFY2(screenShowsTheGrid(), qPrintable(QString("after a turn, %1 rows held").arg(numbers->count())));
  }
  QCOMPARE(numbers->count(), g.MaxRows());
  // The bottom of the screen shows tinted rows, wherever the first rows ended.
  const QImage shown = screen();
  const int x = view.columnViewportPosition(0) + 2;
  bool tinted = false;
  for (int y = shown.height() - 45; y < shown.height(); ++y) tinted = tinted || shown.pixel(x, y) == QColor(Qt::blue).rgb();
  QVERIFY(tinted);
}

// Rows removed from a grid bound to a source go without being read, wherever they are; the
// rows after them show the source rows that follow, an inserted row is no source row, and a
// sort reads every row and then holds them.
void DataGridTest::rowsOfASourceAreRemovedAndInsertedWithoutReadingThem() {
  constexpr int kRows = 20000;
  qint64 asked = 0;
  DataGridModel g;
  g.SetMaxCols(3);
  g.SetRowSource(kRows, CountingSource(&asked));
  QCOMPARE(g.Text(1, 1), QString("r0"));
  const qint64 before = asked;
  // A few rows, then many scattered ones (the one-pass removal).
  g.DeleteRowSet({2, 3, 15000});
  std::vector<int> many;
  for (int r = 10; r < 10000; r += 10) many.push_back(r);
  g.DeleteRowSet(many);
  QCOMPARE(asked, before);
  QCOMPARE(g.MaxRows(), kRows - 3 - static_cast<int>(many.size()));
  QCOMPARE(g.SourceRowOf(2), 3);
  QCOMPARE(g.Text(1, 2), QString("r3"));
  // Grid row 10 was source row 11 (rows 1 and 2 gone before it) and went; row 10 now shows 12.
  QCOMPARE(g.Text(1, 10), QString("r12"));
  QCOMPARE(g.Text(1, g.MaxRows()), QString("r%1").arg(kRows - 1));
  g.InsertRows(1, 1);
  QCOMPARE(g.SourceRowOf(1), -1);
  QVERIFY(g.Text(1, 1).isEmpty());
  QCOMPARE(g.Text(1, 2), QString("r0"));
  // A sort takes every row, read or not.
  g.SortRows(2, false);
  QVERIFY(!g.HasSource());
  QCOMPARE(g.LoadedRows(), g.MaxRows() - 1);
  QVERIFY(g.Text(2, 1).startsWith("999"));  // by text, descending
  QCOMPARE(g.Text(1, 1), "r" + g.Text(2, 1));
}

// Scattered rows removed from a fresh bound grid in one pass, twice over: every other row keeps
// its source row in order, also once rows are inserted, removed one run at a time or cut off.
void DataGridTest::manyScatteredRowsRemovedTwiceKeepTheOthersInOrder() {
  constexpr int kRows = 20000;
  qint64 asked = 0;
  DataGridModel g;
  g.SetMaxCols(3);
  g.SetRowSource(kRows, CountingSource(&asked));
  std::vector<qint64> expected(kRows);
  for (int i = 0; i < kRows; ++i) expected[static_cast<size_t>(i)] = i;
  auto removeEvery = [&](int first, int step) {
    std::vector<int> gone;
    for (int r = first; r <= g.MaxRows(); r += step) gone.push_back(r);
    g.DeleteRowSet(gone);
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) expected.erase(expected.begin() + (*it - 1));
  };
  QString wrong;
  auto differs = [&](const char* step) {
    if (g.MaxRows() != static_cast<int>(expected.size())) return QString("%1: %2 rows").arg(step).arg(g.MaxRows());
    for (int r = 1; r <= g.MaxRows(); ++r)
      if (g.SourceRowOf(r) != expected[static_cast<size_t>(r - 1)])
        return QString("%1: row %2 shows source row %3, not %4")
            .arg(step).arg(r).arg(g.SourceRowOf(r)).arg(expected[static_cast<size_t>(r - 1)]);
    return QString();
  };
  removeEvery(7, 10);
  QVERIFY2((wrong = differs("first")).isEmpty(), qPrintable(wrong));
  removeEvery(1, 3);
  QVERIFY2((wrong = differs("second")).isEmpty(), qPrintable(wrong));
  QCOMPARE(asked, 0);
  QCOMPARE(g.Text(1, 1), QString("r%1").arg(expected[0]));
  QCOMPARE(g.Text(1, g.MaxRows()), QString("r%1").arg(expected.back()));
  g.InsertRows(5, 2);
  expected.insert(expected.begin() + 4, 2, -1);
  QVERIFY2((wrong = differs("inserted")).isEmpty(), qPrintable(wrong));
  g.DeleteRowSet({1, 2});
  expected.erase(expected.begin(), expected.begin() + 2);
  QVERIFY2((wrong = differs("a run")).isEmpty(), qPrintable(wrong));

  // Cut off after a one-pass removal: the rows left keep theirs, rows added after are none.
  g.SetRowSource(kRows, CountingSource(&asked));
  expected.resize(kRows);
  for (int i = 0; i < kRows; ++i) expected[static_cast<size_t>(i)] = i;
  removeEvery(2, 5);
  g.SetMaxRows(1000);
  expected.resize(1000);
  g.SetMaxRows(1010);
  expected.resize(1010, -1);
  QVERIFY2((wrong = differs("cut off")).isEmpty(), qPrintable(wrong));
}


// A source may give its rows packed (all texts one after another and where each cell ends): a
// fresh row takes them as they are, a row written into before it was read keeps what was written
// beyond them, and cells beyond the last column are left out.
// The selected rows, whatever shape the selection has: ranges given out of order, overlapping,
// cells of one row in two ranges, a range running past the last row; each row once, ascending.
void DataGridTest::selectedRowsComeOnceInOrder_data() {
  QTest::addColumn<QList<QRect>>("ranges");  // columns x, rows y, from 1
  QTest::addColumn<QList<int>>("rows");
  QTest::newRow("none") << QList<QRect>{} << QList<int>{};
  QTest::newRow("whole rows, out of order") << QList<QRect>{QRect(1, 8, 3, 2), QRect(1, 2, 3, 1)}
                                            << QList<int>{2, 8, 9};
  QTest::newRow("overlapping") << QList<QRect>{QRect(1, 3, 3, 4), QRect(1, 5, 3, 4), QRect(1, 4, 3, 1)}
                               << QList<int>{3, 4, 5, 6, 7, 8};
  QTest::newRow("cells of one row") << QList<QRect>{QRect(1, 6, 1, 1), QRect(3, 6, 1, 1), QRect(2, 1, 1, 1)}
                                    << QList<int>{1, 6};
  QTest::newRow("to the last row") << QList<QRect>{QRect(1, 9, 3, 2)} << QList<int>{9, 10};
}

void DataGridTest::selectedRowsComeOnceInOrder() {
  QFETCH(QList<QRect>, ranges);
  QFETCH(QList<int>, rows);
  DataGridView view;
  DataGridModel& g = view.Grid();
  g.SetMaxCols(3);
  g.SetMaxRows(10);
  view.setSelectionBehavior(QAbstractItemView::SelectItems);
  QItemSelection selection;
  for (const QRect& r : ranges)
    selection.append(QItemSelectionRange(view.model()->index(r.top() - 1, r.left() - 1),
                                         view.model()->index(r.bottom() - 1, r.right() - 1)));
  view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  const std::vector<int> listed = view.SelectedRows();
  QCOMPARE(QList<int>(listed.begin(), listed.end()), rows);
}

void DataGridTest::rowsGivenPackedAreTakenAsTheyCome() {
  auto packedSource = [](const std::vector<qint64>& rows) {
    DataGridModel::SourceRows out;
    for (qint64 i : rows) {
      // Cells "r<i>", "", "é\t<i>".
      DataGridModel::SourceRows::PackedRow row;
      row.text = QString("r%1").arg(i);
      row.ends.append(static_cast<quint32>(row.text.size()));
      row.ends.append(static_cast<quint32>(row.text.size()));
      row.text += QString::fromUtf8("\u00e9\t%1").arg(i);
      row.ends.append(static_cast<quint32>(row.text.size()));
      out.packed.push_back(std::move(row));
      if (i == 3) out.looks.push_back({static_cast<int>(out.packed.size()) - 1, 3, 255, {}});
    }
    return out;
  };
  DataGridModel g;
  g.SetMaxCols(4);
  g.SetRowSource(100, packedSource);
  g.SetText(4, 60, "kept");  // read first, then written: stays with the row
  g.PasteBlock(4, 20, {{"pasted"}});  // written before its block is read
  QCOMPARE(g.Text(1, 4), QString("r3"));
  QCOMPARE(g.Text(2, 4), QString());
  QCOMPARE(g.Text(3, 4), QString::fromUtf8("\u00e9\t3"));
  QCOMPARE(g.ForeColor(3, 4), 255);
  QCOMPARE(g.ForeColor(3, 5), qv::ui::kDefaultColor);
  QCOMPARE(g.Text(4, 60), QString("kept"));
  QCOMPARE(g.Text(1, 60), QString("r59"));
  QCOMPARE(g.Text(1, 20), QString("r19"));
  QCOMPARE(g.Text(3, 20), QString::fromUtf8("\u00e9\t19"));
  QCOMPARE(g.Text(4, 20), QString("pasted"));
  // Fewer columns than cells: the cells beyond the last column are not kept.
  DataGridModel narrow;
  narrow.SetMaxCols(2);
  narrow.SetRowSource(10, packedSource);
  QCOMPARE(narrow.Text(1, 2), QString("r1"));
  QCOMPARE(narrow.Text(3, 2), QString());
  narrow.SetMaxCols(3);
  QCOMPARE(narrow.Text(3, 2), QString());
}

// A view drawing a cell asks for all its roles at once: each answer is the one the role gets
// alone, for cells with a colour, a fill, a font of their own or of their column, a picture and
// a note, plain cells and cells of rows not read yet (read by the asking).
void DataGridTest::everyRoleAtOnceAnswersAsOneByOne() {
  qint64 asked = 0;
  DataGridModel g;
  g.SetMaxCols(4);
  g.SetRowSource(200, CountingSource(&asked));
  g.RegisterPicture("up", QIcon(QPixmap(4, 4)));
  g.SetColFont(1, {"Courier New", 9, false, true});
  g.SetBackColor(2, 3, 2, 3, 0x00FF00);
  g.SetFont(3, 3, 3, 3, {QString(), 14, true, false});
  g.SetPicture(4, 3, "up");
  const std::vector<int> roles = {Qt::DisplayRole,    Qt::ForegroundRole,         Qt::BackgroundRole,
                                  Qt::FontRole,       Qt::TextAlignmentRole,      Qt::DecorationRole,
                                  Qt::CheckStateRole, DataGridModel::PictureRole, DataGridModel::NoteRole};
  for (int row : {3, 8, 12, 150}) {
    for (int col = 1; col <= 4; ++col) {
      const QModelIndex i = g.index(row - 1, col - 1);
      std::vector<QModelRoleData> atOnce;
      for (int role : roles) atOnce.emplace_back(role);
      g.multiData(i, atOnce);
      for (size_t k = 0; k < roles.size(); ++k) {
        const QVariant alone = g.data(i, roles[k]);
        QCOMPARE(atOnce[k].data().isValid(), alone.isValid());
        if (roles[k] == Qt::DecorationRole)
          QCOMPARE(atOnce[k].data().value<QIcon>().cacheKey(), alone.value<QIcon>().cacheKey());
        else
          QCOMPARE(atOnce[k].data(), alone);
      }
    }
  }
  QCOMPARE(g.data(g.index(149, 0), Qt::DisplayRole).toString(), QString("r149"));
  QCOMPARE(g.data(g.index(149, 0), Qt::FontRole).value<QFont>().italic(), true);
  QCOMPARE(g.data(g.index(7, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  QCOMPARE(g.data(g.index(11, 1), DataGridModel::NoteRole).toString(), QString(" "));
  QCOMPARE(g.data(g.index(2, 2), Qt::FontRole).value<QFont>().bold(), true);
  QVERIFY(!g.data(g.index(2, 3), Qt::DecorationRole).value<QIcon>().isNull());
  // Row 150's block was read by the asking, and only the blocks asked for.
  QCOMPARE(asked, qint64(100));
}

QTEST_MAIN(DataGridTest)
// The grid keeps its rows in chunks of a thousand or so: rows written, hidden, inserted,
// deleted one run or many at a time, cut off and added, then sorted, wherever the chunks'
// edges fall, keep their places as in a plain list of rows.
void DataGridTest::rowsKeepTheirPlaceAcrossTheStoresChunks() {
  struct Expected {
    QString text;
    bool hidden = false;
  };
  std::vector<Expected> rows(5000);
  DataGridModel g;
  g.SetMaxCols(2);
  g.SetMaxRows(static_cast<int>(rows.size()));
  std::mt19937 random(11);
  auto any = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
  int written = 0;
  auto write = [&](int row) {
    const QString text = QString("t%1").arg(++written, 6, 10, QChar('0'));
    g.SetText(1, row, text);
    g.SetText(2, row, text);
    rows[static_cast<size_t>(row - 1)].text = text;
  };
  // Around the edges of chunks of 1024 rows, and anywhere.
  for (int row : {1, 1023, 1024, 1025, 1026, 2047, 2048, 2049, 4096, 4097, 5000}) write(row);
  // What differs from the expected rows after `step`; empty when nothing does.
  auto differs = [&](const char* step) -> QString {
    if (g.MaxRows() != static_cast<int>(rows.size()))
      return QString("%1: %2 rows, expected %3").arg(step).arg(g.MaxRows()).arg(rows.size());
    int hidden = 0;
    for (int r = 1; r <= g.MaxRows(); ++r) {
      const Expected& e = rows[static_cast<size_t>(r - 1)];
      if (g.Text(1, r) != e.text || g.RowHidden(r) != e.hidden)
        return QString("%1: row %2 holds '%3' (hidden %4), expected '%5' (hidden %6)")
            .arg(step)
            .arg(r)
            .arg(g.Text(1, r))
            .arg(g.RowHidden(r))
            .arg(e.text)
            .arg(e.hidden);
      hidden += e.hidden ? 1 : 0;
    }
    return g.HiddenRowCount() == hidden ? QString() : QString("%1: hidden rows counted wrong").arg(step);
  };
  QString wrong;
#define CHECK_ROWS(step) QVERIFY2((wrong = differs(step)).isEmpty(), qPrintable(wrong))
  CHECK_ROWS("written");
  for (int step = 0; step < 60; ++step) {
    for (int k = 0; k < 20; ++k) write(any(1, g.MaxRows()));
    const int at = any(1, g.MaxRows());
    g.SetRowHidden(at, true);
    rows[static_cast<size_t>(at - 1)].hidden = true;
    switch (step % 5) {
      case 0: {
        const int count = any(1, 1500);
        g.InsertRows(at, count);
        rows.insert(rows.begin() + (at - 1), static_cast<size_t>(count), Expected{});
        CHECK_ROWS("inserted");
        break;
      }
      case 1: {
        const int count = qMin(any(1, 1500), g.MaxRows() - at + 1);
        g.DeleteRows(at, count);
        rows.erase(rows.begin() + (at - 1), rows.begin() + (at - 1 + count));
        CHECK_ROWS("deleted");
        break;
      }
      case 2: {
        std::vector<int> gone;  // many runs: the one-pass removal
        for (int r = any(1, 40); r <= g.MaxRows(); r += any(1, 80)) gone.push_back(r);
        g.DeleteRowSet(gone);
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) rows.erase(rows.begin() + (*it - 1));
        CHECK_ROWS("deleted many");
        break;
      }
      case 3: {
        const int size = any(g.MaxRows() / 2, g.MaxRows());
        g.SetMaxRows(size);
        rows.resize(static_cast<size_t>(size));
        CHECK_ROWS("cut off");
        break;
      }
      default: {
        const int size = g.MaxRows() + any(1, 3000);
        g.SetMaxRows(size);
        rows.resize(static_cast<size_t>(size));
        CHECK_ROWS("added");
      }
    }
  }
  // A sort takes every row's cells and flags along.
  g.SortRows(1, true);
  std::stable_sort(rows.begin(), rows.end(), [](const Expected& a, const Expected& b) { return a.text < b.text; });
  CHECK_ROWS("sorted");
#undef CHECK_ROWS
  for (int r = 1; r <= g.MaxRows(); ++r) QCOMPARE(g.Text(2, r), g.Text(1, r));
}

#include "DataGridTest.moc"
