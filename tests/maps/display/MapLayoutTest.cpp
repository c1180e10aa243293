// The map layout workbook of each layout, judged by LibreOffice: converted to PDF it shows the
// title, the legend title, the legend labels and the map picture with the legend's pictures;
// its data sheet, converted to CSV, holds _MapData's rows. Read back by our reader: the picture
// at B4 at the size the map export made, the legend entries on their rows and columns, the
// header's font codes kept apart from a header that starts with a digit. A missing template,
// a picture that could not be made or a save that fails ends with its message and no file.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <tuple>
#include <utility>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Language.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "maps/display/LayerLoading.h"
#include "maps/display/MapLayout.h"
#include "maps/display/MapLayoutTemplates.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/ShapeFixture.h"
#include "platform/sheet/SheetTestSupport.h"
#include "platform/sheet/Workbook.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapdisplay;

namespace {

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

MapLayoutInput Input(const QString& kind, const QImage& picture, const QString& templates, const QString& folder) {
  MapLayoutInput in;
  in.kind = kind;
  QFont big("Arial");
  big.setPointSizeF(16);
  big.setBold(true);
  QFont plain("Arial");
  plain.setPointSizeF(10);
  in.title = {"Under-five mortality rate", big};
  in.subtitle = {"Deaths per 1000 live births", plain};
  in.legendTitle = {"Legend of rates", plain};
  in.disclaimer = {"Boundaries are not authoritative", plain};
  in.mapPicture = picture;
  in.shapeMix = kind == "Vertical" ? 3 : 1;
  const quint32 colours[] = {0x0000C8, 0x009600, 0xDC0000};
  for (int i = 0; i < 3; ++i) {
    QFont f("Arial");
    f.setPointSizeF(9);
    f.setItalic(i == 1);
    in.classes.push_back({QStringLiteral("Class %1 label").arg(i + 1), f, colours[i], i == 2 ? 8 : 0, i});
  }
  in.missing = {"Missing Data", plain, 0x5A5A5A, 0, 3};
  in.indicator = "Under-five mortality";
  in.templateFolder = templates;
  in.folder = folder;
  return in;
}

}  // namespace

class MapLayoutTest : public qv::test::QtStateTest {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString templates_;

  QImage MapPicture(const QString& kind) {
    mapcontrol::MapControl map;
    const MapLayoutGeometry g = LayoutGeometry(kind);
    map.resize(g.mapWidthTwips / 15, g.mapHeightTwips / 15);
    LayerLoader loader(map, nullptr);
    loader.AddLayer(dir_.path() + "/Row.shp", "Data");
    map.layers().item(0)->symbol().color = 0x00C0FF;
    map.setExtent(map.fullExtent());
    return map.exportPicture(g.pictureFactor, true);
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    using mapcontrol::test::Feature;
    using mapcontrol::test::Square;
    QVERIFY(mapcontrol::test::WriteShapefile(dir_.path(), "Row", SHPT_POLYGON,
                                             {Feature{{Square(0, 0, 10)}, "A001", "One"},
                                              Feature{{Square(10, 0, 10)}, "A002", "Two"}}));
    templates_ = dir_.path() + "/Template";
    QDir().mkpath(templates_);
    for (const QString kind : {"Square", "Vertical", "Horizontal"})
      QVERIFY(MapLayoutTemplate(kind)->SaveAs(templates_ + "/" + LayoutGeometry(kind).templateFile).ok());
  }

  // The three layouts are made first and LibreOffice then reads them all in two starts (a PDF
  // of each, the data sheet of each as CSV): a start costs seconds.
  void eachLayoutAsLibreOfficeShowsIt() {
    struct Judged {
      QString kind;
      MapLayoutInput in;
      QSize picture;
      QStringList expected;
      QString indicatorCaption;  // read while the fixture's texts are loaded
      QString copy;
    };
    QList<Judged> judged;
    QTemporaryDir made;
    QVERIFY(made.isValid());
    for (const QString kind : {"Square", "Vertical", "Horizontal"}) {
      qv::test::DataViewFixture fx;
      QVERIFY(fx.ok());
      SettingsRef().sMapFont = "Arial";
      SettingsRef().sMapFontSize = "10";
      SettingsRef().sMapHeader = "2005 census";
      SettingsRef().sMapFooter = "Quorvel & partners";
      auto cn = qv::test::MapDataDatabase({"12.5", "7", "null"});
      QVERIFY(cn->Execute("UPDATE _MapData SET Unit = 'Percent', SubPop = 'Total', Source = 'Survey ' || (_MapDataID % 2), "
                          "AreaID = '00' || _MapDataID"));
      const QImage picture = MapPicture(kind);
      QVERIFY(!picture.isNull());
      QTemporaryDir out;
      const MapLayoutInput in = Input(kind, picture, templates_, out.path());
      const MapLayoutResult r = PrintMap(*cn, in);
      QVERIFY2(r.ok, qPrintable(r.error.description));
      QCOMPARE(QFileInfo(r.file).fileName(), QString("Map.xlsx"));

      // Our reader: the picture, the legend, the header.
      auto wb = sheet::Workbook::Open(r.file).value();
      const sheet::Sheet& map = *wb->SheetAt(0);
      const sheet::Picture* pic = map.PictureByName("Picture 1");
      QVERIFY(pic);
      QCOMPARE(pic->row, 4);
      QCOMPARE(pic->col, 2);
      QVERIFY(std::abs(pic->width - picture.width() * 0.75) < 1);
      QVERIFY(std::abs(pic->height - picture.height() * 0.75) < 1);
      const MapLayoutGeometry g = LayoutGeometry(kind);
      QCOMPARE(map.DisplayText(1, 1), in.title.text);
      QCOMPARE(map.StyleAt(1, 1).font.size, 16.0);
      QCOMPARE(map.DisplayText(g.legendRow, g.legendCol), in.legendTitle.text);
      const int labelCol = g.legendCol + (in.shapeMix == 3 ? 5 : 4);
      for (int i = 0; i < 3; ++i)
        QCOMPARE(map.DisplayText(g.legendRow + 2 + i, labelCol), in.classes[size_t(i)].label);
      QVERIFY(map.StyleAt(g.legendRow + 3, labelCol).font.italic);
      QCOMPARE(map.DisplayText(g.legendRow + 5, labelCol), QString());
      QCOMPARE(map.DisplayText(g.legendRow + 6, labelCol), QString("Missing Data"));
      // Mix 1: a box per entry; mix 3: a box and a marker per entry.
      QCOMPARE(map.Pictures().size(), 1 + 4 * (in.shapeMix == 3 ? 2 : 1));
      QCOMPARE(map.Page().header, QString("&L&\"Arial\"&10 2005 census"));
      QCOMPARE(map.Page().footer, QString("&L&\"Arial\"&10Quorvel && partners"));
      QCOMPARE(map.DisplayText(g.sourcesHeaderRow, 1), GetString("Comm_Source"));
      QCOMPARE(map.DisplayText(g.firstSourceRow, 1), QString("Survey 0"));
      QCOMPARE(map.DisplayText(g.firstSourceRow + 1, 1), QString("Survey 1"));
      QCOMPARE(map.DisplayText(g.firstSourceRow + 6, 1), in.disclaimer.text);
      // The data sheet: codes stay text with their leading zeros, values right aligned.
      const sheet::Sheet& data = *wb->SheetAt(1);
      QCOMPARE(data.StyleAt(7, 2).numberFormat, QString("@"));
      QCOMPARE(data.GetValue(7, 2).text, QString("001"));
      QVERIFY(data.StyleAt(7, 4).halign == sheet::HAlign::Right);
      QCOMPARE(data.DisplayText(5, 1), GetString("Comm_Time"));

      QStringList expected = qv::test::QueryRows(
          *cn, "SELECT TimePeriod, AreaID, AreaName, DataValue, Unit, SubPop, Source FROM _MapData");
      for (QString& e : expected) e.replace(",", "");
      const QString copy = made.filePath("Map-" + kind + ".xlsx");
      QVERIFY(QFile::copy(r.file, copy));
      judged.push_back({kind, in, picture.size(), expected, GetString("Comm_Indicator"), copy});
    }
    QStringList copies;
    for (const Judged& j : judged) copies << j.copy;

    // LibreOffice's PDF: the texts, and the pictures drawn.
    QTemporaryDir pdfs;
    QString why = sheet::test::RunLibreOffice(copies, pdfs.path(), "pdf", false);
    if (why.contains("did not finish")) QSKIP("LibreOffice did not finish under load");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    for (const Judged& j : judged) {
      const QString pdf = pdfs.path() + "/Map-" + j.kind + ".pdf";
      const QString text = Run("pdftotext", {"-layout", pdf, "-"});
      for (const QString& s : {j.in.title.text, j.in.subtitle.text, j.in.legendTitle.text, QString("Class 1 label"),
                               QString("Class 3 label"), QString("Missing Data"), j.in.disclaimer.text,
                               QString("Under-five mortality"), QString("2005 census")})
        QVERIFY2(text.contains(s), qPrintable(s + " missing from the PDF of " + j.kind));
      const QStringList images = Run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
      QVERIFY2(images.size() >= 1 + 4, qPrintable(j.kind + ": " + QString::number(images.size())));
      // The largest picture is the map, at its pixel size.
      QVERIFY2(std::any_of(images.begin(), images.end(),
                           [&](const QString& line) {
                             const QStringList f = line.simplified().split(' ');
                             return f.size() > 4 && f[3].toInt() == j.picture.width() &&
                                    f[4].toInt() == j.picture.height();
                           }),
               qPrintable(j.kind));
      // The first class's label stands close beside its swatch (red, 200): on the page as drawn
      // at 72 dpi (a pixel a point), from the swatch's right edge to the label's first letter.
      const QString words = Run("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
      const QRegularExpressionMatch word = QRegularExpression(
          R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Class</word>)re").match(words);
      QVERIFY2(word.hasMatch(), qPrintable(j.kind));
      const double labelLeft = word.captured(1).toDouble();
      const int labelMiddle = int((word.captured(2).toDouble() + word.captured(3).toDouble()) / 2);
      QTemporaryDir pages;
      Run("pdftoppm", {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, pages.filePath("page")});
      const QImage page(pages.filePath("page.png"));
      QVERIFY2(!page.isNull(), qPrintable(j.kind));
      int swatchRight = -1;
      for (int x = 0; x < int(labelLeft) && x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, labelMiddle);
        if (c.red() > 150 && c.green() < 80 && c.blue() < 80) swatchRight = x;
      }
      QVERIFY2(swatchRight >= 0 && labelLeft - swatchRight > 2 && labelLeft - swatchRight < 24,
               qPrintable(QString("%1: swatch ends at %2, label begins at %3").arg(j.kind).arg(swatchRight).arg(labelLeft)));
      Run("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf,
                       QDir(qEnvironmentVariable("QUORVEL_BIN_DIR", QDir::tempPath()))
                           .absoluteFilePath("../artifacts/maplayout-" + j.kind.toLower())});
    }

    // The data sheet as LibreOffice reads it: _MapData's rows from row 7, codes as text.
    QTemporaryDir csvDir;
    why = sheet::test::RunLibreOffice(copies, csvDir.path(),
                                      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,2",
                                      false);
    if (why.contains("did not finish")) QSKIP("LibreOffice did not finish under load");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    for (const Judged& j : judged) {
      const QStringList names = QDir(csvDir.path()).entryList({"Map-" + j.kind + "*.csv"}, QDir::Files);
      QVERIFY2(names.size() == 1, qPrintable(j.kind + ": " + names.join(',')));
      QFile csv(csvDir.filePath(names.first()));
      QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(j.kind));
      const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n');
      QVERIFY2(lines.size() >= 10, qPrintable(j.kind + ": " + lines.join('/')));
      QVERIFY2(lines[2].startsWith(j.indicatorCaption + ",Under-five mortality"),
               qPrintable(j.kind + ": " + lines.join('/')));
      QStringList got;
      for (int i = 6; i < 6 + j.expected.size(); ++i) got << lines[i].trimmed().replace(',', '|').remove('"');
      QVERIFY2(got == j.expected, qPrintable(j.kind + ": " + got.join(',') + " / " + j.expected.join(',')));
    }
  }

  // The data sheet of each layout, however long its names, units and sources: as LibreOffice
  // prints it, one page holds every column (the first and the last with the rows); as it
  // computes it, a SUM over the value column equals SQL's sum, each value shown as the program
  // shows values (grouped, its own decimals), the area codes still text with their zeros.
  void dataSheetPrintsOnePageWideWithValuesThatSum() {
    qv::test::DataViewFixture fx;
    QVERIFY(fx.ok());
    PrefsRef().iSysNumFormat = 1;
    auto cn = qv::test::MapDataDatabase({"32839.858", "-0.5", "0.25", "1200", "null", "7"});
    QVERIFY(cn->Execute(
        "UPDATE _MapData SET Unit = 'Number of people per square kilometre of land area', "
        "SubPop = 'Urban population aged 15 to 24', AreaID = '00' || _MapDataID, "
        "Source = 'National Bureau of Statistics, Household Income and Expenditure Survey ' || _MapDataID, "
        "AreaName = 'Région autonome de la Côte-d''Émeraude et des Îles ' || _MapDataID"));
    const QStringList values = qv::test::QueryRows(*cn, "SELECT DataValue FROM _MapData ORDER BY _MapDataID");
    const double sum = cn->Scalar("SELECT SUM(CAST(DataValue AS REAL)) FROM _MapData").toDouble();
    const int n = values.size();
    const QStringList shown{"32,839.858", "-0.5", "0.25", "1,200", "", "7"};
    const QImage picture = MapPicture("Square");
    QTemporaryDir made;
    QVERIFY(made.isValid());
    QStringList printed, summed;
    for (const QString kind : {"Square", "Vertical", "Horizontal"}) {
      QTemporaryDir out;
      const MapLayoutResult r = PrintMap(*cn, Input(kind, picture, templates_, out.path()));
      QVERIFY2(r.ok, qPrintable(r.error.description));
      printed << made.filePath("Data-" + kind + ".xlsx");
      QVERIFY(QFile::copy(r.file, printed.last()));
      // A copy with the sum beneath the values, for LibreOffice to compute.
      auto wb = sheet::Workbook::Open(r.file).value();
      QCOMPARE(wb->SheetAt(1)->Page().fitWidth, 1);
      QCOMPARE(wb->SheetAt(1)->Page().fitHeight, 0);
      QVERIFY(wb->SheetAt(1)->SetFormula(n + 9, 4, QString("=SUM(D7:D%1)").arg(n + 6)).ok());
      summed << made.filePath("Sum-" + kind + ".xlsx");
      QVERIFY(wb->SaveAs(summed.last()).ok());
    }

    QTemporaryDir pdfs;
    QString why = sheet::test::RunLibreOffice(printed, pdfs.path(), "pdf", false);
    if (why.contains("did not finish")) QSKIP("LibreOffice did not finish under load");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    for (const QString kind : {"Square", "Vertical", "Horizontal"}) {
      const QString pdf = pdfs.filePath("Data-" + kind + ".pdf");
      const int pages = Run("pdfinfo", {pdf}).section("Pages:", 1).section('\n', 0, 0).trimmed().toInt();
      QVERIFY2(pages >= 3, qPrintable(kind + ": " + QString::number(pages)));
      // The data sheet's pages are those with the areas' names: one, holding every column.
      int withNames = 0;
      for (int page = 1; page <= pages; ++page) {
        const QString text = Run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"})
                                 .simplified();
        if (!text.contains("Région autonome")) continue;
        ++withNames;
        for (const QString& s : {GetString("Comm_Time"), GetString("Comm_Source"), QString("2005"), QString("006"),
                                 QString("Number of people per square kilometre of land area"),
                                 QString("Expenditure Survey 6"), QString("32,839.858")})
          QVERIFY2(text.contains(s), qPrintable(QString("%1, page %2: no %3 in %4").arg(kind).arg(page).arg(s, text)));
      }
      QVERIFY2(withNames == 1, qPrintable(kind + ": " + QString::number(withNames)));
    }

    QTemporaryDir csvDir;
    why = sheet::test::RunLibreOffice(summed, csvDir.path(),
                                      "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,2", true);
    if (why.contains("did not finish")) QSKIP("LibreOffice did not finish under load");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    for (const QString kind : {"Square", "Vertical", "Horizontal"}) {
      const QStringList names = QDir(csvDir.path()).entryList({"Sum-" + kind + "*.csv"}, QDir::Files);
      QVERIFY2(names.size() == 1, qPrintable(kind + ": " + names.join(',')));
      const QList<QStringList> rows = sheet::test::ReadCsv(csvDir.filePath(names.first()));
      QVERIFY2(rows.size() >= n + 9, qPrintable(kind));
      for (int i = 0; i < n; ++i) {
        QCOMPARE(rows[6 + i].value(1), QString("00%1").arg(i + 1));
        QCOMPARE(rows[6 + i].value(3), shown[i]);
      }
      QVERIFY2(std::abs(rows[n + 8].value(3).toDouble() - sum) < 1e-6,
               qPrintable(kind + ": LibreOffice's sum " + rows[n + 8].value(3) + ", SQL's " + QString::number(sum, 'f', 3)));
    }
  }

  // A header font size that is not set (an empty MAP_FONT_SIZE) writes no size code at all,
  // rather than a size of its own; a size set is written.
  void headerSizeOnlyWhenSet() {
    qv::test::DataViewFixture fx;
    QVERIFY(fx.ok());
    auto cn = qv::test::MapDataDatabase({"1"});
    const QImage picture = MapPicture("Square");
    SettingsRef().sMapFont = "Arial";
    SettingsRef().sMapHeader = "2005 census";
    SettingsRef().sMapFooter = "Quorvel";
    for (const auto& [size, header, footer] :
         {std::tuple{"", "&L&\"Arial\"2005 census", "&L&\"Arial\"Quorvel"},
          std::tuple{"12", "&L&\"Arial\"&12 2005 census", "&L&\"Arial\"&12Quorvel"}}) {
      SettingsRef().sMapFontSize = size;
      QTemporaryDir out;
      const MapLayoutResult r = PrintMap(*cn, Input("Square", picture, templates_, out.path()));
      QVERIFY2(r.ok, qPrintable(r.error.description));
      auto wb = sheet::Workbook::Open(r.file).value();
      QCOMPARE(wb->SheetAt(0)->Page().header, QString(header));
      QCOMPARE(wb->SheetAt(0)->Page().footer, QString(footer));
    }
  }

  // The layout's sheets are named in the interface language, as read back from the file; so are
  // the header and footer the settings ship with (one settings file serves every language),
  // while a header of the user's own stays as written.
  void theSheetsAreNamedInTheInterfaceLanguage() {
    struct Case {
      QString language;
      QStringList sheets;
      QString header, footer;
    };
    const QList<Case> cases{{"English [en]", {"Map", "Data", "Sources"}, "Quorvel map", "Source: Quorvel"},
                            {"French [fr]", {"Carte", "Données", "Sources"}, "Carte Quorvel", "Source\u00a0: Quorvel"}};
    for (const auto& [language, expected, header, footer] : cases) {
      qv::test::DataViewFixture fx;
      QVERIFY(fx.ok());
      // As the settings file ships them.
      QFile shipped(fx.fx.app.appDir() + "/QV.ini");
      QVERIFY(shipped.open(QIODevice::ReadOnly));
      const QString ini = QString::fromUtf8(shipped.readAll());
      QVERIFY(ini.contains("MAP_HEADER=Quorvel map") && ini.contains("MAP_FOOTER=Source: Quorvel"));
      SettingsRef().sMapHeader = "Quorvel map";
      SettingsRef().sMapFooter = "Source: Quorvel";
      SettingsRef().sMapFont = "Arial";
      SettingsRef().sMapFontSize = "10";
      App().sLanguageCode = language;
      FillLanguageArray();
      ReadTranslateFile();
      auto cn = qv::test::MapDataDatabase({"1"});
      QTemporaryDir out;
      const MapLayoutResult r = PrintMap(*cn, Input("Square", MapPicture("Square"), templates_, out.path()));
      QVERIFY2(r.ok, qPrintable(r.error.description));
      auto wb = sheet::Workbook::Open(r.file).value();
      QVERIFY(wb);
      QStringList names;
      for (int i = 0; i < wb->SheetCount(); ++i) names << wb->SheetAt(i)->Name();
      QCOMPARE(names, expected);
      QCOMPARE(wb->SheetAt(0)->Page().header, "&L&\"Arial\"&10" + header);
      QCOMPARE(wb->SheetAt(0)->Page().footer, "&L&\"Arial\"&10" + footer);
      // The user's own header stays in any language.
      SettingsRef().sMapHeader = "2005 census";
      QTemporaryDir own;
      const MapLayoutResult mine = PrintMap(*cn, Input("Square", MapPicture("Square"), templates_, own.path()));
      QVERIFY2(mine.ok, qPrintable(mine.error.description));
      QCOMPARE(sheet::Workbook::Open(mine.file).value()->SheetAt(0)->Page().header, QString("&L&\"Arial\"&10 2005 census"));
    }
  }

  void failuresEndWithAMessageAndNoFile() {
    qv::test::DataViewFixture fx;
    QVERIFY(fx.ok());
    auto cn = qv::test::MapDataDatabase({"1"});
    QTemporaryDir out;
    const QImage picture = MapPicture("Square");
    // A second layout of the run takes the next free name.
    QVERIFY(PrintMap(*cn, Input("Square", picture, templates_, out.path())).ok);
    QCOMPARE(QFileInfo(PrintMap(*cn, Input("Square", picture, templates_, out.path())).file).fileName(),
             QString("Map_1.xlsx"));
    const QStringList before = QDir(out.path()).entryList(QDir::Files);

    MapLayoutResult r = PrintMap(*cn, Input("Square", picture, out.path() + "/nowhere", out.path()));
    QVERIFY(!r.ok);
    QCOMPARE(r.messageKey, QString("011"));
    r = PrintMap(*cn, Input("Square", QImage(), templates_, out.path()));
    QVERIFY(!r.ok);
    QCOMPARE(r.messageKey, QString("045"));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), before);
    // A folder that cannot be written: the save fails, nothing is left.
    const QString locked = out.path() + "/locked";
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    r = PrintMap(*cn, Input("Square", picture, templates_, locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFileInfo(locked).isWritable() && r.ok) QSKIP("running with rights that write anywhere");
    QVERIFY(!r.ok);
    QCOMPARE(r.messageKey, QString("045"));
    QVERIFY(QDir(locked).entryList(QDir::Files).isEmpty());
  }

  void legendPicturesAreInTheClassColour() {
    const QImage circle = MarkerPicture(0, 0x0000FF, 48, 12.75);
    QCOMPARE(circle.pixelColor(circle.width() / 2, circle.height() / 2), QColor(255, 0, 0));
    QCOMPARE(circle.pixelColor(1, 1).alpha(), 0);  // outside the circle: transparent
    const QImage cross = MarkerPicture(3, 0x00FF00, 20, 15);
    int green = 0;
    for (int x = 0; x < cross.width(); ++x)
      for (int y = 0; y < cross.height(); ++y) green += cross.pixelColor(x, y) == QColor(0, 255, 0);
    QVERIFY(green > 0);
    QCOMPARE(cross.pixelColor(cross.width() / 2, cross.height() / 2), QColor(Qt::white));  // outline only
    QVERIFY(MarkerPicture(7, 0, 10, 10).isNull());
    const QImage solid = FillBoxPicture(1, 0x808000, 78, 12.75);
    QCOMPARE(solid.pixelColor(solid.width() / 2, solid.height() / 2), QColor(0, 128, 128));
    const QImage grey = FillBoxPicture(8, 0x0000FF, 78, 12.75);
    int red = 0, white = 0;
    for (int x = 2; x < grey.width() - 2; ++x)
      for (int y = 2; y < grey.height() - 2; ++y) {
        const QColor c = grey.pixelColor(x, y);
        red += c == QColor(255, 0, 0);
        white += c == QColor(Qt::white);
      }
    QVERIFY(red > 0 && white > red);  // a light pattern in the class colour
  }
};

QTEST_MAIN(MapLayoutTest)
#include "MapLayoutTest.moc"
