// FailureLog: for a test of a failure the user is told of. While it lives, reports reach the
// error display as they do once the program has started, and the warnings logged meanwhile are
// kept; both are put back when it goes.
#pragma once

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

 private:
  static QStringList& Kept() {
    static QStringList kept;
    return kept;
  }
};

}  // namespace qv::test
