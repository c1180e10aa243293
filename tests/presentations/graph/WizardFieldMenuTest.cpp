// The field lists of the table and graph wizards by the keyboard's menu keys: the Menu key and
// Shift+F10 open, at the current field, a menu of every move that field can make (to each other
// list by name, up, down), and its entries move the field as the keys do. Ctrl+Right or Ctrl+Left
// where no list that way takes fields says so on the wizard's status bar.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QtTest>

#include <functional>
#include <memory>

#include "core/Language.h"
#include "core/State.h"
#include "presentations/graph/GraphTestSupport.h"
#include "presentations/graph/GraphWizardControls.h"
#include "presentations/graph/frmGraphWizard.h"
#include "presentations/table/frmTableWizard.h"
#include "support/KeyboardWalk.h"
#include "support/StateReset.h"
#include "support/TextLanguage.h"
#include "support/UnbindWizards.h"
#include "support/WizardControls.h"
#include "ui/KeyedListView.h"
#include "ui/PanelStatusBar.h"

using namespace qv;
namespace gw = qv::test::gw;

namespace {

// A wizard of either kind on the selection, its lists found by their names.
std::unique_ptr<ui::WizardFrame> MakeWizard(const QString& kind) {
  if (kind == "graph") return std::make_unique<graph::frmGraphWizard>(DataFilter{});
  return std::make_unique<table::frmTableWizard>();
}

ui::KeyedListView* List(ui::WizardFrame& w, const QString& name) { return w.findChild<ui::KeyedListView*>(name); }

// What the menu a key opened showed: its entries (the text before the key shown beside it), which
// were enabled, and where it hung.
struct Shown {
  bool open = false;
  QStringList entries;
  QStringList enabled;
  QStringList keys;
  QRect geometry;
};

// Presses `key` in the list with the focus; while the menu is open, records it and chooses the
// entry whose text is `choose` (by the arrows and Return, as a user does), or closes it.
Shown PressForMenu(QKeyCombination key, const QString& choose) {
  Shown seen;
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus, key.key(), key.keyboardModifiers());
  QCoreApplication::processEvents();
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return seen;
  seen.open = true;
  seen.geometry = menu->geometry();
  QAction* chosen = nullptr;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    const QString entry = a->text().section('\t', 0, 0);
    seen.entries << entry;
    seen.keys << a->text().section('\t', 1);
    if (a->isEnabled()) seen.enabled << entry;
    if (entry == choose) chosen = a;
  }
  if (!chosen) {
    QTest::keyClick(menu, Qt::Key_Escape);
    return seen;
  }
  // From the entry made current on opening, down to the one chosen.
  for (int i = 0; i < 10 && menu->activeAction() != chosen; ++i) QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Return);
  QCoreApplication::processEvents();
  return seen;
}

// The text of a menu entry: "up", "down", or the move to the list headed by the text of `key`.
QString Entry(const QString& key) {
  if (key == "up") return GetString("FIELD MOVE UP");
  if (key == "down") return GetString("FIELD MOVE DOWN");
  return GetString("FIELD MOVE TO").arg(GetString(key));
}

}  // namespace

class WizardFieldMenuTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void init() {
    QtStateTest::init();
    qv::test::UnbindWizards();
  }

  // Each row: the wizard, the list the menu opens in, its current field, the key (the Menu key
  // or Shift+F10), the entries the menu shows enabled, the entry chosen and the list the field
  // lands in.
  void theMenuKeysOfferEveryMove_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("shiftF10");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("target");
    // (Entries by the keys of their texts, up and down by these words.)
    const QString up = "up", down = "down";
    // The selection puts the periods on the X axis (rows) and the indicators on the Y axis
    // (columns); five fields are available.
    QTest::newRow("graph: available to the Y axis, past the X axis")
        << "graph" << "LVAvailable" << 3 << true << QStringList{"X Axis", "Y Axis", up, down}
        << "Y Axis" << "LVYAxis";
    QTest::newRow("graph: the Y axis back to available")
        << "graph" << "LVYAxis" << 1 << false << QStringList{"AVAILABLE", "X Axis"}
        << "AVAILABLE" << "LVAvailable";
    QTest::newRow("graph: the X axis to the Y axis")
        << "graph" << "LVXAxis" << 1 << false << QStringList{"AVAILABLE", "Y Axis"} << "Y Axis"
        << "LVYAxis";
    QTest::newRow("table: available to the columns, past the rows")
        << "table" << "LVAvailable" << 3 << false
        << QStringList{"Table Rows", "Table Columns", up, down} << "Table Columns"
        << "LVColumns";
    QTest::newRow("table: the columns back to available")
        << "table" << "LVColumns" << 1 << true << QStringList{"AVAILABLE", "Table Rows"}
        << "AVAILABLE" << "LVAvailable";
  }
  void theMenuKeysOfferEveryMove() {
    QFETCH(QString, kind);
    QFETCH(QString, list);
    QFETCH(int, item);
    QFETCH(bool, shiftF10);
    QFETCH(QStringList, enabled);
    QFETCH(QString, choose);
    QFETCH(QString, target);
    test::GraphFixture fx;
    choose = Entry(choose);
    for (QString& e : enabled) e = Entry(e);
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    std::unique_ptr<ui::WizardFrame> w = MakeWizard(kind);
    ui::KeyedListView* source = List(*w, list);
    ui::KeyedListView* into = List(*w, target);
    QVERIFY(source && into);
    QVERIFY(test::Activate(w.get()));
    QVERIFY(test::TabTo(source));
    source->SetSelectedItem(item);
    const QString field = source->SelectedKey();
    QVERIFY(!field.isEmpty());
    const QStringList sourceBefore = source->Items().Keys();
    const QStringList intoBefore = into->Items().Keys();
    const QRect shownCell = source->visualRect(source->currentIndex());
    const QRect cell(source->viewport()->mapToGlobal(shownCell.topLeft()), shownCell.size());
    const Shown shown =
        PressForMenu(shiftF10 ? QKeyCombination(Qt::SHIFT | Qt::Key_F10) : QKeyCombination(Qt::Key_Menu), choose);
    QVERIFY2(shown.open, "no menu opened");
    // Every other list and up and down are offered; those that can act on the field are enabled.
    QVERIFY2(shown.entries.contains(choose), qPrintable(shown.entries.join(" | ")));
    for (const QString& e : enabled)
      QVERIFY2(shown.enabled.contains(e), qPrintable(e + " not in " + shown.enabled.join(" | ")));
    // The keys that do the same are shown beside the entries.
    QVERIFY2(shown.keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Up).toString(QKeySequence::NativeText)),
             qPrintable(shown.keys.join(" | ")));
    // The menu hangs from the current field.
    QVERIFY2(std::abs(shown.geometry.top() - cell.bottom()) <= 2 && shown.geometry.left() >= cell.left() &&
                 shown.geometry.left() <= cell.right(),
             qPrintable(QString("menu at %1,%2, cell %3,%4 %5x%6")
                            .arg(shown.geometry.left())
                            .arg(shown.geometry.top())
                            .arg(cell.left())
                            .arg(cell.top())
                            .arg(cell.width())
                            .arg(cell.height())));
    // The chosen entry moved the field to the end of the list named, which took the focus with
    // the field current.
    QStringList sourceAfter = sourceBefore;
    sourceAfter.removeAll(field);
    QCOMPARE(source->Items().Keys(), sourceAfter);
    QCOMPARE(into->Items().Keys(), intoBefore + QStringList{field});
    QCOMPARE(into->SelectedKey(), field);
    QApplication::setActiveWindow(w.get());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(into));
  }

  // Up and down from the menu, and the entries that cannot act disabled.
  void theMenuReordersAndDisablesWhatCannotAct() {
    test::GraphFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    graph::frmGraphWizard w{DataFilter{}};
    QVERIFY(test::Activate(&w));
    QVERIFY(test::TabTo(gw::LVAvailable(w)));
    gw::LVAvailable(w)->SetSelectedItem(1);
    const QStringList before = gw::LVAvailable(w)->Items().Keys();
    Shown shown = PressForMenu(QKeyCombination(Qt::Key_Menu), GetString("FIELD MOVE DOWN"));
    QVERIFY(shown.open);
    QVERIFY(!shown.enabled.contains(GetString("FIELD MOVE UP")));
    QStringList after = before;
    after.move(0, 1);
    QCOMPARE(gw::LVAvailable(w)->Items().Keys(), after);
    QCOMPARE(gw::LVAvailable(w)->SelectedItem(), 2);
    // The last field cannot go down.
    QApplication::setActiveWindow(&w);
    gw::LVAvailable(w)->setFocus();
    gw::LVAvailable(w)->SetSelectedItem(gw::LVAvailable(w)->Items().Count());
    shown = PressForMenu(QKeyCombination(Qt::Key_Menu), QString());
    QVERIFY(shown.open);
    QVERIFY(!shown.enabled.contains(GetString("FIELD MOVE DOWN")));
    QVERIFY(shown.enabled.contains(GetString("FIELD MOVE UP")));
  }

  // Ctrl+Right from the last list (beside the details, which take no fields) and Ctrl+Left from
  // the first move nothing and say why on the status bar, in the interface language.
  void noListThatWaySaysSo_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("said");
    const int right = Qt::Key_Right, left = Qt::Key_Left;
    QTest::newRow("graph, Y axis, right") << "graph" << QString() << "LVYAxis" << right << "\"Details\" takes no fields";
    QTest::newRow("graph, Y axis, right, French")
        << "graph" << "French [fr]" << "LVYAxis" << right << "« Détails » ne prend aucun champ";
    QTest::newRow("table, columns, right") << "table" << QString() << "LVColumns" << right << "\"Details\" takes no fields";
    QTest::newRow("graph, available, left") << "graph" << QString() << "LVAvailable" << left << "No list that way";
  }
  void noListThatWaySaysSo() {
    QFETCH(QString, kind);
    QFETCH(QString, language);
    QFETCH(QString, list);
    QFETCH(int, key);
    QFETCH(QString, said);
    test::GraphFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    qv::test::UseTextLanguage(language);
    std::unique_ptr<ui::WizardFrame> w = MakeWizard(kind);
    ui::KeyedListView* source = List(*w, list);
    QVERIFY(source);
    QVERIFY(test::Activate(w.get()));
    QVERIFY(test::TabTo(source));
    source->SetSelectedItem(1);
    const auto placed = [&w] {
      QStringList lists;
      for (ui::KeyedListView* l : w->findChildren<ui::KeyedListView*>())
        lists << l->objectName() + ":" + l->Items().Keys().join(',');
      return lists;
    };
    const QStringList before = placed();
    test::Press(Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(placed(), before);
    QVERIFY2(StatusBar1(*w)->PanelText(1).startsWith(said), qPrintable(StatusBar1(*w)->PanelText(1)));
  }
};

QTEST_MAIN(WizardFieldMenuTest)
#include "WizardFieldMenuTest.moc"
