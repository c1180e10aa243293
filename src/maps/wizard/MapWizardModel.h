// What the map wizard decides apart from its window: the classification of step 1 from the
// settings the user typed, the theme layers' area codes for the "Missing Data" count, the
// language's font of the legend's cells, and the legend's entries of the map layout. The window
// gathers its controls into these inputs and shows what comes back; tests drive them without it.
#pragma once

#include <QFont>
#include <QString>

#include <optional>
#include <vector>

#include "maps/display/MapLayout.h"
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
  QString messageKey;               // the box's message when refused; empty when done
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

}  // namespace qv::mapwizard
