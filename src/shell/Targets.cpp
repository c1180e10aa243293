// Popup ownership: see Targets.h.
#include "shell/Targets.h"

namespace qv {

QString PopupOwnerName(PopupOwner owner) {
  switch (owner) {
    case PopupOwner::frmIndicators: return QStringLiteral("frmIndicators");
    case PopupOwner::frmTime: return QStringLiteral("frmTime");
    case PopupOwner::frmAreas: return QStringLiteral("frmAreas");
    case PopupOwner::frmData: return QStringLiteral("frmData");
    case PopupOwner::frmCalculates: return QStringLiteral("frmCalculates");
    case PopupOwner::frmMAPAdvLbl: return QStringLiteral("frmMAPAdvLbl");
    case PopupOwner::None: break;
  }
  // Only None gets here; the switch has no default, so a compiler can point out an owner added
  // without a name.
  return QString();
}

PopupOwner ListPopupOwner(const QString& sCurrentPresentation, int iCurrentStep) {
  // The markers are tested before the step and win over it: "CALC" on step 2 gives frmCalculates,
  // not frmAreas.
  if (sCurrentPresentation == QLatin1String("CALC")) return PopupOwner::frmCalculates;
  if (sCurrentPresentation == QLatin1String("MAP_ADV_LABEL")) return PopupOwner::frmMAPAdvLbl;
  switch (iCurrentStep) {
    case 0: return PopupOwner::frmIndicators;
    case 1: return PopupOwner::frmTime;
    case 2: return PopupOwner::frmAreas;
    case 3: return PopupOwner::frmData;
    // A step outside 0 to 3, such as -1, has no owner, and PopupOwnerName turns that into an empty
    // name.
    default: return PopupOwner::None;
  }
}

}  // namespace qv
