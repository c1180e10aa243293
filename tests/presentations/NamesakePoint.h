// The point at which the uneven database's two sources of one name each hold a value of their own
// (its census and Kovalia's census, filed under the same name, for Νέα Άργος' total population in
// 2010), as the table and graph wizards' tests select it and read it back by plain SQL from the
// open database.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

#include "dataview/DataViewFixture.h"

namespace qv::test {

// The point's selection: the indicator-unit-subgroup, the area and the period.
inline constexpr const char* kNamesakeIndicator = "IN_POP";
inline constexpr const char* kNamesakeSubgroup = "SG_T";
inline constexpr const char* kNamesakeAreaId = "sudel1";
inline constexpr const char* kNamesakePeriod = "2010";

// The tables and conditions that reach the point's rows of Data (D), with its source (S).
inline QString NamesakePointFrom() {
  return QStringLiteral(
             " FROM Data D JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId JOIN Area A ON A.AreaNId = D.AreaNId "
             "JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN Source S ON S.SourceNId = D.SourceNId "
             "WHERE X.IndicatorGId = '%1' AND X.SubpopGId = '%2' AND A.AreaID = '%3' AND T.TimePeriod = '%4'")
      .arg(QLatin1String(kNamesakeIndicator), QLatin1String(kNamesakeSubgroup), QLatin1String(kNamesakeAreaId),
           QLatin1String(kNamesakePeriod));
}

// The point's values, lowest first.
inline QList<double> NamesakePointValues() {
  QList<double> values;
  for (const QString& v : DataViewFixture::Rows("SELECT D.Datavalue" + NamesakePointFrom() + " AND D.Datavalue IS NOT NULL"))
    values << v.toDouble();
  std::sort(values.begin(), values.end());
  return values;
}

// "names|sources": how many source names and how many sources hold the point ("1|2" where the
// two namesakes do).
inline QString NamesakePointSources() {
  return DataViewFixture::Rows("SELECT Count(DISTINCT S.Source), Count(DISTINCT S.SourceNId)" + NamesakePointFrom())
      .join(QLatin1Char(';'));
}

}  // namespace qv::test
