// The model's styles as libxlsxwriter formats, and the texts of numbers: one mapping for the
// whole-workbook writer and the row-by-row one, so both files carry the same formats and the same
// numbers. Internal to the sheet library.
#pragma once

#include "platform/sheet/Types.h"

#include <xlsxwriter.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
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

// The text of a number in a cell: the shortest that reads back as the same number (65.71 where
// the library writes 65.70999999999999, and 0.30000000000000004 where it writes 0.3, another
// number), "0" for -0, plain unless very large or very small. Empty where the library's own
// text is that already.
QByteArray ShortNumberText(double x);

// `xml` (worksheet XML as the library writes it) with the value of each cell named in `texts`
// (cell reference, "B5", to the text of its number) replaced by that text.
QByteArray ReplaceNumberTexts(QByteArrayView xml, const QHash<QByteArray, QByteArray>& texts);

}  // namespace qv::sheet
