// The process's one registry of popup tables.
#include "ui/Seams.h"

namespace qv {

QList<PopupTable>& PopupTableRegistry() {
  static QList<PopupTable> tables;
  return tables;
}

}  // namespace qv
