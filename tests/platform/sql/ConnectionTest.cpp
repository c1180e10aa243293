#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "platform/sql/Catalog.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"
#include "support/SlowDown.h"

using namespace qv::sql;

namespace {

class SqlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tmp_.isValid()); }
  QString path(const QString& name) const { return tmp_.path() + "/" + name; }
  // A new database with one table of areas.
  std::unique_ptr<Connection> MakeDb(const QString& name) {
    auto cn = Connection::Open(path(name), Connection::Mode::Create);
    EXPECT_TRUE(cn && cn->IsOpen());
    EXPECT_TRUE(cn->ExecuteScript(
        "CREATE TABLE Area (AreaNId INTEGER PRIMARY KEY AUTOINCREMENT, AreaID TEXT COLLATE NOCASE, "
        "AreaName TEXT COLLATE NOCASE, AreaLevel INTEGER);"
        "INSERT INTO Area (AreaID, AreaName, AreaLevel) VALUES ('AFR', 'Africa', 1), ('AFRKEN', 'Kenya', 2), "
        "('AFRUGA', 'Uganda', 2);"));
    return cn;
  }
  QTemporaryDir tmp_;
};

TEST_F(SqlTest, OpenHasThreeOutcomesAndNeverCreatesByAccident) {
  EXPECT_EQ(Connection::Open(""), nullptr);
  EXPECT_EQ(Connection::Open("   "), nullptr);

  auto missing = Connection::Open(path("missing.mdb"));
  ASSERT_NE(missing, nullptr);
  EXPECT_FALSE(missing->IsOpen());
  EXPECT_EQ(missing->LastError().code, ErrorCode::Generic);
  EXPECT_FALSE(QFile::exists(path("missing.mdb")));
  auto missingRo = Connection::Open(path("missing.mdb"), Connection::Mode::ReadOnly);
  EXPECT_FALSE(missingRo->IsOpen());
  EXPECT_FALSE(QFile::exists(path("missing.mdb")));

  // A statement on an unopened connection fails cleanly.
  EXPECT_FALSE(missing->Execute("SELECT 1"));
  EXPECT_FALSE(missing->Query("SELECT 1").IsOpen());

  MakeDb("Real.mdb");
  auto open = Connection::Open(path("Real.mdb"));
  ASSERT_TRUE(open->IsOpen());
  // Names are matched without case, as the old file system did.
  auto otherCase = Connection::Open(path("REAL.MDB"));
  EXPECT_TRUE(otherCase->IsOpen());
  EXPECT_FALSE(QFile::exists(path("REAL.MDB")));
}

TEST_F(SqlTest, FilesThatAreNoDatabaseGiveAnUnopenedConnection) {
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"text.mdb", "just some text, not a database at all"},
      {"jet.mdb", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0')},
      {"cut.mdb", QByteArray("SQLite format 3\0", 16) + QByteArray(10, '\x07')},
      {"empty.mdb", QByteArray()},
  };
  for (const auto& c : cases) {
    QFile f(path(c.name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    f.close();
    auto cn = Connection::Open(path(c.name));
    ASSERT_NE(cn, nullptr) << c.name;
    EXPECT_FALSE(cn->IsOpen()) << c.name;
    EXPECT_EQ(cn->LastError().code, ErrorCode::Generic) << c.name;
    EXPECT_FALSE(cn->LastError().description.isEmpty()) << c.name;
  }
  EXPECT_TRUE(IsJetFile(path("jet.mdb")));
  EXPECT_EQ(QFileInfo(path("empty.mdb")).size(), 0);  // left as it was
  EXPECT_TRUE(Connection::Open(path("empty.mdb"), Connection::Mode::Create)->IsOpen());
  EXPECT_FALSE(IsSQLiteFile(path("jet.mdb")));

  // A file the user may not read.
  MakeDb("locked.mdb");
  QFile::setPermissions(path("locked.mdb"), QFileDevice::Permissions());
  if (!QFile(path("locked.mdb")).open(QIODevice::ReadOnly)) {  // root reads everything
    EXPECT_FALSE(Connection::Open(path("locked.mdb"))->IsOpen());
  }
}

TEST_F(SqlTest, ExecuteAndQueryWithBoundValues) {
  auto cn = MakeDb("a.mdb");
  // A value with quotes and a NUL goes through as it is, never into the SQL text.
  const QString nasty = "O'Brien\"; DROP TABLE Area; --";
  ASSERT_TRUE(cn->Execute("INSERT INTO Area (AreaID, AreaName, AreaLevel) VALUES (?, ?, ?)", {"XYZ", nasty, 3}));
  EXPECT_EQ(cn->LastInsertId(), 4);
  Recordset rs = cn->Query("SELECT AreaName FROM Area WHERE AreaID = :id", QVariantMap{{"id", "xyz"}});
  ASSERT_TRUE(rs.IsOpen());
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Value("areaname").toString(), nasty);

  qint64 changed = 0;
  ASSERT_TRUE(cn->Execute("UPDATE Area SET AreaLevel = AreaLevel + 1 WHERE AreaLevel = ?", {2}, &changed));
  EXPECT_EQ(changed, 2);

  // Null, an empty text, a real and a flag keep their kinds.
  ASSERT_TRUE(cn->Execute("CREATE TABLE V (a, b, c, d)"));
  ASSERT_TRUE(cn->Execute("INSERT INTO V VALUES (?, ?, ?, ?)", {QVariant(), QString(), 2.5, true}));
  rs = cn->Query("SELECT a, b, c, d, typeof(b) FROM V");
  EXPECT_TRUE(rs.IsNull(0));
  EXPECT_FALSE(rs.IsNull(1));
  EXPECT_EQ(rs.Value(1).toString(), "");
  EXPECT_EQ(rs.Value(4).toString(), "text");
  EXPECT_EQ(rs.Value(2).toDouble(), 2.5);
  EXPECT_EQ(rs.Value(3).toLongLong(), 1);

  // A prepared statement runs many times; rows stream one by one.
  Statement ins = cn->Prepare("INSERT INTO V (a) VALUES (?)");
  ASSERT_TRUE(ins.IsValid());
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(ins.Bind(1, i));
    ASSERT_TRUE(ins.Execute());
    ins.Reset();
  }
  Statement sel = cn->Prepare("SELECT a FROM V WHERE a IS NOT NULL ORDER BY a");
  qlonglong sum = 0;
  int n = 0;
  while (sel.Next()) {
    sum += sel.Value(0).toLongLong();
    ++n;
  }
  EXPECT_EQ(n, 5);
  EXPECT_EQ(sum, 10);
  EXPECT_EQ(cn->Scalar("SELECT count(*) FROM V WHERE a > ?", {2}).toInt(), 2);
}

TEST_F(SqlTest, ErrorsCarryJetNumbers) {
  auto cn = MakeDb("e.mdb");
  const struct {
    const char* sql;
    int code;
  } cases[] = {
      {"SELECT * FROM NoSuchTable", ErrorCode::TableNotFound},
      {"DELETE FROM _Data", ErrorCode::TableNotFound},
      {"DROP TABLE _Data", ErrorCode::NoSuchTableToDrop},
      {"  drop table [_Data]", ErrorCode::NoSuchTableToDrop},
      {"SELECT Bogus FROM Area", ErrorCode::MissingParameter},
      {"SELECT \"Bogus\" FROM Area", ErrorCode::MissingParameter},
      {"SELECT AreaID FROM Area WHERE AreaName = \"Kenya\"", ErrorCode::MissingParameter},
      {"SELEC * FROM Area", ErrorCode::SyntaxError},
      {"SELECT 1; SELECT 2", ErrorCode::SyntaxError},
      {"", ErrorCode::SyntaxError},
      {"CREATE TABLE Area (x)", ErrorCode::TableExists},
      {"INSERT INTO Area (AreaNId) VALUES (1)", ErrorCode::DuplicateKey},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(cn->Execute(c.sql)) << c.sql;
    EXPECT_EQ(cn->LastError().code, c.code) << c.sql << " : " << cn->LastError().description.toStdString();
  }
  EXPECT_TRUE(cn->Execute("SELECT 1"));
  EXPECT_TRUE(cn->LastError().ok());
  Recordset rs = cn->Query("SELECT * FROM Missing");
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(rs.LastError().code, ErrorCode::TableNotFound);
  EXPECT_TRUE(IsMissingTable(rs.LastError()));

  auto ro = Connection::Open(path("e.mdb"), Connection::Mode::ReadOnly);
  EXPECT_FALSE(ro->Execute("DELETE FROM Area"));
  EXPECT_EQ(ro->LastError().code, ErrorCode::ReadOnly);
}

TEST_F(SqlTest, AttachReadOnlyAndReadWrite) {
  MakeDb("user's data #1.mdb");  // characters that mean something in a URI
  MakeDb("sel.mdb");
  auto cn = MakeDb("work.mdb");
  ASSERT_TRUE(cn->Attach(path("user's data #1.mdb"), "usr", true)) << cn->LastError().description.toStdString();
  ASSERT_TRUE(cn->Attach(path("sel.mdb"), "sel", false));
  EXPECT_EQ(cn->Scalar("SELECT count(*) FROM usr.Area").toInt(), 3);
  EXPECT_FALSE(cn->Execute("DELETE FROM usr.Area"));
  EXPECT_EQ(cn->LastError().code, ErrorCode::ReadOnly);
  EXPECT_TRUE(cn->Execute("DELETE FROM sel.Area"));
  EXPECT_EQ(Connection::Open(path("sel.mdb"))->Scalar("SELECT count(*) FROM Area").toInt(), 0);
  EXPECT_EQ(Connection::Open(path("user's data #1.mdb"))->Scalar("SELECT count(*) FROM Area").toInt(), 3);

  EXPECT_FALSE(cn->Attach(path("absent.mdb"), "x", false));
  EXPECT_FALSE(QFile::exists(path("absent.mdb")));
  EXPECT_TRUE(cn->Detach("usr"));
}

TEST_F(SqlTest, CatalogListsTablesWithTheirKinds) {
  auto cn = MakeDb("c.mdb");
  ASSERT_TRUE(
      cn->ExecuteScript("CREATE TABLE language (x); CREATE VIEW Linked AS SELECT * FROM Area;"
                        "CREATE TEMP VIEW TempLink AS SELECT * FROM Area;"));
  QStringList seen;
  for (const TableInfo& t : Tables(*cn)) seen << t.name + ":" + t.type;
  EXPECT_EQ(seen, (QStringList{"Area:TABLE", "language:TABLE", "Linked:VIEW", "sqlite_sequence:SYSTEM TABLE"}));
  EXPECT_TRUE(TableExists(*cn, "LANGUAGE"));
  EXPECT_FALSE(TableExists(*cn, "Linked"));
  EXPECT_FALSE(TableExists(*cn, "TempLink"));
  EXPECT_EQ(Tables(*cn, "temp").size(), 1);
  EXPECT_EQ(Columns(*cn, "area"), (QStringList{"AreaNId", "AreaID", "AreaName", "AreaLevel"}));
  EXPECT_TRUE(Columns(*cn, "Nothing").isEmpty());
}

TEST(SqlQuote, IdentifiersAndValues) {
  EXPECT_EQ(QuoteIdentifier("Area_en"), "\"Area_en\"");
  EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(QuoteIdentifier(QString("a") + QChar(0) + "b"), "\"ab\"");
  EXPECT_EQ(QuoteValue(QVariant()), "NULL");
  EXPECT_EQ(QuoteValue("O'Brien"), "'O''Brien'");
  EXPECT_EQ(QuoteValue(42), "42");
  EXPECT_EQ(QuoteValue(true), "1");
  EXPECT_EQ(QuoteValue(QByteArray("\x01\xff", 2)), "X'01ff'");
  // Whatever the text, the quoted forms read back as the same name and value.
  auto cn = Connection::Open(":memory:", Connection::Mode::Create);
  const QString odd = "we]ird \"name' ;--";
  ASSERT_TRUE(cn->Execute("CREATE TABLE " + QuoteIdentifier(odd) + " (v)"));
  ASSERT_TRUE(cn->Execute("INSERT INTO " + QuoteIdentifier(odd) + " VALUES (" + QuoteValue(odd) + ")"));
  EXPECT_EQ(cn->Scalar("SELECT v FROM " + QuoteIdentifier(odd)).toString(), odd);
  EXPECT_EQ(cn->Scalar("SELECT " + QuoteValue(0.1)).toDouble(), 0.1);
}

}  // namespace

// Names sort as a language does, without case; codes sorted without the collation keep bytes.
TEST_F(SqlTest, TheLanguageCollationOrdersNamesAsPeopleRead) {
  auto cn = MakeDb("names.mdb");
  ASSERT_TRUE(cn->ExecuteScript(
      "DELETE FROM Area; INSERT INTO Area (AreaID, AreaName) VALUES ('1', 'Czechia'), ('2', 'Côte d''Ivoire'), "
      "('3', 'zambia'), ('4', 'Åland'), ('5', 'Cuba'), ('6', 'cote'), ('7', 'Ecuador'), ('8', 'Égypte');"));
  QStringList names;
  for (Recordset rs = cn->Query("SELECT AreaName FROM Area ORDER BY AreaName COLLATE LANGUAGE"); !rs.Eof(); rs.MoveNext())
    names << rs.Value(0).toString();
  EXPECT_EQ(names, (QStringList{"Åland", "cote", "Côte d'Ivoire", "Cuba", "Czechia", "Ecuador", "Égypte", "zambia"}))
      << names.join(',').toStdString();
}

// A file whose pages were overwritten still opens (its schema is whole), but reading the table
// gives the error of a damaged database, which callers tell apart from other failures.
TEST_F(SqlTest, OverwrittenPagesGiveTheDamagedError) {
  qint64 root = 0, pageSize = 0;
  {
    auto cn = MakeDb("damaged.mdb");
    root = cn->Scalar("SELECT rootpage FROM sqlite_master WHERE name = 'Area'").toLongLong();
    pageSize = cn->Scalar("PRAGMA page_size").toLongLong();
  }
  QFile f(path("damaged.mdb"));
  ASSERT_TRUE(root > 1 && f.open(QIODevice::ReadWrite) && f.seek((root - 1) * pageSize));
  ASSERT_EQ(f.write(QByteArray(pageSize, '\xff')), pageSize);
  f.close();
  auto cn = Connection::Open(path("damaged.mdb"));
  ASSERT_TRUE(cn && cn->IsOpen());
  Recordset rs = cn->Query("SELECT AreaName FROM Area ORDER BY AreaName");
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_EQ(cn->LastError().code, ErrorCode::Damaged) << cn->LastError().description.toStdString();
  EXPECT_TRUE(IsDamaged(cn->LastError()));
  EXPECT_FALSE(cn->Execute("SELECT 1 FROM no_such_table"));
  EXPECT_FALSE(IsDamaged(cn->LastError()));
}

void AddSlowDown(Connection& cn) { qv::testsupport::AddSlowDown(cn.Handle()); }
const QString kSlowRows =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
    "SELECT i FROM n WHERE SlowDown(60) = 0";

// NOCASE is ours on every connection: it orders and matches exactly as SQLite's own does (the
// schema's indexes were built with that one), letters outside ASCII and zero bytes included.
TEST_F(SqlTest, OurNoCaseOrdersExactlyAsSQLitesOwn) {
  auto cn = MakeDb("nocase.mdb");
  sqlite3* plain = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
  const char* kTexts =
      "CREATE TABLE T (Id INTEGER PRIMARY KEY, Code TEXT COLLATE NOCASE);"
      "INSERT INTO T (Code) VALUES ('abc'), ('ABC'), ('Abd'), ('ab'), ('AB'), (''), ('a'), ('Z'), ('z'), ('_'), "
      "('['), ('`'), ('{'), ('001'), ('001002'), ('001A'), ('001a'), ('Öl'), ('öl'), ('Ol'), ('ÉTÉ'), ('été'), "
      "('Côte'), ('COTE'), (CAST(x'61006200' AS TEXT)), (CAST(x'61006300' AS TEXT)), (CAST(x'4100' AS TEXT)), "
      "(CAST(x'61' AS TEXT)), ('2004-2005'), ('2004'), (' a'), ('A '), (NULL);";
  ASSERT_TRUE(cn->ExecuteScript(kTexts));
  ASSERT_EQ(sqlite3_exec(plain, kTexts, nullptr, nullptr, nullptr), SQLITE_OK);
  // Every pair compared both ways, and the sorted order (ties kept apart by the key).
  const char* kOrder =
      "SELECT group_concat(a.Id || (CASE WHEN a.Code < b.Code THEN '<' WHEN a.Code = b.Code THEN '=' ELSE '>' END) "
      "|| b.Id, ' ') FROM T a, T b";
  const char* kSorted = "SELECT group_concat(Id, ' ') FROM (SELECT Id FROM T ORDER BY Code, Id)";
  const auto plainText = [plain](const char* sql) {
    sqlite3_stmt* st = nullptr;
    QString text;
    if (sqlite3_prepare_v2(plain, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return text;
  };
  for (const char* sql : {kOrder, kSorted}) {
    const QString ours = cn->Scalar(sql).toString();
    EXPECT_FALSE(ours.isEmpty());
    EXPECT_EQ(ours, plainText(sql)) << sql;
  }
  sqlite3_close(plain);
}

// The value order sorts exactly as the engine sorts the values themselves: Null first, numbers
// by value (whole numbers and reals compared exactly, -0 equal to 0), then texts byte by byte,
// then blobs, both directions, ties left in the order the engine leaves them; in a column
// without a type and in a REAL one (as the data values are), a sort held in memory and one
// written out in parts. Compared with a plain connection's ORDER BY on the same rows.
TEST_F(SqlTest, TheValueOrderSortsExactlyAsTheEngineSortsValues) {
  auto cn = MakeDb("values.mdb");
  sqlite3* plain = nullptr;
  ASSERT_EQ(sqlite3_open(path("values-plain.mdb").toUtf8().constData(), &plain), SQLITE_OK);
  // Every kind of value, each several times, in a scattered order.
  const char* kValues =
      "CREATE TABLE Kinds (K);"
      "INSERT INTO Kinds VALUES (NULL), (0), (0.0), (-0.0), (1), (1.0), (-1), (-1.5), (2.5), (0.1), (0.30000000000000004), "
      "(1e-300), (-1e-300), (1e308), (-1e308), (4.9e-324), (9007199254740992), (9007199254740993), "
      "(9007199254740992.0), (9007199254740994.0), (9223372036854775807), (-9223372036854775808), "
      "(9223372036854775807.0), (-9223372036854775808.0), (9223372036854775806), (1e19), (-1e19), (123456789012), "
      "(123456789012.5), (''), ('a'), ('A'), ('10'), ('9'), ('-1'), (CAST(x'610062' AS TEXT)), (x''), (x'00'), "
      "(x'ff');";
  const auto both = [&](const QString& sql) {
    ASSERT_TRUE(cn->ExecuteScript(sql)) << sql.toStdString();
    ASSERT_EQ(sqlite3_exec(plain, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
  };
  both(kValues);
  // 60,000 rows: enough for a sort written out in parts under a small page cache.
  for (const char* type : {"", "REAL"})
    both(QString("CREATE TABLE V%1 (Id INTEGER PRIMARY KEY, V %1); INSERT INTO V%1 (V) WITH RECURSIVE "
                 "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) SELECT (SELECT K FROM Kinds "
                 "WHERE rowid = 1 + (i * 7919) % (SELECT count(*) FROM Kinds)) FROM n;")
             .arg(type));
  const auto plainText = [plain](const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    QString text;
    if (sqlite3_prepare_v2(plain, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return text;
  };
  // Every pair of kinds compared both ways.
  const QString pairs =
      "SELECT group_concat(a.rowid || (CASE WHEN %1 < %2 THEN '<' WHEN %1 = %2 THEN '=' WHEN %1 > %2 THEN '>' "
      "ELSE '?' END) || b.rowid, ' ') FROM Kinds a, Kinds b";
  EXPECT_EQ(cn->Scalar(pairs.arg("ValueOrder(a.K) COLLATE VALUEORDER", "ValueOrder(b.K)")).toString().toStdString(),
            plainText(pairs.arg("a.K", "b.K").toUtf8()).toStdString());
  for (const char* store : {"MEMORY", "FILE"}) {
    both(QString("PRAGMA temp_store = %1; PRAGMA cache_size = 8;").arg(store));
    for (const char* table : {"V", "VREAL"})
      for (const char* direction : {"", " DESC"}) {
        SCOPED_TRACE(std::string(store) + " " + table + direction);
        const QString sorted = QString("SELECT group_concat(Id, ' ') FROM (SELECT Id FROM %1 ORDER BY %2%3)");
        const QString ours = cn->Scalar(sorted.arg(table, "ValueOrder(V) COLLATE VALUEORDER", direction)).toString();
        EXPECT_EQ(ours.count(' '), 59999);
        EXPECT_EQ(ours.toStdString(), plainText(sorted.arg(table, "V", direction).toUtf8()).toStdString());
      }
  }
  sqlite3_close(plain);
}

// A statement interrupted in its middle fails, and the database stands as before it (no table
// made, none of the rows inserted so far kept).
TEST_F(SqlTest, AnInterruptedStatementLeavesTheDatabaseAsItWas) {
  auto cn = MakeDb("interrupted.mdb");
  AddSlowDown(*cn);
  // The engine's progress handler, at every thousandth step, interrupts at every third call.
  static int calls = 0;
  calls = 0;
  sqlite3_progress_handler(cn->Handle(), 1000, [](void*) { return ++calls % 3 == 0 ? 1 : 0; }, nullptr);
  EXPECT_FALSE(cn->Execute("CREATE TABLE Slow AS " + kSlowRows));
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(cn->Execute("INSERT INTO Area (AreaID, AreaName, AreaLevel) SELECT 'X' || i, 'X', 1 FROM (" +
                           kSlowRows + ")"));
  EXPECT_EQ(calls, 6);
  sqlite3_progress_handler(cn->Handle(), 0, nullptr, nullptr);
  EXPECT_EQ(cn->Query("SELECT * FROM Slow").LastError().code, ErrorCode::TableNotFound);
  EXPECT_EQ(cn->Scalar("SELECT count(*) FROM Area").toInt(), 3);
  EXPECT_TRUE(cn->Execute("UPDATE Area SET AreaLevel = 9 WHERE AreaID = 'AFR'"));
}
