// Failures of the selection steps' database work; see StepErrors.h.
#include "selection/autoselect/StepErrors.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include "core/ErrorReport.h"
#include "platform/sql/Error.h"
#include "selection/autoselect/SelectionState.h"

namespace qv {

namespace {

// The failure a hidden step keeps until it shows: number, description, procedure.
constexpr char kDamageUntold[] = "damageUntold";

// The failure as recorded and logged: the engine's number and words under the procedure.
ErrorRecord StepRecord(const Error& error, const QString& procedure) {
  ErrorRecord record;
  record.code = error.code;
  record.description = error.description;
  record.procedure = procedure;
  return record;
}

// One action meets the damage in many queries, and one box per step says it (the state object
// remembers which step the action has told); every failure is recorded and logged.
void ReportDamage(const Error& error, const QString& procedure, QWidget* step) {
  selection::SelectionState& s = selection::SelectionStateRef();
  ErrorRecord record = StepRecord(error, procedure);
  record.forced = true;
  record.messageKey = QStringLiteral("DATABASE DAMAGED");
  record.told = s.damageTold && s.damageToldStep == step;
  if (!record.told) {
    s.damageTold = true;
    s.damageToldStep = step;
    // The rest of this action runs before the event loop turns again; the next turn belongs to
    // the next user action, which is told again.
    if (QCoreApplication::instance())
      QTimer::singleShot(0, [] { selection::SelectionStateRef().damageTold = false; });
  }
  ReportError(record);
  if (!QCoreApplication::instance()) s.damageTold = false;
}

}  // namespace

void ReportStepError(const Error& error, const QString& procedure, bool force, QWidget* step) {
  if (!sql::IsDamaged(error)) {
    // The box says in words what did not happen: a change of the selection that did not land, or
    // a part of it that could not be read; the number stays in the record and the log.
    ErrorRecord record = StepRecord(error, procedure);
    record.forced = force;
    record.messageKey = force ? QStringLiteral("SELECTION NOT CHANGED") : QStringLiteral("SELECTION NOT READ");
    ReportError(record);
    return;
  }
  if (step && !step->isVisible()) {
    // The first failure waits for the step to show; the others are recorded and logged now.
    if (step->property(kDamageUntold).isValid()) {
      ErrorRecord record = StepRecord(error, procedure);
      record.told = true;
      ReportError(record);
    } else {
      step->setProperty(kDamageUntold, QVariantList{qlonglong(error.code), error.description, procedure});
    }
    return;
  }
  ReportDamage(error, procedure, step);
}

void TellPendingDamage(QWidget* step) {
  if (!step) return;
  const QVariantList untold = step->property(kDamageUntold).toList();
  if (untold.size() != 3) return;
  step->setProperty(kDamageUntold, QVariant());
  ReportDamage(Error(long(untold[0].toLongLong()), untold[1].toString()), untold[2].toString(), step);
}

}  // namespace qv
