// The number form of class bounds, one for every legend that shows value ranges.
//
// A bound is shown as text (what a legend shows and a user may edit), but every comparison
// reads it back as a number through BoundNumber, in whatever form it was made, so a comma as
// the decimal separator never turns a bound into its whole part. Texts made with grouping (the
// preference SYS NUM FORMAT) use the locale's separators; texts made without it use ".".
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace qv::classify {

struct NumberStyle {
  QLocale locale;
  bool grouped = false;
  static NumberStyle Current();  // the user's locale and preference
};

// The number a bound text stands for; nullopt when it is none. Reads the style's own form
// first, then the other form ("." decimal point, no grouping).
std::optional<double> BoundNumber(const QString& text, const NumberStyle& style);

// "#0." and `decimals` zeros.
QString GetFormatString(int decimals);

// `value` rounded to `decimals` (half away from zero) with exactly that many decimals, shown
// with the style's grouping: the bounds of the table's colour classes.
QString FormatBound(double value, int decimals, const NumberStyle& style);

// The bounds of map legend classes: with 1 or more decimals as FormatBound; with 0 the whole
// part toward minus infinity (so a class never reaches past the value it ends at).
QString FormatMapBound(double value, int decimals, const NumberStyle& style);
// The number FormatMapBound shows, without the text: what a bound becomes once written.
double MapBoundValue(double value, int decimals);

// `value` rounded to `decimals`, halves to the even neighbour (2.5 to 2, 3.5 to 4).
double RoundHalfEven(double value, int decimals);
// One unit of the last decimal: 1 with no decimals, else 10 to the power -decimals.
double StepOf(int decimals);

}  // namespace qv::classify
