#include "support/StateReset.h"

#include <QtTest>

#include "core/ErrorReport.h"
#include "core/State.h"
#include "platform/responder/Responder.h"

namespace qv::test {

bool ResetProcessState(QString* why) {
  ResetApp();
  ClearLastError();
  SetErrorSink({});
  if (responder::Injecting()) {
    if (why) *why = QStringLiteral("a responder of an earlier test is still answering");
    return false;
  }
  return true;
}

void QtStateTest::init() {
  QString why;
  if (!ResetProcessState(&why)) QFAIL(qPrintable(why));
}

}  // namespace qv::test
