/*
 * Passes a print request to the function bound for its kind. Workbooks and drawn pages have
 * separate slots, so binding or unbinding one leaves the other as it was.
 */
#include "ui/PrintWindow.h"

#include <utility>

namespace qv {

namespace {

struct PrintWindowBinding {
  PrintWindowShower workbook;
  PrintPagesShower pages;
};

// Wiring, bound once at start-up like the step windows' makers.
PrintWindowBinding& Shower() {
  static PrintWindowBinding shower;
  return shower;
}

}  // namespace

void BindPrintWindow(PrintWindowShower shower) { Shower().workbook = std::move(shower); }

bool ShowPrintWindow(const QString& workbookPath, QWidget* parent) {
  const PrintWindowShower& show = Shower().workbook;
  // Calling an empty std::function throws std::bad_function_call, so an unbound slot is answered
  // with false first.
  if (!show) return false;
  show(workbookPath, parent);
  return true;
}

void BindPrintPagesWindow(PrintPagesShower shower) { Shower().pages = std::move(shower); }

bool ShowPrintPagesWindow(std::shared_ptr<sheet::PageSource> pages, QWidget* parent) {
  const PrintPagesShower& show = Shower().pages;
  if (!show) return false;
  show(std::move(pages), parent);
  return true;
}

}  // namespace qv
