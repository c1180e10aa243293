#include "ui/SheetViewTexts.h"

#include <QString>

#include "core/Language.h"
#include "platform/sheetview/SheetView.h"

namespace qv::ui {

void GiveSheetViewTexts(sheet::SheetView* view) {
  view->SetZoomCaption(GetString(QStringLiteral("SHEET ZOOM")));
  sheet::SheetView::PartNames names;
  names.cells = GetString(QStringLiteral("SHEET CELLS"));
  names.address = GetString(QStringLiteral("SHEET CELL ADDRESS"));
  names.contents = GetString(QStringLiteral("SHEET CELL CONTENTS"));
  names.sheets = GetString(QStringLiteral("SHEET TABS"));
  names.status = GetString(QStringLiteral("SHEET STATUS"));
  view->SetPartNames(names);
}

}  // namespace qv::ui
