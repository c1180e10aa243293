// Installs the program's message boxes for the core's messages when the program starts. Linked
// as an object into programs that call nothing of the interface layer themselves but expect
// the core's messages in real boxes (the core's tests of those boxes, for one).
#include "ui/Messages.h"

namespace {
const bool g_installed = [] {
  qv::BindMessageBoxes();
  return true;
}();
}  // namespace
