// What the map wizard decides apart from its window: the theme's texts and decimals of the
// start and of a new theme, the classification of step 1 from the settings the user typed, the
// theme layers' area codes for the "Missing Data" count, the language's font of the legend's
// cells, what each step shows and allows, the layout of the map and where the map stands, the
// theme layers' default symbols and labels, what a choice of the advanced theme dialog changes,
// and the legend's entries of the map layout. The window gathers its controls into these inputs
// and shows what comes back; tests drive them without it.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

#include "maps/display/MapLayout.h"
#include "maps/wizard/MapData.h"
#include "maps/wizard/MapLegend.h"

namespace qv::sql {
class Connection;
}
namespace qv::mapcontrol {
class MapLayers;
}

namespace qv::mapwizard {

// The area code of each feature of the map's theme layers (tagged "Data"), as the map matches
// codes; empty where a feature has none.
std::vector<QString> DataAreaCodes(const mapcontrol::MapLayers& layers);

// Outside English, the legend's words and numbers take the language's default font (and its
// size where one is set), from the grid's own font; none in English.
std::optional<QFont> LanguageLegendFont(const QFont& gridFont);

struct ClassifyInput {
  LegendSettings settings;
  int themeShapeKind = kShapePolygons;
  std::vector<QString> dataAreaCodes;
  bool loadDefaultPalette = false;
  std::optional<QFont> languageFont;
};

// Which settings box a refused Apply points the user to.
enum class SettingsBox { None, BreakCount, Decimals };

struct ClassifyResult {
  MapLegend::ApplyOutcome outcome = MapLegend::ApplyOutcome::Done;
  QString messageKey;               // the box's message when refused, or when done without a class
  SettingsBox focus = SettingsBox::None;  // the box to mend, its text selected
  QString minValue, maxValue;       // the range boxes as Apply leaves them
};

// Apply: the legend classified from `in` (its settings kept in the legend), or refused with
// the message that says why; the legend stays as it was when refused.
ClassifyResult Classify(MapLegend& legend, sql::Connection& cn, const ClassifyInput& in);

// The legend's rows as the layout draws them: each class, then the "Missing Data" row; a cell
// without a font of its own takes `gridFont`.
struct LayoutLegend {
  std::vector<mapdisplay::LegendEntry> classes;
  mapdisplay::LegendEntry missing;
};
LayoutLegend LayoutLegendEntries(const MapLegend& legend, const QFont& gridFont);

// ---- The theme --------------------------------------------------------------------------------

// The three boxes a theme fills: the legend title (its unit), the map title (its indicator) and
// the subtitle (ThemeSubtitle).
struct ThemeTexts {
  QString legendTitle, mapTitle, mapSubtitle;
};
ThemeTexts TextsOfTheme(const MapTheme& theme);

// The decimals of the theme's values (SetDecimal): the decimals box's text, kept within the box's
// range, and the decimals the values are rounded to as they stand; none when no value has any,
// and both stay as they were.
struct ThemeDecimals {
  QString box;
  int applied = 0;
};
std::optional<ThemeDecimals> DecimalsOfTheme(sql::Connection& cn);

// The method list's entry once the wizard has started: the editing mode of the legend, under
// which Apply classifies by the method used last.
inline const QString& StartedMethod() { return kContinuous; }

// A choice of the advanced theme dialog: the theme, its base map and the map files.
struct AdvancedChoice {
  QString indicator, subgroup, unit, baseMap;
  MapFileTable maps;  // one row per base-map entry, in list order; empty when the list is
};

// What the wizard does with a choice: nothing (the same theme and base map, and the last load did
// not mix polygons and points), or the layers loaded again, with the theme's data, texts and
// classes read again when the theme itself changed; `theme` is the theme afterwards (chosen by
// hand when anything changed) and `maps` the map files to load.
struct AdvancedThemePlan {
  bool reloadLayers = false;
  bool newTheme = false;
  MapTheme theme;
  MapFileTable maps;
};
AdvancedThemePlan PlanAdvancedTheme(const MapTheme& current, const MapFileTable& currentMaps,
                                    const AdvancedChoice& choice, bool lastLoadMixed);

// ---- The steps --------------------------------------------------------------------------------

// Why Next may not leave `step`: the message's key, or empty when it may. The legend is shown on
// the map, which needs a layer.
QString NextRefusal(int step, int mapLayerCount);

// What a step shows besides its panel, and where the focus goes when it shows.
enum class StepFocus { Unchanged, MapTitle, Next };
struct StepView {
  bool mapCommands = false;  // the commands under the map: tools, layers, export
  bool exportCommand = false;
  StepFocus focus = StepFocus::Unchanged;
  bool savesLegend = false;  // leaving it forward writes the legend into _MapData
};
StepView ViewOfStep(int step, bool encryptMapFiles);

// The label list's fields by key, in its order, and the one a new list starts on (the name).
const QStringList& LabelFieldKeys();
inline constexpr int kFirstLabelField = 1;

// The layouts of the three layout buttons, in their order.
inline const std::array<QString, 3> kMapLayouts{QStringLiteral("Square"), QStringLiteral("Vertical"),
                                                QStringLiteral("Horizontal")};
// The layout Next at step 2 takes from the pressed buttons: the first pressed (the last when the
// window is maximised); `current` when none is.
QString ChosenLayout(const std::array<bool, 3>& pressed, bool maximised, const QString& current);
// The map's place on the Customize panel, in twips, for the layout (filling the panel when the
// window is maximised); `panel` is the panel's size in twips.
QRect MapPlacementTwips(const QString& layout, bool maximised, const QSize& panel);
// How much larger than on screen the layout's picture of the map is drawn.
double LayoutPictureFactor(const QString& layout);

// ---- The theme layers' defaults ---------------------------------------------------------------

struct LayerDefaultsInput {
  struct Layer {
    QString tag;
    int shapeType = 0;  // mapcontrol's kPointShape, kLineShape, kPolygonShape
  };
  std::vector<Layer> layers;     // the map's layers, index 0 first
  bool arraysAligned = false;    // the per-layer settings are one per layer of the map
  bool layersCustomized = false, themeChosen = false, resetLayerArrays = true;
  QString labelField;            // the label list's text
  QString areaIdField, dataValueField;  // the texts of "Comm_Area Id" and "Comm_Datavalue"
  bool useAdvancedLabels = false, showLayerLabels = false;
  QFont previewFont;             // the label sample's font and text colour
  QColor previewColour;
  QString defaultFont;           // the settings' default font, and its size when it is used
  bool useDefaultFontSize = false;
  int defaultFontSize = 0;
  int charset = 0;               // the language's character set
};
struct LayerDefault {
  int index = 0;                 // the layer's position
  std::optional<int> symbolStyle;  // the theme's symbol: solid fill, square marker, solid line
  QFont font;                    // the label symbol's font, colour and character set
  QColor colour;
  int charset = 0;
  QString labelField;            // the label field, or "Advanced Labels"
  QString keep = QStringLiteral("0");
  bool showLabels = false;
};
struct LayerDefaults {
  bool recreateArrays = false;   // the per-layer settings are made afresh first
  std::vector<LayerDefault> layers;  // the theme layers (tagged "Data") only
  // The window's flags afterwards.
  bool layersCustomized = true, resetLayerArrays = false, themeChosen = false;
};
LayerDefaults LayerDefaultsFor(const LayerDefaultsInput& in);

}  // namespace qv::mapwizard
