// The shared spreadsheet instance and its helpers.
#include "core/ExcelHelpers.h"

#include "core/State.h"
#include "platform/fs/Fs.h"

namespace qv {

ExcelInstance& Excel() {
  static ExcelInstance instance;
  return instance;
}

void StartExcel(bool visible) {
  ExcelInstance& x = Excel();
  // A new start drops the previous host's reference without closing it; callers close first.
  x.oExcelApp.reset(new sheet::Host);
  x.vExcelWorkbook = nullptr;
  x.visible = visible;
  x.bExcelStatusBar = true;
}

Error CloseExcel() {
  ExcelInstance& x = Excel();
  Error result;
  if (x.oExcelApp) result = x.oExcelApp->CloseAll(true);
  x.oExcelApp.reset();
  x.vExcelWorkbook = nullptr;
  x.visible = false;
  return result;
}

QString GetUniqueXlsName(const QString& baseName, const QString& folder) {
  const QString dir = folder.trimmed().isEmpty() ? App().sTempPath : fs::NormalizePath(folder);
  QString name = baseName;
  for (int n = 1; n <= 32767; ++n) {
    if (!fs::FileExists(dir + "/" + name + ".xlsx")) return name + ".xlsx";
    name += "_" + QString::number(n);  // the suffixes accumulate: X, X_1, X_1_2, ...
  }
  return {};
}

}  // namespace qv
