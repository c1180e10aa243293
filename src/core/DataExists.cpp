// DataExists upkeep and new global identifiers.
//
// Jet's "UPDATE a INNER JOIN b ... SET" is written as SQLite's "UPDATE a SET ... FROM b WHERE";
// Yes/No columns hold 1 or 0 and are tested with "<> 0". Names of language tables are built
// from Language.LanguageCode, which is data, so they go through the identifier quoting.
#include "core/DataExists.h"

#include "core/Database.h"
#include "core/WindowHooks.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"

namespace qv {

namespace {

const QString kMarkDataExists = QStringLiteral("MarkDataExists");

// A plain copy of a user's database has no scratch table; the writers' copies need one.
const QString kCreateGUId = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS GUId (NId INTEGER, GUIdText TEXT COLLATE NOCASE, "
    "GUId TEXT COLLATE NOCASE NOT NULL DEFAULT (lower(hex(randomblob(16)))))");

// The element tables whose names carry no language suffix.
const QString kUnsuffixedTables[] = {QStringLiteral("Indicator_Unit_Subpop"),
                                     QStringLiteral("Sector"),
                                     QStringLiteral("Convention"),
                                     QStringLiteral("Goal"),
                                     QStringLiteral("Institution"),
                                     QStringLiteral("TimePeriod")};

// Runs the statements in order; a failing one is reported and the next one runs.
class StatementRunner {
 public:
  StatementRunner(sql::Connection& connection, const StatementExecutor& execute)
      : connection_(connection), execute_(execute) {}

  void Run(const QString& sql, const QString& procedure = kMarkDataExists) {
    if (!execute_(sql)) Fail(procedure);
  }
  bool ok() const { return ok_; }
  void Fail(const QString& procedure = kMarkDataExists) {
    ok_ = false;
    ReportSqlError(connection_.LastError(), procedure, false);
  }

 private:
  sql::Connection& connection_;
  const StatementExecutor& execute_;
  bool ok_ = true;
};

QString LanguageTable(const QString& table, const QString& code) {
  return sql::QuoteIdentifier(table + QLatin1Char('_') + code);
}

// Fills GUId with the distinct values of one column of Data.
void CollectDataIds(StatementRunner& run, const QString& column) {
  run.Run(QStringLiteral("DELETE FROM GUId"));
  run.Run(QStringLiteral("INSERT INTO GUId (NId) SELECT DISTINCT %1 FROM Data").arg(column));
}

// A classification node is flagged when it is linked to a combination with data.
void FlagLinkedNodes(StatementRunner& run, const QString& nodeTable, const QString& linkTable, const QString& nodeKey,
                     const QString& linkKey = QStringLiteral("IUSNId")) {
  run.Run(QStringLiteral("UPDATE %1 SET DataExists = 1 FROM %2 "
                         "INNER JOIN Indicator_Unit_Subpop IUS ON %2.%4 = IUS.%4 "
                         "WHERE %2.%3 = %1.%3 AND IUS.DataExists <> 0")
              .arg(nodeTable, linkTable, nodeKey, linkKey));
}

}  // namespace

bool EnsureGUIdTable(sql::Connection& connection) { return connection.Execute(kCreateGUId); }

void UpdateDataExistsTables(sql::Connection& connection) {
  for (const QString& table : kUnsuffixedTables) {
    if (!connection.Execute(QStringLiteral("UPDATE %1 SET DataExists = 0").arg(table)))
      ReportSqlError(connection.LastError(), QStringLiteral("UpdateDataExistsTables"), false);
  }
}

bool MarkDataExists(const QString& path) {
  CallShowProgressBar(100);
  auto connection = CreateTheConnection(path);
  bool ok = false;
  if (connection && connection->IsOpen()) {
    sql::Connection& cn = *connection;
    CallSetProgressValue(10);
    ok = UpdateDataExistsFlags(cn, [&cn](const QString& sql) { return cn.Execute(sql); });
    connection->Close();
  } else if (connection) {
    ReportSqlError(connection->LastError(), kMarkDataExists, false);
  }
  CallEndProgressBar();
  return ok;
}

bool UpdateDataExistsFlags(sql::Connection& cn, const StatementExecutor& execute) {
  StatementRunner run(cn, execute);
  // One transaction (a savepoint, so a caller's own transaction stays whole): an interrupted
  // upkeep leaves every flag as it was, and the statements share one journal.
  if (!execute(QStringLiteral("SAVEPOINT MarkDataExists"))) {
    run.Fail();
    return false;
  }
  run.Run(kCreateGUId);
  for (const QString& table : kUnsuffixedTables)  // UpdateDataExistsTables, through the same runner
    run.Run(QStringLiteral("UPDATE %1 SET DataExists = 0").arg(table), QStringLiteral("UpdateDataExistsTables"));
  CallSetProgressValue(20);
  // Combinations with data of their own.
  CollectDataIds(run, QStringLiteral("IUSNId"));
  run.Run(
      QStringLiteral("UPDATE Indicator_Unit_Subpop SET DataExists = 1 FROM GUId I "
                     "WHERE Indicator_Unit_Subpop.IUSNId = I.NId"));
  run.Run(QStringLiteral("DELETE FROM GUId"));
  CallSetProgressValue(30);

  // Sectors are linked by indicator, the other classifications by combination.
  FlagLinkedNodes(run, QStringLiteral("Sector"), QStringLiteral("Indicator_Sector"), QStringLiteral("SectorLabel2GId"),
                  QStringLiteral("IndicatorGId"));
  CallSetProgressValue(40);
  FlagLinkedNodes(run, QStringLiteral("Convention"), QStringLiteral("Indicator_Convention"),
                  QStringLiteral("ConventionLabel3GId"));
  CallSetProgressValue(50);
  FlagLinkedNodes(run, QStringLiteral("Goal"), QStringLiteral("Indicator_Goal"), QStringLiteral("GoalLabel3GId"));
  CallSetProgressValue(60);
  FlagLinkedNodes(run, QStringLiteral("Institution"), QStringLiteral("Indicator_Institution"),
                  QStringLiteral("InstitutionLabel2GId"));
  CallSetProgressValue(70);

  CollectDataIds(run, QStringLiteral("TimePeriodNId"));
  run.Run(QStringLiteral("UPDATE TimePeriod SET DataExists = 1 FROM GUId I WHERE TimePeriod.TimePeriodNId = I.NId"));
  run.Run(QStringLiteral("DELETE FROM GUId"));
  CallSetProgressValue(75);

  QStringList codes;
  sql::Recordset languages = cn.Query(QStringLiteral("SELECT LanguageCode FROM Language"));
  if (!languages.IsOpen()) {
    run.Fail();
  }
  for (; languages.IsOpen() && !languages.Eof(); languages.MoveNext()) codes << languages.Value(0).toString();

  // Sources, per language, from the same list of numbers.
  CollectDataIds(run, QStringLiteral("SourceNId"));
  for (const QString& code : codes) {
    const QString source = LanguageTable(QStringLiteral("Source"), code);
    run.Run(QStringLiteral("UPDATE %1 SET DataExists = 0").arg(source));
    run.Run(QStringLiteral("UPDATE %1 SET DataExists = 1 FROM GUId I WHERE %1.SourceNId = I.NId").arg(source));
  }
  run.Run(QStringLiteral("DELETE FROM GUId"));
  CallSetProgressValue(80);

  // Conceptual frameworks and themes are cleared first like every other kind, so a copy cut
  // down to part of the data keeps no flag of data it no longer holds.
  for (const QString& code : codes) {
    const QString cf = LanguageTable(QStringLiteral("CF"), code);
    run.Run(QStringLiteral("UPDATE %1 SET DataExists = 0").arg(cf));
    FlagLinkedNodes(run, cf, QStringLiteral("Indicator_CF"), QStringLiteral("CFGId"));
  }
  CallSetProgressValue(85);
  for (const QString& code : codes) {
    const QString theme = LanguageTable(QStringLiteral("Theme"), code);
    run.Run(QStringLiteral("UPDATE %1 SET DataExists = 0").arg(theme));
    FlagLinkedNodes(run, theme, QStringLiteral("Indicator_Theme"), QStringLiteral("ThemeGId"));
  }
  CallSetProgressValue(95);

  // Areas: those with data of their own, then their ancestors. An ancestor's code is the
  // area's code cut by 3 characters at a time; every ancestor the table holds is flagged, also
  // when a level between is missing (the area tree hangs such an area under the nearest one
  // there). One pass per code length that some area has, shorter than the longest flagged
  // code, so one odd long code costs one statement, not one per three of its characters.
  // "=" rather than LIKE: "_" in a code is not a wildcard; codes compare without case.
  CollectDataIds(run, QStringLiteral("AreaNId"));
  for (const QString& code : codes) {
    const QString area = LanguageTable(QStringLiteral("Area"), code);
    run.Run(QStringLiteral("UPDATE %1 SET DataExists = 0").arg(area));
    run.Run(QStringLiteral("UPDATE %1 SET DataExists = 1 FROM GUId I WHERE %1.AreaNId = I.NId").arg(area));
    sql::Recordset lengths = cn.Query(
        QStringLiteral("SELECT DISTINCT length(AreaID) FROM %1 WHERE length(AreaID) > 0 AND length(AreaID) < "
                       "(SELECT max(length(AreaID)) FROM %1 WHERE DataExists <> 0) ORDER BY 1 DESC")
            .arg(area));
    if (!lengths.IsOpen()) {
      run.Fail();
      continue;
    }
    for (; !lengths.Eof(); lengths.MoveNext()) {  // none when no area of this language has data
      run.Run(QStringLiteral("UPDATE %1 AS A2 SET DataExists = 1 WHERE A2.DataExists = 0 AND length(A2.AreaID) = %2 "
                             "AND A2.AreaID COLLATE NOCASE IN (SELECT substr(A1.AreaID, 1, %2) FROM %1 AS A1 "
                             "WHERE A1.DataExists <> 0 AND length(A1.AreaID) > %2 "
                             "AND (length(A1.AreaID) - %2) % 3 = 0)")
                  .arg(area)
                  .arg(lengths.Value(0).toLongLong()));
    }
  }
  CallSetProgressValue(100);
  run.Run(QStringLiteral("DELETE FROM GUId"));
  if (!execute(QStringLiteral("RELEASE MarkDataExists"))) {
    run.Fail();
    // Nothing half-done stays: the flags keep the values they had before.
    execute(QStringLiteral("ROLLBACK TO MarkDataExists"));
    execute(QStringLiteral("RELEASE MarkDataExists"));
  }
  return run.ok();
}

QVariant GetNewGId(sql::Connection* connection) {
  if (!connection || !connection->IsOpen()) return QVariant();
  if (!EnsureGUIdTable(*connection)) return QVariant();
  if (!connection->Execute(QStringLiteral("DELETE FROM GUId"))) return QVariant();
  if (!connection->Execute(QStringLiteral("INSERT INTO GUId (GUIdText) VALUES ('s')"))) return QVariant();
  return connection->Scalar(QStringLiteral("SELECT GUId FROM GUId"));
}

}  // namespace qv
