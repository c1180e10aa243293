// Equal count: each class holds as many values as the others, the first ones one more when the
// values do not divide evenly; tied values stay in the lower class, and a class whose values
// all tie with the class below starts one step above them, up to the next value present.
#include <algorithm>

#include "maps/classify/ClassificationMethod.h"
#include "maps/classify/Registry.h"

namespace qv::classify {

namespace {

class EqualCount final : public ClassificationMethod {
 public:
  QString name() const override { return QStringLiteral("EqualCount"); }
  QString captionKey() const override { return QStringLiteral("Equal Count"); }

  std::vector<LegendClass> calculateBreaks(const std::vector<double>& values, const ClassifySettings& s) const override {
    std::vector<LegendClass> out;
    const int n = s.classes;
    if (n < 1) return out;
    const double step = StepOf(s.decimals);
    // The values inside the range, in order; class i ends at position end[i].
    const auto lo = std::lower_bound(values.begin(), values.end(), s.min);
    const auto hi = std::upper_bound(lo, values.end(), s.max);
    const std::vector<double> inRange(lo, hi);
    const qint64 k = qint64(inRange.size());
    const qint64 per = k / n, rem = k - n * per;
    std::vector<qint64> end(size_t(n) + 1);
    end[0] = -1;
    for (int i = 1; i <= n; ++i) end[size_t(i)] = end[size_t(i) - 1] + per + (i <= rem ? 1 : 0);

    for (int i = 1; i <= n; ++i) {
      LegendClass c;
      const bool hasValue = k > 0;
      const double v = hasValue ? inRange[size_t(end[size_t(i)])] : 0;
      bool counted = true;
      if (i == 1) {
        c.from = s.min;
        c.to = hasValue ? v : s.max;
      } else {
        const double prevTo = out.back().to;
        if (!hasValue || v <= prevTo) {
          if (prevTo == s.max) {
            c.from = c.to = s.max;
            counted = false;  // everything up to the maximum lies in the classes below
          } else {
            c.from = v + step;
            // The smallest value above the new lower bound, compared as a number.
            const auto next = std::upper_bound(values.begin(), values.end(), c.from);
            c.to = (next != values.end() && *next <= s.max) ? *next : s.max;
          }
        } else {
          c.from = prevTo + step;
          c.to = i == n ? s.max : v;
        }
      }
      c.count = counted ? CountBetween(values, c.from, c.to) : 0;
      SetClassTexts(c, s);
      // A class that shows the same bounds as the one above shows its count too.
      if (i >= 2 && c.fromText == out.back().fromText && c.toText == out.back().toText)
        c.countText = out.back().countText;
      else
        c.countText = QString::number(c.count);
      out.push_back(std::move(c));
    }
    return out;
  }
};

}  // namespace

const ClassificationMethod* EqualCountMethod() {
  static const EqualCount method;
  return &method;
}

}  // namespace qv::classify
