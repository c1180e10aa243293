// The latest value of each area, indicator and subgroup of the wizard's _Data, as the subtotal
// and composite index previews compute from it: the wizard's latest-value chain (CalcTemp,
// CalcTempNew, CalcTempNew1, CalcTempNew2 with Calculate_1 = 0) over the chosen indicators and
// subgroups. Names reach the SQL only as bound values.
#pragma once

#include "calculations/work/LatestValues.h"

#include <QString>
#include <QStringList>

namespace qv::calc {

// Makes the four tables anew for every subgroup of `subgroups` (all when empty) of every
// indicator of `indicators`, names compared trimmed. False with `error` saying why; the tables
// made before the failure are dropped again.
bool CreateLatestValueTables(sql::Connection& cn, const QStringList& indicators, const QStringList& subgroups,
                              QString* error = nullptr);

// "(?, ?, ?)" for n values: the placeholder list of an IN condition.
QString Placeholders(int n);

}  // namespace qv::calc
