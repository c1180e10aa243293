#include "maps/export/MapDataTable.h"

#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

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
constexpr Column kColumns[] = {{kTableFieldNames[0], Text},  {kTableFieldNames[1], Text},    {kTableFieldNames[2], Text},
                               {kTableFieldNames[3], Text},  {kTableFieldNames[4], Text},    {kTableFieldNames[5], Decimal},
                               {kTableFieldNames[6], Text},  {kTableFieldNames[7], Text},    {kTableFieldNames[8], Whole},
                               {kTableFieldNames[9], Text},  {kTableFieldNames[10], Whole}};
constexpr int kColumnCount = int(std::size(kColumns));
static_assert(std::size(kColumns) == std::size(kTableFieldNames));
constexpr int kAreaIdColumn = 1;
constexpr int kTextWidth = 254;

struct Cell {
  QByteArray text;              // a text column's bytes
  std::optional<double> number;  // a number column's value; none for an empty cell
};

// The decimals a number's text shows written out in full ("12.50" has 2, "1.5E-05" has 6), at
// most 30: a value in exponent form keeps its figures rather than rounding to 0.
int DecimalsOf(const QString& text) {
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  qsizetype end = dot < 0 ? 0 : dot + 1;
  while (end < text.size() && text[end].isDigit()) ++end;
  int decimals = dot < 0 ? 0 : int(end - dot - 1);
  static const QRegularExpression exponent(QStringLiteral("[eEdD]"));
  const qsizetype e = text.indexOf(exponent);
  if (e >= 0) decimals -= text.mid(e + 1).toInt();
  return std::clamp(decimals, 0, 30);
}

// `text` in UTF-8, cut to the field's bytes at a character's end: a cut through a character's
// bytes would leave the reader an invalid sequence.
QByteArray FieldText(const QString& text) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() <= kTextWidth) return bytes;
  qsizetype end = kTextWidth;
  while (end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80) --end;  // back to the start of the cut character
  bytes.truncate(end);
  return bytes;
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
        if (!v.isNull()) cell.text = FieldText(text);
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
        DBFCreateLL(files.Base().constData(), nullptr, files.Hooks()), &DBFClose);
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
