/*
 * Converts one indicator's values by a factor per unit. Typed factors become numbers first; the
 * rows are then copied into a temporary table and converted inside one transaction, and read back
 * from there as result rows. That read shows whatever the last successful build left, so the build
 * must come first. The decimal counts are worked out from _Data itself and need no build.
 */
#include "calculations/kinds/TransformUnit.h"

#include "calculations/ground/CalcData.h"

#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SelectInto.h"
#include "platform/sql/Transaction.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace qv::calc {

// The "." reading comes first, so "1.234" means 1.234 even in a locale that groups thousands with
// ".".
std::optional<double> ParseFactor(const QString& text, const QLocale& locale) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  double v = QLocale::c().toDouble(t, &ok);
  if (!ok) {
    QLocale strict = locale;
    // Without this, a locale grouping with "." would turn "1.234.567", which the first reading
    // refuses, into 1234567.
    strict.setNumberOptions(QLocale::RejectGroupSeparator);
    v = strict.toDouble(t, &ok);
  }
  // Text such as "inf" or "nan" can parse successfully, so finiteness is tested separately.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Stops at the first bad factor and returns no partial list; badRow is zero-based and left
// untouched on success.
std::optional<QList<UnitFactor>> ReadFactors(const QList<QPair<QString, QString>>& unitAndText, int* badRow,
                                             const QLocale& locale) {
  QList<UnitFactor> factors;
  for (int i = 0; i < unitAndText.size(); ++i) {
    const std::optional<double> f = ParseFactor(unitAndText[i].second, locale);
    if (!f) {
      if (badRow) *badRow = i;
      return std::nullopt;
    }
    factors.append({unitAndText[i].first.trimmed(), *f});
  }
  return factors;
}

// The empty copy takes its columns from _Data and the two new ones are appended last, so "d1.*,
// NULL, NULL" lines up by position. Keep that order when adding columns.
bool BuildTUnitWiz(sql::Connection& cn, const QString& indicator, const QList<UnitFactor>& factors, QString* error) {
  sql::Transaction changes(cn);
  // Conv_Factor and Target_Unit start empty; only a factor ever fills them.
  bool ok = changes.IsOpen() && cn.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.TUnitWiz")) &&
            sql::SelectInto(cn, QStringLiteral("TUnitWiz"), QStringLiteral("SELECT * FROM main._Data WHERE 0"), {},
                            QStringLiteral("temp")) &&
            cn.Execute(QStringLiteral("ALTER TABLE temp.TUnitWiz ADD COLUMN Conv_Factor REAL")) &&
            cn.Execute(QStringLiteral("ALTER TABLE temp.TUnitWiz ADD COLUMN Target_Unit REAL")) &&
            cn.Execute(QStringLiteral("INSERT INTO temp.TUnitWiz SELECT d1.*, NULL, NULL FROM _Data d1 "
                                      "WHERE d1.[Indicator] = ? ORDER BY d1.rowid"),
                       {indicator.trimmed()});
  for (const UnitFactor& f : factors) {
    if (!ok) break;
    // Computed from DataValue, never from Target_Unit, so a unit listed twice takes its last
    // factor instead of both multiplied. A NULL value still gets its Conv_Factor, which the check
    // below relies on.
    ok = cn.Execute(QStringLiteral("UPDATE TUnitWiz SET Target_Unit = DataValue * ?, Conv_Factor = ? "
                                   "WHERE TRIM(IFNULL(Unit, '')) = ? COLLATE NOCASE"),
                    {f.factor, f.factor, f.unit.trimmed()});
  }
  QString why;
  if (ok) {
    const QVariant missing = cn.Scalar(QStringLiteral("SELECT Unit FROM TUnitWiz WHERE Conv_Factor IS NULL LIMIT 1"));
    // The unit found may itself be NULL, so the count, not the name, decides.
    const QVariant any = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM TUnitWiz WHERE Conv_Factor IS NULL"));
    if (any.toLongLong() > 0) {
      ok = false;
      why = QStringLiteral("The unit \"%1\" has no conversion factor.").arg(missing.toString());
    }
  } else {
    why = cn.LastError().description;
  }
  ok = ok && changes.Commit();
  if (!ok && error) *error = why.isEmpty() ? cn.LastError().description : why;
  return ok;
}

// Row order follows rowid because the build inserted in that order. A query that does not open
// gives an empty list.
QList<TUnitRow> ReadTUnitWiz(sql::Connection& cn) {
  QList<TUnitRow> rows;
  sql::Recordset rs = cn.Query(QStringLiteral(
      "SELECT AreaId, AreaName, [Unit], DataValue, Conv_Factor, Target_Unit, Subpop, TimePeriod, [Source], SourceNId "
      "FROM TUnitWiz ORDER BY rowid"));
  // Each converted value keeps its own source, also where two sources share a name.
  const QHash<qint64, QString> namesakes = NamesakeSourceIds(cn);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    TUnitRow r;
    r.areaId = rs.Value(0).toString();
    r.areaName = rs.Value(1).toString();
    r.unit = rs.Value(2).toString();
    r.dataValue = rs.Value(3);
    r.factor = rs.Value(4).toDouble();
    r.target = rs.Value(5);
    r.subpop = rs.Value(6).toString();
    r.timePeriod = rs.Value(7).toString();
    r.source = rs.Value(8).toString();
    r.sourceId = namesakes.value(rs.Value(9).toLongLong());
    rows << r;
  }
  return rows;
}

int KeptDecimals(sql::Connection& cn, const QString& indicator, const QList<UnitFactor>& factors) {
  QHash<QString, double> factorOf;
  // Folded keys match units without case; a repeated unit keeps its last factor, as in the build.
  for (const UnitFactor& f : factors) factorOf.insert(f.unit.trimmed().toCaseFolded(), f.factor);
  int kept = 0;
  sql::Recordset rs = cn.Query(
      QStringLiteral("SELECT DISTINCT TRIM([Unit]), DataValue FROM _Data WHERE [Indicator] = ? AND DataValue IS NOT NULL"),
      {indicator.trimmed()});
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    const auto factor = factorOf.constFind(rs.Value(0).toString().toCaseFolded());
    bool number = false;
    const double value = rs.Value(1).toDouble(&number);
    // Zero has no logarithm, so it is skipped, like values without a factor.
    if (factor == factorOf.cend() || !number || value == 0 || !std::isfinite(value)) continue;
    const double converted = value * factor.value();
    if (converted == 0 || !std::isfinite(converted)) continue;
    // The value's significant digits, as its shortest text shows them (trailing zeros of a
    // whole number are not counted: 1200 has two).
    QString digits = QString::number(std::fabs(value), 'e', 14).section(QLatin1Char('e'), 0, 0);
    digits.remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    // Digits after the first, less the converted value's power of ten: 45.3 by 0.001 gives 0.0453,
    // so 3 - 1 + 2 = 4. A negative result, as for 1200 by 1 (2 - 1 - 3 = -2), leaves kept
    // unchanged.
    const int needed = int(digits.size()) - 1 - int(std::floor(std::log10(std::fabs(converted))));
    kept = std::max(kept, std::min(needed, 15));
  }
  return kept;
}

// With factor 1 the converted value equals the stored one, so the digits needed are its own
// decimals: 45.3 gives 3 - 1 - 1 = 1.
int DataDecimals(sql::Connection& cn, const QString& indicator) {
  // Each unit kept as it is.
  QList<UnitFactor> same;
  sql::Recordset rs =
      cn.Query(QStringLiteral("SELECT DISTINCT TRIM([Unit]) FROM _Data WHERE [Indicator] = ?"), {indicator.trimmed()});
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) same.append({rs.Value(0).toString(), 1.0});
  return KeptDecimals(cn, indicator, same);
}

}  // namespace qv::calc
