// The error reporter every procedure hands its unexpected errors to.
//
// For now it keeps the last error and writes each one to the log; the message routine can take
// over showing them through BindErrorSink. `forced` errors are meant to be shown even while error
// display is off. A procedure that passes an error on to its caller instead of reporting it
// returns it as an Error value.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

#include "core/MessageKinds.h"
#include "platform/error/Error.h"

namespace qv {

// An error as reported: the error and whether it is shown even while error display is off.
struct ErrorRecord : Error {
  bool forced = false;
  // How the box tells it where the number and the engine's words would mean nothing to the user:
  // the text of this message key, or else, with a title, a box of that title over the description
  // alone. Both empty: the box of the number, the description and the procedure.
  QString messageKey;
  QString title;
  // Recorded and logged only: the user has already been told of this failure by its box.
  bool told = false;
};

void ReportError(long number, const QString& description, const QString& procedure, bool forced = false);
// Reports `error` under `procedure`, the handler that met it, or under the error's own
// procedure when none is given.
void ReportError(const Error& error, const QString& procedure = QString(), bool forced = false);

// Reports a failure the user is told of in words (see ErrorRecord); its procedure names the
// handler that met it.
void ReportError(const ErrorRecord& record);

// The last error reported (code 0 when none since the last clear), and how many were reported.
ErrorRecord LastError();
int ErrorCount();
void ClearLastError();

// Receives every report after it is recorded; an empty function removes the sink.
using ErrorSink = std::function<void(const ErrorRecord&)>;
void BindErrorSink(ErrorSink sink);

// A failure the user is told of, in one call: recorded and logged as reported under `procedure`
// (the error's own when blank) with its message key, then shown at once, even while error display
// is off: the message of `messageKey` with `icon` (its %1, %2... filled from `args`), followed
// after a blank line by `detail` when the user needs the reason; without a key, a warning box of `title` over the description
// (asked of the responder under the procedure). `fallback` is the message's words where the
// interface texts lack the key's text.
struct Failure {
  Failure() = default;
  Failure(Error failed, QString reportedBy, QString key, msg::Icon shownWith = msg::kExclamation,
          QString reason = QString())
      : error(std::move(failed)),
        procedure(std::move(reportedBy)),
        messageKey(std::move(key)),
        icon(shownWith),
        detail(std::move(reason)) {}

  Error error;
  QString procedure;
  QString messageKey;
  msg::Icon icon = msg::kExclamation;
  QString detail;
  QString title;
  QString fallback;
  QStringList args;
};
void ReportFailure(const Failure& failure);

// Something the user is told of in a box that is no failure (rows a copy left out as it should,
// a sample database that is not installed): shown as ReportFailure shows a failure, and noted in
// the log as a notice of its procedure, not as an error; the recorded errors do not change.
void TellNotice(const Failure& notice);

// Shows a failure in its box. The interface layer binds its boxes as soon as it is loaded; the
// core alone shows a keyed failure through the window hooks' message (core/WindowHooks.h).
using FailureBox = std::function<void(const Failure&)>;
void BindFailureBox(FailureBox box);

}  // namespace qv
