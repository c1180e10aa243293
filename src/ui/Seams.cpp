// The process's one set of seams between the shell and the subsystems.
#include "ui/Seams.h"

namespace qv {

UiSeams& UiSeamsRef() {
  static UiSeams seams;
  return seams;
}

}  // namespace qv
