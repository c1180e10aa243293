// The chosen areas: the table _SelArea and the code set of the area step (strSelectedAreaIds).
//
// Every change runs in one transaction with one statement for the whole batch, and the code
// set follows only once that transaction has committed: a write that fails leaves the table
// and the code set as they were, and the window leaves its list alone too. Rows are only ever
// copied from Area by INSERT ... SELECT, guarded so that an area already chosen is neither
// inserted again nor added again to the code set.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/mapcontrol/MapLayer.h"
#include "platform/sql/Recordset.h"

namespace qv::sql {
class Connection;
}

namespace qv::areas {

class AreaSelection {
 public:
  AreaSelection();

  // The codes of the chosen areas, in the order they were added.
  const mapcontrol::UniqueStrings& Codes() const { return codes_; }
  QStringList CodeList() const;
  bool IsEmpty() const { return codes_.count() == 0; }
  void ClearCodes() { codes_.clear(); }

  // Fills the code set from the table (the window's load after a reopened database).
  bool LoadCodes(sql::Connection& cn);

  // AddAreasToSelection: the areas of `nids` not chosen yet go into the table and their codes
  // into the set. False (nothing changed, the connection's LastError says why) on failure.
  bool Add(sql::Connection& cn, const QList<qint64>& nids);

  // The Area rows of the code set, by name (RefillSelectedAreas reads them): AreaName, AreaID,
  // AreaNId, AreaGId. Not open on failure.
  sql::Recordset RowsOfCodes(sql::Connection& cn) const;

  // Drops every chosen area; the code set empties.
  bool RemoveAll(sql::Connection& cn);
  // Drops the areas of `nids`; the code set becomes the codes of the rows that stay.
  bool Remove(sql::Connection& cn, const QList<qint64>& nids);

  // Replaces the whole selection by the areas of `nids` (the auto selection over all areas).
  bool Replace(sql::Connection& cn, const QList<qint64>& nids);

 private:
  bool InsertMissing(sql::Connection& cn, const QList<qint64>& nids, QStringList* added);
  mapcontrol::UniqueStrings codes_;
};

// The numbers of a list of "A<AreaNId>" keys; keys that do not carry a number are skipped.
QList<qint64> NIdsOfKeys(const QStringList& keys);
// The AreaNId column of a recordset, in order; Null values are skipped.
QList<qint64> NIdsOf(sql::Recordset rs);

}  // namespace qv::areas
