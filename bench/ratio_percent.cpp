// The per cent preview against the plain SQL aggregate that computes the same per cents.
//
// The large database, or a copy of it keeping every n-th value (the argument: 100,000, 500,000 or
// 1,000,000 values), opened as the program opens it (CalcBench.h), _Data filled by the wizard,
// one numerator and one denominator element: two subgroups of the largest indicator, over every
// area. Each iteration, in turn first:
//   - Sql:     through the sqlite3 C API, the latest value of each area and element by a window
//              function and 100 * numerator / denominator per area, every row stepped;
//   - Preview: the wizard's preview step of the per cent kind (FillStep4ForLOG_PERCENT): the
//              latest values read straight from _Data (a work table only where SQLite must group
//              them), the per-area sums, the log workbook with its formulas
//              computed, shown, and its .xlsx written meanwhile on a worker thread. Timed until shown (the thread's CPU and the wall clock); then the
//              write is waited for as the data entry step waits for it, and the process CPU of
//              the whole (every thread, the write included) is counted apart.
//   - Floor:   the cells of the saved log (values, formulas with their results, one format per
//              style, column widths) written straight through libxlsxwriter: what any preview
//              that saves this workbook must spend, against which the plain form writes nothing.
// The counters give each one's mean CPU time in milliseconds, the ratios and the peak resident
// memory of the process.
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>
#include <xlsxwriter.h>

#include <map>
#include <vector>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "BenchGuiMain.h"
#include "StepBench.h"
#include "CalcBench.h"
#include "calculations/ground/LogWorkbook.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/LogPreview.h"
#include "calculations/wizard/frmCalculates.h"
#include "platform/sheet/Formula.h"
#include "platform/sheet/Workbook.h"
#include "ui/KeyedListView.h"

namespace {

const char* const kPlainSql =
    "WITH L AS (SELECT AreaId, Indicator, Subpop, DataValue, TimePeriod, MAX(TimePeriod) OVER (PARTITION BY AreaId,"
    " Indicator, Subpop) AS Latest FROM _Data WHERE (Indicator = ?1 AND Subpop = ?2) OR (Indicator = ?1 AND Subpop ="
    " ?3)) SELECT AreaId, 100.0 * SUM(CASE WHEN Subpop = ?2 THEN DataValue END) / NULLIF(SUM(CASE WHEN Subpop = ?3"
    " THEN DataValue END), 0) FROM L WHERE TimePeriod = Latest GROUP BY AreaId ORDER BY AreaId";

qint64 PlainSql(sqlite3* db, const QByteArray& indicator, const QByteArray& num, const QByteArray& den) {
  sqlite3_stmt* st = nullptr;
  qint64 n = 0;
  if (sqlite3_prepare_v2(db, kPlainSql, -1, &st, nullptr) != SQLITE_OK) return -1;
  sqlite3_bind_text(st, 1, indicator.constData(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, num.constData(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, den.constData(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    sqlite3_column_text(st, 0);
    sqlite3_column_double(st, 1);
    ++n;
  }
  sqlite3_finalize(st);
  return n;
}

// A saved log's cells as the bare writer takes them: UTF-8 texts and formulas made once.
struct BareCell {
  lxw_row_t row;
  lxw_col_t col;
  int style;
  enum Kind { Blank, Number, Text, Formula, FormulaText } kind;
  double number;
  QByteArray text, formula;
};
struct BareSheet {
  QByteArray name;
  std::vector<BareCell> cells;
  std::map<int, double> widths;
};

std::vector<BareSheet> ReadCells(const QString& path, std::vector<qv::sheet::Style>* styles) {
  std::vector<BareSheet> out;
  auto opened = qv::sheet::Workbook::Open(path);
  if (!opened.ok()) return out;
  const qv::sheet::Workbook& wb = *opened.value();
  for (int i = 0; i < wb.StyleCount(); ++i) styles->push_back(wb.StyleById(i));
  for (int i = 0; i < wb.SheetCount(); ++i) {
    const qv::sheet::Sheet& sh = *wb.SheetAt(i);
    BareSheet b{sh.Name().toUtf8(), {}, {}};
    for (auto it = sh.ColumnWidths().cbegin(); it != sh.ColumnWidths().cend(); ++it) b.widths[it.key()] = it.value();
    for (const auto& [key, cell] : sh.Cells()) {
      BareCell c{lxw_row_t(qv::sheet::Sheet::KeyRow(key) - 1), lxw_col_t(qv::sheet::Sheet::KeyCol(key) - 1), cell.style,
                 BareCell::Blank, 0, {}, {}};
      if (cell.HasFormula()) {
        c.kind = cell.value.IsText() ? BareCell::FormulaText : BareCell::Formula;
        c.formula = qv::sheet::FileFormula(cell.formula).toUtf8();
      } else if (cell.value.IsNumber()) {
        c.kind = BareCell::Number;
      } else if (cell.value.IsText()) {
        c.kind = BareCell::Text;
      }
      c.number = cell.value.number;
      c.text = cell.value.text.toUtf8();
      b.cells.push_back(std::move(c));
    }
    out.push_back(std::move(b));
  }
  return out;
}

double ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

bool WriteBare(const QByteArray& path, const std::vector<BareSheet>& sheets, const std::vector<qv::sheet::Style>& styles) {
  lxw_workbook* wb = workbook_new(path.constData());
  if (!wb) return false;
  std::vector<lxw_format*> formats;
  for (const qv::sheet::Style& st : styles) {
    lxw_format* f = workbook_add_format(wb);
    format_set_font_name(f, st.font.name.toUtf8().constData());
    format_set_font_size(f, st.font.size);
    if (st.font.bold) format_set_bold(f);
    if (st.font.italic) format_set_italic(f);
    if (st.numberFormat != QLatin1String("General")) format_set_num_format(f, st.numberFormat.toUtf8().constData());
    if (st.halign == qv::sheet::HAlign::Left) format_set_align(f, LXW_ALIGN_LEFT);
    if (st.halign == qv::sheet::HAlign::Right) format_set_align(f, LXW_ALIGN_RIGHT);
    formats.push_back(f);
  }
  for (const BareSheet& b : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, b.name.constData());
    for (const auto& [col, width] : b.widths) worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
    for (const BareCell& c : b.cells) {
      lxw_format* f = formats[size_t(c.style)];
      switch (c.kind) {
        case BareCell::Blank: worksheet_write_blank(ws, c.row, c.col, f); break;
        case BareCell::Number: worksheet_write_number(ws, c.row, c.col, c.number, f); break;
        case BareCell::Text: worksheet_write_string(ws, c.row, c.col, c.text.constData(), f); break;
        case BareCell::Formula: worksheet_write_formula_num(ws, c.row, c.col, c.formula.constData(), f, c.number); break;
        case BareCell::FormulaText:
          worksheet_write_formula_str(ws, c.row, c.col, c.formula.constData(), f, c.text.constData());
          break;
      }
    }
  }
  return workbook_close(wb) == LXW_NO_ERROR;
}

void BM_PercentPreview_AgainstSql(benchmark::State& state) {
  const qv::bench::SizedDatabase& sized = qv::bench::SizedDatabases::Shared().Of(state.range(0));
  if (!qv::bench::Ready(state, sized.error)) return;
  qv::bench::CalcOpened opened(sized.path);
  if (!qv::bench::Ready(state, opened.error)) return;
  qv::calc::Calc().bCalcDataChanged = true;
  qv::calc::frmCalculates w(nullptr, 0);
  if (!w.Form_Load()) return state.SkipWithError("the wizard did not open");
  qv::calc::Calc().sCalcOutputFolder = opened.dir.path();
  // The numerator and the denominator chosen as the user chooses them: two subgroups of the
  // first indicator, each from its step's list, then on to the Save-As step for the decimals.
  const auto available = [&w](int pair) {
    return w.findChild<qv::ui::KeyedListView*>(QStringLiteral("lstAvailable_Step1_%1").arg(pair));
  };
  if (!available(0) || !available(1)) return state.SkipWithError("the wizard's lists are missing");
  const qv::ui::KeyedListModel& avl = available(0)->Items();
  if (avl.Count() < 2) return state.SkipWithError("fewer than two elements");
  const QString indicator = avl.Text(1);
  int second = 2;
  while (second <= avl.Count() && avl.Text(second) != indicator) ++second;
  if (second > avl.Count()) return state.SkipWithError("the indicator has one subgroup");
  const QString num = avl.Text(1, 1), den = avl.Text(second, 1);
  w.AddToSelected(0, avl.Text(1), avl.Key(1), 1);
  w.cmdNavigators_Click(2);
  const qv::ui::KeyedListModel& avl1 = available(1)->Items();
  int d = 1;
  while (d <= avl1.Count() && !(avl1.Text(d) == indicator && avl1.Text(d, 1) == den)) ++d;
  if (d > avl1.Count()) return state.SkipWithError("the denominator is not listed on the second step");
  w.AddToSelected(1, avl1.Text(d), avl1.Key(d), d);
  w.cmdNavigators_Click(2);
  if (w.ShownStep() != 2) return state.SkipWithError("the wizard did not reach its Save-As step");
  if (auto* decimals = w.findChild<QLineEdit*>(QStringLiteral("txtDecimals"))) decimals->setText(QStringLiteral("2"));
  sqlite3* db = qv::cnQuorSel().Handle();
  double sqlMs = 0, previewMs = 0, floorMs = 0, previewWallMs = 0, settleWallMs = 0, totalCpuMs = 0;
  qint64 areas = 0;
  int first = 0;
  // The floor's cells: those of a saved log, read back once before the timing.
  qv::calc::ICalculationKind* kind = w.Kind();
  if (!kind) return state.SkipWithError("the per cent kind is not registered");
  if (!w.PreviewStep(*kind) || !qv::calc::SaveShownLog(w).ok()) return state.SkipWithError("the preview failed");
  std::vector<qv::sheet::Style> styles;
  const std::vector<BareSheet> bare = ReadCells(qv::calc::Calc().sCalcLogFile, &styles);
  if (bare.empty()) return state.SkipWithError("the saved log could not be read");
  qint64 cells = 0;
  for (const BareSheet& b : bare) cells += qint64(b.cells.size());
  const QByteArray barePath = QDir(opened.dir.path()).filePath(QStringLiteral("bare.xlsx")).toUtf8();
  for (auto _ : state) {
    const double floorStart = qv::bench::ThreadCpuMs();
    if (!WriteBare(barePath, bare, styles)) state.SkipWithError("libxlsxwriter failed");
    floorMs += qv::bench::ThreadCpuMs() - floorStart;
    for (int k = 0; k < 2; ++k) {
      if ((first + k) % 2 == 0) {
        const double start = qv::bench::ThreadCpuMs();
        areas = PlainSql(db, indicator.toUtf8(), num.toUtf8(), den.toUtf8());
        sqlMs += qv::bench::ThreadCpuMs() - start;
      } else {
        const double start = qv::bench::ThreadCpuMs(), wall = ClockMs(CLOCK_MONOTONIC),
                     process = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
        if (!w.PreviewStep(*kind)) state.SkipWithError("the preview failed");
        previewMs += qv::bench::ThreadCpuMs() - start;
        const double shown = ClockMs(CLOCK_MONOTONIC);
        previewWallMs += shown - wall;
        if (!qv::calc::SaveShownLog(w).ok()) state.SkipWithError("the log was not written");
        settleWallMs += ClockMs(CLOCK_MONOTONIC) - shown;
        totalCpuMs += ClockMs(CLOCK_PROCESS_CPUTIME_ID) - process;
      }
    }
    first = 1 - first;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double n = static_cast<double>(state.iterations());
  state.counters["sql_ms"] = sqlMs / n;
  state.counters["preview_ms"] = previewMs / n;           // until shown, the preview's thread
  state.counters["preview_wall_ms"] = previewWallMs / n;  // until shown, wall clock
  state.counters["write_wait_ms"] = settleWallMs / n;     // then, until the file is whole
  state.counters["total_cpu_ms"] = totalCpuMs / n;        // every thread, the write included
  state.counters["floor_ms"] = floorMs / n;
  state.counters["ratio"] = sqlMs > 0 ? previewMs / sqlMs : 0;
  state.counters["total_ratio"] = sqlMs > 0 ? totalCpuMs / sqlMs : 0;
  state.counters["floor_ratio"] = sqlMs > 0 ? floorMs / sqlMs : 0;  // the floor against the plain SQL
  state.counters["over_floor"] = floorMs > 0 ? previewMs / floorMs : 0;  // the preview against the floor
  state.counters["log_cells"] = static_cast<double>(cells);
  state.counters["areas"] = static_cast<double>(areas);
  state.counters["result_rows"] = static_cast<double>(qv::calc::Calc().vCalcLog.size());
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(BM_PercentPreview_AgainstSql)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(100000)
    ->Arg(500000)
    ->Arg(1000000);

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
