// The table of the calculation kinds (see CalcKinds.h).
#include "calculations/ground/CalcKinds.h"

#include "calculations/ground/KindSteps.h"

namespace qv::calc {

namespace {

// The lists' queries several kinds share, which the list's declarations name.
const char kIndicatorsAndSubgroups[] = "SELECT DISTINCT [Indicator], Subpop, IndicatorGId, SubpopGId FROM _Data";
const char kIndicators[] = "SELECT DISTINCT [Indicator], IndicatorGId FROM _Data";

// The declarations of the list, in its order.
const CalcKindDecl kKinds[] = {
#define QV_CALC_KIND(Id, ...) CalcKindDecl{__VA_ARGS__},
#include "calculations/ground/CalcKindList.h"
};

}  // namespace

std::span<const CalcKindDecl> CalcKinds() { return kKinds; }

const CalcKindDecl* CalcKindOfType(int calcType) {
  for (const CalcKindDecl& kind : kKinds)
    if (kind.type == calcType) return &kind;
  return nullptr;
}

const CalcKindDecl* CalcKindOfListKey(const QString& listKey) {
  for (const CalcKindDecl& kind : kKinds)
    if (listKey == QLatin1String(kind.listKey)) return &kind;
  return nullptr;
}

const CalcKindDecl& StepsOf(int calcType) {
  const CalcKindDecl* kind = CalcKindOfType(calcType);
  return kind ? *kind : kKinds[0];
}

QString CalculationKindName(int calcType) {
  const CalcKindDecl* kind = CalcKindOfType(calcType);
  return kind ? QString::fromLatin1(kind->name) : QString();
}

}  // namespace qv::calc
