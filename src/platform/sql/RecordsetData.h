// Storage behind Recordset: the field names and every value, row after row.
//
// Values sit in fixed-size chunks, so reading a big result never moves what is already read
// (a growing single array copied every value about twice).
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
  int rows = 0;

  int columns() const { return static_cast<int>(names.size()); }
  const QVariant& at(int row, int column) const { return cell(Index(row, column)); }
  QVariant& at(int row, int column) { return cell(Index(row, column)); }
  void Append(QVariant value) {
    if (chunks_.empty() || chunks_.back().size() == kChunk) {
      chunks_.emplace_back();
      chunks_.back().reserve(kChunk);
    }
    chunks_.back().push_back(std::move(value));
  }
  // Room for `count` rows of Nulls.
  void ResizeRows(int count) {
    rows = count;
    const size_t total = static_cast<size_t>(count) * static_cast<size_t>(columns());
    for (size_t have = chunks_.empty() ? 0 : (chunks_.size() - 1) * kChunk + chunks_.back().size(); have < total;
         ++have) {
      Append(QVariant());
    }
  }
  void SetNames(const QStringList& fieldNames) {
    names = fieldNames;
    index.clear();
    // From the last to the first, so the first of equal names wins.
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) index.insert(names[i].toCaseFolded(), i);
  }
  int IndexOf(const QString& name) const { return index.value(name.toCaseFolded(), -1); }

 private:
  static constexpr size_t kChunkBits = 12;
  static constexpr size_t kChunk = size_t{1} << kChunkBits;
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row) * static_cast<size_t>(columns()) + static_cast<size_t>(column);
  }
  const QVariant& cell(size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  QVariant& cell(size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  std::vector<std::vector<QVariant>> chunks_;
};

}  // namespace qv::sql::detail
