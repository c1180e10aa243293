// frmSaveGalleryAdvance: the last step of the table, graph and map wizards. The user names the
// presentation, sees what the gallery folder holds, may choose another gallery folder, and
// saves: the wizard's workbook from the temporary folder is copied into the gallery folder as
// "<name> - <Table|Graph|Map>.xlsx".
//
// Saving over an existing item replaces it only once the new copy is complete (a pending file
// renamed into place); a copy that fails says so, keeps the old item and leaves the dialog open.
// Names that are blank, hold a forbidden character or ".." are refused, so nothing is ever
// written outside the gallery folder.
#pragma once

#include <QDialog>

#include <memory>

#include "ui/GalleryDialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qv {

class clsToolTip;
class PanelStatusBar;

class frmSaveGalleryAdvance : public QDialog {
  Q_OBJECT

 public:
  explicit frmSaveGalleryAdvance(QWidget* parent = nullptr);
  ~frmSaveGalleryAdvance() override;

  // 0 back to the wizard; 1 saved or cancel confirmed.
  int CloseStatus() const { return closeStatus_; }

  // The registered dialog: shows it modally over `wizard` (responder key
  // "frmSaveGalleryAdvance") and answers CloseStatus; on Back the hand-off's window state
  // carries the dialog's.
  static int ShowForWizard(QWidget* wizard, GalleryHandOff& handOff);

  void Form_Load();
  void GetPresentationsFromGallery();
  void lstPresentations_ItemClick();
  void cmdBrowse_Click();
  void CmdFinish_Click();
  void CmdBack_Click();
  void CmdCancel_Click();
  void SetToolTipParam();
  void ArrangeControls();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape is the Cancel button: it asks before the wizard ends.
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // What the wizard sets before the dialog shows (the caption is taken when it shows).
  QString PresentationType, SourceFile, FileTitle, FormCaption;
  QFrame* FramContainer = nullptr;
  QLabel* lblGalleryLocation = nullptr;
  QLineEdit* txtGallLocation = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QLabel* lblPresentationName = nullptr;
  QLineEdit* txtPresentationName = nullptr;
  QTreeWidget* lstPresentations = nullptr;
  QFrame* framCBNS = nullptr;
  QWidget* picNavigationButtons = nullptr;
  QWidget* picBrowse = nullptr;
  QPushButton* CmdCancel = nullptr;
  QPushButton* CmdBack = nullptr;
  QPushButton* CmdNext = nullptr;
  QPushButton* CmdFinish = nullptr;
  PanelStatusBar* StatusBar1 = nullptr;

  bool ConfirmCancel();
  void Finish(int status);

  int closeStatus_ = 0;
  bool unloading_ = false;
  bool loaded_ = false;
  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv
