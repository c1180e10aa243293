// The values the map windows and the map dialogs share for a run: the map folders, the folder
// last used for a layer file, the per-layer label and keep settings, the advanced label
// expression and the palette picker's switches. (The map files of the area levels are the map
// wizard's own, MapWizardShared().vMapData.)
//
// Invariant: while created, the per-layer entries are one per layer of the map control's layer
// collection, in the collection's order (index 0 on top); entry i belongs to layer i. The
// operations that add, remove or exchange layers change the collection and the entries together,
// so the two cannot drift apart; code that changes the collection by other means calls Create
// again. The entries are created by the map window's label set-up and released when it unloads.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "platform/error/Error.h"
#include "platform/mapcontrol/MapLayer.h"
#include "platform/mapcontrol/Symbol.h"

namespace qv::maps {

// One layer's settings: sLayerNames, sLayerFiles, oLayers and sLayerInfo of its index.
struct LayerEntry {
  QString labelField;   // the label field's text, "Advanced Labels", or empty (none chosen yet)
  bool showLabels = false;
  std::shared_ptr<mapcontrol::TextSymbol> labelSymbol;  // null until first used
  QString keep = QStringLiteral("0");                   // "1" when the layer goes into the kept list
  // The folder the layer's shapefile was taken from, without a trailing separator; empty when
  // the layer came from elsewhere. The kept list writes it, so a kept layer returns from its own
  // folder whichever opening of the layer window added it.
  QString sourceFolder;
};

// Entry 0 of a layer just added, by the command that added it.
LayerEntry EntryForAddedShapefile(const QString& labelFieldText, bool showLayerLabels);  // the add-layer command
LayerEntry EntryForKeptLayer();                                                          // re-added from the kept list
LayerEntry EntryForBufferLayer();                                                        // a buffer layer

class MapLayerState {
 public:
  // One default entry per layer of `layers` (the map window's label set-up).
  void Create(const mapcontrol::MapLayers& layers);
  void Release() { entries_.clear(), created_ = false; }
  bool IsCreated() const { return created_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  bool IsAlignedWith(const mapcontrol::MapLayers& layers) const { return created_ && Count() == layers.count(); }

  // Entry `index` (0 = the top layer); 9 outside the entries.
  Result<LayerEntry*> Entry(int index);
  // The label symbol of layer `index`, made with the map control's defaults on first use.
  Result<mapcontrol::TextSymbol*> LabelSymbol(int index);

  // Adds `layer` on top of `layers` with `entry` as its entry 0; the others move one down.
  Error AddOnTop(mapcontrol::MapLayers& layers, std::unique_ptr<mapcontrol::MapLayer> layer, LayerEntry entry);
  // Takes `entry` as entry 0 of a layer that another routine has just added on top of `layers`
  // (the map window's AddLayer); the others move one down.
  Error AddedOnTop(const mapcontrol::MapLayers& layers, LayerEntry entry);
  // Removes layer `index` and its entry; those after it move one up.
  Error Remove(mapcontrol::MapLayers& layers, int index);
  // Exchanges layers `a` and `b` and their entries.
  Error Exchange(mapcontrol::MapLayers& layers, int a, int b);
  // Removes layer `index` as the layer window's remove command does: the layer and its entry,
  // then, when the map files are kept marked and the layer was drawn from working copies (its tag
  // "Customize - " followed by the map work-file folder), those copies: exactly the layer name's
  // ".shp", ".shx" and ".dbf" in that folder, unless a layer left on the map still draws from
  // them. A layer of any other folder keeps its files. The layer is gone even when a copy cannot
  // be deleted; that failure is the answer.
  Error RemoveWithCopies(mapcontrol::MapLayers& layers, int index);

 private:
  Error Check(const mapcontrol::MapLayers& layers, const QString& where) const;

  std::vector<LayerEntry> entries_;
  bool created_ = false;
};

struct MapModuleState {
  QString sMapsFolder;    // the application folder's "Maps" (the map window sets it)
  QString sMapLayerFile;  // the folder a layer file was last taken from, without a trailing "/"
  MapLayerState layers;   // the per-layer entries
  QString sMapLayerName;  // the advanced label expression last written
  bool iMapStyleFlag1 = false;        // load a palette's class colours
  bool iMapStyleFlag2 = false;        // load a palette's legend labels
  bool iMapStyleFlag3 = false;        // load a palette's class ranges
  int iMapStyleFlagsSet = 0;          // 1 once the palette picker has opened in this run
  QString sPaletteFolder;  // the folder a palette was last saved in or browsed from; empty for none

  // What the map window does when it closes: the palette switches are cleared, the entries
  // released; iMapStyleFlagsSet stays.
  void MapWindowClosed();
};

// The one map module state of the process; ResetApp puts it back.
MapModuleState& MapModule();

}  // namespace qv::maps
