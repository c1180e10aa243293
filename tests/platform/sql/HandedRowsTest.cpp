// Rows handed to a statement where they stand: what SQLite reads of them is what they hold,
// Null texts included, and each row's rowid is its index.
#include <gtest/gtest.h>

#include <QByteArray>

#include <vector>

#include "platform/sql/Connection.h"
#include "platform/sql/HandedRows.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/RowView.h"

using namespace qv::sql;

namespace {

using Row = HandedRow<2, 1>;

}  // namespace

// The three rows cover two plain texts, a non-ASCII name and a Null name, read first by an INSERT
// and then by a join over the same view.
TEST(HandedRows, AStatementReadsTheRowsAsHanded) {
  auto cn = Connection::Open(":memory:", Connection::Mode::Create);
  ASSERT_TRUE(cn && cn->IsOpen());
  ASSERT_TRUE(cn->Execute("CREATE TABLE T (Code TEXT, Name TEXT, Value REAL)"));
  // The counts, two texts and one number, match the `Row` type above, and the column list names
  // the texts before the number.
  ASSERT_TRUE(DeclareHandedTable(*cn, "qv_pairs", "Code, Name, Value", 2, 1));
  const QByteArray codes[] = {"001", "002", "0030"}, names[] = {"North", "Süd"};
  std::vector<Row> rows(3);
  rows[0] = {{codes[0], names[0]}, {1.5}};
  rows[1] = {{codes[1], names[1]}, {-2}};
  rows[2] = {{codes[2], QByteArrayView()}, {0}};  // a Null name
  // This one view is bound to both statements below, so `rows` and the arrays its texts come from
  // stay in place and unchanged until the join has been read.
  const HandedRowsView view = Hand(rows);
  Statement st = cn->Prepare("INSERT INTO T SELECT Code, Name, Value FROM qv_pairs(?)");
  ASSERT_TRUE(BindHandedRows(st, 1, view));
  ASSERT_TRUE(st.Execute()) << st.LastError().description.toStdString();
  Recordset rs = cn->Query("SELECT Code, Name, Value, Name IS NULL FROM T ORDER BY rowid");
  // A Null name reads as an empty string through toString(), so "" alone would not tell Null from
  // an empty text; the fourth column, Name IS NULL, does.
  const char* const want[3][3] = {{"001", "North", "1.5"}, {"002", "Süd", "-2"}, {"0030", "", "0"}};
  for (int r = 0; r < 3; ++r, rs.MoveNext()) {
    ASSERT_FALSE(rs.Eof()) << r;
    EXPECT_EQ(rs.Value(0).toString(), QString::fromUtf8(want[r][0])) << r;
    EXPECT_EQ(rs.Value(1).toString(), QString::fromUtf8(want[r][1])) << r;
    EXPECT_EQ(rs.Value(2).toDouble(), QByteArray(want[r][2]).toDouble()) << r;
    EXPECT_EQ(rs.Value(3).toInt(), r == 2 ? 1 : 0) << r;
  }
  EXPECT_TRUE(rs.Eof());

  // A join reads against them, each row known by its index.
  Statement join = cn->Prepare("SELECT j.rowid, T.Name FROM qv_pairs(?) AS j JOIN T ON T.Code = j.Code ORDER BY 1");
  // ORDER BY 1 sorts on the handed rowid, so the expected order does not hang on which side of the
  // join SQLite loops over first.
  ASSERT_TRUE(BindHandedRows(join, 1, view));
  std::vector<qint64> indexes;
  while (join.Next()) indexes.push_back(RowView(join).Int64(0));
  // Indexes count from 0, while the rowids SQLite gave the rows of T count from 1, so 0, 1, 2 can
  // only have come from the handed side.
  EXPECT_EQ(indexes, (std::vector<qint64>{0, 1, 2}));
}

TEST(HandedRows, WithoutItsRowsTheTableCannotBeRead) {
  auto cn = Connection::Open(":memory:", Connection::Mode::Create);
  ASSERT_TRUE(cn && cn->IsOpen());
  ASSERT_TRUE(DeclareHandedTable(*cn, "qv_pairs", "Code, Name, Value", 2, 1));
  // Without the argument it is the preparation that fails, before any step is run.
  EXPECT_FALSE(cn->Prepare("SELECT Code FROM qv_pairs").IsValid());
}
