// SheetView: a workbook shown inside a window as a spreadsheet shows it.
//
// The view does not own the workbook. It shows one sheet at a time (tabs below switch sheets,
// chart sheets included), with row and column headings, zoom, an optional formula bar and
// status line, and, when editable, lets the user type values and formulas into cells: typing
// follows the sheet's typed-text rule, every edit recalculates the dependent formulas and marks
// the workbook modified. A formula that does not parse is refused with a message in the status
// line and the EditRefused signal. Printing and PDF export go through QPrinter.
#pragma once

#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetRender.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QShortcut;
class QTabBar;
class QToolButton;

namespace qv::sheet {

class SheetCanvas;

class SheetView : public QWidget {
  Q_OBJECT

 public:
  explicit SheetView(QWidget* parent = nullptr);
  ~SheetView() override;

  void SetWorkbook(Workbook* wb);  // not owned; null shows nothing
  Workbook* GetWorkbook() const { return wb_; }
  int CurrentSheet() const;
  void SetCurrentSheet(int index);
  Sheet* Current() const;

  double Zoom() const { return zoom_; }
  void SetZoom(double factor);  // 0.25 .. 4

  bool Editable() const { return editable_; }
  void SetEditable(bool on);
  void SetFormulaBarVisible(bool on);
  void SetStatusBarVisible(bool on);
  void SetTabsVisible(bool on);
  // The print command beside the sheet tabs (and Ctrl+P): hidden unless the host window wants
  // it; its tip and accessible name come from the host, in the user's language.
  void SetPrintCommand(bool visible, const QString& tip);
  // The caption shown before the zoom box, which names it for a screen reader (on Linux a list
  // box is named by its label, never by a name of its own); in the host's language. Until it is
  // given the box has no label.
  void SetZoomCaption(const QString& caption);
  // The names a screen reader hears for the view's own parts, in the host's language; an empty
  // one keeps the English name the part has until then.
  struct PartNames {
    QString cells;     // the cells ("Sheet cells")
    QString address;   // the formula bar's cell address ("Cell address")
    QString contents;  // the formula bar's field ("Cell contents")
    QString sheets;    // the sheet tabs ("Sheets")
    QString status;    // the status line ("Status")
  };
  void SetPartNames(const PartNames& names);

  // The words booleans show in, in the cells, the editor and the formula bar, and that typing
  // reads back as booleans; TRUE and FALSE until set.
  void SetBooleanWords(const BooleanWords& words);
  const BooleanWords& GetBooleanWords() const { return words_; }

  CellRef CurrentCell() const { return cell_; }
  void SetCurrentCell(int row, int col);
  // What the user does when typing `text` into a cell and pressing Enter. Refused with the text
  // shown in the status bar: kErrInvalidArgument for a formula that does not parse,
  // kErrApplication when the view is not editable.
  qv::Error TypeIntoCell(int row, int col, const QString& text);
  // Opens the in-cell editor on the current cell (what F2 or a double click does).
  void EditCurrentCell();

  // Prints the current sheet (a chart sheet on one page). False when there is nothing to print.
  bool Print(QPrinter* printer);
  // The current sheet as a PDF file, through a pending file (an existing file stays on failure).
  // kErrApplication when there is no sheet; kErrPathFileAccess when the file cannot be written.
  qv::Error ExportPdf(const QString& path);

  // Re-reads the workbook after changes made elsewhere.
  void Refresh();

 signals:
  void CurrentSheetChanged(int index);
  void CellEdited(int row, int col);
  void EditRefused(const QString& message);
  void PrintRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class SheetCanvas;
  void RebuildTabs();
  // Lays the row of sheet tabs out again at once, so that each tab has its room.
  void FitTabRow();
  void UpdateBars();
  void CommitEditor();
  void ShowStatus(const QString& text);
  // What the editor and the formula bar show for a cell: its formula, or its value as shown.
  QString EditText(const Sheet& s, int row, int col) const;

  Workbook* wb_ = nullptr;
  double zoom_ = 1.0;
  bool editable_ = false;
  CellRef cell_{1, 1};
  BooleanWords words_;
  SheetCanvas* canvas_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  QWidget* formulaBar_ = nullptr;
  QLabel* nameBox_ = nullptr;
  QLineEdit* formulaEdit_ = nullptr;
  QLabel* status_ = nullptr;
  QLineEdit* editor_ = nullptr;
  QWidget* tabRow_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QShortcut* printKey_ = nullptr;
};

// Prints one sheet to a printer: page size, orientation, margins, fit-to-page, the left header
// and footer, pictures and charts. Chart sheets fill one page.
bool PrintSheet(const Sheet& sheet, QPrinter* printer, const BooleanWords& words = {});

}  // namespace qv::sheet
