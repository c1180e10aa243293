// The map theme's data: the theme (one indicator, unit and subgroup), the work table _MapData
// with one row per selected area holding the value of its latest time period, the map file of
// each selected area level (vMapData), the decimals found in the values and their re-rounding.
//
// Every name, value and code reaches SQL as a bound parameter. Values in _MapData are texts of
// numbers written with "." whatever the user's locale, as every number in the databases is.
// A map file named by the database is a plain file name: it is looked for inside the maps folder
// only, and a name holding a folder, "..", or a wildcard names no map.
#pragma once

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

#include "maps/display/LayerLoading.h"
#include "platform/error/Error.h"

namespace qv {
struct DataFilter;
}

namespace qv::sql {
class Connection;
}

namespace qv::mapwizard {

struct MapTheme {
  bool ThemeChosen = false;  // the advanced theme dialog has fixed the theme and its map files
  QString ThemeIndicator;
  QString ThemeSubgroup;  // the first data row's at the start; empty (all subgroups) only when chosen so
  QString ThemeUnit;
  QString BaseMapFile;  // map file of the data layer
  // Areas whose value was taken from one of several sources giving one at its latest period
  // (the source first by name, then by its number in the database): the map says so.
  int areasOfSeveralSources = 0;
};

using mapdisplay::MapFileRow;
using mapdisplay::MapFileTable;

// The map's subtitle for `theme`: its unit and its subgroup, or the unit and the words for all
// subgroups when the theme mixes them.
QString ThemeSubtitle(const MapTheme& theme);

// Settles the theme (indicator, unit and subgroup of the first data row, unless ThemeChosen),
// refills _MapData with the theme's values of the selection, keeps one row per area (the
// greatest time period, compared as text; of several sources there, the first by name, then by
// number; sources of one name are written with their identifier in brackets, so the map's sources
// tell them apart), then rebuilds `maps` from the selected areas (unless ThemeChosen).
// `dataFilter` holds the rows the data view leaves out.
// The first error met; the steps after a failing one still run, as far as they can.
// It is ReadThemeValues and then WriteThemeValues on the one connection.
Error Get_Data(sql::Connection& cn, MapTheme& theme, const DataFilter& dataFilter, const QString& mapsFolder,
               MapFileTable& maps);

// The theme's values as they go into _MapData, read apart from writing them, so that the long
// read can run beside the window on a connection of its own.
struct ThemeValues {
  MapTheme theme;  // as given, then settled by the read
  // One row per area (the columns SelectionDataQuery::kMapDataColumns), in _MapDataID order.
  std::vector<QVariantList> rows;
  bool rowsRead = false;  // the rows were read whole: they replace _MapData's
  Error error;            // the read's first error (the theme's may fail, its rows still be read)
};
// Settles `values.theme` and reads its rows from the selection. Works on any connection to the
// working database, from any thread: it writes only a TEMP table of its own, and drops it.
// The read's first error (also kept in `values.error`); a cancelled read says so.
Error ReadThemeValues(sql::Connection& cn, const DataFilter& dataFilter, ThemeValues& values);
// The rest of Get_Data on the window's connection: `theme` becomes the settled one, _MapData
// holds the rows read (in one transaction; a failed read leaves it as it was), and `maps` is
// rebuilt. The first error, the read's included.
Error WriteThemeValues(sql::Connection& cn, const ThemeValues& values, MapTheme& theme, const QString& mapsFolder,
                       MapFileTable& maps);

// vMapData from _SelArea: one row per map file with the levels it serves, in the order of the
// first level each serves (a file named at two levels, in any spelling, is one row); the folder
// is `mapsFolder` when the file is there, and empty for a name found nowhere there or refused,
// which the loader never looks for elsewhere. A name without an extension finds "<name>.shp".
// A level whose areas name no map file at all gives a row without a file; areas without a map
// file at a level that has one are simply not on the map. BaseMapFile becomes the file of the
// deepest level that names one.
Error Collect_Maps_As_Per_Data(sql::Connection& cn, MapTheme& theme, const QString& mapsFolder, MapFileTable& maps);

// The map file a database names, as found in `mapsFolder` (its name as stored there, looked
// up without regard to case), or empty when it names none there. Only plain names count.
QString ResolveMapFile(const QString& name, const QString& mapsFolder);

// The greatest number of decimals among the values of _MapData; nullopt when no value has any.
std::optional<int> SetDecimal(sql::Connection& cn);

// Every DataValue re-rounded from Original_DataValue to `decimals`, halves to even, written in
// its shortest form; rows whose original is not a number keep their value.
Error RoundDataValues(sql::Connection& cn, int decimals);

// The numeric values of _MapData (rows with a value that reads as a number), ascending.
std::vector<double> ReadMapValues(sql::Connection& cn);
// The same, of the areas drawn on the map only: those whose code is one of `mapCodes` (codes as
// the map matches them, AreaCodeKey). A selected area that no theme layer holds is left out.
std::vector<double> ReadMapValues(sql::Connection& cn, const std::vector<QString>& mapCodes);

}  // namespace qv::mapwizard
