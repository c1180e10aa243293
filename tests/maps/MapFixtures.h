// What the map tests that open the map wizard on the sample database set up: a selection whose
// areas name their map files, and a small point layer of their own.
#pragma once

#include <QString>

#include "core/Database.h"
#include "dataview/DataViewFixture.h"
#include "maps/layers/CShapeFile.h"
#include "platform/sql/Connection.h"

namespace qv::test {

// The first indicator's data of the areas meeting `areas` (on Area as A), every period, each
// area with the map file the database names for it.
inline bool SelectWithMaps(DataViewFixture& fx, const QString& areas = QStringLiteral("A.AreaLevel = 2")) {
  return fx.Select("IUS.IUSNId = 1", areas, "1 = 1") &&
         cnQuorSel().Execute(
             "UPDATE _SelArea SET MapFile = (SELECT MapFile FROM Area WHERE Area.AreaNId = _SelArea.AreaNId)");
}

// Three points near the sample's maps, as the shapefile `path`.
inline bool WriteTowns(const QString& path) {
  maps::CShapeFile f;
  if (!f.SetFileSpec(path, maps::CREATEIT, maps::kPointFile).ok()) return false;
  for (int i = 0; i < 3; ++i)
    if (!f.Add(maps::CPoint(-30 + i, 10 + i)).ok()) return false;
  return f.Commit().ok();
}

}  // namespace qv::test
