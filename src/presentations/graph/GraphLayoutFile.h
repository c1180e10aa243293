// Graph layout files (".xyf"): the placement of the fields on the X and Y axes, kept as text.
//
//   [GraphWizard Selection]
//   (a blank line, twice)
//   Rows | Columns
//   Rows             : A.AreaId          one line per X-axis field, in order
//   Columns          : IUS.[Indicator]   one line per Y-axis field, in order
//
// Labels are padded to 17 characters and followed by ": ", so a value starts at character 20.
// Lines end with CR LF. The first four lines are not examined when reading; at most seven field
// lines are read, and a value that names no field adds nothing.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/error/Error.h"

namespace qv::graph {

struct LayoutAxes {
  QStringList x, y;  // keys, upper-cased when read
};

// The file's text for the axes' keys, exactly as the lists hold them.
QByteArray LayoutFileText(const QStringList& xKeys, const QStringList& yKeys);
// Writes the file through a pending file, replacing an existing one; on failure the error of the
// write (an existing file then stays as it was).
Error SaveLayoutFile(const QString& path, const QStringList& xKeys, const QStringList& yKeys);
// The axes a file places; nothing when the file cannot be read, is larger than a layout file
// can be, or places no field at all, so the caller keeps its layout.
std::optional<LayoutAxes> LoadLayoutFile(const QString& path);
// The same from a file's text.
LayoutAxes ParseLayoutText(const QByteArray& text);

}  // namespace qv::graph
