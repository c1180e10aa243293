// Favourite databases made from a selection of the sample database: exactly the selected,
// non-removed rows, every other table whole, flags that agree with the data, and nothing left
// behind when any step fails.
#include <gtest/gtest.h>

#include <QProcess>

#include "core/DataExists.h"
#include "platform/sql/Catalog.h"
#include "shell/FavouriteDatabase.h"
#include "FavouriteFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

// Elements whose DataExists flag disagrees with the favourite's data, one query per kind.
const char* const kFlagMismatches[] = {
    "SELECT 'IUS ' || IUSNId FROM Indicator_Unit_Subpop I WHERE (I.DataExists <> 0) <> "
    "EXISTS (SELECT 1 FROM Data D WHERE D.IUSNId = I.IUSNId)",
    "SELECT 'period ' || TimePeriodNId FROM TimePeriod T WHERE (T.DataExists <> 0) <> "
    "EXISTS (SELECT 1 FROM Data D WHERE D.TimePeriodNId = T.TimePeriodNId)",
    "SELECT 'source ' || SourceNId FROM Source_en S WHERE (S.DataExists <> 0) <> "
    "EXISTS (SELECT 1 FROM Data D WHERE D.SourceNId = S.SourceNId)",
    "SELECT 'source fr ' || SourceNId FROM Source_fr S WHERE (S.DataExists <> 0) <> "
    "EXISTS (SELECT 1 FROM Data D WHERE D.SourceNId = S.SourceNId)",
    // An area has data when it or one of its descendants has.
    "SELECT 'area ' || AreaID FROM Area_en A WHERE (A.DataExists <> 0) <> EXISTS (SELECT 1 FROM Data D "
    "JOIN Area_en X ON X.AreaNId = D.AreaNId WHERE substr(X.AreaID, 1, length(A.AreaID)) = A.AreaID)",
    "SELECT 'sector ' || SectorLabel2GId FROM Sector S WHERE (S.DataExists <> 0) <> EXISTS (SELECT 1 FROM "
    "Indicator_Sector L JOIN Indicator_Unit_Subpop I ON I.IndicatorGId = L.IndicatorGId JOIN Data D ON "
    "D.IUSNId = I.IUSNId WHERE L.SectorLabel2GId = S.SectorLabel2GId)",
};

QStringList FlagMismatches(const QString& database) {
  QStringList all;
  for (const char* query : kFlagMismatches) all << FavouriteFixture::Rows(database, query);
  return all;
}

// Row counts of every table but Data, "name=count".
QStringList TableCounts(const QString& database) {
  QStringList counts;
  auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
  for (const sql::TableInfo& t : sql::Tables(*cn)) {
    if (t.type != "TABLE" || t.name.compare("Data", Qt::CaseInsensitive) == 0) continue;
    counts << t.name + "=" + cn->Scalar("SELECT count(*) FROM \"" + t.name + "\"").toString();
  }
  return counts;
}

FavouriteRequest Request(const QString& name, const QList<qint64>& removed = {}) {
  FavouriteRequest r;
  r.path = FavoritePath(name);
  r.filter.removedRows = removed;
  r.markDataExists = [](const QString& path) { return MarkDataExists(path); };
  return r;
}

}  // namespace

TEST(FavouriteNames, PathsAndNames) {
  FavouriteFixture f;
  const QString folder = App().sCachePath + "/Favorites/";
  EXPECT_EQ(FavoritePath("Q3 data"), folder + "Q3 data.mdb");
  EXPECT_EQ(FavoritePath("Q3 data.mdb"), folder + "Q3 data.mdb");
  EXPECT_EQ(FavoritePath("Q3.MDB"), folder + "Q3.MDB.mdb");
  // ".mdb" within the name is not its extension: the address bar opens only a name ending in it.
  EXPECT_EQ(FavoritePath("Q3.mdb copy"), folder + "Q3.mdb copy.mdb");
  EXPECT_EQ(FavoritePath("old.mdb.mdb"), folder + "old.mdb.mdb");
  for (const char* bad : {"", "   ", "a/b", "a\\b", "a:b", "a*b", "a<b", "a>b", "a|b", "a?b", "a[b", "a]b", "a\"b"})
    EXPECT_FALSE(IsValidFavoriteName(bad)) << bad;
  for (const char* good : {"Q3 data", "  Q3  ", "O'Brien's 100%", "a.b-c_d (2)"})
    EXPECT_TRUE(IsValidFavoriteName(good)) << good;
}

// The selection: IUS 1 to 4 from every source with IUS 2 marked deleted, the areas of the
// northern region, every period but the first; rows 5 and 9 removed in the data view.
TEST(FavouriteDatabase, HoldsExactlyTheSelectedRowsWithAgreeingFlags) {
  FavouriteFixture f;
  ASSERT_TRUE(f.ok);
  const QString sample = f.OpenSample();
  ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
  ASSERT_TRUE(f.Select("IUSNId <= 4", "AreaID LIKE '001%'", "TimePeriodNId > 1"));
  ASSERT_TRUE(cnQuorSel().Execute("UPDATE _SelIUSNId SET Deleted = 1 WHERE IUSNId = 2"));
  const QStringList expected = FavouriteFixture::Rows(
      sample, QString(kDataColumns) +
                  " WHERE IUSNId IN (1, 3, 4) AND AreaNId IN (SELECT AreaNId FROM Area_en WHERE AreaID LIKE '001%')"
                  " AND TimePeriodNId > 1 AND RowNId NOT IN (5, 9)");
  ASSERT_GT(expected.size(), 10);
  const QByteArray sampleHash = FavouriteFixture::Hash(sample);

  // The program's way (flags through the favourite's own connection) and an upkeep by file name.
  const QString folder = App().sCachePath + "/Favorites";
  const QStringList schemas = test::QueryRows(cnQuorSel(), "PRAGMA database_list");
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "flags by file name" : "flags through the favourite's connection");
    FavouriteRequest request = Request("Q3 data", {5, 9});
    if (!byName) request.markDataExists = nullptr;
    const Error e = CreateFavouriteDatabase(cnQuorSel(), request);
    ASSERT_TRUE(e.ok()) << e.description.toStdString();
    const QString favourite = folder + "/Q3 data.mdb";
    EXPECT_EQ(FavouriteFixture::FilesIn(folder), QStringList{"Q3 data.mdb"});
    EXPECT_FALSE(InValidFile(favourite));
    EXPECT_EQ(FavouriteFixture::Rows(favourite, kDataColumns), expected);
    EXPECT_EQ(TableCounts(favourite), TableCounts(sample));
    EXPECT_EQ(FlagMismatches(favourite), QStringList());
    // The flags were really recomputed: the southern region has data in the sample only.
    EXPECT_EQ(FavouriteFixture::Rows(favourite, "SELECT DataExists FROM Area_en WHERE AreaID = '002'"),
              QStringList{"0"});
    EXPECT_EQ(FavouriteFixture::Rows(favourite, "SELECT count(*) FROM GUId"), QStringList{"0"});
    // The sqlite3 program finds a whole database in the rollback-journal mode.
    QProcess sqlite3;
    sqlite3.start("sqlite3", {"-readonly", favourite, "PRAGMA integrity_check; PRAGMA journal_mode;"});
    ASSERT_TRUE(sqlite3.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(sqlite3.readAllStandardOutput()).trimmed(), "ok\ndelete");
    // The open database and the selection are as they were.
    EXPECT_EQ(FavouriteFixture::Hash(sample), sampleHash);
    EXPECT_EQ(cnQuorSel().Scalar("SELECT count(DISTINCT IUSNId) FROM _SelIUSNId WHERE Deleted <> 0").toInt(), 1);
    EXPECT_EQ(test::QueryRows(cnQuorSel(), "PRAGMA database_list"), schemas);
    ASSERT_TRUE(QFile::remove(favourite));
  }
}

TEST(FavouriteDatabase, GetsTheScratchTableAndAnEmptySelectionGivesEmptyData) {
  FavouriteFixture f;
  ASSERT_TRUE(f.ok);
  const QString sample = f.OpenSample("NoScratch.mdb", "DROP TABLE GUId;");
  ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
  // A name with an apostrophe and a percent sign is just a name.
  const Error e = CreateFavouriteDatabase(cnQuorSel(), Request("O'Brien's 100%"));
  ASSERT_TRUE(e.ok()) << e.description.toStdString();
  const QString favourite = App().sCachePath + "/Favorites/O'Brien's 100%.mdb";
  EXPECT_EQ(FavouriteFixture::Rows(favourite, "SELECT count(*) FROM Data"), QStringList{"0"});
  EXPECT_EQ(FavouriteFixture::Rows(favourite, "SELECT count(*) FROM GUId"), QStringList{"0"});
  EXPECT_EQ(FlagMismatches(favourite), QStringList());
  EXPECT_EQ(FavouriteFixture::Rows(favourite, "SELECT count(*) FROM Indicator_Unit_Subpop WHERE DataExists <> 0"),
            QStringList{"0"});
  EXPECT_FALSE(sql::TableExists(*sql::Connection::Open(sample, sql::Connection::Mode::ReadOnly), "GUId"));
}

// Any failing step leaves no file behind (not even the temporary one) and says why.
TEST(FavouriteDatabase, AFailedStepLeavesNothing) {
  FavouriteFixture f;
  ASSERT_TRUE(f.ok);
  f.OpenSample();
  ASSERT_TRUE(f.Select("1 = 1", "1 = 1", "1 = 1"));
  const QString folder = App().sCachePath + "/Favorites";
  struct Case {
    const char* what;
    FavouriteRequest request;
    long code;
  };
  FavouriteRequest flagsFail = Request("Flags");
  flagsFail.markDataExists = [](const QString&) { return false; };
  Case cases[] = {
      {"flags", flagsFail, sql::ErrorCode::Generic},
  };
  for (Case& c : cases) {
    const Error e = CreateFavouriteDatabase(cnQuorSel(), c.request);
    EXPECT_FALSE(e.ok()) << c.what;
    EXPECT_FALSE(e.description.isEmpty()) << c.what;
    EXPECT_EQ(e.code, c.code) << c.what;
    EXPECT_EQ(FavouriteFixture::FilesIn(folder), QStringList()) << c.what;
  }
  // The selection tables gone from the working database: the query cannot run.
  ASSERT_TRUE(cnQuorSel().Execute("DROP TABLE _SelArea"));
  const Error noSelection = CreateFavouriteDatabase(cnQuorSel(), Request("NoSelection"));
  EXPECT_EQ(noSelection.code, sql::ErrorCode::TableNotFound);
  EXPECT_EQ(FavouriteFixture::FilesIn(folder), QStringList());
  // An existing favourite is never overwritten.
  ASSERT_TRUE(fs::WriteFileAtomic(folder + "/Kept.mdb", "keep").ok());
  const Error kept = CreateFavouriteDatabase(cnQuorSel(), Request("kept"));
  EXPECT_EQ(kept.code, kErrFileAlreadyExists);
  EXPECT_EQ(FavouriteFixture::FilesIn(folder), QStringList{"Kept.mdb"});
}
