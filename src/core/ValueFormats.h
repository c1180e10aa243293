// Small value helpers every window relies on to agree with the others: the quoting of a text
// for an SQL literal, the display form of numbers with thousands separators, and the parts of
// a colour value. None of them touches a database.
#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace qv {

// `value` made safe for the inside of an SQL text literal: apostrophes doubled, NUL characters
// removed, leading and trailing blanks trimmed; Null (or an invalid variant) gives "".
// Values are better bound as parameters; this remains for texts that must be literals.
QString CleanSQLText(const QVariant& value);

// The text of a value as the program shows it: numbers in their shortest form (up to 15
// significant digits, no trailing zeros, "." as the separator), texts unchanged, Null as "".
QString ValueText(const QVariant& value);

// `value` as display text with thousands grouping and as many decimals as its own text has,
// when `sysNumFormat` is on; its plain text otherwise. A value that is not a number comes
// back as its text. Grouping and decimal characters come from `locale`.
QString GetNumberFormat(const QVariant& value, bool sysNumFormat, const QLocale& locale = QLocale());
// The same with the user's preference SYS NUM FORMAT and the user's locale.
QString GetNumberFormat(const QVariant& value);

// The spreadsheet number format that shows a number cell holding `value` as GetNumberFormat
// shows `value`: "#,##0" and one "0" per decimal of its own text when `sysNumFormat` is on;
// "General" when it is off or `value` is no plain decimal number.
QString GroupedNumberFormat(const QVariant& value, bool sysNumFormat);
// The same with the user's preference SYS NUM FORMAT.
QString GroupedNumberFormat(const QVariant& value);

// Red, green and blue parts of a colour laid out as blue * 65536 + green * 256 + red.
void SplitColor(qint32 color, int& red, int& green, int& blue);

}  // namespace qv
