// What the search window reaches of the selection steps' lists. The indicator and area steps
// bind their side while they are loaded and unbind it when they go; ResetApp unbinds all of it.
//
// The searched text never becomes part of SQL text: the condition names a parameter and the
// value travels beside it (IndicatorSearch), so apostrophes, brackets, percent signs and
// underscores are looked for as the characters they are.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>

namespace qv {

struct IndicatorSearch;

// One item of the area step's available list, as the search found it.
struct AreaListItem {
  QString key;     // "A" + AreaNId
  QString text;    // AreaName
  QString tag;     // AreaGId
  QString areaId;  // first sub-item: AreaID
  QColor colour;   // the global colour for a global area when that is shown; invalid otherwise
};

// What the search window hands to the lists it fills.
struct SearchTargets {
  // The classification the indicator step shows, 0 to 6.
  std::function<int()> currentIndicatorOption;
  // The indicator step's FillAvailableIndicators.
  std::function<void(const IndicatorSearch&)> fillAvailableIndicators;
  // The area step sets up lstAvailable1 afresh (InitializeListView) and lists these items in order.
  std::function<void(const QList<AreaListItem>&)> showAvailableAreas;
};

void BindSearchTargets(SearchTargets targets);
// The targets bound now.
const SearchTargets& SearchTargetsRef();

}  // namespace qv
