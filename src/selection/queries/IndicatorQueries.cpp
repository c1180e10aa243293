// The available list's queries: the classification joins, the search condition, and the
// completion of a FROM clause and a condition into the list's query.
#include "selection/queries/IndicatorQueries.h"

#include <array>

#include "selection/queries/IndicatorSelection.h"

namespace qv {

namespace {

// Per classification: the alias its data-exists test goes on and the join of indicators, their
// IUS rows and the classification's entries. The joins are written as one flat chain: SQLite
// names the result columns of a parenthesised join after their table ("IndicatorGId:1"), and
// the lists read the columns by name.
struct Classification {
  // Starts with " AND " and ends in the alias's dot, so it fits only after a condition that is
  // already there, and the data-exists filter must begin with a bare column name.
  const char* prefix;
  const char* join;
};

// Opening of the chains that link by IUSNId. The sector chain does without it, because it reaches
// the indicator through Indicator_Sector before it joins the IUS rows.
#define QV_INDICATOR_IUS \
  " [Indicator] AS I INNER JOIN Indicator_Unit_subpop AS IUS ON I.IndicatorGId = IUS.IndicatorGId"

// Indexed by option number, so the order must stay that of kTreeOptions and kAutoJoins. Some
// aliases repeat (S, I_S, I_C), which is harmless because a query takes a single entry.
const Classification kClassifications[kClassificationCount] = {
    // Sectors are linked by indicator, not by IUS.
    {" AND S.",
     " Sector AS S INNER JOIN Indicator_Sector AS I_S ON S.SectorLabel2GId = I_S.SectorLabel2GId INNER JOIN "
     "[Indicator] AS I ON I_S.IndicatorGId = I.IndicatorGId INNER JOIN Indicator_Unit_subpop AS IUS ON "
     "I.IndicatorGId = IUS.IndicatorGId"},
    {" AND G.", QV_INDICATOR_IUS " INNER JOIN Indicator_Goal AS I_G ON IUS.IUSNId = I_G.IUSNId INNER JOIN Goal AS G "
                                 "ON G.GoalLabel3GId = I_G.GoalLabel3GId"},
    {" AND CF.", QV_INDICATOR_IUS " INNER JOIN Indicator_CF AS I_C ON IUS.IUSNId = I_C.IUSNId INNER JOIN CF ON "
                                  "CF.CFGId = I_C.CFGId"},
    {" AND T.", QV_INDICATOR_IUS " INNER JOIN Indicator_Theme AS I_T ON IUS.IUSNId = I_T.IUSNId INNER JOIN Theme AS "
                                 "T ON T.ThemeGId = I_T.ThemeGId"},
    {" AND S.", QV_INDICATOR_IUS " INNER JOIN Indicator_Source AS I_S ON IUS.IUSNId = I_S.IUSNId INNER JOIN Source "
                                 "AS S ON I_S.SourceNId = S.SourceNId"},
    {" AND Inst.", QV_INDICATOR_IUS " INNER JOIN Indicator_Institution AS I_I ON IUS.IUSNId = I_I.IUSNId INNER JOIN "
                                    "Institution AS Inst ON I_I.InstitutionLabel2GId = Inst.InstitutionLabel2GId"},
    {" AND C.", QV_INDICATOR_IUS " INNER JOIN Indicator_Convention AS I_C ON IUS.IUSNId = I_C.IUSNId INNER JOIN "
                                 "Convention AS C ON I_C.ConventionLabel3GId = C.ConventionLabel3GId"},
};

#undef QV_INDICATOR_IUS

// What the IUS-row list adds: the unit and the subgroup of each row.
constexpr char kUnitSubpopJoin[] =
    " INNER JOIN Unit AS U ON IUS.UnitGId = U.UnitGId INNER JOIN Subpop AS SP ON IUS.SubpopGId = SP.SubpopGId";

// Guards the lookups in the option tables: a negative or too large option means no classification
// and must not reach an index.
bool IsClassification(int option) { return option >= 0 && option < kClassificationCount; }

}  // namespace

// Builds the text that follows FROM. The aliases U and SP exist only with a nonzero selectBy, so
// the same selectBy must go to AvailableIndicatorsQuery, whose IUS column list and order name
// both.
QString ClassificationJoin(int option, std::int32_t selectBy) {
  if (!IsClassification(option)) return QString();
  QString join = QLatin1String(kClassifications[option].join);
  if (selectBy != 0) join += QLatin1String(kUnitSubpopJoin);
  return join + QLatin1Char(' ');
}

// Turns a typed text into a join and a condition for AvailableIndicatorsQuery. The text travels as
// a bound parameter, so quotes or wildcards in it are plain characters and cannot change the
// statement.
IndicatorSearch IndicatorSearchFor(const QString& text, int option, std::int32_t selectBy,
                                   const QString& dataExistsFilter) {
  IndicatorSearch search;
  search.parameters.insert(QLatin1String(kSearchParameter), text);
  search.conditionText = QStringLiteral(" InStr(1,I.[Indicator],%1) > 0 ").arg(QLatin1String(kSearchParameter));
  if (!IsClassification(option)) return search;
  search.joinText = ClassificationJoin(option, selectBy);
  // The filter goes on the classification's own table here; AvailableIndicatorsQuery puts it on
  // IUS as well. With option 1 and a filter F, the condition ends in " > 0  AND G.F".
  if (!dataExistsFilter.isEmpty())
    search.conditionText += QLatin1String(kClassifications[option].prefix) + dataExistsFilter;
  return search;
}

// Assembles SELECT, join, WHERE and ORDER BY from a prepared source, whose parameters are passed
// on unchanged because its condition names them. The filter must be the one the source was built
// with, or the two tables are tested differently.
IndicatorQuery AvailableIndicatorsQuery(const IndicatorSearch& source, std::int32_t selectBy,
                                        const QString& dataExistsFilter) {
  const bool ius = selectBy != 0;
  IndicatorQuery query;
  query.parameters = source.parameters;
  query.sql = ius ? QStringLiteral(
                        "SELECT  IUS.IUSNId,IUS.IndicatorGId, I.[Indicator], U.UnitGId, U.Unit,SP.SubpopGId,  "
                        "SP.Subpop  FROM ")
                  : QStringLiteral("SELECT I.IndicatorGId, I.[Indicator] FROM ");
  query.sql += source.joinText;
  // A condition of blanks counts as none; otherwise the statement would end in a WHERE or AND with
  // nothing after it.
  if (!source.conditionText.trimmed().isEmpty()) {
    // The condition is joined without parentheses, so it has to be a plain chain of ANDs: an OR in
    // it would escape the IUS test. Filter F and condition C give " WHERE IUS.F AND C".
    query.sql += dataExistsFilter.isEmpty()
                     ? QStringLiteral(" WHERE ")
                     : QStringLiteral(" WHERE IUS.") + dataExistsFilter + QStringLiteral(" AND ");
    query.sql += source.conditionText;
  } else if (!dataExistsFilter.isEmpty()) {
    query.sql += QStringLiteral(" WHERE IUS.") + dataExistsFilter;
  }
  // The indicator list has no DISTINCT: the list keeps the first row of each key.
  query.sql +=
      ius ? QStringLiteral(" ORDER BY I.[Indicator] COLLATE LANGUAGE, U.Unit COLLATE LANGUAGE, SP.Subpop COLLATE LANGUAGE")
          : QStringLiteral(" ORDER BY I.[Indicator] COLLATE LANGUAGE");
  return query;
}

}  // namespace qv

namespace qv {

namespace {

// The levels of one classification tree: the tree table, the identifier and label columns of
// each level (a level's labels live in a table named after its label column), and the type
// letters of the node keys. Sources are numbered and read their second level from Source.
struct TreeOption {
  // Key of the tree's root node. It has no separator and no type letter, so NodeQueryFor compares
  // it whole. It is empty for CF, which is shown as boxes and has no root.
  const char* rootKey;
  const char* captionKey;
  // Must equal the alias that the same option's join in kClassifications gives the tree table,
  // because node conditions are appended to that join.
  const char* alias;
  const char* treeTable;
  // Top level first, with null past the last level. A node's condition names the columns from the
  // top down to its own level.
  std::array<const char*, 3> idColumns;
  // Used twice in the generic queries, as the column read and as the name of the table it is read
  // from; renaming one without the other breaks them.
  std::array<const char*, 3> labelColumns;
  // Letters differ within one tree but repeat between trees: "S" is the top level of sectors and
  // the second level of sources. A letter therefore has a meaning only together with its option.
  // The first letters must match those the form gives its first-level nodes.
  std::array<const char*, 3> types;
  int levels;
  // Identifiers are bound as integers, and a key whose identifier does not parse as one makes the
  // node query fail.
  bool numeric;
};

const TreeOption kTreeOptions[kClassificationCount] = {
    {"SEC",
     "SECTOR",
     "S",
     "Sector",
     {"SectorLabel1GId", "SectorLabel2GId", nullptr},
     {"SectorLabel1", "SectorLabel2", nullptr},
     {"S", "C", nullptr},
     2,
     false},
    {"GLS",
     "GOAL",
     "G",
     "Goal",
     {"GoalLabel1GId", "GoalLabel2GId", "GoalLabel3GId"},
     {"GoalLabel1", "GoalLabel2", "GoalLabel3"},
     {"P", "C", "G"},
     3,
     false},
    {"",
     "CF",
     "CF",
     "CF",
     {"CFGId", nullptr, nullptr},
     {"CFLabel1", nullptr, nullptr},
     {nullptr, nullptr, nullptr},
     1,
     false},
    {"THM",
     "THEME",
     "T",
     "Theme",
     {"ThemeGId", nullptr, nullptr},
     {"ThemeLabel1", nullptr, nullptr},
     {"T", nullptr, nullptr},
     1,
     false},
    {"SRC",
     "Comm_Source",
     "S",
     "Source",
     {"RegionNId", "SourceNId", nullptr},
     {"Region", "Source", nullptr},
     {"R", "S", nullptr},
     2,
     true},
    {"INST",
     "INSTITUTION",
     "Inst",
     "Institution",
     {"InstitutionLabel1GId", "InstitutionLabel2GId", nullptr},
     {"InstitutionLabel1", "InstitutionLabel2", nullptr},
     {"A", "P", nullptr},
     2,
     false},
    {"RGT",
     "RIGHT",
     "C",
     "Convention",
     {"ConventionLabel1GId", "ConventionLabel2GId", "ConventionLabel3GId"},
     {"ConventionLabel1", "ConventionLabel2", "ConventionLabel3"},
     {"C", "A", "R"},
     3,
     false},
};

// The parameter names of the identifiers from the top level down to the node's own level.
const char* const kLevelParameters[3][3] = {{":k", nullptr, nullptr}, {":p", ":k", nullptr}, {":g", ":p", ":k"}};

// The data-exists condition on the classification's alias, joined to what follows by AND.
QString ClassificationPrefix(const TreeOption& o, const QString& dataExistsFilter) {
  // No filter gives no prefix, so the node condition can stand alone. Otherwise the result ends in
  // AND and must be followed by a condition: alias G and filter F give " G.F AND ".
  if (dataExistsFilter.isEmpty()) return QString();
  return QStringLiteral(" %1.").arg(QLatin1String(o.alias)) + dataExistsFilter + QStringLiteral(" AND ");
}

}  // namespace

// The form adds the root under this key and NodeQueryFor recognises the root by it, so both take
// it from the same table. CF and an unknown option both give an empty string.
QString RootKeyOf(int option) {
  return IsClassification(option) ? QLatin1String(kTreeOptions[option].rootKey) : QString();
}

QString OptionCaptionKey(int option) {
  return IsClassification(option) ? QLatin1String(kTreeOptions[option].captionKey) : QString();
}

// Takes what precedes the first separator, so an identifier must not contain the separator. A key
// without one, such as a root key, comes back whole.
QString NodeIdOf(const QString& nodeKey) { return nodeKey.section(QLatin1String(kNodeKeySeparator), 0, 0); }

// A root key has no second part and gives an empty type, which matches no level.
QString NodeTypeOf(const QString& nodeKey) {
  const QStringList parts = nodeKey.split(QLatin1String(kNodeKeySeparator));
  return parts.size() > 1 ? parts[1] : QString();
}

// The count keeps keys distinct when the same identifier appears under two parents. The form
// passes the tree's current node count, which grows with each node added: identifier 12 of type S
// in a tree of 40 nodes gets the parts 12, S and 40.
QString MakeNodeKey(const QString& id, const QString& type, int count) {
  const QLatin1String sep(kNodeKeySeparator);
  return id + sep + type + sep + QString::number(count);
}

// Except for CF, the columns are identifier, label and the identifier whose leading minus marks a
// global entry. The form reads them by position, so their order matters.
QString FirstLevelQuery(int option) {
  switch (option) {
    // Different column order: the form uses CFNId minus one as the box index, so number 1 fills
    // box 0, then keeps CFGId as the box's tag and shows the label.
    case 2: return QStringLiteral("SELECT CFNId, CFGId, CFLabel1 FROM CF ORDER BY CFNId");
    case 3: return QStringLiteral("SELECT ThemeGId, ThemeLabel1, ThemeGId FROM Theme ORDER BY ThemeLabel1 COLLATE LANGUAGE, ThemeGId");
    case 4:
      // The inner join leaves out regions without a source, and DISTINCT folds a region's many
      // sources into one row. The third column is RegionGId because the identifier is a number
      // here and cannot carry the global mark.
      return QStringLiteral(
          "SELECT DISTINCT Region.RegionNId, Region.Region, Region.RegionGId FROM Region INNER JOIN Source ON "
          "Region.RegionNId = Source.RegionNId ORDER BY Region.Region COLLATE LANGUAGE, Region.RegionNId");
    default: break;
  }
  if (!IsClassification(option)) return QString();
  // Reached by sectors, goals, institutions and conventions. For sectors, %1 is SectorLabel1GId,
  // %2 is SectorLabel1 as both column and table, and %3 is Sector.
  const TreeOption& o = kTreeOptions[option];
  // Only the labels the tree table uses, ordered by their text.
  return QStringLiteral(
             "SELECT DISTINCT L.%1, L.%2, L.%1 FROM %2 AS L INNER JOIN %3 AS T ON L.%1 = T.%1 ORDER BY L.%2 COLLATE LANGUAGE, L.%1")
      .arg(QLatin1String(o.idColumns[0]), QLatin1String(o.labelColumns[0]), QLatin1String(o.treeTable));
}

// Answers two questions about a clicked node: which indicators to list and, if its level has one
// below, how to read its children. The parent keys come from the tree, as a node key holds just
// its own identifier. A node that cannot be placed sets failed, and the caller must then ignore
// the rest.
NodeQuery NodeQueryFor(int option, const QString& nodeKey, const QString& parentKey, const QString& grandparentKey,
                       std::int32_t selectBy, const QString& dataExistsFilter) {
  NodeQuery q;
  q.list.fromSearch = false;
  if (!IsClassification(option)) {
    q.failed = true;
    return q;
  }
  const TreeOption& o = kTreeOptions[option];
  q.list.joinText = ClassificationJoin(option, selectBy);
  const QString prefix = ClassificationPrefix(o, dataExistsFilter);

  // The key is the plain CFGId from a box's tag, with no type or count, so it is bound as it
  // stands and no level is looked up.
  if (option == 2) {
    q.list.conditionText = prefix + QStringLiteral(" CF.CFGId = :k");
    q.list.parameters.insert(QStringLiteral(":k"), nodeKey);
    return q;
  }
  // The root lists the whole classification. No child query is given, since the first level is
  // loaded separately by FirstLevelQuery.
  if (nodeKey == QLatin1String(o.rootKey)) {
    // ClassificationPrefix would not do here: nothing follows, and its closing AND would be left
    // hanging.
    if (!dataExistsFilter.isEmpty())
      q.list.conditionText = QStringLiteral(" %1.").arg(QLatin1String(o.alias)) + dataExistsFilter;
    return q;
  }

  // The node's level by its type letter, the top level first; in the sources tree every key that
  // is not a region's is a source's.
  const QString type = NodeTypeOf(nodeKey);
  int level = -1;
  for (int d = 0; d < o.levels && level < 0; ++d)
    if (type == QLatin1String(o.types[d])) level = d;
  if (option == 4 && level < 0) level = 1;
  // Without this stop the condition would name no identifier and the list would show the entire
  // classification.
  if (level < 0) {
    q.failed = true;
    return q;
  }

  // Identifiers of the levels down to the node: its grandparent's, its parent's and its own.
  const QString ids[3] = {NodeIdOf(grandparentKey), NodeIdOf(parentKey), NodeIdOf(nodeKey)};
  QString condition;
  for (int d = 0; d <= level; ++d) {
    // Takes the last level + 1 entries of ids. Level 0 reads ids[2]; level 1 reads ids[1] and
    // ids[2]; level 2 reads all three. The root's key, which sits in the parent's or grandparent's
    // place for upper nodes, is thus skipped.
    const QString id = ids[3 - (level + 1) + d];
    const QString name = QLatin1String(kLevelParameters[level][d]);
    // An ancestor that is missing fails the node instead of dropping its test, which would widen
    // the list to other branches.
    if (id.isEmpty()) {
      q.failed = true;
      return q;
    }
    QVariant value = id;
    if (o.numeric) {
      bool ok = false;
      const qlonglong n = id.toLongLong(&ok);
      if (!ok) {
        q.failed = true;
        return q;
      }
      value = n;
    }
    q.list.parameters.insert(name, value);
    if (d > 0) condition += QStringLiteral(" AND");
    // Every level down to the node is tested, so an identifier that recurs under another parent
    // stays within this branch. A second-level goal gives " G.GoalLabel1GId = :p AND
    // G.GoalLabel2GId = :k".
    condition += QStringLiteral(" %1.%2 = %3").arg(QLatin1String(o.alias), QLatin1String(o.idColumns[d]), name);
  }
  q.list.conditionText = prefix + condition;

  // The deepest level leaves childSql empty, which tells the form that there is nothing to read
  // below.
  if (level + 1 < o.levels) {
    q.childType = QLatin1String(o.types[level + 1]);
    // The child query names the same parameters as the list condition, so the map can be shared;
    // the two must keep using the same row of kLevelParameters.
    q.childParameters = q.list.parameters;
    // Sources hold their label in the Source table itself, so there is no label table to join.
    // Only a region gets here, and its single parameter is :k.
    if (option == 4) {
      q.childSql = QStringLiteral(
          "SELECT DISTINCT S.SourceNId, S.Source FROM Source AS S WHERE S.RegionNId = :k ORDER BY S.Source COLLATE LANGUAGE, S.SourceNId");
    } else {
      // Repeats the identifier tests of the list condition on the alias T, because this query
      // reads the tree table under that name. The data-exists filter is not applied to children.
      QString where;
      for (int d = 0; d <= level; ++d) {
        if (d > 0) where += QStringLiteral(" AND");
        where +=
            QStringLiteral(" T.%1 = %2").arg(QLatin1String(o.idColumns[d]), QLatin1String(kLevelParameters[level][d]));
      }
      // One node per child, whatever number of grandchildren repeats it in the tree table.
      q.childSql = QStringLiteral(
                       "SELECT DISTINCT L.%1, L.%2 FROM %2 AS L INNER JOIN %3 AS T ON L.%1 = T.%1 WHERE%4 "
                       "ORDER BY L.%2 COLLATE LANGUAGE, L.%1")
                       .arg(QLatin1String(o.idColumns[level + 1]), QLatin1String(o.labelColumns[level + 1]),
                            QLatin1String(o.treeTable), where);
    }
  }
  return q;
}

}  // namespace qv

namespace qv {

// Returns the given keys' rows in sector order. There is no DISTINCT, so an indicator linked to
// two sectors comes back twice, and one linked to none is missing: the reader has to cope with
// both.
IndicatorQuery SectorOrderQuery(const QStringList& keys, std::int32_t selectBy) {
  const bool ius = selectBy != 0;
  IndicatorQuery q;
  QStringList ids;
  // The first character of a list key is a prefix, not part of the identifier, and is cut off
  // before the identifiers go into one JSON array parameter.
  for (const QString& k : keys) ids << k.mid(1);
  q.parameters.insert(QStringLiteral(":ids"), SelectionIdArray(ids, ius));
  const QString sectors = QStringLiteral(
      " FROM Indicator_Sector AS I_S INNER JOIN [Indicator] AS I ON I_S.IndicatorGId = I.IndicatorGId INNER JOIN Sector AS "
      "S ON I_S.SectorLabel2GId = S.SectorLabel2GId INNER JOIN SectorLabel1 AS SL1 ON S.SectorLabel1GId = "
      "SL1.SectorLabel1GId INNER JOIN SectorLabel2 AS SL2 ON S.SectorLabel2GId = SL2.SectorLabel2GId");
  const QString order = QStringLiteral(" ORDER BY SL1.SectorLabel1 COLLATE LANGUAGE, SL2.SectorLabel2 COLLATE LANGUAGE, I.[Indicator] COLLATE LANGUAGE");
  if (!ius) {
    q.sql = QStringLiteral("SELECT I.IndicatorGId, I.[Indicator]") + sectors +
            QStringLiteral(" WHERE I.IndicatorGId IN (SELECT value FROM json_each(:ids))") + order;
  } else {
    // The IUS joins must stand between the shared sector joins and WHERE. The keys are IUSNIds
    // here, so one indicator can give several rows per sector.
    q.sql =
        QStringLiteral("SELECT IUS.IUSNId, I.IndicatorGId, I.[Indicator], U.UnitGId, U.Unit, Sp.SubpopGId, Sp.Subpop") +
        sectors +
        QStringLiteral(
            " INNER JOIN Indicator_Unit_subpop AS IUS ON IUS.IndicatorGId = I.IndicatorGId INNER JOIN Unit AS U "
            "ON IUS.UnitGId = U.UnitGId INNER JOIN Subpop AS Sp ON IUS.SubpopGId = Sp.SubpopGId WHERE "
            "IUS.IUSNId IN (SELECT value FROM json_each(:ids))") +
        order;
  }
  return q;
}

}  // namespace qv

namespace qv {

namespace {

// Per classification: its join onto IUS and the alias its data-exists test goes on.
struct AutoJoin {
  // Unlike the joins in kClassifications, these continue a FROM that already holds IUS, so they
  // bring in just the link table and the classification table.
  const char* join;
  // Must be the alias its join gives the classification table; it differs from the alias in
  // kClassifications for sectors (Sec) and themes (TH).
  const char* alias;
};

const AutoJoin kAutoJoins[kClassificationCount] = {
    {" INNER JOIN Indicator_Sector AS I_Sec ON I_Sec.IndicatorGId = IUS.IndicatorGId INNER JOIN Sector AS Sec ON "
     "Sec.SectorLabel2GId = I_Sec.SectorLabel2GId",
     "Sec"},
    {" INNER JOIN Indicator_Goal AS I_G ON I_G.IUSNId = IUS.IUSNId INNER JOIN Goal AS G ON G.GoalLabel3GId = I_G.GoalLabel3GId",
     "G"},
    {" INNER JOIN Indicator_CF AS I_C ON I_C.IUSNId = IUS.IUSNId INNER JOIN CF ON CF.CFGId = I_C.CFGId", "CF"},
    {" INNER JOIN Indicator_Theme AS I_T ON I_T.IUSNId = IUS.IUSNId INNER JOIN Theme AS TH ON TH.ThemeGId = I_T.ThemeGId",
     "TH"},
    {" INNER JOIN Indicator_Source AS I_S ON I_S.IUSNId = IUS.IUSNId INNER JOIN Source AS S ON S.SourceNId = I_S.SourceNId",
     "S"},
    {" INNER JOIN Indicator_Institution AS I_I ON I_I.IUSNId = IUS.IUSNId INNER JOIN Institution AS Inst ON "
     "Inst.InstitutionLabel2GId = I_I.InstitutionLabel2GId",
     "Inst"},
    {" INNER JOIN Indicator_Convention AS I_C ON I_C.IUSNId = IUS.IUSNId INNER JOIN Convention AS C ON "
     "C.ConventionLabel3GId = I_C.ConventionLabel3GId",
     "C"},
};

IndicatorQuery Statement(const QString& sql, const QVariantMap& parameters = {}) {
  return IndicatorQuery{sql, parameters};
}

}  // namespace

// Plans the automatic selection as work statements, which must run in order, and a result query
// that reads the last table they made. Each step narrows the data further: Data, then the chosen
// areas, then the chosen time periods. _SelArea and _SelTimePeriod must be filled before the steps
// that use them run.
AutoSelectPlan AutoSelectPlanFor(bool fromAvailable, const QStringList& availableKeys, bool timeOn, bool areaOn,
                                 int option, std::int32_t selectBy, const QString& dataExistsFilter) {
  const bool ius = selectBy != 0;
  AutoSelectPlan plan;
  QStringList ids;
  // The same one-character prefix as in SectorOrderQuery is removed. The keys are IUSNIds with a
  // nonzero selectBy and indicator identifiers otherwise.
  for (const QString& k : availableKeys) ids << k.mid(1);
  const QVariantMap keyList{{QStringLiteral(":ids"), SelectionIdArray(ids, ius)}};
  // The available IUS rows restrict the work tables; indicators restrict the result instead.
  const bool byKeys = fromAvailable && ius;
  const QString inKeys = QStringLiteral(" AND D.IUSNId IN (SELECT value FROM json_each(:ids))");
  const QVariantMap none;

  plan.sourceTable = QStringLiteral("Data");
  if (!timeOn && !areaOn && byKeys) {
    // Dropping first lets the plan run again on the same connection, where CREATE TABLE would fail
    // on a table left from the last run.
    plan.workStatements << Statement(QStringLiteral("DROP TABLE IF EXISTS [_DataAll]"))
                        << Statement(
                               QStringLiteral("CREATE TABLE [_DataAll] AS SELECT DISTINCT D.IUSNId FROM Data D WHERE "
                                              "D.IUSNId IN (SELECT value FROM json_each(:ids))"),
                               keyList);
    plan.sourceTable = QStringLiteral("_DataAll");
  }
  if (areaOn) {
    // TimePeriodNId is kept along with IUSNId because the time step may read this table instead of
    // Data and joins on that column.
    plan.workStatements << Statement(QStringLiteral("DROP TABLE IF EXISTS [_DataArea]"))
                        << Statement(
                               QStringLiteral("CREATE TABLE [_DataArea] AS SELECT DISTINCT D.IUSNId, D.TimePeriodNId "
                                              "FROM Data D, [_SelArea] A WHERE D.AreaNId = A.AreaNId") +
                                   (byKeys ? inKeys : QString()),
                               byKeys ? keyList : none);
    plan.sourceTable = QStringLiteral("_DataArea");
  }
  if (timeOn) {
    // With areas on, _DataArea is already cut down to the keys, so they are not tested again. The
    // parameter list is attached only where the statement contains :ids.
    const bool keyed = byKeys && !areaOn;
    plan.workStatements << Statement(QStringLiteral("DROP TABLE IF EXISTS [_DataTime]"))
                        << Statement(QStringLiteral("CREATE TABLE [_DataTime] AS SELECT DISTINCT D.IUSNId FROM [%1] D, "
                                                    "[_SelTimePeriod] T WHERE D.TimePeriodNId = T.TimePeriodNId")
                                             .arg(areaOn ? QStringLiteral("_DataArea") : QStringLiteral("Data")) +
                                         (keyed ? inKeys : QString()),
                                     keyed ? keyList : none);
    plan.sourceTable = QStringLiteral("_DataTime");
  }

  // DISTINCT matters because the source table can hold many rows per IUS, above all when no step
  // ran and Data is read directly.
  QString sql =
      QStringLiteral(
          "SELECT DISTINCT IUS.IUSNId, IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGId, I.[Indicator], U.Unit, SP.Subpop "
          "FROM Indicator_Unit_Subpop AS IUS INNER JOIN [%1] AS D ON IUS.IUSNId = D.IUSNId INNER JOIN [Indicator] "
          "AS I ON I.IndicatorGId = IUS.IndicatorGId INNER JOIN Subpop AS SP ON SP.SubpopGId = IUS.SubpopGId "
          "INNER JOIN Unit AS U ON U.UnitGId = IUS.UnitGId")
          .arg(plan.sourceTable);
  // This branch and the next each add their own WHERE. They exclude each other through
  // fromAvailable, so the statement gets at most one.
  if (!fromAvailable && !dataExistsFilter.isEmpty() && IsClassification(option)) {
    const AutoJoin& j = kAutoJoins[option];
    sql += QLatin1String(j.join) + QStringLiteral(" WHERE %1.").arg(QLatin1String(j.alias)) + dataExistsFilter +
           QStringLiteral(" AND IUS.") + dataExistsFilter;
  }
  // Indicator keys could not restrict the work tables, which hold IUSNIds, so they are applied
  // here, where the indicator is joined.
  if (fromAvailable && !ius) {
    sql += QStringLiteral(" WHERE I.IndicatorGId IN (SELECT value FROM json_each(:ids))");
    plan.result.parameters = keyList;
  }
  // The identifier comes last to give rows with equal texts a fixed order. In indicator mode it
  // also keeps the IUS rows of one indicator together.
  sql += ius ? QStringLiteral(
                   " ORDER BY I.[Indicator] COLLATE LANGUAGE, U.Unit COLLATE LANGUAGE, SP.Subpop COLLATE LANGUAGE, "
                   "IUS.IUSNId")
             : QStringLiteral(" ORDER BY I.[Indicator] COLLATE LANGUAGE, IUS.IndicatorGId");
  plan.result.sql = sql;
  return plan;
}

// Writes one row per IUS and source, so an IUS with three sources gives three rows and one without
// a source gives none. The caller binds :ids to a JSON array of IUSNIds; rows already in the table
// stay. The SELECT columns must keep the order of the INSERT list, as they are matched by
// position.
QString AutoSelectInsertStatement() {
  return QStringLiteral(
      "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, UnitGId, SubpopGId, [Indicator], Unit, Subpop, SourceNId, Source, "
      "RecommendedSource) SELECT DISTINCT IUS.IUSNId, IUS.IndicatorGId, IUS.UnitGId, IUS.SubpopGId, I.[Indicator], U.Unit, "
      "SP.Subpop, S.SourceNId, S.Source, I_S.RecommendedSource FROM Indicator_Unit_Subpop AS IUS INNER JOIN [Indicator] AS "
      "I ON I.IndicatorGId = IUS.IndicatorGId INNER JOIN Subpop AS SP ON SP.SubpopGId = IUS.SubpopGId INNER JOIN Unit AS U "
      "ON U.UnitGId = IUS.UnitGId INNER JOIN Indicator_Source AS I_S ON IUS.IUSNId = I_S.IUSNId INNER JOIN Source AS S ON "
      "S.SourceNId = I_S.SourceNId WHERE IUS.IUSNId IN (SELECT value FROM json_each(:ids))");
}

}  // namespace qv
