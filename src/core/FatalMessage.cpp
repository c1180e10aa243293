// Default fatal handler: standard error and the interface layer's box where it is linked in. It
// returns: the caller stops its work and the program's main ends the run (exit code 1), so no
// library ends the process under its caller's feet.
#include "core/FatalMessage.h"

#include <cstdio>

namespace qv {

namespace {
FatalHandler g_handler;
// The box of the interface layer; none in a program without windows. Function-local, as it is
// set while other files' statics start.
FatalHandler& Box() {
  static FatalHandler box;
  return box;
}

void DefaultFatal(const QString& messageKey, const QString& text) {
  std::fprintf(stderr, "Quorvel (%s): %s\n", qPrintable(messageKey), qPrintable(text));
  if (Box()) Box()(messageKey, text);
}
}  // namespace

void BindFatalHandler(FatalHandler handler) { g_handler = std::move(handler); }

void SetFatalBox(FatalHandler box) { Box() = std::move(box); }

void ShowFatalMessageAndEnd(const QString& messageKey, const QString& text) {
  if (g_handler)
    g_handler(messageKey, text);
  else
    DefaultFatal(messageKey, text);
}

}  // namespace qv
