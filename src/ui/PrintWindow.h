// The print window that shows a workbook for printing, for any window that prints one (the data
// view now; the map and calculation outputs next). The program's wiring binds it to the shell's
// print window; tests put recorders here. Windowless: the caller hands over a file and a parent.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qv {
namespace sheet {
class PageSource;
}

// Shows the workbook at `workbookPath` for printing, modally over `parent`; returns when it has closed.
using PrintWindowShower = std::function<void(const QString& workbookPath, QWidget* parent)>;

// Binds the print window (the wiring, at start-up); empty unbinds it.
void BindPrintWindow(PrintWindowShower shower);

// Shows the workbook through the bound window; false, showing nothing, while none is bound.
bool ShowPrintWindow(const QString& workbookPath, QWidget* parent);

// Shows pages drawn as they are looked at (for more than a workbook holds comfortably) in the
// print window, modally over `parent`; returns when it has closed.
using PrintPagesShower = std::function<void(std::shared_ptr<sheet::PageSource> pages, QWidget* parent)>;
void BindPrintPagesWindow(PrintPagesShower shower);
// False, showing nothing, while none is bound.
bool ShowPrintPagesWindow(std::shared_ptr<sheet::PageSource> pages, QWidget* parent);

}  // namespace qv
