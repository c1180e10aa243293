// The value axis of a chart, drawn by us and written to a file: its ticks show the values' format
// with the decimals the ticks need (never the values' five when the ticks are twenty apart), the
// file gives that format to the value axis whatever the chart's type (a bar chart's value axis is
// its horizontal one), and a bar chart of many categories on two levels (177 areas with their
// codes) stays readable: its outer labels are thinned rather than drawn over each other, and its
// value ticks stand whole. The file is judged by LibreOffice, as a user would open it.
#include "platform/sheet/SheetTestSupport.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetRender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace qv::sheet;

namespace {

// 177 areas, each with its code (the outer level) and name (the inner), and a value of five
// decimals from 0.01234 to 88.01234 (no value falls on a tick), or `from` on in `step`s shown in
// `format`.
std::unique_ptr<Workbook> ManyAreas(ChartType type, double from = 0.01234, double step = 0.5,
                                    const QString& format = "0.00000") {
  auto wb = std::make_unique<Workbook>();
  Sheet* s = wb->AddSheet("Graph").value();
  s->SetValue(1, 1, "Code");
  s->SetValue(1, 2, "Area");
  s->SetValue(1, 3, "Population");
  constexpr int kAreas = 177;
  for (int i = 0; i < kAreas; ++i) {
    s->SetValue(2 + i, 1, QString("AR%1").arg(i + 1, 3, 10, QChar('0')));
    s->SetValue(2 + i, 2, QString("Area-%1").arg(i + 1));
    s->SetValue(2 + i, 3, from + step * i);
  }
  s->SetNumberFormat({2, 3, 1 + kAreas, 3}, format);
  Chart c;
  c.type = type;
  c.legend = LegendPosition::None;
  c.row = 2;
  c.col = 5;
  c.width = 480;
  c.height = 400;
  c.series = SeriesFromRange(*s, {1, 1, 1 + kAreas, 3}, true, 2);
  s->AddChart(c);
  RefreshChartCaches(*wb);
  return wb;
}

// 17 areas on four levels (code, name, period, source) with values from 0 to 9,600 in "#,##0"
// and the legend beside the plot, as the gallery previews a bar chart of Uneven.mdb.
std::unique_ptr<Workbook> SeventeenAreasOnFourLevels() {
  auto wb = std::make_unique<Workbook>();
  Sheet* s = wb->AddSheet("Graph").value();
  constexpr int kAreas = 17;
  for (int i = 0; i < kAreas; ++i) {
    s->SetValue(2 + i, 1, QString("AR%1").arg(i + 1, 3, 10, QChar('0')));
    s->SetValue(2 + i, 2, QString("Area number %1").arg(i + 1));
    s->SetValue(2 + i, 3, "2015");
    s->SetValue(2 + i, 4, "Census bureau");
    s->SetValue(2 + i, 5, 600.0 * i);
  }
  s->SetNumberFormat({2, 5, 1 + kAreas, 5}, "#,##0");
  Chart c;
  c.type = ChartType::Bar;
  c.legend = LegendPosition::Right;
  c.width = 480;
  c.height = 400;
  c.series = SeriesFromRange(*s, {1, 1, 1 + kAreas, 5}, true, 4);
  s->AddChart(c);
  RefreshChartCaches(*wb);
  return wb;
}

// The number format the written chart gives the axis of kind `axis` ("catAx", "valAx"); empty
// when it gives none of its own.
QString AxisFormat(const QString& xlsx, const QString& axis) {
  QFile f(xlsx);
  if (!f.open(QIODevice::ReadOnly)) return "unread";
  for (const auto& [name, bytes] : qv::sheet::test::ZipParts(f.readAll())) {
    if (!name.startsWith("xl/charts/chart")) continue;
    const QString xml = QString::fromUtf8(bytes);
    const QRegularExpression re("<c:" + axis + ">.*?</c:" + axis + ">", QRegularExpression::DotMatchesEverythingOption);
    const QString part = re.match(xml).captured(0);
    static const QRegularExpression format(QStringLiteral("<c:numFmt formatCode=\"([^\"]*)\" sourceLinked=\"0\""));
    return format.match(part).captured(1);
  }
  return "no chart";
}

}  // namespace

// No reset: workbooks and pictures of its own only, below the program's process state.
class ChartAxesTest : public QObject {
  Q_OBJECT

 private slots:
  // The values' format with the decimals the ticks need: grouping, per cent, texts and sections
  // kept; General as a spreadsheet shows it.
  void tickFormatsTakeTheDecimalsTheTicksNeed_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("want");
    QTest::newRow("five decimals, ticks of 20") << "0.00000" << 20.0 << "0";
    QTest::newRow("grouped, ticks of 2000") << "#,##0.00" << 2000.0 << "#,##0";
    QTest::newRow("whole values, ticks of a half") << "0" << 0.5 << "0.0";
    QTest::newRow("per cent, ticks of 25%") << "0.0%" << 0.25 << "0%";
    QTest::newRow("per cent, ticks of 2.5%") << "0%" << 0.025 << "0.0%";
    QTest::newRow("two sections") << "#,##0.000;-#,##0.000" << 0.2 << "#,##0.0;-#,##0.0";
    QTest::newRow("a quoted text") << "\"0.00 \" 0.00" << 1.0 << "\"0.00 \" 0";
    QTest::newRow("General") << "General" << 0.25 << "0.00";
    QTest::newRow("General, ticks of 1000") << "General" << 1000.0 << "0";
  }
  void tickFormatsTakeTheDecimalsTheTicksNeed() {
    QFETCH(QString, format);
    QFETCH(double, step);
    QFETCH(QString, want);
    QCOMPARE(AxisTickFormat(format, step), want);
  }

  // Drawn by us, as the preview, the gallery and the slide draw it: no pile of outer labels, and
  // value ticks whole, in the decimals they need.
  void aBarChartOfManyAreasOnTwoLevelsReads() {
    const auto wb = ManyAreas(ChartType::Bar);
    const Chart& chart = wb->SheetAt(0)->Charts().front();
    for (const QSize size : {QSize(640, 400), QSize(300, 240)}) {
      const QString at = QString("%1x%2").arg(size.width()).arg(size.height());
      ChartLayout layout;
      const QImage img = RenderChart(*wb, chart, size, &layout);
      const QString bin = qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath());
      QDir().mkpath(bin + "/../artifacts");
      QVERIFY(img.save(bin + "/../artifacts/chart-bar-177-areas-" + at + ".png"));
      // Some labels of each level, none over another of its level.
      for (int level : {0, 1}) {
        QList<QRectF> boxes;
        for (const ChartLabel& l : layout.categories) {
          if (l.level != level) continue;
          for (const QRectF& b : boxes)
            QVERIFY2(!b.intersects(l.box.adjusted(0.5, 0.5, -0.5, -0.5)),
                     qPrintable(QString("%1: level %2 label %3 overlaps another").arg(at).arg(level).arg(l.text)));
          boxes << l.box;
        }
        QVERIFY2(!boxes.isEmpty(), qPrintable(QString("%1: no label of level %2").arg(at).arg(level)));
      }
      // Ticks written whole, each in the share of the axis the chart gives a label (its width
      // over the labels and one more, less a padding of four pixels on either side), which it
      // cuts a longer one short to.
      QVERIFY2(layout.valueLabels.size() >= 2, qPrintable(at + ": " + layout.valueLabels.join(" | ")));
      const QFontMetricsF fm(QFont(chart.font.name, int(chart.font.size)));
      const double room = layout.plot.width() / (layout.valueLabels.size() + 1) - 8;
      static const QRegularExpression whole(QStringLiteral("^\\d+$"));
      for (const QString& label : layout.valueLabels) {
        QVERIFY2(whole.match(label).hasMatch(), qPrintable(at + ": " + layout.valueLabels.join(" | ")));
        QVERIFY2(fm.horizontalAdvance(label) < room, qPrintable(at + ": " + label + " is wider than its room"));
      }
    }
  }

  // Values from -1,000 to 9,000 in thousands: in a picture as narrow as a preview's or the
  // gallery's the ticks give way (fewer, then smaller, then none) rather than be drawn cut short,
  // and never stand over one another or past the picture, whatever the fonts. The gallery draws
  // a chart sheet at its zoom (the picture and its texts scaled together): 17 areas on four
  // levels beside a legend, at widths where the highest tick was drawn "10,0...".
  void valueTicksAreWholeOrLeftOut() {
    const auto many = ManyAreas(ChartType::Bar, -1000, 57.3, "#,##0");
    const auto levels = SeventeenAreasOnFourLevels();
    struct Case {
      const Workbook* wb;
      QSize size;
      double zoom;
    };
    std::vector<Case> cases;
    for (const QSize size : {QSize(120, 100), QSize(160, 120), QSize(200, 150), QSize(240, 180), QSize(300, 240),
                             QSize(420, 300), QSize(640, 400)})
      cases.push_back({many.get(), size, 1});
    for (const double zoom : {1.0, 1.5})
      for (const int width : {275, 300, 310, 320, 325, 415, 680, 750})
        cases.push_back({levels.get(), QSize(width, 300), zoom});
    static const QRegularExpression whole(QStringLiteral("^-?\\d{1,3}(,\\d{3})*$"));
    for (const Case& c : cases) {
      const Chart& chart = c.wb->SheetAt(0)->Charts().front();
      // As the sheet view draws a chart sheet: its size times the zoom, the texts scaled with it.
      const QSize size = (QSizeF(c.size) * c.zoom).toSize();
      const QString at = QString("%1 areas, %2x%3 at %4 %")
                             .arg(c.wb == many.get() ? 177 : 17)
                             .arg(c.size.width())
                             .arg(c.size.height())
                             .arg(c.zoom * 100);
      ChartLayout layout;
      const QImage img = RenderChart(*c.wb, chart, size, &layout, c.zoom);
      QVERIFY(!img.isNull());
      const QString all = at + ": " + layout.valueLabels.join(" | ");
      QCOMPARE(layout.valueBoxes.size(), layout.valueLabels.size());
      for (qsizetype i = 0; i < layout.valueLabels.size(); ++i) {
        QVERIFY2(whole.match(layout.valueLabels[i]).hasMatch(), qPrintable(all));
        QVERIFY2(QRectF(img.rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(layout.valueBoxes[i]),
                 qPrintable(all + ": " + layout.valueLabels[i] + " leaves the picture"));
        if (i > 0)
          QVERIFY2(!layout.valueBoxes[i - 1].intersects(layout.valueBoxes[i]),
                   qPrintable(all + ": " + layout.valueLabels[i] + " overlaps the tick before it"));
      }
      // Where there is room, both ends at least.
      if (c.size.width() >= 420) QVERIFY2(layout.valueLabels.size() >= 2, qPrintable(all));
    }
  }

  // The value axis draws its lowest tick, zero, whichever way it runs: beside bars on their side
  // it runs across, its "0" at the plot's left edge, where the category labels stand just left
  // of it; a spreadsheet draws it there too.
  void theValueAxisDrawsItsZeroTick_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("size");
    QTest::newRow("bars on their side") << int(ChartType::Bar) << QSize(640, 400);
    QTest::newRow("bars on their side, small") << int(ChartType::Bar) << QSize(300, 240);
    QTest::newRow("columns") << int(ChartType::Column) << QSize(640, 400);
    QTest::newRow("lines") << int(ChartType::Line) << QSize(640, 400);
  }
  void theValueAxisDrawsItsZeroTick() {
    QFETCH(int, type);
    QFETCH(QSize, size);
    const auto wb = ManyAreas(ChartType(type));
    ChartLayout layout;
    (void)RenderChart(*wb, wb->SheetAt(0)->Charts().front(), size, &layout);
    QVERIFY2(layout.valueLabels.size() >= 2, qPrintable(layout.valueLabels.join(" | ")));
    QCOMPARE(layout.valueLabels.first(), QString("0"));
  }

  // Written to a file: the value axis takes the values' format with the decimals the ticks need,
  // the category axis none of it, for bars on their side as for columns and lines; LibreOffice
  // then labels the value axis 0, 20, ... 80 rather than 0.00000 ... 80.00000.
  void theFileGivesTheValueAxisItsFormat() {
    QTemporaryDir dir;
    QStringList files;
    for (ChartType type : {ChartType::Bar, ChartType::Column, ChartType::Line}) {
      const QString file = dir.filePath(QString("chart-%1.xlsx").arg(int(type)));
      QVERIFY(ManyAreas(type)->SaveAs(file).ok());
      QCOMPARE(AxisFormat(file, "valAx"), QString("0"));
      QCOMPARE(AxisFormat(file, "catAx"), QString());
      files << file;
    }
    if (QStandardPaths::findExecutable("soffice").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
      QSKIP("LibreOffice or pdftotext is not installed");
    QVERIFY(QDir().mkpath(dir.filePath("pdf")));
    const QString error = qv::sheet::test::RunLibreOffice(files, dir.filePath("pdf"), "pdf", false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const QString& file : files) {
      QProcess pdftotext;
      pdftotext.start("pdftotext", {dir.filePath("pdf/" + QFileInfo(file).completeBaseName() + ".pdf"), "-"});
      QVERIFY(pdftotext.waitForFinished(60000));
      const QStringList words =
          QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
      // No value ends in .00000; the ticks stand as whole numbers.
      for (const char* tick : {"20", "40", "60", "80"}) {
        QVERIFY2(!words.contains(QString(tick) + ".00000"), qPrintable(file + ": " + tick + ".00000"));
        QVERIFY2(words.contains(QString(tick)), qPrintable(file + ": no tick " + tick));
      }
    }
  }
};

QTEST_MAIN(ChartAxesTest)
#include "ChartAxesTest.moc"
