// Writing a formatted sheet of 100,000 cells through the workbook model, against the same cells
// written directly with libxlsxwriter; and reading the file back into the model.
#include "platform/sheet/Workbook.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QByteArray>
#include <QTemporaryDir>

namespace {

// Times three jobs on one 100,000-cell layout: filling the workbook model and saving it, writing
// matching cells through libxlsxwriter, and opening a file that the model saved. Both writers
// start from nothing inside the timed loop, so building, formatting and writing all count. The
// reader saves its input once before its loop, leaving only the opening and one query timed.
// FillModel counts rows and columns from 1 and the bare writer from 0, so a change to one layout
// has to be carried over to the other with that shift.
constexpr int kRows = 10000;
constexpr int kCols = 10;  // 100,000 cells

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

// Heading row bold with a fill and a bottom border; numbers "0.00"; codes as text; every fifth
// row filled; the last column a text in italics.
void FillModel(qv::sheet::Sheet* s) {
  using namespace qv::sheet;
  for (int c = 1; c <= kCols; ++c) s->SetRawValue(1, c, Value::Str(QStringLiteral("Heading %1").arg(c)));
  // Ranges read first row, first column, last row, last column: this one is the heading row alone,
  // and {2, 2, kRows, kCols - 1} below covers the number columns.
  s->EditStyle({1, 1, 1, kCols}, [](Style& st) {
    st.font.bold = true;
    st.fill = Color::Index(16);
    st.borders[size_t(Edge::Bottom)].style = LineStyle::Thin;
  });
  s->SetNumberFormat({2, 1, kRows, 1}, QStringLiteral("@"));
  s->SetNumberFormat({2, 2, kRows, kCols - 1}, QStringLiteral("0.00"));
  s->SetItalic({2, kCols, kRows, kCols}, true);
  for (int r = 2; r <= kRows; ++r) {
    // Padded with zeros to five digits, so row 42 gets "00042"; it is stored as a string because a
    // number would lose the zeros.
    s->SetRawValue(r, 1, Value::Str(QStringLiteral("%1").arg(r, 5, 10, QChar('0'))));
    for (int c = 2; c < kCols; ++c) s->SetRawValue(r, c, Value::Num(r * 1.5 + c));
    s->SetRawValue(r, kCols, Value::Str(QStringLiteral("Row %1").arg(r)));
  }
  // Fills rows 5, 10 and so on to 10000, columns 2 to 9 only; the bare writer picks numFill for
  // the same cells.
  for (int r = 5; r <= kRows; r += 5) s->SetFill({r, 2, r, kCols - 1}, Color::Index(36));
}

void BM_ModelWrite(benchmark::State& state) {
  const QString path = Dir().filePath("model.xlsx");
  for (auto _ : state) {
    qv::sheet::Workbook wb;
    FillModel(wb.AddSheet(QStringLiteral("Data")).value());
    if (const qv::Error e = wb.SaveAs(path); !e.ok()) state.SkipWithError(e.description.toUtf8().constData());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_ModelWrite)->Unit(benchmark::kMillisecond);

void BM_BareLibxlsxwriter(benchmark::State& state) {
  const QByteArray path = Dir().filePath("bare.xlsx").toUtf8();
  for (auto _ : state) {
    lxw_workbook* wb = workbook_new(path.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    // Formats belong to the workbook and are freed with it, so each iteration has to make them
    // again.
    auto font = [&](lxw_format* f) {
      format_set_font_name(f, "Arial");
      format_set_font_size(f, 10);
      return f;
    };
    lxw_format* head = font(workbook_add_format(wb));
    format_set_bold(head);
    format_set_pattern(head, LXW_PATTERN_SOLID);
    format_set_bg_color(head, 0x808080);
    format_set_bottom(head, LXW_BORDER_THIN);
    lxw_format* code = font(workbook_add_format(wb));
    format_set_num_format(code, "@");
    lxw_format* num = font(workbook_add_format(wb));
    format_set_num_format(num, "0.00");
    lxw_format* numFill = font(workbook_add_format(wb));
    format_set_num_format(numFill, "0.00");
    format_set_pattern(numFill, LXW_PATTERN_SOLID);
    format_set_bg_color(numFill, 0xFFFF99);
    lxw_format* text = font(workbook_add_format(wb));
    format_set_italic(text);
    worksheet_set_default_row(ws, 12.75, LXW_FALSE);
    char buf[32];
    for (int c = 0; c < kCols; ++c) {
      snprintf(buf, sizeof buf, "Heading %d", c + 1);
      worksheet_write_string(ws, 0, lxw_col_t(c), buf, head);
    }
    for (int r = 1; r < kRows; ++r) {
      snprintf(buf, sizeof buf, "%05d", r + 1);
      worksheet_write_string(ws, lxw_row_t(r), 0, buf, code);
      // Indexes start at 0 here, so r + 1 and c + 1 give the model's numbers: r = 4, c = 1 writes
      // 5 * 1.5 + 2 = 9.5, filled because 5 % 5 is 0.
      for (int c = 1; c < kCols - 1; ++c)
        worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), (r + 1) * 1.5 + (c + 1),
                               (r + 1) % 5 == 0 ? numFill : num);
      snprintf(buf, sizeof buf, "Row %d", r + 1);
      worksheet_write_string(ws, lxw_row_t(r), kCols - 1, buf, text);
    }
    // libxlsxwriter assembles and writes the file on closing, so this call must stay inside the
    // timed loop.
    if (workbook_close(wb) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond);

void BM_ModelRead(benchmark::State& state) {
  const QString path = Dir().filePath("read.xlsx");
  {
    // The scope destroys the writing workbook before timing starts.
    qv::sheet::Workbook wb;
    FillModel(wb.AddSheet(QStringLiteral("Data")).value());
    wb.SaveAs(path);
  }
  for (auto _ : state) {
    auto opened = qv::sheet::Workbook::Open(path);
    if (!opened.ok()) state.SkipWithError(opened.error().description.toUtf8().constData());
    auto wb = std::move(opened).value();
    benchmark::DoNotOptimize(wb->SheetAt(0)->LastUsedRow());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_ModelRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
