// How the three selection steps tell the user that a database step failed.
//
// A failure goes to the error reporter under the procedure's name, shown when `force` says
// the user must act on it (a change of the selection that did not land, "SELECTION NOT
// CHANGED") and otherwise while error display is on ("SELECTION NOT READ"): the box tells it in
// words, the record and the log keep the engine's number and text. A damaged database
// is different: every query of every step fails the same way, and the engine's text means
// nothing to a user. It is reported too (recorded, with the engine's text in the log), but its
// box tells it in words, with the message "DATABASE DAMAGED", once per step for the user action
// that met it. A step window made ahead, not yet shown, keeps the failure until it shows
// (TellPendingDamage) and reports it then, so every step says it where the user sees its lists
// stay empty.
#pragma once

#include <QString>

#include "platform/error/Error.h"

class QWidget;

namespace qv {

// `step`: the step window whose work failed, or null.
void ReportStepError(const Error& error, const QString& procedure, bool force, QWidget* step = nullptr);

// Called when a step window shows: tells a damaged database its work met while it was hidden.
void TellPendingDamage(QWidget* step);

}  // namespace qv
