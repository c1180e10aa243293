// The process's one set of seams between the shell and the subsystems.
#include "ui/Seams.h"

#include "core/State.h"

namespace qv {

UiSeams& UiSeamsRef() {
  static UiSeams seams;
  [[maybe_unused]] static const bool reset = (RegisterStateReset([] { seams.live = UiSeams::Live{}; }), true);
  return seams;
}

}  // namespace qv
