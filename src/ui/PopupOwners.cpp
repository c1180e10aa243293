#include "ui/PopupOwners.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include "core/State.h"

namespace qv {

namespace {

struct Owner {
  QPointer<QObject> window;
  PopupOwnerCommand command;
};

// One slot per name; a slot whose window has gone stays, so a later delivery can tell a closed
// owner from one never built. ResetApp forgets the gone ones: live windows keep their slots.
QHash<QString, Owner>& Owners() {
  static QHash<QString, Owner> owners;
  [[maybe_unused]] static const bool reset =
      (RegisterStateReset([] { owners.removeIf([](const auto& slot) { return slot.value().window.isNull(); }); }),
       true);
  return owners;
}

}  // namespace

void RegisterPopupOwner(const QString& name, QObject* window, PopupOwnerCommand command) {
  if (!window || !command) return;
  Owners().insert(name, Owner{window, std::move(command)});
}

PopupDelivery DeliverPopupCommand(const QString& name, const QString& menu, int level, int& index) {
  const auto it = Owners().constFind(name);
  if (it == Owners().constEnd()) return PopupDelivery::Unknown;
  if (it->window.isNull()) return PopupDelivery::Gone;
  // A copy: the command may make windows that register themselves, which moves the slots.
  const PopupOwnerCommand command = it->command;
  command(menu, level, index);
  return PopupDelivery::Delivered;
}

QObject* LivePopupOwner(const QString& name) { return Owners().value(name).window.data(); }

PopupOwnerState& PopupOwnerStateRef() { return OwnedState<PopupOwnerState>(); }

}  // namespace qv
