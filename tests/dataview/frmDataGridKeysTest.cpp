// The data grid driven by the keyboard inside the real main window, after the commands that
// build its rows again: the Delete key removes the current row whatever rebuilt the grid. And
// the data view after a long read stopped by Esc whose statement goes on to its end on the
// worker: what the user asks for next (an export, the print window, a wizard, a change of the
// series shown, a new query) returns at once and waits behind the statement, never on the
// window's thread.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/State.h"
#include "dataview/DataStepInMainWindow.h"
#include "dataview/frmData.h"
#include "maps/wizard/frmMapWizard.h"
#include "platform/responder/Responder.h"
#include "platform/sql/ReadWorker.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/KeyMenus.h"
#include "support/KeyboardWalk.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/WizardFrame.h"
#include "shell/KeyboardInMainWindow.h"
#include "DataViewControls.h"
#include "HeldStoppedRead.h"

using namespace qv;
using namespace qv::test;

namespace {

QWidget* Focused() { return QApplication::focusWidget(); }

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

void WaitWhileWorking(const frmData& data) {
  while (data.Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A wizard, once open, goes through its steps as far as its preview, reading the view's rows.
void WalkToPreview(ui::WizardFrame& wizard) {
  wizard.show();
  if (auto* map = qobject_cast<mapwizard::frmMapWizard*>(&wizard)) QTRY_VERIFY_WITH_TIMEOUT(map->Started(), 30000);
  for (int step = wizard.CurrentStep();
       step < wizard.StepCount() && !wizard.IsGalleryStep(step + 1) && CmdNext(wizard)->isEnabled();
       step = wizard.CurrentStep()) {
    CmdNext(wizard)->click();
    // A step that wants more of the user than Next ends the walk.
    if (!QTest::qWaitFor([&wizard, step] { return wizard.CurrentStep() > step; })) return;
  }
}

}  // namespace

class frmDataGridKeysTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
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
    frmData* data = OpenTwoSeriesOnScreen(*w);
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
      QCOMPARE(grid->Grid().Picture(dataview::colDatavalue, 0), QString("ASC"));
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
    QVERIFY(TabTo(grid));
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

  // A sort stopped by Esc whose statement is still held on the worker: each command asked for
  // then returns while it is held, the view saying that it waits; once the statement has
  // ended the command is carried out. The print window, whose pages read their rows on the page
  // connection, opens at once.
  void commandsAfterAStoppedSortWaitBehindItsStatement_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("text export") << "export";
    QTest::newRow("print") << "print";
    QTest::newRow("table wizard") << "frmTableWizard";
    QTest::newRow("graph wizard") << "frmGraphWizard";
    QTest::newRow("map wizard") << "frmMapWizard";
    QTest::newRow("calculation wizard") << "frmCalculates";
    QTest::newRow("a source excluded") << "exclude";
    QTest::newRow("a new query") << "query";
    QTest::newRow("table wizard, then Esc") << "frmTableWizard, then Esc";
  }
  void commandsAfterAStoppedSortWaitBehindItsStatement() {
    QFETCH(QString, command);
    // Esc while the command waits drops it.
    const bool dropped = command.endsWith(", then Esc");
    command.remove(", then Esc");
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    frmData* data = OpenTwoSeriesOnScreen(*w);
    QVERIFY(data);
    ui::DataGridView* grid = DataGridOf(*data);
    const int rows = grid->Grid().MaxRows();
    QTemporaryDir out;
    const QString file = out.filePath("view.txt");
    bool opened = false;
    for (const char* window : {"frmTableWizard", "frmGraphWizard", "frmMapWizard", "frmCalculates", "frmPrint"})
      r.QueueAction(window, [&opened](QWidget* d) -> QVariant {
        opened = true;
        if (auto* wizard = qobject_cast<ui::WizardFrame*>(d)) WalkToPreview(*wizard);
        return QVariant(0);
      });
    // The page of the command, reached before the sort.
    grid->setFocus(Qt::TabFocusReason);
    if (command.startsWith("frm") && command != "frmCalculates") QVERIFY(PageTo(*data, 7));
    if (command == "frmCalculates") QVERIFY(PageTo(*data, 6));
    if (command == "exclude") {
      QVERIFY(PageTo(*data, 2));
      QVERIFY(TabTo(SelectedListOf(*data, 0)));
    }
    const int sources = SelectedListOf(*data, 0)->Items().Count();
    if (command == "exclude") QVERIFY(sources > 1);
    QWidget* focus = Focused();

    HeldStoppedRead held;
    QVERIFY(held.ok());
    held.Arm();
    QHeaderView* h = grid->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(4) + 4, h->height() / 2));
    QVERIFY(data->Working());
    held.WaitUntilHeld();
    QVERIFY(!held.Released());
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!data->Working());
    if (focus) focus->setFocus(Qt::TabFocusReason);

    if (command == "export") {
      QVERIFY(data->PrintView("PrintDataViewInTEXT", file));
    } else if (command == "print") {
      QVERIFY(PageTo(*data, 0));
      grid->setFocus(Qt::TabFocusReason);
      PressForMenu(*w, "mnu_Data_View_Options", Qt::Key_Menu, Qt::NoModifier,
                   [&w] { w->PopupEntries("mnu_popup_Data_View_Options")[6]->trigger(); });
    } else if (command == "frmCalculates") {
      QCOMPARE(Focused(), static_cast<QWidget*>(CalculateListOf(*data)));
      Press(Qt::Key_Down);
      Press(Qt::Key_Return);
    } else if (command.startsWith("frm")) {
      const int picture = command == "frmTableWizard" ? 0 : command == "frmGraphWizard" ? 1 : 2;
      QVERIFY(TabTo(PresentationOf(*data, picture)));
      Press(Qt::Key_Space);
    } else if (command == "exclude") {
      Press(Qt::Key_Down);
      QVERIFY(SelectedListOf(*data, 0)->SelectedItem() > 0);
      Press(Qt::Key_Delete);
    } else {
      data->EnterStep(true);
    }
    // Returned while the statement is still held.
    QVERIFY2(!held.Released(), "the command waited on the window's thread for the stopped statement");
    if (command == "print") {
      QCOMPARE(r.ShownKeys(), QStringList{"frmPrint"});
      QVERIFY(opened);
      QVERIFY(!data->Working());
    } else {
      QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(r.ShownKeys().join(',')));
      // Waiting, and saying so where nothing else shows it.
      if (command != "exclude") QVERIFY(data->Working());
      if (command.startsWith("frm")) QCOMPARE(test::StatusBar(*w)->PanelText(1), GetString("DATA WORK ENDING"));
    }
    // The window's event loop turns meanwhile.
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    QTRY_VERIFY(turned);
    QVERIFY(!held.Released());
    if (dropped) {
      QVERIFY2(Focused() && data->isAncestorOf(Focused()), Focused() ? qPrintable(Focused()->objectName()) : "no focus");
      Press(Qt::Key_Escape);
      QVERIFY(!data->Working());
      QCOMPARE(test::StatusBar(*w)->PanelText(1), GetString("DATA WORK STOPPED"));
    }
    held.Release();
    WaitWhileWorking(*data);
    QTRY_VERIFY(!QuorSelReads().Abandoned() && !QuorSelReads().Busy());
    QCoreApplication::processEvents();
    if (dropped) {
      QVERIFY(!opened);
    } else if (command == "export") {
      QFile text(file);
      QVERIFY(text.open(QIODevice::ReadOnly));
      QCOMPARE(QString::fromUtf8(text.readAll()).count('\n'), rows + 1);
    } else if (command.startsWith("frm") || command == "print") {
      QTRY_VERIFY(opened);
    } else if (command == "exclude") {
      QCOMPARE(SelectedListOf(*data, 0)->Items().Count(), sources - 1);
      QVERIFY(data->RequeryPending());
    } else {
      QCOMPARE(grid->Grid().MaxRows(), rows);
    }
    // Nothing of the view failed (a wizard's own questions about the sample's maps aside).
    for (const QString& key : r.ShownKeys()) QVERIFY2(!key.startsWith("DATA"), qPrintable(key));
    ExitMainWindow(w, r);
  }

  // A long read started from a control it disables (the most recent data's box, by Space)
  // leaves the focus in the view, where Esc stops it; the box has the focus back afterwards.
  void escStopsAReadStartedFromAControlItDisables() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    frmData* data = OpenTwoSeriesOnScreen(*w);
    QVERIFY(data);
    DataGridOf(*data)->setFocus(Qt::TabFocusReason);
    QCheckBox* box = FiltersCheckOf(*data);
    QVERIFY(TabTo(box));
    HeldStoppedRead held;
    QVERIFY(held.ok());
    held.Arm();
    Press(Qt::Key_Space);
    QVERIFY(data->Working());
    QVERIFY(!box->isEnabled());
    held.WaitUntilHeld();
    QVERIFY2(Focused() && data->isAncestorOf(Focused()), Focused() ? qPrintable(Focused()->objectName()) : "no focus");
    Press(Qt::Key_Escape);
    QVERIFY(!data->Working());
    QVERIFY(!box->isChecked());
    QCOMPARE(Focused(), static_cast<QWidget*>(box));
    held.Release();
    ExitMainWindow(w, r);
  }

  // Ctrl+End in the statistics goes to the last row shown and draws it highlighted, also when
  // the keyboard is on that row already (a second Ctrl+End, or from its name after Home): the
  // row the user is on never loses its highlight.
  void statisticsCtrlEndLeavesTheLastRowHighlighted_data() {
    QTest::addColumn<QString>("database");
    QTest::newRow("Sample") << "Sample";
    QTest::newRow("Uneven") << "Uneven";
  }
  void statisticsCtrlEndLeavesTheLastRowHighlighted() {
    QFETCH(QString, database);
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    auto* data = qobject_cast<frmData*>(OpenStepByItsButton(*w, r, database, 3));
    QVERIFY(data);
    ui::DataGridView* stats = DataStatsOf(*data);
    DataGridOf(*data)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(data->CurrentDataOption(), 1);
    QTRY_VERIFY(stats->Grid().MaxRows() > 0);
    QCOMPARE(Focused(), static_cast<QWidget*>(stats));
    // The last row shown: a folded group hides its rows.
    int last = stats->Grid().MaxRows();
    while (last > 1 && stats->isRowHidden(last - 1)) --last;
    const QColor highlight = stats->palette().color(QPalette::Active, QPalette::Highlight);
    struct Step {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int row;
    };
    for (const Step& s : {Step{Qt::Key_End, Qt::ControlModifier, last}, Step{Qt::Key_End, Qt::ControlModifier, last},
                          Step{Qt::Key_Home, {}, last}, Step{Qt::Key_End, Qt::ControlModifier, last},
                          Step{Qt::Key_Home, Qt::ControlModifier, 1}, Step{Qt::Key_End, Qt::ControlModifier, last}}) {
      Press(s.key, s.modifiers);
      QCOMPARE(stats->ActiveRow(), s.row);
      QVERIFY2(stats->selectionModel()->isRowSelected(s.row - 1, {}),
               qPrintable(QString("row %1 is not selected whole after key %2").arg(s.row).arg(s.key, 0, 16)));
      // Drawn: the blank end of the row's name cell in the highlight's colour.
      const QRect cell = stats->visualRect(stats->model()->index(s.row - 1, 3));
      const QColor drawn = stats->viewport()->grab().toImage().pixelColor(cell.right() - 2, cell.center().y());
      QVERIFY2(qAbs(qGray(drawn.rgb()) - qGray(highlight.rgb())) < 24 && qAbs(drawn.blue() - highlight.blue()) < 24,
               qPrintable(QString("row %1 drawn in %2, not in the highlight %3")
                              .arg(s.row)
                              .arg(drawn.name(), highlight.name())));
    }
    QVERIFY2(r.ShownKeys().isEmpty(), qPrintable(r.ShownKeys().join(',')));
    ExitMainWindow(w, r);
  }

  // Alt+D from the data grid takes the cursor to the address box with its text selected, in
  // French too, where a menu of the main window carries D as its own access key ("É&dition").
  void altDTakesTheGridToTheAddressBox_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English [en]";
    QTest::newRow("French") << "French [fr]";
  }
  void altDTakesTheGridToTheAddressBox() {
    QFETCH(QString, language);
    QVERIFY(UseInterfaceLanguage(*app_, language));
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QCOMPARE(App().sLanguageCode, language);
    frmData* data = OpenTwoSeriesOnScreen(*w);
    QVERIFY(data);
    ui::DataGridView* grid = DataGridOf(*data);
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_D, Qt::AltModifier);
    QVERIFY2(!QApplication::activePopupWidget(), "Alt+D opened a menu");
    QLineEdit* address = AddressBox(*w)->lineEdit();
    QVERIFY(address->hasFocus());
    QVERIFY(address->hasSelectedText());
    QCOMPARE(address->selectedText(), AddressBox(*w)->currentText());
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(frmDataGridKeysTest)
#include "frmDataGridKeysTest.moc"
