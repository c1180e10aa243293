// The process's window hooks; each call is a no-op until a window installs its callback.
#include "core/WindowHooks.h"

#include <QGuiApplication>

#include <utility>

#include "core/SelectionProbe.h"
#include "core/State.h"

namespace qv {

namespace {

WindowHooks& Hooks() { return OwnedState<WindowHooks>(); }

// The probe, in a type of its own so that its state is apart from any other function's.
struct ProbeSlot {
  SelectionProbe probe;
};

}  // namespace

void BindWindowHooks(WindowHooks hooks) { Hooks() = std::move(hooks); }

const WindowHooks& WindowHooksRef() { return Hooks(); }

void BindSelectionProbe(SelectionProbe probe) { OwnedState<ProbeSlot>().probe = std::move(probe); }

const SelectionProbe& SelectionProbeRef() { return OwnedState<ProbeSlot>().probe; }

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
void CallSetProgressCaption(const QString& caption) {
  if (Hooks().setProgressCaption) Hooks().setProgressCaption(caption);
}
void CallEndProgressBar() {
  if (Hooks().endProgressBar) Hooks().endProgressBar();
}
void CallDefaultPointer() {
  if (Hooks().defaultPointer) {
    Hooks().defaultPointer();
    return;
  }
  // The pointer the user sees is the application's override cursor, when one is set.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}
namespace {
MessageRoutine& DefaultMessageRoutine() {
  static MessageRoutine routine;
  return routine;
}
}  // namespace

void SetMessageRoutine(MessageRoutine routine) { DefaultMessageRoutine() = std::move(routine); }

msg::Answer ShowMessageBox(const QString& key, msg::Buttons buttons, msg::Icon icon) {
  return DefaultMessageRoutine() ? DefaultMessageRoutine()(key, buttons, icon) : msg::kClosed;
}

msg::Answer CallShowMessage(const QString& key, msg::Buttons buttons, msg::Icon icon) {
  if (Hooks().showMessage) return Hooks().showMessage(key, buttons, icon);
  return ShowMessageBox(key, buttons, icon);
}

}  // namespace qv
