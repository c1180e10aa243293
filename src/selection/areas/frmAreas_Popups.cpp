// The area step's popup commands (list popups, the area-level popup) and its two auto
// selections.
#include <QAction>
#include <QPoint>

#include "core/Database.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "selection/areas/AreaQueries.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/areas/frmAreas.h"
#include "selection/areas/frmShowDetails.h"
#include "ui/Captions.h"
#include "ui/SelectionSummary.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"

namespace qv::areas {

namespace {

void ShowCount(int count) { ShowMessage(QString::number(count), msg::kOK, msg::kInformation, QString(), false); }

}  // namespace

// Entries 7 and 9 are left out on purpose of the list: PrepareListPopup hides the one and disables
// the other, and this switch must not undo that.
void frmAreas::EnableDisablePopupMenuOptions(bool enable) {
  if (!StepHost()) return;
  const QList<QAction*> e = StepHost()->PopupEntries(QStringLiteral("mnu_popup_ind_sel_Options"));
  for (int i : {0, 1, 2, 3, 4, 5, 6, 8})
    if (i < e.size()) e[i]->setEnabled(enable);
}

// Stops at entry 4, so entry 5 keeps the disabled state that PrepareListPopup gives it.
void frmAreas::EnableDisableAvlPopupMenuOptions(bool enable) {
  if (!StepHost()) return;
  const QList<QAction*> e = StepHost()->PopupEntries(QStringLiteral("mnu_popup_ind_avl_Options"));
  for (int i = 0; i <= 4 && i < e.size(); ++i) e[i]->setEnabled(enable);
}

// Sets the entries for one of the two lists; a list other than lstAvailable1 is treated as the
// selected list. Each index is checked against the size, so a shorter menu is tolerated.
void frmAreas::PrepareListPopup(ui::KeyedListView* list) {
  if (!StepHost()) return;
  if (list == lstAvailable1) {
    const QList<QAction*> e = StepHost()->PopupEntries(QStringLiteral("mnu_popup_ind_avl_Options"));
    for (int i : {0, 1, 3})
      if (i < e.size()) e[i]->setEnabled(true);
    if (e.size() > 5) e[5]->setEnabled(false);
    return;
  }
  const QList<QAction*> e = StepHost()->PopupEntries(QStringLiteral("mnu_popup_ind_sel_Options"));
  // For `enabled`, -1 means leave as it is, 0 disables and 1 enables.
  auto set = [&](int i, bool visible, int enabled) {
    if (i >= e.size()) return;
    e[i]->setVisible(visible);
    if (enabled >= 0) e[i]->setEnabled(enabled != 0);
  };
  // Keeps the present visibility and just enables the entry; value() returns null past the end,
  // which guards the e[i] behind it.
  for (int i : {0, 1, 3}) set(i, e.value(i) ? e[i]->isVisible() : true, 1);
  set(4, true, -1);
  set(5, true, 1);
  set(6, true, 1);
  set(7, false, -1);
  set(8, true, -1);
  set(9, true, 0);
}

// An empty list shows its popup with the entries greyed. They are enabled again once ShowPopup
// returns, so the greyed state does not last into the next use of the menu.
void frmAreas::ShowListPopup(ui::KeyedListView* list, const QPoint& at) {
  IStepHost* host = StepHost();
  if (!host) return;
  const bool rows = list->Items().Count() > 0;
  if (list == lstAvailable1) {
    EnableDisableAvlPopupMenuOptions(rows);
    host->ShowPopup(QStringLiteral("mnu_popup_Ind_Avl"), at);
    EnableDisableAvlPopupMenuOptions(true);
  } else {
    EnableDisablePopupMenuOptions(rows);
    host->ShowPopup(QStringLiteral("mnu_pop_ind_selected"), at);
    EnableDisablePopupMenuOptions(true);
  }
}

// Routes by menu name; `level` matters to the area-level menu alone, and an unknown name does
// nothing.
void frmAreas::PopupCommand(const QString& menu, int level, int& index) {
  if (menu == QLatin1String("mnu_popup_ind_avl_Options"))
    Lst_AVL_PopUpMenuOptions(index);
  else if (menu == QLatin1String("mnu_popup_ind_sel_Options"))
    Lst_SEL_PopUpMenuOptions(index);
  else if (menu == QLatin1String("mnu_popup_Area_Options"))
    LST_Area_PopupMenuOptions(level, index);
}

void frmAreas::Lst_AVL_PopUpMenuOptions(int index) {
  switch (index) {
    case 0: AddAvailableAreas(false); break;
    case 1: AddAvailableAreas(true); break;
    case 3: ShowCount(lstAvailable1->Items().Count()); break;
    default: break;
  }
}

// Rows of the list model count from 1, which is why 0 from SelectedItem can stand for "no row" and
// the loop in entry 6 starts at 1.
void frmAreas::Lst_SEL_PopUpMenuOptions(int index) {
  ui::KeyedListModel& m = lstSelected1->Items();
  switch (index) {
    case 0: RemoveSelectedAreas(false); break;
    case 1:
      RemoveSelectedAreas(true);
      // The highlight of the removed rows goes with them; nothing else is to be dismissed.
      lstSelected1->ClearHighlight();
      break;
    case 3: ShowCount(m.Count()); break;
    case 5:
      if (m.Count() > 0) {
        // With no row selected the details are those of the first row.
        const int current = lstSelected1->SelectedItem() ? lstSelected1->SelectedItem() : 1;
        frmShowDetails details(this);
        details.setWindowTitle(SetCaption(QStringLiteral("AREA DETAIL CAPTION")));
        details.DisplayHeirarchyForThisArea(m.Text(current, 1));
        // The dialog lives on the stack, so it has to be run to its end here, before the block
        // closes. It is filled before it is shown.
        responder::Exec(QStringLiteral("frmShowDetails"), &details);
      }
      break;
    case 6:
      if (m.Count() > 0) {
        SummaryList list;
        list.ColumnHeaderCount = m.ColumnCount();
        for (int i = 1; i <= m.Count(); ++i)
          list.ListItems << SummaryListItem{m.Key(i), m.Text(i), m.Tag(i), {m.Text(i, 1)}};
        PrintSelectionSummary(QStringLiteral("AREA"), list, this, 0);
      }
      break;
    default: break;
  }
}

// Adds the areas of one level to the selection, then rebuilds the available list for the selected
// tree node. Levels 0 to 9 and entries 0 and 1 are accepted; entry 1 passes true to
// LevelAreasQuery, entry 0 false.
void frmAreas::LST_Area_PopupMenuOptions(int levelIndex, int entryIndex) {
  if (levelIndex < 0 || levelIndex > 9 || entryIndex < 0 || entryIndex > 1) return;
  lstSelected1->setFocus();
  Hourglass wait;
  StepProgress progress(100);
  const QString key = TV_Areas->SelectedNode();
  const AreaQuery q = LevelAreasQuery(levelIndex, NodeCode(key), entryIndex == 1, PrefsRef().sDataExistsFilter);
  progress.Set(20);
  sql::Recordset rs = cnQuorSel().Query(q.sql, q.parameters);
  if (!rs.IsOpen()) {
    ReportStepFailure(QStringLiteral("LST_Area_PopupMenuOptions"), true);
    return;
  }
  progress.Set(50);
  // Emptied after the query is known to have run, so a failure leaves the available list as it
  // was.
  InitializeListView(lstAvailable1);
  const QList<qint64> nids = NIdsOf(rs);
  if (!nids.isEmpty() && AddAreasToSelection(nids)) {
    progress.Set(60);
    RefillSelectedAreas();
  }
  progress.Set(80);
  // The available list is rebuilt for the node.
  if (TV_Areas->Nodes().ChildCount(key) == 0)
    FillAreasForThisRegion(key == QLatin1String("___") ? QString() : key);
  else
    ListAreasOfCodes(LoadedChildCodes(key));
  progress.Set(90);
}

// Finds out whether indicators and periods are chosen, then lets AskAutoSelect settle which of
// them to use. Both flags are pure output: what the caller puts in is overwritten before it is
// read. A false return means the caller must stop.
bool frmAreas::SelectionConsidered(bool* indicators, bool* periods, bool walkHistory) {
  sql::Connection& cn = cnQuorSel();
  *indicators = !cn.Query(QStringLiteral("SELECT IUSNId FROM _SelIUSNId")).Eof();
  // With every element listed, chosen indicators of a visited indicator step count too.
  if (walkHistory && !*indicators) *indicators = ListedIndicatorsCount();
  *periods = !cn.Query(QStringLiteral("SELECT TimePeriodNId FROM _SelTimePeriod")).Eof();
  const qv::AutoSelectChoice choice = AskAutoSelect(autoselect::kAreas, *indicators, *periods);
  *indicators = choice.first;
  *periods = choice.second;
  return choice.proceed;
}

// Replaces the whole selection by the query's areas, whereas cmdAvlFilter_Click adds to it. An
// empty result is passed to Replace as well. It also counts indicators from the visited step, by
// passing true for walkHistory.
void frmAreas::cmdAllFilter_Click() {
  bool indicators = true, periods = true;
  if (!SelectionConsidered(&indicators, &periods, true)) return;
  lstSelected1->setFocus();
  Hourglass wait;
  StepProgress progress(100);
  const AreaQuery q = AutoSelectQuery(indicators, periods, PrefsRef().sDataExistsFilter);
  progress.Set(30);
  sql::Recordset rs = cnQuorSel().Query(q.sql, q.parameters);
  progress.Set(70);
  // The selection is replaced only by a query that ran: a failure keeps the areas chosen so far.
  if (!rs.IsOpen() || !selection_.Replace(cnQuorSel(), NIdsOf(rs))) {
    ReportStepFailure(QStringLiteral("cmdAllFilter_Click"), true);
    return;
  }
  selection::SelectionStateRef().bSelectionChanged = true;
  InitializeListView(lstSelected1);
  progress.Set(90);
  RefillSelectedAreas();
  progress.Set(100);
  // The redraw brings the highlight in line with the new selection through OnAfterLayerDraw; a
  // hidden map is not redrawn.
  if (AreaMap->isVisible()) AreaMap->refresh();
}

// The auto selection limited to the selected tree node, whose code goes into the query. With
// nothing in the available list it ends before the question is asked.
void frmAreas::cmdAvlFilter_Click() {
  TV_Areas->setFocus();
  if (lstAvailable1->Items().Count() == 0) return;
  bool indicators = true, periods = true;
  if (!SelectionConsidered(&indicators, &periods, false)) return;
  Hourglass wait;
  StepProgress progress(100);
  const QString code = NodeCode(TV_Areas->SelectedNode());
  const AreaQuery q = AutoSelectQuery(indicators, periods, PrefsRef().sDataExistsFilter, &code);
  progress.Set(20);
  sql::Recordset rs = cnQuorSel().Query(q.sql, q.parameters);
  if (!rs.IsOpen()) {
    ReportStepFailure(QStringLiteral("cmdAvlFilter_Click"), true);
    return;
  }
  progress.Set(80);
  const QList<qint64> nids = NIdsOf(rs);
  // No areas found, or none added, leaves the selected list as it stands without a refill.
  if (!nids.isEmpty() && AddAreasToSelection(nids)) {
    progress.Set(90);
    RefillSelectedAreas();
    progress.Set(100);
  }
  if (AreaMap->isVisible()) AreaMap->refresh();
}

}  // namespace qv::areas
