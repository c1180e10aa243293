#include "calculations/ratio/PreviewSupport.h"

#include "calculations/ratio/LogWorkbook.h"
#include "platform/sheet/Workbook.h"
#include "ui/Messages.h"

namespace qv::calc {

bool PreviewFailed(const qv::Error& error, const QString& procedure) {
  ShowErrorMessage(error.code, error.description, procedure);
  ShowMessage(QStringLiteral("012"), msg::kOK, msg::kInformation);
  return false;
}

int WriteAreaBlocks(sheet::Sheet& s, const QList<AreaBlock>& blocks, int lastColumn, int leftColumn, int rightColumn,
                    const QList<int>& fallbackColumns, int gap) {
  int row = 11, last = 9;
  for (const AreaBlock& b : blocks) {
    if (b.rows.isEmpty()) continue;
    const int n = int(b.rows.size());
    s.SetNumberFormat({row, 1, row + n - 1, 1}, QStringLiteral("@"));
    if (leftColumn) s.SetHAlign({row, leftColumn, row + n - 1, leftColumn}, sheet::HAlign::Left);
    if (rightColumn) s.SetHAlign({row, rightColumn, row + n - 1, rightColumn}, sheet::HAlign::Right);
    s.SetValue(row, 1, b.areaId);
    s.SetValue(row, 2, b.areaName);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < b.rows[r].size(); ++c)
        if (!b.rows[r][c].isNull()) {
          // Names, periods and sources are text as they stand ("2005" stays a period); numbers
          // are numbers.
          const QVariant& v = b.rows[r][c];
          if (v.typeId() == QMetaType::QString)
            s.SetRawValue(row + r, 3 + c, sheet::Value::Str(v.toString()));
          else
            s.SetValue(row + r, 3 + c, v);
        }
    LogWorkbook::InterfaceFont(s, {row, 1, row + n - 1, lastColumn});
    for (int c : fallbackColumns) LogWorkbook::FallbackFont(s, {row, c, row + n - 1, c});
    last = row + n - 1;
    row += n + gap;
  }
  return last;
}

}  // namespace qv::calc
