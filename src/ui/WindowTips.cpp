/*
 * Gives a window its tips through clsToolTip, and clears Qt's own tips from its child widgets. The
 * clearing walks down the child tree but stops at separate windows and at widgets carrying the
 * property that MarkAsOwnWindow sets.
 */
#include "ui/WindowTips.h"

#include <QWidget>

#include "components/tooltip/clsToolTip.h"
#include "core/State.h"
#include "ui/WindowSettings.h"

namespace qv {

namespace {

constexpr const char* kOwnWindowProperty = "qvOwnWindow";

void ClearOwnToolTips(QWidget* widget) {
  for (QObject* o : widget->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    // Skipping here leaves out the whole subtree, so tips inside a marked widget stay too.
    if (!w || w->isWindow() || w->property(kOwnWindowProperty).toBool()) continue;
    w->setToolTip(QString());
    ClearOwnToolTips(w);
  }
}

}  // namespace

bool InterfaceIsEnglish() {
  const AppState& a = App();
  return a.sLanguageCode.contains(QLatin1String("[en]")) || a.sLanguageCode == WindowSettingsRef().sEnglishColumn;
}

void MarkAsOwnWindow(QWidget* window) {
  if (window) window->setProperty(kOwnWindowProperty, true);
}

void ClearToolTips(QWidget* window) {
  if (window) ClearOwnToolTips(window);
}

Error SetUpWindowTips(clsToolTip& tip, QWidget* window, const QList<DialogTip>& tips) {
  const AppState& a = App();
  // Font, width and tools are set only after Create succeeds; otherwise error 91 goes back and no
  // tool is added.
  if (!window || !tip.Create(window))
    return Error(91, QStringLiteral("Object variable or With block variable not set"),
                 QStringLiteral("SetUpWindowTips"));
  tip.Font(PrefsRef().sFontName, PrefsRef().iFontSize, false, false, static_cast<short>(a.iFontCharset));
  tip.MaxTipWidth(240);
  tip.DelayTime(ttDelayShow, 20000);
  for (const DialogTip& t : tips) tip.AddTool(t.control, t.text);
  return {};
}

}  // namespace qv
