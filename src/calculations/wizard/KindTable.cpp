// The table of the calculation kinds (see KindTable.h).
#include "calculations/wizard/KindTable.h"

#include <utility>

#include "calculations/aggregate/AggregateKinds.h"
#include "calculations/ratio/RatioKinds.h"
#include "core/State.h"

namespace qv::calc {

namespace {

struct KindEntry {
  const char* name;
  std::unique_ptr<ICalculationKind> (*make)();
};

// The six kinds, in the order of their calculation types.
const KindEntry kKinds[] = {
    {"PERCENT", &MakePercentKind},       {"HMINUS", &MakeHMinusKind},      {"FORMULA", &MakeFormulaKind},
    {"COMPOSITE INDEX", &MakeIndexKind}, {"TRANSFORM", &MakeTransformKind}, {"SUBTOTAL", &MakeSubtotalKind},
};

// What a test put in place of the table, until ResetApp.
struct KindStandIn {
  CalculationKindLookup lookup;
};

}  // namespace

CalculationKindMaker CalculationKindFor(const QString& name) {
  if (const CalculationKindLookup& lookup = OwnedState<KindStandIn>().lookup) return lookup(name);
  for (const KindEntry& kind : kKinds)
    if (name == QLatin1String(kind.name)) return kind.make;
  return {};
}

void BindCalculationKinds(CalculationKindLookup lookup) { OwnedState<KindStandIn>().lookup = std::move(lookup); }

}  // namespace qv::calc
