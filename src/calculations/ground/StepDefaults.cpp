#include "calculations/ground/StepDefaults.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calculations/ground/IndexSubgroup.h"
#include "calculations/ground/LatestValues.h"
#include "core/Language.h"
#include "platform/sheet/Formula.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::calc {

namespace {

QString Shown(const ShownText& shown, const QString& text) { return shown ? shown(text) : text; }

// The classification of the indicator's rows of _Data: sector, class and the named columns.
const char* const kClassifiedData =
    " FROM _Data AS D INNER JOIN Indicator_Sector AS I_S ON D.IndicatorGId = I_S.IndicatorGId"
    " INNER JOIN SectorLabel2 AS S2 ON I_S.SectorLabel2GId = S2.SectorLabel2GId"
    " INNER JOIN Sector AS S ON S2.SectorLabel2GId = S.SectorLabel2GId"
    " INNER JOIN SectorLabel1 AS S1 ON S1.SectorLabel1GId = S.SectorLabel1GId WHERE D.[Indicator] = ?";

void DefaultNumbers(SaveAsFields& f) {
  if (f.decimals.trimmed().isEmpty()) f.decimals = QStringLiteral("0");
  if (f.scaleMin.trimmed().isEmpty()) f.scaleMin = QStringLiteral("0");
  if (f.scaleMax.trimmed().isEmpty()) f.scaleMax = QStringLiteral("100");
}

// A name kept within `longest` characters, cut with "..." where it is longer.
QString FitName(const QString& name, int longest) {
  return name.size() <= longest ? name : name.left(longest - 3) + QStringLiteral("...");
}

// The indicators of `rows`, each once: one alone, several "(a + b)".
QString IndicatorTerm(const QList<CalcElement>& rows) {
  QStringList names;
  for (const CalcElement& e : rows)
    if (const QString n = e.indicator.trimmed(); !n.isEmpty() && !names.contains(n, Qt::CaseInsensitive)) names << n;
  if (names.size() <= 1) return names.value(0);
  return QStringLiteral("(") + names.join(QStringLiteral(" + ")) + QStringLiteral(")");
}

// The formula as it reads with each operand named by `named`: operators spaced, a sign beside
// what it signs.
QString ReadFormula(const sheet::OperandFormula& f, const QStringList& named) {
  static const QRegularExpression spaced(QStringLiteral("\\s*([-+*/^])\\s*"));
  QString text = f.SheetFormula(named);
  text.replace(spaced, QStringLiteral(" \\1 "));
  static const QRegularExpression sign(QStringLiteral("(^|\\() - "));
  text.replace(sign, QStringLiteral("\\1-"));
  text = text.simplified();
  text.replace(QStringLiteral("( "), QStringLiteral("(")).replace(QStringLiteral(" )"), QStringLiteral(")"));
  return text;
}

constexpr int kLongestIndicator = 200;

}  // namespace

QString SuggestedIndicatorName(const CalcKindDecl& kind, const QList<CalcElement>& selected,
                               const QList<CalcElement>& denominators) {
  const QString numerator = IndicatorTerm(selected);
  if (numerator.isEmpty()) return QString();
  const QString pattern = QLatin1String(kind.suggestedName);
  QString name = numerator;
  if (pattern.contains(QStringLiteral("%2"))) {
    const QString denominator = IndicatorTerm(denominators);
    if (!denominator.isEmpty()) name = pattern.arg(numerator, denominator);
  } else {
    name = pattern.arg(numerator);
  }
  return FitName(name, kLongestIndicator);
}

QString AppendToName(const QString& name, const QString& list) {
  if (list.trimmed().isEmpty()) return name;
  // Whole names: "Male" is not in "[Female] + [Urban]".
  if (list.startsWith(QLatin1Char('[')) ? list.contains(QStringLiteral("[") + name + QStringLiteral("]")) : list == name)
    return list;
  const QString head = list.startsWith(QLatin1Char('[')) ? list : QStringLiteral("[") + list + QStringLiteral("]");
  return head + QStringLiteral(" + [") + name + QStringLiteral("]");
}

QString FitSubgroupName(const QString& list) {
  constexpr int kLongest = 64;
  if (list.size() <= kLongest) return list;
  const QString more = QStringLiteral(" + ...");
  const QStringList names = list.split(QStringLiteral(" + "));
  QString kept;
  for (const QString& name : names) {
    const QString next = kept.isEmpty() ? name : kept + QStringLiteral(" + ") + name;
    if (next.size() + more.size() > kLongest) break;
    kept = next;
  }
  // A first name longer than the limit itself is cut, so the suggestion always passes.
  if (kept.isEmpty()) return list.left(kLongest - 3) + QStringLiteral("...");
  return kept + more;
}

SaveAsFields SaveAsDefaults(sql::Connection& cn, const CalcKindDecl& kind, const QList<CalcElement>& selected,
                            bool withSubgroups,
                            const SaveAsFields& current, CalcSource* source, const ShownText& shown,
                            const QList<CalcElement>& denominators, const std::function<void(int, int)>& step) {
  SaveAsFields f = current;
  DefaultNumbers(f);
  // The source indicator: a new one brings its own sector, class and name.
  const QString first = selected.isEmpty() ? QString() : selected.first().indicator.trimmed();
  const bool changed = first.compare(source->indicator, Qt::CaseInsensitive) != 0;
  if (changed) source->indicator = first;
  if (withSubgroups && !selected.isEmpty() &&
      selected.first().subgroup.trimmed().compare(source->subgroup, Qt::CaseInsensitive) != 0)
    source->subgroup = selected.first().subgroup.trimmed();
  if (changed) {
    sql::Recordset rs = cn.Query(
        QStringLiteral("SELECT S1.SectorLabel1, S2.SectorLabel2, D.TimePeriod, D.Source") + QLatin1String(kClassifiedData),
        {source->indicator});
    if (rs.IsOpen() && !rs.Eof()) {
      f.sector = Shown(shown, rs.Value(0).toString());
      f.className = Shown(shown, rs.Value(1).toString());
    }
  }
  const bool index = kind.Second() == SecondStep::Weights;
  if (index) {
    if (f.indicator.trimmed().isEmpty()) f.indicator = GetString(QStringLiteral("LOG_INDEX"));
    if (f.unit.trimmed().isEmpty()) f.unit = GetString(QStringLiteral("LOG_INDEX"));
  } else {
    // A name the user typed stays while the source does; the suggestion follows the choices.
    const QString suggested = SuggestedIndicatorName(kind, selected, denominators);
    const QString shownName = f.indicator.trimmed();
    if (changed || shownName.isEmpty() || shownName == source->suggested) f.indicator = suggested;
    source->suggested = suggested;
    if (f.unit.trimmed().isEmpty()) f.unit = GetString(QStringLiteral("PERCENT"));
  }
  // The subgroup: those of the chosen rows, or for an index without them, the one each indicator
  // stands for in the index.
  QString list;
  if (withSubgroups) {
    for (const CalcElement& e : selected) list = AppendToName(e.subgroup, list);
  } else if (index) {
    for (int k = 0; k < selected.size(); ++k) {
      if (const QString subgroup = IndexSubgroup(cn, selected[k].indicator); !subgroup.isEmpty())
        list = AppendToName(Shown(shown, subgroup), list);
      if (step) step(k + 1, int(selected.size()));
    }
  }
  f.subgroup = FitSubgroupName(list.trimmed().isEmpty() ? source->subgroup : list);
  return f;
}

QString FormulaSubgroup(const QString& formula) {
  const qv::Result<sheet::OperandFormula> parsed = sheet::OperandFormula::Parse(formula.trimmed());
  if (!parsed.ok() || parsed.value().Operands().isEmpty()) return QString();
  const sheet::OperandFormula& f = parsed.value();
  QStringList subgroups, named, atoms;
  for (const sheet::OperandFormula::Operand& o : f.Operands()) {
    if (!subgroups.contains(o.subgroup)) subgroups << o.subgroup;
    named << QStringLiteral("[") + o.subgroup + QStringLiteral("]");
    atoms << QStringLiteral("x");
  }
  if (subgroups.size() == 1) return subgroups.first();
  // A sum of operands and nothing else lists its subgroups, each once.
  QString shape = f.SheetFormula(atoms);
  shape.remove(QLatin1Char(' '));
  static const QRegularExpression sum(QStringLiteral("^x(\\+x)*$"));
  if (sum.match(shape).hasMatch()) {
    QString list;
    for (const QString& s : subgroups) list = AppendToName(s, list);
    return list;
  }
  // Anything else reads as the formula does, its operators and numbers kept.
  return ReadFormula(f, named);
}

QString FormulaIndicatorName(const QString& formula) {
  const qv::Result<sheet::OperandFormula> parsed = sheet::OperandFormula::Parse(formula.trimmed());
  if (!parsed.ok() || parsed.value().Operands().isEmpty()) return QString();
  const sheet::OperandFormula& f = parsed.value();
  QStringList named;
  for (const sheet::OperandFormula::Operand& o : f.Operands()) {
    if (o.subgroup.compare(f.Operands().first().subgroup, Qt::CaseInsensitive) != 0) return QString();
    named << QStringLiteral("[") + o.indicator + QStringLiteral("]");
  }
  return FitName(ReadFormula(f, named), kLongestIndicator);
}

namespace {

// The formula's shape with each operand an "x", blanks and brackets left out: enough to tell a
// sum of operands or one operand scaled by numbers from anything else.
QString FormulaShape(const sheet::OperandFormula& f) {
  QString shape = f.SheetFormula(QStringList(f.Operands().size(), QStringLiteral("x")));
  static const QRegularExpression unwritten(QStringLiteral("[\\s()]"));
  return shape.remove(unwritten);
}

// The decimals a value's shortest text has, at twelve significant digits (so the noise of
// binary arithmetic does not count): 91.3 has 1, 1200 and 0 none.
int DecimalsOf(double value) {
  if (value == 0 || !std::isfinite(value)) return 0;
  const QString text = QString::number(std::fabs(value), 'e', 11);
  QString digits = text.section(QLatin1Char('e'), 0, 0);
  digits.remove(QLatin1Char('.'));
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
  return std::max(0, int(digits.size()) - 1 - text.section(QLatin1Char('e'), 1).toInt());
}

// The latest value of each operand in each area, as the preview reads them: one vector per
// area, in the operands' order, an operand the area lacks counting 0.
qv::Error FormulaAreaValues(sql::Connection& cn, const sheet::OperandFormula& f, QList<std::vector<double>>* areas) {
  QList<CalcElement> elements;
  for (const sheet::OperandFormula::Operand& o : f.Operands()) elements.append({o.indicator, o.subgroup});
  const QString prefix = QStringLiteral("FormulaTemp");
  qv::Error e = CreateDistinctTempTables(cn, elements, prefix, QStringLiteral("Formula"));
  QVariantList params;
  const QString where = ElementCondition(QStringLiteral("FT"), elements, &params);
  sql::Recordset rs =
      e.ok() ? cn.Query(QStringLiteral("SELECT FT.AreaId, FT.[Indicator], FT.Subpop, Sum(FT.DataValue) FROM "
                                       "FormulaTempNew2 FT WHERE %1 GROUP BY FT.AreaId, FT.[Indicator], "
                                       "FT.Subpop ORDER BY FT.AreaId")
                            .arg(where),
                        params)
             : sql::Recordset();
  if (e.ok() && !rs.IsOpen()) e = cn.LastError();
  DropCalcTempTables(cn, prefix);
  QString area;
  for (; e.ok() && rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    if (areas->isEmpty() || rs.Value(0).toString() != area) {
      area = rs.Value(0).toString();
      areas->append(std::vector<double>(size_t(elements.size()), 0.0));
    }
    const int k = f.IndexOf(rs.Value(1).toString(), rs.Value(2).toString());
    if (k >= 0 && !rs.Value(3).isNull()) areas->last()[size_t(k)] = rs.Value(3).toDouble();
  }
  return e;
}

// The unit of the formula's result: the operands' one unit where the formula only adds and
// subtracts them or scales one operand by numbers; otherwise the formula read with each
// operand as its "[unit]" (the units of an operand with several joined by ", "), so a rate
// of two series never carries the unit of one. Empty when an operand has no unit in _Data.
QString FormulaUnit(sql::Connection& cn, const sheet::OperandFormula& f) {
  QStringList named, distinct;
  bool several = false;
  for (const sheet::OperandFormula::Operand& o : f.Operands()) {
    QStringList units;
    sql::Recordset rs = cn.Query(
        QStringLiteral("SELECT DISTINCT TRIM([Unit]) FROM _Data WHERE [Indicator] = ? AND Subpop = ? ORDER BY 1"),
        {o.indicator, o.subgroup});
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
      if (const QString u = rs.Value(0).toString(); !u.isEmpty() && !units.contains(u, Qt::CaseInsensitive)) units << u;
    if (units.isEmpty()) return QString();
    const QString unit = units.join(QStringLiteral(", "));
    named << QStringLiteral("[") + unit + QStringLiteral("]");
    several = several || units.size() > 1;
    if (!distinct.contains(unit, Qt::CaseInsensitive)) distinct << unit;
  }
  if (!several && distinct.size() == 1) {
    static const QRegularExpression sum(QStringLiteral("^[-+]?x([-+][-+]?x)*$"));
    static const QRegularExpression scaled(
        QStringLiteral("^[-+]?(N\\*[-+]?)*x([*/][-+]?N)*$")
            .replace(QLatin1Char('N'), QStringLiteral("(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?")));
    const QString shape = FormulaShape(f);
    if (sum.match(shape).hasMatch() || scaled.match(shape).hasMatch()) return distinct.first();
  }
  constexpr int kLongestUnit = 128;
  return FitName(ReadFormula(f, named), kLongestUnit);
}

// The decimals the formula's results need: the most the operands' values have, raised until
// the smallest result shows two significant digits (a ratio of 685 to 6083 reads "0.11", not
// "0"), though never beyond what a result needs to be shown whole (a difference of whole
// numbers stays whole). Empty where the data cannot be read or give no result.
QString FormulaDecimals(sql::Connection& cn, const sheet::OperandFormula& f) {
  QList<std::vector<double>> areas;
  if (!FormulaAreaValues(cn, f, &areas).ok()) return QString();
  constexpr int kMostDecimals = 6;
  int decimals = 0;
  bool computed = false;
  for (const std::vector<double>& values : areas) {
    for (double v : values) decimals = std::max(decimals, DecimalsOf(v));
    double out = 0;
    if (!f.Evaluate(values, &out).ok()) continue;
    computed = true;
    if (out == 0) continue;
    const int twoDigits = 1 - int(std::floor(std::log10(std::fabs(out))));
    decimals = std::max(decimals, std::min(twoDigits, DecimalsOf(out)));
  }
  if (!computed) return QString();
  return QString::number(std::min(decimals, kMostDecimals));
}

}  // namespace

SaveAsFields FormulaSaveAsDefaults(sql::Connection& cn, const QString& formula, const QList<CalcElement>& available,
                                   const SaveAsFields& current, CalcSource* source, const ShownText& shown) {
  SaveAsFields f = current;
  if (source->indicator.trimmed().isEmpty() && !available.isEmpty()) *source = {available.first().indicator, available.first().subgroup, QString()};
  const qv::Result<sheet::OperandFormula> parsed = sheet::OperandFormula::Parse(formula.trimmed());
  const bool reads = parsed.ok() && !parsed.value().Operands().isEmpty();
  // The first term's indicator gives sector and class; name and unit say what the formula
  // computes. All four are made again, whatever was typed before.
  sql::Recordset rs = cn.Query(QStringLiteral("SELECT S1.SectorLabel1, S2.SectorLabel2, D.Subpop, D.Source, "
                                              "D.Unit, D.TimePeriod") +
                                   QLatin1String(kClassifiedData) + QStringLiteral(" AND D.Subpop = ?"),
                               {source->indicator, source->subgroup});
  if (rs.IsOpen() && !rs.Eof()) {
    f.sector = Shown(shown, rs.Value(0).toString());
    f.className = Shown(shown, rs.Value(1).toString());
    const QString named = FormulaIndicatorName(formula);
    f.indicator = named.isEmpty() ? source->indicator : named;
    const QString unit = reads ? FormulaUnit(cn, parsed.value()) : QString();
    f.unit = unit.isEmpty() ? rs.Value(4).toString() : unit;
  }
  const QString subgroup = FormulaSubgroup(formula);
  f.subgroup = FitSubgroupName(subgroup.trimmed().isEmpty() ? source->subgroup : subgroup);
  if (f.decimals.trimmed().isEmpty()) {
    const QString decimals = reads ? FormulaDecimals(cn, parsed.value()) : QString();
    f.decimals = decimals.isEmpty() ? QStringLiteral("0") : decimals;
  }
  return f;
}

QList<int> DefaultWeights(int n) {
  QList<int> weights;
  if (n <= 0) return weights;
  int w = static_cast<int>(std::nearbyint(100.0 / n));
  if (w * (n - 1) > 100) w = 100 / n;
  for (int i = 0; i < n - 1; ++i) weights << w;
  weights << 100 - w * (n - 1);
  return weights;
}

QList<WeightRow> IndexWeightRows(const QList<CalcElement>& selected, bool withSubgroups) {
  QList<WeightRow> rows;
  const QList<int> weights = DefaultWeights(int(selected.size()));
  for (qsizetype r = 0; r < selected.size(); ++r) {
    const CalcElement& e = selected[r];
    rows.append({withSubgroups ? e.indicator.trimmed() + QStringLiteral(" ~ ") + e.subgroup.trimmed() : e.indicator.trimmed(),
                 weights[r]});
  }
  return rows;
}

QStringList SourceUnits(sql::Connection& cn, const QString& indicator, const ShownText& shown) {
  QStringList units;
  sql::Recordset rs = cn.Query(QStringLiteral("SELECT DISTINCT [Unit] FROM _Data WHERE [Indicator] = ?"), {indicator});
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) units << Shown(shown, rs.Value(0).toString());
  return units;
}

SubtotalLevels SubtotalLevelsFor(sql::Connection& cn, const QString& indicator, const QString& previous,
                                 const QList<bool>& ticked, int shownDataLevel, const ShownText& shown) {
  SubtotalLevels levels;
  // The data level is the deepest level of the indicator's areas, whatever order they come in.
  const QVariant longest =
      cn.Scalar(QStringLiteral("SELECT MAX(LENGTH(AreaId)) FROM _Data WHERE [Indicator] = ?"), {indicator});
  levels.dataLevel = longest.isNull() ? shownDataLevel : longest.toInt() / 3;
  // The levels above the data can be chosen, on every showing; the level directly above is
  // ticked when the indicator is new to this step, and the user's ticks stay otherwise.
  const bool newIndicator = indicator.trimmed() != previous;
  for (int i = 0; i < 10; ++i) {
    const bool usable = i < levels.dataLevel - 1;
    levels.enabled << usable;
    levels.ticked << (usable && !newIndicator && i < ticked.size() && ticked[i]);
  }
  if (newIndicator && levels.dataLevel >= 2) levels.ticked[levels.dataLevel - 2] = true;
  // The sector and class of the indicator, which the new one keeps.
  sql::Recordset rs = cn.Query(QStringLiteral("SELECT DISTINCT S1.SectorLabel1, S2.SectorLabel2") +
                                   QLatin1String(kClassifiedData),
                               {indicator});
  if (rs.IsOpen() && !rs.Eof()) {
    levels.sector = Shown(shown, rs.Value(0).toString());
    levels.className = Shown(shown, rs.Value(1).toString());
  }
  return levels;
}

FormulaVerdict TestFormula(sql::Connection& cn, const QString& formula, const QList<CalcElement>& available) {
  FormulaVerdict verdict;
  using Outcome = FormulaVerdict::Outcome;
  // The formula becomes a sheet formula of the log workbook, and a spreadsheet refuses a
  // formula longer than this.
  constexpr int kMaxFormulaLength = 8192;
  if (formula.trimmed().size() > kMaxFormulaLength) {
    verdict.outcome = Outcome::TooLong;
    return verdict;
  }
  const qv::Result<sheet::OperandFormula> parsed = sheet::OperandFormula::Parse(formula.trimmed());
  if (!parsed.ok() || parsed.value().Operands().isEmpty()) return verdict;
  const sheet::OperandFormula& f = parsed.value();
  // Every operand must be an item of the available list, by its whole names: one pass over the
  // list, each item looked up among the operands.
  std::vector<bool> listed(size_t(f.Operands().size()), false);
  for (const CalcElement& e : available) {
    const int k = f.IndexOf(e.indicator, e.subgroup);
    if (k >= 0) listed[size_t(k)] = true;
  }
  if (std::find(listed.begin(), listed.end(), false) != listed.end()) return verdict;
  QList<std::vector<double>> areas;
  if (qv::Error e = FormulaAreaValues(cn, f, &areas); !e.ok()) {
    verdict.outcome = Outcome::Error;
    verdict.error = e;
    return verdict;
  }
  // The formula is judged apart from the data: an area where it cannot be computed (a divisor
  // of 0, a missing operand counting 0) is left without a result by the preview, which counts
  // them. When no area at all gets a result, the data are to blame, not the formula's writing.
  bool computed = false;
  for (qsizetype a = 0; !computed && a < areas.size(); ++a) {
    double out = 0;
    computed = f.Evaluate(areas[a], &out).ok();
  }
  if (!computed) {
    verdict.outcome = Outcome::NoResult;
    return verdict;
  }
  verdict.outcome = Outcome::Passes;
  verdict.first = {f.Operands().first().indicator, f.Operands().first().subgroup, QString()};
  return verdict;
}

}  // namespace qv::calc
