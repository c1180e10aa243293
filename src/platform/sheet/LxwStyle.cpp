/*
 * Translates fonts, styles and numbers of the sheet model into what libxlsxwriter writes.
 * SetLxwStyle starts with SetLxwFont and then adds fill, borders, alignment, wrap and number
 * format, calling the library only where the model departs from its plain value, so it expects a
 * freshly made format. Colours go through Palette::Resolve and then LxwColor. Numbers take a
 * second path after the library has written its XML: ShortNumberText gives a text where the
 * library's differs, and ReplaceNumberTexts puts such texts into the cells.
 */
#include "platform/sheet/LxwStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace qv::sheet {

lxw_color_t LxwColor(QRgb rgb) {
  // Palette::Resolve sets the alpha byte, which the library's colour does not have, so it is
  // masked off before the test for black.
  const lxw_color_t c = rgb & 0xffffffu;
  return c == 0 ? lxw_color_t(LXW_COLOR_BLACK) : c;
}

uint8_t LxwBorder(LineStyle s) {
  switch (s) {
    case LineStyle::None: return LXW_BORDER_NONE;
    case LineStyle::Thin: return LXW_BORDER_THIN;
    case LineStyle::Medium: return LXW_BORDER_MEDIUM;
    case LineStyle::Thick: return LXW_BORDER_THICK;
    case LineStyle::Double: return LXW_BORDER_DOUBLE;
    case LineStyle::Dotted: return LXW_BORDER_DOTTED;
    case LineStyle::Dashed: return LXW_BORDER_DASHED;
    case LineStyle::Hair: return LXW_BORDER_HAIR;
  }
  return LXW_BORDER_NONE;
}

void SetLxwFont(lxw_format* fmt, const Font& f, const Palette& palette, const LxwKeptText& keep) {
  format_set_font_name(fmt, keep(f.name));
  format_set_font_size(fmt, f.size);
  if (f.bold) format_set_bold(fmt);
  if (f.italic) format_set_italic(fmt);
  if (f.underline) format_set_underline(fmt, LXW_UNDERLINE_SINGLE);
  if (f.script == Script::Superscript) format_set_font_script(fmt, LXW_FONT_SUPERSCRIPT);
  if (f.script == Script::Subscript) format_set_font_script(fmt, LXW_FONT_SUBSCRIPT);
  // An automatic colour is not set at all, which leaves the choice to the program that shows the
  // file.
  if (!f.color.IsAuto()) format_set_font_color(fmt, LxwColor(palette.Resolve(f.color, 0)));
}

void SetLxwStyle(lxw_format* fmt, const Style& s, const Palette& palette, const LxwKeptText& keep) {
  SetLxwFont(fmt, s.font, palette, keep);
  if (!s.fill.IsAuto()) {
    format_set_pattern(fmt, LXW_PATTERN_SOLID);
    format_set_bg_color(fmt, LxwColor(palette.Resolve(s.fill, 0xffffff)));
  }
  using SetEdge = void (*)(lxw_format*, uint8_t);
  using SetEdgeColor = void (*)(lxw_format*, lxw_color_t);
  struct EdgeSetters {
    Edge edge;
    SetEdge style;
    SetEdgeColor color;
  };
  // Each row names its own edge, so the table's order need not follow the order of the Edge values
  // that index s.borders.
  static constexpr EdgeSetters kEdges[] = {{Edge::Left, format_set_left, format_set_left_color},
                                           {Edge::Top, format_set_top, format_set_top_color},
                                           {Edge::Right, format_set_right, format_set_right_color},
                                           {Edge::Bottom, format_set_bottom, format_set_bottom_color}};
  for (const EdgeSetters& e : kEdges) {
    const Border& b = s.borders[size_t(e.edge)];
    // An edge without a line is skipped together with its colour.
    if (b.style == LineStyle::None) continue;
    e.style(fmt, LxwBorder(b.style));
    if (!b.color.IsAuto()) e.color(fmt, LxwColor(palette.Resolve(b.color, 0)));
  }
  switch (s.halign) {
    case HAlign::Left: format_set_align(fmt, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(fmt, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(fmt, LXW_ALIGN_RIGHT); break;
    case HAlign::General: break;
  }
  if (s.wrap) format_set_text_wrap(fmt);
  // General is what a format has when no number format is set.
  if (s.numberFormat != QLatin1String("General")) format_set_num_format(fmt, keep(s.numberFormat));
}

QByteArray ShortNumberText(double x) {
  if (!std::isfinite(x)) return {};
  char mine[400];
  char* end = mine;
  // Catches -0 as well, which to_chars would write as "-0". The library's text for it is "-0" too,
  // so the comparison below differs and "0" is returned.
  if (x == 0) {
    *end++ = '0';
  } else {
    const double a = std::fabs(x);
    // Without a precision, to_chars gives the fewest digits that read back as x. 0.00001 is still
    // written plain, while 1e16 becomes "1e+16".
    end = std::to_chars(mine, mine + sizeof mine, x,
                        a >= 1e-5 && a < 1e16 ? std::chars_format::fixed : std::chars_format::scientific)
              .ptr;
  }
  char library[40];
  const int n = std::snprintf(library, sizeof library, "%.16G", x);
  // The comparison is exact: 0.5 gives the same text twice and returns empty, but "1e+16" against
  // "1E+16" differs in case and is returned.
  if (n == end - mine && std::equal(mine, end, library)) return {};
  return QByteArray(mine, end - mine);
}

QByteArray ReplaceNumberTexts(QByteArrayView xml, const QHash<QByteArray, QByteArray>& texts) {
  // Each cell is <c r="B5" ...>, with an optional formula, then <v>number</v>.
  QByteArray out;
  out.reserve(xml.size());
  // Everything before `from` is already in `out`. Cells that are skipped leave it alone, so their
  // text is copied unchanged with the next piece.
  qsizetype from = 0;
  for (qsizetype at = xml.indexOf("<c r=\"", from); at >= 0; at = xml.indexOf("<c r=\"", at + 1)) {
    const qsizetype refStart = at + 6;
    const qsizetype refEnd = xml.indexOf('"', refStart);
    if (refEnd < 0) break;
    // The key borrows the bytes of `xml` without a copy, which is enough for a lookup that ends
    // before `xml` does.
    const auto text = texts.constFind(QByteArray::fromRawData(xml.data() + refStart, refEnd - refStart));
    if (text == texts.constEnd()) continue;
    const qsizetype cellEnd = xml.indexOf("</c>", refEnd);
    const qsizetype value = xml.indexOf("<v>", refEnd);
    const qsizetype valueEnd = value < 0 ? -1 : xml.indexOf("</v>", value);
    // The searches run on past the cell, so a <v> found after the next </c> belongs to a later
    // cell.
    if (cellEnd < 0 || value < 0 || valueEnd < 0 || value > cellEnd) continue;
    // Copies up to and including "<v>" (3 characters). With 0.30000000000000004 for B5, <c
    // r="B5"><v>0.3</v></c> gives the opening part, then the new text, and `from` stands at
    // "</v>", so the old 0.3 is dropped.
    out += xml.sliced(from, value + 3 - from);
    out += text.value();
    from = valueEnd;
  }
  out += xml.sliced(from);
  return out;
}

}  // namespace qv::sheet
