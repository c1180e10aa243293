// The makers of the calculation kinds (see KindMakers.h).
#include "calculations/kinds/KindMakers.h"

#include <cstddef>
#include <iterator>
#include <span>
#include <utility>

#include "calculations/ground/CalcKinds.h"
#include "core/State.h"

namespace qv::calc {

namespace {

using KindMaker = std::unique_ptr<ICalculationKind> (*)();

// The makers in the list's order, so the declaration at the same place in CalcKinds() names each.
const KindMaker kMakers[] = {
#define QV_CALC_KIND(Id, ...) &Make##Id##Kind,
#include "calculations/ground/CalcKindList.h"
};

// What a test put in place of the list's makers, until ResetApp.
struct KindStandIn {
  CalculationKindLookup lookup;
};

}  // namespace

CalculationKindMaker CalculationKindFor(const QString& name) {
  if (const CalculationKindLookup& lookup = OwnedState<KindStandIn>().lookup) return lookup(name);
  const std::span<const CalcKindDecl> kinds = CalcKinds();
  for (std::size_t i = 0; i < kinds.size() && i < std::size(kMakers); ++i)
    if (name == QLatin1String(kinds[i].name)) return kMakers[i];
  return {};
}

void BindCalculationKinds(CalculationKindLookup lookup) { OwnedState<KindStandIn>().lookup = std::move(lookup); }

}  // namespace qv::calc
