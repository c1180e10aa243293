#include "platform/sql/TopTies.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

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

// A group's greatest ranking keys so far, one string for all of them: per key a flag byte
// (1 for a text, 0 for Null), its length (an int's bytes) and its bytes.
class RankKeys {
 public:
  void Assign(sqlite3_stmt* h, int firstColumn, int count) {
    packed_.clear();
    for (int c = firstColumn; c < firstColumn + count; ++c) {
      const unsigned char* t = sqlite3_column_text(h, c);
      const int n = t ? sqlite3_column_bytes(h, c) : 0;
      packed_.push_back(t ? '\1' : '\0');
      packed_.append(reinterpret_cast<const char*>(&n), sizeof n);
      packed_.append(reinterpret_cast<const char*>(t ? t : reinterpret_cast<const unsigned char*>("")), size_t(n));
    }
  }
  // The row's keys against these: <0, 0 or >0.
  int CompareRow(sqlite3_stmt* h, int firstColumn, int count) const {
    size_t at = 0;
    for (int c = firstColumn; c < firstColumn + count; ++c) {
      const bool text = packed_[at] != '\0';
      int n = 0;
      std::memcpy(&n, packed_.data() + at + 1, sizeof n);
      const auto* mine = reinterpret_cast<const unsigned char*>(packed_.data() + at + 1 + sizeof n);
      if (const int d = CompareNoCase(sqlite3_column_text(h, c), sqlite3_column_bytes(h, c), text ? mine : nullptr, n);
          d != 0)
        return d;
      at += 1 + sizeof n + size_t(n);
    }
    return 0;
  }
  bool HasNull(int count) const {
    size_t at = 0;
    for (int k = 0; k < count; ++k) {
      if (packed_[at] == '\0') return true;
      int n = 0;
      std::memcpy(&n, packed_.data() + at + 1, sizeof n);
      at += 1 + sizeof n + size_t(n);
    }
    return false;
  }
  bool Empty() const { return packed_.empty(); }

 private:
  std::string packed_;
};

struct TieGroup {
  RankKeys best;       // the greatest ranking keys so far
  int lastTie = -1;    // the last row read that holds them; earlier ones through tieBefore
};

}  // namespace

bool TopTieRowIds(Connection& cn, const QString& select, const QVariantList& params, int groupKeys, int rankKeys,
                  std::vector<qint64>* rowIds) {
  Statement st = cn.Prepare(select);
  if (!st.IsValid() || !st.BindAll(params)) return false;
  sqlite3_stmt* h = st.Handle();
  std::vector<qint64> read;
  std::vector<int> tieBefore;  // per row read: the group's tie read before it, or -1
  std::unordered_map<std::string, TieGroup> groups;
  std::string key;
  while (st.Next()) {
    // The group's key: each key's length and bytes with ASCII letters folded.
    key.clear();
    bool grouped = true;
    for (int k = 0; k < groupKeys && grouped; ++k) {
      const unsigned char* t = sqlite3_column_text(h, 1 + k);
      const int n = sqlite3_column_bytes(h, 1 + k);
      grouped = t != nullptr;
      key.append(reinterpret_cast<const char*>(&n), sizeof n);
      for (int i = 0; grouped && i < n; ++i) key.push_back(char(FoldAsciiCase(t[i])));
    }
    if (!grouped) continue;
    const int row = int(read.size());
    read.push_back(sqlite3_column_int64(h, 0));
    tieBefore.push_back(-1);
    TieGroup& g = groups[key];
    const int order = g.best.Empty() ? 1 : g.best.CompareRow(h, 1 + groupKeys, rankKeys);
    if (order < 0) continue;
    if (order > 0) {
      g.best.Assign(h, 1 + groupKeys, rankKeys);
      g.lastTie = -1;
    }
    tieBefore[size_t(row)] = g.lastTie;
    g.lastTie = row;
  }
  if (!st.LastError().ok()) return false;
  std::vector<int> kept;
  for (const auto& [k, g] : groups)
    if (!g.best.HasNull(rankKeys))
      for (int row = g.lastTie; row >= 0; row = tieBefore[size_t(row)]) kept.push_back(row);
  std::sort(kept.begin(), kept.end());
  for (const int row : kept) rowIds->push_back(read[size_t(row)]);
  return true;
}

}  // namespace qv::sql
