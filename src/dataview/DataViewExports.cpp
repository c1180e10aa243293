#include "dataview/DataViewExports.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/fs/PendingFile.h"
#include "platform/sheet/TextWidths.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/XlsxStream.h"

namespace qv::dataview {

namespace {

QString HtmlColor(qint32 ole) {
  return QStringLiteral("#%1%2%3")
      .arg(ole & 0xff, 2, 16, QLatin1Char('0'))
      .arg((ole >> 8) & 0xff, 2, 16, QLatin1Char('0'))
      .arg((ole >> 16) & 0xff, 2, 16, QLatin1Char('0'));
}

// The data value column: the one column a spreadsheet may read as numbers.
constexpr int kValueColumn = 4;

bool IsGlobal(const ExportTable& t, int row, int col) {
  return row < t.global.size() && col < t.global[row].size() && t.global[row][col];
}

// Reads the value column's texts as numbers: the locale's reading, else the C reading; a text
// neither reads stays text.
class ValueReader {
 public:
  ValueReader()
      : plain_(locale_.decimalPoint() == QLatin1String(".") && locale_.negativeSign() == QLatin1String("-") &&
               locale_.zeroDigit() == QLatin1String("0")) {}

  bool Read(const QString& text, double* value) const {
    // A plain decimal ("35467", "-2.11") means the same to a locale that writes ".", "-" and
    // ASCII digits as to C, and is read directly: the locale's parser is many times slower.
    if (plain_ && ReadPlain(text, value)) return true;
    bool ok = false;
    *value = locale_.toDouble(text, &ok);
    if (!ok) *value = QLocale::c().toDouble(text, &ok);
    return ok;
  }

 private:
  // Digits with an optional leading "-" and one "." between digits; nothing else.
  static bool ReadPlain(const QString& text, double* value) {
    const qsizetype n = text.size();
    if (n == 0 || n > 64) return false;
    char buffer[64];
    qsizetype i = 0, digits = 0;
    bool point = false;
    if (text[0] == QLatin1Char('-')) buffer[i++] = '-';
    for (; i < n; ++i) {
      const char16_t ch = text[i].unicode();
      if (ch >= u'0' && ch <= u'9') {
        ++digits;
      } else if (ch == u'.' && !point && digits > 0 && i + 1 < n) {
        point = true;
      } else {
        return false;
      }
      buffer[i] = char(ch);
    }
    if (digits == 0) return false;
    const auto [end, ec] = std::from_chars(buffer, buffer + n, *value);
    return ec == std::errc() && end == buffer + n && std::isfinite(*value);
  }

  const QLocale locale_;
  const bool plain_;
};

}  // namespace

int WrappedLines(const QString& text, int widthPx) {
  if (text.isEmpty() || widthPx <= 0) return 1;
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dots an inch
    image.setDotsPerMeterY(3780);
    return image;
  }();
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(10);
  const QFontMetricsF fm(font, &device);
  const QRectF box = fm.boundingRect(QRectF(0, 0, widthPx, 1e6), Qt::TextWordWrap, text);
  return qMax(1, qRound(box.height() / fm.lineSpacing()));
}

QString TextFileCell(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) ||
        c == QChar(0x2029))
      c = QLatin1Char(' ');
  return out;
}

namespace {

// The rows of `feed` in turn, each chunk handed to `take`; the feed's error, if any.
template <typename Take>
Error EachChunk(const ExportFeed& feed, Take take) {
  ExportTable chunk;
  for (;;) {
    chunk.rows.clear();
    chunk.global.clear();
    if (Error e = feed(chunk); !e.ok()) return e;
    if (chunk.rows.isEmpty()) return {};
    if (Error e = take(chunk); !e.ok()) return e;
  }
}

// Writes `head`'s opening, each chunk's rows as they come, and the closing through one pending
// file: committed only once every row is written.
template <typename Rows>
Error WriteStreamed(const QString& path, const QString& opening, const ExportFeed& feed, Rows rows,
                    const QString& closing) {
  fs::PendingFile pending(path);
  if (Error e = pending.Create(); !e.ok()) return e;
  if (Error e = pending.Write(opening.toUtf8()); !e.ok()) return e;
  if (Error e = EachChunk(feed, [&](const ExportTable& chunk) { return pending.Write(rows(chunk).toUtf8()); });
      !e.ok())
    return e;
  if (Error e = pending.Write(closing.toUtf8()); !e.ok()) return e;
  return pending.Commit();
}

}  // namespace

ExportFeed FeedOf(const ExportTable& table) {
  return [&table, done = false](ExportTable& chunk) mutable {
    if (!done) {
      chunk.rows = table.rows;
      chunk.global = table.global;
      done = true;
    }
    return Error();
  };
}

Error WriteHtml(const ExportTable& head, const ExportFeed& feed, const QString& path) {
  QString opening = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                    head.title.toHtmlEscaped() +
                    QStringLiteral(
                        "</title>\n<style>td.t { mso-number-format: \"\\@\"; }</style>\n"
                        "</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
  for (const QString& c : head.captions) opening += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
  opening += QStringLiteral("</tr>\n");
  const QString colour = head.globalColor >= 0 ? HtmlColor(head.globalColor) : QString();
  auto rows = [&colour](const ExportTable& chunk) {
    QString html;
    for (int r = 0; r < chunk.rows.size(); ++r) {
      html += QStringLiteral("<tr>");
      const QStringList& row = chunk.rows[r];
      for (int c = 0; c < row.size(); ++c) {
        // A spreadsheet opening the page reads every cell that looks like a number as one: all
        // but the value column are marked text, so periods and codes keep their leading zeros.
        // The class is the form Excel reads, the sdnum attribute the one LibreOffice reads.
        const bool text = c != kValueColumn;
        const bool global = !colour.isEmpty() && IsGlobal(chunk, r, c);
        html += QStringLiteral("<td");
        if (text) html += QStringLiteral(" class=\"t\" sdnum=\"1033;0;@\"");
        if (global) html += QStringLiteral(" style=\"color:") + colour + QLatin1Char('"');
        html += QLatin1Char('>') + row[c].toHtmlEscaped() + QStringLiteral("</td>");
      }
      html += QStringLiteral("</tr>\n");
    }
    return html;
  };
  return WriteStreamed(path, opening, feed, rows, QStringLiteral("</table>\n</body>\n</html>\n"));
}

Error WriteText(const ExportTable& head, const ExportFeed& feed, const QString& path) {
  auto lines = [](const QVector<QStringList>& rows) {
    QString text;
    for (const QStringList& cells : rows) {
      for (int c = 0; c < cells.size(); ++c) {
        if (c > 0) text += QLatin1Char('\t');
        text += TextFileCell(cells[c]);
      }
      text += QLatin1Char('\n');
    }
    return text;
  };
  return WriteStreamed(
      path, lines({head.captions}), feed, [&lines](const ExportTable& chunk) { return lines(chunk.rows); }, QString());
}

namespace {

// Names and sources can be long: their columns stop at a width a page holds and their texts
// wrap inside it, and the printout takes the page's width, so no text is cut at its edge.
constexpr int kWorkbookLongColumns[3] = {3, 4, 8};
constexpr double kWorkbookLongestColumn = 40;  // characters
constexpr int kWorkbookFittedColumns = 8;

// A workbook's rows between the reading, which fits the columns, and the writing, which needs
// the columns' widths first: an unnamed temporary file (gone with the process, whatever ends
// it). A row is its byte count, its cell count, then each cell: its kind (with the global mark),
// and a text's length, bytes and a closing zero, or a number's eight bytes.
class WorkbookSpill {
 public:
  enum Kind : quint8 { kEmpty = 0, kText = 1, kNumber = 2, kGlobal = 4 };
  struct SpillCell {
    quint8 kind = kEmpty;
    const char* text = "";
    quint32 size = 0;
    double number = 0;
  };

  ~WorkbookSpill() {
    if (file_) std::fclose(file_);
  }

  Error Open() {
    file_ = std::tmpfile();
    return file_ ? Error() : Failed();
  }

  void BeginRow(int cells) {
    row_.clear();
    const quint16 n = quint16(cells);
    row_.append(reinterpret_cast<const char*>(&n), sizeof n);
  }
  void PutText(const QString& text, bool global) {
    const QByteArray utf8 = text.toUtf8();
    const quint32 size = quint32(utf8.size());
    row_.append(char(kText | (global ? kGlobal : 0)));
    row_.append(reinterpret_cast<const char*>(&size), sizeof size);
    row_.append(utf8.constData(), utf8.size() + 1);  // with its closing zero
  }
  void PutNumber(double value, bool global) {
    row_.append(char(kNumber | (global ? kGlobal : 0)));
    row_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void PutEmpty(bool global) { row_.append(char(kEmpty | (global ? kGlobal : 0))); }
  Error EndRow() {
    const quint32 size = quint32(row_.size());
    buffer_.append(reinterpret_cast<const char*>(&size), sizeof size);
    buffer_.append(row_);
    return buffer_.size() >= kBlock ? Flush() : Error();
  }

  // From the first row again, for reading.
  Error Rewind() {
    if (Error e = Flush(); !e.ok()) return e;
    std::rewind(file_);
    buffer_.clear();
    at_ = 0;
    return {};
  }

  // The next row's cells (valid until the next call); false at the end or on a short read.
  bool NextRow(std::vector<SpillCell>* cells) {
    quint32 size = 0;
    const char* head = Take(sizeof size);
    if (!head) return false;
    std::memcpy(&size, head, sizeof size);
    const char* p = Take(size);
    if (!p || size < sizeof(quint16)) return Broken();
    const char* end = p + size;
    quint16 n = 0;
    std::memcpy(&n, p, sizeof n);
    p += sizeof n;
    cells->assign(n, SpillCell());
    for (SpillCell& cell : *cells) {
      if (p >= end) return Broken();
      cell.kind = quint8(*p++);
      if (cell.kind & kText) {
        if (end - p < qsizetype(sizeof cell.size)) return Broken();
        std::memcpy(&cell.size, p, sizeof cell.size);
        p += sizeof cell.size;
        if (quint64(end - p) < quint64(cell.size) + 1) return Broken();
        cell.text = p;
        p += cell.size + 1;
      } else if (cell.kind & kNumber) {
        if (end - p < qsizetype(sizeof cell.number)) return Broken();
        std::memcpy(&cell.number, p, sizeof cell.number);
        p += sizeof cell.number;
      }
    }
    return true;
  }
  bool Intact() const { return intact_; }

 private:
  static constexpr qsizetype kBlock = qsizetype(1) << 20;

  static Error Failed() {
    return Error(kErrPathFileAccess, QStringLiteral("the rows could not be kept in a temporary file while the workbook "
                                                    "is written (is the temporary folder full?)"));
  }
  bool Broken() {
    intact_ = false;
    return false;
  }

  Error Flush() {
    if (!buffer_.isEmpty() && std::fwrite(buffer_.constData(), 1, size_t(buffer_.size()), file_) != size_t(buffer_.size()))
      return Failed();
    buffer_.clear();
    return {};
  }

  // `n` bytes in a row from the file; null when it holds fewer.
  const char* Take(qsizetype n) {
    if (buffer_.size() - at_ < n) {
      buffer_.remove(0, at_);
      at_ = 0;
      const qsizetype have = buffer_.size();
      const qsizetype want = qMax(n - have, kBlock);
      buffer_.resize(have + want);
      const size_t got = std::fread(buffer_.data() + have, 1, size_t(want), file_);
      buffer_.resize(have + qsizetype(got));
      if (buffer_.size() < n) {
        if (buffer_.size() > 0) intact_ = false;  // the file ends inside a row
        return nullptr;
      }
    }
    const char* p = buffer_.constData() + at_;
    at_ += n;
    return p;
  }

  std::FILE* file_ = nullptr;
  QByteArray row_;
  QByteArray buffer_;
  qsizetype at_ = 0;
  bool intact_ = true;
};

// The widths the sheet's fit gives each of the first eight columns: the widest text each shows,
// in its cell's font, measured as the fit measures it.
class WorkbookColumnFit {
 public:
  void Measure(int col, const QString& shown, const sheet::Font& font) {
    if (col < 1 || col > kWorkbookFittedColumns || shown.isEmpty()) return;
    double& widest = widest_[size_t(col - 1)];
    sheet::TextWidths::FontWidths* fw = measure_.ForFont(font);
    if (!shown.contains(QLatin1Char('\n'))) {
      widest = std::max(widest, measure_.Pixels(shown, fw));
      return;
    }
    double longest = 0;
    for (const QStringView line : QStringView(shown).split(QLatin1Char('\n')))
      longest = std::max(longest, measure_.Pixels(line.toString(), fw));
    widest = std::max(widest, longest);
  }
  // The column's width in characters; negative when it showed nothing.
  double Width(int col) const {
    const double px = widest_[size_t(col - 1)];
    if (px < 0) return -1;
    return std::max(std::ceil((std::ceil(px) + 4 - 5) / 7 * 100) / 100, 0.5);
  }

 private:
  sheet::TextWidths measure_;
  std::array<double, kWorkbookFittedColumns> widest_ = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// The lines each text of a wrapped column takes, each distinct text measured once (up to a
// bound, so a result of endless distinct names holds no more than the bound).
class WrappedLineCount {
 public:
  int Lines(const char* utf8, quint32 size, int widthPx) {
    const QByteArray key = QByteArray::fromRawData(utf8, qsizetype(size));
    const auto found = lines_.constFind(key);
    if (found != lines_.constEnd()) return *found;
    if (lines_.size() >= kMostTexts) lines_.clear();
    const int n = WrappedLines(QString::fromUtf8(key), widthPx);
    lines_.insert(QByteArray(utf8, qsizetype(size)), n);
    return n;
  }

 private:
  static constexpr qsizetype kMostTexts = 100000;
  QHash<QByteArray, int> lines_;
};

// The spreadsheet's 0.75-point steps of a row's height.
double WorkbookRowStep(double points) { return std::ceil(points / 0.75 - 1e-9) * 0.75; }

}  // namespace

Error WriteWorkbook(const ExportTable& head, const ExportFeed& feed, const QString& path, const WorkbookLook& look,
                    const WorkbookProgress& progress) {
  // First the rows are read and kept, and the columns fitted to them: cells are written as what
  // they are, never read "as typed": a name that looks like a number (a source called "2008")
  // stays text, and only the value column holds numbers.
  WorkbookSpill spill;
  if (Error e = spill.Open(); !e.ok()) return e;
  const ValueReader reader;
  WorkbookColumnFit fit;
  sheet::Font headFont;
  headFont.name = look.fontName;
  headFont.size = look.fontSize;
  headFont.bold = true;
  for (int c = 0; c < head.captions.size(); ++c)
    fit.Measure(c + 1, head.captions[c], c < kWorkbookFittedColumns ? headFont : sheet::Font());
  sheet::Font globalFont;
  if (head.globalColor >= 0) globalFont.color = sheet::Color::FromVb(head.globalColor);
  const sheet::Font plainFont;
  qint64 n = 0;
  int widestRow = kWorkbookFittedColumns;
  const Error fed = EachChunk(feed, [&](const ExportTable& chunk) -> Error {
    if (n + chunk.rows.size() > kWorkbookExportRows)
      return Error(kErrApplication, QStringLiteral("a workbook sheet holds at most 1,048,575 rows below its captions"));
    for (int i = 0; i < chunk.rows.size(); ++i, ++n) {
      const QStringList& row = chunk.rows[i];
      widestRow = std::max(widestRow, int(row.size()));
      spill.BeginRow(int(row.size()));
      for (int c = 0; c < row.size(); ++c) {
        const QString& text = row[c];
        const bool global = head.globalColor >= 0 && IsGlobal(chunk, i, c);
        const sheet::Font& font = global ? globalFont : plainFont;
        if (text.isEmpty()) {
          spill.PutEmpty(global);
          continue;
        }
        double v = 0;
        // The value as a number; a text the locale cannot read as one stays text.
        if (c == kValueColumn && reader.Read(text, &v)) {
          spill.PutNumber(v, global);
          fit.Measure(c + 1, sheet::FormatNumber(v, QStringLiteral("General")), font);
        } else {
          spill.PutText(text, global);
          fit.Measure(c + 1, text, font);
        }
      }
      if (Error e = spill.EndRow(); !e.ok()) return e;
    }
    return Error();
  });
  if (!fed.ok()) return fed;
  if (Error e = spill.Rewind(); !e.ok()) return e;

  // The long columns wider than a page holds wrap; every other fitted column takes its width.
  std::array<bool, kWorkbookFittedColumns + 1> wraps{};
  std::array<double, kWorkbookFittedColumns + 1> widths{};
  for (int c = 1; c <= kWorkbookFittedColumns; ++c) widths[size_t(c)] = fit.Width(c);
  for (const int c : kWorkbookLongColumns) {
    if (widths[size_t(c)] <= kWorkbookLongestColumn) continue;
    widths[size_t(c)] = kWorkbookLongestColumn;
    wraps[size_t(c)] = n > 0;
  }

  sheet::XlsxStream book;
  if (Error e = book.Open(path, head.title); !e.ok()) return e;
  // The heading: bold in the product's font with a thin line under it.
  sheet::Style headStyle;
  headStyle.font = headFont;
  headStyle.borders[size_t(sheet::Edge::Bottom)].style = sheet::LineStyle::Thin;
  const int headFormat = book.Format(headStyle);
  if (look.fontSize != 10) {
    const double tall = WorkbookRowStep(look.fontSize * 1.275);
    if (tall > sheet::Sheet::kDefaultRowHeight)
      if (Error e = book.SetRowHeight(1, tall); !e.ok()) return e;
  }
  const int headCells = std::max(int(head.captions.size()), kWorkbookFittedColumns);
  for (int c = 0; c < headCells; ++c) {
    const int format = c < kWorkbookFittedColumns ? headFormat : 0;
    const sheet::Value caption = c < head.captions.size() ? sheet::Value::Str(head.captions[c]) : sheet::Value();
    if (caption.IsEmpty() && format == 0) continue;
    if (Error e = book.Write(1, c + 1, caption, format); !e.ok()) return e;
  }
  // Each column's formats, plain and in the global colour: periods and area IDs formatted as
  // text (the values went in as given, so the format changes no value; it keeps codes text when
  // the user edits them in the spreadsheet), the long columns wrapped when they are.
  std::vector<std::array<int, 2>> formats(size_t(widestRow) + 1);
  for (int c = 1; c <= widestRow; ++c)
    for (int g = 0; g < 2; ++g) {
      sheet::Style s;
      if (g) s.font = globalFont;
      if (c <= 2) s.numberFormat = QStringLiteral("@");
      if (c <= kWorkbookFittedColumns && wraps[size_t(c)]) s.wrap = true;
      formats[size_t(c)][size_t(g)] = book.Format(s);
    }

  // Then the rows, each as high as its wrapped texts need.
  const int wrapWidth = sheet::Sheet::ColumnPixels(kWorkbookLongestColumn) - 6;
  WrappedLineCount wrapped;
  std::vector<WorkbookSpill::SpillCell> cells;
  if (progress.rowsWritten) progress.rowsWritten(0);
  qint64 r = 0;
  for (; spill.NextRow(&cells); ++r) {
    const int sheetRow = int(r + 2);
    int lines = 1;
    int breaks = 1;  // the lines a wrapped text's own line breaks make
    for (const int c : kWorkbookLongColumns) {
      if (!wraps[size_t(c)] || size_t(c) > cells.size()) continue;
      const WorkbookSpill::SpillCell& cell = cells[size_t(c - 1)];
      if (!(cell.kind & WorkbookSpill::kText) || cell.size == 0) continue;
      lines = std::max(lines, wrapped.Lines(cell.text, cell.size, wrapWidth));
      breaks = std::max(breaks, 1 + int(std::count(cell.text, cell.text + cell.size, '\n')));
    }
    double height = 0;
    if (lines > 1)
      height = sheet::Sheet::kDefaultRowHeight * lines;
    else if (breaks > 1)
      height = WorkbookRowStep(sheet::Sheet::kDefaultRowHeight * breaks);
    if (height > 0)
      if (Error e = book.SetRowHeight(sheetRow, height); !e.ok()) return e;
    const int rowCells = std::max(int(cells.size()), kWorkbookFittedColumns);
    for (int c = 1; c <= rowCells; ++c) {
      const bool present = size_t(c) <= cells.size();
      const WorkbookSpill::SpillCell cell = present ? cells[size_t(c - 1)] : WorkbookSpill::SpillCell();
      const int format = formats[size_t(std::min(c, widestRow))][cell.kind & WorkbookSpill::kGlobal ? 1 : 0];
      Error e;
      if (cell.kind & WorkbookSpill::kText)
        e = book.WriteUtf8(sheetRow, c, cell.text, format);
      else if (cell.kind & WorkbookSpill::kNumber)
        e = book.Write(sheetRow, c, sheet::Value::Num(cell.number), format);
      else if (format != 0)
        e = book.Write(sheetRow, c, sheet::Value(), format);
      if (!e.ok()) return e;
    }
    if ((r + 1) % 1000 == 0) {
      if (progress.stopped && progress.stopped())
        return Error(kErrApplication, QStringLiteral("the export was stopped"));
      if (progress.rowsWritten) progress.rowsWritten(r + 1);
    }
  }
  if (!spill.Intact() || r != n)
    return Error(kErrPathFileAccess, QStringLiteral("the rows kept for the workbook could not be read back"));
  for (int c = 1; c <= kWorkbookFittedColumns; ++c)
    if (widths[size_t(c)] >= 0) book.SetColumnWidth(c, widths[size_t(c)]);
  book.Page().landscape = true;
  book.Page().fitWidth = 1;
  book.Page().fitHeight = 0;
  if (progress.rowsWritten) progress.rowsWritten(n);
  if (progress.finishing) progress.finishing(0);
  return book.Finish(
      [&progress](double part) {
        if (progress.finishing) progress.finishing(part);
      },
      progress.stopped);
}

Error WriteHtml(const ExportTable& table, const QString& path) { return WriteHtml(table, FeedOf(table), path); }

Error WriteText(const ExportTable& table, const QString& path) { return WriteText(table, FeedOf(table), path); }

Error WriteWorkbook(const ExportTable& table, const QString& path, const WorkbookLook& look) {
  return WriteWorkbook(table, FeedOf(table), path, look);
}

}  // namespace qv::dataview
