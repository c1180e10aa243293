#include "platform/sql/TopTies.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/Connection.h"

namespace qv::sql {

namespace {

int FoldAsciiCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// COLLATE NOCASE order of two texts, a Null (nullptr) below every text: <0, 0 or >0.
int CompareNoCase(const unsigned char* a, int aBytes, const unsigned char* b, int bBytes) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  const int n = std::min(aBytes, bBytes);
  for (int i = 0; i < n; ++i)
    if (const int d = FoldAsciiCase(a[i]) - FoldAsciiCase(b[i]); d != 0) return d;
  return aBytes - bBytes;
}

// Ranking keys packed into one string: per key a flag byte (1 for a text, 0 for Null), its
// length (an int's bytes) and its bytes.
void PackRankKey(const char* t, int n, std::string* packed) {
  if (!t) n = 0;
  packed->push_back(t ? '\1' : '\0');
  packed->append(reinterpret_cast<const char*>(&n), sizeof n);
  if (n > 0) packed->append(t, size_t(n));
}

// A column's text as the statement gives it (nullptr for a Null).
KeyText ColumnKey(sqlite3_stmt* h, int c) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(h, c));
  return {t, t ? sqlite3_column_bytes(h, c) : 0};
}

// Two packings of the same keys compared key by key: <0, 0 or >0.
int CompareRankKeys(std::string_view a, std::string_view b, int count) {
  size_t at = 0, bt = 0;
  for (int k = 0; k < count; ++k) {
    int an = 0, bn = 0;
    std::memcpy(&an, a.data() + at + 1, sizeof an);
    std::memcpy(&bn, b.data() + bt + 1, sizeof bn);
    const auto* ap = reinterpret_cast<const unsigned char*>(a.data() + at + 1 + sizeof an);
    const auto* bp = reinterpret_cast<const unsigned char*>(b.data() + bt + 1 + sizeof bn);
    if (const int d = CompareNoCase(a[at] ? ap : nullptr, an, b[bt] ? bp : nullptr, bn); d != 0) return d;
    at += 1 + sizeof an + size_t(an);
    bt += 1 + sizeof bn + size_t(bn);
  }
  return 0;
}

bool RankKeysHoldNull(std::string_view packed, int count) {
  size_t at = 0;
  for (int k = 0; k < count; ++k) {
    if (packed[at] == '\0') return true;
    int n = 0;
    std::memcpy(&n, packed.data() + at + 1, sizeof n);
    at += 1 + sizeof n + size_t(n);
  }
  return false;
}

// A group: its key and its greatest ranking keys so far, both in the arena of all groups (a
// greater row's keys are appended anew), and the last row read that holds them.
struct TieGroup {
  size_t hash = 0;
  uint32_t keyAt = 0, keyBytes = 0, bestAt = 0, bestBytes = 0;
  int lastTie = -1;  // earlier ties through tieBefore
};

// The groups by key, open addressing over one vector: a few thousand groups cost no
// allocation each.
class TieGroupTable {
 public:
  // The group of `key`, made (with `rank` as its greatest keys) when new; `isNew` says which.
  TieGroup& Find(std::string_view key, std::string_view rank, bool* isNew) {
    if ((groups_.size() + 1) * 2 > slots_.size()) Grow();
    const size_t hash = std::hash<std::string_view>{}(key);
    size_t slot = hash & (slots_.size() - 1);
    while (slots_[slot] >= 0) {
      TieGroup& g = groups_[size_t(slots_[slot])];
      if (g.hash == hash && Text(g.keyAt, g.keyBytes) == key) {
        *isNew = false;
        return g;
      }
      slot = (slot + 1) & (slots_.size() - 1);
    }
    *isNew = true;
    slots_[slot] = int(groups_.size());
    TieGroup g;
    g.hash = hash;
    g.keyAt = Append(key);
    g.keyBytes = uint32_t(key.size());
    g.bestAt = Append(rank);
    g.bestBytes = uint32_t(rank.size());
    groups_.push_back(g);
    return groups_.back();
  }
  void SetBest(TieGroup& g, std::string_view rank) {
    g.bestAt = Append(rank);
    g.bestBytes = uint32_t(rank.size());
  }
  std::string_view Best(const TieGroup& g) const { return Text(g.bestAt, g.bestBytes); }
  const std::vector<TieGroup>& Groups() const { return groups_; }

 private:
  std::string_view Text(uint32_t at, uint32_t bytes) const { return std::string_view(arena_.data() + at, bytes); }
  uint32_t Append(std::string_view bytes) {
    const auto at = uint32_t(arena_.size());
    arena_.append(bytes);
    return at;
  }
  void Grow() {
    slots_.assign(std::max<size_t>(1024, slots_.size() * 2), -1);
    for (size_t i = 0; i < groups_.size(); ++i) {
      size_t slot = groups_[i].hash & (slots_.size() - 1);
      while (slots_[slot] >= 0) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = int(i);
    }
  }
  std::vector<TieGroup> groups_;
  std::vector<int> slots_;
  std::string arena_;
};

}  // namespace

bool TopTieRowIds(Connection& cn, const QString& select, const QVariantList& params, int groupKeys, int rankKeys,
                  std::vector<qint64>* rowIds, const std::function<void(sqlite3_stmt*)>& eachRow,
                  std::vector<int>* keptRows, const KeyText* const* keptKeys) {
  Statement st = cn.Prepare(select);
  if (!st.IsValid() || !st.BindAll(params)) return false;
  sqlite3_stmt* h = st.Handle();
  std::vector<qint64> read;
  std::vector<int> tieBefore;  // per row read: the group's tie read before it, or -1
  std::vector<int> stepped;    // per row read: its number among the rows stepped
  TieGroupTable groups;
  std::string key, rank;
  read.reserve(1024);
  tieBefore.reserve(1024);
  if (keptRows) stepped.reserve(1024);
  int steps = 0;
  while (st.Next()) {
    if (eachRow) eachRow(h);
    const KeyText* kept = keptKeys ? *keptKeys : nullptr;
    const int step = steps++;
    // The group's key: each key's length and bytes with ASCII letters folded.
    key.clear();
    bool grouped = true;
    for (int k = 0; k < groupKeys && grouped; ++k) {
      const KeyText text = kept ? kept[k] : ColumnKey(h, 1 + k);
      const auto* t = reinterpret_cast<const unsigned char*>(text.text);
      const int n = text.bytes;
      grouped = t != nullptr;
      key.append(reinterpret_cast<const char*>(&n), sizeof n);
      const size_t at = key.size();
      key.resize(at + size_t(grouped ? n : 0));
      for (int i = 0; grouped && i < n; ++i) key[at + size_t(i)] = char(FoldAsciiCase(t[i]));
    }
    if (!grouped) continue;
    const int row = int(read.size());
    read.push_back(sqlite3_column_int64(h, 0));
    tieBefore.push_back(-1);
    if (keptRows) stepped.push_back(step);
    rank.clear();
    for (int k = groupKeys; k < groupKeys + rankKeys; ++k) {
      const KeyText text = kept ? kept[k] : ColumnKey(h, 1 + k);
      PackRankKey(text.text, text.bytes, &rank);
    }
    bool isNew = false;
    TieGroup& g = groups.Find(key, rank, &isNew);
    const int order = isNew ? 1 : CompareRankKeys(rank, groups.Best(g), rankKeys);
    if (order < 0) continue;
    if (order > 0) {
      if (!isNew) groups.SetBest(g, rank);
      g.lastTie = -1;
    }
    tieBefore[size_t(row)] = g.lastTie;
    g.lastTie = row;
  }
  if (!st.LastError().ok()) return false;
  std::vector<int> kept;
  kept.reserve(groups.Groups().size());
  for (const TieGroup& g : groups.Groups())
    if (!RankKeysHoldNull(groups.Best(g), rankKeys))
      for (int row = g.lastTie; row >= 0; row = tieBefore[size_t(row)]) kept.push_back(row);
  std::sort(kept.begin(), kept.end());
  for (const int row : kept) {
    rowIds->push_back(read[size_t(row)]);
    if (keptRows) keptRows->push_back(stepped[size_t(row)]);
  }
  return true;
}

}  // namespace qv::sql
