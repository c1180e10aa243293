// The auto-select dialog ("Auto Select") that the indicator, time period and area steps share.
//
// Before an auto selection a step may ask the user which of the other two selections restrict
// the result. The dialog only asks: it reads the selection tables to prepare its two options,
// lets the user change them and hands them back; it writes no table.
//
// There is one dialog per process, like a form's default instance: setting AutoFor loads it
// when it is not loaded and prepares its options for the asking step; the caller shows it
// modally, reads canceled and the two options, and unloads it after OK. After Cancel it stays
// loaded (and hidden); after the close box it unloads itself. The mode and the cancelled flag
// outlive an unload. Fonts, captions and tooltips are set once per load; the option captions
// at every preparation. A loaded dialog is loaded again when the interface language changed.
//
// Steps use AskAutoSelect, which carries out the calling protocol every step follows.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace qv {

class clsToolTip;

// Who asks: the mode values of AutoFor.
namespace autoselect {
inline constexpr long kIndicators = 0;  // options: selected periods, selected areas
inline constexpr long kTime = 1;        // options: selected indicators, selected areas
inline constexpr long kAreas = 2;       // options: selected indicators, selected periods
}  // namespace autoselect

class frmAutoSelect : public QDialog {
  Q_OBJECT

 public:
  // Property AutoFor: stores the mode, loads the dialog when it is not loaded and prepares both
  // options for the mode. A mode outside 0 to 2 leaves both options enabled and checked with
  // their design captions.
  static void SetAutoFor(long mode);
  static long AutoFor();
  // Read back after the modal show: the two options, and whether Cancel or the close box ended
  // it. The options read false while the dialog is not loaded.
  static bool Opt1Chk();
  static bool Opt2Chk();
  static bool canceled();

  // Shows the loaded dialog modally (through the responder, key "frmAutoSelect"); returns when
  // it has been closed. Nothing happens when it is not loaded.
  static void ShowModal();
  // Unloads the dialog (the mode and the cancelled flag are kept).
  static void Unload();
  // The loaded dialog, or null.
  static frmAutoSelect* Loaded();

  // How many items the indicator step's selected list holds; by default the main window's
  // answer. Tests put their own in place; an empty function (or ResetApp) restores the default.
  static void SetIndicatorListCount(std::function<int()> count);
  static int IndicatorListCount();

  ~frmAutoSelect() override;

  clsToolTip* ToolTips() const;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  frmAutoSelect();
  void Form_Load();
  void SetDialogCaptions();
  void SetToolTipsForOtherControls();
  void PrepareOptions();
  void cmdOK_Click();
  void CmdCancel_Click();

  QGroupBox* Frame1 = nullptr;
  QCheckBox* chkOptOne = nullptr;
  QCheckBox* chkOptTwo = nullptr;
  QCheckBox* chkShow = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;
};

// What the calling protocol leaves a step with: whether to go on, and the two options.
struct AutoSelectChoice {
  bool proceed = true;
  bool first = false;
  bool second = false;
};

// The calling protocol of the auto-select commands, after the step has found its starting
// options (each on when the selection it stands for is not empty): with both off, or with the
// preference SHOW AUTO SELECT FORM off, no dialog is shown and the starting options stand;
// otherwise the dialog is prepared for `mode` and shown, a cancel gives proceed false (the
// dialog stays loaded), and an OK gives the dialog's options and unloads it. The period and area
// steps cannot restrict by indicators while _SelIUSNId is empty: the user is told so (message
// "AUTO SELECT NO INDICATOR") and proceed is false.
AutoSelectChoice AskAutoSelect(long mode, bool first, bool second);

// Whether an empty indicator selection table still stands for chosen indicators: with the
// preference DATA_EXISTS 1 (every element listed, with data or not), when the indicator step has
// been visited and its selected list holds items. The steps use it for their starting option.
bool ListedIndicatorsCount();

}  // namespace qv
