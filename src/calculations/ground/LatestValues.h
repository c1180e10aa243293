// The latest-value work tables (shared by the formula test and the previews): _Data reduced, in four make-table steps, to the latest value of
// each area, indicator and subgroup (latest period, then greatest source, then greatest unit).
// The per cent, subtotal and composite index previews use the tables "CalcTemp", "CalcTempNew",
// "CalcTempNew1", "CalcTempNew2" (with the added column "Calculate_1"); the formula preview uses
// "FormulaTemp" ... "FormulaTempNew2" (with "Formula"). Names reach SQL only as bound values.
#pragma once

#include "platform/error/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct sqlite3_stmt;

namespace qv::sql {
class Connection;
struct KeyText;
}

namespace qv::calc {

// One input of a calculation: an indicator with one subgroup, or with every subgroup when
// `subgroup` is empty.
struct CalcElement {
  QString indicator;
  QString subgroup;
  bool operator==(const CalcElement&) const = default;
};

// Makes <prefix>, <prefix>New, <prefix>New1 and <prefix>New2 from the rows of _Data whose
// indicator and subgroup are one of `elements` (compared as whole names; all of _Data when
// `elements` is empty), each replacing an earlier one of its name. <prefix>New2 is a table, in
// _Data's order, with the column `extraColumn` (0 in every row) behind the columns of _Data;
// the three before it are views over _Data giving each step's rows. On error nothing is made
// and the error says why.
qv::Error CreateDistinctTempTables(sql::Connection& cn, const QList<CalcElement>& elements,
                                   const QString& prefix = QStringLiteral("CalcTemp"),
                                   const QString& extraColumn = QStringLiteral("Calculate_1"));

// The rows the chain keeps (those of <prefix>New2), found in _Data without making a table.
struct LatestRows {
  std::vector<qint64> ids;  // _Data's row ids, in the order <prefix>New2 holds the rows
  std::vector<int> steps;   // the same rows' numbers among the rows stepped, in the same order
};

// Finds the rows of `elements` that CreateDistinctTempTables would copy, in one read of _Data.
// The statement read gives, in order, _Data's rowid, AreaId, [Indicator], Subpop, TimePeriod,
// [Source], [Unit], then `columns` (of _Data, in the order given); `eachRow`, when given, is
// called with it at every row stepped, before anything else reads it (so every column still has
// the type it is stored with), the rows numbered from 0: a caller reads each row's values
// there, and uses those of the rows in `out->steps`, which are _Data's own values of the rows
// <prefix>New2 would hold, in its order. `keptKeys`, when given, is the chain's view of what
// `eachRow` kept of the row's six keys (AreaId to [Unit]; sql::TopTieRowIds): where it points
// at them, they are not asked of the statement again.
qv::Error FindLatestRows(sql::Connection& cn, const QList<CalcElement>& elements, const QStringList& columns,
                         const std::function<void(sqlite3_stmt*)>& eachRow, LatestRows* out,
                         const sql::KeyText* const* keptKeys = nullptr);

// CreateDistinctTempTables from the rows FindLatestRows found for the same `elements`.
qv::Error CreateDistinctTempTables(sql::Connection& cn, const QList<CalcElement>& elements, const LatestRows& rows,
                                   const QString& prefix = QStringLiteral("CalcTemp"),
                                   const QString& extraColumn = QStringLiteral("Calculate_1"));

// Drops the four tables (or views) of `prefix` and, for "CalcTemp", the per cent's
// "CalcTempNew3"; a missing one is passed over.
void DropCalcTempTables(sql::Connection& cn, const QString& prefix = QStringLiteral("CalcTemp"));

// The WHERE condition over `alias` that keeps the rows of `elements`, with its bound values
// appended to `params`: "(alias.Subpop = ? AND alias.[Indicator] = ?) OR ...", or
// "alias.[Indicator] = ?" for an element of every subgroup.
QString ElementCondition(const QString& alias, const QList<CalcElement>& elements, QVariantList* params);

// The subtotal's and composite index's chain (CalcTemp ... CalcTempNew2 with Calculate_1 = 0):
// makes the four tables anew for every subgroup of `subgroups` (all when empty) of every
// indicator of `indicators`, names compared trimmed. False with `error` saying why; the tables
// made before the failure are dropped again.
bool CreateLatestValueTables(sql::Connection& cn, const QStringList& indicators, const QStringList& subgroups,
                              QString* error = nullptr);

// "(?, ?, ?)" for n values: the placeholder list of an IN condition.
QString Placeholders(int n);

}  // namespace qv::calc
