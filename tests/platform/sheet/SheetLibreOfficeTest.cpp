// Our files judged by LibreOffice: values and formula results (recalculated by LibreOffice) match
// the model, the evaluator agrees with LibreOffice on a table of formulas, and charts and
// pictures are there when LibreOffice prints the workbook.
#include "SheetGuiEnvironment.h"
#include "SheetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv::sheet;

namespace {

// The formulas the evaluator is held to, over the inputs of FormulaInputs.
const char* const kFormulas[] = {
    "= 1 + 2 * 3",
    "=-2^2",
    "=2^3^2",
    "= (A1 * 100 / A2)",
    "= ROUND((A1 * 100 / 3),$B$7)",
    "=ROUND(2.675, 2)",
    "=ROUND(-2.5, 0)",
    "=ROUND(1234.5, -2)",
    "=ROUND(1.5, B9)",
    "= 100-A5",
    "=A1/0",
    "=A1+A3",
    "=A1+B4",
    "=A1+B99",
    "=Min(A1:A5)",
    "=MAX(A1:A5)",
    "=MIN(C1:C9)",
    "=SUM(A1:A5)",
    "=AVERAGE(A1:A2)",
    "=AVERAGE(C1:C3)",
    "=COUNT(A1:A5)",
    "=IF(A1>5,\"big\",\"small\")",
    "=IF(B4,1,2)",
    "=IF(A2=4,A1,A2)",
    "=ABS(-3.25)",
    "=SQRT(16)",
    "=SQRT(-1)",
    "=LN(EXP(2))",
    "=LOG(100)",
    "=LOG(8,2)",
    "=LOG10(1000)",
    "=EXP(1)",
    "=POWER(2,10)",
    "=INT(-2.5)",
    "=INT(7.9)",
    "=MOD(-7,3)",
    "=MOD(7.5,2)",
    "=MOD(7,0)",
    "=Sources!A2*2",
    "=FOO(1)",
    "=\"a\"&\"b\"&1.5",
    "=\"ABC\"=\"abc\"",
    "=1<\"a\"",
    "=A2>=4",
    "=A2<>4",
    "=50%",
    "=1/3",
    "= IF((Max($A$1:$A$2) - Min($A$1:$A$2)) = 0,1,IF(B4,(A1 - Min($A$1:$A$2)) / (Max($A$1:$A$2) - Min($A$1:$A$2)), 0))",
    "= (A1*$A$2 + A2*$B$7) / ($A$2 + $B$7)",
    "=ROUND(0.1+0.2, 15)",
    // A binary value a step below a half rounds as the decimal it stands for; at 0 digits the
    // binary value itself is rounded.
    "=ROUND(100-91.3435,3)",
    "=ROUND(-(100-91.3435),3)",
    "=ROUND(92.055-0.00000000000005,2)",
    "=ROUND(2.5-0.0000000000000004,0)",
    "=ROUND(1234.5-0.0000000000002,0)",
    "=-A1",
    "=+A1",
    "=SUM(A1,A2,3)",
    "=YEAR(43861)",
    "=MONTH(43861)",
    "=DAY(43861)",
    "=TEXT(43861,\"yyyy-mm-dd\")",
    "=LEFT(\"abcdef\",2)",
    "=MID(\"abcdef\",2,3)",
    "=RIGHT(\"abcdef\")",
    "=LEN(\"abc\")",
    "=UPPER(\"aB\")",
    "=LOWER(\"aB\")",
    "=TRIM(\"  a   b \")",
    "=CONCATENATE(\"a\",1.5)",
    "=ROUND(PI(),6)",
    "=AND(B4,A1>5)",
    "=OR(A1<5,FALSE)",
    "=NOT(B4)",
    "=IFERROR(A1/0,\"none\")",
    "=VALUE(\"12.5\")",
    "=COUNTA(A1:A5)",
};

void FormulaInputs(Sheet* s) {
  s->SetValue(1, 1, 10);
  s->SetValue(2, 1, 4);
  s->SetValue(3, 1, QString("'abc"));
  s->SetValue(4, 2, true);  // outside A1:A5: LibreOffice counts Booleans in ranges, the spreadsheet does not
  s->SetNumberFormat(Range::Cell(5, 1), "@");
  s->SetValue(5, 1, QString("2.5"));
  s->SetValue(7, 2, 2);
}

// CSV rows; quoted fields may hold separators, quotes and line feeds.
QList<QStringList> ReadCsv(const QString& path) {
  QList<QStringList> rows;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return rows;
  const QString text = QString::fromUtf8(f.readAll()).remove('\r');
  QStringList row;
  QString cur;
  bool quoted = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cur += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row << cur;
      cur.clear();
    } else if (c == '\n') {
      row << cur;
      rows << row;
      row.clear();
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.isEmpty() || !row.isEmpty()) rows << (row << cur);
  return rows;
}

// Empty when LibreOffice's text for a cell stands for the same value as ours.
QString SameValue(const Value& ours, const QString& theirs) {
  switch (ours.kind) {
    case Value::Kind::Empty: return theirs.isEmpty() ? QString() : "expected blank, got " + theirs;
    case Value::Kind::Number: {
      bool ok = false;
      double d = theirs.toDouble(&ok);
      if (!ok && theirs.endsWith('%')) d = theirs.chopped(1).toDouble(&ok) / 100;  // kept as shown
      if (ok && std::fabs(d - ours.number) <= 1e-9 * std::max(1.0, std::fabs(d))) return {};
      return QStringLiteral("expected %1, got %2").arg(ours.number, 0, 'g', 15).arg(theirs);
    }
    case Value::Kind::Boolean: {
      const QString t = ours.number != 0 ? "TRUE" : "FALSE";
      return theirs.compare(t, Qt::CaseInsensitive) == 0 || theirs == (ours.number != 0 ? "1" : "0")
                 ? QString()
                 : "expected " + t + ", got " + theirs;
    }
    default:
      // LibreOffice names an invalid argument "Err:502" where the spreadsheet shows #NUM!.
      if (ours.text == "#NUM!" && theirs == "Err:502") return {};
      return theirs == ours.text ? QString() : "expected " + ours.text + ", got " + theirs;
  }
}

bool HaveTools() {
  return !QStandardPaths::findExecutable("soffice").isEmpty() && !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// One conversion for every sheet: the feature workbook plus the formula table.
TEST(SheetLibreOffice, ValuesAndFormulaResultsMatch) {
  if (!HaveTools()) GTEST_SKIP() << "LibreOffice or poppler-utils not installed";
  QTemporaryDir dir;
  auto wb = test::FeatureWorkbook();
  wb->SheetByName("Sources")->SetValue(2, 1, 21);
  Sheet* f = wb->AddSheet("Formulas").value();
  FormulaInputs(f);
  int row = 10;
  for (const char* formula : kFormulas) ASSERT_TRUE(f->SetFormula(row++, 1, formula).ok()) << formula;
  const QString file = dir.filePath("Check.xlsx");
  const qv::Error saved = wb->SaveAs(file);
  ASSERT_TRUE(saved.ok()) << saved.description.toStdString();
  QString error = test::RunLibreOffice(
      file, dir.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,-1", true);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  int checked = 0;
  for (const char* sheetName : {"Data", "Sources", "Formulas"}) {
    const Sheet* s = wb->SheetByName(sheetName);
    const QList<QStringList> csv = ReadCsv(dir.filePath(QStringLiteral("Check-%1.csv").arg(sheetName)));
    ASSERT_FALSE(csv.isEmpty()) << sheetName << " " << QDir(dir.path()).entryList().join(' ').toStdString();
    for (const auto& [key, cell] : s->Cells()) {
      const int r = Sheet::KeyRow(key), c = Sheet::KeyCol(key);
      const QString theirs = r <= csv.size() && c <= csv[r - 1].size() ? csv[r - 1][c - 1] : QString();
      const QString diff = SameValue(s->GetValue(r, c), theirs);
      EXPECT_TRUE(diff.isEmpty()) << sheetName << "!" << Address(r, c, false).toStdString() << " "
                                  << cell.formula.toStdString() << ": " << diff.toStdString();
      ++checked;
    }
  }
  EXPECT_GT(checked, int(std::size(kFormulas)) + 20);
}

TEST(SheetLibreOffice, ChartsAndPicturesArePrinted) {
  if (!HaveTools()) GTEST_SKIP() << "LibreOffice or poppler-utils not installed";
  QTemporaryDir dir;
  auto wb = test::FeatureWorkbook();
  const QString file = dir.filePath("Print.xlsx");
  ASSERT_TRUE(wb->SaveAs(file).ok());
  const QString error = test::RunLibreOffice(file, dir.path(), "pdf", false);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const QString pdf = dir.filePath("Print.pdf");
  ASSERT_TRUE(QFile::exists(pdf));
  // The chart sheet comes first: its axis title and category labels are drawn as text.
  const QString first = RunTool("pdftotext", {"-f", "1", "-l", "1", pdf, "-"});
  EXPECT_TRUE(first.contains("Area")) << first.toStdString();
  EXPECT_TRUE(first.contains("001")) << first.toStdString();
  // The data sheet carries the embedded chart's titles and the picture.
  const QString all = RunTool("pdftotext", {pdf, "-"});
  EXPECT_TRUE(all.contains("Values"));
  EXPECT_TRUE(all.contains("Amount"));
  EXPECT_TRUE(all.contains("Merged heading"));
  const QString images = RunTool("pdfimages", {"-list", pdf});
  EXPECT_GE(images.split('\n', Qt::SkipEmptyParts).size(), 3) << images.toStdString();  // two header lines + image
}

}  // namespace
