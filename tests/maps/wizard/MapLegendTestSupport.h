// A working database of its own for the legend tests: _MapData as the template makes it, filled
// with the values a case names (one area each, codes A001, A002, ...).
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "platform/sql/Connection.h"

namespace qv::mapwizard {

// The two classification methods of the method list, by their names in the registry.
inline const QString kEqualCount = QStringLiteral("EqualCount");
inline const QString kEqualSize = QStringLiteral("EqualSize");

}  // namespace qv::mapwizard

namespace qv::test {

inline std::unique_ptr<sql::Connection> MapDataDatabase(const QStringList& values) {
  auto cn = sql::Connection::Open(QStringLiteral(":memory:"), sql::Connection::Mode::Create);
  cn->Execute(
      "CREATE TABLE _MapData (_MapDataID INTEGER PRIMARY KEY AUTOINCREMENT, TimePeriod TEXT COLLATE NOCASE, "
      "AreaID TEXT COLLATE NOCASE, AreaName TEXT COLLATE NOCASE, Indicator TEXT COLLATE NOCASE, SubPop TEXT COLLATE "
      "NOCASE, DataValue TEXT COLLATE NOCASE, Unit TEXT COLLATE NOCASE, Source TEXT COLLATE NOCASE, Style INTEGER, "
      "BreakValue INTEGER, Label TEXT COLLATE NOCASE, Color INTEGER, AdvancedLabels TEXT COLLATE NOCASE, Size "
      "INTEGER, Original_DataValue TEXT COLLATE NOCASE, PStyle INTEGER)");
  int i = 0;
  for (const QString& v : values) {
    ++i;
    const QVariant value = v == QLatin1String("null") ? QVariant() : QVariant(v);
    cn->Execute(
        "INSERT INTO _MapData (TimePeriod, AreaID, AreaName, DataValue, Original_DataValue, Style, BreakValue, Label, "
        "Color, Size, PStyle) VALUES ('2005', ?, ?, ?, ?, 0, 0, '', 0, 0, 0)",
        {QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Area %1").arg(i), value, value});
  }
  return cn;
}

}  // namespace qv::test
