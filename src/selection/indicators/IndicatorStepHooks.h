// What the indicator step reaches of windows other subsystems build: the program's wiring binds
// them at start-up (the area step's details window), tests bind recorders. While a hook is empty its command does nothing. Bound hooks last for the run (a
// reset keeps them, like the rest of the wiring); empty hooks unbind them.
#pragma once

#include <QString>
#include <functional>

namespace qv {

struct IndicatorStepHooks {
  // The details window of one indicator (IndicatorGId or IUSNId), captioned "Indicator Detail" in
  // the interface language.
  std::function<void(const QString& id)> showDetails;
};

void BindIndicatorStepHooks(IndicatorStepHooks hooks);
// The hooks bound now.
const IndicatorStepHooks& IndicatorStepHooksRef();

}  // namespace qv
