/*
 * Holds the process's single printer callback and forwards each print request to it, or shows a
 * message while it is empty.
 */
#include "ui/SelectionSummary.h"

#include "ui/Messages.h"

namespace qv {

namespace {

// Wiring, bound once at start-up like the step windows' makers.
SelectionSummaryPrinter& Printer() {
  // Built on the first call, so binding works even during the static initialisation of other
  // files.
  static SelectionSummaryPrinter printer;
  return printer;
}

}  // namespace

void BindSelectionSummary(SelectionSummaryPrinter printer) { Printer() = std::move(printer); }

void PrintSelectionSummary(const QString& summaryKind, const SummaryList& selectedList, QWidget* callerForm,
                           int classificationIndex) {
  if (const SelectionSummaryPrinter& print = Printer())
    print(summaryKind, selectedList, callerForm, classificationIndex);
  else
    ShowMessage(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation);
}

}  // namespace qv
