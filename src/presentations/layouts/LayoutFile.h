// Saved row-and-column layouts of the presentation wizards: small text files of label lines.
//
//   [TableWizard Selection]          a title line (each wizard its own)
//   " "                              two lines of a single blank
//   " "
//   Rows | Columns                   a fixed line
//   Rows             : A.AreaName    label lines: the label padded to 17 characters, ": ",
//   Columns          : T.TimePeriod  then the value, which always starts at character 20
//
// Lines end with CR LF; the text is Latin-1, as the files of the earlier releases were ANSI.
// The reader skips the four header lines whatever they hold, so a file with another title
// reads alike. It never changes anything but its result: a caller replaces its layout only
// after a read succeeded.
#pragma once

#include <QList>
#include <QString>

#include "platform/error/Error.h"

namespace qv::layouts {

inline constexpr int kLabelWidth = 17;   // the label, padded with blanks
inline constexpr int kValueColumn = 20;  // 1-based column where the value starts

struct LayoutLine {
  QString label;        // as written ("Rows"); read back trimmed and upper-cased ("ROWS")
  QString value;        // as written; read back trimmed
  int extraBlanks = 0;  // written between ": " and the value (blanks the item's caption carried)
};

// One label line, without its line end.
QString LabelLine(const LayoutLine& line);

// The whole file: title, two single-blank lines, "Rows | Columns", the label lines.
QByteArray LayoutFileText(const QString& title, const QList<LayoutLine>& lines);

// Writes the file in one step (a pending file renamed over the target): a failure leaves no
// file and no half file, and returns the error of the write (75).
Error WriteLayoutFile(const QString& path, const QString& title, const QList<LayoutLine>& lines);

// The folder of the layout file of this kind (its extension, ".twf" or ".xyf") the user last
// saved or chose in this run; empty before any. The picker opens there.
QString LastLayoutFolder(const QString& extension);
// Records `file`'s folder as the last one used for layouts of its extension.
void RememberLayoutFolder(const QString& file);

// A layout file holds a handful of short lines; anything larger is not one, and is refused before
// more than this is read.
inline constexpr qint64 kMaxLayoutFileBytes = 16 * 1024;

// The bytes of a layout file: an error when it cannot be read (53 missing, 70 refused, 75 else)
// or when it is larger than kMaxLayoutFileBytes (7).
Result<QByteArray> ReadLayoutBytes(const QString& path);

struct LayoutFileContent {
  bool ok = false;
  qv::Error error;          // why the file could not be read
  QList<LayoutLine> lines;  // at most the lines asked for, label upper-cased, value trimmed
};

// Reads up to `maxLines` label lines after the four header lines. A file that is missing,
// unreadable, too large or shorter than its header is not ok. Lines too short to hold a value come back
// with an empty value; the caller decides what a line means.
LayoutFileContent ReadLayoutFile(const QString& path, int maxLines);

}  // namespace qv::layouts
