// The interface texts of a workbook shown in a window (the wizards' previews, the gallery, the
// print preview, the summary report): the zoom box's caption and the names a screen reader
// hears for the view's own parts, in the interface language.
#pragma once

namespace qv::sheet {
class SheetView;
}

namespace qv::ui {

void GiveSheetViewTexts(sheet::SheetView* view);

}  // namespace qv::ui
