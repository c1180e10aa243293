// Storage behind Recordset: the field names and every value, row after row.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace qv::sql::detail {

struct RecordsetData {
  QStringList names;
  QHash<QString, int> index;  // case-folded name -> first field with that name
  std::vector<QVariant> values;
  int rows = 0;

  int columns() const { return static_cast<int>(names.size()); }
  const QVariant& at(int row, int column) const {
    return values[static_cast<size_t>(row) * static_cast<size_t>(columns()) + static_cast<size_t>(column)];
  }
  void SetNames(const QStringList& fieldNames) {
    names = fieldNames;
    index.clear();
    // From the last to the first, so the first of equal names wins.
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) index.insert(names[i].toCaseFolded(), i);
  }
  int IndexOf(const QString& name) const { return index.value(name.toCaseFolded(), -1); }
};

}  // namespace qv::sql::detail
