// Popup routing: the hidden popup containers are shown by other windows, and the click of an
// entry comes back here; the entry's array click (from the owner's popup table) names the
// command procedure, and this window names the window that receives it; the targets hand the
// entry to the live owner of that name (ui/PopupOwners.h), a step window or a modal dialog. For
// the available and selected lists that window follows the popup owner marker, then the current
// step (ListPopupOwner).
#include "core/State.h"
#include "core/Navigation.h"
#include "shell/Targets.h"
#include "shell/frmMain.h"
#include "ui/PopupOwners.h"

namespace qv {

namespace {

class MainWindowRoute : public IPopupRoute {
 public:
  explicit MainWindowRoute(IMenuTargets& targets) : targets_(targets) {}

  void ToListOwner(const QString& procedure, const QString& menu, int index) override {
    const PopupOwner owner =
        ListPopupOwner(PopupOwnerStateRef().sCurrentPresentation, NavigationStateRef().iCurrentStep);
    if (owner != PopupOwner::None) ToWindow(PopupOwnerName(owner), procedure, menu, 0, index);
  }
  void ToWindow(const QString& window, const QString& procedure, const QString& menu, int level, int index) override {
    targets_.PopupCommand(window, procedure, menu, level, index);
  }

 private:
  IMenuTargets& targets_;
};

}  // namespace

void frmMain::PopupEntry_Click(const PopupClick& click, int level, int index) {
  MainWindowRoute route(Targets());
  click(route, level, index);
}

}  // namespace qv
