// The table workbook of the sample selection (areas on rows, periods on columns, footnotes on),
// with and without colour coding: read back through our reader and through LibreOffice's CSV
// of every sheet, against plain SQL over the same selection; and builds that must stop without
// leaving a file.
#include <gtest/gtest.h>

#include "TableSelection.h"
#include "core/CrosstabKeys.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/Xlsx.h"
#include "platform/sql/Crosstab.h"
#include "presentations/table/TableWorkbook.h"
#include "shell/FavouriteFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "SheetTestSupport.h"

using namespace qv;
using namespace qv::table;
using qv::sheet::test::ReadCsv;

namespace {

// Looks for `soffice` on the search path. Where it is missing, the colour loop leaves each pass
// before the LibreOffice checks, so the rest still runs.
bool HaveLibreOffice() { return !QStandardPaths::findExecutable("soffice").isEmpty(); }

// One application object for the tests of this program that need one (boxes, font metrics).
void EnsureTableTestApplication() {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so all three are
  // static and not locals that end with this call.
  static int argc = 1;
  static char name[] = "test_table_workbook";
  static char* argv[] = {name, nullptr};
  // The initialiser of a static runs once, so later calls do nothing. An application that already
  // exists is kept, since Qt allows one at a time.
  static QApplication* application = qApp ? nullptr : new QApplication(argc, argv);
  (void)application;
}

// A footnote's number as a mark in superscript digits.
QString SuperscriptDigits(int n) {
  // Indexed by the digit itself, since the superscripts 1, 2 and 3 do not stand beside the others
  // in Unicode and cannot be reached by adding an offset. 12 gives "¹²". `n` must not be negative:
  // a minus sign has the digit value -1.
  static const char16_t digits[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
  QString out;
  for (const QChar d : QString::number(n)) out += QChar(digits[d.digitValue()]);
  return out;
}

// Row and column count from 1, as on the sheets, so the same numbers serve both. A place past the
// end of the file or of its line reads as empty, which lets a short CSV line match a row that ends
// in empty cells.
QString Csv(const QList<QStringList>& csv, int r, int c) {
  return r <= csv.size() && c <= csv[r - 1].size() ? csv[r - 1][c - 1] : QString();
}

// Each test gets a fresh object: a sample database opened through `f`, a selection made in it, and
// the settings below. `Records` and `Options` then make the two inputs of a build, and
// `ExpectedCells` the values to hold it against.
class TableWorkbook : public ::testing::Test {
 protected:
  // A failed ASSERT here ends the set-up and googletest then skips the test's body, so the tests
  // can count on the database and the selection being there.
  void SetUp() override {
    ASSERT_TRUE(f.ok);
    FillLanguageArray();
    ReadTranslateFile();
    // The preferences' font and the settings' default font differ on purpose: the layouts test
    // tells by the font name which of the two a cell was given.
    PrefsRef().sFontName = "Arial";
    PrefsRef().iFontSize = 9;
    SettingsRef().sDefaultFont = "Courier New";
    SettingsRef().iDefaultFontSize = 8;
    PrefsRef().bShowFootnotes = true;
    // These texts are later compared with cells of the workbook. Were one of them missing, an
    // empty cell would equal an empty text and the check would pass without showing anything.
    for (const char* key : {"FootNotes", "Table Color1", "Table Color2", "Table Color3", "Comm_Source", "Comm_Time"})
      ASSERT_FALSE(GetString(key).isEmpty()) << key;
    f.OpenSample();
    // Equal counts are settled by the lower IUSNId, so the choice is the same on each run. With no
    // footnoted value the result turns into 0, which the check below refuses.
    ASSERT_TRUE(f.lastError.isEmpty()) << f.lastError.toStdString();
    // The indicator-unit-subgroup with the most footnoted values, every area and period.
    ius = cnQuorSel()
              .Scalar(
                  "SELECT IUSNId FROM Data WHERE FootNoteNId > 0 GROUP BY IUSNId ORDER BY Count(*) DESC, IUSNId "
                  "LIMIT 1")
              .toLongLong();
    ASSERT_GT(ius, 0);
    ASSERT_TRUE(test::SelectForTable("IUS.IUSNId = " + QString::number(ius), "1=1", "1=1"));
    CreateDistinctIUSTables();
  }

  // Areas on rows, periods on columns, as the records and crosstab query give them.
  TableRecords Records() {
    // These two row fields become the first two columns of the records, and the crosstab adds one
    // column for each period after them. `rowFields` and `columnFields` below must agree with
    // this.
    sql::CrosstabSpec spec;
    spec.rows = {"A.AreaID AS AreaID", "A.AreaName AS AreaName"};
    QString key = "T.TimePeriod";
    spec.pivot = GetCrosstabKeyField(key).toString();
    // A value with a footnote travels as text, the value and the footnote's identifier around
    // '{{}}': 12 with footnote 3 is "12{{}}3". Null and 0 both mean no footnote and leave the
    // plain number.
    spec.value =
        "CASE WHEN D.FootNoteNId IS NULL OR D.FootNoteNId = 0 THEN D.Datavalue ELSE CStr(D.Datavalue) || '{{}}' || "
        "D.FootNoteNId END";
    // The selection is joined on the source as well as on the IUSNId, so values of the same
    // indicator from a source that was not selected stay out.
    spec.from =
        "FROM Data AS D JOIN _SelTimePeriod AS T ON D.TimePeriodNId = T.TimePeriodNId JOIN _SelArea AS A ON "
        "D.AreaNId = A.AreaNId JOIN _SelIUSNId AS IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
        "WHERE IUS.Deleted = 0";
    sql::Recordset rs = sql::Crosstab(cnQuorSel(), spec);
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so do
    // not compile in a function that returns one.
    EXPECT_TRUE(rs.IsOpen()) << rs.LastError().description.toStdString();
    TableRecords rec;
    rec.SetFrom(rs);
    rec.rowFields = 2;
    rec.columnFields = 1;
    rec.columnFieldList = "T.TimePeriod";
    rec.columnKeys = {"T.TimePeriod"};
    rec.indicatorPlacement = "U";
    return rec;
  }

  // Fills the fixture's one `coding` and returns options that point to it, so they must not
  // outlive the fixture, and a later call changes what earlier options see. The colour classes are
  // made even when `colour` is false; then just the two flags differ.
  TableOptions Options(bool colour) {
    TableOptions o;
    o.title = "Sample table";
    // Begins with an equals sign to prove that the build stores such a text as text and not as a
    // formula.
    o.subTitle = "=not a formula";
    o.titleFont = {"Times New Roman", 14, true, false};
    o.subTitleFont = {"Arial", 11, false, true};
    o.bodyFont = {"Arial", 9, false, false};
    o.addColor = colour;
    o.formatTable = colour;
    // Each colour is one number holding three bytes, written in decimal: 255 + 256 * 200 + 65536 *
    // 200 is 13158655. GetRGB takes such a number apart again in the legend check.
    coding.TableColors = {QString::number(255 + 256 * 200 + 65536 * 200), QString::number(255 + 256 * 255),
                          QString::number(200 + 256 * 255 + 65536 * 200)};
    // The C locale keeps the number style independent of the machine the test runs on.
    coding.style = NumberStyle{QLocale::c(), false};
    QString key;
    const Error e = coding.Add_Color(cnQuorSel(), DataFilter{}, &key);
    EXPECT_TRUE(e.ok()) << e.description.toStdString();
    o.coding = &coding;
    return o;
  }

  // (area code, period) -> the value as stored, and its footnote text ("" when none).
  struct Expected {
    double value;
    QString footnote;
  };
  // Reads the stored tables directly, without the crosstab, so that a mistake in `Records` or in
  // the build cannot hide in the expected values too. Keys are "area code|period".
  QHash<QString, Expected> ExpectedCells() {
    QHash<QString, Expected> cells;
    // Rows come with the highest RowNId first and `insert` replaces an earlier entry, so where an
    // area and period have several rows the lowest RowNId wins: of rows 40 and 12, row 12 stays.
    // The LEFT JOIN keeps values without a footnote; their null text becomes "".
    sql::Recordset rs = cnQuorSel().Query(
        "SELECT A.AreaID, T.TimePeriod, D.Datavalue, F.FootNote FROM Data AS D JOIN Area AS A ON A.AreaNId = D.AreaNId "
        "JOIN TimePeriod AS T ON T.TimePeriodNId = D.TimePeriodNId LEFT JOIN FootNote AS F ON F.FootNoteNId = "
        "D.FootNoteNId WHERE D.IUSNId = ? AND D.SourceNId IN (SELECT SourceNId FROM _SelIUSNId) ORDER BY D.RowNId DESC",
        {ius});
    for (; !rs.Eof(); rs.MoveNext())
      cells.insert(rs.Value(0).toString() + "|" + rs.Value(1).toString(),
                   {rs.Value(2).toDouble(), rs.Value(3).toString()});
    return cells;
  }

  test::FavouriteFixture f;
  // The indicator-unit-subgroup chosen in SetUp. `ExpectedCells` reads by it, so it does not
  // describe a test that changes the selection afterwards.
  qint64 ius = 0;
  // Lives in the fixture because the options hold its address while a build runs and while the
  // cells are checked afterwards.
  ColorCoding coding;
};

TEST_F(TableWorkbook, SampleSelectionWithAndWithoutColourCoding) {
  EnsureTableTestApplication();  // the columns fitted by the fonts' metrics, not estimated
  const QHash<QString, Expected> expected = ExpectedCells();
  ASSERT_FALSE(expected.isEmpty());
  // The order matters: both builds go to the same default folder under the same name, so the
  // second, coloured one has to step aside to "Table_1".
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour ? "with colour coding" : "without colour coding");
    const TableRecords rec = Records();
    const int N = int(rec.rows.size());
    const int F = int(rec.fields.size());
    ASSERT_GT(N, 0);
    const TableOptions options = Options(colour);
    // Answers the message boxes in place of a user and keeps the keys of those shown. An empty
    // list after the build means that nothing was reported.
    responder::ScopedResponder answers;
    const TableBuild build = ShowXLS(cnQuorSel(), rec, options, DataFilter{});
    ASSERT_TRUE(build.ok) << build.error.description.toStdString();
    EXPECT_TRUE(answers.ShownKeys().isEmpty()) << answers.ShownKeys().join(',').toStdString();
    EXPECT_EQ(build.fileName, colour ? "Table_1" : "Table");  // the first build's file is still there
    ASSERT_TRUE(QFile::exists(build.filePath));

    auto wb = sheet::Workbook::Open(build.filePath).value();
    ASSERT_TRUE(wb);
    ASSERT_EQ(wb->SheetCount(), 3);
    const sheet::Sheet* s = wb->SheetAt(0);
    EXPECT_EQ(s->GetValue(1, 1).text, "Sample table");
    EXPECT_EQ(s->StyleAt(1, 1).font.name, "Times New Roman");
    EXPECT_EQ(s->GetValue(2, 1).text, "=not a formula");
    EXPECT_FALSE(s->Find(2, 1)->HasFormula());
    EXPECT_EQ(s->GetValue(5, 1).text, GetString("Comm_Area Id"));
    EXPECT_EQ(s->GetValue(5, 2).text, GetString("Comm_Area Name"));
    // Period columns in heading order.
    QStringList periods;
    // Columns 1 and 2 hold the area's code and name, so column 3 is periods[0]; the cell checks
    // below count back with `c - 3`.
    for (int c = 3; c <= F; ++c) periods << s->GetValue(5, c).text;
    QStringList sorted = periods;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(periods, sorted);
    // Each fitted column as wide as its widest text measured the slow way (footnote marks in
    // their own smaller font), on both sheets.
    QString widths = sheet::test::FittedWidthsDiffer(*s, {5, 1, 6 + N, F});
    EXPECT_TRUE(widths.isEmpty()) << widths.toStdString();
    widths = sheet::test::FittedWidthsDiffer(*wb->SheetAt(1), wb->SheetAt(1)->UsedRange());
    EXPECT_TRUE(widths.isEmpty()) << widths.toStdString();

    // Every value cell against the stored value; footnoted cells carry their mark.
    QStringList footnoteOrder;
    // Footnoted cells with the text they should display, kept for the comparison with
    // LibreOffice's own display further down.
    struct Marked {
      int row, col;
      QString shown;
    };
    QList<Marked> marked;
    int marks = 0, filled = 0;
    // Data begins in row 7 and ends in row 6 + N: with N = 10, rows 7 to 16.
    for (int r = 7; r < 7 + N; ++r) {
      const QString code = s->GetValue(r, 1).text;
      ASSERT_TRUE(s->GetValue(r, 1).IsText()) << r;
      // The text format goes with the text value: a code such as one starting with "00" would lose
      // its zeros if it were taken for a number.
      EXPECT_EQ(s->StyleAt(r, 1).numberFormat, "@");
      for (int c = 3; c <= F; ++c) {
        const auto it = expected.constFind(code + "|" + periods[c - 3]);
        const sheet::Value v = s->GetValue(r, c);
        // No stored value for this area and period: the cell must be truly empty, not 0, and there
        // is no mark or fill left to check.
        if (it == expected.constEnd()) {
          EXPECT_TRUE(v.IsEmpty()) << code.toStdString() << " " << periods[c - 3].toStdString();
          continue;
        }
        if (it->footnote.isEmpty()) {
          ASSERT_TRUE(v.IsNumber()) << code.toStdString();
          EXPECT_DOUBLE_EQ(v.number, it->value);
        } else {
          ++marks;
          // Footnotes are numbered in the order they are first met, row by row and from left to
          // right. A text met again keeps its first number, so the list holds each text once and
          // its index plus 1 is the mark.
          if (!footnoteOrder.contains(it->footnote)) footnoteOrder << it->footnote;
          // The value stays a number to compute with; its format shows the mark.
          ASSERT_TRUE(v.IsNumber()) << code.toStdString() << " " << v.text.toStdString();
          EXPECT_DOUBLE_EQ(v.number, it->value);
          // The value, a space and the mark: 12 with the first footnote shows as "12 ¹".
          const QString shown = ValueText(it->value) + " " + SuperscriptDigits(footnoteOrder.indexOf(it->footnote) + 1);
          EXPECT_EQ(s->DisplayText(r, c), shown);
          marked.push_back({r, c, shown});
        }
        // Gives the palette index of the value's colour class, or -1 when it has none. The
        // selection has a single indicator here, so none is named. The answer does not depend on
        // `colour`, which is why the next condition asks for both.
        const int fill = options.coding->SetCellBGColor(QString(), false, it->value);
        const sheet::Color cellFill = s->StyleAt(r, c).fill;
        if (colour && fill != -1) {
          ++filled;
          EXPECT_EQ(wb->ResolveColor(cellFill, 0), wb->Colors().Get(fill));
        } else {
          EXPECT_TRUE(cellFill.IsAuto());
        }
      }
    }
    EXPECT_GT(marks, 0);
    // Ties the count to the pass: with colour coding at least one cell must be filled, so a coding
    // that matches no value cannot pass unnoticed, and without it none may be.
    EXPECT_EQ(filled > 0, colour);

    // Legend, footnotes and sources below the table.
    int footnoteRow = 9 + N;
    // Row of the first footnote, with its heading one row above. For N = 10 the data ends in row
    // 16, the heading is in 18 and the first footnote in 19. With colour coding the legend takes
    // rows 18 to 20, the heading moves to 22 and the first footnote to 23.
    if (colour) {
      // The legend's texts run from the third to the first while the palette entries beside them
      // run upwards from 35, the entry that holds TableColors[0].
      const char* legend[3] = {"Table Color3", "Table Color2", "Table Color1"};
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(s->GetValue(8 + N + k, 2).text, GetString(legend[k]));
        EXPECT_EQ(wb->ResolveColor(s->StyleAt(8 + N + k, 1).fill, 0), wb->Colors().Get(35 + k));
      }
      int r = 0, g = 0, b = 0;
      GetRGB(coding.TableColors[0].toLongLong(), r, g, b);
      // The mask drops the alpha byte, which qRgb sets to 255, so that just red, green and blue
      // are compared.
      EXPECT_EQ(wb->Colors().Get(35) & 0xffffff, qRgb(r, g, b) & 0xffffff);
      footnoteRow = 13 + N;
    }
    EXPECT_EQ(s->GetValue(footnoteRow - 1, 1).text, GetString("FootNotes"));
    for (int k = 0; k < footnoteOrder.size(); ++k)
      EXPECT_EQ(s->GetValue(footnoteRow + k, 1).text, QString::number(k + 1) + QString(10, ' ') + footnoteOrder[k]);
    // One empty row parts the footnotes from the sources: two footnotes in rows 19 and 20 leave 21
    // empty and put the heading in 22.
    const int sourcesRow = footnoteRow + int(footnoteOrder.size()) + 1;
    EXPECT_EQ(s->GetValue(sourcesRow, 1).text, GetString("Comm_Source"));
    const QVariant source = cnQuorSel().Scalar("SELECT Source FROM _SelIUSNId");
    EXPECT_EQ(s->GetValue(sourcesRow + 1, 1).text, source.toString());

    // Second sheet: every selected data row, codes as text; third: sources and the database.
    const sheet::Sheet* s2 = wb->SheetAt(1);
    const int M = cnQuorSel()
                      .Scalar(
                          "SELECT Count(*) FROM Data AS D JOIN _SelIUSNId AS IUS ON IUS.IUSNId = D.IUSNId AND "
                          "IUS.SourceNId = D.SourceNId")
                      .toInt();
    // The rows start at 7 here too, so M rows end at 6 + M; a larger last row would mean rows that
    // the selection does not hold.
    EXPECT_EQ(s2->LastUsedRow(), 6 + M);
    for (int r = 7; r < 7 + M; ++r) {
      ASSERT_TRUE(s2->GetValue(r, 2).IsText()) << r;
      // The sample's area codes begin with two zeros, so a code that had passed through a number
      // would show here.
      EXPECT_TRUE(s2->GetValue(r, 2).text.startsWith("00"));
    }
    const sheet::Sheet* s3 = wb->SheetAt(2);
    EXPECT_EQ(s3->GetValue(1, 2).text, App().sDatabasePath);
    EXPECT_EQ(s3->GetValue(3, 1).text, source.toString());

    // LibreOffice reads the same: codes with their zeros, values, marks, legend, three sheets.
    if (!HaveLibreOffice()) continue;
    QTemporaryDir out;
    // This export and the one for `shownDir` differ in the ninth option alone: false writes the
    // bare values, true the cells as displayed. The -1 at the end asks for every sheet, hence
    // three files, each named after the workbook and its sheet.
    const QString error = sheet::test::RunLibreOffice(
        build.filePath, out.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1",
        true);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList csvs = QDir(out.path()).entryList({"*.csv"}, QDir::Files, QDir::Name);
    ASSERT_EQ(csvs.size(), 3) << csvs.join(' ').toStdString();
    const QString stem = build.fileName;
    const QList<QStringList> c1 = ReadCsv(out.filePath(stem + "-Table.csv"));
    const QList<QStringList> c2 = ReadCsv(out.filePath(stem + "-Data.csv"));
    const QList<QStringList> c3 = ReadCsv(out.filePath(stem + "-Sources.csv"));
    ASSERT_FALSE(c1.isEmpty());
    for (int r = 7; r < 7 + N; ++r) {
      EXPECT_EQ(Csv(c1, r, 1), s->GetValue(r, 1).text);
      EXPECT_TRUE(Csv(c1, r, 1).startsWith("00"));
      for (int c = 3; c <= F; ++c) {
        const sheet::Value v = s->GetValue(r, c);
        const QString theirs = Csv(c1, r, c);
        // Numbers are compared as numbers, since two programs may write the same value with
        // different digits. An empty cell goes the other way and must be an empty text in the CSV.
        if (v.IsNumber()) {
          EXPECT_DOUBLE_EQ(theirs.toDouble(), v.number) << r << "," << c << " " << theirs.toStdString();
        } else {
          EXPECT_EQ(theirs, v.text) << r << "," << c;
        }
      }
    }
    if (colour) {
      EXPECT_EQ(Csv(c1, 8 + N, 2), GetString("Table Color3"));
    }
    // As LibreOffice shows them, the footnoted numbers carry their marks.
    QTemporaryDir shownDir;
    ASSERT_TRUE(sheet::test::RunLibreOffice(
                    build.filePath, shownDir.path(),
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1", true)
                    .isEmpty());
    const QList<QStringList> shown1 = ReadCsv(shownDir.filePath(stem + "-Table.csv"));
    for (const Marked& m : marked) EXPECT_EQ(Csv(shown1, m.row, m.col), m.shown) << m.row << "," << m.col;
    EXPECT_EQ(Csv(c1, footnoteRow, 1), "1" + QString(10, ' ') + footnoteOrder.value(0));
    EXPECT_EQ(Csv(c2, 7, 2), s2->GetValue(7, 2).text);
    EXPECT_EQ(Csv(c3, 1, 2), App().sDatabasePath);

    // A picture of the workbook as printed, beside the test programs.
    QTemporaryDir pdfDir;
    ASSERT_TRUE(sheet::test::RunLibreOffice(build.filePath, pdfDir.path(), "pdf", false).isEmpty());
    const QString pdf = pdfDir.filePath(stem + ".pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    const QString keep = test::AppFixture::binDir() + (colour ? "/table_workbook_colour.pdf" : "/table_workbook.pdf");
    // QFile::copy does not overwrite, so without this the picture of an earlier run would stay.
    QFile::remove(keep);
    QFile::copy(pdf, keep);
  }
}

// Layouts of the table: which fields stand where decides the headings, the colour of each
// value (by the indicator of its row or column), the sorts and the fonts of another language.
TEST_F(TableWorkbook, LayoutsColoursSortsAndLanguage) {
  // Two indicators in the selection, so the colour classes differ by indicator.
  ASSERT_TRUE(cnQuorSel().Execute("DELETE FROM _SelIUSNId"));
  // The inner query takes the lowest IUSNId of each indicator and keeps the first two, so both
  // entries are sure to have different indicators.
  ASSERT_TRUE(test::SelectForTable(
      "IUS.IUSNId IN (SELECT Min(IUSNId) FROM Indicator_Unit_Subpop GROUP BY IndicatorGId ORDER BY 1 LIMIT 2)",
      "0 /* areas and periods stay */", "0"));
  AppState& app = App();
  // SetUp made the distinct tables for a selection of one indicator. The flag marks the selection
  // as changed before they are made again for two; the joins below go through them.
  CrosstabWorkStateRef().bIUSSelectionChanged = true;
  CreateDistinctIUSTables();
  const QString from =
      "FROM Data AS D JOIN _SelTimePeriod AS T ON D.TimePeriodNId = T.TimePeriodNId JOIN _SelArea AS A ON "
      "D.AreaNId = A.AreaNId JOIN _SelIUSNId AS IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
      "JOIN _Indicator AS I ON I.IndicatorGId = IUS.IndicatorGId JOIN _Unit AS U ON U.UnitGId = IUS.UnitGId "
      "JOIN _Subpop AS SP ON SP.SubpopGId = IUS.SubpopGId WHERE IUS.Deleted = 0";
  // Makes the records of one layout. Without column fields a grouped query gives a single value
  // column; with them a crosstab gives one column for each combination of their values.
  auto records = [&](const QStringList& rows, const QStringList& columns, const QString& placement) {
    TableRecords rec;
    if (columns.isEmpty()) {
      QStringList names;
      for (const QString& r : rows) names << r.section(" AS ", 1);
      QStringList exprs;
      // GROUP BY takes the expression without its alias: "A.AreaID AS AreaID" gives "A.AreaID".
      for (const QString& r : rows) exprs << r.section(" AS ", 0, 0);
      sql::Recordset rs = cnQuorSel().Query("SELECT " + rows.join(", ") + ", First(D.Datavalue) AS [Data Value] " +
                                            from + " GROUP BY " + exprs.join(", "));
      EXPECT_TRUE(rs.IsOpen()) << rs.LastError().description.toStdString();
      rec.SetFrom(rs);
    } else {
      sql::CrosstabSpec spec;
      spec.rows = rows;
      QStringList pivot;
      for (QString key : columns) pivot << GetCrosstabKeyField(key).toString();
      // Several column fields become one pivot text with '{{}}' between the parts, so each pair of
      // period and indicator gets a column of its own.
      spec.pivot = pivot.join(" || '{{}}' || ");
      spec.value = "D.Datavalue";
      spec.from = from;
      sql::Recordset rs = sql::Crosstab(cnQuorSel(), spec);
      EXPECT_TRUE(rs.IsOpen()) << rs.LastError().description.toStdString();
      rec.SetFrom(rs);
    }
    rec.rowFields = int(rows.size());
    rec.columnFields = int(columns.size());
    rec.columnFieldList = columns.join(kKeySeparator);
    rec.columnKeys = columns;
    rec.indicatorPlacement = placement;
    return rec;
  };
  // The number of a cell, also when it is held as text with something after it: "12 x" gives 12.
  // Text that does not begin with a number gives 0.
  auto value = [](const sheet::Sheet* s, int r, int c) {
    const sheet::Value v = s->GetValue(r, c);
    return v.IsNumber() ? v.number : v.text.section(' ', 0, 0).toDouble();
  };

  // One layout: the fields on rows and columns, where the indicator stands, the language and sort
  // order, and the check to run on the workbook read back.
  struct Case {
    const char* name;
    QStringList rows;
    QStringList columns;
    const char* placement;
    bool english;
    bool sortDescending;
    std::function<void(const sheet::Workbook&, const TableRecords&)> check;
  };
  // Compares the fill of each filled value cell with the class that `coding` gives for the
  // indicator of its row or column. `coding` must still be as the build used it, so this runs
  // before the next call of `Options`.
  const auto coloursFollowTheIndicator = [&](const sheet::Workbook& wb, const TableRecords& rec, bool inRows) {
    const sheet::Sheet* s = wb.SheetAt(0);
    const int F = int(rec.fields.size());
    int checked = 0;
    for (int r = 7; r < 7 + int(rec.rows.size()); ++r) {
      for (int c = rec.rowFields + 1; c <= F; ++c) {
        if (s->GetValue(r, c).IsEmpty()) continue;
        QString indicator;
        if (inRows) {
          // Finds the column by its field name; the 1 is added because fields count from 0 and
          // sheet columns from 1.
          indicator = s->GetValue(r, int(rec.fields.indexOf("Indicator")) + 1).text;
        } else {
          // The heading holds the period on its first line and the indicator on its second, so
          // section 1 between line breaks is the indicator.
          indicator = s->GetValue(5, c).text.section('\n', 1, 1);
        }
        ASSERT_FALSE(indicator.isEmpty());
        const int want = coding.SetCellBGColor(indicator, true, value(s, r, c));
        const sheet::Color fill = s->StyleAt(r, c).fill;
        if (want == -1) {
          EXPECT_TRUE(fill.IsAuto());
        } else {
          EXPECT_EQ(wb.ResolveColor(fill, 0), wb.Colors().Get(want)) << r << "," << c;
        }
        ++checked;
      }
    }
    // Guards against a table whose value cells are all empty, for which the loop would compare
    // nothing and still pass.
    EXPECT_GT(checked, 0);
  };
  const std::vector<Case> cases = {
      {"no column fields: one Data Value column, rows sorted descending",
       {"A.AreaID AS AreaID", "IUS.[Indicator] AS Indicator"},
       {},
       "R",
       true,
       true,
       [&](const sheet::Workbook& wb, const TableRecords& rec) {
         const sheet::Sheet* s = wb.SheetAt(0);
         EXPECT_EQ(s->GetValue(5, 3).text, GetString("Comm_Datavalue"));
         EXPECT_EQ(s->LastUsedColumn(), 3);
         // Starts at the second data row, as each row is compared with the one above. Equal values
         // are allowed.
         for (int r = 8; r < 7 + int(rec.rows.size()); ++r) EXPECT_GE(value(s, r - 1, 3), value(s, r, 3)) << r;
         coloursFollowTheIndicator(wb, rec, true);
       }},
      {"time and indicator on columns: two-line headings, colours by the column's indicator",
       {"A.AreaID AS AreaID", "A.AreaName AS AreaName"},
       {"T.TimePeriod", "IUS.[Indicator]"},
       "C",
       true,
       false,
       [&](const sheet::Workbook& wb, const TableRecords& rec) {
         const sheet::Sheet* s = wb.SheetAt(0);
         for (int c = 3; c <= int(rec.fields.size()); ++c) {
           // Two column fields make two lines and so exactly one line break; without wrapping, the
           // cell would not show it as two lines.
           EXPECT_EQ(s->GetValue(5, c).text.count('\n'), 1) << c;
           EXPECT_TRUE(s->StyleAt(5, c).wrap);
         }
         coloursFollowTheIndicator(wb, rec, false);
       }},
      {"another language: the language font on the periods and values, codes still text",
       {"T.TimePeriod AS TimePeriod", "A.AreaID AS AreaID", "IUS.[Indicator] AS Indicator"},
       {"IUS.Unit"},
       "R",
       false,
       false,
       [&](const sheet::Workbook& wb, const TableRecords& rec) {
         const sheet::Sheet* s = wb.SheetAt(0);
         const int last = 6 + int(rec.rows.size());
         // The columns are period, area code, indicator and value. Periods, codes and values take
         // the settings' default font, while the indicator in column 3 keeps the body font of the
         // options.
         EXPECT_EQ(s->StyleAt(7, 1).font.name, "Courier New");
         EXPECT_EQ(s->StyleAt(last, 2).font.name, "Courier New");
         EXPECT_EQ(s->StyleAt(7, 3).font.name, "Arial");
         EXPECT_EQ(s->StyleAt(7, 4).font.name, "Courier New");
         for (int r = 7; r <= last; ++r) {
           EXPECT_TRUE(s->GetValue(r, 1).IsText());
           EXPECT_TRUE(s->GetValue(r, 2).IsText());
           EXPECT_EQ(s->StyleAt(r, 2).numberFormat, "@");
         }
         EXPECT_EQ(wb.SheetAt(1)->StyleAt(7, 2).font.name, "Courier New");
         coloursFollowTheIndicator(wb, rec, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any code other than the English column makes the build treat the table as one in another
    // language; the third layout sees this by its fonts.
    app.sLanguageCode = c.english ? SettingsRef().sEnglishColumn : QString("Français [fr]");
    const TableRecords rec = records(c.rows, c.columns, c.placement);
    ASSERT_GT(rec.rows.size(), 1);
    TableOptions options = Options(true);
    options.sortRows = c.sortDescending;
    options.sortOrder = c.sortDescending ? 2 : 1;
    // One range set for each of the two selected indicators. Checked on every pass, as `Options`
    // adds the colours to the same `coding` again and must not pile them up.
    ASSERT_EQ(coding.ColorRanges.size(), 2u);
    // A folder of its own for each layout, removed at the end of the pass, so the builds do not
    // meet each other's files.
    QTemporaryDir dir;
    responder::ScopedResponder answers;
    const TableBuild build = ShowXLS(cnQuorSel(), rec, options, DataFilter{}, "Table", dir.path());
    ASSERT_TRUE(build.ok) << build.error.description.toStdString();
    auto wb = sheet::Workbook::Open(build.filePath).value();
    ASSERT_TRUE(wb);
    c.check(*wb, rec);
  }
  // The language belongs to the application's state and not to this object, so it is put back when
  // the layouts are done.
  app.sLanguageCode = SettingsRef().sEnglishColumn;
}

// Builds that cannot be made stop, say so and leave nothing in the folder; identifiers reach SQL
// only as values.
TEST_F(TableWorkbook, FailedBuildsLeaveNoFile) {
  // The messages are boxes: they need the application object even when a test answers them.
  EnsureTableTestApplication();
  struct Case {
    const char* name;
    std::function<void(TableRecords&, QString& folder)> change;
    const char* message;  // "" when the build succeeds
  };
  // An ordinary file standing where a folder is wanted: nothing can be made beneath it, whatever
  // rights the user running the test has.
  const QString unwritable = f.app.path("not-a-folder");
  {
    QFile file(unwritable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Each change spoils fresh records or the folder in one way. Index 2 is the first column after
  // the two row fields, so `fields[2]` is a period's heading and `rows[0][2]` the first row's
  // value under it.
  const std::vector<Case> cases = {
      {"no records", [](TableRecords& r, QString&) { r.rows.clear(); }, "256"},
      {"a folder that cannot be written", [&](TableRecords&, QString& folder) { folder = unwritable + "/sub"; }, "045"},
      {"a heading that names no period", [](TableRecords& r, QString&) { r.fields[2] = "999999"; }, "045"},
      {"a footnote identifier that is not one",
       [](TableRecords& r, QString&) { r.rows[0][2] = QString("12{{}}1' OR '1'='1"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QString folder = dir.path();
    // Made anew for each case, so that one case's damage does not reach the next.
    TableRecords rec = Records();
    c.change(rec, folder);
    responder::ScopedResponder answers;
    const TableBuild build = ShowXLS(cnQuorSel(), rec, Options(false), DataFilter{}, "Table", folder);
    EXPECT_EQ(build.ok, QString(c.message).isEmpty()) << build.error.description.toStdString();
    // Exactly one message for a build that fails and none for one that succeeds; a second box for
    // the same failure would be caught as well.
    EXPECT_EQ(answers.ShownKeys(), QString(c.message).isEmpty() ? QStringList() : QStringList{c.message});
    // Hidden files are listed too, so a temporary file whose name starts with a dot would not be
    // overlooked.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    if (build.ok) {
      EXPECT_EQ(left, QStringList{"Table.xlsx"});
      auto wb = sheet::Workbook::Open(build.filePath).value();
      ASSERT_TRUE(wb);
      // The mark is taken; its line stays empty.
      QStringList row7;
      // Searches the whole of row 7, the first data row, so the check does not depend on which
      // period column the changed value ends up in.
      for (int col = 3; col <= wb->SheetAt(0)->LastUsedColumn(); ++col) row7 << wb->SheetAt(0)->DisplayText(7, col);
      EXPECT_TRUE(row7.contains("12 " + SuperscriptDigits(1))) << row7.join('|').toStdString();
    } else {
      EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
      EXPECT_TRUE(build.filePath.isEmpty());
    }
  }
}

}  // namespace

namespace {

// A table its preview cannot read is refused before the workbook is made, saying so and leaving
// no file: the count the build goes by covers every cell its reader counts, so a table of that
// count reads back within a limit of that count, and one cell less refuses it.
TEST_F(TableWorkbook, ATableBeyondWhatThePreviewReadsIsRefused) {
  EnsureTableTestApplication();
  const TableRecords rec = Records();
  QTemporaryDir dir;
  responder::ScopedResponder answers;
  const TableBuild built = ShowXLS(cnQuorSel(), rec, Options(true), DataFilter{}, "Table", dir.path());
  ASSERT_TRUE(built.ok) << built.error.description.toStdString();
  // The count takes in more than the table's own grid: headings, texts and the other two sheets
  // are cells as well.
  ASSERT_GT(built.cells, qint64(rec.rows.size()) * rec.fields.size());
  QFile file(built.filePath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  sheet::XlsxLimits limits;
  // The limit is set to exactly the build's own count, with nothing to spare. If the build counted
  // fewer cells than the reader does, this read would fail.
  limits.maxElements = built.cells;
  EXPECT_TRUE(sheet::ReadXlsxData(file.readAll(), limits).ok());
  EXPECT_TRUE(answers.ShownKeys().isEmpty());

  QTemporaryDir other;
  // The last argument is the largest count allowed, here one less than the table needs. The count
  // is still reported in the refused build, so a caller can tell how large the table would have
  // been.
  const TableBuild refused =
      ShowXLS(cnQuorSel(), rec, Options(true), DataFilter{}, "Table", other.path(), {}, built.cells - 1);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.messageKey, "TABLE TOO LARGE");
  EXPECT_EQ(refused.cells, built.cells);
  // The same responder watched the first build, which showed nothing, so this one key comes from
  // the refusal.
  EXPECT_EQ(answers.ShownKeys(), QStringList{"TABLE TOO LARGE"});
  EXPECT_FALSE(GetString("TABLE TOO LARGE").isEmpty());
  EXPECT_TRUE(QDir(other.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A build stopped while its workbook is saved ends in the save: the writer asks the stop as it
// goes, so the build is stopped (not built), once asked, and leaves no file in its folder.
TEST_F(TableWorkbook, AStopWhileTheWorkbookIsSavedLeavesNoFile) {
  EnsureTableTestApplication();
  const TableRecords rec = Records();
  QTemporaryDir dir;
  responder::ScopedResponder answers;
  // Links the two callbacks below: the progress callback sets it from 85 percent on, when the
  // workbook is being saved, and the stop callback answers with it. Until then each question gets
  // a no.
  bool saving = false;
  int askedWhileSaving = 0;
  const TableBuild build = BuildTableFile(
      cnQuorSel(), rec, Options(true), DataFilter{}, "Table", dir.path(), [&](int percent) { saving = percent >= 85; },
      [&] {
        // Counts just the questions asked during the save. The first of them is answered with yes,
        // so a count of 1 shows both that the save asks and that nothing goes on asking after the
        // stop.
        askedWhileSaving += saving ? 1 : 0;
        return saving;
      });
  EXPECT_FALSE(build.ok);
  EXPECT_EQ(build.error.code, kErrCancelled) << build.error.description.toStdString();
  // A stop is the user's own wish and not a failure to report: the error code says cancelled, and
  // there is no message key and no box.
  EXPECT_TRUE(build.messageKey.isEmpty());
  EXPECT_EQ(askedWhileSaving, 1);
  EXPECT_TRUE(build.filePath.isEmpty());
  EXPECT_TRUE(answers.ShownKeys().isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
