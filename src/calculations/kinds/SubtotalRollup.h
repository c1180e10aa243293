// The subtotal roll-up: for one indicator, the sum of the children's values for every area of
// the levels above the data and every subgroup, into the work table SubWiz, which the preview
// shows and the data entry step reads.
//
// Invariants of SubWiz after BuildSubWiz: it has the columns of _Data and holds subtotal rows
// only; each level from the top level T (or D - 1 when there is none) to D - 1 is formed once,
// D being the deepest level of the data. Level L sums the areas of level L + 1, whatever levels
// the data are at: each with its own subtotal of level L + 1 when it has one, else with its own
// latest value (CalcTempNew2); so every parent is the sum of its children as written, an area
// with a value and areas below it counts once (by the sum of those below), and an area with
// nothing below it counts with its value. A row takes the period, unit and source of its
// own first child (lowest area code), its name from Area, and has no row where all its
// children's values are empty. A blank parent code is never a row.
#pragma once

#include <QList>
#include <QString>

namespace qv::sql {
class Connection;
}

namespace qv::calc {

struct SubtotalRun {
  QString indicator;  // the chosen indicator's name
  int dataLevel = 0;  // D: the deepest level of the data's areas (code length / 3)
  int topLevel = 0;   // T: the highest ticked level from 1 to D - 2; 0 when none is ticked
};

struct SubtotalOutcome {
  QString unit;    // unit and source of the last row written at level D - 1
  QString source;
  int rows = 0;    // rows written at every level
};

// The top level T from the level boxes (ticked[i]: level i + 1), or 0: the first ticked level
// from 1 to D - 2.
int SubtotalTopLevel(const QList<bool>& ticked, int dataLevel);

// The area-code lengths of the ticked levels, ascending: boxes from level 1 on, up to the first
// box that cannot be ticked.
QList<int> SubtotalLevelLengths(const QList<bool>& ticked, const QList<bool>& enabled);

// Makes SubWiz anew from CalcTempNew2, which must hold the latest values of the indicator alone
// (CreateLatestValueTables for that one indicator): every row of it is summed. One transaction:
// on failure SubWiz is left as it was and `error` says why.
bool BuildSubWiz(sql::Connection& cn, const SubtotalRun& run, SubtotalOutcome* outcome, QString* error = nullptr);

}  // namespace qv::calc
