// The arrow presses that bring a map's keyboard mark onto an area, for the tests that pick an
// area on a map by keyboard alone.
#pragma once

#include <QPoint>

#include <algorithm>
#include <cstdlib>

#include "platform/mapcontrol/Geometry.h"
#include "platform/mapcontrol/MapControl.h"
#include "support/KeyboardWalk.h"

namespace qv::test {

// Presses the arrows (on the focus, the map) that bring `shape` under the mark drawn at `mark`:
// each press moves the view by an eighth of its extent; the fewest presses first. False, having
// pressed nothing, when no move of up to twelve presses each way reaches the shape.
inline bool ArrowMarkOnto(const mapcontrol::MapControl& map, const mapcontrol::Shape& shape, QPoint mark) {
  const mapcontrol::MapRect e = map.extent();
  const mapcontrol::MapPoint centre = map.toMapPoint(mark.x() * 15.0, mark.y() * 15.0);
  for (int reach = 0; reach <= 12; ++reach)
    for (int x = -reach; x <= reach; ++x)
      for (int y = -reach; y <= reach; ++y)
        if (std::max(std::abs(x), std::abs(y)) == reach &&
            shape.contains({centre.x + x * e.width() / 8, centre.y + y * e.height() / 8})) {
          for (int i = 0; i < std::abs(x); ++i) Press(x > 0 ? Qt::Key_Right : Qt::Key_Left);
          for (int i = 0; i < std::abs(y); ++i) Press(y > 0 ? Qt::Key_Up : Qt::Key_Down);
          return true;
        }
  return false;
}

}  // namespace qv::test
