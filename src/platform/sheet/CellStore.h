// A sheet's cells in row order: each row that holds cells keeps its cells' places sorted by
// column, and the rows are kept by number. Sheets are filled a row at a time, left to right, by
// the ten thousand (a log workbook): a cell after the last one is placed with no search and no
// rebalancing, a row's places lie together, and a walk over the cells steps along them.
//
// Invariants: a cell's address stays valid until that cell is erased (the cells come from the
// store's own chunks, never moved), so a reference from Find or At outlives any later insertion;
// an iterator is valid until a cell of its row is inserted or erased. No row is ever empty.
// Each element reads as the ordered map's did: `first` the key (Sheet::Key, row high and column
// low), `second` the cell; the key is never changed through an iterator.
#pragma once

#include "platform/sheet/CellPool.h"

#include <QVarLengthArray>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <new>
#include <type_traits>
#include <utility>

namespace qv::sheet {

template <class CellT>
struct CellEntry {
  quint64 first;  // the key: row in the high 32 bits, column in the low ones
  CellT second;
};

template <class CellT>
class CellStore {
 public:
  using Entry = CellEntry<CellT>;
  using value_type = Entry;
  using size_type = std::size_t;

 private:
  // A row's cells, sorted by column; most rows of a sheet hold a few.
  using Places = QVarLengthArray<Entry*, 12>;
  using RowMap = std::map<int, Places, std::less<int>, CellNodeAllocator<std::pair<const int, Places>>>;
  static int RowOf(quint64 key) { return int(key >> 32); }
  // The first place of `p` whose key is not below `key`.
  static qsizetype PlaceOf(const Places& p, quint64 key) {
    const qsizetype n = p.size();
    if (n == 0 || p[n - 1]->first < key) return n;  // mostly: a cell after the row's last
    return std::lower_bound(p.begin(), p.end(), key, [](const Entry* e, quint64 k) { return e->first < k; }) -
           p.begin();
  }

  template <bool Const>
  class Iter {
    using RowIt = std::conditional_t<Const, typename RowMap::const_iterator, typename RowMap::iterator>;

   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = Entry;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const Entry&, Entry&>;
    using pointer = std::conditional_t<Const, const Entry*, Entry*>;

    Iter() = default;
    Iter(RowIt row, qsizetype place) : row_(row), place_(place) {}
    operator Iter<true>() const { return Iter<true>(row_, place_); }

    reference operator*() const { return *row_->second[place_]; }
    pointer operator->() const { return row_->second[place_]; }
    Iter& operator++() {
      if (++place_ == row_->second.size()) {
        ++row_;
        place_ = 0;
      }
      return *this;
    }
    Iter operator++(int) {
      Iter was = *this;
      ++*this;
      return was;
    }
    Iter& operator--() {
      if (place_ == 0) {
        --row_;
        place_ = row_->second.size() - 1;
      } else {
        --place_;
      }
      return *this;
    }
    Iter operator--(int) {
      Iter was = *this;
      --*this;
      return was;
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.row_ == b.row_ && a.place_ == b.place_; }

   private:
    friend class CellStore;
    RowIt row_{};
    qsizetype place_ = 0;  // 0 at the end
  };

 public:
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  CellStore() : rows_(typename RowMap::allocator_type(&rowPool_)) {}
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;
  ~CellStore() {
    // The chunks go with the pool; each cell's own memory (its texts) goes here.
    for (auto& [row, places] : rows_)
      for (Entry* e : places) e->~Entry();
  }

  iterator begin() { return {rows_.begin(), 0}; }
  iterator end() { return {rows_.end(), 0}; }
  const_iterator begin() const { return {rows_.begin(), 0}; }
  const_iterator end() const { return {rows_.end(), 0}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  bool empty() const { return count_ == 0; }
  size_type size() const { return count_; }

  iterator find(quint64 key) { return FindIn<iterator>(rows_, key); }
  const_iterator find(quint64 key) const { return FindIn<const_iterator>(rows_, key); }
  iterator lower_bound(quint64 key) { return LowerIn<iterator>(rows_, key); }
  const_iterator lower_bound(quint64 key) const { return LowerIn<const_iterator>(rows_, key); }
  // Keys are whole numbers: the first key above `key` is the first not below key + 1.
  iterator upper_bound(quint64 key) { return LowerIn<iterator>(rows_, key + 1); }
  const_iterator upper_bound(quint64 key) const { return LowerIn<const_iterator>(rows_, key + 1); }

  // The cell at `key`, made empty when missing. A cell after the last one, or the last one
  // itself, is found without a search.
  CellT& operator[](quint64 key) {
    const int row = RowOf(key);
    typename RowMap::iterator r;
    if (!rows_.empty() && std::prev(rows_.end())->first == row)
      r = std::prev(rows_.end());
    else if (rows_.empty() || std::prev(rows_.end())->first < row)
      r = rows_.try_emplace(rows_.end(), row);
    else
      r = rows_.try_emplace(row).first;
    Places& p = r->second;
    const qsizetype at = PlaceOf(p, key);
    if (at < p.size() && p[at]->first == key) return p[at]->second;
    return Insert(p, at, key, CellT{})->second;
  }

  // Inserts `cell` at `key` unless a cell is there; the place of the cell at `key` either way.
  // `hint` (where the key would go, as the map's hint) saves the searches when it is right.
  iterator emplace_hint(const_iterator hint, quint64 key, CellT&& cell) {
    const int row = RowOf(key);
    typename RowMap::iterator r;
    if (hint.row_ != rows_.end() && hint.row_->first == row) {
      r = rows_.erase(hint.row_, hint.row_);  // the same row, without const
    } else {
      // The row goes just before the hint's row when it is missing (the map's own hint).
      r = rows_.try_emplace(hint.row_, row);
    }
    Places& p = r->second;
    qsizetype at = hint.row_ == r ? hint.place_ : -1;
    const bool fits = at >= 0 && at <= p.size() && (at == 0 || p[at - 1]->first < key) &&
                      (at == p.size() || p[at]->first >= key);
    if (!fits) at = PlaceOf(p, key);
    if (at < p.size() && p[at]->first == key) return {r, at};
    Insert(p, at, key, std::move(cell));
    return {r, at};
  }

  // Erases the cell at `pos`; the place of the cell after it.
  iterator erase(const_iterator pos) {
    auto r = rows_.erase(pos.row_, pos.row_);
    Places& p = r->second;
    Entry* e = p[pos.place_];
    e->~Entry();
    entries_.Free(e, sizeof(Entry));
    --count_;
    p.remove(pos.place_);
    if (p.isEmpty()) return {rows_.erase(r), 0};
    if (pos.place_ == p.size()) return {std::next(r), 0};
    return {r, pos.place_};
  }
  size_type erase(quint64 key) {
    const auto it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }

 private:
  template <class It, class Rows>
  static It FindIn(Rows& rows, quint64 key) {
    const auto r = rows.find(RowOf(key));
    if (r == rows.end()) return {rows.end(), 0};
    const qsizetype at = PlaceOf(r->second, key);
    if (at < r->second.size() && r->second[at]->first == key) return {r, at};
    return {rows.end(), 0};
  }
  template <class It, class Rows>
  static It LowerIn(Rows& rows, quint64 key) {
    auto r = rows.lower_bound(RowOf(key));
    if (r == rows.end() || r->first != RowOf(key)) return {r, 0};
    const qsizetype at = PlaceOf(r->second, key);
    if (at == r->second.size()) return {std::next(r), 0};
    return {r, at};
  }

  Entry* Insert(Places& p, qsizetype at, quint64 key, CellT&& cell) {
    Entry* e = new (entries_.Allocate(sizeof(Entry))) Entry{key, std::move(cell)};
    if (at == p.size())
      p.append(e);
    else
      p.insert(p.begin() + at, e);
    ++count_;
    return e;
  }

  CellNodePool entries_;  // the cells, before the rows that point at them
  CellNodePool rowPool_;  // the row map's nodes, before the map that gives them back
  RowMap rows_;
  size_type count_ = 0;
};

}  // namespace qv::sheet
