// The GIS project text: golden files for the layer orders line + data polygon + point, a data
// polygon alone and polygon + data polygon, compared byte for byte; the numbering every file must
// keep (objects 1 to S + 1 without a gap, the view's theme list and the project's forward
// references, CR LF everywhere, the separator rule); the sizes of the line and point themes; the
// colour lines and marker patterns; and the mended forms (numbers with "." under a decimal-comma
// locale, quotes in labels and names escaped, UTF-8 text whose names and paths keep every
// letter, the table's own field names, a short legend reported once with the numbering kept).
//
// QUORVEL_WRITE_GOLDEN=1 writes the golden files instead of comparing them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "maps/export/GisProject.h"

using namespace qv;
using namespace qv::mapexport;

namespace {

QString GoldenDir() {
  return QDir(qEnvironmentVariable("QUORVEL_SOURCE_DIR")).filePath("tests/maps/export/golden");
}

std::vector<LegendRow> Legend(int classes) {
  std::vector<LegendRow> rows{{"Label", 0}};
  for (int j = 1; j <= classes; ++j) rows.push_back({QStringLiteral("%1 - %2").arg(j * 10).arg(j * 10 + 9), quint32(j * 0x102030)});
  rows.push_back({QString(), 0xFFFFFF});
  rows.push_back({"Missing Data", 0xC0C0C0});
  return rows;
}

ProjectLayer Roads() { return {"Roads", "Customize - /data/roads", kLineShape, 255, 1, 0, "ID_", "Name1_", "Name2_"}; }
ProjectLayer World(const QString& tag = "Data") {
  return {"World", tag, kPolygonShape, 0x00FF00, 1, 0, "AREAID", "Name", "Name_Abbr"};
}
ProjectLayer Lakes() {
  return {"Lakes", "Customize - /data/Lakes", kPolygonShape, 0xABCDEF, 1, 0, "AREAID", "Name", "Name_Abbr"};
}
ProjectLayer Towns() { return {"Towns", "Customize - /data/towns", kPointShape, 0xFF8000, 10, 2, "ID_", "Name1_", "Name2_"}; }

ProjectInput Input(const QString& breakCount, std::vector<ProjectLayer> layers, int legendClasses) {
  ProjectInput in;
  in.path = "/maps/out/My_map.apr";
  in.fileTitle = "My map.apr";
  in.breakCount = breakCount;
  in.layers = std::move(layers);
  in.maps = {{"Region.shp", "/app/Maps"}, {"WORLD.SHP", "/app/Maps"}};
  in.legend = Legend(legendClasses);
  in.extent = {10.5, 40.25, 30.75, -20.125};
  in.now = QDateTime(QDate(2026, 12, 14), QTime(10, 5, 7));
  in.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  return in;
}

QStringList Lines(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  EXPECT_TRUE(text.endsWith("\r\n"));
  text.chop(2);
  return text.split("\r\n");
}

// The numbers of the lines that begin with `label` (e.g. "      Theme:  ").
QList<int> Values(const QStringList& lines, const QString& label) {
  QList<int> out;
  for (const QString& l : lines)
    if (l.startsWith(label)) out.append(l.mid(label.size()).trimmed().toInt());
  return out;
}

// Every object in order from 1 without a gap, ")" followed by " " except at the very end, no
// bare LF or CR.
void ExpectWellFormed(const QByteArray& bytes, int S) {
  EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
  EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r'));
  const QStringList lines = Lines(bytes);
  ASSERT_EQ(lines.first(), "/3.0");
  static const QRegularExpression header(R"(^\((\w+)\.(\d+)$)");
  int expected = 1;
  for (int i = 1; i < lines.size(); ++i) {
    if (const auto m = header.match(lines[i]); m.hasMatch()) {
      EXPECT_EQ(m.captured(2).toInt(), expected) << lines[i].toStdString();
      ++expected;
    }
    if (lines[i] == ")" && i + 1 < lines.size()) { EXPECT_EQ(lines[i + 1], " ") << "after line " << i; }
  }
  EXPECT_EQ(expected - 1, S + 1);
  EXPECT_EQ(lines.last(), ")");
  EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("(FN.%1").arg(S + 1));
  EXPECT_EQ(lines[lines.size() - 2], "      Path:   \"$HOME\"");
  EXPECT_EQ(Values(lines, "      Scripts:    "), QList<int>{S});
  EXPECT_EQ(Values(lines, "      WorkDir:    "), QList<int>{S + 1});
  // Each theme line of the view names an FTheme.
  for (int t : Values(lines, "      Theme:  ")) EXPECT_TRUE(lines.contains(QStringLiteral("(FTheme.%1").arg(t))) << t;
}

struct GoldenCase {
  const char* file;
  const char* breakCount;
  std::vector<ProjectLayer> layers;
  QList<int> themes;
  int S;
};

}  // namespace

TEST(GisProject, GoldenFilesByLayerOrder) {
  const std::vector<GoldenCase> cases = {
      {"no_layers.apr", "4", {}, {}, 30},
      {"line_data_point.apr", "3", {Roads(), World(), Towns()}, {30, 47, 90}, 115},
      {"data_k5.apr", "5", {World()}, {30}, 83},
      {"polygon_data.apr", "5", {Lakes(), World()}, {30, 52}, 105},
  };
  const bool write = qEnvironmentVariableIntValue("QUORVEL_WRITE_GOLDEN") == 1;
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.file);
    const ProjectText out = WriteGisProject(Input(c.breakCount, c.layers, QString(c.breakCount).toInt()));
    EXPECT_TRUE(out.problems.isEmpty()) << out.problems.join('\n').toStdString();
    ExpectWellFormed(out.bytes, c.S);
    EXPECT_EQ(Values(Lines(out.bytes), "      Theme:  "), c.themes);
    EXPECT_EQ(ClosingObject(c.layers, QString(c.breakCount).toInt()), c.S);
    QFile golden(QDir(GoldenDir()).filePath(c.file));
    if (write) {
      ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
      golden.write(out.bytes);
      continue;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    const QByteArray expected = golden.readAll();
    EXPECT_TRUE(out.bytes == expected) << "differs from " << golden.fileName().toStdString();
  }
}

TEST(GisProject, FrameNamesTheTableAndTheView) {
  const QStringList lines = Lines(WriteGisProject(Input("4", {}, 4)).bytes);
  // The project and table are named by the base (blanks made "_"), the dBase object by the
  // title as chosen; the FN object holds the table's full path.
  EXPECT_TRUE(lines.contains("      Name:   \"My_map.apr\""));
  EXPECT_TRUE(lines.contains("      Name:   \"My_map.dbf\""));
  EXPECT_TRUE(lines.contains("      Name:  \"My map.dbf\""));
  EXPECT_TRUE(lines.contains("      Path:   \"/maps/out/My_map.dbf\""));
  EXPECT_TRUE(lines.contains("      CreationDate:   \"12/14/26 10:05:07 AM\""));
  EXPECT_TRUE(lines.contains("      Left:   10.5"));
  EXPECT_TRUE(lines.contains("      Bottom: -20.125"));
  EXPECT_EQ(lines.count("      Name:       \"Subpop\""), 1);
  EXPECT_EQ(Values(lines, "      Fields:  "), (QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
}

TEST(GisProject, DataThemeNumbersAndClasses) {
  const QStringList lines = Lines(WriteGisProject(Input("5", {World()}, 5)).bytes);
  EXPECT_EQ(Values(lines, "      Legend: "), QList<int>{42});
  EXPECT_EQ(Values(lines, "      FieldNames: "), QList<int>{43});
  EXPECT_EQ(Values(lines, "      Symbols:    "), QList<int>{44});
  EXPECT_EQ(Values(lines, "      Class:  "), (QList<int>{69, 70, 71, 72, 73, 74}));
  EXPECT_EQ(Values(lines, "      NullSym:  "), QList<int>{75});
  EXPECT_EQ(Values(lines, "      Threshold:  "), QList<int>{79});
  EXPECT_EQ(Values(lines, "      GSet:       "), QList<int>{80});
  EXPECT_EQ(Values(lines, "      TxPos:      "), QList<int>{81});
  EXPECT_EQ(Values(lines, "      LabelField: "), QList<int>{38});
  EXPECT_EQ(Values(lines, "      Child:  "), (QList<int>{45, 49, 53, 57, 61, 65}));
  EXPECT_TRUE(lines.contains("(NameDict.82"));
  // Classes 1 to K cover their own class number; the last is the "Missing Data" row.
  EXPECT_EQ(Values(lines, "      MinNum: "), (QList<int>{1, 2, 3, 4, 5}));
  const qsizetype last = lines.indexOf("(LClass.74");
  EXPECT_EQ(lines[last + 1], "      Label:  \"Missing Data\"");
  EXPECT_EQ(lines[last + 2], "      MaxNum:     -1.000000000000");
  // The data layer's folder comes from the map-file table, whatever the letters of its file.
  EXPECT_TRUE(lines.contains("      Path:   \"/app/Maps/World.shp\""));
  // Two separator lines after the last symbol group.
  const qsizetype firstClass = lines.indexOf("(LClass.69");
  EXPECT_EQ(lines[firstClass - 1], " ");
  EXPECT_EQ(lines[firstClass - 2], " ");
  EXPECT_EQ(lines[firstClass - 3], ")");
}

TEST(GisProject, ThemeSizesAndTagCase) {
  struct Case {
    std::vector<ProjectLayer> layers;
    int S;
    int lines;  // lines of the one theme, separators included
  } cases[] = {
      {{Roads()}, 47, 99},
      {{Towns()}, 55, 158},
      {{Lakes()}, 52, -1},
      {{World("data")}, 52, -1},  // a tag that is "Data" only without case is an ordinary polygon
      {{ProjectLayer{"Img", "", 0, 0, 0, 0, "", "", ""}}, 30, -1},
  };
  for (const Case& c : cases) {
    const ProjectText out = WriteGisProject(Input("4", c.layers, 4));
    ExpectWellFormed(out.bytes, c.S);
    if (c.lines < 0) continue;
    const QStringList lines = Lines(out.bytes);
    EXPECT_EQ(lines.indexOf(QStringLiteral("(NameDict.%1").arg(c.S)) - lines.indexOf("(FTheme.30"), c.lines);
  }
  const QStringList point = Lines(WriteGisProject(Input("4", {Towns()}, 4)).bytes);
  EXPECT_EQ(Values(point, "      LabelField: "), QList<int>{37});
  EXPECT_TRUE(point.contains("      Name:       \"Name1_\""));
  EXPECT_TRUE(point.contains("      Size:       10"));
  EXPECT_TRUE(point.contains("      Pattern:    36"));
  EXPECT_TRUE(point.contains("      Path:   \"/data/towns/Towns.shp\""));
  const QStringList line = Lines(WriteGisProject(Input("4", {Roads()}, 4)).bytes);
  EXPECT_TRUE(line.contains("      Width:      1"));
  EXPECT_EQ(Values(line, "      Child:  "), QList<int>{41});
}

TEST(GisProject, ColourLines) {
  struct Case {
    quint32 colour;
    const char *red, *green, *blue;
  } cases[] = {
      {255, "FFFF", "0000", "0000"},
      {0x050505, "0505", "0505", "0505"},
      {0x00AB00, "0000", "ABAB", "0000"},
      {0xFF8000, "0000", "8080", "FFFF"},
      {0, "0000", "0000", "0000"},
      {0xFFFFFF, "FFFF", "FFFF", "FFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColourLines(c.colour), (QStringList{QStringLiteral("      Red:    0x") + c.red,
                                                  QStringLiteral("      Green:  0x") + c.green,
                                                  QStringLiteral("      Blue:   0x") + c.blue}))
        << c.colour;
  }
}

TEST(GisProject, MarkerPatterns) {
  const std::pair<int, int> cases[] = {{0, 35}, {1, 35}, {2, 36}, {3, 209}, {4, 35}, {9, 35}};
  for (const auto& [style, pattern] : cases) EXPECT_EQ(MarkerPattern(style), pattern) << style;
}

TEST(GisProject, QuotesStayInsideTheirValue) {
  ProjectInput in = Input("2", {World(), ProjectLayer{"Say \"hi\"", "Customize - /data/q", kLineShape, 0, 1, 0, "", "", ""}}, 2);
  in.legend[1].label = "Low \"poor\" \\ end";
  in.fileTitle = "My \"best\" map.apr";
  const QStringList lines = Lines(WriteGisProject(in).bytes);
  EXPECT_TRUE(lines.contains("      Label:  \"Low \\\"poor\\\" \\\\ end\""));
  EXPECT_TRUE(lines.contains("      Name:   \"Say \\\"hi\\\".shp\""));
  EXPECT_TRUE(lines.contains("      Name:  \"My \\\"best\\\" map.dbf\""));
  // Every value line holds an even number of unescaped quotes.
  for (const QString& l : lines) {
    QString bare = l;
    bare.remove("\\\\").remove("\\\"");
    EXPECT_EQ(bare.count('"') % 2, 0) << l.toStdString();
  }
}

TEST(GisProject, NumbersUseAPointWhateverTheLocale) {
  ProjectInput in = Input("4,0", {World()}, 4);
  in.locale = QLocale(QLocale::German, QLocale::Germany);
  in.extent = {12.5, 48.75, 13.25, 47.125};
  const ProjectText out = WriteGisProject(in);
  EXPECT_TRUE(out.problems.isEmpty());
  const QStringList lines = Lines(out.bytes);
  EXPECT_TRUE(lines.contains("      Left:   12.5"));
  EXPECT_TRUE(lines.contains("      Top:    48.75"));
  EXPECT_TRUE(lines.contains("      Right:  13.25"));
  EXPECT_TRUE(lines.contains("      Bottom: 47.125"));
  EXPECT_EQ(Values(lines, "      Class:  ").size(), 5);  // "4,0" read with the user's locale
}

TEST(GisProject, NamesAndPathsKeepEveryLetter) {
  // Labels, layer names and the folders of the files in Greek, Cyrillic and Arabic: the file is
  // UTF-8, so each reads back as written and each path names its file as it lies on disk.
  ProjectInput in = Input("1", {World()}, 1);
  in.legend[1].label = QString::fromUtf8("Élevé Νέα Άργος");
  in.path = QString::fromUtf8("/maps/Зарево/My_map.apr");
  in.layers[0].name = QString::fromUtf8("الواحة");
  in.maps = {{QString::fromUtf8("الواحة.shp"), QString::fromUtf8("/app/Χάρτες")}};
  const QByteArray bytes = WriteGisProject(in).bytes;
  const QString text = QString::fromUtf8(bytes);
  EXPECT_EQ(text.toUtf8(), bytes);  // valid UTF-8 throughout
  EXPECT_FALSE(text.contains('?'));
  EXPECT_TRUE(text.contains(QString::fromUtf8("      Label:  \"Élevé Νέα Άργος\"\r\n")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("      Path:   \"/maps/Зарево/My_map.dbf\"\r\n")));
  EXPECT_TRUE(text.contains(QString::fromUtf8("      Path:   \"/app/Χάρτες/الواحة.shp\"\r\n")));
}

// The table document describes the exported table by its own field names, in its order.
TEST(GisProject, TableFieldsAreTheTablesOwn) {
  const QStringList lines = Lines(WriteGisProject(Input("4", {}, 4)).bytes);
  QStringList named;
  for (int i = 0; i + 1 < lines.size(); ++i)
    if (lines[i + 1] == "      BTab:       9" && lines[i].startsWith("      Name:       \""))
      named << lines[i].section('"', 1, 1);
  EXPECT_EQ(named, (QStringList{"TimePeriod", "AreaId", "AreaName", "Indicator", "Subpop", "Datavalue", "Unit",
                                "Source", "Breakvalue", "Label", "Color"}));
}

TEST(GisProject, UnreadableInputsAreReportedOnceAndTheNumberingHolds) {
  // The box says 5 classes but the grid holds 3: the missing rows are reported (once each) and
  // the classes keep the values read before; the numbering is that of 5 classes.
  const ProjectText shortGrid = WriteGisProject(Input("5", {World(), Towns()}, 3));
  EXPECT_FALSE(shortGrid.problems.isEmpty());
  QStringList unique = shortGrid.problems;
  EXPECT_EQ(unique.removeDuplicates(), 0);
  ExpectWellFormed(shortGrid.bytes, 30 + 53 + 25);

  // A count that is no number counts as 0: one class, the missing data.
  for (const char* text : {"abc", "", "-2"}) {
    const ProjectText out = WriteGisProject(Input(text, {World()}, 4));
    EXPECT_EQ(out.problems.size(), 1) << text;
    ExpectWellFormed(out.bytes, 30 + 28);
    EXPECT_EQ(Values(Lines(out.bytes), "      Class:  ").size(), 1);
  }
}
