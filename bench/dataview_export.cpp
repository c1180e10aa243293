// The data view's workbook export of 10,000 grid rows from the large database, against
// libxlsxwriter writing the same cells bare (the same texts and numbers, the heading bold with
// its bottom border, codes formatted as text, landscape), as the floor our writer adds to.
//
//   BM_ExportWorkbook      dataview::WriteWorkbook: the sheet model filled, columns auto-fitted,
//                          written through a pending file
//   BM_BareLibxlsxwriter   the cells straight through libxlsxwriter
//   BM_ModelNoAutoFit      the export's sheet model filled and saved as it does, without the
//                          auto-fit of its columns (what the fit costs)
//   BM_ExportMillionRows   the export of every series, area and period (a million rows) as the
//                          data view feeds it, 1,000 rows a read through the result window:
//                          wall time and the process's peak resident memory (run it alone:
//                          --benchmark_filter=Million)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BaseQuery.h"
#include "BenchGuiMain.h"
#include "EverythingSelection.h"
#include "dataview/DataPage.h"
#include "dataview/DataViewExports.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Recordset.h"

namespace {

using namespace qv;

constexpr int kRows = 10000;

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

// The first 10,000 rows of the selection as the grid shows them (the value as its text).
struct Rows {
  QString error;
  dataview::ExportTable table;
  Rows() {
    bench::Selection& s = bench::Selection::Shared();
    if (!s.error.isEmpty() || !s.slot.Get()) {
      error = s.error.isEmpty() ? QStringLiteral("no working database") : s.error;
      return;
    }
    table.captions =
        QStringList{"Time", "Area Id", "Area Name", "Indicator", "Data Value", "Unit", "Subgroup", "Source"};
    sql::Recordset rs =
        s.slot.Get()->Query(QString::fromLatin1(bench::kDisplayQuery) + QStringLiteral(" LIMIT %1").arg(kRows));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
      QStringList row;
      for (int c = 0; c < 8; ++c) row << rs.Value(c).toString();
      table.rows << row;
    }
    if (table.rows.size() != kRows) error = QStringLiteral("the selection has fewer rows than asked");
  }
  static Rows& Shared() {
    static Rows rows;
    return rows;
  }
};

void BM_ExportWorkbook(benchmark::State& state) {
  Rows& rows = Rows::Shared();
  if (!bench::Ready(state, rows.error)) return;
  const QString path = Dir().filePath("export.xlsx");
  for (auto _ : state) {
    if (const Error e = dataview::WriteWorkbook(rows.table, path, {}); !e.ok())
      state.SkipWithError(e.description.toUtf8().constData());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);

void BM_BareLibxlsxwriter(benchmark::State& state) {
  Rows& rows = Rows::Shared();
  if (!bench::Ready(state, rows.error)) return;
  const QByteArray path = Dir().filePath("bare.xlsx").toUtf8();
  // The texts as UTF-8 once, outside the timing: the bare writer starts from C strings.
  std::vector<std::vector<QByteArray>> cells;
  std::vector<double> values;
  for (const QStringList& r : rows.table.rows) {
    std::vector<QByteArray> row;
    for (const QString& c : r) row.push_back(c.toUtf8());
    cells.push_back(std::move(row));
    values.push_back(r[4].toDouble());
  }
  for (auto _ : state) {
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data View");
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);
    format_set_font_name(head, "Arial");
    format_set_font_size(head, 10);
    format_set_bottom(head, LXW_BORDER_THIN);
    lxw_format* code = workbook_add_format(wb);
    format_set_num_format(code, "@");
    for (int c = 0; c < 8; ++c)
      worksheet_write_string(ws, 0, lxw_col_t(c), rows.table.captions[c].toUtf8().constData(), head);
    for (size_t r = 0; r < cells.size(); ++r) {
      const lxw_row_t row = lxw_row_t(r + 1);
      for (int c = 0; c < 8; ++c) {
        if (c == 4)
          worksheet_write_number(ws, row, 4, values[r], nullptr);
        else
          worksheet_write_string(ws, row, lxw_col_t(c), cells[r][size_t(c)].constData(), c < 2 ? code : nullptr);
      }
    }
    worksheet_set_landscape(ws);
    if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond);

void BM_ModelNoAutoFit(benchmark::State& state) {
  Rows& rows = Rows::Shared();
  if (!bench::Ready(state, rows.error)) return;
  const QString path = Dir().filePath("nofit.xlsx");
  for (auto _ : state) {
    sheet::Workbook wb;
    sheet::Sheet* ws = wb.AddSheet(QStringLiteral("Data View")).value();
    const int n = static_cast<int>(rows.table.rows.size());
    for (int c = 0; c < 8; ++c) ws->SetRawValue(1, c + 1, sheet::Value::Str(rows.table.captions[c]));
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < 8; ++c)
        ws->SetRawValue(
            r + 2, c + 1,
            c == 4 ? sheet::Value::Num(rows.table.rows[r][c].toDouble()) : sheet::Value::Str(rows.table.rows[r][c]));
    ws->SetNumberFormat({2, 1, n + 1, 2}, QStringLiteral("@"));
    const sheet::Range head{1, 1, 1, 8};
    ws->SetBold(head, true);
    ws->SetEdgeBorder(head, sheet::Edge::Bottom, sheet::LineStyle::Thin);
    ws->Page().landscape = true;
    if (const qv::Error e = wb.SaveAs(path); !e.ok()) state.SkipWithError(e.description.toUtf8().constData());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ModelNoAutoFit)->Unit(benchmark::kMillisecond);

double PeakResidentMb() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_maxrss) / 1024.0;
}

void BM_ExportMillionRows(benchmark::State& state) {
  bench::Everything& e = bench::Everything::Shared();
  if (!bench::Ready(state, e.error)) return;
  const QString path = Dir().filePath("million.xlsx");
  const qint64 total = e.window->RowCount();
  dataview::ExportTable head;
  head.captions = QStringList{"Time", "Area Id", "Area Name", "Indicator", "Data Value", "Unit", "Subgroup", "Source"};
  double before = 0;
  // Where the time goes: reading the rows (and fitting the columns), writing them into the
  // sheet, finishing the file (assembled and zipped).
  double readingS = 0, rowsS = 0, finishingS = 0;
  for (auto _ : state) {
    before = PeakResidentMb();
    QElapsedTimer clock;
    clock.start();
    dataview::WorkbookProgress progress;
    progress.rowsWritten = [&](qint64 done) {
      if (done == 0) readingS = double(clock.nsecsElapsed()) / 1e9;
    };
    progress.finishing = [&, begun = false](double) mutable {
      if (!begun) rowsS = double(clock.nsecsElapsed()) / 1e9 - readingS;
      begun = true;
    };
    qint64 next = 0;
    const dataview::ExportFeed feed = [&](dataview::ExportTable& chunk) -> Error {
      if (next >= total) return Error();
      const int want = static_cast<int>(qMin<qint64>(1000, total - next));
      const dataview::DataPageResult page = dataview::ReadDataPage(*e.window, next, want);
      if (page.rows.size() != want) return Error(kErrApplication, QStringLiteral("short read"));
      next += want;
      for (const QStringList& row : page.rows) {
        chunk.rows << row.mid(0, 8);
        chunk.global << QVector<bool>(8, false);
      }
      return Error();
    };
    if (const Error err = dataview::WriteWorkbook(head, feed, path, {}, progress); !err.ok())
      state.SkipWithError(err.description.toUtf8().constData());
    finishingS = double(clock.nsecsElapsed()) / 1e9 - readingS - rowsS;
  }
  state.counters["reading_s"] = readingS;
  state.counters["rows_s"] = rowsS;
  state.counters["finishing_s"] = finishingS;
  state.counters["rows"] = static_cast<double>(total);
  state.counters["peak_mb_before"] = before;
  state.counters["peak_mb"] = PeakResidentMb();
  state.counters["file_mb"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportMillionRows)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
