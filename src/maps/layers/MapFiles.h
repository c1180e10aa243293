// The map files and their folders: the marking of map files, the working copies that the map
// windows draw from, and the number form of the legend's values.
//
// The program's own map files may be kept marked, so that other shapefile readers refuse them:
// such a main file carries the marker kMapFileMarker in bytes 4 to 7 (little-endian), and
// marking negates the file code in bytes 0 to 3 (read as a little-endian signed number; 9994 in
// a plain file, bytes 00 00 27 0A). A file without the marker is never changed. When the
// settings switch ENCRYPT_DECRYPT_FILES is on, the map windows never read the maps folder in
// place: they copy a map's three files into the map work-file folder ("MData_/MFiles_" under the
// cache's temporary folder) and unmark the copy there.
//
// Names that come from settings, databases or the loaded-layers list are taken only as plain
// file names (no separator, no drive, no "." or "..", no wildcard), and every path made from
// one must lie inside the folder it names: nothing is read, copied or deleted elsewhere, and
// nothing is ever deleted by a pattern.
#pragma once

#include <QString>
#include <QVariant>

#include "core/ErrorReport.h"
#include "platform/error/Error.h"

namespace qv::maps {

// The marker of the program's own map files (bytes 4 to 7 of a main file).
inline constexpr qint32 kMapFileMarker = 1;

// Marks ("E") or unmarks ("D", the mode compared exactly) the main file at `path` when the
// switch is on and the file carries the marker and is in the other state. True when the file
// was rewritten (in one piece, through a pending file); false when nothing was to be done. An
// error (and the file unchanged) when it cannot be read, is shorter than 8 bytes or cannot be
// rewritten, so a marked file is never taken for a plain one.
Result<bool> EncryptDecryptShapeFile(const QString& mode, const QString& path);

// The legend form of `value` with the number of decimals at the start of `decimals` (0 when
// it does not start with a number): 0 decimals floors the value to a whole number; fewer than
// 1 gives the value's own text; otherwise exactly that many decimals (rounded half to even),
// rounded half away from zero, with the user's decimal separator. A value that is not a
// number is a type mismatch (13) with 0 decimals and comes back as its text otherwise.
Result<QString> FormatMapValue(const QVariant& value, const QString& decimals);

// True for a plain file name: not empty, no "/" or "\", no ":", no "*" or "?", not "." or "..".
bool IsPlainLayerName(const QString& name);

// The existing file `name` + `extension` of `folder` (names matched without case) when it lies
// in that very folder; 5 for a name that is not plain, 53 when there is none.
Result<QString> FileInFolder(const QString& folder, const QString& name, const QString& extension);

// The map work-file folder, without a trailing "/": App().sMapFilesFolder.
QString MapFilesFolder();

// Copies the three files of the layer `shpPath` (".shp", ".shx", ".dbf", any case) into the
// map work-file folder as <name>.SHP, <name>.Shx and <name>.Dbf, <name> being `copyName` or, when
// that is empty, the layer's own base name, with the table's code page file (".cpg") where it has
// one, and unmarks the copy of the main file; answers the copy's path. The names must be plain
// (5); a missing file (53), a failed copy or a copy that cannot be unmarked is an error, and then
// no copy is left behind.
Result<QString> CopyToMapFilesFolder(const QString& shpPath, const QString& copyName = QString());

// Deletes the working copies of the layer `name`: exactly its ".shp", ".shx", ".dbf" and ".cpg"
// files (any case) inside the map work-file folder, nothing else. 5 for a name that is not plain;
// the first failed removal otherwise.
Error RemoveWorkingCopies(const QString& name);

// The failure of adding the shapefile `file` as a layer (`failed`, what the reader or the copy
// gave), told in words with the reason under them: a file larger than a layer may be, a working
// copy that cannot be written in the work-file folder, or else a file the map cannot read.
Failure LayerNotAdded(const Error& failed, const QString& file, const QString& procedure);

// The title and the file filter of the dialog that picks a shapefile for a new layer, in the
// interface's language.
QString NewLayerTitle();
QString ShapeFileFilter();

}  // namespace qv::maps
