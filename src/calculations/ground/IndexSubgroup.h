// The subgroup a composite index takes of an indicator when the wizard does not show subgroups.
//
// An index scores one value per area and indicator, so it takes one subgroup of each indicator,
// never a mix of them under one name: the indicator's "Total" where it has one (compared
// trimmed and without case), else the subgroup of its first row in the data view. Names reach
// the SQL only as bound values.
#pragma once

#include <QString>

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// The subgroup of `indicator` in the wizard's _Data, trimmed; empty when it has no row.
QString IndexSubgroup(sql::Connection& cn, const QString& indicator);

}  // namespace qv::calc
