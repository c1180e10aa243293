#include "calculations/kinds/SubtotalRollup.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/HandedRows.h"
#include "platform/sql/RowView.h"
#include "platform/sql/SelectInto.h"
#include "platform/sql/Transaction.h"

namespace qv::calc {

int SubtotalTopLevel(const QList<bool>& ticked, int dataLevel) {
  for (int level = 1; level <= dataLevel - 2 && level <= ticked.size(); ++level)
    if (ticked[level - 1]) return level;
  return 0;
}

QList<int> SubtotalLevelLengths(const QList<bool>& ticked, const QList<bool>& enabled) {
  QList<int> lengths;
  for (int i = 0; i < ticked.size() && i < enabled.size(); ++i) {
    if (!enabled[i]) break;
    if (ticked[i]) lengths << 3 * (i + 1);
  }
  return lengths;
}

namespace {

// Area codes and subgroups group as SQLite's NOCASE compares: ASCII letters without case,
// every other byte as it is.
char SubtotalFoldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

// Writes the text without case at `d`; returns the end.
char* FoldCaseInto(QByteArrayView text, char* d) {
  for (const char c : text) *d++ = SubtotalFoldCase(c);
  return d;
}

template <class Bytes>
void AppendFoldedCase(QByteArrayView text, Bytes* out) {
  const auto from = out->size();
  out->resize(from + static_cast<decltype(from)>(text.size()));
  FoldCaseInto(text, out->data() + from);
}

// Negative, zero or positive as the bytes order, the shorter first on a common start.
int CompareBytes(const char* a, qsizetype aSize, const char* b, qsizetype bSize) {
  const int c = std::memcmp(a, b, size_t(std::min(aSize, bSize)));
  return c != 0 ? c : aSize < bSize ? -1 : aSize > bSize ? 1 : 0;
}

// Negative, zero or positive as NOCASE orders the two texts.
int CompareCodesWithoutCase(QByteArrayView a, QByteArrayView b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = int(uchar(SubtotalFoldCase(a[i]))) - int(uchar(SubtotalFoldCase(b[i])));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The bytes of the first `characters` characters of a UTF-8 text, as substr() counts them.
QByteArrayView Utf8PrefixOfCode(QByteArrayView text, int characters) {
  qsizetype i = 0;
  for (int seen = 0; i < text.size(); ++i)
    if ((uchar(text[i]) & 0xC0) != 0x80 && seen++ == characters) break;
  return text.first(i);
}

bool CodeIsOnlyBlanks(QByteArrayView text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// trim(x, ' '): blanks only, as the stored texts are written.
QByteArrayView TrimSubtotalBlanks(QByteArrayView text) {
  while (!text.isEmpty() && text.front() == ' ') text = text.sliced(1);
  while (!text.isEmpty() && text.back() == ' ') text.chop(1);
  return text;
}

// A view of the same bytes that is never null, so that an empty text stays apart from Null.
QByteArrayView NonNull(QByteArrayView text) { return text.isNull() ? QByteArrayView("", 0) : text; }

// Where a text stands in a TextStore: the store grows as texts are met, so a text costs no
// allocation of its own.
// Small, as a group holds seven: a level's groups then stay in few pages.
struct StoredText {
  qint32 at = 0, size = -1;  // a size below 0 for Null
  bool IsNull() const { return size < 0; }
};

class TextStore {
 public:
  StoredText Add(QByteArrayView text, bool null) {
    const StoredText stored{qint32(bytes_.size()), null ? -1 : qint32(text.size())};
    bytes_.append(text.data(), size_t(text.size()));
    return stored;
  }
  const char* Data(const StoredText& t) const { return bytes_.data() + t.at; }
  QByteArrayView View(const StoredText& t) const {
    return t.IsNull() ? QByteArrayView() : QByteArrayView(bytes_.data() + t.at, t.size);
  }
  // Bound where it stands: the store must not change until the rows are written.
  bool Bind(sql::Statement& st, int index, const StoredText& t) const {
    return t.IsNull() ? st.Bind(index, QVariant()) : st.BindUtf8(index, View(t), false);
  }

 private:
  std::string bytes_;
};

// The texts a child hands to its parent's row, besides its code.
enum SubtotalText { kSubtotalSubpop, kSubtotalPeriod, kSubtotalUnit, kSubtotalSource, kSubtotalTexts };

// A child as read from CalcTempNew2, each column taken only when asked: most rows are not their
// group's first child, and need neither their period, unit nor source.
class ReadChild {
 public:
  enum Column { kCode, kTexts, kValue = kTexts + kSubtotalTexts, kLength };
  explicit ReadChild(const sql::RowView& row) : row_(row) {}
  QByteArrayView Code() const { return Utf8(kCode); }
  bool IsNull(int text) const { return row_.TypeOf(kTexts + text) == sql::RowView::Type::Null; }
  QByteArrayView Text(int text) const { return Utf8(kTexts + text); }
  // The text, or a null view for Null: its bytes and whether it is Null in one read.
  QByteArrayView NullableText(int text) const { return Utf8(kTexts + text); }
  bool Valued() const { return value_.type != sql::RowView::Type::Null; }
  // As SUM() takes it; a text or blob is read as a number.
  double Value() const {
    switch (value_.type) {
      case sql::RowView::Type::Float: return value_.real;
      case sql::RowView::Type::Integer: return double(value_.whole);
      default: return row_.Double(kValue);
    }
  }

 private:
  QByteArrayView Utf8(int column) const { return row_.Utf8Value(column); }

  const sql::RowView& row_;
  const sql::RowView::Number value_ = row_.NumberOf(kValue);  // its type and number in one read
};

// A row of CalcTempNew2 kept for a level above the deepest, read before that level is formed.
struct KeptChild {
  StoredText code, texts[kSubtotalTexts];
  bool valued = false;
  double value = 0;
};

class KeptChildView {
 public:
  KeptChildView(const TextStore& store, const KeptChild& child) : store_(store), child_(child) {}
  QByteArrayView Code() const { return store_.View(child_.code); }
  bool IsNull(int text) const { return child_.texts[text].IsNull(); }
  QByteArrayView Text(int text) const { return store_.View(child_.texts[text]); }
  QByteArrayView NullableText(int text) const { return IsNull(text) ? QByteArrayView() : NonNull(Text(text)); }
  bool Valued() const { return child_.valued; }
  double Value() const { return child_.value; }

 private:
  const TextStore& store_;
  const KeptChild& child_;
};

// One parent and subgroup: the sum of its children's values and the texts of its first child,
// the lowest code without case (of codes equal without case, the first read).
struct SubtotalGroup {
  // The parent and the subgroup without case (a Null subgroup is a group of its own, before
  // every text), in the level's key store: the rows are written in this order.
  StoredText key;
  qint32 parentBytes = 0;
  quint32 hash = 0;
  StoredText firstChild, texts[kSubtotalTexts];  // in the level's TextStore, trimmed but the code
  StoredText name;                                // the parent's AreaName, in the level's Names()
  double sum = 0;
  bool summed = false;  // a value that was not Null; without one the pair gets no row
  bool HasFirstChild() const { return !firstChild.IsNull(); }
};

// One level of parents, from the children whose code has `childLength` characters: per parent
// and subgroup the sum of the children's values (as SUM() adds them: Null left out, in the order
// added), with the period, unit and source of the first child.
class SubtotalLevel {
 public:
  explicit SubtotalLevel(int childLength) : childLength_(childLength) {}
  int ChildLength() const { return childLength_; }

  // A child whose own subtotal was formed stands for itself with that subtotal: its value of its
  // own, where it has one, is left out (ChildKey), so each level sums the level written below it.
  template <class Child>
  void NoteSubtotal(const Child& child) {
    ChildKey(child, &scratch_);
    subtotals_.insert(scratch_);
  }
  template <class Child>
  bool HasSubtotal(const Child& child) {
    ChildKey(child, &scratch_);
    return subtotals_.contains(scratch_);
  }

  template <class Child>
  void Add(QByteArrayView code, const Child& child) {
    const QByteArrayView parent = Utf8PrefixOfCode(code, childLength_ - 3);
    if (CodeIsOnlyBlanks(parent)) return;  // a blank parent is never a row
    const QByteArrayView subgroup = child.NullableText(kSubtotalSubpop);
    key_.resize(size_t(parent.size()) + (subgroup.isNull() ? 0 : 1 + size_t(subgroup.size())));
    char* const keyEnd = FoldCaseInto(parent, key_.data());
    if (!subgroup.isNull()) {
      *keyEnd = '\1';
      FoldCaseInto(subgroup, keyEnd + 1);
    }
    SubtotalGroup& g = GroupOf(QByteArrayView(key_.data(), qsizetype(key_.size())), parent.size());
    if (!g.HasFirstChild() || CompareCodesWithoutCase(code, texts_.View(g.firstChild)) < 0) {
      g.firstChild = texts_.Add(code, false);
      for (int t = 0; t < kSubtotalTexts; ++t) {
        const QByteArrayView text = t == kSubtotalSubpop ? subgroup : child.NullableText(t);
        g.texts[t] = texts_.Add(text.isNull() ? QByteArrayView() : TrimSubtotalBlanks(text), text.isNull());
      }
    }
    if (child.Valued()) {
      g.sum += child.Value();
      g.summed = true;
    }
  }

  // Into the order the rows are written: by parent, then subgroup, without case. The groups'
  // indexes are sorted, and each group moved once.
  void Sort() {
    std::vector<quint32> order(groups_.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = quint32(k);
    std::sort(order.begin(), order.end(), [this](quint32 a, quint32 b) {
      const SubtotalGroup &ga = groups_[a], &gb = groups_[b];
      const char *ka = keys_.Data(ga.key), *kb = keys_.Data(gb.key);
      const int byParent = CompareBytes(ka, ga.parentBytes, kb, gb.parentBytes);
      return byParent != 0 ? byParent < 0
                           : CompareBytes(ka + ga.parentBytes, ga.key.size - ga.parentBytes, kb + gb.parentBytes,
                                          gb.key.size - gb.parentBytes) < 0;
    });
    std::vector<SubtotalGroup> sorted;
    sorted.reserve(groups_.size());
    for (const quint32 k : order) sorted.push_back(groups_[k]);
    groups_.swap(sorted);
    slots_ = {};  // the indexes no longer hold
  }

  std::vector<SubtotalGroup>& Groups() { return groups_; }
  const std::vector<SubtotalGroup>& Groups() const { return groups_; }
  TextStore& Texts() { return texts_; }
  const TextStore& Texts() const { return texts_; }
  TextStore& Names() { return names_; }
  const TextStore& Names() const { return names_; }
  QByteArrayView FoldedParent(const SubtotalGroup& g) const { return keys_.View(g.key).first(g.parentBytes); }
  // The parent's code as written: its first child's, cut. Codes equal without case are as long
  // as each other, so the first child's parent has the key's length.
  QByteArrayView ParentCode(const SubtotalGroup& g) const { return texts_.View(g.firstChild).first(g.parentBytes); }

  // The rows of CalcTempNew2 kept for this level until the level below it is formed.
  std::vector<KeptChild> kept;
  TextStore keptTexts;

 private:
  // The key of a child: its code and subgroup (trimmed) without case.
  template <class Child>
  static void ChildKey(const Child& child, QByteArray* key) {
    key->resize(0);
    AppendFoldedCase(child.Code(), key);
    if (child.IsNull(kSubtotalSubpop)) return;
    key->append('\1');
    AppendFoldedCase(TrimSubtotalBlanks(child.Text(kSubtotalSubpop)), key);
  }

  // The group of a key, made when new. Open addressing over the groups' indexes: a slot holds
  // the index plus one, 0 when empty.
  SubtotalGroup& GroupOf(QByteArrayView key, qsizetype parentBytes) {
    const quint32 hash = quint32(qHash(key, size_t(parentBytes)));
    if (2 * (groups_.size() + 1) > slots_.size()) Rehash(std::max<size_t>(64, 2 * slots_.size()));
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const quint32 slot = slots_[i];
      if (slot == 0) {
        slots_[i] = quint32(groups_.size() + 1);
        SubtotalGroup& g = groups_.emplace_back();
        g.key = keys_.Add(key, false);
        g.parentBytes = qint32(parentBytes);
        g.hash = hash;
        return g;
      }
      SubtotalGroup& g = groups_[slot - 1];
      if (g.hash == hash && g.parentBytes == parentBytes && keys_.View(g.key) == key) return g;
    }
  }
  void Rehash(size_t size) {
    slots_.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t k = 0; k < groups_.size(); ++k) {
      size_t i = groups_[k].hash & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = quint32(k + 1);
    }
  }

  int childLength_;
  std::vector<SubtotalGroup> groups_;
  std::vector<quint32> slots_;
  TextStore texts_, keys_, names_;
  QSet<QByteArray> subtotals_;  // children that have a subtotal of their own, by ChildKey
  QByteArray scratch_;  // an own value's key
  std::string key_;     // a group's key
};

// A subtotal of the level below, as a child of the level above: the row it was written as.
class GroupChild {
 public:
  GroupChild(const SubtotalLevel& below, const SubtotalGroup& g) : below_(below), g_(g) {}
  QByteArrayView Code() const { return below_.ParentCode(g_); }
  bool IsNull(int text) const { return g_.texts[text].IsNull(); }
  QByteArrayView Text(int text) const { return below_.Texts().View(g_.texts[text]); }
  QByteArrayView NullableText(int text) const { return IsNull(text) ? QByteArrayView() : NonNull(Text(text)); }
  bool Valued() const { return true; }
  double Value() const { return g_.sum; }

 private:
  const SubtotalLevel& below_;
  const SubtotalGroup& g_;
};

// Reads the rows of CalcTempNew2 once for every level: the deepest level's children are added
// as they come, the others kept for their level. Every row is the indicator's (BuildSubWiz), so
// none is compared with it: the comparison cost a twentieth of the roll-up.
bool ReadSubtotalChildren(sql::Connection& cn, std::vector<SubtotalLevel>& levels) {
  const int deepest = levels.front().ChildLength(), highest = levels.back().ChildLength();
  // One level: its children alone, and no code length read for every row.
  const bool oneLevel = levels.size() == 1;
  sql::Statement children = cn.Prepare(
      oneLevel ? QStringLiteral("SELECT AreaId, Subpop, TimePeriod, Unit, Source, DataValue FROM CalcTempNew2 "
                                "WHERE length(AreaId) = ?")
               : QStringLiteral("SELECT AreaId, Subpop, TimePeriod, Unit, Source, DataValue, length(AreaId) FROM "
                                "CalcTempNew2 WHERE length(AreaId) BETWEEN ? AND ?"));
  if (!children.IsValid() || !children.BindAll(oneLevel ? QVariantList{deepest} : QVariantList{highest, deepest}))
    return false;
  while (children.Next()) {
    const sql::RowView row(children);
    const ReadChild child(row);
    const qint64 length = oneLevel ? deepest : row.Int64(ReadChild::kLength);
    if (length == deepest) {
      levels.front().Add(child.Code(), child);
      continue;
    }
    if (length % 3 != 0) continue;  // the code of no level
    SubtotalLevel& level = levels[size_t((deepest - length) / 3)];
    KeptChild& kept = level.kept.emplace_back();
    kept.code = level.keptTexts.Add(child.Code(), false);
    for (int t = 0; t < kSubtotalTexts; ++t) {
      const bool null = child.IsNull(t);
      kept.texts[t] = level.keptTexts.Add(null ? QByteArrayView() : child.Text(t), null);
    }
    kept.valued = child.Valued();
    kept.value = kept.valued ? child.Value() : 0;
  }
  return children.LastError().ok();
}

// A level above the deepest from the level below it and its kept rows. A child counts once: with
// its own subtotal when it has one (so every parent is the sum of its children as written), else
// with its own latest value (an area with no value below it). Its subtotals come first, in the
// order they are written, then the values of the areas that have none.
void FormUpperLevel(SubtotalLevel& level, const SubtotalLevel& below) {
  for (const SubtotalGroup& g : below.Groups()) {
    if (!g.summed) continue;
    const GroupChild child(below, g);
    level.NoteSubtotal(child);
    level.Add(child.Code(), child);
  }
  for (const KeptChild& kept : level.kept) {
    const KeptChildView child(level.keptTexts, kept);
    if (level.HasSubtotal(child)) continue;  // its subtotal stands for it
    level.Add(child.Code(), child);
  }
}

// Rows handed to SQLite where they stand, as the table qv_subtotal_rows(?) (sql/HandedRows.h):
// one INSERT ... SELECT writes a level, and one join names its parents.
enum HandedColumn { kHandedAreaId, kHandedAreaName, kHandedSubpop, kHandedPeriod, kHandedUnit, kHandedSource, kHandedTexts };
using HandedRow = sql::HandedRow<kHandedTexts, 1>;  // its one number is the value
using HandedRows = std::vector<HandedRow>;

constexpr char kHandedRowsName[] = "qv_subtotal_rows";

bool RegisterHandedRows(sql::Connection& cn) {
  return sql::DeclareHandedTable(cn, kHandedRowsName, "AreaId, AreaName, Subpop, TimePeriod, Unit, Source, DataValue",
                                 kHandedTexts, 1);
}

// A text as handed to SQLite: a null view for Null, never a null pointer for a text.
QByteArrayView Handed(const TextStore& texts, const StoredText& t) { return t.IsNull() ? QByteArrayView() : NonNull(texts.View(t)); }

// Each parent's AreaName (of its first row written), for the whole level in one statement. One
// look-up a parent through its own statement run cost as much as writing its rows.
bool NameSubtotalParents(sql::Connection& cn, SubtotalLevel& level) {
  // The groups' first of each parent, in order: the handed row's index is the parent's.
  std::vector<SubtotalGroup*> firsts;
  HandedRows codes;
  QByteArrayView namedParent;
  for (SubtotalGroup& g : level.Groups()) {
    if (!g.summed) continue;
    if (namedParent.isNull() || namedParent != level.FoldedParent(g)) {
      codes.emplace_back().texts[kHandedAreaId] = NonNull(level.ParentCode(g));
      firsts.push_back(&g);
      namedParent = level.FoldedParent(g);
    }
  }
  if (firsts.empty()) return true;
  // The parents' codes outside, so each is sought in Area as "AreaId = ?" would (Area's own
  // collation, its column standing first): a parent takes its first name found.
  sql::Statement names = cn.Prepare(QStringLiteral(
      "SELECT j.rowid, A.AreaName FROM qv_subtotal_rows(?) AS j CROSS JOIN Area AS A ON A.AreaId = j.AreaId"));
  const sql::HandedRowsView handed = sql::Hand(codes);
  if (!names.IsValid() || !sql::BindHandedRows(names, 1, handed)) return false;
  std::vector<StoredText> named(firsts.size());
  std::vector<bool> found(firsts.size(), false);
  while (names.Next()) {
    const sql::RowView row(names);
    const qint64 k = row.Int64(0);
    if (k < 0 || size_t(k) >= firsts.size() || found[size_t(k)]) continue;
    found[size_t(k)] = true;
    // In a store of their own: the codes handed over stand in the level's texts, which must not
    // move while the statement reads them.
    if (row.TypeOf(1) != sql::RowView::Type::Null) named[size_t(k)] = level.Names().Add(row.Utf8(1), false);
  }
  if (!names.LastError().ok()) return false;
  // Every group of a parent takes its first group's name.
  size_t k = 0;
  for (SubtotalGroup& g : level.Groups()) {
    if (!g.summed) continue;
    if (k < firsts.size() && firsts[k] == &g) ++k;
    g.name = named[k - 1];
  }
  return true;
}

// Writes a level's rows of SubWiz in one statement. OR FAIL: a statement of many rows that may
// stop at any of them otherwise keeps a journal of its own, to undo its own rows alone, which cost
// a fifth of the writing; a failure undoes the whole roll-up anyway.
bool WriteSubtotalLevel(sql::Connection& cn, const QString& indicator, const SubtotalLevel& level, qint64* written,
                        const SubtotalGroup** last) {
  HandedRows rows;
  rows.reserve(level.Groups().size());
  const TextStore& texts = level.Texts();
  *last = nullptr;
  for (const SubtotalGroup& g : level.Groups()) {
    if (!g.summed) continue;
    HandedRow& row = rows.emplace_back();
    row.texts[kHandedAreaId] = NonNull(level.ParentCode(g));
    row.texts[kHandedAreaName] = Handed(level.Names(), g.name);
    row.texts[kHandedSubpop] = Handed(texts, g.texts[kSubtotalSubpop]);
    row.texts[kHandedPeriod] = Handed(texts, g.texts[kSubtotalPeriod]);
    row.texts[kHandedUnit] = Handed(texts, g.texts[kSubtotalUnit]);
    row.texts[kHandedSource] = Handed(texts, g.texts[kSubtotalSource]);
    row.numbers[0] = g.sum;
    *last = &g;
  }
  *written = qint64(rows.size());
  if (rows.empty()) return true;
  sql::Statement st = cn.Prepare(QStringLiteral(
      "INSERT OR FAIL INTO SubWiz (AreaId, AreaName, [Indicator], Subpop, TimePeriod, Unit, Source, DataValue) "
      "SELECT AreaId, AreaName, ?2, Subpop, TimePeriod, Unit, Source, DataValue FROM qv_subtotal_rows(?1)"));
  const sql::HandedRowsView handed = sql::Hand(rows);
  return st.IsValid() && sql::BindHandedRows(st, 1, handed) && st.Bind(2, indicator) && st.Execute();
}

bool IsSqlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Whether the text holds `word` (lower case) in any case.
bool ContainsWithoutCase(QByteArrayView text, QByteArrayView word) {
  for (qsizetype i = 0; i + word.size() <= text.size(); ++i) {
    qsizetype k = 0;
    while (k < word.size() && SubtotalFoldCase(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// The columns of a table's definition, after "CREATE TABLE <name>" (the name in any of SQLite's
// quoting styles: "..." and `...` with the quote doubled inside, [...], or bare up to a blank or
// "("); an empty text when the definition cannot be read.
QByteArray DefinitionAfterName(QByteArrayView sql) {
  qsizetype i = 0;
  const auto skipBlanks = [&] {
    const qsizetype from = i;
    while (i < sql.size() && IsSqlBlank(sql[i])) ++i;
    return i > from;
  };
  const auto keyword = [&](QByteArrayView word) {
    if (sql.size() - i < word.size()) return false;
    for (qsizetype k = 0; k < word.size(); ++k)
      if (SubtotalFoldCase(sql[i + k]) != word[k]) return false;
    i += word.size();
    return true;
  };
  skipBlanks();
  if (!keyword("create") || !skipBlanks() || !keyword("table") || !skipBlanks() || i >= sql.size()) return {};
  const char open = sql[i];
  if (open == '"' || open == '`') {
    for (++i;; ++i) {
      if (i >= sql.size()) return {};
      if (sql[i] != open) continue;
      if (i + 1 < sql.size() && sql[i + 1] == open) {
        ++i;
        continue;
      }
      ++i;
      break;
    }
  } else if (open == '[') {
    const qsizetype close = sql.indexOf(']', i);
    if (close < 0) return {};
    i = close + 1;
  } else {
    while (i < sql.size() && !IsSqlBlank(sql[i]) && sql[i] != '(') ++i;
  }
  return sql.sliced(i).toByteArray();
}

// SubWiz empty, a TEMP table of the connection with the definition of _Data. A SubWiz that has them already, and nothing of its
// own (no index, no trigger), is emptied: a drop and a create would change the schema twice, so
// that every statement after them is compiled against a new one. An autonumber keeps its count
// through a delete and not through a drop, so a table with one is made anew.
bool EmptySubWiz(sql::Connection& cn) {
  sql::Statement schema = cn.Prepare(QStringLiteral(
      "SELECT lower(name), type, sql FROM temp.sqlite_master WHERE tbl_name = 'SubWiz' COLLATE NOCASE UNION ALL "
      "SELECT lower(name), type, sql FROM main.sqlite_master WHERE type = 'table' AND name = '_Data' COLLATE NOCASE"));
  if (!schema.IsValid()) return false;
  QByteArray data, subWiz;
  int subWizObjects = 0;
  while (schema.Next()) {
    const sql::RowView row(schema);
    if (row.Utf8(0) == QByteArrayView("_data")) {
      data = DefinitionAfterName(row.Utf8(2));
    } else {
      ++subWizObjects;
      if (row.Utf8(1) == QByteArrayView("table")) subWiz = DefinitionAfterName(row.Utf8(2));
    }
  }
  if (!schema.LastError().ok()) return false;
  if (subWizObjects == 1 && !data.isEmpty() && !ContainsWithoutCase(data, "autoincrement") && subWiz == data)
    return cn.Execute(QStringLiteral("DELETE FROM temp.SubWiz"));
  return !data.isEmpty() && cn.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.SubWiz")) &&
         cn.Execute(QStringLiteral("CREATE TEMP TABLE SubWiz ") + QString::fromUtf8(data));
}

}  // namespace

bool BuildSubWiz(sql::Connection& cn, const SubtotalRun& run, SubtotalOutcome* outcome, QString* error) {
  const QString indicator = run.indicator.trimmed();
  SubtotalOutcome out;
  sql::Transaction changes(cn);
  bool ok = changes.IsOpen() && EmptySubWiz(cn) && run.dataLevel >= 2;
  // Level D - 1, then each higher level from T on (none when T is 0), from the areas of the level
  // just below it: their own values, or the subtotals of those that have none.
  std::vector<SubtotalLevel> levels;
  const int highest = run.topLevel >= 1 ? std::min(run.topLevel, run.dataLevel - 1) : run.dataLevel - 1;
  for (int level = run.dataLevel - 1; ok && level >= highest; --level) levels.emplace_back(3 * (level + 1));
  ok = ok && ReadSubtotalChildren(cn, levels) && RegisterHandedRows(cn);
  for (size_t i = 0; ok && i < levels.size(); ++i) {
    if (i > 0) FormUpperLevel(levels[i], levels[i - 1]);
    levels[i].Sort();
    qint64 added = 0;
    const SubtotalGroup* last = nullptr;
    ok = NameSubtotalParents(cn, levels[i]) && WriteSubtotalLevel(cn, indicator, levels[i], &added, &last);
    out.rows += int(added);
    // The unit and source of the last row of level D - 1 are handed on.
    if (ok && i == 0 && last) {
      out.unit = QString::fromUtf8(levels[i].Texts().View(last->texts[kSubtotalUnit])).trimmed();
      out.source = QString::fromUtf8(levels[i].Texts().View(last->texts[kSubtotalSource])).trimmed();
    }
  }
  ok = ok && changes.Commit();
  if (!ok) {
    if (error)
      *error = run.dataLevel < 2 ? QStringLiteral("The data have no level above them.") : cn.LastError().description;
    return false;
  }
  if (outcome) *outcome = out;
  return true;
}

}  // namespace qv::calc
