/*
 * Decides whether a wizard step may be left forward and computes the formula editor's next text
 * and caret, from the arguments alone and without keeping state between calls. The checks stop at
 * their first refusal, and an empty result means the step passes. The two insert functions return
 * a FormulaEdit that the caller passes back in, so each insertion starts where the last one ended.
 */
#include "calculations/ground/StepChecks.h"

#include <QLocale>

#include "platform/sql/JetFunctions.h"

namespace qv::calc {

namespace {

// The platform's numeric test: the user's locale, or "." as the decimal separator.
bool IsNumeric(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  QLocale().toDouble(t, &ok);
  if (!ok) QLocale::c().toDouble(t, &ok);
  return ok;
}

const QString kOperandSeparator = QStringLiteral("  ~  ");

}  // namespace

SaveAsCheck CheckSaveAs(const CalcKindDecl& steps, const SaveAsFields& f) {
  if (!steps.HasSaveAs()) return {};
  struct Name {
    SaveAsField field;
    const char* emptyKey;
    // Refers to the caller's field without copying it, so the table must not outlive `f`.
    const QString& text;
    int maxLength;
    bool asked;
  };
  const Name names[] = {{SaveAsField::Sector, "014", f.sector, 48, true},
                        {SaveAsField::ClassName, "015", f.className, 48, true},
                        {SaveAsField::Indicator, "016", f.indicator, 200, true},
                        {SaveAsField::Unit, "017", f.unit, 128, !steps.unitFromTarget},
                        {SaveAsField::Subgroup, "020", f.subgroup, 64, steps.subgroupName}};
  // Table order decides which refusal is shown when several fields fail; an empty name is caught
  // before its length is measured.
  for (const Name& n : names) {
    if (!n.asked) continue;
    const QString t = n.text.trimmed();
    if (t.isEmpty()) return {QLatin1String(n.emptyKey), n.field};
    if (t.size() > n.maxLength) return {QStringLiteral("047"), n.field};
  }
  if (!IsNumeric(f.decimals)) return {QStringLiteral("018"), SaveAsField::Decimals};
  if (steps.scale) {
    if (!IsNumeric(f.scaleMin)) return {QStringLiteral("018"), SaveAsField::ScaleMin};
    if (!IsNumeric(f.scaleMax)) return {QStringLiteral("018"), SaveAsField::ScaleMax};
    // Equal bounds pass; only a minimum strictly above the maximum is refused.
    if (sql::vb::Val(f.scaleMin) > sql::vb::Val(f.scaleMax)) return {QStringLiteral("105"), SaveAsField::ScaleMax};
  }
  return {};
}

QString TargetUnitClash(const CalcKindDecl& kind, const CalcInput& input) {
  // Must come before the factors are read, since other kinds do not use them.
  if (kind.Second() != SecondStep::Factors) return {};
  const FactorsInput& factors = input.Own<FactorsInput>();
  const QString target = factors.targetUnit.trimmed();
  for (const UnitFactorText& row : factors.factors) {
    const QString unit = row.unit.trimmed();
    if (unit.compare(target, Qt::CaseInsensitive) != 0) continue;
    // Compared as a number, so "1" and "1.0" both pass; text that does not parse reads as 0 and is
    // reported as a clash.
    if (QLocale::c().toDouble(row.factor.trimmed()) == 1) continue;
    return unit;
  }
  return {};
}

FormulaEdit InsertOperator(const FormulaEdit& formula, int index) {
  static const char* const inserts[7] = {" + ", " - ", " / ", " * ", " ^ ", " { ", " } "};
  // Keeps the index inside the seven-entry table; 7 is let through for the clearing below.
  if (index < 0 || index > 7) return formula;
  if (index == 7) return {};
  const int at = qBound(0, formula.insertAt, int(formula.text.size()));
  // Each operator text is three characters long, hence the fixed step of the caret.
  return {formula.text.left(at) + QLatin1String(inserts[index]) + formula.text.mid(at), at + 3};
}

FormulaEdit InsertOperand(const FormulaEdit& formula, const QString& indicator, const QString& subgroup) {
  const int at = qBound(0, formula.insertAt, int(formula.text.size()));
  const QString operand = QStringLiteral("{") + indicator + kOperandSeparator + subgroup + QStringLiteral("} ");
  // With "A" and "B" the operand is 10 characters, and the caret moves 10 in both cases: to the
  // end in an empty formula, otherwise past the leading blank and the closing brace.
  const QString piece = formula.text.trimmed().isEmpty() ? operand : QStringLiteral(" ") + operand;
  // The next insertion goes after the operand's closing brace (in a formula that was empty,
  // after the blank that follows it).
  return {formula.text.left(at) + piece + formula.text.mid(at), at + int(indicator.size() + subgroup.size()) + 8};
}

bool FormulaHasContent(const QString& formula) {
  // Blanks only count as empty; a line break does not.
  QString f = formula;
  while (f.startsWith(QLatin1Char(' '))) f.remove(0, 1);
  while (f.endsWith(QLatin1Char(' '))) f.chop(1);
  return !f.isEmpty();
}

}  // namespace qv::calc
