// The keys of a crosstab (the table and graph presentations) and the work tables they pivot on.
//
// A crosstab layout names its column fields by seven keys ("t.timeperiod", "a.areaid", ...),
// joined by kKeySeparator. A column heading is the numeric identifiers of those fields, in the
// same order, joined by kHeadingSeparator; a cell holds the value, or the value, the heading
// separator and the footnote number. The wizards build the pivot expression with
// GetCrosstabKeyField and turn headings back into names with DecodeCrosstabHeading.
#pragma once

#include <QString>
#include <QVariant>

#include "platform/error/Error.h"
#include "core/CrosstabKeys.h"

namespace qv::sql {
class Connection;
}

namespace qv {

// Whether the indicator selection changed since the crosstab work tables were refilled: set by
// the data view, cleared by CreateDistinctIUSTables.
struct CrosstabWorkState {
  bool bIUSSelectionChanged = false;
};
CrosstabWorkState& CrosstabWorkStateRef();

inline const QString kKeySeparator = QStringLiteral("{[~]}");
inline const QString kHeadingSeparator = QStringLiteral("{{}}");

// Refills _Indicator, _Unit and _Subpop of the working database from the indicator selection
// when the selection changed since the last refill, and clears the flag. The refill is one
// unit: when a statement fails the tables keep their earlier rows, the flag stays set and the
// error (also handed to the error reporter, not forced) is returned.
Error CreateDistinctIUSTables();
// The same on a given connection and flag.
Error CreateDistinctIUSTables(sql::Connection& connection, bool& selectionChanged);

// The numeric-identifier expression of a crosstab field key, or a null value for a key outside
// the seven. The caller's key is lower-cased in place.
QVariant GetCrosstabKeyField(QString& fieldKey);

// The names a column heading stands for, joined by kHeadingSeparator, read through the
// working-database connection. Extra heading parts are ignored. False in *ok when a heading
// has fewer parts than the field list, a part is not a number, or a query fails.
QString DecodeCrosstabHeading(const QString& fieldList, const QString& heading, bool* ok = nullptr);
QString DecodeCrosstabHeading(sql::Connection& connection, const QString& fieldList, const QString& heading,
                              bool* ok = nullptr);

}  // namespace qv
