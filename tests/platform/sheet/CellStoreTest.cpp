// A sheet's cell store reads as the ordered map of cells it replaced: the same cells in the same
// order, forwards and backwards, the same finds and bounds after any mix of insertions and
// erasures, and a cell's address kept while other cells of its row come and go.
#include "platform/sheet/Workbook.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using namespace qv::sheet;

namespace {

using Reference = std::map<quint64, int>;

// The store holds the same keys as the reference, in order both ways, each cell with its mark.
void ExpectSame(const CellMap& store, const Reference& ref) {
  ASSERT_EQ(store.size(), ref.size());
  EXPECT_EQ(store.empty(), ref.empty());
  auto r = ref.begin();
  for (const auto& [key, cell] : store) {
    ASSERT_NE(r, ref.end());
    EXPECT_EQ(key, r->first);
    EXPECT_EQ(cell.style, r->second);
    ++r;
  }
  auto back = ref.rbegin();
  for (auto it = store.rbegin(); it != store.rend(); ++it, ++back) {
    ASSERT_NE(back, ref.rend());
    EXPECT_EQ(it->first, back->first);
  }
  EXPECT_EQ(back, ref.rend());
}

// The key found by a store's lookup, or 0 at its end (no key is 0: rows and columns start at 1).
quint64 KeyAt(const CellMap& store, CellMap::const_iterator it) { return it == store.end() ? 0 : it->first; }
quint64 KeyAt(const Reference& ref, Reference::const_iterator it) { return it == ref.end() ? 0 : it->first; }

TEST(CellStore, AgreesWithAnOrderedMapUnderMixedEdits) {
  // Each case: how the keys are drawn (rows, columns) and how often a cell is erased; the
  // shapes a sheet sees: filled in reading order, column by column, scattered, and thinned out.
  const struct {
    const char* shape;
    int rows, cols, eraseOneIn;
    bool readingOrder;
  } cases[] = {{"reading order", 40, 9, 0, true},
               {"reading order, some erased", 40, 9, 4, true},
               {"scattered", 60, 12, 0, false},
               {"scattered, often erased", 30, 20, 2, false},
               {"one column", 200, 1, 3, false},
               {"wide rows", 5, 300, 5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    std::mt19937 random(7);
    CellMap store;
    Reference ref;
    int next = 0;
    for (int step = 0; step < 3000; ++step) {
      int row = 1 + int(random() % unsigned(c.rows)), col = 1 + int(random() % unsigned(c.cols));
      if (c.readingOrder) {
        row = 1 + next / c.cols;
        col = 1 + next % c.cols;
        next = (next + 1) % (c.rows * c.cols);
      }
      const quint64 key = Sheet::Key(row, col);
      const unsigned way = random() % 4;
      if (c.eraseOneIn && random() % unsigned(c.eraseOneIn) == 0) {
        if (way % 2 == 0) {
          EXPECT_EQ(store.erase(key), ref.erase(key));
        } else if (const auto it = store.find(key); it != store.end()) {
          // Erasing answers the next cell, as the map's erase does.
          const auto after = store.erase(it);
          const auto refAfter = ref.erase(ref.find(key));
          EXPECT_EQ(KeyAt(store, after), KeyAt(ref, refAfter));
        }
      } else if (way == 0) {
        store[key].style = step;
        ref[key] = step;
      } else {
        // Inserted with a hint: right (the place the key goes), or anywhere.
        const auto hint = way == 1 ? store.lower_bound(key) : way == 2 ? store.begin() : store.end();
        const bool had = ref.count(key) != 0;
        Cell cell;
        cell.style = step;
        const auto at = store.emplace_hint(hint, key, std::move(cell));
        ASSERT_NE(at, store.end());
        EXPECT_EQ(at->first, key);
        ref.emplace(key, step);
        EXPECT_EQ(at->second.style, ref[key]) << (had ? "a cell already there stays" : "the new cell");
      }
      const quint64 probe = Sheet::Key(1 + int(random() % unsigned(c.rows + 1)), 1 + int(random() % unsigned(c.cols + 1)));
      const CellMap& s = store;
      EXPECT_EQ(KeyAt(s, s.find(probe)), KeyAt(ref, ref.find(probe)));
      EXPECT_EQ(KeyAt(s, s.lower_bound(probe)), KeyAt(ref, ref.lower_bound(probe)));
      EXPECT_EQ(KeyAt(s, s.upper_bound(probe)), KeyAt(ref, ref.upper_bound(probe)));
    }
    ExpectSame(store, ref);
  }
}

TEST(CellStore, CellsKeepTheirAddressesWhileTheirRowChanges) {
  CellMap store;
  Cell& middle = store[Sheet::Key(3, 5)];
  middle.value = Value::Str(QStringLiteral("kept"));
  // Cells before and after it in its row, and a whole row above it, then most of them erased.
  for (int col = 1; col <= 40; ++col)
    if (col != 5) store[Sheet::Key(3, col)].style = col;
  for (int col = 40; col >= 1; --col) store[Sheet::Key(2, col)].style = col;
  for (int col = 1; col <= 40; ++col)
    if (col != 5 && col % 3 != 0) store.erase(Sheet::Key(3, col));
  EXPECT_EQ(&store[Sheet::Key(3, 5)], &middle);
  EXPECT_EQ(store.find(Sheet::Key(3, 5))->second.value.text, QStringLiteral("kept"));
  EXPECT_EQ(store.size(), size_t(40 + 1 + 13));
  // A row emptied of its cells is gone: the walk steps from row 2 straight to row 3.
  for (int col = 1; col <= 40; ++col) store.erase(Sheet::Key(2, col));
  EXPECT_EQ(Sheet::KeyRow(store.begin()->first), 3);
  EXPECT_EQ(store.lower_bound(Sheet::Key(2, 1))->first, Sheet::Key(3, 3));
  EXPECT_EQ(store.rbegin()->first, Sheet::Key(3, 39));
}

}  // namespace
