// Failures of the selection steps' database work; see StepErrors.h.
#include "selection/autoselect/StepErrors.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/Database.h"
#include "platform/sql/Error.h"
#include "ui/Messages.h"

namespace qv {

namespace {

// The step window whose damage message the current user action has shown (null for work of
// no step), while the action lasts: one action meets the damage in many queries, and one box
// per step says it.
bool gDamageTold = false;
QPointer<QWidget> gToldStep;

constexpr char kDamageUntold[] = "damageUntold";

void TellDamage(QWidget* step) {
  if (gDamageTold && gToldStep == step) return;
  gDamageTold = true;
  gToldStep = step;
  ShowMessage(QStringLiteral("DATABASE DAMAGED"), msg::kOK, msg::kCritical);
  // The rest of this action runs before the event loop turns again; the next turn belongs to
  // the next user action, which is told again.
  if (QCoreApplication::instance())
    QTimer::singleShot(0, [] { gDamageTold = false; });
  else
    gDamageTold = false;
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
