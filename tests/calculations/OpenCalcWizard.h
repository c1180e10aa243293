// Opens the calculation wizard of one kind as the data view's calculation choice does, for the
// calculation tests that drive it through its real window.
#pragma once

#include <QVariant>
#include <functional>

#include "calculations/wizard/frmCalculates.h"
#include "core/State.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "dataview/DataViewWizards.h"

namespace qv::test {

// Runs `drive` on the shown wizard of calculation `type`, then `after` (e.g. closing it) when
// given. False when no wizard opener is installed, no data view is given or the wizard never showed.
inline bool OpenCalcWizard(frmData* data, int type, responder::ScopedResponder& r,
                           const std::function<void(calc::frmCalculates&)>& drive,
                           const std::function<void(calc::frmCalculates&)>& after = {}) {
  const WizardOpener open = DataViewWizardsRef().calculation;
  if (!open || !data) return false;
  bool ran = false;
  r.QueueAction("frmCalculates", [&](QWidget* w) {
    auto* wizard = qobject_cast<calc::frmCalculates*>(w);
    wizard->show();
    drive(*wizard);
    ran = true;
    if (after) after(*wizard);
    return QVariant();
  });
  open(data, type);
  return ran;
}

}  // namespace qv::test
