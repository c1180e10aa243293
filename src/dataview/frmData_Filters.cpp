// What changes which rows the data grid shows after its first query, and in what order: the
// heading sort (inside the grid when every row is loaded, otherwise by querying again), the
// sort page's order, the most-recent-data filter, and the condition handed to the wizards.
//
// The most-recent filter takes each indicator-unit-subgroup and area's latest period from the
// rows the grid can show (selected periods and areas, included source pairs only, less the rows
// the user removed) and keeps only those rows; its condition is emptied by every other
// re-query, so the wizards never get a condition of an earlier result, and it is never an
// empty list.
//
// Rows the user removed from the grid stay out of every re-query (heading sort, sort page,
// most-recent filter) until Undelete All or a new query from the selection.
#include <QCheckBox>
#include <QPushButton>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "dataview/DataViewState.h"
#include "dataview/frmData.h"
#include "platform/sql/Collation.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"

namespace qv {

namespace {

constexpr int kInGridSortLimit = 50000;

const char* const kSortFields[9] = {"",           "T.TimePeriod",    "A.AreaID",
                                    "A.AreaName", "IUS.[Indicator]", "D.DataValue",
                                    "IUS.[Unit]", "IUS.[Subpop]",    "IUS.[Source]"};
const char* const kHeadingKeys[9] = {
    "",          "Comm_Time", "Comm_Area Id", "Comm_Area Name", "Comm_Indicator", "Comm_Datavalue",
    "Comm_Unit", "Subpop",    "Comm_Source"};

// A sort field as an ORDER BY term: names sort as the user's language does, codes and periods
// as they stand (NOCASE), values in the engine's own order through the value order's key, whose
// comparisons give the window its turns while a large result is sorted.
QString OrderTerm(const QString& field) {
  static const QStringList names = {QStringLiteral("A.AreaName"), QStringLiteral("IUS.[Indicator]"),
                                    QStringLiteral("IUS.[Unit]"),  QStringLiteral("IUS.Unit"),
                                    QStringLiteral("IUS.[Subpop]"), QStringLiteral("IUS.Subpop"),
                                    QStringLiteral("IUS.[Source]"), QStringLiteral("IUS.Source")};
  if (names.contains(field)) return field + QStringLiteral(" COLLATE LANGUAGE");
  if (field.compare(QLatin1String("D.DataValue"), Qt::CaseInsensitive) == 0) return sql::ValueOrderTerm(field);
  return field;
}

// An order that ends with the area code shows each area's periods in order.
QString PeriodsWithinArea(const QString& lastField) {
  return lastField == QLatin1String("A.AreaID") ? QStringLiteral(", T.TimePeriod") : QString();
}

// The removed rows alone, as the queries that take the most-recent filter anew apply them.
DataFilter RemovedRows() { return {DataFilter::ParseRows(dataview::DataViewStateRef().sRemovedDataRows), {}}; }

}  // namespace

QString frmData::GetColumnCaption(int column) {
  if (column < 1 || column > 8) return QString();
  return SetCaption(QString::fromLatin1(kHeadingKeys[column]));
}

void frmData::SortDataGrid(int column) {
  if (bGridBusy || working_ || column < 1 || column > 8) return;
  SetStatus(GetString(QStringLiteral("COMM_PROCESSING")));
  ui::DataGridModel& g = DataGrid->Grid();
  // The heading's picture and the sort page follow the rows once they are in their new order.
  auto marked = [this, column] {
    ui::DataGridModel& grid = DataGrid->Grid();
    for (int c = 1; c <= 8; ++c) grid.SetPicture(c, 0, QString());
    lstSelected[3]->Items().Clear();
    const bool ascending = grid.SortIndicator(column) == 1;
    AddSortItem(GetColumnCaption(column), ascending ? QStringLiteral("A") : QStringLiteral("D"));
    grid.SetPicture(column, 0, ascending ? QStringLiteral("ASC") : QStringLiteral("DES"));
    SetStatus(QString());
  };
  // Sorted in the grid once the grid holds every row's texts (a small result whose rows have
  // all been shown, or a grid sorted in itself before); otherwise the database sorts, which is
  // quicker than reading every row to sort it here.
  // Either way a column never sorted, or last sorted descending, sorts ascending: the
  // direction a click gives never depends on how much of the result was read.
  const bool allRead = !g.HasSource() || g.LoadedRows() == g.MaxRows();
  const bool inGrid = column != dataview::colDatavalue && allRead && g.MaxRows() <= kInGridSortLimit;
  if (inGrid) {
    const bool descending = g.SortIndicator(column) == 1;
    g.SortRows(column, !descending);
    g.SetSortIndicator(column, descending ? 2 : 1);
    marked();
  } else {
    RequerySorted(column, marked);
  }
}

void frmData::RequerySorted(int column, std::function<void()> shown) {
  const bool wasAscending = DataGrid->Grid().SortIndicator(column) == 1;
  const QString clause = QStringLiteral(" ORDER BY ") + OrderTerm(QString::fromLatin1(kSortFields[column])) +
                         (wasAscending ? QStringLiteral(" desc") : QStringLiteral(" Asc")) +
                         PeriodsWithinArea(QString::fromLatin1(kSortFields[column]));
  // The heading's direction changes with the rows, never before them.
  auto sorted = [this, column, wasAscending, shown] {
    DataGrid->Grid().SetSortIndicator(column, wasAscending ? 2 : 1);
    if (shown) shown();
  };
  if (chkFilters->isChecked()) {
    GenerateMostRecentData(clause, sorted);
  } else {
    StartPagingWithoutDeleted(RemovedRows(), clause, [sorted] {
      dataview::DataViewStateRef().mostRecentRows.clear();
      sorted();
    });
  }
}

void frmData::AddSortItem(const QString& text, const QString& letter) {
  const ui::KeyedListModel& avl = lstAvailable[3]->Items();
  QString key;
  for (int i = 1; i <= avl.Count(); ++i)
    if (avl.Text(i).compare(text, Qt::CaseInsensitive) == 0) key = avl.Key(i);
  lstSelected[3]->Items().Add(key, text, 0, letter == QLatin1String("A") ? 3 : 4);
}

QString frmData::SortClauseFromSortPage() const {
  QString clause;
  const ui::KeyedListModel& sel = lstSelected[3]->Items();
  for (int i = 1; i <= sel.Count(); ++i) {
    clause += QLatin1Char(',') + OrderTerm(sel.Key(i));
    if (sel.SmallIcon(i) != 3) clause += QStringLiteral(" Desc");
  }
  if (clause.trimmed().isEmpty()) return QString();
  return QStringLiteral(" ORDER BY ") + clause.mid(1) + PeriodsWithinArea(sel.Key(sel.Count()));
}

void frmData::GenerateDataTable() {
  const QString clause = SortClauseFromSortPage();
  if (bRequeryData && !working_) {
    bRequeryData = false;
    // With the most-recent filter ticked the filter is taken again over the new inclusions,
    // so the grid and the wizards' condition agree. The order is the sort page's once the
    // rows are shown in it.
    if (chkFilters->isChecked()) {
      GenerateMostRecentData(clause);
    } else {
      StartPagingWithoutDeleted(RemovedRows(), clause, [] { dataview::DataViewStateRef().mostRecentRows.clear(); });
    }
  } else if (!working_) {
    sSortClause = clause;
  }
  SetStatus(QString());
}

bool frmData::GenerateMostRecentData(const QString& sortClause, std::function<void()> shown) {
  const QString clause = sortClause.isEmpty() ? sSortClause : sortClause;
  const auto removed = RemovedRows();
  // Every column is named: inside nested joins SQLite would name them after their duplicates
  // ("IUSNId:1"), and the next statement would find no IUSNId.
  // The latest selected period with data, per included indicator-unit-subgroup and selected area,
  // over the source pairs the grid shows.
  const SelectionStatement latest =
      SelectionDataQuery(QStringLiteral("D.IUSNId AS IUSNId, D.AreaNId AS AreaNId, Max(T.TimePeriod) AS MaxOfTimePeriod"))
          .Filter(removed)
          .GroupBy(QStringLiteral("D.IUSNId, D.AreaNId"))
          .Statement();
  // The rows of that period, of the included source pairs only.
  const SelectionStatement rowsOfLatest =
      SelectionDataQuery(QStringLiteral("M.IUSNId AS IUSNId, M.AreaNId AS AreaNId, M.MaxOfTimePeriod AS "
                                        "MaxOfTimePeriod, CStr(D.RowNId) AS MAXRowNId"))
          .Join(QStringLiteral("INNER JOIN _DataMRD AS M ON M.IUSNId = D.IUSNId AND M.AreaNId = D.AreaNId "
                               "AND M.MaxOfTimePeriod = T.TimePeriod"))
          .Filter(removed)
          .Statement();
  const QString query = SelectionDataQuery(SelectionDataQuery::kGridFields)
                            .Distinct()
                            .KeepDeleted()
                            .Where(QStringLiteral("D.RowNId IN (SELECT CAST(MAXRowNId AS INTEGER) FROM _DataMRD1)"))
                            .Sql() +
                        clause;
  // The work tables are the worker's own (TEMP), made and read with the rows; the rows they keep
  // become the wizards' condition once the rows are shown.
  auto kept = std::make_shared<QList<qint64>>();
  auto before = [latest, rowsOfLatest, kept](sql::Connection& cn) -> sql::Error {
    const bool made = cn.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.[_DataMRD]")) &&
                      cn.Execute(QStringLiteral("CREATE TEMP TABLE [_DataMRD] AS ") + latest.sql, latest.bindings) &&
                      cn.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.[_DataMRD1]")) &&
                      cn.Execute(QStringLiteral("CREATE TEMP TABLE _DataMRD1 AS ") + rowsOfLatest.sql, rowsOfLatest.bindings);
    if (!made) return sql::StepFailure(cn.LastError());
    sql::Recordset rs = cn.Query(QStringLiteral("SELECT MAXRowNId FROM temp.[_DataMRD1]"));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      bool ok = false;
      const qint64 id = rs.Value(0).toString().toLongLong(&ok);
      if (ok) *kept << id;
    }
    return rs.IsOpen() ? sql::Error() : sql::StepFailure(cn.LastError());
  };
  // An empty result says so (message "031") and leaves no condition for the wizards.
  return StartPaging(query, {}, {before, [this, kept, clause, shown](qint64 rows) {
                                   dataview::DataViewStateRef().mostRecentRows = rows > 0 ? *kept : QList<qint64>();
                                   sSortClause = clause;
                                   if (shown) shown();
                                 },
                                 nullptr});
}

DataFilter frmData::WizardDataFilter() const { return dataview::DataViewStateRef().Filter(); }

void frmData::cmdFilters_Click() {
  if (working_) return;
  // The box is ticked once the rows are read; stopped, it is left as it was before the click.
  chkFilters->blockSignals(true);
  chkFilters->setChecked(false);
  chkFilters->blockSignals(false);
  GenerateMostRecentData(QString(), [this] {
    chkFilters->blockSignals(true);
    chkFilters->setChecked(true);
    chkFilters->blockSignals(false);
    chkFilters->setEnabled(false);
    cmdFilters->setEnabled(false);
  });
}

}  // namespace qv
