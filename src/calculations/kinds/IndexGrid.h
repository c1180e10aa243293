// The composite index grid: the scale, the weights and directions of the weights step, and one
// row per area with the latest value of every chosen indicator (and subgroup), as the results
// sheet lays them out.
//
// Areas are rows by their code, and each value is found by the area's code, never its name, so
// two areas of the same name keep their own values. Each indicator counts with one subgroup:
// the one chosen with it, or, when subgroups are not shown, the one it stands for
// (calculations/ground/IndexSubgroup.h). A missing value stands as "M" and the mean
// of the indicator over the areas that have one ("M" alone when none has). Value texts use "."
// as decimal separator. Names reach the SQL only as bound values.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qv::sql {
class Connection;
}

namespace qv::calc {

class CalcFeedback;

// One chosen indicator as the weights step holds it.
struct IndexInput {
  QString indicator;
  QString subgroup;    // empty when subgroups are not shown: ShowIndex chooses it
  QString weightText;  // as typed
  bool high = true;    // the indicator counts upwards
};

struct IndexColumn {
  QString indicator, subgroup;  // the subgroup taken, shown or not
  QString heading;  // indicator " ~ " subgroup; the indicator alone when it has no subgroup
  QString weight;   // as typed
  bool high = true;
};

struct IndexArea {
  QString areaId, areaName;
  QStringList values;  // one per column: the value's text, or "M" and the mean
};

// A point where several sources give a value at an area's latest period of one column: the
// value the index takes and those it leaves out. The latest values take the source whose name
// comes last (as text, without case); of sources of one name, the first row of the data view.
// A source named as another of the point is named with its identifier too, so the two differ.
struct IndexSourceChoice {
  QString areaId, areaName, heading, period;
  QString takenSource, takenValue;
  QList<QPair<QString, QString>> others;  // each left out: its source and value
  qint64 takenSourceNId = 0;
  QList<qint64> otherSourceNIds;  // of each left out, in order
};

struct IndexGrid {
  QString scaleMin, scaleMax;
  bool showSubgroups = false;
  QList<IndexColumn> columns;
  QList<IndexArea> areas;  // by area code
  QList<IndexSourceChoice> choices;  // by column, then area code
};

enum class IndexGridStatus { Ok, NoIndicator, ZeroWeights, DatabaseError };

// Fills `grid` from CalcTempNew2. Without subgroups shown, CalcTempNew2 keeps only the rows of
// the subgroup each indicator stands for. ZeroWeights when the weights add up to 0 (the index
// would divide by it); nothing is read then.
// `told`, when given, hears how far the columns have come, 0 to 100, statement by statement.
IndexGridStatus ShowIndex(sql::Connection& cn, const QList<IndexInput>& inputs, bool showSubgroups,
                          const QString& scaleMin, const QString& scaleMax, IndexGrid* grid, QString* error = nullptr,
                          CalcFeedback* told = nullptr);

}  // namespace qv::calc
