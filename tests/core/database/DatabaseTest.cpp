// Validation of indicator databases, the working database with its links, and connections.
#include <QDir>
#include <QFile>
#include <QSet>

#include "DbCoreFixture.h"

using namespace qv;
using qv::test::DbCoreTest;

namespace {

// Statements that drop the language tables of one language.
QString DropLanguageTables(const QString& code) {
  QString sql;
  // Only names ending in the code's suffix are dropped, so tables shared by the languages survive.
  // For "fr", Area_fr goes and Goal stays. Each statement ends with a semicolon, so the result can
  // be appended to another patch.
  for (const QString& t : RequiredTableNames(code))
    if (t.endsWith(QLatin1Char('_') + code)) sql += QStringLiteral("DROP TABLE %1;").arg(t);
  return sql;
}

}  // namespace

// Pins the list by its size, its two ends and two positions in between, so a table added, removed
// or moved in the required names shows up here.
TEST(DatabaseNames, RequiredTablesAndLanguageSuffix) {
  const QStringList names = RequiredTableNames("en");
  ASSERT_EQ(names.size(), 34);
  EXPECT_EQ(names.first(), "Area_en");
  EXPECT_EQ(names.at(7), "Footnote_en");
  EXPECT_EQ(names.at(14), "Indicator_en");
  EXPECT_EQ(names.last(), "Unit_en");
  // A set drops duplicates, so 34 here as well means that no name is listed twice.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 34);

  // With an opening bracket, the suffix is what follows the first one, less the closing bracket:
  // "A [b [c]" gives "_b [c". Without one, the whole text counts and a stray closing bracket is
  // dropped: "Eng]lish" gives "_English". Empty input still yields the underscore.
  struct Case {
    QString in, out;
  } cases[] = {{"English [en]", "_en"}, {"fr", "_fr"}, {"Eng]lish", "_English"}, {"A [b [c]", "_b [c"}, {"", "_"}};
  for (const auto& c : cases) EXPECT_EQ(LanguageSuffixOf(c.in), c.out) << c.in.toStdString();
}

// Each case patches its own copy of the sample, runs the check, and compares the verdict, the
// events in their order and the file's bytes. A refusal must first restore the pointer and then
// show the message.
TEST_F(DbCoreTest, ValidationOverPatchesOfTheSample) {
  const QString box = "message:316:1:101", pointer = "default-pointer";
  struct Case {
    const char* name;
    QString patch;
    bool invalid;
    QStringList events;
    // Left empty, the error report is not examined and the case rests on its verdict and events
    // alone.
    QString reported = {};  // what the error report must name for the refusal
  } cases[] = {
      {"valid", "", false, {}},
      {"flags written as -1", "UPDATE Language SET LanguageDefault = -LanguageDefault", false, {}},
      {"extra tables", "CREATE TABLE Extra (x); CREATE TABLE _Work (y);", false, {}},
      {"required table missing", "DROP TABLE Goal", true, {pointer, box}},
      {"language table missing", "DROP TABLE Unit_en", true, {pointer, box}},
      {"tables only for another language",
       "UPDATE Language SET LanguageDefault = 0; INSERT INTO Language VALUES ('Deutsch [de]', 'de', 1)",
       true,
       {pointer, box}},
      {"default language whose tables went",
       "UPDATE Language SET LanguageDefault = (LanguageCode = 'fr');" + DropLanguageTables("fr"),
       true,
       {pointer, box}},
      {"no default language row", "UPDATE Language SET LanguageDefault = 0", true, {pointer, box}},
      {"no Language table", "DROP TABLE Language", true, {pointer, box}, "Language"},
      {"required name is a view",
       "ALTER TABLE Goal RENAME TO GoalTable; CREATE VIEW Goal AS SELECT * FROM GoalTable",
       true,
       {pointer, box}},
      {"required name is a work table", "ALTER TABLE Region RENAME TO _Region", true, {pointer, box}},
      {"name differing only in case",
       "ALTER TABLE Sector RENAME TO s1; ALTER TABLE s1 RENAME TO SECTOR;"
       "ALTER TABLE Area_en RENAME TO a1; ALTER TABLE a1 RENAME TO AREA_EN",
       false,
       {}},
      // Tables that are there but lack columns the program reads.
      {"Data without its area column",
       "DROP INDEX Data_Area; ALTER TABLE Data DROP COLUMN AreaNId",
       true,
       {pointer, box},
       "column Data.AreaNId"},
      {"Data without its values",
       "ALTER TABLE Data DROP COLUMN Datavalue",
       true,
       {pointer, box},
       "column Data.Datavalue"},
      {"areas without levels",
       "ALTER TABLE Area_en DROP COLUMN AreaLevel",
       true,
       {pointer, box},
       "column Area_en.AreaLevel"},
      {"areas without their flags and names",
       "ALTER TABLE Area_en DROP COLUMN DataExists; ALTER TABLE Area_en DROP COLUMN AreaName",
       true,
       {pointer, box},
       "column Area_en.AreaName, column Area_en.DataExists"},
      {"a column missing and a table missing",
       "ALTER TABLE Unit_en DROP COLUMN Unit; DROP TABLE Region",
       true,
       {pointer, box},
       "table Region, column Unit_en.Unit"},
      {"a column missing in another language's table", "ALTER TABLE Area_fr DROP COLUMN AreaLevel", false, {}},
      {"column names differing only in case", "ALTER TABLE Data RENAME COLUMN Datavalue TO DATAVALUE", false, {}},
      {"Language without its names",
       "ALTER TABLE Language DROP COLUMN LanguageName",
       true,
       {pointer, box},
       "column Language.LanguageName"},
      // The links are made by the code in the language's name: its tables must be there.
      {"language name with a code that has no tables",
       "UPDATE Language SET LanguageName = 'English [eng]' WHERE LanguageCode = 'en'",
       true,
       {pointer, box},
       "table Area_eng"},
      {"language name with the code in other case",
       "UPDATE Language SET LanguageName = 'English [EN]' WHERE LanguageCode = 'en'",
       false,
       {}},
      {"language name whose code has tables of its own",
       "UPDATE Language SET LanguageName = 'English [fr]' WHERE LanguageCode = 'en'",
       false,
       {}},
      {"language name without a code",
       "UPDATE Language SET LanguageName = 'English' WHERE LanguageCode = 'en'",
       false,
       {}},
      {"required table missing, named", "DROP TABLE Footnote_en", true, {pointer, box}, "table Footnote_en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's event list is shared by all the cases, so without this a case would be
    // compared with the events of the refusals before it.
    events_.clear();
    // The case's name becomes the file's name, "extra tables" giving extra_tables.mdb, so names
    // must stay distinct for each case to have a file of its own.
    const QString path = Sample(QString(c.name).replace(' ', '_') + ".mdb", c.patch);
    // Taken after the patch has been applied, so that a difference later can come only from the
    // check itself.
    const QByteArray before = Hash(path);
    // The counts of one and zero expected below hold for a single case only because earlier
    // failures are forgotten here.
    ClearLastError();
    EXPECT_EQ(InValidFile(path), c.invalid);
    EXPECT_EQ(events_, c.events);
    EXPECT_EQ(Hash(path), before);  // only read
    // The report must name what is lacking, not merely say that the file was refused. Where two
    // things lack, the expected text holds both, so their order and the comma between them are
    // checked too: "table Region, column Unit_en.Unit".
    if (!c.reported.isEmpty()) {
      EXPECT_EQ(LastError().procedure, "InValidFile");
      EXPECT_TRUE(LastError().description.contains(c.reported)) << LastError().description.toStdString();
      // One failure: recorded with the message its box showed, and not shown again by the display.
      EXPECT_EQ(LastError().messageKey, "316");
      EXPECT_TRUE(LastError().told);
      EXPECT_EQ(ErrorCount(), 1);
    }
    // An accepted file must leave no trace in the error record either, for example when a column
    // lacks only in the French tables while English is the default.
    if (!c.invalid) {
      EXPECT_EQ(ErrorCount(), 0) << LastError().description.toStdString();
    }
  }
}

TEST_F(DbCoreTest, ValidationOfFilesThatAreNoDatabase) {
  const QString text = app_.path("notes.mdb");
  ASSERT_TRUE(fs::WriteFileAtomic(text, "This is not a database at all, only text.\n").ok());
  // SQLite opens a file of zero bytes as a database with no tables, so here the refusal cannot
  // rely on the open failing, as it can with the text file.
  const QString empty = app_.path("empty.mdb");
  ASSERT_TRUE(fs::WriteFileAtomic(empty, "").ok());
  const QString missing = app_.path("missing.mdb");
  // A null path and one of blanks must end like a real file that is no database: same verdict,
  // same two events, no separate path for "nothing given".
  for (const QString& path : {text, empty, missing, QString(), QString("   ")}) {
    events_.clear();
    EXPECT_TRUE(InValidFile(path)) << path.toStdString();
    EXPECT_EQ(events_, (QStringList{"default-pointer", "message:316:1:101"})) << path.toStdString();
  }
  EXPECT_FALSE(QFile::exists(missing));  // never created by the check
}

TEST_F(DbCoreTest, CreateTheConnectionOutcomes) {
  // An empty or blank path gives a null pointer, while a path to a file that does not exist gives
  // an object that is not open. Callers therefore have to test the pointer first and IsOpen
  // afterwards.
  EXPECT_EQ(CreateTheConnection(""), nullptr);
  EXPECT_EQ(CreateTheConnection("  \t "), nullptr);
  const QString missing = app_.path("nothere.mdb");
  auto cn = CreateTheConnection(missing);
  ASSERT_NE(cn, nullptr);
  EXPECT_FALSE(cn->IsOpen());
  EXPECT_FALSE(QFile::exists(missing));
  auto sample = CreateTheConnection(Sample("s.mdb"));
  ASSERT_NE(sample, nullptr);
  EXPECT_TRUE(sample->IsOpen());
  // The working-database connection before any database was opened: unopened, never null.
  EXPECT_FALSE(cnQuorSel().IsOpen());
  // A statement on the unopened connection reports failure through its return value, so code that
  // runs before a database is opened gets false back.
  EXPECT_FALSE(cnQuorSel().Execute("SELECT 1"));
}

TEST_F(DbCoreTest, OpenDatabaseLinksTheUsersTablesAndTheSelection) {
  const QString user = Sample("User.mdb");
  // Compared again at the end, after the links, the copies and the refused writes, to show that
  // opening and using a database leaves the user's file byte for byte as it was.
  const QByteArray before = Hash(user);
  ASSERT_TRUE(OpenDatabase(user));
  EXPECT_TRUE(events_.isEmpty()) << events_.join(',').toStdString();
  EXPECT_TRUE(App().bLanguageInDatabase);
  EXPECT_EQ(App().sLanguageSuffix, "_en");
  EXPECT_EQ(App().sDatabasePath, user);
  // The links outnumber the 34 required tables, because some linked tables, such as Template_Log,
  // may be absent from a valid file.
  EXPECT_EQ(WorkingDatabaseLinks().size(), 39u);
  sql::Connection& cn = cnQuorSel();
  ASSERT_TRUE(cn.IsOpen());

  // A second connection straight to the user's file gives the expected rows without going through
  // the links under test.
  auto direct = sql::Connection::Open(user, sql::Connection::Mode::ReadOnly);
  // Selecting every column, in a fixed order, makes the comparison cover the columns of the link
  // and their sequence as well as the rows.
  const QStringList areas = Rows(*direct, "SELECT * FROM Area_en ORDER BY AreaNId");
  ASSERT_FALSE(areas.isEmpty());
  EXPECT_EQ(Rows(cn, "SELECT * FROM Area ORDER BY AreaNId"), areas);
  // Every link name answers, in the spellings the windows use.
  for (const TableLink& link : WorkingDatabaseLinks())
    EXPECT_TRUE(cn.Query("SELECT * FROM " + link.linkName + " LIMIT 1").IsOpen()) << link.linkName.toStdString();
  EXPECT_EQ(Rows(cn, "SELECT count(*) FROM [source]"), Rows(*direct, "SELECT count(*) FROM Source_en"));
  EXPECT_EQ(Rows(cn, "SELECT count(*) FROM FootNote"), Rows(*direct, "SELECT count(*) FROM Footnote_en"));

  // The selection tables are written through the same connection, into UserSelections.mdb.
  ASSERT_TRUE(
      cn.Execute("INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
                 "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area WHERE AreaLevel = 1"));
  ASSERT_TRUE(cn.Execute(
      "INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) SELECT TimePeriodNId, TimePeriod FROM TimePeriod"));
  // A separate connection sees only what is committed, so finding the rows here shows that the
  // insert reached the file without an explicit transaction.
  auto selection = sql::Connection::Open(SelectionDatabasePath(), sql::Connection::Mode::ReadOnly);
  EXPECT_EQ(Rows(*selection, "SELECT AreaNId FROM _SelArea ORDER BY AreaNId"),
            Rows(*direct, "SELECT AreaNId FROM Area_en WHERE AreaLevel = 1 ORDER BY AreaNId"));
  ASSERT_TRUE(cn.Execute("DELETE FROM _SelArea"));
  // The same reader is still open and must see the deletion at its next query.
  EXPECT_EQ(Rows(*selection, "SELECT count(*) FROM _SelArea"), QStringList{"0"});

  // Work tables land in the working database; the user's tables cannot be written.
  ASSERT_TRUE(cn.Execute("CREATE TABLE _DataMRD AS SELECT IUSNId FROM Data LIMIT 3"));
  auto working = sql::Connection::Open(WorkingDatabasePath(), sql::Connection::Mode::ReadOnly);
  EXPECT_EQ(Rows(*working, "SELECT count(*) FROM _DataMRD"), QStringList{"3"});
  // Three kinds of write are tried: an update and a deletion, on tables linked under their own
  // name and on one linked from a language table. Each must return false.
  EXPECT_FALSE(cn.Execute("UPDATE Data SET Datavalue = 0"));
  EXPECT_FALSE(cn.Execute("DELETE FROM Area"));
  EXPECT_FALSE(cn.Execute("UPDATE TimePeriod SET DataExists = 0"));

  // Nothing about the links (nor any password) is kept in the working database's file.
  working.reset();
  const qv::Result<QByteArray> file = fs::ReadFile(WorkingDatabasePath());
  ASSERT_TRUE(file.ok());
  // SQLite keeps the text of each CREATE statement in the file, so a stored link would leave the
  // user's path or the source table's name, such as Area_en, readable in these bytes.
  EXPECT_FALSE(file.value().contains(user.toUtf8()));
  EXPECT_FALSE(file.value().contains("Area_en"));

  // Both connections to the user's file are let go before the final hash, so that anything done on
  // closing is covered by the comparison too.
  SetQuorSelConnection(nullptr);
  direct.reset();
  EXPECT_EQ(Hash(user), before);
}

// The uneven database (codes in mixed case, a missing level, names in other scripts, "Total" last)
// passes the validation and opens with every table linked, as the sample does.
TEST_F(DbCoreTest, TheUnevenDatabasePassesTheValidationAndOpens) {
  const QString user = app_.path("Uneven.mdb");
  // Works on a copy, as the original in the data folder is shared with other tests.
  ASSERT_TRUE(fs::CopyFile(app_.dataDir() + "/Uneven.mdb", user, true).ok());
  EXPECT_FALSE(InValidFile(user));
  ASSERT_TRUE(OpenDatabase(user));
  EXPECT_TRUE(events_.isEmpty()) << events_.join(',').toStdString();
  // A link that cannot be made is recorded as an error but shows no event, so the empty event list
  // alone would not prove that every table was linked.
  EXPECT_EQ(ErrorCount(), 0) << LastError().description.toStdString();
  EXPECT_EQ(App().sLanguageSuffix, "_en");
  EXPECT_EQ(WorkingDatabaseLinks().size(), 39u);
  sql::Connection& cn = cnQuorSel();
  auto direct = sql::Connection::Open(user, sql::Connection::Mode::ReadOnly);
  for (const char* table : {"Area", "Subpop", "Indicator", "Source", "Footnote"}) {
    // Ordering by the first column's position lets one query text serve all five tables, whose key
    // columns have different names.
    const QStringList rows = Rows(*direct, QString("SELECT * FROM %1_en ORDER BY 1").arg(table));
    EXPECT_FALSE(rows.isEmpty()) << table;
    EXPECT_EQ(Rows(cn, QString("SELECT * FROM %1 ORDER BY 1").arg(table)), rows) << table;
  }
  EXPECT_EQ(Rows(cn, "SELECT count(*) FROM Data"), Rows(*direct, "SELECT count(*) FROM Data"));
  // Codes compare without case through the links, as in the user's file.
  EXPECT_EQ(Rows(cn, "SELECT AreaName FROM Area WHERE AreaID = 'NORKV1'"), QStringList{"Kovalia"});
}

// The working database's connection drops pages without overwriting them and sorts in memory;
// the user's database and the selection, attached to it or opened alone, keep SQLite's settings.
TEST_F(DbCoreTest, OnlyTheWorkingDatabaseDropsPagesUnwiped) {
  const QString user = Sample("User.mdb");
  auto plain = sql::Connection::Open(user, sql::Connection::Mode::ReadOnly);
  ASSERT_TRUE(plain && plain->IsOpen());
  // The defaults are read from a plain connection rather than written down, because SQLite's own
  // values depend on how the library was built. The first entry is secure_delete, the second
  // temp_store.
  const QStringList defaults = Rows(*plain, "PRAGMA secure_delete") + Rows(*plain, "PRAGMA temp_store");
  ASSERT_TRUE(OpenDatabase(user));
  sql::Connection& cn = cnQuorSel();
  // Zero means that freed pages are not overwritten. The value 2 for temp_store below means
  // memory.
  EXPECT_EQ(Rows(cn, "PRAGMA main.secure_delete"), QStringList{"0"});
  EXPECT_EQ(Rows(cn, "PRAGMA temp_store"), QStringList{"2"});
  // With main and temp left out, two schemas remain: the user's database and the selection.
  const QStringList schemas = Rows(cn, "SELECT name FROM pragma_database_list WHERE name NOT IN ('main', 'temp')");
  ASSERT_EQ(schemas.size(), 2) << schemas.join(',').toStdString();
  // secure_delete is held per attached database and can be asked of each schema, while temp_store
  // belongs to the whole connection. That is why only the first default is compared here.
  for (const QString& schema : schemas)
    EXPECT_EQ(Rows(cn, "PRAGMA " + schema + ".secure_delete"), defaults.mid(0, 1)) << schema.toStdString();
  // Opened while the working connection is still in use, so a setting that leaked from it to other
  // connections would show.
  auto alone = CreateTheConnection(user);
  ASSERT_TRUE(alone && alone->IsOpen());
  EXPECT_EQ(Rows(*alone, "PRAGMA secure_delete") + Rows(*alone, "PRAGMA temp_store"), defaults);
  // The work tables of a preview still come and go on it.
  ASSERT_TRUE(cn.Execute("CREATE TABLE CalcTemp AS SELECT * FROM Data"));
  ASSERT_TRUE(cn.Execute("DROP TABLE CalcTemp"));
  // A sound database answers with the single row "ok"; the check follows the dropped table because
  // that is when pages are freed.
  EXPECT_EQ(Rows(cn, "PRAGMA main.integrity_check"), QStringList{"ok"});
}

TEST_F(DbCoreTest, ReopeningReplacesTheWorkingDatabase) {
  ASSERT_TRUE(OpenDatabase(Sample("First.mdb")));
  // Two marks are left in the first session: a table the program does not know and a row in one it
  // does. After the reopening the table must be gone, and _Indicator must be there but empty.
  ASSERT_TRUE(cnQuorSel().Execute("CREATE TABLE _Leftover (x)"));
  ASSERT_TRUE(cnQuorSel().Execute("INSERT INTO _Indicator (IndicatorGId, Indicator) VALUES ('g', 'n')"));
  ASSERT_TRUE(OpenDatabase(Sample("Second.mdb", "UPDATE Area_en SET AreaName = 'Second ' || AreaName")));
  EXPECT_FALSE(cnQuorSel().Query("SELECT * FROM _Leftover").IsOpen());
  EXPECT_EQ(Rows(cnQuorSel(), "SELECT count(*) FROM _Indicator"), QStringList{"0"});
  // "Second " is seven characters with its space, and the patch put it before every area name. One
  // distinct value therefore means that no row still comes from the first database.
  const QStringList names = Rows(cnQuorSel(), "SELECT DISTINCT substr(AreaName, 1, 7) FROM Area");
  EXPECT_EQ(names, QStringList{"Second "});
}

// The working database is a scratch file: its journal stays in memory and a commit is not
// flushed, yet a rollback still undoes; the selection database attached to it keeps SQLite's
// journal on disk, full flushing and page cache.
TEST_F(DbCoreTest, TheWorkingDatabaseSkipsTheJournalFileButStillRollsBack) {
  ASSERT_TRUE(OpenDatabase(Sample("User.mdb")));
  sql::Connection& cn = cnQuorSel();
  EXPECT_EQ(Rows(cn, "PRAGMA main.journal_mode"), QStringList{"memory"});
  // Zero turns flushing off and 2, expected of the selection database below, is full flushing.
  EXPECT_EQ(Rows(cn, "PRAGMA main.synchronous"), QStringList{"0"});
  // The schema name is looked up by its file, so the test does not depend on the name chosen when
  // the database was attached.
  const QString selection = cn.Scalar("SELECT name FROM pragma_database_list WHERE file LIKE '%UserSelections.mdb'").toString();
  ASSERT_FALSE(selection.isEmpty());
  EXPECT_EQ(Rows(cn, "PRAGMA " + selection + ".journal_mode"), QStringList{"delete"});
  EXPECT_EQ(Rows(cn, "PRAGMA " + selection + ".synchronous"), QStringList{"2"});
  // Work tables stay in a larger page cache; the attached database keeps SQLite's.
  EXPECT_EQ(Rows(cn, "PRAGMA main.cache_size"), QStringList{"-32768"});
  // A negative cache size counts KiB rather than pages: 2000 KiB here, against 32768 KiB, or 32
  // MiB, for the working database.
  EXPECT_EQ(Rows(cn, "PRAGMA " + selection + ".cache_size"), QStringList{"-2000"});

  // Created before the transaction begins, so the table itself must outlast the rollback and only
  // its row may vanish.
  ASSERT_TRUE(cn.Execute("CREATE TABLE _Kept (x)"));
  ASSERT_TRUE(cn.Begin());
  ASSERT_TRUE(cn.Execute("INSERT INTO _Kept VALUES (1)"));
  // SQLite's transactions cover table definitions too, so the rollback has to remove this table as
  // well as the inserted row.
  ASSERT_TRUE(cn.Execute("CREATE TABLE _Undone (x)"));
  ASSERT_TRUE(cn.Rollback());
  EXPECT_EQ(Rows(cn, "SELECT count(*) FROM _Kept"), QStringList{"0"});
  EXPECT_FALSE(cn.Query("SELECT * FROM _Undone").IsOpen());
  EXPECT_FALSE(QFile::exists(WorkingDatabasePath() + "-journal"));
}

TEST_F(DbCoreTest, FrenchLinksTheFrenchTables) {
  // Set before the database is opened, because OpenDatabase takes the language from it: "French
  // [fr]" leads to the suffix "_fr", and the link Area then reads Area_fr.
  App().sLanguageCode = "French [fr]";
  const QString user = Sample("User.mdb");
  ASSERT_TRUE(OpenDatabase(user));
  auto direct = sql::Connection::Open(user, sql::Connection::Mode::ReadOnly);
  EXPECT_EQ(Rows(cnQuorSel(), "SELECT AreaNId, AreaName FROM Area ORDER BY AreaNId"),
            Rows(*direct, "SELECT AreaNId, AreaName FROM Area_fr ORDER BY AreaNId"));
  EXPECT_EQ(Rows(cnQuorSel(), "SELECT [Indicator] FROM [Indicator] ORDER BY 1"),
            Rows(*direct, "SELECT [Indicator] FROM Indicator_fr ORDER BY 1"));
}

// A language whose name holds an apostrophe is a language like any other: it is found in the
// database and its tables are linked.
TEST_F(DbCoreTest, ALanguageNamedWithAnApostropheIsFoundAndLinked) {
  // The apostrophe is doubled for SQL, so the stored name is Ma'di [md], the very text given to
  // the application further down.
  QString patch = "INSERT INTO Language (LanguageName, LanguageCode, LanguageDefault) VALUES ('Ma''di [md]', 'md', 0);";
  // The French tables serve as the model for the new language: Area_fr loses its last three
  // characters and gives CREATE TABLE Area_md AS SELECT * FROM Area_fr.
  for (const QString& t : RequiredTableNames("fr"))
    if (t.endsWith("_fr")) patch += QStringLiteral("CREATE TABLE %1_md AS SELECT * FROM %2;").arg(t.chopped(3), t);
  // Without this mark the copied areas would equal the French ones, and a link to the wrong
  // language would go unnoticed. It must come after the loop, which creates Area_md.
  patch += "UPDATE Area_md SET AreaName = 'md ' || AreaName;";
  const QString user = Sample("User.mdb", patch);
  App().sLanguageCode = "Ma'di [md]";
  ASSERT_TRUE(OpenDatabase(user));
  EXPECT_TRUE(events_.isEmpty()) << events_.join(',').toStdString();
  EXPECT_TRUE(App().bLanguageInDatabase);
  EXPECT_EQ(App().sLanguageSuffix, "_md");
  auto direct = sql::Connection::Open(user, sql::Connection::Mode::ReadOnly);
  const QStringList areas = Rows(*direct, "SELECT AreaNId, AreaName FROM Area_md ORDER BY AreaNId");
  ASSERT_FALSE(areas.isEmpty());
  // Rows joins the columns of a row with a bar, so the mark is expected right after the bar that
  // ends the area's number.
  EXPECT_TRUE(areas.first().contains("|md ")) << areas.first().toStdString();
  EXPECT_EQ(Rows(cnQuorSel(), "SELECT AreaNId, AreaName FROM Area ORDER BY AreaNId"), areas);
}

TEST_F(DbCoreTest, MissingLanguageShowsTheStartPageAndStillConnects) {
  for (const QString language : {"Deutsch [de]", "Kapa'a [ka]"}) {
    SCOPED_TRACE(language.toStdString());
    events_.clear();
    App().sLanguageCode = language;
    // The flags start at the opposite of what is expected, so the checks below can pass only if
    // OpenDatabase sets them itself.
    App().bDatabaseReady = true;
    App().bLanguageInDatabase = true;
    App().bStartPageShown = false;
    // An absent language is not a failed opening: the call returns true and the working connection
    // is open, but it has no links, so a query on Area does not open.
    EXPECT_TRUE(OpenDatabase(Sample("User.mdb")));
    EXPECT_EQ(events_, (QStringList{"unload", "home"}));
    EXPECT_FALSE(App().bDatabaseReady);
    EXPECT_FALSE(App().bLanguageInDatabase);
    EXPECT_TRUE(App().bStartPageShown);
    EXPECT_TRUE(WorkingDatabaseLinks().empty());
    EXPECT_TRUE(cnQuorSel().IsOpen());
    EXPECT_FALSE(cnQuorSel().Query("SELECT * FROM Area").IsOpen());
  }
}

TEST_F(DbCoreTest, AMissingSourceTableLeavesOnlyThatLinkMissing) {
  // French tables are not required (English is the default language), so the file is valid.
  App().sLanguageCode = "French [fr]";
  // One table of each sort is dropped: Template_Log, which has no language suffix, and Theme_fr,
  // which has one. The file still passes the validation, so neither is required here.
  ASSERT_TRUE(OpenDatabase(Sample("User.mdb", "DROP TABLE Template_Log; DROP TABLE Theme_fr")));
  // 39 links less the two whose source is gone.
  EXPECT_EQ(WorkingDatabaseLinks().size(), 37u);
  EXPECT_EQ(errors_, (QStringList{"CreateLink", "CreateLink"}));  // reported, not shown
  EXPECT_TRUE(events_.isEmpty());
  EXPECT_FALSE(cnQuorSel().Query("SELECT * FROM Theme").IsOpen());
  EXPECT_FALSE(cnQuorSel().Query("SELECT * FROM Template_Log").IsOpen());
  // The failures must not stop the linking, so tables related to the missing ones still answer.
  EXPECT_TRUE(cnQuorSel().Query("SELECT * FROM Database_Log").IsOpen());
  EXPECT_TRUE(cnQuorSel().Query("SELECT * FROM CF").IsOpen());
}

TEST_F(DbCoreTest, InvalidFileLeavesTheOpenDatabaseAlone) {
  const QString user = Sample("User.mdb");
  ASSERT_TRUE(OpenDatabase(user));
  // This row is the witness. A successful opening would empty _Indicator, so finding it afterwards
  // shows that the refusal came before the working database was touched.
  ASSERT_TRUE(cnQuorSel().Execute("INSERT INTO _Indicator (IndicatorGId, Indicator) VALUES ('g', 'n')"));
  EXPECT_FALSE(OpenDatabase(Sample("Broken.mdb", "DROP TABLE Data")));
  EXPECT_EQ(App().sDatabasePath, user);
  EXPECT_EQ(Rows(cnQuorSel(), "SELECT count(*) FROM _Indicator"), QStringList{"1"});
}

TEST_F(DbCoreTest, LinksMadeWhileConnectedAnswerAtOnce) {
  ASSERT_TRUE(OpenDatabase(Sample("User.mdb")));
  // The name Area is already linked to Area_en. Making it again must point it to the French table
  // on the open connection, replacing the old link rather than adding one, hence 39 links still at
  // the end.
  CreateLink(App().sDatabasePath, "Area_fr", "Area");
  auto direct = sql::Connection::Open(App().sDatabasePath, sql::Connection::Mode::ReadOnly);
  EXPECT_EQ(Rows(cnQuorSel(), "SELECT AreaName FROM Area ORDER BY AreaNId"),
            Rows(*direct, "SELECT AreaName FROM Area_fr ORDER BY AreaNId"));
  EXPECT_EQ(WorkingDatabaseLinks().size(), 39u);
}

TEST_F(DbCoreTest, AJetFileIsReachedThroughItsConvertedCopy) {
  const QString jet = app_.path("Fruit.mdb");
  if (!QFile::exists(SharedFixture("jet/fruit.mdb")))
    GTEST_SKIP() << "the shared fixtures folder is not there: " << SharedFixture("jet/fruit.mdb").toStdString();
  ASSERT_TRUE(fs::CopyFile(SharedFixture("jet/fruit.mdb"), jet, false).ok());
  const QDir converted(App().sCachePath + "/Converted");
  // Conversion must work from the original without altering it; the hash is compared once the
  // connection and the link have both been used.
  const QByteArray before = Hash(jet);
  {
    // The inner block closes the connection before the validation below, which is expected to
    // remove the converted copy.
    auto cn = CreateTheConnection(jet);
    ASSERT_TRUE(cn && cn->IsOpen());
    EXPECT_TRUE(cn->IsReadOnly());
    EXPECT_EQ(Rows(*cn, "SELECT [Vit C] FROM Fruit WHERE Fruit = 'APPLE'"), QStringList{"15"});
    EXPECT_FALSE(cn->Execute("DELETE FROM Fruit"));
  }
  EXPECT_EQ(converted.entryList(QDir::Files).size(), 2);  // the copy and its record
  // A database, but no indicator database: it has no Language table. Refused, it keeps no copy.
  EXPECT_TRUE(InValidFile(jet));
  EXPECT_EQ(events_, (QStringList{"default-pointer", "message:316:1:101"}));
  EXPECT_EQ(converted.entryList(QDir::Files), QStringList());
  // A link into it answers through the working-database connection.
  ASSERT_TRUE(OpenDatabase(Sample("User.mdb")));
  // The folder was just seen empty, so the link cannot lean on the earlier copy. The link's name
  // holds a space and differs from its source table, which is why the query puts it in brackets.
  CreateLink(jet, "Dried", "Dried fruit");
  EXPECT_EQ(Rows(cnQuorSel(), "SELECT count(*) FROM [Dried fruit]"), QStringList{"12"});
  // Closes the working connection, and with it the link into the converted file, before the
  // original is hashed.
  SetQuorSelConnection(nullptr);
  EXPECT_EQ(Hash(jet), before);
}
