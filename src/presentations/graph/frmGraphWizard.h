// frmGraphWizard: the modal graph wizard over the data view's selection.
//
// Four steps: the fields on the X and Y axes (with layout files), the sort and format options,
// the preview of the graph workbook with its chart, and the hand-off to the gallery's save
// dialog. Next from the options builds the workbook (GraphWorkbook.h) and asks the chart
// dialog for the chart; a build that fails keeps the wizard on the options step and says why.
// Closing by the user (Cancel, Esc, the close box) asks message "007" first; closing after the
// gallery took the graph asks nothing. The shared spreadsheet host holds the previewed workbook
// from the preview until the wizard leaves it.
#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

#include "presentations/graph/GraphFields.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;

namespace qv {
class PanelStatusBar;
class clsToolTip;
namespace sheet {
class SheetView;
}
namespace ui {
class KeyedListView;
}
}  // namespace qv

namespace qv::graph {

class frmGraphWizard : public QDialog {
  Q_OBJECT

 public:
  // `filter`: the data view's conditions over "Data AS D" (" AND ..." or empty).
  explicit frmGraphWizard(const QString& filter, QWidget* parent = nullptr);
  ~frmGraphWizard() override;

  // Opens the wizard modally for the data view (through the responder, key "frmGraphWizard").
  static void Open(QWidget* dataView, const QString& filter);

  // State of the window.
  int iWizardStep = 1;
  bool bGraphReady = true;
  QString sGraphBaseName = QStringLiteral("Graph");
  QString sGraphFile;
  QString sChartRangeStart, sChartRangeEnd;
  int iSortOrder = 1;
  bool bFormatTable = false;

  // The fields as the three lists hold them.
  AxisPlacement Placement() const;
  QStringList XKeys() const;
  QStringList YKeys() const;

  // The steps and buttons.
  void SetStep();
  void CmdNext_Click();
  void CmdBack_Click();
  void CmdCancel_Click();
  bool ConfirmCancel();
  void CmdReset_Click();
  void CmdSave_Click();
  void CmdLoad_Click();
  void SSCmdSort_Click();
  // Refills the three lists from `placement`.
  void ShowPlacement(const AxisPlacement& placement);
  // Reads a layout file into the axes; false, leaving them as they are, when it cannot be read.
  bool LoadLayout(const QString& path);
  // Moves the selected item of `source` to the end of `target`.
  void MoveSelectedItem(ui::KeyedListView* source, ui::KeyedListView* target);

  // The controls (named as the window's design names them).
  std::array<QFrame*, 3> Frame{};
  QSplitter* SSSplitter = nullptr;
  ui::KeyedListView* LVAvailable = nullptr;
  ui::KeyedListView* LVXAxis = nullptr;
  ui::KeyedListView* LVYAxis = nullptr;
  ui::KeyedListView* LVDetails = nullptr;
  QFrame* picLoadSettings = nullptr;
  QPushButton* CmdReset = nullptr;
  QPushButton* CmdSave = nullptr;
  QPushButton* CmdLoad = nullptr;
  QFrame* picStep2 = nullptr;
  QGroupBox* FrameSort = nullptr;
  QCheckBox* chkSort = nullptr;
  QToolButton* SSCmdSort = nullptr;
  QGroupBox* fraFormat = nullptr;
  QCheckBox* chkFormatTable = nullptr;
  QFrame* fraExcel = nullptr;
  sheet::SheetView* excelView = nullptr;
  QFrame* framCBNS = nullptr;
  QFrame* picNavigationButtons = nullptr;
  QPushButton* CmdFinish = nullptr;
  QPushButton* CmdNext = nullptr;
  QPushButton* CmdBack = nullptr;
  QPushButton* CmdCancel = nullptr;
  PanelStatusBar* StatusBar1 = nullptr;
  QProgressBar* PB_Main = nullptr;
  QProgressBar* PB_Child = nullptr;

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Initialize();
  void SetControlCaptions();
  void ApplyToolTips();
  void ArrangeControls();
  void FitListHeaders();
  void CloseWizard(int result);
  void ShowXLS();
  bool ShowPreview();
  bool HandToGallery();
  void SetSortPicture();
  QString Caption(int step) const;

  QString filter_;
  bool closingByProgram_ = false;
  int rowFields_ = 0;  // row-heading columns of the built table
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv::graph
