// Showing a message the program cannot go on after, then ending the program.
//
// Used where the text lookup cannot work yet (the settings file is missing), so the caller
// passes the product's own fixed text with the message key. The default shows a box through the
// responder (the real one when a window system is up), writes the text to standard error and
// ends the process with exit code 1;
// the main window puts its own message box in with SetFatalHandler, and tests put in a recorder
// that returns (the caller then returns at once too).
#pragma once

#include <QString>

#include <functional>

namespace qv {

using FatalHandler = std::function<void(const QString& messageKey, const QString& text)>;

// An empty function restores the default.
void SetFatalHandler(FatalHandler handler);
void ShowFatalMessageAndEnd(const QString& messageKey, const QString& text);

// The box alone, through the responder (a critical box when a window system is up); returns
// when the user has answered. Handlers that end the run their own way call it.
void ShowFatalBox(const QString& messageKey, const QString& text);

}  // namespace qv
