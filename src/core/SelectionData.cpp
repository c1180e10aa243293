// The selection-data query builder (see SelectionData.h).
#include "core/SelectionData.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// The selection joined with its data, with the selected pairs read first or as the planner
// chooses. The nested form is the one the data view's grid has always been read with; its
// unsorted row order follows from it.
const QString kNestedJoins = QStringLiteral(
    " FROM _SelIUSNId AS IUS INNER JOIN (_SelArea AS A INNER JOIN (Data AS D INNER JOIN _SelTimePeriod AS T"
    " ON D.TimePeriodNId = T.TimePeriodNId) ON A.AreaNId = D.AreaNId)"
    " ON (IUS.SourceNId = D.SourceNId) AND (IUS.IUSNId = D.IUSNId)");
// Uses the same aliases IUS, D, T and A as kNestedJoins and the same join conditions, so field
// lists and conditions written for one form work with the other. Unsorted rows may come back in a
// different order.
const QString kPairsFirstJoins = QStringLiteral(
    " FROM _SelIUSNId AS IUS"
    " CROSS JOIN Data AS D ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId"
    " INNER JOIN _SelTimePeriod AS T ON D.TimePeriodNId = T.TimePeriodNId"
    " INNER JOIN _SelArea AS A ON D.AreaNId = A.AreaNId");

// The deleted rule: the pairs the data view shows.
const QString kShownPairs = QStringLiteral("IUS.Deleted = 0");

// An empty list gives an empty string; Filter adds the brackets that turn the result into a JSON
// array.
QString NumberList(const QList<qint64>& rows) {
  QStringList numbers;
  numbers.reserve(rows.size());
  for (qint64 n : rows) numbers << QString::number(n);
  return numbers.join(QLatin1Char(','));
}

// Held inside the function so that it exists on first use, whichever of reading or binding comes
// first. It is returned by reference because BindCurrentDataFilter assigns through it.
std::function<DataFilter()>& Provider() {
  static std::function<DataFilter()> provider;
  return provider;
}

}  // namespace

// Order and duplicates are kept. Empty parts are dropped before conversion, and a number too large
// for 64 bits fails to convert and is skipped: "12,,x, 7" gives 12 and 7.
QList<qint64> DataFilter::ParseRows(const QString& list) {
  QList<qint64> rows;
  for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const qint64 n = part.trimmed().toLongLong(&ok);
    if (ok) rows << n;
  }
  return rows;
}

// Each value is placed by the first position of its name in the statement text. Keys may be stored
// with or without the colon. The search is plain text, so a name must occur in the statement and
// must not be the beginning of another name.
QVariantList SelectionStatement::Params() const {
  QList<std::pair<qsizetype, QVariant>> placed;
  for (auto it = bindings.begin(); it != bindings.end(); ++it) {
    const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
    placed.append({sql.indexOf(name), it.value()});
  }
  // The map iterates by name, not by place in the statement. With both filter lists set, ":kept"
  // comes before ":removed" in the map, but Filter writes ":removed" first; without the sort the
  // two lists would change places.
  std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QVariantList params;
  for (const auto& p : placed) params << p.second;
  return params;
}

// The provider is called anew each time, so a caller gets the filter as it stands at that moment
// and should fetch it again for a later statement.
DataFilter CurrentDataFilter() {
  const auto& provider = Provider();
  return provider ? provider() : DataFilter{};
}

void BindCurrentDataFilter(std::function<DataFilter()> provider) { Provider() = std::move(provider); }

const QString SelectionDataQuery::kGridFields =
    QStringLiteral("D.TimePeriodNId, D.AreaNId, D.IUSNId, D.Datavalue, D.SourceNId, D.FootnoteNId, D.RowNId");
const QString SelectionDataQuery::kFavouriteFields =
    QStringLiteral("D.TimePeriodNId, D.IUSNId, D.AreaNId, D.SourceNId, D.FootnoteNId, D.Datavalue");
const QString SelectionDataQuery::kDataTableColumns = QStringLiteral(
    "IndicatorGId, [Indicator], UnitGId, Unit, SubpopGId, Subpop, TimePeriod, AreaId, AreaName, Source, "
    "RecommendedSource, DataValue, SourceNId, FootnoteNId");
// Matches kDataTableColumns by position, since INSERT ... SELECT ignores names; a change to one
// list needs the same change at the same place in the other.
const QString SelectionDataQuery::kDataTableFields = QStringLiteral(
    "IUS.IndicatorGId, IUS.[Indicator], IUS.UnitGId, IUS.Unit, IUS.SubpopGId, IUS.Subpop, T.TimePeriod, A.AreaId, "
    "A.AreaName, IUS.Source, IUS.RecommendedSource, D.Datavalue, D.SourceNId, D.FootnoteNId");
// Pairs by position with kMapDataFields. DataValue and Original_DataValue both start with the same
// value, and the columns from Style to Size start as 0 or empty text.
const QString SelectionDataQuery::kMapDataColumns = QStringLiteral(
    "TimePeriod, AreaID, AreaName, [Indicator], SubPop, DataValue, Unit, Source, Style, BreakValue, [Label], [Color], "
    "AdvancedLabels, [Size], Original_DataValue");
// The value columns of _MapData hold text: the value's own text, as a number turned to text reads.
const QString SelectionDataQuery::kMapDataFields = QStringLiteral(
    "T.TimePeriod, A.AreaId, A.AreaName, IUS.[Indicator], IUS.Subpop, CStr(D.Datavalue), IUS.Unit, IUS.Source, "
    "0 AS Style, 0 AS BreakValue, '' AS [Label], 0 AS [Color], '' AS AdvancedLabels, 0 AS [Size], CStr(D.Datavalue)");

SelectionDataQuery::SelectionDataQuery(QString fields) : fields_(std::move(fields)) {}

SelectionDataQuery& SelectionDataQuery::Distinct() {
  distinct_ = true;
  return *this;
}

SelectionDataQuery& SelectionDataQuery::PairsFirst() {
  pairsFirst_ = true;
  return *this;
}

SelectionDataQuery& SelectionDataQuery::KeepDeleted() {
  keepDeleted_ = true;
  return *this;
}

SelectionDataQuery& SelectionDataQuery::Join(const QString& join) {
  joins_ << join;
  return *this;
}

// Conditions accumulate and are joined with AND in the order they were added. A binding whose name
// is already present replaces the earlier value.
SelectionDataQuery& SelectionDataQuery::Where(const QString& condition, const QVariantMap& bindings) {
  conditions_ << condition;
  bindings_.insert(bindings);
  return *this;
}

// An empty list adds no condition, so an empty mostRecentRows keeps every row rather than none.
// When both lists are filled, a row must pass both tests. Rows 12 and 40 are bound as the text
// "[12,40]".
SelectionDataQuery& SelectionDataQuery::Filter(const DataFilter& filter) {
  auto json = [](const QList<qint64>& rows) {
    return QLatin1Char('[') + NumberList(rows) + QLatin1Char(']');
  };
  if (!filter.removedRows.isEmpty()) {
    conditions_ << QStringLiteral("D.RowNId NOT IN (SELECT value FROM json_each(:removed))");
    bindings_.insert(QStringLiteral(":removed"), json(filter.removedRows));
  }
  if (!filter.mostRecentRows.isEmpty()) {
    conditions_ << QStringLiteral("D.RowNId IN (SELECT value FROM json_each(:kept))");
    bindings_.insert(QStringLiteral(":kept"), json(filter.mostRecentRows));
  }
  return *this;
}

SelectionDataQuery& SelectionDataQuery::GroupBy(const QString& fields) {
  groupBy_ = fields;
  return *this;
}

SelectionDataQuery& SelectionDataQuery::OrderBy(const QString& fields) {
  orderBy_ = fields;
  return *this;
}

// The caller's joins follow the selection's own, so they can refer to IUS, D, T and A.
QString SelectionDataQuery::From() const {
  QString sql = pairsFirst_ ? kPairsFirstJoins : kNestedJoins;
  for (const QString& join : joins_) sql += QLatin1Char(' ') + join.trimmed();
  QStringList conditions;
  if (!keepDeleted_) conditions << kShownPairs;
  // The brackets keep an OR inside a caller's condition from escaping the others: "a OR b" becomes
  // "IUS.Deleted = 0 AND (a OR b)".
  for (const QString& c : conditions_) conditions << QLatin1Char('(') + c.trimmed() + QLatin1Char(')');
  if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  // The closing blank lets Sql() append GROUP BY or ORDER BY directly.
  return sql + QLatin1Char(' ');
}

QString SelectionDataQuery::Sql() const {
  // No blank is needed before From(), because both join texts begin with one.
  QString sql = QStringLiteral("SELECT ") + (distinct_ ? QStringLiteral("DISTINCT ") : QString()) + fields_ + From();
  if (!groupBy_.isEmpty()) sql += QStringLiteral("GROUP BY ") + groupBy_ + QLatin1Char(' ');
  if (!orderBy_.isEmpty()) sql += QStringLiteral("ORDER BY ") + orderBy_;
  return sql;
}

QString LongestAreaCodeQuery() {
  // An area's rows are found through Data's index on the area; the selection's other joins and
  // the area's own code come from the same statement. For each length of code the areas are
  // tried until one has a row (a few lookups where every area of each length was tried before
  // the longest was chosen); the longest length that has one wins.
  const QString rowsOfArea =
      SelectionDataQuery(QStringLiteral("1")).KeepDeleted().Where(QStringLiteral("D.AreaNId = X.AreaNId")).Sql();
  // X is the candidate area and L.Size the length supplied by the enclosing query. The inner
  // statement has its own A, so the condition on X.AreaNId ties it to the candidate.
  const QString firstWithData = QStringLiteral(
                                    "SELECT X.AreaID FROM _SelArea AS X WHERE Length(X.AreaID) = L.Size AND EXISTS (") +
                                rowsOfArea + QStringLiteral(") LIMIT 1");
  // A length without data yields a null Code and is filtered out. With codes of lengths 2 and 5
  // where only the shorter have data, length 5 drops out and a code of length 2 is returned.
  return QStringLiteral("SELECT Code FROM (SELECT L.Size AS Size, (") + firstWithData +
         QStringLiteral(") AS Code FROM (SELECT DISTINCT Length(AreaID) AS Size FROM _SelArea) AS L)"
                        " WHERE Code IS NOT NULL ORDER BY Size DESC LIMIT 1");
}

// Both S and IUS have IUSNId and SourceNId, so `fields` must qualify those names. Figures without
// a matching selected pair are dropped by the inner join.
QString SelectedPairsQuery(const QString& fields, const QString& table) {
  return QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + table +
         QStringLiteral(" AS S INNER JOIN _SelIUSNId AS IUS ON IUS.IUSNId = S.IUSNId AND IUS.SourceNId = S.SourceNId"
                        " WHERE ") +
         kShownPairs;
}

SelectionStatement DataTableInsert(const DataFilter& filter) {
  SelectionStatement st = SelectionDataQuery(SelectionDataQuery::kDataTableFields).Filter(filter).Statement();
  // The text put in front has no parameters, so the bindings and their order from Params() still
  // hold.
  st.sql = QStringLiteral("INSERT INTO _Data (") + SelectionDataQuery::kDataTableColumns + QStringLiteral(") ") + st.sql;
  return st;
}

// The returned bindings hold only the filter's lists; the caller's name values must be added
// before Params() is called, or the positions come out wrong.
SelectionStatement MapDataInsert(bool withSubgroup, const DataFilter& filter, bool withSourceNId) {
  SelectionDataQuery q(SelectionDataQuery::kMapDataFields +
                       (withSourceNId ? QStringLiteral(", IUS.SourceNId") : QString()));
  q.Where(QStringLiteral("IUS.[Indicator] = :indicator"));
  if (withSubgroup) q.Where(QStringLiteral("IUS.Subpop = :subgroup"));
  q.Where(QStringLiteral("IUS.Unit = :unit"))
      .Filter(filter)
      .OrderBy(QStringLiteral("T.TimePeriod, A.AreaId, A.AreaName, IUS.[Indicator], IUS.Subpop, IUS.Unit, IUS.Source"));
  SelectionStatement st = q.Statement();
  // The extra column is added last here and last in the select list above, under the same flag, so
  // the two lists stay aligned.
  st.sql = QStringLiteral("INSERT INTO _MapData (") + SelectionDataQuery::kMapDataColumns +
           (withSourceNId ? QStringLiteral(", SourceNId) ") : QStringLiteral(") ")) + st.sql;
  return st;
}

}  // namespace qv
