// Every context menu of every window (reached as WindowTable.h reaches them), opened with the
// right button over each list, tree and grid in three states: nothing selected, one item, and
// everything. No empty entry may be enabled, and each enabled entry is chosen in turn (the same
// state set up again before each) without the program failing: boxes it asks are left to the
// responder, which answers them as cancelled, and windows it opens are closed. The sweep itself
// fails on a planted menu with an enabled empty entry.
#include <QAction>
#include <QHeaderView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

#include "support/StateReset.h"
#include "support/Sweep.h"
#include "sweep/HeardNames.h"
#include "sweep/SweepStart.h"
#include "sweep/WindowTable.h"

using namespace qv;

namespace {

enum class Selected { Nothing, One, Everything };
const char* const kStateNames[] = {"nothing selected", "one item selected", "everything selected"};

// Sets the view's selection as the state says; the point the right button is pressed at (over
// the first item, or over no item), or none when the state cannot be had.
std::optional<QPoint> SetUp(QAbstractItemView* view, Selected state) {
  QAbstractItemModel* model = view->model();
  if (!model || !view->isVisible()) return std::nullopt;
  const int rows = model->rowCount(view->rootIndex());
  if (state == Selected::Nothing) {
    if (view->selectionModel()) view->selectionModel()->clearSelection();
    const QRect last = rows > 0 ? view->visualRect(model->index(rows - 1, 0, view->rootIndex())) : QRect();
    const QPoint below(4, view->viewport()->height() - 3);
    if (rows > 0 && last.bottom() >= below.y()) return std::nullopt;  // no place without an item
    return below;
  }
  if (rows == 0) return std::nullopt;
  const QModelIndex first = model->index(0, 0, view->rootIndex());
  view->scrollTo(first);
  view->setCurrentIndex(first);
  if (state == Selected::Everything) view->selectAll();
  return view->visualRect(first).center();
}

struct MenuEntry {
  QString path;  // "Sort > Ascending"
  QPointer<QAction> action;
};

// The entries of an open menu and its submenus; an enabled entry without a text is a fault, and
// so are two shown entries of one menu a screen reader says alike.
void ReadMenu(QMenu* menu, const QString& prefix, QList<MenuEntry>* enabled, QStringList* faults) {
  QStringList shown;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->isVisible()) shown << QString(a->text()).remove('&').trimmed();
  for (const QString& fault : HeardAlike(shown, QStringLiteral("entries")))
    *faults << (prefix.isEmpty() ? fault : QStringLiteral("in \"%1\": %2").arg(prefix, fault));
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QString text = QString(a->text()).remove('&').trimmed();
    const QString path = prefix.isEmpty() ? text : prefix + " > " + text;
    if (a->menu()) {
      ReadMenu(a->menu(), path, enabled, faults);
      continue;
    }
    if (!a->isEnabled()) continue;
    if (text.isEmpty())
      *faults << QStringLiteral("an empty entry is enabled (after \"%1\")").arg(prefix);
    else
      *enabled << MenuEntry{path, a};
  }
}

// Presses the right button at `at` over the view; `inside` runs on the menu that opens (a view
// may open it on the event loop's next turn). Any other menu that opens meanwhile (a command's
// own) is closed. False when no menu opened.
bool OpenMenu(QAbstractItemView* view, QPoint at, const std::function<void(QMenu*)>& inside) {
  bool opened = false, busy = false;
  QPointer<QMenu> current;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu == current) return;
    if (opened || busy) {
      menu->close();
      return;
    }
    opened = busy = true;
    current = menu;
    inside(menu);
    busy = false;
    if (current && current->isVisible()) current->close();
  });
  watch.start();
  QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
  for (int turn = 0; turn < 5 && !opened; ++turn) QCoreApplication::processEvents();
  if (!opened && view) {
    // A view that opens its menu on the context-menu request the window system makes of the
    // right button.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &request);
    for (int turn = 0; turn < 5 && !opened; ++turn) QCoreApplication::processEvents();
  }
  watch.stop();
  return opened;
}

// Closes what an entry left open: a popup, and windows that were not there before.
void CloseNewWindows(const QList<QWidget*>& before) {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (!before.contains(top) && top->isVisible()) top->close();
}

// The context menus of the window's views, each in the three states: the faults, and in
// `chosen` every entry chosen.
QStringList SweepMenus(QWidget* window, QStringList* chosen) {
  QStringList faults;
  QList<QPointer<QAbstractItemView>> views;
  for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
    if (test::Showing(v) && v->isEnabled() && !test::IsPartOfCompound(v) && !qobject_cast<QHeaderView*>(v))
      views << v;
  // A view empty at first (a selected list) is swept again once the commands of the others
  // (Select All) have filled it, in the states it now has.
  QList<QPointer<QAbstractItemView>> emptyAtFirst;
  for (const QPointer<QAbstractItemView>& view : views)
    if (view->model() && view->model()->rowCount(view->rootIndex()) == 0) emptyAtFirst << view;
  for (const QPointer<QAbstractItemView>& view : emptyAtFirst)
    if (view) views << view;
  QSet<QString> done;
  for (const QPointer<QAbstractItemView>& view : views) {
    for (const Selected state : {Selected::Nothing, Selected::One, Selected::Everything}) {
      if (!view || !test::Showing(view)) break;
      if (done.contains(test::ControlName(view) + kStateNames[int(state)])) continue;
      const QString where = test::ControlName(view) + ", " + kStateNames[int(state)];
      const std::optional<QPoint> at = SetUp(view, state);
      if (!at) continue;
      QList<MenuEntry> entries;
      QStringList menuFaults;
      if (!OpenMenu(view, *at, [&](QMenu* m) { ReadMenu(m, QString(), &entries, &menuFaults); })) continue;
      done.insert(test::ControlName(view) + kStateNames[int(state)]);
      for (const QString& f : menuFaults) faults << where + ": " + f;
      for (const MenuEntry& entry : entries) {
        if (!view || !test::Showing(view)) break;
        const std::optional<QPoint> again = SetUp(view, state);
        if (!again) break;
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        OpenMenu(view, *again, [&](QMenu*) {
          if (entry.action && entry.action->isEnabled()) {
            *chosen << where + ": " + entry.path;
            entry.action->trigger();
          }
        });
        CloseNewWindows(before);
        window->activateWindow();
        QApplication::setActiveWindow(window);
      }
    }
  }
  return faults;
}

}  // namespace

class ContextMenuSweepTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:

  // A list whose menu has an enabled entry without a text and two entries heard alike: the sweep
  // names both faults and has chosen every enabled entry in each state.
  void theSweepFindsAPlantedEmptyEntry() {
    QWidget window;
    window.setWindowTitle("Quorvel");
    window.resize(300, 400);
    auto* list = new QListWidget(&window);
    list->setObjectName("lstPlanted");
    list->setGeometry(0, 0, 300, 400);
    list->addItems({"one", "two"});
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QMenu menu;
    QAction* count = menu.addAction("Count");
    menu.addAction(QString());
    menu.addAction("&Count...")->setEnabled(false);
    int counted = 0;
    QObject::connect(count, &QAction::triggered, [&counted] { ++counted; });
    QObject::connect(list, &QListWidget::customContextMenuRequested,
                     [&](const QPoint& at) { menu.exec(list->viewport()->mapToGlobal(at)); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList chosen;
    QStringList expected;
    for (const char* state : kStateNames)
      expected << QStringLiteral("lstPlanted, %1: \"Count\" / \"Count...\": 2 entries of this name").arg(state)
               << QStringLiteral("lstPlanted, %1: an empty entry is enabled (after \"\")").arg(state);
    QCOMPARE(SweepMenus(&window, &chosen), expected);
    QCOMPARE(counted, 3);
    QCOMPARE(chosen.size(), 3);
  }

  void everyContextMenuInThreeStates() {
    SweepStart s;
    QVERIFY2(s.Start(), qPrintable(s.error));
    QStringList faults, chosen;
    Walk walk(*s.main, s.answers, [&](const QString& place, QWidget* window) {
      for (const QString& fault : SweepMenus(window, &chosen)) faults << place + ": " + fault;
      s.answers.Clear();
    });
    const QStringList unreached = Unreached(walk);
    qInfo().noquote() << "chosen:" << chosen.size() << "entries\n" << chosen.join("\n");
    QVERIFY2(faults.isEmpty(), qPrintable("\n" + faults.join("\n")));
    QVERIFY2(unreached.isEmpty(), qPrintable("not reached: " + unreached.join(", ")));
    s.Exit();
  }
};

QTEST_MAIN(ContextMenuSweepTest)
#include "ContextMenuSweepTest.moc"
