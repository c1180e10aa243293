/*
 * Keeps one popup table per container in the list PopupTableRegistry returns, ordered by when each
 * container was first registered, and replaces tables in place.
 */
#include "ui/PopupTable.h"

#include "ui/Seams.h"

namespace qv {

void RegisterPopupTable(PopupTable table) {
  QList<PopupTable>& tables = PopupTableRegistry();
  for (PopupTable& t : tables) {
    if (t.container == table.container) {
      t = std::move(table);
      return;
    }
  }
  tables.push_back(std::move(table));
}

const QList<PopupTable>& PopupTables() { return PopupTableRegistry(); }

void ClearPopupTables() { PopupTableRegistry().clear(); }

}  // namespace qv
