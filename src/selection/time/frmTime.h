// The time period step (step 1): the periods of the open database and the periods the user has
// chosen, side by side.
//
// The chosen periods are the rows of _SelTimePeriod; every change is written there at once, in
// the same operation that changes the selected list, and raises bSelectionChanged. The table is
// written first and the list follows only what the table took, so the two never disagree: a
// statement that fails changes neither, and the user is told. The auto selection replaces the
// selection in one transaction, and only after its query has run. That query runs on the read
// worker: the step stays live (its lists scroll and highlight) while the commands that change
// the chosen periods wait, and Esc, or leaving the step, stops it with the selection as before.
//
// Files: frmTime.cpp (load, lists, the three selection operations, mouse and keys),
// frmTime_Layout.cpp (layout, sort buttons, pictures, fonts, captions, tips),
// frmTime_Commands.cpp (auto selection and the list popups).
#pragma once

#include <QList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "platform/error/Error.h"
#include "platform/sql/ReadWorker.h"
#include "ui/KeyedListView.h"
#include "ui/StepWindow.h"

class QAction;
class QLabel;
class QPoint;
class QPushButton;
class QShortcut;
class QSplitter;

namespace qv {

class clsToolTip;

class frmTime : public QWidget, public IStepWindow {
  Q_OBJECT

 public:
  explicit frmTime(QWidget* parent = nullptr);
  ~frmTime() override;

  // --- the selection (the only writers of _SelTimePeriod besides the database change) -------
  // Each refuses (false, nothing changed) while the auto selection reads.
  // Chooses one period: a key already in the selected list changes nothing. False when the
  // table refused the row (reported; nothing changed).
  bool AddPeriodToSelection(const QString& key, const QString& periodText);
  // Chooses every available period, or the highlighted ones, in one transaction.
  bool MoveAvailableToSelected(bool onlyHighlighted);
  // Drops every chosen period, or the highlighted ones, with one statement.
  bool RemoveSelectedPeriods(bool onlyHighlighted);
  void FillAvailablePeriods();

  // --- commands -------------------------------------------------------------------------
  void cmdAllFilter_Click();
  // True while the auto selection reads its periods, or waits for the worker to take them.
  bool AutoSelecting() const { return reading_; }
  void EnableDisablePopupMenuOptions(bool enable);
  void Lst_AVL_PopUpMenuOptions(int Index);
  void Lst_SEL_PopUpMenuOptions(int Index);

  // --- presentation (also called by the preferences window) -----------------------------
  void SetFontCaptions();
  void SetToolTipParam();
  void Form_Resize();
  void SortToggle(int index);
  bool AvailableAscending() const { return bAvailableAscending; }
  bool SelectedAscending() const { return bSelectedAscending; }
  clsToolTip* ToolTip() const { return oToolTip.get(); }

  // --- IStepWindow ------------------------------------------------------------------------
  int SelectedCount() override;
  void ApplySettings(bool selectByChanged) override;
  void PopupCommand(const QString& menu, int level, int& index) override;
  // Stops the auto selection's read, if one runs: the chosen periods stay as they were.
  void StopWork() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* picTop = nullptr;
  QSplitter* SSSplitter1 = nullptr;
  std::array<QWidget*, 2> picLVContainer{};
  std::array<QPushButton*, 2> cmdSortButtons{};
  QPushButton* cmdAvailableIcon = nullptr;
  QPushButton* cmdSelectedIcon = nullptr;
  QPushButton* cmdAllFilter = nullptr;
  ui::KeyedListView* lstAvailable = nullptr;
  ui::KeyedListView* lstSelected = nullptr;

  StepStatus status_;
  void CreateControls();
  void Form_Load();
  void RestoreSelection();
  void ConfigureList(ui::KeyedListView* list, const QString& columnTitle);
  // Presentation steps of the load.
  void ApplyColours();
  void LoadPictures();
  void ApplySortState();
  void ApplyListFonts();
  void ArrangeSplitter();
  void ArrangeListPanes();
  void ShowCurrentInStatus(ui::KeyedListView* list);
  // Hands the auto selection's read to the worker, once it is free (a page of the data view's
  // rows may be read there): the window's thread never waits for it. Read here where there is
  // no worker. `read` is the command's number: a command stopped meanwhile starts nothing.
  void ReadBeside(quint64 read, sql::ReadWorker::Job job, std::function<void(const Error&)> done);
  // The commands that change the chosen periods wait while `on`; Esc stops the read.
  void SetReading(bool on);
  // Disables a popup's entries that change the chosen periods while the auto selection reads.
  void WaitWhileReading(const QList<QAction*>& entries) const;
  void StatusText(const QString& text);

  void lstAvailable_KeyDown(int& keyCode, int shift);
  void lstSelected_KeyDown(int& keyCode, int shift);
  // A press of `button` on the list: its popup's entries set, and with the right button (or the
  // Menu key, button 2) the popup shown at `at` (global).
  void lstAvailable_MouseDown(int button, const QPoint& at);
  void lstSelected_MouseDown(int button, const QPoint& at);

  bool bAvailableAscending = false;
  bool bSelectedAscending = false;
  bool arranging_ = false;
  bool reading_ = false;     // the auto selection reads, or waits for the worker
  bool readStarted_ = false;  // ... and the worker has taken its read
  quint64 read_ = 0;          // the number of the latest auto selection
  QShortcut* stopKey_ = nullptr;
  std::unique_ptr<clsToolTip> oToolTip;
};

}  // namespace qv
