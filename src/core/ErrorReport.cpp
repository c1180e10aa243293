// Error reporter: the last error, a count, the log and an optional sink.
#include "core/ErrorReport.h"

#include <QDebug>

#include "core/WindowHooks.h"

namespace qv {

namespace {
ErrorRecord g_last;
int g_count = 0;
ErrorSink g_sink;

// Function-local, so a box bound while other files' statics start is not wiped by its own later
// construction.
FailureBox& BoundFailureBox() {
  static FailureBox box;
  return box;
}

// With no box bound, only the key and the icon reach the message, and a failure without a key
// shows nothing.
void ShowFailureBox(const Failure& failure) {
  if (BoundFailureBox())
    BoundFailureBox()(failure);
  else if (!failure.messageKey.isEmpty())
    CallShowMessage(failure.messageKey, msg::kOK, failure.icon);
}
}  // namespace

void ReportError(const ErrorRecord& record) {
  // Stored and counted before the sink runs, so a sink that asks LastError or ErrorCount already
  // sees this error.
  g_last = record;
  ++g_count;
  // Procedure and description go in with one call, so a "%3" inside the procedure's text is not
  // taken for a placeholder.
  qWarning().noquote() << QStringLiteral("Error %1 in %2: %3").arg(record.code).arg(record.procedure, record.description);
  if (g_sink) g_sink(g_last);
}

void ReportError(long number, const QString& description, const QString& procedure, bool forced) {
  ErrorRecord record;
  record.code = number;
  record.description = description;
  record.procedure = procedure;
  record.forced = forced;
  ReportError(record);
}

void ReportError(const Error& error, const QString& procedure, bool forced) {
  ReportError(error.code, error.description, procedure.isEmpty() ? error.procedure : procedure, forced);
}

ErrorRecord LastError() { return g_last; }
int ErrorCount() { return g_count; }

void ClearLastError() {
  // The count restarts too, so ErrorCount tells the errors since the last clear.
  g_last = ErrorRecord{};
  g_count = 0;
}

void BindErrorSink(ErrorSink sink) { g_sink = std::move(sink); }

void ReportFailure(const Failure& failure) {
  ErrorRecord record;
  // Copies just the Error part; `forced` keeps its default, false.
  static_cast<Error&>(record) = failure.error;
  if (!failure.procedure.isEmpty()) record.procedure = failure.procedure;
  record.messageKey = failure.messageKey;
  record.title = failure.title;
  // Its box follows here, whatever the error display: the display must not show it twice.
  record.told = true;
  // Recorded first, so LastError already holds the failure while its box is shown.
  ReportError(record);
  ShowFailureBox(failure);
}

void TellNotice(const Failure& notice) {
  const QString procedure = notice.procedure.isEmpty() ? notice.error.procedure : notice.procedure;
  qInfo().noquote() << QStringLiteral("Notice in %1: %2").arg(procedure, notice.error.description);
  ShowFailureBox(notice);
}

void BindFailureBox(FailureBox box) { BoundFailureBox() = std::move(box); }

}  // namespace qv
