// The place a long-lived connection is kept, and handles to it that notice its replacement.
//
//   qv::sql::ConnectionSlot slot;                 // owned by whoever opens the database
//   slot.Reset(Connection::Open(path));
//   qv::sql::ConnectionHandle cn = slot.Handle(); // kept by a model, a result window, ...
//   if (Connection* c = cn.Get()) c->Query(...);  // nullptr once the slot was reset or destroyed
//
// A window or model that outlives a database opening must never reach the connection it was
// made on after that connection is closed: statements prepared on it, and TEMP tables made in
// it, are gone with it. Each Reset starts a new generation; a handle from an earlier
// generation answers nullptr, so it can neither use nor free anything of the old connection.
#pragma once

#include <QtGlobal>

#include <memory>

#include "platform/sql/Connection.h"

namespace qv::sql {

namespace detail {
struct SlotState {
  Connection* connection = nullptr;
  quint64 generation = 0;
};
}  // namespace detail

class ConnectionHandle {
 public:
  ConnectionHandle() = default;

  // The connection the handle was taken for, or nullptr when it has been replaced or closed
  // through its slot (or the handle is empty).
  Connection* Get() const;
  // True while Get() would answer the connection and the connection is open.
  bool IsCurrent() const;
  explicit operator bool() const { return Get() != nullptr; }
  Connection* operator->() const { return Get(); }

 private:
  friend class ConnectionSlot;
  ConnectionHandle(std::weak_ptr<detail::SlotState> state, quint64 generation)
      : state_(std::move(state)), generation_(generation) {}

  std::weak_ptr<detail::SlotState> state_;
  quint64 generation_ = 0;
};

class ConnectionSlot {
 public:
  ConnectionSlot();
  // Closes the connection; every handle goes stale first.
  ~ConnectionSlot();
  ConnectionSlot(const ConnectionSlot&) = delete;
  ConnectionSlot& operator=(const ConnectionSlot&) = delete;

  // Puts `connection` (or none) in place of the present one, which is closed after every
  // handle to it has gone stale.
  void Reset(std::unique_ptr<Connection> connection = nullptr);
  Connection* Get() const { return connection_.get(); }
  // A handle to the present connection; stale after the next Reset.
  ConnectionHandle Handle() const;
  quint64 Generation() const { return state_->generation; }

 private:
  std::shared_ptr<detail::SlotState> state_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace qv::sql
