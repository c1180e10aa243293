// The print command of the selection steps' selected lists. Each of the three steps hands its
// list to PrintSelectionSummary; the program's wiring binds it to the shell's summary workbook
// and print preview, so no step links the main window's library.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qv {

// One entry of a step's selected list, as the list view holds it.
struct SummaryListItem {
  QString Key;  // one marker character, then the indicator GId (or IUSNId) of the entry
  QString Text;
  QString Tag;  // for areas: the area's global identifier
  QStringList SubItems;
};

struct SummaryList {
  QList<SummaryListItem> ListItems;
  int ColumnHeaderCount = 1;  // the list's number of column headers
};

// Writes the summary of "IND", "TIME" or "AREA" for classification `classificationIndex` (the
// indicator step's; 0 for the others) and shows it modally over `callerForm`.
using SelectionSummaryPrinter = std::function<void(const QString& summaryKind, const SummaryList& selectedList,
                                                   QWidget* callerForm, int classificationIndex)>;

// Binds the printer (the wiring, at start-up; tests put recorders here); empty unbinds it.
void BindSelectionSummary(SelectionSummaryPrinter printer);

// Prints through the bound printer; while none is bound the command says it is not available.
void PrintSelectionSummary(const QString& summaryKind, const SummaryList& selectedList, QWidget* callerForm,
                           int classificationIndex);

}  // namespace qv
