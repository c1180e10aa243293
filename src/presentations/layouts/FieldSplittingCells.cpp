#include "presentations/layouts/FieldSplittingCells.h"

#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::layouts {

namespace {

// The selection table each field's alias in the selection statement stands for.
QString SelectionTableOf(const QString& field) {
  const QString alias = field.section(QLatin1Char('.'), 0, 0);
  if (alias == QLatin1String("T")) return QStringLiteral("_SelTimePeriod");
  if (alias == QLatin1String("A")) return QStringLiteral("_SelArea");
  if (alias == QLatin1String("IUS")) return QStringLiteral("_SelIUSNId");
  return QString();
}

}  // namespace

int FieldSplittingCells(sql::Connection& cn, const SelectionStatement& source, const QStringList& fields,
                        const std::vector<bool>& placed, int never, const QString& procedure) {
  QStringList group;
  for (int i = 0; i < fields.size(); ++i)
    if (placed[static_cast<size_t>(i)]) group << fields[i];
  if (group.isEmpty()) return -1;
  // Two rows of one cell that differ in one unplaced field only are found by that field's own
  // test; only two or more unplaced fields of several values in the selection (Null counting
  // as a value) can vary together. The selection's small tables tell at once, before the data
  // is grouped.
  int varied = 0;
  for (int i = 0; i < fields.size() && varied < 2; ++i) {
    if (placed[static_cast<size_t>(i)]) continue;
    const QString table = SelectionTableOf(fields[i]);
    const QString alias = fields[i].section(QLatin1Char('.'), 0, 0);
    const qint64 values =
        table.isEmpty() ? 2
                        : cn.Scalar("SELECT count(DISTINCT " + fields[i] + ") + max(" + fields[i] + " IS NULL) FROM " +
                                    table + " AS " + alias)
                              .toLongLong();
    if (values != 1) ++varied;  // 0: the statement failed, so no shortcut
  }
  if (varied < 2) return -1;
  // The fullest cell first: one row there means every cell holds at most one.
  const QString cells = " GROUP BY " + group.join(", ") + " ORDER BY 1 DESC LIMIT 1";
  auto most = [&](const QString& what) -> qint64 {
    sql::Recordset rs = cn.Query("SELECT " + what + source.sql + cells, source.bindings);
    if (!rs.IsOpen()) {
      ReportSqlError(cn.LastError(), procedure, false);
      return -1;
    }
    return rs.Eof() ? 0 : rs.Value(0).toLongLong();
  };
  if (most(QStringLiteral("Count(*)")) <= 1) return -1;
  for (int i = 0; i < fields.size(); ++i) {
    if (placed[static_cast<size_t>(i)] || i == never) continue;
    if (most("Count(DISTINCT " + fields[i] + ")") > 1) return i;
  }
  return -1;
}

}  // namespace qv::layouts
