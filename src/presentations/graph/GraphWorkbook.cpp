// Building the graph data workbook.
#include "presentations/graph/GraphWorkbook.h"

#include <QDir>

#include <algorithm>
#include <tuple>

#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/ValueFormats.h"
#include "platform/fs/Fs.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Connection.h"
#include "presentations/graph/GraphFields.h"
#include "presentations/graph/GraphSettings.h"
#include "presentations/layouts/SourceHeading.h"

namespace qv::graph {

using sheet::Color;
using sheet::HAlign;
using sheet::Range;
using sheet::Sheet;

namespace {

struct Fonts {
  QString productName;
  double productSize = 10;
  bool bold = false, italic = false;
  QString defaultName;
  double sizedChoice = 10;  // the default font's size when the settings ask for it, else the product size
  double defaultSize = 10;
  bool nonEnglish = false;
};

Fonts ReadFonts() {
  const AppState& a = App();
  Fonts f;
  f.productName = PrefsRef().sFontName.isEmpty() ? QStringLiteral("Arial") : PrefsRef().sFontName;
  f.productSize = PrefsRef().iFontSize > 0 ? PrefsRef().iFontSize : 10;
  f.italic = PrefsRef().iFontStyle == 1 || PrefsRef().iFontStyle == 3;
  f.bold = PrefsRef().iFontStyle == 2 || PrefsRef().iFontStyle == 3;
  f.defaultName = GraphSettingsRef().sDefaultFont.isEmpty() ? f.productName : GraphSettingsRef().sDefaultFont;
  f.defaultSize = GraphSettingsRef().iDefaultFontSize > 0 ? GraphSettingsRef().iDefaultFontSize : f.productSize;
  f.sizedChoice = GraphSettingsRef().bUseDefaultFontSize ? f.defaultSize : f.productSize;
  f.nonEnglish = a.sLanguageCode.trimmed() != GraphSettingsRef().sEnglishColumn;
  return f;
}

void ProductFont(Sheet& s, const Range& r, const Fonts& f) {
  s.EditStyle(r, [&](sheet::Style& st) {
    st.font.name = f.productName;
    st.font.size = f.productSize;
    st.font.bold = f.bold;
    st.font.italic = f.italic;
  });
}

void DefaultFontSized(Sheet& s, const Range& r, const Fonts& f, bool withStyle) {
  s.EditStyle(r, [&](sheet::Style& st) {
    st.font.name = f.defaultName;
    st.font.size = f.sizedChoice;
    if (withStyle) {
      st.font.bold = f.bold;
      st.font.italic = f.italic;
    }
  });
}

void ProductBoldItalic(Sheet& s, const Range& r, const Fonts& f) {
  s.EditStyle(r, [&](sheet::Style& st) {
    st.font.bold = f.bold;
    st.font.italic = f.italic;
  });
}

SelectionStatement DistinctSourcesSql(const DataFilter& filter) {
  SelectionStatement st = SelectionJoins(filter);
  st.sql = "SELECT DISTINCT IUS.[Source]" + st.sql;
  return st;
}

// Writes the distinct sources from `row` down in column 1; the row after the last. Sources that
// cannot be read leave their error in `unread`.
int WriteSources(sql::Connection& cn, Sheet& s, int row, const DataFilter& filter, const Fonts& f, Error& unread) {
  const SelectionStatement sources = DistinctSourcesSql(filter);
  sql::Recordset rs = cn.Query(sources.sql, sources.bindings);
  if (!rs.IsOpen()) unread = cn.LastError();
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext(), ++row) {
    s.SetValue(row, 1, rs.Value(0));
    const Range cell = Range::Cell(row, 1);
    if (f.nonEnglish) {
      s.SetFontName(cell, f.defaultName);
      s.SetFontSize(cell, f.defaultSize);
    } else {
      s.SetFontName(cell, f.productName);
      s.SetFontSize(cell, f.productSize);
    }
  }
  return row;
}

QString HeadingKey(const QString& column) {
  const QString c = column.toUpper();
  for (const GraphField& g : kGraphFields)
    if (c == QLatin1String(g.column)) return QString::fromLatin1(g.captionKey);
  return QString();
}

// The data rows of the selection, as the data sheet lists them; -1 when they cannot be counted.
qint64 CountDataRows(sql::Connection& cn, const DataFilter& filter) {
  const SelectionStatement joins = SelectionJoins(filter);
  const QVariant n = cn.Scalar("SELECT COUNT(*)" + joins.sql, joins.Params());
  return n.isValid() ? n.toLongLong() : -1;
}

}  // namespace

qint64 GraphWorkbookCells(qint64 rows, qint64 fields, qint64 labelFields, qint64 dataRows, bool notes) {
  // Every place of the table is a cell of its own (its fonts and alignment style the blank ones
  // too), read as one element, and each row as one more; a place that holds something adds its
  // value and shared text. The values are no more than the data rows. A footnote's comment is
  // read as three (the comment, its text, its run).
  constexpr qint64 kPerFilled = 2;
  constexpr qint64 kPerNote = 3;
  constexpr qint64 kAround = 16;    // rows and columns of the title, headings and sources
  constexpr qint64 kStyles = 4096;  // the styles, the template's own cells, the relations
  constexpr qint64 kDataColumns = 8;
  const qint64 valuePlaces = rows * std::max<qint64>(0, fields - labelFields);
  const qint64 values = dataRows < 0 ? valuePlaces : std::min(valuePlaces, dataRows);
  const qint64 places = (rows + kAround) * (fields + kAround + 1);
  const qint64 filled = rows * labelFields + values + fields;
  const qint64 table = places + filled * kPerFilled + (notes ? values * kPerNote : 0);
  // The data sheet's eight columns: each a cell with its value and shared text.
  const qint64 data = (std::max<qint64>(0, dataRows) + kAround) * (kDataColumns * (1 + kPerFilled) + 1);
  return table + data + kStyles;
}

qint64 GraphChartCells(qint64 rows, qint64 fields, qint64 labelFields, bool seriesInColumns) {
  // Each series holds a point for every place of its values and its categories at every level:
  // down a column, the rows' headings (one level for each row field); across a row, the
  // columns' headings (one level).
  const qint64 valuePlaces = rows * std::max<qint64>(0, fields - labelFields);
  return valuePlaces * (1 + (seriesInColumns ? std::max<qint64>(1, labelFields) : 1));
}

GraphBuildResult ShowXLS(sql::Connection& cn, const GraphBuildInput& in, const GraphBuildProgress& progress) {
  if (progress.main) progress.main(5);
  // Value columns are named by the numbers of the work tables: no table on stale ones.
  if (const Error e = CreateDistinctIUSTables(cn, CrosstabWorkStateRef().bIUSSelectionChanged); !e.ok()) {
    GraphBuildResult out;
    out.error = e;
    return out;
  }
  return BuildGraphWorkbook(cn, in, progress);
}

GraphBuildResult BuildGraphWorkbook(sql::Connection& cn, const GraphBuildInput& in, const GraphBuildProgress& progress) {
  auto mainBar = [&](int v) {
    if (progress.main) progress.main(v);
  };
  auto childBar = [&](int v, int max) {
    if (progress.child) progress.child(v, max);
  };
  const auto stopped = [&] { return progress.stopped && progress.stopped(); };
  GraphBuildResult out;
  // The selection that cannot be read makes no graph: the wizard tells it once, from its window.
  Error unread;
  const auto notRead = [&out, &unread](const QString& made) {
    if (!made.isEmpty()) fs::RemoveFile(made);
    out.status = GraphBuildStatus::Failed;
    out.error = unread;
    out.unread = true;
    return std::move(out);
  };
  // A stop ends the build where it stands; the file made so far goes.
  const auto stop = [&out](const QString& made) {
    if (!made.isEmpty()) fs::RemoveFile(made);
    out.status = GraphBuildStatus::Failed;
    out.error = Error(kErrCancelled, QStringLiteral("the graph was stopped"));
    return std::move(out);
  };
  const Fonts fonts = ReadFonts();
  // Too large already by its data sheet: refused before the selection is grouped.
  const auto tooLarge = [&out, &in](qint64 cells) {
    out.cells = cells;
    if (cells <= in.mostCells) return false;
    out.status = GraphBuildStatus::TooLarge;
    out.error = Error(kErrOutOfMemory, QStringLiteral("The graph would hold %1 cells, more than the %2 a preview reads.")
                                           .arg(cells)
                                           .arg(in.mostCells));
    return true;
  };
  mainBar(10);
  const qint64 dataRows = CountDataRows(cn, in.filter);
  if (stopped()) return stop(QString());
  if (tooLarge(GraphWorkbookCells(0, 0, 0, std::max<qint64>(0, dataRows), false))) return out;

  // The crosstab of the selection.
  mainBar(20);
  const FieldPlacement placement = Build_Records(cn, in.xKeys, in.yKeys, in.filter, &unread);
  if (stopped()) return stop(QString());
  if (!unread.ok()) return notRead(QString());
  mainBar(40);
  const GraphQuery query = BuildCrosstabQuery(in.xKeys, in.yKeys, placement, PrefsRef().bShowFootnotes, in.filter,
                                              layouts::SourceHeading(cn));
  sql::Recordset rs = RunCrosstab(cn, query);
  if (stopped()) return stop(QString());
  if (!rs.IsOpen()) {
    unread = cn.LastError();
    return notRead(QString());
  }
  if (rs.Eof()) {
    out.status = GraphBuildStatus::NoData;
    return out;
  }
  const int C = query.RowFieldCount();
  const int F = rs.FieldCount();
  const int R = rs.RecordCount();
  out.rowFields = C;
  out.columns = F;
  out.rows = R;
  out.columnFields = query.ColumnFieldCount();
  if (tooLarge(GraphWorkbookCells(R, F, C, dataRows, PrefsRef().bShowFootnotes))) return out;

  // A copy of the template in the working folder.
  mainBar(55);
  if (!fs::FileExists(in.templatePath)) {
    out.status = GraphBuildStatus::NoTemplate;
    return out;
  }
  const QString name = GetUniqueXlsName(ReplaceInvalidFileChars(in.baseName), in.folder);
  if (name.isEmpty()) {
    out.error = Error(kErrFileAlreadyExists, QStringLiteral("no free workbook name in %1").arg(in.folder));
    return out;
  }
  const QString file = QDir(in.folder).filePath(name);
  if (const Error e = fs::CopyFile(in.templatePath, file, true); !e.ok()) {
    out.error = e;
    return out;
  }
  mainBar(65);
  auto opened = sheet::Workbook::Open(file);
  std::unique_ptr<sheet::Workbook> wb = std::move(opened).value();
  if (!wb || wb->SheetCount() < 3 || wb->SheetAt(0)->IsChartSheet() || wb->SheetAt(1)->IsChartSheet() ||
      wb->SheetAt(2)->IsChartSheet()) {
    fs::RemoveFile(file);
    out.error =
        wb ? Error(kErrInvalidFileFormat, QStringLiteral("the template needs three worksheets")) : opened.error();
    return out;
  }
  Sheet& s1 = *wb->SheetAt(0);
  Sheet& s2 = *wb->SheetAt(1);
  Sheet& s3 = *wb->SheetAt(2);
  // The template's sheet names in the interface language (the first sheet is named the graph's
  // later, once the chart is made); a name refused leaves the template's.
  for (const auto& [sheet, key, english] : {std::tuple{&s1, "SHEET TABLE", "Table"}, std::tuple{&s2, "SHEET DATA", "Data"},
                                            std::tuple{&s3, "SHEET SOURCES", "Sources"}}) {
    const QString localName = GetStringOr(QLatin1String(key), QLatin1String(english));
    if (localName != sheet->Name()) (void)sheet->SetName(localName);
  }

  // Title.
  s1.SetValue(1, 1, GetString(QStringLiteral("PRES_Graph")));
  s1.SetFontName(Range::Cell(1, 1), fonts.productName);
  s1.SetFontSize(Range::Cell(1, 1), fonts.productSize + 2);
  s1.SetBold(Range::Cell(1, 1), true);

  // Headings: the row fields by their captions, the value columns by the names they stand for.
  int timeCol = 0, areaIdCol = 0, sourceCol = 0;
  for (int j = 1; j <= F; ++j) {
    const QString field = rs.FieldName(j - 1);
    if (j <= C) {
      s1.SetHAlign(Range::Cell(3, j), HAlign::Left);
      const QString upper = field.toUpper();
      if (upper == QLatin1String("TIMEPERIOD")) timeCol = j;
      if (upper == QLatin1String("AREAID")) areaIdCol = j;
      if (upper == QLatin1String("SOURCE")) sourceCol = j;
      const QString key = HeadingKey(field);
      if (!key.isEmpty()) s1.SetValue(3, j, GetString(key));
    } else {
      s1.SetHAlign(Range::Cell(3, j), HAlign::Right);
      if (query.ColumnFieldCount() == 0) {
        s1.SetValue(3, j, GetString(QStringLiteral("Comm_Datavalue")));
      } else {
        const QString names = DecodeCrosstabHeading(cn, query.columnFieldKeys, field);
        s1.SetValue(3, j, QStringLiteral("'") + QString(names).replace(kHeadingSeparator, QStringLiteral("\n")));
      }
    }
  }

  // Values, one row per crosstab row.
  childBar(0, R);
  int row = 4;
  int done = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++row) {
    if (stopped()) return stop(file);
    for (int j = 1; j <= F; ++j) {
      const QVariant v = rs.Value(j - 1);
      if (j <= C) {
        // Row headings are names and codes: they stay text, so a period 2005, a code 004 or an
        // area named "TRUE" is never taken for a number or a truth value.
        if (!v.isNull()) s1.SetRawValue(row, j, sheet::Value::Str(ValueText(v)));
        continue;
      }
      if (v.isNull()) continue;
      s1.SetHAlign(Range::Cell(row, j), HAlign::Right);
      const QString text = ValueText(v);
      const QStringList parts = text.split(kHeadingSeparator);
      bool isNumber = false;
      const double number = parts.front().trimmed().toDouble(&isNumber);
      if (isNumber) {
        s1.SetValue(row, j, number);
        // Shown as the data grid shows it, digit grouping included; the chart's value axis takes
        // the format of the values it plots.
        const QString format = GroupedNumberFormat(parts.front().trimmed());
        if (format != QLatin1String("General")) s1.SetNumberFormat(Range::Cell(row, j), format);
      } else
        s1.SetValue(row, j, parts.front());
      if (parts.size() > 1) {
        sql::Recordset fn = cn.Query(QStringLiteral("SELECT FootNote FROM FootNote WHERE FootNoteNId = ?"),
                                     {parts.at(1).trimmed().toLongLong()});
        if (fn.IsOpen() && !fn.Eof() && !fn.Value(0).isNull()) s1.SetComment(row, j, fn.Value(0).toString());
      }
    }
    childBar(++done, R);
  }
  out.chartRangeStart = sheet::Address(3, 1);
  out.chartRangeEnd = sheet::Address(3 + R, F);
  childBar(0, 0);

  // Fonts of the table.
  ProductFont(s1, {3, 1, 4 + R, F}, fonts);
  if (fonts.nonEnglish) {
    if (query.ColumnFieldCount() == 1 && F > C) {
      const QString first = query.columnKeys.front().trimmed().toUpper();
      if (first == QLatin1String("T.TIMEPERIOD") || first == QLatin1String("A.AREAID") ||
          first == QLatin1String("IUS.SOURCE"))
        DefaultFontSized(s1, {3, C + 1, 3, F}, fonts, true);
    }
    if (timeCol) DefaultFontSized(s1, {4, timeCol, 5 + R, timeCol}, fonts, true);
    if (F > C) DefaultFontSized(s1, {4, C + 1, 5 + R, F}, fonts, true);
  }
  if (areaIdCol) {
    const Range r{4, areaIdCol, 5 + R, areaIdCol};
    s1.SetNumberFormat(r, QStringLiteral("@"));
    s1.SetHAlign(r, HAlign::Left);
    if (fonts.nonEnglish) DefaultFontSized(s1, r, fonts, false);
  }
  if (timeCol) s1.SetHAlign({4, timeCol, 5 + R, timeCol}, HAlign::Left);
  if (sourceCol && fonts.nonEnglish) DefaultFontSized(s1, {4, sourceCol, 5 + R, sourceCol}, fonts, false);

  if (in.formatTable) {
    const Range head{3, 1, 3, F};
    s1.SetFill(head, Color::Index(16));
    s1.SetFontColor(head, Color::Index(2));
    s1.SetEdgeBorder(head, sheet::Edge::Top, sheet::LineStyle::Thin);
    s1.SetEdgeBorder(head, sheet::Edge::Bottom, sheet::LineStyle::Medium);
    wb->Colors().Set(34, qRgb(241, 241, 241));
    const Range block{4, 1, 3 + R, C};
    s1.SetFontColor(block, Color::Index(9));
    s1.SetFill(block, Color::Index(34));
  }

  // Value columns in the order of their headings, then the rows by the first value column. The
  // heading row never takes part in the row sort.
  if (query.ColumnFieldCount() > 0 && F > C)
    s1.Sort({3, C + 1, 3 + R, F}, 3, true, sheet::SortOrientation::LeftToRight, sheet::SortHeader::No);
  if (in.sortRows && F > C)
    s1.Sort({4, 1, 3 + R, F}, C + 1, in.sortOrder != 2, sheet::SortOrientation::TopToBottom, sheet::SortHeader::No);
  s1.AutoFitColumns({3, 1, 4 + R, F});

  // Sources below the table.
  const int captionRow = 6 + R;
  s1.SetValue(captionRow, 1, GetString(QStringLiteral("Comm_Source")));
  s1.SetFontName(Range::Cell(captionRow, 1), fonts.productName);
  s1.SetFontSize(Range::Cell(captionRow, 1), fonts.productSize);
  s1.SetBold(Range::Cell(captionRow, 1), true);
  const int afterSources = WriteSources(cn, s1, captionRow + 1, in.filter, fonts, unread);
  if (!unread.ok()) return notRead(file);
  ProductBoldItalic(s1, {captionRow, 1, std::max(captionRow, afterSources - 1), 2}, fonts);
  mainBar(85);

  // The data list, under its heading in the interface language.
  wb->SetActiveSheet(1);
  s2.SetValue(1, 1, GetStringOr(QStringLiteral("SHEET DATA"), QStringLiteral("Data")));
  if (!App().sLanguageCode.trimmed().isEmpty()) {
    static const char* const keys[8] = {"Comm_Time",      "Comm_Area Id", "Comm_Area Name", "Comm_Indicator",
                                        "Comm_Datavalue", "Comm_Unit",    "Subpop",         "Comm_Source"};
    for (int c = 1; c <= 8; ++c) s2.SetValue(4, c, GetString(QString::fromLatin1(keys[c - 1])));
  }
  const SelectionStatement joins = SelectionJoins(in.filter);
  sql::Recordset list = cn.Query(
      "SELECT T.TimePeriod, A.AreaId, A.AreaName, IUS.[Indicator], D.Datavalue, IUS.Unit, IUS.Subpop, IUS.Source" +
          joins.sql,
      joins.bindings);
  if (!list.IsOpen()) {
    unread = cn.LastError();
    return notRead(file);
  }
  const int M = list.IsOpen() ? list.RecordCount() : 0;
  childBar(0, M);
  QVector<QVector<QVariant>> block;
  block.reserve(M);
  for (int i = 0; list.IsOpen() && !list.Eof(); list.MoveNext(), ++i) {
    if (stopped()) return stop(file);
    QVector<QVariant> line(8);
    // Periods, codes and names stay the text they are, as in the table: a period 2010.10 or an
    // area named TRUE is never read as a number or a truth value.
    for (int c = 0; c < 8; ++c) {
      const QVariant v = list.Value(c);
      line[c] = c == 4 ? QVariant(GetNumberFormat(v)) : v.isNull() ? v : QVariant(QStringLiteral("'") + ValueText(v));
    }
    block.push_back(line);
    childBar(i + 1, M);
  }
  childBar(0, 0);
  // Area identifiers are text before they are written, so leading zeros survive.
  s2.SetNumberFormat({7, 2, std::max(7, 6 + M), 2}, QStringLiteral("@"));
  if (M > 0) s2.SetBlock(7, 1, block);
  ProductFont(s2, {4, 1, 6 + M, 8}, fonts);
  if (fonts.nonEnglish) {
    DefaultFontSized(s2, {7, 1, 8 + M, 1}, fonts, true);
    DefaultFontSized(s2, {7, 5, 8 + M, 5}, fonts, true);
  }
  s2.SetHAlign({7, 1, 8 + M, 1}, HAlign::Left);
  s2.SetHAlign({7, 5, 8 + M, 5}, HAlign::Right);
  s2.SetHAlign({7, 2, 8 + M, 2}, HAlign::Left);
  s2.SetHAlign({7, 8, 8 + M, 8}, HAlign::Left);
  if (fonts.nonEnglish) {
    DefaultFontSized(s2, {7, 2, 8 + M, 2}, fonts, false);
    DefaultFontSized(s2, {7, 8, 8 + M, 8}, fonts, false);
  }
  ProductBoldItalic(s2, {7, 2, 8 + M, 2}, fonts);
  ProductBoldItalic(s2, {7, 8, 8 + M, 8}, fonts);
  s2.AutoFitAllColumns();
  mainBar(95);

  // The sources sheet.
  s3.SetValue(1, 1, GetString(QStringLiteral("Comm_Source")));
  s3.SetFontName(Range::Cell(1, 1), fonts.productName);
  s3.SetFontSize(Range::Cell(1, 1), fonts.productSize);
  ProductBoldItalic(s3, Range::Cell(1, 1), fonts);
  s3.SetValue(1, 2, App().sDatabasePath);
  const int afterSheet3 = WriteSources(cn, s3, 3, in.filter, fonts, unread);
  if (!unread.ok()) return notRead(file);
  ProductBoldItalic(s3, {1, 1, afterSheet3, 2}, fonts);
  if (stopped()) return stop(file);

  wb->SetActiveSheet(0);
  if (const qv::Error e = wb->Save(stopped); !e.ok()) {
    fs::RemoveFile(file);
    out.error = e;
    return out;
  }
  mainBar(100);
  out.file = file;
  out.status = GraphBuildStatus::Ready;
  return out;
}

}  // namespace qv::graph
