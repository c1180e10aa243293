// DataExists upkeep: the flags agree with the data afterwards, for every element kind and
// every data language; and new global identifiers.
#include <sys/wait.h>
#include <unistd.h>

#include "DbCoreFixture.h"
#include "core/DataExists.h"

using namespace qv;
using qv::test::DbCoreTest;

namespace {

struct Kind {
  QString table;     // %1 stands for the language code
  QString expected;  // when the flag must be set, written independently of the upkeep
};

// Each kind's rule, stated directly over Data rather than step by step.
const Kind kKinds[] = {
    {"Indicator_Unit_Subpop T", "EXISTS (SELECT 1 FROM Data D WHERE D.IUSNId = T.IUSNId)"},
    {"TimePeriod T", "EXISTS (SELECT 1 FROM Data D WHERE D.TimePeriodNId = T.TimePeriodNId)"},
    {"Source_%1 T", "EXISTS (SELECT 1 FROM Data D WHERE D.SourceNId = T.SourceNId)"},
    {"Area_%1 T",
     "EXISTS (SELECT 1 FROM Data D JOIN Area_%1 X ON X.AreaNId = D.AreaNId "
     "WHERE substr(X.AreaID, 1, length(T.AreaID)) = T.AreaID)"},
    {"Sector T",
     "EXISTS (SELECT 1 FROM Indicator_Sector L JOIN Indicator_Unit_Subpop I ON I.IndicatorGId = L.IndicatorGId "
     "JOIN Data D ON D.IUSNId = I.IUSNId WHERE L.SectorLabel2GId = T.SectorLabel2GId)"},
    {"Goal T",
     "EXISTS (SELECT 1 FROM Indicator_Goal L JOIN Data D ON D.IUSNId = L.IUSNId "
     "WHERE L.GoalLabel3GId = T.GoalLabel3GId)"},
    {"Convention T",
     "EXISTS (SELECT 1 FROM Indicator_Convention L JOIN Data D ON D.IUSNId = L.IUSNId "
     "WHERE L.ConventionLabel3GId = T.ConventionLabel3GId)"},
    {"Institution T",
     "EXISTS (SELECT 1 FROM Indicator_Institution L JOIN Data D ON D.IUSNId = L.IUSNId "
     "WHERE L.InstitutionLabel2GId = T.InstitutionLabel2GId)"},
    {"CF_%1 T", "EXISTS (SELECT 1 FROM Indicator_CF L JOIN Data D ON D.IUSNId = L.IUSNId WHERE L.CFGId = T.CFGId)"},
    {"Theme_%1 T",
     "EXISTS (SELECT 1 FROM Indicator_Theme L JOIN Data D ON D.IUSNId = L.IUSNId "
     "WHERE L.ThemeGId = T.ThemeGId)"},
};

QStringList Codes(sql::Connection& cn) {
  QStringList codes;
  for (sql::Recordset rs = cn.Query("SELECT LanguageCode FROM Language"); !rs.Eof(); rs.MoveNext())
    codes << rs.Value(0).toString();
  return codes;
}

// Every flag of every kind and language set to the opposite of what it should be.
QString WrongFlags(sql::Connection& cn) {
  QString sql;
  for (const QString& code : Codes(cn))
    for (const Kind& k : kKinds) {
      const QString table = QString(k.table).arg(code).section(' ', 0, 0);
      sql += QString("UPDATE %1 AS T SET DataExists = CASE WHEN %2 THEN 0 ELSE 1 END;")
                 .arg(table, QString(k.expected).arg(code));
    }
  return sql;
}

}  // namespace

class DataExistsTest : public DbCoreTest {
 protected:
  // For each kind and language: "<table>: <wrong flags> of <rows>, <flagged>".
  void ExpectFlagsAgreeWithData(const QString& path) {
    auto cn = sql::Connection::Open(path, sql::Connection::Mode::ReadOnly);
    const QStringList codes = Codes(*cn);
    ASSERT_EQ(codes.size(), 2);
    for (const QString& code : codes)
      for (const Kind& k : kKinds) {
        const QString table = QString(k.table).arg(code);
        const QString expected = QString(k.expected).arg(code);
        const QStringList wrong =
            Rows(*cn, QString("SELECT count(*) FROM %1 WHERE (DataExists <> 0) <> (%2)").arg(table, expected));
        EXPECT_EQ(wrong, QStringList{"0"}) << table.toStdString();
        const QStringList values = Rows(*cn, QString("SELECT DISTINCT DataExists FROM %1").arg(table));
        for (const QString& v : values) EXPECT_TRUE(v == "0" || v == "1") << table.toStdString();
      }
    EXPECT_EQ(Rows(*cn, "SELECT count(*) FROM GUId"), QStringList{"0"});
  }
};

TEST_F(DataExistsTest, WrongFlagsAreMendedForEveryKindAndLanguage) {
  // A copy cut down to part of the data, with every flag wrong; once with the scratch table,
  // once without it, as in a plain copy of a user's database.
  for (const QString dropGUId : {"", "DROP TABLE IF EXISTS GUId;"}) {
    SCOPED_TRACE(dropGUId.isEmpty() ? "with GUId" : "without GUId");
    const QString path = Sample("Copy.mdb", "DELETE FROM Data WHERE IUSNId % 3 = 0 OR AreaNId % 4 = 0;" + dropGUId);
    {
      auto cn = sql::Connection::Open(path);
      ASSERT_TRUE(cn->ExecuteScript(WrongFlags(*cn))) << cn->LastError().description.toStdString();
      // The rows with data and without: both kinds are present, so the check means something.
      EXPECT_NE(Rows(*cn, "SELECT count(DISTINCT DataExists) FROM Indicator_Unit_Subpop"), QStringList{"1"});
    }
    errors_.clear();
    EXPECT_TRUE(MarkDataExists(path));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(',').toStdString();
    ExpectFlagsAgreeWithData(path);
    auto cn = sql::Connection::Open(path, sql::Connection::Mode::ReadOnly);
    EXPECT_NE(Rows(*cn, "SELECT count(DISTINCT DataExists) FROM Area_fr"), QStringList{"1"});
  }
}

TEST_F(DataExistsTest, EmptyDataClearsEveryFlag) {
  const QString path = Sample("Empty.mdb", "DELETE FROM Data");
  {
    auto cn = sql::Connection::Open(path);
    QString all;
    for (const QString& code : Codes(*cn))
      for (const Kind& k : kKinds)
        all += QString("UPDATE %1 SET DataExists = 1;").arg(QString(k.table).arg(code).section(' ', 0, 0));
    ASSERT_TRUE(cn->ExecuteScript(all));
  }
  EXPECT_TRUE(MarkDataExists(path));
  ExpectFlagsAgreeWithData(path);  // every expectation is "no", conceptual frameworks and themes included
}

TEST_F(DataExistsTest, AnAreaWithDataFlagsEveryAncestorAndNoSibling) {
  const QString path = Sample("Deep.mdb");
  QString deepId;
  {
    auto cn = sql::Connection::Open(path);
    const QStringList deepest =
        Rows(*cn, "SELECT AreaNId, AreaID FROM Area_en ORDER BY AreaLevel DESC, AreaNId LIMIT 1");
    ASSERT_EQ(deepest.size(), 1);
    deepId = deepest.first().section('|', 1);
    ASSERT_GE(deepId.size(), 12) << "the sample needs areas four levels deep";
    ASSERT_TRUE(
        cn->ExecuteScript("DELETE FROM Data WHERE RowNId NOT IN (SELECT min(RowNId) FROM Data);"
                          "UPDATE Data SET AreaNId = " +
                          deepest.first().section('|', 0, 0) +
                          ";"
                          "UPDATE Area_en SET DataExists = 0; UPDATE Area_fr SET DataExists = 1;"));
  }
  EXPECT_TRUE(MarkDataExists(path));
  QStringList chain;
  for (int n = 3; n <= deepId.size(); n += 3) chain << deepId.left(n);
  auto cn = sql::Connection::Open(path, sql::Connection::Mode::ReadOnly);
  EXPECT_EQ(Rows(*cn, "SELECT AreaID FROM Area_en WHERE DataExists <> 0 ORDER BY length(AreaID)"), chain);
  EXPECT_EQ(Rows(*cn, "SELECT AreaID FROM Area_fr WHERE DataExists <> 0 ORDER BY length(AreaID)"), chain);
  EXPECT_GT(Rows(*cn, "SELECT AreaID FROM Area_en WHERE AreaLevel = 1 AND DataExists = 0").size(), 0);
}

// The generated database of real shape: codes in mixed case, and a district whose country and
// province are missing, which the area tree hangs under its region. Once with all its data, once
// with the data of that district alone: its region has data below it all the same.
TEST_F(DataExistsTest, TheUnevenDatabaseGetsFlagsThatAgreeWithItsData) {
  struct Case {
    const char* name;
    QString patch;
  };
  const Case cases[] = {
      {"all its data", ""},
      {"only the district without parents",
       "DELETE FROM Data WHERE AreaNId NOT IN (SELECT AreaNId FROM Area_en WHERE AreaID = 'nOrzz0zz0t01');"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = app_.path(QString("Uneven%1.mdb").arg(&c - cases));
    ASSERT_TRUE(fs::CopyFile(app_.dataDir() + "/Uneven.mdb", path, true).ok());
    {
      auto cn = sql::Connection::Open(path);
      ASSERT_EQ(Rows(*cn, "SELECT count(*) FROM Area_en WHERE AreaID IN ('nOrzz0zz0', 'nOrzz0')"), QStringList{"0"});
      ASSERT_TRUE(cn->ExecuteScript(c.patch + WrongFlags(*cn))) << cn->LastError().description.toStdString();
      ASSERT_NE(Rows(*cn, "SELECT count(*) FROM Data"), QStringList{"0"});
    }
    errors_.clear();
    EXPECT_TRUE(MarkDataExists(path));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(',').toStdString();
    ExpectFlagsAgreeWithData(path);
  }
}

TEST_F(DataExistsTest, RunsUnderTheProgressBar) {
  EXPECT_TRUE(MarkDataExists(Sample("Progress.mdb")));
  EXPECT_EQ(events_, (QStringList{"progress-show:100", "progress-end"}));
  ASSERT_FALSE(progress_.isEmpty());
  EXPECT_EQ(progress_.last(), 100);
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
}

TEST_F(DataExistsTest, AMissingLanguageTableIsReportedAndTheRestStillRuns) {
  const QString path = Sample("Broken.mdb", "DROP TABLE Source_fr; UPDATE TimePeriod SET DataExists = 0");
  errors_.clear();
  EXPECT_FALSE(MarkDataExists(path));
  EXPECT_FALSE(errors_.isEmpty());
  for (const QString& e : errors_) EXPECT_EQ(e, "MarkDataExists");
  auto cn = sql::Connection::Open(path, sql::Connection::Mode::ReadOnly);
  EXPECT_EQ(Rows(*cn,
                 "SELECT count(*) FROM TimePeriod T WHERE (DataExists <> 0) <> "
                 "EXISTS (SELECT 1 FROM Data D WHERE D.TimePeriodNId = T.TimePeriodNId)"),
            QStringList{"0"});
}

// Hostile or interrupted upkeep: what each case does to the database, and how it must end.
TEST_F(DataExistsTest, HostileAreaCodesAndInterruptionsEndSoundly) {
  struct Case {
    const char* name;
    QString patch;      // applied to a sample copy whose flags are then all made wrong
    int stopAfter;      // the upkeep is ended abruptly after this many statements; 0: it runs to its end
    int maxStatements;  // for a complete run: the most statements it may take
  };
  const QString longCode = QString(30000, 'Z');
  const Case cases[] = {
      // One area code of 30,000 characters (a level of 10,000) with data of its own: one pass per
      // level the table holds, not one per three characters of the code.
      {"one very long area code",
       "INSERT INTO Area_en (AreaID, AreaName, AreaGId, AreaLevel, DataExists) VALUES ('" + longCode +
           "', 'Far', 'far', 10000, 0);"
           "UPDATE Data SET AreaNId = (SELECT AreaNId FROM Area_en WHERE AreaLevel = 10000) WHERE RowNId % 7 = 0;",
       0, 200},
      // Killed part-way: the flags stay as they were, wrong ones included.
      {"interrupted at the start", "", 2, 0},
      {"interrupted in the middle", "", 12, 0},
      {"interrupted among the areas", "", 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Sample(QString("Hostile%1.mdb").arg(&c - cases), c.patch);
    QStringList before;
    {
      auto cn = sql::Connection::Open(path);
      ASSERT_TRUE(cn->ExecuteScript(WrongFlags(*cn))) << cn->LastError().description.toStdString();
      for (const QString& code : Codes(*cn))
        for (const Kind& k : kKinds)
          before << Rows(*cn, QString("SELECT group_concat(DataExists, '') FROM %1").arg(QString(k.table).arg(code)));
    }
    if (c.stopAfter == 0) {
      auto cn = sql::Connection::Open(path);
      int statements = 0;
      errors_.clear();
      EXPECT_TRUE(UpdateDataExistsFlags(*cn, [&](const QString& sql) {
        ++statements;
        return cn->Execute(sql);
      }));
      EXPECT_TRUE(errors_.isEmpty()) << errors_.join(',').toStdString();
      EXPECT_LE(statements, c.maxStatements);
      cn.reset();
      ExpectFlagsAgreeWithData(path);
      continue;
    }
    // The run is ended by the operating system's way of ending a process, in a child process,
    // so nothing in this program gets to tidy up after it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto cn = sql::Connection::Open(path);
      int statements = 0;
      UpdateDataExistsFlags(*cn, [&](const QString& sql) {
        if (++statements > c.stopAfter) _exit(0);
        return cn->Execute(sql);
      });
      _exit(3);  // ran to its end: the case asked for too late a stop
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto cn = sql::Connection::Open(path);  // read-write: the journal left behind is rolled back
    QStringList after;
    for (const QString& code : Codes(*cn))
      for (const Kind& k : kKinds)
        after << Rows(*cn, QString("SELECT group_concat(DataExists, '') FROM %1").arg(QString(k.table).arg(code)));
    EXPECT_EQ(after, before);
  }
}

TEST_F(DbCoreTest, GetNewGIdGivesANewValueEachCall) {
  const QString path = Sample("Ids.mdb", "DROP TABLE IF EXISTS GUId");
  auto cn = CreateTheConnection(path);
  const QVariant a = GetNewGId(cn.get());
  const QVariant b = GetNewGId(cn.get());
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  EXPECT_NE(a.toString(), b.toString());
  EXPECT_FALSE(a.toString().startsWith('-'));  // a new element is never a global one
  EXPECT_EQ(Rows(*cn, "SELECT count(*) FROM GUId"), QStringList{"1"});
  cn->Close();
  EXPECT_TRUE(GetNewGId(cn.get()).isNull());
  EXPECT_TRUE(GetNewGId(nullptr).isNull());
}
