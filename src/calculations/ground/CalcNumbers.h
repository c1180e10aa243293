// The number conversions every calculation kind shares: a result written with the user's decimal
// separator brought to "." notation, a result formatted to the new indicator's decimals, and the
// reading of such a text (or a sheet cell) back as a number.
//
// The locale is a parameter (the user's by default), so the conversions can be checked under a
// "," locale too. Whatever the locale, what reaches a database is a number, never locale text.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace qv::calc {

// Replaces the first character of the locale's decimal separator in the value's text by "."; a
// value whose text is blank becomes "0". The caller's value is changed into that text, which is
// also returned. A number is first written as the locale writes it (no grouping).
QString ConvertToDecimalPoint(QVariant& value, const QLocale& locale = QLocale());
QString ConvertToDecimalPoint(QString& value, const QLocale& locale = QLocale());

// The value formatted to the decimals typed in `decimalsText` (the wizard's decimals box):
// 0 (or a box without a number) rounds to a whole number; n >= 1 gives exactly n decimals with
// no digit before the separator when the whole part is 0 (".50"), the locale's separator, no
// grouping; any other count returns the value's text unchanged. Halves round away from zero.
QString FormatToDecimals(const QVariant& value, const QString& decimalsText, const QLocale& locale = QLocale());

// The leading number of a text as the decimals box is read: blanks skipped, "." as the point;
// 0 when there is none.
double LeadingNumber(const QString& text);

// A value the user may have typed or a calculation formatted, read as a number: a number as it
// is; a text in "." notation or with the locale's decimal separator (".13", "12,35" under a ","
// locale); nothing for an empty value or text that is not wholly a number.
std::optional<double> ReadCalcNumber(const QVariant& value, const QLocale& locale = QLocale());

// The number of decimals a formatted result shows (digits after its separator); 0 for none.
int DecimalsShown(const QString& text, const QLocale& locale = QLocale());

}  // namespace qv::calc
