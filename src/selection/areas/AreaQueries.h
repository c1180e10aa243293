// The statements of the area step, each with the values bound to its parameters.
//
// Area codes, numeric identifiers and lists of either never become part of SQL text: a single
// value travels as a parameter and a list as one JSON array read back with json_each, so a code
// holding a quote, "_" or "%" is matched as the characters it is, and a list of thousands of
// areas needs no statement of thousands of parameters. The only text spliced in is the
// program's own data-exists condition (PrefsRef().sDataExistsFilter), which comes from a preference
// number, never from data.
#pragma once

#include "core/State.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qv::areas {

struct AreaQuery {
  QString sql;
  QVariantList parameters;
};

// One JSON array of the values, for "IN (SELECT value FROM json_each(?))".
QString JsonList(const QStringList& texts);
QString JsonList(const QList<qint64>& numbers);

// The areas one level below `parentId` (the regions for a blank one), with the data-exists
// condition, by name: AreaGId, AreaID, AreaName, AreaNId. An area whose intermediate levels are
// missing from the table counts as one level below its nearest ancestor that is there.
AreaQuery ChildAreasQuery(const QString& parentId, const QString& dataExistsFilter);

// The areas whose codes are listed, by name: AreaName, AreaID, AreaNId, AreaGId.
AreaQuery AreasOfCodesQuery(const QStringList& codes);

// AreaNId of the areas whose codes are listed.
AreaQuery AreaNIdsOfCodesQuery(const QStringList& codes);

// The deepest AreaLevel of Area.
QString MaxAreaLevelQuery();

// The areas of level `levelIndex` (0 regions .. 9) below the area `nodeId` (the whole hierarchy
// for a blank one): every one (withData false) or those with a Data row; with the data-exists
// condition. AreaNId only.
AreaQuery LevelAreasQuery(int levelIndex, const QString& nodeId, bool withData, const QString& dataExistsFilter);

// The areas with data for the chosen indicators and periods as far as each is considered;
// with `nodeId` set (not null) only the areas one level below that area (the regions for an
// empty one), as ChildAreasQuery counts them. AreaNId only.
AreaQuery AutoSelectQuery(bool indicatorsConsidered, bool periodsConsidered, const QString& dataExistsFilter,
                          const QString* nodeId = nullptr);

// An area and each of its ancestors, the region first: AreaName, AreaID.
AreaQuery HierarchyQuery(const QString& areaId);

// The code length of level index n: 3 (n + 1).
inline int LevelCodeLength(int levelIndex) { return 3 * (levelIndex + 1); }

// How many level entries the area-level menu offers for a deepest level (0 to 10).
int VisibleLevelEntries(const QVariant& maxLevel);

// The enabled states of the area-level menu for a node whose AreaID has `idLength` characters
// (2 for the root): ten level entries, and the two sub-entries (all areas, areas with data)
// for the data-exists mode.
struct LevelMenuStates {
  bool level[10];
  bool allEntry;
  bool dataEntry;
};
LevelMenuStates LevelMenuStatesFor(int idLength, int dataExistsMode);

}  // namespace qv::areas
