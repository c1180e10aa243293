// The queries of the indicator step's available list, shared by the step and by the search
// window's indicator search. No window is needed to build or run them.
//
// A query comes with the values bound to its parameters: text a user typed travels as a value
// and never becomes part of the SQL, so quotes, brackets and wildcard characters are looked for
// as the characters they are.
#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>

namespace qv {

// A query and the values of its named parameters, ready for Connection::Query.
struct IndicatorQuery {
  QString sql;
  QVariantMap parameters;
};

// The named parameter that holds the searched text.
inline constexpr char kSearchParameter[] = ":SearchText";

// What the available list is filled from (FillAvailableIndicators): a FROM clause that defines
// the aliases I and IUS (and U and SP when the list shows IUS rows), a condition on those
// aliases (blank for none) and the values of its parameters. fromSearch: an empty result is
// reported as "Not found".
struct IndicatorSearch {
  QString joinText;
  QString conditionText;
  QVariantMap parameters;
  bool fromSearch = true;
};

// The classifications of the indicator step, numbered as its options: sectors, goals,
// conceptual frameworks, themes, sources, institutions, conventions.
inline constexpr int kClassificationCount = 7;

// The FROM clause that joins indicators, their IUS rows and the entries of classification
// `option`, with units and subgroups when `selectBy` (preference INDICATOR_SELECT_BY) is not 0;
// empty for an option outside 0 to 6.
QString ClassificationJoin(int option, std::int32_t selectBy);

// The search for indicators whose name holds `text` (InStr, without case) in classification
// `option` and list mode `selectBy`; the data-exists condition, when there is one, also goes on
// the classification's entry. An option outside 0 to 6 gives an empty join.
IndicatorSearch IndicatorSearchFor(const QString& text, int option, std::int32_t selectBy,
                                   const QString& dataExistsFilter);

// The available list's query completed from `source`: the list mode's columns, the data-exists
// condition on IUS, the condition, and the list's order; with the source's parameters.
IndicatorQuery AvailableIndicatorsQuery(const IndicatorSearch& source, std::int32_t selectBy,
                                        const QString& dataExistsFilter);

}  // namespace qv
