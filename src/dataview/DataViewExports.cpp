#include "dataview/DataViewExports.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>

#include "platform/fs/PendingFile.h"
#include "platform/sheet/Workbook.h"

namespace qv::dataview {

namespace {

QString HtmlColor(qint32 ole) {
  return QStringLiteral("#%1%2%3")
      .arg(ole & 0xff, 2, 16, QLatin1Char('0'))
      .arg((ole >> 8) & 0xff, 2, 16, QLatin1Char('0'))
      .arg((ole >> 16) & 0xff, 2, 16, QLatin1Char('0'));
}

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

// The lines `text` takes in the sheet's default font (Arial 10 at 96 dots an inch) wrapped
// at word breaks inside `widthPx`.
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

}  // namespace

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
  QString opening = QStringLiteral(
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Data View</title>\n"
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
        const QString text = row[c].toHtmlEscaped();
        if (!colour.isEmpty() && IsGlobal(chunk, r, c))
          html += QStringLiteral("<td style=\"color:") + colour + QStringLiteral("\">") + text + QStringLiteral("</td>");
        else
          html += QStringLiteral("<td>") + text + QStringLiteral("</td>");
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

Error WriteWorkbook(const ExportTable& head, const ExportFeed& feed, const QString& path, const WorkbookLook& look) {
  sheet::Workbook wb;
  const Result<sheet::Sheet*> added = wb.AddSheet(QStringLiteral("Data View"));
  if (!added.ok() || !added.value()) return Error(kErrApplication, QStringLiteral("the sheet could not be made"));
  sheet::Sheet* ws = added.value();
  // Cells are written as what they are, never read "as typed": a name that looks like a
  // number (a source called "2008") stays text, and only the value column holds numbers. They
  // go in in reading order, which the sheet appends without a search.
  for (int c = 0; c < head.captions.size(); ++c) ws->SetRawValue(1, c + 1, sheet::Value::Str(head.captions[c]));
  const ValueReader reader;
  // Names and sources can be long: their columns stop at a width a page holds and their texts
  // wrap inside it, and the printout takes the page's width, so no text is cut at its edge. The
  // lines each text would take are known once the columns' widths are, so the long columns'
  // texts are kept as the rows go in (one copy shared with the sheet).
  static constexpr int kLongColumns[3] = {3, 4, 8};
  std::array<QVector<QString>, 3> longTexts;
  int n = 0;
  const Error fed = EachChunk(feed, [&](const ExportTable& chunk) {
    for (int i = 0; i < chunk.rows.size(); ++i, ++n) {
      const QStringList& row = chunk.rows[i];
      for (int c = 0; c < row.size(); ++c) {
        const QString& text = row[c];
        if (c == 4 && !text.isEmpty()) {
          // The value as a number; a text the locale cannot read as one stays text.
          double v = 0;
          const bool ok = reader.Read(text, &v);
          ws->SetRawValue(n + 2, c + 1, ok ? sheet::Value::Num(v) : sheet::Value::Str(text));
        } else if (!text.isEmpty()) {
          ws->SetRawValue(n + 2, c + 1, sheet::Value::Str(text));
        }
        if (head.globalColor >= 0 && IsGlobal(chunk, i, c))
          ws->SetFontColor(sheet::Range::Cell(n + 2, c + 1), sheet::Color::FromVb(head.globalColor));
      }
      for (size_t k = 0; k < 3; ++k) longTexts[k].append(row.value(kLongColumns[k] - 1));
    }
    return Error();
  });
  if (!fed.ok()) return fed;
  // Periods and area IDs are formatted as text. The values went in as given, so the format
  // changes no value; it keeps codes text when the user edits them in the spreadsheet.
  ws->SetNumberFormat({2, 1, n + 1, 2}, QStringLiteral("@"));
  const sheet::Range headRange{1, 1, 1, 8};
  ws->SetFontName(headRange, look.fontName);
  ws->SetFontSize(headRange, look.fontSize);
  ws->SetBold(headRange, true);
  ws->SetEdgeBorder(headRange, sheet::Edge::Bottom, sheet::LineStyle::Thin);
  ws->Page().landscape = true;
  ws->AutoFitColumns({1, 1, n + 2, 8});
  constexpr double kLongestTextColumn = 40;  // characters
  QVector<int> lines(n, 1);
  for (size_t k = 0; k < 3; ++k) {
    const int c = kLongColumns[k];
    if (ws->ColumnWidth(c) <= kLongestTextColumn) continue;
    ws->SetColumnWidth(c, kLongestTextColumn);
    if (n == 0) continue;
    ws->SetWrap({2, c, n + 1, c}, true);
    // The sheet grows a row for the line breaks a text holds, not for the lines a wrap makes:
    // each row is made as high as its wrapped text needs. Names repeat from row to row, so
    // each distinct text is measured once.
    const int width = sheet::Sheet::ColumnPixels(kLongestTextColumn) - 6;
    QHash<QString, int> measured;
    for (int r = 0; r < n; ++r) {
      const QString& text = longTexts[k][r];
      auto at = measured.constFind(text);
      if (at == measured.constEnd()) at = measured.insert(text, WrappedLines(text, width));
      lines[r] = qMax(lines[r], *at);
    }
  }
  for (int r = 0; r < n; ++r)
    if (lines[r] > 1) ws->SetRowHeight(r + 2, sheet::Sheet::kDefaultRowHeight * lines[r]);
  ws->Page().fitWidth = 1;
  ws->Page().fitHeight = 0;
  return wb.SaveAs(path);
}

Error WriteHtml(const ExportTable& table, const QString& path) { return WriteHtml(table, FeedOf(table), path); }

Error WriteText(const ExportTable& table, const QString& path) { return WriteText(table, FeedOf(table), path); }

Error WriteWorkbook(const ExportTable& table, const QString& path, const WorkbookLook& look) {
  return WriteWorkbook(table, FeedOf(table), path, look);
}

}  // namespace qv::dataview
