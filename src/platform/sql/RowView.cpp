#include "platform/sql/RowView.h"

#include <sqlite3.h>

#include "platform/sql/Connection.h"

namespace qv::sql {

RowView::RowView(const Statement& statement) : statement_(statement) {}

RowView::Type RowView::TypeOf(int column) const {
  sqlite3_stmt* stmt = statement_.Handle();
  if (!stmt) return Type::Null;
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Float;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
  }
}

qint64 RowView::Int64(int column) const { return statement_.Int64(column); }

double RowView::Double(int column) const {
  sqlite3_stmt* stmt = statement_.Handle();
  return stmt ? sqlite3_column_double(stmt, column) : 0.0;
}

QByteArrayView RowView::Utf8(int column) const {
  sqlite3_stmt* stmt = statement_.Handle();
  if (!stmt) return {};
  // The pointer first, then the size: asking for the text may convert the value in place.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(stmt, column)) : QByteArrayView();
}

QByteArrayView RowView::Utf8Value(int column) const {
  sqlite3_stmt* stmt = statement_.Handle();
  if (!stmt) return {};
  sqlite3_value* value = sqlite3_column_value(stmt, column);
  // The pointer first, then the size: asking for the text may convert the value in place.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return bytes ? QByteArrayView(bytes, sqlite3_value_bytes(value)) : QByteArrayView();
}

QVariant RowView::Value(int column) const { return statement_.Value(column); }

RowView::Number RowView::NumberOf(int column) const {
  sqlite3_stmt* stmt = statement_.Handle();
  if (!stmt) return {};
  // One call that takes the connection's lock; the value's own accessors take none.
  sqlite3_value* value = sqlite3_column_value(stmt, column);
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return {Type::Integer, sqlite3_value_int64(value), 0};
    case SQLITE_FLOAT: return {Type::Float, 0, sqlite3_value_double(value)};
    case SQLITE_TEXT: return {Type::Text, 0, 0};
    case SQLITE_BLOB: return {Type::Blob, 0, 0};
    default: return {};
  }
}

}  // namespace qv::sql
