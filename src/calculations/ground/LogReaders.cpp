#include "calculations/ground/LogReaders.h"

#include "calculations/ground/CalcNumbers.h"
#include "core/ValueFormats.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

#include <QHash>

namespace qv::calc {

namespace {

QString& Field(CalcLogRow& row, int column) {
  switch (column) {
    case 0: return row.timePeriod;
    case 1: return row.areaId;
    case 2: return row.areaName;
    case 3: return row.value;
    case 4: return row.subgroup;
    default: return row.source;
  }
}

QString CellText(const sheet::Value& v) {
  switch (v.kind) {
    case sheet::Value::Kind::Number: return ValueText(v.number);
    case sheet::Value::Kind::Empty: return QString();
    case sheet::Value::Kind::Boolean: return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return v.text;
  }
}

}  // namespace

LogBlock PercentLogBlock(int numerators, int denominators, int rows) {
  const int col = numerators + denominators + 5;
  LogBlock b{13, rows, col, col, {{1, 1}}, false, 7, 2};
  return b;
}

// A series may have several sources for one area, subgroup and period: the source is a key too.
LogBlock HMinusLogBlock(int rows) { return LogBlock{11, rows, 8, 4, {{1, 1}, {5, 4}, {6, 0}, {8, 5}}, true, 7, 2}; }

LogBlock FormulaLogBlock(int rows, int valueCol) { return LogBlock{12, rows, valueCol, valueCol, {{1, 1}}, false, 7, 2}; }

void ReadLogValues(const sheet::Workbook& log, const LogBlock& block, std::vector<CalcLogRow>& rows, QString* decimals,
                   const QLocale& locale) {
  const sheet::Sheet* s = log.SheetAt(0);
  if (!s) return;
  log.EnsureCalculated();
  if (block.decimalsRow > 0 && decimals) *decimals = CellText(s->GetValue(block.decimalsRow, block.decimalsCol));
  const QString places = decimals ? *decimals : QString();
  QVector<QVector<sheet::Value>> cells;
  if (block.rows > 0 && block.lastCol > 0)
    cells = s->GetBlock({block.firstRow, 1, block.firstRow + block.rows - 1, block.lastCol});
  const auto key = [&](const QString& text) { return block.lowerTrim ? text.trimmed().toLower() : text; };
  // The keys of a row joined into one text; a unit separator cannot be typed into a cell.
  QString joined;
  const auto join = [&](const auto& fieldOf) {
    joined.clear();
    for (const auto& [logCol, resultCol] : block.keys) {
      joined += key(fieldOf(logCol, resultCol));
      joined += QChar(0x1F);
    }
    return joined;
  };
  // The log rows by their keys, each key's rows from the top: one pass over the log, one look-up
  // per result row.
  QHash<QString, QList<int>> logRowsOf;
  for (int j = 0; j < cells.size(); ++j) {
    const QVector<sheet::Value>& line = cells[j];
    bool complete = true;
    for (const auto& keyCol : block.keys) complete = complete && keyCol.first <= line.size();
    if (!complete) continue;
    logRowsOf[join([&](int logCol, int) { return CellText(line[logCol - 1]); })].append(j);
  }
  // Result rows of equal keys (a series in two units) take the log rows of those keys in turn, as
  // the preview wrote them; one beyond them takes the upper one.
  QHash<QString, int> taken;
  for (CalcLogRow& row : rows) {
    const QString k = join([&](int, int resultCol) { return Field(row, resultCol); });
    const auto found = logRowsOf.constFind(k);
    if (found == logRowsOf.cend()) continue;
    int& turn = taken[k];
    const QVector<sheet::Value>& line = cells[turn < found->size() ? found->at(turn) : found->first()];
    ++turn;
    const sheet::Value& v = line[block.valueCol - 1];
    if (v.kind == sheet::Value::Kind::Empty || (v.IsText() && v.text.trimmed().isEmpty())) {
      // No value (a per cent over a zero denominator, a cell the user emptied) stays no value:
      // the data entry row is left blank and writes nothing, never a 0.
      row.value.clear();
    } else if (v.IsError() || (v.IsText() && !ReadCalcNumber(v.text, locale))) {
      // A value the log cannot give keeps the preview's.
    } else {
      QVariant value = v.IsNumber() ? QVariant(v.number) : QVariant(v.text);
      ConvertToDecimalPoint(value, locale);
      row.value = FormatToDecimals(value, places, locale);
    }
  }
}

QString SubtotalLevelList(const QList<int>& levels) {
  QStringList lengths;
  for (int level : levels) lengths << QString::number(3 * level);
  return QLatin1Char('(') + lengths.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool SubtotalRows(sql::Connection& working, const QList<int>& levels, std::vector<CalcLogRow>* rows, QString* error) {
  QVariantList lengths;
  for (int level : levels) lengths << 3 * level;
  QStringList marks;
  for (qsizetype i = 0; i < lengths.size(); ++i) marks << QStringLiteral("?");
  sql::Recordset rs = working.Query(
      QStringLiteral("SELECT TimePeriod, AreaID, AreaName, Datavalue, Subpop, Source FROM SubWiz WHERE length(AreaID) IN (%1)")
          .arg(marks.join(QStringLiteral(", "))),
      lengths);
  if (!rs.IsOpen()) {
    if (error) *error = working.LastError().description;
    return false;
  }
  rows->clear();
  for (; !rs.Eof(); rs.MoveNext())
    rows->push_back({ValueText(rs.Value(0)), ValueText(rs.Value(1)), ValueText(rs.Value(2)), ValueText(rs.Value(3)),
                     ValueText(rs.Value(4)), ValueText(rs.Value(5))});
  return true;
}

}  // namespace qv::calc
