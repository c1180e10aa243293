// The process's window hooks; each call is a no-op until a window installs its callback.
#include "core/WindowHooks.h"

namespace qv {

WindowHooks& Hooks() {
  static WindowHooks hooks;
  return hooks;
}

void CallGoToHome() {
  if (Hooks().goToHome) Hooks().goToHome();
}
void CallUnloadStepWindows() {
  if (Hooks().unloadStepWindows) Hooks().unloadStepWindows();
}
void CallShowProgressBar(int maxValue) {
  if (Hooks().showProgressBar) Hooks().showProgressBar(maxValue);
}
void CallSetProgressValue(int value) {
  if (Hooks().setProgressValue) Hooks().setProgressValue(value);
}
void CallEndProgressBar() {
  if (Hooks().endProgressBar) Hooks().endProgressBar();
}
void CallDefaultPointer() {
  if (Hooks().defaultPointer) Hooks().defaultPointer();
}
int CallShowMessage(const QString& key, int kind, int icon) {
  return Hooks().showMessage ? Hooks().showMessage(key, kind, icon) : 0;
}

}  // namespace qv
