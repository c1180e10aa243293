// The table of handed rows (see HandedRows.h): an eponymous virtual table whose hidden last
// column is its argument, the rows bound to it by sqlite3_bind_pointer.
#include "platform/sql/HandedRows.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "platform/sql/Connection.h"

namespace qv::sql {

namespace {

constexpr char kPointerType[] = "qv-handed-rows";

// What the table is declared with, kept by SQLite for the module's life.
struct TableShape {
  std::string declaration;  // CREATE TABLE x(<columns>, rows HIDDEN)
  int texts = 0, numbers = 0;
};

struct HandedTable {
  sqlite3_vtab base;  // first, as SQLite sees it
  const TableShape* shape;
};

struct HandedCursor {
  sqlite3_vtab_cursor base;  // first, as SQLite sees it
  const HandedRowsView* rows;
  size_t at;
};

int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** table, char**) {
  const auto* shape = static_cast<const TableShape*>(aux);
  const int rc = sqlite3_declare_vtab(db, shape->declaration.c_str());
  if (rc != SQLITE_OK) return rc;
  auto* t = static_cast<HandedTable*>(sqlite3_malloc(sizeof(HandedTable)));
  if (!t) return SQLITE_NOMEM;
  std::memset(t, 0, sizeof(HandedTable));
  t->shape = shape;
  *table = &t->base;
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* table) {
  sqlite3_free(table);
  return SQLITE_OK;
}

// Only with its rows given: the hidden column's equality is the table's argument.
int BestIndex(sqlite3_vtab* table, sqlite3_index_info* info) {
  const TableShape* shape = reinterpret_cast<const HandedTable*>(table)->shape;
  const int argument = shape->texts + shape->numbers;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (c.iColumn == argument && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
      info->aConstraintUsage[i].argvIndex = 1;
      info->aConstraintUsage[i].omit = 1;
      info->estimatedCost = 1;
      return SQLITE_OK;
    }
  }
  return SQLITE_CONSTRAINT;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
  auto* c = static_cast<HandedCursor*>(sqlite3_malloc(sizeof(HandedCursor)));
  if (!c) return SQLITE_NOMEM;
  std::memset(c, 0, sizeof(HandedCursor));
  *cursor = &c->base;
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
  sqlite3_free(cursor);
  return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* cursor, int, const char*, int argc, sqlite3_value** argv) {
  auto* c = reinterpret_cast<HandedCursor*>(cursor);
  c->rows = argc == 1 ? static_cast<const HandedRowsView*>(sqlite3_value_pointer(argv[0], kPointerType)) : nullptr;
  c->at = 0;
  return SQLITE_OK;
}

int Next(sqlite3_vtab_cursor* cursor) {
  ++reinterpret_cast<HandedCursor*>(cursor)->at;
  return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* cursor) {
  const auto* c = reinterpret_cast<const HandedCursor*>(cursor);
  return !c->rows || c->at >= c->rows->count;
}

int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
  const auto* c = reinterpret_cast<const HandedCursor*>(cursor);
  const HandedRowsView& rows = *c->rows;
  const std::byte* row = rows.first + c->at * rows.stride;
  if (column >= 0 && column < rows.texts) {
    const QByteArrayView text = reinterpret_cast<const QByteArrayView*>(row)[column];
    if (text.isNull())
      sqlite3_result_null(context);
    else  // bytes that stay where they are until the statement is done with them
      sqlite3_result_text64(context, text.data(), sqlite3_uint64(text.size()), SQLITE_STATIC, SQLITE_UTF8);
  } else if (column >= rows.texts && column < rows.texts + rows.numbers) {
    sqlite3_result_double(context, reinterpret_cast<const double*>(row + rows.numbersOffset)[column - rows.texts]);
  } else {
    sqlite3_result_null(context);
  }
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
  *rowid = sqlite3_int64(reinterpret_cast<const HandedCursor*>(cursor)->at);
  return SQLITE_OK;
}

const sqlite3_module& Module() {
  static const sqlite3_module module = [] {
    sqlite3_module m{};
    m.xConnect = Connect;  // no xCreate: a table of this name alone, made by using it
    m.xBestIndex = BestIndex;
    m.xDisconnect = Disconnect;
    m.xOpen = Open;
    m.xClose = Close;
    m.xFilter = Filter;
    m.xNext = Next;
    m.xEof = Eof;
    m.xColumn = Column;
    m.xRowid = Rowid;
    return m;
  }();
  return module;
}

}  // namespace

bool DeclareHandedTable(Connection& cn, const char* name, const char* columns, int texts, int numbers) {
  if (!cn.IsOpen()) return false;
  auto* shape = new TableShape{std::string("CREATE TABLE x(") + columns + ", rows HIDDEN)", texts, numbers};
  // SQLite owns the shape from here, and frees it when the module is replaced or the
  // connection closes (or at once, when the module cannot be made).
  return sqlite3_create_module_v2(cn.Handle(), name, &Module(), shape,
                                  [](void* p) { delete static_cast<TableShape*>(p); }) == SQLITE_OK;
}

bool BindHandedRows(Statement& st, int index, const HandedRowsView& rows) {
  return st.IsValid() && sqlite3_bind_pointer(st.Handle(), index, const_cast<HandedRowsView*>(&rows), kPointerType,
                                              nullptr) == SQLITE_OK;
}

}  // namespace qv::sql
