// The map module's per-layer entries stay beside their layers in the map control's collection
// through adds on top, removals and exchanges; the palette switches clear when the map window
// closes and the picker's first-opening mark stays.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/State.h"
#include "maps/layers/MapState.h"

using namespace qv::maps;
using qv::mapcontrol::LayerData;
using qv::mapcontrol::MapLayer;
using qv::mapcontrol::MapLayers;

namespace {

// Each call makes its own LayerData, so two layers built here never share data and only the name
// tells them apart.
std::unique_ptr<MapLayer> Layer(const QString& name) {
  auto layer = std::make_unique<MapLayer>(std::make_shared<LayerData>());
  layer->name = name;
  return layer;
}

// Built on the buffer layer's entry because that one comes with a label symbol to write into. The
// colour is the length of the field name, a value ExpectAligned can work out again from the
// layer's name: "Cities" gives 6.
LayerEntry EntryNamed(const QString& field, bool show, const QString& keep) {
  LayerEntry e = EntryForBufferLayer();
  e.labelField = field;
  e.showLabels = show;
  e.keep = keep;
  e.labelSymbol->color = static_cast<quint32>(field.size());
  return e;
}

// Each layer's name must be its entry's label field, so a drift shows at once.
void ExpectAligned(MapLayerState& state, const MapLayers& layers, const QStringList& names) {
  // Alignment and count are asserted before the loop, so that no index in it runs past the entries
  // or the names. A failed assert leaves this helper only; the calling test goes on.
  ASSERT_TRUE(state.IsAlignedWith(layers));
  ASSERT_EQ(layers.count(), names.size());
  for (int i = 0; i < layers.count(); ++i) {
    EXPECT_EQ(layers.item(i)->name, names[i]) << i;
    EXPECT_EQ(state.Entry(i).value()->labelField, names[i]) << i;
    // The symbol is checked apart from the entry's text, so one left behind by a move shows too.
    // "Roads" and "Theme" both give 5, so between those two only the label field tells.
    EXPECT_EQ(state.LabelSymbol(i).value()->color, static_cast<quint32>(names[i].size())) << i;
  }
}

}  // namespace

TEST(MapState, EntriesFollowTheirLayersThroughAddRemoveAndExchange) {
  qv::ResetApp();
  MapLayers layers;
  layers.add(Layer("Theme"));
  MapLayerState state;
  // The refused layer must not stay in the collection either: the later checks count three layers,
  // and "x" is not among them.
  EXPECT_FALSE(state.AddOnTop(layers, Layer("x"), LayerEntry()).ok());  // not created yet
  state.Create(layers);
  ASSERT_TRUE(state.Entry(0).ok());
  state.Entry(0).value()->labelField = "Theme";
  // 5 is the length of "Theme". This entry comes from Create and not from EntryNamed, so its name
  // and colour are set by hand to what ExpectAligned looks for.
  state.LabelSymbol(0).value()->color = 5;  // made on first use

  ASSERT_TRUE(state.AddOnTop(layers, Layer("Roads"), EntryNamed("Roads", true, "1")).ok());
  // Each add goes in at index 0 and pushes the others down, so the last one added is listed first.
  ASSERT_TRUE(state.AddOnTop(layers, Layer("Cities"), EntryNamed("Cities", false, "0")).ok());
  ExpectAligned(state, layers, {"Cities", "Roads", "Theme"});
  EXPECT_TRUE(state.Entry(1).value()->showLabels);
  EXPECT_EQ(state.Entry(1).value()->keep, "1");

  ASSERT_TRUE(state.Exchange(layers, 0, 1).ok());
  ExpectAligned(state, layers, {"Roads", "Cities", "Theme"});
  EXPECT_EQ(state.Entry(0).value()->keep, "1");
  // Only the two ends change places; "Cities" at index 1 keeps its entry.
  ASSERT_TRUE(state.Exchange(layers, 2, 0).ok());  // not neighbours
  ExpectAligned(state, layers, {"Theme", "Cities", "Roads"});

  ASSERT_TRUE(state.Remove(layers, 0).ok());
  ExpectAligned(state, layers, {"Cities", "Roads"});
  ASSERT_TRUE(state.Remove(layers, 1).ok());  // the last index: only shortened
  ExpectAligned(state, layers, {"Cities"});

  // One layer is left, so 1 is the first index past the end.
  EXPECT_EQ(state.Remove(layers, 1).code, qv::kErrSubscript);
  EXPECT_EQ(state.Exchange(layers, 0, 3).code, qv::kErrSubscript);
  EXPECT_EQ(state.Entry(-1).error().code, qv::kErrSubscript);
  layers.add(Layer("Stray"));  // a change that bypassed the entries is refused, never guessed at
  EXPECT_EQ(state.Remove(layers, 0).code, qv::kErrInvalidArgument);
  // Create builds the entries anew from the collection as it stands, which brings the two back in
  // step after the stray add.
  state.Create(layers);
  EXPECT_TRUE(state.IsAlignedWith(layers));
}

TEST(MapState, EntriesOfAddedLayersAndTheModuleValues) {
  qv::ResetApp();
  // Font name and size are set before the entry is made, since its symbol takes them at that
  // moment.
  qv::PrefsRef().sFontName = "Liberation Sans";
  qv::SettingsRef().iMapLabelFontSize = 9;
  const LayerEntry added = EntryForAddedShapefile("Area Name", true);
  EXPECT_EQ(added.labelField, "Area Name");
  EXPECT_TRUE(added.showLabels);
  EXPECT_EQ(added.keep, "0");
  EXPECT_EQ(added.labelSymbol->font.family(), "Liberation Sans");
  EXPECT_EQ(added.labelSymbol->font.pointSizeF(), 9);
  EXPECT_FALSE(added.labelSymbol->font.bold());
  const LayerEntry kept = EntryForKeptLayer();
  EXPECT_EQ(kept.keep, "1");
  EXPECT_TRUE(kept.labelField.isEmpty());
  EXPECT_FALSE(kept.showLabels);
  EXPECT_EQ(EntryForBufferLayer().keep, "0");

  MapModuleState& m = MapModule();
  m.iMapStyleFlag1 = m.iMapStyleFlag2 = m.iMapStyleFlag3 = true;
  m.iMapStyleFlagsSet = 1;
  MapLayers layers;
  // Created first, so that IsCreated being false after the close shows that the close dropped the
  // entries.
  m.layers.Create(layers);
  m.MapWindowClosed();
  EXPECT_FALSE(m.iMapStyleFlag1 || m.iMapStyleFlag2 || m.iMapStyleFlag3);
  EXPECT_EQ(m.iMapStyleFlagsSet, 1);
  EXPECT_FALSE(m.layers.IsCreated());
  m.sMapsFolder = "x";
  qv::ResetApp();
  // MapModule() is called again here, so the check does not rest on the reference taken before the
  // reset.
  EXPECT_TRUE(MapModule().sMapsFolder.isEmpty());
  EXPECT_EQ(MapModule().iMapStyleFlagsSet, 0);
}

// Removing a layer deletes its working copies only when they are the work folder's, the map
// files are kept marked, and no layer left draws from them; exactly its three files, nothing else.
TEST(MapState, RemovingALayerDeletesOnlyItsOwnWorkingCopies) {
  qv::ResetApp();
  QTemporaryDir dir;
  const QString work = dir.filePath("MData_/MFiles_");
  ASSERT_TRUE(QDir().mkpath(work));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("Elsewhere")));
  // The folder setting ends in a slash while the tags below are built without one; both must count
  // as the same folder for the copies to go.
  qv::App().sMapFilesFolder = work + "/";
  auto touch = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
  };
  // The folder is filled once for all cases. "ROADS.SHP.bak" and "Roads2.shp" are near misses that
  // a match by prefix or pattern would take.
  for (const char* f : {"ROADS.SHP", "ROADS.Shx", "ROADS.Dbf", "ROADS.SHP.bak", "Roads2.shp", "RIVERS.SHP",
                        "Roads_9f3a.SHP", "Roads_9f3a.Shx", "Roads_9f3a.Dbf"})
    ASSERT_TRUE(touch(work + "/" + f));
  ASSERT_TRUE(touch(dir.filePath("Elsewhere/Lakes.shp")));
  auto layerOf = [](const QString& name, const QString& tag, const QString& file) {
    auto data = std::make_shared<LayerData>();
    data->file = file;
    auto layer = std::make_unique<MapLayer>(data);
    layer->name = name;
    layer->tag = tag;
    return layer;
  };
  const QString workTag = "Customize - " + work;
  struct Case {
    const char* what;
    bool on;
    QString name, tag;
    bool sharedCopy;  // another layer still draws from the same copy
    QStringList gone;
    // The last case has a layer still named "Roads" whose copies are "Roads_9f3a", so the files to
    // delete must be found from the layer's file and not from its name.
    QString copy = "ROADS";  // the working copy's base name
  };
  // The order matters: the cases that expect nothing gone run while the ROADS files are still
  // there, and the sixth case deletes them.
  const Case cases[] = {
      {"switch off", false, "Roads", workTag, false, {}},
      {"another folder", true, "Lakes", "Customize - " + dir.filePath("Elsewhere"), false, {}},
      {"a tag climbing out of the work folder", true, "Lakes", workTag + "/../../Elsewhere", false, {}},
      {"the theme layer", true, "Roads", "Data", false, {}},
      {"a copy another layer draws", true, "Roads", workTag, true, {}},
      {"its own copies", true, "Roads", workTag, false, {"ROADS.SHP", "ROADS.Shx", "ROADS.Dbf"}},
      {"copies named after the source's path", true, "Roads", workTag, false,
       {"Roads_9f3a.SHP", "Roads_9f3a.Shx", "Roads_9f3a.Dbf"}, "Roads_9f3a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qv::SettingsRef().bEncryptMapFiles = c.on;
    MapLayers layers;
    MapLayerState state;
    state.Create(layers);
    const QString file = QString(c.name == "Lakes" ? dir.filePath("Elsewhere/Lakes.shp") : work + "/" + c.copy + ".SHP");
    // The sharing layer is added first, so the layer under test always ends on top at index 0, the
    // one removed below.
    if (c.sharedCopy) { ASSERT_TRUE(state.AddOnTop(layers, layerOf("Roads again", workTag, file), LayerEntry()).ok()); }
    ASSERT_TRUE(state.AddOnTop(layers, layerOf(c.name, c.tag, file), LayerEntry()).ok());
    // Listed anew in each case, because earlier cases may have deleted files.
    const QStringList before = QDir(work).entryList(QDir::Files);
    EXPECT_TRUE(state.RemoveWithCopies(layers, 0).ok());
    EXPECT_EQ(layers.count(), c.sharedCopy ? 1 : 0);
    EXPECT_TRUE(state.IsAlignedWith(layers));
    QStringList want = before;
    for (const QString& g : c.gone) want.removeAll(g);
    EXPECT_EQ(QDir(work).entryList(QDir::Files), want);
    EXPECT_TRUE(QFile::exists(dir.filePath("Elsewhere/Lakes.shp")));
  }
}
