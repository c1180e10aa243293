// The main window: the instance, its menu targets and the helpers its menus share.
#include "shell/StartPageHooks.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTranslator>

#include "components/menu/clsCustomMenu.h"
#include "components/tooltip/clsToolTip.h"
#include "core/HelpFiles.h"
#include "core/MainWindowLink.h"
#include "core/State.h"
#include "platform/instance/Instance.h"
#include "shell/Targets.h"
#include "shell/WindowMenuTargets.h"
#include "shell/frmLanguage.h"
#include "shell/frmSearch.h"
#include "shell/frmSplash.h"

namespace qv {

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), ownTargets_(new WindowMenuTargets(*this)) {
  setObjectName(QStringLiteral("frmMain"));
  targets_ = ownTargets_;
  // The first main window owns the menus' captions and the start page's hooks; the program
  // binds the rest of what it offers the other windows (src/app).
  if (!MenuCaptionWindow()) {
    first_ = true;
    SetMenuCaptionWindow(this);
  }
  CreateMenus();
  ConnectMenuCommands();
  CreateWindowParts();
  InstallStartPage();
}

frmMain::~frmMain() {
  // The core's hooks do nothing from here on: the step windows go after this window's own parts,
  // and the work they end as they go (a read's bar) must not reach them.
  *hookTarget_ = nullptr;
  secondStarts_.reset();
  // The address bar watches the address box; it goes before the box does.
  delete addressBar_;
  addressBar_ = nullptr;
  UninstallCustomMenu();
  if (first_) {
    BindStartPageHooks({});
    if (MenuCaptionWindow() == this) SetMenuCaptionWindow(nullptr);
  }
  // What was bound to this window goes with it, before its step windows do.
  if (MainWindowLinkRef() == this) BindMainWindowLink(nullptr);
  if (StepHost() == this) BindStepHost(nullptr);
  delete ownTargets_;
}

bool frmMain::SearchFor(const QString& kind) {
  if (!frmSearch::ShowModal(kind, this)) return false;
  // What was found is listed in the step's list of available items: the keyboard goes there, so
  // the user picks from it at once instead of tabbing back from the toolbar.
  const bool areas = kind != QLatin1String("IND");
  QWidget* step = LoadedChild(areas ? QStringLiteral("frmAreas") : QStringLiteral("frmIndicators"));
  auto* list = step ? step->findChild<QWidget*>(areas ? QStringLiteral("lstAvailable1") : QStringLiteral("lstAvailable"))
                    : nullptr;
  if (list && list->isVisible() && list->isEnabled()) list->setFocus(Qt::OtherFocusReason);
  return true;
}

IMenuTargets& frmMain::Targets() const { return *targets_; }

void frmMain::SetTargets(IMenuTargets* targets) { targets_ = targets ? targets : ownTargets_; }

void frmMain::InstallCustomMenu() {
  customMenu_ = std::make_unique<clsCustomMenu>();
  customMenu_->Uninstall(this);
  customMenu_->Install(this);
  customMenu_->FontName(this, PrefsRef().sFontName);
  customMenu_->FontSize(this, static_cast<int>(PrefsRef().iFontSize));
  customMenu_->FontCharset(this, static_cast<qint16>(App().iFontCharset));
}

void frmMain::UninstallCustomMenu() {
  if (customMenu_) customMenu_->Uninstall(this);
  customMenu_.reset();
}

QString frmMain::Tag(const QAction* item) { return item ? item->data().toString() : QString(); }

void frmMain::SetTag(QAction* item, const QString& tag) {
  if (item) item->setData(tag);
}

void frmMain::PopupMenu(QAction* container, const QPoint& at) {
  if (container && container->menu()) container->menu()->exec(at);
}

void frmMain::PopupMenu(QAction* container) { PopupMenu(container, QCursor::pos()); }

void frmMain::ShowPopup(const QString& container, const QPoint& at) {
  if (QAction* action = PopupContainer(container)) PopupMenu(action, at);
}

QList<QAction*> frmMain::PopupEntries(const QString& menu) {
  const auto it = popupArrays_.constFind(menu);
  return it == popupArrays_.constEnd() ? QList<QAction*>() : QList<QAction*>(it->begin(), it->end());
}

QAction* frmMain::PopupContainer(const QString& name) const { return popupContainers_.value(name); }

MenuArray& frmMain::PopupArray(const QString& name) { return popupArrays_[name]; }

QAction* frmMain::LoadArrayItem(MenuArray& array, int index, QMenu* menu, const QString& caption) {
  if (index < 0) return nullptr;
  if (static_cast<size_t>(index) >= array.size()) array.resize(static_cast<size_t>(index) + 1, nullptr);
  QAction*& slot = array[static_cast<size_t>(index)];
  if (!slot) {
    slot = new QAction(caption, menu);
    menu->addAction(slot);
  }
  return slot;
}

}  // namespace qv
