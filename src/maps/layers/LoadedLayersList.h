// The list of kept map layers, "LoadChkSHP.chk" in the maps folder: the layers the user marked
// as kept in the layer customisation window, name and folder each, so they come back on every
// later map.
//
// The file: the title "[Detail of Shape file to be Loaded]", the layer table's row count less
// one, a line of one blank, then two lines per kept layer, "Layer            : " and the name,
// "Layer Path       : " and the folder, from the bottom of the drawing order up; lines end with
// CR LF. Reading refuses the whole file, so that nothing is added from it, when its head does not
// have that form. It passes over an entry that does not: one cut short (text after the last line
// end is a line cut short), one without its labels, a name that is not a plain file name of at
// most 251 bytes, or a folder that is not an absolute path of its own (no "." or ".." part, at
// most 4095 bytes); every shapefile read lies in its folder. Trailing blanks of names and folders
// are dropped; an empty folder means the maps folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "platform/error/Error.h"

namespace qv::maps {

inline constexpr char kLoadedLayersFile[] = "LoadChkSHP.chk";

struct KeptLayer {
  QString name;    // the shapefile's base name
  QString folder;  // its folder, without a trailing separator
};

struct LoadedLayersList {
  int count = 0;                 // the second line, as written
  std::vector<KeptLayer> kept;   // in file order: the bottom of the drawing order first
  Error damaged;                 // the first entry passed over for its form or as hostile (321)
};

// The file's text for `kept` (in file order) under the row count line `count`.
QByteArray LoadedLayersListText(int count, const std::vector<KeptLayer>& kept);

// Reads a list's text: the well-formed entries, at most `count` of them, up to the end of the
// text, and the first entry passed over (an entry cut short by the end is not one); an error
// (321, naming the line) for a file whose head has another form.
Result<LoadedLayersList> ParseLoadedLayersList(const QByteArray& text);

// Writes the list into `mapsFolder` (made when missing) in one piece, or deletes it when no layer
// is kept; the file as it was when that fails.
Error SaveLoadedLayersList(const QString& mapsFolder, int count, const std::vector<KeptLayer>& kept);

// Reads the list of `mapsFolder`; an empty list when there is no file.
Result<LoadedLayersList> ReadLoadedLayersList(const QString& mapsFolder);

// The shapefile an entry names, inside its folder (the maps folder for an empty one).
QString KeptLayerPath(const KeptLayer& layer, const QString& mapsFolder);

}  // namespace qv::maps
