#include "calculations/aggregate/SubtotalRollup.h"

#include <QHash>
#include <QSet>
#include <algorithm>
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

void AppendFoldedCase(QByteArrayView text, QByteArray* out) {
  const qsizetype from = out->size();
  out->resize(from + text.size());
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

// Where a text of a group's first child stands in the level's text store: the store grows as
// first children are met, so a group costs no allocation of its own per text.
struct StoredText {
  qsizetype at = 0, size = 0;
  bool null = true;
};

class TextStore {
 public:
  StoredText Add(QByteArrayView text, bool null) {
    const StoredText stored{bytes_.size(), text.size(), null};
    bytes_.append(text);
    return stored;
  }
  // A column of the row, trimmed of blanks (trim(x, ' '), as the stored texts are written); Null
  // stays Null.
  StoredText AddTrimmed(const sql::RowView& row, int column) {
    const bool null = row.TypeOf(column) == sql::RowView::Type::Null;
    return Add(null ? QByteArrayView() : TrimSubtotalBlanks(row.Utf8(column)), null);
  }
  QByteArrayView View(const StoredText& t) const { return QByteArrayView(bytes_).sliced(t.at, t.size); }
  // Bound where it stands: the store does not change while the rows are written.
  bool Bind(sql::Statement& st, int index, const StoredText& t) const {
    return t.null ? st.Bind(index, QVariant()) : st.BindUtf8(index, View(t), false);
  }

 private:
  QByteArray bytes_;
};

// One parent and subgroup: the sum of its children's values and the texts of its first child,
// the lowest code without case (of codes equal without case, the first read).
struct SubtotalGroup {
  // The parent and the subgroup without case (a Null subgroup is a group of its own, before
  // every text): the rows are written in this order.
  QByteArray key;
  qsizetype parentBytes = 0;
  bool hasFirstChild = false;
  StoredText firstChild, subpop, period, unit, source;  // in the level's TextStore
  double sum = 0;
  bool summed = false;  // a value that was not Null; without one the pair gets no row
  QByteArrayView FoldedParent() const { return QByteArrayView(key).first(parentBytes); }
  QByteArrayView FoldedSubgroup() const { return QByteArrayView(key).sliced(parentBytes); }
};

enum SubtotalChildColumn {
  kSubtotalChildCode,
  kSubtotalChildSubpop,
  kSubtotalChildPeriod,
  kSubtotalChildUnit,
  kSubtotalChildSource,
  kSubtotalChildValue
};

// The key of a child's own value: its code and subgroup (trimmed) without case.
void OwnValueKey(QByteArrayView code, const sql::RowView& row, QByteArray* key) {
  key->resize(0);
  AppendFoldedCase(code, key);
  if (row.TypeOf(kSubtotalChildSubpop) == sql::RowView::Type::Null) return;
  key->append('\1');
  AppendFoldedCase(TrimSubtotalBlanks(row.Utf8(kSubtotalChildSubpop)), key);
}

// One level of parents from the children whose code has `childLength` characters: per parent
// and subgroup the sum of the children's values, with the period, unit and source of the first
// child. A child counts once: with its own latest value (CalcTempNew2) when it has one, else with
// its own subtotal (SubWiz, formed at the level before), so an area that has a value and areas
// below it is never added twice, and an area without a value still passes on its children's.
// The rows are read once and grouped here rather than sorted by SQL; values add as SUM() adds
// them (Null left out, in the order read). The parent's name is looked up once.
bool FormSubtotalLevel(sql::Connection& cn, const QString& indicator, int childLength, bool withSubtotals,
                       qint64* added, SubtotalOutcome* last) {
  // An exact match of the indicator is tried first: it costs far less than the comparison
  // without case, which then decides only the rest.
  const QString select = QStringLiteral(
      "SELECT AreaId, Subpop, TimePeriod, Unit, Source, DataValue FROM %1 "
      "WHERE ([Indicator] = ? COLLATE BINARY OR [Indicator] = ?) AND length(AreaId) = ?");
  std::vector<SubtotalGroup> groups;
  TextStore texts;
  QHash<QByteArray, qsizetype> groupOf;
  QSet<QByteArray> ownValues;  // children that have a value of their own, by OwnValueKey
  QByteArray key;
  const auto readChildren = [&](const QString& table, bool own) {
    sql::Statement children = cn.Prepare(select.arg(table));
    if (!children.IsValid() || !children.BindAll({indicator, indicator, childLength})) return false;
    while (children.Next()) {
      const sql::RowView row(children);
      const QByteArrayView code = row.Utf8(kSubtotalChildCode);
      const bool valued = row.TypeOf(kSubtotalChildValue) != sql::RowView::Type::Null;
      // Only a level that also reads subtotals asks which children have a value of their own.
      if (own && valued && withSubtotals) {
        OwnValueKey(code, row, &key);
        ownValues.insert(key);
      } else if (!own) {
        OwnValueKey(code, row, &key);
        if (ownValues.contains(key)) continue;  // its own value stands for it and its children
      }
      const QByteArrayView parent = Utf8PrefixOfCode(code, childLength - 3);
      if (CodeIsOnlyBlanks(parent)) continue;  // a blank parent is never a row
      key.resize(0);
      AppendFoldedCase(parent, &key);
      if (row.TypeOf(kSubtotalChildSubpop) != sql::RowView::Type::Null) {
        key.append('\1');
        AppendFoldedCase(row.Utf8(kSubtotalChildSubpop), &key);
      }
      // The parent's length ends the looked-up key, so no two pairs share one.
      const qsizetype parentBytes = parent.size();
      key.append(reinterpret_cast<const char*>(&parentBytes), sizeof parentBytes);
      const auto found = groupOf.constFind(key);
      SubtotalGroup* g = nullptr;
      if (found == groupOf.cend()) {
        groupOf.insert(key, qsizetype(groups.size()));
        g = &groups.emplace_back();
        g->key = key.first(key.size() - qsizetype(sizeof parentBytes));
        g->parentBytes = parentBytes;
      } else {
        g = &groups[size_t(*found)];
      }
      if (!g->hasFirstChild || CompareCodesWithoutCase(code, texts.View(g->firstChild)) < 0) {
        g->hasFirstChild = true;
        g->firstChild = texts.Add(code, false);
        g->subpop = texts.AddTrimmed(row, kSubtotalChildSubpop);
        g->period = texts.AddTrimmed(row, kSubtotalChildPeriod);
        g->unit = texts.AddTrimmed(row, kSubtotalChildUnit);
        g->source = texts.AddTrimmed(row, kSubtotalChildSource);
      }
      if (valued) {
        g->sum += row.Double(kSubtotalChildValue);
        g->summed = true;
      }
    }
    return children.LastError().ok();
  };
  if (!readChildren(QStringLiteral("CalcTempNew2"), true)) return false;
  if (withSubtotals && !readChildren(QStringLiteral("SubWiz"), false)) return false;
  std::sort(groups.begin(), groups.end(), [](const SubtotalGroup& a, const SubtotalGroup& b) {
    const int byParent = a.FoldedParent().compare(b.FoldedParent());
    return byParent != 0 ? byParent < 0 : a.FoldedSubgroup().compare(b.FoldedSubgroup()) < 0;
  });

  sql::Statement name = cn.Prepare(QStringLiteral("SELECT AreaName FROM Area WHERE AreaId = ? LIMIT 1"));
  sql::Statement insert = cn.Prepare(
      QStringLiteral("INSERT INTO SubWiz (AreaId, AreaName, [Indicator], Subpop, TimePeriod, Unit, Source, DataValue) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
  // A value stays bound until it is bound again: the indicator once, the parent and its name
  // when the parent changes.
  if (!name.IsValid() || !insert.IsValid() || !insert.Bind(3, indicator)) return false;
  QByteArray boundParent;
  QByteArrayView namedParent;
  qint64 written = 0;
  const SubtotalGroup* lastWritten = nullptr;
  for (const SubtotalGroup& g : groups) {
    if (!g.summed) continue;
    insert.Reset();
    const QByteArrayView parent = Utf8PrefixOfCode(texts.View(g.firstChild), childLength - 3);
    if (namedParent.isNull() || namedParent != g.FoldedParent()) {
      name.Reset();
      if (!name.BindUtf8(1, parent)) return false;
      const QVariant areaName = name.Next() ? name.Value(0) : QVariant();
      if (!name.LastError().ok() || !insert.Bind(2, areaName)) return false;
      namedParent = g.FoldedParent();
    }
    // Codes of one parent may differ in case from one subgroup to the next.
    if (boundParent.isNull() || boundParent != parent) {
      boundParent = parent.toByteArray();
      if (!insert.BindUtf8(1, parent)) return false;
    }
    if (!texts.Bind(insert, 4, g.subpop) || !texts.Bind(insert, 5, g.period) || !texts.Bind(insert, 6, g.unit) ||
        !texts.Bind(insert, 7, g.source) || !insert.Bind(8, g.sum) || !insert.Execute())
      return false;
    ++written;
    lastWritten = &g;
  }
  if (last && lastWritten) {
    last->unit = QString::fromUtf8(texts.View(lastWritten->unit)).trimmed();
    last->source = QString::fromUtf8(texts.View(lastWritten->source)).trimmed();
  }
  *added = written;
  return true;
}

}  // namespace

bool BuildSubWiz(sql::Connection& cn, const SubtotalRun& run, SubtotalOutcome* outcome, QString* error) {
  const QString indicator = run.indicator.trimmed();
  SubtotalOutcome out;
  sql::Transaction changes(cn);
  bool ok = changes.IsOpen() && cn.Execute(QStringLiteral("DROP TABLE IF EXISTS SubWiz")) &&
            sql::CreateTableLike(cn, QStringLiteral("_Data"), QStringLiteral("SubWiz"), false);
  qint64 added = 0;
  // Level D - 1 from the deepest level; the unit and source of its last row are handed on.
  ok = ok && run.dataLevel >= 2 && FormSubtotalLevel(cn, indicator, 3 * run.dataLevel, false, &added, &out);
  out.rows += int(added);
  // Each higher level once, from the areas of the level just below it: their own values, or the
  // subtotals of those that have none.
  if (run.topLevel >= 1)
    for (int level = run.dataLevel - 2; ok && level >= run.topLevel; --level) {
      ok = FormSubtotalLevel(cn, indicator, 3 * (level + 1), true, &added, nullptr);
      out.rows += int(added);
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
