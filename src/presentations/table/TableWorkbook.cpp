#include "presentations/table/TableWorkbook.h"

#include "core/CrosstabKeys.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "presentations/table/TableSettings.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <numeric>
#include <vector>

namespace qv::table {

namespace {

using sheet::Cell;
using sheet::Color;
using sheet::Edge;
using sheet::HAlign;
using sheet::LineStyle;
using sheet::Range;
using sheet::Sheet;
using sheet::Style;
using sheet::Value;

// The selection joined with its data and the data view's filter, as every query here reads it.
SelectionStatement SelectionJoin(const DataFilter& dataFilter) {
  return SelectionDataQuery().Filter(dataFilter).Source();
}

bool WorkbookNotEnglish() { return App().sLanguageCode.trimmed() != TableSettingsRef().sEnglishColumn; }

// The language font: the default font, at its size when the settings say so.
void LanguageFont(Style& st, const TableFont& body) {
  st.font.name = TableSettingsRef().sDefaultFont;
  st.font.size = TableSettingsRef().bUseDefaultFontSize ? double(TableSettingsRef().iDefaultFontSize) : body.size;
}

void BodyFont(Style& st, const TableFont& body) {
  st.font.name = body.name;
  st.font.size = body.size;
  st.font.bold = body.bold;
  st.font.italic = body.italic;
}

// Font of the source lists.
void SourceFont(Style& st) {
  if (WorkbookNotEnglish()) {
    st.font.name = TableSettingsRef().sDefaultFont;
    st.font.size = TableSettingsRef().iDefaultFontSize;
  } else {
    st.font.name = PrefsRef().sFontName;
    st.font.size = PrefsRef().iFontSize;
  }
}

QString Text(const QVariant& v) { return v.isNull() ? QString() : ValueText(v); }

// Decimal digits of a shown number text ("1,234.50" -> 2), with the locale's decimal point.
int ShownDecimals(const QString& shown, QChar point) {
  const int dot = int(shown.lastIndexOf(point));
  if (dot < 0) return 0;
  int d = 0;
  for (int i = dot + 1; i < shown.size() && shown[i].isDigit(); ++i) ++d;
  return d;
}

// A data value written as a number, shown as the program shows values (GetNumberFormat): with
// grouping and its own decimals when the preference says so, else in its shortest form.
struct NumberCell {
  bool isNumber = false;
  double number = 0;
  QString format = QStringLiteral("General");
  QString shown;  // the text GetNumberFormat gives
};

NumberCell ValueCell(const QVariant& v) {
  NumberCell c;
  c.shown = GetNumberFormat(v);
  bool ok = false;
  const double x = v.toDouble(&ok);
  if (!ok || !std::isfinite(x)) return c;
  c.isNumber = true;
  c.number = x;
  c.format = GroupedNumberFormat(v);
  return c;
}

// The number format of a value cell that carries footnote mark `n`: the value as the program
// shows it, then a blank and the mark in superscript digits, so that the cell stays a number
// to compute with. Empty when the value is no number or shows as no plain decimal.
QString MarkedFormat(const NumberCell& c, int n) {
  if (!c.isNumber || c.shown.contains(QLatin1Char('E'), Qt::CaseInsensitive)) return {};
  static const QChar kSuperscript[10] = {QChar(0x2070), QChar(0x00B9), QChar(0x00B2), QChar(0x00B3), QChar(0x2074),
                                         QChar(0x2075), QChar(0x2076), QChar(0x2077), QChar(0x2078), QChar(0x2079)};
  QString mark;
  for (const QChar d : QString::number(n)) mark += kSuperscript[d.digitValue()];
  QString format = c.format;
  if (format == QLatin1String("General")) {
    // The shortest form, as General shows it, kept by as many decimals as the value shows.
    const int d = ShownDecimals(c.shown, QLocale().decimalPoint().at(0));
    format = d > 0 ? QStringLiteral("0.") + QString(d, QLatin1Char('0')) : QStringLiteral("0");
  }
  return format + QStringLiteral("\" ") + mark + QLatin1Char('"');
}

// Writes a value cell (its alignment already set with its column): a number with its format,
// or the shown text when it is not a number.
void WriteValue(Sheet* s, int row, int col, const QVariant& v) {
  const NumberCell c = ValueCell(v);
  if (c.isNumber && c.format != s->StyleAt(row, col).numberFormat) s->SetNumberFormat(Range::Cell(row, col), c.format);
  s->SetRawValue(row, col, c.isNumber ? Value::Num(c.number) : Value::Str(c.shown));
}

// Whether the headings of row `row`, columns `first` to `last`, are already in the order the
// left-to-right sort gives (texts without case), so the sort would move nothing.
bool HeadingsInOrder(const Sheet* s, int row, int first, int last) {
  for (int c = first + 1; c <= last; ++c) {
    const Value a = s->GetValue(row, c - 1), b = s->GetValue(row, c);
    if (!a.IsText() || !b.IsText()) return false;
    if (a.text.compare(b.text, Qt::CaseInsensitive) > 0) return false;
  }
  return true;
}

QString HeadingOfField(const QString& field, int* kind) {
  const QString f = field.toUpper();
  *kind = 0;
  if (f == QLatin1String("TIMEPERIOD")) {
    *kind = 1;
    return GetString(QStringLiteral("Comm_Time"));
  }
  if (f == QLatin1String("AREAID")) {
    *kind = 2;
    return GetString(QStringLiteral("Comm_Area Id"));
  }
  if (f == QLatin1String("AREANAME")) return GetString(QStringLiteral("Comm_Area Name"));
  if (f == QLatin1String("INDICATOR")) return GetString(QStringLiteral("Comm_Indicator"));
  if (f == QLatin1String("SUBPOP")) return GetString(QStringLiteral("Subpop"));
  if (f == QLatin1String("UNIT")) return GetString(QStringLiteral("Comm_Unit"));
  if (f == QLatin1String("SOURCE")) {
    *kind = 3;
    return GetString(QStringLiteral("Comm_Source"));
  }
  return field;
}

// The value and footnote identifier of a crosstab cell.
void SplitCell(const QVariant& v, QVariant* value, QString* footnote) {
  footnote->clear();
  *value = v;
  if (v.typeId() != QMetaType::QString) return;
  const QString s = v.toString();
  const int at = int(s.indexOf(kHeadingSeparator));
  if (at < 0) return;
  *value = QVariant(s.left(at));
  *footnote = s.mid(at + kHeadingSeparator.size()).trimmed();
}

// The spreadsheet's sort order of two keys: numbers, then texts without case, then truth values
// and errors; blanks last in either direction.
bool SortsBefore(const Value& x, const Value& y, bool ascending) {
  const int rx = sheet::KindRank(x), ry = sheet::KindRank(y);
  if (rx == 4 || ry == 4) return rx < ry;
  if (rx != ry) return ascending ? rx < ry : rx > ry;
  int c = 0;
  if (rx == 1)
    c = x.text.compare(y.text, Qt::CaseInsensitive);
  else if (rx == 3)
    c = x.text.compare(y.text);
  else
    c = x.number < y.number ? -1 : x.number > y.number ? 1 : 0;
  return ascending ? c < 0 : c > 0;
}

// The sheet row (from 0) of each record. With the row sort the records are ordered by the first
// value column once the columns stand in heading order, and by its number.
std::vector<int> RowPositions(const TableContent& content, const TableOptions& options) {
  const TableRecords& rec = content.records;
  const int R = rec.rowFields, F = int(rec.fields.size()), N = int(rec.rows.size());
  std::vector<int> order(size_t(std::max(N, 0)));
  std::iota(order.begin(), order.end(), 0);
  if (options.sortRows && F > R && N > 1) {
    int key = R;
    if (rec.columnFields > 0)
      for (int i = R + 1; i < F; ++i)
        if (SortsBefore(Value::Str(content.headings.value(i - R)), Value::Str(content.headings.value(key - R)), true))
          key = i;
    std::vector<Value> keys;
    keys.reserve(order.size());
    for (const QVariantList& row : rec.rows) {
      QVariant value;
      QString footnote;
      SplitCell(row.value(key), &value, &footnote);
      if (value.isNull()) {
        keys.push_back(Value());
        continue;
      }
      const NumberCell cell = ValueCell(value);
      keys.push_back(cell.isNumber ? Value::Num(cell.number) : Value::Str(cell.shown));
    }
    const bool ascending = options.sortOrder != 2;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return SortsBefore(keys[size_t(a)], keys[size_t(b)], ascending); });
  }
  std::vector<int> position(order.size());
  for (size_t i = 0; i < order.size(); ++i) position[size_t(order[i])] = int(i);
  return position;
}

SelectionStatement SourcesQuery(const DataFilter& dataFilter) {
  SelectionStatement st = SelectionJoin(dataFilter);
  st.sql = QStringLiteral("SELECT DISTINCT IUS.[Source] AS Source") + st.sql;
  return st;
}

QVariant IdValue(const QString& text) {
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  return ok ? QVariant(n) : QVariant(text);
}

}  // namespace

void TableRecords::SetFrom(const sql::Recordset& rs) {
  fields = rs.FieldNames();
  rows.clear();
  sql::Recordset copy = rs;
  for (copy.MoveFirst(); !copy.Eof(); copy.MoveNext()) {
    QVariantList row;
    row.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i) row << copy.Value(i);
    rows << row;
  }
}

std::unique_ptr<sheet::Workbook> TableTemplate() {
  auto wb = std::make_unique<sheet::Workbook>();
  // No reader finds these sheets by name: they are named in the interface language.
  (void)wb->AddSheet(GetStringOr(QStringLiteral("SHEET TABLE"), QStringLiteral("Table")));
  (void)wb->AddSheet(GetStringOr(QStringLiteral("SHEET DATA"), QStringLiteral("Data")));
  (void)wb->AddSheet(GetStringOr(QStringLiteral("SHEET SOURCES"), QStringLiteral("Sources")));
  for (int i = 0; i < 3; ++i) wb->SheetAt(i)->Page().landscape = (i == 0);
  wb->SetActiveSheet(0);
  return wb;
}

Error ReadTableContent(sql::Connection& cn, const TableRecords& records, const DataFilter& dataFilter,
                       TableContent* content) {
  content->records = records;
  content->databasePath = App().sDatabasePath;
  const int F = int(records.fields.size());
  const int R = records.rowFields;

  // Value-column headings: the names of the column fields, one line each.
  content->headings.clear();
  for (int i = R; i < F; ++i) {
    if (records.columnFields <= 0) {
      content->headings << GetString(QStringLiteral("Comm_Datavalue"));
      continue;
    }
    bool ok = false;
    const QString names = DecodeCrosstabHeading(cn, records.columnFieldList, records.fields[i], &ok);
    if (!ok)
      return Error(kErrInvalidArgument,
                   QStringLiteral("The column heading \"%1\" could not be read.").arg(records.fields[i]));
    content->headings << QString(names).replace(kHeadingSeparator, QStringLiteral("\n"));
  }

  // Footnote texts, each looked up once.
  QSet<QString> seen;
  for (const QVariantList& row : records.rows) {
    for (int i = R; i < F && i < row.size(); ++i) {
      QVariant value;
      QString id;
      SplitCell(row[i], &value, &id);
      if (id.isEmpty() || seen.contains(id)) continue;
      seen.insert(id);
      sql::Recordset rs =
          cn.Query(QStringLiteral("SELECT FootNote FROM FootNote WHERE FootNoteNId = ?"), {IdValue(id)});
      if (!rs.IsOpen()) return sql::StepFailure(rs.LastError());
      if (!rs.Eof() && !rs.IsNull(0)) content->footnotes.insert(id, rs.Value(0).toString());
    }
  }

  // Names of the indicators the column headings name, for the colour coding.
  if (records.indicatorPlacement.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) {
    int pos = 0;
    while (pos < records.columnKeys.size() &&
           records.columnKeys[pos].trimmed().compare(QLatin1String("ius.[indicator]"), Qt::CaseInsensitive) != 0)
      ++pos;
    for (int i = R; i < F; ++i) {
      const QStringList parts = records.fields[i].split(kHeadingSeparator);
      if (pos >= parts.size() || content->indicatorNames.contains(parts[pos])) continue;
      sql::Recordset rs = cn.Query(QStringLiteral("SELECT DISTINCT [Indicator] FROM _Indicator WHERE IndicatorNId = ?"),
                                   {IdValue(parts[pos])});
      if (!rs.IsOpen()) return sql::StepFailure(rs.LastError());
      if (!rs.Eof()) content->indicatorNames.insert(parts[pos], rs.Value(0).toString());
    }
  }

  const SelectionStatement sourcesQuery = SourcesQuery(dataFilter);
  sql::Recordset sources = cn.Query(sourcesQuery.sql, sourcesQuery.bindings);
  if (!sources.IsOpen()) return sql::StepFailure(sources.LastError());
  content->sources.clear();
  for (; !sources.Eof(); sources.MoveNext()) content->sources << Text(sources.Value(0));

  const SelectionStatement join = SelectionJoin(dataFilter);
  sql::Recordset data =
      cn.Query(QStringLiteral("SELECT T.TimePeriod, A.AreaId, A.AreaName, IUS.[Indicator], D.Datavalue, IUS.Unit, "
                              "IUS.Subpop, IUS.Source") +
                   join.sql,
               join.bindings);
  if (!data.IsOpen()) return sql::StepFailure(data.LastError());
  content->dataRows.clear();
  for (; !data.Eof(); data.MoveNext()) {
    QVariantList row;
    for (int i = 0; i < 8; ++i) row << data.Value(i);
    content->dataRows << row;
  }
  return {};
}

std::unique_ptr<sheet::Workbook> BuildTableWorkbook(const TableContent& content, const TableOptions& options,
                                                    const std::function<void(int)>& progress) {
  auto wb = TableTemplate();
  Sheet* s1 = wb->SheetAt(0);
  const TableRecords& rec = content.records;
  const TableFont& body = options.bodyFont;
  const int R = rec.rowFields;
  const int C = rec.columnFields;
  const int F = int(rec.fields.size());
  const int N = int(rec.rows.size());
  const bool notEnglish = WorkbookNotEnglish();
  const bool colour = options.addColor && options.coding;

  // Palette and titles.
  if (colour) {
    for (int k = 0; k < 3; ++k) {
      int r = 0, g = 0, b = 0;
      GetRGB(options.coding->TableColors[size_t(k)].toLongLong(), r, g, b);
      wb->Colors().Set(35 + k, qRgb(r, g, b));
    }
  }
  auto title = [&](int row, const QString& text, const TableFont& f) {
    s1->SetRawValue(row, 1, Value::Str(text));
    s1->EditStyle(Range::Cell(row, 1), [&](Style& st) {
      st.font.name = f.name;
      st.font.size = f.size;
      st.font.bold = f.bold;
      st.font.italic = f.italic;
      st.halign = HAlign::Left;
    });
  };
  title(1, options.title, options.titleFont);
  title(2, options.subTitle, options.subTitleFont);

  // Where the indicator is, for the colour coding.
  const QString placement = rec.indicatorPlacement.toUpper();
  int indicatorPos = -1;
  if (placement == QLatin1String("C")) {
    indicatorPos = 0;
    while (indicatorPos < rec.columnKeys.size() &&
           rec.columnKeys[indicatorPos].trimmed().compare(QLatin1String("ius.[indicator]"), Qt::CaseInsensitive) != 0)
      ++indicatorPos;
  } else if (placement == QLatin1String("R")) {
    for (int i = 0; i < F; ++i)
      if (rec.fields[i].compare(QLatin1String("indicator"), Qt::CaseInsensitive) == 0) {
        indicatorPos = i;
        break;
      }
  }

  // Heading row.
  int timeCol = -1, areaCol = -1, sourceCol = -1;
  for (int i = 0; i < F; ++i) {
    if (i < R) {
      int kind = 0;
      s1->SetRawValue(5, i + 1, Value::Str(HeadingOfField(rec.fields[i], &kind)));
      s1->SetHAlign(Range::Cell(5, i + 1), HAlign::Left);
      if (kind == 1) timeCol = i + 1;
      if (kind == 2) areaCol = i + 1;
      if (kind == 3) sourceCol = i + 1;
    } else {
      const QString heading = content.headings.value(i - R);
      s1->SetRawValue(5, i + 1, Value::Str(heading));
      s1->EditStyle(Range::Cell(5, i + 1), [&](Style& st) {
        st.halign = HAlign::Right;
        st.wrap = heading.contains(QLatin1Char('\n'));
      });
    }
  }

  // Body font of the table block, then the language overrides and the code columns as text,
  // all before a value is written.
  s1->EditStyle({5, 1, 6 + N, std::max(F, 1)}, [&](Style& st) { BodyFont(st, body); });
  const QString firstColumnKey = rec.columnKeys.value(0).trimmed().toUpper();
  const Range valueHeadings{5, R + 1, 5, F};
  const auto language = [&](Style& st) { LanguageFont(st, body); };
  if (notEnglish) {
    if (C == 1 && firstColumnKey == QLatin1String("T.TIMEPERIOD") && F > R) s1->EditStyle(valueHeadings, language);
    if (timeCol > 0) s1->EditStyle({7, timeCol, 8 + N, timeCol}, language);
    if (F > R) s1->EditStyle({7, R + 1, 8 + N, F}, language);
    if (C == 1 && (firstColumnKey == QLatin1String("A.AREAID") || firstColumnKey == QLatin1String("IUS.SOURCE")) &&
        F > R)
      s1->EditStyle(valueHeadings, language);
  }
  for (int col : {areaCol, timeCol}) {
    if (col <= 0) continue;
    s1->EditStyle({7, col, 8 + N, col}, [&](Style& st) {
      if (notEnglish && col == areaCol) LanguageFont(st, body);
      st.numberFormat = QStringLiteral("@");
      st.halign = HAlign::Left;
    });
  }
  if (sourceCol > 0 && notEnglish) s1->EditStyle({7, sourceCol, 8 + N, sourceCol}, language);

  // The records; values right-aligned.
  if (F > R && N > 0) s1->SetHAlign({7, R + 1, 6 + N, F}, HAlign::Right);
  std::optional<CellColorer> colorer;
  QHash<quint64, int> filledStyles;
  if (colour) colorer.emplace(*options.coding);
  QStringList footnoteOrder;
  QHash<QString, int> footnoteNumber;
  const int footnoteRow = colour ? 13 + N : 9 + N;
  sheet::Font mark;
  mark.name = TableSettingsRef().sDefaultFont;
  mark.size = TableSettingsRef().iDefaultFontSize;
  mark.color = Color::Index(3);
  mark.script = sheet::Script::Superscript;
  // Records are read in their own order, so footnotes keep the numbers of their first
  // appearance, and each is written at its sorted row.
  const std::vector<int> rowAt = RowPositions(content, options);
  for (int k = 0; k < N; ++k) {
    const QVariantList& row = rec.rows[k];
    const int r = 7 + rowAt[size_t(k)];
    for (int i = 0; i < F && i < row.size(); ++i) {
      const QVariant& field = row[i];
      if (i < R) {
        if (!field.isNull()) s1->SetRawValue(r, i + 1, Value::Str(Text(field)));
        continue;
      }
      if (field.isNull()) continue;
      QVariant value;
      QString id;
      SplitCell(field, &value, &id);
      bool numeric = false;
      const double number = value.toDouble(&numeric);
      if (id.isEmpty()) {
        WriteValue(s1, r, i + 1, value);
      } else {
        int n = footnoteNumber.value(id, 0);
        if (n == 0) {
          footnoteOrder << id;
          n = int(footnoteOrder.size());
          footnoteNumber.insert(id, n);
        }
        const NumberCell cell = ValueCell(value);
        const QString format = MarkedFormat(cell, n);
        if (format.isEmpty()) {
          // Not a number the formats can show: the text with its mark as a run of its own.
          const QString nText = QString::number(n);
          const QString text = cell.shown + QLatin1Char(' ') + nText;
          s1->SetRawValue(r, i + 1, Value::Str(text));
          s1->SetCharactersFont(r, i + 1, int(text.size() - nText.size()) + 1, int(nText.size()), mark);
        } else {
          s1->SetNumberFormat(Range::Cell(r, i + 1), format);
          s1->SetRawValue(r, i + 1, Value::Num(cell.number));
        }
      }
      if (colorer && numeric) {
        int index = -1;
        if (placement == QLatin1String("R")) {
          index = colorer->Color(Text(row.value(indicatorPos)), true, number);
        } else if (placement == QLatin1String("C")) {
          const QStringList parts = rec.fields[i].split(kHeadingSeparator);
          const auto name = content.indicatorNames.constFind(parts.value(indicatorPos));
          if (name != content.indicatorNames.constEnd()) index = colorer->Color(*name, true, number);
        } else {
          index = colorer->Color(QString(), false, number);
        }
        if (index != -1) {
          // One new style per (style, colour) met, not one style edit per cell.
          const Cell* cell = s1->Find(r, i + 1);
          const int from = cell ? cell->style : 0;
          const quint64 key = (quint64(quint32(from)) << 8) | quint64(index);
          auto id = filledStyles.constFind(key);
          if (id == filledStyles.constEnd()) {
            Style st = wb->StyleById(from);
            st.fill = Color::Index(index);
            id = filledStyles.insert(key, wb->InternStyle(st));
          }
          s1->SetStyleId(r, i + 1, *id);
        }
      }
    }
    if (progress && N > 0) progress(int(qint64(k + 1) * 100 / N));
  }

  // Colour legend.
  if (colour) {
    const char* keys[3] = {"Table Color3", "Table Color2", "Table Color1"};
    for (int k = 0; k < 3; ++k) {
      s1->SetFill(Range::Cell(8 + N + k, 1), Color::Index(35 + k));
      s1->SetRawValue(8 + N + k, 2, Value::Str(GetString(QString::fromLatin1(keys[k]))));
      s1->EditStyle(Range::Cell(8 + N + k, 2), [&](Style& st) { BodyFont(st, body); });
    }
  }

  // Footnotes: heading with a rule above, then one line per number.
  const int K = int(footnoteOrder.size());
  if (K > 0) {
    s1->SetRawValue(footnoteRow - 1, 1, Value::Str(GetString(QStringLiteral("FootNotes"))));
    s1->EditStyle(Range::Cell(footnoteRow - 1, 1), [&](Style& st) {
      st.halign = HAlign::Left;
      st.font.name = body.name;
      st.font.size = body.size;
      st.font.bold = true;
      st.font.italic = body.italic;
    });
    s1->SetEdgeBorder({footnoteRow - 1, 1, footnoteRow - 1, std::max(F, 1)}, Edge::Top, LineStyle::Thin);
    for (int k = 0; k < K; ++k) {
      const auto text = content.footnotes.constFind(footnoteOrder[k]);
      if (text == content.footnotes.constEnd()) continue;
      const QString line = QString::number(k + 1) + QString(10, QLatin1Char(' ')) + *text;
      const int row = footnoteRow + k;
      s1->SetRawValue(row, 1, Value::Str(line));
      sheet::Font number;
      number.name = TableSettingsRef().sDefaultFont;
      number.size = TableSettingsRef().iDefaultFontSize - 1;
      sheet::Font rest;
      rest.name = body.name;
      rest.size = body.size - 1;
      s1->SetCharactersFont(row, 1, 1, 2, number);
      if (line.size() > 2) s1->SetCharactersFont(row, 1, 3, int(line.size()) - 2, rest);
    }
  }

  // Sources.
  const int sourcesRow = footnoteRow + K + 1;
  s1->SetRawValue(sourcesRow, 1, Value::Str(GetString(QStringLiteral("Comm_Source"))));
  s1->EditStyle(Range::Cell(sourcesRow, 1), [&](Style& st) {
    st.font.name = body.name;
    st.font.size = body.size;
  });
  int lastSource = sourcesRow;
  for (const QString& source : content.sources) {
    ++lastSource;
    s1->SetRawValue(lastSource, 1, Value::Str(source));
    s1->EditStyle(Range::Cell(lastSource, 1), SourceFont);
  }
  s1->EditStyle({sourcesRow, 1, lastSource, 2}, [&](Style& st) {
    st.font.bold = body.bold;
    st.font.italic = body.italic;
  });

  // "Format Table" style.
  if (options.formatTable && F > 0) {
    s1->EditStyle({5, 1, 5, F}, [](Style& st) {
      st.fill = Color::Index(16);
      st.font.color = Color::Index(2);
      st.borders[size_t(Edge::Top)].style = LineStyle::Thin;
      st.borders[size_t(Edge::Bottom)].style = LineStyle::Medium;
    });
    wb->Colors().Set(34, qRgb(241, 241, 241));
    if (N > 0 && R > 0)
      s1->EditStyle({7, 1, 6 + N, R}, [](Style& st) {
        st.font.color = Color::Index(9);
        st.fill = Color::Index(34);
      });
  }

  // Value columns in heading order; the rows already stand in the order of the row sort.
  if (C > 0 && F > R && !HeadingsInOrder(s1, 5, R + 1, F))
    s1->Sort({5, R + 1, 7 + N, F}, 5, true, sheet::SortOrientation::LeftToRight, sheet::SortHeader::No);

  if (F > 0) s1->AutoFitColumns({5, 1, 6 + N, F});
  if (colour && F > 0) s1->SetAllBorders({5, 1, 6 + N, F}, LineStyle::Thin);

  // Second sheet: every selected data row.
  Sheet* s2 = wb->SheetAt(1);
  const int M = int(content.dataRows.size());
  if (!App().sLanguageCode.trimmed().isEmpty()) {
    const char* keys[8] = {"Comm_Time",      "Comm_Area Id", "Comm_Area Name", "Comm_Indicator",
                           "Comm_Datavalue", "Comm_Unit",    "Subpop",         "Comm_Source"};
    for (int c = 0; c < 8; ++c) s2->SetRawValue(4, c + 1, Value::Str(GetString(QString::fromLatin1(keys[c]))));
  }
  s2->EditStyle({4, 1, 6 + M, 8}, [&](Style& st) { BodyFont(st, body); });
  for (int col : {1, 2, 8}) {
    s2->EditStyle({7, col, 8 + M, col}, [&](Style& st) {
      st.halign = HAlign::Left;
      if (col != 8) st.numberFormat = QStringLiteral("@");
      if (notEnglish) LanguageFont(st, body);
      st.font.bold = body.bold;
      st.font.italic = body.italic;
    });
  }
  s2->EditStyle({7, 5, 8 + M, 5}, [&](Style& st) {
    st.halign = HAlign::Right;
    if (notEnglish) LanguageFont(st, body);
  });
  for (int k = 0; k < M; ++k) {
    const QVariantList& row = content.dataRows[k];
    for (int c = 0; c < 8 && c < row.size(); ++c) {
      if (row[c].isNull()) continue;
      if (c == 4)
        WriteValue(s2, 7 + k, 5, row[c]);
      else
        s2->SetRawValue(7 + k, c + 1, Value::Str(Text(row[c])));
    }
  }
  s2->AutoFitAllColumns();

  // Third sheet: the sources and the database they come from.
  Sheet* s3 = wb->SheetAt(2);
  s3->SetRawValue(1, 1, Value::Str(GetString(QStringLiteral("Comm_Source"))));
  s3->EditStyle(Range::Cell(1, 1), [&](Style& st) {
    st.font.name = body.name;
    st.font.size = body.size;
  });
  s3->SetRawValue(1, 2, Value::Str(content.databasePath));
  int row3 = 2;
  for (const QString& source : content.sources) {
    ++row3;
    s3->SetRawValue(row3, 1, Value::Str(source));
    s3->EditStyle(Range::Cell(row3, 1), SourceFont);
  }
  s3->EditStyle({1, 1, row3 + 1, 2}, [&](Style& st) {
    st.font.bold = body.bold;
    st.font.italic = body.italic;
  });

  wb->SetActiveSheet(0);
  return wb;
}

qint64 TableWorkbookCells(qint64 tableRows, qint64 tableFields, qint64 dataRows, qint64 sources) {
  // Every place of the table's grid is a cell of its own (the borders and fills of the blank
  // ones too), below its title, headings and legend; the data sheet's eight columns a value.
  constexpr qint64 kAround = 16;     // rows and columns of titles, headings and legend
  constexpr qint64 kStyles = 4096;   // the styles, the template's own cells, the relations
  return (tableRows + kAround) * (tableFields + kAround) + (dataRows + kAround) * 8 + (sources + kAround) * 2 + kStyles;
}

TableBuild BuildTableFile(sql::Connection& cn, const TableRecords& records, const TableOptions& options,
                          const DataFilter& dataFilter, const QString& baseName, const QString& folder,
                          const std::function<void(int)>& progress, const std::function<bool()>& stopped,
                          qint64 mostCells) {
  TableBuild build;
  auto step = [&](int v) {
    if (progress) progress(v);
  };
  auto fail = [&](const QString& key, const Error& error) {
    build.ok = false;
    build.messageKey = key;
    build.error = error;
    return build;
  };
  const auto stoppedNow = [&] { return stopped && stopped(); };
  const Error stop(kErrCancelled, QStringLiteral("the table was stopped"));
  step(40);
  if (records.rows.isEmpty()) return fail(QStringLiteral("256"), Error());
  if (records.rowFields < 1 || records.rowFields > records.fields.size())
    return fail(QStringLiteral("045"), Error(kErrInvalidArgument, QStringLiteral("The table has no row fields.")));

  step(55);
  TableContent content;
  if (const Error e = ReadTableContent(cn, records, dataFilter, &content); !e.ok())
    return e.code == kErrCancelled ? fail(QString(), e) : fail(QStringLiteral("045"), e);
  if (stoppedNow()) return fail(QString(), stop);
  build.cells = TableWorkbookCells(content.records.rows.size(), content.records.fields.size(),
                                   content.dataRows.size(), content.sources.size());
  if (build.cells > mostCells)
    return fail(QStringLiteral("TABLE TOO LARGE"),
                Error(kErrOutOfMemory, QStringLiteral("The table would hold %1 cells, more than the %2 a preview reads.")
                                           .arg(build.cells)
                                           .arg(mostCells)));
  step(65);
  auto wb = BuildTableWorkbook(content, options, {});
  if (stoppedNow()) return fail(QString(), stop);
  step(85);

  const QString dir = folder.isEmpty() ? App().sTempPath : folder;
  const QString name = GetUniqueXlsName(baseName, dir);
  if (name.isEmpty())
    return fail(QStringLiteral("045"),
                Error(kErrFileAlreadyExists, QStringLiteral("No free file name in %1.").arg(dir)));
  const QString path = QDir(dir).filePath(name);
  // The workbook reaches its name only complete: it is written beside it and renamed.
  if (const qv::Error e = wb->SaveAs(path, stopped); !e.ok())
    return e.code == kErrCancelled ? fail(QString(), e) : fail(QStringLiteral("045"), e);
  build.ok = true;
  build.fileName = QFileInfo(name).completeBaseName();
  build.filePath = path;
  step(100);
  return build;
}

TableBuild ShowXLS(sql::Connection& cn, const TableRecords& records, const TableOptions& options,
                   const DataFilter& dataFilter, const QString& baseName, const QString& folder,
                   const std::function<void(int)>& progress, qint64 mostCells) {
  const TableBuild build = BuildTableFile(cn, records, options, dataFilter, baseName, folder, progress, {}, mostCells);
  if (!build.ok && !build.messageKey.isEmpty()) ShowMessage(build.messageKey, msg::kOK, msg::kInformation);
  return build;
}

}  // namespace qv::table
