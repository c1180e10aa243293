// The summary workbook of the sample database, sheet by sheet, against what plain SQL gives on
// the same database; and the databases the report must still handle (no logs, Null log fields)
// or must refuse (a query that fails).
#include <gtest/gtest.h>

#include <QFile>

#include "core/Language.h"
#include "core/State.h"
#include "platform/sheet/Workbook.h"
#include "reports/ValidationReport.h"
#include "shell/FavouriteFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.ok);
    FillLanguageArray();
    ReadTranslateFile();
    PrefsRef().sFontName = "Arial";
    SettingsRef().sDefaultFont = "Courier New";
    PrefsRef().iFontSize = 9;
  }
  std::unique_ptr<sheet::Workbook> Build(std::vector<int>* progress = nullptr) {
    auto built = BuildValidationReport(cnQuorSel(), "/data/Sample.mdb", [progress](int v) {
      if (progress) progress->push_back(v);
    });
    EXPECT_TRUE(built.ok()) << built.error().description.toStdString();
    auto wb = std::move(built).value();
    EXPECT_TRUE(wb);
    return wb;
  }
  FavouriteFixture f;
};

// A cell as text: numbers in their shortest form, dates (in `dateCol`) as stored stamps.
QString CellText(const sheet::Sheet* s, int r, int c, int dateCol = 0) {
  const sheet::Value v = s->GetValue(r, c);
  if (v.IsNumber()) {
    if (c == dateCol) return sheet::FromDateSerial(v.number).toString("yyyy-MM-dd HH:mm:ss");
    return QString::number(v.number, 'g', 15);
  }
  return v.text;
}

QString FieldText(const QVariant& v) {
  if (v.isNull()) return {};
  bool isNumber = false;
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: isNumber = true; break;
    default: break;
  }
  return isNumber ? QString::number(v.toDouble(), 'g', 15) : v.toString();
}

// Rows of the data block from `first` down to the first row without a position; the position
// column must count 1, 2, 3, ...
QStringList SheetRows(const sheet::Sheet* s, int first, int cols, int dateCol = 0) {
  QStringList rows;
  for (int r = first; !s->GetValue(r, 1).IsEmpty(); ++r) {
    if (CellText(s, r, 1) != QString::number(r - first + 1)) return {"bad position in row " + QString::number(r)};
    QStringList cells;
    for (int c = 2; c <= cols + 1; ++c) cells << CellText(s, r, c, dateCol);
    rows << cells.join('|');
  }
  return rows;
}

QStringList SqlRows(const QString& sql) {
  sql::Recordset rs = cnQuorSel().Query(sql);
  if (!rs.IsOpen()) return {"error: " + cnQuorSel().LastError().description};
  QStringList rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int i = 0; i < rs.FieldCount(); ++i) cells << FieldText(rs.Value(i));
    rows << cells.join('|');
  }
  return rows;
}

QString SqlValue(const QString& sql) { return SqlRows(sql).value(0); }

const char* const kIusNames =
    " LEFT JOIN Indicator_Unit_Subpop ius ON ius.IUSNId = k.IUSNId LEFT JOIN Indicator i ON i.IndicatorGId = "
    "ius.IndicatorGId LEFT JOIN Unit u ON u.UnitGId = ius.UnitGId LEFT JOIN Subpop s ON s.SubpopGId = ius.SubpopGId";

// The first-level goals, in the order the database lists them: the IUS sheet's goal columns.
QStringList GoalIds() { return SqlRows("SELECT GoalLabel1GId FROM GoalLabel1"); }

// The IUS sheet's rows: min, max, the number of first-level goals over each combination's goal
// links, and its mark under each goal (identifiers compared as the database does).
QString IusSheetSql() {
  const QString links = "FROM Indicator_Goal ig JOIN Goal g ON g.GoalLabel3GId = ig.GoalLabel3GId";
  QString marks;
  for (const QString& id : GoalIds())
    marks += QString(
                 ", CASE WHEN EXISTS (SELECT 1 %1 WHERE ig.IUSNId = k.IUSNId AND g.GoalLabel1GId = '%2') THEN "
                 "'X' ELSE '' END")
                 .arg(links, id);
  return "SELECT i.Indicator, u.Unit, s.Subpop, k.Min_Value, k.Max_Value, (SELECT count(DISTINCT l.GoalLabel1GId) " +
         links + " JOIN GoalLabel1 l ON l.GoalLabel1GId = g.GoalLabel1GId WHERE ig.IUSNId = k.IUSNId)" + marks +
         " FROM Indicator_Unit_Subpop k JOIN Indicator i ON i.IndicatorGId = k.IndicatorGId JOIN Unit u ON "
         "u.UnitGId = k.UnitGId JOIN Subpop s ON s.SubpopGId = k.SubpopGId";
}

// The goal sheet's rows: each row of the goal tree whose three labels are found, with each
// combination linked to its target (or none).
const char* const kGoalSheet =
    "SELECT l1.GoalLabel1, l2.GoalLabel2, l3.GoalLabel3, i.Indicator, u.Unit, s.Subpop FROM Goal g JOIN GoalLabel1 l1 "
    "ON l1.GoalLabel1GId = g.GoalLabel1GId JOIN GoalLabel2 l2 ON l2.GoalLabel2GId = g.GoalLabel2GId JOIN GoalLabel3 "
    "l3 ON l3.GoalLabel3GId = g.GoalLabel3GId LEFT JOIN Indicator_Goal k ON k.GoalLabel3GId = g.GoalLabel3GId";

// A sheet's rows ordered by their first `labels` columns, as the database orders text.
QString OrderedByLabels(const QString& sql, int labels) {
  QStringList by;
  for (int i = 1; i <= labels; ++i) by << QString::number(i);
  return "SELECT * FROM (" + sql + ") ORDER BY " + by.join(", ");
}

// The first `labels` cells of each row, in the rows' order.
std::string LabelOrder(const QStringList& rows, int labels) {
  QStringList out;
  for (const QString& row : rows) out << row.section('|', 0, labels - 1);
  return out.join('\n').toStdString();
}

}  // namespace

TEST_F(Report, EverySheetHoldsWhatPlainSqlGivesOnTheSampleDatabase) {
  f.OpenSample();
  // The map folder holds World.shp, no Valdoria.shp, and a folder named Valdoria_Districts.shp.
  const QString maps = App().sAppPath + "/Maps/";
  ASSERT_TRUE(fs::MakePath(maps));
  QFile map(maps + "World.shp");
  ASSERT_TRUE(map.open(QIODevice::WriteOnly));
  map.close();
  QFile::remove(maps + "Valdoria.shp");
  QFile::remove(maps + "Valdoria_Districts.shp");
  ASSERT_TRUE(fs::MakePath(maps + "Valdoria_Districts.shp"));
  auto wb = Build();
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->SheetCount(), kReportSheetCount);

  const QString ius = QString(kIusNames);
  struct Case {
    int sheet, firstRow, cols;
    QString sql;
    bool ordered;
    int dateCol;
    int labels = 0;  // a classification sheet's rows come in the order of its first `labels` columns
  } cases[] = {
      {2, 5, 4,
       "SELECT l1.SectorLabel1, l2.SectorLabel2, i.Indicator, CASE WHEN trim(coalesce(i.Info, '')) <> '' AND "
       "upper(trim(i.Info)) <> 'NULL' THEN 'Yes' ELSE '' END FROM Indicator_Sector x JOIN Indicator i ON i.IndicatorGId = x.IndicatorGId JOIN Sector t ON "
       "t.SectorLabel2GId = x.SectorLabel2GId JOIN SectorLabel1 l1 ON l1.SectorLabel1GId = t.SectorLabel1GId JOIN "
       "SectorLabel2 l2 ON l2.SectorLabel2GId = t.SectorLabel2GId",
       false, 0},
      {3, 4, 1, "SELECT DISTINCT Unit FROM Unit", false, 0},
      {4, 4, 1, "SELECT DISTINCT Subpop FROM Subpop", false, 0},
      {5, 5, 6 + int(GoalIds().size()), IusSheetSql(), false, 0},
      {6, 4, 1, "SELECT DISTINCT TimePeriod FROM TimePeriod", false, 0},
      {7, 5, 4, "SELECT DISTINCT AreaID, AreaName, AreaLevel, MapFile FROM Area ORDER BY AreaID, AreaLevel", true, 0},
      {8, 5, 2, "SELECT DISTINCT MapFile, CASE MapFile WHEN 'World.shp' THEN 'Yes' ELSE ' ' END FROM Area", false, 0},
      {9, 5, 6, QString(kGoalSheet) + ius, false, 0, 3},
      {10, 5, 4,
       "SELECT c.CFLabel1, i.Indicator, u.Unit, s.Subpop FROM CF c LEFT JOIN Indicator_CF k ON k.CFGId = c.CFGId" + ius,
       false, 0, 1},
      {11, 5, 5,
       "SELECT l1.InstitutionLabel1, l2.InstitutionLabel2, i.Indicator, u.Unit, s.Subpop FROM Institution t JOIN "
       "InstitutionLabel1 l1 ON l1.InstitutionLabel1GId = t.InstitutionLabel1GId JOIN InstitutionLabel2 l2 ON "
       "l2.InstitutionLabel2GId = t.InstitutionLabel2GId LEFT JOIN Indicator_Institution k ON "
       "k.InstitutionLabel2GId = t.InstitutionLabel2GId" +
           ius,
       false, 0, 2},
      {12, 5, 4,
       "SELECT t.ThemeLabel1, i.Indicator, u.Unit, s.Subpop FROM Theme t LEFT JOIN Indicator_Theme k ON k.ThemeGId = "
       "t.ThemeGId" +
           ius,
       false, 0, 1},
      {13, 5, 6,
       "SELECT l1.ConventionLabel1, l2.ConventionLabel2, l3.ConventionLabel3, i.Indicator, u.Unit, s.Subpop FROM "
       "Convention t JOIN ConventionLabel1 l1 ON l1.ConventionLabel1GId = t.ConventionLabel1GId JOIN ConventionLabel2 "
       "l2 ON l2.ConventionLabel2GId = t.ConventionLabel2GId JOIN ConventionLabel3 l3 ON l3.ConventionLabel3GId = "
       "t.ConventionLabel3GId LEFT JOIN Indicator_Convention k ON k.ConventionLabel3GId = t.ConventionLabel3GId" +
           ius,
       false, 0, 3},
      {14, 4, 1, "SELECT DISTINCT Source FROM Source", false, 0},
      {15, 5, 4, "SELECT TemplateFileName, Action, TimeStamp, User FROM Template_Log ORDER BY TemplateID", true, 4},
      {16, 5, 4, "SELECT DatabaseFileName, Action, TimeStamp, User FROM Database_Log ORDER BY DatabaseID", true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sheet " + std::to_string(c.sheet));
    const sheet::Sheet* s = wb->SheetAt(c.sheet - 1);
    QStringList got = SheetRows(s, c.firstRow, c.cols, c.dateCol);
    QStringList want = SqlRows(c.sql);
    ASSERT_FALSE(want.isEmpty());
    ASSERT_FALSE(want.first().startsWith("error"));
    if (c.labels > 0) {
      EXPECT_EQ(LabelOrder(got, c.labels), LabelOrder(SqlRows(OrderedByLabels(c.sql, c.labels)), c.labels));
    }
    if (!c.ordered) {
      got.sort();
      want.sort();
    }
    EXPECT_EQ(got.join('\n').toStdString(), want.join('\n').toStdString());
    EXPECT_EQ(s->Name(), ReportSheetName(c.sheet - 1));
    // Each title is the sheet's own name, but for the area sheet's singular title.
    EXPECT_EQ(s->GetValue(1, 1).text, c.sheet == 7 ? GetString("Area") : s->Name());
    EXPECT_TRUE(s->StyleAt(1, 1).font.bold);
    EXPECT_EQ(s->StyleAt(1, 1).font.size, 14);
  }

  // An information text "null" is no document: the sample's enrolment ratio has no "Yes".
  const sheet::Sheet* indicators = wb->SheetAt(1);
  int enrolment = 0;
  for (int r = 5; !indicators->GetValue(r, 1).IsEmpty(); ++r)
    if (CellText(indicators, r, 4) == "Net enrolment ratio in primary education") {
      ++enrolment;
      EXPECT_EQ(CellText(indicators, r, 5), "") << r;
    }
  EXPECT_EQ(enrolment, 1);

  // The Summary sheet: each figure against its own query.
  const sheet::Sheet* sum = wb->SheetAt(0);
  EXPECT_EQ(sum->Name(), "Summary");
  struct Figure {
    int row, col;
    QString sql;
  } figures[] = {
      {4, 2, "SELECT '/data/Sample.mdb'"},
      // The last database log entry, as 2004.03.05 - 14h07.
      {5, 2,
       "SELECT strftime('%Y.%m.%d - ', TimeStamp) || CAST(strftime('%H', TimeStamp) AS INTEGER) || 'h' || "
       "strftime('%M', TimeStamp) FROM Database_Log ORDER BY DatabaseID DESC LIMIT 1"},
      {6, 2, "SELECT TemplateFileName FROM Template_Log ORDER BY TemplateID DESC LIMIT 1"},
      {7, 2, "SELECT count(*) FROM Data"},
      {10, 2,
       "SELECT count(*) FROM Indicator_Sector x JOIN Indicator i ON i.IndicatorGId = x.IndicatorGId JOIN Sector t ON "
       "t.SectorLabel2GId = x.SectorLabel2GId"},
      {11, 2, "SELECT count(DISTINCT Unit) FROM Unit"},
      {12, 2, "SELECT count(DISTINCT Subpop) FROM Subpop"},
      {13, 2, "SELECT count(*) FROM Indicator_Unit_Subpop"},
      {15, 2, "SELECT max(AreaLevel) FROM Area"},
      {16, 2, "SELECT count(AreaID) FROM Area"},
      {18, 2, "SELECT count(*) FROM TimePeriod"},
      {18, 4, "SELECT min(TimePeriod) FROM TimePeriod"},
      {19, 4, "SELECT max(TimePeriod) FROM TimePeriod"},
      {21, 2, "SELECT count(Source) FROM Source"},
      {23, 2, "SELECT count(DISTINCT LanguageName) FROM Language"},
  };
  for (const Figure& fig : figures) {
    SCOPED_TRACE(fig.sql.toStdString());
    EXPECT_EQ(CellText(sum, fig.row, fig.col), SqlValue(fig.sql));
  }
  // Areas per level under L1 to L10.
  for (int level = 1; level <= 10; ++level) {
    EXPECT_EQ(CellText(sum, 15, level + 3), "L" + QString::number(level));
    const QString count = SqlValue(QString("SELECT count(*) FROM Area WHERE AreaLevel = %1").arg(level));
    EXPECT_EQ(CellText(sum, 16, level + 3), count == "0" ? QString() : count) << "level " << level;
  }
  // The languages from C23, then the goals one row below them, then the four counts.
  const QStringList languages = SqlRows("SELECT DISTINCT LanguageName FROM Language");
  for (int i = 0; i < languages.size(); ++i) EXPECT_EQ(CellText(sum, 23 + i, 3), languages[i]);
  const int goalRow = 24 + int(languages.size());
  EXPECT_EQ(CellText(sum, goalRow, 1), GetString("Goal"));
  const QStringList goals = SqlRows("SELECT DISTINCT GoalLabel1 FROM GoalLabel1");
  EXPECT_EQ(CellText(sum, goalRow, 2), QString::number(goals.size()));
  for (int i = 0; i < goals.size(); ++i) EXPECT_EQ(CellText(sum, goalRow + i, 3), goals[i]);
  const int k = goalRow + int(goals.size()) + 1;
  const QStringList countSql = {"SELECT count(CFLabel1) FROM CF", "SELECT count(*) FROM InstitutionLabel1",
                                "SELECT count(*) FROM Theme", "SELECT count(*) FROM ConventionLabel1"};
  const QStringList countKeys = {"CF", "Institution", "Theme", "Right"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(CellText(sum, k + i, 1), GetString(countKeys[i]));
    EXPECT_EQ(CellText(sum, k + i, 2), SqlValue(countSql[i]));
  }
  EXPECT_EQ(CellText(sum, 7, 1), "Count");  // a menu caption's access key does not show
  EXPECT_EQ(wb->ActiveSheetIndex(), 0);
}

// Codes keep their leading zeros as text, and periods stay text, in the workbook and its file.
TEST_F(Report, AreaCodesAndPeriodsAreStoredAsText) {
  f.OpenSample();
  auto wb = Build();
  ASSERT_TRUE(wb);
  const sheet::Sheet* areas = wb->SheetAt(6);
  EXPECT_TRUE(areas->GetValue(5, 2).IsText());
  EXPECT_EQ(areas->GetValue(5, 2).text, "001");
  EXPECT_EQ(areas->StyleAt(5, 2).numberFormat, "@");
  const sheet::Sheet* periods = wb->SheetAt(5);
  for (int r = 4; !periods->GetValue(r, 1).IsEmpty(); ++r) EXPECT_TRUE(periods->GetValue(r, 2).IsText()) << r;

  const QString path = f.app.path("report.xlsx");
  const qv::Error saved = wb->SaveAs(path);
  ASSERT_TRUE(saved.ok()) << saved.description.toStdString();
  auto opened = sheet::Workbook::Open(path);
  ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
  auto back = std::move(opened).value();
  EXPECT_EQ(back->SheetCount(), kReportSheetCount);
  EXPECT_EQ(back->SheetAt(6)->GetValue(5, 2), sheet::Value::Str("001"));
}

TEST_F(Report, ProgressPassesThroughItsPointsInOrder) {
  f.OpenSample();
  std::vector<int> progress;
  ASSERT_TRUE(Build(&progress));
  EXPECT_EQ(progress, (std::vector<int>{5, 10, 20, 30, 40, 50, 55, 65, 68, 70, 72, 74, 80, 85, 90, 95, 100}));
}

// Databases the report still describes in full: without log tables, and with Null log fields.
TEST_F(Report, LogsThatAreMissingOrHoldNullsStillGiveSixteenSheets) {
  struct Case {
    const char* name;
    const char* patch;
    QString b5, b6;
    QStringList dbLog;
  } cases[] = {
      {"NoLogs.mdb", "DROP TABLE Template_Log; DROP TABLE Database_Log;", "", "", {}},
      {"NullLog.mdb",
       "INSERT INTO Database_Log (DatabaseFileName, Action, TimeStamp, User) VALUES ('b.mdb', NULL, NULL, NULL);",
       "",
       "Sample_Template.xlsx",
       {"Sample.mdb|Created|2026-01-15 09:30:00|qvbuild", "Sample.mdb|Data updated|2026-03-02 14:05:00|qvbuild",
        "b.mdb|||"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.OpenSample(c.name, c.patch);
    ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
    auto wb = Build();
    ASSERT_TRUE(wb);
    ASSERT_EQ(wb->SheetCount(), kReportSheetCount);
    EXPECT_EQ(CellText(wb->SheetAt(0), 5, 2), c.b5);
    EXPECT_EQ(CellText(wb->SheetAt(0), 6, 2), c.b6);
    const sheet::Sheet* log = wb->SheetAt(15);
    EXPECT_EQ(CellText(log, 1, 1), ReportSheetName(15));
    EXPECT_EQ(CellText(log, 4, 2), GetString("FileName"));
    EXPECT_EQ(log->StyleAt(4, 1).borders[size_t(sheet::Edge::Top)].style, sheet::LineStyle::Thin);
    EXPECT_EQ(SheetRows(log, 5, 4, 4).join('\n').toStdString(), c.dbLog.join('\n').toStdString());
    if (!c.dbLog.isEmpty()) {
      EXPECT_TRUE(log->GetValue(5, 4).IsNumber());  // a date, not text
    }
  }
}

// The goal tree may spell a goal's identifier in another case than the goal list: the database
// takes them for one goal, and so do the IUS sheet's marks and counts.
TEST_F(Report, GoalMarksMatchIdentifiersWithoutRegardToCase) {
  f.OpenSample("GoalCase.mdb", "UPDATE Goal SET GoalLabel1GId = lower(GoalLabel1GId);");
  ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
  // The data can show it: the goal's identifier has capitals, and combinations are marked.
  ASSERT_EQ(SqlValue("SELECT count(*) FROM GoalLabel1 WHERE GoalLabel1GId <> lower(GoalLabel1GId) COLLATE BINARY"),
            "1");
  QStringList want = SqlRows(IusSheetSql());
  ASSERT_TRUE(want.join('\n').contains("|1|X"));
  auto wb = Build();
  ASSERT_TRUE(wb);
  QStringList got = SheetRows(wb->SheetAt(4), 5, 6 + int(GoalIds().size()));
  got.sort();
  want.sort();
  EXPECT_EQ(got.join('\n').toStdString(), want.join('\n').toStdString());
}

// On the uneven database, with two plans (first-level goals): each combination is marked under
// every plan one of its targets belongs to, once however many of its targets that plan holds, and
// counted by the plans it is marked under; the goal sheet lists a target under each plan that
// holds it, in the order of the labels.
TEST_F(Report, EachCombinationIsMarkedUnderEveryPlanOfItsTargets) {
  f.OpenDatabaseCopy("Uneven.mdb", "Uneven.mdb");
  ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
  // The data can show it: a combination under the second plan only; one with two targets under
  // one plan; one with more plans than targets (a target under both plans).
  const QStringList goals = GoalIds();
  ASSERT_EQ(goals.size(), 2);
  const QString plans =
      "SELECT count(*) FROM (SELECT ig.IUSNId FROM Indicator_Goal ig JOIN Goal g ON g.GoalLabel3GId = ig.GoalLabel3GId "
      "GROUP BY ig.IUSNId HAVING %1)";
  ASSERT_NE(SqlValue(plans.arg("max(g.GoalLabel1GId = '" + goals[0] + "') = 0")), "0");
  ASSERT_NE(SqlValue(plans.arg("count(*) > count(DISTINCT g.GoalLabel1GId)")), "0");
  ASSERT_NE(SqlValue(plans.arg("count(DISTINCT g.GoalLabel1GId) > count(DISTINCT ig.GoalLabel3GId)")), "0");
  auto wb = Build();
  ASSERT_TRUE(wb);

  const sheet::Sheet* ius = wb->SheetAt(4);
  QStringList heading, wantHeading;
  for (int c = 1; c <= 7 + int(goals.size()); ++c) heading << CellText(ius, 4, c);
  wantHeading << "";
  for (const char* key : {"Comm_Indicator", "Comm_Unit", "Subpop", "Comm_Min", "Comm_Max", "Count"})
    wantHeading << GetString(key).remove('&');  // a menu caption's access key does not show
  wantHeading << SqlRows("SELECT GoalLabel1 FROM GoalLabel1");
  EXPECT_EQ(heading.join('|').toStdString(), wantHeading.join('|').toStdString());
  QStringList got = SheetRows(ius, 5, 6 + int(goals.size())), want = SqlRows(IusSheetSql());
  got.sort();
  want.sort();
  EXPECT_EQ(got.join('\n').toStdString(), want.join('\n').toStdString());

  QStringList goalRows = SheetRows(wb->SheetAt(8), 5, 6);
  EXPECT_EQ(LabelOrder(goalRows, 3), LabelOrder(SqlRows(OrderedByLabels(QString(kGoalSheet) + kIusNames, 3)), 3));
  QStringList wantGoalRows = SqlRows(QString(kGoalSheet) + kIusNames);
  goalRows.sort();
  wantGoalRows.sort();
  EXPECT_EQ(goalRows.join('\n').toStdString(), wantGoalRows.join('\n').toStdString());
}

// A query the report needs that fails gives no workbook, and says why.
TEST_F(Report, AFailingQueryGivesNoHalfReport) {
  f.OpenSample();
  ASSERT_TRUE(cnQuorSel().Execute("DROP VIEW Unit"));
  auto built = BuildValidationReport(cnQuorSel(), "x", {});
  EXPECT_FALSE(built.ok());
  EXPECT_FALSE(built.value());
  EXPECT_FALSE(built.error().description.isEmpty());
  EXPECT_EQ(built.error().code, sql::ErrorCode::TableNotFound);
}
