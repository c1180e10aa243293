// WizardFrame: the modal window every step-by-step wizard stands on (table, graph, map and
// calculation wizards). It owns the step machine and what all wizards share: a page per step,
// the step captions, the navigation band (Cancel, Back, Next, Save/Finish), the close guard, the
// status bar with its processing text and progress bar, and the hand-off to the gallery's save
// dialog. A wizard declares its steps and fills the hooks; it keeps its own pages and layout.
//
// Usage:
//   class frmMyWizard : public ui::WizardFrame {
//     frmMyWizard(QWidget* owner) : WizardFrame(owner, QStringLiteral("frmMyWizard")) {
//       SetTitle(App().sMyTemplate);              // caption: title " - Step " n " of " N name
//       QWidget* fields = AddStep(QStringLiteral(" - Fields"));        // step 1, its page
//       QWidget* shown = AddStep(QStringLiteral(" - Preview"));        // step 2
//       AddGalleryStep(QStringLiteral(" - Save As"));                  // step 3: the gallery dialog
//       preview = new ui::WizardPreview(shown);  // a workbook preview with its print command
//       ... the pages' own controls ...
//       ShowStep();                              // opens on step 1
//     }
//     bool ValidateStep(int step) override;   // may the user leave `step` forward? Says why not.
//     bool PrepareStep(int step) override;    // work before `step` shows (iWizardStep == step);
//                                             // false goes back, after saying why.
//     bool EnterStep(int step) override;      // work once `step` shows (a preview, a chart);
//                                             // false goes back through LeaveBack.
//     void DisplayStep(int step) override;    // focus and per-step controls, on every showing
//     void LeaveBack(int step) override;      // Back leaves `step`: close its preview
//     bool PrepareHandOff(GalleryHandOff&) override;  // save what the gallery copies; fill type,
//                                             // source file and title
//     void ReleaseWork() override;            // the wizard closes: close previews, reset state
//     void FinishWizard() override;           // Finish (after ValidateStep) where it is enabled
//   };
// Long work inside a hook shows its progress with BeginProgress/SetProgress/EndProgress over
// the status bar's first panel; Next and Back already show the hourglass and "COMM_PROCESSING".
// Work too long for the window's thread is handed to the read worker from PrepareStep, which
// then calls DeferStep: Next ends there, and the step shows once the work's outcome calls
// ResumeStep. Meanwhile the wizard stays on the step it leaves with that page, Back, Next and
// Finish disabled, and Cancel, Escape and the close box stop the work (StopStepWork) instead
// of asking. Work a command of the shown step hands to the worker (not Next) is held the same
// way between BeginStepWork and EndStepWork.
// Closing by the user (Cancel, Escape, the close box) asks message "006" where Finish is
// enabled, "007" elsewhere (a wizard may ask its own, CancelQuestion); CloseWizard, the
// program's own closing, asks nothing.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include "ui/GalleryDialog.h"

class QKeyEvent;
class QProgressBar;
class QPushButton;

namespace qv {
class PanelStatusBar;
}

namespace qv::ui {

class WizardFrame : public QDialog {
  Q_OBJECT

 public:
  // `name`: the window's object name, also the responder key its callers show it under.
  WizardFrame(QWidget* owner, const QString& name);
  ~WizardFrame() override;

  // --- Declaring the steps (in the constructor) -----------------------------------------------
  // The first part of every caption.
  void SetTitle(const QString& title) { title_ = title; }
  QString Title() const { return title_; }
  // Adds the next step with a page of its own, made by the frame (a child of the window, named
  // "Frame<index>"); returns the page. `name` ends the step's caption.
  QWidget* AddStep(const QString& name);
  // Adds the last step: the gallery's save dialog, with no page; the page of the step before
  // stays visible behind it.
  void AddGalleryStep(const QString& name);
  int StepCount() const { return int(steps_.size()); }
  // The page of `step` (1-based); null for the gallery step or a step out of range.
  QWidget* Page(int step) const;
  bool IsGalleryStep(int step) const;

  // The window's caption at `step`: title, " - Step ", n, " of ", the step count, the step's name.
  virtual QString StepCaption(int step) const;

  // --- Navigation ---------------------------------------------------------------------------
  // Shows the page, buttons and caption of iWizardStep, then DisplayStep; empties the first
  // status panel.
  void ShowStep();
  void CmdNext_Click();
  void CmdBack_Click();
  void CmdCancel_Click() { ConfirmClose(); }
  void CmdFinish_Click();
  // Whether Return presses Next: a panel laid over the page with a default button of its own
  // takes it away while it shows.
  void SetNextDefault(bool on);
  // Asks "006" or "007"; on Yes closes the wizard (with the cancel result) and returns true.
  bool ConfirmClose();
  // The program's own closing: ReleaseWork, then the window closes with `result`, asking nothing.
  void CloseWizard(int result);
  bool IsClosing() const { return closing_; }

  // --- A step prepared by work beside the window -------------------------------------------
  // Called from PrepareStep: the step's preparation goes on after PrepareStep returns.
  void DeferStep();
  // The deferred preparation has ended: with `prepared` the wizard goes on to the step as Next
  // does; without, it stays on the step it left (the wizard has said why).
  void ResumeStep(bool prepared);
  // True from DeferStep until ResumeStep.
  bool StepDeferred() const { return deferred_; }

  // --- Work beside the window on the step shown ---------------------------------------------
  // A command of the shown step has handed its work to the worker: until EndStepWork the step
  // waits as for a deferred Next, and the user's closing stops the work.
  void BeginStepWork();
  void EndStepWork();
  // True from BeginStepWork until EndStepWork.
  bool StepWorking() const { return stepWork_; }

  // --- Status and progress --------------------------------------------------------------------
  // The processing text in the first status panel, or an empty panel.
  void SetProcessing(bool on);
  // A text of the wizard's own in the first status panel.
  void SetStatusText(const QString& text);
  QString StatusText() const;
  void BeginProgress(int maximum);
  void SetProgress(int value);
  void EndProgress();
  // True from BeginProgress until EndProgress.
  bool ProgressShown() const;

  // The current step, 1-based.
  int CurrentStep() const { return iWizardStep; }

 protected:
  // The current step, 1-based (the wizards move it through their steps).
  int iWizardStep = 1;

  // The shared controls.
  QWidget* framCBNS = nullptr;              // the bottom band
  QWidget* picNavigationButtons = nullptr;  // the four buttons, inside the band
  QPushButton* CmdCancel = nullptr;
  QPushButton* CmdBack = nullptr;
  QPushButton* CmdNext = nullptr;
  QPushButton* CmdFinish = nullptr;
  PanelStatusBar* StatusBar1 = nullptr;
  QProgressBar* PB_Main = nullptr;

  // --- Hooks --------------------------------------------------------------------------------
  virtual bool ValidateStep(int /*step*/) { return true; }
  virtual bool PrepareStep(int /*step*/) { return true; }
  virtual bool EnterStep(int /*step*/) { return true; }
  virtual void DisplayStep(int /*step*/) {}
  virtual void LeaveBack(int /*step*/) {}
  // The steps Next and Back lead to; a wizard that skips steps overrides them.
  virtual int NextStepAfter(int step) const { return step + 1; }
  virtual int PreviousStepBefore(int step) const { return step - 1; }
  // Which buttons are enabled at `step`. By default Back after the first step, Next before the
  // last, Finish never.
  virtual void SetButtons(int step);
  virtual bool PrepareHandOff(GalleryHandOff& /*handOff*/) { return false; }
  // Stops the deferred work of a step; its end still comes through ResumeStep.
  virtual void StopStepWork() {}
  virtual void ReleaseWork() {}
  virtual void FinishWizard() {}
  // Lays the controls out again; runs on every resize and window-state change. The default
  // puts the status bar along the bottom edge.
  virtual void ArrangeControls();

  // The message key of the question the user's closing asks: "006" where Finish is enabled,
  // "007" (the presentation is not saved) elsewhere.
  virtual QString CancelQuestion() const;

  // The result a confirmed cancel closes with (QDialog::Rejected unless set).
  void SetCancelResult(int result) { cancelResult_ = result; }

  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 public:
  // Escape asks as Cancel does.
  void reject() override;

 private:
  struct Step {
    QString name;
    QWidget* page = nullptr;
  };
  class StepPresses;
  void HandToGallery(int galleryStep);
  // The end of Next from `from` to `to` once the step is prepared (or not).
  void EndNext(int from, int to, bool prepared);
  // The wizard's controls while a deferred step's work runs.
  void SetStepWorking(bool on);
  // Work of a step runs beside the window: a deferred Next or a command of the step.
  bool WorkRuns() const { return deferred_ || stepWork_; }
  // The keyboard back where it was before the work, rather than on Cancel.
  void RefocusAfterWork();

  QString title_;
  QList<Step> steps_;
  bool closing_ = false;
  int cancelResult_ = QDialog::Rejected;
  bool preparing_ = false;  // inside PrepareStep, from Next
  bool deferred_ = false;
  bool stepWork_ = false;
  int deferredFrom_ = 0;
  int deferredTo_ = 0;
  QPointer<QWidget> focusBeforeWork_;  // where the keyboard was when the work began
  bool enabledBeforeWork_[3] = {};     // Back, Next and Finish as the work found them
  StepPresses* presses_ = nullptr;
};

}  // namespace qv::ui
