// Where the map of an area is read from.
//
// An area's MapFile names a shapefile of the maps folder, with or without its ".shp" extension.
// Only a plain file name is taken: a name with a folder separator, a drive, or the name ".." is
// refused, and the file found (its name matched without case) must lie inside the maps folder
// itself, so data in the indicator database can never make the program read or write files
// elsewhere. When the map files are kept marked, the three files are copied into the map work
// folder under the upper case base name and the copy of the main file is made readable there;
// the maps folder is never changed.
#pragma once

#include <QString>

#include "platform/error/Error.h"

namespace qv::areas {

// True when `name` is a plain file name (no separator, drive or parent reference).
bool IsPlainMapFileName(const QString& name);

// The .shp file to load for `mapFile`, or the error when the name is refused (5), a file is
// missing (53), or its copy fails (75). `workFolder` is empty unless the map files are kept marked.
Result<QString> MapFileToLoad(const QString& mapFile, const QString& mapsFolder, const QString& workFolder);

// Makes a marked shapefile readable in place: when its second 32-bit word (little-endian) is 1
// and its file code is negative, the code is made positive. True when the file was rewritten.
bool UnmarkShapefile(const QString& shpPath);

}  // namespace qv::areas
