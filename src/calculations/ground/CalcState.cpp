/*
 * Builds the shared state on first use.
 */
#include "calculations/ground/CalcState.h"

#include "core/State.h"

namespace qv::calc {

CalcState& Calc() {
  static CalcState state;
  // Registered once; the reset assigns in place, so references stay valid.
  [[maybe_unused]] static const bool reset = (RegisterStateReset([] { state = CalcState{}; }), true);
  return state;
}

}  // namespace qv::calc
