#include "ui/SheetViewTexts.h"

#include <QComboBox>
#include <QString>

#include "core/Language.h"
#include "platform/sheetview/SheetView.h"
#include "ui/ComboByLabel.h"

namespace qv::ui {

void GiveSheetViewTexts(sheet::SheetView* view) {
  view->SetZoomCaption(GetString(QStringLiteral("SHEET ZOOM")));
  // The zoom box, the view's one list box, is heard by its caption, not as "100%".
  if (auto* zoom = view->findChild<QComboBox*>()) HearComboByLabel(zoom);
  sheet::SheetView::PartNames names;
  names.cells = GetString(QStringLiteral("SHEET CELLS"));
  names.address = GetString(QStringLiteral("SHEET CELL ADDRESS"));
  names.contents = GetString(QStringLiteral("SHEET CELL CONTENTS"));
  names.sheets = GetString(QStringLiteral("SHEET TABS"));
  names.status = GetString(QStringLiteral("SHEET STATUS"));
  view->SetPartNames(names);
}

}  // namespace qv::ui
