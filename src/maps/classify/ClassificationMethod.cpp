/*
 * Finds classification methods by name and gives them shared helpers for a class's texts and
 * counts. A method sets a class's bounds, calls SetClassTexts to settle them, then CountBetween;
 * MissingCount works on the finished classes.
 */
#include "maps/classify/ClassificationMethod.h"

#include <algorithm>

#include "maps/classify/Registry.h"

namespace qv::classify {

namespace {

const std::vector<const ClassificationMethod*>& Methods() {
  // The order here is the order of the names in the list. The pointers lead to static objects, so
  // callers must not delete them.
  static const std::vector<const ClassificationMethod*> methods{EqualCountMethod(), EqualSizeMethod()};
  return methods;
}

}  // namespace

const ClassificationMethod* FindClassificationMethod(const QString& name) {
  for (const ClassificationMethod* m : Methods())
    if (m->name().compare(name, Qt::CaseInsensitive) == 0) return m;
  return nullptr;
}

QStringList ClassificationMethodNames() {
  QStringList names;
  for (const ClassificationMethod* m : Methods()) names << m->name();
  return names;
}

qint64 CountBetween(const std::vector<double>& v, double from, double to) {
  // Without this, reversed bounds could give a negative count.
  if (to < from) return 0;
  // For 1, 2, 2, 5 and bounds 2 to 2 the positions are 3 and 1, so the count is 2.
  return qint64(std::upper_bound(v.begin(), v.end(), to) - std::lower_bound(v.begin(), v.end(), from));
}

void SetClassTexts(LegendClass& c, const ClassifySettings& s) {
  // The bounds become the numbers their texts show: a bound reached by adding decimals
  // (0.2 + 0.1 is just above 0.3 as a double) would otherwise leave out a value it shows.
  c.from = MapBoundValue(c.from, s.decimals);
  c.to = MapBoundValue(c.to, s.decimals);
  c.fromText = FormatMapBound(c.from, s.decimals, s.style);
  c.toText = FormatMapBound(c.to, s.decimals, s.style);
  c.label = c.fromText + QStringLiteral(" - ") + c.toText;
}

qint64 MissingCount(qint64 total, const std::vector<LegendClass>& classes) {
  qint64 counted = 0;
  for (size_t i = 0; i < classes.size(); ++i) {
    // Only neighbours are compared. With a total of 10 and counts 4, 5, 5, the last two sharing
    // bounds, 9 are counted and 1 is missing.
    if (i > 0 && classes[i].from == classes[i - 1].from && classes[i].to == classes[i - 1].to) continue;
    counted += classes[i].count;
  }
  return std::max<qint64>(0, total - counted);
}

}  // namespace qv::classify
