// Drawing symbols of the map control, with the control's numbers for kinds and styles, and
// colours as OLE numbers (red + 256 * green + 65536 * blue).
//
// Fixed defaults, the same on every run: a new symbol is a fill (type 2) in light grey
// (13421772), solid, size 1, outlined in black; a new text symbol is the application's default
// sans font at 10 points, black, plain. Sizes are pixels at 96 dpi (line widths, marker sizes) and
// grow with a picture export's factor. Marker style 4 (a font character) is drawn as a circle.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>

namespace qv::mapcontrol {

enum SymbolType { kMarkerSymbol = 0, kLineSymbol = 1, kFillSymbol = 2 };

struct Symbol {
  int symbolType = kFillSymbol;
  int style = 0;  // marker: 0 circle, 1 square, 2 triangle, 3 cross; line: 0 solid .. 4 dash-dot-dot;
                  // fill: 0 solid, 1 transparent, 2 .. 7 hatches, 8 .. 10 light to dark grey
  quint32 color = 13421772;
  double size = 1;
  bool outline = true;
  quint32 outlineColor = 0;
  // A hatch or grey pattern is drawn on white, as its legend swatch shows it, so a hatched area
  // never takes the colour of what lies beneath. `seeThrough` draws the lines alone, for the one
  // symbol meant to show what lies beneath between them.
  bool seeThrough = false;
};

struct TextSymbol {
  QFont font;  // point size kept as a real number (8.25 stays 8.25)
  quint32 color = 0;
  int charset = 0;  // kept as given; has no effect here

  TextSymbol();
};

QColor OleColor(quint32 ole);
quint32 ToOleColor(const QColor& color);
Qt::BrushStyle FillBrushStyle(int style);
// Whether a fill of that style is a pattern with gaps between its lines or dots (2 .. 10).
bool PatternFill(int style);
Qt::PenStyle LinePenStyle(int style);

}  // namespace qv::mapcontrol
