// Conversions of setting texts with the rules of the settings files.
//
// A flag is "True" or "False" in any case, or a number (0 false, anything else true). Integers
// round to the nearest whole number, halves to the even neighbour, and must fit their width.
// Numbers are written with "." as decimal separator, optionally signed, with an exponent, or as
// "&H" hexadecimal / "&O" octal. Surrounding blanks are ignored. An empty or unconvertible text
// gives no value.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace qv {

std::optional<double> ToVbNumber(const QString& text);
std::optional<bool> ToVbBool(const QString& text);
std::optional<std::int16_t> ToVbInteger(const QString& text);  // 16-bit
std::optional<std::int32_t> ToVbLong(const QString& text);     // 32-bit

// "True" / "False", as flags are written back.
inline QString VbBoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace qv
