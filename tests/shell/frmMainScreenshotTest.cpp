// A picture of the main window with its menus open, drawn by the menu library: the File menu
// (right-aligned shortcuts, separators, disabled entries), View > Toolbars (check marks) and a
// popup with a captioned separator and a check-box entry. Written to <bin>/menus.png so a
// person can look at it; the test checks that the menus were drawn where they opened.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTextStream>
#include <QtTest>

#include "components/menu/MenuRecords.h"
#include "core/State.h"
#include "shell/frmMain.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/StateReset.h"
#include "ui/LocalizeMenus.h"

using namespace qv;

namespace {

QMap<QString, QString> EnglishTexts() {
  QMap<QString, QString> texts;
  QFile f(qEnvironmentVariable("QUORVEL_SOURCE_DIR") + "/resources/lang/menus.tsv");
  if (f.open(QIODevice::ReadOnly)) {
    QTextStream in(&f);
    in.readLine();
    while (!in.atEnd()) {
      const QStringList cols = in.readLine().split('\t');
      if (cols.size() >= 2) texts.insert(cols[0], cols[1]);
    }
  }
  return texts;
}

// Pops a menu up at a point and paints it onto the canvas at the same place.
void PaintPopup(QPainter& p, QMenu* menu, const QPoint& globalAt, const QPoint& canvasAt) {
  menu->popup(globalAt);
  QTRY_VERIFY(menu->isVisible());
  p.drawPixmap(canvasAt, menu->grab());
}

}  // namespace

class frmMainScreenshotTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void menusDrawnByTheLibrary() {
    ResetApp();
    PrefsRef().sFontName = "Liberation Sans";
    PrefsRef().iFontSize = 9;
    frmMain w;
    const auto texts = EnglishTexts();
    LocalizeMenus(w, [&texts](const QString& key) { return texts.value(key); });
    test::Menu(w, "mnuFilePrint")->setEnabled(true);
    test::Entry<QAction>(w, "mnu_ToolBars_Buttons", 1)->setChecked(false);
    w.resize(720, 420);
    w.setCentralWidget(new QWidget);
    w.centralWidget()->setAutoFillBackground(true);
    w.centralWidget()->setBackgroundRole(QPalette::Base);
    w.move(0, 0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.InstallCustomMenu();

    QPixmap canvas(w.size());
    canvas.fill(Qt::darkGray);
    QPainter p(&canvas);
    p.drawPixmap(0, 0, w.grab());
    const QRect fileRect = w.menuBar()->actionGeometry(test::Menu(w, "mnuFile"));
    const QRect viewRect = w.menuBar()->actionGeometry(test::Menu(w, "mnuView"));
    const QPoint barOrigin = w.menuBar()->mapTo(&w, QPoint(0, 0));

    QMenu* file = test::Menu(w, "mnuFile")->menu();
    PaintPopup(p, file, w.menuBar()->mapToGlobal(fileRect.bottomLeft()), barOrigin + fileRect.bottomLeft());
    const int printHeight = file->actionGeometry(test::Menu(w, "mnuFilePrint")).height();
    file->hide();

    QMenu* view = test::Menu(w, "mnuView")->menu();
    const QPoint viewAt = barOrigin + viewRect.bottomLeft() + QPoint(110, 0);
    PaintPopup(p, view, w.menuBar()->mapToGlobal(viewRect.bottomLeft()), viewAt);
    QMenu* toolbars = test::Menu(w, "mnuViewToolbar")->menu();
    const QRect tbRect = view->actionGeometry(test::Menu(w, "mnuViewToolbar"));
    PaintPopup(p, toolbars, view->mapToGlobal(tbRect.topRight()), viewAt + tbRect.topRight());
    toolbars->hide();
    view->hide();

    // A popup of the kind the library's markers make: captioned separators and marked entries.
    QMenu markers(&w);
    markers.addAction("-Recent databases");
    markers.addAction("&1 Sample.mdb");
    markers.addAction("#Show legend")->setCheckable(true);
    markers.actions().last()->setChecked(true);
    markers.addAction("-Export");
    markers.addAction("Web page\tCtrl+W");
    markers.setStyle(w.menuBar()->style());
    markers.setFont(w.menuBar()->font());
    // Converted the way the library converts the window's own popups.
    QVERIFY(coolmenu::WindowRecord(&w));
    w.menuBar()->addMenu(&markers)->setVisible(false);
    w.UninstallCustomMenu();
    w.InstallCustomMenu();
    PaintPopup(p, &markers, w.mapToGlobal(QPoint(440, 60)), QPoint(440, 60));
    QCOMPARE(markers.actions().first()->text(), QString("Recent databases"));
    QVERIFY(markers.actions().first()->isSeparator());
    markers.hide();
    QCOMPARE(markers.actions().first()->text(), QString("-Recent databases"));
    p.end();

    QVERIFY(printHeight > 0);
    const QString out = qEnvironmentVariable("QUORVEL_BIN_DIR") + "/menus.png";
    QVERIFY(canvas.save(out));
    w.UninstallCustomMenu();
  }
};

QTEST_MAIN(frmMainScreenshotTest)
#include "frmMainScreenshotTest.moc"
