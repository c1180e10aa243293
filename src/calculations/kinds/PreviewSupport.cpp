#include "calculations/kinds/PreviewSupport.h"

#include "calculations/ground/CalcData.h"
#include "calculations/ground/LogWorkbook.h"
#include "calculations/kinds/RatioKinds.h"
#include "calculations/ground/LatestValues.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Recordset.h"
#include "platform/sheet/Formula.h"
#include "platform/sheet/Workbook.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::calc {

CalcRun PreviewFailed(const qv::Error& error, const QString& procedure) {
  CalcRun run;
  run.failure = {QStringLiteral("012"), false, error, procedure};
  return run;
}

namespace {

// The message refusing the point `rs` stands on: its columns AreaId, AreaName, [Indicator],
// Subpop, TimePeriod, Source and the values joined by "|"; empty when there is no row.
QString NamesakeMessage(sql::Recordset& rs) {
  if (!rs.IsOpen() || rs.Eof()) return QString();
  QStringList values;
  for (const QString& v : rs.Value(6).toString().split(QLatin1Char('|')))
    values << sql::vb::CStr(v.toDouble());
  const QString point = QStringList{rs.Value(1).toString(), rs.Value(4).toString(), rs.Value(2).toString(),
                                    rs.Value(3).toString()}
                            .join(QStringLiteral(", "));
  return GetString(QStringLiteral("CALC NAMESAKE SOURCES"))
      .arg(rs.Value(5).toString(), point, values.join(QStringLiteral(", ")));
}

}  // namespace

QString NamesakeValues(sql::Connection& cn, const QList<CalcElement>& elements, const QString& rowCondition) {
  // Only two sources of one name can give such values: the source list is read first, not the rows.
  if (NamesakeSourceIds(cn).isEmpty()) return QString();
  QVariantList params;
  const QString where = ElementCondition(QStringLiteral("d"), elements, &params);
  // The rows the latest values keep (latest period, then greatest source, then greatest unit):
  // ranked first together, they are rows of one source name. The points are few: the caller's
  // condition is asked of them alone.
  sql::Recordset rs = cn.Query(
      QStringLiteral("SELECT d.* FROM (SELECT AreaId, AreaName, [Indicator], Subpop, TimePeriod, Source, "
                     "group_concat(DataValue, '|') AS v FROM (SELECT d.AreaId, d.AreaName, d.[Indicator], d.Subpop, "
                     "d.TimePeriod, d.Source, d.DataValue, RANK() OVER (PARTITION BY d.AreaId, d.[Indicator], d.Subpop "
                     "ORDER BY d.TimePeriod DESC, d.Source DESC, d.Unit DESC) AS r FROM _Data d WHERE %1) WHERE r = 1 "
                     "AND DataValue IS NOT NULL GROUP BY AreaId, [Indicator], Subpop HAVING COUNT(*) > 1) AS d%2 ORDER "
                     "BY d.AreaId LIMIT 1")
          .arg(where, rowCondition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + rowCondition),
      params);
  return NamesakeMessage(rs);
}

CalcRun PreviewRefused(const QString& text) {
  CalcRun run;
  run.failure.message = text;
  run.failure.exclamation = true;
  run.failure.literal = true;
  return run;
}

LogPlace PlaceOf(const CalcInput& input) { return {input.outputFolder, input.stamp}; }

CalcRun LogRun(CalcRun run, LogWorkbook&& log, const QString& key, const QString& word, bool writeWhileShown) {
  run.ok = true;
  run.log = std::move(log).TakeBook();
  run.logKey = key;
  run.logWord = word;
  run.writeWhileShown = writeWhileShown;
  return run;
}

namespace {

// Writes a block's values: code and name on its first row, its rows from column C on, in row
// order and within a row in column order. With `columnStyles`, each cell of A to the last
// column is first given its column's style, so every cell is made in place, in order.
void WriteAreaBlockCells(sheet::Sheet& s, int row, const AreaBlock& b, const std::vector<int>* columnStyles) {
  for (int r = 0; r < int(b.rows.size()); ++r) {
    const QVariantList& values = b.rows[r];
    const int lastStyled = columnStyles ? int(columnStyles->size()) : 0;
    for (int c = 1; c <= std::max(lastStyled, 2 + int(values.size())); ++c) {
      // A column left unstyled makes its cells only where a value goes.
      if (c <= lastStyled && (*columnStyles)[size_t(c - 1)] != 0) s.SetStyleId(row + r, c, (*columnStyles)[size_t(c - 1)]);
      if (c <= 2) {
        if (r == 0) s.SetValue(row, c, c == 1 ? b.areaId : b.areaName);
        continue;
      }
      if (c - 3 >= int(values.size())) continue;  // a styled column past the row's values
      const QVariant& v = values[c - 3];
      if (v.isNull()) continue;
      if (v.typeId() == QMetaType::QString)
        s.SetRawValue(row + r, c, sheet::Value::Str(*static_cast<const QString*>(v.constData())));
      else
        s.SetValue(row + r, c, v);
    }
  }
}

}  // namespace

int WriteAreaBlocks(sheet::Sheet& s, const QList<AreaBlock>& blocks, const AreaBlockLayout& layout,
                    CalcFeedback* told) {
  int row = 11, last = 9;
  // The cells of a block written on rows that hold nothing start unstyled, so each column of
  // every such block ends with the same style. The first block finds those styles through the
  // range styling; the later ones take them cell by cell as their cells are made, which costs
  // no search per row and range. (Only when every styled column lies within the block; a
  // column the styling leaves alone, when no interface font is set, keeps style 0 and makes
  // cells only for values, as the range styling does.)
  std::vector<int> columnStyles;
  bool withinBlock =
      layout.lastColumn >= 2 && layout.leftColumn <= layout.lastColumn && layout.rightColumn <= layout.lastColumn;
  for (int c : layout.textColumns + layout.fallbackColumns) withinBlock = withinBlock && c >= 1 && c <= layout.lastColumn;
  for (qsizetype k = 0; k < blocks.size(); ++k) {
    const AreaBlock& b = blocks[k];
    if (told) {
      told->SetProgress(int(k * 100 / blocks.size()));
      if (told->Cancelled()) break;
    }
    if (b.rows.isEmpty()) continue;
    const int n = int(b.rows.size());
    const auto after = s.Cells().lower_bound(sheet::Sheet::Key(row, 1));
    const bool fresh = withinBlock && (after == s.Cells().end() || sheet::Sheet::KeyRow(after->first) >= row + n);
    if (fresh && !columnStyles.empty()) {
      WriteAreaBlockCells(s, row, b, &columnStyles);
    } else {
      const auto column = [&](int c) { return sheet::Range{row, c, row + n - 1, c}; };
      for (int c : layout.textColumns) s.SetNumberFormat(column(c), QStringLiteral("@"));
      if (layout.leftColumn) s.SetHAlign(column(layout.leftColumn), sheet::HAlign::Left);
      if (layout.rightColumn) s.SetHAlign(column(layout.rightColumn), sheet::HAlign::Right);
      WriteAreaBlockCells(s, row, b, nullptr);
      LogWorkbook::InterfaceFont(s, {row, 1, row + n - 1, layout.lastColumn});
      for (int c : layout.fallbackColumns) LogWorkbook::FallbackFont(s, column(c));
      if (fresh)
        for (int c = 1; c <= layout.lastColumn; ++c) columnStyles.push_back(s.Find(row, c) ? s.Find(row, c)->style : 0);
    }
    last = row + n - 1;
    row += n + layout.gap;
  }
  return last;
}

QString PercentFormula(int row, int numerators, int denominators) {
  const int n = numerators, d = denominators;
  const QString numCell = sheet::Address(row, n + 3, false), denCell = sheet::Address(row, n + d + 4, false);
  // No numerator value, no result: the numerator cells' count, where the total alone would read
  // an area without one as 0 %.
  const QString noNumerator =
      n > 0 ? QStringLiteral("COUNT(%1:%2)=0").arg(sheet::Address(row, 3, false), sheet::Address(row, n + 2, false))
            : QStringLiteral("TRUE");
  return QStringLiteral("= IF(OR(%1,%2=0),\"\",ROUND((%3 * 100 / %2),%4))")
      .arg(noNumerator, denCell, numCell, sheet::Address(kDecimalRow, kDecimalCol));
}

void TakeLatestPeriod(const QString& rowPeriod, const QString& rowSource, QString* period, QString* source) {
  const int later = period->isEmpty() ? 1 : rowPeriod.compare(*period, Qt::CaseInsensitive);
  if (later < 0 || (later == 0 && rowSource.compare(*source, Qt::CaseInsensitive) <= 0)) return;
  *period = rowPeriod;
  *source = rowSource;
}

bool ComputePercentRow(const QVector<QVariant>& values, int numerators, const sheet::Value& decimals,
                       PercentRowResults* out) {
  // Left to right as the formula adds, a blank as 0.
  auto total = [&](int from, int to, double* sum) {
    *sum = 0;
    for (int k = from; k < to; ++k) {
      const double x = values[k].isNull() ? 0.0 : values[k].toDouble();
      *sum = k == from ? x : *sum + x;
      if (!std::isfinite(x) || !std::isfinite(*sum)) return false;
    }
    return true;
  };
  double num = 0, den = 0;
  if (!total(0, numerators, &num) || !total(numerators, int(values.size()), &den)) return false;
  out->numerator = sheet::Value::Num(num);
  out->denominator = sheet::Value::Num(den);
  const bool anyNumerator =
      std::any_of(values.cbegin(), values.cbegin() + std::min(numerators, int(values.size())),
                  [](const QVariant& v) { return !v.isNull(); });
  if (!anyNumerator || den == 0) {
    out->percent = sheet::Value::Str(QString());
    return true;
  }
  double digits = 0;
  if (decimals.IsNumber())
    digits = decimals.number;
  else if (!decimals.IsEmpty())
    return false;
  if (!(std::fabs(digits) < 1e9)) return false;
  const double scaled = num * 100;
  if (!std::isfinite(scaled) || !std::isfinite(scaled / den)) return false;
  const double rounded = sheet::SheetRound(scaled / den, int(std::trunc(digits)));
  if (!std::isfinite(rounded)) return false;
  out->percent = sheet::Value::Num(rounded);
  return true;
}

}  // namespace qv::calc
