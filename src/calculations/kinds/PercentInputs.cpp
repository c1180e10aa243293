#include "calculations/kinds/PercentInputs.h"

#include "platform/sql/Connection.h"
#include "platform/sql/TopTies.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv::calc {

namespace {

// The sums and the blocks as SQLite groups, sums and sorts them: the per-area sums by one
// grouped query, the inputs rows by a second one.
qv::Error ReadPercentInputsBySql(sql::Connection& cn, const QList<CalcElement>& num, const QList<CalcElement>& den,
                                 const QString& numeratorLabel, const QString& denominatorLabel, PercentInputs* out) {
  const int n = int(num.size()), d = int(den.size());
  QVariantList params;
  const QString where = ElementCondition(QStringLiteral("CT"), num + den, &params);
  sql::Statement walk = cn.Prepare(
      QStringLiteral("SELECT CT.AreaId, CT.AreaName, CT.[Indicator], CT.Subpop, Sum(CT.DataValue) FROM CalcTempNew2 AS CT "
                     "WHERE %1 GROUP BY CT.AreaId, CT.AreaName, CT.[Indicator], CT.Subpop ORDER BY CT.AreaId")
          .arg(where));
  if (!walk.IsValid() || !walk.BindAll(params)) return cn.LastError();
  QList<PercentAreaSums>& areas = out->areas;
  while (walk.Next()) {
    const QString id = walk.Value(0).toString();
    if (areas.isEmpty() || areas.last().id != id) areas.append({id, walk.Value(1).toString(), QVector<QVariant>(n + d), 0, 0});
    const CalcElement e{walk.Value(2).toString(), walk.Value(3).toString()};
    const QVariant sum = walk.Value(4);
    for (int i = 0; i < n + d; ++i) {
      const CalcElement& want = i < n ? num[i] : den[i - n];
      if (want.indicator.compare(e.indicator, Qt::CaseInsensitive) != 0 ||
          want.subgroup.compare(e.subgroup, Qt::CaseInsensitive) != 0)
        continue;
      areas.last().values[i] = sum;
      if (!sum.isNull()) (i < n ? areas.last().numerator : areas.last().denominator) += sum.toDouble();
    }
  }
  if (!walk.LastError().ok()) return cn.LastError();
  walk = sql::Statement();

  QVariantList numParams, denParams;
  const QString numWhere = ElementCondition(QStringLiteral("pt"), num, &numParams);
  const QString denWhere = ElementCondition(QStringLiteral("pt"), den, &denParams);
  sql::Statement r = cn.Prepare(
      QStringLiteral("SELECT AreaId, AreaName, Numerator, [Indicator], Subpop, TimePeriod, DataValue, [Unit], [Source] "
                     "FROM (SELECT pt.*, 'Numerator' AS Numerator FROM CalcTempNew2 pt WHERE %1 UNION ALL "
                     "SELECT pt.*, 'Denominator' AS Numerator FROM CalcTempNew2 pt WHERE %2) "
                     "ORDER BY AreaId COLLATE BINARY, Numerator DESC")
          .arg(n ? numWhere : QStringLiteral("0"), d ? denWhere : QStringLiteral("0")));
  if (!r.IsValid() || !r.BindAll(numParams + denParams)) return cn.LastError();
  QHash<QString, int> known;
  for (qsizetype a = 0; a < areas.size(); ++a) known.insert(areas[a].id, int(a));
  QList<AreaBlock>& blocks = out->blocks;
  while (r.Next()) {
    const QString id = r.Value(0).toString();
    const auto area = known.constFind(id);
    if (area == known.cend()) continue;
    if (blocks.isEmpty() || blocks.last().areaId != id) {
      blocks.append({id, r.Value(1).toString(), {}});
      out->blockAreas.push_back(area.value());
    }
    const bool isNum = r.Value(2).toString() == QLatin1String("Numerator");
    blocks.last().rows.append(
        {isNum ? numeratorLabel : denominatorLabel, r.Value(3), r.Value(4), r.Value(5), r.Value(6), r.Value(7), r.Value(8)});
  }
  if (!r.LastError().ok()) return cn.LastError();
  out->readInOnePass = false;
  return {};
}

int FoldForNoCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Appends a key text as NOCASE compares it: ASCII letters folded, then byte order and length.
void AppendFoldedForNoCase(std::string_view t, std::string* out) {
  const size_t at = out->size();
  out->resize(at + t.size());
  for (size_t i = 0; i < t.size(); ++i) (*out)[at + i] = char(FoldForNoCase(static_cast<unsigned char>(t[i])));
}

// An indicator and subgroup as NOCASE groups them. Texts equal but for the case of ASCII letters
// match the same elements, so the first met stands for all.
struct OnePassElementPair {
  std::string folded;
  std::vector<int> elements;             // the chosen elements it fills, numerators first
  bool numerator = false, denominator = false;  // its rows are numerator or denominator rows
};

struct OnePassGroup {
  int pair = 0;
  int values = 0;  // non-null values
  double sum = 0;
  int next = -1;  // the area's next group
};

// An area: its code, name and folded code as bytes in the one pass's key store, its groups and
// rows linked through their `next`, so an area costs no allocation of its own.
struct OnePassArea {
  size_t idAt = 0, idBytes = 0, nameAt = 0, nameBytes = 0, foldedAt = 0;  // the folded code: idBytes long
  QString id, name;
  int firstGroup = -1, firstRow = -1, lastRow = -1, rowCount = 0;
};

struct OnePassRow {
  bool numerator = false, denominator = false;
  int next = -1;        // the area's next row, in reading order
  QVariantList values;  // the label's place, indicator, subgroup, period, value, unit, source
};

// The columns the one pass reads, by these numbers.
enum InputColumn { kAreaId, kAreaName, kIndicator, kSubpop, kTimePeriod, kDataValue, kUnit, kSource, kInputColumns };

// The work table's rows, read in its own order, unsorted.
class TableRows {
 public:
  explicit TableRows(sql::Connection& cn)
      : cn_(cn),
        st_(cn.Prepare(QStringLiteral("SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, [Unit], "
                                      "[Source] FROM CalcTempNew2"))) {}
  bool IsValid() const { return st_.IsValid(); }
  qv::Error Error() const { return st_.IsValid() && st_.LastError().ok() ? qv::Error() : cn_.LastError(); }
  size_t Expected() const { return 0; }
  bool Next() { return st_.Next(); }
  int Type(int c) const { return sqlite3_column_type(st_.Handle(), c); }
  std::string_view Text(int c) const {
    return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st_.Handle(), c)),
                            size_t(sqlite3_column_bytes(st_.Handle(), c)));
  }
  double Number(int c) const { return sqlite3_column_double(st_.Handle(), c); }
  QVariant Value(int c) const { return st_.Value(c); }

 private:
  sql::Connection& cn_;
  sql::Statement st_;
};

// The latest-value chain's rows as read from _Data while the chain finds them (every row
// stepped is kept here, as it is stored; the chain says which count), then given in the order the
// work table would hold them.
class FoundRows {
 public:
  // _Data's columns asked beyond the chain's own, and where the statement gives each column.
  static QStringList Asked() { return {QStringLiteral("AreaName"), QStringLiteral("DataValue")}; }
  void Keep(sqlite3_stmt* h) {
    static constexpr int kFrom[kInputColumns] = {1, 7, 2, 3, 4, 8, 6, 5};
    if (cells_.empty()) cells_.reserve(size_t(1024) * kInputColumns);
    for (const int from : kFrom) {
      Cell cell;
      cell.type = sqlite3_column_type(h, from);
      switch (cell.type) {
        case SQLITE_INTEGER: cell.integer = sqlite3_column_int64(h, from); break;
        case SQLITE_FLOAT: cell.number = sqlite3_column_double(h, from); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
          const auto* t = static_cast<const char*>(cell.type == SQLITE_TEXT
                                                       ? static_cast<const void*>(sqlite3_column_text(h, from))
                                                       : sqlite3_column_blob(h, from));
          cell.at = bytes_.size();
          cell.bytes = size_t(sqlite3_column_bytes(h, from));
          bytes_.append(t, cell.bytes);
          break;
        }
        default: break;
      }
      cells_.push_back(cell);
    }
    // The chain's keys from what was just kept, where each is a text or a Null as stored (a
    // number the chain reads as SQLite's text of it: asked of the statement).
    static constexpr int kKeys[kChainKeys] = {kAreaId, kIndicator, kSubpop, kTimePeriod, kSource, kUnit};
    const Cell* row = &cells_[cells_.size() - kInputColumns];
    keys_ = keyTexts_;
    for (int k = 0; k < kChainKeys; ++k) {
      const Cell& c = row[kKeys[k]];
      if (c.type == SQLITE_TEXT)
        keyTexts_[k] = {bytes_.data() + c.at, int(c.bytes)};
      else if (c.type == SQLITE_NULL)
        keyTexts_[k] = {};
      else
        keys_ = nullptr;
    }
  }
  // Points at the keys of the row last kept, or is null where the chain must ask SQLite.
  const sql::KeyText* const* Keys() const { return &keys_; }
  void Use(const std::vector<int>* steps) { steps_ = steps; }

  bool IsValid() const { return true; }
  qv::Error Error() const { return {}; }
  size_t Expected() const { return steps_->size(); }
  bool Next() {
    if (next_ >= steps_->size()) return false;
    row_ = &cells_[size_t((*steps_)[next_++]) * kInputColumns];
    return true;
  }
  int Type(int c) const { return row_[c].type; }
  std::string_view Text(int c) const { return std::string_view(bytes_.data() + row_[c].at, row_[c].bytes); }
  double Number(int c) const { return row_[c].number; }
  QVariant Value(int c) const {
    switch (row_[c].type) {
      case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(row_[c].integer));
      case SQLITE_FLOAT: return QVariant(row_[c].number);
      case SQLITE_TEXT: return QVariant(QString::fromUtf8(bytes_.data() + row_[c].at, qsizetype(row_[c].bytes)));
      case SQLITE_BLOB: return QVariant(QByteArray(bytes_.data() + row_[c].at, qsizetype(row_[c].bytes)));
      default: return {};
    }
  }

 private:
  struct Cell {
    int type = SQLITE_NULL;
    union {
      double number = 0;  // SQLITE_FLOAT
      qint64 integer;     // SQLITE_INTEGER
    };
    size_t at = 0, bytes = 0;  // SQLITE_TEXT and SQLITE_BLOB: in bytes_
  };
  static constexpr int kChainKeys = 6;
  std::vector<Cell> cells_;
  std::string bytes_;
  sql::KeyText keyTexts_[kChainKeys];
  const sql::KeyText* keys_ = nullptr;
  const std::vector<int>* steps_ = nullptr;
  size_t next_ = 0;
  const Cell* row_ = nullptr;
};

// False where the rows hold anything the grouping here cannot give exactly as SQLite would;
// `out` is then left to the SQL path.
template <typename Rows>
bool ReadPercentInputsInOnePass(Rows& st, const QList<CalcElement>& num, const QList<CalcElement>& den,
                                const QString& numeratorLabel, const QString& denominatorLabel, PercentInputs* out,
                                qv::Error* error) {
  const int n = int(num.size()), d = int(den.size());
  // The elements as the work table's NOCASE columns compare them with a bound text.
  std::vector<std::pair<QByteArray, QByteArray>> wanted;  // indicator, subgroup (empty: any)
  for (const QList<CalcElement>* list : {&num, &den})
    for (const CalcElement& e : *list) {
      wanted.emplace_back(e.indicator.toUtf8(), e.subgroup.toUtf8());
      if (wanted.back().first.contains('\0') || wanted.back().second.contains('\0')) return false;
    }
  auto sameNoCase = [](std::string_view text, const QByteArray& want) {
    if (text.size() != size_t(want.size())) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (FoldForNoCase(static_cast<unsigned char>(text[i])) != FoldForNoCase(static_cast<unsigned char>(want[qsizetype(i)])))
        return false;
    return true;
  };
  // The rows read in their order, unsorted; which elements a row belongs to is decided here,
  // once per distinct indicator and subgroup, as the element conditions would decide it.
  if (!st.IsValid()) {
    *error = st.Error();
    return true;
  }
  auto text = [&st](int c, std::string_view* out) {
    if (st.Type(c) != SQLITE_TEXT) return false;
    *out = st.Text(c);
    return std::memchr(out->data(), 0, out->size()) == nullptr;
  };
  // Periods, units, sources and names repeat: each distinct text becomes one shared QString,
  // the one of the row before found without a search.
  std::unordered_map<std::string, QString> texts;
  struct LastText {
    std::string bytes;
    QString text;
  } lastTexts[8];
  std::string lookup;  // a key looked up without a new string each time
  auto shared = [&](int column, std::string_view bytes) -> const QString& {
    LastText& last = lastTexts[column];
    if (!last.text.isNull() && last.bytes == bytes) return last.text;
    lookup.assign(bytes);
    auto it = texts.find(lookup);
    if (it == texts.end()) it = texts.emplace(lookup, QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))).first;
    last.bytes.assign(bytes);
    last.text = it->second;
    return it->second;
  };
  std::vector<OnePassArea> areas;
  std::string keys;  // the areas' codes, names and folded codes
  auto key = [&keys](size_t at, size_t bytes) { return std::string_view(keys.data() + at, bytes); };
  // The areas by folded code: open addressing over their entries, the codes in `keys`.
  std::vector<int> areaSlots(1024, -1);
  std::vector<size_t> areaHashes;
  const auto findArea = [&](std::string_view wanted, size_t hash, bool* found) -> int& {
    size_t slot = hash & (areaSlots.size() - 1);
    while (areaSlots[slot] >= 0) {
      const int a = areaSlots[slot];
      if (areaHashes[size_t(a)] == hash && key(areas[size_t(a)].foldedAt, areas[size_t(a)].idBytes) == wanted) {
        *found = true;
        return areaSlots[slot];
      }
      slot = (slot + 1) & (areaSlots.size() - 1);
    }
    *found = false;
    return areaSlots[slot];
  };
  std::vector<OnePassElementPair> pairs;
  std::unordered_map<std::string, int> pairByFolded, pairByBytes;
  std::vector<OnePassGroup> groups;
  std::vector<OnePassRow> rows;
  if (const size_t expected = st.Expected(); expected > 0) {
    areas.reserve(expected);
    areaHashes.reserve(expected);
    groups.reserve(expected);
    rows.reserve(expected);
  }
  std::string folded, pairBytes;
  int lastArea = -1, lastPair = -1;
  std::string lastIndicator, lastSubgroup;
  while (st.Next()) {
    std::string_view id, name, indicator, subgroup;
    if (!text(0, &id) || !text(1, &name) || !text(2, &indicator) || !text(3, &subgroup)) return false;
    if (lastPair < 0 || lastIndicator != indicator || lastSubgroup != subgroup) {
      pairBytes.assign(indicator);
      pairBytes.push_back('\0');
      pairBytes.append(subgroup);
      if (const auto known = pairByBytes.find(pairBytes); known != pairByBytes.end()) {
        lastPair = known->second;
        lastIndicator.assign(indicator);
        lastSubgroup.assign(subgroup);
      }
    }
    if (lastPair < 0 || lastIndicator != indicator || lastSubgroup != subgroup) {
      folded.clear();
      AppendFoldedForNoCase(indicator, &folded);
      folded.push_back('\0');
      AppendFoldedForNoCase(subgroup, &folded);
      auto [pairAt, newPair] = pairByFolded.try_emplace(folded, int(pairs.size()));
      if (newPair) {
        OnePassElementPair p{folded, {}, false, false};
        const QString& ind = shared(2, indicator);
        const QString& sub = shared(3, subgroup);
        for (int i = 0; i < n + d; ++i) {
          const auto& [wantIndicator, wantSubgroup] = wanted[size_t(i)];
          if (sameNoCase(indicator, wantIndicator) && (wantSubgroup.isEmpty() || sameNoCase(subgroup, wantSubgroup)))
            (i < n ? p.numerator : p.denominator) = true;
          // The elements it fills, compared as the grouped rows are compared.
          const CalcElement& want = i < n ? num[i] : den[i - n];
          if (want.indicator.compare(ind, Qt::CaseInsensitive) == 0 && want.subgroup.compare(sub, Qt::CaseInsensitive) == 0)
            p.elements.push_back(i);
        }
        pairs.push_back(std::move(p));
      }
      lastPair = pairAt->second;
      lastIndicator.assign(indicator);
      lastSubgroup.assign(subgroup);
      pairByBytes.emplace(pairBytes, lastPair);
    }
    const OnePassElementPair& pair = pairs[size_t(lastPair)];
    if (!pair.numerator && !pair.denominator) continue;  // not a chosen element's row
    if (lastArea < 0 || key(areas[size_t(lastArea)].idAt, areas[size_t(lastArea)].idBytes) != id) {
      folded.clear();
      AppendFoldedForNoCase(id, &folded);
      const size_t hash = std::hash<std::string_view>{}(folded);
      bool known = false;
      int& at = findArea(folded, hash, &known);
      if (!known) {
        at = int(areas.size());
        OnePassArea a;
        a.idAt = keys.size();
        a.idBytes = id.size();
        keys.append(id);
        a.nameAt = keys.size();
        a.nameBytes = name.size();
        keys.append(name);
        a.foldedAt = keys.size();
        keys.append(folded);
        a.id = QString::fromUtf8(id.data(), qsizetype(id.size()));
        a.name = QString::fromUtf8(name.data(), qsizetype(name.size()));
        areas.push_back(std::move(a));
        areaHashes.push_back(hash);
        lastArea = at;
        if ((areas.size() + 1) * 2 > areaSlots.size()) {
          // Grown to keep the table at most half full.
          areaSlots.assign(areaSlots.size() * 2, -1);
          for (size_t i = 0; i < areas.size(); ++i) {
            size_t slot = areaHashes[i] & (areaSlots.size() - 1);
            while (areaSlots[slot] >= 0) slot = (slot + 1) & (areaSlots.size() - 1);
            areaSlots[slot] = int(i);
          }
        }
      } else if (const OnePassArea& a = areas[size_t(at)]; key(a.idAt, a.idBytes) != id) {
        return false;  // codes equal without case grouped apart: SQLite's choice of the text
      } else {
        lastArea = at;
      }
    }
    OnePassArea& area = areas[size_t(lastArea)];
    if (key(area.nameAt, area.nameBytes) != name) return false;  // likewise for names
    int group = area.firstGroup;
    while (group >= 0 && groups[size_t(group)].pair != lastPair) group = groups[size_t(group)].next;
    if (group < 0) {
      // Appended after the area's last group, as they were met.
      group = int(groups.size());
      groups.push_back(OnePassGroup{lastPair, 0, 0.0, -1});
      int* link = &area.firstGroup;
      while (*link >= 0) link = &groups[size_t(*link)].next;
      *link = group;
    }
    OnePassGroup& g = groups[size_t(group)];
    OnePassRow row;
    row.numerator = pair.numerator;
    row.denominator = pair.denominator;
    row.values.reserve(7);
    row.values << QVariant() << shared(2, indicator) << shared(3, subgroup);
    for (const int c : {4, 5, 6, 7}) {
      std::string_view t;
      if (c != 5 && text(c, &t))
        row.values << shared(c, t);
      else
        row.values << st.Value(c);
    }
    switch (st.Type(kDataValue)) {
      case SQLITE_NULL: break;
      case SQLITE_FLOAT: {
        const double v = st.Number(kDataValue);
        // SUM adds from 0.0 in its own order; two values give the same sum in either order.
        if (!std::isfinite(v) || ++g.values > 2) return false;
        g.sum += v;
        if (!std::isfinite(g.sum)) return false;
        break;
      }
      default: return false;  // an integer or a text: SUM's own conversions
    }
    const int r = int(rows.size());
    (area.lastRow >= 0 ? rows[size_t(area.lastRow)].next : area.firstRow) = r;
    area.lastRow = r;
    ++area.rowCount;
    rows.push_back(std::move(row));
  }
  if (const qv::Error e = st.Error(); !e.ok()) {
    *error = e;
    return true;
  }

  // The result sheet's areas in NOCASE order of their codes, each area's groups in NOCASE order
  // of indicator and subgroup: a later group filling the same element replaces the value. The
  // rows mostly come in order already, which is checked before sorting.
  std::vector<int> order(areas.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  const auto byFolded = [&](int a, int b) {
    return key(areas[size_t(a)].foldedAt, areas[size_t(a)].idBytes) < key(areas[size_t(b)].foldedAt, areas[size_t(b)].idBytes);
  };
  if (!std::is_sorted(order.begin(), order.end(), byFolded)) std::sort(order.begin(), order.end(), byFolded);
  std::vector<int> position(areas.size());  // each area's row on the result sheet
  out->areas.reserve(qsizetype(areas.size()));
  std::vector<int> areaGroups;
  for (const int a : order) {
    const OnePassArea& area = areas[size_t(a)];
    areaGroups.clear();
    for (int g = area.firstGroup; g >= 0; g = groups[size_t(g)].next) areaGroups.push_back(g);
    std::sort(areaGroups.begin(), areaGroups.end(), [&](int x, int y) {
      return pairs[size_t(groups[size_t(x)].pair)].folded < pairs[size_t(groups[size_t(y)].pair)].folded;
    });
    position[size_t(a)] = int(out->areas.size());
    PercentAreaSums sums{area.id, area.name, QVector<QVariant>(n + d), 0, 0};
    for (const int gi : areaGroups) {
      const OnePassGroup& g = groups[size_t(gi)];
      for (const int i : pairs[size_t(g.pair)].elements) {
        sums.values[i] = g.values ? QVariant(g.sum) : QVariant();
        if (g.values) (i < n ? sums.numerator : sums.denominator) += g.sum;
      }
    }
    out->areas.append(std::move(sums));
  }
  // The blocks in byte order of the codes; within a block the numerator rows, then the
  // denominator rows, each in reading order (SQLite's sort keeps rows of equal keys in the
  // order it met them).
  const auto byBytes = [&](int a, int b) {
    return key(areas[size_t(a)].idAt, areas[size_t(a)].idBytes) < key(areas[size_t(b)].idAt, areas[size_t(b)].idBytes);
  };
  if (!std::is_sorted(order.begin(), order.end(), byBytes)) std::sort(order.begin(), order.end(), byBytes);
  out->blocks.reserve(qsizetype(areas.size()));
  out->blockAreas.reserve(areas.size());
  for (const int a : order) {
    const OnePassArea& area = areas[size_t(a)];
    AreaBlock block{area.id, area.name, {}};
    block.rows.reserve(qsizetype(area.rowCount) + 1);  // and the result row the preview closes it with
    for (const bool numerators : {true, false})
      for (int r = area.firstRow; r >= 0; r = rows[size_t(r)].next) {
        OnePassRow& row = rows[size_t(r)];
        if (!(numerators ? row.numerator : row.denominator)) continue;
        QVariantList values = numerators && row.denominator ? row.values : std::move(row.values);
        values[0] = numerators ? numeratorLabel : denominatorLabel;
        block.rows.append(std::move(values));
      }
    if (block.rows.isEmpty()) continue;
    out->blocks.append(std::move(block));
    out->blockAreas.push_back(position[size_t(a)]);
  }
  out->readInOnePass = true;
  return true;
}

}  // namespace

qv::Error ReadPercentInputs(sql::Connection& cn, const QList<CalcElement>& num, const QList<CalcElement>& den,
                            const QString& numeratorLabel, const QString& denominatorLabel, bool allowOnePass,
                            PercentInputs* out) {
  *out = PercentInputs();
  if (allowOnePass) {
    qv::Error error;
    TableRows rows(cn);
    if (ReadPercentInputsInOnePass(rows, num, den, numeratorLabel, denominatorLabel, out, &error)) return error;
    *out = PercentInputs();
  }
  return ReadPercentInputsBySql(cn, num, den, numeratorLabel, denominatorLabel, out);
}

qv::Error ReadLatestPercentInputs(sql::Connection& cn, const QList<CalcElement>& num, const QList<CalcElement>& den,
                                  const QString& numeratorLabel, const QString& denominatorLabel, PercentInputs* out) {
  *out = PercentInputs();
  FoundRows rows;
  LatestRows latest;
  if (qv::Error e = FindLatestRows(cn, num + den, FoundRows::Asked(), [&rows](sqlite3_stmt* h) { rows.Keep(h); }, &latest,
                                   rows.Keys());
      !e.ok())
    return e;
  rows.Use(&latest.steps);
  qv::Error error;
  if (ReadPercentInputsInOnePass(rows, num, den, numeratorLabel, denominatorLabel, out, &error)) return error;
  // The rows the one pass cannot group as SQLite would: the work table made from them, and read
  // by SQLite's grouping, sums and sorts.
  *out = PercentInputs();
  out->tablesMade = true;
  if (qv::Error e = CreateDistinctTempTables(cn, num + den, latest); !e.ok()) return e;
  return ReadPercentInputsBySql(cn, num, den, numeratorLabel, denominatorLabel, out);
}

}  // namespace qv::calc
