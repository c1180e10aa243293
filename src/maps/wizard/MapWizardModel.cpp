/*
 * Works out what the steps of the map wizard show and do, mostly as free functions that turn plain
 * inputs into plain results and leave it to the caller to act on them. Classify is the exception:
 * it loads its input into the caller's MapLegend and runs Apply there, and LayoutLegendEntries can
 * then read the same legend for the layout. DataAreaCodes collects the codes by which that legend
 * tells drawn areas from the others. The remaining functions decide on layer reloads, step
 * commands, map placement and the starting look of the theme layers.
 */
#include "maps/wizard/MapWizardModel.h"

#include <algorithm>

#include "core/State.h"
#include "maps/display/LayerLoading.h"
#include "maps/wizard/MapWizardSettings.h"
#include "platform/mapcontrol/Geometry.h"
#include "platform/mapcontrol/MapLayer.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/mapcontrol/Symbol.h"

namespace qv::mapwizard {

// One entry per record of the layers tagged as data, duplicates included. A record without a code
// field still adds an empty string, because the legend counts "Missing Data" by records and would
// come out short if such records were dropped.
std::vector<QString> DataAreaCodes(const mapcontrol::MapLayers& layers) {
  std::vector<QString> codes;
  for (int i = 0; i < layers.count(); ++i) {
    const mapcontrol::MapLayer* layer = layers.item(i);
    if (layer->tag != mapdisplay::kDataTag) continue;
    mapcontrol::Recordset records = layer->records();
    // Looked up for each layer, as the code field's name is worked out from that layer's own
    // records. A negative index means the field is not there.
    const int field = records.fieldIndex(mapdisplay::Return_Field_Name(records));
    for (; !records.eof(); records.moveNext())
      codes.push_back(field >= 0 ? mapcontrol::AreaCodeKey(records.valueAsString(field)) : QString());
  }
  return codes;
}

// No font under the English column leaves the grid's own in place. Otherwise the grid's font is
// the base, and the settings replace its family or size only where they hold a usable value.
std::optional<QFont> LanguageLegendFont(const QFont& gridFont) {
  const AppState& a = App();
  if (a.sLanguageCode == MapWizardSettingsRef().sEnglishColumn) return std::nullopt;
  QFont f = gridFont;
  if (!MapWizardSettingsRef().sDefaultFont.isEmpty()) f.setFamily(MapWizardSettingsRef().sDefaultFont);
  if (MapWizardSettingsRef().iDefaultFontSize > 0) f.setPointSize(MapWizardSettingsRef().iDefaultFontSize);
  return f;
}

// The input must be in the legend before Apply, which works from these members. themeChanged and
// dataRecordTotal are not part of this copying, so the caller sets them on the legend itself.
ClassifyResult Classify(MapLegend& legend, sql::Connection& cn, const ClassifyInput& in) {
  legend.settings = in.settings;
  legend.themeShapeKind = in.themeShapeKind;
  legend.dataAreaCodes = in.dataAreaCodes;
  legend.loadDefaultPalette = in.loadDefaultPalette;
  legend.languageFont = in.languageFont;
  ClassifyResult r;
  r.outcome = legend.Apply(cn);
  // Read back after Apply, since the range can come from the data instead of from the typed boxes.
  r.minValue = legend.settings.minValue;
  r.maxValue = legend.settings.maxValue;
  switch (r.outcome) {
    case MapLegend::ApplyOutcome::Done:
      // Nothing to classify: the user is told why the map is all missing data.
      if (legend.classCount() == 0) r.messageKey = QStringLiteral("MAP NO VALUES");
      break;
    case MapLegend::ApplyOutcome::NotANumber: r.messageKey = QStringLiteral("231"); break;
    case MapLegend::ApplyOutcome::BreaksOutOfRange:
      r.messageKey = QStringLiteral("MAP BREAKS RANGE");
      r.focus = SettingsBox::BreakCount;
      break;
    case MapLegend::ApplyOutcome::DecimalsOutOfRange:
      r.messageKey = QStringLiteral("MAP DECIMALS RANGE");
      r.focus = SettingsBox::Decimals;
      break;
  }
  return r;
}

LayoutLegend LayoutLegendEntries(const MapLegend& l, const QFont& gridFont) {
  auto entry = [&](int row) {
    mapdisplay::LegendEntry e;
    e.label = l.cellText(row, 0);
    e.font = l.cell(row, 0).font.value_or(gridFont);
    e.color = mapcontrol::ToOleColor(l.colour(row));
    // Symbol columns come after the colour in column 4. A legend with both a fill and a marker
    // column fills both codes; text that is no number gives 0.
    for (int c = 5; c < l.cols(); ++c) {
      if (l.symbolColumn(c) == LegendEditor::FillStyle) e.fillCode = l.cellText(row, c).toInt();
      if (l.symbolColumn(c) == LegendEditor::MarkerStyle) e.markerCode = l.cellText(row, c).toInt();
    }
    return e;
  };
  LayoutLegend out;
  // With 4 classes the grid has 7 rows: classes in rows 1 to 4, the separator in row 5 and
  // "Missing Data" in row 6. With no classes it has 3 rows, so this loop adds nothing and the
  // missing entry comes from row 2.
  for (int r = 1; r <= l.classCount(); ++r) out.classes.push_back(entry(r));
  if (l.rows() >= 3) out.missing = entry(l.rows() - 1);
  return out;
}

// ---- The theme --------------------------------------------------------------------------------

ThemeTexts TextsOfTheme(const MapTheme& theme) {
  return {theme.ThemeUnit, theme.ThemeIndicator, ThemeSubtitle(theme)};
}

// Returns the text for the settings box, held to the legend's range, beside the unclamped number:
// 15 decimals give "13" and 15.
std::optional<ThemeDecimals> DecimalsOfTheme(sql::Connection& cn) {
  const std::optional<int> d = SetDecimal(cn);
  if (!d) return std::nullopt;
  // Values of more decimals than the legend shows are rounded by the next Apply.
  return ThemeDecimals{QString::number(std::clamp(*d, 0, MapLegend::kMaxDecimals)), *d};
}

AdvancedThemePlan PlanAdvancedTheme(const MapTheme& current, const MapFileTable& currentMaps,
                                    const AdvancedChoice& choice, bool lastLoadMixed) {
  AdvancedThemePlan plan;
  plan.theme = current;
  plan.maps = choice.maps.empty() ? currentMaps : choice.maps;
  const bool sameTheme = choice.indicator == current.ThemeIndicator && choice.subgroup == current.ThemeSubgroup &&
                         choice.unit == current.ThemeUnit;
  const bool sameMap = choice.baseMap == current.BaseMapFile.trimmed();
  // Nothing changed: the layers stay, unless the last load mixed polygons and points.
  plan.reloadLayers = !(sameTheme && sameMap) || lastLoadMixed;
  // Kept apart from reloadLayers: choosing only another base map reloads the layers but is no new
  // theme.
  plan.newTheme = !sameTheme;
  if (!sameTheme || !sameMap) {
    plan.theme.ThemeIndicator = choice.indicator;
    plan.theme.ThemeSubgroup = choice.subgroup;
    plan.theme.ThemeUnit = choice.unit;
    plan.theme.BaseMapFile = choice.baseMap;
    plan.theme.ThemeChosen = true;
  }
  return plan;
}

// ---- The steps --------------------------------------------------------------------------------

QString NextRefusal(int step, int mapLayerCount) {
  // An empty string means the step may be left; only step 1 can refuse.
  return step == 1 && mapLayerCount <= 0 ? QStringLiteral("222") : QString();
}

StepView ViewOfStep(int step, bool encryptMapFiles) {
  StepView v;
  v.mapCommands = step == 3;
  // A project would name the marked map files, which no other program can read.
  v.exportCommand = step == 3 && !encryptMapFiles;
  v.focus = step == 2 ? StepFocus::MapTitle : step == 3 || step == 4 ? StepFocus::Next : StepFocus::Unchanged;
  v.savesLegend = step == 1;
  return v;
}

const QStringList& LabelFieldKeys() {
  static const QStringList keys{QStringLiteral("Comm_Area Id"), QStringLiteral("Comm_Area Name"),
                                QStringLiteral("Comm_Datavalue"), QStringLiteral("Subpop"),
                                QStringLiteral("Comm_Unit"), QStringLiteral("Comm_Time")};
  return keys;
}

// With no button pressed the current layout stays. Otherwise the first pressed one wins, but when
// maximised the loop runs on and the last wins: with the first and third pressed, the result is
// kMapLayouts[0] normally and kMapLayouts[2] when maximised.
QString ChosenLayout(const std::array<bool, 3>& pressed, bool maximised, const QString& current) {
  QString layout = current;
  for (size_t i = 0; i < pressed.size(); ++i)
    if (pressed[i]) {
      layout = kMapLayouts[i];
      if (!maximised) break;
    }
  return layout;
}

QRect MapPlacementTwips(const QString& layout, bool maximised, const QSize& panel) {
  // The floor of 1000 keeps the size positive in a small panel: a width of 500 would give 380 and
  // becomes 1000.
  if (maximised) return QRect(60, 200, std::max(1000, panel.width() - 120), std::max(1000, panel.height() - 675));
  if (layout == QLatin1String("Vertical")) return QRect(3000, 200, 3500, 5420);
  if (layout == QLatin1String("Horizontal"))
    return QRect((panel.width() - 9000) / 2, (panel.height() - 4920) / 2, 9000, 4920);
  // Any other layout text gets the square placement.
  return QRect(2100, 200, 5420, 5420);
}

double LayoutPictureFactor(const QString& layout) {
  return layout == QLatin1String("Vertical") ? 2.3 : layout == QLatin1String("Horizontal") ? 1.5 : 1.7;
}

// ---- The theme layers' defaults ---------------------------------------------------------------

LayerDefaults LayerDefaultsFor(const LayerDefaultsInput& in) {
  LayerDefaults out;
  // Arrays out of step with the layers are rebuilt in any case. Otherwise the user's customised
  // layers are kept, even when a theme was chosen or a reset asked for.
  out.recreateArrays = !in.arraysAligned || (!in.layersCustomized && (in.themeChosen || in.resetLayerArrays));
  // The area code and the value are drawn in the settings' default font; names and the other
  // texts in the label sample's.
  const bool defaultFont = !in.useAdvancedLabels && (in.labelField.compare(in.areaIdField, Qt::CaseInsensitive) == 0 ||
                                                     in.labelField.compare(in.dataValueField, Qt::CaseInsensitive) == 0);
  for (int i = 0; i < int(in.layers.size()); ++i) {
    const LayerDefaultsInput::Layer& layer = in.layers[size_t(i)];
    if (layer.tag != mapdisplay::kDataTag) continue;
    LayerDefault d;
    // The position among all layers, not among the defaults returned: data layers at 0 and 2 keep
    // those numbers although they are entries 0 and 1 of the result.
    d.index = i;
    switch (layer.shapeType) {
      case mapcontrol::kPolygonShape: d.symbolStyle = 0; break;  // solid fill
      case mapcontrol::kPointShape: d.symbolStyle = 1; break;    // square marker
      case mapcontrol::kLineShape: d.symbolStyle = 0; break;     // solid line
      default: break;
    }
    d.font = in.previewFont;
    if (defaultFont) {
      // No default family in the settings keeps the sample's: an empty family would leave the
      // choice to whatever face the system lists first.
      if (!in.defaultFont.isEmpty()) d.font.setFamily(in.defaultFont);
      // QFont takes only point sizes above 0, so without a usable default the sample's size stays.
      if (in.useDefaultFontSize && in.defaultFontSize > 0) d.font.setPointSize(in.defaultFontSize);
    }
    d.colour = in.previewColour;
    d.charset = in.charset;
    d.labelField = in.useAdvancedLabels ? QStringLiteral("Advanced Labels") : in.labelField;
    d.showLabels = in.showLayerLabels;
    out.layers.push_back(std::move(d));
  }
  return out;
}

}  // namespace qv::mapwizard
