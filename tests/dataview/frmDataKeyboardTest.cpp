// The data step inside the real main window driven by the keyboard alone: Tab reaches the page
// tabs and leaves both grids, Space and Return open a page, Ctrl+Tab and Ctrl+Page Down walk the
// pages, the focus is drawn, and the Menu key and Shift+F10 open the grid's and the lists' menus
// at their current item, whose entries then work. Screen readers find the tabs, the pictures and
// the grids by their captions.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QKeySequence>
#include <QScopeGuard>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/Wiring.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "dataview/DataStepInMainWindow.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sql/ReadWorker.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/KeyMenus.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "DataViewControls.h"

using namespace qv;
using namespace qv::test;

namespace {

QWidget* Focused() { return QApplication::focusWidget(); }

// A key pressed where the focus is, as the user presses it.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = Focused();
  QVERIFY(target);
  QTest::keyClick(target, key, modifiers);
}

// Shift+Tab (or Tab) until `wanted` has the focus; false when it is not reached in `most` presses.
bool TabTo(QWidget* wanted, bool backwards, int most = 40) {
  for (int i = 0; i < most && Focused() != wanted; ++i)
    QTest::keyClick(Focused(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  return Focused() == wanted;
}

// The pages shown, by index: "0" "1" ... of PicDataOptions visible.
QString PagesShown(const frmData& data) {
  QString shown;
  for (int i = 0; i < 8; ++i)
    if (DataPageOf(data, i)->isVisible()) shown += QString::number(i);
  return shown;
}

}  // namespace

class frmDataKeyboardTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;
  std::unique_ptr<AppFixture> app_;
  std::unique_ptr<responder::ScopedResponder> r_;
  std::unique_ptr<frmMain> w_;
  frmData* data_ = nullptr;

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    InstallSubsystemWindows();
  }
  // Every test starts in the main window on the data step, its boxes answered, and ends closing
  // the window as a user does.
  void init() {
    QtStateTest::init();
    app_ = std::make_unique<AppFixture>();
    QVERIFY(app_->ok());
    r_ = std::make_unique<responder::ScopedResponder>();
    w_ = StartMainWindow(*app_);
    data_ = OpenTwoSeriesOnScreen(*w_);
    QVERIFY(data_);
  }
  void cleanup() {
    if (w_) ExitMainWindow(w_, *r_);
    data_ = nullptr;
    r_.reset();
    app_.reset();
  }

  // Tab and Shift+Tab leave the data grid and the statistics grid; the arrows still move
  // between cells. Shift+Tab from the grid reaches the Statistics tab, whose focus is drawn,
  // and Space opens its page; Return on the Sort tab opens that page.
  void tabsAreReachedAndPressedAndTabLeavesTheGrids() {
    DataGridOf(*data_)->setFocus();
    QCOMPARE(Focused(), DataGridOf(*data_));
    // The arrows move between cells.
    Press(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(DataGridOf(*data_)->ActiveRow(), 1);
    Press(Qt::Key_Down);
    QCOMPARE(DataGridOf(*data_)->ActiveRow(), 2);
    // Tab goes on to another control, Shift+Tab comes back.
    Press(Qt::Key_Tab);
    QVERIFY2(Focused() != DataGridOf(*data_), "Tab stayed in the data grid");
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Focused(), DataGridOf(*data_));
    QCOMPARE(DataGridOf(*data_)->ActiveRow(), 2);

    QLabel* statistics = DataOptionOf(*data_, 1);
    const QImage unfocused = statistics->grab().toImage();
    // The row of tabs is one stop, at the page shown; the arrows go along it.
    QVERIFY2(TabTo(DataOptionOf(*data_, 0), true), "Shift+Tab from the grid never reached the View tab");
    Press(Qt::Key_Right);
    QCOMPARE(Focused(), statistics);
    QCOMPARE(QAccessible::queryAccessibleInterface(statistics)->role(), QAccessible::PageTab);
    QVERIFY2(statistics->grab().toImage() != unfocused, "the focus is not drawn on the tab");
    Press(Qt::Key_Space);
    QCOMPARE(data_->CurrentDataOption(), 1);
    QCOMPARE(PagesShown(*data_), QString("1"));
    QVERIFY(DataStatsOf(*data_)->isVisible());

    DataStatsOf(*data_)->setFocus();
    Press(Qt::Key_Tab);
    QVERIFY2(Focused() != DataStatsOf(*data_), "Tab stayed in the statistics grid");
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Focused(), DataStatsOf(*data_));

    QVERIFY(TabTo(DataOptionOf(*data_, 1), true));
    for (int i = 0; i < 9 && Focused() != DataOptionOf(*data_, 5); ++i) Press(Qt::Key_Right);
    QCOMPARE(Focused(), DataOptionOf(*data_, 5));
    Press(Qt::Key_Return);
    QCOMPARE(data_->CurrentDataOption(), 5);
    QCOMPARE(PagesShown(*data_), QString("5"));
    QVERIFY(r_->ShownKeys().isEmpty());
  }

  // Ctrl+Tab and Ctrl+Page Down open the next page, Ctrl+Shift+Tab and Ctrl+Page Up the previous
  // one, round the ends, from inside a page and from a tab; the focus follows.
  void ctrlTabWalksThePages_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("fromTab");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    const int ctrl = int(Qt::ControlModifier), ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Tab from the grid") << 0 << false << int(Qt::Key_Tab) << ctrl << 1;
    QTest::newRow("Ctrl+Page Down from the statistics") << 1 << false << int(Qt::Key_PageDown) << ctrl << 2;
    QTest::newRow("Ctrl+Shift+Tab from the sources") << 2 << false << int(Qt::Key_Backtab) << ctrlShift << 1;
    QTest::newRow("Ctrl+Page Up from the statistics") << 1 << false << int(Qt::Key_PageUp) << ctrl << 0;
    QTest::newRow("Ctrl+Shift+Tab round the start") << 0 << false << int(Qt::Key_Backtab) << ctrlShift << 7;
    QTest::newRow("Ctrl+Tab round the end") << 7 << false << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("Ctrl+Tab from the Sort tab") << 5 << true << int(Qt::Key_Tab) << ctrl << 6;
  }
  void ctrlTabWalksThePages() {
    QFETCH(int, from);
    QFETCH(bool, fromTab);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    if (from != 0) QTest::mouseClick(DataOptionOf(*data_, from), Qt::LeftButton);
    QCOMPARE(data_->CurrentDataOption(), from);
    QWidget* start = fromTab ? static_cast<QWidget*>(DataOptionOf(*data_, from))
                     : from == 0 ? static_cast<QWidget*>(DataGridOf(*data_))
                     : from == 1 ? static_cast<QWidget*>(DataStatsOf(*data_))
                     : from == 7 ? static_cast<QWidget*>(PresentationOf(*data_, 0))
                                 : static_cast<QWidget*>(AvailableListOf(*data_, from - 2));
    start->setFocus();
    QCOMPARE(Focused(), start);
    Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(data_->CurrentDataOption(), page);
    QCOMPARE(PagesShown(*data_), QString::number(page));
    // The focus is in the page shown (or on its tab), never left on a hidden control.
    QVERIFY(Focused());
    if (fromTab)
      QCOMPARE(Focused(), static_cast<QWidget*>(DataOptionOf(*data_, page)));
    else
      QVERIFY2(DataPageOf(*data_, page)->isAncestorOf(Focused()), qPrintable(Focused()->objectName()));
    QVERIFY(r_->ShownKeys().isEmpty());
  }

  // The statistics are read again on the worker after a row is deleted and Ctrl+Tab has put the
  // focus in their grid; once
  // they are drawn the focus is still there (not sent on to the toolbar's Back button, where a
  // Space would leave the step). Space and Return on an indicator's row unfold and fold its
  // group, as a click on its sign does, and the focus stays in the grid; Right, Left and + work
  // the outline as a tree's.
  void statisticsKeepTheFocusAndFoldByKeys() {
    ui::DataGridView* stats = DataStatsOf(*data_);
    // A row deleted first: the statistics are then read again.
    DataGridOf(*data_)->setFocus();
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_Down);
    const int rows = DataGridOf(*data_)->Grid().MaxRows();
    Press(Qt::Key_Delete);
    QCOMPARE(DataGridOf(*data_)->Grid().MaxRows(), rows - 1);
    sql::ReadWorker::SetRunInline(false);
    const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(data_->CurrentDataOption(), 1);
    QTRY_VERIFY(stats->Grid().MaxRows() > 0 && !stats->Grid().Picture(1, 1).isEmpty());
    QCoreApplication::processEvents();
    QVERIFY2(Focused() == stats, qPrintable(Focused() ? Focused()->objectName() : QString("nothing")));

    ui::DataGridModel& g = stats->Grid();
    Press(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(stats->ActiveRow(), 1);
    const int inGroup = g.RowItemData(1);
    QVERIFY(inGroup > 0);
    QVERIFY(g.RowHidden(2));
    struct Fold {
      Qt::Key key;
      bool hidden;
    };
    for (const Fold& f : {Fold{Qt::Key_Space, false}, Fold{Qt::Key_Return, true}, Fold{Qt::Key_Return, false},
                          Fold{Qt::Key_Space, true}}) {
      Press(f.key);
      for (int row = 2; row <= 1 + inGroup; ++row) QCOMPARE(g.RowHidden(row), f.hidden);
      QCOMPARE(Focused(), static_cast<QWidget*>(stats));
      QCOMPARE(stats->ActiveRow(), 1);
    }
    // The outline's keys are a tree's: Right unfolds, then goes to the group's first row; Left
    // goes back to the group's row, then folds; + unfolds.
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      bool hidden;
      int row;
    };
    for (const Step& s :
         {Step{Qt::Key_Right, {}, false, 1}, Step{Qt::Key_Right, {}, false, 2}, Step{Qt::Key_Left, {}, false, 1},
          Step{Qt::Key_Left, {}, true, 1}, Step{Qt::Key_Left, {}, true, 1},
          Step{Qt::Key_Plus, Qt::KeypadModifier, false, 1}, Step{Qt::Key_Plus, {}, false, 1}}) {
      Press(s.key, s.modifiers);
      for (int row = 2; row <= 1 + inGroup; ++row) QCOMPARE(g.RowHidden(row), s.hidden);
      QCOMPARE(Focused(), static_cast<QWidget*>(stats));
      QCOMPARE(stats->ActiveRow(), s.row);
    }
    QVERIFY(r_->ShownKeys().isEmpty());
  }

  // On the statistics page the current cell starts on the first indicator's name (not on the
  // blank column of signs); Down and Up pass over the blank rows between two indicators, every
  // stop a row with a name; "-" from the keypad or the main keyboard folds an indicator's group
  // as "+" unfolds it.
  void statisticsArrowsStopOnNamedRowsAndMinusFolds() {
    ui::DataGridView* stats = DataStatsOf(*data_);
    DataGridOf(*data_)->setFocus();
    Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(data_->CurrentDataOption(), 1);
    QTRY_VERIFY(stats->Grid().MaxRows() > 0 && !stats->Grid().Picture(1, 1).isEmpty());
    QCOMPARE(Focused(), static_cast<QWidget*>(stats));
    ui::DataGridModel& g = stats->Grid();
    QCOMPARE(stats->ActiveRow(), 1);
    QVERIFY2(!stats->currentIndex().data().toString().trimmed().isEmpty(),
             qPrintable(QString("the current cell starts blank, in column %1").arg(stats->ActiveCol())));
    // Home and Ctrl+Home go to a name too, never to the blank column of signs.
    for (const Qt::KeyboardModifier mods : {Qt::NoModifier, Qt::ControlModifier}) {
      stats->SetActiveCell(1, 1);
      Press(Qt::Key_Home, mods);
      QCOMPARE(stats->ActiveRow(), 1);
      QVERIFY2(!stats->currentIndex().data().toString().trimmed().isEmpty(),
               qPrintable(QString("Home leaves the current cell blank, in column %1").arg(stats->ActiveCol())));
    }

    // Every group unfolded by "+", then the rows with a name, in order, as the arrows must stop.
    QList<int> named;
    int blanks = 0;
    for (int row = 1; row <= g.MaxRows(); ++row) {
      if (g.Picture(1, row) == "plus") {
        stats->SetActiveCell(4, row);
        Press(Qt::Key_Plus);
      }
    }
    for (int row = 1; row <= g.MaxRows(); ++row) {
      QVERIFY(!g.RowHidden(row));
      if (g.Text(4, row).trimmed().isEmpty())
        ++blanks;
      else
        named << row;
    }
    QVERIFY2(blanks > 0, "the fixture shows one indicator alone: no blank row between groups");
    stats->SetActiveCell(4, 1);
    QList<int> down{1}, up;
    for (int i = 1; i < named.size() + 2; ++i) {
      Press(Qt::Key_Down);
      if (stats->ActiveRow() != down.last()) down << stats->ActiveRow();
    }
    QCOMPARE(down, named);
    up << stats->ActiveRow();
    for (int i = 1; i < named.size() + 2; ++i) {
      Press(Qt::Key_Up);
      if (stats->ActiveRow() != up.last()) up << stats->ActiveRow();
    }
    std::reverse(up.begin(), up.end());
    QCOMPARE(up, named);

    // "-" and "+" on the first indicator's row.
    const int inGroup = g.RowItemData(1);
    QVERIFY(inGroup > 0);
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      bool hidden;
    };
    for (const Step& s : {Step{Qt::Key_Minus, Qt::KeypadModifier, true}, Step{Qt::Key_Plus, Qt::KeypadModifier, false},
                          Step{Qt::Key_Minus, {}, true}, Step{Qt::Key_Minus, {}, true}, Step{Qt::Key_Plus, {}, false}}) {
      Press(s.key, s.modifiers);
      for (int row = 2; row <= 1 + inGroup; ++row) QCOMPARE(g.RowHidden(row), s.hidden);
      QCOMPARE(g.Picture(1, 1), QString(s.hidden ? "plus" : "minus"));
      QCOMPARE(Focused(), static_cast<QWidget*>(stats));
      QCOMPARE(stats->ActiveRow(), 1);
    }
    QVERIFY(r_->ShownKeys().isEmpty());
  }

  // The View tab's caption marks the letter the menu bar's View menu has: Alt+V still opens that
  // menu from the data view (two owners of the key would leave both dead), and the tab takes no
  // key of its own; the Gallery tab keeps its Alt+G.
  void tabsLeaveTheMenuBarsAccessKeysAlone() {
    DataGridOf(*data_)->setFocus();
    auto title = std::make_shared<QString>();
    QTimer::singleShot(0, [title] {
      if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        *title = open->title();
        open->close();
      }
    });
    Press(Qt::Key_V, Qt::AltModifier);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(w_.get());
    QCOMPARE(title->remove('&'), GetString("View").remove('&'));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(DataOptionOf(*data_, 0));
    QCOMPARE(view->text(QAccessible::Accelerator), QString());
    QAccessibleInterface* gallery = QAccessible::queryAccessibleInterface(DataOptionOf(*data_, 8));
    QCOMPARE(gallery->text(QAccessible::Accelerator), QKeySequence(Qt::ALT | Qt::Key_G).toString(QKeySequence::NativeText));
  }

  // The presentation pictures are buttons reached by Tab, named by their captions, that a screen
  // reader can press; the grids are named apart from their pages' tabs.
  void picturesAndGridsAreNamedAndReached() {
    QCOMPARE(DataGridOf(*data_)->accessibleName(), GetString("DATA GRID NAME"));
    QCOMPARE(DataStatsOf(*data_)->accessibleName(), GetString("STAT GRID NAME"));
    QVERIFY(DataGridOf(*data_)->accessibleName() != DataOptionOf(*data_, 0)->text());
    QVERIFY(!DataGridOf(*data_)->accessibleName().isEmpty());
    DataGridOf(*data_)->setFocus();
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    for (int page = 1; page < 7; ++page) Press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(data_->CurrentDataOption(), 7);
    for (int i = 0; i < 3; ++i) {
      QLabel* picture = PresentationOf(*data_, i);
      QVERIFY2(TabTo(picture, false), qPrintable(QString("picture %1 not reached by Tab").arg(i)));
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(picture);
      QCOMPARE(a->role(), QAccessible::Button);
      QCOMPARE(a->text(QAccessible::Name), PresentationCaptionOf(*data_, i)->text());
      QVERIFY(a->actionInterface() && a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
  }

  // The Menu key and Shift+F10 open the grid's menu under its current row; Delete from it
  // removes that row. On the Sort page the selected list's menu opens under its item and Clear
  // All empties it; the sources' available list opens its own.
  void theMenuKeysOpenTheMenusAtTheCurrentItem() {
    ui::DataGridView* grid = DataGridOf(*data_);
    const int rows = grid->Grid().MaxRows();
    grid->setFocus();
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    QCOMPARE(grid->ActiveRow(), 3);
    const QString third = grid->Grid().Text(dataview::colRowNID, 3);
    QRect cell = CurrentCell(grid);
    Opened o = PressForMenu(*w_, "mnu_Data_View_Options", Qt::Key_Menu, Qt::NoModifier);
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    QCOMPARE(grid->Grid().MaxRows(), rows);
    o = PressForMenu(*w_, "mnu_Data_View_Options", Qt::Key_F10, Qt::ShiftModifier,
                     [this] { w_->PopupEntries("mnu_popup_Data_View_Options")[0]->trigger(); });
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    QCOMPARE(grid->Grid().MaxRows(), rows - 1);
    for (int row = 1; row <= grid->Grid().MaxRows(); ++row) QVERIFY(grid->Grid().Text(dataview::colRowNID, row) != third);

    // The sources' available list.
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(data_->CurrentDataOption(), 2);
    QCOMPARE(Focused(), static_cast<QWidget*>(AvailableListOf(*data_, 0)));
    Press(Qt::Key_Down);
    QVERIFY(AvailableListOf(*data_, 0)->SelectedItem() > 0);
    cell = CurrentCell(AvailableListOf(*data_, 0));
    o = PressForMenu(*w_, "mnu_Data_Sources_Options", Qt::Key_Menu, Qt::NoModifier);
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));

    // The Sort page's selected list: Tab from the available list, its one field made current.
    for (int page = 2; page < 5; ++page) Press(Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(data_->CurrentDataOption(), 5);
    ui::KeyedListView* sorted = SelectedListOf(*data_, 3);
    QVERIFY(TabTo(sorted, false));
    Press(Qt::Key_Down);
    QCOMPARE(sorted->SelectedItem(), 1);
    cell = CurrentCell(sorted);
    o = PressForMenu(*w_, "mnu_Data_Sort_Options", Qt::Key_F10, Qt::ShiftModifier,
                     [this] { w_->PopupEntries("mnu_Data_Sort_PopupMenu_Sel_Options")[3]->trigger(); });
    QVERIFY2(HangsFrom(o, cell), qPrintable(Describe(o, cell)));
    QCOMPARE(sorted->Items().Count(), 0);
    QVERIFY(r_->ShownKeys().isEmpty());
  }
};

QTEST_MAIN(frmDataKeyboardTest)
#include "frmDataKeyboardTest.moc"
