// The one process-wide state object.
#include "core/State.h"

namespace qv {

AppState& App() {
  static AppState state;
  return state;
}

void ResetApp() { App() = AppState{}; }

}  // namespace qv
