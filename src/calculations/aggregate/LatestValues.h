// The latest value of each area, indicator and subgroup of the wizard's _Data, as the subtotal
// and composite index previews compute from it.
//
// Four work tables, each a filter of the one before: CalcTemp (the chosen indicators and, when
// given, subgroups), CalcTempNew (the greatest time period of each area, indicator and
// subgroup), CalcTempNew1 (of those the greatest source), CalcTempNew2 (of those the greatest
// unit, with the column Calculate_1 = 0). Names reach the SQL only as bound values.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// Makes the four tables anew; an empty `subgroups` takes every subgroup. False with `error`
// saying why; the tables made before the failure are dropped again.
bool CreateDistinctTempTables(sql::Connection& cn, const QStringList& indicators, const QStringList& subgroups,
                              QString* error = nullptr);

// Drops the four tables and CalcTempNew3; a table that is not there is passed over.
void DropCalcTempTables(sql::Connection& cn);

// "(?, ?, ?)" for n values: the placeholder list of an IN condition.
QString Placeholders(int n);

}  // namespace qv::calc
