// What a classification node lists, by the design's own queries: the nested FROM clauses and
// the conditions with the identifiers written into the text. An oracle independent of the flat
// joins and bound values the program runs; our sample's identifiers hold no quote.
#pragma once

#include <QStringList>

#include "core/Database.h"
#include "core/State.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "selection/queries/IndicatorQueries.h"
#include "ui/KeyedTreeModel.h"

namespace qv::test {

// The list's FROM clauses as the step's queries are written in the design, nested joins and all:
// an oracle independent of the flat joins the program runs.
inline QString OracleFrom(int option, bool ius) {
  static const char* const indicatorMode[7] = {
      " (Sector AS S INNER JOIN (Indicator_Sector AS I_S INNER JOIN [Indicator] AS I ON I_S.IndicatorGId = I.IndicatorGId) ON "
      "S.SectorLabel2GId = I_S.SectorLabel2GId) INNER JOIN Indicator_Unit_subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId ",
      " Goal AS G INNER JOIN ([Indicator] AS I INNER JOIN (Indicator_Unit_subpop AS IUS INNER JOIN Indicator_Goal AS I_G ON "
      "IUS.IUSNId = I_G.IUSNId) ON I.IndicatorGId = IUS.IndicatorGId) ON G.GoalLabel3GId = I_G.GoalLabel3GId ",
      " [Indicator] AS I INNER JOIN (Indicator_Unit_subpop AS IUS INNER JOIN (CF INNER JOIN Indicator_CF AS I_C ON CF.CFGId = "
      "I_C.CFGId) ON IUS.IUSNId = I_C.IUSNId) ON I.IndicatorGId = IUS.IndicatorGId ",
      " [Indicator] AS I INNER JOIN (Indicator_Unit_subpop AS IUS INNER JOIN (Theme AS T INNER JOIN Indicator_Theme AS I_T ON "
      "T.ThemeGId = I_T.ThemeGId) ON IUS.IUSNId = I_T.IUSNId) ON I.IndicatorGId = IUS.IndicatorGId ",
      " (([Indicator] AS I INNER JOIN Indicator_Unit_subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId) INNER JOIN "
      "Indicator_Source AS I_S ON IUS.IUSNId = I_S.IUSNId) INNER JOIN Source AS S ON I_S.SourceNId = S.SourceNId ",
      " (([Indicator] AS I INNER JOIN Indicator_Unit_subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId) INNER JOIN "
      "Indicator_Institution AS I_I ON IUS.IUSNId = I_I.IUSNId) INNER JOIN Institution AS Inst ON I_I.InstitutionLabel2GId = "
      "Inst.InstitutionLabel2GId ",
      " (([Indicator] AS I INNER JOIN Indicator_Unit_subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId) INNER JOIN "
      "Indicator_Convention AS I_C ON IUS.IUSNId = I_C.IUSNId) INNER JOIN Convention AS C ON I_C.ConventionLabel3GId = "
      "C.ConventionLabel3GId "};
  QString from = QLatin1String(indicatorMode[option]);
  if (ius)
    from =
        " ((" + from +
        ") INNER JOIN Unit AS U ON IUS.UnitGId = U.UnitGId) INNER JOIN Subpop AS SP ON IUS.SubpopGId = SP.SubpopGId ";
  return from;
}

// The condition of a node as the design writes it, identifiers quoted into the text (our own
// sample's identifiers hold no quote).
inline QString OracleCondition(int option, const QString& type, const QStringList& ids, const QString& filter,
                               bool root) {
  static const char* const alias[7] = {" S.", " G.", " CF.", " T.", " S.", " Inst.", " C."};
  const QString prefix = filter.isEmpty() ? QString() : alias[option] + filter + " AND ";
  if (root) return filter.isEmpty() ? QString() : alias[option] + filter;
  const auto q = [](const QString& s) { return "'" + s + "'"; };
  switch (option) {
    case 0:
      return type == "S" ? prefix + " S.SectorLabel1GId = " + q(ids[0])
                         : prefix + " S.SectorLabel1GId = " + q(ids[0]) + " AND S.SectorLabel2GId = " + q(ids[1]);
    case 1: {
      static const char* const cols[3] = {"GoalLabel1GId", "GoalLabel2GId", "GoalLabel3GId"};
      QString c = prefix;
      for (int i = 0; i < ids.size(); ++i) c += QString(i ? " AND" : "") + " G." + cols[i] + " = " + q(ids[i]);
      return c;
    }
    case 2: return prefix + " CF.CFGId = " + q(ids[0]);
    case 3: return prefix + " T.ThemeGId = " + q(ids[0]);
    case 4:
      return type == "R" ? prefix + " S.RegionNId = " + ids[0]
                         : prefix + " S.RegionNId = " + ids[0] + " AND S.SourceNId = " + ids[1];
    case 5:
      return type == "A" ? prefix + " Inst.InstitutionLabel1GId = " + q(ids[0])
                         : prefix + " Inst.InstitutionLabel1GId = " + q(ids[0]) +
                               " AND Inst.InstitutionLabel2GId = " + q(ids[1]);
    default: {
      static const char* const cols[3] = {"ConventionLabel1GId", "ConventionLabel2GId", "ConventionLabel3GId"};
      QString c = prefix;
      for (int i = 0; i < ids.size(); ++i) c += QString(i ? " AND" : "") + " C." + cols[i] + " = " + q(ids[i]);
      return c;
    }
  }
}

// The list keys the design's query gives for a node.
inline QStringList OracleKeys(int option, const QString& type, const QStringList& ids, bool root) {
  const bool ius = PrefsRef().lIndicatorSelectBy != 0;
  const QString f = PrefsRef().sDataExistsFilter;
  const QString w = OracleCondition(option, type, ids, f, root);
  QString sql = ius ? "SELECT IUS.IUSNId, IUS.IndicatorGId FROM " : "SELECT I.IndicatorGId, I.[Indicator] FROM ";
  sql += OracleFrom(option, ius);
  if (!w.trimmed().isEmpty())
    sql += f.isEmpty() ? " WHERE " + w : " WHERE IUS." + f + " AND " + w;
  else if (!f.isEmpty())
    sql += " WHERE IUS." + f;
  sql::Recordset rs = cnQuorSel().Query(sql);
  if (!rs.IsOpen()) return {"error: " + rs.LastError().description};
  QStringList keys;
  for (; !rs.Eof(); rs.MoveNext())
    if (!rs.IsNull(1)) keys << "I" + rs.Value(0).toString();
  keys.removeDuplicates();
  keys.sort();
  return keys;
}

// The identifiers of a node and its ancestors below the root, top level first.
inline QStringList NodeIds(const ui::KeyedTreeModel& nodes, const QString& key) {
  QStringList ids;
  for (QString k = key; !nodes.Parent(k).isEmpty(); k = nodes.Parent(k)) ids.prepend(NodeIdOf(k));
  return ids;
}

}  // namespace qv::test
