// What the per cent preview reads of the chosen elements' latest values (the rows of "CalcTempNew2"):
// each area's sum of every chosen element's latest values, and the rows behind them for the
// inputs sheet.
#pragma once

#include "calculations/kinds/PreviewSupport.h"
#include "calculations/ground/LatestValues.h"
#include "platform/error/Error.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// One row of the result sheet: an area's code and name, the sum of each element's latest values
// (numerators, then denominators; a null QVariant where the area has none) and the sums of its
// numerator and of its denominator elements.
struct PercentAreaSums {
  QString id, name;
  QVector<QVariant> values;
  double numerator = 0, denominator = 0;
};

struct PercentInputs {
  // As "GROUP BY AreaId, AreaName, [Indicator], Subpop ORDER BY AreaId" over the work table
  // gives them, its texts compared without case: one entry per area code.
  QList<PercentAreaSums> areas;
  // Per area, its codes in byte order: its numerator rows, then its denominator rows, each in
  // the work table's order, a row of both elements in both. Without their result rows.
  QList<AreaBlock> blocks;
  std::vector<int> blockAreas;  // per block, its area's entry in `areas`
  bool readInOnePass = false;  // false: read by SQLite's grouping and sorting
  bool tablesMade = false;     // the latest-value work tables were made (to be dropped)
};

// Reads `out` from "CalcTempNew2" (made for `num` and `den`). The rows are read once, unsorted,
// and grouped here when that gives exactly what SQLite's grouping, SUM and sorting give: every
// key a text with no zero byte, area codes and names equal without case equal byte for byte,
// values finite numbers, at most two per area and element (so the order of their addition
// cannot matter).
// Otherwise, or when `allowOnePass` is false, SQLite groups, sums and sorts them itself.
// `numeratorLabel` and `denominatorLabel` open each block row.
qv::Error ReadPercentInputs(sql::Connection& cn, const QList<CalcElement>& num, const QList<CalcElement>& den,
                            const QString& numeratorLabel, const QString& denominatorLabel, bool allowOnePass,
                            PercentInputs* out);

// The same for `num` and `den` read straight from _Data: the latest-value chain's rows are found
// and kept in one read (FindLatestRows), and grouped here in the work table's order, without a
// work table. Where the one pass cannot give exactly what SQLite's grouping gives, "CalcTempNew2"
// is made from the rows found and read by SQLite's grouping and sorting, and `tablesMade` says
// the chain's tables are to be dropped (DropCalcTempTables), also after an error.
qv::Error ReadLatestPercentInputs(sql::Connection& cn, const QList<CalcElement>& num, const QList<CalcElement>& den,
                                  const QString& numeratorLabel, const QString& denominatorLabel, PercentInputs* out);

}  // namespace qv::calc
