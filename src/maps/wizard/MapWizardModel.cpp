#include "maps/wizard/MapWizardModel.h"

#include "core/State.h"
#include "maps/display/LayerLoading.h"
#include "platform/mapcontrol/MapLayer.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/mapcontrol/Symbol.h"

namespace qv::mapwizard {

std::vector<QString> DataAreaCodes(const mapcontrol::MapLayers& layers) {
  std::vector<QString> codes;
  for (int i = 0; i < layers.count(); ++i) {
    const mapcontrol::MapLayer* layer = layers.item(i);
    if (layer->tag != mapdisplay::kDataTag) continue;
    mapcontrol::Recordset records = layer->records();
    const int field = records.fieldIndex(mapdisplay::Return_Field_Name(records));
    for (; !records.eof(); records.moveNext())
      codes.push_back(field >= 0 ? mapcontrol::AreaCodeKey(records.valueAsString(field)) : QString());
  }
  return codes;
}

std::optional<QFont> LanguageLegendFont(const QFont& gridFont) {
  const AppState& a = App();
  if (a.sLanguageCode == a.sEnglishColumn) return std::nullopt;
  QFont f = gridFont;
  if (!a.sDefaultFont.isEmpty()) f.setFamily(a.sDefaultFont);
  if (a.iDefaultFontSize > 0) f.setPointSize(a.iDefaultFontSize);
  return f;
}

ClassifyResult Classify(MapLegend& legend, sql::Connection& cn, const ClassifyInput& in) {
  legend.settings = in.settings;
  legend.themeShapeKind = in.themeShapeKind;
  legend.dataAreaCodes = in.dataAreaCodes;
  legend.loadDefaultPalette = in.loadDefaultPalette;
  legend.languageFont = in.languageFont;
  ClassifyResult r;
  r.outcome = legend.Apply(cn);
  r.minValue = legend.settings.minValue;
  r.maxValue = legend.settings.maxValue;
  switch (r.outcome) {
    case MapLegend::ApplyOutcome::Done: break;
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
    for (int c = 5; c < l.cols(); ++c) {
      if (l.symbolColumn(c) == LegendEditor::FillStyle) e.fillCode = l.cellText(row, c).toInt();
      if (l.symbolColumn(c) == LegendEditor::MarkerStyle) e.markerCode = l.cellText(row, c).toInt();
    }
    return e;
  };
  LayoutLegend out;
  for (int r = 1; r <= l.classCount(); ++r) out.classes.push_back(entry(r));
  if (l.rows() >= 3) out.missing = entry(l.rows() - 1);
  return out;
}

}  // namespace qv::mapwizard
