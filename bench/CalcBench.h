// An indicator database (the large one unless another is named; see SizedDatabases for smaller
// copies of it) opened as the program opens it, with a selection: the calculation benchmarks'
// (its largest indicator, every unit, subgroup and source of it, over every area and period), or
// every series, area and period (EverythingSelection.h: at the large database, a million rows).
// The one harness of the benchmarks that open a database as the program does.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "EverythingSelection.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/QuorSettings.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/sql/Connection.h"

namespace qv::bench {

struct CalcOpened {
  enum class Selection { LargestIndicator, Everything };
  QTemporaryDir dir;
  QString error;
  qint64 rows = 0;
  explicit CalcOpened(const QString& database = qv::bench::DatabasePath(),
                      Selection selection = Selection::LargestIndicator) {
    qv::AppState& s = qv::App();
    s.sAppPath = QStringLiteral(QUORVEL_APP_DIR);
    // The application settings, as the program reads them at start.
    if (!qv::ReadQuorINIFile()) {
      error = "QV.ini could not be read; build the application folder first";
      return;
    }
    s.sCachePath = dir.path();
    s.sTempPath = dir.path() + QStringLiteral("/Temp");
    s.sLanguageCode = QStringLiteral("English [en]");
    // The interface texts, as the program loads them: a box shows its key's words, not the
    // details behind it.
    qv::FillLanguageArray();
    qv::ReadTranslateFile();
    if (qv::GetString(QStringLiteral("CALC DATA FAILED")).isEmpty()) {
      error = "the interface texts did not load; build the application folder first";
      return;
    }
    if (!QFile::exists(database)) {
      error = "no benchmark database at " + database + " (see bench/README.md)";
      return;
    }
    if (!qv::fs::CopyFile(s.sAppPath + "/Bin/Template/UserSelections.mdb", qv::SelectionDatabasePath(), true).ok()) {
      error = "the templates are missing; build the application folder first";
      return;
    }
    if (!qv::fs::MakePath(s.sTempPath) || !qv::OpenDatabase(database)) {
      error = "OpenDatabase failed";
      return;
    }
    qv::sql::Connection& cn = qv::cnQuorSel();
    if (selection == Selection::Everything) {
      if (!SelectEverything(&cn)) error = cn.LastError().description;
      return;
    }
    const QString indicator = cn.Scalar(
                                    "SELECT IUS.IndicatorGId FROM Data AS D INNER JOIN Indicator_Unit_Subpop AS IUS"
                                    " ON IUS.IUSNId = D.IUSNId GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1")
                                  .toString();
    const bool ok =
        cn.Execute(
            "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId,"
            " Source, RecommendedSource) SELECT I.IUSNId, I.IndicatorGId, N.Indicator, I.UnitGId, U.Unit,"
            " I.SubpopGId, P.Subpop, S.SourceNId, R.Source, S.RecommendedSource FROM Indicator_Unit_Subpop I"
            " JOIN Indicator_Source S ON S.IUSNId = I.IUSNId JOIN Indicator N ON N.IndicatorGId = I.IndicatorGId"
            " JOIN Unit U ON U.UnitGId = I.UnitGId JOIN Subpop P ON P.SubpopGId = I.SubpopGId"
            " JOIN Source R ON R.SourceNId = S.SourceNId WHERE I.IndicatorGId = ?",
            {indicator}) &&
        cn.Execute("INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel)"
                   " SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area") &&
        cn.Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod");
    if (!ok) error = cn.LastError().description;
  }
  ~CalcOpened() { qv::SetQuorSelConnection(nullptr); }
  CalcOpened(const CalcOpened&) = delete;
  CalcOpened& operator=(const CalcOpened&) = delete;

  // The large database with every series, area and period selected, for the benchmarks that
  // drive a wizard's window over it: made on first use, and gone with the application (its read
  // worker cannot outlive it).
  static CalcOpened& Everything() {
    static CalcOpened* opened = nullptr;
    if (!opened) {
      opened = new CalcOpened(qv::bench::DatabasePath(), Selection::Everything);
      qAddPostRoutine([] {
        delete opened;
        opened = nullptr;
      });
    }
    return *opened;
  }
};

}  // namespace qv::bench
