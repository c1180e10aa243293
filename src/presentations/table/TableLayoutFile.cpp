// The table wizard's saved layouts (see TableLayoutFile.h).
#include "presentations/table/TableLayoutFile.h"

#include "presentations/layouts/LayoutFile.h"
#include "presentations/table/TableQuery.h"

namespace qv::table {

namespace {

const QString kRows = QStringLiteral("Rows");
const QString kColumns = QStringLiteral("Columns");

// One blank more between label and key for each blank around the caption shown in the list.
int SurroundingBlanks(const QString& caption) { return static_cast<int>(caption.size() - caption.trimmed().size()); }

QList<layouts::LayoutLine> Lines(const QList<LayoutItem>& rows, const QList<LayoutItem>& columns) {
  QList<layouts::LayoutLine> lines;
  for (const LayoutItem& item : rows) lines << layouts::LayoutLine{kRows, item.key, SurroundingBlanks(item.caption)};
  for (const LayoutItem& item : columns)
    lines << layouts::LayoutLine{kColumns, item.key, SurroundingBlanks(item.caption)};
  return lines;
}

}  // namespace

QByteArray TableLayoutText(const QList<LayoutItem>& rows, const QList<LayoutItem>& columns) {
  return layouts::LayoutFileText(kTableLayoutTitle, Lines(rows, columns));
}

Error SaveTableLayout(const QString& path, const QList<LayoutItem>& rows, const QList<LayoutItem>& columns) {
  return layouts::WriteLayoutFile(path, kTableLayoutTitle, Lines(rows, columns));
}

LoadedTableLayout ReadTableLayout(const QString& path) {
  LoadedTableLayout loaded;
  const layouts::LayoutFileContent content = layouts::ReadLayoutFile(path, kMaxLayoutLines);
  if (!content.ok) {
    loaded.error = content.error;
    return loaded;
  }
  QList<int> placed;
  for (const layouts::LayoutLine& line : content.lines) {
    const bool toRows = line.label == kRows.toUpper();
    const bool toColumns = line.label == kColumns.toUpper();
    const int field = FieldIndex(line.value);
    // A line of another shape, a key of no field, or a field already placed is passed over.
    if ((!toRows && !toColumns) || field < 0 || placed.contains(field)) continue;
    placed << field;
    (toRows ? loaded.rows : loaded.columns) << field;
    (toRows ? loaded.rowKeys : loaded.columnKeys) << line.value.toUpper();
  }
  if (placed.isEmpty()) {
    loaded.error = Error(kErrInvalidFileFormat, QStringLiteral("The file places no field."));
    return loaded;
  }
  loaded.ok = true;
  return loaded;
}

}  // namespace qv::table
