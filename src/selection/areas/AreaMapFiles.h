// Where the map of an area is read from.
//
// An area's MapFile names a shapefile of the maps folder, with or without its ".shp" extension.
// Only a plain file name is taken: a name with a folder separator, a drive, or the name ".." is
// refused, and the file found (its name matched without case) must lie inside the maps folder
// itself, so data in the indicator database can never make the program read or write files
// elsewhere. When the map files are kept marked, the map layers copy the three files into the
// map work folder under the upper case base name and make the copy of the main file readable
// there (MakeMapWorkingCopy); the maps folder is never changed.
#pragma once

#include <QString>

#include "platform/error/Error.h"

namespace qv::areas {

// True when `name` is a plain file name (no separator, drive or parent reference).
bool IsPlainMapFileName(const QString& name);

// The .shp file to load for `mapFile`, or the error when the name is refused (5), a file is
// missing (53), or its working copy cannot be made (the maker's error). `workingCopy` is false
// unless the map files are kept marked.
Result<QString> MapFileToLoad(const QString& mapFile, const QString& mapsFolder, bool workingCopy);

}  // namespace qv::areas
