// The data view's exports of its grid: a web page, a tab-delimited text file and a workbook,
// each a caption row and then the grid's rows in grid order (the eight visible columns).
//
// Each writer goes through a pending file: a failed export leaves the target as it was and no
// half file, and returns the error that says why. The web page escapes every text; the text file keeps one line per
// row and one tab between columns whatever the names hold (tabs and line breaks inside a text
// become blanks); the workbook keeps codes (periods, area IDs) as text and values as numbers.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/error/Error.h"

namespace qv::dataview {

struct ExportTable {
  QStringList captions;       // the eight column captions
  QVector<QStringList> rows;  // eight texts a row
  // Cells drawn in the global-element colour: row index, then column 0..7.
  QVector<QVector<bool>> global;
  qint32 globalColor = -1;  // red + 256 green + 65536 blue; -1 none
};

struct WorkbookLook {
  QString fontName = QStringLiteral("Arial");
  double fontSize = 10;
};

// Each returns no error when the file was written; else the error (75 a failed write).
Error WriteHtml(const ExportTable& table, const QString& path);
Error WriteText(const ExportTable& table, const QString& path);
Error WriteWorkbook(const ExportTable& table, const QString& path, const WorkbookLook& look);

// The text a cell takes in the text file: tabs and line breaks become blanks.
QString TextFileCell(const QString& text);

}  // namespace qv::dataview
