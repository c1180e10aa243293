// Crosstabs: what Jet wrote as TRANSFORM First(value) SELECT rows ... GROUP BY rows PIVOT p.
//
//   CrosstabSpec spec;
//   spec.rows = {"A.AreaID", "A.AreaName"};
//   spec.pivot = "CStr(T.TimePeriodNId)";
//   spec.value = "D.Datavalue";
//   spec.from = "FROM Data AS D INNER JOIN ... WHERE IUS.Deleted = 0 AND D.IUSNId = ?";
//   spec.params = {iusNId};
//   Recordset rs = Crosstab(cn, spec);
//
// The result has the row columns first (named as SQLite names them: the column, or its alias
// with "AS"), then one column per distinct pivot text, ascending by text without case and
// named exactly by that text (a Null pivot gives the column "<>", as in Jet); a cell is the
// first value of its group, Null where the group has no row. Rows come in the order of the
// row expressions. SQL is grouped by SQLite; only the pivot is done here.
//
// A table whose headings are known only after a look at the data reads its rows once, grouped
// by every column that may become a heading (ReadGroupedRows), looks at them, and pivots them
// on the headings it settles on (Crosstab over the grouped rows): one pass over the data for both.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

#include "platform/sql/Recordset.h"

namespace qv::sql {

class Connection;

struct CrosstabSpec {
  QStringList rows;     // row expressions, in order; "expr AS name" names a column
  QString pivot;        // the expression whose text names the value columns
  QString value;        // the cell value, taken with First()
  QString from;         // "FROM ... [WHERE ...]": the source of the rows
  QVariantList params;  // values bound to the "?" of `from`
};

// The crosstab; a recordset that is not open (LastError set) when the SQL fails or `rows`
// is empty.
Recordset Crosstab(Connection& cn, const CrosstabSpec& spec);

// The rows of a crosstab before the pivot, read once: per row the heading values, the pivot and
// the value. A table whose headings are known only after a look at the data keeps its rows so.
struct CrosstabRows {
  QStringList names;  // the heading columns
  // Per heading column: its values, and per row the index of its value there.
  std::vector<std::vector<QVariant>> values;
  std::vector<std::vector<quint32>> valueOf;
  std::vector<QString> pivots;   // the distinct pivot texts
  std::vector<quint32> pivotOf;  // per row, an index into `pivots`
  std::vector<QVariant> cells;   // per row, its value
  int rows() const { return static_cast<int>(cells.size()); }
  // The index of `text` in `pivots`, added when new.
  quint32 Pivot(const QString& text);

 private:
  QHash<QString, quint32> pivotIndex_;
};

// Reads "SELECT rows, pivot, value from" into `out`. False (with the connection's LastError)
// when the SQL fails or `rows` is empty.
bool ReadCrosstabRows(Connection& cn, const CrosstabSpec& spec, CrosstabRows& out);

// The crosstab of rows on the heading columns `headings` (indexes into `rows.names`, in the
// order the result shows them): what the statement grouped by those headings gives. Rows in
// the order SQLite sorts those columns (Null, numbers, then text without ASCII case), rows that
// agree on them made one, whose headings are its first row's; of the rows that fall into one
// cell the first one's value.
Recordset Crosstab(const CrosstabRows& rows, const std::vector<int>& headings);

}  // namespace qv::sql
