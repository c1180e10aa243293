#include "maps/wizard/MapWizardStart.h"

#include "core/ErrorReport.h"
#include "core/MessageKinds.h"
#include "maps/display/LayerLoading.h"
#include "maps/display/ThemeSymbols.h"

namespace qv::mapwizard {

namespace {

template <typename F, typename... Args>
void Show(const F& f, const Args&... args) {
  if (f) f(args...);
}

void LoadThemeLayers(StartWork& work) {
  QString dataMap = work.theme.BaseMapFile;
  work.themeShapeKind = work.loader.LoadLayers(mapdisplay::kDataTag, work.maps, dataMap);
  work.theme.BaseMapFile = dataMap;
}

void ReadDecimals(StartWork& work, const StartSink& sink) {
  if (const std::optional<ThemeDecimals> d = DecimalsOfTheme(work.cn)) {
    Show(sink.showDecimals, *d);
    work.legend.decimalsApplied = d->applied;
  }
}

// The theme's data that cannot be read or written into _MapData, told in words with the
// database's reason; the start goes on with what the table holds.
void TellThemeNotRead(const Error& data) {
  if (data.ok()) return;
  ReportFailure({data, QStringLiteral("Get_Data"), QStringLiteral("MAP THEME NOT READ"), msg::kExclamation,
                 data.description});
}

// Apply as the window gathers it, over the theme layers as loaded.
ClassifyInput ApplyInputOf(const StartWork& work, const StartSink& sink) {
  ClassifyInput in;
  in.settings = work.legend.settings;
  if (sink.applyInput) in = sink.applyInput();
  in.themeShapeKind = work.themeShapeKind;
  in.dataAreaCodes = DataAreaCodes(work.layers);
  return in;
}

}  // namespace

ThemeValues StartSteps::ReadInput() const {
  ThemeValues values;
  values.theme = work_.theme;
  return values;
}

void StartSteps::TakeRead(ThemeValues values) { read_ = std::move(values); }

void StartSteps::Step() {
  if (Done() || ReadsFirst()) return;
  StartWork& work = work_;
  const StartSink& sink = sink_;
  auto progress = [&](int percent) {
    if (sink.progress) sink.progress(percent);
  };
  switch (part_++) {
    case 0:
      progress(0);
      break;
    case 1:
      Show(sink.showCaptions);
      progress(15);
      Show(sink.showFirstStep);
      progress(25);
      break;
    case kReadPart: {
      const Error data = WriteThemeValues(work.cn, *read_, work.theme, work.mapsFolder, work.maps);
      read_.reset();
      TellThemeNotRead(data);
      Show(sink.showThemeTexts, TextsOfTheme(work.theme));
      progress(50);
      break;
    }
    case 3:
      LoadThemeLayers(work);
      progress(70);
      break;
    case 4:
      ReadDecimals(work, sink);
      progress(90);
      break;
    case 5: {
      // The first Apply classifies the theme as the map draws it, in the default palette's colours.
      ClassifyInput in = ApplyInputOf(work, sink);
      in.loadDefaultPalette = true;
      const ClassifyResult classified = Classify(work.legend, work.cn, in);
      Show(sink.showClassified, classified);
      Show(sink.showTips);
      progress(99);
      break;
    }
    case kLastPart:
      // From here the user edits the legend: an edited bound moves its neighbours, and Apply keeps
      // the colours the legend has.
      work.legend.loadDefaultPalette = false;
      work.legend.settings = sink.applyInput ? sink.applyInput().settings : work.legend.settings;
      work.legend.settings.method = StartedMethod();
      work.legend.StoreAppliedSettings();
      work.loader.firstLayerLoad = false;
      break;
  }
}

bool RunStart(StartWork& work, const StartSink& sink) {
  StartSteps steps(work, sink);
  for (;;) {
    if (steps.ReadsFirst()) {
      ThemeValues values = steps.ReadInput();
      ReadThemeValues(work.cn, work.filter, values);
      steps.TakeRead(std::move(values));
    }
    steps.Step();
    if (steps.Done()) return true;
    if (sink.goOn && !sink.goOn()) return false;
  }
}

bool ReloadTheme(StartWork& work, const AdvancedThemePlan& plan, const StartSink& sink) {
  ReloadSteps steps(work, plan, sink);
  if (steps.ReadsFirst()) {
    ThemeValues values = steps.ReadInput();
    ReadThemeValues(work.cn, work.filter, values);
    steps.TakeRead(std::move(values));
  }
  return steps.Finish();
}

ThemeValues ReloadSteps::ReadInput() const {
  ThemeValues values;
  values.theme = plan_.theme;
  return values;
}

void ReloadSteps::TakeRead(ThemeValues values) { read_ = std::move(values); }

bool ReloadSteps::Finish() {
  if (finished_ || ReadsFirst()) return false;
  finished_ = true;
  StartWork& work = work_;
  const StartSink& sink = sink_;
  work.maps = plan_.maps;
  if (!plan_.reloadLayers) return false;
  work.theme = plan_.theme;
  if (plan_.newTheme) {
    // The read's theme and rows written as Get_Data writes them.
    const Error data = WriteThemeValues(work.cn, *read_, work.theme, work.mapsFolder, work.maps);
    read_.reset();
    TellThemeNotRead(data);
    Show(sink.showThemeTexts, TextsOfTheme(work.theme));
  }
  // The removed layers' files stay: nothing is deleted by name or pattern here.
  while (work.layers.count() > 0) work.layers.remove(work.layers.count() - 1);
  LoadThemeLayers(work);
  ReadDecimals(work, sink);
  if (plan_.newTheme) {
    // The range comes from the new data.
    work.legend.themeChanged = true;
    Show(sink.showClassified, Classify(work.legend, work.cn, ApplyInputOf(work, sink)));
    work.legend.themeChanged = false;
  }
  return true;
}

}  // namespace qv::mapwizard
