// The model's styles as libxlsxwriter formats: one mapping for the whole-workbook writer and the
// row-by-row one, so both files carry the same formats. Internal to the sheet library.
#pragma once

#include "platform/sheet/Types.h"

#include <xlsxwriter.h>

#include <QString>

#include <functional>

namespace qv::sheet {

// An RGB colour as the library takes it (its 0 means "unset", so black is written apart).
lxw_color_t LxwColor(QRgb rgb);
uint8_t LxwBorder(LineStyle s);

// Returns a text the library may point at until the workbook is closed.
using LxwKeptText = std::function<const char*(const QString&)>;

void SetLxwFont(lxw_format* fmt, const Font& f, const Palette& palette, const LxwKeptText& keep);
// The font, fill, borders, alignment, wrap and number format of a style.
void SetLxwStyle(lxw_format* fmt, const Style& s, const Palette& palette, const LxwKeptText& keep);

}  // namespace qv::sheet
