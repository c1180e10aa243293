#include "maps/export/MapDataTable.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "maps/export/GisProject.h"
#include "maps/layers/ShapelibMemory.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"

namespace qv::mapexport {

namespace {

const QString kWhere = QStringLiteral("FileSave");

enum Kind { Text, Decimal, Whole };
struct Column {
  const char* name;
  Kind kind;
};
// The columns as the project names them, in its order.
constexpr Column kColumns[] = {{"TimePeriod", Text}, {"AreaId", Text},   {"AreaName", Text},   {"Indicator", Text},
                               {"Subpop", Text},     {"Datavalue", Decimal}, {"Unit", Text},   {"Source", Text},
                               {"Breakvalue", Whole}, {"Label", Text},   {"Color", Whole}};
constexpr int kColumnCount = int(std::size(kColumns));
constexpr int kAreaIdColumn = 1;
constexpr int kTextWidth = 254;

struct Cell {
  QByteArray text;              // a text column's bytes
  std::optional<double> number;  // a number column's value; none for an empty cell
};

// The decimals a number's text shows ("12.50" has 2), at most 15.
int DecimalsOf(const QString& text) {
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  if (dot < 0) return 0;
  qsizetype end = dot + 1;
  while (end < text.size() && text[end].isDigit()) ++end;
  return int(std::min<qsizetype>(end - dot - 1, 15));
}

}  // namespace

Result<QByteArray> FileSave(sql::Connection& cn, const QHash<QString, QString>& mapCodes) {
  sql::Statement st = cn.Prepare(
      "SELECT TimePeriod, AreaId, AreaName, [Indicator], Subpop, Datavalue, Unit, Source, Breakvalue, Label, Color "
      "FROM [_MapData]");
  if (!st.IsValid()) return Error(cn.LastError().code, cn.LastError().description, kWhere);

  // The rows are read first: the number field's decimals and width come from its values.
  std::vector<Cell> cells;
  int decimals = 0;
  while (st.Next()) {
    for (int c = 0; c < kColumnCount; ++c) {
      const QVariant v = st.Value(c);
      Cell cell;
      if (kColumns[c].kind == Text) {
        QString text = v.isNull() ? QString() : sql::vb::CStr(v);
        if (c == kAreaIdColumn && !v.isNull()) text = mapCodes.value(mapcontrol::AreaCodeKey(text), text);
        if (!v.isNull()) cell.text = ToWindows1252(text);
      } else if (!v.isNull()) {
        const QString t = sql::vb::CStr(v).trimmed();
        cell.number = sql::vb::ParseNumber(t);
        if (cell.number && !std::isfinite(*cell.number)) cell.number.reset();
        if (kColumns[c].kind == Decimal && cell.number) decimals = std::max(decimals, DecimalsOf(t));
      }
      cells.push_back(std::move(cell));
    }
  }
  if (!st.LastError().ok()) return Error(st.LastError().code, st.LastError().description, kWhere);
  const int records = int(cells.size() / kColumnCount);
  int numberWidth = 20;
  for (int r = 0; r < records; ++r) {
    const Cell& cell = cells[size_t(r * kColumnCount + 5)];
    if (cell.number)
      numberWidth = std::max(numberWidth, int(QString::number(*cell.number, 'f', decimals).size()));
  }
  if (numberWidth > 255) return Error(kErrOverflow, QStringLiteral("A data value is too long for the table."), kWhere);

  maps::MemoryFiles files;
  {
    std::unique_ptr<DBFInfo, decltype(&DBFClose)> dbf(
        DBFCreateLL(files.Base().constData(), "LDID/87", files.Hooks()), &DBFClose);
    if (!dbf) return Error(kErrPathFileAccess, QStringLiteral("The table cannot be made."), kWhere);
    for (const Column& col : kColumns) {
      const int added = col.kind == Text      ? DBFAddNativeFieldType(dbf.get(), col.name, 'C', kTextWidth, 0)
                        : col.kind == Decimal ? DBFAddNativeFieldType(dbf.get(), col.name, 'N', numberWidth, decimals)
                                              : DBFAddNativeFieldType(dbf.get(), col.name, 'N', 11, 0);
      if (added < 0) return Error(kErrPathFileAccess, QStringLiteral("The table cannot be made."), kWhere);
    }
    for (int r = 0; r < records; ++r) {
      for (int c = 0; c < kColumnCount; ++c) {
        const Cell& cell = cells[size_t(r * kColumnCount + c)];
        if (kColumns[c].kind == Text)
          DBFWriteStringAttribute(dbf.get(), r, c, cell.text.constData());  // longer texts are cut to the field
        else if (cell.number)
          DBFWriteDoubleAttribute(dbf.get(), r, c, *cell.number);
        else
          DBFWriteNULLAttribute(dbf.get(), r, c);
      }
      if (DBFGetRecordCount(dbf.get()) != r + 1)
        return Error(kErrPathFileAccess, QStringLiteral("The table cannot be written."), kWhere);
    }
  }
  return files.dbf;
}

}  // namespace qv::mapexport
