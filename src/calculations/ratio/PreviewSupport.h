// What the three previews share beyond the log frame: the failure path and the inputs sheet's
// area blocks.
#pragma once

#include "platform/error/Error.h"
#include "platform/sheet/Types.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace qv::sheet {
class Sheet;
}

namespace qv::calc {

class frmCalculates;

// Reports `error` under `procedure` and tells the user the preview could not be made ("012").
// Always false, so a preview can `return PreviewFailed(...)`.
bool PreviewFailed(const qv::Error& error, const QString& procedure);

// One block of the inputs sheet: an area's rows, the area's code and name on the first only.
struct AreaBlock {
  QString areaId, areaName;
  QList<QVariantList> rows;  // the values from column C on
};

// Writes the blocks from row 11, one empty row after each block (two when `gap` is 2): column A
// formatted as text, `leftColumn` aligned left and `rightColumn` right (0: none), the interface
// font on each block and the fallback font on `fallbackColumns` (1-based) for a language other
// than English. Answers the last row written.
int WriteAreaBlocks(sheet::Sheet& s, const QList<AreaBlock>& blocks, int lastColumn, int leftColumn, int rightColumn,
                    const QList<int>& fallbackColumns, int gap = 1);

}  // namespace qv::calc
