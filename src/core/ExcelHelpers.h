// The shared spreadsheet instance and its helpers.
//
// Windows that show a workbook inside one of their frames (the print preview, the wizards'
// previews, the gallery) share one host of open workbooks: StartExcel makes a new one,
// CloseExcel saves and closes every workbook it holds and drops it. There is no process: the
// host is a list of in-memory workbooks shown by SheetView widgets, so finding, embedding and
// ending an application window is not needed. Starting cannot fail, so nothing retries.
#pragma once

#include "platform/error/Error.h"
#include "platform/sheet/Host.h"

#include <QString>

#include <memory>

namespace qv {

// The instance state: the host (null before the first start and after a close), the workbook
// the embedding window opened in it, and whether the status line was shown before the start.
struct ExcelInstance {
  std::unique_ptr<sheet::Host> oExcelApp;
  sheet::Workbook* vExcelWorkbook = nullptr;
  bool bExcelStatusBar = false;
  bool visible = false;  // what the embedding window shows: the host's Visible
};
ExcelInstance& Excel();

// Makes a new shared host; a previous one is dropped without saving its workbooks.
void StartExcel(bool visible);
// Saves and closes every open workbook of the host, then drops it. Harmless without a host.
// Fails (75) when a workbook could not be saved; the others are saved and closed all the same.
Error CloseExcel();
// A file name (without folder) ending in ".xlsx" that does not exist in `folder` (the temporary
// folder when blank): base, base_1, base_1_2, ... Empty after 32767 taken candidates.
QString GetUniqueXlsName(const QString& baseName, const QString& folder);

}  // namespace qv
