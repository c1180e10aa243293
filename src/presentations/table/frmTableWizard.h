// The table wizard: the modal window in which the user turns the selection into a table.
//
// Four steps over three pages, on the wizard frame: the row and column fields (step 1), the
// table's texts, fonts, sorting, style and colour coding (step 2), the finished workbook in a live
// preview (step 3), and the gallery's save dialog (step 4, no page of its own). Next only goes on
// when the work of leaving a step succeeded; a failure keeps the wizard on its step and tells the
// user why. The workbook itself is made by the table workbook maker registered with TableQuery.h.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "presentations/table/TableQuery.h"
#include "ui/WizardFrame.h"
#include "ui/WizardPreview.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QWidget;

namespace qv {
class clsToolTip;
namespace sheet {
class SheetView;
class Workbook;
}  // namespace sheet
namespace ui {
class KeyedListView;
class StepWork;
class WizardPreview;
}
}  // namespace qv

namespace qv::table {

class frmTableWizard : public ui::WizardFrame {
  Q_OBJECT

 public:
  // `dataFilter`: the rows the data view leaves out.
  explicit frmTableWizard(QWidget* owner = nullptr, const DataFilter& dataFilter = {});
  ~frmTableWizard() override;

  // Makes the wizard over the data view and shows it modally (responder key
  // "frmTableWizard"); returns when it has closed.
  static void ShowWizard(QWidget* dataView, const DataFilter& dataFilter);

  // Captions' tips in the interface language, the colour panel's too once it exists.
  void SetToolTipParam();

  // --- Layout --------------------------------------------------------------------------------
  void ResizeWizardControls();

  // What the table workbook is built from, as the window stands.
  TableBuildRequest BuildRequest() const;
  sheet::Workbook* PreviewWorkbook() const { return workbook_.get(); }
  // The colour coding of the table: the ranges of each indicator and the table colours.
  ColorCoding& Coding() { return coding_; }
  // Reads the colour ranges anew on the read worker, then calls `ready` on the window's thread
  // once they are in; not when the read failed (the wizard says why) or was stopped. While it
  // runs the options step waits and Cancel, Escape and the close box stop it: the ranges, the
  // table colours and "Apply Color" stay as they were before the command, and the status bar
  // says it was stopped.
  void ReadColorRanges(std::function<void()> ready);

  // The order the sort button stands at: 1 ascending, 2 descending.
  int SortOrder() const { return iSortOrder; }
  // Whether the colour ranges must be read anew before the colour panel shows them.
  bool ColorRangesStale() const { return bColorRangesStale; }
  // The options step, over which the colour panel lies.
  QWidget* OptionsPage() const { return Frame[1]; }
  // The colour panel closed by OK: "Apply Color" is ticked, opening nothing more.
  void ColorCodingChosen();

  void reject() override;

 protected:
  bool ValidateStep(int step) override;
  bool PrepareStep(int step) override;
  void DisplayStep(int step) override;
  void LeaveBack(int step) override;
  bool PrepareHandOff(GalleryHandOff& handOff) override;
  void ReleaseWork() override;
  void StopStepWork() override;
  void ArrangeControls() override { ResizeWizardControls(); }
  // A list's column follows the list's own size, which its splitter settles after the window's.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // --- Fields --------------------------------------------------------------------------------
  void FillAvailableFields();
  void RemoveFromAvailable(const QString& caption);
  void LoadDefaultLayout();
  // Moves the current item of `source` to the end of `target`; a field that cannot be added
  // to the target stays where it was.
  void MoveSelectedField(ui::KeyedListView* target, ui::KeyedListView* source);
  void CmdSort_Click();
  TableLayout CurrentLayout() const;

  // --- Texts and fonts -----------------------------------------------------------------------
  // Proposes the title and subtitle from the data, here; ProposeTitles does it on the worker.
  void SetDefaultTitles();
  void PickTextFont(QLineEdit* box);
  void SetFontCaptions();

  // --- Saved layouts -------------------------------------------------------------------------
  void CmdSave_Click();
  void SaveLayoutFile();
  void CmdLoad_Click();
  // Replaces the row and column fields by the file's; a file that cannot be used changes
  // nothing and says so. True when the layout was replaced.
  bool LoadLayoutFile(const QString& path);

  // Form-level state (names as the window's procedures use them).
  bool bStepSucceeded = true;
  bool bColorRangesStale = true;
  // Whether "Apply Color" was ticked before the command that opens the colour panel: a stopped
  // opening puts the box back so.
  bool bColorTickBefore = false;
  bool bTitlesDefaulted = false;
  bool bFormatTable = false;
  int iSortOrder = 1;
  QString sTableFileName = QStringLiteral("Table");
  QString sTableFilePath;
  QString sTableTitle;
  DataFilter dataFilter_;

  // Controls.
  QWidget* Frame[3] = {};
  QSplitter* SSSplitter = nullptr;
  ui::KeyedListView* LVAvailable = nullptr;
  ui::KeyedListView* LVColumns = nullptr;
  ui::KeyedListView* LVRows = nullptr;
  ui::KeyedListView* LVDetails = nullptr;
  QWidget* picLoadSettings = nullptr;
  QPushButton* CmdReset = nullptr;
  QPushButton* CmdSave = nullptr;
  QPushButton* CmdLoad = nullptr;
  QWidget* Picture2 = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblSubTitle = nullptr;
  QLabel* lblBody = nullptr;
  QLineEdit* txtTitle = nullptr;
  QLineEdit* txtSubTitle = nullptr;
  QLineEdit* txtBody = nullptr;
  QPushButton* cmdTitleFont = nullptr;
  QPushButton* cmdSubTitleFont = nullptr;
  QPushButton* cmdBodyFont = nullptr;
  QGroupBox* FrameSort = nullptr;
  QCheckBox* chkSort = nullptr;
  QPushButton* CmdSort = nullptr;
  QGroupBox* FrameAddcolor = nullptr;
  QCheckBox* chkAddColor = nullptr;
  QWidget* Picture1 = nullptr;
  QPushButton* cmdAddColor = nullptr;
  QCheckBox* chkFormatTable = nullptr;
  ui::WizardPreview* fraExcel = nullptr;
  sheet::SheetView* preview = nullptr;

  void Initialize();
  void BuildControls();
  // Starts proposing the titles on the read worker; step 2 shows once they have arrived.
  bool ProposeTitles();
  void ShowTitles(const QStringList& titles);
  // Starts the build of the table on the read worker; the step shows once it has arrived.
  bool BuildPreview();
  // Shows the built workbook in the preview, or tells why there is none; false then.
  bool ShowBuilt(bool built, TableBuildResult& result, std::unique_ptr<sheet::Workbook> workbook);
  bool SavePreview();
  void ClosePreview();
  void FitListColumns();
  // Widens the font buttons to their captions, narrowing the text boxes beside them.
  void FitFontButtons();
  void FitListColumn(ui::KeyedListView* list);
  void ListDoubleClicked(ui::KeyedListView* list);

  std::unique_ptr<sheet::Workbook> workbook_;
  ui::StepWork* work_ = nullptr;  // the build running on the worker, a child of the window
  ColorCoding coding_;
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv::table
