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
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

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

}  // namespace qv::sql
