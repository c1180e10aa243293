// What the calculation wizard's second step and Save-As step start with, and the formula test,
// apart from the window: each takes plain values (the chosen rows, what the fields hold, the
// working database's _Data) and gives plain values back, which the window only shows. The
// source of the calculation (the indicator and subgroup the Save-As names start from) travels
// as a value between the formula test and the fills, instead of through process-wide fields.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcKindDecl.h"

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// The indicator and subgroup the calculation starts from: the first chosen row, or the
// formula's first operand.
struct CalcSource {
  QString indicator, subgroup;
  QString suggested;  // the name the Save-As step last suggested for the new indicator
};

// The Save-As step's fields, as shown.
struct SaveAsFields {
  QString sector, className, indicator, unit, subgroup, decimals, scaleMin, scaleMax;
};

// How a text read from the database is shown (the interface's conversion); identity by default.
using ShownText = std::function<QString(const QString&)>;

// Adds `name` to a list of names in one text: one name alone, several each in "[" "]" joined by
// " + "; a name the list already holds (as a whole name) is left out.
QString AppendToName(const QString& name, const QString& list);

// A suggested subgroup name within the 64 characters a subgroup name may have: a list of names
// longer than that keeps its first whole names and ends in " + ...".
QString FitSubgroupName(const QString& list);

// The name suggested for the result of `kind` (its CalcKindDecl::suggestedName) over the chosen rows (`denominators`: the
// per cent's second list): what was computed, never the source's own name where that would
// label the result as its source ("100 - <indicator>", "<numerator> / <denominator>", sums in
// brackets "(<a> + <b>) / <c>"); the unit transformation keeps the source's name, its unit
// telling the two apart. Within the 200 characters an indicator name may have.
QString SuggestedIndicatorName(const CalcKindDecl& kind, const QList<CalcElement>& selected,
                               const QList<CalcElement>& denominators);

// The Save-As fields of the per cent, 100 minus, composite index and unit transformation
// (every `kind` whose Save-As step names its result from the chosen rows) made from `current` for the chosen rows `selected` (`withSubgroups`:
// the rows name their subgroups; `denominators` the per cent's), `source` the previous source,
// updated. Sector and class follow a source that changed; the name (but for the index) is
// suggested anew while it is the one suggested before, or the source changed; empty numbers,
// name and unit get their defaults; the subgroup is always made again. The index reads its
// subgroups indicator by indicator, telling `step` (done, of total) after each.
SaveAsFields SaveAsDefaults(sql::Connection& cn, const CalcKindDecl& kind, const QList<CalcElement>& selected,
                            bool withSubgroups,
                            const SaveAsFields& current, CalcSource* source, const ShownText& shown = {},
                            const QList<CalcElement>& denominators = {},
                            const std::function<void(int, int)>& step = {});

// The subgroup a formula's result stands for: the one subgroup of its operands; for a sum of
// operands, their subgroups joined by AppendToName; otherwise the formula itself with each
// operand as its "[subgroup]", so a difference reads "[Female] - [Male]". Empty when the
// formula does not parse or has no operand.
QString FormulaSubgroup(const QString& formula);

// The indicator name a formula's result stands for, where its subgroup cannot tell it from
// its operands (all operands of one subgroup): the formula read with each operand as its
// "[indicator]", so "{Births ~ Total} / {Population ~ Total}" reads "[Births] / [Population]".
// Empty when the subgroups differ (FormulaSubgroup says what was computed) or the formula does
// not parse.
QString FormulaIndicatorName(const QString& formula);

// The Save-As fields of the formula kind: sector and class those of `source` (the formula's
// first operand; the first available row when no formula test has set it), the name
// FormulaIndicatorName or else the source's, the subgroup the formula's (FormulaSubgroup). The
// unit is the operands' one unit where the formula adds and subtracts them or scales one
// operand by numbers, else the formula read with each operand as its "[unit]" (within the 128
// characters of a unit). Empty decimals become those the results need over _Data: the most
// the operands' values have, more where the smallest result would not show two significant
// digits, at most 6; "0" where no result can be computed.
SaveAsFields FormulaSaveAsDefaults(sql::Connection& cn, const QString& formula, const QList<CalcElement>& available,
                                   const SaveAsFields& current, CalcSource* source, const ShownText& shown = {});

// --- The second step ---------------------------------------------------------------------------

// One row of the composite index's weights grid.
struct WeightRow {
  QString label;  // "indicator ~ subgroup", or the indicator
  int weight = 0;
};
// Equal whole weights for n rows that add up to 100, the remainder on the last row: 100 / n
// rounded (a half to the even neighbour), or, where that would leave the last row below 0,
// 100 / n rounded down, so no weight starts negative.
QList<int> DefaultWeights(int n);
QList<WeightRow> IndexWeightRows(const QList<CalcElement>& selected, bool withSubgroups);

// The distinct units of `indicator` in _Data: the unit transformation's source units.
QStringList SourceUnits(sql::Connection& cn, const QString& indicator, const ShownText& shown = {});

// The subtotal's levels step for `indicator`: the data level (the deepest of its areas), which
// of the ten level boxes can be ticked and which are, and the sector and class the new
// indicator keeps. `previous` is the indicator the step was last shown for and `ticked` the
// boxes as they are: a new indicator ticks the level directly above its data, the same one
// keeps the user's ticks where they can stay.
struct SubtotalLevels {
  int dataLevel = 0;  // 0 when the indicator has no rows
  QList<bool> enabled, ticked;
  QString sector, className;
};
SubtotalLevels SubtotalLevelsFor(sql::Connection& cn, const QString& indicator, const QString& previous,
                                 const QList<bool>& ticked, int shownDataLevel, const ShownText& shown = {});

// --- The formula test ----------------------------------------------------------------------------

struct FormulaVerdict {
  // NoResult: the formula reads well, but no area's data gives it a finite result.
  enum class Outcome { Passes, TooLong, Fails, NoResult, Error } outcome = Outcome::Fails;
  qv::Error error;    // Error: the database's failure
  CalcSource first;   // Passes: the formula's first operand
};
// The formula's test over every area of _Data, as the preview computes it: it fails on
// anything but arithmetic over operands of the available list; a formula that reads well but
// gives no area a finite result (a divisor of 0 everywhere, a power beyond any number) is the
// data's failure (NoResult), as is an area where only its data fail. A formula longer than a
// spreadsheet formula may be is refused first.
FormulaVerdict TestFormula(sql::Connection& cn, const QString& formula, const QList<CalcElement>& available);

}  // namespace qv::calc
