// The table of the calculation kinds (see KindTable.h).
#include "calculations/wizard/KindTable.h"

#include <utility>

#include "calculations/aggregate/AggregateKinds.h"
#include "calculations/ratio/RatioKinds.h"
#include "calculations/work/CalcKinds.h"
#include "core/State.h"

namespace qv::calc {

namespace {

// The maker of each declared kind (CalcKinds.h), by its calculation type.
struct KindMaker {
  int type;
  std::unique_ptr<ICalculationKind> (*make)();
};
const KindMaker kMakers[] = {
    {0, &MakePercentKind}, {1, &MakeHMinusKind},    {2, &MakeFormulaKind},
    {3, &MakeIndexKind},   {4, &MakeTransformKind}, {5, &MakeSubtotalKind},
};

// What a test put in place of the table, until ResetApp.
struct KindStandIn {
  CalculationKindLookup lookup;
};

}  // namespace

CalculationKindMaker CalculationKindFor(const QString& name) {
  if (const CalculationKindLookup& lookup = OwnedState<KindStandIn>().lookup) return lookup(name);
  for (const CalcKindDecl& kind : CalcKinds()) {
    if (name != QLatin1String(kind.name)) continue;
    for (const KindMaker& maker : kMakers)
      if (maker.type == kind.type) return maker.make;
  }
  return {};
}

void BindCalculationKinds(CalculationKindLookup lookup) { OwnedState<KindStandIn>().lookup = std::move(lookup); }

}  // namespace qv::calc
