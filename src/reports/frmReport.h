// frmReport: the summary report's own window. It owns the report workbook, shows it in a
// SheetView with the Summary sheet in front, and offers Print (the sheet shown, through the
// print dialog; also Ctrl+P), Save As (an .xlsx file the user names) and Close. The workbook is the user's: closing it unsaved asks whether to save it first.
// A dialog, so a screen reader is told it is a window of its own; it is shown without blocking.
#pragma once

#include <QDialog>
#include <memory>

class QPushButton;

namespace qv {
namespace sheet {
class SheetView;
class Workbook;
}  // namespace sheet

class frmReport : public QDialog {
  Q_OBJECT

 public:
  explicit frmReport(std::unique_ptr<sheet::Workbook> workbook, QWidget* parent = nullptr);
  ~frmReport() override;

  sheet::Workbook* Book() const { return wb_.get(); }
  // Asks for a file name ("frmReport.SaveAs" for the responder) and writes the workbook there;
  // false when cancelled or when the file cannot be written (the user is told).
  bool SaveAs();
  // Prints the sheet shown through the print dialog ("frmReport.Print" for the responder); false
  // when cancelled or when nothing could be printed (the user is told).
  bool Print();
  // Escape closes as Close does, asking first.
  void reject() override { close(); }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  std::unique_ptr<sheet::Workbook> wb_;
  sheet::SheetView* view_ = nullptr;
  QPushButton* cmdPrint = nullptr;
  QPushButton* cmdSaveAs = nullptr;
  QPushButton* cmdClose = nullptr;
};

}  // namespace qv
