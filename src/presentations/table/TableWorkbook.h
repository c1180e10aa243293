// The table workbook: the crosstab of the selection laid out on a sheet with its titles,
// headings, values with red superscript footnote marks, colour legend, footnotes and sources;
// a second sheet with every selected data row and a third with the sources and the database.
//
// ShowXLS reads everything it needs first (headings, footnote texts, indicator names, sources,
// data rows: each query with bound values or the data view's filter), builds the workbook in
// memory from our own template definition and only then writes it, through a temporary file
// renamed into place. So a failure anywhere stops the build, says so, and leaves no file: a half
// table is never handed on as built. Codes (area codes and periods) are written as text cells
// formatted "@" in every sheet, so leading zeros survive and a code never becomes a number.
// Counts are not bounded by 16 bits.
#pragma once

#include "platform/error/Error.h"

#include "platform/sheet/Xlsx.h"
#include "presentations/table/ColorRanges.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace qv::sql {
class Connection;
class Recordset;
}  // namespace qv::sql
namespace qv::sheet {
class Workbook;
}

namespace qv::table {

struct TableFont {
  QString name = QStringLiteral("Arial");
  double size = 10;
  bool bold = false;
  bool italic = false;
};

// What the records and crosstab query give the workbook: the row-field columns first (named
// "TimePeriod", "AreaID", "AreaName", "Indicator", "Subpop", "Unit", "Source" in any case),
// then the value columns, named by the column fields' identifiers joined by "{{}}" (or one
// column "Data Value" without column fields). A cell is the value, or the value, "{{}}" and
// the footnote's identifier.
struct TableRecords {
  QStringList fields;
  QList<QVariantList> rows;
  int rowFields = 0;                                 // R
  int columnFields = 0;                              // C
  QString columnFieldList;                           // column-field keys in list order, joined by "{[~]}"
  QString indicatorPlacement = QStringLiteral("U");  // "R" row field, "C" column field, "U" neither
  QStringList columnKeys;                            // keys of the column list, in order

  void SetFrom(const sql::Recordset& rs);  // fields and rows of an open recordset
};

struct TableOptions {
  QString title, subTitle;
  TableFont titleFont, subTitleFont, bodyFont;
  bool addColor = false;                // colour coding (and borders) on
  bool formatTable = false;             // the "Format Table" style
  bool sortRows = false;                // rows sorted by the first value column
  int sortOrder = 1;                    // 1 ascending, 2 descending
  const ColorCoding* coding = nullptr;  // ranges and table colours, needed with addColor
};

// Everything the database gives the workbook, read before anything is built.
struct TableContent {
  TableRecords records;
  QStringList headings;                    // value-column headings, lines joined by "\n"
  QHash<QString, QString> footnotes;       // footnote identifier -> text (absent: no text)
  QHash<QString, QString> indicatorNames;  // indicator identifier of a heading -> name
  QStringList sources;                     // distinct sources of the selection
  QList<QVariantList> dataRows;            // time, area code, area name, indicator, value, unit, subgroup, source
  QString databasePath;
};

// The three sheets our table template starts from.
std::unique_ptr<sheet::Workbook> TableTemplate();

// Reads the content of a table from the working database (the selection, `dataFilter`
// appended to every condition). On failure the error of the query that failed.
Error ReadTableContent(sql::Connection& cn, const TableRecords& records, const DataFilter& dataFilter,
                       TableContent* content);

// Builds the workbook model of a table. `progress` receives 0..100 over the value rows.
std::unique_ptr<sheet::Workbook> BuildTableWorkbook(const TableContent& content, const TableOptions& options,
                                                    const std::function<void(int)>& progress = {});

// The most cells a table workbook may hold: what its preview reads of a workbook file
// (sheet::XlsxLimits), so the wizard never writes a table it cannot show.
inline constexpr qint64 kPreviewCells = sheet::XlsxLimits{}.maxElements;

// The cells of a table workbook, at most: the table of `tableRows` records of `tableFields`
// fields with its headings and legend, the data sheet of `dataRows` values, the sources and the
// styles, as its reader counts them.
qint64 TableWorkbookCells(qint64 tableRows, qint64 tableFields, qint64 dataRows = 0, qint64 sources = 0);

struct TableBuild {
  bool ok = false;
  QString fileName;    // the workbook's name in the folder, without extension (sTableFileName)
  QString filePath;    // its full path (sTableFilePath)
  QString messageKey;  // the message shown when it failed: "256" no data, "045" not built,
                       // "TABLE TOO LARGE" more cells than `mostCells`
  qv::Error error;     // what failed, for the error report
  qint64 cells = 0;    // TableWorkbookCells of the table, once its content was read
};

// Builds the table workbook of `records` under a new name made from `baseName` in `folder`
// (the temporary folder when blank), showing nothing (for the read worker): a failure names its
// message in `messageKey`. `progress` gets the stage values 40..100; once `stopped` answers true
// the build ends between two of its pieces with ErrorCode::Cancelled and writes no file. A table
// of more than `mostCells` cells is refused as soon as its content is read, before the workbook
// is made: at a million values it would take minutes and gigabytes to write a file that its
// preview then cannot read.
TableBuild BuildTableFile(sql::Connection& cn, const TableRecords& records, const TableOptions& options,
                          const DataFilter& dataFilter, const QString& baseName, const QString& folder,
                          const std::function<void(int)>& progress, const std::function<bool()>& stopped,
                          qint64 mostCells = kPreviewCells);

// BuildTableFile, telling the user when it cannot (message shown through the message routine).
TableBuild ShowXLS(sql::Connection& cn, const TableRecords& records, const TableOptions& options,
                   const DataFilter& dataFilter, const QString& baseName = QStringLiteral("Table"),
                   const QString& folder = QString(), const std::function<void(int)>& progress = {},
                   qint64 mostCells = kPreviewCells);

}  // namespace qv::table
