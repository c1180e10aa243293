// Text-to-value conversions with banker's rounding and range checks.
#include "core/VbConvert.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace qv {

// Returns no value for blank or unreadable text. "&H1F" gives 31 and "&O17" gives 15, while "&H"
// alone is too short for the prefix branch and fails in the decimal parse below.
std::optional<double> ToVbNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  if (t.startsWith(QLatin1Char('&')) && t.size() > 2) {
    const QChar kind = t.at(1).toUpper();
    const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (base == 0) return std::nullopt;
    bool ok = false;
    const qulonglong v = t.mid(2).toULongLong(&ok, base);
    if (!ok) return std::nullopt;
    return static_cast<double>(v);
  }
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  // Keeping NaN out matters to RoundedInRange, whose two range comparisons would both be false for
  // it and let it through to the cast.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<bool> ToVbBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  // The two words are tried first because ToVbNumber knows only numbers; "0.0" then gives false
  // and "-1" true.
  const auto n = ToVbNumber(t);
  if (!n) return std::nullopt;
  return *n != 0.0;
}

namespace {
template <typename T>
std::optional<T> RoundedInRange(const QString& text) {
  const auto n = ToVbNumber(text);
  if (!n) return std::nullopt;
  const double r = std::nearbyint(*n);  // the default rounding mode sends halves to the even neighbour
  // The range is tested after rounding: for 16 bits, 32767.4 becomes 32767 and passes, 32767.5
  // becomes 32768 and gives no value.
  if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(r);
}
}  // namespace

std::optional<std::int16_t> ToVbInteger(const QString& text) { return RoundedInRange<std::int16_t>(text); }
std::optional<std::int32_t> ToVbLong(const QString& text) { return RoundedInRange<std::int32_t>(text); }

}  // namespace qv
