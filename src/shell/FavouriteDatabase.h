// Favourite databases: a copy of the open indicator database in which Data holds only the
// rows the data view shows for the current selection.
//
// The favourite is written in one go and either comes out whole or not at all: any failing
// step (copy, schema, rows, flags) removes the partial file and says why, so the caller adds
// no menu entry for it. Its flags are recomputed afterwards, and it always carries the scratch
// table GUId that the flag upkeep works through, whether or not its source had one.
#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "core/SelectionData.h"
#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
}

namespace qv {

// The favourites folder of the cache.
QString FavoritesFolder();

// The file of a favourite called `name` (already trimmed): the favourites folder, the name, and
// ".mdb" when the name does not end in ".mdb" (case matters: "Q3.MDB" gives "Q3.MDB.mdb").
QString FavoritePath(const QString& name);

// True when `name`, trimmed, is usable as a favourite's name: not empty and free of the
// characters \ / : * < > | ? [ ] and the double quote.
bool IsValidFavoriteName(const QString& name);

// Recomputes the DataExists flags of the database at a path; true when it succeeded.
using FlagUpkeep = std::function<bool(const QString& path)>;

struct FavouriteRequest {
  QString path;         // the favourite's file; must not exist yet
  DataFilter filter;    // what the data view leaves out: its removed rows, its most-recent filter
  // Recomputes the flags by file name, over a connection of its own, once the favourite's own
  // connection is closed. Empty (the program's way): MarkFavouriteDataExists, through the
  // favourite's own connection.
  FlagUpkeep markDataExists;
};

// Recomputes the DataExists flags through the connection of a favourite being written, under
// the main window's progress bar, as MarkDataExists does by file name; true when it succeeded.
bool MarkFavouriteDataExists(sql::Connection& favourite);

// Writes the favourite as a pending database (PendingDatabase.h): a copy of the database file
// that holds the Data table seen through the working-database connection `working` (so a
// converted Jet file is copied in its converted form), whose Data gets the selected rows read
// through `working`, on which Data and the three selection tables are reachable under their
// plain names (as the program links them). On failure the error says why (58 the
// file exists, 75 a file step, else the database's number) and no file is left at request.path.
Error CreateFavouriteDatabase(sql::Connection& working, const FavouriteRequest& request);

// The rows a favourite keeps: the data rows of the selected indicator-unit-subgroup and source
// pairs not marked deleted, for the selected areas and periods, as the data view shows them under
// `filter` (less its removed rows, only the rows its most-recent filter keeps while it is on).
// `bindings` receives the values its named parameters take.
QString FavouriteSelectionQuery(const DataFilter& filter, QVariantMap* bindings);

}  // namespace qv
