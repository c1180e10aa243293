#include "calculations/kinds/IndexGrid.h"

#include "calculations/ground/CalcKind.h"

#include "calculations/kinds/TransformUnit.h"
#include "calculations/ground/IndexSubgroup.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Recordset.h"

#include <QHash>
#include <QPair>
#include <QStringList>

#include <cmath>

namespace qv::calc {

namespace {

// The source `nid`'s identifier: its SourceGId, or its number where it has none (asked once each).
QString SourceIdentifier(sql::Connection& cn, qint64 nid, QHash<qint64, QString>& known) {
  const auto it = known.constFind(nid);
  if (it != known.cend()) return *it;
  const QString gid = cn.Scalar(QStringLiteral("SELECT SourceGId FROM Source WHERE SourceNId = ?"), {nid})
                          .toString()
                          .trimmed();
  return *known.insert(nid, gid.isEmpty() ? QString::number(nid) : gid);
}

// `c` with each source named like another of its point followed by its identifier, so the log
// tells apart the one taken and the one left out.
IndexSourceChoice NamedApart(sql::Connection& cn, IndexSourceChoice c, QHash<qint64, QString>& known) {
  QStringList names{c.takenSource};
  for (const QPair<QString, QString>& other : c.others) names << other.first;
  const auto named = [&](const QString& name, qint64 nid) {
    return names.count(name) > 1 ? QStringLiteral("%1 (%2)").arg(name, SourceIdentifier(cn, nid, known)) : name;
  };
  c.takenSource = named(names[0], c.takenSourceNId);
  for (int i = 0; i < c.others.size(); ++i) c.others[i].first = named(names[i + 1], c.otherSourceNIds.value(i));
  return c;
}

}  // namespace

IndexGridStatus ShowIndex(sql::Connection& cn, const QList<IndexInput>& inputs, bool showSubgroups,
                          const QString& scaleMin, const QString& scaleMax, IndexGrid* grid, QString* error,
                          CalcFeedback* told) {
  if (inputs.isEmpty()) return IndexGridStatus::NoIndicator;
  double weights = 0;
  for (const IndexInput& in : inputs) weights += ParseFactor(in.weightText).value_or(0);
  if (std::abs(weights) < 1e-12) return IndexGridStatus::ZeroWeights;

  IndexGrid g;
  g.scaleMin = scaleMin;
  g.scaleMax = scaleMax;
  g.showSubgroups = showSubgroups;
  for (const IndexInput& in : inputs) {
    IndexColumn c;
    c.indicator = in.indicator.trimmed();
    c.subgroup = showSubgroups ? in.subgroup.trimmed() : IndexSubgroup(cn, c.indicator);
    c.heading = showSubgroups || !c.subgroup.isEmpty() ? c.indicator + QStringLiteral(" ~ ") + c.subgroup : c.indicator;
    c.weight = in.weightText;
    c.high = in.high;
    g.columns << c;
  }
  // Without the subgroups shown the work table holds every subgroup of each indicator: only the
  // one each indicator stands for stays, so its values, its mean, the inputs sheet and the
  // period and source of each area's index come from that subgroup alone.
  if (!showSubgroups)
    for (const IndexColumn& c : g.columns)
      if (!c.subgroup.isEmpty() &&
          !cn.Execute(QStringLiteral("DELETE FROM CalcTempNew2 WHERE [Indicator] = ? AND (Subpop IS NULL OR "
                                     "NOT (TRIM(Subpop) = ? COLLATE NOCASE))"),
                      {c.indicator, c.subgroup})) {
        if (error) *error = cn.LastError().description;
        return IndexGridStatus::DatabaseError;
      }

  sql::Recordset areas = cn.Query(QStringLiteral("SELECT AreaId, MIN(AreaName) FROM CalcTempNew2 "
                                                 "GROUP BY TRIM(AreaId) ORDER BY TRIM(AreaId)"));
  if (!areas.IsOpen()) {
    if (error) *error = cn.LastError().description;
    return IndexGridStatus::DatabaseError;
  }
  QHash<QString, int> rowOf;
  for (; !areas.Eof(); areas.MoveNext()) {
    IndexArea a;
    a.areaId = areas.Value(0).toString().trimmed();
    a.areaName = areas.Value(1).toString();
    rowOf.insert(a.areaId.toCaseFolded(), int(g.areas.size()));
    g.areas << a;
  }

  QHash<qint64, QString> identifiers;  // of the sources named in the log, by number
  // Each column's three statements, told as each ends.
  int statements = 0;
  const auto tell = [&] {
    ++statements;
    if (told) told->SetProgress(int(statements * 100 / (3 * g.columns.size())));
  };
  for (const IndexColumn& c : g.columns) {
    QString condition = QStringLiteral("[Indicator] = ?");
    QVariantList params{c.indicator};
    if (showSubgroups || !c.subgroup.isEmpty()) {
      condition += QStringLiteral(" AND Subpop = ?");
      params << c.subgroup;
    }
    QStringList values(g.areas.size());
    QList<bool> found(g.areas.size(), false);
    QList<IndexSourceChoice> taken(g.areas.size());
    sql::Recordset rs = cn.Query(
        QStringLiteral("SELECT TRIM(AreaId), DataValue, Source, TimePeriod, SourceNId FROM CalcTempNew2 WHERE %1 "
                       "ORDER BY rowid")
            .arg(condition),
        params);
    if (!rs.IsOpen()) {
      if (error) *error = cn.LastError().description;
      return IndexGridStatus::DatabaseError;
    }
    tell();
    for (; !rs.Eof(); rs.MoveNext()) {
      const int r = rowOf.value(rs.Value(0).toString().toCaseFolded(), -1);
      if (r < 0 || found[r] || rs.Value(1).isNull()) continue;
      found[r] = true;
      values[r] = sql::vb::CStr(rs.Value(1).toDouble());
      taken[r] = {g.areas[r].areaId, g.areas[r].areaName, c.heading, rs.Value(3).toString(), rs.Value(2).toString(),
                  values[r], {}, rs.Value(4).toLongLong(), {}};
    }
    // Every value of the data view at the point each area's value was taken from: where there
    // are several, the log says which was taken.
    sql::Recordset all = cn.Query(
        QStringLiteral("SELECT DISTINCT TRIM(K.AreaId), D.rowid, D.Source, D.DataValue, D.SourceNId FROM CalcTempNew2 K "
                       "JOIN _Data D "
                       "ON D.AreaId = K.AreaId AND D.[Indicator] = K.[Indicator] AND D.Subpop = K.Subpop AND "
                       "D.TimePeriod = K.TimePeriod WHERE %1 AND D.DataValue IS NOT NULL ORDER BY 2")
            .arg(QString(condition).replace(QStringLiteral("[Indicator]"), QStringLiteral("K.[Indicator]"))
                     .replace(QStringLiteral("Subpop"), QStringLiteral("K.Subpop"))),
        params);
    if (!all.IsOpen()) {
      if (error) *error = cn.LastError().description;
      return IndexGridStatus::DatabaseError;
    }
    tell();
    QList<bool> met(g.areas.size(), false);  // the taken value met among them
    for (; !all.Eof(); all.MoveNext()) {
      const int r = rowOf.value(all.Value(0).toString().toCaseFolded(), -1);
      if (r < 0 || !found[r]) continue;
      const QString source = all.Value(2).toString(), value = sql::vb::CStr(all.Value(3).toDouble());
      const qint64 sourceNId = all.Value(4).toLongLong();
      if (!met[r] && sourceNId == taken[r].takenSourceNId && value == taken[r].takenValue) {
        met[r] = true;
      } else {
        taken[r].others.append({source, value});
        taken[r].otherSourceNIds.append(sourceNId);
      }
    }
    for (int r = 0; r < g.areas.size(); ++r)
      if (found[r] && !taken[r].others.isEmpty()) g.choices << NamedApart(cn, taken[r], identifiers);
    const QVariant mean = cn.Scalar(QStringLiteral("SELECT AVG(DataValue) FROM CalcTempNew2 WHERE %1").arg(condition), params);
    tell();
    const QString marked = QStringLiteral("M") + (mean.isNull() ? QString() : sql::vb::CStr(mean.toDouble()));
    for (int r = 0; r < g.areas.size(); ++r) g.areas[r].values << (found[r] ? values[r] : marked);
  }
  *grid = g;
  return IndexGridStatus::Ok;
}

}  // namespace qv::calc
