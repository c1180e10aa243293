// The calculation wizard's checks before a step is left forward and its formula editor's edits,
// apart from the window: plain values in (the fields as shown, the input value, the formula
// and where the caret was), plain values out (the message to show and the field to mend, the
// formula and caret afterwards), which the window only shows. The second step's own checks are
// the kinds' table's (KindSteps.h); the formula's test is StepDefaults.h's.
#pragma once

#include <QString>

#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcKindDecl.h"
#include "calculations/ground/StepDefaults.h"

namespace qv::calc {

// ---- The Save-As step -------------------------------------------------------------------------

// The field of the Save-As step a refusal points the user to.
enum class SaveAsField { None, Sector, ClassName, Indicator, Unit, Subgroup, Decimals, ScaleMin, ScaleMax };

struct SaveAsCheck {
  QString message;  // the language key of what the user is told; empty when the step passes
  SaveAsField field = SaveAsField::None;
};

// The Save-As step of `kind`, in this order: each name the step asks for given ("014"
// sector, "015" class, "016" indicator, "017" unit, "020" subgroup) and no longer than a name
// may be ("047": 48, 48, 200, 128 and 64 characters, trimmed); the decimals, and an index's
// scale, numbers ("018"); the scale's minimum not above its maximum ("105"). A kind whose
// Save-As step names nothing (the subtotal) always passes.
SaveAsCheck CheckSaveAs(const CalcKindDecl& kind, const SaveAsFields& fields);

// ---- The unit step ----------------------------------------------------------------------------

// The unit transformation's target unit when it is one of the data's units whose factor is not
// 1 (values converted and written under their own unit would change what it means): that unit
// as the grid shows it, trimmed, for the message that names it; empty when the step passes or
// the kind converts no units.
QString TargetUnitClash(const CalcKindDecl& kind, const CalcInput& input);

// ---- The formula editor -----------------------------------------------------------------------

// The formula's text and where the next insertion goes (in characters; it may lie past the end,
// and the caret then stands at the end).
struct FormulaEdit {
  QString text;
  int insertAt = 0;
};

// Operator button `index`: 0 to 6 insert " + ", " - ", " / ", " * ", " ^ ", " { ", " } " where
// the last insertion or the caret left off, and the next goes after it; 7 clears the formula.
// Another index changes nothing.
FormulaEdit InsertOperator(const FormulaEdit& formula, int index);
// The operand "{indicator  ~  subgroup}" there, set off by a blank unless the formula is empty.
FormulaEdit InsertOperand(const FormulaEdit& formula, const QString& indicator, const QString& subgroup);
// Whether the formula holds more than blanks (a line break counts), so Next may go on.
bool FormulaHasContent(const QString& formula);

}  // namespace qv::calc
