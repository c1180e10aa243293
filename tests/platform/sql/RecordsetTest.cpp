/*
 * Exercises a recordset through its cursor, field lookups, searches, sorts and filters, then
 * through rows read from an in-memory SQLite database. The earlier tests share one five-row table
 * whose values are picked to hit case folding, Null and non-ASCII text. Steps inside a test are
 * order-dependent: each move or search starts from the cursor position left by the one before, so
 * inserting or reordering a call can change later expectations.
 */
#include <gtest/gtest.h>

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

using namespace qv::sql;

namespace {

// Each AreaNId is the row's zero-based position plus one, so reading it back tells where the
// cursor stands.
Recordset Areas() {
  return Recordset({"AreaNId", "AreaID", "AreaName"}, {
                                                          {1, "AFR", "Africa"},
                                                          {2, "AFRKEN", "kenya"},
                                                          {3, "AFRUGA", "Uganda"},
                                                          {4, "ASI", QVariant()},
                                                          {5, "AFRETH", "Éthiopie"},
                                                      });
}

// Takes the recordset by value, so walking it to the end leaves the caller's cursor where it was.
QStringList Ids(Recordset rs) {
  QStringList out;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) out << rs.Value("AreaID").toString();
  return out;
}

TEST(Recordset, MovesLikeAnAdoRecordset) {
  Recordset rs = Areas();
  ASSERT_TRUE(rs.IsOpen());
  EXPECT_FALSE(rs.Bof());
  EXPECT_FALSE(rs.Eof());
  EXPECT_EQ(rs.RecordCount(), 5);
  EXPECT_EQ(rs.Value(1).toString(), "AFR");
  rs.MoveLast();
  EXPECT_EQ(rs.Value("areaid").toString(), "AFRETH");
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  // With no current record, a read gives a null value and sets the error.
  EXPECT_TRUE(rs.Value(0).isNull());
  EXPECT_EQ(rs.LastError().code, ErrorCode::NoCurrentRecord);
  rs.MoveNext();  // past EOF: stays there with an error
  EXPECT_TRUE(rs.Eof());
  // One step back from EOF lands on the last row, just as one step forward from BOF lands on the
  // first.
  rs.MovePrevious();
  EXPECT_EQ(rs.Value(0).toInt(), 5);
  rs.MoveFirst();
  rs.MovePrevious();
  EXPECT_TRUE(rs.Bof());
  EXPECT_FALSE(rs.Eof());
  rs.MoveNext();
  EXPECT_EQ(rs.Value(0).toInt(), 1);

  // Field lookups: by index, by name without case, unknown names, Null.
  EXPECT_EQ(rs.FieldIndex("AREANAME"), 2);
  EXPECT_EQ(rs.FieldIndex("nothing"), -1);
  EXPECT_TRUE(rs.Value("nothing").isNull());
  EXPECT_EQ(rs.LastError().code, ErrorCode::ItemNotFound);
  // Positions count from zero, so 3 is the fourth row, ASI, whose name is Null.
  rs.SetAbsolutePosition(3);
  EXPECT_TRUE(rs.IsNull("AreaName"));

  Recordset empty({"a"}, {});
  EXPECT_TRUE(empty.Bof());
  EXPECT_TRUE(empty.Eof());
  EXPECT_EQ(empty.RecordCount(), 0);
  Recordset closed;
  EXPECT_FALSE(closed.IsOpen());
  EXPECT_TRUE(closed.Eof());
}

TEST(Recordset, FindsForwardAndBackwardWithoutCase) {
  Recordset rs = Areas();
  EXPECT_TRUE(rs.Find("AreaName", "UGANDA"));
  EXPECT_EQ(rs.Value("AreaNId").toInt(), 3);
  EXPECT_TRUE(rs.Find("AreaName", "uganda"));  // the current record matches itself
  EXPECT_EQ(rs.AbsolutePosition(), 2);
  // The third argument picks the direction and the fourth skips the current record. Uganda occurs
  // once, so skipping it runs the search off the end.
  EXPECT_FALSE(rs.Find("AreaName", "uganda", true, true));
  EXPECT_TRUE(rs.Eof());
  rs.MoveLast();
  EXPECT_TRUE(rs.Find("AreaNId", "2", false));  // text that reads as the number
  EXPECT_EQ(rs.Value("AreaID").toString(), "AFRKEN");
  EXPECT_FALSE(rs.Find("AreaNId", 99, false));
  EXPECT_TRUE(rs.Bof());
  // The failed backward search left the cursor at BOF, so it is put back on a row first.
  rs.MoveFirst();
  EXPECT_TRUE(rs.Find("AreaName", QVariant()));
  EXPECT_EQ(rs.Value("AreaID").toString(), "ASI");
  EXPECT_TRUE(rs.Find("AreaName", "éTHIOPIE"));  // case folded beyond ASCII
  rs.MoveFirst();
  // AFR also has a three-character ID, but its name is set, so only ASI meets both conditions.
  EXPECT_TRUE(rs.Find([](const Record& r) { return r.Value("AreaID").toString().size() == 3 && r.IsNull(2); }));
  EXPECT_EQ(rs.Value(0).toInt(), 4);
  EXPECT_FALSE(rs.Find("NoField", 1));
  EXPECT_EQ(rs.LastError().code, ErrorCode::ItemNotFound);
}

TEST(Recordset, DisconnectedCopyFiltersAndSortsOnItsOwn) {
  Recordset all = Areas();
  // Parks the source on its last row before copying, so the closing checks can show that work on
  // the copy did not move it.
  all.MoveLast();
  Recordset copy = all;
  // Text without case; accented letters by code point, after the plain ones; Null first.
  ASSERT_TRUE(copy.Sort("AreaName DESC"));
  EXPECT_EQ(Ids(copy), (QStringList{"AFRETH", "AFRUGA", "AFRKEN", "AFR", "ASI"}));
  ASSERT_TRUE(copy.Sort("[AreaName]"));
  EXPECT_EQ(Ids(copy), (QStringList{"ASI", "AFR", "AFRKEN", "AFRUGA", "AFRETH"}));
  copy.SetFilter([](const Record& r) { return r.Value("AreaID").toString().startsWith("AFR"); });
  EXPECT_EQ(copy.RecordCount(), 4);
  EXPECT_EQ(Ids(copy), (QStringList{"AFR", "AFRKEN", "AFRUGA", "AFRETH"}));
  ASSERT_TRUE(copy.Sort("areaid desc"));  // sorting keeps the filter
  EXPECT_EQ(Ids(copy), (QStringList{"AFRUGA", "AFRKEN", "AFRETH", "AFR"}));
  ASSERT_TRUE(copy.SetFilter("AreaName", "KENYA"));
  EXPECT_EQ(Ids(copy), QStringList{"AFRKEN"});
  copy.SetFilter([](const Record&) { return false; });
  EXPECT_TRUE(copy.Bof() && copy.Eof());
  copy.ClearFilter();
  EXPECT_EQ(copy.RecordCount(), 5);
  // One unknown field fails the sort, even though the first field exists.
  EXPECT_FALSE(copy.Sort("AreaName, Bogus"));
  EXPECT_EQ(copy.LastError().code, ErrorCode::ItemNotFound);
  ASSERT_TRUE(copy.Sort(""));
  EXPECT_EQ(Ids(copy), (QStringList{"AFR", "AFRKEN", "AFRUGA", "ASI", "AFRETH"}));

  // The recordset the copy was made from keeps its order, count and position.
  EXPECT_EQ(all.RecordCount(), 5);
  EXPECT_EQ(all.Value(0).toInt(), 5);
  EXPECT_EQ(all.Column("AreaNId"), (QVariantList{1, 2, 3, 4, 5}));
}

TEST(Recordset, SortsMixedValuesNumbersBeforeText) {
  Recordset rs({"v"}, {{"b"}, {10}, {QVariant()}, {2.5}, {"A"}, {2}});
  ASSERT_TRUE(rs.Sort("v"));
  QStringList seen;
  // There is no MoveFirst here, so the loop also relies on Sort leaving the cursor on the first
  // row.
  for (; !rs.Eof(); rs.MoveNext()) seen << (rs.IsNull(0) ? "null" : rs.Value(0).toString());
  EXPECT_EQ(seen, (QStringList{"null", "2", "2.5", "10", "A", "b"}));
}

TEST(Recordset, ReadsQueryResults) {
  auto cn = Connection::Open(":memory:", Connection::Mode::Create);
  ASSERT_TRUE(
      cn->ExecuteScript("CREATE TABLE t (id INTEGER, name TEXT, v REAL, b BLOB);"
                        "INSERT INTO t VALUES (1, 'x', 1.5, x'00ff'), (2, NULL, NULL, NULL);"));
  Recordset rs = cn->Query("SELECT id AS Id, name, v, b FROM t ORDER BY id");
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.FieldNames(), (QStringList{"Id", "name", "v", "b"}));
  EXPECT_EQ(rs.Value("ID").typeId(), QMetaType::LongLong);
  EXPECT_EQ(rs.Value("v").typeId(), QMetaType::Double);
  // The explicit length is needed because the blob starts with a zero byte, where a plain C string
  // would end.
  EXPECT_EQ(rs.Value("b").toByteArray(), QByteArray("\x00\xff", 2));
  rs.MoveNext();
  EXPECT_TRUE(rs.IsNull("name") && rs.IsNull("v") && rs.IsNull("b"));
  Recordset none = cn->Query("SELECT * FROM t WHERE id > 5");
  // A query without rows still gives an open recordset, unlike a default-constructed one.
  EXPECT_TRUE(none.IsOpen());
  EXPECT_TRUE(none.Bof() && none.Eof());
}

}  // namespace
