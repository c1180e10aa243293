// Storage behind Recordset: the field names and every value, column by column.
//
// A column is either plain (one value per row) or slotted: a list of values and, per row, the
// number of its value in that list or kNullSlot for Null. A slotted column keeps nothing but
// four bytes for a Null cell, and a value that many rows share (a heading of a crosstab) once.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <new>
#include <utility>
#include <vector>

namespace qv::sql::detail {

inline const QVariant kNullValue;

// Values that never move once appended: chunks of 64, 128, ... 4096 values and then 4096
// each, allocated when first needed and filled in place. A big result is never copied to grow,
// and a small one takes little memory.
class ValueList {
 public:
  ValueList() = default;
  ValueList(const ValueList&) = delete;
  ValueList& operator=(const ValueList&) = delete;
  ValueList(ValueList&& other) noexcept
      : chunks_(std::exchange(other.chunks_, {})), size_(std::exchange(other.size_, 0)) {}
  ValueList& operator=(ValueList&& other) noexcept {
    if (this != &other) {
      Release();
      chunks_ = std::exchange(other.chunks_, {});
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~ValueList() { Release(); }

  size_t size() const { return size_; }
  const QVariant& operator[](size_t i) const {
    const auto [chunk, offset] = Locate(i);
    return chunks_[chunk][offset];
  }
  QVariant& operator[](size_t i) {
    const auto [chunk, offset] = Locate(i);
    return chunks_[chunk][offset];
  }
  void append(QVariant value) {
    const auto [chunk, offset] = Locate(size_);
    if (chunk == chunks_.size()) {
      chunks_.push_back(nullptr);
      chunks_.back() = static_cast<QVariant*>(::operator new(Capacity(chunk) * sizeof(QVariant)));
    }
    new (chunks_[chunk] + offset) QVariant(std::move(value));
    ++size_;
  }

 private:
  static constexpr size_t kFirstBits = 6, kLastBits = 12;
  static constexpr size_t kGrowing = (size_t{1} << kLastBits) - (size_t{1} << kFirstBits);  // in the growing chunks
  static constexpr size_t kGrowingChunks = kLastBits - kFirstBits;

  static size_t Capacity(size_t chunk) { return size_t{1} << std::min(kFirstBits + chunk, kLastBits); }
  static std::pair<size_t, size_t> Locate(size_t i) {
    if (i < kGrowing) {
      const size_t chunk = static_cast<size_t>(std::bit_width((i >> kFirstBits) + 1)) - 1;
      return {chunk, i - (((size_t{1} << chunk) - 1) << kFirstBits)};
    }
    i -= kGrowing;
    return {kGrowingChunks + (i >> kLastBits), i & ((size_t{1} << kLastBits) - 1)};
  }
  void Release() {
    for (size_t i = 0; i < size_; ++i) (*this)[i].~QVariant();
    for (QVariant* chunk : chunks_) ::operator delete(chunk);
    chunks_.clear();
    size_ = 0;
  }

  std::vector<QVariant*> chunks_;
  size_t size_ = 0;
};

struct RecordsetColumn {
  static constexpr quint32 kNullSlot = 0xffffffffu;
  ValueList values;
  std::vector<quint32> rowSlots;  // per row; only in a slotted column
  bool slotted = false;

  const QVariant& at(int row) const {
    if (!slotted) return values[static_cast<size_t>(row)];
    const quint32 slot = rowSlots[static_cast<size_t>(row)];
    return slot == kNullSlot ? kNullValue : values[slot];
  }
};

struct RecordsetData {
  QStringList names;
  QHash<QString, int> index;  // case-folded name -> first field with that name
  int rows = 0;
  std::vector<RecordsetColumn> data;  // one per name

  int columns() const { return static_cast<int>(names.size()); }
  const QVariant& at(int row, int column) const { return data[static_cast<size_t>(column)].at(row); }

  // The names, and as many plain columns, empty.
  void SetNames(const QStringList& fieldNames) {
    names = fieldNames;
    data.clear();
    data.resize(static_cast<size_t>(names.size()));
    index.clear();
    // From the last to the first, so the first of equal names wins.
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) index.insert(names[i].toCaseFolded(), i);
  }
  int IndexOf(const QString& name) const { return index.value(name.toCaseFolded(), -1); }
};

}  // namespace qv::sql::detail
