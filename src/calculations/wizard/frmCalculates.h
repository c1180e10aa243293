// The calculation wizard: the modal window in which the user derives a new indicator from the
// data the data view shows (per cent, 100 minus, a formula, a composite index, a unit
// transformation, subtotals up the area hierarchy).
//
// The window copies the data view's rows into _Data when the selection changed, offers the
// indicators of _Data in input lists, walks the steps of the calculation's kind (inputs, second
// input, Save-As, the preview of the calculation, the data entry spreadsheet) and checks each
// step before it is left. The preview, the data entry spreadsheet and the writing of the new
// database belong to the kind (CalcKind.h).
#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "calculations/ground/CalcKindDecl.h"
#include "calculations/ground/StepChecks.h"
#include "calculations/ground/StepDefaults.h"
#include "core/SelectionData.h"
#include "platform/sql/ReadWorker.h"
#include "ui/StepWork.h"
#include "ui/WizardFrame.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableWidget;
class QWidget;

namespace qv::sheet {
class SheetView;
class Workbook;
}  // namespace qv::sheet

namespace qv {
class PanelStatusBar;
class clsToolTip;
namespace ui {
class KeyedListView;
}
}  // namespace qv

namespace qv::sql {
class Connection;
class Recordset;
}

namespace qv::calc {

class ICalculationKind;
class LogWorkbook;
class SecondStepEditor;
class WorkbookSave;

class frmCalculates : public ui::WizardFrame {
  Q_OBJECT

 public:
  // `calcType`: the kind, 0 per cent, 1 100 minus, 2 formula, 3 composite index, 4 unit
  // transformation, 5 subtotal; `dataFilter`: the rows the data view leaves out of the
  // selection's data.
  explicit frmCalculates(QWidget* owner = nullptr, int calcType = 0, const DataFilter& dataFilter = {});
  ~frmCalculates() override;

  // Opens the wizard of kind `calcType` over the data view and shows it modally (responder
  // key "frmCalculates"); returns when it has closed. When _Data cannot be made the user is
  // told and the wizard does not open; the next opening tries again. After a Finish that wrote
  // a new database, the main window opens that database once the data view has returned.
  static void ShowWizard(QWidget* dataView, int calcType, const DataFilter& dataFilter);

  // --- Window and data table -----------------------------------------------------------------
  // Sets the window up and starts its opening: _Data rebuilt when the data view changed since
  // the last build, the Save-As choices and the first step's list read, then the first step
  // shown. The rows are read on the read worker and written here a block at a time, so the
  // window shows the opening (its progress, Cancel) meanwhile; Cancel, Escape, the close box and
  // the wait window's button stop it, leave _Data as it was and close the wizard, which then
  // tells the user. False when _Data could not be made before it returned (the user has been
  // told); a failure found later closes the wizard the same way.
  bool Form_Load();
  // The window's captions, names and switches, which read nothing of _Data.
  void Initialize();
  void SetToolTipsForOtherControls();
  // True while the wizard opens (see Form_Load).
  bool Opening() const { return opening_ != nullptr; }
  // True when the user stopped the opening.
  bool OpeningStopped() const { return openingStopped_; }

  // --- Steps and navigation ------------------------------------------------------------------
  // The internal steps are 0 inputs, 1 second input, 2 Save-As, 3 the preview of the calculation
  // and 4 the data entry spreadsheet; each kind has four or five of them, which the frame numbers
  // from 1 (iWizardStep).
  // Index 0 Cancel, 1 Back, 2 Next, 3 Finish: the buttons' commands.
  void cmdNavigators_Click(int index);
  // Whether kind `calcType` has internal step `step`.
  static bool KindHasStep(int calcType, int step);
  // The kind of this calculation, made on first use; null when none is registered.
  ICalculationKind* Kind();
  // What the steps hold, as the kind computes from it: the chosen rows, the second step's
  // settings and the Save-As step's names and numbers, over the working database's _Data.
  CalcInput Input() const;
  // The preview step on the window's thread, from start to end: the kind's preview of Input(),
  // its log shown and its rows kept; false (the user told why) keeps the wizard where it was.
  // Next computes the preview on the read worker instead (StartPreview).
  bool PreviewStep(ICalculationKind& kind);
  // The connection that holds the kind's work tables since its last preview: the read worker's
  // (while it is idle; null while it runs a command) or, where the preview ran without it, the
  // window's own.
  sql::Connection* WorkConnection() const;

  // --- Save-As: its first contents, made on the way forward ------------------------------------
  // What the step's model (StepDefaults.h) makes of the steps before, by the Save-As editor the
  // kind declares (CalcKindDecl::third).
  void FillSaveAs();
  // Starts making the Save-As step's first contents on the read worker (the step shows once they
  // are made), as the wizard goes forward to it; false where the making has failed.
  // With `testFormula`, the formula is tested there first (over every area's data) and the step
  // shows only once it passes.
  bool StartSaveAs(bool testFormula);
  // The Save-As fields as shown, and shown anew.
  SaveAsFields SaveAsShown() const;
  void ShowSaveAs(const SaveAsFields& fields);
  // The rows of an input list: indicator and, when the list shows them, subgroup.
  static QList<CalcElement> ListRows(const ui::KeyedListView* list);
  // The indicator name of the first selected row of pair 0 (the calculation's source).
  QString SourceIndicator() const;

  // --- Input lists ---------------------------------------------------------------------------
  void FillStep1ForCalcs();
  // The available lists from the rows of the kind's list query.
  void FillStep1From(sql::Recordset& rs);
  void chkShowSubpop_Click();
  void AddToSelected(int pair, const QString& text, const QString& key, int position);
  void MoveToSelected(int pair, bool highlightedOnly);
  void RemoveFromSelected(int pair, bool highlightedOnly);
  void Lst_AVL_PopUpMenuOptions(int index);
  void Lst_SEL_PopUpMenuOptions(int index);
  void EnableDisablePopupMenuOptions(bool on);
  void ListColumnClick(ui::KeyedListView* list, int column);
  void lstAvailable_KeyDown(int pair, int& keyCode, int shift);
  void lstSelected_KeyDown(int pair, int& keyCode, int shift);
  void lstAvailable_MouseDown(int pair, int button);
  void lstSelected_MouseDown(int pair, int button);
  // A list's popup at `at` (on the screen), from a right click or the keyboard's menu keys.
  void OpenAvailablePopup(int pair, const QPoint& at);
  void OpenSelectedPopup(int pair, const QPoint& at);
  // The pair the popup commands and two keys act on: 1 past the first step, else 0.
  int CurrentPair() const { return iStep != 0 ? 1 : 0; }

  // --- Validation ----------------------------------------------------------------------------
  bool ValidateThisStep();
  // The formula test over every area of _Data; `silent` shows no message on success. True when
  // the formula passes.
  // The formula tested on the read worker, the verdict told when it comes (the Validate button).
  void ValidateFormula();
  // Tells the test's verdict (a pass only where not `silent`); true when the formula passes.
  bool TellFormulaVerdict(const FormulaVerdict& verdict, bool silent);

  // --- Formula editor --------------------------------------------------------------------------
  // The formula as the box holds it.
  QString FormulaText() const;
  // Operator button `index`: 0 to 6 insert " + ", " - ", " / ", " * ", " ^ ", " { ", " } " at
  // iFormulaInsertPos and advance it by 3; 7 clears the formula.
  void cmdOperators_Click(int index);
  // Inserts the operand "{indicator  ~  subgroup}" of available item `index1` (formula kind only).
  void InsertOperand(int index1);
  // Next is enabled while the formula holds more than blanks.
  void FormulaNextRule();
  // The formula and the next insertion's place after an edit of the buttons or the list.
  void ShowFormulaEdit(const FormulaEdit& edit);

  // --- What the window shows ------------------------------------------------------------------
  int CalcType() const { return iCalcType; }
  int ShownStep() const { return iStep; }  // the internal step shown
  int FormulaInsertPos() const { return iFormulaInsertPos; }
  QString OutputDatabase() const { return sOutputDatabase; }

 protected:
  bool ValidateStep(int step) override;
  bool PrepareStep(int step) override;
  bool EnterStep(int step) override;
  void DisplayStep(int step) override;
  // The keyboard on the step's first input, so Return goes on with Next rather than cancelling.
  void FocusFirstInput(int step);
  void LeaveBack(int step) override;
  void SetButtons(int step) override;
  void ReleaseWork() override;
  void FinishWizard() override;
  // Stops the preview or the Finish that runs on the worker.
  void StopStepWork() override;
  void ArrangeControls() override;
  // "CALC CANCEL" before the preview; "CALC CANCEL KEEPS" from the preview on, which says that
  // the calculation's workbooks stay in the spreadsheets folder.
  QString CancelQuestion() const override;
  void showEvent(QShowEvent* event) override;

 private:
  friend bool StartDataEntry(frmCalculates& wizard, ICalculationKind& kind);
  friend bool ShowDataEntry(frmCalculates& wizard, ICalculationKind& kind);
  friend void DataEntryBack(frmCalculates& wizard);
  friend bool BuildDatabase(frmCalculates& wizard);
  friend sheet::SheetView* DataEntryView(frmCalculates& wizard);
  friend void ShowLog(frmCalculates& wizard, LogWorkbook&& log);
  friend qv::Error SaveAndShowLog(frmCalculates& wizard, LogWorkbook&& log);
  friend sheet::Workbook* ShownLog(const frmCalculates& wizard);
  friend void ClearLog(frmCalculates& wizard);
  friend std::future<void> ClearLogInBackground(frmCalculates& wizard);

  // Tells what the work that runs is doing (the words of language key `key`; none once it has
  // ended): in the status bar, and on the wizard's bar, which covers the status text while it
  // shows.
  void TellWork(const QString& key);

  // --- Window fields ---------------------------------------------------------------------------
  int iCalcType = 0;
  int iStep = 0;  // the internal step shown
  bool bSingleSelect = false;
  bool bMovingBack = false;
  bool bRefillSaveAs = false;
  int iFormulaTestState = 0;
  int iFormulaInsertPos = 0;  // where the next operator or operand goes, in characters
  DataFilter dataFilter_;
  QString sOutputDatabase;  // the database Finish wrote; opened in the program once the wizard has closed

  // --- Controls ------------------------------------------------------------------------------
  QFrame* frameContainer_Step[5] = {};
  QWidget* picStep = nullptr;
  QSplitter* SSSplitter1 = nullptr;
  QSplitter* SSSplitter2 = nullptr;
  ui::KeyedListView* lstAvailable_Step1[2] = {};
  ui::KeyedListView* lstSelected_Step1[2] = {};
  QGroupBox* FrameFormulaText = nullptr;
  QPushButton* cmdOperators[8] = {};
  QPlainTextEdit* txtFormula = nullptr;
  QWidget* PicPERCENT_Step2 = nullptr;
  QComboBox* cmbSector = nullptr;
  QComboBox* cmbClass = nullptr;
  QComboBox* cmbIndicator = nullptr;
  QComboBox* cmbSubpop = nullptr;
  QLineEdit* txtUnit = nullptr;
  QLineEdit* txtDecimals = nullptr;
  QLineEdit* txtScaleMin = nullptr;
  QLineEdit* txtScaleMax = nullptr;
  QLabel* lblSector = nullptr;
  QLabel* lblClass = nullptr;
  QLabel* lblIndicator = nullptr;
  QLabel* lblUnit = nullptr;
  QLabel* lblSubpop = nullptr;
  QLabel* lblDecimals = nullptr;
  QLabel* lblScale = nullptr;
  QLabel* lblMin = nullptr;
  QLabel* lblMax = nullptr;
  QWidget* picXLS_LOG_Container = nullptr;
  QWidget* picXLSContainer = nullptr;
  QGroupBox* FrameCaption = nullptr;
  QLabel* lblCalcCaption = nullptr;
  QWidget* picvalidate = nullptr;
  QPushButton* cmdValidate = nullptr;
  QCheckBox* chkShowSubpop = nullptr;
  QCheckBox* chkSaveAs = nullptr;
  QPushButton* cmdNavigators[4] = {};  // the frame's Cancel, Back, Next and Finish
  QProgressBar* PB_Child = nullptr;

  // The kind's declaration and the editor of its second step.
  const CalcKindDecl& steps_;
  std::unique_ptr<SecondStepEditor> second_;

  // What the Save-As step starts with, asked of the steps before (none where the kind's Save-As
  // step makes nothing), and made on the worker until the step shows it.
  struct SaveAsMade;
  std::shared_ptr<SaveAsMade> AskSaveAs() const;
  std::shared_ptr<SaveAsMade> saveAsMade_;

  void BuildControls();
  void BuildInputsStep();
  void BuildSecondStep();
  void BuildSaveAsStep();
  void ConnectLists();
  // The print command of the shown log or data entry spreadsheet, by the window's state.
  void ShowPreviewToolbars();
  // The operator buttons, the list clicks and the caret the formula box records on leaving.
  void SetUpFormulaEditor();
  void SetUpListColumns(int pair, bool twoColumns);
  // The headers share their list's width: half each for two columns, all of it for one.
  void FitListColumns();
  void AddAvailableRow(ui::KeyedListView* list, const QString& key, const QString& text, const QString& indicatorGId,
                       const QString* subpop, const QString& subpopGId);
  void ShowListPopup(bool available, const QPoint& at);
  void ShowNotAvailable();
  // The internal step of frame step `step` (1-based), and back.
  int InternalStep(int step) const;
  int FrameStep(int internal) const;

  QWidget* body_ = nullptr;  // the caption, the step pages and the switches, above the buttons
  QList<int> internalSteps_;  // the internal step of each frame step
  // The calculation's source: the first chosen row, or the formula's first operand once its
  // test passed; for the subtotal, the indicator the levels step was last shown for.
  CalcSource source_;
  QString lastRunUnit_;       // the unit the last preview gave its rows, when the kind decides it
  QStringList usedStamps_;    // the time stamps of the logs this window's previews wrote

  // Shared with a preview that runs on the worker, which may end after the window has closed.
  std::shared_ptr<ICalculationKind> kind_;
  // The long work of the opening, the preview, the data entry step and Finish on the read worker
  // (a child of the window).
  ui::StepWork* task_ = nullptr;
  // Starts Finish's work on the read worker (behind another window's command, if one is there)
  // with the wizard's progress shown and its steps held; false where there is no worker (its own
  // connection to the working database is not open), for the caller to do the work here and call
  // `done` itself.
  bool StartFinishWork(sql::ReadWorker::Job job, std::function<void(const ui::StepWork::Outcome&)> done);
  // What the last preview made, until its step shows it; the kind's work tables are the worker's.
  struct PreviewMade;
  std::shared_ptr<PreviewMade> made_;
  // What the data entry step's work made, until the step shows it (DataEntryStep.cpp).
  struct EntryMade;
  std::shared_ptr<EntryMade> entryMade_;
  // The data entry spreadsheet's file written as Finish starts, beside the window (a child of it,
  // made on first use): settled before the sheet is closed.
  WorkbookSave* entrySave_ = nullptr;
  bool workOnWorker_ = false;
  // Computes the preview of Input(): on the read worker (the step deferred until it ends), or
  // `here`, on this thread, before it returns; true when it is made or being made.
  bool StartPreview(bool here);
  // Shows what StartPreview made: its log saved and shown, its rows kept.
  bool ShowPreview();
  std::unique_ptr<clsToolTip> oToolTip;

  // The opening (see Form_Load): its rows on their way into _Data, then the lists.
  struct OpeningWork;
  struct OpeningLists;
  std::shared_ptr<OpeningWork> opening_;  // shared: complete only where the opening is
  bool openingStopped_ = false;
  bool openingFailed_ = false;
  bool inFormLoad_ = false;
  // The queries of the Save-As step's starting choices, in the order FillSaveAsChoices takes them.
  static QStringList SaveAsChoiceQueries();
  // Starts the opening on the worker; false when the worker cannot take it (nothing started).
  bool StartOpening(const QByteArray& key, bool rebuild);
  // The user's closing while the wizard opens.
  void StopOpening();
  // Writes what waits of the rows read; commits and goes on to the lists once all are written.
  void WriteOpeningRows(int budgetMs);
  // Reads the Save-As choices and the first step's list of _Data (on the worker), then shows the
  // first step.
  void ReadOpeningLists();
  // The lists read: filled in, and the first step shown.
  void ShowOpened(OpeningLists& lists);
  // The opening ends without a step: `stopped` by the user, or failed with `why` (told here).
  void EndOpeningWithout(bool stopped, const QString& why = QString());
  // The Save-As step's starting choices from the rows of their queries, in the order of the boxes
  // cmbSector, cmbClass, cmbIndicator, cmbSubpop.
  void FillSaveAsChoices(std::vector<sql::Recordset>& rows);
};

}  // namespace qv::calc
