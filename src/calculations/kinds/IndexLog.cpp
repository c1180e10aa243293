// The composite index log. The result sheet computes the index with formulas: a min-max score
// per indicator, their weighted mean (INDEX_SCORE) and that mean carried onto the user's scale
// and rounded to the decimals cell (COMPOSITE INDEX), each written once in the first data row
// and filled down. The inputs sheet lists the latest values area by area.
#include "calculations/kinds/AggregateLogs.h"

#include "calculations/ground/CalcProgress.h"
#include "calculations/ground/LogWorkbook.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/sheet/Formula.h"
#include "platform/sql/JetFunctions.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace qv::calc {

using sheet::Address;
using sheet::ColumnLetters;
using sheet::HAlign;
using sheet::Range;

namespace {

// Where the log's parts end on the bar of its building.
constexpr int kIndexLogRowsEnd = 5, kIndexLogFormulasEnd = 30, kIndexLogInputsEnd = 54;

QString Span(const char* fn, int col, int first, int last) {
  return QStringLiteral("%1(%2:%3)").arg(QLatin1String(fn), Address(first, col), Address(last, col));
}

// A grid value or mean: a number in "." notation, as the database gives it, whatever the user's
// locale (where "." groups thousands, 1.234 is still one and a quarter, not 1234).
std::optional<double> GridNumber(const QString& text) {
  static const QLocale plain = [] {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    return c;
  }();
  bool ok = false;
  const double d = plain.toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Writes `formula` in the first data row of `col`, formats it and fills it down.
void FormulaColumn(sheet::Sheet& sh, int col, int first, int last, const QString& formula, const QString& format) {
  sh.SetFormula(first, col, formula);
  sh.SetNumberFormat(Range::Cell(first, col), format);
  if (last > first) sh.FillDown(first, col, last);
}

// Below the areas, from `row`: where several sources give a value at the point an area's value
// was taken from, the rule that chose, then one row for each value left out: the area, the
// indicator, the period, the source and value taken, and the source and value left out.
void WriteSourceChoices(sheet::Sheet& sh, const IndexGrid& g, int row) {
  if (g.choices.isEmpty()) return;
  sh.SetValue(row, 1, GetString(QStringLiteral("INDEX SOURCES NOTE")));
  sh.SetBold(Range::Cell(row, 1), true);
  LogWorkbook::WriteRow(sh, row + 1, 1,
                        {GetString(QStringLiteral("Comm_Area Id")), GetString(QStringLiteral("Comm_Area Name")),
                         GetString(QStringLiteral("Comm_Indicator")), GetString(QStringLiteral("Comm_Time")),
                         GetString(QStringLiteral("INDEX SOURCE TAKEN")), GetString(QStringLiteral("Comm_Datavalue")),
                         GetString(QStringLiteral("INDEX SOURCE LEFT OUT")), GetString(QStringLiteral("Comm_Datavalue"))});
  int r = row + 2;
  for (const IndexSourceChoice& c : g.choices)
    for (const QPair<QString, QString>& other : c.others) {
      sh.SetNumberFormat(Range::Cell(r, 1), QStringLiteral("@"));
      sh.SetNumberFormat(Range::Cell(r, 4), QStringLiteral("@"));
      sh.SetValue(r, 1, c.areaId);
      sh.SetValue(r, 2, c.areaName);
      sh.SetValue(r, 3, c.heading);
      sh.SetValue(r, 4, c.period);
      sh.SetValue(r, 5, c.takenSource);
      if (const std::optional<double> v = GridNumber(c.takenValue)) sh.SetValue(r, 6, *v);
      sh.SetValue(r, 7, other.first);
      if (const std::optional<double> v = GridNumber(other.second)) sh.SetValue(r, 8, *v);
      ++r;
    }
  LogWorkbook::InterfaceFont(sh, Range{row, 1, r - 1, 8});
  LogWorkbook::FallbackFont(sh, Range{row + 2, 1, r - 1, 8});
}

}  // namespace

std::unique_ptr<sheet::Workbook> BuildIndexLog(const CompositeLog& log, const LogPlace& place, CalcFeedback* told) {
  CalcFeedback untold;
  CalcStages stages(told ? *told : untold);
  // The areas' rows, their formulas, the inputs sheet, then the fit (which recalculates), each
  // ending where its share of the time at a million values ends.
  stages.Stage(kIndexLogRowsEnd);
  const IndexGrid& g = log.grid;
  const int n = int(g.columns.size());
  const int c = IndexColumnCount(g);
  const int first = kIndexFirstRow, last = IndexLastRow(g);
  LogWorkbook book = NewAggregateLog(kIndexLog, place);
  sheet::Sheet& sh = book.Result();

  sh.SetValue(7, 4, GetString(QStringLiteral("Comm_DECIMAL")));
  sh.SetValue(7, 5, log.decimals);
  sh.SetValue(7, 1, GetString(QStringLiteral("INDEX_SCALE_MIN")));
  sh.SetValue(7, 2, g.scaleMin);
  sh.SetValue(8, 1, GetString(QStringLiteral("INDEX_SCALE_MAX")));
  sh.SetValue(8, 2, g.scaleMax);
  sh.SetValue(10, 1, GetString(QStringLiteral("INDEX GRID WEIGHT")));
  sh.SetValue(11, 1, GetString(QStringLiteral("INDEX GRID HIGH")));
  for (int k = 1; k <= n; ++k) {
    sh.SetValue(10, 2 * k, g.columns[k - 1].weight);
    sh.SetValue(11, 2 * k, g.columns[k - 1].high);
    sh.SetHAlign(Range::Cell(11, 2 * k), HAlign::Right);
  }
  LogWorkbook::InterfaceFont(sh, Range{1, 1, 11, c - 1});
  book.WriteLogHeader(sh, false);
  for (const Range& r : {Range::Cell(7, 5), Range{7, 2, 8, 2}, Range{10, 2, 11, std::max(2, c - 1)}})
    LogWorkbook::FallbackFont(sh, r);

  // Column headings.
  sh.SetValue(14, 1, GetString(QStringLiteral("Comm_Area Name")));
  for (int k = 1; k <= n; ++k) {
    const IndexColumn& col = g.columns[k - 1];
    if (!col.subgroup.isEmpty()) {  // the subgroup taken shows, chosen or not
      sh.SetValue(13, 2 * k, col.indicator);
      sh.SetValue(14, 2 * k, col.subgroup);
    } else {
      sh.SetValue(14, 2 * k, col.heading);
    }
    // Each indicator's own score, named apart from the composite index at the end.
    sh.SetValue(14, 2 * k + 1, GetString(QStringLiteral("INDEX_INDICATOR_SCORE")));
  }
  sh.SetValue(14, c - 1, GetString(QStringLiteral("INDEX_SCORE")));
  sh.SetValue(14, c, GetString(QStringLiteral("COMPOSITE INDEX")));
  sh.SetValue(14, c + 1, GetString(QStringLiteral("Comm_Area Id")));
  sh.SetHAlign(Range{13, 2, 14, c}, HAlign::Right);
  LogWorkbook::InterfaceFont(sh, Range{13, 1, 14, c + 1});

  if (g.areas.isEmpty()) {
    WriteInputsSheet(book, log.inputs, 2, true);
    stages.EndStage();
    return std::move(book).TakeBook();
  }

  // Data rows: the area's name, each indicator's value; a mean standing in for a missing value
  // in bold grey with two decimals; the area's code as text after the index.
  for (int a = 0; a < g.areas.size(); ++a) {
    stages.Set(a, g.areas.size());
    if (stages.Cancelled()) return std::move(book).TakeBook();
    const IndexArea& area = g.areas[a];
    const int row = first + a;
    sh.SetValue(row, 1, area.areaName);
    for (int k = 1; k <= n; ++k) {
      const QString v = area.values.value(k - 1);
      const std::optional<double> mean = v.startsWith(QLatin1Char('M')) ? GridNumber(v.mid(1)) : std::nullopt;
      if (mean) {
        sh.SetValue(row, 2 * k, *mean);
        const Range cell = Range::Cell(row, 2 * k);
        sh.SetNumberFormat(cell, QStringLiteral("0.00"));
        sh.SetBold(cell, true);
        sh.SetFontColor(cell, sheet::Color::Index(15));
      } else if (const std::optional<double> value = GridNumber(v)) {
        sh.SetValue(row, 2 * k, *value);
      } else {
        sh.SetValue(row, 2 * k, v);
      }
    }
    sh.SetNumberFormat(Range::Cell(row, c + 1), QStringLiteral("@"));
    sh.SetHAlign(Range::Cell(row, c + 1), HAlign::Left);
    sh.SetValue(row, c + 1, area.areaId);
  }

  stages.Stage(kIndexLogFormulasEnd);
  // Scores: 1 where every area has the same value, else the value's place between the lowest
  // and the highest, reversed for an indicator that counts downwards.
  QStringList terms, weights;
  for (int k = 1; k <= n; ++k) {
    const int v = 2 * k;
    const QString minV = Span("Min", v, first, last), maxV = Span("Max", v, first, last);
    const QString cell = ColumnLetters(v) + QString::number(first);
    const QString formula = QStringLiteral("= IF((%1 - %2) = 0,1,IF(%3,(%4 - %2) / (%1 - %2), (%4 - %1) / (%2 - %1)))")
                                .arg(maxV, minV, Address(11, v), cell);
    FormulaColumn(sh, v + 1, first, last, formula, QStringLiteral("0.00"));
    terms << ColumnLetters(v + 1) + QString::number(first) + QLatin1Char('*') + Address(10, v);
    weights << Address(10, v);
  }
  FormulaColumn(sh, c - 1, first, last,
                QStringLiteral("= (%1) / (%2)").arg(terms.join(QStringLiteral(" + ")), weights.join(QStringLiteral(" + "))),
                QStringLiteral("0.00"));
  const QString minS = Span("Min", c - 1, first, last), maxS = Span("Max", c - 1, first, last);
  const QString s16 = ColumnLetters(c - 1) + QString::number(first);
  FormulaColumn(sh, c, first, last,
                QStringLiteral("= IF((%1 - %2) = 0, $B$8,$B$7 + ( (%3 - %2) / (%1 - %2) ) * ($B$8 - $B$7))")
                    .arg(maxS, minS, s16),
                QStringLiteral("General"));
  // Each index cell rounded to the decimals cell, wrapping the formula the cell holds.
  for (int row = first; row <= last; ++row) {
    QString text = sh.Formula(row, c);
    text = text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
    sh.SetFormula(row, c, QStringLiteral("= ROUND(%1,$E$7)").arg(text));
  }

  sh.SetFontName(Range{first, 1, last + 2, 1},
                 PrefsRef().sFontName.isEmpty() ? QStringLiteral("Arial") : PrefsRef().sFontName);
  if (PrefsRef().iFontSize > 0) sh.SetFontSize(Range{first, 1, last + 2, c}, PrefsRef().iFontSize);
  // The area codes after the index take the interface's font too (another language's own font
  // replaces it just below).
  LogWorkbook::InterfaceFont(sh, Range{first, c + 1, last + 2, c + 1});
  LogWorkbook::FallbackFont(sh, Range{first, 2, last + 2, c + 1});
  WriteSourceChoices(sh, g, last + 4);
  sh.SetActiveCell(1, 1);

  // Both sheets written before the fit, so the one recalculation it asks for serves the widths,
  // the results read from the log and its save alike.
  stages.Stage(kIndexLogInputsEnd);
  StageFeedback inputs(stages);
  WriteInputsSheet(book, log.inputs, 2, true, &inputs);
  stages.Stage(100);
  sh.AutoFitColumns(Range{7, 1, last + 2, c + 1});
  stages.EndStage();
  return std::move(book).TakeBook();
}

}  // namespace qv::calc
