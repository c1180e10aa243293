// frmPrint: the print preview window. Shows one saved workbook in a SheetView inside the frame
// fraExcel, where the user reads it, types into it and prints it; closing the window saves
// and closes the workbook (CloseExcel) before the caller goes on.
#pragma once

#include <QDialog>
#include <memory>

class QFrame;
class QPushButton;

namespace qv {
class clsToolTip;
namespace sheet {
class SheetView;
}

class frmPrint : public QDialog {
  Q_OBJECT

 public:
  explicit frmPrint(QWidget* parent = nullptr);
  ~frmPrint() override;

  void SetFileName(const QString& path);  // the workbook to show; callers then show modally
  sheet::SheetView* View() const { return view_; }
  QPushButton* OKButton() const { return cmdOK; }
  // The OK button's tip object, made only for an interface language other than English.
  clsToolTip* ToolTips() const { return tips_.get(); }
  // Prints the shown sheet through the print dialog ("frmPrint.Print" for the responder).
  void PrintSheet();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void done(int result) override;

 private:
  void OpenWorkbookInFrame(const QString& path);
  void Layout();
  void CloseWorkbook();
  void SetToolTipParam();

  QString sFileName;
  bool opened_ = false;
  bool closed_ = false;
  QFrame* fraPRINT = nullptr;
  QFrame* fraExcel = nullptr;
  QPushButton* cmdOK = nullptr;
  sheet::SheetView* view_ = nullptr;
  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv
