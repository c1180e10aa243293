// The indicator step's two lists: the available list filled from a classification node or the
// search, and the selected list, kept equal to _SelIUSNId (the table changes first; the list
// follows only when the statement succeeded).
#include <QPushButton>

#include "core/Database.h"
#include "core/Language.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "core/Twips.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/StepErrors.h"
#include "selection/indicators/IndicatorSettings.h"
#include "selection/queries/IndicatorSelection.h"
#include "selection/indicators/frmIndicators.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

namespace qv {

namespace {

// Fills, moves, removes and sorts the rows of the two lists. One preference, lIndicatorSelectBy,
// decides the shape of a row throughout: nonzero gives three columns and the key "I" plus an IUS
// id, zero gives one column and the key "I" plus an indicator GId. A query fills the available
// list, and rows move from there to the selected list by being copied between the models, not read
// again from the database. RebuildSelectedList goes the other way, from the table to the list.
// InitializeListView has to run before rows are added, since it sets the columns that the rows are
// written into.
bool IusMode() { return PrefsRef().lIndicatorSelectBy != 0; }

// Both conditions are needed: with the preference off, a GId such as "-12" is listed in the
// ordinary colour, and so is an empty GId in either case.
bool IsGlobal(const QString& gid) { return PrefsRef().bShowGlobalColor && gid.startsWith(QLatin1Char('-')); }

}  // namespace

// Empties the list as well as setting it up, so the caller fills it afterwards. It leaves sorting
// on in order 0, which ToggleListSortOrder treats as ascending.
void frmIndicators::InitializeListView(ui::KeyedListView* list, const QString& which) {
  Q_UNUSED(which);  // both lists are set up alike
  ui::KeyedListModel& items = list->Items();
  // Not drawn while its columns are set up again; hiding it instead would show it anew each time.
  const bool updates = list->updatesEnabled();
  list->setUpdatesEnabled(false);
  items.Clear();
  items.SetSorted(true);
  items.SetSortOrder(0);
  list->SetMultiSelect(true);
  list->SetHideColumnHeaders(false);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->SetHideSelection(false);
  // Widths are in twips and divided as integers. With w = 6000 the IUS columns are 2900, 1500 and
  // 1500, together 100 less than the list; the single column of the other mode would be 5900.
  const int w = PxToTwips(list->width());
  const bool ius = IusMode();
  const QList<QPair<QString, int>> columns =
      ius ? QList<QPair<QString, int>>{{SetCaption(QStringLiteral("Comm_Indicator")), w / 4 + w / 4 - 100},
                                       {SetCaption(QStringLiteral("Comm_Unit")), w / 4},
                                       {SetCaption(QStringLiteral("Subpop")), w / 4}}
          : QList<QPair<QString, int>>{{SetCaption(QStringLiteral("Comm_Indicator")), w - 100}};
  // Columns that are already as they would be made again are kept: making them anew resets the
  // view and its header once more for nothing.
  bool asMade = items.ColumnCount() == columns.size();
  // The model counts its columns from 1, the wanted ones are counted from 0. Tag and icon are
  // compared too, so a first column no longer marked "ASC" has its columns made again and the
  // heading agrees with the order set above.
  for (int c = 1; asMade && c <= columns.size(); ++c) {
    const bool sortColumn = ius && c == 1;
    asMade = items.ColumnText(c) == columns[c - 1].first && items.ColumnWidth(c) == columns[c - 1].second &&
             items.ColumnTag(c) == (sortColumn ? QStringLiteral("ASC") : QString()) &&
             items.ColumnIcon(c) == (sortColumn ? 1 : 0);
  }
  if (!asMade) {
    items.ClearColumns();
    for (const auto& column : columns) items.AddColumn(column.first, column.second);
    if (ius) {
      items.SetColumnTag(1, QStringLiteral("ASC"));
      items.SetColumnIcon(1, 1);
    }
  }
  if (!ius) list->SetHideColumnHeaders(true);
  list->ApplyColumnWidths();
  // The earlier state is put back rather than true, so a caller that had already stopped the
  // drawing keeps it stopped.
  list->setUpdatesEnabled(updates);
}

// Follows a change of the list's width and leaves the rows alone. The arithmetic has to stay equal
// to that of InitializeListView: if the two differed, the comparison of widths there would fail
// and the columns would be made again at the next fill. A list that has no columns yet is left as
// it is.
void frmIndicators::ResizeListColumns(ui::KeyedListView* list) {
  ui::KeyedListModel& items = list->Items();
  const int w = PxToTwips(list->width());
  if (IusMode()) {
    if (items.ColumnCount() < 3) return;
    items.SetColumnWidth(1, w / 4 + w / 4 - 100);
    items.SetColumnWidth(2, w / 4);
    items.SetColumnWidth(3, w / 4);
  } else {
    if (items.ColumnCount() < 1) return;
    items.SetColumnWidth(1, w - 100);
  }
  list->ApplyColumnWidths();
}

// Writes one row, with the colour decided for each cell by its own GId: a global unit is coloured
// even beside an indicator that is not. Outside IUS mode the unit and subpopulation arguments are
// ignored. A key already listed leaves the existing row untouched.
void frmIndicators::AddListItem(ui::KeyedListView* list, const QString& key, const QString& text,
                                const QString& indicatorGId, const QString& unit, const QString& unitGId,
                                const QString& subpop, const QString& subpopGId) {
  ui::KeyedListModel& items = list->Items();
  if (!items.Add(key, SetCaption(text, nullptr, true), 1, 1).ok()) return;  // listed once per key
  // The position is asked for by key, since in a sorted list the new row need not be the last one.
  // Cells are counted from 0 here, rows from 1.
  const int i = items.IndexOf(key);
  const qint32 global = PrefsRef().lGlobalColor;
  if (IsGlobal(indicatorGId)) items.SetForeColor(i, 0, global);
  if (!IusMode()) return;
  items.SetText(i, 1, SetCaption(unit, nullptr, true));
  items.SetCellIcon(i, 1, 2);
  if (IsGlobal(unitGId)) items.SetForeColor(i, 1, global);
  items.SetText(i, 2, SetCaption(subpop, nullptr, true));
  items.SetCellIcon(i, 2, 3);
  if (IsGlobal(subpopGId)) items.SetForeColor(i, 2, global);
}

// Replaces the content of the available list with the result of one search or node. The list is
// emptied and its sort button set back to ascending before the statement is prepared, so a failure
// leaves an empty list, not the rows of the previous node.
void frmIndicators::FillAvailableIndicators(const IndicatorSearch& search) {
  Hourglass wait;
  const bool ius = IusMode();
  const IndicatorQuery q =
      AvailableIndicatorsQuery(search, PrefsRef().lIndicatorSelectBy, PrefsRef().sDataExistsFilter);
  cmdAvailableIcon->setIcon(QIcon(LoadPicture(IndicatorSettingsRef().sSortAscIcon)));
  blAvlIndSortedAsc = true;
  InitializeListView(lstAvailable, QStringLiteral("A"));
  // A damaged database goes straight to ReportStepError; other errors are first shown with their
  // code and description.
  const auto fail = [this](const sql::Error& e) {
    if (!sql::IsDamaged(e))
      ShowMessage(QString::number(e.code) + QLatin1Char('\r') + e.description, msg::kOK, msg::kNoIcon, QString(),
                  false);
    ReportStepError(e, QStringLiteral("FillAvailableIndicators"), false, this);
  };
  // The rows go straight from the statement into the list: a node can list every IUS row of the
  // database, and holding them in a record set first would only copy them once more.
  sql::Connection& cn = cnQuorSel();
  sql::Statement st = cn.Prepare(q.sql);
  if (!st.IsValid() || !st.BindAll(q.parameters)) {
    // The error is held in a different place for each failure: by the connection when the
    // statement could not be prepared, by the statement when its parameters could not be bound.
    fail(st.IsValid() ? st.LastError() : cn.LastError());
    return;
  }
  ui::KeyedListModel& items = lstAvailable->Items();
  // Set for each row returned, even one skipped below, so "Not found" means that the query gave no
  // rows at all.
  bool any = false;
  items.BeginFill();
  while (st.Next()) {
    any = true;
    const QVariant first = st.Value(1);
    // Column 1 is the indicator's GId in IUS mode and its name otherwise; a row without it is not
    // listed.
    if (first.isNull()) continue;
    if (ius) {
      AddListItem(lstAvailable, QStringLiteral("I") + st.Value(0).toString(), st.Value(2).toString(), first.toString(),
                  st.Value(4).toString(), st.Value(3).toString(), st.Value(6).toString(), st.Value(5).toString());
    } else {
      const QString gid = st.Value(0).toString();
      AddListItem(lstAvailable, QStringLiteral("I") + gid, first.toString(), gid);
    }
  }
  // The loop ends in the same way after the last row and on an error, so the error has to be
  // looked at before the fill counts as complete.
  if (!st.LastError().ok()) {
    // A failure part way lists nothing rather than part of the node.
    items.Clear();
    // BeginFill is closed on this path too, before the error is reported.
    items.EndFill();
    fail(st.LastError());
    return;
  }
  items.EndFill();
  if (!any && search.fromSearch) ShowStatus(SetCaption(QStringLiteral("Not found")));
}

// Copies the row as shown, captions, icons and colours included, which works because
// InitializeListView gives both lists the same columns. The callers put the key into the table
// first. A key already in the selected list is refused by Add and its row stays as it is.
void frmIndicators::CopyItemToSelected(int availableIndex) {
  const ui::KeyedListModel& from = lstAvailable->Items();
  ui::KeyedListModel& to = lstSelected->Items();
  const QString key = from.Key(availableIndex);
  if (!to.Add(key, from.Text(availableIndex), from.Icon(availableIndex), from.SmallIcon(availableIndex)).ok()) return;
  const int i = to.IndexOf(key);
  to.SetForeColor(i, 0, from.ForeColor(availableIndex, 0));
  if (!IusMode()) return;
  for (int column : {1, 2}) {
    to.SetText(i, column, from.Text(availableIndex, column));
    to.SetCellIcon(i, column, from.CellIcon(availableIndex, column));
    to.SetForeColor(i, column, from.ForeColor(availableIndex, column));
  }
}

// Takes the highlighted rows, or with false the whole available list, highlighted or not. The
// available list itself keeps its rows.
void frmIndicators::MoveToSelectedList(bool highlightedOnly) {
  const ui::KeyedListModel& available = lstAvailable->Items();
  if (available.Count() == 0) return;
  Hourglass wait;
  selection::SelectionStateRef().bSelectionChanged = true;
  // Row numbers, counted from 1, serve twice: for the keys of the statement and for the copying
  // after it. They stay valid in between because nothing here changes the available list.
  QList<int> taken;
  for (int i = 1; i <= available.Count(); ++i)
    if (!highlightedOnly || lstAvailable->IsHighlighted(i)) taken << i;
  if (taken.isEmpty()) return;
  QStringList keys;
  for (int i : taken) keys << available.Key(i);
  // The whole batch in one statement; the list shows it only once it is in the table.
  if (!InsertSelection(cnQuorSel(), SelectionIdsOfKeys(keys), IusMode())) {
    ReportStepError(cnQuorSel().LastError(), QStringLiteral("MoveToSelectedList"), true, this);
    return;
  }
  ui::KeyedListModel& selected = lstSelected->Items();
  selected.BeginFill();
  for (int i : taken) CopyItemToSelected(i);
  selected.EndFill();
}

void frmIndicators::AddCurrentAvailableItem() {
  const int current = lstAvailable->SelectedItem();
  if (current <= 0) return;
  const QString key = lstAvailable->Items().Key(current);
  // A row already selected ends the call before the change flag is set or a statement is run.
  if (lstSelected->Items().Contains(key)) return;
  selection::SelectionStateRef().bSelectionChanged = true;
  // The same guarded insert as a move: a pair already in the table is never inserted twice.
  if (!InsertSelection(cnQuorSel(), SelectionIdsOfKeys({key}), IusMode())) {
    ReportStepError(cnQuorSel().LastError(), QStringLiteral("lstAvailable_DblClick"), true, this);
    return;
  }
  CopyItemToSelected(current);
}

// With false the whole selection is cleared, otherwise the highlighted rows go. In both cases a
// failed statement leaves the list as it was.
void frmIndicators::RemoveFromSelectedList(bool highlightedOnly) {
  selection::SelectionStateRef().bSelectionChanged = true;
  sql::Connection& cn = cnQuorSel();
  if (!highlightedOnly) {
    if (!ClearSelection(cn)) {
      ReportStepError(cn.LastError(), QStringLiteral("RemoveFromSelectedList"), true, this);
      return;
    }
    lstSelected->Items().Clear();
    return;
  }
  const QStringList keys = lstSelected->HighlightedKeys();
  if (keys.isEmpty()) return;
  if (!DeleteSelection(cn, SelectionIdsOfKeys(keys), IusMode())) {
    ReportStepError(cn.LastError(), QStringLiteral("RemoveFromSelectedList"), true, this);
    return;
  }
  ui::KeyedListModel& items = lstSelected->Items();
  lstSelected->setUpdatesEnabled(false);
  // Rows are removed by key, so it does not matter that positions shift as others go. Drawing is
  // off during the loop, and a return added inside it would leave the list undrawn.
  for (auto it = keys.crbegin(); it != keys.crend(); ++it) items.Remove(*it);
  lstSelected->setUpdatesEnabled(true);
}

// Reads the table first and empties the list only when that succeeded, so a failed read keeps the
// rows shown. The columns are not set up here and must already be there.
void frmIndicators::RebuildSelectedList() {
  const bool ius = IusMode();
  sql::Recordset rs = ReadSelection(cnQuorSel(), ius);
  if (!rs.IsOpen()) {
    if (sql::IsMissingTable(rs.LastError())) ShowMessage(QStringLiteral("025"), msg::kOK, msg::kInformation);
    ReportStepError(rs.LastError(), QStringLiteral("Form_Load"), false, this);
    return;
  }
  selection::SelectionStateRef().bSelectionChanged = true;
  ui::KeyedListModel& items = lstSelected->Items();
  items.Clear();
  items.BeginFill();
  FillSelectedRows(rs, ius);
  items.EndFill();
}

void frmIndicators::ToggleListSortOrder(const QString& which) {
  const bool available = which == QLatin1String("A");
  ui::KeyedListView* list = available ? lstAvailable : lstSelected;
  // A reference, so the assignments below change the flag of the list concerned. If it is true,
  // the click sets order 1, turns it false and shows the descending picture; the next click
  // reverses all three.
  bool& ascending = available ? blAvlIndSortedAsc : blSelIndSortedAsc;
  QPushButton* button = available ? cmdAvailableIcon : cmdSelectedIcon;
  ui::KeyedListModel& items = list->Items();
  // SortSelIndsBySector turns sorting off in the selected list, and without this line the button
  // would change the order setting of an unsorted list.
  if (!available) items.SetSorted(true);
  items.SetSortKey(0);
  if (ascending) {
    items.SetSortOrder(1);
    ascending = false;
    button->setIcon(QIcon(LoadPicture(IndicatorSettingsRef().sSortDesIcon)));
  } else {
    items.SetSortOrder(0);
    ascending = true;
    button->setIcon(QIcon(LoadPicture(IndicatorSettingsRef().sSortAscIcon)));
  }
  list->setFocus(Qt::OtherFocusReason);
}

// Starts at the current row of the record set and leaves BeginFill and EndFill to the caller.
// ReadSelection and SectorOrderQuery both feed it, so both must deliver the same column order: in
// IUS mode the id, then GId and name of indicator, unit and subpopulation in turn; otherwise GId
// and name.
void frmIndicators::FillSelectedRows(sql::Recordset& rs, bool ius) {
  for (; !rs.Eof(); rs.MoveNext()) {
    if (ius) {
      AddListItem(lstSelected, QStringLiteral("I") + rs.Value(0).toString(), rs.Value(2).toString(),
                  rs.Value(1).toString(), rs.Value(4).toString(), rs.Value(3).toString(), rs.Value(6).toString(),
                  rs.Value(5).toString());
    } else {
      const QString gid = rs.Value(0).toString();
      AddListItem(lstSelected, QStringLiteral("I") + gid, rs.Value(1).toString(), gid);
    }
  }
}

}  // namespace qv
