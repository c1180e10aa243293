// Showing a message the program cannot go on after; the caller then returns at once and the
// program's main ends the run with exit code 1. Nothing here ends the process itself.
//
// Used where the text lookup cannot work yet (the settings file is missing), so the caller
// passes the product's own fixed text with the message key. The default writes the text to standard
// error and shows the interface layer's box (SetFatalBox); the program binds its message box alone
// with BindFatalHandler (src/app), and tests bind a recorder.
#pragma once

#include <QString>

#include <functional>

namespace qv {

using FatalHandler = std::function<void(const QString& messageKey, const QString& text)>;

// An empty function restores the default.
void BindFatalHandler(FatalHandler handler);
void ShowFatalMessageAndEnd(const QString& messageKey, const QString& text);

// The box the default shows (the interface layer's ShowFatalBox, set when that layer is linked
// in). Kept apart from the handler so that a handler of a test does not lose it.
void SetFatalBox(FatalHandler box);

}  // namespace qv
