#include "calculations/wizard/CalcKind.h"

#include <QMap>

namespace qv::calc {

namespace {
struct Registry {
  QMap<QString, CalculationKindMaker> makers;
  QMap<QString, CalculationOutput> outputs;
};
Registry& Kinds() {
  static Registry kinds;
  return kinds;
}
}  // namespace

QString CalculationKindName(int calcType) {
  static const char* const names[6] = {"PERCENT", "HMINUS", "FORMULA", "COMPOSITE INDEX", "TRANSFORM", "SUBTOTAL"};
  return calcType >= 0 && calcType < 6 ? QString::fromLatin1(names[calcType]) : QString();
}

void RegisterCalculationKind(const QString& name, CalculationKindMaker maker) {
  if (maker)
    Kinds().makers.insert(name, std::move(maker));
  else
    Kinds().makers.remove(name);
}

CalculationKindMaker CalculationKindFor(const QString& name) { return Kinds().makers.value(name); }

void RegisterCalculationOutput(const QString& name, CalculationOutput output) {
  Kinds().outputs.insert(name, std::move(output));
}

CalculationOutput CalculationOutputFor(const QString& name) { return Kinds().outputs.value(name); }

void ClearCalculationKinds() {
  Kinds().makers.clear();
  Kinds().outputs.clear();
}

}  // namespace qv::calc
