// What the core asks of the windows, and of the message routine, while it opens and upkeeps
// databases.
//
// The core never includes a window. The main window binds these callbacks when it starts
// (BindWindowHooks), for its lifetime; until then each one does nothing, so the core runs and is
// tested without any window. Tests bind recorders to see what the core asked for. ResetApp
// unbinds them.
#pragma once

#include <QString>
#include <functional>

#include "core/MessageKinds.h"
#include "core/WindowHooks.h"

namespace qv {

struct WindowHooks {
  // The main window's home action: hides the current step and shows the start page.
  std::function<void()> goToHome;
  // Unloads every loaded window except the main window, the start page and the preferences.
  std::function<void()> unloadStepWindows;
  // The main window's status-bar progress bar: shown with a maximum, moved, hidden.
  std::function<void(int maxValue)> showProgressBar;
  std::function<void(int value)> setProgressValue;
  std::function<void()> endProgressBar;
  // The caption drawn on that bar while it shows, "%p" standing for its percentage; empty for
  // none. A bar shown again starts without one.
  std::function<void(const QString& caption)> setProgressCaption;
  // The mouse pointer back to the default pointer (without a hook: every override cursor of
  // the application is taken away).
  std::function<void()> defaultPointer;
  // A message by key; returns the user's answer. Without a hook the program's message routine
  // (SetMessageRoutine) shows it.
  std::function<msg::Answer(const QString& key, msg::Buttons buttons, msg::Icon icon)> showMessage;
};

// Binds the hooks; empty hooks unbind them.
void BindWindowHooks(WindowHooks hooks);
// The hooks bound now.
const WindowHooks& WindowHooksRef();

using MessageRoutine = std::function<msg::Answer(const QString& key, msg::Buttons buttons, msg::Icon icon)>;
// The program's message routine, set by the interface layer where it is linked in. Kept apart
// from the hooks, so that a test that resets the hooks still gets real (recorded) boxes.
void SetMessageRoutine(MessageRoutine routine);
// The message routine itself, whatever the hooks hold; Closed while none is set.
msg::Answer ShowMessageBox(const QString& key, msg::Buttons buttons, msg::Icon icon);

// Calls that do nothing while the hook is not installed.
void CallGoToHome();
void CallUnloadStepWindows();
void CallShowProgressBar(int maxValue);
void CallSetProgressValue(int value);
void CallSetProgressCaption(const QString& caption);
void CallEndProgressBar();
void CallDefaultPointer();
msg::Answer CallShowMessage(const QString& key, msg::Buttons buttons, msg::Icon icon);

}  // namespace qv
