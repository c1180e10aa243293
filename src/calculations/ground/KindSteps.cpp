#include "calculations/ground/KindSteps.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

#include "platform/sql/JetFunctions.h"

namespace qv::calc {

namespace {

// A weight's leading number (as Val reads it: blanks left out, digits with one ".") exactly, in
// units of 10^-18: digits beyond the 18th decimal round half up. A number written with an
// exponent, which the weight editor cannot type, is taken through its double value.
__int128 ExactWeight(const QString& text) {
  constexpr int kPlaces = 18;
  QString t;
  for (const QChar c : text)
    if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) t += c;
  static const QRegularExpression number(QStringLiteral(R"(^([+-]?)(\d*)(?:\.(\d*))?([eEdD][+-]?\d+)?)"));
  const QRegularExpressionMatch m = number.match(t);
  __int128 scale = 1;
  for (int i = 0; i < kPlaces; ++i) scale *= 10;
  const QString whole = m.captured(2), fraction = m.captured(3);
  if (!m.captured(4).isEmpty() || whole.size() > 19)
    return static_cast<__int128>(static_cast<long double>(sql::vb::Val(text)) * static_cast<long double>(scale));
  __int128 value = 0;
  for (const QChar c : whole) value = value * 10 + (c.unicode() - '0');
  value *= scale;
  __int128 place = scale;
  for (int i = 0; i < fraction.size() && i <= kPlaces; ++i) {
    const int digit = fraction[i].unicode() - '0';
    if (i == kPlaces) {
      if (digit >= 5) value += 1;
    } else {
      place /= 10;
      value += place * digit;
    }
  }
  return m.captured(1) == QLatin1String("-") ? -value : value;
}

}  // namespace

bool WeightsMakeHundred(const QStringList& weights) {
  __int128 sum = 0;
  for (const QString& w : weights) sum += ExactWeight(w);
  __int128 hundred = 100;
  for (int i = 0; i < 18; ++i) hundred *= 10;
  return sum == hundred;
}

StepCheck CheckSecondStep(const CalcKindDecl& kind, const CalcInput& input) {
  return kind.checkSecond ? kind.checkSecond(input) : StepCheck();
}

StepCheck CheckWeights(const CalcInput& input) {
  StepCheck check;
  QStringList weights;
  const QList<IndexWeight>& typed = input.Own<WeightsInput>().weights;
  for (int r = 0; r < typed.size(); ++r) {
    check.row = r;
    if (typed[r].weight.trimmed().isEmpty()) {
      check.message = QStringLiteral("102");
      check.focus = StepCheck::Focus::Weights;
      return check;
    }
    weights << typed[r].weight;
  }
  if (!WeightsMakeHundred(weights)) {
    check.message = QStringLiteral("104");
    check.focus = StepCheck::Focus::Weights;
  }
  return check;
}

StepCheck CheckFactors(const CalcInput& input) {
  StepCheck check;
  const FactorsInput& factors = input.Own<FactorsInput>();
  if (factors.targetUnit.trimmed().isEmpty()) {
    check.message = QStringLiteral("110");
    check.focus = StepCheck::Focus::TargetUnit;
    return check;
  }
  // A factor is a whole number text, "." its only decimal separator, and not 0; it reaches
  // the calculation as that number, never as text. A text that is no number is told so,
  // not asked to be other than 0.
  for (const UnitFactorText& f : factors.factors) {
    bool number = false;
    const double factor = QLocale::c().toDouble(f.factor.trimmed(), &number);
    if (!number || !std::isfinite(factor)) {
      check.message = QStringLiteral("CALC FACTOR NOT NUMBER");
      return check;
    }
    if (factor == 0) {
      check.message = QStringLiteral("111");
      return check;
    }
  }
  return check;
}

StepCheck CheckLevels(const CalcInput& input) {
  StepCheck check;
  for (const bool ticked : input.Own<LevelsInput>().levelTicked)
    if (ticked) return check;
  check.message = QStringLiteral("106");
  return check;
}

}  // namespace qv::calc
