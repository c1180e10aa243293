// What the core's step navigation asks of the main window.
//
// The core never includes a window: the main window implements this interface and binds itself
// (BindMainWindowLink) when it starts, and unbinds itself at its end; the link is the window's own
// handle, which a reset keeps. Until then (and in tests of the core alone) there is no link and
// the navigation only keeps its state.
#pragma once

#include <QString>

namespace qv {

// Menu entries whose enabled or visible state the navigation sets.
enum class NavMenu { FileSaveAs, FilePrint, AddFavorites, SelectedSortBySectors };

class IMainWindowLink {
 public:
  virtual ~IMainWindowLink() = default;

  // Toolbar button `index` (0 to 10): its enabled state and its picture (a file name of the
  // graphics folder).
  virtual void SetToolbarEnabled(int index, bool enabled) = 0;
  virtual bool ToolbarEnabled(int index) const = 0;
  virtual void SetToolbarPicture(int index, const QString& fileName) = 0;
  virtual void SetMenuState(NavMenu item, bool on) = 0;

  // The step windows (0 to 3), shown one at a time in the central area.
  virtual void ShowStepWindow(int step) = 0;
  virtual void HideStepWindow(int step) = 0;

  // The step banner and its four buttons.
  virtual void SetBannerVisible(bool visible) = 0;
  virtual void SetStepButtonPicture(int step, const QString& fileName) = 0;
  virtual void LayoutStepButtons() = 0;

  virtual void FocusAddressBox(bool selectAll) = 0;
  // The first panel of the status bar.
  virtual void SetStatusText(const QString& text) { Q_UNUSED(text); }
  virtual void SetToolTipParam() = 0;
  virtual void ShowMainWindow() = 0;

  // Items of the selected list of step `step` (0 to 2; the data view: rows of its grid); 0 while
  // that step's window is not loaded.
  virtual int SelectedCount(int step) = 0;
  // The data view's part of entering the data step: hide its options and grid, rebuild the
  // grid query when asked (returns whether it did), show option 0, page the grid.
  virtual void EnterDataStep(bool selectionChanged) = 0;
};

// Binds the main window's link; null unbinds it.
void BindMainWindowLink(IMainWindowLink* link);
// The main window while it lives; null before and after.
IMainWindowLink* MainWindowLinkRef();

}  // namespace qv
