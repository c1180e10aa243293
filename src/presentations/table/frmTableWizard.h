// The table wizard: the modal window in which the user turns the selection into a table.
//
// Four steps over three pages: the row and column fields (step 1), the table's texts, fonts,
// sorting, style and colour coding (step 2), the finished workbook in a live preview (step 3),
// and the gallery's save dialog (step 4, no page of its own). Next only goes on when the work of
// leaving a step succeeded; a failure keeps the wizard on its step and tells the user why. The
// workbook itself is made by the table workbook maker registered with TableQuery.h.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

#include "presentations/table/TableQuery.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QWidget;

namespace qv {
class PanelStatusBar;
class clsToolTip;
namespace sheet {
class SheetView;
class Workbook;
}  // namespace sheet
namespace ui {
class KeyedListView;
}
}  // namespace qv

namespace qv::table {

class frmTableWizard : public QDialog {
  Q_OBJECT

 public:
  // `dataFilter`: the data view's condition over "Data AS D" (empty when none).
  explicit frmTableWizard(QWidget* owner = nullptr, const QString& dataFilter = QString());
  ~frmTableWizard() override;

  // Makes the wizard over the data view and shows it modally (responder key
  // "frmTableWizard"); returns when it has closed.
  static void ShowWizard(QWidget* dataView, const QString& dataFilter);

  // --- Steps ---------------------------------------------------------------------------------
  void ShowStep();
  void CmdNext_Click();
  void CmdBack_Click();
  void CmdCancel_Click();
  bool ConfirmClose();
  void CloseWizard();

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
  void SetDefaultTitles();
  void PickTextFont(QLineEdit* box);
  void SetFontCaptions();
  void SetToolTipParam();

  // --- Saved layouts -------------------------------------------------------------------------
  void CmdSave_Click();
  void SaveLayoutFile();
  void CmdLoad_Click();
  // Replaces the row and column fields by the file's; a file that cannot be used changes
  // nothing and says so. True when the layout was replaced.
  bool LoadLayoutFile(const QString& path);

  // --- Layout --------------------------------------------------------------------------------
  void ResizeWizardControls();

  // What the table workbook is built from, as the window stands.
  TableBuildRequest BuildRequest() const;
  sheet::Workbook* PreviewWorkbook() const { return workbook_.get(); }
  // The colour coding of the table: the ranges of each indicator and the table colours.
  ColorCoding& Coding() { return coding_; }

  // Form-level state (names as the window's procedures use them).
  int iWizardStep = 1;
  bool bStepSucceeded = true;
  bool bColorRangesStale = true;
  bool bTitlesDefaulted = false;
  bool bFormatTable = false;
  int iSortOrder = 1;
  QString sTableFileName = QStringLiteral("Table");
  QString sTableFilePath;
  QString sTableTitle;
  QString sDataFilter;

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
  QFrame* fraExcel = nullptr;
  sheet::SheetView* preview = nullptr;
  QWidget* framCBNS = nullptr;
  QWidget* picNavigationButtons = nullptr;
  QPushButton* CmdCancel = nullptr;
  QPushButton* CmdBack = nullptr;
  QPushButton* CmdNext = nullptr;
  QPushButton* CmdFinish = nullptr;
  PanelStatusBar* StatusBar1 = nullptr;
  QProgressBar* PB_Main = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void reject() override;

 private:
  void Initialize();
  void BuildControls();
  bool BuildPreview();
  bool SavePreview();
  void ClosePreview();
  void SetProcessing(bool on);
  void FitListColumns();
  void ListDoubleClicked(ui::KeyedListView* list);

  std::unique_ptr<sheet::Workbook> workbook_;
  ColorCoding coding_;
  std::unique_ptr<clsToolTip> oToolTip;
  bool closing_ = false;
};

}  // namespace qv::table
