// Failures of the selection steps' database work; see StepErrors.h.
#include "selection/autoselect/StepErrors.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>
#include <QWidget>

#include "core/Database.h"
#include "platform/sql/Error.h"
#include "selection/autoselect/SelectionState.h"
#include "ui/Messages.h"

namespace qv {

namespace {

constexpr char kDamageUntold[] = "damageUntold";

// One action meets the damage in many queries, and one box per step says it (the state object
// remembers which step the action has told).
void TellDamage(QWidget* step) {
  selection::SelectionState& s = selection::SelectionStateRef();
  if (s.damageTold && s.damageToldStep == step) return;
  s.damageTold = true;
  s.damageToldStep = step;
  ShowMessage(QStringLiteral("DATABASE DAMAGED"), msg::kOK, msg::kCritical);
  // The rest of this action runs before the event loop turns again; the next turn belongs to
  // the next user action, which is told again.
  if (QCoreApplication::instance())
    QTimer::singleShot(0, [] { selection::SelectionStateRef().damageTold = false; });
  else
    s.damageTold = false;
}

}  // namespace

void ReportStepError(const Error& error, const QString& procedure, bool force, QWidget* step) {
  if (!sql::IsDamaged(error)) {
    ReportSqlError(error, procedure, force);
    return;
  }
  qWarning().noquote() << QStringLiteral("Damaged database in %1: %2").arg(procedure, error.description);
  if (step && !step->isVisible()) {
    step->setProperty(kDamageUntold, true);
    return;
  }
  TellDamage(step);
}

void TellPendingDamage(QWidget* step) {
  if (!step || !step->property(kDamageUntold).toBool()) return;
  step->setProperty(kDamageUntold, false);
  TellDamage(step);
}

}  // namespace qv
