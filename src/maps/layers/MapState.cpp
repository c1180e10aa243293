/*
 * Adds, removes and exchanges map layers together with the settings entries held beside them. A
 * caller builds an entry with one of the EntryFor functions and hands it to AddOnTop, or to
 * AddedOnTop when the layer is already in the collection. Create has to run first: the operations
 * that change layers refuse a state that was not created or whose count does not fit, before
 * either side is touched. RemoveWithCopies goes on to delete working files on disk.
 */
#include "maps/layers/MapState.h"

#include <algorithm>

#include <QFileInfo>

#include "core/State.h"
#include "maps/layers/MapFiles.h"
#include "maps/layers/MapLayerSettings.h"
#include "platform/fs/Fs.h"

namespace qv::maps {

namespace {

// Makes a new symbol at each call, so a font set for one layer does not change another layer's
// labels.
std::shared_ptr<mapcontrol::TextSymbol> PlainSymbol() {
  auto symbol = std::make_shared<mapcontrol::TextSymbol>();
  symbol->font.setBold(false);
  return symbol;
}

Error LayerIndexOutOfRange(const QString& where) {
  return Error(kErrSubscript, QStringLiteral("Subscript out of range"), where);
}

}  // namespace

LayerEntry EntryForAddedShapefile(const QString& labelFieldText, bool showLayerLabels) {
  LayerEntry e;
  e.labelField = labelFieldText;
  e.showLabels = showLayerLabels;
  e.labelSymbol = PlainSymbol();
  // An empty font name, or a size of 0, leaves the symbol's own default in place.
  if (!PrefsRef().sFontName.isEmpty()) e.labelSymbol->font.setFamily(PrefsRef().sFontName);
  if (MapLayerSettingsRef().iMapLabelFontSize > 0)
    e.labelSymbol->font.setPointSizeF(MapLayerSettingsRef().iMapLabelFontSize);
  return e;
}

LayerEntry EntryForKeptLayer() {
  LayerEntry e;
  // Marks the layer to be kept again, so it is not dropped from the kept list when that is next
  // written.
  e.keep = QStringLiteral("1");
  e.labelSymbol = PlainSymbol();
  return e;
}

LayerEntry EntryForBufferLayer() {
  LayerEntry e;
  e.labelSymbol = PlainSymbol();
  return e;
}

// Replaces whatever entries there were, so earlier label settings are lost. An empty collection
// gives zero entries, and that still counts as created.
void MapLayerState::Create(const mapcontrol::MapLayers& layers) {
  entries_.assign(static_cast<size_t>(layers.count()), LayerEntry());
  created_ = true;
}

// The pointer leads into the vector: it must not be held across Create, Release, an add or a
// removal, and after Exchange it shows the other layer's settings.
Result<LayerEntry*> MapLayerState::Entry(int index) {
  if (index < 0 || index >= Count()) return LayerIndexOutOfRange(QStringLiteral("MapLayerState::Entry"));
  return &entries_[static_cast<size_t>(index)];
}

Result<mapcontrol::TextSymbol*> MapLayerState::LabelSymbol(int index) {
  if (index < 0 || index >= Count()) return LayerIndexOutOfRange(QStringLiteral("MapLayerState::LabelSymbol"));
  LayerEntry& e = entries_[static_cast<size_t>(index)];
  if (!e.labelSymbol) e.labelSymbol = std::make_shared<mapcontrol::TextSymbol>();
  return e.labelSymbol.get();
}

// Compares counts only: a change of order made directly in the collection passes unnoticed.
Error MapLayerState::Check(const mapcontrol::MapLayers& layers, const QString& where) const {
  if (!IsAlignedWith(layers))
    return Error(kErrInvalidArgument, QStringLiteral("The layer settings do not match the map's layers."), where);
  return {};
}

Error MapLayerState::AddOnTop(mapcontrol::MapLayers& layers, std::unique_ptr<mapcontrol::MapLayer> layer,
                              LayerEntry entry) {
  const QString where = QStringLiteral("MapLayerState::AddOnTop");
  if (Error e = Check(layers, where); !e.ok()) return e;
  if (!layer) return Error(kErrObjectNotSet, QStringLiteral("Object variable not set"), where);
  layers.add(std::move(layer));
  entries_.insert(entries_.begin(), std::move(entry));
  return {};
}

Error MapLayerState::AddedOnTop(const mapcontrol::MapLayers& layers, LayerEntry entry) {
  const QString where = QStringLiteral("MapLayerState::AddedOnTop");
  // Check cannot serve here, because the collection is already one ahead: with 3 entries it must
  // hold 4 layers.
  if (!created_ || layers.count() != Count() + 1)
    return Error(kErrInvalidArgument, QStringLiteral("The layer settings do not match the map's layers."), where);
  entries_.insert(entries_.begin(), std::move(entry));
  return {};
}

Error MapLayerState::Remove(mapcontrol::MapLayers& layers, int index) {
  const QString where = QStringLiteral("MapLayerState::Remove");
  if (Error e = Check(layers, where); !e.ok()) return e;
  if (index < 0 || index >= Count()) return LayerIndexOutOfRange(where);
  layers.remove(index);
  entries_.erase(entries_.begin() + index);
  return {};
}

Error MapLayerState::RemoveWithCopies(mapcontrol::MapLayers& layers, int index) {
  // The tag and the path are read first, because the layer is gone once Remove has run.
  const mapcontrol::MapLayer* layer = layers.item(index);
  const QString tag = layer ? layer->tag : QString();
  const QString drawnFrom = layer ? QFileInfo(layer->file()).canonicalFilePath() : QString();
  if (Error e = Remove(layers, index); !e.ok()) return e;
  const QString prefix = QStringLiteral("Customize - ");
  // The canonical path is empty when the drawn file no longer exists, and then there is nothing to
  // delete.
  if (!MapLayerSettingsRef().bEncryptMapFiles || !tag.startsWith(prefix) || drawnFrom.isEmpty()) return {};
  // Only the work folder's copies are ever deleted, whatever the tag names: the very files the
  // layer was drawn from, when they lie there.
  const QString work = QFileInfo(fs::ResolvePath(MapFilesFolder())).canonicalFilePath();
  // Both sides are canonical, so links do not hide a match. The file must lie directly in the
  // folder: with the folder /w, a file /w/sub/a.shp is left alone.
  const QFileInfo copy(drawnFrom);
  if (work.isEmpty() || copy.absolutePath() != work) return {};
  for (int i = 0; i < layers.count(); ++i)
    if (QFileInfo(layers.item(i)->file()).canonicalFilePath() == drawnFrom) return {};  // still drawn
  // The complete base name keeps inner dots: "a.b.shp" gives "a.b".
  return RemoveWorkingCopies(copy.completeBaseName());
}

Error MapLayerState::Exchange(mapcontrol::MapLayers& layers, int a, int b) {
  const QString where = QStringLiteral("MapLayerState::Exchange");
  if (Error e = Check(layers, where); !e.ok()) return e;
  if (a < 0 || a >= Count() || b < 0 || b >= Count()) return LayerIndexOutOfRange(where);
  if (a == b) return {};
  const int low = std::min(a, b), high = std::max(a, b);
  // The lower layer moves to the higher index; the higher one, now one above, moves to the lower.
  layers.moveTo(low, high);
  // With A B C D and the indexes 1 and 3, the first move gives A C D B; D now stands at 2, and
  // moving it to 1 gives A D C B.
  layers.moveTo(high - 1, low);
  std::swap(entries_[static_cast<size_t>(a)], entries_[static_cast<size_t>(b)]);
  return {};
}

void MapModuleState::MapWindowClosed() {
  // The folders and the last label expression are kept for the next map window.
  iMapStyleFlag1 = iMapStyleFlag2 = iMapStyleFlag3 = false;
  layers.Release();
}

MapModuleState& MapModule() {
  static MapModuleState state;
  // The static makes the registration happen once, at the first call. The reset assigns to the
  // same object, so references to it stay valid, but pointers to its entries do not.
  [[maybe_unused]] static const bool reset = (RegisterStateReset([] { state = MapModuleState(); }), true);
  return state;
}

}  // namespace qv::maps
