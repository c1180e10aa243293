// The data view's source, unit and subgroup lists, the sort-field lists, including and
// excluding series through them, and the commands of their popup menus.
//
// Each list pair shows every combination of the selection that has data in the selected areas
// and periods; a pair is filled once after each reset of the view, when every row is included,
// with every item in both lists. From then on the selected list of a page holds what that page
// has not excluded. Excluding an item flags all its rows Deleted and lists them as excluded by
// the page; including it takes its rows off the page's own list and shows again those that no
// other page lists, so a row stays hidden while any page still excludes it ("Clear All" flags
// every row without listing any). The identifiers of an item are kept beside it (listIds_), so
// identifiers holding "_" match their rows; every identifier and row list reaches SQL as a bound
// value. Neither direction re-queries the grid: bRequeryData defers that to the next showing of
// the View page.
#include <QAction>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/MetadataPage.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "dataview/frmData.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Error.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/StepWindow.h"

namespace qv {

namespace {

// The statement of each list kind: every combination with a data row in the selected areas and
// periods, whatever its Deleted flag.
QString ListQuery(int k) {
  static const char* const kGroups[3] = {
      ("IUS.IUSNId, IUS.IndicatorGId, IUS.[Indicator], IUS.Unit, IUS.Subpop, IUS.Source, IUS.SourceNId, "
       "IUS.RecommendedSource, IUS.UnitGId, IUS.SubpopGId"),
      "IUS.IndicatorGId, IUS.[Indicator], IUS.Unit, IUS.UnitGId",
      "IUS.IndicatorGId, IUS.[Indicator], IUS.Subpop, IUS.SubpopGId",
  };
  const QString groups = QString::fromLatin1(kGroups[k]);
  return SelectionDataQuery(groups).KeepDeleted().GroupBy(groups).Sql();
}

// The rows of _SelIUSNId an item of page 0, 1 or 2 stands for.
const char* const kItemConditions[3] = {
    " WHERE IUSNId = ? AND SourceNId = ?",
    " WHERE IndicatorGId = ? AND UnitGId = ?",
    " WHERE IndicatorGId = ? AND SubpopGId = ?",
};

bool IsGlobal(const QVariant& gid) { return gid.toString().startsWith(QLatin1Char('-')); }

// Rows of _SelIUSNId as one bound value: a JSON array of their numbers.
QString RowsValue(const QList<qint64>& rows) {
  QStringList numbers;
  numbers.reserve(rows.size());
  for (qint64 row : rows) numbers << QString::number(row);
  return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Flags `rows` of _SelIUSNId Deleted (or not); false when the database refuses.
bool SetDeleted(sql::Connection& cn, const QList<qint64>& rows, bool deleted) {
  if (rows.isEmpty()) return true;
  return cn.Execute(QStringLiteral("UPDATE _SelIUSNId SET Deleted = ? WHERE RowNId IN (SELECT value FROM json_each(?))"),
                    {deleted ? 1 : 0, RowsValue(rows)});
}

// One command of the lists meets a failing database in every item it fills, includes or
// excludes: its first failure is told by the failure call in words (the lists could not be
// filled, or the choice could not be kept), the others of the same command are recorded and
// logged only, so the user answers one box, not one an item. An inclusion or exclusion that
// fails while error display is off is recorded and logged only, as every such report.
class ListCommand {
 public:
  ListCommand() { ++depth_; }
  ~ListCommand() {
    if (--depth_ == 0) told_ = false;
  }
  ListCommand(const ListCommand&) = delete;
  ListCommand& operator=(const ListCommand&) = delete;

  // A list that could not be filled: told whatever the error display.
  static void ReportNotFilled(const Error& error, const QString& procedure) {
    Report(error, procedure, QStringLiteral("DATA LIST NOT FILLED"), true);
  }
  // An inclusion or exclusion the selection could not keep.
  static void ReportNotChanged(const Error& error, const QString& procedure) {
    Report(error, procedure, QStringLiteral("DATA LIST NOT CHANGED"), false);
  }

 private:
  static void Report(const Error& error, const QString& procedure, const QString& key, bool forced) {
    if (!told_ && (forced || !App().bSuppressErrors)) {
      told_ = true;
      ReportFailure({error, procedure, key});
      return;
    }
    ErrorRecord record;
    static_cast<Error&>(record) = error;
    record.procedure = procedure;
    record.messageKey = key;
    record.told = true;
    ReportError(record);
  }

 private:
  static inline int depth_ = 0;
  static inline bool told_ = false;
};

}  // namespace

// ---- Filling ----

namespace {

// Fills the pair `avl`/`sel` of page `k` from the rows of ListQuery(k), keeping each item's two
// identifiers in `ids`.
void FillPair(int k, sql::Recordset& rs, ui::KeyedListModel& avl, ui::KeyedListModel& sel,
              QHash<QString, std::pair<QVariant, QVariant>>& ids, const QString& procedure) {
  avl.Clear();
  sel.Clear();
  ids.clear();
  if (rs.Eof()) return;
  const bool colour = PrefsRef().bShowGlobalColor;
  avl.BeginFill();
  sel.BeginFill();
  for (; !rs.Eof(); rs.MoveNext()) {
    // A row without its identifier cannot be keyed nor matched to its rows: it alone is left
    // out (the list is grouped by that identifier, so a blank one comes first and stopping at
    // it would list nothing).
    const QVariant first = rs.Value(0);
    if (first.isNull() || first.toString().trimmed().isEmpty()) continue;
    QString key;
    std::pair<QVariant, QVariant> itemIds;
    QString indicatorGId, text, sub1, sub1GId;
    if (k == 0) {
      itemIds = {rs.Value(QStringLiteral("IUSNId")), rs.Value(QStringLiteral("SourceNId"))};
      key = QStringLiteral("IS_") + itemIds.first.toString() + QLatin1Char('_') + itemIds.second.toString();
      sub1 = rs.Value(QStringLiteral("Unit")).toString();
      sub1GId = rs.Value(QStringLiteral("UnitGId")).toString();
    } else {
      const QString second = k == 1 ? QStringLiteral("UnitGId") : QStringLiteral("SubpopGId");
      itemIds = {rs.Value(QStringLiteral("IndicatorGId")), rs.Value(second)};
      key = (k == 1 ? QStringLiteral("IU_") : QStringLiteral("IS_")) + itemIds.first.toString() + QLatin1Char('_') +
            itemIds.second.toString();
      sub1 = rs.Value(k == 1 ? QStringLiteral("Unit") : QStringLiteral("Subpop")).toString();
      sub1GId = itemIds.second.toString();
    }
    indicatorGId = rs.Value(QStringLiteral("IndicatorGId")).toString();
    text = rs.Value(QStringLiteral("Indicator")).toString();
    const QList<ui::KeyedListModel*> lists{&avl, &sel};
    bool refused = false;
    for (ui::KeyedListModel* list : lists) {
      const Error e = list->Add(key, text, 0, 1);
      if (!e.ok()) {
        ListCommand::ReportNotFilled(e, procedure);
        refused = true;
        break;
      }
    }
    if (refused) continue;
    ids.insert(key, itemIds);
    const bool recommended = k == 0 && rs.Value(QStringLiteral("RecommendedSource")).toInt() != 0;
    for (ui::KeyedListModel* list : lists) {
      const int i = list->IndexOf(key);
      if (colour && IsGlobal(indicatorGId)) list->SetForeColor(i, 0, PrefsRef().lGlobalColor);
      list->SetText(i, 1, sub1);
      list->SetCellIcon(i, 1, 2);
      if (colour && IsGlobal(sub1GId)) list->SetForeColor(i, 1, PrefsRef().lGlobalColor);
      if (k == 0) {
        const QString subpopGId = rs.Value(QStringLiteral("SubpopGId")).toString();
        list->SetText(i, 2, rs.Value(QStringLiteral("Subpop")).toString());
        list->SetCellIcon(i, 2, 3);
        if (colour && IsGlobal(subpopGId)) list->SetForeColor(i, 2, PrefsRef().lGlobalColor);
        list->SetText(i, 3, rs.Value(QStringLiteral("Source")).toString());
        list->SetCellIcon(i, 3, recommended ? 5 : 4);
        if (recommended && list == &avl) list->SetTag(i, QStringLiteral("REC"));
      }
    }
  }
  avl.EndFill();
  sel.EndFill();
  for (ui::KeyedListModel* list : {&avl, &sel}) {
    list->SetColumnIcon(1, 1);
    list->SetColumnTag(1, QStringLiteral("ASC"));
    if (list->ColumnCount() > 1) list->SetColumnIcon(2, 0);
  }
}

}  // namespace

bool& frmData::ListOutOfDate(int k) { return k == 0 ? bSourcesOutOfDate : k == 1 ? bUnitsOutOfDate : bSubpopsOutOfDate; }

void frmData::LoadDataInto_SOURCES_UNIT_SUBPOPS(int listKind) {
  if (listKind < 1 || listKind > 3) return;
  const int k = listKind - 1;
  if (working_) {
    // Another read of the view runs: the page is read once that one has ended whole, if it is
    // still on show and not read by then (a stopped read leaves it to its next showing).
    std::function<void()> before = std::move(afterRead_);
    afterRead_ = [this, k, listKind, before = std::move(before)] {
      if (before) before();
      if (iCurrentDataOption == k + 2 && ListOutOfDate(k)) LoadDataInto_SOURCES_UNIT_SUBPOPS(listKind);
    };
    return;
  }
  // Every row of the selection's data is grouped: at a million rows that takes seconds, read on
  // the worker. The lists are filled once the rows are there; stopped or failed, the page keeps
  // what it showed and is read again at its next showing.
  auto read = std::make_shared<sql::Recordset>();
  const QString query = ListQuery(k);
  RunRead(
      QStringLiteral("LoadDataInto_SOURCES_UNIT_SUBPOPS"),
      [read, query](sql::Connection& cn, sql::ReadProgress&) -> sql::Error {
        *read = cn.Query(query);
        return read->IsOpen() ? sql::Error() : sql::StepFailure(!read->LastError().ok() ? read->LastError() : cn.LastError());
      },
      [this, k, read](const sql::ReadWorker::Outcome& outcome) {
        if (outcome.cancelled) return;
        const ListCommand command;
        const QString procedure = QStringLiteral("LoadDataInto_SOURCES_UNIT_SUBPOPS");
        if (!outcome.error.ok()) {
          ListCommand::ReportNotFilled(outcome.error, procedure);
          return;
        }
        const size_t ks = static_cast<size_t>(k);
        FillPair(k, *read, lstAvailable[ks]->Items(), lstSelected[ks]->Items(), listIds_[ks], procedure);
        ListOutOfDate(k) = false;
        // On show: its first item current, named on the status bar.
        ui::KeyedListView* l = lstAvailable[ks];
        if (iCurrentDataOption == k + 2 && l->Items().Count() > 0) {
          if (l->SelectedItem() == 0) l->SetSelectedItem(1);
          ShowListItemInStatusBar(k, l, l->SelectedItem());
        }
      });
}

void frmData::AddItemsToSel(bool selectedOnly, bool recommendedOnly) {
  Hourglass wait;
  const ListCommand command;
  ui::KeyedListView* avl = lstAvailable[static_cast<size_t>(iCurrentOptionList)];
  // Positions are read first: an inclusion never changes the available list, but the keys
  // are what stays fixed whatever the list's order.
  QStringList keys;
  const int count = avl->Items().Count();
  for (int i = 1; i <= count; ++i) {
    const bool take = selectedOnly      ? avl->IsHighlighted(i)
                      : recommendedOnly ? avl->Items().Tag(i) == QLatin1String("REC")
                                        : true;
    if (take) keys << avl->Items().Key(i);
  }
  for (const QString& key : keys) AddIndicatorToSel(avl->Items().IndexOf(key));
}

// ---- Including and excluding ----

void frmData::AddIndicatorToSel(int index1) {
  const int k = iCurrentOptionList;
  const size_t ks = static_cast<size_t>(k);
  const ui::KeyedListModel& avl = lstAvailable[ks]->Items();
  if (index1 < 1 || index1 > avl.Count()) return;
  ui::KeyedListModel& sel = lstSelected[ks]->Items();
  const QString key = avl.Key(index1);
  if (!sel.Add(key, avl.Text(index1), avl.Icon(index1), k == 3 ? 3 : avl.SmallIcon(index1)).ok()) return;
  if (k == 3) {
    bRequeryData = true;
    return;
  }
  const int i = sel.IndexOf(key);
  sel.SetForeColor(i, 0, avl.ForeColor(index1, 0));
  const int subItems = k == 0 ? 3 : 1;
  for (int c = 1; c <= subItems; ++c) {
    sel.SetText(i, c, avl.Text(index1, c));
    sel.SetCellIcon(i, c, avl.CellIcon(index1, c));
    if (c <= 2) sel.SetForeColor(i, c, avl.ForeColor(index1, c));
  }

  const ListCommand command;
  const QString procedure = QStringLiteral("AddIndicatorToSel");
  sql::Connection& cn = cnQuorSel();
  const auto ids = listIds_[ks].value(key);
  // The item's hidden rows leave this page's list; those another page lists stay hidden.
  sql::Recordset rs =
      cn.Query(QStringLiteral("SELECT RowNId FROM _SelIUSNId") + QString::fromLatin1(kItemConditions[k]) +
                   QStringLiteral(" AND Deleted <> 0"),
               {ids.first, ids.second});
  if (!rs.IsOpen()) ListCommand::ReportNotChanged(cn.LastError(), procedure);
  QList<qint64> shown;
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    const qint64 row = rs.Value(0).toLongLong();
    excludedBy_[ks].remove(row);
    bool elsewhere = false;
    for (size_t other = 0; other < excludedBy_.size(); ++other)
      if (other != ks && excludedBy_[other].contains(row)) elsewhere = true;
    if (!elsewhere) shown << row;
  }
  if (!SetDeleted(cn, shown, false)) ListCommand::ReportNotChanged(cn.LastError(), procedure);
  bRequeryData = true;
}

void frmData::RemoveIndicatorFromSel(bool highlightedOnly) {
  const int k = iCurrentOptionList;
  const size_t ks = static_cast<size_t>(k);
  ui::KeyedListView* selView = lstSelected[ks];
  sql::Connection& cn = cnQuorSel();
  const ListCommand command;
  const QString procedure = QStringLiteral("RemoveIndicatorFromSel");
  if (!highlightedOnly) {
    // Clear All: every row is hidden; any later inclusion brings back the rows it covers.
    if (k < 3 && !cn.Execute(QStringLiteral("UPDATE _SelIUSNId SET Deleted = 1")))
      ListCommand::ReportNotChanged(cn.LastError(), procedure);
    selView->Items().Clear();
  }
  const QStringList keys = selView->HighlightedKeys();
  for (const QString& key : keys) {
    if (k < 3) {
      // Every row of the item, whatever its flag, is listed as this page's and hidden.
      const auto ids = listIds_[ks].value(key);
      sql::Recordset rs = cn.Query(
          QStringLiteral("SELECT RowNId FROM _SelIUSNId") + QString::fromLatin1(kItemConditions[k]), {ids.first, ids.second});
      if (!rs.IsOpen()) ListCommand::ReportNotChanged(cn.LastError(), procedure);
      QList<qint64> rows;
      for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) rows << rs.Value(0).toLongLong();
      for (qint64 row : rows) excludedBy_[ks].insert(row);
      if (!SetDeleted(cn, rows, true)) ListCommand::ReportNotChanged(cn.LastError(), procedure);
    }
    selView->Items().Remove(key);
  }
  bRequeryData = true;
}

// ---- Popups ----

void frmData::ShowItemInformation(const ui::KeyedListView* list, int page, bool source) {
  const int current = list->SelectedItem();
  if (current < 1 || page < 0 || page > 2) return;
  const auto ids = listIds_[static_cast<size_t>(page)].value(list->Items().Key(current));
  // A source is named by its number (the item's second identifier on the Sources page); an
  // indicator by its GId (the first identifier on the Units and Subgroups pages).
  QString id;
  if (source)
    id = ids.second.toString();
  else if (page == 0)
    id = cnQuorSel()
             .Scalar(QStringLiteral("SELECT IndicatorGId FROM _SelIUSNId WHERE IUSNId = ?"), {ids.first})
             .toString();
  else
    id = ids.first.toString();
  if (id.isEmpty()) return;
  ShowInformationInBROW(id, source ? QStringLiteral("SOURCES") : QStringLiteral("IND"), objectName());
}

namespace {
void ShowCount(int count) { ShowMessage(QString::number(count), msg::kOK, msg::kInformation, QString(), false); }
}  // namespace

void frmData::Lst_AVL_PopUpMenuOptions(int index) {
  ui::KeyedListView* avl = lstAvailable[static_cast<size_t>(iCurrentOptionList)];
  switch (index) {
    case 0: AddItemsToSel(false, false); break;
    case 1: AddItemsToSel(true, false); break;
    case 3: ShowCount(avl->Items().Count()); break;
    case 5: ShowItemInformation(avl, iCurrentOptionList, false); break;
    default: break;
  }
}

void frmData::Lst_SEL_PopUpMenuOptions(int index) {
  ui::KeyedListView* sel = lstSelected[static_cast<size_t>(iCurrentOptionList)];
  switch (index) {
    case 0: RemoveIndicatorFromSel(false); break;
    case 1: RemoveIndicatorFromSel(true); break;
    case 3: ShowCount(sel->Items().Count()); break;
    case 9: ShowItemInformation(sel, iCurrentOptionList, iCurrentOptionList == 0); break;
    default: break;
  }
}

void frmData::Lst_AVL_PopUpDataSourceOptions(int index) {
  ui::KeyedListView* avl = lstAvailable[0];
  switch (index) {
    case 0: AddItemsToSel(false, false); break;
    case 1: AddItemsToSel(true, false); break;
    case 2: AddItemsToSel(false, true); break;
    case 4: ShowCount(avl->Items().Count()); break;
    case 6: ShowItemInformation(avl, 0, true); break;
    default: break;
  }
}

void frmData::Lst_SEL_PopUpDataSortOptions(int index) {
  ui::KeyedListView* sel = lstSelected[3];
  switch (index) {
    case 0:
    case 1:
      if (sel->SelectedItem() > 0) sel->Items().SetSmallIcon(sel->SelectedItem(), index == 0 ? 3 : 4);
      bRequeryData = true;
      break;
    case 3:
      RemoveIndicatorFromSel(false);
      bRequeryData = true;
      break;
    case 4:
      RemoveIndicatorFromSel(true);
      bRequeryData = true;
      break;
    case 6: ShowCount(sel->Items().Count()); break;
    default: break;
  }
}

// The right-button release on a list: the main window's popup for that list, its commands
// enabled only when the list has items, the information entry captioned for the kind of item.
// The popups are shared with the other steps and wizards: whatever is changed here for the
// showing is put back when the menu closes. An array may have empty slots (the sort menu's 8):
// only entries that exist are touched.
void frmData::ShowListPopup(int list, bool available, const QPoint& at) {
  IStepHost* host = StepHost();
  if (!host) return;
  const bool any = (available ? lstAvailable : lstSelected)[static_cast<size_t>(list)]->Items().Count() > 0;
  struct Popup {
    const char* container;
    const char* entries;
    QList<int> following;  // enabled only when the list has items
    QList<int> hidden;     // not for the data view's items
    int info;              // captioned for the kind of item; -1 none
  };
  // A sort field has no information: the available sort list's menu goes without it.
  static const Popup kAvailableSources{
      "mnu_Data_Sources_Options", "mnu_popup_Data_Sources_Avl_Options", {0, 1, 2, 3, 4, 5, 6}, {}, 6};
  static const Popup kAvailable{"mnu_popup_Ind_Avl", "mnu_popup_ind_avl_Options", {0, 1, 2, 3, 4, 5}, {}, 5};
  static const Popup kAvailableSort{"mnu_popup_Ind_Avl", "mnu_popup_ind_avl_Options", {0, 1, 2, 3}, {4, 5}, -1};
  static const Popup kSelected{"mnu_pop_ind_selected", "mnu_popup_ind_sel_Options", {0, 1, 2, 3, 8, 9}, {4, 5, 6, 7}, 9};
  static const Popup kSelectedSort{
      "mnu_Data_Sort_Options", "mnu_Data_Sort_PopupMenu_Sel_Options", {0, 1, 2, 3, 4, 5, 6, 7}, {}, -1};
  const Popup& popup = available ? (list == 0 ? kAvailableSources : list < 3 ? kAvailable : kAvailableSort)
                                 : (list < 3 ? kSelected : kSelectedSort);
  const QList<QAction*> items = host->PopupEntries(QString::fromLatin1(popup.entries));
  const KeepPopupEntries kept(items);
  auto entry = [&items](int i) -> QAction* { return i >= 0 && i < items.size() ? items[i] : nullptr; };
  for (int i : popup.hidden)
    if (QAction* a = entry(i)) a->setVisible(false);
  for (int i : popup.following)
    if (QAction* a = entry(i)) a->setEnabled(any);
  if (QAction* a = entry(popup.info))
    a->setText(SetCaption(list == 0 ? QStringLiteral("mnu_DataView_Source") : QStringLiteral("mnu_DataView_Indicator")));
  host->ShowPopup(QString::fromLatin1(popup.container), at);
}

}  // namespace qv
