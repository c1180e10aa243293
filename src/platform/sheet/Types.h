// Value types of the workbook model: cell addresses, colours, fonts, borders, styles, values.
//
// Rows and columns count from 1, as the spreadsheet counts them. Colours are kept as the caller
// gave them (automatic, palette index or RGB) and resolved through the workbook's palette only
// when written or drawn, so a palette override reaches every cell that uses the index.
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QRgb>
#include <QString>

#include <array>
#include <cmath>

namespace qv::sheet {

struct CellRef {
  int row = 0;
  int col = 0;
  bool IsValid() const { return row >= 1 && col >= 1; }
  bool operator==(const CellRef&) const = default;
};

struct Range {
  int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
  static Range Cell(int r, int c) { return {r, c, r, c}; }
  int Rows() const { return row2 - row1 + 1; }
  int Cols() const { return col2 - col1 + 1; }
  bool IsValid() const { return row1 >= 1 && col1 >= 1 && row2 >= row1 && col2 >= col1; }
  bool Contains(int r, int c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
  bool operator==(const Range&) const = default;
};

// The spreadsheet's limits.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

QString ColumnLetters(int col);                                  // 1 -> "A", 28 -> "AB"; "" when out of range
int ColumnNumber(const QString& letters);                        // "AB" -> 28; 0 when not a column name
QString Address(int row, int col, bool absolute = true);         // "$B$7" or "B7"
QString RangeAddress(const Range& range, bool absolute = true);  // "$A$1:$C$4"; one cell "$A$1"
bool ParseAddress(const QString& text, CellRef* ref);            // "B7", "$B$7", "b$7"
bool ParseRange(const QString& text, Range* range);              // "A1:C4" or one cell

struct Color {
  enum class Kind : quint8 { Automatic, Indexed, Rgb };
  Kind kind = Kind::Automatic;
  int index = 0;  // 1..56 for Indexed
  QRgb rgb = 0;   // for Rgb (alpha ignored)

  static Color Auto() { return {}; }
  static Color Index(int i) { return {Kind::Indexed, i, 0}; }
  static Color FromRgb(QRgb c) { return {Kind::Rgb, 0, c | 0xff000000u}; }
  static Color FromRgb(int r, int g, int b) { return FromRgb(qRgb(r, g, b)); }
  // A VB colour long: red + 256 * green + 65536 * blue.
  static Color FromVb(long value) {
    return FromRgb(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
  }
  bool IsAuto() const { return kind == Kind::Automatic; }
  bool operator==(const Color&) const = default;
};

// The spreadsheet's 56-entry colour palette (ColorIndex 1..56) with per-workbook overrides.
class Palette {
 public:
  Palette();
  static QRgb Default(int index);  // the standard value; 0 when out of range
  QRgb Get(int index) const;       // current value, override included
  void Set(int index, QRgb rgb);   // Colors(index) = rgb; ignored out of range
  void Reset(int index);
  bool IsOverridden(int index) const;
  // RGB of a colour; `automatic` stands for Automatic.
  QRgb Resolve(const Color& color, QRgb automatic) const;
  bool operator==(const Palette&) const = default;

 private:
  std::array<QRgb, 57> colors_{};
};

enum class Script : quint8 { Normal, Superscript, Subscript };

struct Font {
  QString name = QStringLiteral("Arial");
  double size = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Script script = Script::Normal;
  Color color;
  bool operator==(const Font&) const = default;
};

enum class LineStyle : quint8 { None, Thin, Medium, Thick, Double, Dotted, Dashed, Hair };

struct Border {
  LineStyle style = LineStyle::None;
  Color color;
  bool operator==(const Border&) const = default;
};

enum class Edge : quint8 { Left = 0, Top = 1, Right = 2, Bottom = 3 };

enum class HAlign : quint8 { General, Left, Center, Right };
// The spreadsheet's HorizontalAlignment constants: 1 general, 2 and -4131 left,
// -4108 (and 7, centre across) centre, -4152 right; others give General.
HAlign HAlignFromConstant(int value);

struct Style {
  Font font;
  Color fill;                       // solid interior; Automatic means no fill
  std::array<Border, 4> borders{};  // by Edge
  HAlign halign = HAlign::General;
  bool wrap = false;
  QString numberFormat = QStringLiteral("General");
  bool operator==(const Style&) const = default;
};
size_t qHash(const Color& c, size_t seed = 0);
size_t qHash(const Font& f, size_t seed = 0);
size_t qHash(const Style& s, size_t seed = 0);

// A cell value; a formula cell's value is its computed result.
struct Value {
  enum class Kind : quint8 { Empty, Number, Text, Boolean, Error };
  Kind kind = Kind::Empty;
  double number = 0;  // Number; Boolean as 1 or 0
  QString text;       // Text; the error name ("#DIV/0!") for Error

  static Value Num(double d) { return {Kind::Number, d, {}}; }
  static Value Str(const QString& s) { return {Kind::Text, 0, s}; }
  static Value Bool(bool b) { return {Kind::Boolean, b ? 1.0 : 0.0, {}}; }
  static Value Err(const QString& name) { return {Kind::Error, 0, name}; }
  bool IsEmpty() const { return kind == Kind::Empty; }
  bool IsNumber() const { return kind == Kind::Number; }
  bool IsText() const { return kind == Kind::Text; }
  bool IsBool() const { return kind == Kind::Boolean; }
  bool IsError() const { return kind == Kind::Error; }
  bool operator==(const Value& o) const {
    if (kind != o.kind) return false;
    if (kind == Kind::Number || kind == Kind::Boolean) return number == o.number;
    return text == o.text;
  }
};

// The spreadsheet's order of value kinds: numbers 0, text 1, Booleans 2, errors 3, blanks 4.
int KindRank(const Value& v);

// The error names the spreadsheet shows; true for "#DIV/0!", "#VALUE!", ...
bool IsErrorName(const QString& text);

// A run of characters with its own font (Characters(start, length).Font); start from 0.
struct TextRun {
  int start = 0;
  int length = 0;
  Font font;
  bool operator==(const TextRun&) const = default;
};

}  // namespace qv::sheet
