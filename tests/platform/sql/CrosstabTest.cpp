#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "platform/sql/Connection.h"
#include "platform/sql/Crosstab.h"
#include "platform/sql/JetFunctions.h"

using namespace qv::sql;

namespace {

class CrosstabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cn_ = Connection::Open(":memory:", Connection::Mode::Create);
    ASSERT_TRUE(cn_->ExecuteScript(R"(
      CREATE TABLE Area (AreaNId INTEGER PRIMARY KEY, AreaID TEXT COLLATE NOCASE, AreaName TEXT COLLATE NOCASE);
      CREATE TABLE TimePeriod (TimePeriodNId INTEGER PRIMARY KEY, TimePeriod TEXT COLLATE NOCASE);
      CREATE TABLE Data (RowNId INTEGER PRIMARY KEY, IUSNId INTEGER, AreaNId INTEGER, TimePeriodNId INTEGER,
                         Datavalue REAL, FootNoteNId INTEGER);
      INSERT INTO Area VALUES (1, 'AFRKEN', 'Kenya'), (2, 'AFRUGA', 'Uganda'), (3, 'AFR', 'Africa');
      INSERT INTO TimePeriod VALUES (9, '2001'), (10, '2000-2002'), (11, 'abc'), (12, 'ABd'), (13, NULL);
      INSERT INTO Data (IUSNId, AreaNId, TimePeriodNId, Datavalue, FootNoteNId) VALUES
        (1, 1, 9, 12, 7), (1, 1, 10, 12.5, 0), (1, 2, 9, 3.25, NULL), (1, 2, 11, 4, 2), (1, 2, 12, 5, NULL),
        (1, 1, 9, 99, NULL),  -- a second value in one cell: the first one wins
        (1, 3, 13, 1, NULL),
        (2, 1, 9, 100, NULL);  -- another indicator, filtered out
    )"));
  }
  CrosstabSpec Spec() const {
    CrosstabSpec spec;
    spec.rows = {"A.AreaID", "A.AreaName AS Name"};
    spec.pivot = "T.TimePeriod";
    spec.value =
        "IIf(\"IsNull\"(D.FootNoteNId) OR D.FootNoteNId = 0, D.Datavalue, JetConcat(D.Datavalue, '{{}}', D.FootNoteNId))";
    spec.from =
        "FROM Data AS D INNER JOIN Area AS A ON A.AreaNId = D.AreaNId "
        "INNER JOIN TimePeriod AS T ON T.TimePeriodNId = D.TimePeriodNId WHERE D.IUSNId = ?";
    spec.params = {1};
    return spec;
  }
  std::unique_ptr<Connection> cn_;
};

QString Cell(Recordset& rs, const QString& field) { return rs.IsNull(field) ? "null" : rs.Value(field).toString(); }

TEST_F(CrosstabTest, PivotsIntoNamedColumnsInTextOrder) {
  Recordset rs = Crosstab(*cn_, Spec());
  ASSERT_TRUE(rs.IsOpen()) << rs.LastError().description.toStdString();
  EXPECT_EQ(rs.FieldNames(), (QStringList{"AreaID", "Name", "<>", "2000-2002", "2001", "abc", "ABd"}));
  ASSERT_EQ(rs.RecordCount(), 3);
  // Rows in the order of the row headings.
  EXPECT_EQ(rs.Column("AreaID"), (QVariantList{"AFR", "AFRKEN", "AFRUGA"}));
  EXPECT_EQ(Cell(rs, "<>"), "1");
  EXPECT_EQ(Cell(rs, "2001"), "null");
  rs.MoveNext();
  EXPECT_EQ(rs.Value("Name").toString(), "Kenya");
  EXPECT_EQ(Cell(rs, "2001"), "12{{}}7");  // value with its footnote, the value as VB writes it
  EXPECT_EQ(rs.Value("2000-2002").toDouble(), 12.5);
  EXPECT_EQ(Cell(rs, "abc"), "null");
  rs.MoveNext();
  EXPECT_EQ(Cell(rs, "2001"), "3.25");
  EXPECT_EQ(Cell(rs, "abc"), "4{{}}2");
  EXPECT_EQ(Cell(rs, "ABd"), "5");
}

TEST_F(CrosstabTest, NumericPivotsSortAsTextAndCaseVariantsShareAColumn) {
  ASSERT_TRUE(cn_->Execute("INSERT INTO TimePeriod VALUES (14, 'ABC')"));
  ASSERT_TRUE(cn_->Execute("INSERT INTO Data (IUSNId, AreaNId, TimePeriodNId, Datavalue) VALUES (1, 3, 14, 8)"));
  CrosstabSpec spec = Spec();
  spec.rows = {"A.AreaID"};
  spec.pivot = "CStr(T.TimePeriodNId)";
  spec.value = "D.Datavalue";
  spec.from += " AND T.TimePeriodNId <> 13";
  Recordset rs = Crosstab(*cn_, spec);
  ASSERT_TRUE(rs.IsOpen());
  EXPECT_EQ(rs.FieldNames(), (QStringList{"AreaID", "10", "11", "12", "14", "9"}));

  spec.pivot = "T.TimePeriod";
  rs = Crosstab(*cn_, spec);
  ASSERT_TRUE(rs.IsOpen());
  // "ABC" and "abc" share one column, named by the smaller text whatever the row order.
  EXPECT_EQ(rs.FieldNames(), (QStringList{"AreaID", "2000-2002", "2001", "ABC", "ABd"}));
  EXPECT_EQ(rs.Value("abc").toDouble(), 8);
  rs.MoveLast();
  EXPECT_EQ(rs.Value("abc").toString(), "4");
}

// Row headings that SQL groups apart but that are one heading (texts differing in case only,
// a whole number and the same number as a real) make one row; the pivot values alike make
// one column, whichever form comes first.
TEST_F(CrosstabTest, HeadingsAndPivotsEqualAsValuesShareARowAndAColumn) {
  ASSERT_TRUE(cn_->ExecuteScript(R"(
    INSERT INTO Area VALUES (4, 'afrken', 'kenya');
    INSERT INTO TimePeriod VALUES (20, '2001.0');
    INSERT INTO Data (IUSNId, AreaNId, TimePeriodNId, Datavalue) VALUES (3, 1, 9, 1), (3, 4, 10, 2), (3, 1, 11, 3), (3, 4, 20, 4);
  )"));
  const struct {
    const char* name;
    QStringList rows;
    QString pivot;
    QStringList fields;
    int records;
  } cases[] = {
      // Text headings compared by bytes in SQL: "AFRKEN" and "afrken" come as groups of their own.
      {"text without case",
       {"A.AreaID COLLATE BINARY AS AreaID"},
       "T.TimePeriod",
       {"AreaID", "2000-2002", "2001", "2001.0", "abc"},
       1},
      // The same number as an integer and as a real.
      {"numbers",
       {"CASE WHEN A.AreaNId = 1 THEN 7 ELSE 7.0 END AS N"},
       "T.TimePeriod",
       {"N", "2000-2002", "2001", "2001.0", "abc"},
       1},
      // Pivots 2001 (integer) and 2001.0 (real) are one column, named as VB writes the number.
      {"numeric pivots", {"A.AreaNId"}, "CASE WHEN A.AreaNId = 1 THEN 2001 ELSE 2001.0 END", {"AreaNId", "2001"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrosstabSpec spec = Spec();
    spec.rows = c.rows;
    spec.pivot = c.pivot;
    spec.value = "D.Datavalue";
    spec.params = {3};
    Recordset rs = Crosstab(*cn_, spec);
    ASSERT_TRUE(rs.IsOpen()) << rs.LastError().description.toStdString();
    EXPECT_EQ(rs.FieldNames(), c.fields);
    EXPECT_EQ(rs.RecordCount(), c.records);
  }
}

// Two groups that make one row may both fill a cell: the later group's value stands, and the
// cells only one of them fills keep theirs.
TEST_F(CrosstabTest, CellsOfGroupsMadeOneRowKeepTheLaterValue) {
  ASSERT_TRUE(cn_->ExecuteScript(R"(
    INSERT INTO Area VALUES (4, 'afrken', 'kenya');
    INSERT INTO Data (IUSNId, AreaNId, TimePeriodNId, Datavalue) VALUES (3, 4, 9, 2), (3, 1, 9, 1), (3, 1, 10, 5),
      (3, 4, 11, NULL), (3, 1, 11, 6);
  )"));
  CrosstabSpec spec = Spec();
  spec.rows = {"A.AreaID COLLATE BINARY AS AreaID"};  // "AFRKEN" before "afrken"
  spec.value = "D.Datavalue";
  spec.params = {3};
  Recordset rs = Crosstab(*cn_, spec);
  ASSERT_TRUE(rs.IsOpen()) << rs.LastError().description.toStdString();
  EXPECT_EQ(rs.FieldNames(), (QStringList{"AreaID", "2000-2002", "2001", "abc"}));
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Value("AreaID").toString(), "AFRKEN");
  EXPECT_EQ(Cell(rs, "2001"), "2");
  EXPECT_EQ(Cell(rs, "2000-2002"), "5");
  EXPECT_EQ(Cell(rs, "abc"), "null");
}

TEST_F(CrosstabTest, ErrorsAndEmptyResults) {
  CrosstabSpec spec = Spec();
  spec.params = {42};
  Recordset rs = Crosstab(*cn_, spec);
  ASSERT_TRUE(rs.IsOpen());
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(rs.FieldNames(), (QStringList{"AreaID", "Name"}));

  spec.from = "FROM NoSuchTable";
  rs = Crosstab(*cn_, spec);
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(rs.LastError().code, ErrorCode::TableNotFound);

  spec.rows.clear();
  EXPECT_FALSE(Crosstab(*cn_, spec).IsOpen());
}

// Rows read once with more columns than the headings, pivoted on some of them in any order,
// give what the statement grouped by those headings gives: the same columns, rows in the same
// order, the same cells; case variants of a heading make one row. Of the rows of one cell the
// first read is kept.
TEST_F(CrosstabTest, RowsReadOncePivotAsTheStatementOnTheirHeadings) {
  ASSERT_TRUE(cn_->ExecuteScript(R"(
    INSERT INTO Area VALUES (4, 'AAA', 'Zambia'), (5, 'afrken', 'KENYA');
    INSERT INTO Data (IUSNId, AreaNId, TimePeriodNId, Datavalue, FootNoteNId) VALUES
      (1, 4, 9, 7, NULL), (1, 4, 12, 8, 3), (1, 5, 11, 9, NULL);
  )"));
  const auto dump = [](Recordset rs) {
    QStringList out{rs.FieldNames().join('|')};
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      QStringList cells;
      for (int c = 0; c < rs.FieldCount(); ++c) cells << (rs.IsNull(c) ? "null" : rs.Value(c).toString());
      out << cells.join('|');
    }
    return out;
  };
  CrosstabSpec all = Spec();
  const QStringList rows = {"A.AreaName AS Name", "A.AreaID", "CAST(D.IUSNId AS TEXT) AS Ius"};
  all.rows = rows;
  all.from += " ORDER BY D.RowNId";
  CrosstabRows read;
  ASSERT_TRUE(ReadCrosstabRows(*cn_, all, read)) << cn_->LastError().description.toStdString();
  EXPECT_EQ(read.names, (QStringList{"Name", "AreaID", "Ius"}));
  EXPECT_EQ(read.rows(), 10);
  const std::vector<std::vector<int>> cases = {{0}, {1}, {0, 1}, {1, 0}, {2, 1}, {1, 2, 0}};
  for (const std::vector<int>& headings : cases) {
    CrosstabSpec spec = Spec();
    spec.rows.clear();
    for (int h : headings) spec.rows << rows[h];
    const QStringList want = dump(Crosstab(*cn_, spec));
    EXPECT_EQ(dump(Crosstab(read, headings)), want) << spec.rows.join(", ").toStdString();
  }
  EXPECT_FALSE(Crosstab(read, {}).IsOpen());

  // Rows of one cell: the first read stays.
  const QStringList byIus = dump(Crosstab(read, {2}));
  EXPECT_EQ(byIus[0], "Ius|<>|2000-2002|2001|abc|ABd");
  EXPECT_EQ(byIus[1], "1|1|12.5|12{{}}7|4{{}}2|5");  // Uganda read before Zambia and KENYA

  CrosstabSpec bad = Spec();
  bad.from = "FROM NoSuchTable";
  EXPECT_FALSE(ReadCrosstabRows(*cn_, bad, read));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::TableNotFound);
}

// One indicator of the sample database over all its areas and periods, as the table wizard
// asks for it, checked cell by cell against a plain query of the same rows.
TEST(CrosstabSample, OneIndicatorOverAreasAndPeriods) {
  const QString sample = qEnvironmentVariable("QUORVEL_APP_TEMPLATE") + "/Data/Sample.mdb";
  ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
  auto cn = Connection::Open(sample, Connection::Mode::ReadOnly);
  ASSERT_TRUE(cn->IsOpen());
  const QString from =
      "FROM Data AS D INNER JOIN Area_en AS A ON A.AreaNId = D.AreaNId "
      "INNER JOIN TimePeriod AS T ON T.TimePeriodNId = D.TimePeriodNId "
      "WHERE D.IUSNId = ? AND D.SourceNId = ?";
  CrosstabSpec spec;
  spec.rows = {"A.AreaID", "A.AreaName"};
  spec.pivot = "T.TimePeriod";
  spec.value =
      "IIf(\"IsNull\"(D.FootnoteNId) OR D.FootnoteNId = 0, D.Datavalue, "
      "JetConcat(D.Datavalue, '{{}}', D.FootnoteNId))";
  spec.from = from;
  spec.params = {4, 4};
  Recordset rs = Crosstab(*cn, spec);
  ASSERT_TRUE(rs.IsOpen()) << rs.LastError().description.toStdString();

  QMap<QString, QMap<QString, QString>> expected;  // area code -> period -> cell text
  QStringList periods;
  Recordset plain = cn->Query("SELECT A.AreaID, T.TimePeriod, D.Datavalue, D.FootnoteNId " + from, spec.params);
  for (; !plain.Eof(); plain.MoveNext()) {
    const QString period = plain.Value(1).toString();
    QString cell = vb::CStr(plain.Value(2));
    if (plain.Value(3).toLongLong() != 0) cell += "{{}}" + plain.Value(3).toString();
    expected[plain.Value(0).toString()][period] = cell;
    if (!periods.contains(period)) periods << period;
  }
  ASSERT_GT(periods.size(), 3);
  std::sort(periods.begin(), periods.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(rs.FieldNames(), QStringList({"AreaID", "AreaName"}) + periods);
  EXPECT_EQ(rs.RecordCount(), expected.size());

  int nulls = 0, footnoted = 0;
  QString previous;
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString area = rs.Value("AreaID").toString();
    EXPECT_LT(previous.compare(area, Qt::CaseInsensitive), 0);  // rows in row-heading order
    previous = area;
    for (const QString& period : periods) {
      const QVariant cell = rs.Value(period);
      const QString want = expected[area].value(period, "null");
      EXPECT_EQ(cell.isNull() ? "null" : vb::CStr(cell), want) << area.toStdString() << " " << period.toStdString();
      nulls += cell.isNull();
      footnoted += cell.toString().contains("{{}}");
    }
  }
  EXPECT_GT(nulls, 0);
  EXPECT_GT(footnoted, 0);
  // A whole value keeps no ".0" before its footnote ("123{{}}3", never "123.0{{}}3").
  EXPECT_EQ(
      cn->Scalar("SELECT JetConcat(Datavalue, '{{}}', FootnoteNId) FROM Data WHERE Datavalue = 123 AND FootnoteNId = 3")
          .toString(),
      "123{{}}3");
}

}  // namespace
