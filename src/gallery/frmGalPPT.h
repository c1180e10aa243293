// frmGalPPT ("Presentation"): before the first gallery item goes to slides, the user chooses a
// new presentation or an existing .pptx file. The dialog only records the choice.
//
// The choice outlives the window: each use starts in the New state, and the path taken last
// stays until another is taken. Closing the window other than with OK counts as Cancel.
#pragma once

#include <QDialog>

#include <memory>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv {

class clsToolTip;

class frmGalPPT : public QDialog {
  Q_OBJECT

 public:
  explicit frmGalPPT(QWidget* parent = nullptr);
  ~frmGalPPT() override;

  // Shows the picker modally (responder key "frmGalPPT"); the answers are then in the members.
  static void ShowModal(QWidget* parent);

  // The choice of the last use.
  static bool CancelPPT();
  static bool NewPPT();
  static QString GetPPTFileName();
  static void ResetChoice();  // as at the start of the program

  void optNew_Click();
  void optOpen_Click();
  void cmdBrowse_Click();
  void cmdOK_Click();
  void CmdCancel_Click();

 private:
  QGroupBox* FrmPPT = nullptr;
  QRadioButton* optNew = nullptr;
  QRadioButton* optOpen = nullptr;
  QLineEdit* txtFileName = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* CmdCancel = nullptr;

  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv
