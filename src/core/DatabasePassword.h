// The indicator databases' password, from the settings file. It is kept apart from the settings
// every library reads: the settings reader (core/QuorSettings.cpp) sets it and only the code
// that opens databases (core/Database.cpp) may read it, so it is never copied with the settings,
// logged or shown. The layer check refuses its name anywhere else. The databases are SQLite files,
// which carry no password, so none is handed to them today.
#pragma once

#include <QString>

namespace qv {

const QString& DatabasePassword();
void SetDatabasePassword(const QString& password);

}  // namespace qv
