// The gallery's names: which files are listed and how, the kind read from a name, the name an
// item is saved under, the names refused, and the paths a delete may touch.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "gallery/GalleryNames.h"

using namespace qv::gallery;

namespace {

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

}  // namespace

TEST(GalleryNames, ListTextOfFile) {
  struct Case {
    const char* file;
    std::optional<QString> text;
  } cases[] = {
      {"Report - Table.xlsx", QString("Report - Table")},
      {"Report - Table.XLSX", QString("Report - Table")},
      {"A - Table.Xls", QString("A - Table")},
      {"B - Map.XLS", QString("B - Map")},
      {"a.xls.xls", QString("a")},
      {"Mixed - Graph.xLsX", QString("Mixed - Graph.xLsX")},  // only the exact spellings go
      {"notes.txt", std::nullopt},
      {"Slides.pptx", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ListTextOfFile(c.file), c.text) << c.file;
}

TEST(GalleryNames, PresentationTypeFromName) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"Report - Table.xlsx", "T"},
      {"Report - Table.xls", "T"},
      {"Trend - Graph.xlsx", "G"},
      {"Regions - MAP.XLSX", "M"},
      // The type word the save dialog puts at the end decides, whatever words the name holds.
      {"Graph - Regions - map.xls", "M"},
      {"Population map - Graph.xlsx", "G"},
      {"Enrolment table - Graph.xlsx", "G"},
      {"Literacy graph - Map.xlsx", "M"},
      {"Roads map - Table.xlsx", "T"},
      {"Graph - Map - Regions.xls", "M"},  // no type at the end: the word found last decides
      {"Table - Trend.xlsx", "T"},  // only through "table -"
      {"graph - notes.xlsx", "G"},
      {"Population.xlsx", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPresentationType(c.name), QString(c.type)) << c.name;
}

TEST(GalleryNames, ItemFileNames) {
  struct Case {
    const char* name;
    const char* type;
    const char* file;
  } cases[] = {
      {"  Population  ", "G", "/g/Population - Graph.xlsx"},
      {"Population", "T", "/g/Population - Table.xlsx"},
      {"Population", "M", "/g/Population - Map.xlsx"},
      {"A - Table", "T", "/g/A - Table - Table.xlsx"},  // a listed name saved unchanged keeps its word
      {"a\"b", "T", "/g/a_b - Table.xlsx"},
  };
  for (const Case& c : cases) EXPECT_EQ(GalleryFileName("/g", c.name, c.type), QString(c.file)) << c.name;
}

TEST(GalleryNames, NamesRefusedForSaving) {
  struct Case {
    const char* name;
    bool allowed;
  } cases[] = {
      {"Population", true},
      {"  Population  ", true},
      {"Sales 2004 (final)", true},
      {"a.b", true},
      {"", false},
      {"   ", false},
      {"a/b", false},
      {"a\\b", false},
      {"Sales: 2004", false},
      {"[final]", false},
      {"what?", false},
      {"x*", false},
      {"<a>", false},
      {"a|b", false},
      {"\"q\"", false},
      {"..", false},
      {"../up", false},
      {"a..b", false},
      {"line\nbreak", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAllowedPresentationName(c.name), c.allowed) << c.name;
}

// Only a plain name of something directly inside the gallery folder gives a path; links are
// judged by where they lead.
TEST(GalleryNames, PathsInsideTheFolderOnly) {
  QTemporaryDir root;
  const QString gallery = root.filePath("gallery");
  ASSERT_TRUE(QDir().mkpath(gallery + "/sub"));
  Touch(gallery + "/Item - Table.xlsx");
  Touch(gallery + "/sub/Deep - Table.xlsx");
  Touch(root.filePath("Outside - Table.xlsx"));
  ASSERT_TRUE(QFile::link(root.filePath("Outside - Table.xlsx"), gallery + "/Link - Table.xlsx"));
  ASSERT_TRUE(QFile::link(gallery + "/Item - Table.xlsx", gallery + "/Inner - Table.xlsx"));
  struct Case {
    const char* name;
    bool inside;
  } cases[] = {
      {"Item - Table.xlsx", true},
      {"Inner - Table.xlsx", true},
      {"Missing - Table.xlsx", true},  // a name that would be there; the caller tests existence
      {"Link - Table.xlsx", false},
      {"sub/Deep - Table.xlsx", false},
      {"../Outside - Table.xlsx", false},
      {"..", false},
      {".", false},
      {"", false},
      {"sub\\x", false},
  };
  for (const Case& c : cases) {
    const QString path = PathInsideFolder(gallery, c.name);
    EXPECT_EQ(!path.isEmpty(), c.inside) << c.name;
    if (c.inside) {
      EXPECT_EQ(path, QDir(gallery).canonicalPath() + "/" + c.name);
    }
  }
  EXPECT_TRUE(PathInsideFolder(root.filePath("no such folder"), "Item - Table.xlsx").isEmpty());
}
