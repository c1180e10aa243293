/*
 * Checks SelectInto, which runs a SELECT and keeps its rows in a new table, and CreateTableLike,
 * which copies a table's definition with or without its rows. Every test gets a new in-memory
 * database whose "Area en" table holds two rows, so expected counts and key values follow from
 * those two. A call is judged by its boolean result, then by the connection's LastError, which is
 * read right after the failing call. The tables made are read back through the same connection
 * with Scalar and Declarations.
 */
#include <gtest/gtest.h>

#include "platform/sql/Catalog.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SelectInto.h"

using namespace qv::sql;

namespace {

class SelectIntoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cn_ = Connection::Open(":memory:", Connection::Mode::Create);
    ASSERT_TRUE(cn_->ExecuteScript(R"(
      CREATE TABLE "Area en" (AreaNId INTEGER PRIMARY KEY AUTOINCREMENT, AreaID TEXT COLLATE NOCASE NOT NULL UNIQUE,
                              AreaName VARCHAR(100) COLLATE NOCASE, Level INT, Value DOUBLE);
      INSERT INTO "Area en" (AreaID, AreaName, Level, Value) VALUES ('AFR', 'Africa', 1, 1.5), ('AFRKEN', 'Kenya', 2, 2);
    )"));
  }
  // "name type" for each column of a table.
  QStringList Declarations(const QString& table) {
    QStringList out;
    Recordset rs = cn_->Query("SELECT name, type FROM pragma_table_info(?)", {table});
    for (; !rs.Eof(); rs.MoveNext()) out << rs.Value(0).toString() + " " + rs.Value(1).toString();
    return out;
  }
  std::unique_ptr<Connection> cn_;
};

TEST_F(SelectIntoTest, WorkTablesKeepTextWithoutCase) {
  ASSERT_TRUE(
      SelectInto(*cn_, "_Work",
                 "SELECT AreaID, AreaName AS Name, Level, Value, 0.00 AS Datavalue, 'x' AS Flag, NULL AS Blank, "
                 "Level * 2 AS Twice FROM \"Area en\" WHERE Level >= ?",
                 {1}))
      << cn_->LastError().description.toStdString();
  // Source columns give their kind in plain form: VARCHAR(100) becomes TEXT, INT becomes INTEGER,
  // DOUBLE becomes REAL. A computed number is REAL even when its values are whole, as Twice is,
  // and a column holding just NULL gets no type.
  EXPECT_EQ(Declarations("_Work"), (QStringList{"AreaID TEXT", "Name TEXT", "Level INTEGER", "Value REAL",
                                                "Datavalue REAL", "Flag TEXT", "Blank ", "Twice REAL"}));
  // Flag comes from a literal and has no source column to take a collation from, yet 'X' must
  // still find 'x'.
  EXPECT_EQ(cn_->Scalar("SELECT count(*) FROM _Work WHERE AreaID = 'afrken' AND Name = 'KENYA' AND Flag = 'X'").toInt(),
            1);
  // Twice is 2 for this row. In an INTEGER column 2 / 3 would give 0.
  EXPECT_EQ(cn_->Scalar("SELECT Twice / 3 FROM _Work WHERE Level = 1").toDouble(),
            2.0 / 3);  // REAL, no integer division

  // An empty result still makes the table, with the columns of the sources.
  ASSERT_TRUE(SelectInto(*cn_, "_Empty", "SELECT AreaID, 1.5 AS v FROM \"Area en\" WHERE 0"));
  // AreaID takes its type from the source column, but the expression v has no row to show its
  // kind, so it stays untyped although 1.5 is a real number.
  EXPECT_EQ(Declarations("_Empty"), (QStringList{"AreaID TEXT", "v "}));
  // A column with no kind still compares text without case.
  ASSERT_TRUE(cn_->Execute("INSERT INTO _Empty VALUES ('a', 'Text')"));
  EXPECT_EQ(cn_->Scalar("SELECT count(*) FROM _Empty WHERE v = 'TEXT'").toInt(), 1);
}

TEST_F(SelectIntoTest, FailuresLeaveNothingBehind) {
  ASSERT_TRUE(SelectInto(*cn_, "_Work", "SELECT AreaID FROM \"Area en\""));
  // An existing target is refused, neither replaced nor added to: the count below is still 2.
  EXPECT_FALSE(SelectInto(*cn_, "_Work", "SELECT AreaID FROM \"Area en\""));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::TableExists);
  EXPECT_EQ(cn_->Scalar("SELECT count(*) FROM _Work").toInt(), 2);

  EXPECT_FALSE(SelectInto(*cn_, "_Bad", "SELECT * FROM Missing"));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::TableNotFound);
  // A row that fails half-way (CDbl of a text) leaves no table.
  EXPECT_FALSE(SelectInto(*cn_, "_Half", "SELECT AreaID, CDbl(AreaName) FROM \"Area en\""));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::DataTypeMismatch);
  EXPECT_FALSE(TableExists(*cn_, "_Half"));
}

TEST_F(SelectIntoTest, TableCopiesKeepKeysAndAutonumbers) {
  // The source is named in another case than it was created with and must still be found.
  ASSERT_TRUE(CreateTableLike(*cn_, "area EN", "Area_fr", true)) << cn_->LastError().description.toStdString();
  EXPECT_EQ(cn_->Scalar("SELECT count(*) FROM Area_fr WHERE AreaID = 'afr'").toInt(), 1);
  // The autonumber goes on counting and the unique key holds.
  ASSERT_TRUE(cn_->Execute("INSERT INTO Area_fr (AreaID, AreaName) VALUES ('ASI', 'Asie')"));
  // The copied rows keep numbers 1 and 2, so the next one is 3.
  EXPECT_EQ(cn_->LastInsertId(), 3);
  // 'asi' collides with 'ASI' only if the copy kept NOCASE together with the unique key.
  EXPECT_FALSE(cn_->Execute("INSERT INTO Area_fr (AreaID) VALUES ('asi')"));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::DuplicateKey);

  ASSERT_TRUE(CreateTableLike(*cn_, "Area_fr", "Area empty", false));
  EXPECT_EQ(cn_->Scalar("SELECT count(*) FROM \"Area empty\"").toInt(), 0);
  // This is a copy of a copy, so the declarations must survive two rounds unchanged.
  EXPECT_EQ(Declarations("Area empty"), Declarations("Area en"));

  EXPECT_FALSE(CreateTableLike(*cn_, "Nothing", "X", true));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::TableNotFound);
  EXPECT_FALSE(CreateTableLike(*cn_, "Area en", "Area_fr", true));
  EXPECT_EQ(cn_->LastError().code, ErrorCode::TableExists);
}

}  // namespace
