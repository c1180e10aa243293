#include "support/StateReset.h"

#include <QRegularExpression>
#include <QtTest>

#include "core/ErrorReport.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sql/ReadWorker.h"

namespace qv::test {

bool ResetProcessState(QString* why) {
  ResetApp();
  ClearLastError();
  BindErrorSink({});
  // Commands that read on the worker deliver before they return, so a test checks a command's
  // result right after it; a test of the reads running beside the window turns this off.
  sql::ReadWorker::SetRunInline(true);
  if (responder::Injecting()) {
    if (why) *why = QStringLiteral("a responder of an earlier test is still answering");
    return false;
  }
  return true;
}

void QtStateTest::init() {
  // Warnings of a view asked to edit a cell it cannot edit, or of an accessibility event naming a
  // cell its table does not have, are faults of the window: the test that causes one fails.
  QTest::failOnWarning(QRegularExpression(QStringLiteral("^edit: editing failed")));
  QTest::failOnWarning(QRegularExpression(QStringLiteral("^QAccessibleTable::child: Invalid index")));
  QString why;
  if (!ResetProcessState(&why)) QFAIL(qPrintable(why));
}

}  // namespace qv::test
