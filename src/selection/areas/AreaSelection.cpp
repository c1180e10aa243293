/*
 * Changes the chosen areas from lists of AreaNId numbers, which NIdsOfKeys and NIdsOf extract from
 * list keys and query results. Each list is bound as one JSON parameter; InsertMissing copies the
 * rows from Area and hands back their codes, which Add and Replace put into codes_ after the
 * commit. Remove instead rebuilds codes_ from the rows that stay.
 */
#include "selection/areas/AreaSelection.h"

#include "platform/sql/Connection.h"
#include "platform/sql/Transaction.h"
#include "selection/areas/AreaQueries.h"

namespace qv::areas {

namespace {

// Shared by the SELECT and the INSERT of InsertMissing so that both pick the same rows. With 7
// already chosen, the list 5, 7, 7 yields only 5, once.
const char kNewAreas[] =
    " FROM Area WHERE AreaNId IN (SELECT value FROM json_each(?)) AND AreaNId NOT IN (SELECT AreaNId FROM _SelArea)";

}  // namespace

AreaSelection::AreaSelection() { codes_.setUnique(true); }

QStringList AreaSelection::CodeList() const {
  QStringList list;
  for (int i = 0; i < codes_.count(); ++i) list << codes_.item(i);
  return list;
}

bool AreaSelection::LoadCodes(sql::Connection& cn) {
  sql::Recordset rs = cn.Query(QStringLiteral("SELECT AreaId FROM _SelArea"));
  // Checked before the set is cleared, so a failed query keeps the codes held so far.
  if (!rs.IsOpen()) return false;
  codes_.clear();
  for (; !rs.Eof(); rs.MoveNext()) codes_.add(rs.Value(0).toString());
  return true;
}

bool AreaSelection::InsertMissing(sql::Connection& cn, const QList<qint64>& nids, QStringList* added) {
  const QString list = JsonList(nids);
  // Must run before the INSERT: afterwards the new areas are in _SelArea and the same condition
  // would find none of them.
  sql::Recordset rs = cn.Query(QStringLiteral("SELECT AreaID") + QString::fromLatin1(kNewAreas), {list});
  if (!rs.IsOpen()) return false;
  for (; !rs.Eof(); rs.MoveNext()) *added << rs.Value(0).toString();
  return cn.Execute(QStringLiteral("INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile) "
                                   "SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile") +
                        QString::fromLatin1(kNewAreas),
                    {list});
}

bool AreaSelection::Add(sql::Connection& cn, const QList<qint64>& nids) {
  if (nids.isEmpty()) return true;
  QStringList added;
  sql::Transaction change(cn);
  // InsertMissing may have filled the list of codes before failing, so the list is used only past
  // this point.
  if (!change.IsOpen() || !InsertMissing(cn, nids, &added) || !change.Commit()) return false;
  for (const QString& code : added) codes_.add(code);
  return true;
}

sql::Recordset AreaSelection::RowsOfCodes(sql::Connection& cn) const {
  const AreaQuery q = AreasOfCodesQuery(CodeList());
  return cn.Query(q.sql, q.parameters);
}

bool AreaSelection::RemoveAll(sql::Connection& cn) {
  if (!cn.Execute(QStringLiteral("DELETE FROM _SelArea"))) return false;
  codes_.clear();
  return true;
}

bool AreaSelection::Remove(sql::Connection& cn, const QList<qint64>& nids) {
  if (nids.isEmpty()) return true;
  const QString list = JsonList(nids);
  sql::Transaction change(cn);
  if (!change.IsOpen()) return false;
  // Uses the opposite condition of the DELETE, so it yields what stays: with 4, 5 and 6 chosen and
  // 5 to remove, the codes of 4 and 6.
  sql::Recordset rs = cn.Query(
      QStringLiteral("SELECT AreaId FROM _SelArea WHERE AreaNId NOT IN (SELECT value FROM json_each(?))"), {list});
  if (!rs.IsOpen() ||
      !cn.Execute(QStringLiteral("DELETE FROM _SelArea WHERE AreaNId IN (SELECT value FROM json_each(?))"), {list}) ||
      !change.Commit())
    return false;
  codes_.clear();
  for (; !rs.Eof(); rs.MoveNext()) codes_.add(rs.Value(0).toString());
  return true;
}

bool AreaSelection::Replace(sql::Connection& cn, const QList<qint64>& nids) {
  QStringList added;
  sql::Transaction change(cn);
  // Emptying the table first makes InsertMissing treat every area as new, so the codes it returns
  // are the whole selection. An empty list just clears it, whereas Add and Remove then change
  // nothing.
  if (!change.IsOpen() || !cn.Execute(QStringLiteral("DELETE FROM _SelArea")) ||
      (!nids.isEmpty() && !InsertMissing(cn, nids, &added)) || !change.Commit())
    return false;
  codes_.clear();
  for (const QString& code : added) codes_.add(code);
  return true;
}

QList<qint64> NIdsOfKeys(const QStringList& keys) {
  QList<qint64> nids;
  for (const QString& key : keys) {
    bool ok = false;
    // Drops the first character whatever it is: "A12" gives 12, while the tree's root key "___"
    // leaves no number and is skipped.
    const qint64 n = key.mid(1).toLongLong(&ok);
    if (ok) nids << n;
  }
  return nids;
}

QList<qint64> NIdsOf(sql::Recordset rs) {
  QList<qint64> nids;
  if (!rs.IsOpen()) return nids;
  // Starts from the first row, even if the caller has already moved through the recordset.
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    const QVariant v = rs.Value(QStringLiteral("AreaNId"));
    // A Null would convert to 0 and pass for an area number.
    if (!v.isNull()) nids << v.toLongLong();
  }
  return nids;
}

}  // namespace qv::areas
