// The main window's side of the address bar: the start-up fill, the step windows it unloads,
// and the bar's layout.
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "core/Navigation.h"
#include "core/State.h"
#include "shell/AddressBar.h"
#include "shell/frmLanguage.h"
#include "shell/frmMain.h"

namespace qv {

void frmMain::FillAddressBar() { addressBar_->FillAtStartup(); }
void frmMain::SelectDataBase() { addressBar_->SelectDataBase(); }
void frmMain::RestoreBlanks() { addressBar_->RestoreBlanks(); }

void frmMain::UnloadStepWindow(const QString& upperName) {
  for (int step = 0; step < 4; ++step) {
    const QString name = StepWindowName(step);
    if (name.toUpper() == upperName) UnloadChild(name);
  }
}

// A database chosen in the address bar (by its name, Go or the list) opens on its indicator step,
// and the keyboard goes on there, as it does after a step button: the step as it is made hands
// the keyboard on to whatever follows it, which would be the toolbar.
void frmMain::GoToIndicatorsStep() {
  keyboardLeftWithPage_ = true;
  CoreAddressBarHost::GoToIndicatorsStep();
  keyboardLeftWithPage_ = false;
}

// The language notice belongs over this window, like every other box it opens.
void frmMain::ShowLanguageWindow() {
  ++languageNotices_;
  frmLanguage::ShowModal(this);
}

void frmMain::ResizeAddressBarControls() {
  if (!addressStrip_) return;
  // The label keeps its place at the left, level with the box; the box and the Go button follow
  // the bar's rule, the box taking what the bar's width leaves.
  const int boxHeight = cmbAddress->sizeHint().height();
  const AddressBarLayout l = qv::ResizeAddressBarControls(QRect(4, 0, lblAddress->sizeHint().width(), boxHeight),
                                                          boxHeight, picGo->sizeHint().width(), addressStrip_->width());
  lblAddress->setGeometry(4, l.box.top(), lblAddress->sizeHint().width(), boxHeight);
  cmbAddress->setGeometry(l.box);
  picGo->setGeometry(l.go);
  addressStrip_->setFixedHeight(l.box.bottom() + 1 + 2);
}

}  // namespace qv
