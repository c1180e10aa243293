// The map wizard's start, apart from its window: what the wizard does once, when it first
// shows, in its order and with how far it has come. It settles the theme and fills _MapData from
// the selection, loads the theme's map layers, reads the decimals of the values, classifies the
// theme into the legend with the default palette's colours, and leaves the legend on its editing
// mode with those settings applied. A theme or base map chosen in the advanced theme dialog is
// loaded again the same way (ReloadTheme).
//
// The start works on what the window owns (StartWork) and tells the window, through a sink,
// how far it has come and what it has to show; the window shows the progress, its captions and
// boxes and the legend. The window runs the parts one at a time (StartSteps), its event loop
// turning between them and while the theme's values are read beside it; a test runs the start
// at once (RunStart) with a map control of its own and a sink that records, without the window.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "maps/wizard/MapData.h"
#include "maps/wizard/MapWizardModel.h"

namespace qv {
struct DataFilter;
}
namespace qv::sql {
class Connection;
}
namespace qv::mapdisplay {
class LayerLoader;
}
namespace qv::mapcontrol {
class MapLayers;
}

namespace qv::mapwizard {

// What the start reads and fills: the window's, for as long as it is open.
struct StartWork {
  sql::Connection& cn;
  const DataFilter& filter;         // the rows the data view leaves out
  const QString& mapsFolder;
  MapTheme& theme;                  // settled from the first data row
  MapFileTable& maps;               // the map files of the selected area levels
  mapdisplay::LayerLoader& loader;  // loads the theme's layers onto `layers`
  mapcontrol::MapLayers& layers;
  MapLegend& legend;
  int& themeShapeKind;              // the theme layers' shape kind, once they are loaded
};

// How the window follows the start. Each function is called at its turn, in the start's order;
// one left empty is done without.
struct StartSink {
  // How far the start has come, 0 to 99; the window ends the progress once the start is done.
  std::function<void(int percent)> progress;
  // Between the start's parts the window's events get a turn: false when the window was closed
  // meanwhile, and the start stops there, touching nothing of StartWork any more.
  std::function<bool()> goOn;
  std::function<void()> showCaptions;   // the window's texts in the user's language
  std::function<void()> showFirstStep;  // the first step's page and caption
  std::function<void(const ThemeTexts&)> showThemeTexts;
  std::function<void(const ThemeDecimals&)> showDecimals;  // only when the values have decimals
  // The settings boxes and the legend's language font, as Apply gathers them; the start adds
  // the theme layers, their area codes and the default palette.
  std::function<ClassifyInput()> applyInput;
  // The first Apply's outcome, which the window shows as an Apply of the user's.
  std::function<void(const ClassifyResult&)> showClassified;
  std::function<void()> showTips;  // the tool tips, once the legend is made
};

// The start, part after part, for a window that runs each part at its own turn of the event
// loop: the theme's values, the one long read, are read beside it (ReadThemeValues, on a
// connection of their own) and handed in before the part that writes and shows them. Nothing of
// StartWork is touched between two parts, so a window closed at any turn simply runs no more.
class StartSteps {
 public:
  StartSteps(const StartWork& work, const StartSink& sink) : work_(work), sink_(sink) {}

  // The next part needs the theme's values first: read them from ReadInput and hand them in.
  bool ReadsFirst() const { return part_ == kReadPart && !read_; }
  // What the read starts from: the theme as it stands.
  ThemeValues ReadInput() const;
  void TakeRead(ThemeValues values);
  // Runs the next part, on the window's thread (not while ReadsFirst).
  void Step();
  // Every part has run: the legend is on its editing mode.
  bool Done() const { return part_ > kLastPart; }

 private:
  static constexpr int kReadPart = 2;
  static constexpr int kLastPart = 6;
  StartWork work_;
  StartSink sink_;
  int part_ = 0;
  std::optional<ThemeValues> read_;
};

// Runs the start at once on StartWork's connection, asking the sink's goOn between two parts:
// true when it went through, false when the window closed on the way.
bool RunStart(StartWork& work, const StartSink& sink);

// A choice of the advanced theme dialog, as planned (PlanAdvancedTheme): the map files become
// the plan's; when the layers are to load again, the theme becomes the plan's, a new theme's data
// is read and its texts shown, the map's layers are loaded afresh, the decimals are read again,
// and a new theme is classified with its range taken from its data. The sink's progress and
// turns are not used; the window then shows the legend on the map. True when the layers were
// loaded again. Reads at once on StartWork's connection (ReloadSteps, with the read done here).
bool ReloadTheme(StartWork& work, const AdvancedThemePlan& plan, const StartSink& sink);

// The reload, split for a window that reads the new theme's values beside it: the one long read
// (ReadThemeValues, on a connection of its own) comes first and is handed in; nothing of
// StartWork is touched before Finish, so a read that is stopped and never handed in leaves the
// theme, its map files, _MapData, the layers and the legend as they were.
class ReloadSteps {
 public:
  ReloadSteps(const StartWork& work, AdvancedThemePlan plan, const StartSink& sink)
      : work_(work), plan_(std::move(plan)), sink_(sink) {}

  // The new theme's values are to be read first: read them from ReadInput and hand them in.
  bool ReadsFirst() const { return plan_.reloadLayers && plan_.newTheme && !read_; }
  // What the read starts from: the plan's theme.
  ThemeValues ReadInput() const;
  void TakeRead(ThemeValues values);
  // The rest of ReloadTheme, on the window's thread (not while ReadsFirst); runs once.
  bool Finish();

 private:
  StartWork work_;
  AdvancedThemePlan plan_;
  StartSink sink_;
  std::optional<ThemeValues> read_;
  bool finished_ = false;
};

}  // namespace qv::mapwizard
