// A wizard's shared controls (the navigation band, the status bar and its progress bar) as a test
// reaches them: by the object names the wizard gives them, as a user's tools find them. The four
// buttons are looked for inside the navigation band, so a control of the same name on a page
// is never taken for them. They live beside the wizard frame, where a call finds them by its
// argument from any test.
#pragma once

#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "support/FindChild.h"
#include "ui/PanelStatusBar.h"
#include "ui/WizardFrame.h"

namespace qv::ui {

inline QWidget* framCBNS(const WizardFrame& w) { return test::Child(w, "framCBNS"); }
inline QWidget* picNavigationButtons(const WizardFrame& w) { return test::Child(framCBNS(w), "picNavigationButtons"); }
inline QPushButton* CmdCancel(const WizardFrame& w) {
  return test::Child<QPushButton>(picNavigationButtons(w), "CmdCancel");
}
inline QPushButton* CmdBack(const WizardFrame& w) {
  return test::Child<QPushButton>(picNavigationButtons(w), "CmdBack");
}
inline QPushButton* CmdNext(const WizardFrame& w) {
  return test::Child<QPushButton>(picNavigationButtons(w), "CmdNext");
}
inline QPushButton* CmdFinish(const WizardFrame& w) {
  return test::Child<QPushButton>(picNavigationButtons(w), "CmdFinish");
}
inline PanelStatusBar* StatusBar1(const WizardFrame& w) { return test::Child<PanelStatusBar>(w, "StatusBar1"); }
inline QProgressBar* PB_Main(const WizardFrame& w) { return test::Child<QProgressBar>(w, "PB_Main"); }

}  // namespace qv::ui
