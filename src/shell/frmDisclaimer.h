// frmDisclaimer ("Disclaimer"): the product's disclaimer, read-only, from the document
// Bin/Disclaimer.htm of the application folder. Without the document the text area stays empty
// and nothing is said. The text area keeps its design place whatever the window's size.
#pragma once

#include <QDialog>
#include <memory>

class QPushButton;
class QTextBrowser;

namespace qv {

class clsToolTip;

class frmDisclaimer : public QDialog {
  Q_OBJECT
 public:
  explicit frmDisclaimer(QWidget* parent = nullptr);
  ~frmDisclaimer() override;

  void SetToolTipParam();
  // Shows the window modally through the responder (key "frmDisclaimer").
  static int ShowModal(QWidget* parent = nullptr);
  // The document's path: application folder, "Bin", "Disclaimer.htm".
  static QString DocumentPath();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTextBrowser* TXTextControl1 = nullptr;
  QPushButton* cmdOK = nullptr;
  std::unique_ptr<clsToolTip> toolTip_;
};

}  // namespace qv
