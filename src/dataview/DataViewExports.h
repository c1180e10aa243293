// The data view's exports of its grid: a web page, a tab-delimited text file and a workbook,
// each a caption row and then the grid's rows in grid order (the eight visible columns).
//
// Each writer goes through a pending file: a failed export leaves the target as it was and no
// half file, and returns the error that says why. The web page escapes every text; the text file keeps one line per
// row and one tab between columns whatever the names hold (tabs and line breaks inside a text
// become blanks); the workbook, and the web page opened in a spreadsheet, keep codes (periods,
// area IDs) as text and values as numbers.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "platform/error/Error.h"

namespace qv::dataview {

struct ExportTable {
  QStringList captions;       // the eight column captions
  QString title = QStringLiteral("Data View");  // the workbook's sheet name and the web page's title
  QVector<QStringList> rows;  // eight texts a row
  // Cells drawn in the global-element colour: row index, then column 0..7.
  QVector<QVector<bool>> global;
  qint32 globalColor = -1;  // red + 256 green + 65536 blue; -1 none
};

struct WorkbookLook {
  QString fontName = QStringLiteral("Arial");
  double fontSize = 10;
};

// Where a workbook export stands once its rows have been read and its columns fitted, for a
// caller's progress (called on the thread that writes, which may be any thread: the writers
// touch no window).
struct WorkbookProgress {
  // The rows written into the sheet so far: 0 as the writing begins, then every thousandth
  // row and once at the end.
  std::function<void(qint64 rows)> rowsWritten;
  // The file assembled and zipped after its last row: 0 as that begins, then about every
  // twentieth of a second until it is done, the part done from 0 to 1, or a negative number
  // when it cannot be known.
  std::function<void(double part)> finishing;
  // True once the export is to stop: asked at every thousandth row written and about every
  // twentieth of a second while the file is assembled, which then ends the export with an error
  // and no file.
  std::function<bool()> stopped;
};

// The rows of an export a chunk at a time, in order: each call appends the next rows and their
// global marks to `chunk`, which comes empty; a call that appends nothing ends the rows. An
// error stops the export, and its file is not written: no export ever holds part of the rows.
using ExportFeed = std::function<Error(ExportTable& chunk)>;

// Each returns no error when the file was written; else the error (75 a failed write, or the
// feed's). The captions and colour are `head`'s; the rows come from `feed`. The web page and the
// text file are written as the rows come, so they hold no more than a chunk in memory. The
// workbook's columns are fitted to every text before its first row is written: its rows wait
// in an unnamed temporary file (about the size of the text export) while the feed is read, and
// then go into the file a row at a time, so it too holds no more than a chunk and a row in
// memory. A workbook sheet holds 1,048,576 rows: a feed of more rows below the captions fails
// (kErrApplication) before the file is begun.
Error WriteHtml(const ExportTable& head, const ExportFeed& feed, const QString& path);
Error WriteText(const ExportTable& head, const ExportFeed& feed, const QString& path);
Error WriteWorkbook(const ExportTable& head, const ExportFeed& feed, const QString& path, const WorkbookLook& look,
                    const WorkbookProgress& progress = {});

// The most rows below the captions a workbook export holds.
constexpr qint64 kWorkbookExportRows = 1048575;

// A feed that gives `table`'s rows in one chunk; `table` must outlive it.
ExportFeed FeedOf(const ExportTable& table);

// The same for the rows of `table`.
Error WriteHtml(const ExportTable& table, const QString& path);
Error WriteText(const ExportTable& table, const QString& path);
Error WriteWorkbook(const ExportTable& table, const QString& path, const WorkbookLook& look);

// The lines `text` takes in a workbook's default font (Arial 10 at 96 dots an inch) wrapped at
// word breaks inside `widthPx`.
int WrappedLines(const QString& text, int widthPx);

// The text a cell takes in the text file: tabs and line breaks become blanks.
QString TextFileCell(const QString& text);

}  // namespace qv::dataview
