// The queries of the indicator step's available list, shared by the step and by the search
// window's indicator search. No window is needed to build or run them.
//
// A query comes with the values bound to its parameters: text a user typed travels as a value
// and never becomes part of the SQL, so quotes, brackets and wildcard characters are looked for
// as the characters they are.
#pragma once

#include <QString>
#include <QList>
#include <QStringList>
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

namespace qv {

// The trees of the classification options (every option but the conceptual frameworks, 2).
// Node keys: the root key alone, or identifier "{[~]}" type letter "{[~]}" a counter.
inline constexpr char kNodeKeySeparator[] = "{[~]}";

// The root key of option `option` ("SEC", "GLS", "", "THM", "SRC", "INST", "RGT"); empty for the
// frameworks and for an option outside 0 to 6.
QString RootKeyOf(int option);
// The language key of the option's name ("SECTOR" ... "RIGHT"); empty outside 0 to 6.
QString OptionCaptionKey(int option);
// Parts 0 and 1 of a node key: its identifier and its type letter (empty for a root key).
QString NodeIdOf(const QString& nodeKey);
QString NodeTypeOf(const QString& nodeKey);
// A node key: identifier, type letter and the number of nodes the tree held before it.
QString MakeNodeKey(const QString& id, const QString& type, int count);

// The first level of a tree: a query whose columns are the identifier, the text and the column
// tested for the global mark; empty for an option outside 0 to 6. Option 2 lists the frameworks
// (CFNId, CFGId, CFLabel1) in box order.
QString FirstLevelQuery(int option);

// What choosing a node of a classification lists, and the level it reads below the node.
struct NodeQuery {
  IndicatorSearch list;  // the available list's join, condition and bound values
  QString childSql;      // the next level (identifier, text), empty when the node has none
  QVariantMap childParameters;
  QString childType;  // type letter of the next level
  // The node could not be told (a level that needs a parent without one, a number that is no
  // number): nothing may be listed for it.
  bool failed = false;
};

// The node query of `nodeKey` in option `option` (its parent's and grandparent's keys where the
// level needs them); for option 2 `nodeKey` is the framework's CFGId. Identifiers travel as
// bound values, never as SQL text.
NodeQuery NodeQueryFor(int option, const QString& nodeKey, const QString& parentKey, const QString& grandparentKey,
                       std::int32_t selectBy, const QString& dataExistsFilter);

}  // namespace qv

namespace qv {

// The selected list's items (keys "I" + identifier) in sector order: by sector, class and
// indicator name; one row per class of an indicator (the first places it). Indicator mode:
// IndicatorGId, Indicator; IUS mode: IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId,
// Subpop. The keys travel as one bound JSON array.
IndicatorQuery SectorOrderQuery(const QStringList& keys, std::int32_t selectBy);

}  // namespace qv

namespace qv {

// Indicator auto selection: the work tables that reduce Data to the selected areas and periods,
// and the query of the IUS rows found.
struct AutoSelectPlan {
  QList<IndicatorQuery> workStatements;  // in order: each work table dropped, then made again
  QString sourceTable;                   // what the result joins as D
  IndicatorQuery result;                 // IUSNId, IndicatorGId, UnitGId, SubpopGId, Indicator, Unit, Subpop
};

// `fromAvailable`: the candidates are the available list's `availableKeys` (else every IUS row,
// restricted to the classification `option` under a non-empty data-exists filter); `timeOn`,
// `areaOn`: only data of the selected periods, areas.
AutoSelectPlan AutoSelectPlanFor(bool fromAvailable, const QStringList& availableKeys, bool timeOn, bool areaOn,
                                 int option, std::int32_t selectBy, const QString& dataExistsFilter);

// Inserts every source row of the IUS rows in the bound JSON array :ids into _SelIUSNId.
QString AutoSelectInsertStatement();

}  // namespace qv
