// What the search window hands to the lists it fills: the indicator step's available list and
// the area step's list of available areas. Those step windows set their members when they are
// built; until then a member is empty and the search window leaves that list alone.
//
// The searched text never becomes part of SQL text: the condition names the parameter
// kSearchParameter and the value travels beside it (IndicatorSearch, from the indicator step's
// queries), so apostrophes, brackets, percent signs and underscores are looked for as the
// characters they are.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "selection/indicators/IndicatorQueries.h"

namespace qv {

// One item of the area step's available list, as the search found it.
struct AreaListItem {
  QString key;     // "A" + AreaNId
  QString text;    // AreaName
  QString tag;     // AreaGId
  QString areaId;  // first sub-item: AreaID
  QColor colour;   // the global colour for a global area when that is shown; invalid otherwise
};

struct SearchTargets {
  // The classification the indicator step shows, 0 to 6.
  std::function<int()> currentIndicatorOption;
  // The indicator step's FillAvailableIndicators.
  std::function<void(const IndicatorSearch&)> fillAvailableIndicators;
  // The area step sets up lstAvailable1 afresh (InitializeListView) and lists these items in order.
  std::function<void(const QList<AreaListItem>&)> showAvailableAreas;
};

// The step windows' targets for the program's search window.
SearchTargets& StepSearchTargets();

}  // namespace qv
