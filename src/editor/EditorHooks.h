// What the document editor control asks of the program that hosts it: the reporter of a failure
// the user must act on (a file that cannot be written or read, a print that failed), which the
// program's wiring binds to its one failure call, so that the failure is told by its message in
// the interface language, recorded and logged. Bound functions last for the run; empty ones
// unbind them. The control alone, with nothing bound (as its own tests run it), shows a warning
// box itself, titled by the command over the reason.
#pragma once

#include <QString>
#include <functional>

#include "editor/EditorExport.h"
#include "platform/error/Error.h"

namespace qv {

struct EditorHooks {
  // Reports `error` (its procedure: the control's name, "ctlWord") to be told by the message of
  // `messageKey` ("EDITOR PRINT FAILED", "EDITOR EXPORT FAILED", "EDITOR IMPORT FAILED") over
  // the error's description; `english` is the message's words where the language lacks them.
  std::function<void(const Error& error, const QString& messageKey, const QString& english)> reportFailure;
  // The text of a language key; empty, or the key itself, where the language has none (the
  // control then shows its English text).
  std::function<QString(const QString& key)> text;
};

QVEDITOR_EXPORT void BindEditorHooks(EditorHooks hooks);
// The functions bound now.
QVEDITOR_EXPORT const EditorHooks& EditorHooksRef();
// The text of `key` in the interface language, or `english` where none is bound or found.
QVEDITOR_EXPORT QString EditorText(const char* key, const char* english);

}  // namespace qv
