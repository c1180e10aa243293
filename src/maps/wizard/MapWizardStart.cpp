#include "maps/wizard/MapWizardStart.h"

#include "core/ErrorReport.h"
#include "maps/display/LayerLoading.h"
#include "maps/display/ThemeSymbols.h"

namespace qv::mapwizard {

bool RunStart(StartWork& work, const StartSink& sink) {
  auto progress = [&](int percent) {
    if (sink.progress) sink.progress(percent);
  };
  auto goOn = [&] { return !sink.goOn || sink.goOn(); };
  auto show = [](const auto& f, const auto&... args) {
    if (f) f(args...);
  };

  progress(0);
  if (!goOn()) return false;
  show(sink.showCaptions);
  progress(15);
  show(sink.showFirstStep);
  progress(25);
  if (!goOn()) return false;

  // The theme and its values; a failure is told and the start goes on with what was read.
  const Error data = Get_Data(work.cn, work.theme, work.filter, work.mapsFolder, work.maps);
  if (!data.ok()) ReportError(data.code, data.description, QStringLiteral("Get_Data"));
  show(sink.showThemeTexts, TextsOfTheme(work.theme));
  progress(50);
  if (!goOn()) return false;

  QString dataMap = work.theme.BaseMapFile;
  work.themeShapeKind = work.loader.LoadLayers(mapdisplay::kDataTag, work.maps, dataMap);
  work.theme.BaseMapFile = dataMap;
  progress(70);
  if (!goOn()) return false;

  if (const std::optional<ThemeDecimals> d = DecimalsOfTheme(work.cn)) {
    show(sink.showDecimals, *d);
    work.legend.decimalsApplied = d->applied;
  }
  progress(90);
  if (!goOn()) return false;

  // The first Apply classifies the theme as the map draws it, in the default palette's colours.
  ClassifyInput in;
  in.settings = work.legend.settings;
  if (sink.applyInput) in = sink.applyInput();
  in.themeShapeKind = work.themeShapeKind;
  in.dataAreaCodes = DataAreaCodes(work.layers);
  in.loadDefaultPalette = true;
  const ClassifyResult classified = Classify(work.legend, work.cn, in);
  show(sink.showClassified, classified);
  show(sink.showTips);
  progress(99);
  if (!goOn()) return false;

  // From here the user edits the legend: an edited bound moves its neighbours, and Apply keeps
  // the colours the legend has.
  work.legend.loadDefaultPalette = false;
  work.legend.settings = sink.applyInput ? sink.applyInput().settings : work.legend.settings;
  work.legend.settings.method = StartedMethod();
  work.legend.StoreAppliedSettings();
  work.loader.firstLayerLoad = false;
  return true;
}

}  // namespace qv::mapwizard
