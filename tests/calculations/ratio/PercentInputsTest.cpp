// The per cent preview reads its work table once and groups, sums and orders the rows itself
// where it can give exactly what SQLite's grouping, SUM and sorting give. Each case fills the
// work table in a chosen order and compares the one pass with SQLite's own queries: the areas
// and their order, every sum bit for bit, the blocks' rows and their order; and which way was
// taken. The same rows put in _Data and read straight from it (without the work table) give
// what SQLite's queries give of the work table the latest-value chain makes of them.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "calculations/kinds/PercentInputs.h"
#include "platform/sql/Connection.h"

using namespace qv;
using namespace qv::calc;

namespace {

// The work table's columns as the latest-value chain makes them.
const char* const kPercentInputsTable =
    "CREATE TEMP TABLE CalcTempNew2 (Indicator TEXT COLLATE NOCASE, Unit TEXT COLLATE NOCASE, Subpop TEXT COLLATE NOCASE, "
    "TimePeriod TEXT COLLATE NOCASE, AreaId TEXT COLLATE NOCASE, AreaName TEXT COLLATE NOCASE, DataValue REAL, "
    "Source TEXT COLLATE NOCASE, Calculate_1 REAL)";

// _Data's columns, as the wizard makes them.
const char* const kDataTable =
    "CREATE TABLE _Data (Indicator TEXT COLLATE NOCASE, Unit TEXT COLLATE NOCASE, Subpop TEXT COLLATE NOCASE, "
    "TimePeriod TEXT COLLATE NOCASE, AreaId TEXT COLLATE NOCASE, AreaName TEXT COLLATE NOCASE, DataValue REAL, "
    "Source TEXT COLLATE NOCASE)";

struct PercentInputsRow {
  QString indicator, subgroup, period, areaId, areaName;
  QVariant value;  // invalid: Null
  QString source = QStringLiteral("S1");
  QString unit = QStringLiteral("Rate");
};

struct PercentInputsCase {
  const char* name;
  QList<PercentInputsRow> rows;  // in the table's order
  QList<CalcElement> num, den;
  bool onePass;
};

bool SameVariant(const QVariant& a, const QVariant& b) {
  if (a.isNull() != b.isNull() || a.typeId() != b.typeId()) return false;
  if (a.typeId() == QMetaType::Double) {
    const double x = a.toDouble(), y = b.toDouble();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

bool SameBits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

QString Shown(const QVariant& v) { return QStringLiteral("%1:%2").arg(v.typeName()).arg(v.toString()); }

void ExpectSameValues(const QList<QVariant>& got, const QList<QVariant>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (qsizetype i = 0; i < want.size(); ++i)
    EXPECT_TRUE(SameVariant(got[i], want[i]))
        << what << " " << i << ": " << Shown(got[i]).toStdString() << " against " << Shown(want[i]).toStdString();
}

void ExpectSameInputs(const PercentInputs& got, const PercentInputs& want) {
  ASSERT_EQ(got.areas.size(), want.areas.size());
  for (qsizetype a = 0; a < want.areas.size(); ++a) {
    const PercentAreaSums &g = got.areas[a], &w = want.areas[a];
    SCOPED_TRACE(w.id.toStdString());
    EXPECT_EQ(g.id, w.id);
    EXPECT_EQ(g.name, w.name);
    ExpectSameValues(g.values, w.values, "element");
    EXPECT_TRUE(SameBits(g.numerator, w.numerator)) << g.numerator << " against " << w.numerator;
    EXPECT_TRUE(SameBits(g.denominator, w.denominator)) << g.denominator << " against " << w.denominator;
  }
  EXPECT_EQ(got.blockAreas, want.blockAreas);
  ASSERT_EQ(got.blocks.size(), want.blocks.size());
  for (qsizetype b = 0; b < want.blocks.size(); ++b) {
    const AreaBlock &g = got.blocks[b], &w = want.blocks[b];
    SCOPED_TRACE(w.areaId.toStdString());
    EXPECT_EQ(g.areaId, w.areaId);
    EXPECT_EQ(g.areaName, w.areaName);
    ASSERT_EQ(g.rows.size(), w.rows.size());
    for (qsizetype r = 0; r < w.rows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      ExpectSameValues(g.rows[r], w.rows[r], "column");
    }
  }
}

}  // namespace

TEST(PercentInputs, OnePassGivesWhatSqliteGroupsSumsAndSorts) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto cn = sql::Connection::Open(dir.filePath("QuorSel.mdb"), sql::Connection::Mode::Create);
  ASSERT_TRUE(cn && cn->IsOpen());
  const QVariant null;
  const QList<CalcElement> femaleOverTotal{{"IMR", "Female"}}, total{{"IMR", "Total"}};
  // More areas than the one pass's first table of areas holds, met out of order, codes in upper
  // and lower case: the table grows and the areas are sorted.
  QList<PercentInputsRow> manyAreas;
  for (const char* subgroup : {"Female", "Total"})
    for (int i = 0; i < 1100; ++i) {
      const int a = (i * 7919) % 1100;
      const QString code = QString(a % 2 ? "r%1" : "R%1").arg(a, 4, 10, QChar('0')), name = QString("Area %1").arg(a);
      manyAreas.append({"IMR", subgroup, "2005", code, name, 1.5 * a});
    }
  const QList<PercentInputsCase> cases = {
      // Codes whose byte order differs from their order without case (the result sheet's rows
      // and the inputs' blocks are ordered apart); rows of the areas interleaved; two tied rows
      // of one element (0.1 + 0.2, and 1e16 + 1); a Null value; an area with denominator rows
      // only; an element chosen in both lists; an indicator and a subgroup in another case; rows of
      // an element not chosen, one in an area of no other row.
      {"areas interleaved, ties of two, an element in both lists",
       {{"IMR", "Total", "2005", "b2", "Bee", 92.9},
        {"IMR", "Female", "2005", "C3", "Sea", 0.1},
        {"imr", "female", "2005", "A1", "Ay", 160.4},
        {"IMR", "Female", "2005", "C3", "Sea", 0.2, "S2"},
        {"IMR", "Total", "2005", "A1", "Ay", 1e16},
        {"IMR", "Total", "2005", "C3", "Sea", null},
        {"IMR", "Total", "2005", "A1", "Ay", 1.0, "S2"},
        {"IMR", "Female", "2005", "b2", "Bee", -0.0},
        {"IMR", "FEMALE", "2005", "A1", "Ay", 0.5, "S3"},
        {"IMR", "Male", "2005", "A1", "Ay", 7.0},
        {"IMR", "Male", "2005", "E5", "Eee", 7.0},
        {"IMR", "Total", "2006", "D4", "Dee", 5.5}},
       femaleOverTotal,
       {{"IMR", "Total"}, {"IMR", "Female"}},
       true},
      {"denominators only",
       {{"IMR", "Total", "2005", "Z9", "Zed", 3.0}, {"IMR", "Total", "2005", "z10", "zed", 4.0}},
       {},
       total,
       true},
      // Subgroups that differ in a letter outside ASCII group apart, yet each is the other's
      // element when compared as texts without case: the later group in order fills it.
      {"subgroups differing in a letter outside ASCII",
       {{"IMR", "été", "2005", "A1", "Ay", 2.0}, {"IMR", "Été", "2005", "A1", "Ay", 3.0}},
       {{"IMR", "Été"}},
       {{"IMR", "été"}},
       true},
      // Three values of one element: their sum depends on the order and on how SQLite adds
      // (1e16 + 1 - 1e16 is 0 added plainly, 1 compensated), so SQLite sums them.
      {"three tied values left to SQLite's SUM",
       {{"IMR", "Female", "2005", "A1", "Ay", 1e16},
        {"IMR", "Female", "2005", "A1", "Ay", 1.0},
        {"IMR", "Female", "2005", "A1", "Ay", -1e16},
        {"IMR", "Total", "2005", "A1", "Ay", 0.3}},
       femaleOverTotal,
       total,
       false},
      {"codes equal without case",
       {{"IMR", "Female", "2005", "a1", "Ay", 1.0}, {"IMR", "Total", "2005", "A1", "Ay", 2.0}},
       femaleOverTotal,
       total,
       false},
      {"names of one area differing",
       {{"IMR", "Female", "2005", "A1", "Ay", 1.0}, {"IMR", "Total", "2005", "A1", "AY", 2.0}},
       femaleOverTotal,
       total,
       false},
      {"a value that is not a number",
       {{"IMR", "Female", "2005", "A1", "Ay", "12 per cent"}, {"IMR", "Total", "2005", "A1", "Ay", 2.0}},
       femaleOverTotal,
       total,
       false},
      {"a sum beyond the largest number",
       {{"IMR", "Female", "2005", "A1", "Ay", 1e308},
        {"IMR", "Female", "2005", "A1", "Ay", 1e308},
        {"IMR", "Total", "2005", "A1", "Ay", 2.0}},
       femaleOverTotal,
       total,
       false},
      {"more areas than the first table holds, out of order", manyAreas, femaleOverTotal, total, true},
      // Of one area's rows of an element in one period, the greatest source's stay whatever
      // their units; of those, the greatest unit's (read from _Data, only the last row stays).
      {"the source weighs before the unit",
       {{"IMR", "Female", "2005", "A1", "Ay", 1.0, "S1", "Zed unit"},
        {"IMR", "Female", "2005", "A1", "Ay", 2.0, "S2", "A unit"},
        {"IMR", "Total", "2005", "A1", "Ay", 4.0, "S1", "A unit"},
        {"IMR", "Total", "2005", "A1", "Ay", 8.0, "s1", "b unit"}},
       femaleOverTotal,
       total,
       true},
  };
  // A table made afresh by `create` and filled with the case's rows by `insert`.
  const auto fill = [&](const char* table, const char* create, const char* insert,
                        const QList<PercentInputsRow>& rows) {
    ASSERT_TRUE(cn->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table))));
    ASSERT_TRUE(cn->Execute(create));
    for (const PercentInputsRow& r : rows)
      ASSERT_TRUE(
          cn->Execute(insert, {r.indicator, r.unit, r.subgroup, r.period, r.areaId, r.areaName, r.value, r.source}));
  };
  for (const PercentInputsCase& k : cases) {
    SCOPED_TRACE(k.name);
    fill("CalcTempNew2", kPercentInputsTable, "INSERT INTO CalcTempNew2 VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0.0)",
         k.rows);
    PercentInputs bySql, onePass;
    ASSERT_TRUE(ReadPercentInputs(*cn, k.num, k.den, "Numerator", "Denominator", false, &bySql).ok());
    ASSERT_TRUE(ReadPercentInputs(*cn, k.num, k.den, "Numerator", "Denominator", true, &onePass).ok());
    EXPECT_FALSE(bySql.readInOnePass);
    EXPECT_EQ(onePass.readInOnePass, k.onePass);
    EXPECT_FALSE(bySql.areas.isEmpty());
    ExpectSameInputs(onePass, bySql);

    // The same rows in _Data, read straight from it: what SQLite's grouping gives of the work
    // table the latest-value chain makes of them (of tied rows, only the greatest source's stay,
    // so the one pass reads these cases as it reads the table above).
    DropCalcTempTables(*cn);
    fill("_Data", kDataTable, "INSERT INTO _Data VALUES (?, ?, ?, ?, ?, ?, ?, ?)", k.rows);
    PercentInputs straight, chainBySql;
    ASSERT_TRUE(ReadLatestPercentInputs(*cn, k.num, k.den, "Numerator", "Denominator", &straight).ok());
    EXPECT_EQ(straight.readInOnePass, k.onePass);
    EXPECT_EQ(straight.tablesMade, !k.onePass);  // the work tables only where SQLite groups
    EXPECT_EQ(cn->Scalar("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'CalcTempNew2'").toInt(), k.onePass ? 0 : 1);
    DropCalcTempTables(*cn);
    ASSERT_TRUE(CreateDistinctTempTables(*cn, k.num + k.den).ok());
    ASSERT_TRUE(ReadPercentInputs(*cn, k.num, k.den, "Numerator", "Denominator", false, &chainBySql).ok());
    EXPECT_FALSE(chainBySql.areas.isEmpty());
    ExpectSameInputs(straight, chainBySql);
  }
}
