// Rows in memory handed to one statement where they stand, as a table SQLite reads through: one
// INSERT ... SELECT writes them all, one join reads against them, and no value is copied into a
// bound parameter (binding several values a row to multi-row INSERTs costs as much as SQLite's
// inserting them).
//
//   DeclareHandedTable(cn, "qv_pairs", "Code, Name, Value", 2, 1);  // two texts, then a number
//   std::vector<HandedRow<2, 1>> rows = ...;
//   const HandedRowsView view = Hand(rows);
//   Statement st = cn.Prepare("INSERT INTO T SELECT Code, Name, Value FROM qv_pairs(?)");
//   BindHandedRows(st, 1, view) && st.Execute();
//
// The table is an eponymous virtual table: it exists by its name alone, takes its rows as its
// one argument, and has no rows without them. The rows (and the texts they point to) and the
// view must stay unchanged until the statement has run. Each row's rowid is its index.
#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <vector>

namespace qv::sql {

class Connection;
class Statement;

// A row handed over: its texts (UTF-8 bytes where they stand; a null view for Null), then its
// numbers.
template <int Texts, int Numbers>
struct HandedRow {
  QByteArrayView texts[Texts];
  double numbers[Numbers] = {};
};

// Where the rows stand, as the table reads them.
struct HandedRowsView {
  const std::byte* first = nullptr;
  size_t count = 0;
  size_t stride = 0;          // bytes from one row to the next
  size_t numbersOffset = 0;   // bytes from a row to its first number
  int texts = 0, numbers = 0;
};

template <int Texts, int Numbers>
HandedRowsView Hand(const std::vector<HandedRow<Texts, Numbers>>& rows) {
  using Row = HandedRow<Texts, Numbers>;
  return {reinterpret_cast<const std::byte*>(rows.data()), rows.size(), sizeof(Row), offsetof(Row, numbers), Texts,
          Numbers};
}

// Makes the table `name` known to the connection, with `columns` ("a, b, c": `texts` text
// columns, then `numbers` number columns). Declared again each time it is wanted, which costs
// little, rather than remembered for a connection that may since have closed.
bool DeclareHandedTable(Connection& cn, const char* name, const char* columns, int texts, int numbers);

// Binds `rows` to parameter `index` of a statement that reads the table as `name(?)`.
bool BindHandedRows(Statement& st, int index, const HandedRowsView& rows);

}  // namespace qv::sql
