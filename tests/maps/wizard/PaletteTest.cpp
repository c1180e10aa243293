// Palette files: written with the legend's rows, read back in each of the three passes onto
// legends of fewer and more classes, and refused whole (the legend unchanged) when damaged.
#include <QFont>
#include <QtTest>

#include "maps/wizard/MapLegend.h"
#include "maps/wizard/MapLegendTestSupport.h"
#include "maps/wizard/Palette.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::mapwizard;

namespace {

const QStringList kValues{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};

std::unique_ptr<MapLegend> Legend(sql::Connection& cn, int classes) {
  auto legend = std::make_unique<MapLegend>();
  legend->themeShapeKind = kShapePolygons;
  legend->dataRecordTotal = 13;
  legend->loadDefaultPalette = false;
  legend->settings = {kEqualCount, QString::number(classes), "0", "0", "0"};
  legend->Apply(cn);
  return legend;
}

// Every cell the passes may touch: label, bounds, count, colour, label font.
QStringList Snapshot(const MapLegend& l) {
  QStringList rows;
  for (int r = 1; r < l.rows(); ++r) {
    const std::optional<QFont>& f = l.cell(r, 0).font;
    rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                .arg(l.cellText(r, 0), l.cellText(r, 1), l.cellText(r, 2), l.cellText(r, 3), l.colour(r).name(),
                     f ? f->family() + QString::number(f->pointSizeF()) + (f->bold() ? "b" : "") : QString());
  }
  return rows;
}

// A legend whose every class has its own look: colours, labels, fonts.
void Dress(MapLegend& l) {
  for (int r = 1; r <= l.classCount(); ++r) {
    l.setColourCell(r, QColor(10 * r, 20 * r, 30 * r));
    QFont f("Liberation Serif");
    f.setPointSizeF(9 + r);
    f.setBold(r % 2 == 1);
    l.SetLabel(r, QStringLiteral("Class %1").arg(r), f);
  }
  l.setColourCell(l.rows() - 1, QColor(1, 2, 3));
  l.SetLabel(l.rows() - 1, l.cellText(l.rows() - 1, 0), QFont("Liberation Sans", 7));
}

QByteArray Saved(int classes) {
  auto cn = test::MapDataDatabase(kValues);
  auto l = Legend(*cn, classes);
  Dress(*l);
  return WritePalette(*l, QString::number(classes), QFont("Liberation Sans", 8));
}

}  // namespace

class PaletteTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void writesFourHeadLinesAndNineLinesPerRow() {
    const QList<QByteArray> lines = Saved(4).split('\n');
    QCOMPARE(lines.size() - 1, 58);  // the last line ends too
    QCOMPARE(lines[0], QByteArray("[MapWizard Color, Range  and Legend Palette]\r"));
    QCOMPARE(lines[1], QByteArray("No of Breaks     : 4\r"));
    QCOMPARE(lines[3], QByteArray("[Labels] | [Range] | [Colors]\r"));
    QCOMPARE(lines[4], QByteArray("Color            : ") + QByteArray::number(10 + 256 * 20 + 65536 * 30) + "\r");
    // The separator's record: white, with empty range and label.
    QCOMPARE(lines[4 + 36], QByteArray("Color            : 16777215\r"));
    QCOMPARE(lines[4 + 37], QByteArray("From             : \r"));
    QCOMPARE(lines[4 + 39], QByteArray("Legend           : \r"));
    QVERIFY(lines[4 + 48].startsWith("Legend           : "));
  }

  // Each pass, from a palette of `from` classes onto a legend of `onto` classes: which rows
  // take the file's values and which keep their own.
  void passesPairClassesSeparatorAndMissingData_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");
    QTest::addColumn<int>("mode");
    QTest::newRow("same count, colours") << 4 << 4 << int(kPaletteColours);
    QTest::newRow("same count, labels") << 4 << 4 << int(kPaletteLabels);
    QTest::newRow("same count, ranges") << 4 << 4 << int(kPalettePartRanges);
    QTest::newRow("3 onto 5, colours") << 3 << 5 << int(kPaletteColours);
    QTest::newRow("3 onto 5, labels") << 3 << 5 << int(kPaletteLabels);
    QTest::newRow("3 onto 5, ranges") << 3 << 5 << int(kPalettePartRanges);
    QTest::newRow("6 onto 4, colours") << 6 << 4 << int(kPaletteColours);
    QTest::newRow("6 onto 4, labels") << 6 << 4 << int(kPaletteLabels);
    QTest::newRow("6 onto 4, ranges") << 6 << 4 << int(kPalettePartRanges);
  }
  void passesPairClassesSeparatorAndMissingData() {
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(int, mode);
    auto cn = test::MapDataDatabase(kValues);
    auto source = Legend(*cn, from);
    Dress(*source);
    // Ranges of their own, so a loaded range differs from the legend's.
    for (int r = 1; r <= from; ++r) source->SetRange(r, r, r + 0.5);
    const Result<Palette> palette = ReadPalette(WritePalette(*source, QString::number(from), QFont("Arial", 8)));
    QVERIFY(palette.ok());
    auto l = Legend(*cn, onto);
    const QStringList before = Snapshot(*l);
    QVERIFY(ApplyPalette(*l, palette.value(), {mode}).ok());
    const int taken = std::min(from, onto);
    for (int r = 1; r <= onto; ++r) {
      const bool fromFile = r <= taken;
      switch (mode) {
        case kPaletteColours:
          QCOMPARE(l->colour(r), fromFile ? source->colour(r) : QColor(before[r - 1].section('|', 4, 4)));
          break;
        case kPaletteLabels:
          QCOMPARE(l->cellText(r, 0), fromFile ? source->cellText(r, 0) : before[r - 1].section('|', 0, 0));
          if (fromFile) QCOMPARE(l->cell(r, 0).font->pointSizeF(), source->cell(r, 0).font->pointSizeF());
          break;
        default:
          QCOMPARE(l->cellText(r, 1), fromFile ? QString::number(r) : before[r - 1].section('|', 1, 1));
          // Recounted from the values, both bounds included: r alone lies in [r, r.5].
          QCOMPARE(l->cellText(r, 3), fromFile ? QString("1") : before[r - 1].section('|', 3, 3));
      }
    }
    // The "Missing Data" row takes the file's "Missing Data" record; the separator stays.
    const int missing = l->rows() - 1;
    if (mode == kPaletteColours) QCOMPARE(l->colour(missing), QColor(1, 2, 3));
    QCOMPARE(l->colour(missing - 1), QColor(Qt::white));
    QCOMPARE(l->cellText(missing, 0), before.last().section('|', 0, 0));
  }

  void roundTripGivesTheSameLegend() {
    auto cn = test::MapDataDatabase(kValues);
    auto source = Legend(*cn, 5);
    Dress(*source);
    auto l = Legend(*cn, 5);
    const Result<Palette> palette = ReadPalette(WritePalette(*source, "5", QFont("Arial", 8)));
    QVERIFY(palette.ok());
    QVERIFY(ApplyPalette(*l, palette.value(), {kPaletteLabels, kPaletteColours, kPalettePartRanges}).ok());
    QCOMPARE(Snapshot(*l), Snapshot(*source));
  }

  // A class saved white is taken for the separator: it and the classes after it keep theirs,
  // and the next record that is not white colours "Missing Data".
  void aWhiteClassIsTakenForTheSeparator() {
    auto cn = test::MapDataDatabase(kValues);
    auto source = Legend(*cn, 4);
    Dress(*source);
    source->setColourCell(2, Qt::white);
    const Result<Palette> palette = ReadPalette(WritePalette(*source, "4", QFont("Arial", 8)));
    QVERIFY(palette.ok());
    auto l = Legend(*cn, 4);
    const QStringList before = Snapshot(*l);
    QVERIFY(ApplyPalette(*l, palette.value(), {kPaletteColours}).ok());
    QCOMPARE(l->colour(1), source->colour(1));
    for (int r = 2; r <= 4; ++r) QCOMPARE(l->colour(r).name(), before[r - 1].section('|', 4, 4));
    QCOMPARE(l->colour(l->rows() - 1), source->colour(3));
  }

  // Damaged files are refused before anything changes; the legend stays as it was.
  void damagedFilesAreRefusedWhole_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<long>("code");
    const QByteArray good = Saved(4);
    auto replaced = [&](const char* from, const char* to) {
      QByteArray b = good;
      const qsizetype at = b.indexOf(from);
      return b.replace(at, qsizetype(strlen(from)), to);
    };
    const QList<QByteArray> lines = good.split('\n');
    auto firstLines = [&](int n) { return lines.mid(0, n).join('\n') + '\n'; };
    QTest::newRow("not a palette") << QByteArray("hello\r\n") << 321L;
    QTest::newRow("empty") << QByteArray() << 321L;
    QTest::newRow("non-numeric bound") << replaced("From             : 1", "From             : x1") << 321L;
    QTest::newRow("range without its end") << replaced("To               : 3", "To               : ") << 321L;
    QTest::newRow("letters in a colour") << replaced("Color            : 1971210", "Color            : 51a0") << 321L;
    QTest::newRow("colour above white") << replaced("Color            : 1971210", "Color            : 99999999") << 321L;
    QTest::newRow("negative colour") << replaced("Color            : 1971210", "Color            : -5130") << 321L;
    QTest::newRow("bad font size") << replaced("FontSize         : 10", "FontSize         : big") << 321L;
    QTest::newRow("bad font switch") << replaced("FontBold         : True", "FontBold         : Yes") << 321L;
    QTest::newRow("a line out of place") << replaced("To               :", "Top              :") << 321L;
    QTest::newRow("cut inside a record") << firstLines(4 + 9 * 2 + 4) << 62L;
    QTest::newRow("head only") << firstLines(4) << 62L;
    QTest::newRow("two records for six rows") << firstLines(4 + 9 * 2) << 62L;
    QByteArray many = firstLines(4);
    for (int i = 0; i < 1200; ++i) many += lines.mid(4 + 36, 9).join('\n') + '\n';
    QTest::newRow("huge record count") << many << 7L;
    QTest::newRow("huge file") << QByteArray(300 * 1024, 'x') << 7L;
  }
  void damagedFilesAreRefusedWhole() {
    QFETCH(QByteArray, bytes);
    QFETCH(long, code);
    auto cn = test::MapDataDatabase(kValues);
    auto l = Legend(*cn, 4);
    const QStringList before = Snapshot(*l);
    const QString path = QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("palette-%1.plf").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const Error e = LoadPaletteLabel(*l, path, {kPaletteLabels, kPaletteColours, kPalettePartRanges});
    QFile::remove(path);
    QCOMPARE(e.code, code);
    QCOMPARE(Snapshot(*l), before);
  }

  // Line 2's number of breaks is never used, however large; a missing file is 53.
  void theBreakCountLineChangesNothing() {
    QByteArray b = Saved(4);
    b.replace("No of Breaks     : 4", "No of Breaks     : 99999999999999999999");
    const Result<Palette> p = ReadPalette(b);
    QVERIFY(p.ok());
    auto cn = test::MapDataDatabase(kValues);
    auto l = Legend(*cn, 4);
    QVERIFY(ApplyPalette(*l, p.value(), {kPaletteColours}).ok());
    QCOMPARE(l->classCount(), 4);
    QCOMPARE(l->colour(4), QColor(40, 80, 120));
    QCOMPARE(LoadPaletteLabel(*l, "/nonexistent/x.plf", {kPaletteColours}).code, 53L);
  }
};

QTEST_MAIN(PaletteTest)
#include "PaletteTest.moc"
