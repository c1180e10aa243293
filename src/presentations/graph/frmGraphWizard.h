// frmGraphWizard: the modal graph wizard over the data view's selection, on the wizard frame.
//
// Four steps: the fields on the X and Y axes (with layout files), the sort and format options,
// the preview of the graph workbook with its chart, and the hand-off to the gallery's save
// dialog. Next from the options builds the workbook (GraphWorkbook.h) and asks the chart
// dialog for the chart; a build that fails keeps the wizard on the options step and says why.
// Closing by the user (Cancel, Esc, the close box) asks message "007" first; closing after the
// gallery took the graph asks nothing. The shared spreadsheet host holds the previewed workbook
// from the preview until the wizard leaves it.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "presentations/graph/GraphFields.h"
#include "presentations/graph/GraphWorkbook.h"
#include "ui/StepWork.h"
#include "ui/WizardFrame.h"
#include "ui/WizardPreview.h"

class QCheckBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QObject;
class QProgressBar;
class QPushButton;
class QSplitter;
class QToolButton;

namespace qv {
class clsToolTip;
namespace sheet {
class SheetView;
class Workbook;
}  // namespace sheet
namespace ui {
class KeyedListView;
}
}  // namespace qv

namespace qv::graph {

class frmGraphWizard : public ui::WizardFrame {
  Q_OBJECT

 public:
  // `filter`: the rows the data view leaves out.
  explicit frmGraphWizard(const DataFilter& filter, QWidget* parent = nullptr);
  ~frmGraphWizard() override;

  // Opens the wizard modally for the data view (through the responder, key "frmGraphWizard").
  static void Open(QWidget* dataView, const DataFilter& filter);

  // The graph's workbook as last built (its full path); empty before a build.
  QString GraphFile() const { return sGraphFile; }
  // Whether the graph built is ready to chart: false while a build failed or was refused.
  bool GraphReady() const { return bGraphReady; }
  // The order the sort button stands at: 1 ascending, 2 descending.
  int SortOrder() const { return iSortOrder; }
  // The most elements the graph's workbook may hold; a graph beyond it is refused at Next from
  // the options (by default what the preview reads of a file).
  void SetMostCells(qint64 cells) { mostCells = cells; }

  // The fields as the three lists hold them.
  AxisPlacement Placement() const;
  QStringList XKeys() const;
  QStringList YKeys() const;

 protected:
  bool ValidateStep(int step) override;
  bool PrepareStep(int step) override;
  bool EnterStep(int step) override;
  void DisplayStep(int step) override;
  void LeaveBack(int step) override;
  bool PrepareHandOff(GalleryHandOff& handOff) override;
  void ReleaseWork() override;
  void StopStepWork() override;
  void ArrangeControls() override;
  // A list's heading follows the list's own size, which its splitter settles after the window's.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The buttons of the steps.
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

  // State of the window.
  bool bGraphReady = true;
  QString sGraphBaseName = QStringLiteral("Graph");
  QString sGraphFile;
  QString sChartRangeStart, sChartRangeEnd;
  int iSortOrder = 1;
  bool bFormatTable = false;
  // The most elements the graph's workbook may hold: what its preview reads of a file. A graph
  // beyond it is refused at Next from the options ("GRAPH TOO LARGE"), before anything is written,
  // and so is a chart that would take it beyond, once chosen.
  qint64 mostCells = sheet::XlsxLimits{}.maxElements;

  // The controls (named as the window's design names them).
  std::array<QWidget*, 3> Frame{};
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
  ui::WizardPreview* fraExcel = nullptr;
  sheet::SheetView* excelView = nullptr;
  QProgressBar* PB_Child = nullptr;

  void Initialize();
  void SetControlCaptions();
  void ApplyToolTips();
  void FitListHeaders();
  void FitListHeader(ui::KeyedListView* lv);
  // Next from the options, beside the window: the build of the graph workbook on the read
  // worker (ShowXLS), then on the window's thread the chart dialog over the built table, then the
  // chart and the file's save on the worker again (FinishPreview); the preview shows the finished
  // workbook once it has arrived (ShowPreview). A stop at any stage leaves no workbook and the
  // wizard on its options; where no worker is free each stage runs here instead.
  void ShowXLS();
  // Takes the build's outcome: true when the workbook is ready to chart; otherwise the user has
  // been told why (or the wizard closed, for want of its template).
  bool Built(const GraphBuildResult& r);
  void ApplyBuild(const GraphBuildResult& r);
  void FinishPreview();
  bool ShowPreview();
  // Starts a stage on the worker; false when the worker refused it (the stage then runs here).
  bool StartBeside(sql::ReadWorker::Job job, std::function<void(const ui::StepWork::Outcome&)> done);
  // The preparation of the preview has ended, beside the window or within Next.
  void EndPreparation(bool ready);
  // The work was stopped: `file`, when made, goes, and the wizard stays on its options, saying so.
  void WorkStopped(const QString& file);
  void SetSortPicture();

  DataFilter filter_;
  int rowFields_ = 0;  // row-heading columns of the built table
  qint64 graphCells_ = 0;  // the built workbook's elements without a chart (GraphWorkbookCells)
  bool prepared_ = false;  // the preview's preparation ended ready within Next
  ui::StepWork* work_ = nullptr;         // the build running on the worker, a child of the window
  std::unique_ptr<sheet::Workbook> built_;  // the workbook built (then finished), until the preview takes it
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv::graph
