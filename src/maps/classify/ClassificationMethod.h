// Classification methods: each divides a range of values into classes and counts the values of
// each class. One small class per method behind ClassificationMethod, found by name, so adding a
// method touches one file and the registry line that names it.
//
// Bounds are shown in the map's number form (FormatMapBound); a class's `from` and `to` are the
// numbers its texts stand for, and `count` the values between them, both ends included. The
// values come sorted ascending and hold every value of the theme, inside the range or not.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "maps/classify/BoundFormat.h"

namespace qv::classify {

struct ClassifySettings {
  double min = 0;        // already rounded to `decimals`
  double max = 0;
  int classes = 4;       // N
  int decimals = 0;      // D
  NumberStyle style;
};

struct LegendClass {
  double from = 0, to = 0;
  qint64 count = 0;
  QString label, fromText, toText, countText;
};

class ClassificationMethod {
 public:
  virtual ~ClassificationMethod() = default;
  virtual QString name() const = 0;
  // The language text key of the method's caption in the user's list.
  virtual QString captionKey() const = 0;
  // N classes, lowest first; none for N below 1.
  virtual std::vector<LegendClass> calculateBreaks(const std::vector<double>& sortedValues,
                                                   const ClassifySettings& s) const = 0;
};

// The method of that name ("EqualCount", "EqualSize"); null for an unknown name.
const ClassificationMethod* FindClassificationMethod(const QString& name);
// The names of the methods, in the order the user's list shows them.
QStringList ClassificationMethodNames();

// Values between two bounds, both included, of an ascending list.
qint64 CountBetween(const std::vector<double>& sortedValues, double from, double to);
// The class's texts from its numbers: label "from - to", both bounds in the map's form; the
// numbers become those the texts show, so count after this.
void SetClassTexts(LegendClass& c, const ClassifySettings& s);

// The areas a legend leaves out: `total` less the counts of the classes, a class counted only
// when its bounds differ from the class above (so repeated classes count once); never below 0.
qint64 MissingCount(qint64 total, const std::vector<LegendClass>& classes);

}  // namespace qv::classify
