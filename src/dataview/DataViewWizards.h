// The windows the data view opens modally over itself: the table, graph and map wizards and the
// calculation wizard.
//
// Each lives in its own library above the data view, so the data view asks for them here and the
// program's wiring binds them at start-up (the binding lasts for the run: a reset keeps it); tests
// bind their own the same way. A wizard that is not bound is reported by the data view as not
// available in this build.
#pragma once

#include <QChar>
#include <functional>

class QWidget;

namespace qv {

// Opens the wizard and returns when it has closed. `dataView` is the data view window that
// launched it (the wizards read its filter and selection through it); `calculationKind` is the
// kind chosen in the data view's list of calculations for the calculation wizard, 0 for the others.
using WizardOpener = std::function<void(QWidget* dataView, int calculationKind)>;

struct DataViewWizards {
  WizardOpener table;        // "T"
  WizardOpener graph;        // "G"
  WizardOpener map;          // "M"
  WizardOpener calculation;  // "C"

  // The opener of the kind `kind` ("T", "G", "M" or "C"); null for any other letter.
  WizardOpener* Of(QChar kind);
  const WizardOpener* Of(QChar kind) const;
};

// Binds the wizards; empty ones unbind them.
void BindDataViewWizards(DataViewWizards wizards);
// The wizards bound now.
const DataViewWizards& DataViewWizardsRef();

}  // namespace qv
