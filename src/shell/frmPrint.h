// frmPrint: the print preview window. Shows one saved workbook inside the frame fraExcel: first
// as the pages it prints on (the page view), and on demand as the sheet itself (the sheet view),
// where the user types into it; the page view follows what was typed. Print sends the shown
// sheet to a printer. Closing the window saves and closes the workbook (CloseExcel) before the
// caller goes on.
//
// A window that prints more than a workbook holds comfortably (the data view's whole result)
// hands over its pages instead (SetPages): the page view then draws only the pages looked at,
// and there is no sheet to switch to. Printing draws the pages one a turn of the event loop,
// with the progress under the pages and a Cancel button that stops it between two pages; a PDF
// file is written whole or not at all.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {
class clsToolTip;
class PagePreview;
struct Error;
namespace sheet {
class PagePrinter;
class PageSource;
class SheetView;
}

class frmPrint : public QDialog {
  Q_OBJECT

 public:
  explicit frmPrint(QWidget* parent = nullptr);
  ~frmPrint() override;

  void SetFileName(const QString& path);  // the workbook to show; callers then show modally
  // Pages to show and print instead of a workbook; callers then show modally.
  void SetPages(std::shared_ptr<sheet::PageSource> pages);
  sheet::SheetView* View() const { return view_; }
  // The page view: the shown sheet as it prints, page by page.
  PagePreview* Pages() const { return pages_; }
  // The buttons over the frame that switch between the page view and the sheet view.
  QToolButton* PagesButton() const { return cmdPages; }
  QToolButton* SheetButton() const { return cmdSheet; }
  QToolButton* PrintButton() const { return cmdPrintPages; }
  QPushButton* OKButton() const { return cmdOK; }
  // The OK button's tip object, made only for an interface language other than English.
  clsToolTip* ToolTips() const { return tips_.get(); }
  // Prints the shown sheet through the print dialog ("frmPrint.Print" for the responder).
  void PrintSheet();
  // Starts printing pages `from` to `to` (from 1; 0 for all) of what is shown on `printer`, a
  // page each turn of the event loop, showing the progress; a PDF printer's file is written
  // through a pending file. False when nothing started (printing already, nothing shown, or a
  // printer that cannot start: that failure is shown in a box). printEnded tells the end.
  bool PrintOn(std::unique_ptr<QPrinter> printer, int from = 0, int to = 0);
  bool IsPrinting() const { return printing_; }
  // The progress row shown while printing, and its Cancel button.
  QLabel* ProgressText() const { return progressText_; }
  QProgressBar* ProgressBar() const { return progressBar_; }
  QPushButton* CancelButton() const { return cmdCancelPrint; }

 signals:
  // A printout started by PrintOn has ended: every page printed, or not (cancelled, or failed
  // and told in a box).
  void printEnded(bool printed);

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
  std::shared_ptr<sheet::PageSource> ShownPages() const;
  void ShowPrintFailure(const Error& error);
  void PrintNextPage();
  void NextPageSoon();
  // What a page's content, once read, calls to have the page drawn.
  std::function<void()> NextPageWhenReady();
  void CancelPrint();
  void AwaitFinish();
  void EndPrint(const Error& outcome);
  void ShowPrintProgress(int done, int total);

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
  PagePreview* pages_ = nullptr;
  std::shared_ptr<sheet::PageSource> given_;  // pages handed over instead of a workbook
  QWidget* progressRow_ = nullptr;
  QLabel* progressText_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QPushButton* cmdCancelPrint = nullptr;
  bool printing_ = false;
  bool cancelPrint_ = false;
  int printRun_ = 0;  // each printout's number: what a page read for an earlier one tells is dropped
  // Closing the window while the pages go out stops them; it closes once they have stopped.
  bool closeAfterPrint_ = false;
  std::unique_ptr<QPrinter> printer_;
  std::shared_ptr<sheet::PageSource> printed_;  // what the printout draws, kept while it runs
  std::unique_ptr<sheet::PagePrinter> printout_;
  QList<QPointer<QWidget>> held_;  // disabled while the pages go out
  std::unique_ptr<clsToolTip> tips_;
};

}  // namespace qv
