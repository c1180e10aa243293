/*
 * Builds, runs and checks spreadsheet test data: zip packages made and unpacked in memory, one
 * workbook that uses many features at once, comparisons, and LibreOffice conversions whose CSV
 * output can be parsed back. The comparing and converting functions report through a QString that
 * is empty on success and otherwise describes the first problem met, so a test can print it
 * directly. CompareWorkbooks works from the whole workbook down to single cells and leaves cell
 * formatting to StyleDiff. Font measuring and painting need a GUI application object, which
 * EnsureGuiApp provides, so it has to run before them.
 */
#include "SheetTestSupport.h"

#include "platform/sheet/Formula.h"
#include "support/LibreOfficeProfile.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

#include <cmath>
#include <map>

namespace qv::sheet::test {

// Writes the archive into a growable memory source and then reads that source back as bytes. The
// entries refer to the caller's byte arrays without copying them, and libzip reads them only in
// zip_close, so parts must stay alive and unchanged until then. Returns an empty array if the
// source or the archive can't be created.
QByteArray MakeZip(const QList<QPair<QString, QByteArray>>& parts, bool stored) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_error_fini(&err);
  if (!src) return {};
  // Opening the archive hands one reference to libzip, and closing or discarding it releases that
  // one. The extra reference keeps the buffer alive so the finished bytes can still be read; the
  // zip_source_free at the end gives it up.
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, nullptr);
  QByteArray out;
  if (z) {
    for (const auto& [name, bytes] : parts) {
      zip_source_t* s = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
      // With the overwrite flag, a name that appears twice in parts replaces the earlier entry
      // instead of failing.
      const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
      // zip_file_add takes ownership of the source only when it succeeds, so after a failure it
      // must be freed here.
      if (i < 0)
        zip_source_free(s);
      else if (stored)
        zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0);
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded to release it.
    if (zip_close(z) != 0) zip_discard(z);
    // Reading must wait until after zip_close, because that call is what writes the archive into
    // the source.
    if (zip_source_open(src) == 0) {
      char buf[65536];
      zip_int64_t n;
      while ((n = zip_source_read(src, buf, sizeof buf)) > 0) out.append(buf, qsizetype(n));
      zip_source_close(src);
    }
  }
  zip_source_free(src);
  return out;
}

// Lists the entries in archive order as name and unpacked content. Input that can't be opened as a
// zip gives an empty list, and an entry that can't be examined, opened or read in full is left out
// silently. The returned arrays are copies, so they don't depend on data afterwards.
QList<QPair<QString, QByteArray>> ZipParts(const QByteArray& data) {
  QList<QPair<QString, QByteArray>> out;
  zip_source_t* src = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, nullptr);
  if (!src) return out;
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY, nullptr);
  if (!z) {
    // The archive takes over the source only when opening succeeds; on this path it still belongs
    // to us.
    zip_source_free(src);
    return out;
  }
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f) continue;
    QByteArray bytes(qsizetype(st.size), '\0');
    // An empty entry skips the read and counts as 0 of 0 bytes, so it passes the length check
    // below and is returned with empty content.
    const zip_int64_t got = st.size ? zip_fread(f, bytes.data(), st.size) : 0;
    zip_fclose(f);
    if (got == zip_int64_t(st.size)) out.push_back({QString::fromUtf8(st.name), bytes});
  }
  // Nothing was changed, so discarding is enough; it also releases the source.
  zip_discard(z);
  return out;
}

// Does nothing if an application object already exists, whatever its type. The platform variable
// must be set before the constructor runs, because Qt chooses its platform plugin there.
void EnsureGuiApp() {
  if (QCoreApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps a reference to argc and uses argv for its whole lifetime, so these must
  // be static rather than locals. The object itself is never deleted and lives until the process
  // ends.
  static int argc = 1;
  static char name[] = "sheet_test";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

// Cells are written in an order that matters in places, and the sheet pointer s is still used
// after a second sheet is added, so pointers from AddSheet must stay valid while the workbook
// grows.
std::unique_ptr<Workbook> FeatureWorkbook() {
  auto wb = std::make_unique<Workbook>();
  // The ids in A3:A5 later take this palette entry as their font colour, so the change matters to
  // a cell as well as to the palette itself.
  wb->Colors().Set(35, qRgb(0x12, 0x34, 0x56));
  Sheet* s = wb->AddSheet(QStringLiteral("Data")).value();
  s->SetValue(1, 1, QStringLiteral("Title"));
  s->SetFontSize(Range::Cell(1, 1), 14);
  s->SetBold(Range::Cell(1, 1), true);
  s->SetValue(2, 1, QStringLiteral("Area"));
  s->SetValue(2, 2, QStringLiteral("2005"));  // heading text that the typed-text rule makes a number
  s->SetValue(2, 3, QStringLiteral("'2006"));
  s->SetEdgeBorder({2, 1, 2, 3}, Edge::Bottom, LineStyle::Thin);
  s->SetEdgeBorder({2, 1, 2, 3}, Edge::Top, LineStyle::Medium, Color::Index(9));
  s->SetFill({2, 1, 2, 3}, Color::Index(16));
  s->SetFontColor({2, 1, 2, 3}, Color::Index(2));
  // Set before the loop below types the ids, so the cells already have the text format when "001"
  // arrives.
  s->SetNumberFormat({3, 1, 5, 1}, QStringLiteral("@"));
  const QStringList ids = {"001", "002", "010"};
  for (int i = 0; i < 3; ++i) {
    s->SetValue(3 + i, 1, ids[i]);
    // Gives 10.5, 21 and 31.5 in B3:B5. They add up to 63, so the later test SUM(B3:B5) > 60 is
    // true.
    s->SetValue(3 + i, 2, 10.5 * (i + 1));
    s->SetValue(3 + i, 3, QStringLiteral("1,234.50"));
  }
  s->SetFontColor({3, 1, 5, 1}, Color::Index(35));
  s->SetFill(Range::Cell(4, 2), Color::FromRgb(241, 241, 241));
  s->SetHAlign({3, 2, 5, 3}, HAlign::Right);
  s->SetValue(6, 1, true);
  s->SetValue(6, 2, QStringLiteral("Line one\nline two"));
  s->SetValue(7, 1, QStringLiteral("1,234.5 3"));
  // The text has nine characters, so position 9, counted from one, with length 1 restyles just the
  // final "3". The rest of the cell keeps its own font, which makes this a cell with mixed runs.
  s->SetCharactersFont(7, 1, 9, 1, [] {
    Font f;
    f.name = QStringLiteral("Times New Roman");
    f.color = Color::Index(3);
    f.script = Script::Superscript;
    return f;
  }());
  s->SetComment(3, 2, QStringLiteral("A footnote"));
  s->SetValue(8, 1, QStringLiteral("Decimals"));
  s->SetValue(8, 2, 1);
  s->SetFormula(3, 4, QStringLiteral("= ROUND(B3 * 100 / C3,$B$8)"));
  s->FillDown(3, 4, 5);
  // Divides the smallest value, 10.5, by zero, so the sheet also holds a formula with an error
  // result.
  s->SetFormula(9, 2, QStringLiteral("= Min($B$3:$B$5) / 0"));
  s->SetFormula(9, 3, QStringLiteral("= SUM(B3:B5) > 60"));
  // Refers to a sheet that is added only further down, so the formula is stored before its target
  // exists.
  s->SetFormula(9, 4, QStringLiteral("=Sources!A1 & \"!\""));
  s->SetNumberFormat(Range::Cell(10, 2), QStringLiteral("0.00"));
  s->SetValue(10, 2, 3.14159);
  s->SetValue(11, 1, QStringLiteral("Merged heading"));
  s->Merge({11, 1, 11, 3});
  s->SetHAlign({11, 1, 11, 3}, HAlign::Center);
  s->SetColumnWidth(1, 15);
  s->SetColumnWidth(4, 20.5);
  s->SetRowHeight(12, 30);
  s->Page().landscape = true;
  s->Page().fitWidth = 1;
  s->Page().fitHeight = 1;
  s->Page().header = LeftHeaderCode(QStringLiteral("Arial"), 10, QStringLiteral("2005 & after"));
  s->Page().footer = LeftHeaderCode(QStringLiteral("Arial"), 8, QStringLiteral("Footer"));
  s->SetActiveCell(4, 2);

  QImage img(40, 20, QImage::Format_ARGB32);
  img.fill(Qt::blue);
  {
    // The braces end the painter before the image is handed on; an image should not be copied
    // while a painter is still active on it. The result is red on the left half and blue on the
    // right, so the two sides can be told apart.
    QPainter p(&img);
    p.fillRect(0, 0, 20, 20, Qt::red);
  }
  s->AddPicture(14, 2, img, 60, 30);

  Chart chart;
  chart.type = ChartType::Column;
  chart.title = QStringLiteral("Values");
  chart.valueTitle = QStringLiteral("Amount");
  chart.font.name = QStringLiteral("Arial");
  chart.font.size = 9;
  chart.series = SeriesFromRange(*s, {2, 1, 5, 2}, true);
  chart.row = 14;
  chart.col = 5;
  chart.width = 300;
  chart.height = 180;
  s->AddChart(chart);

  Sheet* src = wb->AddSheet(QStringLiteral("Sources")).value();
  src->SetValue(1, 1, QStringLiteral("Source text"));
  Chart line;
  line.type = ChartType::Line;
  line.markers = true;
  line.legend = LegendPosition::Bottom;
  line.categoryTitle = QStringLiteral("Area");
  line.series = SeriesFromRange(*s, {2, 1, 5, 2}, true);
  (void)wb->AddChartSheet(line, QStringLiteral("Graph"), 0);
  // Set after the last sheet is added, so the index counts against the final sheet list.
  wb->SetActiveSheet(1);
  // Has to come last, once the cells and both charts are in place, since the charts draw on cell
  // ranges.
  RefreshChartCaches(*wb);
  return wb;
}

namespace {

// Returns the first difference in the order font, fill, borders, alignment, wrap, number format,
// or an empty string if there is none. Each colour is resolved through its own workbook, so an
// indexed colour and a direct RGB colour count as equal when they give the same result.
QString StyleDiff(const Workbook& wa, const Style& a, const Workbook& wbb, const Style& b) {
  auto color = [](const Workbook& w, const Color& c, QRgb automatic) { return w.ResolveColor(c, automatic); };
  auto font = [&](const Font& x, const Font& y) {
    return x.name == y.name && x.size == y.size && x.bold == y.bold && x.italic == y.italic &&
           x.underline == y.underline && x.script == y.script && color(wa, x.color, 0) == color(wbb, y.color, 0);
  };
  // The message gives only names and sizes, so a difference in bold, script or colour shows the
  // same text on both sides.
  if (!font(a.font, b.font))
    return QStringLiteral("font %1/%2 vs %3/%4").arg(a.font.name).arg(a.font.size).arg(b.font.name).arg(b.font.size);
  if (color(wa, a.fill, 1) != color(wbb, b.fill, 1)) return QStringLiteral("fill");
  for (int e = 0; e < 4; ++e) {
    if (a.borders[size_t(e)].style != b.borders[size_t(e)].style ||
        color(wa, a.borders[size_t(e)].color, 0) != color(wbb, b.borders[size_t(e)].color, 0))
      return QStringLiteral("border %1").arg(e);
  }
  if (a.halign != b.halign) return QStringLiteral("alignment");
  if (a.wrap != b.wrap) return QStringLiteral("wrap");
  if (a.numberFormat != b.numberFormat)
    return QStringLiteral("number format %1 vs %2").arg(a.numberFormat, b.numberFormat);
  return {};
}

}  // namespace

// Measures the widest displayed line in each column of the range and checks that the column has
// the width this text asks for. Merged and empty cells are ignored, and a column without other
// text isn't checked at all. Returns the lowest column that differs, or an empty string.
QString FittedWidthsDiffer(const Sheet& sheet, const Range& range) {
  QImage device(1, 1, QImage::Format_ARGB32);
  // 3780 dots per metre is about 96 dpi (3780 × 0.0254 = 96.01), which fixes the point-to-pixel
  // scale whatever screen the test runs on.
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  auto pixels = [&](const QString& text, const Font& f) {
    QFont qf(f.name);
    // Superscript and subscript text is measured at two thirds of its size, so 9 points becomes 6.
    qf.setPointSizeF(f.script == Script::Normal ? f.size : f.size * 2.0 / 3.0);
    qf.setBold(f.bold);
    qf.setItalic(f.italic);
    return QFontMetricsF(qf, &device).horizontalAdvance(text);
  };
  std::map<int, double> widest;
  for (const auto& [key, cell] : sheet.Cells()) {
    const int r = Sheet::KeyRow(key), c = Sheet::KeyCol(key);
    if (!range.Contains(r, c) || sheet.MergeAt(r, c)) continue;
    const QString shown = sheet.DisplayText(r, c);
    if (shown.isEmpty()) continue;
    double best = 0;
    // Offset of the current line within the whole text. Runs are positioned against the whole
    // text, so each line must be mapped back to it; the extra 1 added per line is for the newline
    // that split removed.
    int pos = 0;
    for (const QString& line : shown.split('\n')) {
      double px = 0;
      if (cell.runs.isEmpty() || !cell.value.IsText()) {
        px = pixels(line, sheet.StyleAt(r, c).font);
      } else {
        for (const TextRun& run : cell.runs) {
          // Clips the run to this line. For "ab\ncd" the second line starts at 3; a run with start
          // 1 and length 3 ends at 4, so a = 3 and b = 4 and only "c" is measured. Characters
          // outside every run add no width.
          const int a = std::max(run.start, pos), b = std::min(run.start + run.length, pos + int(line.size()));
          if (a < b) px += pixels(shown.mid(a, b - a), run.font);
        }
      }
      best = std::max(best, px);
      pos += int(line.size()) + 1;
    }
    widest[c] = std::max(widest[c], best);
  }
  for (const auto& [c, px] : widest) {
    // Turns pixels into a width in characters, rounded up to hundredths and at least 0.5. A text
    // of 100.3 pixels becomes 101, then 101 + 4 - 5 = 100, 100 / 7 = 14.2857, and finally 14.29.
    const double want = std::max(std::ceil((std::ceil(px) + 4 - 5) / 7 * 100) / 100, 0.5);
    // Compared as pixels, so widths that differ only in their decimals but come out at the same
    // pixel count are accepted.
    if (Sheet::ColumnPixels(sheet.ColumnWidth(c)) != Sheet::ColumnPixels(want))
      return QStringLiteral("%1 column %2: %3 wide, its widest text asks %4")
          .arg(sheet.Name())
          .arg(c)
          .arg(sheet.ColumnWidth(c))
          .arg(want);
  }
  return {};
}

// Stops at the first difference, so later ones stay hidden until that one is resolved. Cheap,
// broad properties come first, and the per-sheet loop relies on the sheet counts having been found
// equal.
QString CompareWorkbooks(const Workbook& a, const Workbook& b) {
  if (a.SheetCount() != b.SheetCount())
    return QStringLiteral("sheet count %1 vs %2").arg(a.SheetCount()).arg(b.SheetCount());
  if (a.ActiveSheetIndex() != b.ActiveSheetIndex()) return QStringLiteral("active sheet");
  for (int i = 1; i <= 56; ++i)
    if (a.Colors().Get(i) != b.Colors().Get(i)) return QStringLiteral("palette %1").arg(i);
  for (int i = 0; i < a.SheetCount(); ++i) {
    const Sheet& x = *a.SheetAt(i);
    const Sheet& y = *b.SheetAt(i);
    const QString where = x.Name() + ": ";
    if (x.Name() != y.Name()) return where + "name " + y.Name();
    if (x.GetKind() != y.GetKind()) return where + "kind";
    if (!(x.Page() == y.Page())) return where + "page setup";
    if (x.Charts().size() != y.Charts().size()) return where + "chart count";
    for (qsizetype c = 0; c < x.Charts().size(); ++c) {
      // Copies, because the lines below overwrite fields of cy that should not count before the
      // two charts are compared as a whole.
      Chart cx = x.Charts()[c], cy = y.Charts()[c];
      if (x.IsChartSheet()) {  // placement means nothing on a chart sheet
        cy.row = cx.row;
        cy.col = cx.col;
        cy.xOffset = cx.xOffset;
        cy.yOffset = cx.yOffset;
        cy.width = cx.width;
        cy.height = cx.height;
      }
      // Absorbs small rounding in the size: 300 against 300.005 is made equal here, while 300
      // against 300.02 still fails the full comparison.
      if (std::fabs(cx.width - cy.width) < 0.01) cy.width = cx.width;
      if (std::fabs(cx.height - cy.height) < 0.01) cy.height = cx.height;
      // Series and font are also part of the full comparison below; testing them first only gives
      // a more precise message.
      if (!(cx.series == cy.series)) return where + QStringLiteral("chart %1 series").arg(c);
      if (!(cx.font == cy.font))
        return where + QStringLiteral("chart %1 font %2 %3 vs %4 %5")
                           .arg(c)
                           .arg(cx.font.name)
                           .arg(cx.font.size)
                           .arg(cy.font.name)
                           .arg(cy.font.size);
      if (!(cx == cy))
        return where + QStringLiteral(
                           "chart %1 (type %2/%3 %4x%5 vs %6x%7 title '%8'/'%9' markers %10/%11 "
                           "legend %12/%13 axes '%14' '%15' / '%16' '%17' grouping %18/%19)")
                           .arg(c)
                           .arg(int(cx.type))
                           .arg(int(cy.type))
                           .arg(cx.width)
                           .arg(cx.height)
                           .arg(cy.width)
                           .arg(cy.height)
                           .arg(cx.title, cy.title)
                           .arg(cx.markers)
                           .arg(cy.markers)
                           .arg(int(cx.legend))
                           .arg(int(cy.legend))
                           .arg(cx.categoryTitle, cx.valueTitle)
                           .arg(cy.categoryTitle, cy.valueTitle)
                           .arg(int(cx.grouping))
                           .arg(int(cy.grouping));
    }
    // The remaining checks concern cells and their layout, so a chart sheet is finished here.
    if (x.IsChartSheet()) continue;
    if (x.Pictures() != y.Pictures()) {
      if (x.Pictures().size() != y.Pictures().size()) return where + "picture count";
      const Picture& p = x.Pictures()[0];
      const Picture& q = y.Pictures()[0];
      return where + QStringLiteral("picture %1 (%2,%3 %4x%5) vs %6 (%7,%8 %9x%10)")
                         .arg(p.name)
                         .arg(p.row)
                         .arg(p.col)
                         .arg(p.width)
                         .arg(p.height)
                         .arg(q.name)
                         .arg(q.row)
                         .arg(q.col)
                         .arg(q.width)
                         .arg(q.height);
    }
    if (x.Merges() != y.Merges()) return where + "merges";
    // Only columns 1 to 30 and rows 1 to 40 are checked for size; a difference beyond them goes
    // unnoticed. Widths are compared in pixels, but heights must match exactly.
    for (int c = 1; c <= 30; ++c)
      if (Sheet::ColumnPixels(x.ColumnWidth(c)) != Sheet::ColumnPixels(y.ColumnWidth(c)))
        return where +
               QStringLiteral("width of column %1: %2 vs %3").arg(c).arg(x.ColumnWidth(c)).arg(y.ColumnWidth(c));
    for (int r = 1; r <= 40; ++r)
      if (x.RowHeight(r) != y.RowHeight(r))
        return where + QStringLiteral("height of row %1: %2 vs %3").arg(r).arg(x.RowHeight(r)).arg(y.RowHeight(r));
    if (!(x.ActiveCell() == y.ActiveCell())) return where + "active cell";
    // The union of both key sets, so a cell stored in only one workbook is compared too. QSet has
    // no fixed order, so with several differing cells any of them may be the one reported.
    QSet<quint64> keys;
    for (const auto& [k, cell] : x.Cells()) keys.insert(k);
    for (const auto& [k, cell] : y.Cells()) keys.insert(k);
    for (quint64 k : keys) {
      const int r = Sheet::KeyRow(k), c = Sheet::KeyCol(k);
      const QString at = where + Address(r, c, false) + ": ";
      const Cell* cx = x.Find(r, c);
      const Cell* cy = y.Find(r, c);
      // Stands in for a cell that one side doesn't store. A cell held on one side only is
      // therefore no difference by itself, as long as its value, formula, comment, style and runs
      // match those of an empty one.
      const Cell empty;
      const Cell& p = cx ? *cx : empty;
      const Cell& q = cy ? *cy : empty;
      if (!(x.GetValue(r, c) == y.GetValue(r, c)))
        return at + QStringLiteral("value '%1' vs '%2'").arg(x.DisplayText(r, c), y.DisplayText(r, c));
      // Both formulas pass through FileFormula first, so spellings that it maps to the same text
      // are equal; the message shows them unconverted.
      if (FileFormula(p.formula) != FileFormula(q.formula)) return at + "formula " + p.formula + " vs " + q.formula;
      if (p.comment != q.comment) return at + "comment";
      const QString sd = StyleDiff(a, x.StyleAt(r, c), b, y.StyleAt(r, c));
      if (!sd.isEmpty()) return at + sd;
      if (p.runs.size() != q.runs.size())
        return at + QStringLiteral("runs %1 vs %2").arg(p.runs.size()).arg(q.runs.size());
      for (qsizetype i = 0; i < p.runs.size(); ++i) {
        // Wraps each run's font in an otherwise default style so that StyleDiff can compare it,
        // with colours resolved per workbook.
        Style sa, sb;
        sa.font = p.runs[i].font;
        sb.font = q.runs[i].font;
        if (p.runs[i].start != q.runs[i].start || p.runs[i].length != q.runs[i].length ||
            !StyleDiff(a, sa, b, sb).isEmpty())
          return at + QStringLiteral("run %1").arg(i);
      }
    }
  }
  return {};
}

// The explicit list selects the overload below; passing file itself would call this function
// again.
QString RunLibreOffice(const QString& file, const QString& outDir, const QString& filter, bool recalc,
                       const QStringList& extraArgs) {
  return RunLibreOffice(QStringList{file}, outDir, filter, recalc, extraArgs);
}

// Converts all files in a single soffice run and blocks until it ends. Returns an empty string on
// exit code 0, otherwise a message; the output files themselves are not checked.
QString RunLibreOffice(const QStringList& files, const QString& outDir, const QString& filter, bool recalc,
                       const QStringList& extraArgs) {
  const QString profile = qv::test::LibreOfficeProfileArgument(recalc);
  if (profile.isEmpty()) return QStringLiteral("cannot write the profile");
  QProcess p;
  QStringList args = {profile,
                      "--headless",
                      "--convert-to",
                      filter,
                      "--outdir",
                      outDir};
  args += extraArgs;
  args += files;
  p.start(QStringLiteral("soffice"), args);
  // Waits up to three minutes. It also returns false if soffice could not be started, so a missing
  // program is reported as not finishing too.
  if (!p.waitForFinished(180000)) {
    p.kill();
    // Waits for the killed process to be gone before the profiles are dropped, so it is no longer
    // using them.
    p.waitForFinished();
    qv::test::DropLibreOfficeProfiles();
    return QStringLiteral("LibreOffice did not finish");
  }
  if (p.exitCode() != 0)
    return QStringLiteral("LibreOffice failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
  return {};
}

// Goes through the text one character at a time, with quoted recording whether commas and line
// breaks are content or separators. The input `"a""b",c` gives the two cells a"b and c. A file
// that can't be opened gives no rows, just like an empty one.
QList<QStringList> ReadCsv(const QString& path) {
  QFile f(path);
  QList<QStringList> rows;
  if (!f.open(QIODevice::ReadOnly)) return rows;
  const QString text = QString::fromUtf8(f.readAll());
  QStringList row;
  QString cell;
  bool quoted = false;
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (quoted) {
      // Two quotes inside a quoted cell stand for one; the index skips the second so that it isn't
      // taken as the closing quote.
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        cell += ch;
      }
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',') {
      row << cell;
      cell.clear();
    } else if (ch == '\n') {
      rows << (row << cell);
      row.clear();
      // A carriage return outside quotes is dropped, so CRLF and LF files give the same rows. A
      // blank line still yields a row with one empty cell.
      cell.clear();
    } else if (ch != '\r') {
      cell += ch;
    }
  }
  // Picks up a last line without a newline. After a final newline both are empty, so no extra row
  // is added.
  if (!cell.isEmpty() || !row.isEmpty()) rows << (row << cell);
  return rows;
}

}  // namespace qv::sheet::test
