// The process-wide state objects, and the one reset of every piece of process-wide state.
#include "core/State.h"

#include <vector>

namespace qv {

namespace {

std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

AppState& App() {
  static AppState state;
  return state;
}

ProductSettings& SettingsRef() { return OwnedState<ProductSettings>(); }

UserPreferences& PrefsRef() { return OwnedState<UserPreferences>(); }

void RegisterStateReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetApp() {
  App() = AppState{};
  for (const auto& reset : Resets()) reset();
}

}  // namespace qv
