// The binding of the data view's requery news (see DataViewRequery.h).
#include "dataview/DataViewRequery.h"

#include <utility>

namespace qv {

namespace {

// Wiring, bound once at start-up like the windows' makers.
std::function<void()>& Listener() {
  static std::function<void()> listener;
  return listener;
}

}  // namespace

void BindDataViewRequery(std::function<void()> listener) { Listener() = std::move(listener); }

void TellDataViewRequery() {
  if (Listener()) Listener()();
}

}  // namespace qv
