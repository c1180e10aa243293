// The latest-value work tables: of each area, indicator and subgroup the rows of the greatest
// period, then source, then unit, compared without case; a Null in a compared column drops the
// row. Checked against the same chain written as one lookup per row, over rows that exercise
// every tie-break, case and Null; the rows found straight in _Data, without the tables, are
// checked against the last table.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include <sqlite3.h>

#include "calculations/ground/LatestValues.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

using namespace qv;
using namespace qv::calc;

namespace {

// _Data's columns as the wizard makes them; the rows, in this order.
const char* const kData = R"(
CREATE TABLE _Data (Indicator TEXT COLLATE NOCASE, Unit TEXT COLLATE NOCASE, Subpop TEXT COLLATE NOCASE,
  TimePeriod TEXT COLLATE NOCASE, AreaId TEXT COLLATE NOCASE, AreaName TEXT COLLATE NOCASE,
  DataValue REAL, Source TEXT COLLATE NOCASE);
INSERT INTO _Data VALUES
  ('IMR', 'Rate', 'Total', '2004', 'A1', 'One', 1, 'S1'),
  ('IMR', 'Rate', 'Total', '2005', 'A1', 'One', 2, 'S1'),
  ('IMR', 'Rate', 'Total', '2005', 'A1', 'One', 3, 'S2'),
  ('IMR', 'Per 1000', 'Total', '2005', 'A1', 'One', 4, 'S2'),
  ('IMR', 'Rate', 'Total', '2005', 'A1', 'One', 5, 's2'),
  ('imr', 'Rate', 'total', '2003', 'a1', 'One', 6, 'S9'),
  ('IMR', 'Rate', 'Female', '2005', 'A1', 'One', 7, 'S1'),
  ('IMR', 'Rate', 'Female', NULL, 'A1', 'One', 8, 'S1'),
  ('IMR', 'Rate', 'Female', NULL, 'A2', 'Two', 9, 'S1'),
  ('IMR', 'Rate', 'Male', '2006', 'A2', 'Two', 10, NULL),
  ('IMR', 'Rate', 'Male', '2006', 'A2', 'Two', 11, 'S1'),
  ('IMR', NULL, 'Male', '2001', 'A3', 'Three', 12, 'S1'),
  ('IMR', 'Rate', 'Total', '2007', NULL, 'None', 13, 'S1'),
  ('IMR', 'Rate', 'Total', '2007', NULL, 'None', 14, 'S1'),
  ('IMR', 'Rate', 'Total', '2002', 'A4', 'Four', 15, 'S1'),
  ('IMR', 'Rate', 'Total', '2002', 'A4', 'Four', 16, 'S1'),
  ('U5MR', 'Rate', 'Total', '2009', 'A1', 'One', 17, 'S1'),
  ('U5MR', 'Rate', 'Male', '2008', 'A2', 'Two', 18, 'S1'),
  ('U5MR', 'Rate', 'Male', '2008', 'A2', 'Two', NULL, 'S3'),
  ('IMR', 'Rate', 'Total', '2005', 'A5', 'Five', 20, 'Ésource'),
  ('IMR', 'Rate', 'Total', '2005', 'A5', 'Five', 21, 'ésource'),
  ('IMR', 'Rate', 'Total', '2005', 'a5', 'Five', 22, 'ésourcE'),
  ('MMR', 'Rate', 'Total', '2004', 'A1', 'One', 23, 'S1'),
  ('MMR', 'Rate', 'Total', '2005', 'A1', 'One', 'n/a', 'S1'),
  ('MMR', 'Rate', 'Total', '2005', 'A2', 'Two', 25, 'S1');
)";

// The chain with one lookup per row, as the tables are meant to come out; `step` 1 to 3 the
// rows after the period, source and unit steps.
QStringList Reference(sql::Connection& cn, const QString& where, const QVariantList& params, int step = 3) {
  const QString closing = " WHERE pt.AreaId = pt1.AreaId AND pt.Indicator = pt1.Indicator AND pt.Subpop = pt1.Subpop)";
  const QString sql =
      "WITH T0 AS (SELECT rowid AS r, * FROM _Data d1 WHERE " + where +
      "), T1 AS (SELECT * FROM T0 pt WHERE pt.TimePeriod = (SELECT Max(pt1.TimePeriod) FROM T0 pt1" + closing +
      "), T2 AS (SELECT * FROM T1 pt WHERE pt.Source = (SELECT Max(pt1.Source) FROM T1 pt1" + closing +
      "), T3 AS (SELECT * FROM T2 pt WHERE pt.Unit = (SELECT Max(pt1.Unit) FROM T2 pt1" + closing +
      ") SELECT DataValue FROM T" + QString::number(step) + " ORDER BY r";
  QStringList out;
  for (sql::Recordset rs = cn.Query(sql, params); rs.IsOpen() && !rs.Eof(); rs.MoveNext())
    out << rs.Value(0).toString();
  return out;
}

QStringList Column(sql::Connection& cn, const QString& sql) {
  QStringList out;
  for (sql::Recordset rs = cn.Query(sql); rs.IsOpen() && !rs.Eof(); rs.MoveNext()) out << rs.Value(0).toString();
  return out;
}

// A value with its type, as SQLite holds it.
QString Typed(const QVariant& v) { return QStringLiteral("%1:%2").arg(v.isNull() ? "null" : v.typeName(), v.toString()); }

QString StoredAt(sqlite3_stmt* h, int column) {
  switch (sqlite3_column_type(h, column)) {
    case SQLITE_INTEGER: return Typed(QVariant(qlonglong(sqlite3_column_int64(h, column))));
    case SQLITE_FLOAT: return Typed(QVariant(sqlite3_column_double(h, column)));
    case SQLITE_TEXT:
      return Typed(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(h, column)),
                                     sqlite3_column_bytes(h, column)));
    case SQLITE_NULL: return Typed(QVariant());
    default: return QStringLiteral("blob");
  }
}

// Each row of `sql`, its values with their types.
QStringList TypedRows(sql::Connection& cn, const QString& sql, const QVariantList& params = {}) {
  QStringList out;
  sql::Statement st = cn.Prepare(sql);
  if (!st.IsValid() || !st.BindAll(params)) return {"error: " + cn.LastError().description};
  while (st.Next()) {
    QStringList row;
    for (int c = 0; c < st.ColumnCount(); ++c) row << Typed(st.Value(c));
    out << row.join(" | ");
  }
  return out;
}

// The rows found straight in _Data (FindLatestRows), each as it was stored when it was read and
// each by its row id, are CalcTempNew2's rows, made for the same elements: in its order, value
// for value and type for type. Answers whether _Data gave its rows in its own order.
bool ExpectRowsFoundStraight(sql::Connection& cn, const QList<CalcElement>& elements) {
  const QStringList columns{"Indicator", "Unit", "Subpop", "TimePeriod", "AreaId", "AreaName", "DataValue", "Source"};
  QStringList stepped;
  std::vector<qint64> steppedIds;
  LatestRows found;
  EXPECT_TRUE(FindLatestRows(cn, elements, columns,
                             [&](sqlite3_stmt* h) {
                               steppedIds.push_back(sqlite3_column_int64(h, 0));
                               QStringList row;
                               for (int c = 7; c < 7 + int(columns.size()); ++c) row << StoredAt(h, c);
                               stepped << row.join(" | ");
                             },
                             &found)
                  .ok());
  EXPECT_EQ(found.ids.size(), found.steps.size());
  QStringList straight, byId;
  for (size_t i = 0; i < found.ids.size() && i < found.steps.size(); ++i) {
    straight << stepped.value(found.steps[i]);
    byId << TypedRows(cn, "SELECT " + columns.join(", ") + " FROM _Data WHERE rowid = ?", {found.ids[i]});
  }
  const QStringList table = TypedRows(cn, "SELECT " + columns.join(", ") + " FROM CalcTempNew2 ORDER BY rowid");
  EXPECT_EQ(straight.join("\n").toStdString(), table.join("\n").toStdString());
  EXPECT_EQ(byId.join("\n").toStdString(), table.join("\n").toStdString());
  return std::is_sorted(steppedIds.begin(), steppedIds.end());
}

}  // namespace

TEST(LatestValues, EachCombinationKeepsItsLatestPeriodThenSourceThenUnit) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto cn = sql::Connection::Open(dir.filePath("QuorSel.mdb"), sql::Connection::Mode::Create);
  ASSERT_TRUE(cn && cn->IsOpen());
  ASSERT_TRUE(cn->ExecuteScript(kData));

  const struct {
    const char* name;
    QList<CalcElement> elements;
    QStringList values;  // DataValue of CalcTempNew2's rows, in their order
  } cases[] = {
      // A1 Total: 2005 beats 2004 and 2003 (that one in other case, the same combination);
      // S2 and s2 tie and beat S1; "Rate" beats "Per 1000". A1 Female: the Null period drops
      // its row, A2 Female loses its only row. A2 Male: the Null source drops one row. A3 Male:
      // its Null unit drops its only row. The rows without an area drop; A4's equal rows both
      // stay. A5: only ASCII letters compare without case, so "ésource" beats "Ésource" and
      // ties with "ésourcE" (in area "a5").
      {"one indicator, every subgroup", {{"IMR", ""}}, {"3", "5", "7", "11", "15", "16", "21", "22"}},
      // U5MR A2 Male: source S3 beats S1, though its value is Null.
      {"pairs matched whole, without case", {{"imr", "TOTAL"}, {"U5MR", "Male"}}, {"3", "5", "15", "16", "", "21", "22"}},
      {"a pair with no row", {{"IMR", "Other"}}, {}},
      // MMR A1: its latest value is a text, kept as it is stored.
      {"a value that is a text", {{"MMR", ""}}, {"n/a", "25"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DropCalcTempTables(*cn);
    ASSERT_TRUE(CreateDistinctTempTables(*cn, c.elements).ok());
    QVariantList params;
    const QString where = ElementCondition("d1", c.elements, &params);
    EXPECT_EQ(Reference(*cn, where, params), c.values);
    EXPECT_EQ(Column(*cn, "SELECT DataValue FROM CalcTempNew2 ORDER BY rowid"), c.values);
    EXPECT_TRUE(ExpectRowsFoundStraight(*cn, c.elements));
    // Every table of the chain is there with the rows of its step; the last has _Data's columns
    // and Calculate_1 = 0.
    for (const char* t : {"CalcTemp", "CalcTempNew", "CalcTempNew1"})
      EXPECT_TRUE(cn->Scalar(QString("SELECT COUNT(*) FROM %1").arg(t)).isValid()) << t;
    for (const auto& [table, step] : {std::pair{"CalcTempNew", 1}, std::pair{"CalcTempNew1", 2}}) {
      QStringList got = Column(*cn, QString("SELECT DataValue FROM %1").arg(table)), want = Reference(*cn, where, params, step);
      got.sort();
      want.sort();
      EXPECT_EQ(got, want) << table;
    }
    QStringList columns;
    for (sql::Recordset rs = cn->Query("PRAGMA table_info(CalcTempNew2)"); !rs.Eof(); rs.MoveNext())
      columns << rs.Value(1).toString();
    EXPECT_EQ(columns.join(","), "Indicator,Unit,Subpop,TimePeriod,AreaId,AreaName,DataValue,Source,Calculate_1");
    EXPECT_EQ(Column(*cn, "SELECT DISTINCT Calculate_1 FROM CalcTempNew2"), c.values.isEmpty() ? QStringList() : QStringList{"0"});
    // Text still compares without case there.
    EXPECT_EQ(cn->Scalar("SELECT COUNT(*) FROM CalcTempNew2 WHERE Subpop = 'TOTAL'").toInt(),
              cn->Scalar("SELECT COUNT(*) FROM CalcTempNew2 WHERE lower(Subpop) = 'total'").toInt());
  }
  // Read through an index, the chosen rows come out of _Data's order: the table holds the same
  // rows, and the rows found straight are still the table's, in its order.
  ASSERT_TRUE(cn->Execute("CREATE INDEX DataBySubgroup ON _Data (Subpop)"));
  bool outOfOrder = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("through an index: ") + c.name);
    DropCalcTempTables(*cn);
    ASSERT_TRUE(CreateDistinctTempTables(*cn, c.elements).ok());
    QStringList got = Column(*cn, "SELECT DataValue FROM CalcTempNew2"), want = c.values;
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
    outOfOrder = !ExpectRowsFoundStraight(*cn, c.elements) || outOfOrder;
  }
  EXPECT_TRUE(outOfOrder);
  DropCalcTempTables(*cn);
  EXPECT_EQ(cn->Scalar("SELECT COUNT(*) FROM sqlite_temp_master WHERE name LIKE 'CalcTemp%'").toInt(), 0);
}
