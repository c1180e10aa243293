// The windows that own popup entries, found by name. A window registers itself when it is made,
// with the command its entries reach; the registration lasts exactly as long as the window (a
// QPointer watches it), so an entry chosen after its owner has gone reaches nothing and never a
// dead window. Every popup delivery goes through here, step windows and modal dialogs alike: a
// dialog that owns a popup while it runs modally is found by its name as a step window is.
//
// The registry holds no state beyond its windows' lifetimes and one slot per name; ResetApp
// forgets the slots of windows that have gone, so a test starts with no owner it did not make.
#pragma once

#include <QString>
#include <functional>

class QObject;

namespace qv {

// The owner's command: the entry array's name ("mnu_popup_ind_avl_Options"), the level the entry
// carries (the area popups' level, 0 otherwise) and the entry's index, which the command may change.
using PopupOwnerCommand = std::function<void(const QString& menu, int level, int& index)>;

// Registers `window` as the popup owner `name` ("frmTime", "frmCalculates"); a later window of
// the same name takes its place. Nothing is registered for a null window or command.
void RegisterPopupOwner(const QString& name, QObject* window, PopupOwnerCommand command);

enum class PopupDelivery {
  Delivered,  // the live owner ran its command
  Gone,       // a window of that name was made, but it has been destroyed: nothing ran
  Unknown,    // no window of that name was ever made (its window is not built)
};

// Hands a chosen entry to the live owner `name`.
PopupDelivery DeliverPopupCommand(const QString& name, const QString& menu, int level, int& index);

// The live owner `name`, or null.
QObject* LivePopupOwner(const QString& name);

// Which window a list popup of the main window belongs to: each window that shows such a list
// marks itself ("CALC", "MAP_ADV_LABEL", "GALL", "SAVE_PRES"), the main window reads the mark
// ("" for the current step) and clears it. ResetApp clears it.
struct PopupOwnerState {
  QString sCurrentPresentation;
};
PopupOwnerState& PopupOwnerStateRef();

}  // namespace qv
