// The data grid driven by the keyboard inside the real main window, after the commands that
// build its rows again: the Delete key removes the current row whatever rebuilt the grid.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/Wiring.h"
#include "core/Language.h"
#include "dataview/DataStepInMainWindow.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/KeyMenus.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "DataViewControls.h"

using namespace qv;
using namespace qv::test;

namespace {

QWidget* Focused() { return QApplication::focusWidget(); }

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = Focused();
  QVERIFY(target);
  QTest::keyClick(target, key, modifiers);
}

// Tab (or Shift+Tab) until `wanted` has the focus; false when it is not reached.
bool TabTo(QWidget* wanted, bool backwards = false, int most = 60) {
  for (int i = 0; i < most && Focused() != wanted; ++i)
    QTest::keyClick(Focused(), backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
  return Focused() == wanted;
}

// Ctrl+Page Down or Up until page `page` of the data view is shown.
bool PageTo(const frmData& data, int page) {
  for (int i = 0; i < 9 && data.CurrentDataOption() != page; ++i)
    QTest::keyClick(Focused(), data.CurrentDataOption() < page ? Qt::Key_PageDown : Qt::Key_PageUp,
                    Qt::ControlModifier);
  return data.CurrentDataOption() == page;
}

QStringList RowIds(const ui::DataGridModel& g) {
  QStringList ids;
  for (int row = 1; row <= g.MaxRows(); ++row) ids << g.Text(dataview::colRowNID, row).trimmed();
  return ids;
}

}  // namespace

class frmDataGridKeysTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;
  std::unique_ptr<AppFixture> app_;

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    InstallSubsystemWindows();
  }
  void init() {
    QtStateTest::init();
    app_ = std::make_unique<AppFixture>();
    QVERIFY(app_->ok());
  }
  void cleanup() { app_.reset(); }

  // After each command that builds the grid's rows again, reached by the keyboard, the focus in
  // the grid: Delete removes the current row (and the grid's menu offers Delete for it).
  void deleteTakesTheCurrentRowAfterTheGridIsBuiltAgain_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Undelete All from the Menu key") << "undelete";
    QTest::newRow("sort by the value heading") << "heading";
    QTest::newRow("sort page") << "sort page";
    QTest::newRow("most recent data") << "most recent";
    QTest::newRow("a new query") << "query";
  }
  void deleteTakesTheCurrentRowAfterTheGridIsBuiltAgain() {
    QFETCH(QString, command);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    frmData* data = OpenDataStep(*w);
    QVERIFY(data);
    ui::DataGridView* grid = DataGridOf(*data);
    grid->setFocus(Qt::TabFocusReason);
    if (command == "undelete") {
      Press(Qt::Key_Home, Qt::ControlModifier);
      Press(Qt::Key_Down);
      const int rows = grid->Grid().MaxRows();
      Press(Qt::Key_Delete);
      QCOMPARE(grid->Grid().MaxRows(), rows - 1);
      PressForMenu(*w, "mnu_Data_View_Options", Qt::Key_Menu, Qt::NoModifier,
                   [&w] { w->PopupEntries("mnu_popup_Data_View_Options")[1]->trigger(); });
      QCOMPARE(grid->Grid().MaxRows(), rows);
    } else if (command == "heading") {
      QHeaderView* h = grid->horizontalHeader();
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(4) + 4, h->height() / 2));
      QCOMPARE(grid->Grid().Picture(dataview::colDatavalue, 0), QString("DES"));
    } else if (command == "sort page") {
      QVERIFY(PageTo(*data, 5));
      ui::KeyedListView* fields = AvailableListOf(*data, 3);
      QCOMPARE(Focused(), static_cast<QWidget*>(fields));
      Press(Qt::Key_End);
      Press(Qt::Key_Return);
      QCOMPARE(SelectedListOf(*data, 3)->Items().Count(), 2);
      QVERIFY(PageTo(*data, 0));
      QVERIFY(!data->RequeryPending());
      QVERIFY(data->SortClause().contains("T.[TimePeriod]"));
    } else if (command == "most recent") {
      QVERIFY(TabTo(FiltersCheckOf(*data)));
      Press(Qt::Key_Space);
      QVERIFY(FiltersCheckOf(*data)->isChecked());
    } else {
      data->EnterStep(true);
    }
    QVERIFY(TabTo(grid, true));
    const int rows = grid->Grid().MaxRows();
    QVERIFY(rows > 1);
    const int current = grid->ActiveRow();
    QVERIFY(current >= 1);
    const QString id = grid->Grid().Text(dataview::colRowNID, current).trimmed();
    QVERIFY(!id.isEmpty());
    // The menu opened by the key offers Delete for the current row.
    bool offered = false;
    PressForMenu(*w, "mnu_Data_View_Options", Qt::Key_Menu, Qt::NoModifier,
                 [&w, &offered] { offered = w->PopupEntries("mnu_popup_Data_View_Options")[0]->isEnabled(); });
    QVERIFY2(offered, "the grid's menu has Delete disabled on the current row");
    Press(Qt::Key_Delete);
    QCOMPARE(grid->Grid().MaxRows(), rows - 1);
    QVERIFY2(!RowIds(grid->Grid()).contains(id), qPrintable(id + " is still shown"));
    QCOMPARE(data->RemovedDataRows(), id);
    QVERIFY(r.ShownKeys().isEmpty());
    ExitMainWindow(w, r);
  }

 private:
  // The data step over two series (26 rows), the window of a size that fits the screen.
  frmData* OpenDataStep(frmMain& w) {
    w.resize(780, 560);
    w.move(0, 0);
    frmData* data = OpenDataStepInMainWindow(w, "IUS.IUSNId IN (29, 33)", "A.AreaID LIKE '002%'", "1 = 1");
    if (!data) return nullptr;
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) return nullptr;
    return data;
  }
};

QTEST_MAIN(frmDataGridKeysTest)
#include "frmDataGridKeysTest.moc"
