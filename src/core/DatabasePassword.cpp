// The indicator databases' password, kept in a store of its own.
#include "core/DatabasePassword.h"

#include "core/State.h"

namespace qv {

namespace {
struct DatabaseSecret {
  QString password;
};
}  // namespace

const QString& DatabasePassword() { return OwnedState<DatabaseSecret>().password; }

void SetDatabasePassword(const QString& password) { OwnedState<DatabaseSecret>().password = password; }

}  // namespace qv
