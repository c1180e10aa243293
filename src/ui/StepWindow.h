// The meeting point of the main window and its four step windows (frmIndicators, frmTime,
// frmAreas, frmData).
//
// A step window is a QWidget that also implements IStepWindow; the program's wiring binds a
// maker for it at start-up (BindStepWindows, shell/StepWindows.h) and the main window makes it on
// first use, as a child of its central area. The main window reaches a loaded step
// window only through IStepWindow; the step window reaches the main window only through
// IStepHost. Neither includes the other's header.
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace qv {

class IStepWindow {
 public:
  virtual ~IStepWindow() = default;

  // Items of its selected list (the data view: rows of its grid).
  virtual int SelectedCount() { return 0; }
  // Undoes the highlight of its option labels (the pointer has moved onto the main window).
  virtual void RestoreOptionColours() {}
  // Entering the step through the navigation; `selectionChanged` when a selection table has
  // changed since the step was last shown (the data view rebuilds its query then).
  virtual void EnterStep(bool selectionChanged) { Q_UNUSED(selectionChanged); }
  // The main window's stop button, and leaving the step: any paging or drawing in progress ends.
  virtual void StopWork() {}
  // The toolbar's refresh button while this step shows.
  virtual void RefreshStep() {}
  // The program is ending: layers, timers and work tables are let go.
  virtual void ShutDown() {}
  // The preferences were applied: the window takes the interface font, its captions and tips
  // again (in the new language after a change of language). `selectByChanged` when the
  // indicator list mode changed since the preferences dialog opened: the indicator step then
  // empties its selection, so it never mixes the two modes.
  virtual void ApplySettings(bool selectByChanged) { Q_UNUSED(selectByChanged); }
  // The preferences re-opened the database: the indicator step shows the classification it
  // opens with (preference INDICATOR_OPEN_WITH).
  virtual void ShowDefaultOption() {}

  // A chosen entry of one of the main window's popup menus that this step shows: `menu` is the
  // entry array's name ("mnu_popup_ind_avl_Options", "mnu_popup_ind_sel_Options",
  // "mnu_PUP_IND_SelectAll", "mnu_popup_Area_Options", "mnu_popup_Data_View_Options",
  // "mnu_popup_Data_Sources_Avl_Options", "mnu_Data_Sort_PopupMenu_Sel_Options"); `level` is
  // the area level for the area popups and 0 otherwise. The index may be changed by the command.
  virtual void PopupCommand(const QString& menu, int level, int& index) {
    Q_UNUSED(menu);
    Q_UNUSED(level);
    Q_UNUSED(index);
  }
  // File > Save As and File > Print reaching the step's own view: `procedure` names the export
  // ("PrintDataViewInHTML", "PrintDataViewInTEXT", "PrintDataViewInExcel"), `fileName` its file
  // (empty: print). False when the step has no such export.
  virtual bool PrintView(const QString& procedure, const QString& fileName) {
    Q_UNUSED(procedure);
    Q_UNUSED(fileName);
    return false;
  }
};

// What a step window asks of the main window.
class IStepHost {
 public:
  virtual ~IStepHost() = default;
  // Shows the hidden popup container named `container`, one of the registered popup tables
  // (ui/PopupTable.h: "mnu_popup_Ind_Avl", "mnu_pop_ind_selected", "mnu_PUPM_IND",
  // "mnu_POPUP_AREA_OPTIONS", "mnu_Data_View_Options", "mnu_Data_Sources_Options",
  // "mnu_Data_Sort_Options") at `at` (global coordinates), and returns when it has closed; a
  // chosen entry has reached the owner's PopupCommand by then.
  virtual void ShowPopup(const QString& container, const QPoint& at) = 0;
  // The entries of a popup array by its name, in index order, so that the step can check,
  // enable or hide them before showing the popup; empty for an unknown name.
  virtual QList<QAction*> PopupEntries(const QString& menu) = 0;
  // The first panel of the main window's status bar.
  virtual void SetStatusText(const QString& text) = 0;
};

// The main window's progress bar over the first panel of its status bar, shown for the length
// of a scope and hidden on every way out of it: a step's long work shows its stages there. It
// reaches the bar through the core's window hooks, which the main window installs when it
// starts; without them (a step window tested alone) it shows nothing.
class StepProgress {
 public:
  // Shows the bar with the range 1 to `maximum`, at 1.
  explicit StepProgress(int maximum);
  ~StepProgress();
  StepProgress(const StepProgress&) = delete;
  StepProgress& operator=(const StepProgress&) = delete;
  // Moves the bar to `value`; a value outside the range, or one given once the bar has
  // reached its maximum, leaves it where it is.
  void Set(int value);
  // The caption drawn on the bar, "%p" standing for its percentage; empty for none.
  void Say(const QString& caption);
};

// A step window's text for the first panel of the status bar. The window in view says it at
// once; a window made ahead of time keeps its latest text until it is first shown, so it never
// overwrites the text of the step the user is looking at.
class StepStatus {
 public:
  // False when there is no main window to say it (a step window tested alone).
  bool Say(const QWidget& window, const QString& text);
  // The window is shown: the kept text, if any, is said now.
  void Shown();

 private:
  QString pending_;
  bool hasPending_ = false;
};

// The main window, once it has been made; null before (and in tests of a step window alone). The
// main window sets itself when it is made and takes itself away at its end; a reset keeps it.
IStepHost* StepHost();
void BindStepHost(IStepHost* host);

// The entries of a popup array through the main window (none without one), and one entry's
// state: `visible` and `enabled` 1 on, 0 off, -1 left as it is; an index outside, or an empty
// slot of the array, does nothing.
QList<QAction*> PopupEntriesOf(const QString& menu);
void SetPopupEntry(const QList<QAction*>& entries, int index, int visible, int enabled);

// The popups are shared by every window that shows them: a window that prepares entries for its
// own showing keeps them with this while it does, and they are put back as they were (shown,
// enabled, caption) when it goes, so the next window finds them as the main window made them.
// Empty slots of an array are skipped.
class KeepPopupEntries {
 public:
  explicit KeepPopupEntries(const QList<QAction*>& entries);
  ~KeepPopupEntries();
  KeepPopupEntries(const KeepPopupEntries&) = delete;
  KeepPopupEntries& operator=(const KeepPopupEntries&) = delete;

 private:
  struct Kept {
    QPointer<QAction> entry;
    bool visible = true, enabled = true;
    QString text;
  };
  QList<Kept> kept_;
};
// The popups' count command: the number, shown as it is with the OK button.
void ShowPopupCount(int count);

// The IStepWindow side of a loaded window, or null.
IStepWindow* AsStepWindow(QWidget* window);

// Lays out a hidden window ahead of its first showing: gives it `geometry`, polishes it and its
// children, and delivers now the move and resize events the window and each child would
// otherwise receive when first shown (parents before their children), so that the showing
// itself only shows.
void LayOutHiddenWindow(QWidget* window, const QRect& geometry);

}  // namespace qv
