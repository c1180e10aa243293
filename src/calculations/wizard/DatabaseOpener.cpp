#include "calculations/wizard/DatabaseOpener.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>

namespace qv {

namespace {

// Wiring, bound once at start-up like the step windows' makers.
DatabaseOpener& Opener() {
  static DatabaseOpener opener;
  return opener;
}

}  // namespace

void BindDatabaseOpener(DatabaseOpener opener) { Opener() = std::move(opener); }

bool OpenDatabaseLater(const QString& path) {
  if (!Opener() || !QCoreApplication::instance()) return false;
  // The opener is read when the turn comes, so one unbound meanwhile opens nothing.
  QTimer::singleShot(0, QCoreApplication::instance(), [path] {
    if (const DatabaseOpener& open = Opener()) open(path);
  });
  return true;
}

}  // namespace qv
