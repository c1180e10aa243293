// The seven fields of a graph, their automatic placement on the X and Y axes, and the graph
// crosstab over the selection.
//
// A field is named by its key, the column expression in the selection joins (aliases T time
// periods, A areas, IUS indicator-unit-subgroup rows). Keys reach the axes in mixed or upper
// case (layout files are read upper-cased), so every comparison ignores case. The X-axis fields
// become the crosstab's row headings and the Y-axis fields its column headings; an unplaced
// field that would put several values into one cell is added to the row headings, so no cell
// ever hides a second value. Every query reads the selection's data less what the data view's
// `filter` leaves out.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

#include "core/SelectionData.h"
#include "platform/error/Error.h"
#include "platform/sql/Crosstab.h"
#include "platform/sql/Recordset.h"

namespace qv::sql {
class Connection;
}

namespace qv::graph {

struct GraphField {
  const char* key;         // as the available list holds it
  const char* captionKey;  // language key of its caption
  const char* autoKey;     // as the automatic placement writes it
  const char* column;      // upper-case name of its column in the crosstab result
};
// In the order the available list shows them.
extern const std::array<GraphField, 7> kGraphFields;

// The field a key names (without case, blanks around ignored); -1 for none.
int GraphFieldIndex(const QString& key);

struct AxisItem {
  QString key;
  QString text;
  bool operator==(const AxisItem&) const = default;
};

struct AxisPlacement {
  QList<AxisItem> available, x, y;
  bool operator==(const AxisPlacement&) const = default;
};

// All seven fields unplaced, with their captions in the current language.
AxisPlacement AllFieldsAvailable();

// True when the field has more than one distinct value over the selection; the error when the
// selection cannot be read.
qv::Result<bool> FieldHasManyValues(sql::Connection& cn, const QString& field, const DataFilter& filter);

// The automatic placement: the area (identifier and name), the time period and the source on
// the X axis when they vary, the area when none does; the indicator, the unit and the subgroup
// on the Y axis when they vary. A selection that cannot be read is told once and places the area.
AxisPlacement FillDefaultAxes(sql::Connection& cn, const DataFilter& filter);

// Placement codes of the seven fields, in table order: "C" column heading, "R" row heading
// (placed on the X axis, or unplaced and varying inside a cell), "U" unplaced.
using FieldPlacement = std::array<QString, 7>;
// A count that cannot be read leaves its error in `unread` (when given) for the caller to tell.
FieldPlacement Build_Records(sql::Connection& cn, const QStringList& xKeys, const QStringList& yKeys,
                             const DataFilter& filter, qv::Error* unread = nullptr);
// True when some combination of the other fields has more than one data row with a value of
// `key`; also when the count cannot be read, so the field is added rather than hidden. The area
// identifier is tested without the area name in the grouping unless `withAreaName`.
bool MultipleExists(sql::Connection& cn, const QString& key, const DataFilter& filter, bool withAreaName = false,
                    qv::Error* unread = nullptr);

// The graph crosstab: the row headings first (X-axis fields, then added fields), then one value
// column per combination of the Y-axis fields' identifiers ("3{{}}2"), or the one column
// "Data Value" when the Y axis is empty. A cell holds the first value of its combination, or
// with footnotes shown, "value{{}}footnote number" where the value has a footnote.
struct GraphQuery {
  QStringList rowKeys;      // row heading expressions, in order
  QStringList groupRows;    // the same as the rows are grouped (the source as `sourceHeading` gives it)
  QStringList columnKeys;   // the Y-axis keys, in order
  QString columnFieldKeys;  // columnKeys joined by the key separator
  bool pivot = false;       // a Y axis: the value columns come from the pivot
  sql::CrosstabSpec spec;   // the pivot query (pivot) or the source of the grouped one
  int RowFieldCount() const { return int(rowKeys.size()); }
  int ColumnFieldCount() const { return int(columnKeys.size()); }
};
// The source heads its rows as `sourceHeading` gives it (layouts::SourceHeading; empty: its name).
GraphQuery BuildCrosstabQuery(const QStringList& xKeys, const QStringList& yKeys, const FieldPlacement& placement,
                              bool showFootnotes, const DataFilter& filter, const QString& sourceHeading = QString());
sql::Recordset RunCrosstab(sql::Connection& cn, const GraphQuery& query);

// The joins of the selection every graph query reads, with its WHERE clause and `filter`, and
// the values the filter binds.
SelectionStatement SelectionJoins(const DataFilter& filter);

}  // namespace qv::graph
