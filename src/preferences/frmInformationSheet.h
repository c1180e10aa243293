// frmInformationSheet: one metadata document, read-only, with an OK button that closes it.
//
// The caller creates the window, hands it the document with SetInformation and shows it
// modally; closing it ends the instance. The document is shown in the editor control, read-only
// from the start: it can be printed and exported through the editor's toolbar, not changed.
// Layout in twips, from the window's size: the OK button at the bottom right, the document
// filling the rest; a window too small for that keeps the document's last height.
#pragma once

#include <QDialog>
#include <memory>

class QPushButton;

namespace qv {

class clsToolTip;
class ctlWord;

class frmInformationSheet : public QDialog {
  Q_OBJECT
 public:
  explicit frmInformationSheet(QWidget* parent = nullptr);
  ~frmInformationSheet() override;

  // The document shown: its text form, written to the editor's DOCText.
  void SetInformation(const QString& text);
  // Shows the window modally (through the responder, key "frmInformationSheet").
  int ShowModal();

  // Shows `document` in a window of its own over the active window: what the program's wiring
  // binds as the core's metadata sheet window (BindMetadataSheetWindow).
  static void ShowDocument(const QString& document);

  ctlWord* txtInformation() const { return txtInformation_; }
  QPushButton* cmdOK() const { return cmdOK_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetToolTipsForOtherControls();

  ctlWord* txtInformation_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  std::unique_ptr<clsToolTip> toolTip_;
};

}  // namespace qv
