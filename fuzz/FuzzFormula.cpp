// The formula parser and evaluator, and number formats. Each input line is a formula set in
// column A of a sheet with a few values (so lines can refer to one another), and is also used
// as a number format; the workbook is recalculated and every cell shown.
#include "platform/sheet/Formula.h"
#include "platform/sheet/Workbook.h"

#include <cstddef>
#include <cstdint>

using namespace qv::sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  Workbook wb;
  Sheet* s = wb.AddSheet(QStringLiteral("Calc")).value();
  Sheet* o = wb.AddSheet(QStringLiteral("Other sheet")).value();
  s->SetValue(1, 2, 10);
  s->SetValue(2, 2, QStringLiteral("abc"));
  s->SetValue(3, 2, true);
  s->SetValue(4, 2, -2.5);
  o->SetValue(1, 1, 45000.75);
  const QStringList lines = text.split(QLatin1Char('\n'));
  int row = 0;
  for (const QString& line : lines.mid(0, 200)) {
    ++row;
    CheckFormula(line);
    ShiftFormula(line, 3, -1);
    FileFormula(line);
    s->SetFormula(row, 1, line.startsWith(QLatin1Char('=')) ? line : QStringLiteral("=") + line);
    s->SetNumberFormat(Range::Cell(row, 3), line);
    s->SetValue(row, 3, row % 2 ? 1234.5678 : -45000.25);
    for (double v : {0.0, -1.5, 1e300, 45000.5}) FormatNumber(v, line);
  }
  wb.Recalculate();
  for (int r = 1; r <= row; ++r) {
    s->DisplayText(r, 1);
    s->DisplayText(r, 3);
  }
  return 0;
}
