// The table's field catalogue, records and statement (see TableQuery.h).
#include "presentations/table/TableQuery.h"

#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/SelectionData.h"
#include "platform/sql/Connection.h"
#include "platform/sql/RowView.h"
#include "presentations/layouts/FieldSplittingCells.h"
#include "presentations/layouts/SourceHeading.h"
#include "presentations/table/TableKeySet.h"
#include "presentations/table/TableWizardHooks.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv::table {

namespace {

constexpr std::array<FieldInfo, kFieldCount> kFields{{
    {"T.TimePeriod", "T.TIMEPERIOD", "Comm_Time", "T.TimePeriod", "TimePeriod"},
    {"A.AreaId", "A.AreaId", "Comm_Area Id", "A.AreaID", "AreaID"},
    {"A.AreaName", "A.AreaName", "Comm_Area Name", "A.AreaName", "AreaName"},
    {"IUS.[Indicator]", "IUS.[Indicator]", "Comm_Indicator", "IUS.[Indicator]", "Indicator"},
    {"IUS.Subpop", "IUS.Subpop", "Subpop", "IUS.Subpop", "Subpop"},
    {"IUS.Unit", "IUS.Unit", "Comm_Unit", "IUS.Unit", "Unit"},
    {"IUS.Source", "IUS.Source", "Comm_Source", "IUS.Source", "Source"},
}};

QString Expr(int field) { return QLatin1String(kFields[static_cast<size_t>(field)].expression); }

// The field as the table's headings show and group it: the source as SourceHeading gives it
// (`source`; empty for the plain name), every other field its own expression.
QString Expr(int field, const QString& source) { return field == kSource && !source.isEmpty() ? source : Expr(field); }

// The indexes of the keys of a list that name a field, each once, in list order.
QList<int> FieldsOf(const QStringList& keys) {
  QList<int> fields;
  for (const QString& key : keys) {
    const int f = FieldIndex(key);
    if (f >= 0 && !fields.contains(f)) fields << f;
  }
  return fields;
}

// The table statement reads the work tables too: their numbers name the column headings. The
// selected pairs are read first, as in every query of the table's data.
SelectionStatement TableSource(const DataFilter& dataFilter) {
  return SelectionDataQuery()
      .PairsFirst()
      .Join(QStringLiteral("INNER JOIN _Unit AS U ON U.UnitGId = IUS.UnitGId"))
      .Join(QStringLiteral("INNER JOIN _Indicator AS I ON I.IndicatorGId = IUS.IndicatorGId"))
      .Join(QStringLiteral("INNER JOIN _Subpop AS SP ON SP.SubpopGId = IUS.SubpopGId"))
      .Filter(dataFilter)
      .Source();
}

}  // namespace

const std::array<FieldInfo, kFieldCount>& Fields() { return kFields; }

int FieldIndex(const QString& key) {
  const QString k = key.trimmed();
  for (int i = 0; i < kFieldCount; ++i)
    if (k.compare(QLatin1String(kFields[static_cast<size_t>(i)].key), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString FieldCaption(int field) {
  if (field < 0 || field >= kFieldCount) return QString();
  return GetString(QLatin1String(kFields[static_cast<size_t>(field)].captionKey));
}

SelectionStatement SelectionSource(const DataFilter& dataFilter) {
  return SelectionDataQuery().PairsFirst().Filter(dataFilter).Source();
}

bool HasManyValues(sql::Connection& cn, int field, const DataFilter& dataFilter) {
  if (field < 0 || field >= kFieldCount) return false;
  const SelectionStatement source = SelectionSource(dataFilter);
  const QVariant n =
      cn.Scalar("SELECT Count(*) FROM (SELECT DISTINCT " + Expr(field, layouts::SourceHeading(cn)) + source.sql + " LIMIT 2)",
                source.Params());
  return n.toLongLong() > 1;
}

QString GetDistinctVal(sql::Connection& cn, int field, const DataFilter& dataFilter) {
  if (field < 0 || field >= kFieldCount) return QString();
  const SelectionStatement source = SelectionSource(dataFilter);
  sql::Recordset rs =
      cn.Query("SELECT DISTINCT " + Expr(field, layouts::SourceHeading(cn)) + source.sql + " LIMIT 2", source.bindings);
  if (!rs.IsOpen() || rs.RecordCount() != 1) return QString();
  return rs.Value(0).toString();
}

TableLayout DefaultLayout(sql::Connection& cn, const DataFilter& dataFilter) {
  const auto key = [](int f) { return QString::fromLatin1(kFields[static_cast<size_t>(f)].defaultKey); };
  const bool areas = HasManyValues(cn, kAreaId, dataFilter);
  const bool indicators = HasManyValues(cn, kIndicator, dataFilter);
  const bool subpops = HasManyValues(cn, kSubpop, dataFilter);
  const bool units = HasManyValues(cn, kUnit, dataFilter);
  const bool periods = HasManyValues(cn, kTime, dataFilter);
  const bool sources = HasManyValues(cn, kSource, dataFilter);
  TableLayout layout;
  if (areas) layout.rows << key(kAreaId) << key(kAreaName);
  if (periods) layout.rows << key(kTime);
  if (sources) layout.rows << key(kSource);
  if (layout.rows.isEmpty()) layout.rows << key(kAreaId) << key(kAreaName);
  if (indicators) layout.columns << key(kIndicator);
  if (units) layout.columns << key(kUnit);
  if (subpops) layout.columns << key(kSubpop);
  return layout;
}

namespace {

// A value's group identity as SQL groups it: Null apart from every text, and text compared
// as NOCASE compares it (ASCII letters without case).
QString GroupText(const QVariant& v) {
  if (v.isNull()) return QString();
  QString t = v.toString();
  for (QChar& c : t)
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + 32);
  return QLatin1Char('=') + t;
}

// A field's group id; kNone for Null.
constexpr quint32 kNone = 0xffffffffu;

// The rows of one selection table by rowid: a plain array when the rowids are dense (they are
// numbered as the selection was written), a hash otherwise.
class RowIndex {
 public:
  // Ready for rows whose rowids lie from `bottom` to `top`, `count` of them.
  void Prepare(qint64 bottom, qint64 top, qint64 count) {
    dense_.clear();
    sparse_.clear();
    if (bottom >= 0 && top < 4 * count + 1024)
      dense_.assign(static_cast<size_t>(std::max<qint64>(top, 0)) + 1, kNone);
    else
      sparse_.reserve(static_cast<size_t>(std::max<qint64>(count, 0)));
  }
  void Set(qint64 rowid, quint32 row) {
    if (!dense_.empty() && rowid >= 0 && rowid < static_cast<qint64>(dense_.size()))
      dense_[static_cast<size_t>(rowid)] = row;
    else
      sparse_[rowid] = row;
  }
  // kNone for a rowid that is not there.
  quint32 Find(qint64 rowid) const {
    if (!dense_.empty() && rowid >= 0 && rowid < static_cast<qint64>(dense_.size()))
      return dense_[static_cast<size_t>(rowid)];
    if (sparse_.empty()) return kNone;
    const auto it = sparse_.find(rowid);
    return it == sparse_.end() ? kNone : it->second;
  }

 private:
  std::vector<quint32> dense_;
  std::unordered_map<qint64, quint32> sparse_;
};

// A value's group text (GroupText) as UTF-8, made from the bytes SQLite holds for a text: what
// GroupText gives for the QString read from them, without reading one. A text that is not valid
// UTF-8 is read through a QString, as every value that is not a text.
void GroupKeyOfText(QByteArrayView utf8, std::string* key) {
  key->assign(1, '=');
  key->append(utf8.data(), static_cast<size_t>(utf8.size()));
  for (size_t i = 1; i < key->size(); ++i) {
    char& c = (*key)[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

// The group ids of one field's values, by group text: every text kept in one buffer, so a value
// met for the first time costs no allocation of its own. Ids are given in the order met.
class GroupIds {
 public:
  // The id of the group text `key`, and whether it was met just now.
  std::pair<quint32, bool> Insert(std::string_view key) {
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const size_t hash = std::hash<std::string_view>{}(key);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const quint32 slot = slots_[i];
      if (slot == 0) {
        slots_[i] = static_cast<quint32>(entries_.size() + 1);
        entries_.push_back({hash, bytes_.size(), key.size()});
        bytes_.append(key);
        return {static_cast<quint32>(entries_.size() - 1), true};
      }
      const Entry& e = entries_[slot - 1];
      if (e.hash == hash && std::string_view(bytes_).substr(e.at, e.size) == key) return {slot - 1, false};
    }
  }

 private:
  struct Entry {
    size_t hash, at, size;
  };
  void Grow() {
    slots_.assign(std::max<size_t>(64, 2 * slots_.size()), 0);
    const size_t mask = slots_.size() - 1;
    for (size_t k = 0; k < entries_.size(); ++k) {
      size_t i = entries_[k].hash & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = static_cast<quint32>(k + 1);
    }
  }
  std::vector<Entry> entries_;
  std::vector<quint32> slots_;
  std::string bytes_;
};

// Data rows by rowid, each once, in one array with open addressing: no allocation per row.
class RowidSet {
 public:
  // True when `rowid` is new.
  bool Insert(qint64 rowid) {
    if (rowid == kEmpty) return !std::exchange(hasEmpty_, true);
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(rowid) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == rowid) return false;
      if (slots_[i] == kEmpty) {
        slots_[i] = rowid;
        ++count_;
        return true;
      }
    }
  }

 private:
  static constexpr qint64 kEmpty = std::numeric_limits<qint64>::min();
  static size_t Hash(qint64 rowid) { return static_cast<size_t>(static_cast<quint64>(rowid) * 0x9E3779B97F4A7C15ull >> 17); }
  void Grow() {
    std::vector<qint64> old(std::max<size_t>(1024, 2 * slots_.size()), kEmpty);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (qint64 rowid : old) {
      if (rowid == kEmpty) continue;
      size_t i = Hash(rowid) & mask;
      while (slots_[i] != kEmpty) i = (i + 1) & mask;
      slots_[i] = rowid;
    }
  }
  std::vector<qint64> slots_;
  size_t count_ = 0;
  bool hasEmpty_ = false;
};

}  // namespace

namespace {

// A pass over the selected data rows that reads every row, besides answering the field tests:
// each row's fields as group ids and its own columns go to `onRow`, and each field's values as
// the tests group them (the value first met of each group) are kept. Without one, the pass reads
// the selection only and stops once every test is answered.
struct DataPass {
  // The pass's own columns after the five it reads, the first of them the data row's rowid (a
  // row that a join repeats counts once in the tests), and their source.
  QString columns;
  SelectionStatement source;
  std::function<void(sql::Statement& st, const std::array<quint32, kFieldCount>& fields)> onRow;
  std::array<std::vector<QVariant>, kFieldCount> values;  // per field: the value of each group id
  bool failed = false;
};

std::vector<bool> VaryPass(sql::Connection& cn, const std::vector<VaryTest>& tests, const DataFilter& dataFilter,
                           DataPass* pass) {
  std::vector<bool> varies(tests.size(), false);
  if (tests.empty() && !pass) return varies;
  const auto fail = [&] {
    std::fill(varies.begin(), varies.end(), true);
    if (pass) pass->failed = true;
    return varies;
  };
  // Each field's values as group ids: a data row then names its fields by the three selection
  // rows it joins.
  std::array<GroupIds, kFieldCount> known;
  std::string key;
  const auto idOf = [&](int field, const QVariant& v) {
    key = GroupText(v).toStdString();
    const auto [id, added] = known[static_cast<size_t>(field)].Insert(key);
    if (added && pass) pass->values[static_cast<size_t>(field)].push_back(v);
    return v.isNull() ? kNone : id;
  };
  // The periods and the indicator rows are few and read whole. The areas are often thousands
  // of which the data meets a few: an area's values come with the first data row that meets it,
  // so the areas the data never meets cost nothing.
  struct Table {
    QString sql;  // the rows and their fields; for the areas, their count and rowid range
    QList<int> fields;
    bool lazy = false;
    RowIndex rows;
    std::vector<quint32> ids;  // fields.size() ids per row
    quint32 size = 0;          // rows known
    quint32 limit = 0;         // rows there can be
  };
  // Two sources of one name are two sources: the source as the headings show it.
  std::array<Table, 3> tables{{
      {QStringLiteral("SELECT rowid, TimePeriod FROM _SelTimePeriod"), {kTime}, false, {}, {}, 0, 0},
      {QStringLiteral("SELECT count(*), min(rowid), max(rowid) FROM _SelArea"), {kAreaId, kAreaName}, true, {}, {}, 0, 0},
      {"SELECT IUS.rowid, IUS.[Indicator], IUS.Subpop, IUS.Unit, " + Expr(kSource, layouts::SourceHeading(cn)) +
           " FROM _SelIUSNId AS IUS",
       {kIndicator, kSubpop, kUnit, kSource},
       false,
       {},
       {},
       0,
       0},
  }};
  for (Table& t : tables) {
    sql::Statement st = cn.Prepare(t.sql);
    if (!st.IsValid()) return fail();
    if (t.lazy) {
      if (!st.Next()) return fail();
      const qint64 count = st.Int64(0);
      if (count < 0 || count >= static_cast<qint64>(kNone)) return fail();
      t.limit = static_cast<quint32>(count);
      t.rows.Prepare(st.Int64(1), st.Int64(2), count);
      continue;
    }
    std::vector<std::pair<qint64, quint32>> rowids;
    while (st.Next()) {
      for (int i = 0; i < t.fields.size(); ++i) t.ids.push_back(idOf(t.fields[i], st.Value(i + 1)));
      rowids.push_back({st.Int64(0), t.size++});
    }
    if (!st.LastError().ok()) return fail();
    qint64 bottom = 0, top = 0;
    for (const auto& [rowid, row] : rowids) {
      bottom = std::min(bottom, rowid);
      top = std::max(top, rowid);
    }
    t.rows.Prepare(bottom, top, static_cast<qint64>(rowids.size()));
    for (const auto& [rowid, row] : rowids) t.rows.Set(rowid, row);
    t.limit = t.size;
  }
  // The fields each test groups by: all but the tested one (and the area name with an area
  // code tested without it). Within each table, rows that agree on the test's grouped fields
  // form one group, so two data rows agree on the grouping exactly when the three rows they
  // join fall in the same groups. A table's groups grow as its rows become known.
  struct Groups {
    std::vector<quint32> ids;  // per table row
    quint32 count = 0;
    unsigned mask = 0;
    std::unordered_map<std::string, quint32> met;
    void Add(const Table& table, size_t r) {
      const auto width = static_cast<size_t>(table.fields.size());
      std::string key;
      for (size_t i = 0; i < width; ++i) {
        const quint32 id = (mask >> i) & 1u ? table.ids[r * width + i] : kNone;
        key.append(reinterpret_cast<const char*>(&id), sizeof id);
      }
      ids.push_back(met.emplace(key, count).first->second);
      if (ids.back() == count) ++count;
    }
  };
  struct Test {
    size_t table = 0;                       // the table of the tested field
    qsizetype column = 0;                   // and its place there
    std::array<const Groups*, 3> groups{};  // per table
  };
  // Most tests group a table by all of its fields: each table's grouping is made once per set
  // of grouped fields.
  std::map<std::pair<size_t, unsigned>, Groups> groupings;
  const auto groupsOf = [&](size_t k, unsigned mask) -> const Groups& {
    auto [it, added] = groupings.try_emplace({k, mask});
    Groups& g = it->second;
    if (!added) return g;
    g.mask = mask;
    g.ids.reserve(tables[k].size);
    for (size_t r = 0; r < tables[k].size; ++r) g.Add(tables[k], r);
    return g;
  };
  std::vector<Test> plan(tests.size());
  for (size_t t = 0; t < tests.size(); ++t) {
    std::array<bool, kFieldCount> by;
    by.fill(true);
    by[static_cast<size_t>(tests[t].field)] = false;
    if (tests[t].field == kAreaId && !tests[t].withAreaName) by[kAreaName] = false;
    for (size_t k = 0; k < tables.size(); ++k) {
      const QList<int>& fields = tables[k].fields;
      unsigned mask = 0;
      for (qsizetype i = 0; i < fields.size(); ++i) {
        if (by[static_cast<size_t>(fields[i])]) mask |= 1u << i;
        if (fields[i] == tests[t].field) {
          plan[t].table = k;
          plan[t].column = i;
        }
      }
      plan[t].groups[k] = &groupsOf(k, mask);
    }
  }
  // A table's group numbers stay below its row count, known or not yet.
  const auto bound = [&](size_t k, const Groups* g) { return tables[k].lazy ? std::max(1u, tables[k].limit) : g->count; };
  // One pass over the selected data rows answers every test: a field varies within a cell when
  // two rows with a value in it agree on every field of the test's grouping.
  const SelectionStatement source = pass ? pass->source : SelectionSource(dataFilter);
  sql::Statement st = cn.Prepare("SELECT T.rowid, A.rowid, IUS.rowid, A.AreaID, A.AreaName" +
                                 (pass ? pass->columns : QString()) + source.sql);
  if (!st.IsValid() || !st.BindAll(source.bindings)) return fail();
  std::vector<detail::KeySet> seen;
  seen.reserve(tests.size());
  for (const Test& test : plan)
    seen.emplace_back(detail::KeySet::Key{bound(0, test.groups[0]), bound(1, test.groups[1]),
                                          bound(2, test.groups[2])});
  // The area of a data row met for the first time: its fields from the row, its groups.
  const auto addRow = [&](size_t k, qint64 rowid) {
    Table& t = tables[k];
    if (t.size >= t.limit) return kNone;
    const sql::RowView columns(st);
    for (int i = 0; i < t.fields.size(); ++i) {
      const int column = 3 + i;
      const QByteArrayView text =
          columns.TypeOf(column) == sql::RowView::Type::Text ? columns.Utf8(column) : QByteArrayView();
      if (text.isNull() || !text.isValidUtf8()) {
        t.ids.push_back(idOf(t.fields[i], st.Value(column)));
        continue;
      }
      GroupKeyOfText(text, &key);
      const auto [id, added] = known[static_cast<size_t>(t.fields[i])].Insert(key);
      if (added && pass) pass->values[static_cast<size_t>(t.fields[i])].push_back(st.Value(column));
      t.ids.push_back(id);
    }
    const quint32 r = t.size++;
    t.rows.Set(rowid, r);
    for (auto& [key, g] : groupings)
      if (key.first == k) g.Add(t, r);
    return r;
  };
  size_t open = tests.size();
  bool any = false;
  RowidSet counted;  // the data rows the tests have met, for a pass that reads them all
  while ((open > 0 || pass) && st.Next()) {
    std::array<quint32, 3> row;
    for (size_t k = 0; k < tables.size(); ++k) {
      const qint64 rowid = st.Int64(static_cast<int>(k));
      row[k] = tables[k].rows.Find(rowid);
      if (row[k] == kNone && tables[k].lazy) row[k] = addRow(k, rowid);
      if (row[k] == kNone) return fail();
    }
    any = true;
    if (pass) {
      std::array<quint32, kFieldCount> fields;
      for (size_t k = 0; k < tables.size(); ++k) {
        const Table& table = tables[k];
        const auto width = static_cast<size_t>(table.fields.size());
        for (size_t i = 0; i < width; ++i)
          fields[static_cast<size_t>(table.fields[static_cast<qsizetype>(i)])] = table.ids[row[k] * width + i];
      }
      pass->onRow(st, fields);
      if (open == 0 || !counted.Insert(st.Int64(5))) continue;
    }
    for (size_t t = 0; t < tests.size(); ++t) {
      if (varies[t]) continue;
      const Test& test = plan[t];
      const Table& table = tables[test.table];
      const size_t width = static_cast<size_t>(table.fields.size());
      if (table.ids[row[test.table] * width + static_cast<size_t>(test.column)] == kNone)
        continue;  // Count() passes over Null
      const detail::KeySet::Key key{test.groups[0]->ids[row[0]], test.groups[1]->ids[row[1]],
                                    test.groups[2]->ids[row[2]]};
      if (seen[t].Seen(key)) {
        varies[t] = true;
        --open;
      }
    }
  }
  // A failed read, or no data under the filter, sends every tested field to the rows.
  if (!st.LastError().ok() || !any) return fail();
  return varies;
}

}  // namespace

namespace {

// The values of a row's columns `first` to `first + count - 1` as SQLite holds them, types and
// bytes, into `out`: equal for two rows exactly when every value is the same.
void RawKeys(const sql::RowView& row, int first, int count, std::string* out) {
  out->clear();
  for (int c = first; c < first + count; ++c) {
    const sql::RowView::Type type = row.TypeOf(c);
    out->push_back(static_cast<char>(type));
    switch (type) {
      case sql::RowView::Type::Null: break;
      case sql::RowView::Type::Integer:
      case sql::RowView::Type::Float: {
        const sql::RowView::Number n = row.NumberOf(c);
        const qint64 whole = n.whole;
        const double real = n.real;
        if (type == sql::RowView::Type::Integer)
          out->append(reinterpret_cast<const char*>(&whole), sizeof whole);
        else
          out->append(reinterpret_cast<const char*>(&real), sizeof real);
        break;
      }
      default: {
        const QByteArrayView bytes = row.Utf8(c);
        const auto size = static_cast<quint32>(bytes.size());
        out->append(reinterpret_cast<const char*>(&size), sizeof size);
        out->append(bytes.data(), static_cast<size_t>(bytes.size()));
      }
    }
  }
}

// The heading of a row's column: with `castKeys`, the texts of the identifiers in columns
// `first` on joined by "{{}}" as SQL's CAST and || give it ("<>" when one is Null); otherwise the
// one column's text. Whole numbers are written here, anything else by SQL itself. False when
// that statement fails.
bool PivotHeading(sql::Connection& cn, sql::Statement& st, int first, int count, bool castKeys, QString* heading) {
  const auto text = [&](const QVariant& v) {
    *heading = v.isNull() ? QStringLiteral("<>") : v.toString();
    return true;
  };
  if (!castKeys) return text(st.Value(first));
  const sql::RowView row(st);
  QStringList parts;
  bool whole = true;
  for (int c = first; c < first + count && whole; ++c) {
    if (row.TypeOf(c) == sql::RowView::Type::Integer)
      parts << QString::number(row.Int64(c));
    else
      whole = false;
  }
  if (whole) return text(parts.join(kHeadingSeparator));
  QStringList casts;
  QVariantList values;
  for (int c = first; c < first + count; ++c) {
    casts << QStringLiteral("CAST(? AS TEXT)");
    values << st.Value(c);
  }
  const QVariant joined = cn.Scalar("SELECT " + casts.join(" || '" + kHeadingSeparator + "' || "), values);
  return cn.LastError().ok() && text(joined);
}

}  // namespace

std::vector<bool> FieldsVaryWithinCells(sql::Connection& cn, const std::vector<VaryTest>& tests,
                                        const DataFilter& dataFilter) {
  return VaryPass(cn, tests, dataFilter, nullptr);
}

bool MultipleExists(sql::Connection& cn, int field, const DataFilter& dataFilter, bool withAreaName) {
  if (field < 0 || field >= kFieldCount) return true;
  return FieldsVaryWithinCells(cn, {VaryTest{field, withAreaName}}, dataFilter).front();
}

namespace {

// The placement before the field tests: the user's columns, then rows (a field in both is a
// row); and the tests of the unplaced fields. The area name is never tested on its own: the
// area code stands for it, and is tested with the name in the grouping when the name is
// placed, so two areas of one name that would share a row add the code to the rows.
FieldPlacement PlacedByUser(const TableLayout& layout, std::vector<VaryTest>& tests) {
  FieldPlacement placement;
  placement.fill('U');
  for (int f : FieldsOf(layout.columns)) placement[static_cast<size_t>(f)] = 'C';
  for (int f : FieldsOf(layout.rows)) placement[static_cast<size_t>(f)] = 'R';
  const bool areaNamePlaced = placement[kAreaName] != 'U';
  for (int i = 0; i < kFieldCount; ++i) {
    if (placement[static_cast<size_t>(i)] == 'U' && i != kAreaName)
      tests.push_back({i, i == kAreaId && areaNamePlaced});
  }
  return placement;
}

void PlaceVarying(FieldPlacement& placement, const std::vector<VaryTest>& tests, const std::vector<bool>& varies,
                  const std::function<void(int)>& progress) {
  for (size_t t = 0; t < tests.size(); ++t)
    if (varies[t]) placement[static_cast<size_t>(tests[t].field)] = 'R';
  if (progress)
    for (int i = 0; i < kFieldCount; ++i) progress(20 + 15 * i);
}

// While the placed fields leave several data rows in one cell, the first unplaced field that
// tells them apart joins the rows; never the area name, for which the area code stands.
void AddFieldsThatVaryTogether(sql::Connection& cn, FieldPlacement& placement, const DataFilter& dataFilter) {
  const SelectionStatement source = SelectionSource(dataFilter);
  QStringList fields;
  const QString sourceHeading = layouts::SourceHeading(cn);
  for (int i = 0; i < kFieldCount; ++i) fields << Expr(i, sourceHeading);
  for (;;) {
    std::vector<bool> placed;
    for (char code : placement) placed.push_back(code != 'U');
    const int added = layouts::FieldSplittingCells(cn, source, fields, placed, kAreaName,
                                                   QStringLiteral("Build_Records"));
    if (added < 0) return;
    placement[static_cast<size_t>(added)] = 'R';
  }
}

}  // namespace

FieldPlacement Build_Records(sql::Connection& cn, const TableLayout& layout, const DataFilter& dataFilter,
                             const std::function<void(int)>& progress) {
  std::vector<VaryTest> tests;
  FieldPlacement placement = PlacedByUser(layout, tests);
  if (progress) progress(10);
  PlaceVarying(placement, tests, FieldsVaryWithinCells(cn, tests, dataFilter), progress);
  AddFieldsThatVaryTogether(cn, placement, dataFilter);
  return placement;
}

TableStatement MakeCrosstabQuery(const TableLayout& layout, const FieldPlacement& placement, const DataFilter& dataFilter,
                                 bool showFootnotes, const QString& sourceHeading) {
  TableStatement st;
  st.rowFields = FieldsOf(layout.rows);
  for (int i = 0; i < kFieldCount; ++i) {
    if (placement[static_cast<size_t>(i)] == 'R' && !st.rowFields.contains(i)) st.rowFields << i;
  }
  st.rowCount = static_cast<int>(st.rowFields.size());
  // A field placed on rows is never also a column.
  for (int f : FieldsOf(layout.columns))
    if (!st.rowFields.contains(f)) st.columnFields << f;
  st.columnCount = static_cast<int>(st.columnFields.size());

  QStringList rows, groupBy, pivot, keys, pivotKeys;
  for (int f : st.rowFields) {
    rows << Expr(f, sourceHeading) + " AS " + QLatin1String(kFields[static_cast<size_t>(f)].column);
    groupBy << Expr(f, sourceHeading);
  }
  for (int f : st.columnFields) {
    QString key = QLatin1String(kFields[static_cast<size_t>(f)].key);
    keys << key;
    // The identifiers are integers, whose text CAST writes as CStr does, without a call into
    // our functions for every data row.
    QString id = GetCrosstabKeyField(key).toString();
    static const QRegularExpression cstr(QStringLiteral("^cstr\\((.*)\\)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = cstr.match(id);
    if (m.hasMatch()) {
      pivotKeys << m.captured(1);
      id = "CAST(" + m.captured(1) + " AS TEXT)";
    }
    pivot << id;
  }
  if (pivotKeys.size() == pivot.size()) st.pivotKeys = pivotKeys;
  st.sColumnFieldList = keys.join(kKeySeparator);
  // A missing value stays Null with its footnote too: a mark alone would fill an empty cell.
  const QString value = showFootnotes ? QStringLiteral(
                                            "CASE WHEN D.FootNoteNId IS NULL OR D.FootNoteNId = 0 OR D.Datavalue IS "
                                            "NULL THEN D.Datavalue ELSE JetConcat(D.Datavalue, '{{}}', D.FootNoteNId) "
                                            "END")
                                      : QStringLiteral("D.Datavalue");
  const SelectionStatement from = TableSource(dataFilter);
  st.pivoted = !pivot.isEmpty();
  if (st.pivoted) {
    st.crosstab.rows = rows;
    st.crosstab.pivot = pivot.join(" || '" + kHeadingSeparator + "' || ");
    st.crosstab.value = value;
    st.crosstab.from = from.sql;
    st.crosstab.params = from.Params();
  } else if (!rows.isEmpty()) {
    st.params = from.Params();
    st.sql = "SELECT " + rows.join(", ") + ", First(" + value + ") AS [Data Value]" + from.sql + " GROUP BY " +
             groupBy.join(", ") + " ORDER BY " + groupBy.join(", ");
  }
  return st;
}

sql::Recordset OpenTableStatement(sql::Connection& cn, const TableStatement& statement) {
  if (statement.rowFields.isEmpty())
    return sql::Recordset::Failed({sql::ErrorCode::SyntaxError, QStringLiteral("A table needs a row field."), 0});
  if (statement.pivoted) return sql::Crosstab(cn, statement.crosstab);
  sql::Recordset rs = cn.Query(statement.sql, statement.params);
  if (!rs.IsOpen()) return sql::Recordset::Failed(cn.LastError());
  return rs;
}

TableQueryResult BuildTableRecords(sql::Connection& cn, const TableLayout& layout, const DataFilter& dataFilter,
                                   bool showFootnotes, const std::function<void(int)>& progress) {
  TableQueryResult r;
  std::vector<VaryTest> tests;
  r.placement = PlacedByUser(layout, tests);
  const QString sourceHeading = layouts::SourceHeading(cn);
  const TableStatement placed = MakeCrosstabQuery(layout, r.placement, dataFilter, showFootnotes, sourceHeading);
  if (placed.pivoted) {
    // One pass over the data for both the field tests and the crosstab: each selected data row
    // with its fields, its column heading and its value; the rows are pivoted once the tests
    // have settled which fields join the row headings.
    if (progress) progress(10);
    sql::CrosstabRows data;
    for (int f = 0; f < kFieldCount; ++f) data.names << QLatin1String(kFields[static_cast<size_t>(f)].column);
    data.valueOf.resize(kFieldCount);
    DataPass pass;
    // The column fields' identifiers are read as they are and made into a heading once for each
    // combination met, rather than SQL writing the heading's text for every data row.
    const QStringList keys = placed.pivotKeys.isEmpty() ? QStringList{placed.crosstab.pivot} : placed.pivotKeys;
    pass.columns = ", D.rowid, " + placed.crosstab.value + ", " + keys.join(", ");
    pass.source = TableSource(dataFilter);
    const int firstKey = 7, keyCount = static_cast<int>(keys.size());
    std::unordered_map<std::string, quint32> pivotOfKeys;
    std::string raw;
    bool headingFailed = false;
    pass.onRow = [&](sql::Statement& st, const std::array<quint32, kFieldCount>& fields) {
      for (size_t f = 0; f < kFieldCount; ++f) data.valueOf[f].push_back(fields[f]);
      const sql::RowView row(st);
      RawKeys(row, firstKey, keyCount, &raw);
      auto known = pivotOfKeys.find(raw);
      if (known == pivotOfKeys.end()) {
        QString heading;
        if (!PivotHeading(cn, st, firstKey, keyCount, !placed.pivotKeys.isEmpty(), &heading)) headingFailed = true;
        known = pivotOfKeys.emplace(raw, data.Pivot(heading)).first;
      }
      data.pivotOf.push_back(known->second);
      data.cells.push_back(st.Value(6));
    };
    const std::vector<bool> varies = VaryPass(cn, tests, dataFilter, &pass);
    if (pass.failed || headingFailed) {
      r.placement = Build_Records(cn, layout, dataFilter, progress);
      r.statement = MakeCrosstabQuery(layout, r.placement, dataFilter, showFootnotes, sourceHeading);
      r.records = OpenTableStatement(cn, r.statement);
    } else {
      PlaceVarying(r.placement, tests, varies, progress);
      AddFieldsThatVaryTogether(cn, r.placement, dataFilter);
      r.statement = MakeCrosstabQuery(layout, r.placement, dataFilter, showFootnotes, sourceHeading);
      // Each field's values, Null last.
      for (size_t f = 0; f < kFieldCount; ++f) {
        std::vector<QVariant>& values = pass.values[f];
        const auto null = static_cast<quint32>(values.size());
        values.emplace_back();
        for (quint32& v : data.valueOf[f])
          if (v == kNone) v = null;
        data.values.push_back(std::move(values));
      }
      std::vector<int> headings(r.statement.rowFields.begin(), r.statement.rowFields.end());
      r.records = headings.empty() ? OpenTableStatement(cn, r.statement) : sql::Crosstab(data, headings);
    }
  } else {
    r.placement = Build_Records(cn, layout, dataFilter, progress);
    r.statement = MakeCrosstabQuery(layout, r.placement, dataFilter, showFootnotes, sourceHeading);
    r.records = OpenTableStatement(cn, r.statement);
  }
  if (!r.records.IsOpen()) {
    r.error = sql::StepFailure(r.records.LastError());
    if (r.error.description.isEmpty()) r.error.description = QStringLiteral("The table's records could not be read.");
  }
  return r;
}

TableRecords WorkbookRecords(const TableQueryResult& result, const TableLayout& layout) {
  TableRecords records;
  records.SetFrom(result.records);
  records.rowFields = result.statement.rowCount;
  records.columnFields = result.statement.columnCount;
  records.columnFieldList = result.statement.sColumnFieldList;
  records.indicatorPlacement = QString(QLatin1Char(result.placement[kIndicator]));
  for (const QString& key : layout.columns)
    if (FieldIndex(key) >= 0) records.columnKeys << key.trimmed();
  return records;
}

bool MakeTableWorkbook(const TableBuildRequest& request, TableBuildResult& result) {
  sql::Connection& cn = request.connection ? *request.connection : cnQuorSel();
  const auto progress = [&](int percent) {
    if (request.progress) request.progress(percent);
  };
  progress(5);
  const TableQueryResult query = BuildTableRecords(cn, request.layout, request.dataFilter, request.showFootnotes);
  if (!query.error.ok()) {
    result.error = query.error;
    return false;
  }
  progress(10);
  // The table's own grid alone too large: refused before its records are copied for the workbook.
  if (const qint64 cells = TableWorkbookCells(query.records.RecordCount(), query.records.FieldCount());
      cells > request.mostCells) {
    result.messageKey = QStringLiteral("TABLE TOO LARGE");
    result.error = Error(kErrOutOfMemory, QStringLiteral("The table would hold %1 cells, more than the %2 a preview reads.")
                                              .arg(cells)
                                              .arg(request.mostCells));
    return false;
  }
  const TableBuild built = BuildTableFile(cn, WorkbookRecords(query, request.layout), request.options,
                                         request.dataFilter, request.baseName, request.tempFolder, progress,
                                         request.stopped, request.mostCells);
  result.fileName = built.fileName;
  result.filePath = built.filePath;
  result.error = built.error;
  result.messageKey = built.messageKey;
  return built.ok;
}

ColorPanelOpener ColorPanelOpenerFor() { return TableWizardHooksRef().openColorPanel; }

TableWorkbookMaker TableWorkbookMakerFor() {
  const TableWorkbookMaker& maker = TableWizardHooksRef().makeWorkbook;
  return maker ? maker : TableWorkbookMaker(MakeTableWorkbook);
}

}  // namespace qv::table
