#include <gtest/gtest.h>

#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/ResultWindow.h"

using namespace qv::sql;

namespace {

// 1,003 areas inserted in a scrambled order, so only the query's ORDER BY puts them in order.
std::unique_ptr<Connection> AreasDatabase() {
  auto cn = Connection::Open(":memory:");
  EXPECT_TRUE(cn->Execute("CREATE TABLE Area (AreaNId INTEGER PRIMARY KEY, AreaID TEXT COLLATE NOCASE, Value REAL)"));
  EXPECT_TRUE(cn->Begin());
  for (int i = 0; i < 1003; ++i) {
    const int n = (i * 389) % 1003;  // 389 and 1003 are coprime: every n once
    EXPECT_TRUE(cn->Execute("INSERT INTO Area VALUES (?, ?, ?)",
                            {n + 1, QString("A%1").arg(n, 5, 10, QChar('0')), n % 7 ? QVariant(n / 2.0) : QVariant()}));
  }
  EXPECT_TRUE(cn->Commit());
  return cn;
}

int TempTables(Connection& cn) {
  return cn.Scalar("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'").toInt();
}

TEST(ResultWindow, ReadsPagesByPositionInTheQueryOrder) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  ResultWindow w(slot.Handle(), "SELECT AreaID, Value, AreaNId FROM Area WHERE AreaNId > ? ORDER BY AreaID DESC", {3},
                 50);
  ASSERT_TRUE(w.IsOpen()) << w.LastError().description.toStdString();
  EXPECT_EQ(w.RowCount(), 1000);
  EXPECT_EQ(w.PageCount(), 20);
  EXPECT_EQ(w.ColumnNames(), QStringList({"AreaID", "Value", "AreaNId"}));
  EXPECT_EQ(w.ColumnIndex("areanid"), 2);
  EXPECT_EQ(w.ColumnIndex("missing"), -1);

  // Any row, read in any order, is the row at that position of the ordered result.
  struct Case {
    qint64 row;
    QString id;
  };
  const Case cases[] = {{999, "A00003"}, {0, "A01002"},   {500, "A00502"},
                        {549, "A00453"}, {700, "A00302"}, {49, "A00953"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const ResultPage* page = w.PageAt(c.row);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->firstRow, c.row / 50 * 50);
    EXPECT_EQ(page->rows, 50);
    EXPECT_EQ(w.Value(c.row, 0).toString(), c.id);
  }
  EXPECT_EQ(w.CachedPages(), 4);  // rows 500 and 549 share a page, 0 and 49 too

  // Nulls stay null; numbers stay numbers.
  EXPECT_TRUE(w.Value(999 - 4, 1).isNull());  // AreaNId 8 holds n = 7
  EXPECT_DOUBLE_EQ(w.Value(999 - 3, 1).toDouble(), 3.0);
  // Out of range.
  EXPECT_EQ(w.Page(20), nullptr);
  EXPECT_EQ(w.PageAt(-1), nullptr);
  EXPECT_TRUE(w.Value(1000, 0).isNull());
  EXPECT_TRUE(w.Value(0, 3).isNull());
}

TEST(ResultWindow, TheLastPageIsShortAndAnEmptyResultHasNoPage) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  ResultWindow w(slot.Handle(), "SELECT AreaID FROM Area ORDER BY AreaID", {}, 100);
  ASSERT_TRUE(w.IsOpen());
  const ResultPage* last = w.Page(10);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->rows, 3);
  EXPECT_EQ(last->Value(2, 0).toString(), "A01002");

  ResultWindow none(slot.Handle(), "SELECT AreaID FROM Area WHERE 0 ORDER BY AreaID");
  ASSERT_TRUE(none.IsOpen());
  EXPECT_EQ(none.RowCount(), 0);
  EXPECT_EQ(none.Page(0), nullptr);
  EXPECT_EQ(none.ColumnCount(), 1);
}

TEST(ResultWindow, ABadQueryLeavesItClosedWithTheError) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  struct Case {
    const char* sql;
    int code;
  };
  const Case cases[] = {
      {"SELECT * FROM NoSuchTable ORDER BY 1", ErrorCode::TableNotFound},
      {"SELEC AreaID FROM Area", ErrorCode::SyntaxError},
      {"DELETE FROM Area", ErrorCode::SyntaxError},  // not a query: nothing is deleted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    ResultWindow w(slot.Handle(), c.sql);
    EXPECT_FALSE(w.IsOpen());
    EXPECT_EQ(w.LastError().code, c.code) << w.LastError().description.toStdString();
    EXPECT_EQ(w.Page(0), nullptr);
  }
  EXPECT_EQ(slot.Get()->Scalar("SELECT count(*) FROM Area").toInt(), 1003);
  EXPECT_EQ(TempTables(*slot.Get()), 0);
}

TEST(ResultWindow, KeepsOnlyTheMostRecentlyUsedPagesWithinItsLimit) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  ResultWindow w(slot.Handle(), "SELECT AreaID FROM Area ORDER BY AreaID", {}, 10);
  w.SetCacheLimit(3);
  for (qint64 p : {0, 1, 2, 0, 3}) ASSERT_NE(w.Page(p), nullptr);
  EXPECT_EQ(w.CachedPages(), 3);
  EXPECT_TRUE(w.IsCached(0));  // used again before page 3 came
  EXPECT_FALSE(w.IsCached(1));
  EXPECT_TRUE(w.IsCached(2));
  EXPECT_TRUE(w.IsCached(3));
  w.SetCacheLimit(0);
  for (qint64 p = 0; p < w.PageCount(); ++p) ASSERT_NE(w.Page(p), nullptr);
  EXPECT_EQ(w.CachedPages(), w.PageCount());
}

TEST(ResultWindow, ReadRowsCopiesAnyRangeWithoutCaching) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  ResultWindow w(slot.Handle(), "SELECT AreaNId, AreaID FROM Area ORDER BY AreaNId");
  QVector<QVariant> rows;
  EXPECT_EQ(w.ReadRows(998, 10, rows), 5);
  ASSERT_EQ(rows.size(), 10);
  EXPECT_EQ(rows[0].toInt(), 999);
  EXPECT_EQ(rows[9].toString(), "A01002");
  EXPECT_EQ(w.ReadRows(1003, 10, rows), 0);
  EXPECT_EQ(w.CachedPages(), 0);
}

// Scattered rows in any order, one column: in the order asked, a row outside the result null.
TEST(ResultWindow, ReadColumnTakesScatteredRowsInTheirOrder) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  ResultWindow w(slot.Handle(), "SELECT AreaID, AreaNId FROM Area ORDER BY AreaNId DESC");
  QVector<QVariant> ids;
  ASSERT_TRUE(w.ReadColumn({1002, 0, 500, 5000, 0}, 1, ids));
  ASSERT_EQ(ids.size(), 5);
  EXPECT_EQ(ids[0].toInt(), 1);
  EXPECT_EQ(ids[1].toInt(), 1003);
  EXPECT_EQ(ids[2].toInt(), 503);
  EXPECT_TRUE(ids[3].isNull());
  EXPECT_EQ(ids[4].toInt(), 1003);
  EXPECT_TRUE(w.ReadColumn({}, 1, ids));
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_FALSE(w.ReadColumn({1}, 2, ids));
  EXPECT_EQ(w.CachedPages(), 0);
}

TEST(ResultWindow, ItsTableGoesWithItAndAReplacedConnectionIsNeverReached) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  {
    ResultWindow w(slot.Handle(), "SELECT AreaID FROM Area ORDER BY AreaID");
    ASSERT_TRUE(w.IsOpen());
    EXPECT_EQ(TempTables(*slot.Get()), 1);
  }
  EXPECT_EQ(TempTables(*slot.Get()), 0);

  // A window outliving its connection: reads fail cleanly, and its end touches nothing.
  auto w = std::make_unique<ResultWindow>(slot.Handle(), "SELECT AreaID FROM Area ORDER BY AreaID");
  ASSERT_NE(w->Page(0), nullptr);
  ConnectionHandle old = slot.Handle();
  slot.Reset(AreasDatabase());
  EXPECT_EQ(old.Get(), nullptr);
  EXPECT_FALSE(old.IsCurrent());
  EXPECT_FALSE(w->IsOpen());
  EXPECT_EQ(w->Page(0), nullptr);
  EXPECT_EQ(w->CachedPages(), 0);
  EXPECT_EQ(w->LastError().code, ErrorCode::Generic);
  QVector<QVariant> rows;
  EXPECT_EQ(w->ReadRows(0, 5, rows), 0);
  w.reset();
  EXPECT_EQ(TempTables(*slot.Get()), 0);

  // A window over an empty slot, or one destroyed slot.
  ConnectionSlot empty;
  ResultWindow none(empty.Handle(), "SELECT 1");
  EXPECT_FALSE(none.IsOpen());
  auto gone = std::make_unique<ConnectionSlot>();
  gone->Reset(AreasDatabase());
  ResultWindow orphan(gone->Handle(), "SELECT AreaID FROM Area ORDER BY AreaID");
  gone.reset();
  EXPECT_FALSE(orphan.IsOpen());
  EXPECT_EQ(orphan.Page(0), nullptr);
}

// A block read with what it joins, through one statement kept between reads: the rows of the
// range in order with their joined columns, the result's columns named by position; the
// statement holds nothing between reads (the window's table can still go), a new text is
// prepared anew, a bad one fails with its error, and after the connection is replaced the kept
// statement is only ever finalized.
TEST(ResultWindow, ReadRowsThroughJoinsARangeInOneKeptStatement) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  ASSERT_TRUE(slot.Get()->Execute("CREATE TABLE Names (AreaNId INTEGER PRIMARY KEY, Name TEXT)"));
  ASSERT_TRUE(slot.Get()->Execute("INSERT INTO Names VALUES (1000, 'thousand'), (999, 'nine')"));
  auto w = std::make_unique<ResultWindow>(slot.Handle(), "SELECT AreaID, AreaNId FROM Area ORDER BY AreaNId");
  const QString sql =
      "SELECT W.rowid, W.{0}, N.Name FROM {W} AS W LEFT JOIN Names N ON N.AreaNId = W.{1}"
      " WHERE W.rowid BETWEEN ?1 AND ?2 ORDER BY W.rowid";
  QStringList rows;
  auto collect = [&rows](const Statement& st) {
    rows << QString("%1 %2 %3").arg(st.Value(0).toString(), st.Value(1).toString(), st.Value(2).toString());
  };
  EXPECT_EQ(w->ReadRowsThrough(sql, 997, 10, collect), 6);
  EXPECT_EQ(rows, QStringList({"998 A00997 ", "999 A00998 nine", "1000 A00999 thousand", "1001 A01000 ",
                               "1002 A01001 ", "1003 A01002 "}));
  rows.clear();
  EXPECT_EQ(w->ReadRowsThrough(sql, 0, 2, collect), 2);
  EXPECT_EQ(rows, QStringList({"1 A00000 ", "2 A00001 "}));
  EXPECT_EQ(w->ReadRowsThrough(sql, 1003, 2, collect), 0);
  // Nothing held between reads: the joined table can change and be dropped.
  EXPECT_TRUE(slot.Get()->Execute("UPDATE Names SET Name = 'one' WHERE AreaNId = 999"));
  rows.clear();
  EXPECT_EQ(w->ReadRowsThrough(sql, 998, 1, collect), 1);
  EXPECT_EQ(rows, QStringList({"999 A00998 one"}));
  rows.clear();
  EXPECT_EQ(w->ReadRowsThrough("SELECT W.rowid, W.{1}, 'x' FROM {W} AS W WHERE W.rowid BETWEEN ?1 AND ?2", 4, 1, collect), 1);
  EXPECT_EQ(rows, QStringList({"5 5 x"}));
  EXPECT_EQ(w->ReadRowsThrough("SELECT nothing FROM {W} WHERE rowid BETWEEN ?1 AND ?2", 0, 5, collect), -1);
  EXPECT_FALSE(w->LastError().ok());
  EXPECT_EQ(w->ReadRowsThrough(sql, 0, 1, collect), 1);
  EXPECT_TRUE(w->LastError().ok());
  EXPECT_TRUE(slot.Get()->Execute("DROP TABLE Names"));
  EXPECT_EQ(w->ReadRowsThrough(sql, 0, 1, collect), -1);
  w.reset();
  EXPECT_EQ(TempTables(*slot.Get()), 0);

  // The connection replaced after a read: the next read fails cleanly; nothing of the old one
  // is reached again (the sanitizers watch).
  w = std::make_unique<ResultWindow>(slot.Handle(), "SELECT AreaID, AreaNId FROM Area ORDER BY AreaNId");
  const QString plain = "SELECT W.rowid FROM {W} AS W WHERE W.rowid BETWEEN ?1 AND ?2";
  EXPECT_EQ(w->ReadRowsThrough(plain, 0, 3, [](const Statement&) {}), 3);
  slot.Reset(AreasDatabase());
  EXPECT_EQ(w->ReadRowsThrough(plain, 0, 3, [](const Statement&) {}), -1);
  EXPECT_FALSE(w->LastError().ok());
  w = std::make_unique<ResultWindow>(slot.Handle(), "SELECT AreaID FROM Area ORDER BY AreaID");
  EXPECT_EQ(w->ReadRowsThrough(plain, 0, 3, [](const Statement&) {}), 3);
  slot.Reset();
  w.reset();
}

// Lookups by key through statements kept beside the block's, run from inside a block read as
// the data grid runs them: each row's own answer; more lookup texts than are kept at once; the
// running block statement neither restarted by a nested read of its own text nor dropped to
// make room; a failing lookup reported while the block read goes on; a replaced connection.
TEST(ResultWindow, ReadThroughLooksUpByKeyFromInsideABlockRead) {
  ConnectionSlot slot;
  slot.Reset(AreasDatabase());
  ASSERT_TRUE(slot.Get()->Execute("CREATE TABLE Names (AreaNId INTEGER, Name TEXT)"));
  ASSERT_TRUE(slot.Get()->Execute("INSERT INTO Names VALUES (3, 'three'), (5, 'five'), (5, 'five again')"));
  ResultWindow w(slot.Handle(), "SELECT AreaID, AreaNId FROM Area ORDER BY AreaNId");
  const QString block = "SELECT W.rowid, W.{1} FROM {W} AS W WHERE W.rowid BETWEEN ?1 AND ?2 ORDER BY W.rowid";
  const QString name = "SELECT Name FROM Names WHERE AreaNId = ?1 LIMIT 1";
  QStringList got;
  int nestedOwn = 0, failed = 0;
  const int rows = w.ReadRowsThrough(block, 1, 5, [&](const Statement& st) {
    const QVariant key = st.Value(1);
    QString text;
    EXPECT_GE(w.ReadThrough(name, key, [&](const Statement& n) { text = n.Value(0).toString(); }), 0);
    // Ten other texts: more than are kept, none of them the running block's.
    for (int k = 0; k < 10; ++k)
      w.ReadThrough(QString("SELECT %1 + ?1").arg(k), key, [&](const Statement& n) {
        if (k == 9) text += QString(":%1").arg(n.Value(0).toInt());
      });
    nestedOwn += w.ReadRowsThrough(block, 0, 2, [](const Statement&) {}) == -1;
    failed += w.ReadThrough("SELECT Name FROM Missing WHERE AreaNId = ?1", key, [](const Statement&) {}) == -1;
    got << text;
  });
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(got, QStringList({":11", "three:12", ":13", "five:14", ":15"}));
  EXPECT_EQ(nestedOwn, 5);
  EXPECT_EQ(failed, 5);
  // The lookup's failure stays told after the block read that went on.
  EXPECT_FALSE(w.LastError().ok());
  EXPECT_EQ(w.ReadThrough(name, 5, [&](const Statement&) {}), 1);
  EXPECT_TRUE(w.LastError().ok());
  EXPECT_EQ(w.ReadThrough(name, 4, [&](const Statement&) {}), 0);
  EXPECT_EQ(w.ReadThrough(name, QVariant(), [&](const Statement&) {}), 0);
  // Nothing held between reads.
  EXPECT_TRUE(slot.Get()->Execute("DROP TABLE Names"));
  EXPECT_EQ(w.ReadThrough(name, 5, [&](const Statement&) {}), -1);
  slot.Reset(AreasDatabase());
  EXPECT_EQ(w.ReadThrough("SELECT ?1", 5, [&](const Statement&) {}), -1);
  EXPECT_FALSE(w.LastError().ok());
}

TEST(ConnectionSlot, EveryResetStartsANewGeneration) {
  ConnectionSlot slot;
  EXPECT_EQ(slot.Handle().Get(), nullptr);
  slot.Reset(Connection::Open(":memory:"));
  ConnectionHandle first = slot.Handle();
  ASSERT_NE(first.Get(), nullptr);
  EXPECT_TRUE(first.IsCurrent());
  slot.Reset(Connection::Open(":memory:"));
  ConnectionHandle second = slot.Handle();
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(second.Get(), slot.Get());
  slot.Reset();
  EXPECT_EQ(second.Get(), nullptr);
  EXPECT_EQ(slot.Get(), nullptr);
}

}  // namespace
