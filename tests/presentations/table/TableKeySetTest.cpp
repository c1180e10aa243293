// The key set of the table's field tests, as a bitmap and as a hashed table: every key is new
// the first time and met every time after, whatever the order and however many keys grow it.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "presentations/table/TableKeySet.h"

using qv::table::detail::KeySet;

TEST(TableKeySet, MeetsEachKeyOnceInBothForms) {
  const struct {
    const char* name;
    KeySet::Key counts;
    size_t bitmapBits;
  } cases[] = {
      {"bitmap", {7, 300, 5}, KeySet::kBitmapBits},
      {"bitmap of one word", {2, 3, 5}, KeySet::kBitmapBits},
      {"hashed", {7, 300, 5}, 0},
      {"hashed, parts far apart", {0xfffffff0u, 0xfffffff0u, 0xfffffff0u}, KeySet::kBitmapBits},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeySet set(c.counts, c.bitmapBits);
    std::set<KeySet::Key> oracle;
    std::mt19937 random(7);
    for (int i = 0; i < 40000; ++i) {
      KeySet::Key key;
      for (size_t p = 0; p < key.size(); ++p) key[p] = random() % c.counts[p];
      const bool before = oracle.count(key) > 0;
      oracle.insert(key);
      ASSERT_EQ(set.Seen(key), before) << i;
    }
  }
}
