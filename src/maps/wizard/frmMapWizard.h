// frmMapWizard: the modal map wizard over the data view's selection, on the wizard frame.
//
// Step 1 (Map Theme) classifies the theme (one indicator, unit and subgroup, the latest value of
// each selected area, in _MapData) into the legend grid, which the user edits in place; step 2
// (Map Options) holds the map's texts and fonts, the label field and the layout; step 3
// (Customize) shows the map, each area painted in its class's symbol, with the layer and export
// commands below it; step 4 (Preview) shows the map layout workbook; step 5 is the gallery's save
// dialog, handed the workbook as "M". The first
// showing runs the start sequence once (theme data, layers, decimals, the first Apply) under a
// progress bar (MapWizardStart decides its order and does its work; the window shows it); Pause
// stops a drawing under way. Closing by the user asks message "007"; the
// close releases the map, its layers and the map state, and nothing uses the window after it.
// What the wizard decides is worked out beside the window (MapWizardModel): the theme's texts and
// decimals, Apply, what each step shows and allows, the layout and the map's place, the theme
// layers' defaults, what an advanced theme choice changes and the layout's legend; the window
// gathers its controls into their inputs and shows what comes back.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/SelectionData.h"
#include "maps/display/LayerLoading.h"
#include "maps/display/ThemeSymbols.h"
#include "maps/layers/MapWindowLink.h"
#include "maps/wizard/MapData.h"
#include "maps/wizard/MapLegend.h"
#include "maps/wizard/MapWizardState.h"
#include "ui/WizardFrame.h"
#include "ui/WizardPreview.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
namespace qv::mapdisplay {
class MapTools;
}

namespace qv {
class clsToolTip;
class Hourglass;
}

namespace qv::mapcontrol {
class MapControl;
}

namespace qv::mapwizard {

struct AdvancedChoice;
struct ClassifyInput;
struct ClassifyResult;
struct ThemeTexts;
struct StartWork;
struct StartSink;
class StartSteps;
class ReloadSteps;
class frmMAPFrom_To;
class frmMAPSizeCustomize;
class frmMAPLabelCustomize;

class frmMapWizard : public ui::WizardFrame {
  Q_OBJECT

 public:
  // `filter`: the rows the data view leaves out.
  explicit frmMapWizard(const DataFilter& filter, QWidget* parent = nullptr);
  ~frmMapWizard() override;

  // Opens the wizard modally for the data view (through the responder, key "frmMapWizard").
  static void Open(QWidget* dataView, const DataFilter& filter);

  // What the wizard stands at, as its steps and dialogs have left it. The controls are the
  // window's own: a caller reaches them as the user does, by their object and accessible names.
  // The start has run whole: the legend is shown, classified, on its editing mode.
  bool Started() const { return bFormActivated; }
  // The theme (indicator, subgroup, unit, base map) the map shows.
  const MapTheme& Theme() const { return theme; }
  // The theme layers' shape kind (polygons, points or both), once they are loaded.
  int ThemeShapeKind() const { return lThemeShapeKind; }
  // The layout the map is placed and printed in: "Square", "Vertical" or "Horizontal".
  const QString& MapLayout() const { return sMapLayout; }
  // The theme layers' label settings are current (made at step 3 or in the layer dialogs); a
  // new label field or label font makes them again at the next Next of step 2.
  bool LabelSettingsCurrent() const { return LayersCustomized; }
  // The map's labels are on (the tool bar's label button, or the layer dialogs).
  bool LabelsShown() const { return ShowLayerLabels; }
  // The labels show each area's advanced label text, of these fields in label order.
  bool AdvancedLabels() const { return UseAdvancedLabels; }
  const std::vector<maps::AdvancedField>& AdvancedLabelFields() const { return lv1; }
  // A theme reload of the advanced dialog is reading the new theme's values beside the window;
  // Esc or Cancel stops it, leaving the theme as it was.
  bool Reloading() const { return reloading_; }

  // Escape stops a theme reload under way; otherwise it asks as Cancel does.
  void reject() override;

 protected:
  bool ValidateStep(int step) override;
  bool PrepareStep(int step) override;
  void DisplayStep(int step) override;
  void LeaveBack(int step) override;
  bool PrepareHandOff(GalleryHandOff& handOff) override;
  void ReleaseWork() override;
  void ArrangeControls() override;
  void showEvent(QShowEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The theme and the window's state.
  MapTheme theme;
  MapFileTable& vMapData;  // the map subsystem's (MapWizardShared), emptied at the close
  bool ShowLayerLabels = false;
  bool bFormActivated = false;
  bool bLoadDefaultPalette = true;
  bool bStopDrawing = false;
  bool bUnloading = false;
  bool LayersCustomized = false;   // the per-layer label settings are current (no defaults at step 2)
  bool UseAdvancedLabels = false;  // labels show each area's advanced label text
  std::vector<maps::AdvancedField> lv1;  // the advanced label fields chosen, in label order
  bool bResetLayerArrays = true;   // the per-layer settings are made afresh at the next defaults
  bool bLabelFontMode = false;     // the label font button's dialog is open
  QString sMapLayout = QStringLiteral("Square");  // "Square", "Vertical" or "Horizontal"
  int lThemeShapeKind = 0;
  QString sMapsFolder;
  MissingSymbol missing;  // lMissingColor, iMissingPStyle, iMissingStyle, iMissingSize

  // What the layer and label dialogs reach of this window.
  maps::MapWindowLink LayerLink();

  // The classification: the settings boxes into the legend, the legend into the grid.
  void cmdApply_Click();
  // Apply's input: the settings boxes as typed, the theme layers and the legend's font.
  ClassifyInput ApplyInput() const;
  // An Apply's outcome: the box that says why it was refused, or the grid's columns sized to
  // the new classes.
  void ShowClassified(const ClassifyResult& result);
  void cmdSmoothColors_Click();
  // The mouse press on the legend grid (row and column as the grid numbers them, row 0 the
  // header); `right` for the right button.
  void grdClassBreaks_MouseDown(int row, int col, bool right);
  // The legend into _MapData and the map's data layers repainted from it.
  void SaveData();
  // Closes the preview's workbook, saving it; a save that fails is told, named by `procedure`.
  void ClosePreview(const QString& procedure);
  // The map as a project of the desktop GIS, with the dBase table of its data, where the user says.
  void cmdExport_Click();
  // The font dialog over `font` (changed in place); in label-font mode it also offers the
  // colour, which becomes the label sample's text colour.
  void SetFont(QFont& font, std::optional<QColor> colour = std::nullopt);
  // The default symbol style and label settings of each theme layer ("Data").
  void SetLayerDefaults();
  // The map placed on the Customize panel by the layout (or filling it when maximised).
  void PlaceMap();
  // Builds the map layout workbook of the Preview step and shows it; false (after saying why)
  // when none was made, and the wizard stays on the map.
  bool PrintMap();
  // The layers' labels again from their label settings (after these or the theme change).
  void RenderLabels();
  // The data layers drawn from _MapData as the layers now lie, the legend naming the hatch.
  void RenderTheme();

  // The controls (named as the window's design names them).
  std::array<QWidget*, 4> Frame{};
  QGroupBox* frmRange = nullptr;
  QLabel* lblMoBreak = nullptr;
  QLabel* lblNoBreaks = nullptr;
  QLabel* lblDecimal = nullptr;
  QLabel* lblMin = nullptr;
  QLabel* lblMax = nullptr;
  QLabel* lblLTitle = nullptr;
  QLabel* lblMTitle = nullptr;
  QLabel* lblMSubTitle = nullptr;
  QLabel* lblDisclaimer = nullptr;
  QPushButton* cmdAdvanced = nullptr;
  QWidget* picSchemeButtons = nullptr;
  QPushButton* SSCmdSavePalette = nullptr;
  QPushButton* SSCmdLoadPalette = nullptr;
  QComboBox* cboBBreak = nullptr;
  QLineEdit* txtBreakCount = nullptr;
  QLineEdit* txtDec = nullptr;
  QLineEdit* txtMinValue = nullptr;
  QLineEdit* txtMaxValue = nullptr;
  QPushButton* cmdApply = nullptr;
  QTableView* grdClassBreaks = nullptr;
  QLineEdit* txtLegendTitle = nullptr;
  QPushButton* cmdSmoothColors = nullptr;
  QLineEdit* txtMapTitle = nullptr;
  QLineEdit* txtMapSubTitle = nullptr;
  QPlainTextEdit* txtDisclaimer = nullptr;
  QComboBox* cmbLabelField = nullptr;
  QPushButton* cmdLegendTitleFont = nullptr;
  QPushButton* cmdMapTitleFont = nullptr;
  QPushButton* cmdMapSubTitleFont = nullptr;
  QPushButton* cmdDisclaimerFont = nullptr;
  QPushButton* cmdLabelFont = nullptr;
  QPushButton* cmdAdvField = nullptr;    // the advanced labels dialog
  QPushButton* SSCmdCustomize = nullptr;  // the layer dialog, under the map
  QGroupBox* framLabels = nullptr;
  QLabel* lblField = nullptr;
  QLabel* lblMapLabelPreview = nullptr;
  QGroupBox* FramLayout = nullptr;
  std::array<QPushButton*, 3> SSRibLayout{};  // Square, Tall, Wide: one pressed at a time
  mapcontrol::MapControl* Map1 = nullptr;
  // Under the map on the Customize panel: the commands of that step (layers, export, tools).
  QWidget* picMapOptions = nullptr;
  mapdisplay::MapTools* tools = nullptr;  // the map tool bar, in the commands under the map
  QPushButton* cmdExport = nullptr;       // the export as a GIS project; never while map files are kept marked
  ui::WizardPreview* fraExcel = nullptr;  // the Preview panel's frame: the layout workbook

  // The start: its parts one at a time, each at its own turn of the event loop, the theme's
  // values read on the worker meanwhile; closing the window stops it between two parts, and
  // stops the read.
  void StartSequence();
  void StartNextPart();
  // The theme's values read from `input` on the worker (here, without one), handed to `take` on
  // this thread; `stopped` instead when the user stopped the read (StopReload). Nothing follows
  // once the window closes, which stops the read.
  void ReadThemeBeside(ThemeValues input, std::function<void(ThemeValues)> take,
                       std::function<void()> stopped = nullptr);
  void StartFinished();
  void SetWizardCaptions();
  void NameControls();  // the accessible names, from the captions
  void SetToolBarToolTips();
  void SSRibLayout_Click(int index);
  void InitWizard();
  void ApplyCheck();  // txtMaxValue_Change: Apply enabled while a setting differs
  void SettingsToLegend();
  void SettingsFromLegend();
  void StoreAppliedSettings();
  void ShowStylePicker(int row, int col, bool marker);
  void SavePalleteLabel();
  void cmdAdvanced_Click();
  // The theme and base map chosen in the advanced dialog: new theme data and classes when the
  // theme changed, the map's layers loaded again when anything did.
  void ApplyAdvancedTheme(const AdvancedChoice& choice);
  // The theme's texts into the legend title, map title and subtitle boxes.
  void ShowThemeTexts(const ThemeTexts& texts);
  // What the start and the advanced theme's reload work on, and how the window shows what they
  // give back.
  StartWork Work();
  StartSink Sink();
  // The advanced theme's reload: the new theme's values read on the worker, then the rest here.
  void ReadReloadBeside();
  void FinishReload();
  void SetReloading(bool on);
  void StopReload();
  void SSCmdLoadPalette_Click();

  DataFilter filter_;
  std::unique_ptr<MapLegend> legend_;
  std::unique_ptr<mapdisplay::LayerLoader> loader_;
  std::unique_ptr<clsToolTip> oToolTip;
  // The legend's cell dialogs, made on first use and kept.
  frmMAPFrom_To* fromTo_ = nullptr;
  frmMAPSizeCustomize* sizeDialog_ = nullptr;
  frmMAPLabelCustomize* labelDialog_ = nullptr;
  bool starting_ = false;
  std::unique_ptr<StartSteps> start_;  // while the start runs
  std::unique_ptr<Hourglass> startWait_;
  bool reading_ = false;               // the theme's values are read on the worker
  bool readStopped_ = false;           // the user stopped that read
  std::unique_ptr<ReloadSteps> reload_;  // while an advanced theme's reload runs
  std::unique_ptr<Hourglass> reloadWait_;
  bool reloading_ = false;       // its read runs on the worker
  bool reloadNewTheme_ = false;
  bool nextWasEnabled_ = true;
  bool syncing_ = false;
};

}  // namespace qv::mapwizard
