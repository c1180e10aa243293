// frmPrint: the print preview window. Shows one saved workbook inside the frame fraExcel: first
// as the pages it prints on (the page view), and on demand as the sheet itself (the sheet view),
// where the user types into it; the page view follows what was typed. Print sends the shown
// sheet to a printer. Closing the window saves and closes the workbook (CloseExcel) before the
// caller goes on.
#pragma once

#include <QDialog>
#include <memory>

class QFrame;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QToolButton;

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
  // The page view: the shown sheet as it prints, page by page.
  QPrintPreviewWidget* Pages() const { return pages_; }
  // The buttons over the frame that switch between the page view and the sheet view.
  QToolButton* PagesButton() const { return cmdPages; }
  QToolButton* SheetButton() const { return cmdSheet; }
  QToolButton* PrintButton() const { return cmdPrintPages; }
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
  void ShowPages(bool pages);
  void PaintPages(QPrinter* printer);

  QString sFileName;
  bool opened_ = false;
  bool closed_ = false;
  QFrame* fraPRINT = nullptr;
  QFrame* fraExcel = nullptr;
  QPushButton* cmdOK = nullptr;
  sheet::SheetView* view_ = nullptr;
  QToolButton* cmdPages = nullptr;
  QToolButton* cmdSheet = nullptr;
  QToolButton* cmdPrintPages = nullptr;
  QStackedWidget* stack_ = nullptr;
  std::unique_ptr<QPrinter> pagePrinter_;  // the page view's printer: the pages' size and margins
  QPrintPreviewWidget* pages_ = nullptr;
  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv
