// The binding of the wizards the data view opens (see DataViewWizards.h).
#include "dataview/DataViewWizards.h"

#include <utility>

namespace qv {

namespace {

// Wiring, bound once at start-up like the windows' makers.
DataViewWizards& Bound() {
  static DataViewWizards wizards;
  return wizards;
}

}  // namespace

WizardOpener* DataViewWizards::Of(QChar kind) {
  switch (kind.unicode()) {
    case 'T': return &table;
    case 'G': return &graph;
    case 'M': return &map;
    case 'C': return &calculation;
    default: return nullptr;
  }
}

const WizardOpener* DataViewWizards::Of(QChar kind) const { return const_cast<DataViewWizards*>(this)->Of(kind); }

void BindDataViewWizards(DataViewWizards wizards) { Bound() = std::move(wizards); }

const DataViewWizards& DataViewWizardsRef() { return Bound(); }

}  // namespace qv
