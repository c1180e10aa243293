#include "selection/indicators/IndicatorStepHooks.h"

namespace qv {

namespace {

// Wiring, bound once at start-up like the step windows' makers.
IndicatorStepHooks& Hooks() {
  static IndicatorStepHooks hooks;
  return hooks;
}

}  // namespace

void BindIndicatorStepHooks(IndicatorStepHooks hooks) { Hooks() = std::move(hooks); }

const IndicatorStepHooks& IndicatorStepHooksRef() { return Hooks(); }

}  // namespace qv
