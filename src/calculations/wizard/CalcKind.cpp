#include "calculations/wizard/CalcKind.h"

#include <QMap>

namespace qv::calc {

namespace {
QMap<QString, CalculationKindMaker>& Kinds() {
  static QMap<QString, CalculationKindMaker> kinds;
  return kinds;
}
}  // namespace

QString CalculationKindName(int calcType) {
  static const char* const names[6] = {"PERCENT", "HMINUS", "FORMULA", "COMPOSITE INDEX", "TRANSFORM", "SUBTOTAL"};
  return calcType >= 0 && calcType < 6 ? QString::fromLatin1(names[calcType]) : QString();
}

void RegisterCalculationKind(const QString& name, CalculationKindMaker maker) {
  if (maker)
    Kinds().insert(name, std::move(maker));
  else
    Kinds().remove(name);
}

CalculationKindMaker CalculationKindFor(const QString& name) { return Kinds().value(name); }

void ClearCalculationKinds() { Kinds().clear(); }

}  // namespace qv::calc
