#include "dataview/DataPage.h"

#include <QHash>
#include <QSet>

#include "core/ValueFormats.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ResultWindow.h"
#include "platform/sql/Transaction.h"
#include "ui/Captions.h"

namespace qv::dataview {

namespace {

QString IdText(const QVariant& v, const char* nullText) {
  return v.isNull() ? QString::fromLatin1(nullText) : QString::number(v.toLongLong());
}

bool IsGlobal(const QString& gid) { return gid.startsWith(QLatin1Char('-')); }

// The texts of each kind, by NId: the statement (its first column the NId, bound to the list of
// NIds wanted) and the columns that pass through the caption conversion.
struct Kind {
  int queryColumn;
  const char* sql;
  int fields;
  std::array<bool, 6> converted;
};

// Each joins the list of NIds (a JSON array) to its table, so every NId is one search by key.
const Kind kKinds[4] = {
    {0, "SELECT T.TimePeriodNId, T.TimePeriod FROM json_each(?) J JOIN _SelTimePeriod T ON T.TimePeriodNId = J.value",
     1, {}},
    {1, "SELECT A.AreaNId, A.AreaID, A.AreaName, A.AreaGID FROM json_each(?) J JOIN _SelArea A ON A.AreaNId = J.value",
     3, {false, true}},
    // Several rows per series (one per source): the one of the first source is kept, as a
    // lookup by the pair's index finds it.
    {2,
     "SELECT IUS.IUSNId, IUS.IndicatorGId, IUS.[Indicator], IUS.[Unit], IUS.[Subpop], IUS.UnitGID, IUS.SubpopGId, "
     "IUS.SourceNId, IUS.RowNId FROM json_each(?) J JOIN _SelIUSNId IUS ON IUS.IUSNId = J.value",
     6, {false, true, true, true}},
    {4, "SELECT S.SourceNId, S.[Source] FROM json_each(?) J JOIN Source S ON S.SourceNId = J.value", 1, {}},
};

}  // namespace

DataPageResult DataPageBuilder::Build(const QVector<QVariant>& queryRows) {
  lookups_ = {};
  DataPageResult page;
  const int n = static_cast<int>(queryRows.size() / kQueryColumns);
  page.rows.reserve(n);

  // Each kind's texts for every NId of the rows, in one statement per kind however many rows.
  std::array<QHash<qint64, QStringList>, 4> found;
  for (size_t k = 0; k < 4; ++k) {
    const Kind& kind = kKinds[k];
    QSet<qint64> wanted;
    QByteArray list = "[";
    for (int r = 0; r < n; ++r) {
      const QVariant& v = queryRows[static_cast<qsizetype>(r) * kQueryColumns + kind.queryColumn];
      if (v.isNull()) continue;
      const qint64 nid = v.toLongLong();
      if (wanted.contains(nid)) continue;
      wanted.insert(nid);
      if (list.size() > 1) list += ',';
      list += QByteArray::number(nid);
    }
    list += ']';
    if (wanted.isEmpty()) continue;
    ++lookups_[k];
    sql::Recordset rs = cn_.Query(QString::fromLatin1(kind.sql), {QString::fromLatin1(list)});
    QHash<qint64, QStringList>& texts = found[k];
    QHash<qint64, std::pair<qint64, qint64>> firstSource;  // series: the source and row kept
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      const qint64 nid = rs.Value(0).toLongLong();
      if (k == 2) {
        const std::pair<qint64, qint64> source{rs.Value(7).toLongLong(), rs.Value(8).toLongLong()};
        auto seen = firstSource.constFind(nid);
        if (seen != firstSource.constEnd() && *seen < source) continue;
        firstSource.insert(nid, source);
      } else if (texts.contains(nid)) {
        continue;
      }
      QStringList values(kind.fields, QString());
      for (int i = 0; i < kind.fields && i + 1 < rs.FieldCount(); ++i) {
        const QString text = rs.Value(i + 1).toString();
        values[i] = kind.converted[static_cast<size_t>(i)] ? SetCaption(text, nullptr, true) : text;
      }
      texts.insert(nid, values);
    }
  }
  // A NId without its row (or Null) has empty texts.
  auto textsOf = [&found](size_t kind, const QVariant& nid) -> QStringList {
    if (nid.isNull()) return QStringList(kKinds[kind].fields, QString());
    return found[kind].value(nid.toLongLong(), QStringList(kKinds[kind].fields, QString()));
  };

  for (int r = 0; r < n; ++r) {
    const QVariant* q = queryRows.constData() + static_cast<qsizetype>(r) * kQueryColumns;
    QStringList cells(kDataGridColumns, QString());
    cells[colTimePeriod - 1] = textsOf(0, q[0])[0];
    const QStringList a = textsOf(1, q[1]);
    cells[colAreaID - 1] = a[0];
    cells[colAreaName - 1] = a[1];
    if (IsGlobal(a[2])) page.globalRows[0].append(r);
    const QStringList ius = textsOf(2, q[2]);
    cells[colIndicatorGID - 1] = ius[0];
    cells[colIndicator - 1] = ius[1];
    cells[colUnit - 1] = ius[2];
    cells[colSubpop - 1] = ius[3];
    if (IsGlobal(ius[0])) page.globalRows[1].append(r);
    if (IsGlobal(ius[4])) page.globalRows[2].append(r);
    if (IsGlobal(ius[5])) page.globalRows[3].append(r);
    if (!q[3].isNull()) cells[colDatavalue - 1] = GetNumberFormat(q[3]);
    cells[colSource - 1] = textsOf(3, q[4])[0];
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
  // One read of the databases for the whole block: each statement on its own would take and
  // leave the read locks of every attached database again, which costs more than the reads.
  sql::Transaction oneRead(cn);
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
  if (oneRead.IsOpen()) oneRead.Commit();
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
