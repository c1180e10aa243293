// The calculation wizard's work table _Data: one row per value the data view shows, by names.
//
// The rows come from the one selection-data statement (core/SelectionData.h) under the data
// view's filter, which travels as row numbers, never as text. The table is emptied and refilled
// as one unit: a failure leaves the previous rows as they were.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace qv {
struct DataFilter;
}

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// Empties _Data and fills it from the selection tables and Data under `filter`, in one
// transaction. False on failure, with `error` saying why; _Data is then unchanged.
bool CreateDataTable(sql::Connection& cn, const DataFilter& filter, QString* error = nullptr);

// A digest of what decides the rows the data view shows: its filter (rows removed, the most
// recent values), the series it includes (_SelIUSNId not flagged Deleted) and the selected
// areas and periods. _Data holds the view's rows while the digest it was made under is the
// current one.
QByteArray DataViewKey(sql::Connection& cn, const DataFilter& filter);

// The identifiers (SourceGId) of the sources of the open database that share their name with
// another, by SourceNId; empty when no two sources share a name, or when Source cannot be read.
QHash<qint64, QString> NamesakeSourceIds(sql::Connection& cn);

}  // namespace qv::calc
