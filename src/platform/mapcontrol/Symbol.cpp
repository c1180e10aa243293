/*
 * Maps the control's style numbers and OLE colours to Qt's brushes, pens and colours, and sets a
 * new text symbol's font. The style lookups share no state and turn any number outside their table
 * into solid.
 */
#include "platform/mapcontrol/Symbol.h"

#include <QFontDatabase>

namespace qv::mapcontrol {

TextSymbol::TextSymbol() : font(QFontDatabase::systemFont(QFontDatabase::GeneralFont)) {
  font.setPointSizeF(10);
  font.setBold(false);
  font.setItalic(false);
  font.setUnderline(false);
}

// Red is the lowest byte: 255 gives pure red, 65280 pure green. The top byte is ignored.
QColor OleColor(quint32 ole) { return QColor(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF); }

quint32 ToOleColor(const QColor& color) {
  return static_cast<quint32>(color.red()) | static_cast<quint32>(color.green()) << 8 |
         static_cast<quint32>(color.blue()) << 16;
}

Qt::BrushStyle FillBrushStyle(int style) {
  static const Qt::BrushStyle kStyles[] = {Qt::SolidPattern,  Qt::NoBrush,       Qt::HorPattern,   Qt::VerPattern,
                                           Qt::BDiagPattern,  Qt::FDiagPattern,  Qt::CrossPattern, Qt::DiagCrossPattern,
                                           Qt::Dense6Pattern, Qt::Dense4Pattern, Qt::Dense2Pattern};
  return style >= 0 && style <= 10 ? kStyles[style] : Qt::SolidPattern;
}

// Asks FillBrushStyle first, so an out-of-range style counts as solid and gives false.
bool PatternFill(int style) {
  const Qt::BrushStyle bs = FillBrushStyle(style);
  return bs != Qt::SolidPattern && bs != Qt::NoBrush;
}

Qt::PenStyle LinePenStyle(int style) {
  static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
  return style >= 0 && style <= 4 ? kStyles[style] : Qt::SolidLine;
}

}  // namespace qv::mapcontrol
