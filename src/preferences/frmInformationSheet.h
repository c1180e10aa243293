// frmInformationSheet: one metadata document, read-only, with an OK button that closes it.
//
// The caller creates the window, hands it the document with SetInformation and shows it
// modally; closing it ends the instance. Documents are HTML (shown formatted) or plain text.
// Layout in twips, from the window's size: the OK button at the bottom right, the document
// filling the rest; a window too small for that keeps the document's last height.
#pragma once

#include <QDialog>
#include <memory>

class QPushButton;
class QTextBrowser;

namespace qv {

class clsToolTip;

class frmInformationSheet : public QDialog {
  Q_OBJECT
 public:
  explicit frmInformationSheet(QWidget* parent = nullptr);
  ~frmInformationSheet() override;

  // The document shown; markup is shown formatted.
  void SetInformation(const QString& text);
  // Shows the window modally (through the responder, key "frmInformationSheet").
  int ShowModal();

  // Makes this window the one in which the core's metadata page shows its documents.
  static void Install();

  QTextBrowser* txtInformation() const { return txtInformation_; }
  QPushButton* cmdOK() const { return cmdOK_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetToolTipsForOtherControls();

  QTextBrowser* txtInformation_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  std::unique_ptr<clsToolTip> toolTip_;
};

}  // namespace qv
