// Equal size: classes of one width from the minimum, each starting one step above the one
// below; the last class runs to the maximum, and classes past the maximum shrink onto it.
#include "core/ValueFormats.h"
#include "maps/classify/ClassificationMethod.h"
#include "maps/classify/Registry.h"

#include <QVariant>

namespace qv::classify {

namespace {

class EqualSize final : public ClassificationMethod {
 public:
  QString name() const override { return QStringLiteral("EqualSize"); }
  QString captionKey() const override { return QStringLiteral("Equal Size"); }

  std::vector<LegendClass> calculateBreaks(const std::vector<double>& values, const ClassifySettings& s) const override {
    std::vector<LegendClass> out;
    const int n = s.classes;
    if (n < 1) return out;
    double width = 0;
    if (s.max - s.min != 0) {
      const double w = (s.max - s.min) / n;
      width = (w < 1 && s.decimals == 0) ? 1 : w;
    }
    width = MapBoundValue(width, s.decimals);
    const double step = StepOf(s.decimals);
    double from = s.min;
    for (int i = 1; i <= n; ++i) {
      LegendClass c;
      const bool last = i == n;
      double upper;
      if (last || from + width > s.max) {
        if (from > s.max) from = s.max;
        upper = s.max;
      } else {
        upper = from + width;
      }
      c.from = from;
      c.to = upper;
      SetClassTexts(c, s);
      c.count = CountBetween(values, c.from, c.to);
      c.countText = GetNumberFormat(QVariant(c.count), s.style.grouped, s.style.locale);
      out.push_back(std::move(c));
      from = MapBoundValue(upper + step, s.decimals);
    }
    return out;
  }
};

}  // namespace

const ClassificationMethod* EqualSizeMethod() {
  static const EqualSize method;
  return &method;
}

}  // namespace qv::classify
