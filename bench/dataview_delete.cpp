// The data view's Delete at a million rows: 10,000 selected rows, scattered, removed from a
// grid grown to the whole 1,000,000-row result (after Ctrl+End, the rows in between not read),
// against the SQL that marks the same rows as removed.
//
//   BM_DeleteSelectedRows  for each selected grid row its result row and RowNId (the grid's
//                          text, or, for the rows not read, the result window by position in
//                          one read), then the pager's Remove: the grid compacted once, later
//                          pages told
//   BM_SqlMarkRows         the same 10,000 RowNIds written into a keyed table by one
//                          INSERT ... SELECT ... WHERE RowNId IN (...) over Data
#include <sqlite3.h>

#include <vector>

#include "BaseQuery.h"
#include "dataview/DataPage.h"
#include "dataview/DataPaging.h"
#include "platform/sql/ResultWindow.h"
#include "ui/DataGridModel.h"

namespace {

using namespace qv;

constexpr int kSelected = 10000;
constexpr int kRowNIdField = 6;

// Every series, area and period: the whole of Data.
struct Everything : bench::WorkingDatabase {
  sql::ConnectionSlot slot;
  std::unique_ptr<sql::ResultWindow> window;

  Everything() {
    if (!error.isEmpty()) return;
    slot.Reset(Open());
    sql::Connection* cn = slot.Get();
    if (!cn) return;
    const bool ok =
        bench::LinkLanguageTables(cn, {"Source", "Area"}) &&
        cn->Execute(
            "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId,"
            " Source, RecommendedSource) SELECT I.IUSNId, I.IndicatorGId, N.Indicator, I.UnitGId, U.Unit,"
            " I.SubpopGId, P.Subpop, S.SourceNId, R.Source, S.RecommendedSource FROM Indicator_Unit_Subpop I"
            " JOIN Indicator_Source S ON S.IUSNId = I.IUSNId JOIN Indicator_en N ON N.IndicatorGId = I.IndicatorGId"
            " JOIN Unit_en U ON U.UnitGId = I.UnitGId JOIN Subpop_en P ON P.SubpopGId = I.SubpopGId"
            " JOIN Source_en R ON R.SourceNId = S.SourceNId") &&
        cn->Execute(
            "INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile)"
            " SELECT AreaGId, AreaNId, AreaID, AreaName, AreaLevel, MapFile FROM Area_en") &&
        cn->Execute("INSERT INTO _SelTimePeriod SELECT TimePeriodNId, TimePeriod FROM TimePeriod") &&
        cn->Execute("CREATE TEMP TABLE Marks (RowNId INTEGER PRIMARY KEY)");
    if (!ok) {
      error = cn->LastError().description;
      return;
    }
    window = std::make_unique<sql::ResultWindow>(slot.Handle(), QString::fromLatin1(bench::kBaseQuery));
    if (!window->IsOpen()) error = window->LastError().description;
  }

  static Everything& Shared() {
    static Everything e;
    return e;
  }
};

// The grid as after Ctrl+End: the first and the last page read, the full count in between.
void GrowGrid(dataview::DataPager& pager, Everything& e) {
  sql::Connection* cn = e.slot.Get();
  pager.Reset(e.window->RowCount(), [&e, cn](qint64 first, int count) -> dataview::PageRows {
    QVector<QVariant> page;
    e.window->ReadRows(first, count, page);
    dataview::DataPageBuilder builder(*cn);
    return builder.Build(page);
  });
  pager.Step();
  pager.ToEnd();
  pager.Step();
}

// Every hundredth row of the grid (and so, read or not, scattered over the whole result).
std::vector<int> Selected(qint64 rows) {
  std::vector<int> out;
  const qint64 step = rows / kSelected;
  for (int k = 0; k < kSelected; ++k) out.push_back(static_cast<int>(1 + k * step));
  return out;
}

void BM_DeleteSelectedRows(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  ui::DataGridModel grid;
  grid.SetMaxCols(dataview::kDataGridColumns);
  dataview::DataPager pager(grid);
  const std::vector<int> rows = Selected(e.window->RowCount());
  for (auto _ : state) {
    state.PauseTiming();
    GrowGrid(pager, e);
    state.ResumeTiming();
    QStringList ids;
    ids.reserve(kSelected);
    std::vector<qint64> unread;
    for (int row : rows) {
      const QString id = grid.Text(dataview::colRowNID, row);
      if (!id.isEmpty())
        ids << id;
      else
        unread.push_back(pager.ResultRowOf(row));
    }
    QVector<QVariant> unreadIds;
    e.window->ReadColumn(unread, kRowNIdField, unreadIds);
    for (const QVariant& id : unreadIds) ids << id.toString();
    const QString removed = ids.join(QLatin1Char(','));
    pager.Remove(rows);
    benchmark::DoNotOptimize(removed.size());
  }
  state.counters["rows"] = static_cast<double>(e.window->RowCount());
  state.counters["grid"] = grid.MaxRows();
}
BENCHMARK(BM_DeleteSelectedRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SqlMarkRows(benchmark::State& state) {
  Everything& e = Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  const std::vector<int> rows = Selected(e.window->RowCount());
  QStringList ids;
  for (int row : rows) ids << e.window->Value(row - 1, kRowNIdField).toString();
  const QByteArray sql =
      ("INSERT INTO Marks (RowNId) SELECT RowNId FROM Data WHERE RowNId IN (" + ids.join(',') + ")").toUtf8();
  sqlite3* db = e.slot.Get()->Handle();
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3_exec(db, "DELETE FROM Marks", nullptr, nullptr, nullptr);
    state.ResumeTiming();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM Marks", -1, &stmt, nullptr);
  if (sqlite3_step(stmt) == SQLITE_ROW) state.counters["marked"] = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
}
BENCHMARK(BM_SqlMarkRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
