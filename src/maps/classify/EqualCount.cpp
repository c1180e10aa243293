// Equal count: each class holds as many values as the others, the first ones one more when the
// values do not divide evenly. Tied values stay in the lower class, and a class whose values
// all tie with the class below starts one step above them, up to the next value present. Where
// that leaves a class empty although there are as many different values as classes, the
// classes share whole groups of tied values as evenly as they can and none is left empty.
#include <algorithm>
#include <utility>
#include <vector>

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

    std::vector<std::pair<double, qint64>> groups;  // each different value and how often
    for (const double v : inRange) {
      if (groups.empty() || groups.back().first != v) groups.push_back({v, 0});
      ++groups.back().second;
    }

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
      SetClassTexts(c, s);
      c.count = counted ? CountBetween(values, c.from, c.to) : 0;
      // A class that shows the same bounds as the one above shows its count too.
      if (i >= 2 && c.fromText == out.back().fromText && c.toText == out.back().toText)
        c.countText = out.back().countText;
      else
        c.countText = QString::number(c.count);
      out.push_back(std::move(c));
    }
    // As many different values as classes or more, yet ties left a class empty: every class
    // gets at least one of them instead.
    const bool emptyClass = std::any_of(out.begin(), out.end(), [](const LegendClass& c) { return c.count == 0; }) ||
                            std::adjacent_find(out.begin(), out.end(), [](const LegendClass& a, const LegendClass& b) {
                              return a.fromText == b.fromText && a.toText == b.toText;
                            }) != out.end();
    if (emptyClass && qint64(groups.size()) >= n) return Balanced(groups, k, values, s);
    return out;
  }

 private:
  // Class by class, the values the classes left have to share: whole groups of tied values,
  // as near the even share as they come (one group more on a tie), always at least one group
  // and never so many that a later class would be left without one.
  static std::vector<LegendClass> Balanced(const std::vector<std::pair<double, qint64>>& groups, qint64 k,
                                           const std::vector<double>& values, const ClassifySettings& s) {
    std::vector<LegendClass> out;
    const int n = s.classes;
    const double step = StepOf(s.decimals);
    size_t g = 0;
    qint64 remaining = k;
    for (int i = 1; i <= n; ++i) {
      const int left = n - i + 1;
      const double share = double(remaining) / left;
      const size_t limit = groups.size() - size_t(left - 1);
      qint64 taken = groups[g].second;
      size_t last = g++;
      while (g < limit && double(taken) < share && double(taken + groups[g].second) - share <= share - double(taken)) {
        taken += groups[g].second;
        last = g++;
      }
      remaining -= taken;
      LegendClass c;
      c.from = i == 1 ? s.min : out.back().to + step;
      c.to = i == n ? s.max : groups[last].first;
      SetClassTexts(c, s);
      c.count = CountBetween(values, c.from, c.to);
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
