/*
 * Gives an SQLite connection the functions that Jet queries call, with VB's rules for number text,
 * rounding, trimming and formatting. RegisterJetFunctions binds the SQL names to small adapters;
 * an adapter reads its arguments through helpers such as Text, Number and IntArg, does the work
 * itself or through the vb namespace, and sets a result or an SQL error. Adapters mostly test for
 * Null first, because the number readers treat Null as a type mismatch. Scalar functions carry
 * nothing from one call to the next; aggregates keep their state in memory SQLite owns per group,
 * filled by a step function and read by a final one. Registration must come before a statement
 * using these names is prepared on the connection.
 */
#include "platform/sql/JetFunctions.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qv::sql {

namespace vb {

namespace {

// The "%.15g" text of a number whose shortest round-trip form has at most 15 significant
// digits, built from that form (far quicker to find than a rounding to 15 digits); 0 for a
// number that needs more, and for the tiniest (subnormal) numbers, whose shortest form is
// coarser than 15 digits. A normal number that close to its shortest form rounds to it at 15
// digits, so the digits are the same; only the layout is printf's: the exponent form below
// 1E-4 and from 1E+15, otherwise plain digits, never trailing zeros.
int ShortGeneral15(double value, char* out) {
  // Zero, infinities and NaN also leave here, as none of them is a normal number.
  if (std::fpclassify(value) != FP_NORMAL) return 0;
  char sci[32];
  // Without a precision argument to_chars writes the shortest text that reads back as the same
  // double: at most 17 digits, which fits both this buffer and `digits`.
  const std::to_chars_result r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[20];
  int count = 0;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  // 0.1 + 0.2 is 0.30000000000000004 in its shortest form, 17 digits, so it is left to the
  // caller's 15-digit formatter, which gives 0.3.
  if (count > 15 || p == r.ptr) return 0;
  int exponent = 0;
  // from_chars accepts a minus sign but not a plus, so a "+" after the "e" has to be stepped over.
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
  if (exponent < -4 || exponent >= 15) {
    // "d.ddde-05" is printf's exponent form already.
    const int length = static_cast<int>(r.ptr - sci);
    std::memcpy(out, sci, static_cast<size_t>(length));
    return length;
  }
  char* o = out;
  if (negative) *o++ = '-';
  if (exponent < 0) {
    *o++ = '0';
    *o++ = '.';
    // 0.00123 has the digits "123" and exponent -3: two zeros go in after "0.", giving "0.00123".
    for (int i = -1; i > exponent; --i) *o++ = '0';
    std::memcpy(o, digits, static_cast<size_t>(count));
    o += count;
  } else {
    // Places up to the units are filled with zeros once the digits run out: "12" with exponent 3
    // becomes "1200", while "125" with exponent 1 becomes "12" here and ".5" below.
    for (int i = 0; i <= exponent; ++i) *o++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
      *o++ = '.';
      std::memcpy(o, digits + exponent + 1, static_cast<size_t>(count - exponent - 1));
      o += count - exponent - 1;
    }
  }
  return static_cast<int>(o - out);
}

// The text of a number of at most four decimals and under 1E+11, as most data values are, from
// the whole number it is once scaled (0 for any other number): with the fewest decimals that
// give the number back, the digits are its shortest round-trip form, so the text is the one
// ShortGeneral15 writes. Two neighbouring numbers of four decimals are farther apart than
// a double's precision there, so the nearest whole number is the only candidate.
int FewDecimalsText(double value, char* out) {
  const double magnitude = std::fabs(value);
  // Written as a negated range so that NaN fails it too. The lower bound keeps out numbers that
  // need the exponent form; the upper one keeps the scaled number within 15 digits, since 1E+11
  // times 10000 is 1E+15.
  if (!(magnitude >= 1e-4 && magnitude < 1e11)) return 0;
  static constexpr double kScales[] = {1, 10, 100, 1000, 10000};
  // Fewest decimals first, so no trailing zeros appear. For 2.5 the scale 1 gives 2, which does
  // not read back; the scale 10 gives 25, and 25 / 10 is 2.5, so the text is "25" with the point
  // before its last digit.
  for (int decimals = 0; decimals < 5; ++decimals) {
    const double scale = kScales[decimals];
    const double scaled = std::nearbyint(magnitude * scale);
    // Division is rounded correctly, as reading the text back is: equal means it reads back.
    if (scaled / scale != magnitude) continue;
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, static_cast<quint64>(scaled));
    int count = static_cast<int>(r.ptr - digits);
    char* o = out;
    if (value < 0) *o++ = '-';
    if (count <= decimals) {
      // Under 1: "0." and the zeros before the digits.
      *o++ = '0';
      *o++ = '.';
      // 0.05 is 5 at two decimals: one digit where two are needed, so one zero is added and the
      // text is "0.05".
      for (int i = count; i < decimals; ++i) *o++ = '0';
      std::memcpy(o, digits, static_cast<size_t>(count));
      o += count;
    } else {
      std::memcpy(o, digits, static_cast<size_t>(count - decimals));
      o += count - decimals;
      if (decimals > 0) {
        *o++ = '.';
        std::memcpy(o, digits + count - decimals, static_cast<size_t>(decimals));
        o += decimals;
      }
    }
    return static_cast<int>(o - out);
  }
  return 0;
}

}  // namespace

// VB's text of a finite, non-zero number into `out` (at least 32 bytes); returns its length.
// printf's "%.15g" text switches to the exponent form exactly where VB does (exponent < -4 or
// >= 15); the 15-digit formatter gives it for the numbers the short form does not cover.
// Crosstab cells and the data view's values run this once each.
int CStrBytes(double value, char* out) {
  // The cheapest method goes first; a length of 0 means "not my kind of number" and passes the
  // value on to the next one.
  if (const int length = FewDecimalsText(value, out)) return length;
  int length = ShortGeneral15(value, out);
  if (length == 0) {
    // The general format at precision 15 follows "%.15g", trailing zeros dropped. Its longest
    // text, such as a negative number with a three-digit exponent, stays well under 31 bytes.
    const std::to_chars_result r = std::to_chars(out, out + 31, value, std::chars_format::general, 15);
    length = static_cast<int>(r.ptr - out);
  }
  for (int i = 0; i < length; ++i)
    if (out[i] == 'e') out[i] = 'E';  // "1.5e-05" -> "1.5E-05", "1e+20" -> "1E+20"
  return length;
}

// The values CStrBytes does not accept are settled before it is called: NaN and the infinities get
// Qt's text, and negative zero compares equal to 0, so it too becomes "0".
QString CStr(double value) {
  if (std::isnan(value) || std::isinf(value)) return QString::number(value);
  if (value == 0) return "0";
  char buffer[32];
  return QString::fromLatin1(buffer, CStrBytes(value, buffer));
}

// Floating-point values must go through the overload above to get VB's digits and exponent form;
// Qt's own toString would write them, and booleans, differently.
QString CStr(const QVariant& value) {
  if (value.isNull()) return QString();
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return CStr(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? "True" : "False";
    default: return value.toString();
  }
}

// Strict reading: the whole text has to be a number, or the result is empty. "1,234.5" gives
// 1234.5, "&HFF" gives 255 and "1d3" gives 1000, while "12 kg" gives nothing. Commas after the
// first digit are dropped without checking the grouping, so "1,2" reads as 12.
std::optional<double> ParseNumber(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (t.startsWith("&H", Qt::CaseInsensitive) || t.startsWith("&O", Qt::CaseInsensitive)) {
    bool ok = false;
    const qlonglong v = t.mid(2).toLongLong(&ok, t[1].toUpper() == 'H' ? 16 : 8);
    return ok ? std::optional<double>(static_cast<double>(v)) : std::nullopt;
  }
  static const QRegularExpression number(R"(^[+-]?(\d[\d,]*)?(\.\d*)?([eEdD][+-]?\d+)?$)");
  const QRegularExpressionMatch m = number.match(t);
  // The parts of the pattern are optional, so it also matches "", "+", "." and "e5". A number
  // needs a digit before the point or at least one after it; a captured "." alone has size 1 and
  // is refused.
  if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).size() < 2)) return std::nullopt;
  t.remove(',');
  t.replace('d', 'e').replace('D', 'e');
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? std::optional<double>(v) : std::nullopt;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. nearbyint obeys the thread's
// current rounding mode, so the mode is set for the one call and then put back for the code around
// it.
double RoundHalfEven(double value) {
  const int mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(mode);
  return r;
}

// Lenient counterpart of ParseNumber: it reads the number at the start of the text and ignores the
// rest. "12 kg" gives 12, "1,234" gives 1 because a comma ends the number, and "abc" gives 0.
double Val(const QString& text) {
  QString t;
  // Blanks are dropped from the middle as well as the ends, so "12 34" reads as 1234.
  for (QChar c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') t += c;
  }
  if (t.startsWith("&H", Qt::CaseInsensitive) || t.startsWith("&O", Qt::CaseInsensitive)) {
    const int base = t[1].toUpper() == 'H' ? 16 : 8;
    // The digit table is cut to the base, so reading stops at the first character that is no digit
    // there: "&HFFz" gives 255 and "&O78" gives 7.
    qsizetype end = 2;
    while (end < t.size() && QString("0123456789abcdef").left(base).contains(t[end].toLower())) ++end;
    return static_cast<double>(t.mid(2, end - 2).toLongLong(nullptr, base));
  }
  static const QRegularExpression number(R"(^[+-]?(\d*\.?\d*)([eEdD][+-]?\d+)?)");
  QString m = number.match(t).captured(0);
  m.replace('d', 'e').replace('D', 'e');
  bool ok = false;
  const double v = m.toDouble(&ok);
  if (ok) return v;
  // A number followed by an incomplete exponent ("12e"): the number alone.
  static const QRegularExpression plain(R"(^[+-]?\d*\.?\d*)");
  return plain.match(t).captured(0).toDouble();
}

namespace {

// |value| to `decimals` places, halves away from zero on the value's 15-digit decimal form
// (as VB's Format does): whole part and fraction as digit texts.
void RoundDecimal(double value, int decimals, QString* whole, QString* fraction) {
  char buffer[40];
  // One digit before the point and 14 after it make the 15 significant digits. 1.005 is stored
  // slightly below that value, yet prints here as 1.00500000000000, so at two decimals it rounds
  // up to 1.01. The sign is dropped; the callers put it back.
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  const char* e = std::strchr(buffer, 'e');
  const int exponent = std::atoi(e + 1);
  QString digits;
  for (const char* p = buffer; p < e; ++p) {
    if (*p >= '0' && *p <= '9') digits += QChar(*p);
  }
  int point = exponent + 1;  // digits before the decimal point
  // A number below 0.1 has zeros between the point and its first digit. 0.00123 has exponent -3,
  // so point is -2: two zeros go in front and the point moves to the start of the digits.
  if (point < 0) {
    digits = QString(-point, '0') + digits;
    point = 0;
  }
  // Number of digits that stay, and so also the index of the first one dropped, which alone
  // decides the rounding.
  const int keep = point + decimals;
  if (keep < digits.size()) {
    const bool up = digits[keep] >= '5';
    digits.truncate(keep);
    if (up) {
      int i = keep - 1;
      // The carry runs left through the nines: 1.96 at one decimal keeps "19", which becomes "10"
      // and then "20", read as 2.0.
      for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
      if (i >= 0) {
        digits[i] = QChar(digits[i].unicode() + 1);
      } else {
        // The carry ran past the first digit, so the whole part grows by one place: 9.99 at one
        // decimal goes from "99" to "100" with two digits before the point, 10.0. When no digit is
        // kept, as for 0.7 at no decimals, the new "1" is the whole result.
        digits.prepend('1');
        ++point;
      }
    }
  } else {
    // Places beyond the 15 known digits are filled with zeros, so a large number shows no binary
    // noise.
    digits += QString(keep - digits.size(), '0');
  }
  *whole = digits.left(point);
  *fraction = digits.mid(point, decimals);
  while (whole->size() > 1 && (*whole)[0] == '0') whole->remove(0, 1);
  // Numbers below 1 leave no digits before the point; the callers rely on getting "0" rather than
  // an empty text.
  if (whole->isEmpty()) *whole = "0";
}

// Works in two passes: the loop reads the section into digit counts, flags and literal text before
// and after the number, then the rounded digits are fitted to those counts. With `withSign` false
// the caller passes a positive value and the section supplies its own marking for negatives.
QString FormatNumberSection(double value, const QString& section, bool withSign) {
  QString prefix, suffix;
  int minWhole = 0, minDecimals = 0, maxDecimals = 0;
  bool grouping = false, percent = false, point = false, seenPlaceholder = false, seenZero = false;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    QString literal;
    if (c == '"') {
      // Quoted text is literal, even when it holds 0, # or %. Without a closing quote the rest of
      // the section is taken, and i is set so that the loop ends.
      const qsizetype end = section.indexOf('"', i + 1);
      literal = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
      i = end < 0 ? section.size() : end;
    } else if (c == '\\' && i + 1 < section.size()) {
      literal = section[++i];
    } else if (c == '0' || c == '#') {
      seenPlaceholder = true;
      if (point) {
        ++maxDecimals;
        // The last "0" after the point sets how many decimals must show: "0.0#" needs one and
        // allows two, so 1.5 stays "1.5" and 1.256 becomes "1.26".
        if (c == '0') minDecimals = maxDecimals;
      } else {
        if (c == '0') seenZero = true;
        // Placeholders count from the first "0" on: "#,##0" asks for at least one whole digit,
        // "000" for three.
        if (seenZero) ++minWhole;
      }
      continue;
    } else if (c == '.' && !point && (seenPlaceholder || section.indexOf(QRegularExpression("[0#]"), i) > 0)) {
      point = true;
      continue;
    } else if (c == ',' && seenPlaceholder && !point) {
      grouping = true;
      continue;
    } else {
      // A percent sign scales the value by 100 and is also kept as text: 0.256 under "0.0%" gives
      // "25.6%".
      if (c == '%') percent = true;
      literal = c;
    }
    (seenPlaceholder ? suffix : prefix) += literal;
  }
  QString whole, fraction;
  RoundDecimal(percent ? value * 100 : value, maxDecimals, &whole, &fraction);
  while (fraction.size() > minDecimals && fraction.endsWith('0')) fraction.chop(1);
  // A section without a "0" before the point shows no leading zero: 0.5 under "#.##" is ".5".
  if (whole == "0" && minWhole == 0) whole.clear();
  // Padding comes before grouping so that added zeros get separators too: 5 under "0,000" becomes
  // "0005" and then "0,005".
  if (whole.size() < minWhole) whole = QString(minWhole - whole.size(), '0') + whole;
  if (grouping) {
    // Going from right to left keeps the remaining positions valid after an insertion: 1234567
    // becomes "1234,567" and then "1,234,567".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, ',');
  }
  // Judged on the rounded digits, so -0.001 under "0.00" shows "0.00" and not "-0.00".
  const bool zero = !whole.contains(QRegularExpression("[1-9]")) && !fraction.contains(QRegularExpression("[1-9]"));
  const QString sign = withSign && value < 0 && !zero ? "-" : "";
  // The sign stands before the literal prefix, so -5 under "$0.00" is "-$5.00". The point stays
  // even when no decimals are left: 3 under "0.#" is "3.".
  return sign + prefix + whole + (point ? "." + fraction : QString()) + suffix;
}

// Sections are separated by semicolons: positive, negative, zero. A missing or empty one falls
// back to the first. Under "0.0;(0.0)" the value -2.5 is passed on as 2.5 and shows as "(2.5)".
// The zero section is for an exact 0; a small value that merely rounds to zero uses the section of
// its sign.
QString FormatNumber(double value, const QString& pattern) {
  const QStringList sections = pattern.split(';');
  if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
    return FormatNumberSection(-value, sections[1], false);
  if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) return FormatNumberSection(0, sections[2], false);
  return FormatNumberSection(value, sections[0], true);
}

// Dates from a converted database are ISO text, so text has to be tried as well as Qt's date
// types. A form must match the whole trimmed text. Numbers are not taken as dates, and a date
// without a time means midnight.
std::optional<QDateTime> AsDateTime(const QVariant& value) {
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
  if (value.typeId() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  const QString t = value.toString().trimmed();
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
    const QDateTime dt = QDateTime::fromString(t, f);
    if (dt.isValid()) return dt;
  }
  return std::nullopt;
}

// Reads the pattern in runs of one letter, ignoring case; the run's length chooses between the
// plain and the zero-padded form. "m" means the month unless an hour came before it: in
// "dd/mm/yyyy hh:mm" the first "mm" is the month and the second the minutes.
QString FormatDate(const QDateTime& dt, const QString& pattern) {
  QString out;
  bool afterHour = false;
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i].toLower();
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run].toLower() == c) ++run;
    auto two = [](int v) { return QString::number(v).rightJustified(2, '0'); };
    if (c == 'y') {
      // Three or more letters give the full year, fewer its last two digits: 2005 is "05" under
      // "yy".
      out += run >= 3 ? QString::number(dt.date().year()) : two(dt.date().year() % 100);
    } else if (c == 'm' && afterHour) {
      out += run >= 2 ? two(dt.time().minute()) : QString::number(dt.time().minute());
      afterHour = false;
    } else if (c == 'm') {
      out += run >= 2 ? two(dt.date().month()) : QString::number(dt.date().month());
    } else if (c == 'd') {
      out += run >= 2 ? two(dt.date().day()) : QString::number(dt.date().day());
    } else if (c == 'h') {
      out += run >= 2 ? two(dt.time().hour()) : QString::number(dt.time().hour());
      afterHour = true;
      // Leaves early to skip the reset at the end of the loop, which would make the next "m" a
      // month again.
      i += run;
      continue;
    } else if (c == 'n') {
      out += run >= 2 ? two(dt.time().minute()) : QString::number(dt.time().minute());
    } else if (c == 's') {
      out += run >= 2 ? two(dt.time().second()) : QString::number(dt.time().second());
    } else {
      // Copied from the pattern itself, not from the lower-cased `c`, so literal text keeps its
      // case.
      out += pattern.mid(i, run);
      i += run;
      continue;  // literals keep "m after an hour" meaning minutes
    }
    afterHour = false;
    i += run;
  }
  return out;
}

}  // namespace

// The order of tests decides the result: Null, then the plain forms, then number patterns, then
// dates. A value that fits none of the pattern kinds comes back as its ordinary text instead of an
// error.
QString Format(const QVariant& value, const QString& pattern) {
  if (value.isNull()) return QString();
  const QString p = pattern.trimmed();
  if (p.isEmpty() || p.compare("General Number", Qt::CaseInsensitive) == 0 || p == "@") return CStr(value);
  static const QHash<QString, QString> named = {{"fixed", "0.00"}, {"standard", "#,##0.00"}, {"percent", "0.00%"}};
  // The name is looked up trimmed and in lower case, but a pattern that is no known name is used
  // as given, with its outer spaces, which are literal text.
  const QString numberPattern = named.value(p.toLower(), pattern);
  // One "0" or "#" anywhere makes it a number pattern, and dates are then not tried. Text that is
  // no number, such as "n/a" under "0.00", is returned unchanged.
  const bool isNumberPattern = numberPattern.contains(QRegularExpression("[0#]"));
  if (isNumberPattern) {
    std::optional<double> number;
    if (value.typeId() == QMetaType::QString) {
      number = ParseNumber(value.toString());
    } else if (value.canConvert<double>()) {
      number = value.toDouble();
    }
    return number ? FormatNumber(*number, numberPattern) : CStr(value);
  }
  if (const auto dt = AsDateTime(value)) return FormatDate(*dt, pattern);
  return CStr(value);
}

}  // namespace vb

// --- SQLite glue ----------------------------------------------------------------------------

namespace {

using vb::CStr;

bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Floating-point values take VB's text and not SQLite's own, so 2.0 reads as "2" and functions
// such as Len and Mid see what VB would show. Blobs are read as UTF-8 bytes.
QString Text(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return CStr(sqlite3_value_double(v));
    case SQLITE_NULL: return QString();
    default: return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
  }
}

// Keeps the storage class visible to vb::Format, which parses text but uses numbers directly.
QVariant Variant(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<qlonglong>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return {};
    default: return Text(v);
  }
}

// Empty for Null and blobs as well as for text ParseNumber refuses, so a caller that wants Null to
// pass through must test for it first.
std::optional<double> Number(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: return vb::ParseNumber(Text(v));
    default: return std::nullopt;
  }
}

// SQLITE_TRANSIENT makes SQLite take its own copy, needed because `utf8` ends with this function.
// An empty QString gives an empty text and not Null, since constData still points to a terminator.
void ResultText(sqlite3_context* ctx, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_result_text64(ctx, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A whole number as an integer when it fits, else as a double.
void ResultWhole(sqlite3_context* ctx, double v) {
  // The limit lies a little under 2^63, about 9.22E+18, beyond which the cast would be undefined.
  // NaN fails the comparison and also goes out as a double.
  if (std::fabs(v) < 9.0e18) {
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
  } else {
    sqlite3_result_double(ctx, v);
  }
}

// SQLite copies the message, so the temporary byte array may end here; -1 tells it to read up to
// the terminator.
void Mismatch(sqlite3_context* ctx) {
  sqlite3_result_error(ctx, (QByteArray(kTypeMismatchText) + " in criteria expression.").constData(), -1);
}

void InvalidCall(sqlite3_context* ctx, const char* function) {
  sqlite3_result_error(ctx, (QByteArray("Invalid procedure call or argument: ") + function).constData(), -1);
}

// Reads a numeric argument; on failure the error is set and false returned.
bool NumberArg(sqlite3_context* ctx, sqlite3_value* v, double* out) {
  // Null has no number and ends as a type mismatch too, which is why the adapters deal with a Null
  // they accept before calling this.
  const auto n = Number(v);
  if (!n) {
    Mismatch(ctx);
    return false;
  }
  *out = *n;
  return true;
}

// A VB truth value: Null and 0 are false; numeric text counts by its number; "True"/"False".
bool Truth(sqlite3_context* ctx, sqlite3_value* v, bool* ok) {
  *ok = true;
  if (IsNull(v)) return false;
  // Numbers are tried before the words, so the text "0" is false and "2" is true. Text that is
  // neither, the empty one included, sets the error, and the caller must then leave the result
  // alone.
  if (const auto n = Number(v)) return *n != 0;
  const QString t = Text(v).trimmed();
  if (t.compare("True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare("False", Qt::CaseInsensitive) == 0) return false;
  *ok = false;
  Mismatch(ctx);
  return false;
}

// SQLite passes both branches in as values; the chosen one goes out with its type unchanged. A
// Null condition picks the last argument.
void FnIIf(sqlite3_context* ctx, int, sqlite3_value** a) {
  bool ok = false;
  const bool t = Truth(ctx, a[0], &ok);
  if (ok) sqlite3_result_value(ctx, t ? a[1] : a[2]);
}

void FnCStr(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, Text(a[0]));
}

void FnCDbl(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  double v = 0;
  if (NumberArg(ctx, a[0], &v)) sqlite3_result_double(ctx, v);
}

template <int Low, int High>
void FnRoundToInteger(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  double v = 0;
  if (!NumberArg(ctx, a[0], &v)) return;
  v = vb::RoundHalfEven(v);
  // Checked after rounding: CInt of 32767.4 is 32767, but 32767.5 rounds to 32768 and overflows.
  if (v < Low || v > High) return sqlite3_result_error(ctx, "Overflow", -1);
  sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
}

template <double (*Op)(double)>
void FnWhole(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  // Already whole, so it goes back as it is; a trip through double would lose digits above 2^53.
  if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(a[0]));
  double v = 0;
  if (NumberArg(ctx, a[0], &v)) ResultWhole(ctx, Op(v));
}

// Plain functions with one signature, as the template parameter of FnWhole requires; std::floor
// and std::trunc are overloaded. For -2.5 they differ: Floor gives -3 and Trunc gives -2.
double Floor(double v) { return std::floor(v); }
double Trunc(double v) { return std::trunc(v); }

void FnVal(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(a[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, a[0]);
  const double v = vb::Val(Text(a[0]));
  // Whole results go out as integers, so Val("12") is 12 and not 12.0; the size limit keeps the
  // cast in range.
  if (v == std::trunc(v) && std::fabs(v) < 9.0e18) return sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
  sqlite3_result_double(ctx, v);
}

// Reads a count or position argument; VB raises "invalid procedure call" below `minimum`.
bool IntArg(sqlite3_context* ctx, sqlite3_value* v, qint64 minimum, const char* function, qint64* out) {
  double d = 0;
  if (!NumberArg(ctx, v, &d)) return false;
  // Rounded before the limit is checked: a position of 0.5 becomes 0 and is refused where the
  // minimum is 1, while 1.5 becomes 2. Values above 2.0e9 are cut to 2000000000, longer than the
  // texts handled here and within range for the cast.
  d = vb::RoundHalfEven(d);
  if (d < static_cast<double>(minimum)) {
    InvalidCall(ctx, function);
    return false;
  }
  *out = d > 2.0e9 ? 2000000000 : static_cast<qint64>(d);
  return true;
}

void FnMid(sqlite3_context* ctx, int argc, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  // A length of -1 makes QString::mid take the rest of the text, which is what an omitted or Null
  // length means here. A start past the end gives an empty text.
  qint64 start = 0, length = -1;
  if (!IntArg(ctx, a[1], 1, "Mid", &start)) return;
  if (argc > 2 && !IsNull(a[2]) && !IntArg(ctx, a[2], 0, "Mid", &length)) return;
  ResultText(ctx, Text(a[0]).mid(start - 1, length));
}

void FnLen(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  // Counts UTF-16 units, so a character outside the basic plane counts as two. A number is
  // measured by its VB text.
  sqlite3_result_int64(ctx, Text(a[0]).size());
}

// InStr([start,] s1, s2 [, compare]): 1-based, 0 when absent; compare 0 is binary, else text.
void FnInStr(sqlite3_context* ctx, int argc, sqlite3_value** a) {
  qint64 start = 1;
  int first = 0;
  // With three arguments the first is the start position, so a compare mode can be given only in
  // the four-argument form. InStr(3, "abcabc", "a") searches from the third character and gives 4.
  if (argc >= 3) {
    if (IsNull(a[0])) return sqlite3_result_null(ctx);
    if (!IntArg(ctx, a[0], 1, "InStr", &start)) return;
    first = 1;
  }
  Qt::CaseSensitivity cs = Qt::CaseInsensitive;
  if (argc == 4) {
    qint64 compare = 1;
    if (!IsNull(a[3]) && !IntArg(ctx, a[3], 0, "InStr", &compare)) return;
    if (compare == 0) cs = Qt::CaseSensitive;
  }
  if (IsNull(a[first]) || IsNull(a[first + 1])) return sqlite3_result_null(ctx);
  const QString s = Text(a[first]), t = Text(a[first + 1]);
  // Also settles an empty text, where even position 1 lies past the end and the answer is 0.
  if (start > s.size()) return sqlite3_result_int64(ctx, 0);
  // indexOf counts from 0 and gives -1 when nothing is found, so adding 1 yields both VB's
  // position and its 0 for "absent".
  sqlite3_result_int64(ctx, s.indexOf(t, start - 1, cs) + 1);
}

template <bool FromLeft>
void FnSide(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  qint64 n = 0;
  // The minimum of 0 refuses negative counts; a count beyond the text's length simply gives the
  // whole text.
  if (!IntArg(ctx, a[1], 0, FromLeft ? "Left" : "Right", &n)) return;
  const QString s = Text(a[0]);
  ResultText(ctx, FromLeft ? s.left(n) : s.right(n));
}

// VB trims spaces only (not tabs or line breaks).
template <bool Leading, bool Trailing>
void FnTrim(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  const QString s = Text(a[0]);
  // Both loops stop where begin and end meet, so a text of spaces alone becomes empty.
  qsizetype begin = 0, end = s.size();
  if (Leading) {
    while (begin < end && s[begin] == ' ') ++begin;
  }
  if (Trailing) {
    while (end > begin && s[end - 1] == ' ') --end;
  }
  ResultText(ctx, s.mid(begin, end - begin));
}

template <bool Upper>
void FnCase(sqlite3_context* ctx, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  // Numbers have no case and keep their type instead of turning into text.
  if (sqlite3_value_type(a[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, a[0]);
  ResultText(ctx, Upper ? Text(a[0]).toUpper() : Text(a[0]).toLower());
}

// Replaces Null alone; 0 and the empty text pass through unchanged.
void FnNz(sqlite3_context* ctx, int argc, sqlite3_value** a) {
  if (!IsNull(a[0])) return sqlite3_result_value(ctx, a[0]);
  if (argc > 1) return sqlite3_result_value(ctx, a[1]);
  sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);  // in a query Nz gives an empty text
}

void FnIsNull(sqlite3_context* ctx, int, sqlite3_value** a) { sqlite3_result_int(ctx, IsNull(a[0]) ? 1 : 0); }

void FnFormat(sqlite3_context* ctx, int argc, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(ctx);
  // A missing or Null pattern becomes an empty one, for which vb::Format gives the value's
  // ordinary text.
  ResultText(ctx, vb::Format(Variant(a[0]), argc > 1 && !IsNull(a[1]) ? Text(a[1]) : QString()));
}

// Works on the UTF-8 bytes: it runs once per cell of a crosstab.
void FnJetConcat(sqlite3_context* ctx, int argc, sqlite3_value** a) {
  // Null adds nothing, so even a call with nothing but Nulls gives an empty text and not Null.
  QByteArray out;
  for (int i = 0; i < argc; ++i) {
    switch (sqlite3_value_type(a[i])) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER: out += QByteArray::number(sqlite3_value_int64(a[i])); break;
      case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(a[i]);
        // CStrBytes takes finite, non-zero numbers only; the rest go through CStr, which handles
        // them.
        if (std::isnan(d) || std::isinf(d) || d == 0) {
          out += CStr(d).toLatin1();
        } else {
          char buffer[32];
          out.append(buffer, vb::CStrBytes(d, buffer));
        }
        break;
      }
      default: out.append(reinterpret_cast<const char*>(sqlite3_value_text(a[i])), sqlite3_value_bytes(a[i]));
    }
  }
  sqlite3_result_text64(ctx, out.constData(), static_cast<sqlite3_uint64>(out.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// --- aggregates ---

// The value First or Last keeps for its group, in the aggregate's own memory: a number or a
// short text costs no allocation (a crosstab has about as many groups as rows).
struct PickState {
  // SQLite hands this memory out filled with zeros and runs no constructor or destructor on it. A
  // new field must therefore mean "empty" when zero, and whatever it owns has to be released in
  // PickFinal.
  int type;  // 0 until a value is kept
  // Set by the first row even when its value is Null, so First answers with that Null and does not
  // go on to a later value.
  bool seen;
  int size;  // of a text or blob
  sqlite3_int64 integer;
  double real;
  char* heap;  // a text or blob longer than `inline_`, sqlite3_malloc'd
  // Bytes allocated at `heap`; it grows but does not shrink while the group runs, so Last can
  // reuse the block for later texts.
  int capacity;
  char inline_[40];

  // The size alone tells where the bytes are, so KeepPick must use the same limit when it stores
  // them.
  const char* bytes() const { return size > static_cast<int>(sizeof inline_) ? heap : inline_; }
};

void KeepPick(PickState* s, sqlite3_value* v) {
  s->seen = true;
  s->type = sqlite3_value_type(v);
  if (s->type == SQLITE_INTEGER) {
    s->integer = sqlite3_value_int64(v);
  } else if (s->type == SQLITE_FLOAT) {
    s->real = sqlite3_value_double(v);
  } else if (s->type == SQLITE_TEXT || s->type == SQLITE_BLOB) {
    const void* from = s->type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(v)) : sqlite3_value_blob(v);
    // The length is asked for after the text or blob was fetched, since fetching may convert the
    // value. A null pointer, as for an empty blob, counts as size 0.
    const int size = from ? sqlite3_value_bytes(v) : 0;
    char* to = s->inline_;
    if (size > static_cast<int>(sizeof s->inline_)) {
      if (s->capacity < size) {
        // The old content is about to be replaced, so the block is freed and allocated anew
        // instead of being resized with a copy.
        sqlite3_free(s->heap);
        s->heap = static_cast<char*>(sqlite3_malloc(size));
        s->capacity = s->heap ? size : 0;
      }
      if (!s->heap) {
        // Out of memory: the group's value becomes Null, and `capacity` is already 0, so a later
        // row tries to allocate again.
        s->type = SQLITE_NULL;
        return;
      }
      to = s->heap;
    }
    if (size > 0) std::memcpy(to, from, static_cast<size_t>(size));
    s->size = size;
  }
}

template <bool KeepLast>
void PickStep(sqlite3_context* ctx, int, sqlite3_value** a) {
  auto* s = static_cast<PickState*>(sqlite3_aggregate_context(ctx, sizeof(PickState)));
  // First stops at its first row while Last overwrites with each one, so both depend on the order
  // in which SQLite delivers the rows.
  if (!s || (s->seen && !KeepLast)) return;
  KeepPick(s, a[0]);
}

void PickFinal(sqlite3_context* ctx) {
  // A size of 0 asks for the existing memory without creating it; the pointer is null when no row
  // was stepped, and an empty group gives Null.
  auto* s = static_cast<PickState*>(sqlite3_aggregate_context(ctx, 0));
  if (!s) return sqlite3_result_null(ctx);
  switch (s->type) {
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, s->integer); break;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, s->real); break;
    case SQLITE_TEXT:
      // SQLite must take a copy, because the bytes are in the group's memory or in the block freed
      // below.
      sqlite3_result_text64(ctx, s->bytes(), static_cast<sqlite3_uint64>(s->size), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    case SQLITE_BLOB:
      sqlite3_result_blob64(ctx, s->bytes(), static_cast<sqlite3_uint64>(s->size), SQLITE_TRANSIENT);
      break;
    default: sqlite3_result_null(ctx);
  }
  sqlite3_free(s->heap);
  s->heap = nullptr;
  s->capacity = 0;
}

struct SpreadState {
  qint64 n;
  // `m2` is the sum of squared deviations from the current mean. Like PickState, this starts as
  // zeros, which is the right state for no values.
  double mean, m2;
  bool failed;
};

void SpreadStep(sqlite3_context* ctx, int, sqlite3_value** a) {
  auto* s = static_cast<SpreadState*>(sqlite3_aggregate_context(ctx, sizeof(SpreadState)));
  // Null rows are not counted, so they change neither the mean nor the divisor. After a mismatch
  // the remaining rows are ignored.
  if (!s || IsNull(a[0]) || s->failed) return;
  const auto v = Number(a[0]);
  if (!v) {
    s->failed = true;
    return Mismatch(ctx);
  }
  // Welford's running mean and squared deviations: stable for large counts.
  ++s->n;
  // The order matters: `delta` uses the mean before this value and the last factor the mean after
  // it. For 2, 4, 6 the mean goes 2, 3, 4 and `m2` goes 0, 2, 8.
  const double delta = *v - s->mean;
  s->mean += delta / static_cast<double>(s->n);
  s->m2 += delta * (*v - s->mean);
}

template <bool Sample, bool Root>
void SpreadFinal(sqlite3_context* ctx) {
  auto* s = static_cast<SpreadState*>(sqlite3_aggregate_context(ctx, 0));
  // The sample forms divide by n - 1 and need two values; the population forms accept one and give
  // 0 for it. For 2, 4, 6 with `m2` at 8, Var is 8 / 2 = 4, StDev is 2 and VarP is about 2.67.
  const qint64 minimum = Sample ? 2 : 1;
  if (!s || s->failed || s->n < minimum) return sqlite3_result_null(ctx);
  const double variance = s->m2 / static_cast<double>(Sample ? s->n - 1 : s->n);
  sqlite3_result_double(ctx, Root ? std::sqrt(variance) : variance);
}

}  // namespace

void RegisterJetFunctions(sqlite3* db) {
  using Scalar = void (*)(sqlite3_context*, int, sqlite3_value**);
  // SQLite tells functions apart by name, ignoring case, and by argument count, so an optional
  // argument needs one row per count; -1 accepts any number. A row that matches a built-in, such
  // as one-argument Trim, replaces it on this connection.
  const struct {
    const char* name;
    int args;
    Scalar fn;
  } scalars[] = {
      {"IIf", 3, FnIIf},
      {"CStr", 1, FnCStr},
      {"CDbl", 1, FnCDbl},
      {"CInt", 1, FnRoundToInteger<-32768, 32767>},
      {"CLng", 1, FnRoundToInteger<-2147483647 - 1, 2147483647>},
      {"Int", 1, FnWhole<Floor>},
      {"Fix", 1, FnWhole<Trunc>},
      {"Val", 1, FnVal},
      {"Mid", 2, FnMid},
      {"Mid", 3, FnMid},
      {"Len", 1, FnLen},
      {"InStr", 2, FnInStr},
      {"InStr", 3, FnInStr},
      {"InStr", 4, FnInStr},
      {"Left", 2, FnSide<true>},
      {"Right", 2, FnSide<false>},
      {"Trim", 1, FnTrim<true, true>},
      {"LTrim", 1, FnTrim<true, false>},
      {"RTrim", 1, FnTrim<false, true>},
      {"UCase", 1, FnCase<true>},
      {"LCase", 1, FnCase<false>},
      {"Nz", 1, FnNz},
      {"Nz", 2, FnNz},
      {"IsNull", 1, FnIsNull},
      {"Format", 1, FnFormat},
      {"Format", 2, FnFormat},
      {"JetConcat", -1, FnJetConcat},
  };
  // SQLITE_DETERMINISTIC promises the same result for the same arguments, which lets SQLite
  // evaluate a call with constant arguments once. A function that reads the clock or other
  // changing state must not be registered with it.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  for (const auto& f : scalars)
    sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);

  using Step = void (*)(sqlite3_context*, int, sqlite3_value**);
  using Final = void (*)(sqlite3_context*);
  // The four spread functions share one step and differ in the final function alone, as First and
  // Last differ in the step alone.
  const struct {
    const char* name;
    Step step;
    Final final;
  } aggregates[] = {
      {"First", PickStep<false>, PickFinal},          {"Last", PickStep<true>, PickFinal},
      {"StDev", SpreadStep, SpreadFinal<true, true>}, {"StDevP", SpreadStep, SpreadFinal<false, true>},
      {"Var", SpreadStep, SpreadFinal<true, false>},  {"VarP", SpreadStep, SpreadFinal<false, false>},
  };
  for (const auto& g : aggregates) {
    // An aggregate is registered with a null scalar function and both a step and a final one;
    // SQLite refuses other combinations.
    sqlite3_create_function_v2(db, g.name, 1, flags, nullptr, nullptr, g.step, g.final, nullptr);
  }
}

}  // namespace qv::sql
