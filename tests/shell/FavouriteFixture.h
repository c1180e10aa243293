// A temporary application and cache folder with the sample database opened as the program opens
// it (working database, links), and helpers to make a selection and to read tables back.
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "support/AppFixture.h"
#include "support/QueryRows.h"

namespace qv::test {

class FavouriteFixture {
 public:
  FavouriteFixture() {
    ResetApp();
    SetQuorSelConnection(nullptr);
    BindWindowHooks({});
    AppState& s = App();
    s.sAppPath = app.appDir();
    s.sCachePath = app.cacheRoot() + "/Quorvel 6.0";
    SettingsRef().sFavoriteFolder = "Favorites";
    s.sLanguageCode = "English [en]";
    SettingsRef().sEnglishColumn = "English [en]";
    PrefsRef().sDataExistsFilter = "DataExists <> 0 ";
    ok = app.ok() && fs::MakePath(s.sCachePath + "/Favorites") && fs::MakePath(s.sCachePath + "/Temp") &&
         fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", SelectionDatabasePath(), false).ok();
    s.sTempPath = s.sCachePath + "/Temp";
  }
  ~FavouriteFixture() {
    SetQuorSelConnection(nullptr);
    BindWindowHooks({});
    BindErrorSink({});
    ResetApp();
  }

  // A copy of the sample database under `name` with `patch` applied, opened as the program's
  // database.
  QString OpenSample(const QString& name = "Sample.mdb", const QString& patch = QString()) {
    return OpenDatabaseCopy("Sample.mdb", name, patch);
  }
  // The same with another database of the application's data folder (`dataFile`: "Uneven.mdb").
  QString OpenDatabaseCopy(const QString& dataFile, const QString& name, const QString& patch = QString()) {
    const QString path = app.path(name);
    // Without the database (an application folder not built) the test fails at once, rather
    // than waiting on the box that tells a user the file is missing.
    if (const Error e = fs::CopyFile(app.dataDir() + "/" + dataFile, path, true); !e.ok()) {
      lastError = "no " + dataFile + " in " + app.dataDir() + ": " + e.description;
      return path;
    }
    if (!patch.isEmpty()) {
      auto cn = sql::Connection::Open(path);
      if (!cn->ExecuteScript(patch)) lastError = cn->LastError().description;
    }
    if (!OpenDatabase(path)) lastError = "the sample did not open";
    return path;
  }

  // Selects the given IUS and source pairs (where the sample has them), areas and periods.
  bool Select(const QString& iusCondition, const QString& areaCondition, const QString& periodCondition) {
    sql::Connection& cn = cnQuorSel();
    return cn.Execute(
               "INSERT INTO _SelIUSNId (IUSNId, SourceNId) SELECT IUSNId, SourceNId FROM Indicator_Source WHERE " +
               iusCondition) &&
           cn.Execute(
               "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
               "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area WHERE " +
               areaCondition) &&
           cn.Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod WHERE " +
                      periodCondition);
  }

  // Rows of a query as sorted "a|b|c" texts.
  static QStringList Rows(const QString& database, const QString& sql) {
    auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
    QStringList rows = test::QueryRows(*cn, sql);
    rows.sort();
    return rows;
  }

  static QByteArray Hash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  static QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }

  AppFixture app;
  bool ok = false;
  QString lastError;
};

// The data columns a favourite copies, as compared between databases.
inline const char* const kDataColumns =
    "SELECT TimePeriodNId, IUSNId, AreaNId, SourceNId, FootnoteNId, Datavalue FROM Data";

}  // namespace qv::test
