#include "calculations/ratio/PercentInputs.h"

#include "platform/sql/Connection.h"

#include <sqlite3.h>

#include <QSet>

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
  QSet<QString> known;
  for (const PercentAreaSums& a : areas) known.insert(a.id);
  QList<AreaBlock>& blocks = out->blocks;
  while (r.Next()) {
    const QString id = r.Value(0).toString();
    if (!known.contains(id)) continue;
    if (blocks.isEmpty() || blocks.last().areaId != id) blocks.append({id, r.Value(1).toString(), {}});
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
};

struct OnePassArea {
  std::string idBytes, nameBytes, folded;
  QString id, name;
  std::vector<OnePassGroup> groups;
  std::vector<int> rows;  // indexes into the rows read, in reading order
};

struct OnePassRow {
  bool numerator = false, denominator = false;
  QVariantList values;  // the label's place, indicator, subgroup, period, value, unit, source
};

// False where the rows hold anything the grouping here cannot give exactly as SQLite would;
// `out` is then left to the SQL path.
bool ReadPercentInputsInOnePass(sql::Connection& cn, const QList<CalcElement>& num, const QList<CalcElement>& den,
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
  // The table read in its own order, unsorted; which elements a row belongs to is decided here,
  // once per distinct indicator and subgroup, as the element conditions would decide it.
  sql::Statement st = cn.Prepare(QStringLiteral(
      "SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, DataValue, [Unit], [Source] FROM CalcTempNew2"));
  if (!st.IsValid()) {
    *error = cn.LastError();
    return true;
  }
  sqlite3_stmt* h = st.Handle();
  auto text = [h](int c, std::string_view* out) {
    if (sqlite3_column_type(h, c) != SQLITE_TEXT) return false;
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(h, c));
    *out = std::string_view(t, size_t(sqlite3_column_bytes(h, c)));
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
  std::unordered_map<std::string, int> areaByFolded;
  std::vector<OnePassElementPair> pairs;
  std::unordered_map<std::string, int> pairByFolded, pairByBytes;
  std::vector<OnePassRow> rows;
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
    if (lastArea < 0 || areas[size_t(lastArea)].idBytes != id) {
      folded.clear();
      AppendFoldedForNoCase(id, &folded);
      auto [at, newArea] = areaByFolded.try_emplace(folded, int(areas.size()));
      if (newArea)
        areas.push_back({std::string(id), std::string(name), folded, QString::fromUtf8(id.data(), qsizetype(id.size())),
                         QString::fromUtf8(name.data(), qsizetype(name.size())), {}, {}});
      else if (areas[size_t(at->second)].idBytes != id)
        return false;  // codes equal without case grouped apart: SQLite's choice of the text
      lastArea = at->second;
    }
    OnePassArea& area = areas[size_t(lastArea)];
    if (area.nameBytes != name) return false;  // likewise for names
    auto group = std::find_if(area.groups.begin(), area.groups.end(),
                              [lastPair](const OnePassGroup& g) { return g.pair == lastPair; });
    if (group == area.groups.end()) group = area.groups.insert(area.groups.end(), OnePassGroup{lastPair, 0, 0.0});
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
    switch (sqlite3_column_type(h, 5)) {
      case SQLITE_NULL: break;
      case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(h, 5);
        // SUM adds from 0.0 in its own order; two values give the same sum in either order.
        if (!std::isfinite(v) || ++group->values > 2) return false;
        group->sum += v;
        if (!std::isfinite(group->sum)) return false;
        break;
      }
      default: return false;  // an integer or a text: SUM's own conversions
    }
    area.rows.push_back(int(rows.size()));
    rows.push_back(std::move(row));
  }
  if (!st.LastError().ok()) {
    *error = cn.LastError();
    return true;
  }

  // The result sheet's areas in NOCASE order of their codes, each area's groups in NOCASE order
  // of indicator and subgroup: a later group filling the same element replaces the value.
  std::vector<int> order(areas.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return areas[size_t(a)].folded < areas[size_t(b)].folded; });
  out->areas.reserve(qsizetype(areas.size()));
  for (const int a : order) {
    OnePassArea& area = areas[size_t(a)];
    std::sort(area.groups.begin(), area.groups.end(), [&](const OnePassGroup& x, const OnePassGroup& y) {
      return pairs[size_t(x.pair)].folded < pairs[size_t(y.pair)].folded;
    });
    PercentAreaSums sums{area.id, area.name, QVector<QVariant>(n + d), 0, 0};
    for (const OnePassGroup& g : area.groups)
      for (const int i : pairs[size_t(g.pair)].elements) {
        sums.values[i] = g.values ? QVariant(g.sum) : QVariant();
        if (g.values) (i < n ? sums.numerator : sums.denominator) += g.sum;
      }
    out->areas.append(std::move(sums));
  }
  // The blocks in byte order of the codes; within a block the numerator rows, then the
  // denominator rows, each in reading order (SQLite's sort keeps rows of equal keys in the
  // order it met them).
  std::sort(order.begin(), order.end(), [&](int a, int b) { return areas[size_t(a)].idBytes < areas[size_t(b)].idBytes; });
  out->blocks.reserve(qsizetype(areas.size()));
  for (const int a : order) {
    const OnePassArea& area = areas[size_t(a)];
    AreaBlock block{area.id, area.name, {}};
    block.rows.reserve(qsizetype(area.rows.size()));
    for (const bool numerators : {true, false})
      for (const int r : area.rows) {
        OnePassRow& row = rows[size_t(r)];
        if (!(numerators ? row.numerator : row.denominator)) continue;
        QVariantList values = numerators && row.denominator ? row.values : std::move(row.values);
        values[0] = numerators ? numeratorLabel : denominatorLabel;
        block.rows.append(std::move(values));
      }
    if (!block.rows.isEmpty()) out->blocks.append(std::move(block));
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
    if (ReadPercentInputsInOnePass(cn, num, den, numeratorLabel, denominatorLabel, out, &error)) return error;
    *out = PercentInputs();
  }
  return ReadPercentInputsBySql(cn, num, den, numeratorLabel, denominatorLabel, out);
}

}  // namespace qv::calc
