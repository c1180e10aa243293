// The wizards' shared window and step machine (see WizardFrame.h).
#include "ui/WizardFrame.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <tuple>
#include <utility>

#include "core/Language.h"
#include "ui/DialogLayout.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/Progress.h"

namespace qv::ui {

namespace {

bool IsReturn(const QEvent* event) {
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Return does nothing on the control it watches while `when` holds.
class ReturnIgnored : public QObject {
 public:
  ReturnIgnored(QObject* parent, std::function<bool()> when) : QObject(parent), when_(std::move(when)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && IsReturn(event) && when_()) return true;
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool()> when_;
};
}  // namespace

// Each press of Next or Back moves one step, onto a page the user is to see: the second press of
// a double click, and Return held down, are not further presses.
class WizardFrame::StepPresses : public QObject {
 public:
  explicit StepPresses(QObject* parent) : QObject(parent) {}

  // True once for the click that ends a double click on `button`.
  bool TakeSecondOfDouble(QObject* button) {
    if (doubled_ != button) return false;
    doubled_ = nullptr;
    return true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress: doubled_ = nullptr; break;
      case QEvent::MouseButtonDblClick: doubled_ = watched; break;
      case QEvent::MouseButtonRelease:
        // Released off the button: no click follows to take the mark.
        if (doubled_ == watched && !static_cast<QWidget*>(watched)->rect().contains(
                                       static_cast<QMouseEvent*>(event)->position().toPoint()))
          doubled_ = nullptr;
        break;
      case QEvent::KeyPress:
        doubled_ = nullptr;
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat() && IsReturn(event)) return true;
        break;
      default: break;
    }
    return false;
  }

 private:
  QObject* doubled_ = nullptr;
};

WizardFrame::WizardFrame(QWidget* owner, const QString& name) : QDialog(owner) {
  setObjectName(name);
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setModal(true);
  if (owner) setWindowIcon(owner->window()->windowIcon());

  framCBNS = new QWidget(this);
  framCBNS->setObjectName(QStringLiteral("framCBNS"));
  picNavigationButtons = new QWidget(framCBNS);
  picNavigationButtons->setObjectName(QStringLiteral("picNavigationButtons"));
  std::tie(CmdCancel, CmdBack, CmdNext, CmdFinish) = WizardNavigationButtons(picNavigationButtons);
  CmdNext->setDefault(true);
  CmdFinish->setEnabled(false);
  presses_ = new StepPresses(this);
  for (QPushButton* b : {CmdNext, CmdBack}) b->installEventFilter(presses_);
  connect(CmdNext, &QPushButton::clicked, this, [this] {
    if (!presses_->TakeSecondOfDouble(CmdNext)) CmdNext_Click();
  });
  connect(CmdBack, &QPushButton::clicked, this, [this] {
    if (!presses_->TakeSecondOfDouble(CmdBack)) CmdBack_Click();
  });
  connect(CmdCancel, &QPushButton::clicked, this, &WizardFrame::CmdCancel_Click);
  connect(CmdFinish, &QPushButton::clicked, this, &WizardFrame::CmdFinish_Click);
  // While a step's work runs the keyboard rests on Cancel, which Escape, Space and a click press
  // to stop it; Return does not. Return is the key that started the work (on Next, on Finish, in
  // the file dialog Finish asks): held down, its repeats would stop the work at once and, the
  // keyboard back on Finish, start it again, over and over, nothing ever written.
  CmdCancel->installEventFilter(new ReturnIgnored(this, [this] { return WorkRuns(); }));

  StatusBar1 = new PanelStatusBar(2, this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  PB_Main = new QProgressBar(this);
  PB_Main->setObjectName(QStringLiteral("PB_Main"));
  PB_Main->hide();
}

WizardFrame::~WizardFrame() = default;

QWidget* WizardFrame::AddStep(const QString& name) {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("Frame%1").arg(steps_.size()));
  page->hide();
  // The navigation band lies over the pages' lower edge.
  framCBNS->raise();
  steps_.push_back({name, page});
  return page;
}

void WizardFrame::AddGalleryStep(const QString& name) { steps_.push_back({name, nullptr}); }

QWidget* WizardFrame::Page(int step) const {
  return step >= 1 && step <= StepCount() ? steps_[step - 1].page : nullptr;
}

bool WizardFrame::IsGalleryStep(int step) const {
  return step >= 1 && step <= StepCount() && !steps_[step - 1].page;
}

QString WizardFrame::StepCaption(int step) const {
  const QString name = step >= 1 && step <= StepCount() ? steps_[step - 1].name : QString();
  // "Step n of N" in the interface language; a language without the text keeps the English.
  QString counted = GetString(QStringLiteral("WIZARD STEP OF"));
  if (!counted.contains(QLatin1String("%1")) || !counted.contains(QLatin1String("%2")))
    counted = QStringLiteral("Step %1 of %2");
  return title_ + QStringLiteral(" - ") + counted.arg(step).arg(StepCount()) + name;
}

void WizardFrame::ShowStep() {
  for (const Step& s : steps_)
    if (s.page) s.page->hide();
  if (QWidget* page = Page(iWizardStep)) page->show();
  SetButtons(iWizardStep);
  setWindowTitle(StepCaption(iWizardStep));
  // A screen reader names the buttons as they read now, in the interface language, whatever
  // caption the wizard has given them since they were made.
  for (QPushButton* b : {CmdCancel, CmdBack, CmdNext, CmdFinish})
    b->setAccessibleName(
        b->text().remove(QLatin1Char('&')).remove(QLatin1Char('<')).remove(QLatin1Char('>')).trimmed());
  StatusBar1->SetPanelText(1, QString());
  DisplayStep(iWizardStep);
}

void WizardFrame::SetButtons(int step) {
  CmdBack->setEnabled(step > 1);
  CmdNext->setEnabled(step < StepCount());
  CmdFinish->setEnabled(false);
}

void WizardFrame::CmdNext_Click() {
  if (WorkRuns()) return;
  const int from = iWizardStep;
  if (!ValidateStep(from)) return;
  const int to = NextStepAfter(from);
  if (to < 1 || to > StepCount()) return;
  if (IsGalleryStep(to)) {
    HandToGallery(to);
    return;
  }
  Hourglass wait;
  SetProcessing(true);
  iWizardStep = to;
  preparing_ = true;
  const bool prepared = PrepareStep(to);
  preparing_ = false;
  if (deferred_) {
    // The work goes on beside the window: until it ends the wizard is on the step it leaves.
    deferredFrom_ = from;
    deferredTo_ = to;
    iWizardStep = from;
    SetStepWorking(true);
    return;
  }
  EndNext(from, to, prepared);
}

void WizardFrame::DeferStep() {
  if (preparing_ && !closing_) deferred_ = true;
}

void WizardFrame::ResumeStep(bool prepared) {
  if (!deferred_) return;
  deferred_ = false;
  SetStepWorking(false);
  if (closing_) return;
  if (prepared) iWizardStep = deferredTo_;
  EndNext(deferredFrom_, deferredTo_, prepared);
  if (closing_) return;
  RefocusAfterWork();
}

void WizardFrame::BeginStepWork() {
  if (WorkRuns() || closing_) return;
  stepWork_ = true;
  deferredFrom_ = iWizardStep;
  SetStepWorking(true);
}

void WizardFrame::EndStepWork() {
  if (!stepWork_) return;
  stepWork_ = false;
  SetStepWorking(false);
  if (!closing_) RefocusAfterWork();
}

void WizardFrame::RefocusAfterWork() {
  // Cancel held the focus while the work ran; left there, the next Return would cancel the wizard.
  if (focusWidget() != CmdCancel) return;
  QWidget* back = focusBeforeWork_;
  if (!back || !back->isEnabled() || !back->isVisible()) back = CmdNext->isEnabled() ? CmdNext : CmdFinish;
  if (back->isEnabled() && back->isVisible()) back->setFocus(Qt::OtherFocusReason);
}

void WizardFrame::EndNext(int from, int to, bool prepared) {
  if (!prepared) {
    // The hook has said why; a hook that closed the wizard leaves nothing more to do.
    if (closing_) return;
    iWizardStep = from;
    SetProcessing(false);
    return;
  }
  ShowStep();
  if (!EnterStep(to)) {
    if (closing_) return;
    LeaveBack(to);
    iWizardStep = from;
    ShowStep();
  }
  SetProcessing(false);
}

void WizardFrame::SetStepWorking(bool on) {
  // What would change the work's result waits; Cancel stays, to stop it.
  if (QWidget* page = Page(deferredFrom_)) page->setEnabled(!on);
  QPushButton* const buttons[3] = {CmdBack, CmdNext, CmdFinish};
  if (on) {
    focusBeforeWork_ = focusWidget();
    for (int k = 0; k < 3; ++k) {
      enabledBeforeWork_[k] = buttons[k]->isEnabled();
      buttons[k]->setEnabled(false);
    }
    CmdCancel->setFocus();
  } else {
    // The step the work began on is shown again as it was (its Next may have waited on a choice
    // the step itself judged); a step the work moves to sets its own buttons as it shows.
    SetButtons(iWizardStep);
    for (int k = 0; k < 3; ++k) buttons[k]->setEnabled(enabledBeforeWork_[k]);
  }
}

void WizardFrame::HandToGallery(int galleryStep) {
  const int from = iWizardStep;
  SetProcessing(true);
  iWizardStep = galleryStep;
  GalleryHandOff handOff;
  handOff.formCaption = StepCaption(galleryStep);
  handOff.maximized = isMaximized();
  // The hook saves what the gallery copies; without that saved, nothing goes on.
  bool ready = PrepareHandOff(handOff);
  const GalleryDialog dialog = ready ? GalleryDialogRef() : GalleryDialog();
  if (ready && !dialog) {
    ShowMessage(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation);
    ready = false;
  }
  if (closing_) return;
  if (!ready) {
    iWizardStep = from;
    SetProcessing(false);
    return;
  }
  if (dialog(this, handOff) != 0) {
    CloseWizard(QDialog::Accepted);
    return;
  }
  // Back from the dialog: the preview stays, and the wizard takes on the dialog's window state.
  iWizardStep = from;
  if (handOff.maximized != isMaximized()) handOff.maximized ? showMaximized() : showNormal();
  SetProcessing(false);
}

void WizardFrame::CmdBack_Click() {
  if (iWizardStep <= 1 || WorkRuns()) return;
  Hourglass wait;
  SetProcessing(true);
  LeaveBack(iWizardStep);
  iWizardStep = PreviousStepBefore(iWizardStep);
  ShowStep();
  SetProcessing(false);
}

void WizardFrame::CmdFinish_Click() {
  if (WorkRuns() || !CmdFinish->isEnabled() || !ValidateStep(iWizardStep)) return;
  FinishWizard();
}

bool WizardFrame::ConfirmClose() {
  if (WorkRuns()) {
    // While a step's work runs, closing by the user stops the work and the wizard stays.
    StopStepWork();
    return false;
  }
  if (ShowMessage(CancelQuestion(), msg::kYesNo, msg::kQuestion) != msg::kYes) return false;
  CloseWizard(cancelResult_);
  return true;
}

QString WizardFrame::CancelQuestion() const {
  // On the last step the work of every step is at stake, and the question says so.
  return CmdFinish->isEnabled() ? QStringLiteral("006") : QStringLiteral("007");
}

void WizardFrame::CloseWizard(int result) {
  if (closing_) return;
  if (WorkRuns()) {
    StopStepWork();
    deferred_ = false;
    stepWork_ = false;
    SetStepWorking(false);
  }
  {
    Hourglass wait;
    ReleaseWork();
  }
  closing_ = true;
  done(result);
}

void WizardFrame::reject() {
  if (closing_) {
    QDialog::reject();
    return;
  }
  ConfirmClose();
}

void WizardFrame::closeEvent(QCloseEvent* event) {
  // The close box asks; only Yes closes. The program's own closing asks nothing.
  if (closing_ || ConfirmClose())
    event->accept();
  else
    event->ignore();
}

void WizardFrame::SetProcessing(bool on) {
  StatusBar1->SetPanelText(1, on ? GetString(QStringLiteral("COMM_PROCESSING")) : QString());
}

void WizardFrame::SetNextDefault(bool on) { CmdNext->setDefault(on); }

void WizardFrame::SetStatusText(const QString& text) { StatusBar1->SetPanelText(1, text); }

QString WizardFrame::StatusText() const { return StatusBar1->PanelText(1); }

void WizardFrame::BeginProgress(int maximum) { ShowProgressBar(maximum, PB_Main, StatusBar1, 0, false); }

void WizardFrame::SetProgress(int value) { SetProgressValue(value, PB_Main); }

void WizardFrame::EndProgress() { EndProgressBar(PB_Main, false); }

bool WizardFrame::ProgressShown() const { return PB_Main && !PB_Main->isHidden(); }

void WizardFrame::ArrangeControls() {
  const int h = StatusBar1->sizeHint().height();
  StatusBar1->setGeometry(0, height() - h, width(), h);
}

void WizardFrame::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ArrangeControls();
}

void WizardFrame::keyPressEvent(QKeyEvent* event) {
  // Return held down presses the default button once (see StepPresses).
  if (event->isAutoRepeat() && IsReturn(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void WizardFrame::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) ArrangeControls();
}

}  // namespace qv::ui
