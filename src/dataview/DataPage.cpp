#include "dataview/DataPage.h"

#include "core/ValueFormats.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ResultWindow.h"
#include "ui/Captions.h"

namespace qv::dataview {

namespace {

// One cached lookup: the NId read last and its values.
struct Cache {
  qint64 nid = 0;
  bool valid = false;
  QStringList values;
};

QString IdText(const QVariant& v, const char* nullText) {
  return v.isNull() ? QString::fromLatin1(nullText) : QString::number(v.toLongLong());
}

bool IsGlobal(const QString& gid) { return gid.startsWith(QLatin1Char('-')); }

}  // namespace

DataPageResult DataPageBuilder::Build(const QVector<QVariant>& queryRows) {
  lookups_ = {};
  DataPageResult page;
  std::array<Cache, 4> cache;
  const int n = static_cast<int>(queryRows.size() / kQueryColumns);
  page.rows.reserve(n);

  // Runs the lookup of `kind` for `nid` when it differs from the cached one.
  auto lookup = [&](int kind, const QVariant& nidValue, const QString& sql, int fields) -> const QStringList& {
    Cache& c = cache[static_cast<size_t>(kind)];
    const qint64 nid = nidValue.toLongLong();
    if (c.valid && c.nid == nid) return c.values;
    ++lookups_[static_cast<size_t>(kind)];
    c.nid = nid;
    c.valid = true;
    c.values = QStringList(fields, QString());
    sql::Recordset rs = cn_.Query(sql, {nidValue.isNull() ? QVariant() : QVariant(nid)});
    if (rs.IsOpen() && !rs.Eof())
      for (int i = 0; i < fields && i < rs.FieldCount(); ++i) c.values[i] = rs.Value(i).toString();
    return c.values;
  };

  for (int r = 0; r < n; ++r) {
    const QVariant* q = queryRows.constData() + static_cast<qsizetype>(r) * kQueryColumns;
    QStringList cells(kDataGridColumns, QString());
    const QStringList& t =
        lookup(0, q[0], QStringLiteral("SELECT TimePeriod FROM _SelTimePeriod WHERE TimePeriodNId = ?"), 1);
    cells[colTimePeriod - 1] = t[0];
    const QStringList& a =
        lookup(1, q[1], QStringLiteral("SELECT AreaID, AreaName, AreaGID FROM _SelArea WHERE AreaNId = ?"), 3);
    cells[colAreaID - 1] = a[0];
    cells[colAreaName - 1] = SetCaption(a[1], nullptr, true);
    if (IsGlobal(a[2])) page.globalRows[0].append(r);
    const QStringList& ius = lookup(2, q[2],
                                    QStringLiteral("SELECT IndicatorGId, [Indicator], [Unit], [Subpop], UnitGID, "
                                                   "SubpopGId FROM _SelIUSNId WHERE IUSNId = ?"),
                                    6);
    cells[colIndicatorGID - 1] = ius[0];
    cells[colIndicator - 1] = SetCaption(ius[1], nullptr, true);
    cells[colUnit - 1] = SetCaption(ius[2], nullptr, true);
    cells[colSubpop - 1] = SetCaption(ius[3], nullptr, true);
    if (IsGlobal(ius[0])) page.globalRows[1].append(r);
    if (IsGlobal(ius[4])) page.globalRows[2].append(r);
    if (IsGlobal(ius[5])) page.globalRows[3].append(r);
    if (!q[3].isNull()) cells[colDatavalue - 1] = GetNumberFormat(q[3]);
    cells[colSource - 1] = lookup(3, q[4], QStringLiteral("SELECT [Source] FROM Source WHERE SourceNId = ?"), 1)[0];
    cells[colSourceNID - 1] = IdText(q[4], "0");
    cells[colRowNID - 1] = IdText(q[6], "0");
    cells[colFootNID - 1] = IdText(q[5], "-1");
    page.rows.append(std::move(cells));
  }
  return page;
}

ui::DataGridModel::SourceRows ReadGridRows(sql::ResultWindow& window, sql::Connection& cn,
                                           const std::vector<qint64>& rows, const GridLooks& looks) {
  ui::DataGridModel::SourceRows out;
  if (rows.empty() || !window.IsOpen()) return out;
  QVector<QVariant> ids;
  ids.reserve(static_cast<qsizetype>(rows.size()) * kQueryColumns);
  QVector<QVariant> run;
  for (size_t i = 0; i < rows.size();) {
    size_t n = 1;
    while (i + n < rows.size() && rows[i + n] == rows[i] + static_cast<qint64>(n)) ++n;
    const int got = window.ReadRows(rows[i], static_cast<int>(n), run);
    ids += run;
    for (int k = got; k < static_cast<int>(n); ++k)
      for (int c = 0; c < kQueryColumns; ++c) ids.append(QVariant());
    i += n;
  }
  DataPageBuilder builder(cn);
  DataPageResult page = builder.Build(ids);
  out.rows = std::move(page.rows);
  if (looks.globalColor) {
    static const int columns[4] = {colAreaName, colIndicator, colUnit, colSubpop};
    for (int kind = 0; kind < 4; ++kind)
      for (int r : page.globalRows[static_cast<size_t>(kind)]) out.looks.push_back({r, columns[kind], looks.color, {}});
  }
  if (looks.footnotes) {
    for (int r = 0; r < out.rows.size(); ++r) {
      const QString f = out.rows[r].value(colFootNID - 1).trimmed();
      if (!f.isEmpty() && f != QLatin1String("-1") && f != QLatin1String("0"))
        out.looks.push_back({r, colDatavalue, ui::kDefaultColor, QStringLiteral(" ")});
    }
  }
  return out;
}

}  // namespace qv::dataview
