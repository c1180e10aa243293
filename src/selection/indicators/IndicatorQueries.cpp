// The available list's queries: the classification joins, the search condition, and the
// completion of a FROM clause and a condition into the list's query.
#include "selection/indicators/IndicatorQueries.h"

namespace qv {

namespace {

// Per classification: the alias its data-exists test goes on and the join of indicators, their
// IUS rows and the classification's entries. The joins are written as one flat chain: SQLite
// names the result columns of a parenthesised join after their table ("IndicatorGId:1"), and
// the lists read the columns by name.
struct Classification {
  const char* prefix;
  const char* join;
};

#define QV_INDICATOR_IUS \
  " [Indicator] AS I INNER JOIN Indicator_Unit_subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId"

const Classification kClassifications[kClassificationCount] = {
    // Sectors are linked by indicator, not by IUS.
    {" AND S.",
     " Sector AS S INNER JOIN Indicator_Sector AS I_S ON S.SectorLabel2GId = I_S.SectorLabel2GId INNER JOIN "
     "[Indicator] AS I ON I_S.IndicatorGId = I.IndicatorGId INNER JOIN Indicator_Unit_subpop AS IUS ON "
     "I.IndicatorGId = IUS.IndicatorGId"},
    {" AND G.", QV_INDICATOR_IUS " INNER JOIN Indicator_Goal AS I_G ON IUS.IUSNId = I_G.IUSNId INNER JOIN Goal AS G "
                                 "ON G.GoalLabel3GId = I_G.GoalLabel3GId"},
    {" AND CF.", QV_INDICATOR_IUS " INNER JOIN Indicator_CF AS I_C ON IUS.IUSNId = I_C.IUSNId INNER JOIN CF ON "
                                  "CF.CFGId = I_C.CFGId"},
    {" AND T.", QV_INDICATOR_IUS " INNER JOIN Indicator_Theme AS I_T ON IUS.IUSNId = I_T.IUSNId INNER JOIN Theme AS "
                                 "T ON T.ThemeGId = I_T.ThemeGId"},
    {" AND S.", QV_INDICATOR_IUS " INNER JOIN Indicator_Source AS I_S ON IUS.IUSNId = I_S.IUSNId INNER JOIN Source "
                                 "AS S ON I_S.SourceNId = S.SourceNId"},
    {" AND Inst.", QV_INDICATOR_IUS " INNER JOIN Indicator_Institution AS I_I ON IUS.IUSNId = I_I.IUSNId INNER JOIN "
                                    "Institution AS Inst ON I_I.InstitutionLabel2GId = Inst.InstitutionLabel2GId"},
    {" AND C.", QV_INDICATOR_IUS " INNER JOIN Indicator_Convention AS I_C ON IUS.IUSNId = I_C.IUSNId INNER JOIN "
                                 "Convention AS C ON I_C.ConventionLabel3GId = C.ConventionLabel3GId"},
};

#undef QV_INDICATOR_IUS

// What the IUS-row list adds: the unit and the subgroup of each row.
constexpr char kUnitSubpopJoin[] =
    " INNER JOIN Unit AS U ON IUS.UnitGId = U.UnitGId INNER JOIN Subpop AS SP ON IUS.SubpopGId = SP.SubpopGId";

bool IsClassification(int option) { return option >= 0 && option < kClassificationCount; }

}  // namespace

QString ClassificationJoin(int option, std::int32_t selectBy) {
  if (!IsClassification(option)) return QString();
  QString join = QLatin1String(kClassifications[option].join);
  if (selectBy != 0) join += QLatin1String(kUnitSubpopJoin);
  return join + QLatin1Char(' ');
}

IndicatorSearch IndicatorSearchFor(const QString& text, int option, std::int32_t selectBy,
                                   const QString& dataExistsFilter) {
  IndicatorSearch search;
  search.parameters.insert(QLatin1String(kSearchParameter), text);
  search.conditionText = QStringLiteral(" InStr(1,I.[Indicator],%1) > 0 ").arg(QLatin1String(kSearchParameter));
  if (!IsClassification(option)) return search;
  search.joinText = ClassificationJoin(option, selectBy);
  if (!dataExistsFilter.isEmpty())
    search.conditionText += QLatin1String(kClassifications[option].prefix) + dataExistsFilter;
  return search;
}

IndicatorQuery AvailableIndicatorsQuery(const IndicatorSearch& source, std::int32_t selectBy,
                                        const QString& dataExistsFilter) {
  const bool ius = selectBy != 0;
  IndicatorQuery query;
  query.parameters = source.parameters;
  query.sql = ius ? QStringLiteral("SELECT  IUS.IUSNId,IUS.IndicatorGId, I.[Indicator], U.UnitGId, U.Unit,SP.SubpopGId,  "
                                   "SP.Subpop  FROM ")
                  : QStringLiteral("SELECT I.IndicatorGId, I.[Indicator] FROM ");
  query.sql += source.joinText;
  if (!source.conditionText.trimmed().isEmpty()) {
    query.sql += dataExistsFilter.isEmpty() ? QStringLiteral(" WHERE ")
                                            : QStringLiteral(" WHERE IUS.") + dataExistsFilter + QStringLiteral(" AND ");
    query.sql += source.conditionText;
  } else if (!dataExistsFilter.isEmpty()) {
    query.sql += QStringLiteral(" WHERE IUS.") + dataExistsFilter;
  }
  // The indicator list has no DISTINCT: the list keeps the first row of each key.
  query.sql += ius ? QStringLiteral(" ORDER BY I.[Indicator], U.Unit,SP.Subpop") : QStringLiteral(" ORDER BY I.[Indicator]");
  return query;
}

}  // namespace qv
