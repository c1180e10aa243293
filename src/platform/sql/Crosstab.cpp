#include "platform/sql/Crosstab.h"

#include <QHash>

#include <algorithm>
#include <numeric>

#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/RecordsetData.h"

namespace qv::sql {

namespace {

// A Null pivot value names its column "<>", as Jet did; a text "<>" shares that column.
QString PivotText(const QVariant& v) { return v.isNull() ? QStringLiteral("<>") : vb::CStr(v); }

}  // namespace

Recordset Crosstab(Connection& cn, const CrosstabSpec& spec) {
  const int rowCount = static_cast<int>(spec.rows.size());
  if (rowCount == 0) return Recordset::Failed({ErrorCode::SyntaxError, "A crosstab needs at least one row heading.", 0});

  QStringList groupBy, orderBy;
  for (int i = 1; i <= rowCount; ++i) groupBy << QString::number(i);
  orderBy = groupBy;
  groupBy << QString::number(rowCount + 1);
  const QString sql = "SELECT " + spec.rows.join(", ") + ", " + spec.pivot + ", First(" + spec.value + ") " + spec.from +
                      " GROUP BY " + groupBy.join(", ") + " ORDER BY " + orderBy.join(", ");
  Statement st = cn.Prepare(sql);
  if (!st.IsValid() || !st.BindAll(spec.params)) return Recordset::Failed(cn.LastError());

  QStringList names;
  for (int c = 0; c < rowCount; ++c) names << st.ColumnName(c);

  // One pass over the grouped rows: a new output row whenever the row headings change.
  std::vector<QVariant> heads;  // rowCount values per output row
  struct Cell {
    int row, pivot;
    QVariant value;
  };
  std::vector<Cell> cells;
  QStringList pivots;
  QHash<QString, int> pivotIndex;  // case-folded text -> index in `pivots`
  QHash<QString, int> exactIndex;  // text as read -> index in `pivots`
  int rows = 0;
  std::vector<QVariant> current(static_cast<size_t>(rowCount));
  while (st.Next()) {
    bool same = rows > 0;
    for (int c = 0; c < rowCount; ++c) {
      QVariant v = st.Value(c);
      if (same && CompareValues(v, current[static_cast<size_t>(c)]) != 0) same = false;
      current[static_cast<size_t>(c)] = std::move(v);
    }
    if (!same) {
      heads.insert(heads.end(), current.begin(), current.end());
      ++rows;
    }
    const QString text = PivotText(st.Value(rowCount));
    // The few pivot texts repeat on every row: a text seen before as it stands needs no case folding.
    int pivot = exactIndex.value(text, -1);
    if (pivot < 0) {
      const QString key = text.toCaseFolded();
      auto it = pivotIndex.constFind(key);
      if (it == pivotIndex.constEnd()) {
        it = pivotIndex.insert(key, static_cast<int>(pivots.size()));
        pivots << text;
      } else if (text < pivots[it.value()]) {
        pivots[it.value()] = text;  // texts that differ in case share a column, named the same whatever the row order
      }
      pivot = it.value();
      exactIndex.insert(text, pivot);
    }
    cells.push_back({rows - 1, pivot, st.Value(rowCount + 1)});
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
  std::vector<int> column(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    column[static_cast<size_t>(order[i])] = rowCount + static_cast<int>(i);
    names << pivots[order[i]];
  }

  auto data = std::make_shared<detail::RecordsetData>();
  data->SetNames(names);
  data->ResizeRows(rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < rowCount; ++c) {
      data->at(r, c) = std::move(heads[static_cast<size_t>(r) * static_cast<size_t>(rowCount) + static_cast<size_t>(c)]);
    }
  }
  for (Cell& cell : cells) data->at(cell.row, column[static_cast<size_t>(cell.pivot)]) = std::move(cell.value);
  return Recordset(std::move(data));
}

}  // namespace qv::sql
