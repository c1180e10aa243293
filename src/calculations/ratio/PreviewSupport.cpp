/*
 * Holds the steps calculation previews have in common: reporting a failure and laying out area
 * rows on a sheet. Cell values come from the caller's blocks, and column choices and spacing from
 * the layout.
 */
#include "calculations/ratio/PreviewSupport.h"

#include "calculations/ratio/LogWorkbook.h"
#include "platform/sheet/Workbook.h"
#include "ui/Messages.h"

namespace qv::calc {

// Shows two messages in turn, first the error's own code and text, then the general notice.
bool PreviewFailed(const qv::Error& error, const QString& procedure) {
  ShowErrorMessage(error.code, error.description, procedure);
  ShowMessage(QStringLiteral("012"), msg::kOK, msg::kInformation);
  return false;
}

// Blocks of 3 and 2 rows with a gap of 1 fill rows 11 to 13 and 15 to 16, and the answer is 16.
// With nothing to write the answer is 9.
int WriteAreaBlocks(sheet::Sheet& s, const QList<AreaBlock>& blocks, const AreaBlockLayout& layout) {
  int row = 11, last = 9;
  for (const AreaBlock& b : blocks) {
    // An empty block takes no rows and no gap.
    if (b.rows.isEmpty()) continue;
    const int n = int(b.rows.size());
    const auto column = [&](int c) { return sheet::Range{row, c, row + n - 1, c}; };
    for (int c : layout.textColumns) s.SetNumberFormat(column(c), QStringLiteral("@"));
    if (layout.leftColumn) s.SetHAlign(column(layout.leftColumn), sheet::HAlign::Left);
    if (layout.rightColumn) s.SetHAlign(column(layout.rightColumn), sheet::HAlign::Right);
    s.SetValue(row, 1, b.areaId);
    s.SetValue(row, 2, b.areaName);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < b.rows[r].size(); ++c) {
        const QVariant& v = b.rows[r][c];
        if (v.isNull()) continue;
        if (v.typeId() == QMetaType::QString)
          s.SetRawValue(row + r, 3 + c, sheet::Value::Str(v.toString()));
        else
          s.SetValue(row + r, 3 + c, v);
      }
    LogWorkbook::InterfaceFont(s, {row, 1, row + n - 1, layout.lastColumn});
    for (int c : layout.fallbackColumns) LogWorkbook::FallbackFont(s, column(c));
    last = row + n - 1;
    row += n + layout.gap;
  }
  return last;
}

}  // namespace qv::calc
