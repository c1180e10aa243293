// The workbook model: addresses, the typed-text rule, formulas, fill, sort, and the .xlsx round trip.
#include "SheetGuiEnvironment.h"
#include "SheetTestSupport.h"

#include "platform/sheet/Formula.h"
#include "platform/sheet/Host.h"
#include "platform/sheet/Png.h"
#include "platform/sheet/TextWidths.h"
#include "platform/sheet/Xlsx.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QColorSpace>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>

using namespace qv::sheet;

namespace {

TEST(SheetAddress, LettersAndAddresses) {
  const struct {
    int col;
    const char* letters;
  } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColumnLetters(c.col), c.letters);
    EXPECT_EQ(ColumnNumber(c.letters), c.col);
  }
  EXPECT_EQ(ColumnLetters(0), "");
  EXPECT_EQ(ColumnNumber("XFE"), 0);
  EXPECT_EQ(Address(7, 2), "$B$7");
  EXPECT_EQ(Address(13, 3, false), "C13");
  Range r;
  ASSERT_TRUE(ParseRange("$C$4:a1", &r));
  EXPECT_EQ(r, (Range{1, 1, 4, 3}));
  EXPECT_FALSE(ParseRange("A0", &r));
}

// What an assignment stores: the spreadsheet's typed-text rule.
TEST(SheetValue, TypedTextRule) {
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  s->SetNumberFormat(Range::Cell(1, 9), "@");
  const struct {
    QVariant in;
    int col;  // 9 is formatted "@"
    Value::Kind kind;
    double number;
    const char* text;
    const char* format;
  } cases[] = {
      {QString("12.5"), 1, Value::Kind::Number, 12.5, "", "General"},
      {QString("1,234.50"), 1, Value::Kind::Number, 1234.5, "", "#,##0.00"},
      {QString("1,234"), 1, Value::Kind::Number, 1234, "", "#,##0"},
      {QString("2.50"), 1, Value::Kind::Number, 2.5, "", "0.00"},
      {QString("-3e2"), 1, Value::Kind::Number, -300, "", "General"},
      {QString("50%"), 1, Value::Kind::Number, 0.5, "", "0%"},
      {QString("001"), 1, Value::Kind::Number, 1, "", "General"},
      {QString("'001"), 1, Value::Kind::Text, 0, "001", "General"},
      {QString("001"), 9, Value::Kind::Text, 0, "001", "@"},
      {7.0, 9, Value::Kind::Text, 0, "7", "@"},
      {QString("true"), 1, Value::Kind::Boolean, 1, "", "General"},
      {QString("= 1+2"), 1, Value::Kind::Text, 0, "= 1+2", "General"},
      {QString("2005-06"), 1, Value::Kind::Text, 0, "2005-06", "General"},
      {QString("1,234.5 3"), 1, Value::Kind::Text, 0, "1,234.5 3", "General"},
      {QString("12,34"), 1, Value::Kind::Text, 0, "12,34", "General"},
      {QString("Northern Province"), 1, Value::Kind::Text, 0, "Northern Province", "General"},
      {QString("District 12"), 1, Value::Kind::Text, 0, "District 12", "General"},
      {QString("12 %"), 1, Value::Kind::Text, 0, "12 %", "General"},
      {QString(" 42 "), 1, Value::Kind::Number, 42, "", "General"},
      {QString("+.5E1"), 1, Value::Kind::Number, 5, "", "General"},
      {QString(""), 1, Value::Kind::Empty, 0, "", "General"},
      {QVariant(), 1, Value::Kind::Empty, 0, "", "General"},
      {true, 1, Value::Kind::Boolean, 1, "", "General"},
  };
  int row = 1;
  for (const auto& c : cases) {
    ++row;
    if (c.col == 9) s->SetNumberFormat(Range::Cell(row, 9), "@");
    s->SetValue(row, c.col, c.in);
    const Value v = s->GetValue(row, c.col);
    SCOPED_TRACE(c.in.toString().toStdString());
    EXPECT_EQ(v.kind, c.kind);
    if (c.kind == Value::Kind::Number || c.kind == Value::Kind::Boolean) {
      EXPECT_DOUBLE_EQ(v.number, c.number);
    }
    if (c.kind == Value::Kind::Text) {
      EXPECT_EQ(v.text, c.text);
    }
    EXPECT_EQ(s->StyleAt(row, c.col).numberFormat, c.format);
  }
  s->SetValue(40, 1, QString("a\nb"));
  EXPECT_TRUE(s->StyleAt(40, 1).wrap);
  EXPECT_GT(s->RowHeight(40), Sheet::kDefaultRowHeight);
}

// Formulas the system writes, and what a user may type, with the spreadsheet's results.
TEST(SheetFormula, Evaluates) {
  Workbook wb;
  Sheet* s = wb.AddSheet("Calc").value();
  Sheet* o = wb.AddSheet("Other sheet").value();
  s->SetValue(1, 1, 10);
  s->SetValue(2, 1, 4);
  s->SetValue(3, 1, QString("'abc"));
  s->SetValue(4, 1, true);
  s->SetNumberFormat(Range::Cell(5, 1), "@");
  s->SetValue(5, 1, QString("2.5"));  // numeric text
  s->SetValue(7, 2, 2);               // decimals
  o->SetValue(1, 1, 5);
  const struct {
    const char* f;
    double num;        // when err and text are empty
    const char* err;   // expected error, or ""
    const char* text;  // expected text, or ""
  } cases[] = {
      {"= 1 + 2 * 3", 7, "", ""},
      {"=-2^2", 4, "", ""},
      {"=2^3^2", 64, "", ""},
      {"= (A1 * 100 / A2)", 250, "", ""},
      {"= ROUND((A1 * 100 / 3),$B$7)", 333.33, "", ""},
      {"=ROUND(2.675, 2)", 2.68, "", ""},
      {"=ROUND(-2.5, 0)", -3, "", ""},
      {"=ROUND(1234.5, -2)", 1200, "", ""},
      {"=ROUND(1.5, B9)", 2, "", ""},
      {"= 100-A5", 97.5, "", ""},
      {"=A1/0", 0, "#DIV/0!", ""},
      {"=A1+A3", 0, "#VALUE!", ""},
      {"=A1+A4", 11, "", ""},
      {"=A1+B99", 10, "", ""},
      {"=Min(A1:A5)", 4, "", ""},
      {"=MAX(A1:A5)", 10, "", ""},
      {"=MIN(C1:C9)", 0, "", ""},
      {"=SUM(A1:A5)", 14, "", ""},
      {"=AVERAGE(A1:A2)", 7, "", ""},
      {"=AVERAGE(C1:C3)", 0, "#DIV/0!", ""},
      {"=COUNT(A1:A5)", 2, "", ""},
      {"=IF(A1>5,\"big\",\"small\")", 0, "", "big"},
      {"=IF(A4,1,2)", 1, "", ""},
      {"=IF(A3,1,2)", 0, "#VALUE!", ""},
      {"=IF((MAX(A1:A2) - MIN(A1:A2)) = 0,1,2)", 2, "", ""},
      {"=ABS(-3)", 3, "", ""},
      {"=SQRT(16)", 4, "", ""},
      {"=SQRT(-1)", 0, "#NUM!", ""},
      {"=LN(EXP(2))", 2, "", ""},
      {"=LOG(100)", 2, "", ""},
      {"=LOG(8,2)", 3, "", ""},
      {"=LOG10(1000)", 3, "", ""},
      {"=POWER(2,10)", 1024, "", ""},
      {"=INT(-2.5)", -3, "", ""},
      {"=MOD(-7,3)", 2, "", ""},
      {"=MOD(7,0)", 0, "#DIV/0!", ""},
      {"='Other sheet'!A1*2", 10, "", ""},
      {"=Nosuch!A1", 0, "#REF!", ""},
      {"=FOO(1)", 0, "#NAME?", ""},
      {"=\"a\"&\"b\"&1.5", 0, "", "ab1.5"},
      {"=\"ABC\"=\"abc\"", 1, "", ""},
      {"=1<\"a\"", 1, "", ""},
      {"=50%", 0.5, "", ""},
      {"=(-8)^(1/3)", 0, "#NUM!", ""},
      {"=A1/0+FOO(1)", 0, "#DIV/0!", ""},
      {"=DATE(2020,1,31)", 43861, "", ""},
      {"=DATE(2020,14,1)", 44228, "", ""},
      {"=DATE(99,1,1)", 36161, "", ""},
      {"=DATE(10000,1,1)", 0, "#NUM!", ""},
      {"=YEAR(43861)+MONTH(43861)+DAY(43861)", 2020 + 1 + 31, "", ""},
      {"=YEAR(-1)", 0, "#NUM!", ""},
      {"=TODAY()<=NOW()", 1, "", ""},
      {"=TEXT(43861,\"yyyy\\-mm\\-dd\")", 0, "", "2020-01-31"},
      {"=TEXT(1234.5,\"#,##0.00\")", 0, "", "1,234.50"},
      {"=TEXT(\"abc\",\"0.0\")", 0, "", "abc"},
      {"=LEFT(\"abcdef\",2)&RIGHT(\"abcdef\")&MID(\"abcdef\",2,3)", 0, "", "abfbcd"},
      {"=MID(\"abc\",0,1)", 0, "#VALUE!", ""},
      {"=LEFT(\"abc\",-1)", 0, "#VALUE!", ""},
      {"=LEN(A1)", 2, "", ""},
      {"=UPPER(\"aB\")&LOWER(\"aB\")", 0, "", "ABab"},
      {"=TRIM(\"  a   b \")", 0, "", "a b"},
      {"=CONCATENATE(\"a\",1.5,A4)", 0, "", "a1.5TRUE"},
      {"=ROUND(PI(),4)", 3.1416, "", ""},
      {"=AND(A4,A1>5)", 1, "", ""},
      {"=OR(A1<5,FALSE)", 0, "", ""},
      {"=OR(\"x\")", 0, "#VALUE!", ""},
      {"=NOT(A4)", 0, "", ""},
      {"=IFERROR(A1/0,\"none\")", 0, "", "none"},
      {"=COUNTA(A1:A5)", 5, "", ""},
      {"=VALUE(\"12.5\")", 12.5, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.f);
    ASSERT_TRUE(s->SetFormula(20, 1, c.f).ok());
    const Value v = s->GetValue(20, 1);
    if (*c.err) {
      EXPECT_TRUE(v.IsError());
      EXPECT_EQ(v.text, c.err);
    } else if (*c.text) {
      EXPECT_EQ(v.text, c.text);
    } else {
      EXPECT_TRUE(v.IsNumber() || v.IsBool()) << v.text.toStdString();
      EXPECT_NEAR(v.number, c.num, 1e-9);
    }
  }
}

TEST(SheetFormula, RefusesBadTextAndKeepsTheCell) {
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  s->SetValue(1, 1, 12.35);
  for (const char* bad : {"= ROUND(12,35", "= C12 / * 2", "= 1,5 + 2", "=", "= (1", "= \"open"}) {
    SCOPED_TRACE(bad);
    const qv::Error e = s->SetFormula(1, 1, bad);
    EXPECT_EQ(e.code, qv::kErrInvalidArgument);
    EXPECT_FALSE(e.description.isEmpty());
    EXPECT_DOUBLE_EQ(s->GetValue(1, 1).number, 12.35);
  }
  // The getter gives a constant's text, so a wrapping pass can use it.
  EXPECT_EQ(s->Formula(1, 1), "12.35");
}

TEST(SheetFormula, FillDownShiftsRelativeReferencesAndRecalculates) {
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  s->SetValue(7, 2, 1);
  for (int r = 11; r <= 13; ++r) s->SetValue(r, 3, r * 1.25);
  s->SetNumberFormat(Range::Cell(11, 4), "0.00");
  ASSERT_TRUE(s->SetFormula(11, 4, "= ROUND(100-C11,$B$7)").ok());
  s->FillDown(11, 4, 13);
  EXPECT_EQ(s->Formula(13, 4), "= ROUND(100-C13,$B$7)");
  EXPECT_EQ(s->StyleAt(13, 4).numberFormat, "0.00");
  EXPECT_DOUBLE_EQ(s->GetValue(12, 4).number, 85);
  EXPECT_DOUBLE_EQ(s->GetValue(13, 4).number, 83.8);
  s->SetValue(7, 2, 0);  // the user changes the decimals: every dependent cell follows
  EXPECT_DOUBLE_EQ(s->GetValue(13, 4).number, 84);
  EXPECT_EQ(ShiftFormula("=A1+$A$1+A$1+$A1", 2, 1), "=B3+$A$1+B$1+$A3");
  EXPECT_EQ(ShiftFormula("=A1", -1, 0), "=#REF!");
  EXPECT_EQ(FileFormula("= IF(Max($B$16:$B$20) = 0, c1,2)"), "IF(MAX($B$16:$B$20) = 0, C1,2)");
  EXPECT_EQ(FileFormula(" = IF(D13=0,\"\",ROUND((C13 * 100 / D13),$B$7))"), "IF(D13=0,\"\",ROUND((C13 * 100 / D13),$B$7))");
  // A circular chain does not hang.
  ASSERT_TRUE(s->SetFormula(1, 1, "=B1+1").ok());
  ASSERT_TRUE(s->SetFormula(1, 2, "=A1+1").ok());
  EXPECT_TRUE(s->GetValue(1, 1).IsError());
}

// Formulas of one shape (copies filled down or across) are parsed once and computed each from
// its own cell: every result equals that of its own text computed alone, for relative, absolute
// and mixed references, ranges written corner to corner either way, other sheets, and formulas
// that differ only in a reference being absolute, a name that reads like an offset or a text.
TEST(SheetFormula, FormulasOfOneShapeComputeFromTheirOwnCells) {
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  Sheet* other = wb.AddSheet("Other").value();
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 3; ++c) {
      s->SetValue(r, c, r * 10 + c);
      other->SetValue(r, c, r * 100 + c);
    }
  const QStringList firsts = {
      "= A1 * 2 + $B$1",
      "=SUM(A1:B2) - SUM($C1:C$2)",
      "=SUM(B3:A1)",
      "=IF(A1>50,\"big\",Other!A1 + 'Other'!$B1)",
      "=A1+$A$1",
      "=$A1+A$1",
      "=\"A1\" & A1",
      "=c0r0",
  };
  for (int k = 0; k < firsts.size(); ++k) {
    const int col = 5 + k;
    ASSERT_TRUE(s->SetFormula(1, col, firsts[k]).ok()) << firsts[k].toStdString();
    s->FillDown(1, col, 10);
  }
  // Written rather than filled: same text as a neighbour's shape, or a different one.
  ASSERT_TRUE(s->SetFormula(11, 5, "= A11 * 2 + $B$1").ok());
  ASSERT_TRUE(s->SetFormula(12, 5, "= A12 * 2 + B1").ok());
  ASSERT_TRUE(s->SetFormula(11, 9, "=A11+$A$11").ok());
  wb.Recalculate();
  for (int r = 1; r <= 12; ++r)
    for (int c = 5; c < 5 + int(firsts.size()); ++c) {
      if (!s->Find(r, c) || !s->Find(r, c)->HasFormula()) continue;
      const QString text = s->Formula(r, c);
      const Value alone = EvaluateFormula(*s, text);
      EXPECT_EQ(s->GetValue(r, c), alone) << text.toStdString() << " at row " << r;
    }
  EXPECT_DOUBLE_EQ(s->GetValue(12, 5).number, 121 * 2 + 12);
  EXPECT_DOUBLE_EQ(s->GetValue(11, 9).number, 111 + 111);
  EXPECT_DOUBLE_EQ(s->GetValue(4, 7).number, 41 + 42 + 51 + 52 + 61 + 62);
  EXPECT_EQ(s->GetValue(6, 8).text, "big");
  EXPECT_TRUE(s->GetValue(3, 12).IsError());
}

// Styles, widths and heights change the file but no result: the workbook is modified, and what a
// save writes is the result of the last change of a cell, computed once.
TEST(SheetFormula, ChangesOfLooksKeepTheResultsAndMarkTheWorkbookModified) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  s->SetValue(1, 1, 2.0);
  ASSERT_TRUE(s->SetFormula(1, 2, "=A1*2").ok());
  EXPECT_DOUBLE_EQ(s->GetValue(1, 2).number, 4);
  const std::function<void()> looks[] = {[&] { s->SetColumnWidth(2, 20); }, [&] { s->SetRowHeight(1, 30); },
                                         [&] { s->SetBold(Range::Cell(1, 2), true); },
                                         [&] { s->SetStyleId(1, 1, s->Find(1, 2)->style); }};
  for (const auto& change : looks) {
    wb.SetModified(false);
    change();
    EXPECT_TRUE(wb.Modified());
  }
  s->SetValue(1, 1, 5.0);
  s->SetNumberFormat(Range::Cell(1, 2), "0.00");
  const QString path = dir.filePath("looks.xlsx");
  ASSERT_TRUE(wb.SaveAs(path).ok());
  s->SetFontSize(Range::Cell(1, 2), 14);
  ASSERT_TRUE(wb.SaveAs(path).ok());
  auto opened = Workbook::Open(path);
  ASSERT_TRUE(opened.ok());
  const Cell* saved = opened.value()->SheetAt(0)->Find(1, 2);  // the file's result, before any recalculation
  ASSERT_NE(saved, nullptr);
  EXPECT_DOUBLE_EQ(saved->value.number, 10);
  EXPECT_EQ(opened.value()->SheetAt(0)->StyleAt(1, 2).font.size, 14);
}

TEST(SheetSort, SpreadsheetOrderWithBlanksLast) {
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  // Column 1 is the key; column 2 tags the row so we see whole rows move.
  const QVariant keys[] = {QString("beta"), 3, QVariant(), QString("'Alpha"), true, 1, QString("gamma")};
  for (int i = 0; i < 7; ++i) {
    s->SetValue(i + 1, 1, keys[i]);
    s->SetValue(i + 1, 2, i);
  }
  s->SetComment(2, 1, "three");
  s->SetFill(Range::Cell(2, 2), Color::Index(36));
  s->Sort({1, 1, 8, 2}, 1, true, SortOrientation::TopToBottom, SortHeader::No);
  QStringList order;
  for (int r = 1; r <= 8; ++r) order << s->DisplayText(r, 1);
  EXPECT_EQ(order.join('|'), "1|3|Alpha|beta|gamma|TRUE||");
  EXPECT_EQ(s->Comment(2, 1), "three");
  EXPECT_EQ(s->StyleAt(2, 2).fill, Color::Index(36));
  s->Sort({1, 1, 8, 2}, 1, false, SortOrientation::TopToBottom, SortHeader::No);
  order.clear();
  for (int r = 1; r <= 8; ++r) order << s->DisplayText(r, 1);
  EXPECT_EQ(order.join('|'), "TRUE|gamma|beta|Alpha|3|1||");

  // Columns ordered by their heading; a text heading over numbers is kept by the guess.
  Sheet* t = wb.AddSheet().value();
  t->SetValue(3, 1, "Area");
  t->SetValue(3, 2, "b");
  t->SetValue(3, 3, "a");
  t->SetValue(4, 1, "x");
  t->SetValue(4, 2, 2);
  t->SetValue(4, 3, 1);
  t->Sort({3, 2, 4, 4}, 3, true, SortOrientation::LeftToRight, SortHeader::Guess);
  EXPECT_EQ(t->DisplayText(3, 2), "a");
  EXPECT_EQ(t->DisplayText(4, 2), "1");
  t->Sort({3, 1, 4, 3}, 2, true, SortOrientation::TopToBottom, SortHeader::Guess);
  EXPECT_EQ(t->DisplayText(3, 1), "Area");
}

TEST(SheetGeometry, AutoFitAndCellBoxes) {
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  EXPECT_EQ(Sheet::ColumnPixels(8.43), 64);
  EXPECT_DOUBLE_EQ(s->ColumnPoints(1), 48);
  EXPECT_DOUBLE_EQ(s->RowHeight(1), 12.75);
  s->SetValue(1, 1, "A rather long heading text");
  s->SetValue(2, 1, "x");
  s->SetValue(1, 2, "short");
  s->SetValue(5, 3, "Not in the range at all, very long indeed");
  s->AutoFitColumns({1, 1, 2, 3});
  EXPECT_GT(s->ColumnWidth(1), 15);
  EXPECT_LT(s->ColumnWidth(2), 8.43);
  EXPECT_DOUBLE_EQ(s->ColumnWidth(3), 8.43);  // no text of the range in it
  const double narrow = s->ColumnWidth(1);
  s->SetBold(Range::Cell(1, 1), true);
  s->AutoFitColumns({1, 1, 2, 1});
  EXPECT_GT(s->ColumnWidth(1), narrow);
  s->SetFontSize(Range::Cell(3, 1), 14);
  EXPECT_DOUBLE_EQ(s->RowHeight(3), 18);
  EXPECT_DOUBLE_EQ(s->CellTop(4), 2 * 12.75 + 18);
  EXPECT_DOUBLE_EQ(s->CellLeft(3), s->ColumnPoints(1) + s->ColumnPoints(2));
  EXPECT_EQ(s->LastUsedRow(), 5);
  EXPECT_EQ(s->LastUsedColumn(), 3);
}

// Pixel width of a text as the fit measures it: the font's metrics at 96 dpi.
double FontPixels(const QString& text, const Font& f) {
  QFont qf(f.name);
  qf.setPointSizeF(f.size);
  qf.setBold(f.bold);
  qf.setItalic(f.italic);
  QImage device(1, 1, QImage::Format_ARGB32);
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  return QFontMetricsF(qf, &device).horizontalAdvance(text);
}

// Each fitted column is as wide as the widest text its cells show in the range, each measured
// in its own font (the longest line of a wrapped text, each run of a rich text in its font),
// plus the cell's margins; merged cells and cells outside the range do not count. The sheet
// repeats its names and codes many times, as the exports do, with hundreds of numbers in the
// General format (large ones with an exponent) and a grouped one, in three fonts.
TEST(SheetGeometry, AutoFitTakesTheWidestShownTextInItsFont) {
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  const QStringList names{"Tesselia", "Marenka", "McAllister Bay District", "Highland Province", "Iy"};
  const int rows = 1200;
  for (int r = 2; r <= rows; ++r) {
    s->SetRawValue(r, 1, Value::Str(names[r % names.size()]));
    s->SetRawValue(r, 2, Value::Num(r % 5 == 0 ? std::pow(-1.7, r % 90) : r * 1.37 - 100));
    s->SetRawValue(r, 3, Value::Num(r * 1000.5 * (r % 3 == 0 ? 1 : 0.013)));
    s->SetRawValue(r, 4, Value::Str(QString("%1").arg(r % 7, 6, 10, QChar('0'))));
  }
  for (int c = 1; c <= 5; ++c) s->SetRawValue(1, c, Value::Str(QString("Heading %1").arg(c)));
  s->SetBold({1, 1, 1, 5}, true);
  s->SetNumberFormat({2, 3, rows, 3}, "#,##0.00");
  s->SetNumberFormat({2, 4, rows, 4}, "@");
  s->SetFontName({2, 2, rows, 2}, "Times New Roman");
  s->SetFontName({2, 4, rows, 4}, "Courier New");
  s->SetFontSize({2, 4, rows, 4}, 12);
  // Column 5: a wrapped text whose second line is the longest, a rich text, a merged cell
  // holding the longest text of all, and a cell below the range.
  s->SetRawValue(2, 5, Value::Str("short\nthe longer second line of it"));
  s->SetWrap(Range::Cell(2, 5), true);
  s->SetRawValue(3, 5, Value::Str("plain and BOLD TAIL"));
  Font bold;
  bold.bold = true;
  bold.size = 14;
  s->SetCharactersFont(3, 5, 11, 9, bold);
  s->SetRawValue(4, 5, Value::Str("a merged cell wider than every other text of this column"));
  s->Merge({4, 5, 4, 6});
  s->SetRawValue(rows + 1, 5, Value::Str("below the range, and wider than every other text of this column"));
  s->AutoFitColumns({1, 1, rows, 6});

  auto width = [](double px) { return std::max(std::ceil((std::ceil(px) + 4 - 5) / 7 * 100) / 100, 0.5); };
  std::array<double, 6> widest{};
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 4; ++c)
      widest[size_t(c)] = std::max(widest[size_t(c)], FontPixels(s->DisplayText(r, c), s->StyleAt(r, c).font));
  const Font plain = s->StyleAt(3, 5).font;
  widest[5] =
      std::max({FontPixels("Heading 5", s->StyleAt(1, 5).font), FontPixels("the longer second line of it", plain),
                FontPixels("plain and ", plain) + FontPixels("BOLD TAIL", bold)});
  for (int c = 1; c <= 5; ++c) EXPECT_DOUBLE_EQ(s->ColumnWidth(c), width(widest[size_t(c)])) << "column " << c;
  // The rich text's bold tail is what makes column 5 as wide as it is.
  EXPECT_GT(FontPixels("plain and ", plain) + FontPixels("BOLD TAIL", bold),
            FontPixels("the longer second line of it", plain));
  EXPECT_FALSE(s->HasColumnWidth(6));  // only the merged cell reaches it
}

// Fitting a large sheet writes its numbers and sums its texts' widths without a QString each, once
// the fonts sum: every column must still be exactly as wide as its widest text measured the slow
// way, in the C locale and in one whose decimal point is a comma. Names, codes, texts of other
// scripts and with line breaks, numbers of every size in the General and fixed formats (the
// halves, negative zeros, exponents) and in formats read the general way, in four fonts, each
// column's widest cell anywhere in it.
TEST(SheetGeometry, FittedWidthsOfLargeSheetsAreTheMeasuredOnes) {
  const QLocale before;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(locale);
    Workbook wb;
    Sheet* s = wb.AddSheet().value();
    const QStringList names{"Tesselia", "Marenka", "Ærøskøbing", "Офис", "Waffle fjord office", "Iy",
                            "AVAWAYAVAT To. Ty. Yo. We. AVAVAV"};  // kerned pairs make this one the widest
    const int rows = 3000;
    std::mt19937_64 random(7);
    for (int r = 2; r <= rows; ++r) {
      s->SetRawValue(r, 1, Value::Str(names[r % names.size()] + (r % 11 == 0 ? QString(" %1").arg(r) : QString())));
      s->SetRawValue(r, 2, Value::Str(QString("%1").arg(r % 97, 5, 10, QChar('0'))));
      const double scale = std::pow(10.0, double(int(random() % 18)) - 6);
      const double v = (double(random() % 2000001) - 1000000) / 1000.0 * scale;
      for (int c = 3; c <= 7; ++c) s->SetRawValue(r, c, Value::Num(r % 13 == 0 ? -v : v));
      s->SetRawValue(r, 8, Value::Num(r % 5 == 0 ? std::pow(-1.7, r % 90) : std::round(v) + 0.5));
    }
    s->SetRawValue(rows / 2, 3, Value::Num(-0.0));
    s->SetRawValue(rows / 3, 4, Value::Num(-0.001));
    s->SetRawValue(rows / 4, 1, Value::Str("two\nlines, the second one long"));
    s->SetRawValue(rows / 5, 1, Value::Str(QString::fromUtf8("السلام عليكم")));
    for (int c = 1; c <= 8; ++c) s->SetRawValue(1, c, Value::Str(QString("H%1").arg(c)));
    s->SetNumberFormat({2, 4, rows, 4}, "0.00");
    s->SetNumberFormat({2, 5, rows, 5}, "0");
    s->SetNumberFormat({2, 6, rows, 6}, "0.0000");
    s->SetNumberFormat({2, 7, rows, 7}, "0.0%");
    s->SetNumberFormat({2, 8, rows / 2, 8}, "0.0");
    s->SetFontName({2, 3, rows, 3}, "Times New Roman");
    s->SetBold({2, 4, rows, 4}, true);
    s->SetFontName({2, 1, rows / 2, 1}, "DejaVu Sans");
    s->SetFontSize({rows / 2, 5, rows, 6}, 13);
    s->AutoFitColumns({1, 1, rows, 8});
    const QString differs = test::FittedWidthsDiffer(*s, {1, 1, rows, 8});
    EXPECT_TRUE(differs.isEmpty()) << locale.name().toStdString() << ": " << differs.toStdString();
    for (int c = 1; c <= 8; ++c) EXPECT_TRUE(s->HasColumnWidth(c)) << c;
  }
  QLocale::setDefault(before);
}

// Once a font has measured enough texts, the widths of texts of the simple scripts are summed
// from their characters and pairs: every such sum must be what measuring the text gives, in
// fonts with kerning (the Liberation fonts), without (a fixed pitch) and with ligatures (DejaVu
// draws "fi" and "ffi" as one glyph), for texts with kerned pairs, ligatures, accents, digits
// and signs, Greek and Cyrillic, letters of two scripts side by side, and texts the model leaves
// to measuring (combining marks, other scripts, characters the font lacks).
TEST(SheetGeometry, SummedTextWidthsAreTheMeasuredOnes) {
  const QStringList words{"Tesselia", "AVATAR", "Yvonne", "To.", "office", "affluent", "Waffle", "fjord",
                          "Ålesund", "Ærøskøbing", "Łódź", "Zürich-Höngg", "l'Aïn", "St. John's", "(North)",
                          "Αθήνα", "Ηράκλειο", "Москва", "Київ", "A-α", "Yα", "e\u0301", "القاهرة",
                          "दिल्ली", "中山", "x²", "12,345.6", "-7.41E-11%", "#1", "50 %", "a_b", "\"q\""};
  auto text = [&](int i) {
    QString t = words[i % words.size()];
    if (i % 3 == 0) t += QLatin1Char(' ') + words[(i / 3 + 7) % words.size()];
    if (i % 4 != 1) t += QStringLiteral(" %1").arg(i * 37 % 10007);
    if (i % 5 == 2) t = QStringLiteral("AV%1 ").arg(i) + t;
    return t;
  };
  std::vector<Font> fonts(5);
  fonts[1].bold = true;
  fonts[2].name = "Times New Roman";
  fonts[2].italic = true;
  fonts[2].size = 11;
  fonts[3].name = "Courier New";
  fonts[3].size = 12;
  fonts[4].name = "DejaVu Sans";
  for (const Font& f : fonts) {
    TextWidths widths;
    TextWidths::FontWidths* fw = widths.ForFont(f);
    for (int i = 0; i < 2500; ++i) {
      const QString t = text(i);
      ASSERT_EQ(widths.Pixels(t, fw), FontPixels(t, f)) << f.name.toStdString() << ": \"" << t.toStdString() << "\"";
    }
    EXPECT_TRUE(TextWidths::Summing(fw)) << f.name.toStdString();
  }
  // A later fit sums from its first text with what the earlier ones learned, and measures the
  // pairs they never met.
  for (const Font& f : fonts) {
    TextWidths later;
    TextWidths::FontWidths* fw = later.ForFont(f);
    EXPECT_TRUE(TextWidths::Summing(fw)) << f.name.toStdString();
    for (const QString& t : {QString("Zyzzyva Quixotic"), QString("AVAVAV 0.125"), words[4], text(7)})
      EXPECT_EQ(later.Pixels(t, fw), FontPixels(t, f)) << f.name.toStdString() << ": \"" << t.toStdString() << "\"";
    // ASCII texts summed without a QString, twice: measuring their steps, then from them.
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 300; ++i) {
        const QString t = text(i);
        double px = 0;
        if (later.SummedPixels(reinterpret_cast<const char16_t*>(t.utf16()), t.size(), fw, &px)) {
          ASSERT_EQ(px, FontPixels(t, f)) << f.name.toStdString() << ": \"" << t.toStdString() << "\"";
        }
      }
      double px = 0;
      const QString plain = "Tesselia AVATAR 12,345.6";
      EXPECT_TRUE(later.SummedPixels(reinterpret_cast<const char16_t*>(plain.utf16()), plain.size(), fw, &px));
    }
  }
}

// A picture is stored as a PNG that reads back with its pixels and its 96 dpi resolution: an
// opaque one without alpha, a translucent one with straight alpha; a picture with a colour
// space keeps it.
TEST(SheetFile, PicturesKeepTheirPixels) {
  QImage opaque(61, 40, QImage::Format_ARGB32_Premultiplied);
  opaque.fill(Qt::white);
  QPainter p(&opaque);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(200, 40, 90));
  p.drawEllipse(QRectF(3.5, 2.5, 50, 33));
  p.end();
  QImage translucent = opaque.copy();
  for (int y = 0; y < translucent.height(); ++y)
    for (int x = 0; x < 20; ++x) translucent.setPixelColor(x, y, QColor(10 * x, 255 - 5 * y, 77, 12 * x + y));
  const struct {
    QImage image;
    int colourType;  // PNG: 2 RGB, 6 RGBA
  } cases[] = {{opaque, 2}, {translucent, 6}, {opaque.convertToFormat(QImage::Format_RGB32), 2}};
  for (const auto& c : cases) {
    QImage image = c.image;
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const QByteArray png = PngBytes(image);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(int(png[25]), c.colourType);
    const QImage back = QImage::fromData(png, "PNG");
    EXPECT_EQ(back.size(), image.size());
    EXPECT_EQ(back.dotsPerMeterX(), 3780);
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), image.convertToFormat(QImage::Format_ARGB32));
  }
  QImage profiled = opaque.copy();
  profiled.setColorSpace(QColorSpace::SRgb);
  EXPECT_TRUE(QImage::fromData(PngBytes(profiled), "PNG").colorSpace().isValid());
  EXPECT_TRUE(PngBytes(QImage()).isEmpty());
}

// The rows a file gets a height for are those whose fonts or wrapped lines ask for more than the
// default, each at the height the sheet computes for it.
TEST(SheetGeometry, TallRowsAreTheRowsAboveTheDefaultHeight) {
  Workbook wb;
  Sheet* s = wb.AddSheet().value();
  for (int r = 1; r <= 30; ++r) s->SetRawValue(r, 1 + r % 3, Value::Str("text"));
  s->SetFontSize(Range::Cell(4, 2), 14);
  s->SetFontSize(Range::Cell(4, 3), 20);
  s->SetFontSize(Range::Cell(9, 1), 8);  // smaller fonts keep the default
  s->SetRawValue(12, 1, Value::Str("one\ntwo\nthree"));
  s->SetWrap(Range::Cell(12, 1), true);
  s->SetRawValue(15, 1, Value::Str("not wrapped\nso one line"));
  Font big;
  big.size = 16;
  s->SetRawValue(20, 2, Value::Str("rich text"));
  s->SetCharactersFont(20, 2, 1, 4, big);
  QMap<int, double> expected;
  for (int r = 1; r <= 31; ++r)
    if (s->AutoRowHeight(r) != Sheet::kDefaultRowHeight) expected.insert(r, s->AutoRowHeight(r));
  EXPECT_EQ(expected.keys(), (QList<int>{4, 12, 20}));
  EXPECT_EQ(s->TallRows(), expected);
}

TEST(SheetFile, RoundTripKeepsEveryFeature) {
  QTemporaryDir dir;
  auto wb = test::FeatureWorkbook();
  const QString path = dir.filePath("Feature.xlsx");
  const qv::Error saved = wb->SaveAs(path);
  ASSERT_TRUE(saved.ok()) << saved.description.toStdString();
  EXPECT_FALSE(wb->Modified());
  auto opened = Workbook::Open(path);
  ASSERT_TRUE(opened.ok()) << opened.error().description.toStdString();
  auto back = std::move(opened).value();
  EXPECT_EQ(test::CompareWorkbooks(*wb, *back), "");
  // Written again from what was read, it still reads the same.
  const QString again = dir.filePath("Again.xlsx");
  const qv::Error savedAgain = back->SaveAs(again);
  ASSERT_TRUE(savedAgain.ok()) << savedAgain.description.toStdString();
  auto third = Workbook::Open(again).value();
  ASSERT_TRUE(third);
  EXPECT_EQ(test::CompareWorkbooks(*wb, *third), "");
  const Sheet* data = third->SheetByName("Data");
  EXPECT_EQ(data->GetValue(3, 1).text, "001");
  EXPECT_EQ(data->GetValue(9, 2).text, "#DIV/0!");
  EXPECT_TRUE(data->GetValue(9, 3).IsBool());
  EXPECT_EQ(data->PictureByName("Picture 1")->width, 60);
  EXPECT_EQ(third->Colors().Get(35), qRgb(0x12, 0x34, 0x56));
}

// A value cell left empty (but formatted, as the graph table's are) is a gap in the chart: the
// file caches no point there, and a chart read back draws from its cells where its cache says
// otherwise (a file cached 0 for the gap, or a value changed after the chart was made).
TEST(SheetFile, ChartGapsStayGaps) {
  QTemporaryDir dir;
  Workbook wb;
  Sheet* s = wb.AddSheet("Table").value();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  s->SetRawValue(3, 1, Value::Str("Year"));
  s->SetRawValue(3, 2, Value::Str("Deaths"));
  for (int i = 0; i < 4; ++i) s->SetRawValue(4 + i, 1, Value::Str(QString::number(2001 + i)));
  s->SetRawValue(4, 2, Value::Num(5));
  s->SetRawValue(6, 2, Value::Num(7));
  s->SetRawValue(7, 2, Value::Num(0));  // a true zero stays a point
  s->SetHAlign({4, 2, 7, 2}, HAlign::Right);
  Chart line;
  line.type = ChartType::Line;
  line.series = SeriesFromRange(*s, {3, 1, 7, 2}, true);
  ASSERT_TRUE(wb.AddChartSheet(line, QStringLiteral("Graph"), 0).ok());
  const QString path = dir.filePath("Gaps.xlsx");
  ASSERT_TRUE(wb.SaveAs(path).ok());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QPair<QString, QByteArray>> parts = test::ZipParts(file.readAll());
  QString chartXml;
  for (const auto& part : parts)
    if (part.first.startsWith("xl/charts/chart")) chartXml = QString::fromUtf8(part.second);
  const qsizetype valAt = chartXml.indexOf("<c:val>");
  ASSERT_GE(valAt, 0) << chartXml.toStdString();
  const QString cache = chartXml.mid(valAt, chartXml.indexOf("</c:val>", valAt) - valAt);
  EXPECT_TRUE(cache.contains("<c:ptCount val=\"4\"/>")) << cache.toStdString();
  EXPECT_FALSE(cache.contains("idx=\"1\"")) << cache.toStdString();
  EXPECT_TRUE(cache.contains("<c:pt idx=\"3\"><c:v>0</c:v></c:pt>")) << cache.toStdString();

  const auto valuesOf = [](const Workbook& book) {
    return book.SheetByName("Graph")->Charts().front().series.front().values;
  };
  const auto same = [](const QVector<double>& a, const QVector<double>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
  };
  const QVector<double> expected{5, nan, 7, 0};
  auto back = Workbook::Open(path).value();
  ASSERT_TRUE(back);
  EXPECT_TRUE(same(valuesOf(*back), expected));

  // A cache that differs from the cells: 0 at the gap, 99 where the cell holds 5.
  for (auto& part : parts) {
    if (!part.first.startsWith("xl/charts/chart")) continue;
    QString xml = QString::fromUtf8(part.second);
    xml.replace("<c:pt idx=\"0\"><c:v>5</c:v></c:pt>",
                "<c:pt idx=\"0\"><c:v>99</c:v></c:pt><c:pt idx=\"1\"><c:v>0</c:v></c:pt>");
    part.second = xml.toUtf8();
  }
  auto stale = ReadXlsxData(test::MakeZip(parts));
  ASSERT_TRUE(stale.ok()) << stale.error().description.toStdString();
  EXPECT_TRUE(same(valuesOf(*stale.value()), expected));
}

TEST(SheetFile, FailuresAreReportedAndLeaveNothing) {
  QTemporaryDir dir;
  Workbook wb;
  EXPECT_EQ(wb.SaveAs(dir.filePath("Empty.xlsx")).code, qv::kErrApplication);  // no sheet
  EXPECT_FALSE(QFile::exists(dir.filePath("Empty.xlsx")));
  (void)wb.AddSheet();
  EXPECT_EQ(wb.SaveAs(dir.filePath("no/such/folder/x.xlsx")).code, qv::kErrPathNotFound);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  // A file being replaced stays whole until the new one is complete.
  ASSERT_TRUE(wb.SaveAs(dir.filePath("Keep.xlsx")).ok());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Keep.xlsx"});

  QFile legacy(dir.filePath("Old.xls"));
  ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
  legacy.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest of a compound file");
  legacy.close();
  const auto old = Workbook::Open(dir.filePath("Old.xls"));
  EXPECT_EQ(old.error().code, qv::kErrInvalidFileFormat);
  EXPECT_TRUE(old.error().description.contains("legacy"));
  EXPECT_EQ(Workbook::Open(dir.filePath("missing.xlsx")).error().code, qv::kErrFileNotFound);
  QFile junk(dir.filePath("junk.xlsx"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a zip");
  junk.close();
  EXPECT_EQ(Workbook::Open(dir.filePath("junk.xlsx")).error().code, qv::kErrInvalidFileFormat);
  Sheet* s = wb.SheetAt(0);
  EXPECT_EQ(s->SetName("a/b").code, qv::kErrInvalidArgument);
  EXPECT_EQ(wb.AddSheet(s->Name()).error().code, qv::kErrInvalidArgument);
  EXPECT_FALSE(Workbook::IsValidSheetName(QString(32, 'x')));
}

TEST(SheetHost, OpensSavesAndClosesWorkbooks) {
  QTemporaryDir dir;
  auto wb = test::FeatureWorkbook();
  ASSERT_TRUE(wb->SaveAs(dir.filePath("Log.xlsx")).ok());
  Host host;
  EXPECT_TRUE(host.CloseAll(true).ok());  // nothing open: harmless
  Workbook* open = host.Open(dir.filePath("Log.xlsx")).value();
  ASSERT_TRUE(open);
  Workbook* blank = host.Add();
  EXPECT_EQ(host.Count(), 2);
  EXPECT_EQ(host.ActiveWorkbook(), blank);
  open->SheetByName("Data")->SetValue(8, 2, 0);
  ASSERT_TRUE(host.Close(open, true).ok());
  EXPECT_EQ(host.ActiveWorkbook(), blank);
  auto reread = Workbook::Open(dir.filePath("Log.xlsx")).value();
  EXPECT_DOUBLE_EQ(reread->SheetByName("Data")->GetValue(3, 4).number, 1);  // ROUND(10.5*100/1234.5, 0)
  EXPECT_FALSE(host.Open(dir.filePath("nothing.xlsx")).ok());
  EXPECT_TRUE(host.CloseAll(true).ok());
  EXPECT_EQ(host.Count(), 0);
}

TEST(SheetFormat, NumbersAsCellsShowThem) {
  const struct {
    double v;
    const char* fmt;
    const char* shown;
  } cases[] = {{1234.5, "General", "1234.5"},
               {1234.5, "#,##0.0", "1,234.5"},
               {0.125, "0.00", "0.13"},
               {2.5, "0", "3"},
               {0.256, "0.0%", "25.6%"},
               {1e20, "General", "1E+20"},
               {1.0 / 3, "General", "0.333333333333333"},
               {-0.001, "0.00", "0.00"},
               {38718.5, "m/d/yy h:mm", "1/1/06 12:00"},
               {43861, "yyyy\\-mm\\-dd", "2020-01-31"},
               {43861.75, "h:mm AM/PM", "6:00 PM"},
               {43861, "[$-409]d mmm yyyy;@", "31 Jan 2020"},
               {-1, "yyyy-mm-dd", "#######"},
               {1e300, "d/m/yy", "#######"},
               {1.5, "[h]:mm", "36:00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.v, c.fmt), c.shown) << c.fmt;
  EXPECT_EQ(LeftHeaderCode("Arial", 10, "2005 & after"), "&L&\"Arial\"&10 2005 && after");
}

// ROUND and the number texts are made without QStrings; they must equal the QString forms
// digit for digit: 15 significant digits rounded half away from zero, then the text in fixed
// decimals (General: 15 significant, no trailing zeros).
TEST(SheetFormat, NumberTextsEqualTheirQStringForms) {
  const auto roundByText = [](double x, int digits) {
    if (!std::isfinite(x) || x == 0) return x;
    const QString s = QString::number(std::fabs(x), 'e', 14);
    const int epos = int(s.indexOf('e'));
    const QString mant = s.left(1) + s.mid(2, epos - 2);
    const int exp10 = s.mid(epos + 1).toInt();
    const int keep = exp10 + 1 + digits;
    if (keep >= mant.size()) return x;
    if (keep < 0) return 0.0 * x;
    QByteArray kept = mant.left(keep).toLatin1();
    int extraExp = 0;
    if (mant[keep] >= '5') {
      int i = int(kept.size()) - 1;
      while (i >= 0 && kept[i] == '9') kept[i--] = '0';
      if (i >= 0) {
        kept[i] = char(kept[i] + 1);
      } else {
        kept.prepend('1');
        extraExp = 1;
      }
    }
    if (kept.isEmpty()) return 0.0 * x;
    const double r = QLocale::c().toDouble("0." + QString::fromLatin1(kept) + 'e' + QString::number(exp10 + 1 + extraExp));
    return x < 0 ? -r : r;
  };
  const auto generalByText = [](double v) {
    const int decimals = std::clamp(14 - int(std::floor(std::log10(std::fabs(v)))), 0, 20);
    QString s = QString::number(v, 'f', decimals);
    if (s.contains('.')) {
      while (s.endsWith('0')) s.chop(1);
      if (s.endsWith('.')) s.chop(1);
    }
    return s;
  };
  std::mt19937_64 random(52);
  std::vector<double> values{0.5, 1.5, 2.675, 1.005, -1.005, 0.125, 0.0049999999999999, 999.995, 9.995, -9.995,
                             99999999999999.9, 123456789012.345, 1e-9, 1.23456789e-5, 0.1 + 0.2,
                             // exact halves just after the 15th digit or the decimals cut
                             100000000000000.5, 123456789012344.5, -123456789012344.5, 0.0009765625, 2.5e-8};
  for (int i = 0; i < 20000; ++i) {
    const double magnitude = std::pow(10.0, double(int(random() % 24)) - 9);
    const double v = (double(random() % 2000001) - 1000000) / 1000.0 * magnitude;
    values.push_back(v);
    values.push_back(std::round(v * 100) / 100);  // two decimals as stored, the halves included
  }
  // Up to 15 and 16 significant digits at every scale (where the shortest digits of a value
  // stop being its 15), whole doubles, and the values next to powers of ten.
  for (int i = 0; i < 4000; ++i) {
    const double scale = std::pow(10.0, double(int(random() % 30)) - 15);
    values.push_back(double(random() % 1000000000000000) * scale);
    values.push_back(-double(random() % 10000000000000000) * scale);
    values.push_back(std::ldexp(double(random() >> 11), int(random() % 80) - 90));
    const double ten = std::pow(10.0, double(int(random() % 24)) - 9);
    values.push_back(std::nextafter(ten, 0.0));
    values.push_back(std::nextafter(ten, 1e300));
  }
  for (const double v : values) {
    for (const int digits : {0, 1, 2, 3, 5, -1})
      ASSERT_EQ(RoundHalfAway(v, digits), roundByText(v, digits)) << v << " to " << digits;
    if (v != 0 && std::fabs(v) >= 1e-9 && std::fabs(v) < 1e15) { ASSERT_EQ(FormatNumber(v, "General"), generalByText(v)) << v; }
    for (const int decimals : {0, 2, 4, 7, 12}) {
      const QString fmt = decimals ? "0." + QString(decimals, '0') : "0";
      QString want = QLocale::c().toString(roundByText(v, decimals), 'f', decimals);
      if (want.startsWith('-') && roundByText(v, decimals) == 0) want = want.mid(1);
      ASSERT_EQ(FormatNumber(v, fmt), want) << v << " as " << fmt.toStdString();
    }
  }
}

}  // namespace
