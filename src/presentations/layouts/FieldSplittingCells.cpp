#include "presentations/layouts/FieldSplittingCells.h"

#include "core/Database.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"

namespace qv::layouts {

int FieldSplittingCells(sql::Connection& cn, const SelectionStatement& source, const QStringList& fields,
                        const std::vector<bool>& placed, int never, const QString& procedure) {
  QStringList group;
  for (int i = 0; i < fields.size(); ++i)
    if (placed[static_cast<size_t>(i)]) group << fields[i];
  if (group.isEmpty()) return -1;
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
