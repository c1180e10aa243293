/*
 * Turns a calculation type into its name by array position.
 */
#include "calculations/wizard/CalcKind.h"

namespace qv::calc {

QString CalculationKindName(int calcType) {
  static const char* const names[6] = {"PERCENT", "HMINUS", "FORMULA", "COMPOSITE INDEX", "TRANSFORM", "SUBTOTAL"};
  // The range is tested before indexing, so 6 gives an empty string.
  return calcType >= 0 && calcType < 6 ? QString::fromLatin1(names[calcType]) : QString();
}

}  // namespace qv::calc
