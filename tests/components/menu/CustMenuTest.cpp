// The menu library on real windows: installation records, font members, and the conversion of
// a popup while it is open and its restoring when it closes.
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

#include "components/menu/MenuRecords.h"
#include "components/menu/clsCustomMenu.h"

using namespace qv;

namespace {

// A window with a menu bar of two menus; the second holds one item of every marker kind.
struct MarkedWindow {
  QMainWindow w;
  QMenu* file;
  QMenu* opts;
  QAction *sep, *legend, *numbered, *reserved, *plain, *native, *sub;
  MarkedWindow() {
    file = w.menuBar()->addMenu("File");
    file->addAction("Open");
    opts = w.menuBar()->addMenu("Options");
    sep = opts->addAction("-Layers");
    legend = opts->addAction("#Legend");
    numbered = opts->addAction("&1 Sample.mdb");
    reserved = opts->addAction("!Reserved");
    plain = opts->addAction("Print");
    plain->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    native = opts->addSeparator();
    sub = opts->addMenu("More")->menuAction();
    w.resize(400, 300);
  }
};

}  // namespace

class CustMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void installRecords() {
    clsCustomMenu menu;
    QVERIFY(!menu.Uninstall(nullptr));
    MarkedWindow a, b;
    QVERIFY(!menu.Uninstall(&a.w));  // nothing installed in this thread yet
    QVERIFY(menu.Install(nullptr));
    QCOMPARE(coolmenu::WindowCount(), 0);
    QCOMPARE(coolmenu::ImageSize(), 16);

    QVERIFY(menu.Install(&a.w));
    QVERIFY(menu.Install(&a.w));  // the second installation replaces the first
    QCOMPARE(coolmenu::WindowCount(), 1);
    QVERIFY(coolmenu::ItemRecords());
    QCOMPARE(coolmenu::ItemRecords()->Count(), 2);  // the two menu-bar items
    WndCoolMenu* rec = coolmenu::WindowRecord(&a.w);
    QVERIFY(rec);
    QCOMPARE(rec->MainPopedIndex, -1);
    QCOMPARE(rec->CountMenuHeads(), 0);
    QVERIFY(coolmenu::RecordOf(a.file->menuAction())->bMainMenu);

    QVERIFY(menu.Install(&b.w));
    QCOMPARE(coolmenu::WindowCount(), 2);
    QMainWindow never;
    QVERIFY(menu.Uninstall(&never));  // not installed while others are: nothing removed
    QCOMPARE(coolmenu::WindowCount(), 2);
    QVERIFY(menu.Uninstall(&a.w));
    QVERIFY(menu.Uninstall(&b.w));
    QCOMPARE(coolmenu::WindowCount(), 0);
    QVERIFY(!coolmenu::ItemRecords());  // released with the last window
    QCOMPARE(a.w.menuBar()->style(), QApplication::style());

    // Installing again after the last removal starts over.
    QVERIFY(menu.Install(&a.w));
    QCOMPARE(coolmenu::ItemRecords()->Count(), 2);
    QVERIFY(menu.Uninstall(&a.w));
  }

  void fontMembers() {
    clsCustomMenu menu;
    MarkedWindow a;
    QMainWindow other;
    QCOMPARE(menu.FontSize(&other), 0);
    QCOMPARE(menu.FontName(&other), QString());
    QCOMPARE(menu.FontSize(&other, 12), 12);  // setting on a window that is not installed

    QVERIFY(menu.Install(&a.w));
    QCOMPARE(menu.FontSize(&a.w), 8);
    QCOMPARE(menu.FontName(&a.w, QString("Liberation Serif")), QString("Liberation Serif"));
    QCOMPARE(menu.FontSize(&a.w, 12), 12);
    QCOMPARE(menu.FontCharset(&a.w, 161), qint16(161));
    QCOMPARE(menu.FontCharset(&a.w), qint16(0));  // no value sets 0
    QCOMPARE(coolmenu::WindowRecord(&a.w)->FontCharset(), qint16(0));
    QCOMPARE(a.w.menuBar()->font().family(), QString("Liberation Serif"));
    QCOMPARE(a.w.menuBar()->font().pointSize(), 12);
    QVERIFY(!a.w.menuBar()->font().bold());
    menu.FontBold(true);
    menu.FontName(&a.w, QString("Liberation Sans"));  // bold applies when the font is next built
    QVERIFY(a.w.menuBar()->font().bold());
    menu.FontBold(false);
    QVERIFY(menu.Uninstall(&a.w));
  }

  void popupConvertedWhileOpen() {
    clsCustomMenu menu;
    MarkedWindow a;
    a.w.show();
    QVERIFY(menu.Install(&a.w));
    const int barRecords = coolmenu::ItemRecords()->Count();

    a.opts->popup(a.w.mapToGlobal(QPoint(10, 30)));
    QTRY_VERIFY(a.opts->isVisible());
    QVERIFY(a.sep->isSeparator());
    QCOMPARE(a.sep->text(), QString("Layers"));
    QCOMPARE(a.legend->text(), QString("Legend"));
    QVERIFY(a.legend->isCheckable());
    QCOMPARE(a.numbered->text(), QString("&1 Sample.mdb"));
    QVERIFY(coolmenu::RecordOf(a.numbered)->bAsMark);
    QVERIFY(!coolmenu::RecordOf(a.numbered)->bAsCheck);
    QVERIFY(coolmenu::RecordOf(a.sub)->bTrueSub);
    QCOMPARE(a.opts->actionGeometry(a.reserved).height(), 0);  // "!" takes no space
    QVERIFY(a.opts->actionGeometry(a.plain).height() > 0);
    QCOMPARE(coolmenu::ItemRecords()->Count(), barRecords + 7);
    QCOMPARE(coolmenu::WindowRecord(&a.w)->MainPopedIndex, -2);
    QVERIFY(!a.opts->grab().isNull());  // every kind of item is drawn

    a.opts->hide();
    QCOMPARE(a.sep->text(), QString("-Layers"));
    QVERIFY(!a.sep->isSeparator());
    QCOMPARE(a.legend->text(), QString("#Legend"));
    QCOMPARE(a.numbered->text(), QString("*&1 Sample.mdb"));
    QCOMPARE(a.reserved->text(), QString("!Reserved"));
    QCOMPARE(a.plain->text(), QString("Print"));
    QVERIFY(a.native->isSeparator());
    QCOMPARE(a.native->text(), QString());
    QCOMPARE(coolmenu::ItemRecords()->Count(), barRecords);
    QCOMPARE(coolmenu::WindowRecord(&a.w)->MainPopedIndex, -1);
    QVERIFY(menu.Uninstall(&a.w));
  }

  // Captions sit at the left (or, right to left, at the right) and shortcuts at the other side.
  void rightToLeftSwapsCaptionAndShortcut() {
    clsCustomMenu menu;
    QMainWindow w;
    QMenu* m = w.menuBar()->addMenu("File");
    m->addAction("A much wider caption than the other");
    QAction* item = m->addAction("Ab");
    QAction* withKey = m->addAction("Cd\tCtrl+Q");
    w.show();
    QVERIFY(menu.Install(&w));
    // Leftmost and rightmost dark pixel of an item's row.
    auto inkSpan = [m](QAction* a) {
      m->popup(QPoint(10, 10));
      const QImage img = m->grab().toImage();
      const QRect r = m->actionGeometry(a);
      int lo = r.right(), hi = r.left();
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
          if (qGray(img.pixel(x, y)) < 100) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
          }
      m->hide();
      return std::make_pair(lo - r.left(), r.right() - hi);
    };
    const auto ltr = inkSpan(item);
    QVERIFY2(ltr.first < 30 && ltr.second > 60, qPrintable(QString("%1 %2").arg(ltr.first).arg(ltr.second)));
    const auto ltrKey = inkSpan(withKey);
    QVERIFY(ltrKey.first < 30 && ltrKey.second < 30);  // caption left, shortcut right
    menu.RightToLeft(true);
    const auto rtl = inkSpan(item);
    QVERIFY2(rtl.first > 60 && rtl.second < 30, qPrintable(QString("%1 %2").arg(rtl.first).arg(rtl.second)));
    menu.RightToLeft(false);
    QVERIFY(menu.Uninstall(&w));
  }

  void accessKeysOfAnOpenPopup() {
    clsCustomMenu menu;
    QMainWindow w;
    QMenu* m = w.menuBar()->addMenu("File");
    QAction* first = m->addAction("&Alpha");
    QAction* second = m->addAction("&another");
    QAction* beta = m->addAction("&Beta");
    QSignalSpy triggered(beta, &QAction::triggered);
    w.show();
    QVERIFY(menu.Install(&w));
    m->popup(QPoint(10, 10));
    QTRY_VERIFY(m->isVisible());
    QTest::keyClick(m, Qt::Key_A, Qt::NoModifier);
    QCOMPARE(m->activeAction(), first);
    QTest::keyClick(m, Qt::Key_A, Qt::NoModifier);
    QCOMPARE(m->activeAction(), first);  // a second press does not move on
    m->setActiveAction(second);
    QTest::keyClick(m, Qt::Key_A, Qt::NoModifier);
    QCOMPARE(m->activeAction(), second);
    QTest::keyClick(m, Qt::Key_B, Qt::NoModifier);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!m->isVisible());
    QCOMPARE(beta->text(), QString("&Beta"));
    QVERIFY(menu.Uninstall(&w));
  }

  // An entry of a submenu chosen by its access key closes every menu of the chain, as a click
  // does: a context menu (opened on its own) and a menu of the bar alike.
  void anAccessKeyInASubmenuClosesTheWholeChain() {
    for (const bool fromBar : {false, true}) {
      clsCustomMenu menu;
      QMainWindow w;
      QMenu* top = w.menuBar()->addMenu("&Area");
      top->addAction("&Expand");
      QMenu* level = top->addMenu("Select &Countries");
      level->addAction("Select &All Countries");
      QAction* data = level->addAction("Select Countries Where &Data Exist");
      QSignalSpy triggered(data, &QAction::triggered);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QVERIFY(menu.Install(&w));
      if (fromBar) {
        QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
      } else {
        top->popup(w.mapToGlobal(QPoint(40, 60)));
      }
      QTRY_VERIFY(top->isVisible());
      QTest::keyClick(top, Qt::Key_C);
      QTRY_VERIFY(level->isVisible());
      QTest::keyClick(level, Qt::Key_D);
      QCOMPARE(triggered.count(), 1);
      QVERIFY(!level->isVisible());
      QVERIFY2(!top->isVisible(), fromBar ? "from the bar" : "context menu");
      QVERIFY(!w.menuBar()->activeAction() || !w.menuBar()->activeAction()->menu()->isVisible());
      QVERIFY(menu.Uninstall(&w));
    }
  }

  void imagesByTag() {
    clsCustomMenu menu;
    MarkedWindow a;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    MenuImageList images;
    images.ListImages = {{"", QIcon(red)}, {"print", QIcon(red)}, {"LEG", QIcon(red)}};
    a.w.show();
    QVERIFY(menu.Install(&a.w, nullptr, &images));
    QCOMPARE(coolmenu::RecordOf(a.opts->menuAction())->iButton, qint16(-1));  // never on the bar
    a.opts->popup(a.w.mapToGlobal(QPoint(10, 30)));
    QTRY_VERIFY(a.opts->isVisible());
    QCOMPARE(coolmenu::RecordOf(a.plain)->iButton, qint16(1));
    QCOMPARE(coolmenu::RecordOf(a.legend)->iButton, qint16(2));
    QCOMPARE(coolmenu::RecordOf(a.numbered)->iButton, qint16(-1));
    // The image is drawn in the image column of its row.
    const QImage img = a.opts->grab().toImage();
    const QRect r = a.opts->actionGeometry(a.plain);
    QCOMPARE(QColor(img.pixel(r.left() + 9, r.center().y())), QColor(Qt::red));
    a.opts->hide();
    QVERIFY(menu.Uninstall(&a.w));
  }

  void helpCallback() {
    clsCustomMenu menu;
    MarkedWindow a;
    HelpCallBack help;
    QSignalSpy spy(&help, &HelpCallBack::MenuHelp);
    bool enabled = true;
    help.RaiseHelpEvent("Open", "", enabled);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.takeFirst(), (QVariantList{QString("Open"), QString(""), true}));

    a.w.show();
    QVERIFY(menu.Install(&a.w, &help));
    a.plain->setEnabled(false);
    a.opts->popup(a.w.mapToGlobal(QPoint(10, 30)));
    QTRY_VERIFY(a.opts->isVisible());
    emit a.opts->hovered(a.plain);
    emit a.opts->hovered(a.sub);  // a submenu: empty texts
    a.opts->hide();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0), (QVariantList{QString("Print"), QString(""), false}));
    QCOMPARE(spy.at(1), (QVariantList{QString(""), QString(""), true}));
    QVERIFY(menu.Uninstall(&a.w));
  }
};

QTEST_MAIN(CustMenuTest)
#include "CustMenuTest.moc"
