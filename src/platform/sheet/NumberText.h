// Number texts made with std::to_chars, which needs no QString per step but, unlike Qt's
// conversions, rounds a value lying exactly half-way to even: where Qt writes ...63 for
// 99999999999999.90625 in four decimals, std::to_chars writes ...62. The callers ask
// ToCharsMeetsHalf first and take Qt's conversion for such a value (they are rare: a binary
// fraction with its last digit 5 just after the cut).
#pragma once

#include <algorithm>
#include <charconv>

namespace qv::sheet {

// Whether writing `v` with `precision` digits after the point in `format` (fixed or
// scientific) cuts off exactly a half: the first digit dropped is 5 and nothing follows it.
// Twenty-five more digits settle it: a double that is not such a half differs from one by more
// than that wherever the digits kept are not all zeros.
inline bool ToCharsMeetsHalf(double v, std::chars_format format, int precision) {
  char buf[512];
  const auto written = std::to_chars(buf, buf + sizeof buf, v, format, precision + 25);
  if (written.ec != std::errc()) return true;
  const char* end = written.ptr;
  if (format == std::chars_format::scientific) end = std::find(static_cast<const char*>(buf), end, 'e');
  const char* point = std::find(static_cast<const char*>(buf), end, '.');
  if (point == end) return false;
  const char* dropped = point + 1 + precision;
  if (dropped >= end || *dropped != '5') return false;
  return std::all_of(dropped + 1, end, [](char c) { return c == '0'; });
}

// The General format's text of `v` in ASCII with "." as its decimal point, as FormatNumber
// gives it in the C locale: its length, or -1 for a value shown with an exponent (infinities
// too), which the caller writes through QString.
int GeneralNumberChars(double v, char* buf);
// The text of `v` in the fixed format of `decimals` decimals (0 to 20, no grouping), rounded as
// ROUND rounds, in ASCII with "." as its decimal point and no sign on a zero: its length, or -1
// where the caller must take FormatNumber's general path (a value too large, not finite).
int FixedNumberChars(double v, int decimals, char* buf);

}  // namespace qv::sheet
