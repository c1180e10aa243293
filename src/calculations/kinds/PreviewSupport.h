// What the previews share beyond the log frame: the failure path and the inputs sheet's area
// blocks, which the ratio and the aggregate kinds write alike.
#pragma once

#include "calculations/ground/CalcKind.h"
#include "platform/error/Error.h"
#include "platform/sheet/Types.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace qv::sheet {
class Sheet;
}
namespace qv::sql {
class Connection;
}

namespace qv::calc {

class LogWorkbook;
struct LogPlace;

// Where the log of a calculation of `input` goes and the stamp it carries.
LogPlace PlaceOf(const CalcInput& input);

// A preview that failed: `error` is reported under `procedure` and the user told the preview
// could not be made ("012").
CalcRun PreviewFailed(const qv::Error& error, const QString& procedure);

// Two values at the latest point of one of `elements` in one area from sources of one name,
// which the latest values cannot tell apart (adding them would count one point twice): the first
// such point, as the message that refuses the calculation, naming the source, the point and both
// values; empty when there is none. `rowCondition`, when given, keeps only the points it holds for
// (their AreaId, [Indicator] and Subpop as "d").
QString NamesakeValues(sql::Connection& cn, const QList<CalcElement>& elements, const QString& rowCondition = QString());
// A preview refused with `text`, shown as it stands.
CalcRun PreviewRefused(const QString& text);

// A preview that succeeded: `run` with the workbook of `log`, its title key and file word, and
// whether the log may show while its file is written.
CalcRun LogRun(CalcRun run, LogWorkbook&& log, const QString& key, const QString& word, bool writeWhileShown);

// One block of the inputs sheet: an area's rows, the area's code and name on the first only.
struct AreaBlock {
  QString areaId, areaName;
  QList<QVariantList> rows;  // the values from column C on
};

// What tells the inputs sheets of the calculation kinds apart: the columns formatted as text
// and aligned, the fonts and the space between blocks.
struct AreaBlockLayout {
  int lastColumn = 9;          // the interface font runs from A to this column
  QList<int> textColumns{1};   // 1-based; formatted as text before anything is written
  int leftColumn = 0;          // aligned left (0: none)
  int rightColumn = 0;         // aligned right (0: none)
  QList<int> fallbackColumns;  // the fallback font for a language other than English
  int gap = 1;                 // empty rows after each block
};

// Writes the blocks from row 11, in order, a block without rows left out: the area's code and
// name on its first row, its rows from column C on. Texts are written as they stand (a period
// "2005", a subgroup "007" or a source "'Survey" stay text), numbers as numbers, an empty value
// leaves its cell empty. Answers the last row written (9 when none). `told`, when given, hears
// how far the blocks have come, 0 to 100.
int WriteAreaBlocks(sheet::Sheet& s, const QList<AreaBlock>& blocks, const AreaBlockLayout& layout,
                    CalcFeedback* told = nullptr);

// A result is filed under the latest period of the rows it is computed from, whichever operand
// comes first: births and deaths of 2019 over a population of 2018 give a rate of 2019. Of rows
// of that period from several sources, the greatest source names it. Periods and sources compare
// as the latest-value tables choose a row (as text, without case), so the order the rows come in
// changes nothing. Called with each row in turn, `*period` and `*source` empty before the first.
void TakeLatestPeriod(const QString& rowPeriod, const QString& rowSource, QString* period, QString* source);

// The results of a per cent row's formulas as the sheet's evaluator computes them: the
// numerator total "= C13 + D13 ..." (one cell alone is its value, none is "= 0"), the
// denominator total likewise, and IF(OR(COUNT(numerator cells)=0,den=0),"",
// ROUND((num * 100 / den),decimals)): no result without a numerator value.
struct PercentRowResults {
  sheet::Value numerator, denominator, percent;
};
// The per cent formula of row `row` with `numerators` and `denominators` elements, the decimals in
// $B$7: = IF(OR(COUNT(C13:D13)=0,H13=0),"",ROUND((E13 * 100 / H13),$B$7)).
QString PercentFormula(int row, int numerators, int denominators);
// `values`: the row's numerator cells, then its denominator cells (an invalid QVariant for a
// blank); `decimals`: the decimals cell's value. False where the evaluator would meet anything
// but finite numbers (a text for the decimals, an overflow): such a row is left to it.
bool ComputePercentRow(const QVector<QVariant>& values, int numerators, const sheet::Value& decimals,
                       PercentRowResults* out);

}  // namespace qv::calc
