#include "dataview/DataViewExports.h"

#include <QLocale>

#include "platform/fs/PendingFile.h"
#include "platform/sheet/Workbook.h"

namespace qv::dataview {

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes, QString* error) {
  fs::PendingFile pending(path);
  return pending.Create(error) && pending.Write(bytes, error) && pending.Commit(error);
}

QString HtmlColor(qint32 ole) {
  return QStringLiteral("#%1%2%3")
      .arg(ole & 0xff, 2, 16, QLatin1Char('0'))
      .arg((ole >> 8) & 0xff, 2, 16, QLatin1Char('0'))
      .arg((ole >> 16) & 0xff, 2, 16, QLatin1Char('0'));
}

bool IsGlobal(const ExportTable& t, int row, int col) {
  return row < t.global.size() && col < t.global[row].size() && t.global[row][col];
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

bool WriteHtml(const ExportTable& table, const QString& path, QString* error) {
  QString html;
  html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Data View</title>\n"
                         "</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
  for (const QString& c : table.captions) html += QStringLiteral("<th>") + c.toHtmlEscaped() + QStringLiteral("</th>");
  html += QStringLiteral("</tr>\n");
  const QString colour = table.globalColor >= 0 ? HtmlColor(table.globalColor) : QString();
  for (int r = 0; r < table.rows.size(); ++r) {
    html += QStringLiteral("<tr>");
    const QStringList& row = table.rows[r];
    for (int c = 0; c < row.size(); ++c) {
      const QString text = row[c].toHtmlEscaped();
      if (!colour.isEmpty() && IsGlobal(table, r, c))
        html += QStringLiteral("<td style=\"color:") + colour + QStringLiteral("\">") + text + QStringLiteral("</td>");
      else
        html += QStringLiteral("<td>") + text + QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n</body>\n</html>\n");
  return WriteAll(path, html.toUtf8(), error);
}

bool WriteText(const ExportTable& table, const QString& path, QString* error) {
  QString text;
  auto line = [&text](const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
      if (c > 0) text += QLatin1Char('\t');
      text += TextFileCell(cells[c]);
    }
    text += QLatin1Char('\n');
  };
  line(table.captions);
  for (const QStringList& row : table.rows) line(row);
  return WriteAll(path, text.toUtf8(), error);
}

bool WriteWorkbook(const ExportTable& table, const QString& path, const WorkbookLook& look, QString* error) {
  sheet::Workbook wb;
  sheet::Sheet* ws = wb.AddSheet(QStringLiteral("Data View"));
  if (!ws) {
    if (error) *error = QStringLiteral("the sheet could not be made");
    return false;
  }
  const int n = static_cast<int>(table.rows.size());
  // Periods and area IDs stay text: the cells are formatted "@" before any value goes in.
  ws->SetNumberFormat({2, 1, n + 1, 2}, QStringLiteral("@"));
  // Cells are written as what they are, never read "as typed": a name that looks like a
  // number (a source called "2008") stays text, and only the value column holds numbers.
  for (int c = 0; c < table.captions.size(); ++c) ws->SetRawValue(1, c + 1, sheet::Value::Str(table.captions[c]));
  const QLocale locale;
  for (int r = 0; r < n; ++r) {
    const QStringList& row = table.rows[r];
    for (int c = 0; c < row.size(); ++c) {
      const QString& text = row[c];
      if (c == 4 && !text.isEmpty()) {
        // The value as a number; a text the locale cannot read as one stays text.
        bool ok = false;
        double v = locale.toDouble(text, &ok);
        if (!ok) v = QLocale::c().toDouble(text, &ok);
        ws->SetRawValue(r + 2, c + 1, ok ? sheet::Value::Num(v) : sheet::Value::Str(text));
      } else if (!text.isEmpty()) {
        ws->SetRawValue(r + 2, c + 1, sheet::Value::Str(text));
      }
      if (table.globalColor >= 0 && IsGlobal(table, r, c))
        ws->SetFontColor(sheet::Range::Cell(r + 2, c + 1), sheet::Color::FromVb(table.globalColor));
    }
  }
  const sheet::Range head{1, 1, 1, 8};
  ws->SetFontName(head, look.fontName);
  ws->SetFontSize(head, look.fontSize);
  ws->SetBold(head, true);
  ws->SetEdgeBorder(head, sheet::Edge::Bottom, sheet::LineStyle::Thin);
  ws->Page().landscape = true;
  ws->AutoFitColumns({1, 1, n + 2, 8});
  return wb.SaveAs(path, error);
}

}  // namespace qv::dataview
