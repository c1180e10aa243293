// A graph workbook per chart type, judged by LibreOffice: converted to PDF, its chart sheet
// shows the chart's title and series names as text and the chart's drawing in colour.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "SheetTestSupport.h"
#include "presentations/graph/GraphChart.h"
#include "presentations/graph/GraphTestSupport.h"

namespace qv {
namespace {

using sheet::ChartGrouping;
using sheet::ChartType;

bool HaveTools() {
  return !QStandardPaths::findExecutable("soffice").isEmpty() &&
         !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
         !QStandardPaths::findExecutable("pdftoppm").isEmpty();
}

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Pixels of the page that are clearly coloured: the chart's bars, lines, areas or slices.
int ColouredPixels(const QImage& page) {
  int n = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (QColor(page.pixel(x, y)).hsvSaturation() > 90) ++n;
  return n;
}

TEST(GraphChartLibreOffice, EachChartTypeIsDrawnWithItsSeries) {
  if (!HaveTools()) GTEST_SKIP() << "LibreOffice or poppler-utils not installed";
  sheet::test::EnsureGuiApp();
  struct Case {
    const char* name;
    ChartType type;
    ChartGrouping grouping;
    bool markers;
  };
  const QList<Case> cases = {
      {"Column", ChartType::Column, ChartGrouping::Standard, false},
      {"Bar", ChartType::Bar, ChartGrouping::Stacked, false},
      {"Line", ChartType::Line, ChartGrouping::Standard, true},
      {"Area", ChartType::Area, ChartGrouping::Standard, false},
      {"Pie", ChartType::Pie, ChartGrouping::Standard, false},
      {"Scatter", ChartType::Scatter, ChartGrouping::Standard, true},
  };
  // Where a run keeps its PDFs for a person to look at.
  const QString keep = qEnvironmentVariable("QUORVEL_GRAPH_PDF_DIR");
  // One workbook per type, all converted by one LibreOffice run (its start is the slow part).
  QTemporaryDir dir;
  QStringList files;
  QList<QStringList> legends;
  QStringList titles;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::GraphFixture fx;
    ASSERT_TRUE(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    const graph::GraphBuildResult r = graph::ShowXLS(cnQuorSel(), fx.Input({"T.TIMEPERIOD"}, {"IUS.[Indicator]"}));
    ASSERT_EQ(r.status, graph::GraphBuildStatus::Ready) << r.error.description.toStdString();
    auto wb = sheet::Workbook::Open(r.file).value();
    ASSERT_TRUE(wb);
    sheet::Range range;
    ASSERT_TRUE(sheet::ParseRange(r.chartRangeStart + ":" + r.chartRangeEnd, &range));
    graph::ChartChoice choice;
    choice.type = c.type;
    choice.grouping = c.grouping;
    choice.markers = c.markers;
    choice.title = QStringLiteral("Chart %1").arg(c.name);
    choice.valueTitle = QStringLiteral("Deaths");
    choice.legend = sheet::LegendPosition::Bottom;
    const Error charted = graph::AddGraphChart(*wb, range, r.rowFields, choice, "Liberation Sans", 9);
    ASSERT_TRUE(charted.ok()) << charted.description.toStdString();
    QString error;
    const QString file = dir.filePath(QStringLiteral("Graph %1.xlsx").arg(c.name));
    const qv::Error saved = wb->SaveAs(file);
    ASSERT_TRUE(saved.ok()) << saved.description.toStdString();
    files << file;
    titles << choice.title;
    // The legend names the series; a pie's legend names its slices, the periods of the table.
    legends
        << (c.type == ChartType::Pie
                ? test::DataViewFixture::Rows(
                      "SELECT DISTINCT T.TimePeriod FROM Data D JOIN _SelTimePeriod T ON T.TimePeriodNId = "
                      "D.TimePeriodNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelIUSNId IUS ON IUS.IUSNId = "
                      "D.IUSNId AND IUS.SourceNId = D.SourceNId")
                : test::DataViewFixture::Rows("SELECT DISTINCT Indicator FROM _SelIUSNId"));
    ASSERT_FALSE(legends.last().isEmpty());
  }
  const QString error = sheet::test::RunLibreOffice(files.front(), dir.path(), "pdf", false, files.mid(1));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  for (qsizetype i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const QString pdf = dir.filePath(QStringLiteral("Graph %1.pdf").arg(cases[i].name));
    ASSERT_TRUE(QFile::exists(pdf));
    if (!keep.isEmpty()) {
      QDir().mkpath(keep);
      QFile::remove(keep + "/" + QFileInfo(pdf).fileName());
      QFile::copy(pdf, keep + "/" + QFileInfo(pdf).fileName());
    }
    // The chart sheet comes first: its title and its legend are drawn as text.
    const QString text = RunTool("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
    EXPECT_TRUE(text.contains(titles[i])) << text.toStdString();
    for (const QString& name : legends[i])
      EXPECT_TRUE(text.contains(name)) << name.toStdString() << "\n" << text.toStdString();
    const QString stem = dir.filePath(QStringLiteral("page%1").arg(i));
    RunTool("pdftoppm", {"-f", "1", "-l", "1", "-r", "50", "-png", pdf, stem});
    const QStringList pages = QDir(dir.path()).entryList({QStringLiteral("page%1*.png").arg(i)});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_GT(ColouredPixels(QImage(dir.filePath(pages.front()))), 200) << "no chart drawn";
  }
}

// Two areas over the periods: the categories carry the area and the period, so LibreOffice
// labels each column with both and the areas can be told apart; the title stands larger than
// the axes' labels.
TEST(GraphChartLibreOffice, CategoriesShowEveryXFieldAndTheTitleStandsOut) {
  if (!HaveTools()) GTEST_SKIP() << "LibreOffice or poppler-utils not installed";
  sheet::test::EnsureGuiApp();
  test::GraphFixture fx;
  ASSERT_TRUE(fx.ok());
  // The two areas with the most values of the first indicator and source.
  const QStringList areas = test::DataViewFixture::Rows(
      "SELECT AreaNId FROM Data WHERE IUSNId = 1 AND SourceNId = 1 GROUP BY AreaNId ORDER BY Count(*) DESC, AreaNId "
      "LIMIT 2");
  ASSERT_EQ(areas.size(), 2);
  const QString areaList = areas.join(',');
  ASSERT_TRUE(fx.Use({"X.IUSNId = 1 AND X.SourceNId = 1", qPrintable("A.AreaNId IN (" + areaList + ")"), "1 = 1"}));
  const graph::GraphBuildResult r =
      graph::ShowXLS(cnQuorSel(), fx.Input({"A.AreaId", "A.AreaName", "T.TIMEPERIOD"}, {}));
  ASSERT_EQ(r.status, graph::GraphBuildStatus::Ready) << r.error.description.toStdString();
  ASSERT_EQ(r.rowFields, 3);
  auto wb = sheet::Workbook::Open(r.file).value();
  ASSERT_TRUE(wb);
  sheet::Range range;
  ASSERT_TRUE(sheet::ParseRange(r.chartRangeStart + ":" + r.chartRangeEnd, &range));
  graph::ChartChoice choice;
  choice.title = QStringLiteral("Twoareas");
  choice.legend = sheet::LegendPosition::None;
  ASSERT_TRUE(graph::AddGraphChart(*wb, range, r.rowFields, choice, "Liberation Sans", 8).ok());
  QTemporaryDir dir;
  const QString file = dir.filePath("Graph levels.xlsx");
  ASSERT_TRUE(wb->SaveAs(file).ok());
  // Read back, the chart keeps its three levels of labels, one per point, and its title size.
  auto again = sheet::Workbook::Open(file).value();
  ASSERT_TRUE(again);
  const sheet::Chart& chart = again->SheetAt(0)->Charts().front();
  ASSERT_EQ(chart.series.size(), 1);
  const sheet::ChartSeries& series = chart.series.front();
  ASSERT_EQ(series.categoryLevels.size(), 3);
  EXPECT_EQ(series.categoryLevels.front().size(), r.rows);
  EXPECT_EQ(series.categoryLevels.last(), series.categories);
  // Each area is named once, at the first of its periods; every period is named.
  for (int level = 0; level < 2; ++level)
    EXPECT_EQ(series.categoryLevels[level].size() - series.categoryLevels[level].count(QString()), 2) << level;
  EXPECT_EQ(series.categories.count(QString()), 0);
  EXPECT_EQ(chart.font.size, 8);
  EXPECT_EQ(chart.titleSize, 12);

  const QString error = sheet::test::RunLibreOffice(file, dir.path(), "pdf", false);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const QString pdf = dir.filePath("Graph levels.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  if (const QString keep = qEnvironmentVariable("QUORVEL_GRAPH_PDF_DIR"); !keep.isEmpty()) {
    QDir().mkpath(keep);
    QFile::remove(keep + "/" + QFileInfo(pdf).fileName());
    QFile::copy(pdf, keep + "/" + QFileInfo(pdf).fileName());
  }
  // The chart sheet's words with their boxes: both area names label the columns, beside the
  // periods, and the title is taller than any label.
  const QString boxes = RunTool("pdftotext", {"-f", "1", "-l", "1", "-bbox", pdf, "-"});
  const QStringList names = test::DataViewFixture::Rows("SELECT AreaName FROM Area WHERE AreaNId IN (" + areaList + ")");
  ASSERT_EQ(names.size(), 2);
  QString words;
  QStringList wordList;
  double titleHeight = 0, labelHeight = 0;
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const double height = m.captured(4).toDouble() - m.captured(2).toDouble();
    words += m.captured(5) + ' ';
    wordList << m.captured(5);
    if (m.captured(5) == QLatin1String("Twoareas"))
      titleHeight = height;
    else
      labelHeight = std::max(labelHeight, height);
  }
  for (const QString& name : names)
    for (const QString& part : name.split(' ', Qt::SkipEmptyParts))
      EXPECT_TRUE(words.contains(part)) << part.toStdString() << "\n" << words.toStdString();
  // Each area names its group of periods once, as the preview groups them, not at every period
  // (nor cut short there).
  for (const QString& name : names) {
    const QString first = name.split(' ', Qt::SkipEmptyParts).value(0);
    EXPECT_EQ(wordList.count(first), 1) << first.toStdString() << "\n" << words.toStdString();
    const qsizetype stubs = std::count_if(wordList.begin(), wordList.end(), [&](const QString& w) {
      return w.size() < first.size() && first.startsWith(w.left(2)) && w.size() >= 2;
    });
    EXPECT_EQ(stubs, 0) << first.toStdString() << "\n" << words.toStdString();
  }
  EXPECT_GT(titleHeight, labelHeight * 1.2) << words.toStdString();
}

}  // namespace
}  // namespace qv
