// What the main window reaches of windows and routines that other parts of the program build
// (the search window, the language notice, the sound player). The step windows are reached
// through IStepWindow (ui/StepWindow.h).
// Each is a function the owner installs; until then the main window does without it (the
// language notice and the help file are there from the start: the main window sets them).
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

#include "platform/sound/SoundPlayer.h"

namespace qv {

struct ShellHooks {
  // Shows the search window for "IND" or "AREA" modally.
  std::function<void(const QString& kind)> searchFor;
  // Shows the language notice (frmLanguage) modally.
  std::function<void()> showLanguageMismatch;
  // The help file of the current language.
  std::function<void()> setHelpFile;
  // Makes the sound player; the default plays through Qt Multimedia.
  std::function<std::unique_ptr<sound::SoundPlayer>()> createSoundPlayer;
  // Whether a spreadsheet program is there to open workbooks; the default asks the desktop.
  std::function<bool()> spreadsheetPresent;
};

// True when the desktop has a program for .xlsx workbooks.
bool DesktopHasSpreadsheetProgram();

}  // namespace qv
