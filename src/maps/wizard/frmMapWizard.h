// frmMapWizard: the modal map wizard over the data view's selection, on the wizard frame.
//
// Step 1 classifies the theme (one indicator, unit and subgroup, the latest value of each
// selected area, in _MapData) into the legend grid, which the user edits in place; step 2 holds
// the map's texts; step 3 shows the map, each area painted in its class's symbol. The first
// showing runs the start sequence once (theme data, layers, decimals, the first Apply) under a
// progress bar; Pause stops a drawing under way. Closing by the user asks message "007"; the
// close releases the map, its layers and the map state, and nothing uses the window after it.
#pragma once

#include <QString>

#include <array>
#include <memory>

#include "maps/display/LayerLoading.h"
#include "maps/display/ThemeSymbols.h"
#include "maps/wizard/MapData.h"
#include "maps/wizard/MapLegend.h"
#include "ui/WizardFrame.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace qv::mapcontrol {
class MapControl;
}

namespace qv::mapwizard {

class frmMapWizard : public ui::WizardFrame {
  Q_OBJECT

 public:
  // `filter`: the data view's conditions (" AND ..." or empty).
  explicit frmMapWizard(const QString& filter, QWidget* parent = nullptr);
  ~frmMapWizard() override;

  // Opens the wizard modally for the data view (through the responder, key "frmMapWizard").
  static void Open(QWidget* dataView, const QString& filter);

  // The theme and the window's state.
  MapTheme theme;
  MapFileTable vMapData;
  bool ShowLayerLabels = false;
  bool bFormActivated = false;
  bool bLoadDefaultPalette = true;
  bool bStopDrawing = false;
  bool bUnloading = false;
  int lThemeShapeKind = 0;
  QString sMapsFolder;
  MissingSymbol missing;  // lMissingColor, iMissingPStyle, iMissingStyle, iMissingSize
  MapLegend& legend() { return *legend_; }

  // The classification: the settings boxes into the legend, the legend into the grid.
  void cmdApply_Click();
  void cmdSmoothColors_Click();
  // The mouse press on the legend grid (row and column as the grid numbers them, row 0 the
  // header); `right` for the right button.
  void grdClassBreaks_MouseDown(int row, int col, bool right);
  // The legend into _MapData and the map's data layers repainted from it.
  void SaveData();

  // The controls (named as the window's design names them).
  std::array<QWidget*, 4> Frame{};
  QGroupBox* frmRange = nullptr;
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
  mapcontrol::MapControl* Map1 = nullptr;
  QLabel* fraExcel = nullptr;

 protected:
  bool PrepareStep(int step) override;
  void SetButtons(int step) override;
  void ReleaseWork() override;
  void ArrangeControls() override;
  void showEvent(QShowEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void StartSequence();
  void InitWizard();
  void ApplyCheck();  // txtMaxValue_Change: Apply enabled while a setting differs
  void SettingsToLegend();
  void SettingsFromLegend();
  void StoreAppliedSettings();
  void ShowStylePicker(int row, int col, bool marker);
  qint64 DataRecordTotal() const;

  QString filter_;
  std::unique_ptr<MapLegend> legend_;
  std::unique_ptr<mapdisplay::LayerLoader> loader_;
  bool starting_ = false;
  bool syncing_ = false;
};

}  // namespace qv::mapwizard
