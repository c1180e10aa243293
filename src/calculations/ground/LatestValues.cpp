// The latest-value chain: of each area, indicator and subgroup the rows that carry the greatest
// period, then of those the greatest source, then the greatest unit. Rows equal in all of these
// all survive; a Null in a compared column drops the row. The last table is made from one sort;
// the three before it are views giving the rows each step keeps.
#include "calculations/ground/LatestValues.h"

#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/SelectInto.h"
#include "platform/sql/TopTies.h"
#include "platform/sql/Transaction.h"

#include <QVariantList>

#include <algorithm>
#include <vector>

namespace qv::calc {

namespace {

qv::Error Failed(sql::Connection& cn) {
  qv::Error e = cn.LastError();
  if (e.ok()) e = qv::Error(qv::kErrApplication, QStringLiteral("a work table could not be made"));
  return e;
}

// Drops each of `names` that exists among the connection's TEMP objects, as the table or view it is.
bool DropChainObjects(sql::Connection& cn, const QStringList& names) {
  QStringList marks;
  QVariantList lowered;
  for (const QString& n : names) {
    marks << QStringLiteral("?");
    lowered << n.toLower();
  }
  QList<std::pair<QString, QString>> found;
  {
    sql::Statement st = cn.Prepare(
        QStringLiteral("SELECT type, name FROM temp.sqlite_master WHERE type IN ('table', 'view') AND lower(name) IN (%1)")
            .arg(marks.join(QLatin1Char(','))));
    if (!st.IsValid() || !st.BindAll(lowered)) return false;
    while (st.Next()) found.append({st.Value(0).toString(), st.Value(1).toString()});
    if (!st.LastError().ok()) return false;
  }
  bool ok = true;
  for (const auto& [type, name] : found)
    ok = cn.Execute(QStringLiteral("DROP %1 IF EXISTS temp.%2")
                        .arg(type == QLatin1String("view") ? QStringLiteral("VIEW") : QStringLiteral("TABLE"),
                             sql::QuoteIdentifier(name))) &&
         ok;
  return ok;
}

// `condition` with each "?" replaced by its value of `params` written as an SQL literal: a view
// holds no parameters.
QString LiteralCondition(const QString& condition, const QVariantList& params) {
  QString out;
  int next = 0;
  for (const QChar ch : condition) {
    if (ch == QLatin1Char('?') && next < params.size())
      out += sql::QuoteValue(params[next++]);
    else
      out += ch;
  }
  return out;
}

}  // namespace

QString ElementCondition(const QString& alias, const QList<CalcElement>& elements, QVariantList* params) {
  QStringList parts;
  for (const CalcElement& e : elements) {
    if (e.subgroup.isEmpty()) {
      parts << QStringLiteral("%1.[Indicator] = ?").arg(alias);
      *params << e.indicator;
    } else {
      // The subgroup first: a selection's rows mostly share their indicator and differ in their
      // subgroup, so most rows fail on the first comparison.
      parts << QStringLiteral("(%1.Subpop = ? AND %1.[Indicator] = ?)").arg(alias);
      *params << e.subgroup << e.indicator;
    }
  }
  return parts.isEmpty() ? QStringLiteral("1") : QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

qv::Error FindLatestRows(sql::Connection& cn, const QList<CalcElement>& elements, const QStringList& columns,
                         const std::function<void(sqlite3_stmt*)>& eachRow, LatestRows* out,
                         const sql::KeyText* const* keptKeys) {
  *out = LatestRows();
  QVariantList params;
  const QString where = ElementCondition(QStringLiteral("d1"), elements, &params);
  QString more;
  for (const QString& c : columns) more += QStringLiteral(", d1.") + sql::QuoteIdentifier(c);
  // Of each area, indicator and subgroup the rows holding its latest period, greatest source and
  // greatest unit, in that order of weight, found in one pass over the chosen rows: what the
  // three filters keep one after the other, for a fraction of making and indexing the tables
  // between them.
  if (!sql::TopTieRowIds(cn,
                         QStringLiteral("SELECT d1.rowid, d1.AreaId, d1.[Indicator], d1.Subpop, d1.TimePeriod, "
                                        "d1.[Source], d1.[Unit]%1 FROM _Data d1 WHERE %2")
                             .arg(more, where),
                         params, 3, 3, &out->ids, eachRow, &out->steps, keptKeys))
    return Failed(cn);
  // In the order the last table holds them: the first row found (which gives the table its
  // columns' types), then the others in _Data's order.
  if (out->ids.size() > 2 && !std::is_sorted(out->ids.begin() + 1, out->ids.end())) {
    std::vector<size_t> order(out->ids.size() - 1);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i + 1;
    std::sort(order.begin(), order.end(), [out](size_t a, size_t b) { return out->ids[a] < out->ids[b]; });
    LatestRows sorted;
    sorted.ids.push_back(out->ids.front());
    sorted.steps.push_back(out->steps.front());
    for (const size_t i : order) {
      sorted.ids.push_back(out->ids[i]);
      sorted.steps.push_back(out->steps[i]);
    }
    *out = std::move(sorted);
  }
  return {};
}

qv::Error CreateDistinctTempTables(sql::Connection& cn, const QList<CalcElement>& elements, const QString& prefix,
                                   const QString& extraColumn) {
  LatestRows rows;
  if (qv::Error e = FindLatestRows(cn, elements, {}, {}, &rows); !e.ok()) return e;
  return CreateDistinctTempTables(cn, elements, rows, prefix, extraColumn);
}

qv::Error CreateDistinctTempTables(sql::Connection& cn, const QList<CalcElement>& elements, const LatestRows& rows,
                                   const QString& prefix, const QString& extraColumn) {
  const QString t0 = prefix, t1 = prefix + QStringLiteral("New"), t2 = prefix + QStringLiteral("New1"),
                t3 = prefix + QStringLiteral("New2");
  QVariantList params;
  const QString where = ElementCondition(QStringLiteral("d1"), elements, &params);
  const std::vector<qint64>& latest = rows.ids;
  // The ids after the first, as one JSON array.
  QByteArray ids("[");
  ids.reserve(qsizetype(latest.size()) * 8 + 2);
  for (size_t i = 1; i < latest.size(); ++i) {
    if (i > 1) ids += ',';
    ids += QByteArray::number(latest[i]);
  }
  ids += ']';
  // The tables before the last stay readable as views holding the rows each filter keeps;
  // nothing reads them, so they cost no pass over the data.
  const QString closing = QStringLiteral(
      " WHERE pt.AreaId = pt1.AreaId AND pt.[Indicator] = pt1.[Indicator] AND pt.Subpop = pt1.Subpop)");
  const struct {
    QString name, from, column;
  } steps[] = {{t1, t0, QStringLiteral("TimePeriod")},
               {t2, t1, QStringLiteral("[Source]")}};
  sql::Transaction made(cn);
  if (!made.IsOpen() || !DropChainObjects(cn, {t0, t1, t2, t3}) ||
      !cn.Execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM _Data d1 WHERE %2")
                      .arg(sql::QuoteIdentifier(t0), LiteralCondition(where, params))))
    return Failed(cn);
  for (const auto& s : steps)
    if (!cn.Execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT pt.* FROM %2 pt WHERE pt.%3 = (SELECT Max(pt1.%3) FROM %2 pt1")
                        .arg(sql::QuoteIdentifier(s.name), sql::QuoteIdentifier(s.from), s.column) +
                    closing))
      return Failed(cn);
  // The last table takes its columns' types from its first row (from none when it has none),
  // made from that row alone: finding them from the whole selection would run it twice.
  const QString selected =
      QStringLiteral("SELECT d1.*, 0.0 AS %1 FROM _Data d1 WHERE ").arg(sql::QuoteIdentifier(extraColumn));
  if (!sql::SelectInto(cn, t3, selected + QStringLiteral("d1.rowid = ?"),
                       {latest.empty() ? QVariant() : QVariant(latest.front())}, QStringLiteral("temp")) ||
      (latest.size() > 1 &&
       !cn.Execute(QStringLiteral("INSERT INTO temp.%1 ").arg(sql::QuoteIdentifier(t3)) + selected +
                       QStringLiteral("d1.rowid IN (SELECT value FROM json_each(?)) ORDER BY d1.rowid"),
                   {QString::fromLatin1(ids)})) ||
      !made.Commit())
    return Failed(cn);
  return {};
}

void DropCalcTempTables(sql::Connection& cn, const QString& prefix) {
  QStringList tables{prefix, prefix + QStringLiteral("New"), prefix + QStringLiteral("New1"),
                     prefix + QStringLiteral("New2")};
  if (prefix == QLatin1String("CalcTemp")) tables << QStringLiteral("CalcTempNew3");
  // One commit for all of them: each drop alone would write and sync the file again. A table
  // that stays behind is dropped by the next preview before it is made.
  sql::Transaction drops(cn);
  (void)DropChainObjects(cn, tables);
  (void)drops.Commit();
}

QString Placeholders(int n) {
  QStringList marks;
  for (int i = 0; i < n; ++i) marks << QStringLiteral("?");
  return QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
}

bool CreateLatestValueTables(sql::Connection& cn, const QStringList& indicators, const QStringList& subgroups,
                              QString* error) {
  DropCalcTempTables(cn);
  if (indicators.isEmpty()) {
    if (error) *error = QStringLiteral("No indicator is chosen.");
    return false;
  }
  QList<CalcElement> elements;
  for (const QString& indicator : indicators) {
    if (subgroups.isEmpty()) elements << CalcElement{indicator.trimmed(), QString()};
    for (const QString& subgroup : subgroups) elements << CalcElement{indicator.trimmed(), subgroup.trimmed()};
  }
  const qv::Error made = CreateDistinctTempTables(cn, elements);
  if (!made.ok()) {
    if (error) *error = made.description;
    DropCalcTempTables(cn);
  }
  return made.ok();
}

}  // namespace qv::calc
