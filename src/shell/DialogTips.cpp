/*
 * Stores each tip's text on its control and, unless the interface is English, shows it through
 * Qt's own tooltips or one clsToolTip for the window, which the caller then owns; null means there
 * is no such object to keep.
 */
#include "shell/DialogTips.h"

#include <QWidget>

#include "components/tooltip/clsToolTip.h"
#include "core/State.h"
#include "core/TextHelpers.h"

namespace qv {

bool InterfaceIsEnglish() {
  const AppState& a = App();
  return a.sLanguageCode.contains(QLatin1String("[en]")) || a.sLanguageCode == a.sEnglishColumn;
}

std::unique_ptr<clsToolTip> AttachDialogTips(QWidget* window, const QList<DialogTip>& tips) {
  // Set before the early returns, so the Tag is there even in English, where no tips are attached.
  for (const DialogTip& t : tips) t.control->setProperty("Tag", t.text);
  if (InterfaceIsEnglish()) return nullptr;
  const AppState& a = App();
  if (!a.bUseCustomControls) {
    for (const DialogTip& t : tips) t.control->setToolTip(t.text);
    return nullptr;
  }
  try {
    ClearToolTips(window);
    auto object = std::make_unique<clsToolTip>();
    object->Create(window);
    object->Font(a.sFontName, a.iFontSize, false, false, static_cast<short>(a.iFontCharset));
    object->MaxTipWidth(240);
    object->DelayTime(ttDelayShow, 20000);
    for (const DialogTip& t : tips) object->AddTool(t.control, t.text);
    return object;
  } catch (const ComponentError&) {
    return nullptr;
  }
}

}  // namespace qv
