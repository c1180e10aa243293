// The set of keys the table's field tests use (see FieldsVaryWithinCells).
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace qv::table::detail {

// The keys a test has met: a data row's key is the three selection rows it joins, each named
// by its group among that table's rows. A bitmap over every possible key when they are few
// enough, otherwise a table of keys with open addressing; either way no allocation per row.
class KeySet {
 public:
  using Key = std::array<quint32, 3>;

  static constexpr size_t kBitmapBits = size_t{1} << 24;

  // Keys whose parts are below `counts`; a bitmap when there are at most `bitmapBits` of them.
  explicit KeySet(const Key& counts, size_t bitmapBits = kBitmapBits) : counts_(counts) {
    const double possible = double(counts[0]) * double(counts[1]) * double(counts[2]);
    if (possible > 0 && possible <= double(bitmapBits)) bits_.assign((static_cast<size_t>(possible) + 63) / 64, 0);
  }
  // True when the key was met before; otherwise it is remembered.
  bool Seen(const Key& key) {
    if (!bits_.empty()) {
      const size_t at = (size_t{key[0]} * counts_[1] + key[1]) * counts_[2] + key[2];
      const quint64 bit = quint64{1} << (at % 64);
      quint64& word = bits_[at / 64];
      const bool seen = (word & bit) != 0;
      word |= bit;
      return seen;
    }
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const quint32 hash = Hash(key);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = {key, true};
        ++count_;
        return false;
      }
      if (slot.key == key) return true;
    }
  }

 private:
  struct Slot {
    Key key{};
    bool used = false;
  };
  static quint32 Hash(const Key& key) {
    quint32 hash = 2166136261u;
    for (quint32 part : key) hash = (hash ^ part) * 16777619u;
    return hash ^ (hash >> 15);
  }
  void Grow() {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<size_t>(1024, slots_.size() * 2)));
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.used) continue;
      size_t i = Hash(slot.key) & mask;
      while (slots_[i].used) i = (i + 1) & mask;
      slots_[i] = slot;
    }
  }
  Key counts_;
  std::vector<quint64> bits_;
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace qv::table::detail
