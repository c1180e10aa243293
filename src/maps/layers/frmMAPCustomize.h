// frmMAPCustomize: the modal "Customize Map" window over the map window's layers: the layer
// table, Add, Remove, Buffer, the draw order buttons, the style and width panels, Apply and OK.
// What each command does lives in LayerCustomizer; the window shows its state.
#pragma once

#include <QDialog>

#include <array>
#include <memory>

#include "maps/layers/LayerCustomizer.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qv {
class clsToolTip;
}

namespace qv::maps {

class frmMAPCustomize : public QDialog {
  Q_OBJECT

 public:
  explicit frmMAPCustomize(MapWindowLink link, QWidget* parent = nullptr);
  ~frmMAPCustomize() override;

  // Shows the window modally over the map window (through the responder, key "frmMAPCustomize").
  static void Show(const MapWindowLink& link);

  LayerCustomizer& logic() { return logic_; }

  // The layer table's press, as the grid's mouse event gives it (view pixels).
  void LVLayers_MouseDown(Qt::MouseButton button, QPoint at);
  void cmdAddLayers_Click();
  void cmdApply_Click();
  void cmdDone_Click();
  void cmdRemoveLayer_Click();
  void SSCmdPromoteLayer_Click();
  void SSCmdDemoteLayer_Click();
  void cmdOKWidth_Click();
  void cmdBuffer_Click();
  // Shows what the logic holds: the commands' states, the open panel, the selected layer.
  void Sync();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QGroupBox* frmLayers = nullptr;
  QTableView* LVLayers = nullptr;
  QPushButton* cmdAddLayers = nullptr;
  QPushButton* cmdRemoveLayer = nullptr;
  QPushButton* cmdBuffer = nullptr;
  QPushButton* SSCmdPromoteLayer = nullptr;
  QPushButton* SSCmdDemoteLayer = nullptr;
  QFrame* framCLayer = nullptr;
  QLabel* lblCLayer = nullptr;
  QPushButton* cmdApply = nullptr;
  QPushButton* cmdDone = nullptr;
  QFrame* frameWidth = nullptr;
  QLineEdit* txtBorderWidth = nullptr;
  QLabel* lblStyleSize = nullptr;
  QPushButton* cmdOKWidth = nullptr;
  std::array<QFrame*, 3> frameStyle{};  // point, line, polygon

  void BuildStylePanel(int which);
  void ShowPanel(QFrame* panel);
  void ApplySpans();

  LayerCustomizer logic_;
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv::maps
