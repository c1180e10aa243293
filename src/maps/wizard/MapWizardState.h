// What the map wizard shares with the map dialogs and the map display for as long as it is
// open: the map files of the selected area levels (vMapData), which the advanced theme dialog
// rewrites and the layer loader reads. It belongs to the map subsystem, not to the window: the
// window's close empties it and ResetApp puts it back.
#pragma once

#include "maps/display/LayerLoading.h"

namespace qv::mapwizard {

struct MapWizardState {
  mapdisplay::MapFileTable vMapData;
};

MapWizardState& MapWizardShared();

}  // namespace qv::mapwizard
