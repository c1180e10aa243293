/*
 * Rounds class bounds, turns them into text and reads such text back as numbers. The Format
 * functions round first and pass the result to Shown, which fixes the decimals and applies the
 * grouping. BoundNumber goes the other way, and MapBoundValue gives the number behind a map
 * bound's text.
 */
#include "maps/classify/BoundFormat.h"

#include "core/State.h"
#include "core/ValueFormats.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace qv::classify {

namespace {

double RoundHalfAway(double value, int decimals) {
  const double p = std::pow(10.0, std::max(decimals, 0));
  return std::round(value * p) / p;
}

QString Shown(double r, int decimals, const NumberStyle& style) {
  // Fixed notation keeps trailing zeros: 1.5 with 2 decimals is handed on as "1.50".
  if (r == 0) r = 0;  // no "-0"
  return GetNumberFormat(QVariant(QString::number(r, 'f', std::max(decimals, 0))), style.grouped, style.locale);
}

}  // namespace

NumberStyle NumberStyle::Current() { return NumberStyle{QLocale(), PrefsRef().iSysNumFormat}; }

std::optional<double> BoundNumber(const QString& text, const NumberStyle& style) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const QLocale c = QLocale::c();
  // The option is cleared on a copy, so group separators are accepted even where the caller's
  // locale rejects them.
  QLocale grouped = style.locale;
  grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::RejectGroupSeparator);
  // The order decides ambiguous text: with a German locale "1.234" is 1234 in the grouped style
  // but 1.234 otherwise. Infinity and NaN count as no number.
  double v = style.grouped ? grouped.toDouble(t, &ok) : c.toDouble(t, &ok);
  if (ok && std::isfinite(v)) return v;
  v = style.grouped ? c.toDouble(t, &ok) : grouped.toDouble(t, &ok);
  if (ok && std::isfinite(v)) return v;
  return std::nullopt;
}

QString GetFormatString(int decimals) {
  return QStringLiteral("#0.") + QString(std::max(decimals, 0), QLatin1Char('0'));
}

QString FormatBound(double value, int decimals, const NumberStyle& style) {
  return Shown(RoundHalfAway(value, decimals), decimals, style);
}

double MapBoundValue(double value, int decimals) {
  // Floor, not truncation: 7.9 gives 7 and -1.2 gives -2.
  if (decimals <= 0) return std::floor(value);
  // Rounded through the decimal text, so 2.675 becomes what its text says rather than what
  // its binary neighbour would give.
  const double r = RoundHalfAway(value, decimals);
  return QString::number(r, 'f', decimals).toDouble();
}

QString FormatMapBound(double value, int decimals, const NumberStyle& style) {
  return Shown(MapBoundValue(value, decimals), std::max(decimals, 0), style);
}

double RoundHalfEven(double value, int decimals) {
  const double p = std::pow(10.0, std::max(decimals, 0));
  const double x = value * p;
  const double f = std::floor(x);
  const double diff = x - f;
  double r;
  // The tolerance catches halves that binary storage misses: 1.015 * 100 is just below 101.5, yet
  // counts as a tie and goes to 102, giving 1.02.
  if (std::fabs(diff - 0.5) < 1e-9)
    r = std::fmod(f, 2.0) == 0 ? f : f + 1;
  else
    r = std::round(x);
  return r / p;
}

double StepOf(int decimals) { return decimals <= 0 ? 1.0 : std::pow(10.0, -decimals); }

}  // namespace qv::classify
