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

// The value columns of a crosstab: one per pivot text, texts that differ in case only sharing
// one, named by the smaller of them whatever the order they come in.
class PivotColumns {
 public:
  struct Column {
    detail::RecordsetColumn out;
    std::vector<quint32> rowOf;  // the row of each value
  };
  std::vector<Column> cells;  // per pivot, in the order first met

  int Add(const QString& text) {
    int pivot = exact_.value(text, -1);
    if (pivot >= 0) return pivot;
    const QString key = text.toCaseFolded();
    auto it = folded_.constFind(key);
    if (it == folded_.constEnd()) {
      it = folded_.insert(key, static_cast<int>(pivots_.size()));
      pivots_ << text;
      cells.emplace_back().out.slotted = true;
    } else if (text < pivots_[it.value()]) {
      pivots_[it.value()] = text;
    }
    pivot = it.value();
    exact_.insert(text, pivot);
    return pivot;
  }

  // The result: the heading columns, then the value columns ascending by text without case,
  // the Null column first.
  Recordset Assemble(QStringList names, std::vector<detail::RecordsetColumn>& headings, int rows) {
    std::vector<int> order(static_cast<size_t>(pivots_.size()));
    std::iota(order.begin(), order.end(), 0);
    const int nullColumn = folded_.value(QStringLiteral("<>"), -1);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      if ((a == nullColumn) != (b == nullColumn)) return a == nullColumn;
      const int c = QString::compare(pivots_[a], pivots_[b], Qt::CaseInsensitive);
      return c != 0 ? c < 0 : pivots_[a] < pivots_[b];
    });
    for (int p : order) names << pivots_[p];
    auto data = std::make_shared<detail::RecordsetData>();
    data->SetNames(names);
    data->rows = rows;
    const size_t headingCount = headings.size();
    for (size_t c = 0; c < headingCount; ++c) data->data[c] = std::move(headings[c]);
    for (size_t i = 0; i < order.size(); ++i) {
      Column& cell = cells[static_cast<size_t>(order[i])];
      cell.out.rowSlots.assign(static_cast<size_t>(rows), detail::RecordsetColumn::kNullSlot);
      for (size_t k = 0; k < cell.rowOf.size(); ++k) cell.out.rowSlots[cell.rowOf[k]] = static_cast<quint32>(k);
      data->data[headingCount + i] = std::move(cell.out);
    }
    return Recordset(std::move(data));
  }

 private:
  QStringList pivots_;
  QHash<QString, int> folded_;  // case-folded text -> index in `pivots_`
  QHash<QString, int> exact_;   // text as read -> index in `pivots_`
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
  PivotColumns cells;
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
    if (known == rawPivots.end()) known = rawPivots.emplace(raw, cells.Add(PivotText(st.Value(rowCount)))).first;
    // A later value of one cell (pivots or headings equal as values) goes over the earlier.
    PivotColumns::Column& cell = cells.cells[static_cast<size_t>(known->second)];
    const auto row = static_cast<quint32>(rows - 1);
    if (!cell.rowOf.empty() && cell.rowOf.back() == row) {
      cell.out.values[cell.rowOf.size() - 1] = st.Value(rowCount + 1);
    } else {
      cell.rowOf.push_back(row);
      cell.out.values.append(st.Value(rowCount + 1));
    }
  }
  if (!st.LastError().ok()) return Recordset::Failed(st.LastError());

  std::vector<detail::RecordsetColumn> columns(static_cast<size_t>(rowCount));
  for (int c = 0; c < rowCount; ++c) columns[static_cast<size_t>(c)] = std::move(headings[static_cast<size_t>(c)].out);
  return cells.Assemble(names, columns, rows);
}

namespace {

// A heading value as SQLite orders the selection's text columns (COLLATE NOCASE): Null, then
// numbers, then text by its bytes with ASCII letters folded, then bytes.
struct OrderKey {
  int kind = 0;  // 0 Null, 1 number, 2 text, 3 bytes
  double number = 0;
  QByteArray bytes;

  explicit OrderKey(const QVariant& v) {
    if (v.isNull()) return;
    switch (v.typeId()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
      case QMetaType::Double:
      case QMetaType::Bool:
        kind = 1;
        number = v.toDouble();
        return;
      case QMetaType::QByteArray:
        kind = 3;
        bytes = v.toByteArray();
        return;
      default:
        kind = 2;
        bytes = v.toString().toUtf8();
        for (char& c : bytes)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
  }
  int Compare(const OrderKey& o) const {
    if (kind != o.kind) return kind < o.kind ? -1 : 1;
    if (kind == 1) return number < o.number ? -1 : (number > o.number ? 1 : 0);
    return bytes.compare(o.bytes) < 0 ? -1 : (bytes == o.bytes ? 0 : 1);
  }
};

}  // namespace

quint32 CrosstabRows::Pivot(const QString& text) {
  const auto it = pivotIndex_.constFind(text);
  if (it != pivotIndex_.constEnd()) return it.value();
  pivots.push_back(text);
  return pivotIndex_.insert(text, static_cast<quint32>(pivots.size() - 1)).value();
}

bool ReadCrosstabRows(Connection& cn, const CrosstabSpec& spec, CrosstabRows& out) {
  out = CrosstabRows{};
  const int rowCount = static_cast<int>(spec.rows.size());
  if (rowCount == 0) {
    cn.SetLastError({ErrorCode::SyntaxError, "A crosstab needs at least one row heading."});
    return false;
  }
  Statement st = cn.Prepare("SELECT " + spec.rows.join(", ") + ", " + spec.pivot + ", " + spec.value + " " + spec.from);
  if (!st.IsValid() || !st.BindAll(spec.params)) return false;
  for (int c = 0; c < rowCount; ++c) out.names << st.ColumnName(c);
  out.values.resize(static_cast<size_t>(rowCount));
  out.valueOf.resize(static_cast<size_t>(rowCount));
  while (st.Next()) {
    for (int c = 0; c < rowCount; ++c) {
      std::vector<QVariant>& values = out.values[static_cast<size_t>(c)];
      values.push_back(st.Value(c));
      out.valueOf[static_cast<size_t>(c)].push_back(static_cast<quint32>(values.size() - 1));
    }
    out.pivotOf.push_back(out.Pivot(PivotText(st.Value(rowCount))));
    out.cells.push_back(st.Value(rowCount + 1));
  }
  if (!st.LastError().ok()) {
    cn.SetLastError(st.LastError());
    return false;
  }
  return true;
}

Recordset Crosstab(const CrosstabRows& rows, const std::vector<int>& headings) {
  if (headings.empty()) return Recordset::Failed({ErrorCode::SyntaxError, "A crosstab needs at least one row heading."});
  const size_t n = static_cast<size_t>(rows.rows());
  // Each heading value's place in SQLite's order; values equal there share it.
  std::vector<std::vector<quint32>> rank(headings.size());
  for (size_t h = 0; h < headings.size(); ++h) {
    const std::vector<QVariant>& values = rows.values[static_cast<size_t>(headings[h])];
    std::vector<OrderKey> keys;
    keys.reserve(values.size());
    for (const QVariant& v : values) keys.emplace_back(v);
    std::vector<quint32> byOrder(values.size());
    std::iota(byOrder.begin(), byOrder.end(), 0u);
    std::stable_sort(byOrder.begin(), byOrder.end(),
                     [&](quint32 a, quint32 b) { return keys[a].Compare(keys[b]) < 0; });
    rank[h].resize(values.size());
    quint32 r = 0;
    for (size_t i = 0; i < byOrder.size(); ++i) {
      if (i > 0 && keys[byOrder[i - 1]].Compare(keys[byOrder[i]]) != 0) ++r;
      rank[h][byOrder[i]] = r;
    }
  }
  const auto compare = [&](size_t a, size_t b) {
    for (size_t h = 0; h < headings.size(); ++h) {
      const std::vector<quint32>& of = rows.valueOf[static_cast<size_t>(headings[h])];
      const quint32 ra = rank[h][of[a]], rb = rank[h][of[b]];
      if (ra != rb) return ra < rb ? -1 : 1;
    }
    return 0;
  };
  // Rows often come in order already; otherwise a stable sort keeps the rows of one cell in the
  // order read.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = compare(i - 1, i) <= 0;
  if (!sorted) std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(a, b) < 0; });

  std::vector<detail::RecordsetColumn> columns(headings.size());
  for (size_t h = 0; h < headings.size(); ++h) {
    columns[h].slotted = true;
    for (const QVariant& v : rows.values[static_cast<size_t>(headings[h])]) columns[h].values.append(v);
  }
  PivotColumns cells;
  std::vector<int> columnOf(rows.pivots.size(), -1);
  int out = 0;
  size_t first = 0;  // the first row read of the current row
  for (size_t k = 0; k < n; ++k) {
    const size_t g = order[k];
    if (k == 0 || compare(first, g) != 0) {
      first = g;
      for (size_t h = 0; h < headings.size(); ++h)
        columns[h].rowSlots.push_back(rows.valueOf[static_cast<size_t>(headings[h])][g]);
      ++out;
    }
    int& column = columnOf[rows.pivotOf[g]];
    if (column < 0) column = cells.Add(rows.pivots[rows.pivotOf[g]]);
    PivotColumns::Column& cell = cells.cells[static_cast<size_t>(column)];
    const auto row = static_cast<quint32>(out - 1);
    if (!cell.rowOf.empty() && cell.rowOf.back() == row) continue;  // the first value of a cell stays
    cell.rowOf.push_back(row);
    cell.out.values.append(rows.cells[g]);
  }
  QStringList names;
  for (int h : headings) names << rows.names[h];
  return cells.Assemble(names, columns, out);
}

}  // namespace qv::sql
