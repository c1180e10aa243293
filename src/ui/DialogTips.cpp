/*
 * Leaves a dialog's tips in one of three states: text in the Tag only, plain Qt tooltips, or a
 * tooltip object returned to the caller, who owns it.
 */
#include "ui/DialogTips.h"

#include <QWidget>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/TextHelpers.h"

namespace qv {

std::unique_ptr<clsToolTip> AttachDialogTips(QWidget* window, const QList<DialogTip>& tips, const QString& reportAs) {
  // Runs before the early returns, so the Tag holds the text even when no tip is shown.
  for (const DialogTip& t : tips) t.control->setProperty("Tag", t.text);
  if (InterfaceIsEnglish()) return nullptr;
  const AppState& a = App();
  if (!a.bUseCustomControls) {
    for (const DialogTip& t : tips) t.control->setToolTip(t.text);
    return nullptr;
  }
  ClearToolTips(window);
  auto object = std::make_unique<clsToolTip>();
  if (const Error e = SetUpWindowTips(*object, window, tips); !e.ok()) {
    if (!reportAs.isEmpty()) ReportError(e, reportAs);
    return nullptr;
  }
  return object;
}

}  // namespace qv
