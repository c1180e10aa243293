// frmInformationSheets ("Information Sheets"): the metadata sheets browser. The left column
// lists the elements of one metadata list (SetTheListForThisOption: indicators, goals,
// frameworks, themes, sources or conventions); the right side shows the selected element's
// document, read-only, in the editor control, whose toolbar prints and exports that one document. The print-all button combines the documents of the whole list, each on
// pages of its own, and shows them in the metadata sheet window, which prints and exports them.
//
// One window serves the run: the main window fills it and shows it modally; once closed it is
// gone, and the next use makes it afresh.
#pragma once

#include <QDialog>
#include <QList>

#include "preferences/InformationSheets.h"

class QProgressBar;
class QSplitter;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class ctlWord;

class frmInformationSheets : public QDialog {
  Q_OBJECT
 public:
  explicit frmInformationSheets(QWidget* parent = nullptr);
  ~frmInformationSheets() override;

  // The window of the run, made on first use.
  static frmInformationSheets& Instance();

  // Empties the document shown.
  void BlankSheet();
  // Lists the elements of `option` (0 to 5) and shows the first one's document. Without an open
  // database the list stays empty.
  void SetTheListForThisOption(int option);
  // Shows the document of the element `gid`; an element that is not found leaves the document
  // shown as it was.
  void GetInfoSheet(const QString& gid);
  // Shows the window modally (through the responder, key "frmInformationSheets"); the window
  // is gone when this returns.
  int ShowModal();
  // The combined document of the list, as print-all builds it.
  QString AllSheets();
  void PrintAllSheets();

  int CurrentOption() const { return option_; }

 private:
  QSplitter* spliter = nullptr;
  QToolButton* cmdPrintAll = nullptr;
  QTreeWidget* lstSource = nullptr;
  ctlWord* InfoSheet = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QProgressBar* PB_Child = nullptr;

  void lstSource_ItemClick(QTreeWidgetItem* item);
  void lstSource_ColumnClick();

  int option_ = -1;
  Qt::SortOrder order_ = Qt::AscendingOrder;
};

}  // namespace qv
