#include "calculations/ground/CalcNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qv::calc {

namespace {

QChar DecimalChar(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

// "." notation with no grouping accepted, so "1,000" is not taken for a thousand.
const QLocale& PlainNumbers() {
  static const QLocale plain = [] {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
  }();
  return plain;
}

// The digits of |d| rounded to n decimals, halves away from zero, worked on the value's 15
// significant decimal digits (as the spreadsheet sees it), so 0.125 and 1.005 round up as
// their written form says. Returns the whole part and the n decimals.
void RoundDigits(double d, int n, QString* whole, QString* decimals) {
  // Bytes rather than QStrings: the per cent preview writes a text per area through here.
  char buf[64];
  // As printf's "%.14e" writes it (to_chars is defined so), without its format parsing.
  *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(d), std::chars_format::scientific, 14).ptr = '\0';
  const char* e = std::strchr(buf, 'e');
  std::string digits;
  for (const char* p = buf; p != e; ++p)
    if (*p != '.') digits += *p;
  int point = std::atoi(e + 1) + 1;  // digits before the decimal point
  if (d == 0) {
    digits.assign(1, '0');
    point = 1;
  }
  if (point <= 0) {
    digits.insert(0, size_t(1 - point), '0');
    point = 1;
  }
  const size_t keep = size_t(point + n);
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  const bool up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    int i = int(keep) - 1;
    for (; i >= 0; --i) {
      if (digits[size_t(i)] == '9') {
        digits[size_t(i)] = '0';
      } else {
        ++digits[size_t(i)];
        break;
      }
    }
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    }
  }
  size_t first = 0;
  while (first + 1 < size_t(point) && digits[first] == '0') ++first;
  *whole = QString::fromLatin1(digits.data() + first, qsizetype(size_t(point) - first));
  *decimals = QString::fromLatin1(digits.data() + point, qsizetype(std::min(size_t(n), digits.size() - size_t(point))));
}

QString LocaleValueText(const QVariant& value, const QLocale& locale) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      QLocale l = locale;
      l.setNumberOptions(QLocale::OmitGroupSeparator);
      return l.toString(value.toDouble(), 'g', 15);
    }
    default:
      return value.toString();
  }
}

}  // namespace

QString ConvertToDecimalPoint(QString& value, const QLocale& locale) {
  value.replace(DecimalChar(locale), QLatin1Char('.'));
  if (value.trimmed().isEmpty()) value = QStringLiteral("0");
  return value;
}

QString ConvertToDecimalPoint(QVariant& value, const QLocale& locale) {
  QString text = LocaleValueText(value, locale);
  ConvertToDecimalPoint(text, locale);
  value = text;
  return text;
}

double LeadingNumber(const QString& text) {
  // A count of decimals is mostly a few digits alone: read without a copy or the locale.
  if (!text.isEmpty() && text.size() <= 9) {
    double whole = 0;
    qsizetype i = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
      whole = whole * 10 + (text[i].unicode() - '0');
    if (i == text.size()) return whole;
  }
  QString s = text;
  s.remove(QLatin1Char(' '));
  qsizetype end = 0;
  if (end < s.size() && (s[end] == QLatin1Char('+') || s[end] == QLatin1Char('-'))) ++end;
  bool point = false;
  while (end < s.size() && (s[end].isDigit() || (!point && s[end] == QLatin1Char('.')))) {
    if (s[end] == QLatin1Char('.')) point = true;
    ++end;
  }
  // An exponent counts only with digits after it.
  if (end < s.size() && (s[end] == QLatin1Char('e') || s[end] == QLatin1Char('E'))) {
    qsizetype x = end + 1;
    if (x < s.size() && (s[x] == QLatin1Char('+') || s[x] == QLatin1Char('-'))) ++x;
    const qsizetype digits = x;
    while (x < s.size() && s[x].isDigit()) ++x;
    if (x > digits) end = x;
  }
  bool ok = false;
  const double d = PlainNumbers().toDouble(s.left(end), &ok);
  return ok ? d : 0.0;
}

QString FormatToDecimals(const QVariant& value, const QString& decimalsText, const QLocale& locale) {
  const double count = LeadingNumber(decimalsText);
  // The value's own text, written only where it is read or answered.
  const auto text = [&] { return LocaleValueText(value, QLocale::c()); };
  if (count == 0) {
    QString whole, decimals;
    const double d = LeadingNumber(text());
    RoundDigits(d, 0, &whole, &decimals);
    return (d < 0 && whole != QLatin1String("0") ? QStringLiteral("-") : QString()) + whole;
  }
  if (count < 1 || count != std::floor(count)) return text();
  const std::optional<double> d = ReadCalcNumber(value, locale);
  if (!d) return text();
  const int n = static_cast<int>(std::min(count, 30.0));
  QString whole, decimals;
  RoundDigits(*d, n, &whole, &decimals);
  const bool zero = whole == QLatin1String("0") && decimals.count(QLatin1Char('0')) == decimals.size();
  QString out = *d < 0 && !zero ? QStringLiteral("-") : QString();
  if (whole != QLatin1String("0")) out += whole;
  return out + DecimalChar(locale) + decimals;
}

std::optional<double> ReadCalcNumber(const QVariant& value, const QLocale& locale) {
  if (!value.isValid() || value.isNull()) return std::nullopt;
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
      const double d = value.toDouble();
      if (!std::isfinite(d)) return std::nullopt;
      return d;
    }
    default:
      break;
  }
  QString text = value.toString().trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  double d = PlainNumbers().toDouble(text, &ok);
  if (!ok) {
    const QChar sep = DecimalChar(locale);
    if (sep != QLatin1Char('.') && !text.contains(QLatin1Char('.'))) {
      text.replace(sep, QLatin1Char('.'));
      d = PlainNumbers().toDouble(text, &ok);
    }
  }
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

int DecimalsShown(const QString& text, const QLocale& locale) {
  const QString t = text.trimmed();
  qsizetype at = t.lastIndexOf(QLatin1Char('.'));
  if (at < 0) at = t.lastIndexOf(DecimalChar(locale));
  if (at < 0) return 0;
  int n = 0;
  for (qsizetype i = at + 1; i < t.size() && t[i].isDigit(); ++i) ++n;
  return n;
}

}  // namespace qv::calc
