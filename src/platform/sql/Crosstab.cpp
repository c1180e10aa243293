#include "platform/sql/Crosstab.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/RecordsetData.h"

namespace qv::sql {

namespace {

// A Null pivot value names its column "<>", as Jet did; a text "<>" shares that column.
QString PivotText(const QVariant& v) { return v.isNull() ? QStringLiteral("<>") : vb::CStr(v); }

// A column's value as SQLite holds it: its type and bytes. The same bytes always make the same
// QVariant, so whatever was worked out from one value holds for the next row that carries the
// very same bytes, without reading it into a QVariant again.
class RawValue {
 public:
  RawValue(sqlite3_stmt* st, int column) : type_(static_cast<char>(sqlite3_column_type(st, column))) {
    switch (type_) {
      case SQLITE_INTEGER:
        number_.integer = sqlite3_column_int64(st, column);
        bytes_ = reinterpret_cast<const char*>(&number_.integer);
        size_ = sizeof number_.integer;
        break;
      case SQLITE_FLOAT:
        number_.real = sqlite3_column_double(st, column);
        bytes_ = reinterpret_cast<const char*>(&number_.real);
        size_ = sizeof number_.real;
        break;
      case SQLITE_TEXT:
        bytes_ = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        size_ = bytes_ ? static_cast<size_t>(sqlite3_column_bytes(st, column)) : 0;
        break;
      case SQLITE_BLOB:
        bytes_ = static_cast<const char*>(sqlite3_column_blob(st, column));
        size_ = bytes_ ? static_cast<size_t>(sqlite3_column_bytes(st, column)) : 0;
        break;
      default: break;
    }
  }
  // True when `key` (written by WriteKey) holds this very value.
  bool Is(const std::string& key) const {
    return key.size() == size_ + 1 && key[0] == type_ &&
           (size_ == 0 || std::memcmp(key.data() + 1, bytes_, size_) == 0);
  }
  void WriteKey(std::string& key) const {
    key.assign(1, type_);
    if (size_ > 0) key.append(bytes_, size_);
  }

 private:
  char type_;
  union {
    sqlite3_int64 integer;
    double real;
  } number_{};
  const char* bytes_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

Recordset Crosstab(Connection& cn, const CrosstabSpec& spec) {
  const int rowCount = static_cast<int>(spec.rows.size());
  if (rowCount == 0) return Recordset::Failed({ErrorCode::SyntaxError, "A crosstab needs at least one row heading."});

  // Ordered exactly as grouped: SQLite then sorts once, where a shorter ORDER BY sorts the
  // groups a second time. The rows still come in the order of the row headings.
  QStringList groupBy;
  for (int i = 1; i <= rowCount + 1; ++i) groupBy << QString::number(i);
  const QString sql = "SELECT " + spec.rows.join(", ") + ", " + spec.pivot + ", First(" + spec.value + ") " +
                      spec.from + " GROUP BY " + groupBy.join(", ") + " ORDER BY " + groupBy.join(", ");
  Statement st = cn.Prepare(sql);
  if (!st.IsValid() || !st.BindAll(spec.params)) return Recordset::Failed(cn.LastError());
  sqlite3_stmt* handle = st.Handle();

  QStringList names;
  for (int c = 0; c < rowCount; ++c) names << st.ColumnName(c);

  // One pass over the grouped rows: a new output row whenever the row headings change. The
  // result's columns are built in place, slotted: a heading column holds each value it read and
  // names one per row; a column whose values come back (subgroups, sources) reads each distinct
  // one into a QVariant once, and its rows share one copy of a repeated text. A value column
  // holds only the cells that have a value.
  struct HeadingColumn {
    detail::RecordsetColumn out;
    bool sharing = true;                             // values are looked up in `index`
    std::unordered_map<std::string, quint32> index;  // value as SQLite holds it -> `out.values`
    size_t hits = 0;                                 // values found there
    std::string raw;                                 // the value of the row before, as SQLite held it
    quint32 current = 0;                             // and its index
  };
  std::vector<HeadingColumn> headings(static_cast<size_t>(rowCount));
  for (HeadingColumn& h : headings) h.out.slotted = true;
  struct PivotColumn {
    detail::RecordsetColumn out;
    std::vector<quint32> rowOf;  // the row of each value
  };
  std::vector<PivotColumn> cells;  // per pivot, in the order first met
  QStringList pivots;
  QHash<QString, int> pivotIndex;                  // case-folded text -> index in `pivots`
  QHash<QString, int> exactIndex;                  // text as read -> index in `pivots`
  std::unordered_map<std::string, int> rawPivots;  // pivot value as SQLite holds it -> index
  std::string raw;
  int rows = 0;
  while (st.Next()) {
    bool same = rows > 0;
    for (int c = 0; c < rowCount; ++c) {
      HeadingColumn& h = headings[static_cast<size_t>(c)];
      const RawValue value(handle, c);
      if (rows > 0 && value.Is(h.raw)) continue;  // the very same value as on the row before
      value.WriteKey(raw);
      auto i = static_cast<quint32>(h.out.values.size());
      const auto known = h.sharing ? h.index.find(raw) : h.index.end();
      if (known != h.index.end()) {
        i = known->second;
        ++h.hits;
      } else {
        h.out.values.append(st.Value(c));
        if (h.sharing) h.index.emplace(raw, i);
        // A column whose values hardly come back (codes, names) is not worth the look-ups.
        if (h.sharing && h.out.values.size() >= 64 && h.hits < h.out.values.size()) {
          h.sharing = false;
          h.index = {};
        }
      }
      // Values SQL groups apart may still be one heading (texts that differ in case only).
      if (same && CompareValues(h.out.values[i], h.out.values[h.current]) != 0) same = false;
      h.current = i;
      h.raw.swap(raw);
    }
    if (!same) {
      for (HeadingColumn& h : headings) h.out.rowSlots.push_back(h.current);
      ++rows;
    }
    // The few pivot values repeat on every row: each is read into a text and looked up once.
    RawValue(handle, rowCount).WriteKey(raw);
    auto known = rawPivots.find(raw);
    if (known == rawPivots.end()) {
      const QString text = PivotText(st.Value(rowCount));
      int pivot = exactIndex.value(text, -1);
      if (pivot < 0) {
        const QString key = text.toCaseFolded();
        auto it = pivotIndex.constFind(key);
        if (it == pivotIndex.constEnd()) {
          it = pivotIndex.insert(key, static_cast<int>(pivots.size()));
          pivots << text;
          cells.emplace_back().out.slotted = true;
        } else if (text < pivots[it.value()]) {
          pivots[it.value()] = text;  // texts that differ in case share a column, named the same whatever the row order
        }
        pivot = it.value();
        exactIndex.insert(text, pivot);
      }
      known = rawPivots.emplace(raw, pivot).first;
    }
    // A later value of one cell (pivots or headings equal as values) goes over the earlier.
    PivotColumn& cell = cells[static_cast<size_t>(known->second)];
    const auto row = static_cast<quint32>(rows - 1);
    if (!cell.rowOf.empty() && cell.rowOf.back() == row) {
      cell.out.values[cell.rowOf.size() - 1] = st.Value(rowCount + 1);
    } else {
      cell.rowOf.push_back(row);
      cell.out.values.append(st.Value(rowCount + 1));
    }
  }
  if (!st.LastError().ok()) return Recordset::Failed(st.LastError());

  // Value columns ascending by text without case; the Null column first.
  std::vector<int> order(static_cast<size_t>(pivots.size()));
  std::iota(order.begin(), order.end(), 0);
  const int nullColumn = pivotIndex.value(QStringLiteral("<>"), -1);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    if ((a == nullColumn) != (b == nullColumn)) return a == nullColumn;
    const int c = QString::compare(pivots[a], pivots[b], Qt::CaseInsensitive);
    return c != 0 ? c < 0 : pivots[a] < pivots[b];
  });
  for (int p : order) names << pivots[p];

  auto data = std::make_shared<detail::RecordsetData>();
  data->SetNames(names);
  data->rows = rows;
  for (int c = 0; c < rowCount; ++c)
    data->data[static_cast<size_t>(c)] = std::move(headings[static_cast<size_t>(c)].out);
  for (size_t i = 0; i < order.size(); ++i) {
    PivotColumn& cell = cells[static_cast<size_t>(order[i])];
    cell.out.rowSlots.assign(static_cast<size_t>(rows), detail::RecordsetColumn::kNullSlot);
    for (size_t k = 0; k < cell.rowOf.size(); ++k) cell.out.rowSlots[cell.rowOf[k]] = static_cast<quint32>(k);
    data->data[static_cast<size_t>(rowCount) + i] = std::move(cell.out);
  }
  return Recordset(std::move(data));
}

}  // namespace qv::sql
