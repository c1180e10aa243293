// Opening a database in the main window on behalf of a window that made it (the calculation
// wizard's new database after Finish), as choosing it in the address bar opens one: the address
// bar shows it, and the selection and the step windows are reset as on any change of database.
// The wizard asks through it; the program's wiring binds it to the main window's address bar,
// and tests put recorders here. Windowless: the caller hands over a path only.
#pragma once

#include <QString>
#include <functional>

namespace qv {

// Opens the database at `path` in the main window; true when it is open there.
using DatabaseOpener = std::function<bool(const QString& path)>;

// Binds the opener (the wiring, at start-up); empty unbinds it.
void BindDatabaseOpener(DatabaseOpener opener);

// Opens `path` through the bound opener on the next turn of the event loop: the change of
// database unloads the step windows, so the window that asks (and the data view under it) must
// have returned from its handlers first. False, doing nothing, while none is bound.
bool OpenDatabaseLater(const QString& path);

}  // namespace qv
