// The indicator selection table _SelIUSNId: one row per selected indicator-unit-subgroup row
// and one of its sources, written in the list mode of the preference INDICATOR_SELECT_BY.
//
// The statements here are the only writers of the table besides the data view's Deleted flag.
// They keep its invariant: no pair of IUSNId and SourceNId twice. An indicator (indicator mode)
// or an IUS row (IUS mode) is inserted with all its sources or not at all, and never when it
// is there already. Identifiers come from list keys (themselves from the user's database) and
// travel as one bound JSON array, never as SQL text.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "platform/sql/Recordset.h"

namespace qv::sql {
class Connection;
}

namespace qv {

// The identifiers of list keys ("I" + IndicatorGId, or "I" + IUSNId): the key without its first
// character. In IUS mode an identifier that is not a whole number is dropped.
QStringList SelectionIdsOfKeys(const QStringList& keys);

// The bound value for `ids`: a JSON array of texts (indicator mode) or of numbers (IUS mode).
QString SelectionIdArray(const QStringList& ids, bool iusMode);

// Inserts the rows of the indicators (iusMode false) or IUS rows (true) of `ids` that are not
// selected yet, with every source, in one statement. False when it fails (the connection's
// LastError says why); the table is then as it was.
bool InsertSelection(sql::Connection& cn, const QStringList& ids, bool iusMode);

// Deletes every row of the indicators or IUS rows of `ids`; an empty list deletes nothing.
bool DeleteSelection(sql::Connection& cn, const QStringList& ids, bool iusMode);

// Empties the table.
bool ClearSelection(sql::Connection& cn);

// The selection as the selected list shows it: indicator mode IndicatorGId, Indicator (distinct,
// by name); IUS mode IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop (distinct,
// by indicator, unit, subgroup).
sql::Recordset ReadSelection(sql::Connection& cn, bool iusMode);

// The list keys the table holds in the given mode, sorted ("I" + identifier).
QStringList SelectedKeys(sql::Connection& cn, bool iusMode);

}  // namespace qv
