// The latest-value work tables (shared by the formula test and the previews): _Data reduced, in four make-table steps, to the latest value of
// each area, indicator and subgroup (latest period, then greatest source, then greatest unit).
// The per cent, subtotal and composite index previews use the tables "CalcTemp", "CalcTempNew",
// "CalcTempNew1", "CalcTempNew2" (with the added column "Calculate_1"); the formula preview uses
// "FormulaTemp" ... "FormulaTempNew2" (with "Formula"). Names reach SQL only as bound values.
#pragma once

#include "platform/error/Error.h"

#include <QList>
#include <QString>

namespace qv::sql {
class Connection;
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

// Drops the four tables (or views) of `prefix` and, for "CalcTemp", the per cent's
// "CalcTempNew3"; a missing one is passed over.
void DropCalcTempTables(sql::Connection& cn, const QString& prefix = QStringLiteral("CalcTemp"));

// The WHERE condition over `alias` that keeps the rows of `elements`, with its bound values
// appended to `params`: "(alias.[Indicator] = ? AND alias.Subpop = ?) OR ...".
QString ElementCondition(const QString& alias, const QList<CalcElement>& elements, QVariantList* params);

}  // namespace qv::calc
