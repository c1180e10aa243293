// The list of kept layers: the file as written (the example of four layers byte for byte), what
// reading takes from it: a list whose head is damaged refused whole, an entry cut short, of
// another form or hostile passed over alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "maps/layers/LoadedLayersList.h"
#include "ShapeBytes.h"

using namespace qv::maps;
using namespace qv::maps::test;

// The steps share one folder and run in order: the refused save and the deleting save further down
// both rely on the file left by the first save.
TEST(LoadedLayersList, WrittenAsTheExampleAndReadBack) {
  QTemporaryDir dir;
  // Only the path is built here. The temporary directory holds no Maps folder yet, so the first
  // save has to create it.
  const QString maps = dir.filePath("Maps");
  // D stands before B on purpose: the order given is the order written and read back, with no
  // sorting by name.
  const std::vector<KeptLayer> kept = {{"D", "/data/Y"}, {"B", "/data/X"}};
  // The count is passed separately and is not the number of kept layers: 5 goes in with two
  // entries, and 5 must come back beside a list of two.
  ASSERT_TRUE(SaveLoadedLayersList(maps, 5, kept).ok());
  const QByteArray want =
      "[Detail of Shape file to be Loaded]\r\n5\r\n \r\n"
      "Layer            : D\r\nLayer Path       : /data/Y\r\n"
      "Layer            : B\r\nLayer Path       : /data/X\r\n";
  // Comparing raw bytes pins what reading would tolerate, such as the CRLF line ends, the padded
  // labels and the line holding a single blank.
  EXPECT_EQ(ReadAll(maps + "/LoadChkSHP.chk"), want);
  const auto read = ReadLoadedLayersList(maps);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().count, 5);
  ASSERT_EQ(read.value().kept.size(), 2u);
  EXPECT_EQ(read.value().kept[1].name, "B");
  // The path is folder, slash, name and ".shp". An empty folder falls back to the maps folder, and
  // a folder of "/" must not give a doubled slash.
  EXPECT_EQ(KeptLayerPath(read.value().kept[0], maps), "/data/Y/D.shp");
  EXPECT_EQ(KeptLayerPath({"E", ""}, maps), maps + "/E.shp");
  EXPECT_EQ(KeptLayerPath({"B", "/"}, maps), "/B.shp");

  // A hostile entry is refused before anything is written; nothing kept deletes the file.
  EXPECT_FALSE(SaveLoadedLayersList(maps, 3, {{"../x", "/data"}}).ok());
  EXPECT_EQ(ReadAll(maps + "/LoadChkSHP.chk"), want);
  ASSERT_TRUE(SaveLoadedLayersList(maps, 1, {}).ok());
  EXPECT_FALSE(QFile::exists(maps + "/LoadChkSHP.chk"));
  // A missing file reads as a valid empty list, unlike an existing file with no content, which the
  // parser refuses.
  ASSERT_TRUE(ReadLoadedLayersList(maps).ok());
  EXPECT_TRUE(ReadLoadedLayersList(maps).value().kept.empty());
  EXPECT_TRUE(SaveLoadedLayersList(maps, 1, {}).ok());  // no file to delete is no failure
}

TEST(LoadedLayersList, ReadingTakesWellFormedEntriesAndPassesOverTheRest) {
  const QByteArray head = "[Detail of Shape file to be Loaded]\r\n";
  // Placed after a bad entry, this one shows that reading picks up again at the next entry.
  const QByteArray good = "Layer            : G\r\nLayer Path       : /g\r\n";
  // A named variable, because its case stores a pointer into this buffer and the loop reads it
  // later. 251 bytes is the longest name accepted; 252 is passed over.
  const QByteArray longest(251, 'n');
  struct Case {
    const char* what;
    QByteArray text;
    int entries;  // -1: refused
    // Null when no entry is expected, which skips the comparison of name and folder. Both are
    // written as UTF-8.
    const char* firstName;
    const char* firstFolder;
    // Stays false when the text merely ends inside an entry: that entry is dropped silently.
    bool told;  // an entry was passed over for its form or as hostile, and the list says so
  };
  // The count limits the entries looked at, not those kept: with a count of 1, a hostile ".."
  // followed by the good G gives none. A last line without its line end counts as cut, so B with
  // folder "/" is dropped although "/" alone would be a valid folder.
  const Case cases[] = {
      {"the head only", head + "1\r\n \r\n", 0, nullptr, nullptr, false},
      {"count above the entries: the end of the file ends it", head + "9\r\n \r\nLayer            : A\r\nLayer Path       : /m\r\n", 1, "A", "/m", false},
      {"count below the entries", head + "1\r\n \r\nLayer            : A\r\nLayer Path       : /m\r\nLayer            : B\r\nLayer Path       : /m\r\n", 1, "A", "/m", false},
      {"trailing blanks dropped, empty folder", head + "3\r\n \r\nLayer            : Roads   \r\nLayer Path       :    \r\n", 1, "Roads", "", false},
      {"lines ending in LF alone", "[Detail of Shape file to be Loaded]\n2\n \nLayer            : A\nLayer Path       : /m\n", 1, "A", "/m", false},
      {"Latin-1 text", head + "2\r\n \r\nLayer            : C\xf4te\r\nLayer Path       : /m\r\n", 1, "C\xc3\xb4te", "/m", false},
      {"empty file", "", -1, nullptr, nullptr, false},
      {"another title", "[Something else]\r\n1\r\n \r\n", -1, nullptr, nullptr, false},
      {"count not a number", head + "many\r\n \r\n", -1, nullptr, nullptr, false},
      {"negative count", head + "-1\r\n \r\n", -1, nullptr, nullptr, false},
      // An entry that is cut short, of another form or hostile is passed over, and only it: the
      // good entry after it is read.
      {"entry cut short", head + "3\r\n \r\nLayer            : A\r\n", 0, nullptr, nullptr, false},
      {"cut inside a folder name", head + "3\r\n \r\nLayer            : A\r\nLayer Path       : /m\r\nLayer            : B\r\nLayer Path       : /", 1, "A", "/m", false},
      {"cut inside a name", head + "3\r\n \r\nLayer            : A\r\nLayer Path       : /m\r\nLayer            : Ro", 1, "A", "/m", false},
      {"short label", head + "3\r\n \r\nLayer: A\r\nLayer Path       : /m\r\n" + good, 1, "G", "/g", true},
      {"name with a folder", head + "3\r\n \r\nLayer            : ../../etc/x\r\nLayer Path       : /m\r\n" + good, 1, "G", "/g", true},
      {"name with a wildcard", head + "3\r\n \r\nLayer            : *\r\nLayer Path       : /m\r\n" + good, 1, "G", "/g", true},
      {"backslash name", head + "3\r\n \r\nLayer            : ..\\x\r\nLayer Path       : /m\r\n" + good, 1, "G", "/g", true},
      {"a name of a megabyte", head + "3\r\n \r\nLayer            : " + QByteArray(1 << 20, 'n') + "\r\nLayer Path       : /m\r\n" + good, 1, "G", "/g", true},
      {"a name one byte too long", head + "3\r\n \r\nLayer            : " + QByteArray(252, 'n') + "\r\nLayer Path       : /m\r\n" + good, 1, "G", "/g", true},
      {"the longest name", head + "3\r\n \r\nLayer            : " + longest + "\r\nLayer Path       : /m\r\n", 1, longest.constData(), "/m", false},
      {"a folder too long", head + "3\r\n \r\nLayer            : A\r\nLayer Path       : /" + QByteArray(4095, 'f') + "\r\n" + good, 1, "G", "/g", true},
      {"relative folder", head + "3\r\n \r\nLayer            : A\r\nLayer Path       : Maps\r\n" + good, 1, "G", "/g", true},
      {"folder climbing out", head + "3\r\n \r\nLayer            : A\r\nLayer Path       : /m/../../etc\r\n" + good, 1, "G", "/g", true},
      {"a good entry before a hostile one", head + "3\r\n \r\nLayer            : A\r\nLayer Path       : /m\r\nLayer            : ..\r\nLayer Path       : /m\r\n", 1, "A", "/m", true},
      {"passed-over entries count", head + "1\r\n \r\nLayer            : ..\r\nLayer Path       : /m\r\n" + good, 0, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    const auto r = ParseLoadedLayersList(c.text);
    if (c.entries < 0) {
      EXPECT_FALSE(r.ok()) << c.what;
      EXPECT_EQ(r.error().code, qv::kErrInvalidFileFormat) << c.what;
      // A refused result has no value to look at, so the checks below must not run for it.
      continue;
    }
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().description.toStdString();
    // Success and damage are reported apart: the parse succeeds even when entries were passed
    // over, and the damaged status carries that news.
    EXPECT_EQ(!r.value().damaged.ok(), c.told) << c.what;
    // Must stop the test on a mismatch, since kept[0] is read next. No case expects more than one
    // entry, so checking the first covers the whole list.
    ASSERT_EQ(static_cast<int>(r.value().kept.size()), c.entries) << c.what;
    if (c.firstName) {
      // Decoding as UTF-8 matters for the Latin-1 case: byte F4 in the file must arrive as the
      // same character as C3 B4 here.
      EXPECT_EQ(r.value().kept[0].name, QString::fromUtf8(c.firstName)) << c.what;
      EXPECT_EQ(r.value().kept[0].folder, QString::fromUtf8(c.firstFolder)) << c.what;
    }
  }
}
