// The shared spreadsheet instance: unique names, start, close saving every open workbook.
#include "core/ExcelHelpers.h"
#include "core/State.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is left empty, since only its name matters here. A failed ASSERT leaves this helper
// alone, not the test that called it.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// A blank folder, empty or only spaces, falls back to sTempPath, so that must be set before the
// first call.
TEST(ExcelHelpers, UniqueNamesAccumulateSuffixes) {
  QTemporaryDir dir;
  qv::ResetApp();
  qv::App().sTempPath = dir.path();
  const QString base = "INTERFACE_IND_TIME_AREA_DATA";
  EXPECT_EQ(qv::GetUniqueXlsName(base, ""), base + ".xlsx");
  Touch(dir.filePath(base + ".xlsx"));
  Touch(dir.filePath(base + "_1.xlsx"));
  // Each new suffix is added to the name just refused, not to the base: the base is taken, then
  // "_1" is taken, so "_2" follows "_1".
  EXPECT_EQ(qv::GetUniqueXlsName(base, "  "), base + "_1_2.xlsx");
  // Names are compared without case, as Windows compared file names.
  Touch(dir.filePath("table.XLSX"));
  EXPECT_EQ(qv::GetUniqueXlsName("Table", dir.path()), "Table_1.xlsx");
}

TEST(ExcelHelpers, CloseSavesEveryOpenWorkbookAndIsSafeTwice) {
  QTemporaryDir dir;
  EXPECT_TRUE(qv::CloseExcel().ok());  // no host yet
  {
    qv::sheet::Workbook wb;
    wb.AddSheet().value()->SetValue(1, 1, 1);
    ASSERT_TRUE(wb.SaveAs(dir.filePath("a.xlsx")).ok());
  }
  qv::StartExcel(true);
  auto* host = qv::Excel().oExcelApp.get();
  ASSERT_TRUE(host);
  qv::sheet::Workbook* wb = host->Open(dir.filePath("a.xlsx")).value();
  ASSERT_TRUE(wb);
  qv::Excel().vExcelWorkbook = wb;
  wb->SheetAt(0)->SetValue(1, 1, 42);  // unsaved change
  // A second start drops the first host without saving; callers close first.
  qv::StartExcel(false);
  EXPECT_NE(qv::Excel().oExcelApp.get(), nullptr);
  // The old workbook belonged to the dropped host, so the shared pointer must be cleared with it
  // and wb fetched again below.
  EXPECT_EQ(qv::Excel().vExcelWorkbook, nullptr);
  wb = qv::Excel().oExcelApp->Open(dir.filePath("a.xlsx")).value();
  ASSERT_TRUE(wb);
  // Still 1: the 42 written through the first host never reached the disk.
  EXPECT_EQ(wb->SheetAt(0)->GetValue(1, 1).number, 1);
  wb->SheetAt(0)->SetValue(1, 1, 42);
  EXPECT_TRUE(qv::CloseExcel().ok());
  EXPECT_EQ(qv::Excel().oExcelApp.get(), nullptr);
  EXPECT_TRUE(qv::CloseExcel().ok());
  // Reading through a separate workbook shows what the file holds, not what the closed host had in
  // memory.
  auto back = qv::sheet::Workbook::Open(dir.filePath("a.xlsx")).value();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->SheetAt(0)->GetValue(1, 1).number, 42);
}

TEST(ExcelHelpers, CloseReportsAFailedSaveAndStillCloses) {
  QTemporaryDir dir;
  qv::StartExcel(true);
  qv::sheet::Workbook* wb = qv::Excel().oExcelApp->Add();
  // Setting the path writes nothing, so the missing folder first matters when CloseExcel saves.
  // The error is returned, but the host is released all the same.
  wb->SetPath(dir.filePath("gone/x.xlsx"));  // its folder does not exist
  const qv::Error error = qv::CloseExcel();
  EXPECT_FALSE(error.ok());
  EXPECT_EQ(error.code, qv::kErrPathNotFound);
  EXPECT_FALSE(error.description.isEmpty());
  EXPECT_EQ(qv::Excel().oExcelApp.get(), nullptr);
}

}  // namespace
