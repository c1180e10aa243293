// The table wizard's fields, the records of a table and its crosstab statement, and what the
// table workbook is built from.
//
// A table is laid out by placing the seven fields of the selection on rows and columns. A field
// is named by its key, the field's expression over the selection tables (aliases T, A, IUS),
// compared without case. Keys reach SQL only through this catalogue: a key that names none of
// the seven is ignored wherever it comes from (a list, a layout file).
//
// The records: every field the user left out that takes more than one value within what would
// be one cell is added to the rows (Build_Records), so no cell ever holds two values. The
// statement (MakeCrosstabQuery) then gives one row per distinct combination of the row fields
// (row columns named TimePeriod, AreaID, AreaName, Indicator, Subpop, Unit, Source) and either
// one column per combination of the column fields' identifiers, named "id{{}}id...", or one
// column "Data Value". A cell is the first value of its group, or with footnotes shown the
// value, "{{}}" and the footnote number as one text.
#pragma once

#include "platform/error/Error.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

#include "platform/sql/Crosstab.h"
#include "platform/sql/Recordset.h"
#include "presentations/table/TableWorkbook.h"

class QWidget;

namespace qv::sql {
class Connection;
}

namespace qv::table {

inline constexpr int kFieldCount = 7;
// Indexes into the catalogue, in its fixed order.
enum Field : int { kTime = 0, kAreaId = 1, kAreaName = 2, kIndicator = 3, kSubpop = 4, kUnit = 5, kSource = 6 };

struct FieldInfo {
  const char* key;         // as the available list holds it
  const char* defaultKey;  // as the default layout places it
  const char* captionKey;  // language key of its caption
  const char* expression;  // the field in the table's SQL
  const char* column;      // the name of its row column in the table statement
};
const std::array<FieldInfo, kFieldCount>& Fields();
// The catalogue index of a key (trimmed, without case); -1 for any other text.
int FieldIndex(const QString& key);
// The field's caption in the interface language.
QString FieldCaption(int field);

// The fields placed by the user, by key, in list order.
struct TableLayout {
  QStringList rows;
  QStringList columns;
};

// Where each field ends up: 'U' unplaced, 'R' a row field, 'C' a column field.
using FieldPlacement = std::array<char, kFieldCount>;

// The table statement and how its result is laid out.
struct TableStatement {
  QList<int> rowFields;      // catalogue indexes of the row columns, in statement order
  QList<int> columnFields;   // catalogue indexes of the column fields, in list order
  QString sColumnFieldList;  // the column fields' keys joined by "{[~]}", to decode headings
  int rowCount = 0;          // row fields: the user's, then those Build_Records added
  int columnCount = 0;       // column fields
  bool pivoted = false;      // true: `crosstab` holds the statement; false: `sql`
  sql::CrosstabSpec crosstab;
  // The identifiers of the column fields, in list order: the texts of one data row's, joined by
  // "{{}}", name its column (the pivot of `crosstab`). Empty when the pivot is some other
  // expression.
  QStringList pivotKeys;
  QString sql;
  QVariantList params;  // values bound to the parameters of `sql`
};

// The one place the table's queries read the selection: the selection tables joined with the
// data, rows the data view excluded left out, and the data view's filter, with the values it binds.
SelectionStatement SelectionSource(const DataFilter& dataFilter);

// True when the field has more than one distinct value in the selected data.
bool HasManyValues(sql::Connection& cn, int field, const DataFilter& dataFilter);
// The field's value as display text when it has exactly one in the selected data; an empty
// text for none, several, or a failed query.
QString GetDistinctVal(sql::Connection& cn, int field, const DataFilter& dataFilter);
// The layout the wizard proposes: rows the areas (code, then name) when they vary, then the
// period and the source when they vary, or the areas all the same when none of the three does;
// columns the indicator, the unit and the subgroup that vary. Keys as the default places them.
TableLayout DefaultLayout(sql::Connection& cn, const DataFilter& dataFilter);

// Several tests of MultipleExists answered in one pass over the selected data.
struct VaryTest {
  int field;
  bool withAreaName = false;
};
std::vector<bool> FieldsVaryWithinCells(sql::Connection& cn, const std::vector<VaryTest>& tests,
                                        const DataFilter& dataFilter);

// True when `field` takes more than one value for some combination of the other fields
// (for the area code, without the area name unless `withAreaName`). A failing query answers
// true, so the field goes to the rows rather than two values into one cell.
bool MultipleExists(sql::Connection& cn, int field, const DataFilter& dataFilter, bool withAreaName = false);

// The placement of the seven fields: the user's columns, then rows (a field in both is a row),
// then each unplaced field that varies within a cell added to the rows. The area code is
// tested whenever it is unplaced, so two areas that share a name never fall into one row.
// `progress` (may be empty) gets 10, then 20, 35, ... as the fields are tested.
FieldPlacement Build_Records(sql::Connection& cn, const TableLayout& layout, const DataFilter& dataFilter,
                             const std::function<void(int)>& progress = {});

// The statement of the table from the layout and the placement; the source heads its rows as
// `sourceHeading` gives it (layouts::SourceHeading; empty: the source's name).
TableStatement MakeCrosstabQuery(const TableLayout& layout, const FieldPlacement& placement, const DataFilter& dataFilter,
                                 bool showFootnotes, const QString& sourceHeading = QString());

// Runs the statement; a recordset that is not open (LastError) when it fails.
sql::Recordset OpenTableStatement(sql::Connection& cn, const TableStatement& statement);

// Both steps and the run: what the table workbook is filled from.
struct TableQueryResult {
  FieldPlacement placement{};
  TableStatement statement;
  sql::Recordset records;
  qv::Error error;  // empty on success
};
TableQueryResult BuildTableRecords(sql::Connection& cn, const TableLayout& layout, const DataFilter& dataFilter,
                                   bool showFootnotes, const std::function<void(int)>& progress = {});
// The result as the table workbook reads it.
TableRecords WorkbookRecords(const TableQueryResult& result, const TableLayout& layout);

// --- What the wizard hands to the table workbook build -------------------------------------

struct TableBuildRequest {
  TableLayout layout;
  TableOptions options;
  DataFilter dataFilter;  // the rows the data view leaves out
  bool showFootnotes = false;
  QString tempFolder;                          // where the workbook is written
  QString baseName = QStringLiteral("Table");  // the workbook's base name, before it is made unique
  std::function<void(int percent)> progress;   // may be empty
  // The connection the build reads through (the read worker's, on its thread); the working
  // database's own when null.
  sql::Connection* connection = nullptr;
  // True once the build is to stop (may be empty): asked between the pieces of the build that
  // are not statements, which the stop interrupts itself.
  std::function<bool()> stopped;
  // A table of more cells is refused, its message "TABLE TOO LARGE" (BuildTableFile).
  qint64 mostCells = kPreviewCells;
};

struct TableBuildResult {
  QString fileName;       // base name of the workbook written, without folder or extension
  QString filePath;       // its full path
  qv::Error error;        // why the build failed; empty on success
  bool reported = false;  // the failure has been shown to the user already
  QString messageKey;     // the message that tells the failure, when the build chose one
};

// Builds the table workbook of the selection on the working database (the work tables of the
// indicators, units and subgroups refilled before, CreateDistinctIUSTables): the records, the
// statement and the workbook (BuildTableFile). Shows nothing, so it runs on the read worker.
// True when the workbook was written whole; a failed or stopped build leaves no file and names
// the message that tells why.
bool MakeTableWorkbook(const TableBuildRequest& request, TableBuildResult& result);

// What builds the workbook for the wizard: MakeTableWorkbook unless another maker is bound
// (TableWizardHooks.h).
using TableWorkbookMaker = std::function<bool(const TableBuildRequest&, TableBuildResult&)>;
TableWorkbookMaker TableWorkbookMakerFor();

// The Apply Color panel bound (TableWizardHooks.h), laid over the wizard's options page by its
// "Set Color..." button; empty while none is bound.
using ColorPanelOpener = std::function<void(QWidget* wizard)>;
ColorPanelOpener ColorPanelOpenerFor();

}  // namespace qv::table
