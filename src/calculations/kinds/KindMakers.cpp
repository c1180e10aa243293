// The makers of the calculation kinds (see KindMakers.h).
#include "calculations/kinds/KindMakers.h"

#include <utility>

#include "calculations/kinds/AggregateKinds.h"
#include "calculations/kinds/RatioKinds.h"
#include "core/State.h"

namespace qv::calc {

namespace {

struct KindMaker {
  const char* name;
  std::unique_ptr<ICalculationKind> (*make)();
};

// One line a kind: its declared name and its maker.
const KindMaker kMakers[] = {
    {"PERCENT", &MakePercentKind},
    {"HMINUS", &MakeHMinusKind},
    {"COMPOSITE INDEX", &MakeIndexKind},
    {"SUBTOTAL", &MakeSubtotalKind},
    {"TRANSFORM", &MakeTransformKind},
    {"FORMULA", &MakeFormulaKind},
};

// What a test put in place of the table's makers, until ResetApp.
struct KindStandIn {
  CalculationKindLookup lookup;
};

}  // namespace

CalculationKindMaker CalculationKindFor(const QString& name) {
  if (const CalculationKindLookup& lookup = OwnedState<KindStandIn>().lookup) return lookup(name);
  for (const KindMaker& kind : kMakers)
    if (name == QLatin1String(kind.name)) return kind.make;
  return {};
}

void BindCalculationKinds(CalculationKindLookup lookup) { OwnedState<KindStandIn>().lookup = std::move(lookup); }

}  // namespace qv::calc
