// What the layer dialogs reach of the map window: its map control, its public flags, its label
// field list, the chosen advanced fields and its AddLayer. The map window fills one of these when
// it opens a dialog; the dialogs keep no copy of the layers and work on the map window's own.
#pragma once

#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "platform/error/Error.h"

class QComboBox;
class QWidget;

namespace qv::mapcontrol {
class MapControl;
}

namespace qv::maps {

struct AdvancedField {
  QString key;   // the _MapData column
  QString text;  // the language text shown
  bool operator==(const AdvancedField&) const = default;
};

struct MapWindowLink {
  QWidget* owner = nullptr;                    // the map window, owner of the dialogs
  mapcontrol::MapControl* Map1 = nullptr;      // its map control
  bool* ShowLayerLabels = nullptr;             // labels are shown on the map
  bool* LayersCustomized = nullptr;            // the per-layer settings are current
  bool* UseAdvancedLabels = nullptr;           // the theme's labels come from the advanced fields
  QComboBox* cmbLabelField = nullptr;          // the label field list
  std::vector<AdvancedField>* lv1 = nullptr;   // the advanced fields chosen, in label order
  // Adds the shapefile at `path` on top of the map with `tag`; true when a layer was added. A
  // layer that could not be added for a fault (not one the user passed over) leaves why in
  // `failure`, unreported: the dialog that asked tells it.
  std::function<bool(const QString& path, const QString& tag, Error* failure)> AddLayer;
  // Redraws the map with its labels made again from the per-layer settings; without it the map
  // control is only refreshed.
  std::function<void()> Refresh;
};

}  // namespace qv::maps
