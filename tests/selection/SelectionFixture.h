// A temporary application and cache folder with the sample database opened as the program opens
// it (working database, links, the selection database), the interface texts of a language, and
// helpers to make a selection and read the selection tables back.
#pragma once

#include <QStringList>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "support/AppFixture.h"
#include "support/QueryRows.h"

namespace qv::test {

class SelectionFixture {
 public:
  // `patch`: statements run on the database's copy before it is opened; `database`: a database
  // of the application's data folder ("Uneven.mdb"), the sample by default.
  explicit SelectionFixture(const QString& language = "English [en]", const QString& patch = QString(),
                            const QString& database = QStringLiteral("Sample.mdb")) {
    ResetApp();
    SetQuorSelConnection(nullptr);
    BindWindowHooks({});
    ClearLastError();
    AppState& s = App();
    s.sAppPath = app.appDir();
    // The application settings as shipped (pictures, colours, fonts), then the test's own.
    settingsRead = app.ok() && ReadQuorINIFile();
    s.sCachePath = app.cacheRoot() + "/Quorvel 6.0";
    s.sTempPath = s.sCachePath + "/Temp";
    SettingsRef().sProductName = "Quorvel";
    SettingsRef().sProductVersion = "6.0";
    s.sLanguageCode = "English [en]";
    SettingsRef().sEnglishColumn = "English [en]";
    s.bUseCustomControls = true;
    PrefsRef().bShowAutoSelectForm = true;
    SetDataExists(0);
    ok = settingsRead && fs::MakePath(s.sTempPath) &&
         (fs::FileExists(SelectionDatabasePath()) ||
          fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", SelectionDatabasePath(), false).ok());
    FillLanguageArray();
    ReadTranslateFile();
    const QString path = app.dataDir() + "/" + database;
    if (ok && !patch.isEmpty()) {
      auto cn = sql::Connection::Open(path);
      if (!cn || !cn->ExecuteScript(patch)) {
        ok = false;
        lastError = cn ? cn->LastError().description : "no sample";
      }
    }
    if (ok && !OpenDatabase(path)) {
      ok = false;
      lastError = database + " did not open";
    }
    UseLanguage(language);
  }

  // The interface texts of another language (the sample's data stay in its own language).
  static void UseLanguage(const QString& language) {
    App().sLanguageCode = language;
    ReadTranslateFile();
  }
  ~SelectionFixture() {
    SetQuorSelConnection(nullptr);
    BindWindowHooks({});
    BindErrorSink({});
    ResetApp();
  }
  SelectionFixture(const SelectionFixture&) = delete;
  SelectionFixture& operator=(const SelectionFixture&) = delete;

  // The preference DATA_EXISTS and the list condition the preferences derive from it.
  static void SetDataExists(int mode) {
    PrefsRef().lDataExistsMode = mode;
    PrefsRef().sDataExistsFilter = mode == 0 ? "DataExists <> 0 " : mode == 2 ? "DataExists = 0 " : "";
  }

  // Fills the three selection tables: the IUS rows (with every source), areas and periods of
  // the sample that meet each condition ("0" for none).
  static bool Select(const QString& iusCondition, const QString& areaCondition, const QString& periodCondition) {
    sql::Connection& cn = cnQuorSel();
    return cn.Execute("DELETE FROM _SelIUSNId") && cn.Execute("DELETE FROM _SelArea") &&
           cn.Execute("DELETE FROM _SelTimePeriod") &&
           cn.Execute("INSERT INTO _SelIUSNId (IUSNId, SourceNId) SELECT DISTINCT IUSNId, SourceNId FROM Data WHERE " +
                      iusCondition) &&
           cn.Execute(
               "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
               "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area WHERE " +
               areaCondition) &&
           cn.Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod WHERE " +
                      periodCondition);
  }

  // The rows of a query on the working database as sorted "a|b" texts.
  static QStringList Rows(const QString& sql) {
    QStringList rows = test::QueryRows(cnQuorSel(), sql);
    rows.sort();
    return rows;
  }

  AppFixture app;
  bool settingsRead = false;
  bool ok = false;
  QString lastError;
};

}  // namespace qv::test
