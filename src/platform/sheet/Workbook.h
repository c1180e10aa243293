// The in-memory workbook: what the program asks of a spreadsheet, without a spreadsheet.
//
// A Workbook owns ordered sheets (worksheets and chart sheets), a table of interned styles, the
// 56-colour palette and the formula results. A Sheet holds cells keyed by (row, column) in row
// order, column widths (character units), row heights (points), merges, pictures, charts,
// comments and page setup. Every value assignment follows the typed-text rule of the
// spreadsheet (SetValue); only SetFormula makes formulas, so database text starting with "="
// never becomes one. Formula results are recomputed lazily after any change, and always before
// a save, so every formula written carries its value.
#pragma once

#include "platform/error/Error.h"
#include "platform/sheet/CellStore.h"
#include "platform/sheet/Types.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::sheet {

class Workbook;

struct Cell {
  Value value;          // a formula's computed result
  QString formula;      // held verbatim ("= ROUND(C12,$B$7)"); empty for a constant
  QList<TextRun> runs;  // character fonts over a text value; empty for a plain cell
  QString comment;
  int style = 0;  // index into the workbook's style table
  // The value is the result a file gave for the formula; it stands at a recalculation when the
  // formula calls a function the evaluator does not know.
  bool fileResult = false;
  bool HasFormula() const { return !formula.isEmpty(); }
  bool operator==(const Cell&) const = default;
};

// A sheet's cells keyed by Sheet::Key, in row order (CellStore.h).
using CellMap = CellStore<Cell>;

enum class ChartType : quint8 { Column, Bar, Line, Area, Pie, Doughnut, Scatter, Radar };
enum class ChartGrouping : quint8 { Standard, Stacked, PercentStacked };
enum class LegendPosition : quint8 { None, Right, Left, Top, Bottom };

struct ChartSeries {
  QString name;            // shown name (cache of nameRef when it is set; several cells joined by blanks)
  QString nameRef;         // "Sheet1!$B$3" or empty
  QString categoriesRef;   // "Sheet1!$A$4:$A$8" or empty; "Sheet1!$A$4:$C$8" for labels of several levels
  QString valuesRef;       // "Sheet1!$B$4:$B$8"
  QStringList categories;  // cached category labels, one per point (the innermost level)
  // Categories of several levels (a categories range several columns wide beside a column of
  // values, or several rows high beside a row of values): one list per level, outermost first,
  // each with one label per point, the last equal to `categories`. Empty for one level.
  QList<QStringList> categoryLevels;
  QVector<double> values;  // cached values; NaN is a gap
  bool operator==(const ChartSeries& o) const;
};

struct Chart {
  ChartType type = ChartType::Column;
  ChartGrouping grouping = ChartGrouping::Standard;
  bool markers = false;  // line, scatter, radar: markers on points
  bool lines = true;     // scatter: points joined
  QString title, categoryTitle, valueTitle;
  LegendPosition legend = LegendPosition::Right;
  Font font;               // every text element of the chart
  double titleSize = 0;    // the chart title's size in points; 0: the font's size
  QList<ChartSeries> series;
  // Embedded charts: top-left cell and offsets (points), size (points). Unused on chart sheets.
  int row = 1, col = 1;
  double xOffset = 0, yOffset = 0;
  double width = 360, height = 216;
  bool operator==(const Chart&) const = default;
};

struct Picture {
  QString name;                     // "Picture N"
  int row = 1, col = 1;             // top-left cell
  double xOffset = 0, yOffset = 0;  // points inside that cell
  double width = 0, height = 0;     // points
  QByteArray png;
  bool operator==(const Picture&) const = default;
};

struct PageSetup {
  bool landscape = false;
  int fitWidth = 0, fitHeight = 0;                                                    // pages; 0 and 0 = no fit
  double marginLeft = 0.7, marginRight = 0.7, marginTop = 0.75, marginBottom = 0.75;  // inches
  QString header, footer;  // the spreadsheet's header codes ("&L&\"Arial\"&10 text")
  bool operator==(const PageSetup&) const = default;
};

// A left-section header or footer code: font name and size (no size for a size below 1, so the
// spreadsheet's own applies), then the text with "&" doubled and a blank between the size and a
// text that starts with a digit (else "&10" + "2005" reads as size 102005).
QString LeftHeaderCode(const QString& fontName, int size, const QString& text);

enum class SortOrientation : quint8 { TopToBottom, LeftToRight };
enum class SortHeader : quint8 { Guess, Yes, No };

class Sheet {
 public:
  enum class Kind : quint8 { Worksheet, ChartSheet };

  Workbook& Book() const { return *wb_; }
  Kind GetKind() const { return kind_; }
  bool IsChartSheet() const { return kind_ == Kind::ChartSheet; }
  const QString& Name() const { return name_; }
  // Renames; refused (kErrInvalidArgument) for a name the spreadsheet would refuse or one in use.
  qv::Error SetName(const QString& name);
  int Index() const;  // 0-based position in the workbook

  // ---- cells ----
  const Cell* Find(int row, int col) const;
  const CellMap& Cells() const { return cells_; }
  static quint64 Key(int row, int col) { return (quint64(row) << 32) | quint32(col); }
  static int KeyRow(quint64 key) { return int(key >> 32); }
  static int KeyCol(quint64 key) { return int(key & 0xffffffffu); }

  // The value shown (formula results computed first).
  Value GetValue(int row, int col) const;
  QVariant ValueVariant(int row, int col) const;  // Empty: invalid; errors: their name as text
  // Assignment as the spreadsheet does it (typed-text rule): see Workbook.cpp.
  void SetValue(int row, int col, const QVariant& value);
  // A value stored as given, without the typed-text rule (readers, copies).
  void SetRawValue(int row, int col, const Value& value);
  // Element (r, c) of `rows` goes to (row + r, col + c); only `nRows` x `nCols` are used
  // (0 = all). Missing elements leave cells untouched.
  void SetBlock(int row, int col, const QVector<QVector<QVariant>>& rows, int nRows = 0, int nCols = 0);
  QVector<QVector<Value>> GetBlock(const Range& range) const;
  // What a user typed: "=" starts a formula; otherwise the typed-text rule. A formula that does
  // not parse is refused as SetFormula refuses it.
  qv::Error SetTyped(int row, int col, const QString& text);
  void Clear(int row, int col);  // value, formula, runs; style and comment stay
  // A formula's result as a file holds it (readers); the next recalculation replaces it.
  void SetCachedResult(int row, int col, const Value& value);
  // A formula's result the caller computed exactly as the evaluator computes it (its tests
  // compare the two), for Workbook::SetCalculated. Nothing for a cell without a formula.
  void SetComputedResult(int row, int col, const Value& value);

  // Formulas. SetFormula refuses text that does not parse (kErrInvalidArgument, saying why) and
  // leaves the cell unchanged.
  qv::Error SetFormula(int row, int col, const QString& text);
  // The held formula text, or for a constant its value's text.
  QString Formula(int row, int col) const;
  // AutoFill down one column: copies (row1, col) into rows row1+1..row2, style included,
  // shifting relative references by the row offset.
  void FillDown(int row1, int col, int row2);

  // ---- text shown ----
  QString DisplayText(int row, int col) const;  // value formatted by the cell's number format

  // ---- styles ----
  const Style& StyleAt(int row, int col) const;
  void SetStyle(int row, int col, const Style& style);
  void SetStyleId(int row, int col, int id);  // an id of this workbook's style table
  // Changes the style of every cell of the range through `edit`.
  void EditStyle(const Range& range, const std::function<void(Style&)>& edit);
  void SetNumberFormat(const Range& range, const QString& format);
  void SetFontName(const Range& range, const QString& name);
  void SetFontSize(const Range& range, double size);
  void SetBold(const Range& range, bool on);
  void SetItalic(const Range& range, bool on);
  void SetUnderline(const Range& range, bool on);
  void SetFontColor(const Range& range, const Color& color);
  void SetFill(const Range& range, const Color& color);
  void SetHAlign(const Range& range, HAlign align);
  void SetWrap(const Range& range, bool on);
  // One edge around the outside of the range (xlEdgeTop/xlEdgeBottom/... of a range).
  void SetEdgeBorder(const Range& range, Edge edge, LineStyle style, const Color& color = {});
  // Every edge of every cell (Borders without index).
  void SetAllBorders(const Range& range, LineStyle style, const Color& color = {});

  // Character runs: Characters(start, length).Font, start counting from 1 as the spreadsheet does.
  // `font` replaces the cell font on those characters.
  void SetCharactersFont(int row, int col, int start, int length, const Font& font);
  const QList<TextRun>& Runs(int row, int col) const;
  // Runs as a reader finds them, consecutive from 0 over the text value: adjacent runs in one
  // font are joined, and a single run in the cell's own font is dropped.
  void SetRuns(int row, int col, const QList<TextRun>& runs);

  void SetComment(int row, int col, const QString& text);
  QString Comment(int row, int col) const;

  // ---- geometry ----
  static constexpr double kDefaultColumnWidth = 8.43;  // characters
  static constexpr double kDefaultRowHeight = 12.75;   // points
  double ColumnWidth(int col) const;
  void SetColumnWidth(int col, double width);
  bool HasColumnWidth(int col) const { return colWidths_.contains(col); }
  const QMap<int, double>& ColumnWidths() const { return colWidths_; }
  double RowHeight(int row) const;  // custom, or automatic from fonts and wrapped lines
  double AutoRowHeight(int row) const;
  // Every row with a cell whose font or wrapped lines ask for more than the default height,
  // with its automatic height (custom heights aside); one pass over the cells.
  QMap<int, double> TallRows() const;
  void SetRowHeight(int row, double points);
  bool HasRowHeight(int row) const { return rowHeights_.contains(row); }
  const QMap<int, double>& RowHeights() const { return rowHeights_; }
  // Pixels at 96 dpi of a column width: round(w * 7) + 5 (8.43 gives 64); 0 for zero.
  static int ColumnPixels(double width);
  double ColumnPoints(int col) const { return ColumnPixels(ColumnWidth(col)) * 0.75; }
  // Cell box in points from the sheet's top-left corner (Left, Top, Width, Height).
  double CellLeft(int col) const;
  double CellTop(int row) const;
  // Fits each column of the range to the widest text shown in the range's cells (font metrics).
  void AutoFitColumns(const Range& range);
  // Same over every used cell of the sheet.
  void AutoFitAllColumns();

  // ---- merges ----
  // Merges the range, unmerging every range it overlaps (one at a time, for a few ranges).
  void Merge(const Range& range);
  // Replaces every merge at once (readers): a range overlapping one kept before it, taken top to
  // bottom and then in the given order, is dropped, as are single cells.
  void SetMerges(const QList<Range>& ranges);
  const QList<Range>& Merges() const { return merges_; }
  const Range* MergeAt(int row, int col) const;

  // ---- used area ----
  int LastUsedRow() const;     // rows with a value or formula; 0 when none
  int LastUsedColumn() const;  // likewise
  Range UsedRange() const;     // A1 to (LastUsedRow, LastUsedColumn); invalid when empty

  // ---- sort ----
  // Range.Sort by one key. `key` is the key column (TopToBottom) or row (LeftToRight), as a
  // sheet index. Order: numbers, text without case, Booleans, errors; blanks always last.
  // Whole cells move: values, formats, runs and comments.
  void Sort(const Range& range, int key, bool ascending, SortOrientation orientation, SortHeader header);

  // ---- objects ----
  // Adds a picture (any format Qt reads; stored as PNG) at a cell; width/height in points,
  // 0 = natural size at 96 dpi. Named "Picture N" in insertion order. Null on unreadable data.
  Picture* AddPicture(int row, int col, const QImage& image, double width = 0, double height = 0);
  QList<Picture>& Pictures() { return pictures_; }
  const QList<Picture>& Pictures() const { return pictures_; }
  const Picture* PictureByName(const QString& name) const;
  // Embedded charts on a worksheet; the one chart of a chart sheet.
  QList<Chart>& Charts() { return charts_; }
  const QList<Chart>& Charts() const { return charts_; }
  Chart* AddChart(const Chart& chart);

  PageSetup& Page() { return page_; }
  const PageSetup& Page() const { return page_; }

  CellRef ActiveCell() const { return activeCell_; }
  void SetActiveCell(int row, int col) { activeCell_ = {row, col}; }

 private:
  friend class Workbook;
  friend class Evaluator;
  Sheet(Workbook* wb, Kind kind, const QString& name)
      : wb_(wb), kind_(kind), name_(name) {}
  Cell& At(int row, int col);
  void Touch();  // a change: formulas need recomputing, workbook modified

  Workbook* wb_;
  Kind kind_;
  QString name_;
  CellMap cells_;
  QMap<int, double> colWidths_;
  QMap<int, double> rowHeights_;
  QList<Range> merges_;
  // MergeAt's index over merges_ (disjoint): positions sorted by first row, and a tree of the
  // largest last row under each node of that order. Built on first use after a change.
  mutable std::vector<int> mergeOrder_;
  mutable std::vector<int> mergeTree_;
  mutable bool mergeIndexValid_ = false;
  QList<Picture> pictures_;
  QList<Chart> charts_;
  PageSetup page_;
  CellRef activeCell_{1, 1};
};

class Workbook {
 public:
  Workbook();
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // Reads one of our own .xlsx files; the error of ReadXlsx on failure.
  static qv::Result<std::unique_ptr<Workbook>> Open(const QString& path);

  // ---- sheets ----
  // Adds a sheet at `position` (0-based; -1 = last). An empty name gives "SheetN" / "ChartN".
  // Refused (kErrInvalidArgument) for an invalid or duplicate name.
  qv::Result<Sheet*> AddSheet(const QString& name = {}, int position = -1);
  qv::Result<Sheet*> AddChartSheet(const Chart& chart, const QString& name = {}, int position = -1);
  int SheetCount() const { return int(sheets_.size()); }
  Sheet* SheetAt(int index) const;                // 0-based; null out of range
  Sheet* SheetByName(const QString& name) const;  // without case
  bool RemoveSheet(int index);
  bool MoveSheet(int from, int to);
  int ActiveSheetIndex() const { return active_; }
  Sheet* ActiveSheet() const { return SheetAt(active_); }
  void SetActiveSheet(int index);
  // The spreadsheet's rule for sheet names: 1 to 31 characters, none of []:*?/\, not starting
  // or ending with "'".
  static bool IsValidSheetName(const QString& name);

  // ---- palette and styles ----
  Palette& Colors() { return palette_; }
  const Palette& Colors() const { return palette_; }
  QRgb ResolveColor(const Color& c, QRgb automatic) const { return palette_.Resolve(c, automatic); }
  int InternStyle(const Style& style);
  const Style& StyleById(int id) const { return styles_[size_t(id)]; }
  int StyleCount() const { return int(styles_.size()); }

  // ---- formulas ----
  void Recalculate() const;  // every formula, now
  void EnsureCalculated() const {
    if (dirty_) Recalculate();
  }
  // The caller has given every formula its result (Sheet::SetComputedResult) as a
  // recalculation would: none is due until the next change.
  void SetCalculated() { dirty_ = false; }
  // What recalculating costs, for those who watch it: how many recalculations ran, and in the
  // last one how many formulas were computed and how many cells their references read (a range
  // that many formulas read is read once a recalculation, so this grows with the sheet, not with
  // its square).
  struct RecalcCost {
    int recalculations = 0;
    qint64 formulas = 0, cellsRead = 0;
  };
  const RecalcCost& Cost() const { return cost_; }

  // ---- file ----
  const QString& Path() const { return path_; }
  void SetPath(const QString& path) { path_ = path; }
  bool Modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }
  // Recalculates, then writes the file through a pending file (an existing file stays on failure);
  // the error of WriteXlsx on failure, kErrApplication for a workbook with no file name.
  // `stopped` as WriteXlsx's: a stopped save is kErrCancelled and changes no file.
  qv::Error Save(const std::function<bool()>& stopped = {});
  qv::Error SaveAs(const QString& path, const std::function<bool()>& stopped = {});
  // SaveAs in two halves, for a caller that writes the file on another thread while this one
  // shows the workbook: PrepareSave recalculates and refreshes the charts now and answers the
  // write, which only reads the workbook (the active sheet and cells are taken now, so a view may
  // still move them); nothing else may change the workbook until the write has run. Saved
  // records the file as saved once the write succeeded.
  std::function<qv::Error()> PrepareSave(const QString& path, std::function<bool()> stopped = {});
  void Saved(const QString& path);

  void MarkChanged();

 private:
  friend class Sheet;
  friend class Evaluator;
  QString UniqueDefaultName(const QString& stem) const;

  std::vector<std::unique_ptr<Sheet>> sheets_;
  int active_ = 0;
  Palette palette_;
  std::vector<Style> styles_;
  QHash<Style, int> styleIds_;
  QString path_;
  bool modified_ = false;
  mutable bool dirty_ = false;
  mutable bool calculating_ = false;
  mutable RecalcCost cost_;
};

// Text of a number in the format of a cell ("General", "0.00", "#,##0.0", "0%", "@", dates).
QString FormatNumber(double value, const QString& format);
// Text of any value as a cell shows it.
QString FormatValue(const Value& value, const QString& format);
// Spreadsheet date serial of a date and time (1900 system) and back.
// Serials from 1900-01-01 to 9999-12-31 are dates; others give an invalid QDateTime.
double DateSerial(const QDateTime& dt);
QDateTime FromDateSerial(double serial);
inline constexpr double kMinDateSerial = 0;
inline constexpr double kMaxDateSerial = 2958465;  // 9999-12-31
inline const QString kDateTimeFormat = QStringLiteral("m/d/yy h:mm");

// Builds the series of a chart from a range as the chart dialog does: the first row holds the
// series names (series in columns) and the first `labelCols` columns hold the category labels,
// every one of them a level of the categories (series in columns) or a part of the series'
// names (series in rows).
QList<ChartSeries> SeriesFromRange(const Sheet& sheet, const Range& range, bool seriesInColumns, int labelCols = 1);
// Refreshes the cached names, categories and values of every chart from the cells.
void RefreshChartCaches(Workbook& wb);

// The number format a chart's value axis takes from the values it plots, as a spreadsheet shows
// an axis linked to its source: that of the first series' first value cell holding a number (a
// gap has no format to give); General where there is none.
QString ChartValuesFormat(const Workbook& wb, const Chart& chart);

// The format of a value axis's tick labels when the ticks lie `step` apart: `format` (the
// values' own, ChartValuesFormat) with the decimals the ticks need, neither the values' own
// more nor fewer ("#,##0.00000" over ticks 20 apart gives "#,##0"; a percent format counts its
// step in per cent). General gives a plain number with those decimals, grouping no digits, as a
// spreadsheet shows a General axis.
QString AxisTickFormat(const QString& format, double step);
// The fewest decimals (up to 10) that write `step` exactly.
int StepDecimals(double step);
// A round step for about `intervals` intervals over the chart's plotted values (from zero, stacked
// series added up); 0 when the chart plots no number. Percent stacked charts run 0 to 1.
double ChartTickStep(const Workbook& wb, const Chart& chart, int intervals);

}  // namespace qv::sheet
