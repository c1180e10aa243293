// The dBase table of the map data that the GIS project joins its data layers to: one record per
// row of _MapData, eleven columns in the project's order (TimePeriod, AreaId, AreaName,
// Indicator, Subpop, Datavalue, Unit, Source, Breakvalue, Label, Color).
//
// The table is built in memory through shapelib's dBase functions, so nothing reaches the disk
// until the caller puts it in place. Text columns are character fields of 254 bytes in UTF-8, a
// longer text cut at a character's end; the table's code page file (kTableCodePage, beside it as
// ".cpg") says so, as a GIS reads it, so every name keeps its letters; Datavalue, which
// _MapData keeps as text, is a number field with as many decimals as its values have, Breakvalue
// and Color whole-number fields. A value that is not a number is an empty cell.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
}

namespace qv::mapexport {

// The table's bytes, or the error that stopped it (a missing _MapData, a failing read).
// `mapCodes` gives, by an area code as the map matches codes (AreaCodeKey), the code as the map's
// own table writes it: the AreaId column holds that text, so a GIS that joins the map's table to
// this one comparing case finds every area; a code the map does not hold keeps its own text.
// The table's field names, in its order; the project describes the table by these names.
inline constexpr const char* kTableFieldNames[] = {"TimePeriod", "AreaId", "AreaName",   "Indicator", "Subpop", "Datavalue",
                                                   "Unit",       "Source", "Breakvalue", "Label",     "Color"};

// The content of the table's ".cpg" file.
inline constexpr char kTableCodePage[] = "UTF-8";

Result<QByteArray> FileSave(sql::Connection& cn, const QHash<QString, QString>& mapCodes);

}  // namespace qv::mapexport
