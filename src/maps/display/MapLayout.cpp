#include "maps/display/MapLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <optional>
#include <tuple>

#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "maps/display/MapDisplaySettings.h"
#include "maps/display/MapLayoutTemplates.h"
#include "platform/fs/Fs.h"
#include "platform/mapcontrol/Symbol.h"
#include "platform/sheet/Workbook.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"

namespace qv::mapdisplay {

namespace {

// A page header or footer from the settings: the text the program ships with stands in the
// interface language (one settings file serves every language); a text of the user's own stays.
QString PageText(const QString& setting, const char* key, const char* shipped) {
  if (setting.trimmed() != QLatin1String(shipped)) return setting;
  return GetStringOr(QLatin1String(key), setting);
}

constexpr double kPictureScale = 2;  // legend pictures at twice the screen's resolution

sheet::Range Between(int r1, int c1, int r2, int c2) {
  return {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
}

void SetFont(sheet::Sheet& s, const sheet::Range& r, const QFont& f, bool underline = false) {
  s.EditStyle(r, [&](sheet::Style& st) {
    st.font.name = f.family();
    if (f.pointSizeF() > 0) st.font.size = f.pointSizeF();
    st.font.bold = f.bold();
    st.font.italic = f.italic();
    if (underline) st.font.underline = f.underline();
  });
}

// Bold and italic by the font style preference; `italicFrom` limits the italic of style 2 to
// the rows from there down.
void StyleBlock(sheet::Sheet& s, const sheet::Range& r, int style, int italicFrom = 0) {
  switch (style) {
    case 0:
    case 1:
    case 3:
      s.SetBold(r, style == 3);
      s.SetItalic(r, style != 0);
      break;
    case 2: {
      s.SetBold(r, true);
      sheet::Range lower = r;
      if (italicFrom > 0) lower.row1 = std::max(r.row1, italicFrom);
      if (lower.row1 <= lower.row2) s.SetItalic(lower, false);
      break;
    }
    default: break;  // the template's
  }
}

QString NullableText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A theme value as a number and the format that shows it as GetNumberFormat does: its own
// decimals, grouped when the user's preference asks for it; a value written in exponent form
// keeps the spreadsheet's general form. None for a value that is no number.
struct ValueCell {
  double number = 0;
  QString format;
};
std::optional<ValueCell> NumberCell(const QVariant& v) {
  const QString text = ValueText(v).trimmed();
  const std::optional<double> number = sql::vb::ParseNumber(text);
  if (!number || !std::isfinite(*number)) return std::nullopt;
  if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return ValueCell{*number, QStringLiteral("General")};
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  const int decimals = point < 0 ? 0 : int(text.size() - point - 1);
  const QString whole = PrefsRef().iSysNumFormat ? QStringLiteral("#,##0") : QStringLiteral("0");
  return ValueCell{*number, decimals > 0 ? whole + QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : whole};
}

bool IsEnglish() {
  const AppState& a = App();
  return a.sLanguageCode.trimmed() == MapDisplaySettingsRef().sEnglishColumn;
}

// The map sheet's picture, legend title, sources and disclaimer of the layout.
void PlaceLayout(sheet::Sheet& map, sql::Connection& cn, const MapLayoutInput& in, const MapLayoutGeometry& g) {
  map.AddPicture(4, 2, in.mapPicture);
  map.SetRawValue(g.legendRow, g.legendCol, sheet::Value::Str(in.legendTitle.text));
  SetFont(map, sheet::Range::Cell(g.legendRow, g.legendCol), in.legendTitle.font);
  map.SetRawValue(g.sourcesHeaderRow, 1, sheet::Value::Str(GetString(QStringLiteral("Comm_Source"))));
  map.EditStyle(sheet::Range::Cell(g.sourcesHeaderRow, 1), [&](sheet::Style& st) {
    if (!PrefsRef().sFontName.isEmpty()) st.font.name = PrefsRef().sFontName;
    if (PrefsRef().iFontSize > 0) st.font.size = PrefsRef().iFontSize;
    st.font.bold = true;
  });
  int row = g.firstSourceRow - 1;
  sql::Statement st = cn.Prepare(QStringLiteral("SELECT DISTINCT [Source] FROM [_MapData] ORDER BY [Source]"));
  while (st.IsValid() && st.Next()) {
    ++row;
    const QVariant source = st.Value(0);
    if (!source.isNull()) map.SetRawValue(row, 1, sheet::Value::Str(source.toString()));
  }
  const sheet::Range list = Between(g.firstSourceRow, 1, row, 1);
  map.SetFontName(list, IsEnglish() ? PrefsRef().sFontName : MapDisplaySettingsRef().sDefaultFont);
  if (MapDisplaySettingsRef().bUseDefaultFontSize && MapDisplaySettingsRef().iDefaultFontSize > 0)
    map.SetFontSize(list, MapDisplaySettingsRef().iDefaultFontSize);
  StyleBlock(map, Between(g.sourcesHeaderRow, 1, row, g.sourcesLastCol), PrefsRef().iFontStyle, g.firstSourceRow);
  if (!in.sourceNote.isEmpty()) {
    ++row;
    map.SetRawValue(row, 1, sheet::Value::Str(in.sourceNote));
    map.SetFontName(sheet::Range::Cell(row, 1),
                    IsEnglish() ? PrefsRef().sFontName : MapDisplaySettingsRef().sDefaultFont);
  }
  row += 5;
  map.SetRawValue(row, 1, sheet::Value::Str(in.disclaimer.text));
  SetFont(map, sheet::Range::Cell(row, 1), in.disclaimer.font);
}

// The legend entries from the legend title cell: grid row r on sheet row R + r + 1.
void PlaceLegend(sheet::Sheet& map, const MapLayoutInput& in, int R, int C) {
  const int mix = in.shapeMix;
  if (mix < 1 || mix > 3 || C < 1) return;
  const int K = int(in.classes.size());
  auto place = [&](const LegendEntry& e, int r) {
    const int row = R + r + 1;
    if (mix == 2 || mix == 3) {
      const double w = map.ColumnPoints(C), h = map.RowHeight(row);
      const QImage marker = MarkerPicture(e.markerCode, e.color, w, h);
      if (!marker.isNull()) {
        // A cross is a small sign inside the cell; the other markers fill it.
        const double cw = e.markerCode == 3 ? (w + 100) * 0.1343 : w;
        const double ch = e.markerCode == 3 ? (h + 100) * 0.136 : h;
        map.AddPicture(row, C, marker, cw, ch);
      }
    }
    if (mix == 1 || mix == 3) {
      const int col = C + (mix == 3 ? 2 : 0);
      const double w = map.ColumnPoints(col) + 30, h = map.RowHeight(row);
      map.AddPicture(row, col, FillBoxPicture(e.fillCode, e.color, w, h), w, h);
    }
    const int labelCol = C + (mix == 3 ? 5 : mix == 1 ? 4 : 3);
    SetFont(map, sheet::Range::Cell(row, labelCol), e.font, true);
    map.SetRawValue(row, labelCol, sheet::Value::Str(e.label));
  };
  for (int r = 1; r <= K; ++r) place(in.classes[size_t(r - 1)], r);
  place(in.missing, K + 2);
}

void FillDataSheet(sheet::Sheet& data, sql::Connection& cn, const QString& indicator) {
  data.SetRawValue(3, 1, sheet::Value::Str(GetString(QStringLiteral("Comm_Indicator"))));
  data.SetRawValue(3, 2, sheet::Value::Str(indicator));
  const char* const keys[] = {"Comm_Time", "Comm_Area Id", "Comm_Area Name", "Comm_Datavalue",
                              "Comm_Unit", "Subpop",       "Comm_Source"};
  for (int c = 1; c <= 7; ++c)
    data.SetRawValue(5, c, sheet::Value::Str(GetString(QString::fromLatin1(keys[c - 1]))));
  if (!PrefsRef().sFontName.isEmpty()) data.SetFontName({1, 1, 5, 7}, PrefsRef().sFontName);
  if (PrefsRef().iFontSize > 0) data.SetFontSize({1, 1, 5, 7}, PrefsRef().iFontSize);
  // The rows go in as they are read, in reading order, so each cell is appended to the sheet
  // without a search. Codes, periods and names stay text; a value goes in as a number, so the
  // column can be summed, in a format that shows it as the program shows values.
  int n = 0;
  std::vector<QString> formats;  // of each row's value; empty for a row whose value is text or none
  sql::Statement st =
      cn.Prepare(QStringLiteral("SELECT TimePeriod,AreaId,AreaName,DataValue,Unit,SubPop,Source FROM _MapData"));
  while (st.IsValid() && st.Next()) {
    formats.emplace_back();
    for (int c = 0; c < 7; ++c) {
      const QVariant v = st.Value(c);
      if (v.isNull()) continue;
      if (c == 3) {
        if (const std::optional<ValueCell> number = NumberCell(v)) {
          data.SetRawValue(7 + n, c + 1, sheet::Value::Num(number->number));
          formats.back() = number->format;
          continue;
        }
      }
      data.SetRawValue(7 + n, c + 1, sheet::Value::Str(NullableText(v)));
    }
    ++n;
  }
  const int last = n + 7;
  StyleBlock(data, {1, 1, 6, 7}, PrefsRef().iFontStyle);
  // One pass over each data column sets all it needs: the block's bold and italic, the column's
  // font, and for codes the text format and for values the alignment. The codes went in as
  // text, so the text format set after them changes none of them.
  const bool english = IsEnglish();
  const bool defaultSize = MapDisplaySettingsRef().bUseDefaultFontSize && MapDisplaySettingsRef().iDefaultFontSize > 0;
  struct Column {
    QString font;
    double size;  // 0 keeps the template's
  };
  const Column columns[7] = {
      {MapDisplaySettingsRef().sDefaultFont, defaultSize ? double(MapDisplaySettingsRef().iDefaultFontSize) : 0},
      {english ? PrefsRef().sFontName : MapDisplaySettingsRef().sDefaultFont,
       defaultSize ? double(MapDisplaySettingsRef().iDefaultFontSize) : 0},
      {PrefsRef().sFontName, double(PrefsRef().iFontSize)},
      {MapDisplaySettingsRef().sDefaultFont, defaultSize ? double(MapDisplaySettingsRef().iDefaultFontSize) : 0},
      {PrefsRef().sFontName, double(PrefsRef().iFontSize)},
      {PrefsRef().sFontName, double(PrefsRef().iFontSize)},
      {english ? PrefsRef().sFontName : MapDisplaySettingsRef().sDefaultFont,
       defaultSize ? double(MapDisplaySettingsRef().iDefaultFontSize) : 0}};
  for (int c = 1; c <= 7; ++c) {
    const Column& col = columns[c - 1];
    data.EditStyle({7, c, last, c}, [&](sheet::Style& st) {
      if (PrefsRef().iFontStyle >= 0 && PrefsRef().iFontStyle <= 3) {
        st.font.bold = PrefsRef().iFontStyle >= 2;
        st.font.italic = PrefsRef().iFontStyle == 1 || PrefsRef().iFontStyle == 3;
      }
      if (!col.font.isEmpty()) st.font.name = col.font;
      if (col.size > 0) st.font.size = col.size;
      if (c == 2) {
        st.numberFormat = QStringLiteral("@");
        st.halign = sheet::HAlign::Left;
      } else if (c == 4) {
        st.halign = sheet::HAlign::Right;
      }
    });
  }
  // The value formats, one range for each run of rows that share one.
  for (int first = 0; first < n;) {
    int end = first + 1;
    while (end < n && formats[size_t(end)] == formats[size_t(first)]) ++end;
    if (!formats[size_t(first)].isEmpty()) data.SetNumberFormat({7 + first, 4, 6 + end, 4}, formats[size_t(first)]);
    first = end;
  }
  data.AutoFitColumns({3, 1, last, 7});
}

void FillSourcesSheet(sheet::Sheet& sources, sql::Connection& cn) {
  const AppState& a = App();
  sources.SetRawValue(1, 1, sheet::Value::Str(GetString(QStringLiteral("Comm_Source"))));
  if (!PrefsRef().sFontName.isEmpty()) sources.SetFontName(sheet::Range::Cell(1, 1), PrefsRef().sFontName);
  sources.SetRawValue(1, 2, sheet::Value::Str(a.sDatabasePath));
  if (PrefsRef().iFontSize > 0) sources.SetFontSize({1, 1, 1, 2}, PrefsRef().iFontSize);
  int k = 0;
  sql::Statement st = cn.Prepare(QStringLiteral("SELECT DISTINCT [Source] FROM [_MapData] ORDER BY [Source]"));
  while (st.IsValid() && st.Next()) {
    ++k;
    if (!st.Value(0).isNull()) sources.SetRawValue(2 + k, 1, sheet::Value::Str(st.Value(0).toString()));
  }
  const sheet::Range list{3, 1, k + 4, 1};
  sources.SetFontName(list, IsEnglish() ? PrefsRef().sFontName : MapDisplaySettingsRef().sDefaultFont);
  if (MapDisplaySettingsRef().bUseDefaultFontSize && MapDisplaySettingsRef().iDefaultFontSize > 0)
    sources.SetFontSize(list, MapDisplaySettingsRef().iDefaultFontSize);
  StyleBlock(sources, {1, 1, 2, 2}, PrefsRef().iFontStyle);
}

}  // namespace

QImage MarkerPicture(int code, quint32 color, double widthPoints, double heightPoints) {
  if (code < 0 || code > 3) return {};
  const double px = kPictureScale * 4.0 / 3.0;
  const QSize size(std::max(1, int(std::lround(widthPoints * px))), std::max(1, int(std::lround(heightPoints * px))));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor c = mapcontrol::OleColor(color);
  const QRectF box(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
  switch (code) {
    case 0:
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(c);
      p.drawEllipse(box);
      break;
    case 1:
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(c);
      p.drawRect(box);
      break;
    case 2:
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(c);
      p.drawPolygon(QPolygonF{QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()});
      break;
    case 3: {
      // A plus sign with arms half the box thick, coloured on its outline only.
      const double tw = box.width() / 4, th = box.height() / 4;
      QPainterPath cross;
      cross.setFillRule(Qt::WindingFill);
      cross.addRect(box.adjusted(0, th, 0, -th));
      cross.addRect(box.adjusted(tw, 0, -tw, 0));
      p.setPen(QPen(c, std::max(1.0, kPictureScale)));
      p.setBrush(Qt::white);
      p.drawPath(cross.simplified());
      break;
    }
  }
  p.end();
  return image;
}

QImage FillBoxPicture(int code, quint32 color, double widthPoints, double heightPoints) {
  const double px = kPictureScale * 4.0 / 3.0;
  const QSize size(std::max(1, int(std::lround(widthPoints * px))), std::max(1, int(std::lround(heightPoints * px))));
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  const QColor c = mapcontrol::OleColor(color);
  // The patterns as the map draws them; solid for solid, white and codes without a pattern.
  const Qt::BrushStyle style = code >= 2 && code <= 10 ? mapcontrol::FillBrushStyle(code) : Qt::SolidPattern;
  QBrush brush(c, style == Qt::NoBrush ? Qt::SolidPattern : style);
  if (style != Qt::SolidPattern && style != Qt::NoBrush) brush.setTransform(QTransform::fromScale(kPictureScale, kPictureScale));
  p.fillRect(image.rect(), brush);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0));
  p.end();
  return image;
}

qv::Error FillMapLayout(sheet::Workbook& wb, sql::Connection& cn, const MapLayoutInput& in,
                        const std::function<void(int)>& progress) {
  auto report = [&](int v) {
    if (progress) progress(v);
  };
  sheet::Sheet* map = wb.SheetAt(0);
  sheet::Sheet* data = wb.SheetAt(1);
  sheet::Sheet* sources = wb.SheetAt(2);
  if (!map || !data || !sources)
    return qv::Error(kErrApplication, QStringLiteral("The map layout template has not its three sheets."),
                     QStringLiteral("PrintMap"));
  // The template's sheets take their names in the interface language; every reader finds them
  // by their place. A name refused (the same as another's) leaves the template's.
  for (const auto& [sheet, key, english] : {std::tuple{map, "SHEET MAP", "Map"}, std::tuple{data, "SHEET DATA", "Data"},
                                            std::tuple{sources, "SHEET SOURCES", "Sources"}}) {
    const QString name = GetStringOr(QLatin1String(key), QLatin1String(english));
    if (name != sheet->Name()) (void)sheet->SetName(name);
  }
  wb.SetActiveSheet(0);
  report(20);
  SetFont(*map, sheet::Range::Cell(1, 1), in.title.font);
  map->SetRawValue(2, 1, sheet::Value::Str(in.subtitle.text));
  SetFont(*map, sheet::Range::Cell(2, 1), in.subtitle.font);
  const MapLayoutGeometry g = LayoutGeometry(in.kind);
  int R = 0, C = 0;
  if (!g.templateFile.isEmpty()) {
    PlaceLayout(*map, cn, in, g);
    R = g.legendRow;
    C = g.legendCol;
  }
  report(60);
  PlaceLegend(*map, in, R, C);
  // No size set: the header and footer have no size of their own (the page's default), not one
  // made up here.
  const int headerSize = MapDisplaySettingsRef().sMapFontSize.trimmed().toInt();
  map->Page().header = sheet::LeftHeaderCode(MapDisplaySettingsRef().sMapFont, headerSize,
                                             PageText(MapDisplaySettingsRef().sMapHeader, "MAP HEADER", "Quorvel map"));
  map->Page().footer =
      sheet::LeftHeaderCode(MapDisplaySettingsRef().sMapFont, headerSize,
                            PageText(MapDisplaySettingsRef().sMapFooter, "MAP FOOTER", "Source: Quorvel"));
  report(70);
  FillDataSheet(*data, cn, in.indicator);
  report(80);
  FillSourcesSheet(*sources, cn);
  map->SetRawValue(1, 1, sheet::Value::Str(in.title.text));
  map->SetActiveCell(1, 1);
  report(98);
  return {};
}

MapLayoutResult PrintMap(sql::Connection& cn, const MapLayoutInput& in, const std::function<void(int)>& progress) {
  MapLayoutResult r;
  auto fail = [&](const QString& key, const qv::Error& e) {
    r.messageKey = key;
    r.error = e;
    return r;
  };
  if (progress) progress(0);
  const MapLayoutGeometry g = LayoutGeometry(in.kind);
  const QString templatePath = QDir(in.templateFolder).filePath(g.templateFile);
  if (g.templateFile.isEmpty() || !fs::FileExists(templatePath))
    return fail(QStringLiteral("011"), qv::Error(kErrFileNotFound, QStringLiteral("The map layout template is missing: ") +
                                                                        templatePath,
                                                  QStringLiteral("PrintMap")));
  if (in.mapPicture.isNull())
    return fail(QStringLiteral("045"),
                qv::Error(kErrApplication, QStringLiteral("The map picture could not be made."), QStringLiteral("PrintMap")));
  const QString name = GetUniqueXlsName(QStringLiteral("Map"), in.folder);
  if (name.isEmpty())
    return fail(QStringLiteral("045"), qv::Error(kErrApplication, QStringLiteral("No free name for the map layout."),
                                                 QStringLiteral("PrintMap")));
  const QString file = QDir(in.folder).filePath(name);
  if (progress) progress(5);
  qv::Result<std::unique_ptr<sheet::Workbook>> opened = sheet::Workbook::Open(fs::ResolvePath(templatePath));
  if (!opened.ok()) return fail(QStringLiteral("011"), opened.error());
  std::unique_ptr<sheet::Workbook> wb = std::move(opened).value();
  if (const qv::Error e = FillMapLayout(*wb, cn, in, progress); !e.ok()) return fail(QStringLiteral("045"), e);
  if (const qv::Error e = wb->SaveAs(file); !e.ok()) return fail(QStringLiteral("045"), e);
  if (progress) progress(100);
  r.ok = true;
  r.file = file;
  return r;
}

}  // namespace qv::mapdisplay
