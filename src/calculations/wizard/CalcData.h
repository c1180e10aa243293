// The calculation wizard's work table _Data: one row per value the data view shows, by names.
//
// The data view hands over its filter as text (" AND D.RowNID not in(...)", the most recent
// values' " AND D.RowNId in (...)"). Only those two forms over whole row numbers are accepted;
// the numbers go into temporary tables through bound parameters and the fill joins them, so no
// part of the filter text ever becomes SQL. The table is emptied and refilled as one unit: a
// failure leaves the previous rows as they were.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// The data view's row conditions.
struct DataRowFilter {
  QList<qint64> excluded;                    // rows the user removed
  std::optional<QList<qint64>> onlyThese;    // when set, only these rows (most recent values)
};

// Reads the data view's filter text; nullopt for any text outside the two accepted forms.
std::optional<DataRowFilter> ParseDataFilter(const QString& filterText);

// Empties _Data and fills it from the selection tables and Data under `filter`, in one
// transaction. False on failure, with `error` saying why; _Data is then unchanged.
bool CreateDataTable(sql::Connection& cn, const DataRowFilter& filter, QString* error = nullptr);

// The same for the filter text; an unreadable filter is a failure and changes nothing.
bool CreateDataTable(sql::Connection& cn, const QString& filterText, QString* error = nullptr);

// A digest of what decides the rows the data view shows: its filter text (rows removed, the
// most recent values), the series it includes (_SelIUSNId not flagged Deleted) and the selected
// areas and periods. _Data holds the view's rows while the digest it was made under is the
// current one.
QByteArray DataViewKey(sql::Connection& cn, const QString& filterText);

}  // namespace qv::calc
