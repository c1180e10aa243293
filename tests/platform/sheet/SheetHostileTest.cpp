// Hostile input to the workbook layer: files made by hand and by the fuzzer for the reader, and
// formulas for the parser and evaluator. Each ends in a clear error or a sound result.
#include "SheetGuiEnvironment.h"
#include "SheetTestSupport.h"

#include "platform/sheet/Formula.h"
#include "platform/sheet/Xlsx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "support/HeapPeak.h"

using namespace qv::sheet;

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

const QByteArray kWorkbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray kWorkbookRels =
    "<Relationships><Relationship Id=\"rId1\" Type=\"http://x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "</Relationships>";
const QByteArray kSheetRels =
    "<Relationships><Relationship Id=\"rId1\" Type=\"http://x/drawing\" Target=\"../drawings/drawing1.xml\"/>"
    "</Relationships>";
const QByteArray kDrawingRels =
    "<Relationships><Relationship Id=\"rId1\" Type=\"http://x/chart\" Target=\"../charts/chart1.xml\"/>"
    "</Relationships>";

// A workbook of one sheet "S" with the given sheet data (and whatever follows it in the sheet).
Parts OneSheet(const QByteArray& sheetBody) {
  return {{"xl/workbook.xml", kWorkbook},
          {"xl/_rels/workbook.xml.rels", kWorkbookRels},
          {"xl/worksheets/sheet1.xml", "<worksheet xmlns:r=\"r\">" + sheetBody + "</worksheet>"}};
}

// The sheet with a drawing holding one two-cell anchor (from A1 to the given to-cell) of a chart.
Parts WithChart(const QByteArray& toCell, const QByteArray& chartCache) {
  Parts p = OneSheet("<sheetData/><drawing r:id=\"rId1\"/>");
  p.push_back({"xl/worksheets/_rels/sheet1.xml.rels", kSheetRels});
  p.push_back({"xl/drawings/drawing1.xml",
               "<xdr:wsDr xmlns:xdr=\"x\" xmlns:r=\"r\" xmlns:c=\"c\"><xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col>"
               "<xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to>" +
                   toCell +
                   "</xdr:to><xdr:graphicFrame><a:graphic xmlns:a=\"a\"><a:graphicData><c:chart r:id=\"rId1\"/>"
                   "</a:graphicData></a:graphic></xdr:graphicFrame></xdr:twoCellAnchor></xdr:wsDr>"});
  p.push_back({"xl/drawings/_rels/drawing1.xml.rels", kDrawingRels});
  p.push_back({"xl/charts/chart1.xml",
               "<c:chartSpace xmlns:c=\"c\"><c:chart><c:plotArea><c:lineChart><c:ser><c:val><c:numRef><c:f>S!$A$1:$A$5"
               "</c:f><c:numCache>" +
                   chartCache +
                   "</c:numCache></c:numRef></c:val></c:ser></c:lineChart></c:plotArea></c:chart></c:chartSpace>"});
  return p;
}

const QByteArray kSmallCell =
    "<xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row><xdr:rowOff>0</xdr:rowOff>";
const QByteArray kTwoPoints =
    "<c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>1</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt>";

QByteArray Repeat(const char* unit, int n, const std::function<QByteArray(int)>& item = nullptr) {
  QByteArray out;
  for (int i = 0; i < n; ++i) out += item ? item(i) : QByteArray(unit);
  return out;
}

// A zip with one damaged part: the stored bytes of `marker` changed, so the part's checksum fails.
QByteArray DamagedZip() {
  QByteArray zip =
      test::MakeZip(OneSheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>12345</v></c></row></sheetData>"), true);
  const qsizetype at = zip.indexOf("12345");
  if (at >= 0) zip[at] = '9';
  return zip;
}

TEST(SheetHostileFile, EndsInAClearErrorOrASoundResult) {
  XlsxLimits small;
  small.maxBytes = 200'000;
  small.maxElements = 5'000;
  const QByteArray bigPart = "<worksheet><sheetData/>" + QByteArray(300'000, ' ') + "</worksheet>";
  Parts manySheets = {
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/>" + QByteArray(10'000, ' ') + "</worksheet>"}};
  {
    QByteArray sheets, rels;
    for (int i = 1; i <= 30; ++i) {
      sheets += QStringLiteral("<sheet name=\"S%1\" sheetId=\"%1\" r:id=\"rId1\"/>").arg(i).toUtf8();
    }
    manySheets.push_back({"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets>" + sheets + "</sheets></workbook>"});
    manySheets.push_back({"xl/_rels/workbook.xml.rels", kWorkbookRels});
  }
  const QByteArray manyMerges =
      "<sheetData/><mergeCells>" +
      Repeat("", 100'000, [](int i) { return QStringLiteral("<mergeCell ref=\"A%1:B%1\"/>").arg(i + 1).toUtf8(); }) +
      "<mergeCell ref=\"B7:C8\"/><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>";

  const struct {
    const char* what;
    QByteArray file;
    XlsxLimits limits;
    const char* error;  // expected in the error, or "" for a workbook read
    std::function<void(const Workbook&)> check;
  } cases[] = {
      {"chart point before its array",
       test::MakeZip(WithChart(kSmallCell, "<c:ptCount val=\"2\"/><c:pt idx=\"-1\"><c:v>1</c:v></c:pt>")),
       {},
       "chart point -1 is outside the sheet's 1,048,576 rows",
       nullptr},
      {"anchor column at the largest int, no extent",
       test::MakeZip(WithChart("<xdr:col>2147483647</xdr:col><xdr:row>3</xdr:row>", kTwoPoints)),
       {},
       "xl/drawings/drawing1.xml: anchor column 2147483647 is outside the sheet's 16,384 columns",
       nullptr},
      {"anchor row of two thousand million",
       test::MakeZip(WithChart("<xdr:col>3</xdr:col><xdr:row>2000000000</xdr:row>", kTwoPoints)),
       {},
       "anchor row 2000000000 is outside the sheet's 1,048,576 rows",
       nullptr},
      {"anchor offset beyond any drawing",
       test::MakeZip(WithChart("<xdr:col>3</xdr:col><xdr:colOff>1e30</xdr:colOff><xdr:row>3</xdr:row>", kTwoPoints)),
       {},
       "anchor offset 1e30 is outside the drawing's range",
       nullptr},
      {"anchor on the last cell sizes the chart from the cells",
       test::MakeZip(WithChart("<xdr:col>16383</xdr:col><xdr:row>1048575</xdr:row>", kTwoPoints)),
       {},
       "",
       [](const Workbook& wb) {
         const Chart& c = wb.SheetAt(0)->Charts().value(0);
         EXPECT_DOUBLE_EQ(c.width, 16383 * 48.0);
         EXPECT_DOUBLE_EQ(c.height, 1048575 * 12.75);
       }},
      {"a series over the whole sheet keeps its cache when saved",
       [] {
         Parts p = WithChart(kSmallCell, kTwoPoints);
         p.back().second.replace("S!$A$1:$A$5", "S!$A$1:$XFD$1048576");
         return test::MakeZip(p);
       }(),
       {},
       "",
       [](const Workbook& wb) {
         RefreshChartCaches(const_cast<Workbook&>(wb));
         EXPECT_EQ(wb.SheetAt(0)->Charts().value(0).series.value(0).values, (QVector<double>{1, 2}));
       }},
      {"two thousand million points",
       test::MakeZip(WithChart(kSmallCell, "<c:ptCount val=\"2000000000\"/>")),
       {},
       "chart point count 2000000000 is outside the sheet's 1,048,576 rows",
       nullptr},
      {"point index of fifteen hundred million",
       test::MakeZip(WithChart(kSmallCell, "<c:pt idx=\"1500000000\"><c:v>1</c:v></c:pt>")),
       {},
       "chart point 1500000000 is outside",
       nullptr},
      {"points with gaps",
       test::MakeZip(WithChart(kSmallCell, "<c:ptCount val=\"5\"/><c:pt idx=\"3\"><c:v>7</c:v></c:pt>")),
       {},
       "",
       [](const Workbook& wb) {
         const QVector<double> v = wb.SheetAt(0)->Charts().value(0).series.value(0).values;
         ASSERT_EQ(v.size(), 5);
         EXPECT_TRUE(std::isnan(v[0]));
         EXPECT_EQ(v[3], 7);
       }},
      {"points past the budget", test::MakeZip(WithChart(kSmallCell, "<c:ptCount val=\"1000000\"/>")), small,
       "more than 5,000 cells, points and other elements", nullptr},
      {"one part read for thirty sheets", test::MakeZip(manySheets), small,
       "takes the workbook past 200,000 bytes expanded, the limit for a whole file", nullptr},
      {"a part over the whole budget is no missing part",
       test::MakeZip({{"xl/workbook.xml", kWorkbook},
                      {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                      {"xl/worksheets/sheet1.xml", bigPart}}),
       small, "xl/worksheets/sheet1.xml takes the workbook past 200,000 bytes", nullptr},
      {"row of two thousand million",
       test::MakeZip(OneSheet("<sheetData><row r=\"2000000000\" ht=\"30\"/></sheetData>")),
       {},
       "xl/worksheets/sheet1.xml: row 2000000000 is outside the sheet's 1,048,576 rows",
       nullptr},
      {"cell beyond the last column",
       test::MakeZip(OneSheet("<sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData>")),
       {},
       "cell XFE1 is outside the sheet's 16,384 columns",
       nullptr},
      {"cell beyond the last row",
       test::MakeZip(OneSheet("<sheetData><row><c r=\"A99999999999\"><v>1</v></c></row></sheetData>")),
       {},
       "cell A99999999999 is outside the sheet's 1,048,576 rows",
       nullptr},
      {"column span beyond the sheet",
       test::MakeZip(OneSheet("<cols><col min=\"1\" max=\"20000\" width=\"5\"/></cols><sheetData/>")),
       {},
       "column 20000 is outside the sheet's 16,384 columns",
       nullptr},
      {"a hundred thousand whole-sheet column spans, the last one wins",
       test::MakeZip(OneSheet("<cols>" + Repeat("<col min=\"1\" max=\"16384\" width=\"5\"/>", 100'000) +
                              "<col min=\"2\" max=\"2\" width=\"20\"/></cols><sheetData/>")),
       {},
       "",
       [](const Workbook& wb) {
         // A file's width counts the cell's padding: 5 is 35 pixels, 30 of them for text.
         EXPECT_DOUBLE_EQ(wb.SheetAt(0)->ColumnWidth(16384), 30 / 7.0);
         EXPECT_DOUBLE_EQ(wb.SheetAt(0)->ColumnWidth(2), 135 / 7.0);
       }},
      {"numbers that are no numbers",
       test::MakeZip(
           OneSheet("<cols><col min=\"1\" max=\"1\" width=\"nan\"/></cols><sheetData><row r=\"2\" ht=\"inf\"/>"
                    "<row r=\"3\"><c r=\"A3\"><v>1e999</v></c></row></sheetData>")),
       {},
       "",
       [](const Workbook& wb) {
         EXPECT_TRUE(std::isfinite(wb.SheetAt(0)->ColumnWidth(1)));
         EXPECT_DOUBLE_EQ(wb.SheetAt(0)->RowHeight(2), Sheet::kDefaultRowHeight);
       }},
      {"a hundred thousand merges, overlapping ones dropped",
       test::MakeZip(OneSheet(manyMerges)),
       {},
       "",
       [](const Workbook& wb) {
         const Sheet* s = wb.SheetAt(0);
         EXPECT_EQ(s->Merges().size(), 100'000);
         ASSERT_TRUE(s->MergeAt(99'999, 2));
         EXPECT_EQ(*s->MergeAt(99'999, 2), (Range{99'999, 1, 99'999, 2}));
         EXPECT_FALSE(s->MergeAt(7, 3)) << "B7:C8 overlaps A7:B7, which came first";
         EXPECT_FALSE(s->MergeAt(200'000, 5)) << "A1:XFD1048576 overlaps them all";
       }},
      {"cells past the budget",
       test::MakeZip(OneSheet("<sheetData><row r=\"1\">" +
                              Repeat("", 6'000,
                                     [](int i) {
                                       return QStringLiteral("<c r=\"%1\"><v>1</v></c>")
                                           .arg(Address(1 + i / 100, 1 + i % 100, false))
                                           .toUtf8();
                                     }) +
                              "</row></sheetData>")),
       small, "more than 5,000 cells, points and other elements", nullptr},
      {"damaged part", DamagedZip(), {}, "xl/worksheets/sheet1.xml is damaged", nullptr},
      {"missing sheet part",
       test::MakeZip({{"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kWorkbookRels}}),
       {},
       "missing part xl/worksheets/sheet1.xml",
       nullptr},
      {"legacy binary workbook", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest", {}, "legacy binary workbook", nullptr},
      // The XML reader would hold a tag or a stack of elements whole: both are bounded as the
      // part streams.
      {"a tag of more than a megabyte",
       test::MakeZip(OneSheet("<sheetData><row r=\"1\" spans=\"" + QByteArray(1100 * 1024, '1') + "\"/></sheetData>")),
       {},
       "xl/worksheets/sheet1.xml holds a tag longer than 1,048,576 bytes",
       nullptr},
      {"elements nested past 1,024",
       test::MakeZip(OneSheet("<sheetData>" + QByteArray("<x>").repeated(1100) + QByteArray("</x>").repeated(1100) +
                              "</sheetData>")),
       {},
       "xl/worksheets/sheet1.xml nests elements more than 1,024 deep",
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = ReadXlsxData(c.file, c.limits);
    const QString& error = read.error().description;
    if (*c.error) {
      EXPECT_FALSE(read.ok());
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
      // A limit reached is told apart from a damaged file.
      EXPECT_EQ(read.error().code,
                error.contains("the limit for a whole file") ? qv::kErrOutOfMemory : qv::kErrInvalidFileFormat);
    } else {
      ASSERT_TRUE(read.ok()) << error.toStdString();
      if (c.check) c.check(*read.value());
    }
  }
}

// Texts past a cell's 32,767 characters are cut where the reader meets them: shared and inline
// strings, rich-text runs, plain text values, comments and chart texts. Repeated through many
// cells, a long string costs no more than a cut one.
TEST(SheetHostileFile, TextsAreCutAtTheCellLimit) {
  const QByteArray lng(100'000, 'x');
  const QByteArray half(20'000, 'y');
  QByteArray rows;
  for (int r = 1; r <= 200; ++r) rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) +
                                        "\" t=\"s\"><v>0</v></c></row>";
  Parts p = OneSheet("<sheetData>" + rows +
                     "<row r=\"201\"><c r=\"B201\" t=\"inlineStr\"><is><t>" + lng +
                     "</t></is></c><c r=\"C201\" t=\"str\"><v>" + lng + "</v></c><c r=\"D201\" t=\"s\"><v>1</v></c>"
                     "</row></sheetData>");
  p.push_back({"xl/sharedStrings.xml",
               "<sst><si><t>" + lng + "</t></si><si><r><t>" + half + "</t></r><r><rPr><b/></rPr><t>" + half +
                   "</t></r><r><rPr><i/></rPr><t>z</t></r></si></sst>"});
  p.push_back({"xl/worksheets/_rels/sheet1.xml.rels",
               "<Relationships><Relationship Id=\"rId1\" Type=\"http://x/comments\" Target=\"../comments1.xml\"/>"
               "</Relationships>"});
  p.push_back({"xl/comments1.xml", "<comments><commentList><comment ref=\"A1\"><text><r><t>" + half +
                                       "</t></r><r><t>" + half + "</t></r></text></comment></commentList></comments>"});
  const auto read = ReadXlsxData(test::MakeZip(p));
  ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
  const Sheet* s = read.value()->SheetAt(0);
  EXPECT_EQ(s->DisplayText(1, 1), QString(32767, 'x'));
  EXPECT_EQ(s->DisplayText(200, 1).size(), 32767);
  EXPECT_EQ(s->DisplayText(201, 2), QString(32767, 'x'));
  EXPECT_EQ(s->DisplayText(201, 3), QString(32767, 'x'));
  EXPECT_EQ(s->DisplayText(201, 4), QString(20'000, 'y') + QString(12767, 'y'));
  // The bold run is cut with the text; the italic one after the cut is gone.
  const auto runs = s->Runs(201, 4);
  ASSERT_FALSE(runs.isEmpty());
  EXPECT_EQ(runs.back().start + runs.back().length, 32767);
  for (const auto& run : runs) EXPECT_FALSE(run.font.italic);
  EXPECT_EQ(s->Comment(1, 1).size(), 32767);
}

// Parts are read as they inflate, never whole: a small file whose comment, cell text, XML
// comment or CDATA section expands to many megabytes is read holding a few megabytes at most,
// and its texts are cut at the cell limit. The bound is on the heap the read holds (see
// HeapPeak.h for how it is measured in the sanitizer build and elsewhere).
TEST(SheetHostileFile, LongTextsAreReadInBoundedMemory) {
  constexpr qsizetype kExpanded = 16 * 1024 * 1024;
  constexpr std::int64_t kBound = 8 * 1024 * 1024;
  const QByteArray lng(kExpanded, 'x');
  const QByteArray commentsRel =
      "<Relationships><Relationship Id=\"rId1\" Type=\"http://x/comments\" Target=\"../comments1.xml\"/>"
      "</Relationships>";
  const auto withComment = [&](const QByteArray& text) {
    Parts p = OneSheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>");
    p.push_back({"xl/worksheets/_rels/sheet1.xml.rels", commentsRel});
    p.push_back({"xl/comments1.xml", "<comments><commentList><comment ref=\"B2\"><text><r><t>" + text +
                                         "</t></r></text></comment></commentList></comments>"});
    return test::MakeZip(p);
  };
  const struct {
    const char* what;
    QByteArray file;
    int row, col;         // the cell whose text or comment is checked
    qsizetype text, note;  // its expected length of text and of comment
  } cases[] = {
      {"a comment of one long text", withComment(lng), 2, 2, 0, 32767},
      {"a comment's text broken by XML comments",
       withComment(QByteArray(1000, 'y' ).append("<!---->").repeated(kExpanded / 1007)), 2, 2, 0, 32767},
      {"an inline cell text",
       test::MakeZip(OneSheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + lng +
                              "</t></is></c></row></sheetData>")),
       1, 1, 32767, 0},
      {"a cell text in a CDATA section",
       test::MakeZip(OneSheet("<sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v><![CDATA[" + lng +
                              "]]></v></c></row></sheetData>")),
       1, 1, 32767, 0},
      {"an XML comment between cells",
       test::MakeZip(OneSheet("<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><!--" + lng +
                              "--><c r=\"B1\"><v>2</v></c></row></sheetData>")),
       1, 2, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qv::Result<std::unique_ptr<Workbook>> read = qv::Error();
    std::int64_t peak = 0;
    EXPECT_TRUE(qv::testsupport::RunsWithinHeap(kBound, [&] { read = ReadXlsxData(c.file); }, &peak))
        << "the read held " << peak << " bytes at most";
    ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
    const Sheet* s = read.value()->SheetAt(0);
    EXPECT_EQ(s->DisplayText(c.row, c.col).size(), c.text);
    EXPECT_EQ(s->Comment(c.row, c.col).size(), c.note);
  }
}

// A formula for the parser: nesting, long chains of operators and signs.
QString Nested(const QString& open, int depth, const QString& inner, const QString& close) {
  return "=" + open.repeated(depth) + inner + close.repeated(depth);
}

TEST(SheetHostileFormula, EndsInAClearErrorOrASoundResult) {
  const struct {
    const char* what;
    QString formula;
    const char* error;  // expected in the parser's error; "" when the formula parses
    double value;       // the result then
  } cases[] = {
      {"6,000 nested parentheses", Nested("(", 6000, "1", ")"), "nests more than 255 levels", 0},
      {"300 nested calls", Nested("ABS(", 300, "-1", ")"), "nests more than 255 levels", 0},
      {"250 nested parentheses and calls", Nested("(ABS(", 125, "-2", "))"), "", 2},
      {"200,000 unary minus signs", "=" + QString(200'000, '-') + "3", "", 3},
      {"200,001 unary minus signs", "=" + QString(200'001, '-') + "3", "", -3},
      {"100,000 terms", "=1" + QString("+1").repeated(99'999), "", 100'000},
      {"a power tower", "=2" + QString("^1").repeated(50'000), "", 2},
      {"10,000 percent marks", "=5" + QString(10'000, '%'), "", 0},
      {"mixed chains", "=(1" + QString("*2/2+3-3").repeated(5'000) + ")&\"\"", "", 1},
  };
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qv::Error e = s->SetFormula(1, 1, c.formula);
    const QString& error = e.description;
    if (*c.error) {
      EXPECT_EQ(e.code, qv::kErrInvalidArgument);
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << error.toStdString();
      EXPECT_FALSE(CheckFormula(c.formula).ok());
    } else {
      ASSERT_TRUE(e.ok()) << error.toStdString();
      const Value v = s->GetValue(1, 1);
      if (v.IsText()) {
        EXPECT_EQ(v.text, QString::number(c.value));
      } else {
        EXPECT_DOUBLE_EQ(v.number, c.value) << v.text.toStdString();
      }
    }
  }
}

// Chains of references are computed in dependency order, however long and in whatever order
// the cells stand; circular references stay #VALUE!, text stays within a cell's 32,767 characters.
TEST(SheetHostileFormula, ChainsOfCells) {
  Workbook wb;
  Sheet* s = wb.AddSheet("S").value();
  Sheet* t = wb.AddSheet("T").value();
  // A1 = A2 + 1, ..., each cell waiting for the one below it: the first computed cell needs all.
  const int n = 20'000;
  for (int r = 1; r < n; ++r) ASSERT_TRUE(s->SetFormula(r, 1, QStringLiteral("=A%1+1").arg(r + 1)).ok());
  s->SetValue(n, 1, 1);
  // Across sheets and through ranges: T!A1 = SUM(S!B1:B3), S!B3 = T!A2 * 2, T!A2 = S!A1.
  ASSERT_TRUE(t->SetFormula(1, 1, "=SUM(S!B1:B3)").ok());
  ASSERT_TRUE(s->SetFormula(3, 2, "=T!A2*2").ok());
  ASSERT_TRUE(t->SetFormula(2, 1, "=S!A1").ok());
  // Circular: C1 = C2, C2 = C1 + 1; a cell on itself.
  ASSERT_TRUE(s->SetFormula(1, 3, "=C2").ok());
  ASSERT_TRUE(s->SetFormula(2, 3, "=C1+1").ok());
  ASSERT_TRUE(s->SetFormula(3, 3, "=C3").ok());
  // Text doubling down a column passes the cell's limit.
  s->SetValue(1, 4, QString(1000, 'x'));
  for (int r = 2; r <= 12; ++r) ASSERT_TRUE(s->SetFormula(r, 4, QStringLiteral("=D%1&D%1").arg(r - 1)).ok());
  ASSERT_TRUE(s->SetFormula(13, 4, "=LEN(D6)").ok());

  EXPECT_DOUBLE_EQ(s->GetValue(1, 1).number, n);
  EXPECT_DOUBLE_EQ(t->GetValue(1, 1).number, 2.0 * n);
  EXPECT_EQ(s->GetValue(1, 3).text, "#VALUE!");
  EXPECT_EQ(s->GetValue(3, 3).text, "#VALUE!");
  EXPECT_DOUBLE_EQ(s->GetValue(13, 4).number, 32'000);
  EXPECT_EQ(s->GetValue(7, 4).text, "#VALUE!");
  EXPECT_EQ(s->GetValue(12, 4).text, "#VALUE!");
  s->SetValue(n, 1, 2);  // a change reaches the top of the chain
  EXPECT_DOUBLE_EQ(s->GetValue(1, 1).number, n + 1);
}

// A workbook another program wrote: a function the evaluator does not know keeps the file's
// result, and cells depending on it compute from that result; one it knows is computed again.
TEST(SheetHostileFormula, UnknownFunctionsKeepTheFilesResult) {
  const QByteArray file =
      test::MakeZip(OneSheet("<sheetData><row r=\"1\"><c r=\"A1\"><f>NETWORKDAYS(1,30)</f><v>22</v></c>"
                             "<c r=\"B1\"><f>A1+1</f><v>0</v></c><c r=\"C1\" t=\"str\"><f>FOO(\"a\")</f><v>kept</v></c>"
                             "<c r=\"D1\"><f>ROUND(PI(),2)</f><v>0</v></c></row></sheetData>"));
  auto read = ReadXlsxData(file);
  ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
  const auto wb = std::move(read).value();
  Sheet* s = wb->SheetAt(0);
  wb->Recalculate();
  EXPECT_DOUBLE_EQ(s->GetValue(1, 1).number, 22);
  EXPECT_DOUBLE_EQ(s->GetValue(1, 2).number, 23);
  EXPECT_EQ(s->GetValue(1, 3).text, "kept");
  EXPECT_DOUBLE_EQ(s->GetValue(1, 4).number, 3.14);
  // A formula the user gives with that function shows #NAME?, as the spreadsheet shows it.
  ASSERT_TRUE(s->SetFormula(1, 1, "=NETWORKDAYS(1,30)").ok());
  EXPECT_EQ(s->GetValue(1, 1).text, "#NAME?");
  EXPECT_EQ(s->GetValue(1, 2).text, "#NAME?");
}

// A formula longer than a cell may hold (32,767 characters) is neither cut to one that computes
// something else nor computed: the cell shows #VALUE!, whatever result the file keeps, and so
// do the cells computed from it. One of exactly that length computes.
TEST(SheetHostileFormula, FormulasLongerThanACellShowAnError) {
  // "1+1+...+1": n ones make 2n - 1 characters.
  const auto ones = [](int n) { return QByteArray("1+").repeated(n - 1) + "1"; };
  const QByteArray longest = ones(16384);  // 32,767 characters
  const QByteArray longer = ones(16385);   // 32,769: cut, it would compute 16,384
  ASSERT_EQ(longest.size(), 32767);
  const QByteArray file = test::MakeZip(OneSheet("<sheetData><row r=\"1\"><c r=\"A1\"><f>" + longest +
                                                 "</f><v>16384</v></c><c r=\"B1\"><f>" + longer +
                                                 "</f><v>16385</v></c><c r=\"C1\"><f>B1+1</f><v>16386</v></c>"
                                                 "</row></sheetData>"));
  auto read = ReadXlsxData(file);
  ASSERT_TRUE(read.ok()) << read.error().description.toStdString();
  const auto wb = std::move(read).value();
  Sheet* s = wb->SheetAt(0);
  wb->Recalculate();
  EXPECT_DOUBLE_EQ(s->GetValue(1, 1).number, 16384);
  EXPECT_EQ(s->GetValue(1, 2).kind, Value::Kind::Error);
  EXPECT_EQ(s->GetValue(1, 2).text, "#VALUE!");
  EXPECT_EQ(s->GetValue(1, 3).text, "#VALUE!");
  EXPECT_EQ(s->Formula(1, 2).left(20), "#VALUE!");
}

}  // namespace
