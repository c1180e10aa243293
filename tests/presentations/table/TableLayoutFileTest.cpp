// Saved table layouts: the file the wizard writes, byte for byte; reading it and files of other
// shapes back; and files that cannot be used, which load nothing.
#include <QtTest>

#include <QTemporaryDir>

#include "platform/fs/Fs.h"
#include "presentations/table/TableLayoutFile.h"
#include "presentations/table/TableQuery.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::table;

namespace {

// Each line gets its own carriage return and line feed, the last one too, so a byte comparison
// against this text also fixes how the file ends.
QByteArray Lines(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& l : lines) bytes += l.toLatin1() + "\r\n";
  return bytes;
}

// The label is padded to 17 characters, then come a colon and one blank, so a key starts at the
// 20th character. The captions given to the save appear nowhere in these bytes.
const QByteArray kSaved = Lines({"[TableWizard Selection]", " ", " ", "Rows | Columns", "Rows             : A.AreaName",
                                 "Rows             : IUS.[Indicator]", "Columns          : T.TimePeriod"});

}  // namespace

// QtTest runs every private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TableLayoutFileTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void savedLayoutIsTheFileOfTheExample() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Default.twf");
    const Error e = SaveTableLayout(path, {{"A.AreaName", "Area Name"}, {"IUS.[Indicator]", "Indicator"}},
                                    {{"T.TimePeriod", "Time periods"}});
    QVERIFY2(e.ok(), qPrintable(e.description));
    qv::Result<QByteArray> bytes = fs::ReadFile(path);
    QVERIFY(bytes.ok());
    QCOMPARE(bytes.value(), kSaved);
    // Hidden files are listed as well, so a temporary file left beside the layout by the save
    // would fail here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Default.twf"});

    // Loaded and saved again: the same lines with the keys in upper case; both load alike.
    const LoadedTableLayout a = ReadTableLayout(path);
    QVERIFY(a.ok);
    // The lists hold field numbers while rowKeys holds the key texts. Upper-casing the keys does
    // not keep them from being matched to their fields.
    QCOMPARE(a.rows, (QList<int>{kAreaName, kIndicator}));
    QCOMPARE(a.columns, QList<int>{kTime});
    QCOMPARE(a.rowKeys, (QStringList{"A.AREANAME", "IUS.[INDICATOR]"}));
    const QString again = dir.filePath("Again.twf");
    // The second save is fed with the keys as they were read, so a key the reader damaged would
    // show up in the new file.
    QVERIFY(SaveTableLayout(again, {{a.rowKeys[0], "Area Name"}, {a.rowKeys[1], "Indicator"}},
                            {{a.columnKeys[0], "Time periods"}})
                .ok());
    bytes = fs::ReadFile(again);
    QVERIFY(bytes.ok());
    // replace changes the array it is called on, hence the copy of the constant.
    QCOMPARE(bytes.value(), QByteArray(kSaved)
                                .replace("A.AreaName", "A.AREANAME")
                                .replace("IUS.[Indicator]", "IUS.[INDICATOR]")
                                .replace("T.TimePeriod", "T.TIMEPERIOD"));
    const LoadedTableLayout b = ReadTableLayout(again);
    QCOMPARE(b.rows, a.rows);
    QCOMPARE(b.columns, a.columns);
  }

  // A caption with blanks around it gives as many blanks more before the key, which readers ignore.
  void blanksOfTheCaptionGoBeforeTheKey() {
    // The caption has one blank before and two after it, three in all. With the usual blank after
    // the colon that makes four before the key.
    QCOMPARE(TableLayoutText({{"A.AreaId", " Area ID  "}}, {}),
             Lines({"[TableWizard Selection]", " ", " ", "Rows | Columns", "Rows             :    A.AreaId"}));
  }

  // File bodies (after the four header lines) and the fields they place.
  void readingFilesOfManyShapes_data() {
    QTest::addColumn<QStringList>("body");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("keys in any case") << QStringList{"Rows             : a.areaid", "Columns          : Ius.Unit"}
                                      << QList<int>{kAreaId} << QList<int>{kUnit};
    QTest::newRow("two rows, no column") << QStringList{"Rows             : T.TimePeriod",
                                                        "Rows             : IUS.Source"}
                                         << QList<int>{kTime, kSource} << QList<int>{};
    // The limit counts lines after the header. Six lines name no field, A.AreaId is the seventh
    // and is still read, A.AreaName is the eighth and is not.
    QTest::newRow("only the first seven lines")
        << QStringList{"Rows             : X",        "Rows             : Y",         "Rows             : Z",
                       "Rows             : W",        "Rows             : V",         "Rows             : U",
                       "Rows             : A.AreaId", "Rows             : A.AreaName"}
        << QList<int>{kAreaId} << QList<int>{};
    // The whole text after the label has to be a key. One that merely begins with A.AreaId places
    // nothing, and reading goes on with the next line.
    QTest::newRow("a key of no field is passed over")
        << QStringList{"Rows             : A.AreaId; DROP TABLE Data", "Rows             : IUS.Subpop"}
        << QList<int>{kSubpop} << QList<int>{};
    QTest::newRow("a line of another label is skipped, not lost")
        << QStringList{"Axis             : IUS.Unit", "Columns          : IUS.Unit", "Rows             : A.AreaName"}
        << QList<int>{kAreaName} << QList<int>{kUnit};
    // The line ends before any colon or key, so there is nothing to look up. The line after it
    // must still be placed.
    QTest::newRow("a short line is skipped")
        << QStringList{"Rows", "Rows             : A.AreaName"} << QList<int>{kAreaName} << QList<int>{};
    // The two spellings of the area name count as one field. It stays with the rows, where it came
    // first, and the columns keep only the period.
    QTest::newRow("a field under both labels is placed once")
        << QStringList{"Rows             : A.AreaName", "Columns          : A.AREANAME",
                       "Columns          : T.TimePeriod"}
        << QList<int>{kAreaName} << QList<int>{kTime};
    // The line feed inside the text is a signal to the test function, which then writes the whole
    // file with bare line feeds.
    QTest::newRow("line ends without carriage returns")
        << QStringList{"Rows             : IUS.[Indicator]\n"} << QList<int>{kIndicator} << QList<int>{};
  }
  void readingFilesOfManyShapes() {
    QFETCH(QStringList, body);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.twf");
    QByteArray bytes;
    // Only the first body line is written in this form, so a case ending in a line feed can hold
    // just one. Both forms start with a GraphWizard heading, which shows that the reader does not
    // insist on the TableWizard one.
    if (body.first().endsWith('\n'))
      bytes = "[GraphWizard Selection]\n \n \nRows | Columns\n" + body.first().toLatin1();
    else
      bytes = Lines(QStringList{"[GraphWizard Selection]", " ", " ", "Rows | Columns"} + body);
    QVERIFY(fs::WriteFileAtomic(path, bytes).ok());
    const LoadedTableLayout loaded = ReadTableLayout(path);
    QVERIFY2(loaded.ok, qPrintable(loaded.error.description));
    QCOMPARE(loaded.rows, rows);
    QCOMPARE(loaded.columns, columns);
  }

  void filesThatLoadNothing_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    // A well-formed header that places no field counts as a failure, not as an empty layout.
    QTest::newRow("header only") << Lines({"[TableWizard Selection]", " ", " ", "Rows | Columns"});
    QTest::newRow("cut short") << Lines({"[TableWizard Selection]", " "});
    QTest::newRow("no field of ours") << Lines({"[TableWizard Selection]", " ", " ", "Rows | Columns", "garbage"});
    // The length is passed because the bytes start with a zero. Without it the constructor would
    // stop there and give an empty array, which this test takes to mean a missing file.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\r\n\x00", 7);
    // Good lines first, then far more than a layout file holds: not read at all.
    QTest::newRow("too large") << Lines({"[TableWizard Selection]", " ", " ", "Rows | Columns",
                                         "Rows             : A.AreaId", QString(64 * 1024, 'x')});
  }
  void filesThatLoadNothing() {
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.twf");
    if (!bytes.isEmpty()) QVERIFY(fs::WriteFileAtomic(path, bytes).ok());
    const LoadedTableLayout loaded = ReadTableLayout(path);
    // Both are checked because a caller may test the flag and then show the error, which must not
    // be left at success.
    QVERIFY(!loaded.ok);
    QVERIFY(!loaded.error.ok());
  }

  // A place that cannot take the file (its folder is a file): no file, no half file, the reason.
  void aFailedSaveSaysWhyAndLeavesNothing() {
    QTemporaryDir dir;
    // A plain file takes the name that the save below uses as a folder, so the path cannot be
    // created on any platform.
    QVERIFY(fs::WriteFileAtomic(dir.filePath("plain"), "x").ok());
    const Error e = SaveTableLayout(dir.filePath("plain/L.twf"), {{"A.AreaId", "Area ID"}}, {});
    QVERIFY(!e.ok());
    QVERIFY(!e.description.isEmpty());
    QCOMPARE(e.code, kErrPathNotFound);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plain"});
  }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TableLayoutFileTest)
#include "TableLayoutFileTest.moc"
