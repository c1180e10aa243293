// The graph's field placement, crosstab, layout files and data workbook on the sample database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/Language.h"
#include "core/State.h"
#include "platform/sheet/Xlsx.h"
#include "presentations/graph/GraphChart.h"
#include "presentations/graph/GraphFields.h"
#include "presentations/graph/GraphLayoutFile.h"
#include "presentations/graph/GraphTestSupport.h"

namespace qv {
namespace {

using graph::GraphBuildStatus;
using test::GraphFixture;
using test::GraphSelection;

QStringList Keys(const QList<graph::AxisItem>& items) {
  QStringList out;
  for (const auto& i : items) out << i.key;
  return out;
}

TEST(GraphPlacement, FieldsThatVaryArePlacedAutomatically) {
  struct Case {
    const char* name;
    GraphSelection selection;
    const char* removed;  // the rows of Data the data view leaves out, or none
    QStringList x, y, available;
  };
  const QList<Case> cases = {
      {"one area, periods and indicators",
       test::kPeriodsByIndicator,
       "",
       {"T.TIMEPERIOD"},
       {"IUS.[Indicator]"},
       {"A.AreaId", "A.AreaName", "IUS.Subpop", "IUS.Unit", "IUS.Source"}},
      {"nothing varies",
       {"X.IUSNId = 1 AND X.SourceNId = 1", "A.AreaNId = 2", "T.TimePeriodNId = 1"},
       "",
       {"A.AreaId", "A.AreaName"},
       {},
       {"T.TimePeriod", "IUS.[Indicator]", "IUS.Subpop", "IUS.Unit", "IUS.Source"}},
      {"a filter leaving one period",
       test::kPeriodsByIndicator,
       "TimePeriodNId <> 1",
       {"A.AreaId", "A.AreaName"},
       {"IUS.[Indicator]"},
       {"T.TimePeriod", "IUS.Subpop", "IUS.Unit", "IUS.Source"}},
      {"areas, subgroups and sources",
       {"X.IUSNId IN (1, 2)", "A.AreaNId IN (2, 8)", "T.TimePeriodNId = 3"},
       "",
       {"A.AreaId", "A.AreaName", "IUS.Source"},
       {"IUS.Subpop"},
       {"T.TimePeriod", "IUS.[Indicator]", "IUS.Unit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphFixture fx;
    ASSERT_TRUE(fx.ok() && fx.Use(c.selection)) << fx.lastError.toStdString();
    const graph::AxisPlacement p = graph::FillDefaultAxes(
        cnQuorSel(), *c.removed ? test::DataViewFixture::RemovedWhere(c.removed) : DataFilter{});
    EXPECT_EQ(Keys(p.x), c.x);
    EXPECT_EQ(Keys(p.y), c.y);
    EXPECT_EQ(Keys(p.available), c.available);
    // Every field keeps its caption wherever it is placed.
    for (const auto& item : p.x + p.y + p.available) {
      const int f = graph::GraphFieldIndex(item.key);
      ASSERT_GE(f, 0);
      EXPECT_EQ(item.text, GetString(QString::fromLatin1(graph::kGraphFields[size_t(f)].captionKey)));
    }
  }
}

TEST(GraphPlacement, UnplacedFieldsThatVaryInACellBecomeRowHeadings) {
  struct Case {
    const char* name;
    GraphSelection selection;
    QStringList x, y;
    QStringList rows;
  };
  const QList<Case> cases = {
      // Two areas share one period: the area (by its identifier) must become a row.
      {"area unplaced",
       {"X.IUSNId = 1 AND X.SourceNId = 1", "A.AreaNId IN (2, 8)", "T.TimePeriodNId = 1"},
       {"T.TIMEPERIOD"},
       {},
       {"T.TIMEPERIOD", "A.AreaId"}},
      // The area name stands for areas of distinct names: their identifier is not added.
      {"area name placed",
       {"X.IUSNId = 1 AND X.SourceNId = 1", "A.AreaNId IN (2, 8)", "T.TimePeriodNId = 1"},
       {"A.AreaName"},
       {},
       {"A.AreaName"}},
      {"periods unplaced", test::kPeriodsByIndicator, {"A.AreaId"}, {"IUS.[Indicator]"}, {"A.AreaId", "T.TimePeriod"}},
      // An upper-case key on the X axis is the same field: never a second row heading.
      {"upper-case key", test::kPeriodsByIndicator, {"T.TIMEPERIOD"}, {"IUS.[INDICATOR]"}, {"T.TIMEPERIOD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphFixture fx;
    ASSERT_TRUE(fx.ok() && fx.Use(c.selection)) << fx.lastError.toStdString();
    const graph::FieldPlacement codes = graph::Build_Records(cnQuorSel(), c.x, c.y, DataFilter{});
    const graph::GraphQuery q = graph::BuildCrosstabQuery(c.x, c.y, codes, false, DataFilter{});
    EXPECT_EQ(q.rowKeys, c.rows);
    EXPECT_EQ(q.ColumnFieldCount(), c.y.size());
    EXPECT_EQ(q.pivot, !c.y.isEmpty());
  }
}

// The table a workbook's first sheet holds, read back from the file.
struct Table {
  std::unique_ptr<sheet::Workbook> wb;
  sheet::Sheet* s1 = nullptr;
  int Column(const QString& heading) const {
    for (int c = 1; c <= s1->LastUsedColumn(); ++c)
      if (s1->DisplayText(3, c) == heading) return c;
    return 0;
  }
  int Row(int col, const QString& text, int rows) const {
    for (int r = 4; r < 4 + rows; ++r)
      if (s1->DisplayText(r, col) == text) return r;
    return 0;
  }
};

TEST(GraphWorkbook, TheTableHoldsTheCrosstabOfTheSelection) {
  GraphFixture fx;
  ASSERT_TRUE(fx.ok() && fx.Use(test::kPeriodsByIndicator)) << fx.lastError.toStdString();
  const graph::GraphBuildResult r = graph::ShowXLS(cnQuorSel(), fx.Input({"T.TIMEPERIOD"}, {"IUS.[Indicator]"}));
  ASSERT_EQ(r.status, GraphBuildStatus::Ready) << r.error.description.toStdString();
  EXPECT_EQ(QFileInfo(r.file).fileName(), "Graph.xlsx");
  Table t{sheet::Workbook::Open(r.file).value()};
  ASSERT_TRUE(t.wb);
  t.s1 = t.wb->SheetAt(0);
  EXPECT_EQ(t.s1->DisplayText(1, 1), GetString("PRES_Graph"));
  EXPECT_EQ(t.s1->DisplayText(3, 1), GetString("Comm_Time"));
  // Value columns in the order of their names; periods written as text.
  const QStringList indicators =
      test::DataViewFixture::Rows("SELECT DISTINCT Indicator FROM _SelIUSNId ORDER BY Indicator COLLATE NOCASE");
  ASSERT_EQ(indicators.size(), 2);
  EXPECT_EQ(t.s1->DisplayText(3, 2), indicators[0]);
  EXPECT_EQ(t.s1->DisplayText(3, 3), indicators[1]);
  const QStringList data = test::DataViewFixture::Rows(
      "SELECT T.TimePeriod, IUS.Indicator, D.Datavalue FROM Data D JOIN _SelTimePeriod T ON T.TimePeriodNId = "
      "D.TimePeriodNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND "
      "IUS.SourceNId = D.SourceNId");
  const QStringList periods = test::DataViewFixture::Rows(
      "SELECT DISTINCT T.TimePeriod FROM Data D JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN _SelArea "
      "A ON A.AreaNId = D.AreaNId JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId");
  ASSERT_EQ(r.rows, periods.size());
  EXPECT_EQ(r.chartRangeStart, "$A$3");
  EXPECT_EQ(r.chartRangeEnd, QStringLiteral("$C$%1").arg(3 + r.rows));
  int cells = 0;
  for (const QString& line : data) {
    const QStringList f = line.split('|');
    const int col = t.Column(f[1]);
    const int row = t.Row(1, f[0], r.rows);
    ASSERT_GT(col, 0) << line.toStdString();
    ASSERT_GT(row, 0) << line.toStdString();
    EXPECT_TRUE(t.s1->GetValue(row, 1).IsText()) << "periods stay text";
    const sheet::Value v = t.s1->GetValue(row, col);
    ASSERT_TRUE(v.IsNumber()) << line.toStdString();
    EXPECT_DOUBLE_EQ(v.number, f[2].toDouble()) << line.toStdString();
    ++cells;
  }
  EXPECT_EQ(cells, data.size());
  // The sources follow the table after two empty rows.
  EXPECT_EQ(t.s1->DisplayText(6 + r.rows, 1), GetString("Comm_Source"));
  EXPECT_EQ(t.s1->DisplayText(7 + r.rows, 1),
            test::DataViewFixture::Rows("SELECT DISTINCT Source FROM _SelIUSNId").value(0));
  // The data list has every data row, its area identifiers as text with their leading zeros.
  sheet::Sheet* s2 = t.wb->SheetAt(1);
  EXPECT_EQ(s2->LastUsedRow(), 6 + data.size());
  EXPECT_EQ(s2->DisplayText(4, 2), GetString("Comm_Area Id"));
  for (int row = 7; row < 7 + data.size(); ++row) {
    ASSERT_TRUE(s2->GetValue(row, 2).IsText());
    EXPECT_EQ(s2->DisplayText(row, 2), "001001");
  }
  EXPECT_EQ(t.wb->SheetAt(2)->DisplayText(1, 2), App().sDatabasePath);
}

TEST(GraphWorkbook, RowsSortByTheFirstValueColumnBelowTheHeadings) {
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    GraphFixture fx;
    ASSERT_TRUE(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    graph::GraphBuildInput in = fx.Input({"T.TIMEPERIOD"}, {"IUS.[Indicator]"});
    in.sortRows = true;
    in.sortOrder = order;
    const graph::GraphBuildResult r = graph::ShowXLS(cnQuorSel(), in);
    ASSERT_EQ(r.status, GraphBuildStatus::Ready);
    auto wb = sheet::Workbook::Open(r.file).value();
    sheet::Sheet* s = wb->SheetAt(0);
    EXPECT_EQ(s->DisplayText(3, 1), GetString("Comm_Time"));
    QList<double> values;
    bool blankSeen = false;
    for (int row = 4; row < 4 + r.rows; ++row) {
      const sheet::Value v = s->GetValue(row, 2);
      if (!v.IsNumber()) {
        blankSeen = true;
        continue;
      }
      EXPECT_FALSE(blankSeen) << "blanks come last";
      values << v.number;
    }
    QList<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    if (order == 2) std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(values, sorted);
  }
}

TEST(GraphWorkbook, FootnotedValuesKeepTheirNumberAndGainAComment) {
  GraphFixture fx;
  ASSERT_TRUE(fx.ok() && fx.Use({"X.IUSNId = 1 AND X.SourceNId = 1", "A.AreaNId = 1", "T.TimePeriodNId IN (1, 2)"}));
  PrefsRef().bShowFootnotes = true;
  const graph::GraphBuildResult r = graph::ShowXLS(cnQuorSel(), fx.Input({"T.TIMEPERIOD"}, {}));
  ASSERT_EQ(r.status, GraphBuildStatus::Ready) << r.error.description.toStdString();
  auto wb = sheet::Workbook::Open(r.file).value();
  sheet::Sheet* s = wb->SheetAt(0);
  EXPECT_EQ(s->DisplayText(3, 2), GetString("Comm_Datavalue"));
  // 2000 carries footnote 1; 2003 has none.
  EXPECT_EQ(s->DisplayText(4, 1), "2000");
  EXPECT_DOUBLE_EQ(s->GetValue(4, 2).number, 109.3);
  EXPECT_EQ(s->Comment(4, 2),
            test::DataViewFixture::Rows("SELECT FootNote FROM FootNote WHERE FootNoteNId = 1").value(0));
  EXPECT_EQ(s->DisplayText(5, 1), "2003");
  EXPECT_DOUBLE_EQ(s->GetValue(5, 2).number, 117.9);
  EXPECT_TRUE(s->Comment(5, 2).isEmpty());
}

// The uneven database's net migration: values below 1 and below 0, Null values, a footnote on
// every value, its source in Greek letters. Footnotes shown, the areas down and the periods
// across, rows sorted by the first period in descending order: each cell holds the value plain
// SQL finds with its footnote as the comment, empty where the value is Null, the rows run from
// the largest value down with the empty ones last, and the Greek source stands below the table.
TEST(GraphWorkbook, NegativeAndFootnotedValuesKeepTheirCellsThroughTheSort) {
  GraphFixture fx("Uneven.mdb");
  ASSERT_TRUE(fx.ok()) << fx.fx.lastError.toStdString();
  const char* const migration = "IUS.IndicatorGId = 'IN_MIG'";
  ASSERT_TRUE(fx.Use({migration, "1 = 1", "1 = 1"})) << fx.lastError.toStdString();
  PrefsRef().bShowFootnotes = true;
  graph::GraphBuildInput in = fx.Input({"A.AreaId", "A.AreaName"}, {"T.TimePeriod"});
  in.sortRows = true;
  in.sortOrder = 2;
  const graph::GraphBuildResult r = graph::ShowXLS(cnQuorSel(), in);
  ASSERT_EQ(r.status, GraphBuildStatus::Ready) << r.error.description.toStdString();
  auto wb = sheet::Workbook::Open(r.file).value();
  ASSERT_TRUE(wb);
  const sheet::Sheet* s = wb->SheetAt(0);
  const QString from =
      " FROM Data D JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId JOIN TimePeriod T ON T.TimePeriodNId = "
      "D.TimePeriodNId JOIN Area A ON A.AreaNId = D.AreaNId LEFT JOIN FootNote F ON F.FootNoteNId = D.FootNoteNId "
      "WHERE X.IndicatorGId = 'IN_MIG'";
  const QStringList data = test::DataViewFixture::Rows(
      "SELECT A.AreaID, T.TimePeriod, IfNull(D.Datavalue, ''), IfNull(F.FootNote, '')" + from);
  ASSERT_GT(data.size(), 100);
  ASSERT_EQ(r.rows, test::DataViewFixture::Rows("SELECT DISTINCT A.AreaID" + from).size());
  int negatives = 0, belowOne = 0, nulls = 0;
  for (const QString& line : data) {
    const QStringList f = line.split('|');
    SCOPED_TRACE(line.toStdString());
    int row = 0, col = 0;
    for (int i = 4; i < 4 + r.rows && !row; ++i)
      if (s->DisplayText(i, 1) == f[0]) row = i;
    for (int j = 3; j <= r.columns && !col; ++j)
      if (s->DisplayText(3, j) == f[1]) col = j;
    ASSERT_GT(row, 0);
    ASSERT_GT(col, 0);
    const sheet::Value v = s->GetValue(row, col);
    if (f[2].isEmpty()) {
      EXPECT_TRUE(v.IsEmpty());
      ++nulls;
      continue;
    }
    ASSERT_TRUE(v.IsNumber());
    EXPECT_DOUBLE_EQ(v.number, f[2].toDouble());
    EXPECT_EQ(s->Comment(row, col), f[3]);
    if (v.number < 0) ++negatives;
    if (qAbs(v.number) < 1) ++belowOne;
  }
  EXPECT_GT(negatives, 0);
  EXPECT_GT(belowOne, 0);
  EXPECT_GT(nulls, 0);
  // The first period's values run down from the largest, the areas without one last.
  const QStringList firstPeriod = test::DataViewFixture::Rows(
      "SELECT D.Datavalue" + from +
      " AND D.Datavalue IS NOT NULL AND T.TimePeriod = (SELECT Min(TimePeriod) FROM TimePeriod) ORDER BY 1 DESC");
  ASSERT_EQ(s->DisplayText(3, 3), test::DataViewFixture::Rows("SELECT Min(TimePeriod) FROM TimePeriod").value(0));
  QStringList column;
  for (int row = 4; row < 4 + r.rows; ++row)
    if (s->GetValue(row, 3).IsNumber()) {
      EXPECT_EQ(column.size(), row - 4) << "an empty cell stands above a value";
      column << QString::number(s->GetValue(row, 3).number);
    }
  QStringList expected;
  for (const QString& v : firstPeriod) expected << QString::number(v.toDouble());
  EXPECT_EQ(column, expected);
  // The source, in Greek letters, below the table and on the sources sheet.
  const QString source =
      test::DataViewFixture::Rows("SELECT DISTINCT Source FROM _SelIUSNId").value(0);
  ASSERT_FALSE(source.isEmpty());
  EXPECT_EQ(s->DisplayText(7 + r.rows, 1), source);
  EXPECT_EQ(wb->SheetAt(2)->DisplayText(3, 1), source);
}

// The rows the data view leaves out (here every value of one of two sources) stay out of the
// table, the data list and both lists of sources.
TEST(GraphWorkbook, RowsTheDataViewLeavesOutStayOutOfEverySheet) {
  GraphFixture fx;
  ASSERT_TRUE(fx.ok() && fx.Use({"X.IUSNId IN (1, 4)", "A.AreaNId = 2", "1 = 1"})) << fx.lastError.toStdString();
  const QString joins =
      " FROM Data D JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN _SelArea A ON A.AreaNId = "
      "D.AreaNId JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId";
  const QStringList sources = test::DataViewFixture::Rows("SELECT DISTINCT IUS.Source" + joins + " ORDER BY 1");
  ASSERT_EQ(sources.size(), 2);
  const QString kept = sources[1];
  const QString removed = "SourceNId = (SELECT SourceNId FROM _SelIUSNId WHERE Source = '" + sources[0] + "' LIMIT 1)";
  graph::GraphBuildInput in = fx.Input({"T.TIMEPERIOD"}, {"IUS.[Indicator]"});
  in.filter = test::DataViewFixture::RemovedWhere(removed);
  const graph::GraphBuildResult r = graph::ShowXLS(cnQuorSel(), in);
  ASSERT_EQ(r.status, GraphBuildStatus::Ready) << r.error.description.toStdString();
  auto wb = sheet::Workbook::Open(r.file).value();
  ASSERT_TRUE(wb);
  const sheet::Sheet* s1 = wb->SheetAt(0);
  const QString keptRows = joins + " WHERE IUS.Source = '" + kept + "'";
  // The table: only the kept source's values.
  QList<double> expected, shown;
  for (const QString& v : test::DataViewFixture::Rows("SELECT D.Datavalue" + keptRows + " AND D.Datavalue IS NOT NULL"))
    expected << v.toDouble();
  for (int row = 4; row < 4 + r.rows; ++row)
    for (int col = 2; col <= r.columns; ++col)
      if (s1->GetValue(row, col).IsNumber()) shown << s1->GetValue(row, col).number;
  std::sort(expected.begin(), expected.end());
  std::sort(shown.begin(), shown.end());
  ASSERT_FALSE(expected.isEmpty());
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(r.rows, test::DataViewFixture::Rows("SELECT DISTINCT T.TimePeriod" + keptRows).size());
  // The sources: the kept one alone, below the table and on the sources sheet.
  EXPECT_EQ(s1->DisplayText(7 + r.rows, 1), kept);
  EXPECT_TRUE(s1->DisplayText(8 + r.rows, 1).isEmpty());
  EXPECT_EQ(wb->SheetAt(2)->DisplayText(3, 1), kept);
  EXPECT_TRUE(wb->SheetAt(2)->DisplayText(4, 1).isEmpty());
  // The data list: the kept source's rows only.
  const sheet::Sheet* s2 = wb->SheetAt(1);
  const int listed = test::DataViewFixture::Rows("SELECT D.RowNId" + keptRows).size();
  EXPECT_EQ(s2->LastUsedRow(), 6 + listed);
  for (int row = 7; row < 7 + listed; ++row) EXPECT_EQ(s2->DisplayText(row, 8), kept);
}

TEST(GraphWorkbook, ABuildThatCannotFinishLeavesNoWorkbook) {
  struct Case {
    const char* name;
    QString removed;  // the rows of Data the data view leaves out, or none
    bool dropTemplate;
    bool dropFolder;
    GraphBuildStatus status;
  };
  const QList<Case> cases = {
      {"no data", "1 = 1", false, false, GraphBuildStatus::NoData},
      {"no template", "", true, false, GraphBuildStatus::NoTemplate},
      {"no folder to write into", "", false, true, GraphBuildStatus::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GraphFixture fx;
    ASSERT_TRUE(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    graph::GraphBuildInput in = fx.Input({"T.TIMEPERIOD"}, {"IUS.[Indicator]"});
    if (!c.removed.isEmpty()) in.filter = test::DataViewFixture::RemovedWhere(c.removed);
    if (c.dropTemplate) in.templatePath += ".missing";
    if (c.dropFolder) in.folder += "/missing";
    const graph::GraphBuildResult r = graph::ShowXLS(cnQuorSel(), in);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.file.isEmpty());
    EXPECT_TRUE(QDir(App().sTempPath).entryList(QDir::Files).isEmpty());
  }
}

// A graph its preview could not read is refused before its workbook is made, leaving no file:
// the count the build goes by, with its chart's, covers every element the reader counts of the
// finished graph (footnotes as comments, a chart over several levels of row headings on the
// table's sheet), so the graph of that count reads back within a limit of that count; a limit
// one below refuses it once the selection is grouped, and one below the data sheet's own share
// refuses it before.
TEST(GraphWorkbook, AGraphBeyondWhatThePreviewReadsIsRefused) {
  GraphFixture fx;
  ASSERT_TRUE(fx.ok() && fx.Use({"X.IUSNId IN (1, 2, 4)", "1 = 1", "1 = 1"})) << fx.lastError.toStdString();
  PrefsRef().bShowFootnotes = true;
  const graph::GraphBuildInput whole = fx.Input({"A.AreaId", "A.AreaName"}, {"T.TIMEPERIOD"});
  const graph::GraphBuildResult built = graph::ShowXLS(cnQuorSel(), whole);
  ASSERT_EQ(built.status, GraphBuildStatus::Ready) << built.error.description.toStdString();
  ASSERT_GT(built.rows, 1);
  ASSERT_GE(built.rowFields, 2);
  {
    auto wb = sheet::Workbook::Open(built.file).value();
    ASSERT_TRUE(wb);
    sheet::Range range;
    ASSERT_TRUE(sheet::ParseRange(built.chartRangeStart + ":" + built.chartRangeEnd, &range));
    graph::ChartChoice onTable;
    onTable.newSheet = false;
    const graph::GraphFinish finished = graph::FinishGraphWorkbook(*wb, range, built.rowFields, onTable, "Arial", 10);
    ASSERT_TRUE(finished.charted && finished.saveError.ok()) << finished.chartError.description.toStdString();
  }
  QFile file(built.file);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  sheet::XlsxLimits limits;
  limits.maxElements = built.cells + graph::GraphChartCells(built.rows, built.columns, built.rowFields, true);
  const auto read = sheet::ReadXlsxData(bytes, limits);
  ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
  EXPECT_EQ(read.value()->SheetAt(0)->Charts().size(), 1);
  ASSERT_TRUE(QFile::remove(built.file));

  const struct {
    const char* name;
    qint64 mostCells;
    bool grouped;  // refused once the selection was grouped
  } cases[] = {
      {"one element beyond the limit", built.cells - 1, true},
      {"the data sheet alone beyond it", graph::GraphWorkbookCells(0, 0, 0, 0, false), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    graph::GraphBuildInput in = whole;
    in.mostCells = c.mostCells;
    const graph::GraphBuildResult refused = graph::ShowXLS(cnQuorSel(), in);
    EXPECT_EQ(refused.status, GraphBuildStatus::TooLarge);
    EXPECT_GT(refused.cells, c.mostCells);
    EXPECT_EQ(refused.rows, c.grouped ? built.rows : 0);
    EXPECT_TRUE(refused.file.isEmpty());
    EXPECT_TRUE(QDir(App().sTempPath).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

TEST(GraphLayoutFile, WritesTheLabelLinesOfTheAxes) {
  EXPECT_EQ(graph::LayoutFileText({"A.AreaId", "A.AreaName"}, {"IUS.[Indicator]"}),
            QByteArray("[GraphWizard Selection]\r\n \r\n \r\nRows | Columns\r\n"
                       "Rows             : A.AreaId\r\n"
                       "Rows             : A.AreaName\r\n"
                       "Columns          : IUS.[Indicator]\r\n"));
}

TEST(GraphLayoutFile, ReadsTheFieldLines) {
  const QByteArray head = "[GraphWizard Selection]\r\n \r\n \r\nRows | Columns\r\n";
  struct Case {
    const char* name;
    QByteArray lines;
    QStringList x, y;
  };
  const QList<Case> cases = {
      {"as written",
       "Rows             : A.AreaId\r\nRows             : A.AreaName\r\nColumns          : IUS.[Indicator]\r\n",
       {"A.AREAID", "A.AREANAME"},
       {"IUS.[INDICATOR]"}},
      {"lower case", "rows             : t.timeperiod\r\n", {"T.TIMEPERIOD"}, {}},
      {"blanks before the value", "Columns          :    IUS.Unit\r\n", {}, {"IUS.UNIT"}},
      {"a value behind a short label is cut", "Rows : T.TimePeriod\r\n", {}, {}},
      {"an unknown value adds nothing; an unknown label keeps the list before",
       "Rows             : D.Datavalue\r\nOther            : IUS.Unit\r\n",
       {"IUS.UNIT"},
       {}},
      // The value's length is taken from the trimmed line: leading blanks cut it short.
      {"a line starting with blanks",
       "Columns          : IUS.Unit\r\n                 : IUS.Subpop\r\n",
       {},
       {"IUS.UNIT"}},
      {"at most seven field lines",
       "Rows             : A.AreaId\r\nRows             : A.AreaName\r\nRows             : T.TimePeriod\r\n"
       "Rows             : IUS.Source\r\nRows             : IUS.Unit\r\nRows             : IUS.Subpop\r\n"
       "Rows             : D.Other\r\nColumns          : IUS.[Indicator]\r\n",
       {"A.AREAID", "A.AREANAME", "T.TIMEPERIOD", "IUS.SOURCE", "IUS.UNIT", "IUS.SUBPOP"},
       {}},
      {"a field twice keeps its first place",
       "Rows             : IUS.Unit\r\nColumns          : IUS.Unit\r\n",
       {"IUS.UNIT"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const graph::LayoutAxes axes = graph::ParseLayoutText(head + c.lines);
    EXPECT_EQ(axes.x, c.x);
    EXPECT_EQ(axes.y, c.y);
  }
}

TEST(GraphLayoutFile, SavingTwiceKeepsTheSecondAndAMissingFileReadsNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Default.xyf");
  ASSERT_TRUE(graph::SaveLayoutFile(path, {"A.AreaId"}, {"IUS.Unit"}).ok());
  ASSERT_TRUE(graph::SaveLayoutFile(path, {"T.TimePeriod"}, {"IUS.Subpop"}).ok());
  const auto axes = graph::LoadLayoutFile(path);
  ASSERT_TRUE(axes);
  EXPECT_EQ(axes->x, QStringList{"T.TIMEPERIOD"});
  EXPECT_EQ(axes->y, QStringList{"IUS.SUBPOP"});
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Default.xyf"});
  EXPECT_FALSE(graph::LoadLayoutFile(dir.filePath("Missing.xyf")));
  const Error e = graph::SaveLayoutFile(dir.filePath("no/such/folder/A.xyf"), {"A.AreaId"}, {"IUS.Unit"});
  EXPECT_FALSE(e.ok());
  EXPECT_EQ(e.code, kErrPathNotFound);
}

}  // namespace
}  // namespace qv
