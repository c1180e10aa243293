// The preferences dialog and the metadata sheets browser, as the rest of the program reaches
// them: the main window's File and Tools menus and the language notice open them through these
// functions, which the program's wiring binds at start-up. While a function is empty its command
// tells the user that it is not available. Bound functions last for the run (a reset keeps them,
// like the rest of the wiring); empty ones unbind them.
#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace qv {

class frmProperties;
class IPropertiesHost;

struct PreferencesWindows {
  // Makes the host of every preferences dialog made from now on (what applying reaches beyond
  // the dialog); while empty the dialog reaches only the core.
  std::function<std::unique_ptr<IPropertiesHost>(frmProperties& dialog)> makeHost;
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

void BindPreferencesWindows(PreferencesWindows windows);
// The functions bound now.
const PreferencesWindows& PreferencesWindowsRef();

}  // namespace qv
