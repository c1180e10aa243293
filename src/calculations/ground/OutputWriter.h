// The writing of a calculation's new indicator into the output database, and, with "Save with
// Data View", the copy of the data view (every row of _Data with the records it touches) before
// it.
//
// Both write through one connection on the output database (a pending copy, see BuildDatabase.h)
// and read the data view through the working database. Every value, GId, code and name travels
// as a bound value; names are trimmed and lose NUL characters; values are numbers, whatever the
// locale. A statement that fails ends the writing with its error, so the caller can throw the
// whole output away: nothing half written is ever kept. A spreadsheet row that cannot be
// written (no number, an empty or unknown period, area, subgroup or source) is left out and
// listed in the report, and it creates nothing; no row is ever written with another row's
// identifiers.
//
// Identifiers: a new element gets the greatest number of its column plus one, or a GId from the
// output's GUId table; labels carried over from the working database keep their GIds. Lookups
// are made once per name and kept for the call, since nothing else writes the output meanwhile.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "calculations/ground/DataEntrySheet.h"
#include "platform/error/Error.h"

namespace qv::sql {
class Connection;
}

namespace qv::calc {

class CalcFeedback;

struct WriteReport {
  int rowsWritten = 0;       // data rows of the new indicator
  int viewRowsWritten = 0;   // data rows copied from the data view
  QStringList skipped;       // one line per row of the data entry spreadsheet left out, saying why
  QStringList viewSkipped;   // one line per row of the data view left out (no value), saying why
};

// The writer's error when a row would give a data point (indicator, unit, subgroup, area, time
// period and source) a second value; its description names the point (DataPointText).
inline constexpr long kErrDataPointTaken = 3022;

// A row of the data entry spreadsheet as the writer reads it: names trimmed, the subgroup kept
// to 64 characters, the value a number.
struct EntryRow {
  QString period;
  QString areaId;
  QString subgroup;
  QString source;
  QString sourceId;  // the source's identifier, where the sheet names it (two sources of one name)
  double value = 0;
};

// The row, or nullopt when the writer leaves it out for its own content: an empty row or a
// blank value (an area without a result; `why` empty), a value that is not a number, or an
// empty time period, area, subgroup or source (`why` says which).
std::optional<EntryRow> ReadEntryRow(const QVector<QVariant>& row, QString* why = nullptr);

// "indicator, unit, subgroup, area, time period, source": one data point, for the user.
QString DataPointText(const CalcEntry& entry, const EntryRow& row);

// The first data point the new indicator of `entry` would give two values: two rows of the
// sheet for one point (withView false), or, when the data view is copied too (`working` given),
// a row of the sheet for a point the data view's copy holds under the same indicator and unit
// names (withView true).
struct EntryClash {
  bool withView = false;
  QString point;
};
std::optional<EntryClash> FindEntryClash(const CalcEntry& entry, sql::Connection* working);

// "indicator, unit, subgroup" of the first series of the calculation's data (_Data on
// `working`) whose names the new indicator of `entry` takes as they are (names compared as the
// database compares them) for a row it would write: its results would read as that series'
// values. nullopt when no row takes a source series' names.
std::optional<QString> SourceSeriesNamed(const CalcEntry& entry, sql::Connection& working);

struct OutputLanguage {
  QString suffix;  // "_en": the suffix of the eighteen language tables
  QString name;    // "English [en]": the name of the output's default language (data view copy)
};

// The 18 language tables, in the order their copies are made.
const QStringList& LanguageTables();

// Empties Data, copies the data view when `working` is given, then writes the new indicator of
// `entry` and its rows. A row for a data point the output holds already fails the whole writing
// with kErrDataPointTaken. `feedback`, when given, is told how far the writing has come, part by
// part and row by row (its cancellation is left to the caller, who stops the statements).
Error Write_New_File(sql::Connection& out, const CalcEntry& entry, sql::Connection* working,
                     const OutputLanguage& language, WriteReport* report, CalcFeedback* feedback = nullptr);

// The copy of the data view: language tables, sectors and indicators, units, subgroups, IUS, the
// goal, convention and institution chains, conceptual frameworks, themes, regions and sources,
// time periods, areas with their ancestors, data rows and the language row; `feedback` as above.
Error Copy_Data(sql::Connection& working, sql::Connection& out, const OutputLanguage& language, WriteReport* report,
                CalcFeedback* feedback = nullptr);

}  // namespace qv::calc
