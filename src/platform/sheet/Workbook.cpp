// Workbook and sheet operations: values by the typed-text rule, styles, geometry, sort, objects.
#include "platform/sheet/Workbook.h"

#include "platform/sheet/Formula.h"
#include "platform/sheet/NumberText.h"
#include "platform/sheet/Png.h"
#include "platform/sheet/TextWidths.h"
#include "platform/sheet/Xlsx.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <queue>
#include <vector>

namespace qv::sheet {

namespace {
// Runs returns a reference, so a cell that does not exist needs an empty list that outlives the
// call; a local one would be gone before the caller read it.
const QList<TextRun> kNoRuns;

// Rounds a row height up to the 0.75-point steps the spreadsheet uses.
double RowStep(double pt) { return std::ceil(pt / 0.75 - 1e-9) * 0.75; }

// A change of styles, widths or heights: the file differs, but no formula sees it, so the
// results stand and no recalculation is due.
void LooksChanged(Workbook& wb) { wb.SetModified(true); }
}  // namespace

bool ChartSeries::operator==(const ChartSeries& o) const {
  if (name != o.name || nameRef != o.nameRef || categoriesRef != o.categoriesRef || valuesRef != o.valuesRef ||
      categories != o.categories || categoryLevels != o.categoryLevels || values.size() != o.values.size())
    return false;
  // Values compare with a relative tolerance: 1e-9 for numbers up to 1 in size, and 1e-9 times the
  // size above that, so near 1,000,000 a difference of 0.0005 still counts as equal. A NaN marks a
  // point without a number, and two of them match although NaN == NaN is false; without that test
  // a series with a gap would differ from its own copy.
  for (qsizetype i = 0; i < values.size(); ++i) {
    const double a = values[i], b = o.values[i];
    if (std::isnan(a) != std::isnan(b)) return false;
    if (!std::isnan(a) && std::fabs(a - b) > 1e-9 * std::max(1.0, std::fabs(a))) return false;
  }
  return true;
}

// Builds the header text for the left section: the section mark, the font name in quotes, the
// size, then the text. Arial, 12 and "Sales" give &L&"Arial"&12Sales. A size of 0 or less leaves
// the size code out.
QString LeftHeaderCode(const QString& fontName, int size, const QString& text) {
  QString body = text;
  // An ampersand starts a code in header text, so one meant literally has to be doubled; "R&D"
  // becomes "R&&D".
  body.replace('&', QStringLiteral("&&"));
  QString code = QStringLiteral("&L&\"") + fontName + QLatin1Char('"');
  if (size > 0) {
    code += QLatin1Char('&') + QString::number(size);
    // The space ends the size. Without it, size 12 followed by the text "2 units" would read as
    // size 122.
    if (!body.isEmpty() && body[0].isDigit()) code += ' ';
  }
  return code + body;
}

// ====================================================================== Sheet

qv::Error Sheet::SetName(const QString& name) {
  // The name is checked in full before anything is assigned, so a refused rename leaves the sheet
  // as it was.
  if (!Workbook::IsValidSheetName(name))
    return qv::Error(qv::kErrInvalidArgument, QStringLiteral("invalid sheet name \"%1\"").arg(name));
  Sheet* other = wb_->SheetByName(name);
  // SheetByName ignores case, so the sheet finds itself when only the capitals of its name change,
  // as from "data" to "Data". The comparison with this lets that through and refuses a clash with
  // another sheet.
  if (other && other != this)
    return qv::Error(qv::kErrInvalidArgument, QStringLiteral("a sheet named \"%1\" exists").arg(name));
  name_ = name;
  wb_->MarkChanged();
  return {};
}

// The position is searched for on each call instead of being stored, so inserting, moving or
// removing sheets has no index to keep in step. Gives -1 when the workbook does not hold the
// sheet.
int Sheet::Index() const {
  for (int i = 0; i < wb_->SheetCount(); ++i)
    if (wb_->SheetAt(i) == this) return i;
  return -1;
}

// Looks up without creating: a cell that was never written gives nullptr, whereas At inserts an
// empty one. Read paths use this so that looking at a sheet does not fill its store.
const Cell* Sheet::Find(int row, int col) const {
  auto it = cells_.find(Key(row, col));
  return it == cells_.end() ? nullptr : &it->second;
}

// Sheets are mostly filled in reading order: the store places a cell after the last one, or
// finds the last one, without a search.
Cell& Sheet::At(int row, int col) { return cells_[Key(row, col)]; }

void Sheet::Touch() { wb_->MarkChanged(); }

Value Sheet::GetValue(int row, int col) const {
  const Cell* c = Find(row, col);
  if (!c) return {};
  // Recalculation is asked for when the cell read holds a formula; a plain value cannot be stale,
  // so reading it costs no more than the lookup.
  if (c->HasFormula()) wb_->EnsureCalculated();
  return c->value;
}

// An empty cell gives an invalid QVariant, a Boolean a bool rather than 1 or 0, and an error its
// name as a string, which the caller cannot tell from a text that reads the same.
QVariant Sheet::ValueVariant(int row, int col) const {
  const Value v = GetValue(row, col);
  switch (v.kind) {
    case Value::Kind::Empty: return {};
    case Value::Kind::Number: return v.number;
    case Value::Kind::Boolean: return v.number != 0;
    default: return v.text;
  }
}

namespace {

// The pattern of numeric text with one decimal point and group separator. Compiled once per
// pair: compiling it for every assigned text cost more than everything else a sheet fill does.
const QRegularExpression& TypedNumberPattern(const QString& dec, const QString& grp) {
  struct Entry {
    QString dec, grp;
    QRegularExpression re;
  };
  thread_local std::deque<Entry> compiled;  // a deque keeps the references handed out valid
  for (const Entry& e : compiled)
    if (e.dec == dec && e.grp == grp) return e.re;
  // Both separators are escaped because they go into a pattern: an unescaped "." would match any
  // character and accept "1x5" as a number.
  const QString g = QRegularExpression::escape(grp);
  const QString d = QRegularExpression::escape(dec);
  compiled.push_back({dec, grp,
                      QRegularExpression(QStringLiteral("^([+-]?)(\\d{1,3}(?:%1\\d{3})+|\\d*)(?:%2(\\d*))?([eE][+-]?\\d+)?(%?)$")
                                             .arg(g, d))});
  return compiled.back().re;
}

// Numeric text as typed: the number, and the format that reproduces the look when the text
// showed grouping, trailing decimal zeros or a percent sign.
bool ParseTypedNumber(const QString& raw, double* out, QString* format) {
  const QString t = raw.trimmed();
  if (t.isEmpty()) return false;
  // A number has at least one (ASCII) digit; names and labels without one end here.
  if (std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return false;
  // The locale's separators, asked again only when the locale changes.
  thread_local QLocale separatorsOf = QLocale::c();
  // The cached separators start out as those of the C locale, matching separatorsOf, so the pair
  // is right even before the first locale change is noticed.
  thread_local QString dp = QStringLiteral("."), gs = QStringLiteral(",");
  const QLocale loc;
  if (!(loc == separatorsOf)) {
    separatorsOf = loc;
    dp = loc.decimalPoint();
    gs = loc.groupSeparator();
  }
  // Nor is a text with a character no number pattern holds (a letter, a space): names and codes
  // with digits end here without the pattern.
  const auto inPattern = [&](QChar c) {
    // A cheap filter, wider than the pattern: it lets through characters such as a second sign,
    // which the pattern then refuses. It must admit whatever the pattern can match under the
    // locale's separators or under "." and ",", or typed numbers would turn into text.
    return c.isDigit() || c == u'+' || c == u'-' || c == u'e' || c == u'E' || c == u'%' || c == u'.' || c == u',' ||
           dp.contains(c) || gs.contains(c);
  };
  if (!std::all_of(t.cbegin(), t.cend(), inPattern)) return false;
  auto parseWith = [&](const QString& dec, const QString& grp) -> bool {
    // The captures are sign, whole part, decimals, exponent and percent sign. A grouped whole part
    // needs full groups of three, so "1,234" matches and "12,34" does not.
    const auto m = TypedNumberPattern(dec, grp).match(t);
    if (!m.hasMatch()) return false;
    const QString intPart = m.captured(2);
    const QString decPart = m.captured(3);
    // Both parts are optional in the pattern so that "5." and ".5" pass; this refuses a text where
    // both are missing, such as "." with a stray exponent.
    if (intPart.isEmpty() && decPart.isEmpty()) return false;
    // Rebuilds the number in the form the C locale reads, with the group separators gone and "."
    // as the decimal point: "1,234.50" becomes "1234.50". The dot left at the end when there are
    // no decimals is chopped.
    QString c = m.captured(1) + QString(intPart).remove(grp) + '.' + decPart + m.captured(4);
    if (c.endsWith('.')) c.chop(1);
    bool ok = false;
    double v = QLocale::c().toDouble(c.startsWith('.') ? "0" + c : c.replace("-.", "-0.").replace("+.", "0."), &ok);
    // Text whose value is too large for a double, such as 1e999, is not taken as a number and so
    // stays text in the cell.
    if (!ok || !std::isfinite(v)) return false;
    const bool grouped = intPart.contains(grp);
    const bool percent = !m.captured(5).isEmpty();
    const int decimals = int(decPart.size());
    const QString zeros = decimals > 0 ? "." + QString(decimals, '0') : QString();
    format->clear();
    // The value of a percentage is stored as a fraction and the format restores the look: "12.5%"
    // gives 0.125 with "0.0%".
    if (percent) {
      v /= 100;
      *format = "0" + zeros + "%";
    } else if (m.captured(4).isEmpty()) {
      // "1,234.50" gives "#,##0.00" and "1.50" gives "0.00", because General would drop the last
      // zero. "1.5" looks the same in General, so its format stays empty and the cell keeps the
      // one it has. A number with an exponent gets no format either.
      if (grouped)
        *format = "#,##0" + zeros;
      else if (decimals > 0 && decPart.endsWith('0'))
        *format = "0" + zeros;
    }
    *out = v;
    return true;
  };
  // The locale's reading wins. With a decimal comma and "." for groups, "1.234" is 1234; "1234.5"
  // does not fit that pattern and is read the second time with "." as the decimal point, giving
  // 1234.5.
  if (parseWith(dp, gs)) return true;
  if (dp != QLatin1String(".")) return parseWith(QStringLiteral("."), QStringLiteral(","));
  return false;
}

}  // namespace

// Stores the value exactly as given, with none of SetValue's reading of text as numbers or
// Booleans and no change of style. A formula and character runs that were there go, since they
// belonged to the old content.
void Sheet::SetRawValue(int row, int col, const Value& value) {
  Cell& c = At(row, col);
  c.formula.clear();
  c.runs.clear();
  c.value = value;
  c.fileResult = false;
  Touch();
}

// Assigns a value as if it had been typed. The cell's formula, runs and file result go first; then
// the type of the variant and the cell's number format decide what is stored. Depending on the
// input the style can change too: dates and formatted numbers set a number format on a General
// cell, and a line break turns wrapping on.
void Sheet::SetValue(int row, int col, const QVariant& v) {
  Cell& c = At(row, col);
  c.formula.clear();
  c.runs.clear();
  c.fileResult = false;
  // Format "@" keeps input as text, and General is the one format that typed input may replace.
  // Both are read before the branches below give the cell another style.
  const bool textFormat = wb_->StyleById(c.style).numberFormat == QLatin1String("@");
  const bool general = wb_->StyleById(c.style).numberFormat == QLatin1String("General");
  Touch();
  if (!v.isValid() || v.isNull()) {
    c.value = {};
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Bool:
      c.value = textFormat ? Value::Str(v.toBool() ? "TRUE" : "FALSE") : Value::Bool(v.toBool());
      return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // In a text cell a number becomes the text General would show, so 2.50 is stored as "2.5".
      c.value = textFormat ? Value::Str(FormatNumber(d, QStringLiteral("General"))) : Value::Num(d);
      return;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
      // A bare date becomes the start of that day, so DateSerial can treat both types alike.
      const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
      if (textFormat) {
        c.value = Value::Str(dt.toString(Qt::ISODate));
        return;
      }
      c.value = Value::Num(DateSerial(dt));
      // A cell that already has a chosen format keeps it; a General cell would otherwise show the
      // bare serial number, such as 36526 for 1 January 2000.
      if (general) {
        Style s = wb_->StyleById(c.style);
        s.numberFormat = kDateTimeFormat;
        c.style = wb_->InternStyle(s);
      }
      return;
    }
    default: break;
  }
  const QString text = v.toString();
  if (text.isEmpty()) {
    c.value = {};
    return;
  }
  // Done before the text is interpreted, so wrapping also goes on for text with an apostrophe in
  // front and in text cells. Wrapping is what lets the row height count the lines.
  if (text.contains('\n')) {
    Style s = wb_->StyleById(c.style);
    if (!s.wrap) {
      s.wrap = true;
      c.style = wb_->InternStyle(s);
    }
  }
  // A leading apostrophe forces text and is not stored itself: '007 is kept as the text 007, where
  // 007 alone would become the number 7. An apostrophe with nothing after it empties the cell.
  // This comes before the "@" test, so text cells lose the apostrophe as well.
  if (text.startsWith('\'')) {
    const QString rest = text.mid(1);
    c.value = rest.isEmpty() ? Value{} : Value::Str(rest);
    return;
  }
  if (textFormat) {
    c.value = Value::Str(text);
    return;
  }
  const QString trimmed = text.trimmed();
  if (trimmed.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
    c.value = Value::Bool(true);
    return;
  }
  if (trimmed.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
    c.value = Value::Bool(false);
    return;
  }
  double d = 0;
  QString fmt;
  // Text beginning with "=" is kept as text here; formulas come in through SetTyped or SetFormula.
  if (!text.startsWith('=') && ParseTypedNumber(text, &d, &fmt)) {
    c.value = Value::Num(d);
    if (!fmt.isEmpty() && general) {
      Style s = wb_->StyleById(c.style);
      s.numberFormat = fmt;
      c.style = wb_->InternStyle(s);
    }
    return;
  }
  c.value = Value::Str(text);
}

// A count of 0 or less takes what the data has, and a larger one is cut to the data, so short rows
// leave the cells beyond them untouched. Values go through SetValue and follow its rule for typed
// text.
void Sheet::SetBlock(int row, int col, const QVector<QVector<QVariant>>& rows, int nRows, int nCols) {
  const int rCount = nRows > 0 ? std::min<int>(nRows, int(rows.size())) : int(rows.size());
  for (int r = 0; r < rCount; ++r) {
    const auto& line = rows[r];
    const int cCount = nCols > 0 ? std::min<int>(nCols, int(line.size())) : int(line.size());
    for (int c = 0; c < cCount; ++c) SetValue(row + r, col + c, line[c]);
  }
}

QVector<QVector<Value>> Sheet::GetBlock(const Range& range) const {
  QVector<QVector<Value>> out;
  if (!range.IsValid()) return out;
  out.reserve(range.Rows());
  for (int r = range.row1; r <= range.row2; ++r) {
    QVector<Value> line;
    line.reserve(range.Cols());
    for (int c = range.col1; c <= range.col2; ++c) line.push_back(GetValue(r, c));
    out.push_back(line);
  }
  return out;
}

qv::Error Sheet::SetTyped(int row, int col, const QString& text) {
  // A lone "=", with or without blanks after it, is no formula and is stored as text by SetValue.
  if (text.startsWith('=') && text.trimmed().size() > 1) return SetFormula(row, col, text);
  SetValue(row, col, text);
  return {};
}

void Sheet::Clear(int row, int col) {
  auto it = cells_.find(Key(row, col));
  if (it == cells_.end()) return;
  it->second.value = {};
  it->second.formula.clear();
  it->second.runs.clear();
  it->second.fileResult = false;
  // Removes the content but not the look: a styled or commented cell stays in the store as an
  // empty one. A cell with style 0 and no comment carries nothing more, so it is erased.
  if (it->second.style == 0 && it->second.comment.isEmpty()) cells_.erase(it);
  Touch();
}

// Stores a result without Touch, since marking the workbook changed would make the very results
// being stored stale. fileResult records that the value of a formula cell was put here and not
// computed; SetComputedResult clears it. A cell that does not exist is not created.
void Sheet::SetCachedResult(int row, int col, const Value& value) {
  auto it = cells_.find(Key(row, col));
  if (it == cells_.end()) return;
  it->second.value = value;
  it->second.fileResult = it->second.HasFormula();
}

void Sheet::SetComputedResult(int row, int col, const Value& value) {
  auto it = cells_.find(Key(row, col));
  // A cell without a formula keeps its value, so a result can never overwrite a constant.
  if (it == cells_.end() || !it->second.HasFormula()) return;
  it->second.value = value;
  it->second.fileResult = false;
}

qv::Error Sheet::SetFormula(int row, int col, const QString& text) {
  // Checked before At, so a refused formula neither creates the cell nor disturbs what it holds.
  if (qv::Error e = CheckFormula(text); !e.ok()) return e;
  Cell& c = At(row, col);
  c.formula = text;
  c.runs.clear();
  // The old value is dropped at once; the new result arrives when a read such as GetValue asks for
  // the recalculation that Touch has made due.
  c.value = {};
  c.fileResult = false;
  Touch();
  return {};
}

// For a cell without a formula this gives its constant as text: numbers with up to 15 significant
// digits and a "." whatever the locale, unlike DisplayText, which follows the cell's format.
QString Sheet::Formula(int row, int col) const {
  const Cell* c = Find(row, col);
  if (!c) return {};
  if (c->HasFormula()) return c->formula;
  switch (c->value.kind) {
    case Value::Kind::Empty: return {};
    case Value::Kind::Number: return QString::number(c->value.number, 'g', 15);
    case Value::Kind::Boolean: return c->value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return c->value.text;
  }
}

void Sheet::FillDown(int row1, int col, int row2) {
  const Cell* src = Find(row1, col);
  // Works on a copy, since the loop below inserts into the same store. A source that does not
  // exist counts as an empty cell in style 0, and the rows below are overwritten with that.
  const Cell source = src ? *src : Cell{};
  // The formula is analysed once here and then only shifted per row: By(r - row1, 0) moves it down
  // by the distance from the source and by no columns.
  const FormulaShift shift(source.formula);
  // Rows go top to bottom: each row's place lies a few cells after the last one's, so it is
  // walked to rather than searched for (searched when the rows between are wide).
  auto pos = cells_.lower_bound(Key(row1 + 1, col));
  for (int r = row1 + 1; r <= row2; ++r) {
    const quint64 key = Key(r, col);
    // Walks forward at most 16 cells towards the wanted key, then searches. Narrow sheets thus
    // avoid a lookup per row, and wide ones avoid stepping over long rows.
    for (int steps = 0; pos != cells_.end() && pos->first < key; ++steps) {
      if (steps == 16) {
        pos = cells_.lower_bound(key);
        break;
      }
      ++pos;
    }
    // The whole cell is replaced: value, style, runs and formula come from the source, while the
    // comment is left behind, so one that stood at the target goes too. The copied value is the
    // source's result until the next recalculation.
    Cell copy = source;
    if (copy.HasFormula()) copy.formula = shift.By(r - row1, 0);
    copy.comment.clear();
    copy.fileResult = false;
    if (pos != cells_.end() && pos->first == key)
      pos->second = std::move(copy);
    else
      pos = cells_.emplace_hint(pos, key, std::move(copy));
    // Moves past the cell just written so that the next row's walk starts behind it.
    ++pos;
  }
  Touch();
}

QString Sheet::DisplayText(int row, int col) const {
  const Cell* c = Find(row, col);
  if (!c) return {};
  return FormatValue(GetValue(row, col), wb_->StyleById(c->style).numberFormat);
}

const Style& Sheet::StyleAt(int row, int col) const {
  const Cell* c = Find(row, col);
  // Style 0 is the default style that the Workbook constructor puts first, so a cell that was
  // never written reads as default without being created.
  return wb_->StyleById(c ? c->style : 0);
}

void Sheet::SetStyle(int row, int col, const Style& style) {
  At(row, col).style = wb_->InternStyle(style);
  LooksChanged(*wb_);
}

void Sheet::SetStyleId(int row, int col, int id) {
  // Ids are indexes into the workbook's style list; one outside it is ignored, and the cell is
  // then not created either.
  if (id < 0 || id >= wb_->StyleCount()) return;
  At(row, col).style = id;
  LooksChanged(*wb_);
}

// Applies an edit to a range by mapping style ids, so the edit runs once per distinct old style
// and not once per cell. The edit must therefore depend on the style alone, not on which cell it
// is called for. Cells that do not exist are created, because an empty cell can carry a style.
void Sheet::EditStyle(const Range& range, const std::function<void(Style&)>& edit) {
  if (!range.IsValid()) return;
  // Old style id -> new style id. A range holds few styles, and a sheet is styled by thousands
  // of small ranges: a short list searched from its last find costs less than a hash.
  QVarLengthArray<std::pair<int, int>, 8> memo;
  size_t hit = 0;
  for (int r = range.row1; r <= range.row2; ++r) {
    // Walk the row in key order, inserting missing cells in place: no lookup per cell.
    auto pos = cells_.lower_bound(Key(r, range.col1));
    for (int c = range.col1; c <= range.col2; ++c, ++pos) {
      const quint64 key = Key(r, c);
      if (pos == cells_.end() || pos->first != key) pos = cells_.emplace_hint(pos, key, Cell{});
      Cell& cell = pos->second;
      // Tries the entry that matched last, since neighbouring cells tend to share a style, then
      // searches from the start. When ids 0, 0, 4, 0 come along a row, the edit runs twice: for
      // the first 0 and for the 4.
      if (hit >= size_t(memo.size()) || memo[qsizetype(hit)].first != cell.style) {
        hit = 0;
        while (hit < size_t(memo.size()) && memo[qsizetype(hit)].first != cell.style) ++hit;
        if (hit == size_t(memo.size())) {
          // The style is copied before the edit because other cells may share the id; editing the
          // stored one would change them all.
          Style s = wb_->StyleById(cell.style);
          edit(s);
          memo.append({cell.style, wb_->InternStyle(s)});
        }
      }
      cell.style = memo[qsizetype(hit)].second;
    }
  }
  LooksChanged(*wb_);
}

void Sheet::SetNumberFormat(const Range& r, const QString& f) {
  // An empty format stands for General, so styles that look the same do not get two ids.
  EditStyle(r, [&](Style& s) { s.numberFormat = f.isEmpty() ? QStringLiteral("General") : f; });
}
void Sheet::SetFontName(const Range& r, const QString& n) {
  EditStyle(r, [&](Style& s) { s.font.name = n; });
}
void Sheet::SetFontSize(const Range& r, double v) {
  EditStyle(r, [&](Style& s) { s.font.size = v; });
}
void Sheet::SetBold(const Range& r, bool on) {
  EditStyle(r, [&](Style& s) { s.font.bold = on; });
}
void Sheet::SetItalic(const Range& r, bool on) {
  EditStyle(r, [&](Style& s) { s.font.italic = on; });
}
void Sheet::SetUnderline(const Range& r, bool on) {
  EditStyle(r, [&](Style& s) { s.font.underline = on; });
}
void Sheet::SetFontColor(const Range& r, const Color& c) {
  EditStyle(r, [&](Style& s) { s.font.color = c; });
}
void Sheet::SetFill(const Range& r, const Color& c) {
  EditStyle(r, [&](Style& s) { s.fill = c; });
}
void Sheet::SetHAlign(const Range& r, HAlign a) {
  EditStyle(r, [&](Style& s) { s.halign = a; });
}
void Sheet::SetWrap(const Range& r, bool on) {
  EditStyle(r, [&](Style& s) { s.wrap = on; });
}

void Sheet::SetEdgeBorder(const Range& range, Edge edge, LineStyle style, const Color& color) {
  // Narrows the range to the line of cells along the wanted edge: for B2:D5 and Bottom it becomes
  // B5:D5. The border is set on these cells' own side, and the neighbours outside the range are
  // not touched.
  Range line = range;
  switch (edge) {
    case Edge::Top: line.row2 = range.row1; break;
    case Edge::Bottom: line.row1 = range.row2; break;
    case Edge::Left: line.col2 = range.col1; break;
    case Edge::Right: line.col1 = range.col2; break;
  }
  EditStyle(line, [&](Style& s) { s.borders[size_t(edge)] = {style, color}; });
}

void Sheet::SetAllBorders(const Range& range, LineStyle style, const Color& color) {
  EditStyle(range, [&](Style& s) {
    for (Border& b : s.borders) b = {style, color};
  });
}

void Sheet::SetCharactersFont(int row, int col, int start, int length, const Font& font) {
  Cell& c = At(row, col);
  const int size = int(c.value.text.size());
  // The caller counts characters from 1, runs from 0. In a text of 10 characters, start 2 and
  // length 3 cover positions 1 to 3, with from = 1 and to = 4. A start below 1 is taken as the
  // first character, and the end is cut at the text's length.
  const int from = std::max(0, start - 1);
  const int to = std::min(size, from + std::max(0, length));
  if (!c.value.IsText() || from >= to) return;
  // Per-character fonts, then runs again: later settings win over earlier ones.
  const Font base = wb_->StyleById(c.style).font;
  QVector<Font> chars(size, base);
  for (const TextRun& run : c.runs)
    for (int i = run.start; i < run.start + run.length && i < size; ++i) chars[i] = run.font;
  for (int i = from; i < to; ++i) chars[i] = font;
  QList<TextRun> runs;
  // Joins neighbouring characters with equal fonts into one run. The runs then cover the text
  // without gaps or overlaps, and no two adjacent ones share a font.
  for (int i = 0; i < size;) {
    int j = i + 1;
    while (j < size && chars[j] == chars[i]) ++j;
    runs.push_back({i, j - i, chars[i]});
    i = j;
  }
  // A single run in the cell's own font says nothing that the style does not, so the list is left
  // empty; AutoFitColumns takes its quick path for such cells.
  if (runs.size() == 1 && runs[0].font == base) runs.clear();
  c.runs = runs;
  Touch();
}

void Sheet::SetRuns(int row, int col, const QList<TextRun>& runs) {
  Cell& c = At(row, col);
  const int size = c.value.IsText() ? int(c.value.text.size()) : 0;
  const Font base = wb_->StyleById(c.style).font;
  QList<TextRun> out;
  int pos = 0;
  for (const TextRun& run : runs) {
    // Runs must follow one another from position 0 without a gap. The first that does not, or that
    // reaches past the text, ends the reading, and what came before it is kept. A cell that holds
    // no text has size 0 and ends up without runs.
    if (run.start != pos || run.length < 0 || run.length > size - pos) break;
    if (run.length == 0) continue;
    if (!out.isEmpty() && out.back().font == run.font)
      out.back().length += run.length;
    else
      out.push_back(run);
    pos += run.length;
  }
  // The rest of the text gets the cell's own font, so stored runs reach to its end as those from
  // SetCharactersFont do. With 10 characters and one bold run of 4, a second run of 6 is added.
  if (pos < size && !out.isEmpty()) {
    if (out.back().font == base)
      out.back().length += size - pos;
    else
      out.push_back({pos, size - pos, base});
  }
  if (out.size() == 1 && out[0].font == base) out.clear();
  c.runs = out;
  Touch();
}

const QList<TextRun>& Sheet::Runs(int row, int col) const {
  const Cell* c = Find(row, col);
  return c ? c->runs : kNoRuns;
}

void Sheet::SetComment(int row, int col, const QString& text) {
  At(row, col).comment = text;
  Touch();
}

QString Sheet::Comment(int row, int col) const {
  const Cell* c = Find(row, col);
  return c ? c->comment : QString();
}

double Sheet::ColumnWidth(int col) const { return colWidths_.value(col, kDefaultColumnWidth); }

void Sheet::SetColumnWidth(int col, double width) {
  // A column outside the sheet is ignored, while a width outside 0 to 255 is brought into that
  // range.
  if (col < 1 || col > kMaxCols) return;
  colWidths_[col] = std::clamp(width, 0.0, 255.0);
  LooksChanged(*wb_);
}

int Sheet::ColumnPixels(double width) {
  if (width <= 0) return 0;
  // The spreadsheet's rule for Arial 10 (a 7-pixel digit and 5 pixels of padding).
  return width < 1 ? int(width * 12 + 0.5) : int(width * 7 + 0.5) + 5;
}

double Sheet::RowHeight(int row) const {
  auto it = rowHeights_.find(row);
  // A height that was set wins over the content, even where the content needs more; rows without
  // one follow their cells.
  return it != rowHeights_.end() ? it.value() : AutoRowHeight(row);
}

namespace {

// The height a cell asks of its row (its largest font, its wrapped lines); 0 for a cell in the
// default font on one line, which leaves the default height.
double CellHeight(const Cell& c, const Style& s) {
  double size = s.font.size;
  for (const TextRun& r : c.runs) size = std::max(size, r.font.size);
  int lines = 1;
  // Lines come from the line breaks in the text. Text that would wrap because its column is narrow
  // is still counted as one line, so column widths play no part in row heights.
  if (s.wrap && c.value.IsText()) lines = int(c.value.text.count('\n')) + 1;
  if (size == 10 && lines == 1) return 0;
  // One line of 12 points asks for 15.3, rounded up to 15.75; two lines of 10 points ask for 25.5.
  return RowStep(size * 1.275 * lines);
}

}  // namespace

double Sheet::AutoRowHeight(int row) const {
  double h = kDefaultRowHeight;
  auto it = cells_.lower_bound(Key(row, 1));
  // Keys sort by row and then by column, so the cells of a row lie together, and the first key of
  // the next row ends the walk.
  const auto end = cells_.lower_bound(Key(row + 1, 1));
  for (; it != end; ++it) h = std::max(h, CellHeight(it->second, wb_->StyleById(it->second.style)));
  return h;
}

// Does for the whole sheet in one pass what AutoRowHeight does for one row. Heights set by hand
// are not looked at, and rows that keep the default height are left out of the result.
QMap<int, double> Sheet::TallRows() const {
  QMap<int, double> rows;
  int row = 0;
  double h = kDefaultRowHeight;
  auto flush = [&] {
    // A row's height starts at the default and can only rise, so being different means being
    // taller. The row > 0 test skips the flush that happens before the first cell.
    if (row > 0 && h != kDefaultRowHeight) rows.insert(row, h);
  };
  for (const auto& [key, cell] : cells_) {
    const int r = KeyRow(key);
    if (r != row) {
      flush();
      row = r;
      h = kDefaultRowHeight;
    }
    h = std::max(h, CellHeight(cell, wb_->StyleById(cell.style)));
  }
  // The loop closes a row when the next one begins; the last row has no next one and is closed
  // here.
  flush();
  return rows;
}

void Sheet::SetRowHeight(int row, double points) {
  if (row < 1 || row > kMaxRows) return;
  rowHeights_[row] = std::clamp(points, 0.0, 409.5);
  LooksChanged(*wb_);
}

// Adds up the widths of the columns before this one, so column 1 starts at 0.
double Sheet::CellLeft(int col) const {
  double x = 0;
  for (int c = 1; c < col; ++c) x += ColumnPoints(c);
  return x;
}

double Sheet::CellTop(int row) const {
  // Rows without content or custom height have the default height: count only the others.
  double y = (row - 1) * kDefaultRowHeight;
  QSet<int> seen;
  // Rows with a height of their own come first and are noted in seen, so the walk over the cells
  // does not add their automatic height as well.
  for (auto it = rowHeights_.begin(); it != rowHeights_.end() && it.key() < row; ++it) {
    y += it.value() - kDefaultRowHeight;
    seen.insert(it.key());
  }
  for (auto it = cells_.begin(); it != cells_.end(); ++it) {
    const int r = KeyRow(it->first);
    // Cells come in row order, so the first one at or below the row ends the walk.
    if (r >= row) break;
    if (seen.contains(r)) continue;
    seen.insert(r);
    y += AutoRowHeight(r) - kDefaultRowHeight;
  }
  return y;
}

namespace {

// Declared ahead because the column fit needs it here, while its definition stands with the number
// formats further down.
bool PlainDigits(const QLocale& loc);

// How the fit writes the numbers of one style: the format read once per style, not per number.
enum class FitNumberWay : char { Unread, General, Fixed, Other };
struct FitNumberFormat {
  FitNumberWay way = FitNumberWay::Unread;
  int decimals = 0;
};

FitNumberFormat ReadFitNumberFormat(const QString& format) {
  if (format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
      format == QLatin1String("@"))
    return {FitNumberWay::General, 0};
  // "0", "0.0", "0.00", ...: nothing but the digits.
  const qsizetype n = format.size();
  // At most 22 characters means at most 20 decimals, the limit FixedNumberChars accepts. "0.00"
  // has 4 characters and gives 2 decimals; "0." has no decimals to count and is left to the
  // general way.
  bool fixed = format[0] == QLatin1Char('0') && (n == 1 || (n >= 3 && n <= 22 && format[1] == QLatin1Char('.')));
  for (qsizetype i = 2; fixed && i < n; ++i) fixed = format[i] == QLatin1Char('0');
  if (fixed) return {FitNumberWay::Fixed, n == 1 ? 0 : int(n - 2)};
  return {FitNumberWay::Other, 0};
}

}  // namespace

// Finds the widest shown text per column in one walk over the cells and converts it to a column
// width. Plain texts and simple numbers take quick paths that avoid formatting or measuring again;
// whatever these cannot handle falls through to FormatValue. A quick path has to measure the same
// text FormatValue would give, or the fit would depend on the path taken.
void Sheet::AutoFitColumns(const Range& range) {
  if (!range.IsValid()) return;
  // Per column of the range: the widest text in pixels; -1 while the column has shown nothing.
  std::vector<double> widest(size_t(range.Cols()), -1);
  TextWidths measure;
  std::vector<FitNumberFormat> numberFormats;
  // Numbers in the General and plain fixed formats are written into a buffer and their widths
  // summed from it; the locale's decimal point must be one character for that.
  const QLocale loc;
  const QString point = loc.decimalPoint();
  const bool onePoint = point.size() == 1, plainDigits = onePoint && PlainDigits(loc);
  char numberChars[64];
  char16_t numberText[64];
  // Per column: the last plain text measured and its font. Columns repeat their texts row after
  // row (names, units, sources); a repeat is compared, not measured again.
  struct LastText {
    QString text;
    TextWidths::FontWidths* font = nullptr;
  };
  std::vector<LastText> lastTexts(size_t(range.Cols()));
  // Per column: the font of the style met last there; a column's cells mostly share a style.
  struct LastFont {
    int style = -1;
    TextWidths::FontWidths* font = nullptr;
  };
  std::vector<LastFont> lastFonts(size_t(range.Cols()));
  const auto fontOf = [&](int col, int styleId, const Font& font) {
    // A change of style replaces the remembered font. Columns have separate entries because the
    // walk goes across rows, where neighbouring columns often differ in style.
    LastFont& last = lastFonts[size_t(col - range.col1)];
    if (styleId != last.style) last = {styleId, measure.ForStyle(styleId, font)};
    return last.font;
  };
  for (auto it = cells_.lower_bound(Key(range.row1, 1)); it != cells_.end(); ++it) {
    const int r = KeyRow(it->first), c = KeyCol(it->first);
    if (r > range.row2) break;
    // Keys are ordered by row first, so cells left and right of the range lie between the wanted
    // ones and have to be skipped one by one.
    if (c < range.col1 || c > range.col2) continue;
    if (MergeAt(r, c)) continue;  // merged cells do not count, as in the spreadsheet
    const Cell& cell = it->second;
    // Must come before the value is read; cell values are used directly below, without GetValue
    // and its recalculation.
    if (cell.HasFormula()) wb_->EnsureCalculated();
    const Style& style = wb_->StyleById(cell.style);
    double& column = widest[size_t(c - range.col1)];
    // A plain text of one line shows as it is, whatever the number format.
    if (cell.value.IsText() && cell.runs.isEmpty()) {
      const QString& text = cell.value.text;
      if (text.isEmpty()) continue;
      TextWidths::FontWidths* fw = fontOf(c, cell.style, style.font);
      LastText& last = lastTexts[size_t(c - range.col1)];
      // The font has to match along with the text, because the same words are wider in a larger or
      // bold font.
      if (last.font == fw && last.text == text) continue;  // as wide as when it was measured
      double px = 0;
      if (measure.SummedPixels(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), fw, &px)) {
        column = std::max(column, px);  // ASCII without a line break
        last = {text, fw};
        continue;
      }
      if (!text.contains(QLatin1Char('\n'))) {
        column = std::max(column, measure.Pixels(text, fw));
        last = {text, fw};
        continue;
      }
    }
    if (cell.value.IsNumber() && onePoint) {
      // The list is indexed by style id and grows as higher ids turn up; new entries start as
      // Unread, so a format is read when its style is first met.
      if (size_t(cell.style) >= numberFormats.size()) numberFormats.resize(size_t(cell.style) + 1);
      FitNumberFormat& format = numberFormats[size_t(cell.style)];
      if (format.way == FitNumberWay::Unread) format = ReadFitNumberFormat(style.numberFormat);
      // Stays -1 when neither quick way applies or the writer declines the number, for instance
      // 1E+20 in General; the cell then goes on to FormatValue. General needs no test of
      // plainDigits because GeneralNumber writes ASCII digits under every locale and changes just
      // the decimal point.
      int size = -1;
      if (format.way == FitNumberWay::General)
        size = GeneralNumberChars(cell.value.number, numberChars);
      else if (format.way == FitNumberWay::Fixed && plainDigits)
        size = FixedNumberChars(cell.value.number, format.decimals, numberChars);
      if (size >= 0) {
        for (int i = 0; i < size; ++i)
          numberText[i] = numberChars[i] == '.' ? point[0].unicode() : char16_t(numberChars[i]);
        TextWidths::FontWidths* fw = fontOf(c, cell.style, style.font);
        double px = 0;
        if (!measure.SummedPixels(numberText, size, fw, &px))
          px = measure.Pixels(QString(reinterpret_cast<const QChar*>(numberText), size), fw);
        column = std::max(column, px);
        continue;
      }
    }
    const QString shown = FormatValue(cell.value, style.numberFormat);  // DisplayText of the cell at hand
    if (shown.isEmpty()) continue;
    if (cell.runs.isEmpty() && !shown.contains(QLatin1Char('\n'))) {
      column = std::max(column, measure.Pixels(shown, measure.ForStyle(cell.style, style.font)));
      continue;
    }
    // Width of the longest line, runs measured in their own fonts.
    double best = 0;
    int pos = 0;
    for (const QStringView part : QStringView(shown).split(QLatin1Char('\n'))) {
      double line = 0;
      if (cell.runs.isEmpty() || !cell.value.IsText()) {
        line = measure.Pixels(part.toString(), measure.ForStyle(cell.style, style.font));
      } else {
        for (const TextRun& run : cell.runs) {
          // The part of the run that lies on this line. For "ab", a line break and "cd", the
          // second line covers positions 3 and 4; a run from 1 to 3 overlaps it at position 3, the
          // "c".
          const int a = std::max(run.start, pos), b = std::min(run.start + run.length, pos + int(part.size()));
          if (a < b) line += measure.Pixels(shown.mid(a, b - a), measure.ForFont(run.font));
        }
      }
      best = std::max(best, line);
      // One more than the line's length, to step over the line break, which is in no line but does
      // count in the run positions.
      pos += int(part.size()) + 1;
    }
    column = std::max(column, best);
  }
  for (int c = range.col1; c <= range.col2; ++c) {
    const double widestPx = widest[size_t(c - range.col1)];
    // A column that showed nothing keeps its width. A width of zero pixels would not be the same
    // thing, hence -1 as the mark.
    if (widestPx < 0) continue;
    const double px = std::ceil(widestPx) + 4;  // the cell's inner margins
    // The inverse of ColumnPixels, rounded up to hundredths so the text still fits. A widest text
    // of 59.3 pixels gives 60 + 4 = 64, then 59 / 7 = 8.43, which ColumnPixels turns back into 64.
    // The 0.5 below keeps a very narrow column from vanishing.
    const double w = std::ceil((px - 5) / 7 * 100) / 100;
    SetColumnWidth(c, std::max(w, 0.5));
  }
}

void Sheet::AutoFitAllColumns() {
  const Range used = UsedRange();
  if (used.IsValid()) AutoFitColumns(used);
}

// The new range wins: merged ranges that share a cell with it are dropped whole and not trimmed.
// This keeps the merged ranges disjoint, so a cell lies in one at most. A single cell is no merge
// and is ignored.
void Sheet::Merge(const Range& range) {
  if (!range.IsValid() || (range.Rows() == 1 && range.Cols() == 1)) return;
  // Two ranges are apart exactly when one lies wholly above, below, left or right of the other;
  // the lambda negates that test.
  merges_.erase(std::remove_if(merges_.begin(), merges_.end(),
                               [&](const Range& m) {
                                 return !(m.row2 < range.row1 || m.row1 > range.row2 || m.col2 < range.col1 ||
                                          m.col1 > range.col2);
                               }),
                merges_.end());
  merges_.push_back(range);
  // MergeAt rebuilds its index when this is false. Code that alters merges_ has to clear it, or
  // lookups would go by the old ranges.
  mergeIndexValid_ = false;
  Touch();
}

// Replaces the merged ranges with a whole list in about n log n steps, where calling Merge in turn
// would compare each range with those before it. Unlike in Merge, the range that starts higher up
// wins an overlap, and with equal first rows the one listed first.
void Sheet::SetMerges(const QList<Range>& ranges) {
  // Sweep down the rows. The kept ranges that span the current row are disjoint, ordered by
  // first column; a new range overlaps one of them exactly when it overlaps the last one that
  // starts at or before its own last column.
  std::vector<int> order;
  for (int i = 0; i < int(ranges.size()); ++i) {
    const Range& r = ranges[i];
    if (r.IsValid() && r.row2 <= kMaxRows && r.col2 <= kMaxCols && (r.Rows() > 1 || r.Cols() > 1)) order.push_back(i);
  }
  // The sort has to be stable, because list order decides between ranges that start in the same
  // row.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ranges[a].row1 < ranges[b].row1; });
  std::map<int, int> active;           // first column -> index of a kept range spanning the current row
  using Ending = std::pair<int, int>;  // last row, first column
  std::priority_queue<Ending, std::vector<Ending>, std::greater<Ending>> ends;
  std::vector<bool> keep(size_t(ranges.size()), false);
  for (int i : order) {
    const Range& r = ranges[i];
    // Ranges that ended above this row leave the active set. Their first column is enough to find
    // them, since disjoint ranges spanning one row cannot share it.
    while (!ends.empty() && ends.top().first < r.row1) {
      active.erase(ends.top().second);
      ends.pop();
    }
    auto it = active.upper_bound(r.col2);
    // With A1:B2 kept, B2:C3 looks up column 3, finds the range starting at column 1 and drops out
    // because that one reaches column 2. Ranges further left need no test: they end before this
    // one starts.
    if (it != active.begin() && ranges[std::prev(it)->second].col2 >= r.col1) continue;
    active[r.col1] = i;
    ends.push({r.row2, r.col1});
    keep[size_t(i)] = true;
  }
  // The kept ranges go back in the order of the caller's list, not in that of the sweep.
  merges_.clear();
  for (int i = 0; i < int(ranges.size()); ++i)
    if (keep[size_t(i)]) merges_.push_back(ranges[i]);
  mergeIndexValid_ = false;
  Touch();
}

// Finds the merged range over a cell through an index built on the first call after a change. The
// index orders the ranges by first row and keeps a tree of their last rows, which lets whole
// groups that end above the row be skipped. The pointer refers into merges_, so it must not be
// kept across a change of the merges.
const Range* Sheet::MergeAt(int row, int col) const {
  const int n = int(merges_.size());
  if (n == 0) return nullptr;
  if (!mergeIndexValid_) {
    mergeOrder_.resize(size_t(n));
    for (int i = 0; i < n; ++i) mergeOrder_[size_t(i)] = i;
    std::sort(mergeOrder_.begin(), mergeOrder_.end(), [&](int a, int b) { return merges_[a].row1 < merges_[b].row1; });
    // The tree lies in one array: the leaves, the last rows in mergeOrder_ order, stand at n to 2n
    // - 1, and node i holds the larger of nodes 2i and 2i + 1. Slot 0 is unused. The loop runs
    // downwards because children have to be filled before their parent.
    mergeTree_.assign(2 * size_t(n), 0);
    for (int i = 0; i < n; ++i) mergeTree_[size_t(n + i)] = merges_[mergeOrder_[size_t(i)]].row2;
    for (int i = n - 1; i > 0; --i)
      mergeTree_[size_t(i)] = std::max(mergeTree_[size_t(2 * i)], mergeTree_[size_t(2 * i + 1)]);
    mergeIndexValid_ = true;
  }
  // Candidates start at or above the row; descend only into nodes that reach down to it.
  const int count = int(
      std::upper_bound(mergeOrder_.begin(), mergeOrder_.end(), row, [&](int r, int m) { return r < merges_[m].row1; }) -
      mergeOrder_.begin());
  std::vector<int> stack;
  // Splits the first count leaves into whole subtrees. With n = 3 and count = 2 it starts at lo =
  // 3 and hi = 5, pushes nodes 3 and 4, which are the first two leaves, and stops as both bounds
  // reach 2.
  for (int lo = n, hi = n + count; lo < hi; lo /= 2, hi /= 2) {
    if (lo & 1) stack.push_back(lo++);
    if (hi & 1) stack.push_back(--hi);
  }
  while (!stack.empty()) {
    const int node = stack.back();
    stack.pop_back();
    // The largest last row in this subtree is above the wanted row, so none of its ranges can
    // cover the cell.
    if (mergeTree_[size_t(node)] < row) continue;
    if (node >= n) {
      const Range& m = merges_[mergeOrder_[size_t(node - n)]];
      if (m.Contains(row, col)) return &m;
      continue;
    }
    stack.push_back(2 * node);
    stack.push_back(2 * node + 1);
  }
  return nullptr;
}

int Sheet::LastUsedRow() const {
  // Goes backwards, so the first cell with content is in the last used row. Cells that carry just
  // a style or a comment do not count.
  for (auto it = cells_.rbegin(); it != cells_.rend(); ++it)
    if (!it->second.value.IsEmpty() || it->second.HasFormula()) return KeyRow(it->first);
  return 0;
}

int Sheet::LastUsedColumn() const {
  // Columns are not in key order across rows, so this has to look through the whole store, unlike
  // LastUsedRow.
  int last = 0;
  for (const auto& [key, cell] : cells_)
    if (!cell.value.IsEmpty() || cell.HasFormula()) last = std::max(last, KeyCol(key));
  return last;
}

Range Sheet::UsedRange() const {
  const int r = LastUsedRow(), c = LastUsedColumn();
  if (r < 1 || c < 1) return {};
  // The range starts at A1 even when the content begins further down or to the right. An empty
  // sheet gives an invalid range, which AutoFitAllColumns tests for.
  return {1, 1, r, c};
}

// Sorts the lines of a range, rows or columns by orientation, on the values in one column or row.
// The key is a sheet column or row number, not a position within the range. Whole cells move, with
// styles, runs and comments; formulas move with their text unchanged, and row heights, column
// widths and merged ranges stay where they are.
void Sheet::Sort(const Range& range, int key, bool ascending, SortOrientation orientation, SortHeader header) {
  if (!range.IsValid()) return;
  wb_->EnsureCalculated();
  const bool byRows = orientation == SortOrientation::TopToBottom;
  int first = byRows ? range.row1 : range.col1;
  const int last = byRows ? range.row2 : range.col2;
  const int across1 = byRows ? range.col1 : range.row1, across2 = byRows ? range.col2 : range.row2;
  auto cellOf = [&](int line, int pos) { return byRows ? Key(line, pos) : Key(pos, line); };
  auto keyValue = [&](int line) { return byRows ? GetValue(line, key) : GetValue(key, line); };
  auto keyStyle = [&](int line) { return byRows ? StyleAt(line, key) : StyleAt(key, line); };
  bool hasHeader = header == SortHeader::Yes;
  if (header == SortHeader::Guess && last > first) {
    // The spreadsheet's guess: a text heading over data of another kind or look.
    const Value a = keyValue(first), b = keyValue(first + 1);
    // Text over a number is taken as a heading. Text over text counts as one only if the two fonts
    // differ, for instance a bold first line.
    hasHeader = a.IsText() && (!b.IsText() || !(keyStyle(first).font == keyStyle(first + 1).font));
  }
  if (hasHeader) ++first;
  if (first >= last) return;
  struct Line {
    int line;
    Value key;
  };
  std::vector<Line> lines;
  for (int l = first; l <= last; ++l) lines.push_back({l, keyValue(l)});
  // Stable, so lines with equal keys keep their order, descending sorts included; a second sort
  // can therefore refine an earlier one.
  std::stable_sort(lines.begin(), lines.end(), [&](const Line& x, const Line& y) {
    const int rx = KindRank(x.key), ry = KindRank(y.key);
    // The direction is not applied here, which keeps blanks at the end both ways. Two blanks
    // compare as equal. Descending order is thus errors, Booleans, text, numbers, blanks.
    if (rx == 4 || ry == 4) return rx < ry;  // blanks last in either order
    if (rx != ry) return ascending ? rx < ry : rx > ry;
    int c = 0;
    if (rx == 1)
      c = x.key.text.compare(y.key.text, Qt::CaseInsensitive);
    else if (rx == 3)
      c = x.key.text.compare(y.key.text);
    else
      c = x.key.number < y.key.number ? -1 : x.key.number > y.key.number ? 1 : 0;
    return ascending ? c < 0 : c > 0;
  });
  // Take the cells out, then put each line's cells at its new place.
  std::vector<std::vector<std::pair<int, Cell>>> taken(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    for (int p = across1; p <= across2; ++p) {
      auto it = cells_.find(cellOf(lines[i].line, p));
      if (it == cells_.end()) continue;
      taken[i].push_back({p, it->second});
    }
  }
  // The old area is emptied first. Lines may lack cells at some positions, and without this the
  // former line's cells would show through there.
  for (int l = first; l <= last; ++l)
    for (int p = across1; p <= across2; ++p) cells_.erase(cellOf(l, p));
  for (size_t i = 0; i < lines.size(); ++i)
    for (auto& [p, cell] : taken[i]) cells_[cellOf(first + int(i), p)] = std::move(cell);
  Touch();
}

Picture* Sheet::AddPicture(int row, int col, const QImage& image, double width, double height) {
  if (image.isNull()) return nullptr;
  QImage img = image;
  // 3780 dots per metre is 96 per inch. At that density a pixel is 0.75 point, the factor used
  // below when no size is given: an image 100 pixels wide becomes 75 points.
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  const QByteArray png = PngBytes(img);
  // An image that cannot be encoded adds nothing; the caller gets nullptr, as for a null image.
  if (png.isEmpty()) return nullptr;
  Picture p;
  p.name = QStringLiteral("Picture %1").arg(pictures_.size() + 1);
  p.row = row;
  p.col = col;
  p.width = width > 0 ? width : img.width() * 0.75;
  p.height = height > 0 ? height : img.height() * 0.75;
  p.png = png;
  pictures_.push_back(p);
  Touch();
  return &pictures_.back();
}

const Picture* Sheet::PictureByName(const QString& name) const {
  for (const Picture& p : pictures_)
    if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

Chart* Sheet::AddChart(const Chart& chart) {
  charts_.push_back(chart);
  Touch();
  return &charts_.back();
}

// ====================================================================== Workbook

Workbook::Workbook() {
  // The default style has to be id 0: cells that do not exist are read with it, and Clear erases
  // empty cells by testing for it.
  styles_.push_back(Style{});
  styleIds_.insert(Style{}, 0);
}

Workbook::~Workbook() = default;

qv::Result<std::unique_ptr<Workbook>> Workbook::Open(const QString& path) { return ReadXlsx(path); }

bool Workbook::IsValidSheetName(const QString& name) {
  if (name.isEmpty() || name.size() > 31) return false;
  static const QString bad = QStringLiteral("[]:*?/\\");
  for (QChar c : name)
    if (bad.contains(c)) return false;
  return !name.startsWith('\'') && !name.endsWith('\'');
}

QString Workbook::UniqueDefaultName(const QString& stem) const {
  // Starts one above the number of sheets and goes up past names in use, so a workbook of three
  // sheets tries Sheet4 first. It ends because the sheets are finite in number.
  for (int n = SheetCount() + 1;; ++n) {
    const QString name = stem + QString::number(n);
    if (!SheetByName(name)) return name;
  }
}

qv::Result<Sheet*> Workbook::AddSheet(const QString& name, int position) {
  const QString n = name.isEmpty() ? UniqueDefaultName(QStringLiteral("Sheet")) : name;
  if (!IsValidSheetName(n) || SheetByName(n))
    return qv::Error(qv::kErrInvalidArgument, QStringLiteral("invalid or duplicate sheet name \"%1\"").arg(n));
  std::unique_ptr<Sheet> s(new Sheet(this, Sheet::Kind::Worksheet, n));
  Sheet* raw = s.get();
  // A position that is negative or beyond the end appends the sheet.
  const int pos = position < 0 || position > SheetCount() ? SheetCount() : position;
  sheets_.insert(sheets_.begin() + pos, std::move(s));
  // A sheet put at or before the active one moves it up by one, so the index is raised to keep the
  // same sheet active: inserting at 0 with index 1 active makes it 2. The first sheet of an empty
  // workbook is left at index 0.
  if (pos <= active_ && SheetCount() > 1) ++active_;
  MarkChanged();
  return raw;
}

qv::Result<Sheet*> Workbook::AddChartSheet(const Chart& chart, const QString& name, int position) {
  const QString n = name.isEmpty() ? UniqueDefaultName(QStringLiteral("Chart")) : name;
  if (!IsValidSheetName(n) || SheetByName(n))
    return qv::Error(qv::kErrInvalidArgument, QStringLiteral("invalid or duplicate sheet name \"%1\"").arg(n));
  std::unique_ptr<Sheet> s(new Sheet(this, Sheet::Kind::ChartSheet, n));
  s->charts_.push_back(chart);
  Sheet* raw = s.get();
  const int pos = position < 0 || position > SheetCount() ? SheetCount() : position;
  sheets_.insert(sheets_.begin() + pos, std::move(s));
  if (pos <= active_ && SheetCount() > 1) ++active_;
  MarkChanged();
  return raw;
}

Sheet* Workbook::SheetAt(int index) const {
  return index >= 0 && index < SheetCount() ? sheets_[size_t(index)].get() : nullptr;
}

Sheet* Workbook::SheetByName(const QString& name) const {
  for (const auto& s : sheets_)
    if (s->name_.compare(name, Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

bool Workbook::RemoveSheet(int index) {
  if (index < 0 || index >= SheetCount()) return false;
  sheets_.erase(sheets_.begin() + index);
  if (active_ >= SheetCount()) active_ = std::max(0, SheetCount() - 1);
  MarkChanged();
  return true;
}

bool Workbook::MoveSheet(int from, int to) {
  if (from < 0 || from >= SheetCount() || to < 0 || to >= SheetCount()) return false;
  // Remembered by pointer because the index changes as the list does; moving the unique_ptr leaves
  // the Sheet where it is in memory. The index is looked up again after the insertion.
  Sheet* activeSheet = ActiveSheet();
  auto s = std::move(sheets_[size_t(from)]);
  sheets_.erase(sheets_.begin() + from);
  // The target counts positions after the sheet has been taken out, so it is the index the sheet
  // ends up with. Moving 0 to 2 in A, B, C gives B, C, A.
  sheets_.insert(sheets_.begin() + to, std::move(s));
  active_ = activeSheet ? activeSheet->Index() : 0;
  MarkChanged();
  return true;
}

void Workbook::SetActiveSheet(int index) {
  if (index >= 0 && index < SheetCount()) active_ = index;
}

// Gives equal styles one id, so cells store an int and styles compare by it. New styles are
// appended and stored ones are left unchanged, which keeps ids held by cells valid. The list and
// the hash must grow together.
int Workbook::InternStyle(const Style& style) {
  auto it = styleIds_.constFind(style);
  if (it != styleIds_.cend()) return it.value();
  styles_.push_back(style);
  const int id = int(styles_.size()) - 1;
  styleIds_.insert(style, id);
  return id;
}

void Workbook::MarkChanged() {
  modified_ = true;
  dirty_ = true;
}

qv::Error Workbook::Save(const std::function<bool()>& stopped) {
  if (path_.isEmpty()) return qv::Error(qv::kErrApplication, QStringLiteral("the workbook has no file name"));
  return SaveAs(path_, stopped);
}

qv::Error Workbook::SaveAs(const QString& path, const std::function<bool()>& stopped) {
  // The outer call prepares and the second pair of brackets runs the write at once. Saved follows
  // only on success, so after a failure the workbook keeps its former path and still counts as
  // modified.
  if (qv::Error e = PrepareSave(path, stopped)(); !e.ok()) return e;
  Saved(path);
  return {};
}

std::function<qv::Error()> Workbook::PrepareSave(const QString& path, std::function<bool()> stopped) {
  // Every change a formula can see marks the results stale; without one they are current.
  EnsureCalculated();
  // Comes after the recalculation because the caches copy names, labels and values from the cells.
  RefreshChartCaches(*this);
  return PrepareXlsxWrite(*this, path, std::move(stopped));
}

// Whoever runs the function from PrepareSave directly has to call this after a successful write,
// as SaveAs does; otherwise the workbook goes on counting as modified.
void Workbook::Saved(const QString& path) {
  path_ = path;
  modified_ = false;
}

// ====================================================================== formats

double DateSerial(const QDateTime& dt) {
  // Day 0 is 30 December 1899, which agrees with the spreadsheet's serials from 1 March 1900 on,
  // serial 61. The time of day is the fraction: noon on 1 January 2000 is 36526.5.
  static const QDate epoch(1899, 12, 30);
  const qint64 days = epoch.daysTo(dt.date());
  return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime FromDateSerial(double serial) {
  static const QDate epoch(1899, 12, 30);
  // Written as a negated test so that NaN, for which both comparisons are false, also gives an
  // invalid date.
  if (!(serial >= kMinDateSerial && serial < kMaxDateSerial + 1)) return {};
  // Rounds down, not towards zero, so the fraction left for the time of day is not negative even
  // for a serial below 0.
  const double days = std::floor(serial);
  const qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
  return QDateTime(epoch.addDays(qint64(days)), QTime(0, 0).addMSecs(int(ms)));
}

namespace {

// The shortest digits that read back as `a` (positive, finite): digits[0..count) worth
// 0.d1d2... x 10^(exp10 + 1), with no trailing zero.
struct ShortestDigits {
  char digits[24];
  int count = 0;
  int exp10 = 0;
};

bool ReadShortestDigits(double a, ShortestDigits* out) {
  // A value of at most six decimals and 15 digits, as most stored values are: no other number of
  // as few digits reads back as it (their spacing is more than its binary step), so its digits
  // are those of the whole number it is in that many decimals.
  static constexpr double kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  for (int k = 0; k < 7; ++k) {
    const double whole = std::nearbyint(a * kTens[k]);
    if (!(whole < 1e15)) break;
    // Tests whether k decimals are enough. For 12.5 the whole number at k = 0 does not give the
    // value back, and at k = 1 it is 125, which does. A value that rounds to 0 needs more decimals
    // and goes on.
    if (whole == 0 || whole / kTens[k] != a) continue;
    char text[24];
    const auto written = std::to_chars(text, text + sizeof text, static_cast<unsigned long long>(whole));
    int n = int(written.ptr - text);
    // Taken from the full length, before trailing zeros are cut: 1500 has exp10 = 3 and keeps it
    // while its digits shrink to "15". For 12.5 it is 3 - 1 - 1 = 1.
    out->exp10 = n - 1 - k;
    while (n > 1 && text[n - 1] == '0') --n;
    std::memcpy(out->digits, text, size_t(n));
    out->count = n;
    return true;
  }
  char text[40];
  const auto written = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific);
  if (written.ec != std::errc()) return false;
  const char* e = std::find(static_cast<const char*>(text), static_cast<const char*>(written.ptr), 'e');
  if (e == written.ptr) return false;
  int n = 0;
  for (const char* p = text; p < e; ++p)
    if (*p != '.') out->digits[n++] = *p;
  while (n > 1 && out->digits[n - 1] == '0') --n;
  out->count = n;
  const char* exponent = e + 1;
  // from_chars reads a minus sign but not a plus, which the scientific form writes for large
  // values.
  if (*exponent == '+') ++exponent;
  return std::from_chars(exponent, written.ptr, out->exp10).ec == std::errc();
}

// Writes digits[0..count) worth 0.d1d2... x 10^(exp10 + 1) with `decimals` decimals, the
// missing places as zeros (the digits must end at or before the last decimal).
char* WriteFixedDigits(char* p, const char* digits, int count, int exp10, int decimals) {
  if (exp10 >= 0) {
    for (int i = 0; i <= exp10; ++i) *p++ = i < count ? digits[i] : '0';
  } else {
    *p++ = '0';
  }
  if (decimals > 0) {
    *p++ = '.';
    // Digit i is the one of weight 10^(exp10 - i). Digits "125" with exp10 = 1 and 2 decimals give
    // "12.50"; "5" with exp10 = -2 gives "0.05", the negative index yielding the zero after the
    // point.
    for (int j = 1; j <= decimals; ++j) {
      const int i = exp10 + j;
      *p++ = i >= 0 && i < count ? digits[i] : '0';
    }
  }
  return p;
}

}  // namespace

// Both texts come from the shortest digits that read back as the value where those have at most
// 15 digits and end within the decimals written: then no other number of those decimals is as
// near the value (their spacing is more than the value's binary step), so the correctly
// rounded text of the value is those digits, and the value is never exactly half-way. Other
// values take the general conversions.
int GeneralNumberChars(double v, char* buf) {
  if (v == 0) {
    buf[0] = '0';
    return 1;
  }
  const double a = std::fabs(v);
  // Beyond these bounds General shows an exponent, which this does not write. GeneralNumber tests
  // the same bounds before it passes the returned length on without a check, so the two have to
  // change together. The caller provides 64 characters; the text gets no terminating zero.
  if (a >= 1e15 || a < 1e-9) return -1;
  const int mag = int(std::floor(std::log10(a)));
  // Leaves 15 significant digits: 123.456 has mag 2 and so 12 decimals. The upper limit of 20
  // takes effect for numbers below 1e-6.
  const int decimals = std::clamp(14 - mag, 0, 20);
  ShortestDigits d;
  char* p = buf;
  if (ReadShortestDigits(a, &d) && d.count <= 15 && decimals <= 14 - d.exp10 && d.count - 1 - d.exp10 <= decimals) {
    if (v < 0) *p++ = '-';
    return int(WriteFixedDigits(p, d.digits, d.count, d.exp10, std::max(d.count - 1 - d.exp10, 0)) - buf);
  }
  // Correctly rounded as QString::number's, without its QString per step.
  char* end = buf;
  if (ToCharsMeetsHalf(v, std::chars_format::fixed, decimals)) {
    const QByteArray text = QByteArray::number(v, 'f', decimals);
    end = std::copy(text.cbegin(), text.cend(), buf);
  } else {
    end = std::to_chars(buf, buf + 64, v, std::chars_format::fixed, decimals).ptr;
  }
  // Trailing zeros are cut only behind a decimal point; without this test 100 would shrink to 1.
  if (std::find(buf, end, '.') != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  return int(end - buf);
}

// Writes a number with fixed decimals, rounding on its decimal digits and not on its binary value.
// 1.005 is stored slightly below that, and a direct conversion to 2 decimals gives 1.00; its
// digits "1005" cut after three with a 5 following give 1.01. Returns -1 for numbers it leaves to
// the caller's other way.
int FixedNumberChars(double v, int decimals, char* buf) {
  if (decimals < 0 || decimals > 20 || !std::isfinite(v)) return -1;
  char* p = buf;
  ShortestDigits d;
  if (v != 0) {
    if (!ReadShortestDigits(std::fabs(v), &d) || d.count > 15) return -1;
    // ROUND's way: the value's 15 significant digits (here its shortest ones), cut after the
    // decimals and rounded half away from zero on those digits.
    const int keep = d.exp10 + 1 + decimals;
    if (keep > 15) return -1;
    // The number is less than a tenth of the last place written, so it is zero: 0.004 at one
    // decimal has exp10 = -3 and keep = -1.
    if (keep < 0) {
      d.count = 0;
    } else {
      const bool up = keep < d.count && d.digits[keep] >= '5';
      for (int i = d.count; i < keep; ++i) d.digits[i] = '0';
      d.count = keep;
      if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
          ++d.digits[i];
        } else {
          std::memmove(d.digits + 1, d.digits, size_t(keep));
          d.digits[0] = '1';
          d.count = keep + 1;
          ++d.exp10;
        }
      }
    }
  }
  // Covers numbers that rounded away to nothing, so -0.004 at two decimals shows as 0.00 and not
  // as -0.00.
  if (v == 0 || d.count == 0) {  // zero, without a sign
    *p++ = '0';
    if (decimals > 0) {
      *p++ = '.';
      p = std::fill_n(p, decimals, '0');
    }
    return int(p - buf);
  }
  if (v < 0) *p++ = '-';
  return int(WriteFixedDigits(p, d.digits, d.count, d.exp10, decimals) - buf);
}

namespace {

QString GeneralNumber(double v) {
  if (v == 0) return QStringLiteral("0");
  const double a = std::fabs(v);
  QString s;
  if (a >= 1e15 || a < 1e-9) {
    s = QString::number(v, 'E', 5);  // 1.23457E+15
    // Drop trailing zeros of the mantissa: 1.00000E+20 -> 1E+20
    const int e = int(s.indexOf('E'));
    QString mant = s.left(e), exp = s.mid(e);
    if (mant.contains('.')) {
      while (mant.endsWith('0')) mant.chop(1);
      if (mant.endsWith('.')) mant.chop(1);
    }
    // Two-digit exponent as the spreadsheet shows it.
    s = mant + exp;
  } else {
    // Every number shown or measured in General comes here.
    char buf[64];
    s = QString::fromLatin1(buf, GeneralNumberChars(v, buf));
  }
  const QString dp = QLocale().decimalPoint();
  // s holds one "." at most, as no grouping is written here, so replacing every one changes just
  // the decimal point.
  if (dp != QLatin1String(".")) s.replace('.', dp);
  return s;
}

// Whether `loc` writes numbers in ASCII digits with "-" for the sign, as C's conversions do;
// the answer kept for the last locale asked about.
bool PlainDigits(const QLocale& loc) {
  thread_local QLocale asked = QLocale::c();
  thread_local bool plain = true;
  if (!(loc == asked)) {
    asked = loc;
    plain = loc.zeroDigit() == QLatin1String("0") && loc.negativeSign() == QLatin1String("-");
  }
  return plain;
}

// Decides from the letters outside quotes, brackets and escapes. Without the skipping, the "d" in
// [Red] or in a quoted "days" would turn a number format into a date format.
bool IsDateFormat(const QString& f) {
  bool quoted = false;
  for (int i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\\' || c == '_' || c == '*') {  // an escaped, padding or fill character
      ++i;
      continue;
    }
    if (c == '[') {  // colours and locales; elapsed time ([h], [mm], [ss]) is a date format
      const int close = int(f.indexOf(']', i));
      if (close < 0) return false;
      const QString inside = f.mid(i + 1, close - i - 1).toLower();
      if (!inside.isEmpty() && (inside.count('h') == inside.size() || inside.count('m') == inside.size() ||
                                inside.count('s') == inside.size()))
        return true;
      i = close;
      continue;
    }
    const QChar l = c.toLower();
    if (l == 'y' || l == 'd' || l == 'h' || l == 's') return true;
    // An "m" alone is weaker evidence than the other letters: it counts only when the format has
    // no digit placeholder anywhere.
    if (l == 'm' && !f.contains('0') && !f.contains('#')) return true;
  }
  return false;
}

QString FormatDate(double serial, const QString& fmt) {
  const QDateTime dt = FromDateSerial(serial);
  if (!dt.isValid()) return QStringLiteral("#######");  // the spreadsheet's mark of a date it cannot show
  QString out;
  bool lastWasHour = false;
  const bool twelveHour = fmt.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
  for (int i = 0; i < fmt.size();) {
    const QChar c = fmt[i].toLower();
    int j = i;
    if (c == '\\' || c == '_' || c == '*') {
      // "\x" is x itself; "_x" leaves the width of x (a blank); "*x" fills, which text cannot.
      if (i + 1 < fmt.size() && c != '*') out += c == '_' ? QChar(' ') : fmt[i + 1];
      i += 2;
      continue;
    }
    if (c == '[') {
      const int close = int(fmt.indexOf(']', i));
      const QString inside = close < 0 ? QString() : fmt.mid(i + 1, close - i - 1).toLower();
      if (!inside.isEmpty() && inside.count('h') == inside.size()) {
        // Hours since serial 0, not the hour of the day: 1.5 gives 36. The small addition keeps a
        // serial that falls a hair short of a full hour from losing it.
        out += QString::number(qint64(std::floor(serial * 24 + 1e-9)));
        lastWasHour = true;
      }
      i = close < 0 ? int(fmt.size()) : close + 1;
      continue;
    }
    if (fmt.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
      out += dt.time().hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
      i += 5;
      continue;
    }
    while (j < fmt.size() && fmt[j].toLower() == c) ++j;
    const int n = j - i;
    if (c == 'y') {
      out += n <= 2 ? dt.toString(QStringLiteral("yy")) : dt.toString(QStringLiteral("yyyy"));
    } else if (c == 'm') {
      // Minutes after an hour or before seconds, months otherwise.
      int k = j;
      while (k < fmt.size() && !fmt[k].isLetter()) ++k;
      // In "yyyy-mm-dd hh:mm" the first mm is followed by d and means the month; the second comes
      // after hh and means minutes. In "mm:ss" it is the s ahead that decides.
      const bool minutes = lastWasHour || (k < fmt.size() && fmt[k].toLower() == 's');
      if (minutes)
        out += n >= 2 ? dt.toString(QStringLiteral("mm")) : QString::number(dt.time().minute());
      else
        out += n >= 3   ? dt.toString(n == 3 ? QStringLiteral("MMM") : QStringLiteral("MMMM"))
               : n == 2 ? dt.toString(QStringLiteral("MM"))
                        : QString::number(dt.date().month());
    } else if (c == 'd') {
      out += n >= 3   ? dt.toString(n == 3 ? QStringLiteral("ddd") : QStringLiteral("dddd"))
             : n == 2 ? dt.toString(QStringLiteral("dd"))
                      : QString::number(dt.date().day());
    } else if (c == 'h') {
      int hour = dt.time().hour();
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
      out += n >= 2 ? QStringLiteral("%1").arg(hour, 2, 10, QChar('0')) : QString::number(hour);
    } else if (c == 's') {
      out += dt.toString(QStringLiteral("ss"));
    } else if (c == '"') {
      int k = i + 1;
      while (k < fmt.size() && fmt[k] != '"') out += fmt[k++];
      j = k + 1;
    } else {
      out += fmt.mid(i, n);
    }
    // Set by letters alone, so the colon in "hh:mm" does not make the code forget the hour, while
    // the minutes that follow reset it.
    if (c.isLetter()) lastWasHour = c == 'h';
    i = j;
  }
  return out;
}

}  // namespace

QString FormatNumber(double value, const QString& format) {
  QString f = format;
  if (f.isEmpty() || f.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 || f == QLatin1String("@"))
    return GeneralNumber(value);
  const QStringList sections = f.split(';');
  f = sections[0];
  bool negSection = false;
  // A negative number takes the second section if there is one. That section writes the sign its
  // own way, so the value loses its own below: -2.5 in "0.0;(0.0)" shows as (2.5).
  if (value < 0 && sections.size() > 1) {
    f = sections[1];
    negSection = true;
  }
  if (IsDateFormat(f)) return FormatDate(value, f);
  // Literal text around the number pattern.
  QString prefix, suffix, pattern;
  // Splits the section into the number pattern and the literal text before and after it. Once a
  // pattern character has been seen, literals go to the suffix. A percent sign is such a literal,
  // which is why it is looked for in prefix and suffix and shows without further work.
  bool seenDigit = false;
  for (int i = 0; i < f.size(); ++i) {
    const QChar c = f[i];
    if (c == '"') {
      int k = i + 1;
      QString lit;
      while (k < f.size() && f[k] != '"') lit += f[k++];
      (seenDigit ? suffix : prefix) += lit;
      i = k;
    } else if (c == '\\' && i + 1 < f.size()) {
      (seenDigit ? suffix : prefix) += f[++i];
    } else if (c == '0' || c == '#' || c == '?' || c == ',' || c == '.' || c == 'E' || c == 'e' ||
               ((c == '+' || c == '-') && i > 0 && (f[i - 1] == 'E' || f[i - 1] == 'e'))) {
      pattern += c;
      seenDigit = true;
    } else if (c == '_' || c == '*') {
      ++i;  // padding: skip the following character
    } else if (c == '[') {
      while (i < f.size() && f[i] != ']') ++i;
    } else {
      (seenDigit ? suffix : prefix) += c;
    }
  }
  double v = negSection ? std::fabs(value) : value;
  if (prefix.contains('%') || suffix.contains('%')) v *= 100;
  const int dot = int(pattern.indexOf('.'));
  // A character search: this runs for every number shown or measured.
  int epos = int(pattern.indexOf(QLatin1Char('e')));
  const int upper = int(pattern.indexOf(QLatin1Char('E')));
  if (epos < 0 || (upper >= 0 && upper < epos)) epos = upper;
  int decimals = 0;
  if (dot >= 0) {
    // Stops at the exponent, whose zeros set its digits and not the decimals: "0.00E+00" has two.
    for (int i = dot + 1; i < pattern.size() && (epos < 0 || i < epos); ++i)
      if (pattern[i] == '0' || pattern[i] == '#' || pattern[i] == '?') ++decimals;
  }
  QLocale loc;
  QString body;
  if (epos >= 0) {
    body = QString::number(v, 'E', decimals);
    const int e = int(body.indexOf('E'));
    QString exp = body.mid(e + 1);
    const QChar sign = exp[0];
    exp = exp.mid(1);
    while (exp.size() > 2 && exp.startsWith('0')) exp = exp.mid(1);
    body = body.left(e).replace('.', loc.decimalPoint()) + 'E' + sign + exp;
  } else {
    // A comma asks for grouping only when it stands before the decimal point.
    const bool grouped = pattern.contains(',') && (dot < 0 || pattern.indexOf(',') < dot);
    char buf[64];
    // Three ways, quickest first: the digits of FixedNumberChars, then to_chars, then the locale
    // itself. Grouping and locales with other digits or signs need the last one. The first rounds
    // by itself; the other two get a number already rounded half away from zero.
    const int fixedChars = !grouped && PlainDigits(loc) ? FixedNumberChars(v, decimals, buf) : -1;
    const double rounded = fixedChars >= 0 ? 0 : RoundHalfAway(v, decimals);
    if (fixedChars >= 0) {
      body = QString::fromLatin1(buf, fixedChars);
      if (decimals > 0 && loc.decimalPoint() != QLatin1String(".")) body.replace(QLatin1Char('.'), loc.decimalPoint());
    } else if (!grouped && decimals <= 20 && std::fabs(rounded) < 1e21 && PlainDigits(loc) &&
               !ToCharsMeetsHalf(rounded, std::chars_format::fixed, decimals)) {
      // What the locale writes, without its QString per step: ASCII digits, its decimal point.
      const char* end = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals).ptr;
      body = QString::fromLatin1(buf, end - buf);
      if (decimals > 0 && loc.decimalPoint() != QLatin1String(".")) body.replace(QLatin1Char('.'), loc.decimalPoint());
    } else {
      loc.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
      body = loc.toString(rounded, 'f', decimals);
    }
    // A small negative number such as -0.4 in "0" rounds to negative zero; the sign is taken off.
    // FixedNumberChars writes zero without a sign already.
    if (fixedChars < 0 && body.startsWith('-') && rounded == 0) body = body.mid(1);
    // Integer part "#" with value below 1: the spreadsheet drops the leading zero (a text "0" is
    // a value rounded to 0 at no decimals).
    if (pattern.startsWith('#') && !pattern.contains('0') && body == QLatin1String("0")) body.clear();
  }
  return prefix + body + suffix;
}

QString FormatValue(const Value& value, const QString& format) {
  switch (value.kind) {
    case Value::Kind::Empty: return {};
    case Value::Kind::Number: return FormatNumber(value.number, format);
    case Value::Kind::Boolean: return value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default: return value.text;
  }
}

// ====================================================================== chart series

namespace {

QString QuotedSheet(const QString& name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
  // A name that reads as a cell address is quoted even though its characters are plain: Q1 becomes
  // 'Q1'!, or the reference would be ambiguous. An apostrophe inside a quoted name is doubled, and
  // SplitRef undoes this.
  if (plain.match(name).hasMatch() && !ParseAddress(name, nullptr)) return name;
  return '\'' + QString(name).replace('\'', QStringLiteral("''")) + '\'';
}

bool SplitRef(const QString& ref, QString* sheet, Range* range) {
  QString t = ref.trimmed();
  if (t.startsWith('=')) t = t.mid(1);
  // Searches from the right because a sheet name may itself contain "!", which IsValidSheetName
  // allows, while a range address does not.
  const int bang = int(t.lastIndexOf('!'));
  if (bang < 0) return false;
  QString s = t.left(bang);
  if (s.startsWith('\'') && s.endsWith('\'') && s.size() >= 2) s = s.mid(1, s.size() - 2).replace("''", "'");
  *sheet = s;
  return ParseRange(t.mid(bang + 1), range);
}

QString SheetRef(const Sheet& sheet, const Range& r) { return QuotedSheet(sheet.Name()) + '!' + RangeAddress(r); }

// Visits the cells of each series' values, row by row, with their position in the series counted
// from 0, until `visit` returns false; a series whose range names no sheet of `wb` is passed over.
template <typename Visit>
void VisitSeriesValues(const Workbook& wb, const Chart& chart, Visit visit) {
  for (const ChartSeries& s : chart.series) {
    QString name;
    Range r;
    if (!SplitRef(s.valuesRef, &name, &r)) continue;
    const Sheet* sheet = wb.SheetByName(name);
    if (!sheet) continue;
    // The position starts again at 0 for each series, so equal positions in different series
    // belong to the same category; ChartTickStep stacks by it.
    size_t i = 0;
    for (int row = r.row1; row <= r.row2; ++row)
      for (int col = r.col1; col <= r.col2; ++col, ++i)
        if (!visit(*sheet, row, col, i)) return;
  }
}

}  // namespace

// Turns a table with headings into series given by references alone; RefreshChartCaches fills in
// names, labels and values later. For A1:C4 in columns with one label column, columns B and C
// become series: B takes its name from $B$1, its categories from $A$2:$A$4 and its values from
// $B$2:$B$4.
QList<ChartSeries> SeriesFromRange(const Sheet& sheet, const Range& range, bool seriesInColumns, int labelCols) {
  QList<ChartSeries> out;
  if (!range.IsValid()) return out;
  // At least one column is left for values, however many label columns are asked for.
  labelCols = std::clamp(labelCols, 0, range.Cols() - 1);
  if (seriesInColumns) {
    const Range cats{range.row1 + 1, range.col1, range.row2, range.col1 + std::max(0, labelCols - 1)};
    for (int c = range.col1 + labelCols; c <= range.col2; ++c) {
      ChartSeries s;
      s.nameRef = SheetRef(sheet, Range::Cell(range.row1, c));
      if (labelCols > 0) s.categoriesRef = SheetRef(sheet, cats);
      s.valuesRef = SheetRef(sheet, {range.row1 + 1, c, range.row2, c});
      out.push_back(s);
    }
  } else {
    const int c1 = range.col1 + labelCols;
    for (int r = range.row1 + 1; r <= range.row2; ++r) {
      ChartSeries s;
      if (labelCols > 0) s.nameRef = SheetRef(sheet, {r, range.col1, r, c1 - 1});
      s.categoriesRef = SheetRef(sheet, {range.row1, c1, range.row1, range.col2});
      s.valuesRef = SheetRef(sheet, {r, c1, r, range.col2});
      out.push_back(s);
    }
  }
  return out;
}

QString ChartValuesFormat(const Workbook& wb, const Chart& chart) {
  QString format = QStringLiteral("General");
  VisitSeriesValues(wb, chart, [&](const Sheet& sheet, int row, int col, size_t) {
    // Returning true goes on to the next cell. The first number found sets the format and ends the
    // visit of all series, so headings, blanks and errors ahead of it do not matter.
    if (sheet.GetValue(row, col).kind != Value::Kind::Number) return true;
    format = sheet.StyleAt(row, col).numberFormat;
    return false;
  });
  return format;
}

// The fewest decimals that write the step exactly, up to 10: 0.25 is not whole as 0.25 or 2.5 but
// is as 25, so it needs 2. The tolerance allows for the rounding of the product. Zero and values
// that are not finite give 0.
int StepDecimals(double step) {
  step = std::fabs(step);
  if (!std::isfinite(step) || step == 0) return 0;
  for (int d = 0; d < 10; ++d) {
    const double scaled = step * std::pow(10.0, d);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return d;
  }
  return 10;
}

namespace {

// `format` with each section's first number written with `decimals` decimals; texts in quotes
// or brackets and escaped characters are kept. Whether a section shows per cent goes to `percent`.
QString WithDecimals(const QString& format, int decimals, bool* percent) {
  QString out;
  // Lets only the first number of a section be rewritten, so the exponent digits in "0.00E+00"
  // survive. A semicolon starts a new section and clears it.
  bool numberDone = false;
  const auto placeholder = [](QChar c) { return c == '0' || c == '#' || c == '?'; };
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == '"') {
      const qsizetype end = format.indexOf('"', i + 1);
      const qsizetype stop = end < 0 ? format.size() : end + 1;
      out += format.mid(i, stop - i);
      i = stop;
    } else if (c == '[') {
      const qsizetype end = format.indexOf(']', i + 1);
      const qsizetype stop = end < 0 ? format.size() : end + 1;
      out += format.mid(i, stop - i);
      i = stop;
    } else if (c == '\\' || c == '_' || c == '*') {
      out += format.mid(i, 2);
      i += 2;
    } else if (c == ';') {
      numberDone = false;
      out += c;
      ++i;
    } else if (!numberDone && (placeholder(c) || (c == '.' && i + 1 < format.size() && placeholder(format[i + 1])))) {
      // The whole part as it stands (grouping commas and all), then the decimals asked for.
      bool whole = false;
      for (; i < format.size() && (placeholder(format[i]) || format[i] == ','); ++i) {
        whole = whole || placeholder(format[i]);
        out += format[i];
      }
      if (i < format.size() && format[i] == '.') {
        ++i;
        while (i < format.size() && placeholder(format[i])) ++i;
      }
      // A pattern that starts with the decimal point has no whole part; it gets a "0", so ".00"
      // with no decimals does not turn into an empty number.
      if (!whole) out += '0';
      if (decimals > 0) out += '.' + QString(decimals, QLatin1Char('0'));
      numberDone = true;
    } else {
      if (c == '%') *percent = true;
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

// Gives axis labels as many decimals as the step needs, in the look of the cells' format. The
// first run of WithDecimals is made just to learn whether the format shows per cent, because
// labels are then 100 times the values: a step of 0.05 needs no decimals in "0.00%" and gives
// "0%", while 0.005 gives "0.0%".
QString AxisTickFormat(const QString& format, double step) {
  const QString trimmed = format.trimmed();
  if (trimmed.isEmpty() || trimmed.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
    const int d = StepDecimals(step);
    return QStringLiteral("0") + (d > 0 ? QStringLiteral(".") + QString(d, QLatin1Char('0')) : QString());
  }
  if (trimmed == QLatin1String("@")) return format;
  bool percent = false;
  (void)WithDecimals(format, 0, &percent);
  return WithDecimals(format, StepDecimals(percent ? step * 100 : step), &percent);
}

double ChartTickStep(const Workbook& wb, const Chart& chart, int intervals) {
  // Both ends start at 0, so the span includes zero even when the values lie far from it. Per cent
  // stacking runs from 0 to 1 whatever the values are.
  double lo = 0, hi = 0;
  bool any = false;
  if (chart.grouping == ChartGrouping::PercentStacked) {
    hi = 1;
    any = true;
  } else {
    // Per series, its values by position; stacked series add up at each position.
    std::vector<double> up, down;
    VisitSeriesValues(wb, chart, [&](const Sheet& sheet, int row, int col, size_t i) {
      const Value v = sheet.GetValue(row, col);
      if (v.kind != Value::Kind::Number || !std::isfinite(v.number)) return true;
      any = true;
      if (chart.grouping == ChartGrouping::Stacked) {
        // Series may differ in length, so the sums grow as positions turn up. Positive and
        // negative values stack apart: 3, -2 and 4 at one position reach up to 7 and down to -2.
        if (up.size() <= i) {
          up.resize(i + 1, 0.0);
          down.resize(i + 1, 0.0);
        }
        (v.number > 0 ? up[i] : down[i]) += v.number;
        hi = std::max(hi, up[i]);
        lo = std::min(lo, down[i]);
      } else {
        hi = std::max(hi, v.number);
        lo = std::min(lo, v.number);
      }
      return true;
    });
  }
  // Without a single number there is no scale, and 0 tells the caller so. When all numbers are
  // zero the span is taken as 1.
  if (!any) return 0;
  const double span = hi > lo ? hi - lo : std::max(1.0, std::fabs(hi));
  // A round step: 1, 2 or 5 times a power of ten, the first not finer than span / intervals.
  const double raw = span / std::max(1, intervals);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw * (1 - 1e-9)) return m * power;
  return 10 * power;
}

// Brings the names, labels and values stored in each series up to date with the cells. A reference
// that is empty, cannot be read, names a missing sheet or is too large leaves its cached part as
// it is, so charts keep their last known data.
void RefreshChartCaches(Workbook& wb) {
  // A series holds at most a sheet's rows of points; a larger range (a file's) keeps its cache.
  auto cellsOf = [&](const QString& ref, const Sheet** sheet, Range* r) {
    QString name;
    // Multiplied as qint64, because a whole sheet has 1048576 x 16384 cells, more than an int
    // holds.
    if (!SplitRef(ref, &name, r) || qint64(r->Rows()) * r->Cols() > kMaxRows) return false;
    *sheet = wb.SheetByName(name);
    return *sheet != nullptr;
  };
  for (int i = 0; i < wb.SheetCount(); ++i) {
    for (Chart& chart : wb.SheetAt(i)->Charts()) {
      for (ChartSeries& s : chart.series) {
        const Sheet* sh = nullptr;
        Range r;
        if (!s.nameRef.isEmpty() && cellsOf(s.nameRef, &sh, &r)) {
          QStringList parts;
          for (int row = r.row1; row <= r.row2; ++row)
            for (int col = r.col1; col <= r.col2; ++col) parts << sh->DisplayText(row, col);
          s.name = parts.join(QLatin1Char(' '));
        }
        Range values;
        QString valuesSheet;
        // The direction of the values settles how a category range with several rows and columns
        // is read; without a readable values range, points are taken to run down.
        const bool valuesInRow = SplitRef(s.valuesRef, &valuesSheet, &values) && values.Rows() == 1 && values.Cols() > 1;
        if (!s.categoriesRef.isEmpty() && cellsOf(s.categoriesRef, &sh, &r)) {
          // Points run along the range's length; a range of both sizes has its levels across
          // the values' direction.
          const bool pointsDown = r.Cols() == 1 || (r.Rows() > 1 && !valuesInRow);
          const int levels = pointsDown ? r.Cols() : r.Rows();
          s.categoryLevels.clear();
          for (int level = 0; level < levels; ++level) {
            QStringList labels;
            if (pointsDown)
              for (int row = r.row1; row <= r.row2; ++row) labels << sh->DisplayText(row, r.col1 + level);
            else
              for (int col = r.col1; col <= r.col2; ++col) labels << sh->DisplayText(r.row1 + level, col);
            s.categoryLevels << labels;
          }
          // The last level, the one nearest the values in the usual layout, serves as the plain
          // categories. A single level is not stored twice: categoryLevels stays empty unless
          // there are at least two.
          s.categories = s.categoryLevels.isEmpty() ? QStringList() : s.categoryLevels.last();
          if (s.categoryLevels.size() < 2) s.categoryLevels.clear();
        }
        if (!s.valuesRef.isEmpty() && cellsOf(s.valuesRef, &sh, &r)) {
          s.values.clear();
          for (int row = r.row1; row <= r.row2; ++row) {
            for (int col = r.col1; col <= r.col2; ++col) {
              const Value v = sh->GetValue(row, col);
              // A cell without a number still takes its place as NaN; leaving it out would shift
              // the later values against their categories.
              s.values.push_back(v.IsNumber() ? v.number : std::numeric_limits<double>::quiet_NaN());
            }
          }
        }
      }
    }
  }
}

}  // namespace qv::sheet
