// A savepoint that is released on Commit and rolled back otherwise.
#include "platform/sql/Transaction.h"

#include "platform/sql/Connection.h"

namespace qv::sql {

namespace {
const QString kSavepoint = QStringLiteral("qv_transaction");
}  // namespace

Transaction::Transaction(Connection& cn) : cn_(cn) { open_ = cn_.Execute("SAVEPOINT " + kSavepoint); }

Transaction::~Transaction() { Rollback(); }

bool Transaction::Commit() {
  if (!open_) return false;
  if (!cn_.Execute("RELEASE " + kSavepoint)) {
    Rollback();
    return false;
  }
  open_ = false;
  return true;
}

void Transaction::Rollback() {
  if (!open_) return;
  open_ = false;
  // The error that made the caller give up is the one to report, not the rollback's.
  const Error error = cn_.LastError();
  cn_.Execute("ROLLBACK TO " + kSavepoint);
  cn_.Execute("RELEASE " + kSavepoint);
  cn_.SetLastError(error);
}

}  // namespace qv::sql
