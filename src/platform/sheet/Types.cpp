// Addresses, palette and hashing of the model's value types.
#include "platform/sheet/Types.h"

#include <QRegularExpression>

namespace qv::sheet {

QString ColumnLetters(int col) {
  if (col < 1 || col > kMaxCols) return {};
  QString s;
  // Letters count from A = 1 with no zero digit, hence the col - 1 in both steps. 28 gives
  // remainder 1, "B", and leaves 1, which gives "A": "AB". 26 gives "Z" and leaves 0.
  while (col > 0) {
    const int rem = (col - 1) % 26;
    s.prepend(QChar('A' + rem));
    col = (col - 1) / 26;
  }
  return s;
}

int ColumnNumber(const QString& letters) {
  // Three letters reach at most 18278 (ZZZ), so the sum below cannot overflow.
  if (letters.isEmpty() || letters.size() > 3) return 0;
  int n = 0;
  for (QChar ch : letters) {
    const QChar u = ch.toUpper();
    if (u < 'A' || u > 'Z') return 0;
    // The reverse of ColumnLetters: "AB" is 1 * 26 + 2 = 28.
    n = n * 26 + (u.unicode() - 'A' + 1);
  }
  return n <= kMaxCols ? n : 0;
}

QString Address(int row, int col, bool absolute) {
  const QString d = absolute ? QStringLiteral("$") : QString();
  return d + ColumnLetters(col) + d + QString::number(row);
}

QString RangeAddress(const Range& r, bool absolute) {
  // A single cell is written "B5", not "B5:B5"; ParseRange reads both forms.
  if (r.row1 == r.row2 && r.col1 == r.col2) return Address(r.row1, r.col1, absolute);
  return Address(r.row1, r.col1, absolute) + ':' + Address(r.row2, r.col2, absolute);
}

bool ParseAddress(const QString& text, CellRef* ref) {
  // Each "$" is optional on its own and is not kept in the result, so "$B5" and "B$5" both give
  // B5. Seven digits at most keep the row within an int.
  static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
  const auto m = re.match(text.trimmed());
  if (!m.hasMatch()) return false;
  const int col = ColumnNumber(m.captured(1));
  const int row = m.captured(2).toInt();
  // ColumnNumber gives 0 for a column past the last one. The row check refuses "A0", which the
  // pattern lets through.
  if (col < 1 || row < 1 || row > kMaxRows) return false;
  // A null `ref` only tests the text, and a refused text leaves `ref` untouched.
  if (ref) *ref = {row, col};
  return true;
}

bool ParseRange(const QString& text, Range* range) {
  const QStringList parts = text.trimmed().split(':');
  CellRef a, b;
  // One address stands for a range of one cell. One part that does not parse falls to the next
  // test, where the count of parts refuses it.
  if (parts.size() == 1 && ParseAddress(parts[0], &a)) {
    b = a;
  } else if (parts.size() != 2 || !ParseAddress(parts[0], &a) || !ParseAddress(parts[1], &b)) {
    return false;
  }
  // The corners may come in any order: "C5:A2" becomes rows 2 to 5 and columns 1 to 3.
  if (range) {
    *range = {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)};
  }
  return true;
}

namespace {
// The spreadsheet's standard palette, ColorIndex 1..56.
constexpr QRgb kDefaultPalette[57] = {
    0,        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000,
    0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC,
    0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080,
    0x800000, 0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF,
    0xFFCC99, 0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366,
    0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
}  // namespace

Palette::Palette() {
  // Entries are stored opaque here and in Set, so IsOverridden can compare them with Default
  // directly.
  for (int i = 1; i <= 56; ++i) colors_[size_t(i)] = kDefaultPalette[i] | 0xff000000u;
}

// The 0 for an index outside 1 to 56 cannot be mistaken for an entry, since even black carries the
// alpha byte.
QRgb Palette::Default(int index) { return index >= 1 && index <= 56 ? (kDefaultPalette[index] | 0xff000000u) : 0; }

QRgb Palette::Get(int index) const { return index >= 1 && index <= 56 ? colors_[size_t(index)] : 0; }

void Palette::Set(int index, QRgb rgb) {
  if (index >= 1 && index <= 56) colors_[size_t(index)] = rgb | 0xff000000u;
}

void Palette::Reset(int index) { Set(index, Default(index)); }

bool Palette::IsOverridden(int index) const {
  // Compares colours, not whether Set was called: an entry set to its default colour does not
  // count as overridden.
  return index >= 1 && index <= 56 && colors_[size_t(index)] != Default(index);
}

QRgb Palette::Resolve(const Color& color, QRgb automatic) const {
  switch (color.kind) {
    // An index outside the palette is treated as automatic. `automatic` is returned as the caller
    // gave it, without alpha being added.
    case Color::Kind::Indexed: return color.index >= 1 && color.index <= 56 ? colors_[size_t(color.index)] : automatic;
    case Color::Kind::Rgb: return color.rgb | 0xff000000u;
    case Color::Kind::Automatic: break;
  }
  return automatic;
}

// Several numbers map to one alignment, and any number not listed becomes General.
HAlign HAlignFromConstant(int value) {
  switch (value) {
    case 2:
    case -4131: return HAlign::Left;
    case -4108:
    case 7: return HAlign::Center;
    case -4152: return HAlign::Right;
    default: return HAlign::General;
  }
}

size_t qHash(const Color& c, size_t seed) { return qHashMulti(seed, int(c.kind), c.index, c.rgb); }

size_t qHash(const Font& f, size_t seed) {
  return qHashMulti(seed, f.name, f.size, f.bold, f.italic, f.underline, int(f.script), f.color);
}

size_t qHash(const Style& s, size_t seed) {
  size_t h = qHashMulti(seed, s.font, s.fill, int(s.halign), s.wrap, s.numberFormat);
  // Each border's hash seeds the next, so the same borders on different edges normally hash
  // differently.
  for (const Border& b : s.borders) h = qHashMulti(h, int(b.style), b.color);
  return h;
}

// Ranks kinds as numbers, texts, booleans, errors and then empty values, with the lowest first.
int KindRank(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Number: return 0;
    case Value::Kind::Text: return 1;
    case Value::Kind::Boolean: return 2;
    case Value::Kind::Error: return 3;
    case Value::Kind::Empty: break;
  }
  return 4;
}

bool IsErrorName(const QString& text) {
  static const QStringList names = {"#DIV/0!", "#VALUE!", "#NAME?", "#NUM!", "#REF!", "#N/A", "#NULL!"};
  // The whole text must match, in this case: "#n/a" or "#N/A " is not an error name.
  return names.contains(text);
}

}  // namespace qv::sheet
