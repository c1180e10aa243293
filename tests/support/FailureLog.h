// FailureLog: for a test of a failure the user is told of. While it lives, reports reach the
// error display as they do once the program has started, and the warnings logged meanwhile are
// kept; both are put back when it goes.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "core/ErrorReport.h"
#include "ui/Messages.h"

namespace qv::test {

class FailureLog {
 public:
  FailureLog() {
    BindErrorDisplay();
    Kept().clear();
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg) Kept() << text;
    });
  }
  ~FailureLog() {
    qInstallMessageHandler(nullptr);
    BindErrorSink({});
  }
  FailureLog(const FailureLog&) = delete;
  FailureLog& operator=(const FailureLog&) = delete;

  // The warnings logged since it was made.
  const QStringList& Lines() const { return Kept(); }

  // What is amiss with the reports since the last ClearLastError, for a failure met by
  // `procedure` and told by `key`: "" when exactly one error was recorded, under that procedure
  // with that key, a number and a description, and logged in the program's words.
  QString RecordedOnce(const QString& procedure, const QString& key) const {
    const ErrorRecord e = LastError();
    if (ErrorCount() != 1) return QStringLiteral("%1 errors recorded").arg(ErrorCount());
    if (e.procedure != procedure) return QStringLiteral("recorded under %1").arg(e.procedure);
    if (e.messageKey != key) return QStringLiteral("recorded with the key %1").arg(e.messageKey);
    if (e.code == 0 || e.description.isEmpty()) return QStringLiteral("recorded without a number or a description");
    const QString line = QStringLiteral("Error %1 in %2: %3").arg(e.code).arg(procedure, e.description);
    if (!Kept().contains(line)) return QStringLiteral("not logged as \"%1\" in:\n%2").arg(line, Kept().join('\n'));
    return {};
  }

 private:
  static QStringList& Kept() {
    static QStringList kept;
    return kept;
  }
};

}  // namespace qv::test
