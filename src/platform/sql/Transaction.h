// The one guard for database changes that must land together.
//
//   sql::Transaction changes(cn);
//   if (!changes.IsOpen() || !cn.Execute(a) || !cn.Execute(b) || !changes.Commit()) return false;
//
// The guard opens a savepoint on the connection, so it works alone (where it is the whole
// transaction, committed by Commit) and inside a transaction or another guard (where Commit
// keeps its changes for the outer one to commit). Leaving the scope without a successful
// Commit rolls every change made under the guard back and keeps the connection's LastError
// as the failing statement set it, so the caller can still report why.
#pragma once

namespace qv::sql {

class Connection;

class Transaction {
 public:
  explicit Transaction(Connection& cn);
  ~Transaction();  // rolls back unless committed
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // False when the savepoint could not be opened (the connection's LastError says why); the
  // guard then does nothing, and Commit fails.
  bool IsOpen() const { return open_; }
  // Keeps the changes; false when that fails, in which case they are rolled back.
  bool Commit();
  // Undoes the changes now.
  void Rollback();

 private:
  Connection& cn_;
  bool open_ = false;
};

}  // namespace qv::sql
