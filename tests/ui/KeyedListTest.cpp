// The keyed list on the offscreen platform: keys, sorting by header clicks, highlighted versus
// current items, Ctrl+A, drops from named sources only, filling many items at once, and the
// focused cell a screen reader is told of.
#include <QAccessible>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/Twips.h"
#include "support/StateReset.h"
#include "ui/KeyedListView.h"

using qv::ui::ItemMimeData;
using qv::ui::KeyedListModel;
using qv::ui::KeyedListView;

namespace {

QStringList Texts(const KeyedListModel& m, int column = 0) {
  QStringList out;
  for (int i = 1; i <= m.Count(); ++i) out << m.Text(i, column);
  return out;
}

QIcon Swatch(Qt::GlobalColor c) {
  QPixmap p(16, 16);
  p.fill(c);
  return QIcon(p);
}

// Clicks the middle of a header section as a user would.
void ClickHeader(KeyedListView& view, int index1) {
  QHeaderView* h = view.header();
  const int x = h->sectionViewportPosition(index1 - 1) + h->sectionSize(index1 - 1) / 2;
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

void ClickItem(KeyedListView& view, int index1, Qt::KeyboardModifiers mods = {}) {
  const QRect r = view.visualRect(view.Items().index(index1 - 1, 0));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, mods, r.center());
}

// The cells of `view` a screen reader is told are focused, by their text.
QStringList FocusedCells(KeyedListView& view) {
  QStringList focused;
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
  for (int i = 0; iface && i < iface->childCount(); ++i)
    if (QAccessibleInterface* cell = iface->child(i); cell && cell->state().focused)
      focused << cell->text(QAccessible::Name);
  return focused;
}

}  // namespace

class KeyedListTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void aDuplicateKeyIsRefusedAndChangesNothing_data();
  void aDuplicateKeyIsRefusedAndChangesNothing();
  void headerClicksSortByTheAscDesRule_data();
  void headerClicksSortByTheAscDesRule();
  void aSortedListPlacesNewItemsAndKeepsEqualTextsInOrder();
  void highlightedAndCurrentAreDistinct();
  void ctrlAHighlightsEveryItemOnlyWhereSeveralAreAllowed();
  void dropsAreTakenOnlyFromNamedSources_data();
  void dropsAreTakenOnlyFromNamedSources();
  void fillingManyItemsIsOneReset();
  void aFillEndsInTheListsOrderWhateverOrderItCameIn_data();
  void aFillEndsInTheListsOrderWhateverOrderItCameIn();
  void cellsShowTheirColoursFontsAndPictures();
  void aColumnTheUserResizesKeepsItsWidth();
  void aColouredItemKeepsItsColourHighlightedInAnUnfocusedList();
  void onlyAShownListWithTheKeyboardReportsAFocusedCell_data();
  void onlyAShownListWithTheKeyboardReportsAFocusedCell();
};

void KeyedListTest::aDuplicateKeyIsRefusedAndChangesNothing_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<bool>("added");
  QTest::newRow("same key") << "A12" << false;
  QTest::newRow("keys compare exactly: other case") << "a12" << true;
  QTest::newRow("keys compare exactly: trailing blank") << "A12 " << true;
  QTest::newRow("another key") << "A13" << true;
}

void KeyedListTest::aDuplicateKeyIsRefusedAndChangesNothing() {
  QFETCH(QString, key);
  QFETCH(bool, added);
  KeyedListView view;
  KeyedListModel& m = view.Items();
  m.AddColumn("Area", 2000);
  QVERIFY(m.Add("A12", "Kenya").ok());
  m.SetTag(1, "KEN");
  QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
  const qv::Error e = m.Add(key, "Other", 1, 1);
  QCOMPARE(e.ok(), added);
  QCOMPARE(m.Count(), added ? 2 : 1);
  QCOMPARE(inserted.count(), added ? 1 : 0);
  if (!added) {
    QCOMPARE(e.code, qv::ui::kKeyNotUnique);
    QCOMPARE(e.code, 35602);
    QCOMPARE(m.Text(1), QString("Kenya"));
    QCOMPARE(m.Tag(1), QString("KEN"));
  }
  QCOMPARE(m.IndexOf("A12"), 1);
}

void KeyedListTest::headerClicksSortByTheAscDesRule_data() {
  QTest::addColumn<QString>("descendingTag");
  QTest::newRow("DES") << "DES";
  QTest::newRow("DESC") << "DESC";
}

void KeyedListTest::headerClicksSortByTheAscDesRule() {
  QFETCH(QString, descendingTag);
  KeyedListView view;
  view.resize(400, 300);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  KeyedListModel& m = view.Items();
  m.SetImageLists({}, {}, {Swatch(Qt::green), Swatch(Qt::red)});
  m.AddColumn("Name", 2000);
  m.AddColumn("Code", 1500);
  m.SetColumnTag(1, "ASC");  // the first column starts tagged ascending
  m.SetColumnIcon(1, 1);
  const QStringList names = {"banana", "Apple", "cherry"};
  const QStringList codes = {"B2", "C3", "A1"};
  for (int i = 0; i < names.size(); ++i) {
    QVERIFY(m.Add("K" + codes[i], names[i]).ok());
    m.SetText(i + 1, 1, codes[i]);
  }
  view.SetHeaderSort(true, descendingTag);
  QSignalSpy clicked(&view, &KeyedListView::columnClicked);

  struct Step {
    int column;
    QStringList order;
    QString tag1, tag2;
    int icon1, icon2;
  };
  const Step steps[] = {
      {1, {"cherry", "banana", "Apple"}, descendingTag, "", 2, 0},  // "ASC": first click descends
      {1, {"Apple", "banana", "cherry"}, "ASC", "", 1, 0},
      {2, {"cherry", "banana", "Apple"}, "ASC", "ASC", 0, 1},  // other header loses its icon only
      {2, {"Apple", "banana", "cherry"}, "ASC", descendingTag, 0, 2},
      {1, {"cherry", "banana", "Apple"}, descendingTag, descendingTag, 2, 0},
  };
  for (const Step& s : steps) {
    ClickHeader(view, s.column);
    QCOMPARE(clicked.takeLast().at(0).toInt(), s.column);
    QCOMPARE(Texts(m), s.order);
    QCOMPARE(m.ColumnTag(1), s.tag1);
    QCOMPARE(m.ColumnTag(2), s.tag2);
    QCOMPARE(m.ColumnIcon(1), s.icon1);
    QCOMPARE(m.ColumnIcon(2), s.icon2);
    QCOMPARE(m.SortKey(), s.column - 1);
    QVERIFY(m.Sorted());
    // What the header shows: the picture of the direction, none on the other column.
    QCOMPARE(m.headerData(s.column - 1, Qt::Horizontal, Qt::DecorationRole).isValid(), true);
    QCOMPARE(m.headerData(2 - s.column, Qt::Horizontal, Qt::DecorationRole).isValid(), false);
  }
  // Keys follow their items through every sort.
  QCOMPARE(m.Text(m.IndexOf("KA1")), QString("cherry"));
}

void KeyedListTest::aSortedListPlacesNewItemsAndKeepsEqualTextsInOrder() {
  KeyedListView view;
  KeyedListModel& m = view.Items();
  m.AddColumn("Name");
  m.SetSorted(true);
  for (const char* t : {"delta", "Alpha", "charlie", "alpha", "Bravo", "ALPHA"}) QVERIFY(m.Add(t, t).ok());
  QCOMPARE(Texts(m), QStringList({"Alpha", "alpha", "ALPHA", "Bravo", "charlie", "delta"}));
  m.SetSortOrder(1);
  QCOMPARE(Texts(m), QStringList({"delta", "charlie", "Bravo", "Alpha", "alpha", "ALPHA"}));
  // Unsorted lists keep the order added and take a position.
  m.SetSorted(false);
  QVERIFY(m.Add("zulu", "zulu", 0, 0, 1).ok());
  QCOMPARE(m.Text(1), QString("zulu"));
  QVERIFY(m.Remove("charlie"));
  QCOMPARE(m.IndexOf("Bravo"), 3);
  QCOMPARE(m.IndexOf("charlie"), 0);
}

void KeyedListTest::highlightedAndCurrentAreDistinct() {
  KeyedListView view;
  view.resize(300, 300);
  view.SetMultiSelect(true);
  KeyedListModel& m = view.Items();
  m.AddColumn("Period");
  for (int i = 1; i <= 5; ++i) QVERIFY(m.Add(QString("T%1").arg(i), QString("200%1").arg(i)).ok());
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QSignalSpy itemClicks(&view, &KeyedListView::listItemClicked);

  ClickItem(view, 2);
  ClickItem(view, 4, Qt::ControlModifier);
  QCOMPARE(view.Highlighted(), QList<int>({2, 4}));
  QCOMPARE(view.SelectedItem(), 4);
  // Ctrl+click again: no longer highlighted, still the current item.
  ClickItem(view, 4, Qt::ControlModifier);
  QCOMPARE(view.Highlighted(), QList<int>({2}));
  QCOMPARE(view.SelectedItem(), 4);
  QCOMPARE(view.SelectedKey(), QString("T4"));
  QCOMPARE(view.HighlightedKeys(), QStringList({"T2"}));
  QCOMPARE(itemClicks.count(), 3);
  QCOMPARE(itemClicks.last().at(0).toInt(), 4);
  // Removing an item before the current one keeps the same item current.
  QVERIFY(m.Remove("T1"));
  QCOMPARE(view.SelectedKey(), QString("T4"));
  QCOMPARE(view.HighlightedKeys(), QStringList({"T2"}));
  // Sorting keeps both with their items.
  m.SetSortOrder(1);
  m.SetSorted(true);
  QCOMPARE(view.SelectedKey(), QString("T4"));
  QCOMPARE(view.HighlightedKeys(), QStringList({"T2"}));
  QCOMPARE(view.SelectedItem(), 2);
}

void KeyedListTest::ctrlAHighlightsEveryItemOnlyWhereSeveralAreAllowed() {
  for (bool multi : {true, false}) {
    KeyedListView view;
    view.SetMultiSelect(multi);
    KeyedListModel& m = view.Items();
    for (int i = 1; i <= 4; ++i) QVERIFY(m.Add(QString("A%1").arg(i), QString("Area %1").arg(i)).ok());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    ClickItem(view, 3);
    QList<QPair<int, int>> keys;
    connect(&view, &KeyedListView::keyDown, &view, [&](int& code, int shift) { keys << qMakePair(code, shift); });
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(keys.last(), qMakePair(65, 2));  // A with Ctrl, after the Ctrl key itself (17)
    QCOMPARE(keys.first().first, 17);
    QCOMPARE(view.Highlighted(), multi ? QList<int>({1, 2, 3, 4}) : QList<int>({3}));
    QCOMPARE(view.SelectedItem(), 3);
  }
}

void KeyedListTest::dropsAreTakenOnlyFromNamedSources_data() {
  QTest::addColumn<int>("from");  // 0 the named list, 1 another list, 2 the target itself, 3 another program
  QTest::addColumn<bool>("taken");
  QTest::newRow("named source") << 0 << true;
  QTest::newRow("list not named") << 1 << false;
  QTest::newRow("the target itself") << 2 << false;
  QTest::newRow("another program") << 3 << false;
}

void KeyedListTest::dropsAreTakenOnlyFromNamedSources() {
  QFETCH(int, from);
  QFETCH(bool, taken);
  QWidget window;
  auto* available = new KeyedListView(&window);
  auto* other = new KeyedListView(&window);
  auto* selected = new KeyedListView(&window);
  available->SetDragSource(true);
  other->SetDragSource(true);
  selected->SetDropSources({available});
  QVERIFY(available->Items().Add("A1", "Kenya").ok());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(selected->viewport()->acceptDrops());

  std::unique_ptr<QMimeData> mime;
  if (from == 3) {
    mime = std::make_unique<QMimeData>();
    mime->setData(qv::ui::kItemDragMime, "A1");
  } else {
    QObject* source = from == 0 ? static_cast<QObject*>(available) : from == 1 ? other : selected;
    // A drag from a list carries what its model gives.
    if (from == 0) {
      std::unique_ptr<QMimeData> made(available->Items().mimeData({available->Items().index(0, 0)}));
      QCOMPARE(ItemMimeData::SourceOf(made.get()), source);
    }
    mime = std::make_unique<ItemMimeData>(source, QStringList{"A1"});
  }
  QSignalSpy dropped(selected, &KeyedListView::dropped);
  const QPoint at = selected->viewport()->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
  QApplication::sendEvent(selected->viewport(), &enter);
  QCOMPARE(enter.isAccepted(), taken);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
  QApplication::sendEvent(selected->viewport(), &drop);
  QCOMPARE(dropped.count(), taken ? 1 : 0);
  if (taken) QCOMPARE(dropped.at(0).at(0).value<QObject*>(), static_cast<QObject*>(available));
  // The drop moves nothing by itself: the window decides.
  QCOMPARE(selected->Items().Count(), 0);
}

void KeyedListTest::fillingManyItemsIsOneReset() {
  KeyedListView view;
  view.show();
  KeyedListModel& m = view.Items();
  m.AddColumn("Area");
  m.AddColumn("ID");
  m.SetSorted(true);
  QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
  int refused = 0;
  m.BeginFill();
  for (int i = 0; i < 5000; ++i) {
    const int n = (i * 7919) % 5000;
    if (!m.Add(QString("A%1").arg(n), QString("Area %1").arg(n, 4, 10, QChar('0'))).ok()) ++refused;
    m.SetText(m.IndexOf(QString("A%1").arg(n)), 1, QString::number(n));
    if (i % 10 == 0 && !m.Add(QString("A%1").arg(n), "again").ok()) ++refused;
  }
  m.EndFill();
  QCOMPARE(refused, 500);
  QCOMPARE(resets.count(), 1);
  QCOMPARE(inserted.count(), 0);
  QCOMPARE(changed.count(), 0);
  QCOMPARE(m.Count(), 5000);
  QCOMPARE(m.Text(1), QString("Area 0000"));
  QCOMPARE(m.Text(5000), QString("Area 4999"));
  QCOMPARE(m.Text(m.IndexOf("A1234"), 1), QString("1234"));
  QCOMPARE(view.model()->rowCount(), 5000);
}

// A fill that came in the list's order already stays as it is; any other order (a query's byte
// order, capitals first; the other direction; one item out of place) is sorted, equal texts in
// the order they were added.
void KeyedListTest::aFillEndsInTheListsOrderWhateverOrderItCameIn_data() {
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<int>("order");
  QTest::addColumn<QStringList>("keys");  // the items' keys (their texts' places) as listed
  QTest::newRow("in order") << QStringList{"apple", "Banana", "cherry"} << 0 << QStringList{"0", "1", "2"};
  QTest::newRow("byte order") << QStringList{"Banana", "Zebra", "apple"} << 0 << QStringList{"2", "0", "1"};
  QTest::newRow("last out of place") << QStringList{"a", "b", "d", "c"} << 0 << QStringList{"0", "1", "3", "2"};
  QTest::newRow("equal texts") << QStringList{"b", "B", "a", "b"} << 0 << QStringList{"2", "0", "1", "3"};
  QTest::newRow("descending, in order") << QStringList{"cherry", "Banana", "apple"} << 1 << QStringList{"0", "1", "2"};
  QTest::newRow("descending, given ascending")
      << QStringList{"apple", "Banana", "cherry"} << 1 << QStringList{"2", "1", "0"};
  QTest::newRow("descending, equal texts") << QStringList{"B", "b", "c"} << 1 << QStringList{"2", "0", "1"};
}

void KeyedListTest::aFillEndsInTheListsOrderWhateverOrderItCameIn() {
  QFETCH(QStringList, texts);
  QFETCH(int, order);
  QFETCH(QStringList, keys);
  KeyedListModel m;
  m.AddColumn("Name");
  m.SetSorted(true);
  m.SetSortOrder(order);
  m.BeginFill();
  for (int i = 0; i < texts.size(); ++i) QVERIFY(m.Add(QString::number(i), texts[i]).ok());
  m.EndFill();
  QCOMPARE(m.Keys(), keys);
  for (int i = 1; i <= m.Count(); ++i) QCOMPARE(m.IndexOf(m.Key(i)), i);
}

void KeyedListTest::cellsShowTheirColoursFontsAndPictures() {
  KeyedListView view;
  KeyedListModel& m = view.Items();
  const QIcon asc = Swatch(Qt::blue), desc = Swatch(Qt::yellow);
  const QIcon black = Swatch(Qt::black);
  m.SetImageLists({}, {asc, desc, black, Swatch(Qt::white)}, {});
  m.AddColumn("Name");
  m.AddColumn("Area ID");
  QVERIFY(m.Add("F0", "Current item").ok());
  QVERIFY(m.Add("F1", "Area name", 0, 3).ok());
  QVERIFY(m.Remove("F0"));
  m.SetText(1, 1, "KEN");
  QFont western("Liberation Sans", 9);
  m.SetColumnFont(1, western);
  m.SetForeColor(1, 1, 255);  // red, as an OLE number
  m.SetBackColor(1, 0xE1E1E1);
  m.SetCellIcon(1, 1, 2);
  const QModelIndex name = m.index(0, 0), id = m.index(0, 1);
  QCOMPARE(m.data(id, Qt::FontRole).value<QFont>().family(), western.family());
  QVERIFY(!m.data(name, Qt::FontRole).isValid());
  QCOMPARE(m.data(id, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  QVERIFY(!m.data(name, Qt::ForegroundRole).isValid());
  QCOMPARE(m.data(name, Qt::BackgroundRole).value<QColor>(), QColor(0xE1, 0xE1, 0xE1));
  QCOMPARE(m.data(name, Qt::DecorationRole).value<QIcon>().cacheKey(), black.cacheKey());
  QCOMPARE(m.data(id, Qt::DecorationRole).value<QIcon>().cacheKey(), desc.cacheKey());
  QCOMPARE(m.SmallIcon(1), 3);
  QCOMPARE(m.CellIcon(1, 1), 2);
  // A cell's own font wins over its column's.
  QFont bold = western;
  bold.setBold(true);
  m.SetCellFont(1, 1, bold);
  QVERIFY(m.data(id, Qt::FontRole).value<QFont>().bold());
  // The view shows it: the item's row is drawn with the back colour.
  QVERIFY(m.Add("F2", "Second", 0, 0, 1).ok());  // before F1: the view's first (current) item
  view.resize(300, 100);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const QRect r = view.visualRect(m.index(m.IndexOf("F1") - 1, 0));
  QVERIFY(view.SelectedItem() != m.IndexOf("F1"));
  const QImage shot = view.viewport()->grab().toImage();
  QCOMPARE(QColor(shot.pixel(r.right() - 2, r.center().y())), QColor(0xE1, 0xE1, 0xE1));
}

void KeyedListTest::aColumnTheUserResizesKeepsItsWidth() {
  KeyedListView view;
  KeyedListModel& m = view.Items();
  m.AddColumn("Name");
  m.AddColumn("Area ID");
  m.SetColumnWidth(1, 1500);
  QCOMPARE(view.header()->sectionSize(0), qv::TwipsToPx(1500));
  // The user drags the divider: the model holds the new width ...
  view.header()->resizeSection(0, 180);
  QCOMPARE(m.ColumnWidth(1), qv::PxToTwips(180));
  // ... and a change of heading, which re-applies the widths, keeps it.
  m.SetColumnText(2, "Code");
  QCOMPARE(view.header()->sectionSize(0), 180);
  // Hiding a column is not a width of zero.
  view.header()->hideSection(1);
  QVERIFY(m.ColumnWidth(2) > 0);
}

// A list that hides its highlight while unfocused (the area lists) draws its current,
// highlighted item as a plain one: a global element's colour shows on it, in every column
// coloured, and the row is not filled with the highlight.
void KeyedListTest::aColouredItemKeepsItsColourHighlightedInAnUnfocusedList() {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* view = new KeyedListView;
  auto* other = new QLineEdit;
  layout->addWidget(view);
  layout->addWidget(other);
  view->SetMultiSelect(true);
  view->SetHideSelection(true);
  KeyedListModel& m = view->Items();
  m.AddColumn("Name");
  m.AddColumn("Area ID");
  QVERIFY(m.Add("A1", "WWWWWWWW").ok());
  m.SetText(1, 1, "WWWW");
  for (int column : {0, 1}) m.SetForeColor(1, column, 255);  // red, as an OLE number
  QVERIFY(m.Add("A2", "MMMMMMMM").ok());
  window.resize(400, 150);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  view->setFocus();
  view->SetSelectedItem(1);
  view->SetHighlighted(1, true);
  other->setFocus();
  QTRY_VERIFY(!view->hasFocus());
  QVERIFY(view->IsHighlighted(1));
  const QImage shot = view->viewport()->grab().toImage();
  const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
  for (int column : {0, 1}) {
    const QRect cell = view->visualRect(m.index(0, column)) & shot.rect();
    int red = 0, filled = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
      for (int y = cell.top(); y <= cell.bottom(); ++y) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 160 && c.green() < 100 && c.blue() < 100) ++red;
        if (c == highlight) ++filled;
      }
    QVERIFY2(red > 0, qPrintable(QString("column %1 shows no red").arg(column)));
    QVERIFY2(filled < cell.width() * cell.height() / 4, qPrintable(QString("column %1 is highlighted").arg(column)));
  }
}

void KeyedListTest::onlyAShownListWithTheKeyboardReportsAFocusedCell_data() {
  QTest::addColumn<bool>("keyboard");
  QTest::addColumn<bool>("shown");
  QTest::addColumn<bool>("reported");
  QTest::newRow("another control has the keyboard") << false << true << false;
  QTest::newRow("hidden with the keyboard") << true << false << false;
  QTest::newRow("shown with the keyboard") << true << true << true;
}

// A list reports its current item as the focused cell only while the user is in it: shown, with
// the keyboard. The item is kept meanwhile (SelectedItem, the highlight) and comes back current,
// unmoved, as the list takes the keyboard again.
void KeyedListTest::onlyAShownListWithTheKeyboardReportsAFocusedCell() {
  QFETCH(bool, keyboard);
  QFETCH(bool, shown);
  QFETCH(bool, reported);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit;
  auto* page = new QWidget;
  auto* view = new KeyedListView(page);
  (new QVBoxLayout(page))->addWidget(view);
  layout->addWidget(field);
  layout->addWidget(page);
  KeyedListModel& m = view->Items();
  m.AddColumn("Indicator");
  for (const char* key : {"I1", "I2", "I3"}) QVERIFY(m.Add(key, QString::fromLatin1(key)).ok());
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  ClickItem(*view, 2);
  QVERIFY(view->hasFocus());
  QCOMPARE(view->SelectedItem(), 2);
  QCOMPARE(view->Highlighted(), QList<int>({2}));
  if (keyboard) {
    // Nothing else in the window takes the keyboard as the page hides.
    field->setEnabled(false);
  } else {
    field->setFocus();
  }
  if (!shown) page->hide();
  QCOMPARE(view->hasFocus(), keyboard);
  QCOMPARE(FocusedCells(*view), reported ? QStringList({"I2"}) : QStringList());
  QCOMPARE(view->SelectedItem(), 2);
  QCOMPARE(view->SelectedKey(), QString("I2"));
  QCOMPARE(view->Highlighted(), QList<int>({2}));
  // Set by the window while the user is elsewhere, then back in the list.
  view->SetSelectedItem(3);
  QCOMPARE(view->SelectedItem(), 3);
  page->show();
  field->setEnabled(true);
  view->setFocus();
  QVERIFY(view->hasFocus());
  QCOMPARE(FocusedCells(*view), QStringList({"I3"}));
  QCOMPARE(view->SelectedItem(), 3);
  QTest::keyClick(view, Qt::Key_Up);
  QCOMPARE(view->SelectedItem(), 2);
  QCOMPARE(view->Highlighted(), QList<int>({2}));
}

QTEST_MAIN(KeyedListTest)
#include "KeyedListTest.moc"
