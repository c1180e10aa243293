// The data step inside the real main window on the sample database: a selection written as the
// selection steps write it, the data step reached by its step button, and the grid filled by
// its own timer. The rows, their formatted values and footnote marks are compared with a table
// written out here, and the statistics page with figures worked out by hand from those values.
// Leaves pictures of the statistics and sources pages in <bin>/data-step-*.png.
#include <QTemporaryDir>
#include <QtTest>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowStart.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"

using namespace qv;
using namespace qv::test;

namespace {

// Gross domestic product per capita (IUS 33, one source) and HIV prevalence of all 15-24
// year-olds (IUS 29) in the areas of the second region (codes "002..."), every period.
bool SelectTwoSeries() {
  sql::Connection& cn = cnQuorSel();
  return cn.Execute(
             "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId, "
             "Source, RecommendedSource) SELECT IUS.IUSNId, I.IndicatorGId, I.Indicator, U.UnitGId, U.Unit, "
             "S.SubpopGId, S.Subpop, X.SourceNId, Src.Source, X.RecommendedSource FROM Indicator_Source X "
             "JOIN Indicator_Unit_subpop IUS ON IUS.IUSNId = X.IUSNId JOIN Indicator I ON I.IndicatorGId = "
             "IUS.IndicatorGId JOIN Unit U ON U.UnitGId = IUS.UnitGId JOIN Subpop S ON S.SubpopGId = IUS.SubpopGId "
             "JOIN Source Src ON Src.SourceNId = X.SourceNId WHERE IUS.IUSNId IN (29, 33)") &&
         cn.Execute("INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) "
                    "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel FROM Area WHERE AreaID LIKE '002%'") &&
         cn.Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod");
}

struct Row {
  const char* period;
  const char* areaId;
  const char* value;  // as the grid shows it
  bool footnote;
};

// The selection's rows (columns 1, 2, 5 and the footnote mark); the other columns follow from
// the series and the area code.
const Row kGdp[] = {
    {"2004-2005", "002001", "35467", false},         {"2008", "002001", "39186", false},
    {"2000", "002001001", "22857", false},           {"2005", "002001001", "27585", false},
    {"2008", "002001001", "29397", false},           {"2010", "002001001", "31352", false},
    {"2000", "002001001001", "22982", false},        {"2004-2005", "002001001001", "26492", true},
    {"2005", "002001001001", "28757", false},        {"2010", "002001001001", "32492", true},
    {"2000", "002002", "31145", false},              {"2005", "002002", "36857", false},
    {"2010", "002002", "40274", false},
};
const Row kHiv[] = {
    {"2000", "002001", "2.11", false},          {"2004-2005", "002001", "3.11", false},
    {"2005", "002001", "3.44", false},          {"2010", "002001", "4.52", false},
    {"2000", "002001001", "4.32", false},       {"2000", "002001001001", "1.57", false},
    {"2003", "002001001001", "2.19", false},    {"2004-2005", "002001001001", "2.48", false},
    {"2005", "002001001001", "2.89", true},     {"2008", "002001001001", "3.51", false},
    {"2004-2005", "002002", "7.64", false},     {"2005", "002002", "7.9", false},
    {"2010", "002002", "8.9", false},
};

QString AreaName(const QString& id) {
  if (id == "002001") return "Marenka";
  if (id == "002001001") return "Highland Province";
  if (id == "002001001001") return "McAllister Bay District";
  return "Tesselia";
}

}  // namespace

class frmDataMainWindowTest : public QObject {
  Q_OBJECT
  QTemporaryDir runtime_;
  std::unique_ptr<AppFixture> app_;

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    InstallSubsystemWindows();
  }
  void init() {
    ResetApp();
    app_ = std::make_unique<AppFixture>();
    QVERIFY(app_->ok());
  }
  void cleanup() { app_.reset(); }

  void theDataStepShowsTheSelectionFormattedWithItsFootnotesAndStatistics() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(OpenIndicatorsFromHome());
    QVERIFY2(SelectTwoSeries(), qPrintable(cnQuorSel().LastError().description));
    AppState& a = App();
    a.bShowFootnotes = true;
    a.iSysNumFormat = 0;

    QTest::mouseClick(w->picBannerButtons[3], Qt::LeftButton);
    QCOMPARE(a.iCurrentStep, 3);
    QCOMPARE(w->ActiveChildName(), QString("frmData"));
    auto* data = qobject_cast<frmData*>(w->LoadedChild("frmData"));
    QVERIFY(data);
    QVERIFY(data->isVisible());
    // The grid fills on the window's own timer.
    QTRY_VERIFY_WITH_TIMEOUT(data->Paging().bPagingDone, 10000);
    QVERIFY(r.ShownKeys().isEmpty());

    // The rows in area-code order; within an area the order of the data is not fixed, so the
    // rows are compared as sets of lines and the order by area code separately.
    const ui::DataGridModel& g = data->DataGrid->Grid();
    QStringList expected, shown;
    for (const Row& row : kGdp)
      expected << QStringList{row.period, row.areaId, AreaName(row.areaId), "Gross domestic product per capita",
                              row.value, "US dollars", "Total", "Global_Education Statistics Review",
                              row.footnote ? "note" : ""}.join('|');
    for (const Row& row : kHiv)
      expected << QStringList{row.period, row.areaId, AreaName(row.areaId), "HIV prevalence among 15-24 year-olds",
                              row.value, "Percent", "Total", "Global_World Health Survey 2005",
                              row.footnote ? "note" : ""}.join('|');
    for (int row = 1; row <= g.MaxRows(); ++row) {
      QStringList cells;
      for (int c = 1; c <= 8; ++c) cells << g.Text(c, row);
      cells << (g.Note(dataview::colDatavalue, row).isEmpty() ? "" : "note");
      shown << cells.join('|');
      if (row > 1) QVERIFY(g.Text(dataview::colAreaID, row - 1) <= g.Text(dataview::colAreaID, row));
    }
    expected.sort();
    shown.sort();
    QCOMPARE(shown, expected);
    QCOMPARE(data->SelectedCount(), 26);

    // The statistics page, opened by its label: each indicator's row (collapsed outline)
    // holds the count, minimum, maximum, average and sample standard deviation.
    QTest::mouseClick(data->lblDataOptions[1], Qt::LeftButton);
    QCOMPARE(data->CurrentDataOption(), 1);
    const ui::DataGridModel& s = data->DataStats->Grid();
    // Worked out by hand from the thirteen values of each series above.
    struct Figures {
      const char* indicator;
      const char *count, *min, *max, *average, *deviation;
    };
    const Figures figures[] = {
        {"Gross domestic product per capita", "13", "22857", "40274", "31141.77", "5624.11"},
        {"HIV prevalence among 15-24 year-olds", "13", "1.57", "8.9", "4.20", "2.41"},
    };
    for (const Figures& f : figures) {
      int at = -1;
      for (int row = 1; row <= s.MaxRows(); ++row)
        if (s.Text(4, row) == f.indicator) at = row;
      QVERIFY2(at > 0, f.indicator);
      QCOMPARE(s.Text(5, at).toInt(), QString(f.count).toInt());
      QCOMPARE(s.Text(6, at).toDouble(), QString(f.min).toDouble());
      QCOMPARE(s.Text(7, at).toDouble(), QString(f.max).toDouble());
      QCOMPARE(s.Text(8, at).toDouble(), QString(f.average).toDouble());
      QCOMPARE(s.Text(9, at).toDouble(), QString(f.deviation).toDouble());
    }
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-statistics.png"));

    // The Sources page lists the two series with their sources, both sides alike.
    QTest::mouseClick(data->lblDataOptions[2], Qt::LeftButton);
    QCOMPARE(data->lstAvailable[0]->Items().Count(), 2);
    QCOMPARE(data->lstSelected[0]->Items().Count(), 2);
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/data-step-sources.png"));
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(frmDataMainWindowTest)
#include "frmDataMainWindowTest.moc"
