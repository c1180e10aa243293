// The results of a calculation settled from its saved log: for the per cent, 100 minus, formula
// and composite index kinds the value of each result row is read back from the log's first
// sheet, at the block and keys the preview wrote, converted to "." notation and formatted to the
// decimals the log's decimals cell holds. The subtotal kind's rows come from its work table.
#pragma once

#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>

#include <vector>

#include "calculations/ground/CalcState.h"

namespace qv::sheet {
class Workbook;
}
namespace qv::sql {
class Connection;
}

namespace qv::calc {

// Where a preview's results stand in its log (rows and columns from 1).
struct LogBlock {
  int firstRow = 0;
  int rows = 0;
  int lastCol = 0;
  int valueCol = 0;
  QList<QPair<int, int>> keys;  // (log column, result column 0..5) that must all be equal
  bool lowerTrim = false;       // keys compared lower-cased and trimmed; else exactly
  int decimalsRow = 0;          // the decimals cell; 0 for none
  int decimalsCol = 0;
};

// The blocks of three logs: per cent (n numerators, d denominators; rows from 13, the value in
// column n + d + 5), 100 minus (rows from 11; area ID, subgroup, period and source as keys; value in 4),
// formula (rows from 12; value in valueCol). The composite index builds its own block, keyed by
// the area's code.
LogBlock PercentLogBlock(int numerators, int denominators, int rows);
LogBlock HMinusLogBlock(int rows);
LogBlock FormulaLogBlock(int rows, int valueCol);

// Settles column 3 of `rows` from the log's first sheet. When the block has a decimals cell,
// *decimals becomes its text first, so the values carry the decimals the log holds. Rows match
// by all their keys at once, through one table of the log's rows (linear in rows). A row that no
// log row matches keeps its value; result rows of equal keys take the log rows of those keys from
// the top in turn, and those beyond them the upper one.
void ReadLogValues(const sheet::Workbook& log, const LogBlock& block, std::vector<CalcLogRow>& rows, QString* decimals,
                   const QLocale& locale = QLocale());

// "(3, 9)" for levels 1 and 3: the area-code lengths of the ticked levels.
QString SubtotalLevelList(const QList<int>& levels);
// The subtotal's rows at the ticked levels (1-based), read from SubWiz as stored. False when the
// table cannot be read (*error tells why).
bool SubtotalRows(sql::Connection& working, const QList<int>& levels, std::vector<CalcLogRow>* rows, QString* error);

}  // namespace qv::calc
