// What each calculation kind takes beyond the rows chosen on the first step, typed: a kind
// declares the inputs it takes (CalcKindDecl::inputs), the wizard shows the second step those
// inputs ask for (each type names its editor) and fills them, and the kind reads its own from
// CalcInput::Own. A kind without inputs of its own (100 minus) declares none.
#pragma once

#include <QList>
#include <QString>
#include <variant>

#include "calculations/ground/LatestValues.h"

namespace qv::calc {

// The editor of the second step, which the wizard shows for the inputs a kind takes.
enum class SecondStep { None, Denominators, Weights, Factors, Levels };

// The names the new indicator is saved under.
struct CalcNames {
  QString sector, className, indicator, unit, subgroup;
};

// A composite index's weight of one chosen row, as typed, and its direction (high is good).
struct IndexWeight {
  QString weight;
  bool high = true;
};

// A unit of the source indicator and its conversion factor, as typed.
struct UnitFactorText {
  QString unit, factor;
};

// Per cent: the denominators, chosen on the second step.
struct DenominatorsInput {
  static constexpr SecondStep kSecondStep = SecondStep::Denominators;
  QList<CalcElement> denominators;
};

// The formula: as typed on the first step, over the operands offered, in the list's order.
struct FormulaInput {
  static constexpr SecondStep kSecondStep = SecondStep::None;
  QList<CalcElement> available;
  QString formula;
};

// The composite index: one weight per chosen row (second step), and the scale (Save-As step).
struct WeightsInput {
  static constexpr SecondStep kSecondStep = SecondStep::Weights;
  QList<IndexWeight> weights;
  QString scaleMin, scaleMax;
};

// The unit transformation: the new unit and one factor per unit of the data.
struct FactorsInput {
  static constexpr SecondStep kSecondStep = SecondStep::Factors;
  QString targetUnit;
  QList<UnitFactorText> factors;
};

// The subtotal: the level of the data's areas, the ten levels' boxes, and the source's sector,
// class and name, which it keeps.
struct LevelsInput {
  static constexpr SecondStep kSecondStep = SecondStep::Levels;
  int dataLevel = 0;
  QList<bool> levelTicked, levelEnabled;
  CalcNames source;
};

// The inputs of one kind: none, or one of the types above.
using KindInputs = std::variant<std::monostate, DenominatorsInput, FormulaInput, WeightsInput, FactorsInput, LevelsInput>;

// Empty inputs of type T: what a kind declares it takes (CalcKindDecl::inputs = &InputsOf<T>).
template <class T>
KindInputs InputsOf() {
  return T{};
}

// The editor of the second step that `inputs` ask for.
inline SecondStep SecondStepFor(const KindInputs& inputs) {
  return std::visit(
      []<class T>(const T&) {
        if constexpr (std::is_same_v<T, std::monostate>)
          return SecondStep::None;
        else
          return T::kSecondStep;
      },
      inputs);
}

}  // namespace qv::calc
