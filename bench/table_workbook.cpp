// The table workbook of 5,000 rows by 10 period columns (areas on rows, colour coding, one
// value in seven footnoted, the data sheet of its 50,000 values and the sources sheet), built
// and written by BuildTableWorkbook and the model's writer, against libxlsxwriter writing the
// same cells and formats bare. The content is made in memory, so no query is timed.
#include "BenchGuiMain.h"
#include "core/State.h"
#include "platform/sheet/Workbook.h"
#include "presentations/table/TableWorkbook.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QByteArray>
#include <chrono>
#include <ctime>
#include <QTemporaryDir>

namespace {

using namespace qv::table;

// Times the building of a table workbook from content held in memory, with and without saving it,
// against WriteBare, which writes a matching workbook through libxlsxwriter. The model benchmarks
// share one Fixture, made on first use. WriteBare does not read that fixture: it computes its
// cells again through Code, ValueAt and Footnoted and repeats the texts, fonts, colours and range
// limits as literals. A change to the fixture therefore has to be made in WriteBare as well, or
// the two sides no longer do the same work.
constexpr int kRows = 5000;
constexpr int kPeriods = 10;

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

// Takes a row index from 0 and gives a nine-digit code from 1: r = 0 gives "000000001", r = 4999
// gives "000005000".
QString Code(int r) { return QStringLiteral("%1").arg(r + 1, 9, 10, QChar('0')); }
// Gives the same value on every run, from 0.0 to 99.9 with one decimal: r = 3, c = 2 gives (111 +
// 22) % 1000 / 10 = 13.3.
double ValueAt(int r, int c) { return ((r * 37 + c * 11) % 1000) / 10.0; }
// Numbers the cells row by row and marks every seventh. The marks move from column to column: row
// 0 has them in columns 0 and 7, row 1 in column 4, row 2 in columns 1 and 8.
bool Footnoted(int r, int c) { return (r * kPeriods + c) % 7 == 0; }

struct Fixture {
  TableContent content;
  ColorCoding coding;
  TableOptions options;
  Fixture() {
    // WriteBare repeats these fonts and sizes: Courier New 8 for the footnote marks and Arial 9
    // for the body.
    qv::SettingsRef().sDefaultFont = QStringLiteral("Courier New");
    qv::SettingsRef().iDefaultFontSize = 8;
    qv::PrefsRef().sFontName = QStringLiteral("Arial");
    qv::PrefsRef().iFontSize = 9;
    TableRecords& rec = content.records;
    rec.fields = {QStringLiteral("AreaID"), QStringLiteral("AreaName")};
    for (int c = 0; c < kPeriods; ++c) {
      // Period fields are named "1" to "10" and follow the two row fields; the headings hold the
      // years in the same order, so field "1" goes with 2000.
      rec.fields << QString::number(c + 1);
      content.headings << QString::number(2000 + c);
    }
    rec.rowFields = 2;
    rec.columnFields = 1;
    rec.columnFieldList = QStringLiteral("T.TimePeriod");
    rec.columnKeys = {QStringLiteral("T.TimePeriod")};
    for (int r = 0; r < kRows; ++r) {
      QVariantList row{Code(r), QStringLiteral("Area %1").arg(r)};
      for (int c = 0; c < kPeriods; ++c) {
        const double v = ValueAt(r, c);
        // A footnoted cell becomes text holding value, separator and footnote number: r = 0, c = 7
        // gives "7.7{{}}2". The other cells stay numeric.
        row << (Footnoted(r, c) ? QVariant(QString::number(v) + QStringLiteral("{{}}") + QString::number(c % 3 + 1))
                                : QVariant(v));
        // One data row per table cell, with the value kept numeric and without its footnote, area
        // by area and then by period; WriteBare fills its second sheet in the same order.
        content.dataRows << QVariantList{QString::number(2000 + c),
                                         Code(r),
                                         QStringLiteral("Area %1").arg(r),
                                         QStringLiteral("Infant mortality rate"),
                                         v,
                                         QStringLiteral("Rate"),
                                         QStringLiteral("Total"),
                                         QStringLiteral("Survey 2005")};
      }
      rec.rows << row;
    }
    // The keys "1" to "3" are the numbers that c % 3 + 1 puts after the separator, so each mark
    // finds its text.
    for (int k = 1; k <= 3; ++k) content.footnotes.insert(QString::number(k), QStringLiteral("Footnote %1").arg(k));
    content.sources = {QStringLiteral("Survey 2005")};
    content.databasePath = QStringLiteral("/data/Large.mdb");
    coding.style = NumberStyle{QLocale::c(), false};
    IndicatorColorRanges r;
    r.IndicatorName = QStringLiteral("Infant mortality rate");
    // The limits leave gaps such as 33.3 to 33.4, which no value falls into because ValueAt gives
    // one decimal only.
    r.Ranges = {ColorRange{{}, QStringLiteral("0"), QStringLiteral("33.3"), 0},
                ColorRange{{}, QStringLiteral("33.4"), QStringLiteral("66.6"), 0},
                ColorRange{{}, QStringLiteral("66.7"), QStringLiteral("99.9"), 0}};
    coding.ColorRanges = {r};
    // Read with red in the lowest byte, these equal WriteBare's fills in the same order: 10092543
    // is 0x99FFFF, which is 0xFFFF99 written red first.
    coding.TableColors = {QStringLiteral("13434828"), QStringLiteral("10092543"), QStringLiteral("16764057")};
    options.title = QStringLiteral("Infant mortality rate");
    options.subTitle = QStringLiteral("All areas, 2000 to 2009");
    options.titleFont = {QStringLiteral("Arial"), 14, true, false};
    options.bodyFont = {QStringLiteral("Arial"), 9, false, false};
    options.addColor = true;
    options.formatTable = true;
    // Points into this same object, so a copied or moved Fixture would still refer to the coding
    // of the old one; Data() hands out a reference to a single instance.
    options.coding = &coding;
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_TableWorkbook(benchmark::State& state) {
  Fixture& f = Data();
  const QString path = Dir().filePath(QStringLiteral("table.xlsx"));
  for (auto _ : state) {
    auto wb = BuildTableWorkbook(f.content, f.options);
    if (const qv::Error e = wb->SaveAs(path); !e.ok()) state.SkipWithError(e.description.toUtf8().constData());
  }
  // Counts the 12 cells of each area row on the first sheet, 60,000 per iteration, and not the
  // data sheet; the bare benchmark uses the same figure, so their rates compare.
  state.SetItemsProcessed(state.iterations() * kRows * (kPeriods + 2));
}
BENCHMARK(BM_TableWorkbook)->Unit(benchmark::kMillisecond);

// The model alone, without writing the file.
void BM_TableWorkbookModelOnly(benchmark::State& state) {
  Fixture& f = Data();
  // The result is a temporary, so releasing it is timed along with building it.
  for (auto _ : state) benchmark::DoNotOptimize(BuildTableWorkbook(f.content, f.options));
}
BENCHMARK(BM_TableWorkbookModelOnly)->Unit(benchmark::kMillisecond);

// The same cells, formats, rich footnote marks and column widths straight through libxlsxwriter.
bool WriteBare(const QByteArray& path) {
  {
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_worksheet* s1 = workbook_add_worksheet(wb, "Table");
    lxw_worksheet* s2 = workbook_add_worksheet(wb, "Data");
    lxw_worksheet* s3 = workbook_add_worksheet(wb, "Sources");
    auto fmt = [&](const char* font, double size) {
      lxw_format* f = workbook_add_format(wb);
      format_set_font_name(f, font);
      format_set_font_size(f, size);
      return f;
    };
    lxw_format* titleF = fmt("Arial", 14);
    format_set_bold(titleF);
    format_set_align(titleF, LXW_ALIGN_LEFT);
    lxw_format* head = fmt("Arial", 9);
    format_set_bg_color(head, 0x808080);
    format_set_pattern(head, LXW_PATTERN_SOLID);
    format_set_font_color(head, 0xFFFFFF);
    format_set_top(head, LXW_BORDER_THIN);
    format_set_bottom(head, LXW_BORDER_MEDIUM);
    lxw_format* code = fmt("Arial", 9);
    format_set_num_format(code, "@");
    format_set_align(code, LXW_ALIGN_LEFT);
    format_set_bg_color(code, 0xF1F1F1);
    format_set_pattern(code, LXW_PATTERN_SOLID);
    format_set_font_color(code, 0x800000);
    format_set_border(code, LXW_BORDER_THIN);
    lxw_format* name = fmt("Arial", 9);
    format_set_bg_color(name, 0xF1F1F1);
    format_set_pattern(name, LXW_PATTERN_SOLID);
    format_set_font_color(name, 0x800000);
    format_set_border(name, LXW_BORDER_THIN);
    // In the order of the three colour ranges, low to high; num[k] takes fills[k].
    const unsigned fills[3] = {0xCCFFCC, 0xFFFF99, 0x99CCFF};
    lxw_format* num[3];
    for (int k = 0; k < 3; ++k) {
      num[k] = fmt("Arial", 9);
      format_set_align(num[k], LXW_ALIGN_RIGHT);
      format_set_bg_color(num[k], fills[k]);
      format_set_pattern(num[k], LXW_PATTERN_SOLID);
      format_set_border(num[k], LXW_BORDER_THIN);
    }
    lxw_format* markF = fmt("Courier New", 8);
    format_set_font_color(markF, 0xFF0000);
    format_set_font_script(markF, LXW_FONT_SUPERSCRIPT);
    lxw_format* plain = fmt("Arial", 9);
    lxw_format* text2 = fmt("Arial", 9);
    format_set_num_format(text2, "@");
    format_set_align(text2, LXW_ALIGN_LEFT);
    lxw_format* right2 = fmt("Arial", 9);
    format_set_align(right2, LXW_ALIGN_RIGHT);
    worksheet_write_string(s1, 0, 0, "Infant mortality rate", titleF);
    worksheet_write_string(s1, 1, 0, "All areas, 2000 to 2009", plain);
    worksheet_write_string(s1, 4, 0, "Area ID", head);
    worksheet_write_string(s1, 4, 1, "Area Name", head);
    char buf[64];
    for (int c = 0; c < kPeriods; ++c) {
      snprintf(buf, sizeof buf, "%d", 2000 + c);
      worksheet_write_string(s1, 4, lxw_col_t(2 + c), buf, head);
    }
    for (int r = 0; r < kRows; ++r) {
      // The headings are at row index 4 and index 5 stays empty, so areas take 6 to 5005 and the
      // legend starts after one empty row, at kRows + 7.
      const lxw_row_t row = lxw_row_t(6 + r);
      worksheet_write_string(s1, row, 0, Code(r).toUtf8().constData(), code);
      snprintf(buf, sizeof buf, "Area %d", r);
      worksheet_write_string(s1, row, 1, buf, name);
      for (int c = 0; c < kPeriods; ++c) {
        const double v = ValueAt(r, c);
        // The limits match the fixture's ranges: 33.3 still takes the first fill, 33.4 the second
        // and 66.7 the third.
        lxw_format* f = num[v <= 33.3 ? 0 : v <= 66.6 ? 1 : 2];
        if (Footnoted(r, c)) {
          // The trailing space separates the value from its raised mark. The cell becomes a
          // string, like the fixture's footnoted values.
          snprintf(buf, sizeof buf, "%g ", v);
          char mark[4];
          snprintf(mark, sizeof mark, "%d", c % 3 + 1);
          lxw_rich_string_tuple a = {plain, buf};
          lxw_rich_string_tuple b = {markF, mark};
          // libxlsxwriter reads the fragments up to the null pointer, so it must stay last. Each
          // fragment brings its own font, while f gives the cell its fill, border and alignment.
          lxw_rich_string_tuple* parts[] = {&a, &b, nullptr};
          worksheet_write_rich_string(s1, row, lxw_col_t(2 + c), parts, f);
        } else {
          worksheet_write_number(s1, row, lxw_col_t(2 + c), v, f);
        }
      }
    }
    for (int k = 0; k < 3; ++k) {
      // libxlsxwriter stores a blank cell only when it has a format; here the format's fill is the
      // legend's colour sample.
      worksheet_write_blank(s1, lxw_row_t(kRows + 7 + k), 0, num[k]);
      worksheet_write_string(s1, lxw_row_t(kRows + 7 + k), 1, "Legend", plain);
      snprintf(buf, sizeof buf, "%d          Footnote %d", k + 1, k + 1);
      worksheet_write_string(s1, lxw_row_t(kRows + 12 + k), 0, buf, plain);
    }
    worksheet_write_string(s1, lxw_row_t(kRows + 16), 0, "Source", plain);
    worksheet_write_string(s1, lxw_row_t(kRows + 17), 0, "Survey 2005", plain);
    worksheet_set_column(s1, 0, 0, 12, nullptr);
    worksheet_set_column(s1, 1, 1, 14, nullptr);
    worksheet_set_column(s1, 2, kPeriods + 1, 8, nullptr);
    // Runs on through both loops, so each area takes ten rows: r = 1, c = 0 lands on row index 16,
    // and the last value on 50005.
    int row2 = 6;
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kPeriods; ++c, ++row2) {
        snprintf(buf, sizeof buf, "%d", 2000 + c);
        worksheet_write_string(s2, lxw_row_t(row2), 0, buf, text2);
        worksheet_write_string(s2, lxw_row_t(row2), 1, Code(r).toUtf8().constData(), text2);
        snprintf(buf, sizeof buf, "Area %d", r);
        worksheet_write_string(s2, lxw_row_t(row2), 2, buf, plain);
        worksheet_write_string(s2, lxw_row_t(row2), 3, "Infant mortality rate", plain);
        worksheet_write_number(s2, lxw_row_t(row2), 4, ValueAt(r, c), right2);
        worksheet_write_string(s2, lxw_row_t(row2), 5, "Rate", plain);
        worksheet_write_string(s2, lxw_row_t(row2), 6, "Total", plain);
        worksheet_write_string(s2, lxw_row_t(row2), 7, "Survey 2005", plain);
      }
    }
    worksheet_set_column(s2, 0, 7, 12, nullptr);
    worksheet_write_string(s3, 0, 0, "Source", plain);
    worksheet_write_string(s3, 0, 1, "/data/Large.mdb", plain);
    worksheet_write_string(s3, 2, 0, "Survey 2005", plain);
    // Closing writes the file and frees the workbook with its sheets and formats, so none of the
    // pointers above may be used after it.
    return workbook_close(wb) == LXW_NO_ERROR;
  }
}

void BM_BareLibxlsxwriter(benchmark::State& state) {
  const QByteArray path = Dir().filePath(QStringLiteral("bare.xlsx")).toUtf8();
  for (auto _ : state)
    if (!WriteBare(path)) state.SkipWithError("libxlsxwriter failed");
  state.SetItemsProcessed(state.iterations() * kRows * (kPeriods + 2));
}
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond);

// Counts the calling thread only; work done on another thread would show in the wall time but not
// here.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Both in each iteration, in alternating order, so a change of load on the machine falls on
// both alike; the counters give each one's mean CPU time and the ratio of the table workbook's
// time to the bare writer's (CPU and wall).
void BM_TableWorkbookAgainstBare(benchmark::State& state) {
  Fixture& f = Data();
  const QString path = Dir().filePath(QStringLiteral("paired.xlsx"));
  const QByteArray barePath = Dir().filePath(QStringLiteral("paired-bare.xlsx")).toUtf8();
  double modelCpu = 0, bareCpu = 0;
  std::chrono::duration<double> modelWall{0}, bareWall{0};
  bool modelFirst = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      // With modelFirst true, k = 0 runs the model and k = 1 the bare writer; with it false the
      // two swap, so each still runs once per iteration.
      const bool model = (k == 0) == modelFirst;
      const double c0 = ThreadSeconds();
      const auto w0 = std::chrono::steady_clock::now();
      if (model) {
        // Declared inside this block so that the workbook goes out of scope before the clocks are
        // read; the bare side likewise frees its workbook within WriteBare.
        auto wb = BuildTableWorkbook(f.content, f.options);
        if (!wb->SaveAs(path).ok()) state.SkipWithError("the model's writer failed");
      } else if (!WriteBare(barePath)) {
        state.SkipWithError("libxlsxwriter failed");
      }
      const double cpu = ThreadSeconds() - c0;
      const auto wall = std::chrono::steady_clock::now() - w0;
      (model ? modelCpu : bareCpu) += cpu;
      (model ? modelWall : bareWall) += wall;
    }
    modelFirst = !modelFirst;
  }
  // The times are summed over all iterations, so the means divide by n; the ratios need no
  // division, as n would cancel out.
  const double n = double(state.iterations());
  state.counters["table_cpu_ms"] = modelCpu * 1000 / n;
  state.counters["bare_cpu_ms"] = bareCpu * 1000 / n;
  state.counters["ratio_cpu"] = modelCpu / bareCpu;
  state.counters["ratio_wall"] = modelWall.count() / bareWall.count();
}
// Keep the count even: with six iterations each side goes first three times.
BENCHMARK(BM_TableWorkbookAgainstBare)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char** argv) { return qv::bench::RunWithWidgets(argc, argv); }
