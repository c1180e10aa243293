// frmProperties: the modal preferences dialog, with the pages General, Language (interface
// language, product font with its preview, import of a language database), View (list
// options, global colour, database content), Sound (background sound with preview and mute)
// and Indicator (classifications shown and the one opened with). The User page, which nobody may
// open, is not made: a hidden tab is still told to a screen reader as one shown.
//
// Editing a control changes only the control and enables Apply. Apply (and OK while Apply is
// enabled) reads the controls into the preferences, writes Pref.ini and applies the
// preferences to the running program (ApplySettings.h). Whatever the dialog tried out without
// applying (a sound preview, the mute switch) is undone when it closes, however it closes.
// The language, font and sound code is in frmProperties_Language.cpp and
// frmProperties_Sound.cpp.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "preferences/ApplySettings.h"
#include "preferences/PreferenceStore.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;

namespace qv {

class clsToolTip;

// What the dialog reaches beyond itself: the applying of preferences to the windows, and the
// main window's sound switch in its status bar. The program registers the main window's; the
// default reaches only the core.
class IPropertiesHost : public IApplyTargets {
 public:
  // The status bar's sound picture and the player's mute follow `muted`.
  virtual void ShowSoundState(bool muted) = 0;
};

class frmProperties : public QDialog {
  Q_OBJECT
 public:
  explicit frmProperties(QWidget* parent = nullptr);
  ~frmProperties() override;

  // A fresh dialog on page `tab`, shown modally (through the responder, key "frmProperties").
  static int ShowModal(QWidget* parent, int tab);

  // What the applying and the program reach: the dialog's fonts and captions anew.
  void setTheFontForProp();
  // The controls as they stand.
  PropertiesChoices Choices() const;
  const SettingsSnapshot& Snapshot() const { return snapshot_; }
  bool DialogMute() const { return bDialogMute; }

  // Layout of the classification boxes: the top of each shown box, in twips.
  static constexpr int kFirstOptionTop = 820;
  static constexpr int kOptionGap = 170;
  // The sound preview runs at most this many seconds, a tick a second (the timer "previewTimer").
  static constexpr int kPreviewSeconds = 15;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EnableApply();
  // False, with the message shown and nothing changed, when Pref.ini cannot be written.
  bool cmdApply_Click();
  void cmdOK_Click();
  void CmdCancel_Click();
  void cmbLanguages_Click();
  void cmdImport_Click();
  void cmdBrowseColor_Click();
  void cmdBrowseSound_Click();
  void cmdPreview_Click();
  void cmdStop_Click();
  void chkMute_Click();
  void chkIndOptions_Click(int index);
  void DrawFontPreview();

  // ---- controls ----
  QTabWidget* SSTab1 = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdApply = nullptr;
  QPushButton* CmdCancel = nullptr;
  // General
  QGroupBox* fraProduct = nullptr;
  QLabel *lblProdNAme = nullptr, *lblProPath = nullptr, *lblSubject = nullptr, *lblGeoRef = nullptr;
  QLineEdit* txtProdName = nullptr;
  QComboBox* cmbProductPath = nullptr;
  QLineEdit* txtSubject = nullptr;
  QComboBox* cmbGeoRef = nullptr;
  // Language
  QLabel *lblName = nullptr, *lblFontName = nullptr, *lblFontStyle = nullptr, *lblFontSize = nullptr,
         *lblPreview = nullptr;
  QComboBox* cmbLanguages = nullptr;
  QPushButton* cmdImport = nullptr;
  QComboBox* cmbSystemFonts = nullptr;
  QComboBox* cmbFontStyle = nullptr;
  QComboBox* cmbFontSize = nullptr;
  QFrame* picPreview = nullptr;
  QLabel* lblPreviewText = nullptr;
  QFrame* lnPreview = nullptr;
  // View
  QGroupBox* fraGeneralOthers = nullptr;
  QCheckBox *chkAutoCollapseTreeViewSelection = nullptr, *chkAutoSelectFilter = nullptr, *chkViewGridLines = nullptr,
            *chkSysNumFormat = nullptr, *chkFootnotes = nullptr, *chkGlobalColor = nullptr;
  QLabel* lblGlobalColor = nullptr;
  QPushButton* cmdBrowseColor = nullptr;
  QGroupBox* fraDatabase = nullptr;
  std::array<QRadioButton*, 3> optContentOption{};
  // Sound
  QGroupBox* fraSound = nullptr;
  QLabel* lblSound = nullptr;
  QComboBox* cmbSounds = nullptr;
  QPushButton* cmdBrowseSound = nullptr;
  QToolButton* cmdPreview = nullptr;
  QToolButton* cmdStop = nullptr;
  QToolButton* chkMute = nullptr;
  QSlider* Slider1 = nullptr;
  // Indicator
  QGroupBox* fraIndicator = nullptr;
  QCheckBox* chkUnitSubpop = nullptr;
  std::array<QCheckBox*, 7> chkIndOptions{};
  std::array<QRadioButton*, 7> optDefault{};
  QLabel* lblDefault = nullptr;

  // The preview's timer: one tick a second, kPreviewSeconds at most.
  QTimer previewTimer{this};

  void BuildControls();
  void Form_Load();
  void FillPropertyLists();
  void FillLanguageList();
  void LoadSoundList();
  void AddSoundToList(const QString& source, const QString& title);
  void ArrangeIndicatorOptions();
  void TabToTheDefault();
  void SetDialogCaptions();
  void SetToolTipParam();
  void SetGlobalColour(std::int32_t colour);
  void ShowMutePicture();
  void PreviewTick();
  void EndPreview(bool stopped);
  void QueryUnload();

  std::unique_ptr<IPropertiesHost> host_;
  SettingsSnapshot snapshot_;
  std::int32_t globalColour_ = 0;
  bool bDialogMute = false;
  bool bFormLoaded = false;
  int previewElapsed_ = 0;
  std::unique_ptr<clsToolTip> oToolTip;
  QButtonGroup* defaultGroup_ = nullptr;
};

}  // namespace qv
