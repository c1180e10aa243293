// The time period step driven like a user on the sample database: the periods listed for each
// DATA_EXISTS mode, every way of choosing and dropping periods with the table checked against
// the list after each step, refused writes, the auto selection over the other two selections,
// the restore at load, the sort buttons, the popups, drops, layout, fonts and the tip.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QtTest>

#include "components/tooltip/clsToolTip.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "shell/frmPrint.h"
#include "TimeFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

int Position(const ui::KeyedListView* list, const QString& text) {
  for (int i = 1; i <= list->Items().Count(); ++i)
    if (list->Items().Text(i) == text) return i;
  return 0;
}

QPoint Centre(ui::KeyedListView* list, int index1) {
  return list->visualRect(list->model()->index(index1 - 1, 0)).center();
}

// Clicks the items with these texts (Ctrl held after the first), as a user highlights them.
void Highlight(ui::KeyedListView* list, const QStringList& texts) {
  list->ClearHighlight();
  bool first = true;
  for (const QString& t : texts) {
    const int i = Position(list, t);
    QVERIFY2(i > 0, qPrintable(t));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier, Centre(list, i));
    first = false;
  }
}

void DoubleClick(ui::KeyedListView* list, const QString& text) {
  const int i = Position(list, text);
  QVERIFY2(i > 0, qPrintable(text));
  const QPoint p = Centre(list, i);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// A drop of `data` on the selected list.
void Drop(frmTime& w, QMimeData* data) {
  QWidget* target = w.lstSelected->viewport();
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  delete data;
}

QMimeData* DragFromAvailable(frmTime& w) {
  QModelIndexList indexes;
  for (int i : w.lstAvailable->Highlighted()) indexes << w.lstAvailable->model()->index(i - 1, 0);
  return w.lstAvailable->model()->mimeData(indexes);
}

// Expected periods of an auto selection, found another way: the periods with at least one
// data row for a chosen IUS (when indicators count) and a chosen area (when areas count).
QStringList PeriodsWithData(bool indicators, bool areas, const QString& dataExistsCondition) {
  QString sql = "SELECT TimePeriodNId, TimePeriod FROM TimePeriod T WHERE EXISTS (SELECT 1 FROM Data D WHERE "
                "D.TimePeriodNId = T.TimePeriodNId";
  if (indicators) sql += " AND D.IUSNId IN (SELECT IUSNId FROM _SelIUSNId)";
  if (areas) sql += " AND D.AreaNId IN (SELECT AreaNId FROM _SelArea)";
  sql += ")";
  if (!dataExistsCondition.isEmpty()) sql += " AND T." + dataExistsCondition;
  return SelectionFixture::Rows(sql);
}

}  // namespace

class frmTimeTest : public QObject {
  Q_OBJECT
 private slots:
  void cleanup() {
    frmAutoSelect::Unload();
    frmAutoSelect::SetIndicatorListCount({});
  }

  void theAvailablePeriodsFollowDataExists() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    const struct {
      int mode;
      QStringList shown;  // descending, as the list opens
    } cases[] = {
        {0, {"2010", "2008", "2004-2005", "2003", "2001'Q1", "2000"}},
        {1, {"2012", "2010", "2008", "2005", "2004-2005", "2003", "2001'Q1", "2000"}},
        {2, {"2012", "2005"}},
    };
    for (const auto& c : cases) {
      SelectionFixture::SetDataExists(c.mode);
      frmTime w;
      QCOMPARE(Texts(w.lstAvailable), c.shown);
      QCOMPARE(w.lstSelected->Items().Count(), 0);
      for (int i = 1; i <= w.lstAvailable->Items().Count(); ++i) {
        QVERIFY(w.lstAvailable->Items().Key(i).startsWith('T'));
        QCOMPARE(w.lstAvailable->Items().SmallIcon(i), 1);
      }
    }
  }

  void everyMoveKeepsTheTableEqualToTheList() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    SelectionFixture::SetDataExists(1);
    RecordingHost host;
    frmTime w;
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ui::KeyedListView* avl = w.lstAvailable;
    ui::KeyedListView* sel = w.lstSelected;

    struct Step {
      const char* what;
      std::function<void()> act;
      QStringList selected;  // as shown, descending
      bool raisesFlag;
    };
    const Step steps[] = {
        {"double click", [&] { DoubleClick(avl, "2003"); }, {"2003"}, true},
        {"double click on a chosen period", [&] { DoubleClick(avl, "2003"); }, {"2003"}, false},
        {"Enter", [&] { Highlight(avl, {"2000", "2001'Q1"}); QTest::keyClick(avl, Qt::Key_Return); },
         {"2003", "2001'Q1", "2000"}, true},
        {"Ctrl+Enter", [&] { Highlight(avl, {"2012"}); QTest::keyClick(avl, Qt::Key_Return, Qt::ControlModifier); },
         {"2003", "2001'Q1", "2000"}, false},
        {"Ctrl+Right", [&] { Highlight(avl, {"2012"}); QTest::keyClick(avl, Qt::Key_Right, Qt::ControlModifier); },
         {"2012", "2003", "2001'Q1", "2000"}, true},
        {"drop from the available list", [&] { Highlight(avl, {"2005", "2008"}); Drop(w, DragFromAvailable(w)); },
         {"2012", "2008", "2005", "2003", "2001'Q1", "2000"}, true},
        {"drop of text from another program", [&] {
           Highlight(avl, {"2010"});
           auto* text = new QMimeData;
           text->setText("2010");
           Drop(w, text);
         }, {"2012", "2008", "2005", "2003", "2001'Q1", "2000"}, false},
        {"Delete", [&] { Highlight(sel, {"2012", "2005"}); QTest::keyClick(sel, Qt::Key_Delete); },
         {"2008", "2003", "2001'Q1", "2000"}, true},
        {"Ctrl+Delete", [&] { Highlight(sel, {"2008"}); QTest::keyClick(sel, Qt::Key_Delete, Qt::ControlModifier); },
         {"2008", "2003", "2001'Q1", "2000"}, false},
        {"Ctrl+Left", [&] { Highlight(sel, {"2001'Q1"}); QTest::keyClick(sel, Qt::Key_Left, Qt::ControlModifier); },
         {"2008", "2003", "2000"}, true},
        {"double click on the selected list", [&] { DoubleClick(sel, "2003"); }, {"2008", "2000"}, true},
        {"popup: choose all", [&] { int i = 0; w.PopupCommand("mnu_popup_ind_avl_Options", 0, i); },
         {"2012", "2010", "2008", "2005", "2004-2005", "2003", "2001'Q1", "2000"}, true},
        {"popup: drop the highlighted", [&] {
           Highlight(sel, {"2010", "2000"});
           int i = 1;
           w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
         }, {"2012", "2008", "2005", "2004-2005", "2003", "2001'Q1"}, true},
        {"popup: choose the highlighted", [&] {
           Highlight(avl, {"2000", "2003"});
           int i = 1;
           w.PopupCommand("mnu_popup_ind_avl_Options", 0, i);
         }, {"2012", "2008", "2005", "2004-2005", "2003", "2001'Q1", "2000"}, true},
        {"popup: drop all", [&] { int i = 0; w.PopupCommand("mnu_popup_ind_sel_Options", 0, i); }, {}, true},
        {"popup: drop all of an empty list", [&] { int i = 0; w.PopupCommand("mnu_popup_ind_sel_Options", 0, i); }, {}, true},
        {"Delete with nothing highlighted", [&] { sel->setFocus(); QTest::keyClick(sel, Qt::Key_Delete); }, {}, true},
    };
    for (const Step& s : steps) {
      App().bSelectionChanged = false;
      s.act();
      QVERIFY2(Texts(sel) == s.selected, qPrintable(QString(s.what) + ": " + Texts(sel).join(',')));
      QVERIFY2(TableRows() == ItemRows(sel), qPrintable(QString(s.what) + ": " + TableRows().join(',')));
      QVERIFY2(App().bSelectionChanged == s.raisesFlag, s.what);
      for (int i = 1; i <= sel->Items().Count(); ++i) QCOMPARE(sel->Items().SmallIcon(i), 2);
    }
    // A chosen period stays in the available list.
    QCOMPARE(avl->Items().Count(), 8);
    QCOMPARE(ErrorCount(), 0);
  }

  void aRefusedWriteChangesNeitherTableNorListAndIsReported() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    SelectionFixture::SetDataExists(1);
    // The selection database refuses the period "2005" and any removal of "2000".
    {
      auto cn = sql::Connection::Open(SelectionDatabasePath());
      QVERIFY(cn->ExecuteScript(
          "CREATE TRIGGER refuse_2005 BEFORE INSERT ON _SelTimePeriod WHEN NEW.TimePeriod = '2005' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
          "CREATE TRIGGER keep_2000 BEFORE DELETE ON _SelTimePeriod WHEN OLD.TimePeriod = '2000' "
          "BEGIN SELECT RAISE(ABORT, 'kept'); END;"));
    }
    RecordingHost host;
    frmTime w;
    QVERIFY(w.AddPeriodToSelection("T1", "2000"));
    QVERIFY(w.AddPeriodToSelection("T2", "2003"));
    const QStringList before = TableRows();
    struct Case {
      const char* what;
      std::function<bool()> act;
      const char* procedure;
    } cases[] = {
        {"one period", [&] { return w.AddPeriodToSelection("T4", "2005"); }, "AddPeriodToSelection"},
        {"all periods", [&] { return w.MoveAvailableToSelected(false); }, "MoveAvailableToSelected"},
        {"the highlighted", [&] {
           w.lstSelected->HighlightAll();
           return w.RemoveSelectedPeriods(true);
         }, "RemoveSelectedPeriods"},
        {"every chosen period", [&] { return w.RemoveSelectedPeriods(false); }, "RemoveSelectedPeriods"},
    };
    for (const Case& c : cases) {
      ClearLastError();
      QVERIFY2(!c.act(), c.what);
      QVERIFY2(TableRows() == before, c.what);
      QVERIFY2(ItemRows(w.lstSelected) == before, c.what);
      QCOMPARE(LastError().procedure, QString(c.procedure));
      QVERIFY2(LastError().forced, c.what);  // the user is told
    }
  }

  void theRestoreAtLoadShowsTheStoredTexts() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    QVERIFY(cnQuorSel().Execute("INSERT INTO _SelTimePeriod VALUES (1, 'Year 2000'), (3, '2004-2005')"));
    for (bool reopened : {false, true}) {
      App().bDatabaseOpened = reopened;
      App().bSelectionChanged = false;
      frmTime w;
      QCOMPARE(Texts(w.lstSelected), reopened ? QStringList({"Year 2000", "2004-2005"}) : QStringList());
      QCOMPARE(App().bSelectionChanged, reopened);
    }
  }

  void autoSelectionOverTheOtherSelections() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    responder::ScopedResponder answers;
    const struct {
      const char *ius, *areas;
    } selections[] = {{"0", "0"}, {"IUSNId IN (1, 4)", "0"}, {"0", "AreaNId IN (2, 5, 9)"},
                      {"IUSNId = 2", "AreaNId IN (3, 7)"}, {"1=1", "1=1"}};
    for (int mode : {0, 1, 2}) {
      for (const auto& s : selections) {
        SelectionFixture::SetDataExists(mode);
        QVERIFY(SelectionFixture::Select(s.ius, s.areas, "TimePeriod = '2012'"));
        w.lstSelected->Items().Clear();
        w.lstSelected->Items().Add("T7", "2012");
        const bool ind = QString(s.ius) != "0", area = QString(s.areas) != "0";
        // The dialog asks when there is something to ask; OK keeps its options.
        if (ind || area) answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
          static_cast<frmAutoSelect*>(d)->cmdOK->click();
          return {};
        });
        App().bSelectionChanged = false;
        w.cmdAllFilter->click();
        const QString label = QString("DATA_EXISTS %1, ius %2, areas %3").arg(mode).arg(s.ius, s.areas);
        const QStringList expected = PeriodsWithData(ind, area, App().sDataExistsFilter);
        QVERIFY2(TableRows() == expected, qPrintable(label + ": " + TableRows().join(',')));
        QVERIFY2(ItemRows(w.lstSelected) == expected, qPrintable(label));
        QVERIFY2(App().bSelectionChanged, qPrintable(label));
        if (mode == 1 && !ind && !area) QCOMPARE(expected.size(), 7);  // every period with data
        if (mode == 2) QVERIFY2(expected == QStringList({"4|2005"}) || expected.isEmpty(), qPrintable(label));
      }
    }
    QCOMPARE(answers.Unanswered(), QStringList());
    QCOMPARE(answers.Pending(), 0);

    // Both options cleared in the dialog: every period with data.
    SelectionFixture::SetDataExists(0);
    QVERIFY(SelectionFixture::Select("IUSNId = 2", "AreaNId = 3", "0"));
    answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
      auto* f = static_cast<frmAutoSelect*>(d);
      f->chkOptOne->setChecked(false);
      f->chkOptTwo->setChecked(false);
      f->cmdOK->click();
      return {};
    });
    w.cmdAllFilter->click();
    QCOMPARE(TableRows(), PeriodsWithData(false, false, App().sDataExistsFilter));
  }

  void aCancelledOrFailedAutoSelectionKeepsTheSelection() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    QVERIFY(SelectionFixture::Select("IUSNId = 2", "0", "0"));
    QVERIFY(w.AddPeriodToSelection("T1", "2000"));
    const QStringList before = TableRows();
    responder::ScopedResponder answers;

    App().bSelectionChanged = false;
    answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
      static_cast<frmAutoSelect*>(d)->CmdCancel->click();
      return {};
    });
    w.cmdAllFilter->click();
    QCOMPARE(TableRows(), before);
    QCOMPARE(ItemRows(w.lstSelected), before);
    QVERIFY(!App().bSelectionChanged);

    // The query cannot run: nothing is emptied and the user is told.
    App().bShowAutoSelectForm = false;
    App().sDataExistsFilter = "NoSuchColumn <> 0 ";
    ClearLastError();
    w.cmdAllFilter->click();
    QCOMPARE(TableRows(), before);
    QCOMPARE(ItemRows(w.lstSelected), before);
    QVERIFY(!App().bSelectionChanged);
    QCOMPARE(LastError().procedure, QString("cmdAllFilter_Click"));
    QVERIFY(LastError().forced);

    // A period the table refuses: the old selection stays whole.
    SelectionFixture::SetDataExists(1);
    {
      auto cn = sql::Connection::Open(SelectionDatabasePath());
      QVERIFY(cn->Execute("CREATE TRIGGER refuse_2003 BEFORE INSERT ON _SelTimePeriod WHEN NEW.TimePeriod = '2003' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    ClearLastError();
    w.cmdAllFilter->click();
    QCOMPARE(TableRows(), before);
    QCOMPARE(ItemRows(w.lstSelected), before);
    QVERIFY(!App().bSelectionChanged);
    QVERIFY(LastError().forced);
  }

  void anEmptyIndicatorTableWithAListOfAllElementsFindsNoPeriod() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    SelectionFixture::SetDataExists(1);
    QVERIFY(SelectionFixture::Select("0", "0", "1=1"));
    App().sNavigationHistory = {"frmIndicators", "frmTime"};
    frmAutoSelect::SetIndicatorListCount([] { return 2; });
    App().bShowAutoSelectForm = false;
    w.cmdAllFilter->click();
    // The chosen indicators have no data rows, so no period has data for them.
    QCOMPARE(TableRows(), QStringList());
    QCOMPARE(w.lstSelected->Items().Count(), 0);
    QVERIFY(App().bSelectionChanged);
  }

  void sortButtonsToggleTheOrderAndThePicture() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    SelectionFixture::SetDataExists(2);
    RecordingHost host;
    frmTime w;
    w.resize(800, 500);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(w.AddPeriodToSelection("T1", "2000"));
    QVERIFY(w.AddPeriodToSelection("T2", "2003"));
    const QString asc = App().sSortAscIcon, des = App().sSortDesIcon;
    QVERIFY(!asc.isEmpty() && !des.isEmpty());
    QCOMPARE(w.cmdAvailableIcon->property("picture").toString(), des);
    QVERIFY(!w.cmdAvailableIcon->icon().isNull());
    const struct {
      QPushButton* button;
      ui::KeyedListView* list;
      QStringList ascending, descending;
    } cases[] = {
        {w.cmdSortButtons[0], w.lstAvailable, {"2005", "2012"}, {"2012", "2005"}},
        {w.cmdAvailableIcon, w.lstAvailable, {"2005", "2012"}, {"2012", "2005"}},
        {w.cmdSortButtons[1], w.lstSelected, {"2000", "2003"}, {"2003", "2000"}},
        {w.cmdSelectedIcon, w.lstSelected, {"2000", "2003"}, {"2003", "2000"}},
    };
    for (const auto& c : cases) {
      QPushButton* icon = c.list == w.lstAvailable ? w.cmdAvailableIcon : w.cmdSelectedIcon;
      QCOMPARE(Texts(c.list), c.descending);
      QTest::mouseClick(c.button, Qt::LeftButton);
      QCOMPARE(Texts(c.list), c.ascending);
      QCOMPARE(icon->property("picture").toString(), asc);
      QVERIFY(c.list->hasFocus());
      // New items follow the order in force.
      QTest::mouseClick(c.button, Qt::LeftButton);
      QCOMPARE(Texts(c.list), c.descending);
      QCOMPARE(icon->property("picture").toString(), des);
    }
  }

  void popupsAreSetUpForThisStepAndTheirCommandsWork() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    SelectionFixture::SetDataExists(0);
    RecordingHost host;
    frmTime w;
    w.resize(800, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    responder::ScopedResponder answers;
    QString duringShow;
    host.whileShown = [&](const QString&) { duringShow = RecordingHost::States(host.selected); };

    // The selected list's popup on an empty list: choose, count and print are off while it shows.
    QTest::mouseClick(w.lstSelected->viewport(), Qt::RightButton);
    QCOMPARE(host.popups, QStringList{"mnu_pop_ind_selected"});
    QCOMPARE(duringShow, QString("vd vd vd vd vd vd vd hd vd vd ve ve"));
    QCOMPARE(RecordingHost::States(host.selected), QString("ve ve ve ve ve vd ve hd ve vd ve ve"));
    // A left press prepares the entries without showing the popup.
    QTest::mouseClick(w.lstAvailable->viewport(), Qt::LeftButton);
    QCOMPARE(RecordingHost::States(host.available), QString("ve ve ve ve ve vd"));
    QTest::mouseClick(w.lstAvailable->viewport(), Qt::RightButton);
    QCOMPARE(host.popups, QStringList({"mnu_pop_ind_selected", "mnu_popup_Ind_Avl"}));

    // Counts, and the entries that do nothing in this step.
    QVERIFY(w.AddPeriodToSelection("T2", "2003"));
    for (int index : {2, 4, 5}) {
      int i = index;
      w.PopupCommand("mnu_popup_ind_avl_Options", 0, i);
    }
    for (int index : {2, 4, 5, 7, 9, 11}) {
      int i = index;
      w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    }
    QCOMPARE(TableRows(), QStringList{"2|2003"});
    answers.Queue("*", "OK");
    int i = 3;
    w.PopupCommand("mnu_popup_ind_avl_Options", 0, i);
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    QCOMPARE(answers.ShownKeys(), QStringList({"6", "1"}));

    // Print: the chosen periods under the time heading, in the preview.
    QStringList shown;
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<frmPrint*>(QApplication::activeModalWidget());
      if (!dlg) return;
      const sheet::Sheet& s = *dlg->View()->Current();
      for (int r = 1; r <= s.LastUsedRow(); ++r) shown << s.DisplayText(r, 1);
      dlg->OKButton()->click();
    });
    i = 6;
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    QCOMPARE(shown, QStringList({GetString("Comm_Time"), "2003"}));
    // With an empty list print does nothing.
    i = 0;
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    i = 6;
    bool previewed = false;
    QTimer::singleShot(0, [&] {
      if (auto* dlg = QApplication::activeModalWidget()) {
        previewed = true;
        dlg->close();
      }
    });
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, i);
    QVERIFY(!previewed);
  }

  void clickedItemsShowInTheStatusBar() {
    SelectionFixture fx("English [en]", kTimePatch);
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    w.resize(800, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Highlight(w.lstAvailable, {"2008"});
    QCOMPARE(host.status, QString("2008"));
    QVERIFY(w.MoveAvailableToSelected(false));
    Highlight(w.lstSelected, {"2003"});
    QCOMPARE(host.status, QString("2003"));
    // After a removal the list's current item is highlighted and shown.
    QTest::keyClick(w.lstSelected, Qt::Key_Delete);
    const int current = w.lstSelected->SelectedItem();
    QVERIFY(current > 0);
    QVERIFY(w.lstSelected->IsHighlighted(current));
    QCOMPARE(host.status, w.lstSelected->Items().Text(current));
  }

  void layoutFollowsTheWindowAndSurvivesATinyOne() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    RecordingHost host;
    frmTime w;
    w.resize(TwipsToPx(12000), TwipsToPx(7500));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto tw = [](int px) { return PxToTwips(px); };
    QCOMPARE(w.SSSplitter1->geometry(), QRect(TwipsToPx(-10), TwipsToPx(480), TwipsToPx(12000 - 80), TwipsToPx(7500 - 650)));
    QCOMPARE(w.picTop->height(), TwipsToPx(465));
    const int P = tw(w.picLVContainer[0]->width());
    QVERIFY(std::abs(w.picLVContainer[0]->width() - w.picLVContainer[1]->width()) <= 2);
    QCOMPARE(w.cmdSortButtons[0]->width(), TwipsToPx(P - 490 - 490 - 35));
    QCOMPARE(w.lstAvailable->y(), w.cmdSortButtons[0]->height());
    QCOMPARE(w.cmdAvailableIcon->x(), TwipsToPx(tw(w.cmdSortButtons[0]->x()) + tw(w.cmdSortButtons[0]->width()) - 10));
    QCOMPARE(w.cmdAllFilter->x(), TwipsToPx(tw(w.cmdAvailableIcon->x()) + 490 - 3));  // overlapping it
    QCOMPARE(w.cmdSelectedIcon->x(), TwipsToPx(tw(w.cmdSortButtons[1]->x()) + tw(w.cmdSortButtons[1]->width()) + 7));
    QVERIFY(w.lstAvailable->geometry().bottom() <= w.picLVContainer[0]->height());
    // Dragging the splitter lays the panes out again.
    w.SSSplitter1->setSizes({w.SSSplitter1->width() / 3, 2 * w.SSSplitter1->width() / 3});
    QCoreApplication::processEvents();
    QCOMPARE(w.cmdSortButtons[1]->width(), TwipsToPx(tw(w.picLVContainer[1]->width()) - 490 - 55));
    // Far too small: no error, the window still answers.
    ClearLastError();
    w.resize(30, 20);
    QCoreApplication::processEvents();
    QCOMPARE(ErrorCount(), 0);
  }

  void captionsFontsAndTheAutoSelectTip() {
    const struct {
      const char* language;
      bool customControls;
      bool useDefaultSize;
      int listSize;  // 0: the interface font's size stays
    } cases[] = {
        {"English [en]", true, true, 0},
        {"French [fr]", true, true, 11},
        {"French [fr]", true, false, 0},
        {"French [fr]", false, true, 11},
    };
    for (const auto& c : cases) {
      SelectionFixture fx(c.language);
      QVERIFY2(fx.ok, qPrintable(fx.lastError));
      App().bUseCustomControls = c.customControls;
      App().bUseDefaultFontSize = c.useDefaultSize;
      App().sDefaultFont = "Courier New";
      App().iDefaultFontSize = 11;
      App().sFontName = "Liberation Sans";
      App().iFontSize = 9;
      RecordingHost host;
      frmTime w;
      w.resize(800, 500);
      const QString label = QString("%1 custom %2 size %3").arg(c.language).arg(c.customControls).arg(c.useDefaultSize);
      QCOMPARE(w.cmdSortButtons[0]->text(), GetString("AVAILABLE"));
      QCOMPARE(w.cmdSortButtons[1]->text(), GetString("SELECTED"));
      QVERIFY2(w.lstAvailable->font().family() == "Courier New", qPrintable(label));
      QVERIFY2(w.lstSelected->font().pointSize() == (c.listSize ? c.listSize : 9), qPrintable(label));
      const QString tip = GetString("Auto Select");
      QVERIFY(!tip.isEmpty());
      if (c.customControls) {
        QVERIFY2(w.ToolTip(), qPrintable(label));
        QCOMPARE(w.ToolTip()->ToolText(w.cmdAllFilter), tip);
        QCOMPARE(w.cmdAllFilter->toolTip(), QString());
      } else {
        QVERIFY2(!w.ToolTip(), qPrintable(label));
        QCOMPARE(w.cmdAllFilter->toolTip(), tip);
      }
      QCOMPARE(w.cmdAllFilter->accessibleName(), tip);
      QVERIFY(!w.cmdAllFilter->icon().isNull());
    }
  }
};

QTEST_MAIN(frmTimeTest)
#include "frmTimeTest.moc"
