// Palette files (".plf"): the look of a map legend kept as text, to be put on another theme.
//
// A palette holds, for every row of the legend below its heading (the classes, the blank
// separator row and the "Missing Data" row), the row's colour, value range and label with the
// label's font. Loading puts one part of it on the legend at a time (labels, ranges or colours),
// pairing class records with class rows, the separator with the separator and the "Missing Data"
// record with the "Missing Data" row, whatever the two numbers of classes.
//
// The file is read whole and checked before anything changes: a file that is not a palette, is
// cut short, is too large, or holds a colour, bound or font size that is no number is refused
// and the legend stays as it was. A load never changes the legend half way.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

#include <vector>

#include "platform/error/Error.h"

namespace qv::mapwizard {

class MapLegend;

// The parts a load puts on the legend.
enum PaletteMode { kPaletteLabels = 0, kPalettePartRanges = 2, kPaletteColours = 4 };

// One record of nine lines: the values as the file holds them.
struct PaletteRecord {
  QString color, from, to, legend, fontName, fontSize, bold, italic, underline;
};

struct Palette {
  QString breaks;  // the number of breaks of line 2, as written; never used by a load
  std::vector<PaletteRecord> records;
};

// Limits of what a palette may hold; a larger file is no palette of ours.
inline constexpr qint64 kMaxPaletteBytes = 256 * 1024;
inline constexpr int kMaxPaletteRecords = 1000;

// The file's text: the four head lines, then one record per legend row below the heading,
// lines ended by CR LF. Latin-1 when every character fits it, UTF-8 otherwise.
// `gridFont` is the font of label cells that have none of their own.
QByteArray WritePalette(const MapLegend& legend, const QString& breakCount, const QFont& gridFont);

// The palette in `bytes`, checked whole: 321 when it is not a palette or a value is no number
// where one is needed, 62 when it ends inside a record, 7 when it is too large.
Result<Palette> ReadPalette(const QByteArray& bytes);

// Puts the parts `modes` of `palette` on `legend`, in that order, all of them or nothing: 62
// when the palette runs out of records before the legend's last row; other modes change
// nothing. Ranges recount each class from the legend's values, both bounds included.
Error ApplyPalette(MapLegend& legend, const Palette& palette, const std::vector<int>& modes);

// The file at `path` read, checked and its parts `modes` applied (53 when there is none).
Error LoadPaletteLabel(MapLegend& legend, const QString& path, const std::vector<int>& modes);
// The legend written into `path`, replacing a file of that name.
Error SavePalette(const MapLegend& legend, const QString& breakCount, const QFont& gridFont, const QString& path);

// The palette folder (the application folder's data folder) and the default palette in it.
QString PaletteFolder();
QString DefaultPalettePath();

// The file filter of the palette dialogs, in the interface's language.
QString PaletteFileFilter();

}  // namespace qv::mapwizard
