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

// The preferences dialog and the metadata sheets browser, which the main window's File and
// Tools menus (and the language notice) open. The program registers them at start-up; while a
// function is empty its command tells the user that it is not available.
struct PreferencesWindows {
  // Shows the preferences dialog modally on page `tab` (0 General, 1 Language); every call
  // makes a fresh dialog, so it shows the preferences as they are then.
  std::function<void(QWidget* parent, int tab)> showProperties;
  // The browser (one window for the run): its document emptied; its list filled with the
  // elements of option 0 to 5 (indicators, goals, frameworks, themes, sources, conventions);
  // shown modally.
  std::function<void()> blankInformationSheet;
  std::function<void(int option)> setTheListForThisOption;
  std::function<void(QWidget* parent)> showInformationSheets;
};
PreferencesWindows& PreferencesHooks();

}  // namespace qv
