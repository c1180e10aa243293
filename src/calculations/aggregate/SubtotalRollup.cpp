#include "calculations/aggregate/SubtotalRollup.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sql/Connection.h"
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

template <class Bytes>
void AppendFoldedCase(QByteArrayView text, Bytes* out) {
  const auto from = out->size();
  out->resize(from + static_cast<decltype(from)>(text.size()));
  char* d = out->data() + from;
  for (const char c : text) *d++ = SubtotalFoldCase(c);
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
  QByteArrayView Code() const { return row_.Utf8(kCode); }
  bool IsNull(int text) const { return row_.TypeOf(kTexts + text) == sql::RowView::Type::Null; }
  QByteArrayView Text(int text) const { return row_.Utf8(kTexts + text); }
  // The text, or a null view for Null: its bytes and whether it is Null in one read.
  QByteArrayView NullableText(int text) const { return row_.Utf8(kTexts + text); }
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
  StoredText name;                                // the parent's AreaName, looked up before writing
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

  // A child with a value of its own stands for itself and the areas below it: its subtotal from
  // below is left out (OwnValueKey).
  template <class Child>
  void NoteOwnValue(const Child& child) {
    OwnValueKey(child, &scratch_);
    ownValues_.insert(scratch_);
  }
  template <class Child>
  bool HasOwnValue(const Child& child) {
    OwnValueKey(child, &scratch_);
    return ownValues_.contains(scratch_);
  }

  template <class Child>
  void Add(QByteArrayView code, const Child& child) {
    const QByteArrayView parent = Utf8PrefixOfCode(code, childLength_ - 3);
    if (CodeIsOnlyBlanks(parent)) return;  // a blank parent is never a row
    key_.clear();
    AppendFoldedCase(parent, &key_);
    const QByteArrayView subgroup = child.NullableText(kSubtotalSubpop);
    if (!subgroup.isNull()) {
      key_.push_back('\1');
      AppendFoldedCase(subgroup, &key_);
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

  // Into the order the rows are written: by parent, then subgroup, without case.
  void Sort() {
    std::sort(groups_.begin(), groups_.end(), [this](const SubtotalGroup& a, const SubtotalGroup& b) {
      const QByteArrayView ka = keys_.View(a.key), kb = keys_.View(b.key);
      const int byParent = ka.first(a.parentBytes).compare(kb.first(b.parentBytes));
      return byParent != 0 ? byParent < 0 : ka.sliced(a.parentBytes).compare(kb.sliced(b.parentBytes)) < 0;
    });
    slots_ = {};  // the indexes no longer hold
  }

  std::vector<SubtotalGroup>& Groups() { return groups_; }
  const std::vector<SubtotalGroup>& Groups() const { return groups_; }
  TextStore& Texts() { return texts_; }
  const TextStore& Texts() const { return texts_; }
  QByteArrayView FoldedParent(const SubtotalGroup& g) const { return keys_.View(g.key).first(g.parentBytes); }
  // The parent's code as written: its first child's, cut.
  QByteArrayView ParentCode(const SubtotalGroup& g) const {
    return Utf8PrefixOfCode(texts_.View(g.firstChild), childLength_ - 3);
  }

  // The rows of CalcTempNew2 kept for this level until the level below it is formed.
  std::vector<KeptChild> kept;
  TextStore keptTexts;

 private:
  // The key of a child's own value: its code and subgroup (trimmed) without case.
  template <class Child>
  static void OwnValueKey(const Child& child, QByteArray* key) {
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
  TextStore texts_, keys_;
  QSet<QByteArray> ownValues_;  // children that have a value of their own, by OwnValueKey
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

// Reads the indicator's rows of CalcTempNew2 once for every level: the deepest level's children
// are added as they come, the others kept for their level. An exact match of the indicator is
// tried first: it costs far less than the comparison without case, which then decides only the
// rest.
bool ReadSubtotalChildren(sql::Connection& cn, const QString& indicator, std::vector<SubtotalLevel>& levels) {
  const int deepest = levels.front().ChildLength(), highest = levels.back().ChildLength();
  // One level: its children alone, and no code length read for every row.
  const bool oneLevel = levels.size() == 1;
  sql::Statement children = cn.Prepare(
      oneLevel ? QStringLiteral("SELECT AreaId, Subpop, TimePeriod, Unit, Source, DataValue FROM CalcTempNew2 "
                                "WHERE ([Indicator] = ? COLLATE BINARY OR [Indicator] = ?) AND length(AreaId) = ?")
               : QStringLiteral("SELECT AreaId, Subpop, TimePeriod, Unit, Source, DataValue, length(AreaId) FROM "
                                "CalcTempNew2 WHERE ([Indicator] = ? COLLATE BINARY OR [Indicator] = ?) AND "
                                "length(AreaId) BETWEEN ? AND ?"));
  if (!children.IsValid() ||
      !children.BindAll(oneLevel ? QVariantList{indicator, indicator, deepest}
                                 : QVariantList{indicator, indicator, highest, deepest}))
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

// A level above the deepest from its kept rows and the level below it. A child counts once: with
// its own latest value when it has one, else with its own subtotal, so an area that has a value
// and areas below it is never added twice, and an area without a value still passes on its
// children's. Its own rows come first, then the subtotals in the order they are written.
void FormUpperLevel(SubtotalLevel& level, const SubtotalLevel& below) {
  for (const KeptChild& kept : level.kept) {
    const KeptChildView child(level.keptTexts, kept);
    if (child.Valued()) level.NoteOwnValue(child);
    level.Add(child.Code(), child);
  }
  for (const SubtotalGroup& g : below.Groups()) {
    if (!g.summed) continue;
    const GroupChild child(below, g);
    if (level.HasOwnValue(child)) continue;  // its own value stands for it and its children
    level.Add(child.Code(), child);
  }
}

// Appends a text as a JSON string.
void AppendJsonString(QByteArrayView text, std::string* json) {
  static const char kHex[] = "0123456789abcdef";
  json->push_back('"');
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json->push_back('\\');
      json->push_back(c);
    } else if (uchar(c) < 0x20) {
      json->append("\\u00");
      json->push_back(kHex[uchar(c) >> 4]);
      json->push_back(kHex[uchar(c) & 15]);
    } else {
      json->push_back(c);
    }
  }
  json->push_back('"');
}

// Each parent's AreaName (of its first row written), for the whole level in one statement before
// any row is bound: the level's text store must not move under the bound texts. One look-up a
// parent through its own statement run cost as much as writing its rows.
bool NameSubtotalParents(sql::Connection& cn, SubtotalLevel& level) {
  // The groups' first of each parent, in order: the JSON array's index is the parent's.
  std::vector<SubtotalGroup*> firsts;
  std::string codes("[");
  QByteArrayView namedParent;
  for (SubtotalGroup& g : level.Groups()) {
    if (!g.summed) continue;
    if (namedParent.isNull() || namedParent != level.FoldedParent(g)) {
      if (!firsts.empty()) codes.push_back(',');
      AppendJsonString(level.ParentCode(g), &codes);
      firsts.push_back(&g);
      namedParent = level.FoldedParent(g);
    }
  }
  codes.push_back(']');
  if (firsts.empty()) return true;
  // The parents' codes outside, so each is sought in Area as "AreaId = ?" would: a parent
  // takes its first name found.
  sql::Statement names = cn.Prepare(QStringLiteral(
      "SELECT j.key, A.AreaName FROM json_each(?) AS j CROSS JOIN Area AS A ON A.AreaId = j.value"));
  if (!names.IsValid() || !names.BindUtf8(1, QByteArrayView(codes.data(), qsizetype(codes.size())), false)) return false;
  std::vector<StoredText> named(firsts.size());
  std::vector<bool> found(firsts.size(), false);
  while (names.Next()) {
    const sql::RowView row(names);
    const qint64 k = row.Int64(0);
    if (k < 0 || size_t(k) >= firsts.size() || found[size_t(k)]) continue;
    found[size_t(k)] = true;
    if (row.TypeOf(1) != sql::RowView::Type::Null) named[size_t(k)] = level.Texts().Add(row.Utf8(1), false);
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

// Writes the rows of SubWiz, many to a statement: each statement run costs about as much as
// several rows, so one per row would double the writing. A statement of many rows costs as much
// more to compile: with some thousand rows written, sixteen to a statement cost least. The rows
// past the last full statement go one by one, where a statement made for them would cost more
// to compile than they take.
class SubtotalWriter {
 public:
  static constexpr int kRows = 16;
  SubtotalWriter(sql::Connection& cn, const QString& indicator) : cn_(cn), indicator_(indicator) {}

  bool Write(const SubtotalLevel& level, qint64* written, const SubtotalGroup** last) {
    std::vector<const SubtotalGroup*> rows;
    rows.reserve(level.Groups().size());
    for (const SubtotalGroup& g : level.Groups())
      if (g.summed) rows.push_back(&g);
    for (size_t from = 0; from < rows.size();) {
      const int n = rows.size() - from >= size_t(kRows) ? kRows : 1;
      sql::Statement* st = StatementOf(n);
      if (!st) return false;
      st->Reset();
      for (int r = 0; r < n; ++r) {
        const SubtotalGroup& g = *rows[from + size_t(r)];
        const TextStore& texts = level.Texts();
        const int at = 2 + 7 * r;
        if (!st->BindUtf8(at, level.ParentCode(g), false) || !texts.Bind(*st, at + 1, g.name) ||
            !texts.Bind(*st, at + 2, g.texts[kSubtotalSubpop]) || !texts.Bind(*st, at + 3, g.texts[kSubtotalPeriod]) ||
            !texts.Bind(*st, at + 4, g.texts[kSubtotalUnit]) || !texts.Bind(*st, at + 5, g.texts[kSubtotalSource]) ||
            !st->Bind(at + 6, g.sum))
          return false;
      }
      if (!st->Execute()) return false;
      from += size_t(n);
    }
    *written = qint64(rows.size());
    *last = rows.empty() ? nullptr : rows.back();
    return true;
  }

 private:
  // The statement for `n` rows: ?1 the indicator, then seven values a row.
  sql::Statement* StatementOf(int n) {
    sql::Statement& st = n == kRows ? full_ : single_;
    if (st.IsValid()) return &st;
    QString sql = QStringLiteral(
        "INSERT INTO SubWiz (AreaId, AreaName, [Indicator], Subpop, TimePeriod, Unit, Source, DataValue) VALUES "
        "(?2, ?3, ?1, ?4, ?5, ?6, ?7, ?8)");
    sql.reserve(sql.size() + 30 * n);
    for (int r = 1; r < n; ++r) sql += QStringLiteral(", (?, ?, ?1, ?, ?, ?, ?, ?)");
    st = cn_.Prepare(sql);
    if (!st.IsValid() || !st.Bind(1, indicator_)) return nullptr;
    return &st;
  }

  sql::Connection& cn_;
  QString indicator_;
  sql::Statement full_, single_;
};

// The columns of a table's definition, after "CREATE TABLE <name>" (the name in any of SQLite's
// quoting styles); an empty text when the definition cannot be read.
QString DefinitionAfterName(const QString& sql) {
  static const QRegularExpression head(R"(^\s*CREATE\s+TABLE\s+("(?:[^"]|"")*"|\[[^\]]*\]|`(?:[^`]|``)*`|[^\s(]+))",
                                       QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = head.match(sql);
  return m.hasMatch() ? sql.mid(m.capturedEnd()) : QString();
}

// SubWiz empty, with the columns of _Data. A SubWiz that has them already, and nothing of its
// own (no index, no trigger), is emptied: a drop and a create would change the schema twice, so
// that every statement after them is compiled against a new one. An autonumber keeps its count
// through a delete and not through a drop, so a table with one is made anew.
bool EmptySubWiz(sql::Connection& cn) {
  sql::Statement schema = cn.Prepare(QStringLiteral(
      "SELECT lower(name), type, sql FROM main.sqlite_master WHERE tbl_name = 'SubWiz' COLLATE NOCASE OR "
      "(type = 'table' AND name = '_Data' COLLATE NOCASE)"));
  if (!schema.IsValid()) return false;
  QString data, subWiz;
  int subWizObjects = 0;
  while (schema.Next()) {
    const sql::RowView row(schema);
    const QString sql = QString::fromUtf8(row.Utf8(2));
    if (row.Utf8(0) == QByteArrayView("_data")) {
      data = sql;
    } else {
      ++subWizObjects;
      if (row.Utf8(1) == QByteArrayView("table")) subWiz = sql;
    }
  }
  if (!schema.LastError().ok()) return false;
  const QString columns = DefinitionAfterName(data);
  if (subWizObjects == 1 && !columns.isEmpty() && !columns.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) &&
      DefinitionAfterName(subWiz) == columns)
    return cn.Execute(QStringLiteral("DELETE FROM SubWiz"));
  return cn.Execute(QStringLiteral("DROP TABLE IF EXISTS SubWiz")) &&
         sql::CreateTableLike(cn, QStringLiteral("_Data"), QStringLiteral("SubWiz"), false);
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
  ok = ok && ReadSubtotalChildren(cn, indicator, levels);
  SubtotalWriter writer(cn, indicator);
  for (size_t i = 0; ok && i < levels.size(); ++i) {
    if (i > 0) FormUpperLevel(levels[i], levels[i - 1]);
    levels[i].Sort();
    qint64 added = 0;
    const SubtotalGroup* last = nullptr;
    ok = NameSubtotalParents(cn, levels[i]) && writer.Write(levels[i], &added, &last);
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
