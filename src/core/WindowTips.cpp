/*
 * Answers whether the interface language is English, and prepares a window's tooltips with the
 * program's font.
 */
#include "core/WindowTips.h"

#include "components/tooltip/clsToolTip.h"
#include "core/State.h"

namespace qv {

bool InterfaceIsEnglish() {
  const AppState& a = App();
  return a.sLanguageCode.contains(QLatin1String("[en]")) || a.sLanguageCode == a.sEnglishColumn;
}

void SetUpWindowTips(clsToolTip& tip, QWidget* window, const QList<DialogTip>& tips) {
  const AppState& a = App();
  // The tip is created for its window first; font, width, delay and tools are then applied to it.
  tip.Create(window);
  tip.Font(a.sFontName, a.iFontSize, false, false, static_cast<short>(a.iFontCharset));
  tip.MaxTipWidth(240);
  tip.DelayTime(ttDelayShow, 20000);
  for (const DialogTip& t : tips) tip.AddTool(t.control, t.text);
}

}  // namespace qv
