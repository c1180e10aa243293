// Quoting, number display and colour parts shared by every window.
#include "core/ValueFormats.h"

#include <cmath>
#include <optional>

#include "core/State.h"
#include "platform/sql/JetFunctions.h"

namespace qv {

QString CleanSQLText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  QString text = ValueText(value);
  text.replace(QLatin1Char('\''), QLatin1String("''"));
  text.remove(QChar(0));
  // Only blanks are trimmed, as the program always did; tabs and line breaks are content.
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
  while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
  return text.mid(first, last - first);
}

QString ValueText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return sql::vb::CStr(value);
}

namespace {

// The number a value's text writes and the decimals that text shows, when it is a plain decimal
// number (not in exponent form, which has no decimals to count).
struct PlainNumber {
  double number = 0;
  int decimals = 0;
};
std::optional<PlainNumber> ReadPlainNumber(const QString& s) {
  if (s.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return std::nullopt;
  const std::optional<double> parsed = sql::vb::ParseNumber(s);
  if (!parsed || !std::isfinite(*parsed)) return std::nullopt;
  // The decimals are the characters after the point, counted from the point itself: a text
  // such as ".96" (the database's '#.00' below one) has no digit before it.
  const qsizetype point = s.indexOf(QLatin1Char('.'));
  return PlainNumber{*parsed, point < 0 ? 0 : int(s.size() - point - 1)};
}

}  // namespace

QString GetNumberFormat(const QVariant& value, bool sysNumFormat, const QLocale& locale) {
  if (!value.isValid() || value.isNull()) return QString();
  const QString s = ValueText(value);
  if (!sysNumFormat) return s;
  // A text in exponent form is shown as it stands rather than as a row of zeros.
  const std::optional<PlainNumber> n = ReadPlainNumber(s);
  if (!n) return s;
  QLocale grouped = locale;
  grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(n->number, 'f', n->decimals);
}

QString GetNumberFormat(const QVariant& value) { return GetNumberFormat(value, PrefsRef().iSysNumFormat); }

QString GroupedNumberFormat(const QVariant& value, bool sysNumFormat) {
  const std::optional<PlainNumber> n =
      sysNumFormat && value.isValid() && !value.isNull() ? ReadPlainNumber(ValueText(value)) : std::nullopt;
  if (!n) return QStringLiteral("General");
  return n->decimals > 0 ? QStringLiteral("#,##0.") + QString(n->decimals, QLatin1Char('0')) : QStringLiteral("#,##0");
}

QString GroupedNumberFormat(const QVariant& value) { return GroupedNumberFormat(value, PrefsRef().iSysNumFormat); }

void SplitColor(qint32 color, int& red, int& green, int& blue) {
  red = green = blue = 0;
  const qint64 c = color;
  blue = int(c / 65536);
  green = int((c - qint64(blue) * 65536) / 256);
  red = int(c - (qint64(green) * 256 + qint64(blue) * 65536));
}

}  // namespace qv
