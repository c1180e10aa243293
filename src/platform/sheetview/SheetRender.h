// Drawing a sheet as a spreadsheet shows it, for the screen, the printer and pictures.
//
// Everything is drawn in points: the caller sets the painter's transform so that one unit is
// one point (scale = device dpi / 72 x zoom). Fonts are sized for that space, so the same code
// serves a 96-dpi window and a 1200-dpi printer. Charts are drawn with Qt Charts into an image
// at the target's resolution, then placed at their box.
#pragma once

#include "platform/sheet/Workbook.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QList>
#include <QRectF>
#include <QColor>

#include <vector>

namespace qv::sheet {

// Column lefts and row tops in points for columns 1..cols+1 and rows 1..rows+1.
class SheetLayout {
 public:
  SheetLayout() = default;
  SheetLayout(const Sheet& sheet, int rows, int cols);  // every row measured
  // Rows not measured yet stand at their custom height or the default one until MeasureRows
  // reaches them: a window lays out a large sheet a slice at a time.
  struct Unmeasured {};
  SheetLayout(const Sheet& sheet, int rows, int cols, Unmeasured);
  // Measures the rows up to `row` (clamped to the layout's rows), or at most `limit` of them
  // when limit > 0. True when every row is measured.
  bool MeasureRows(int row, int limit = 0);
  int MeasuredRows() const { return measured_; }
  // The widest column met among the rows measured.
  int MeasuredCols() const { return measuredCols_; }
  void SetCols(int cols);
  int Rows() const { return int(y_.size()) - 2; }
  int Cols() const { return int(x_.size()) - 2; }
  double Left(int col) const { return x_[size_t(std::clamp(col, 1, Cols() + 1))]; }
  double Top(int row) const { return y_[size_t(std::clamp(row, 1, Rows() + 1))]; }
  double Width() const { return x_.back(); }
  double Height() const { return y_.back(); }
  int ColAt(double x) const;  // the column under x (clamped)
  int RowAt(double y) const;
  QRectF CellRect(int row, int col) const;  // the merged area when the cell is merged

 private:
  const Sheet* sheet_ = nullptr;
  std::vector<double> x_{0, 0, 0}, y_{0, 0, 0};  // index 1 = column/row 1
  std::vector<double> h_;                          // row heights, index 1 = row 1
  int measured_ = 0, measuredCols_ = 0;
};

// The words a boolean cell shows, as the spreadsheet shows them in the user's language (VRAI and
// FAUX in French); the cell keeps its boolean.
struct BooleanWords {
  QString yes = QStringLiteral("TRUE"), no = QStringLiteral("FALSE");
  const QString& Of(bool value) const { return value ? yes : no; }
};

// The text a value shows in a cell of number format `format`.
QString ShownValue(const Value& value, const QString& format, const BooleanWords& words = {});

// The rows and columns a sheet needs to show: used cells, merges, pictures and charts. Without
// `cellColumns` the columns of cells are left out (they take a walk over every cell).
Range ContentExtent(const Sheet& sheet, bool cellColumns = true);

// A font of the model sized for a painter whose unit is one point on `device`.
QFont PaintFont(const Font& font, const QPaintDevice* device);

// The text a cell shows on one line in a column `width` points wide: its formatted value, or
// hashes filling the cell for a number that does not fit.
QString ShownCellText(const Sheet& sheet, int row, int col, double width, const QPaintDevice* device,
                      const BooleanWords& words = {});

// Draws cells (fills, text with runs, borders, comment marks), pictures and charts that meet
// `range`. The painter's origin is the top-left corner of cell A1.
void PaintSheet(QPainter& p, const Sheet& sheet, const SheetLayout& layout, const Range& range, bool gridlines,
                const BooleanWords& words = {});

// The longest side of a picture of a range or a chart, in pixels.
inline constexpr int kMaxRangePixels = 4096;

// The labels of a chart's categories, one list per position (0 .. the longest series), outermost
// level first: a category range of several columns (or rows) gives one level each. Positions
// never merge, whatever their labels.
QList<QStringList> ChartCategoryLabels(const Chart& chart);

// One entry of a chart's legend as drawn: its text whole, the text shown (ending in an ellipsis
// where the legend's room cuts it), its colour's mark and the shown text's box.
struct ChartLegendEntry {
  QString text;
  QString shown;
  QColor colour;
  QRectF marker, textBox;
};

// One category label as drawn: its text whole and the box it covers (turned labels included).
struct ChartLabel {
  QString text;
  QRectF box;
  int level = 0;  // outermost 0
};

// What a chart picture shows and where, in the picture's pixels.
struct ChartLayout {
  bool fits = true;   // every text stands whole, and every category label and legend entry is shown
  QRectF plot;        // the plot area (a radar's circle stands in its middle)
  QList<ChartLegendEntry> legend;  // the entries shown
  QList<ChartLabel> categories;    // the category labels shown, on every level
  QStringList valueLabels;         // the value axis's labels as drawn (a cut one ends in "..."), lowest first
  QList<QRectF> valueBoxes;        // the box each of them covers, in the same order
};

// The chart drawn by Qt Charts into an image of `pixels` size: categories as positions labelled
// on every level, every series on one shared value axis, a line broken where a value is missing,
// a doughnut's series as rings, and a legend of every series (a pie's and a doughnut's: every
// category). Texts keep the chart font's point size, taken at 96 dpi times `ratio` (the picture's
// pixels per screen pixel: 2 for a picture twice as sharp), and the plot takes the room they
// leave: where labels or legend entries are too many for the room, only every so many labels
// are shown, entries that find no place are left out, and a text too long for its room ends in
// an ellipsis. A size past kMaxRangePixels is scaled down to it. `layout`, when given, receives
// where everything was drawn.
QImage RenderChart(const Workbook& wb, const Chart& chart, const QSize& pixels, ChartLayout* layout = nullptr,
                   double ratio = 1);

// The range A1-anchored (cells, formats, pictures and charts over it) as a picture, `scale`
// pixels per point, or less where a side would pass kMaxRangePixels; used for slides.
QImage RenderRange(const Sheet& sheet, const Range& range, double scale = 96.0 / 72.0);

// The left section of a header or footer code, without its codes: (font name, size, text).
struct HeaderText {
  QString font;
  double size = 0;
  QString text;
};
HeaderText ParseHeaderCode(const QString& code);

}  // namespace qv::sheet
