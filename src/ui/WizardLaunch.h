// Where the data view meets the windows it opens modally: the presentation wizards (table,
// graph, map) and the calculation wizard.
//
// Each of those windows lives in its own library; the program's wiring registers them here at
// start-up, so the data view and the wizards never include each other's headers. A kind with no
// registered window is reported by the caller as not available in this build.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

// Opens the wizard and returns when it has closed. `dataView` is the data view window that
// launched it (the wizards read its filter and selection through it, and the calculation wizard
// its chosen kind); App().sPresentationType has been set before a presentation wizard's call.
using WizardOpener = std::function<void(QWidget* dataView)>;

// `kind`: "T", "G" or "M" for the table, graph and map presentations; "C" for the calculation
// wizard. A later registration of the same kind replaces the earlier one.
void RegisterWizard(const QString& kind, WizardOpener opener);
// The registered opener, empty when none is.
WizardOpener WizardOpenerFor(const QString& kind);

// Drops every registration and unbinds the gallery's save dialog (test isolation).
void ClearWizards();

}  // namespace qv
