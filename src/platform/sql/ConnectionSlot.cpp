/*
 * Slot and handles share one state block; a handle answers only while the generation it copied
 * still matches the slot's.
 */
#include "platform/sql/ConnectionSlot.h"

namespace qv::sql {

Connection* ConnectionHandle::Get() const {
  const auto state = state_.lock();
  // The lock fails for an empty handle or a destroyed slot; a handle taken at generation 1 gets
  // nullptr once Reset makes it 2.
  if (!state || state->generation != generation_) return nullptr;
  return state->connection;
}

bool ConnectionHandle::IsCurrent() const {
  const Connection* cn = Get();
  return cn && cn->IsOpen();
}

ConnectionSlot::ConnectionSlot() : state_(std::make_shared<detail::SlotState>()) {}

ConnectionSlot::~ConnectionSlot() {
  ++state_->generation;
  state_->connection = nullptr;
}

void ConnectionSlot::Reset(std::unique_ptr<Connection> connection) {
  // Handles go stale before the old connection closes, so nothing reaches it half-closed.
  ++state_->generation;
  state_->connection = nullptr;
  connection_ = std::move(connection);
  state_->connection = connection_.get();
}

ConnectionHandle ConnectionSlot::Handle() const {
  // A handle taken from an empty slot stays null even after a later Reset fills it.
  if (!connection_) return {};
  return ConnectionHandle(state_, state_->generation);
}

}  // namespace qv::sql
