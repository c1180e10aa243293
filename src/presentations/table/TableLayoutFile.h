// The table wizard's saved layouts (".twf"): its row and column fields in a layout file.
//
// Writing keeps each field's key as its list holds it; reading maps keys to the seven fields
// without case and hands them back upper-cased, as loaded items have always carried them. A
// line whose label is neither "Rows" nor "Columns", or whose key names none of the seven
// fields, or a field already placed by an earlier line, is skipped; only the first seven field
// lines count. Keys read never reach SQL: the wizard keeps them only as item keys, and the
// table's statement maps every key through the field catalogue.
#pragma once

#include <QList>
#include <QString>

#include "platform/error/Error.h"

namespace qv::table {

inline const QString kTableLayoutTitle = QStringLiteral("[TableWizard Selection]");
inline constexpr int kMaxLayoutLines = 7;

struct LayoutItem {
  QString key;      // as the list holds it
  QString caption;  // as the list shows it
};

// The file's bytes for the two lists (rows first, then columns).
QByteArray TableLayoutText(const QList<LayoutItem>& rows, const QList<LayoutItem>& columns);
// Writes the file whole or not at all; on failure the error of the write says why.
Error SaveTableLayout(const QString& path, const QList<LayoutItem>& rows, const QList<LayoutItem>& columns);

struct LoadedTableLayout {
  bool ok = false;
  qv::Error error;                  // why nothing can be loaded
  QList<int> rows, columns;         // field catalogue indexes, in file order
  QStringList rowKeys, columnKeys;  // the keys as read, upper case
};
// A file that cannot be read, or that places no field at all, is not ok.
LoadedTableLayout ReadTableLayout(const QString& path);

}  // namespace qv::table
