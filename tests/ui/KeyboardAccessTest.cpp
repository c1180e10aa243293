// A view's context menu opened from the keyboard (the Menu key, Shift+F10) starts with its first
// entry that can be chosen current, as a desktop's menus do: Return chooses it at once and the
// arrows move on from it. Separators, hidden and disabled entries are passed over, a first
// entry with a submenu is made current without opening its submenu, and a menu with nothing to
// choose has no current entry.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPoint>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

#include "support/StateReset.h"
#include "ui/KeyboardAccess.h"

namespace {

// The entries of one menu: "-" a separator, "~x" hidden, "!x" disabled, ">x" an entry with a
// submenu; any other text a plain entry.
void Fill(QMenu& menu, const QStringList& entries) {
  for (const QString& e : entries) {
    if (e == "-") {
      menu.addSeparator();
      continue;
    }
    const QString text = e.mid(e.front().isLetter() ? 0 : 1);
    if (e.startsWith('>')) {
      QMenu* sub = menu.addMenu(text);
      sub->addAction("inside");
      continue;
    }
    QAction* a = menu.addAction(text);
    a->setVisible(!e.startsWith('~'));
    a->setEnabled(!e.startsWith('!'));
  }
}

// What the menu showed while open: its current entry's text, and whether a submenu was open.
struct Seen {
  bool opened = false;
  QString current;
  bool submenuOpen = false;
};

// Runs `look` on the open menu once what its opening posted has run, as the user's first key
// would come after it.
void AfterOpening(QMenu& menu, std::function<void()> look) {
  QTimer::singleShot(0, &menu, [&menu, look] { QTimer::singleShot(0, &menu, look); });
}

}  // namespace

class KeyboardAccessTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void aMenuOpenedByKeyStartsAtItsFirstEntry_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("current");
    QTest::newRow("plain entries") << QStringList{"Count", "Information"} << "Count";
    QTest::newRow("separator, hidden and disabled first")
        << QStringList{"-", "~Hidden", "!Disabled", "-", "Undelete All", "Decimals"} << "Undelete All";
    QTest::newRow("a submenu first") << QStringList{">Level", "Count"} << "Level";
    QTest::newRow("nothing to choose") << QStringList{"!Count", "-", "~Hidden"} << QString();
  }
  void aMenuOpenedByKeyStartsAtItsFirstEntry() {
    QFETCH(QStringList, entries);
    QFETCH(QString, current);
    QListWidget list;
    list.addItems({"one", "two"});
    list.setCurrentRow(1);
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setFocus();

    Seen seen;
    qv::ui::OpenMenuByKeyboard(&list, [&entries, &seen](const QPoint& at) {
      QMenu menu;
      Fill(menu, entries);
      AfterOpening(menu, [&menu, &seen] {
        seen.opened = menu.isVisible();
        if (QAction* a = menu.activeAction()) seen.current = a->text();
        for (QMenu* sub : menu.findChildren<QMenu*>()) seen.submenuOpen |= sub->isVisible();
        menu.close();
      });
      menu.exec(at);
    });
    // Each key, and a second opening after the first menu has closed.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}},
                                         std::pair{Qt::Key_F10, Qt::KeyboardModifiers{Qt::ShiftModifier}},
                                         std::pair{Qt::Key_Menu, Qt::KeyboardModifiers{}}}) {
      seen = Seen{};
      QTest::keyClick(&list, key, modifiers);
      const QString which = QKeySequence(key | modifiers).toString();
      QVERIFY2(seen.opened, qPrintable(which + " opened no menu"));
      QCOMPARE(seen.current, current);
      QVERIFY2(!seen.submenuOpen, qPrintable(which + " opened a submenu"));
    }
  }

  // The entry made current is the one Return chooses: nothing runs until then.
  void returnChoosesTheFirstEntry() {
    QListWidget list;
    list.addItems({"one"});
    list.show();
    QApplication::setActiveWindow(&list);
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    QStringList chosen;
    bool chosenBeforeReturn = true;
    qv::ui::OpenMenuByKeyboard(&list, [&](const QPoint& at) {
      QMenu menu;
      menu.addSeparator();
      QAction* sort = menu.addAction("Sort");
      menu.addAction("Count");
      QObject::connect(&menu, &QMenu::triggered, [&](QAction* a) { chosen << a->text(); });
      AfterOpening(menu, [&menu, &chosen, &chosenBeforeReturn, sort] {
        chosenBeforeReturn = !chosen.isEmpty() || menu.activeAction() != sort;
        // Return with no current entry would leave the menu open.
        if (chosenBeforeReturn)
          menu.close();
        else
          QTest::keyClick(&menu, Qt::Key_Return);
      });
      menu.exec(at);
    });
    QTest::keyClick(&list, Qt::Key_Menu);
    QVERIFY2(!chosenBeforeReturn, "the first entry was not current, or ran before Return");
    QCOMPARE(chosen, QStringList{"Sort"});
  }
};

QTEST_MAIN(KeyboardAccessTest)
#include "KeyboardAccessTest.moc"
