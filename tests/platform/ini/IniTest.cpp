// Profile semantics: names without case, trimmed values, in-place writes, order kept,
// the read limit, and the current profile file.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/fs/Fs.h"
#include "platform/ini/Ini.h"

using qv::ini::Profile;

namespace {

// Shared by the read and the write test. It holds the awkward cases on purpose: padding round a
// key and value, both kinds of quotes, a key given twice, and a second section whose name differs
// only in case. The write test spells the whole text out again in its expected bytes, so a change
// here must be made there too.
const QByteArray kText =
    "[DECRYPTED]\r\n"
    "; a comment\r\n"
    "[Product]\r\n"
    "PRODUCT NAME = Quorvel  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Unknown Key=kept\r\n"
    "\r\n"
    "[Folder Location]\r\n"
    "Data Folder=Data\r\n"
    "Data Folder=second wins never\r\n"
    "[product]\r\n"
    "PRODUCT NAME=duplicate section is not read\r\n";

TEST(Profile, ReadsWithoutCaseTrimmedAndFirstMatch) {
  const Profile p = Profile::FromBytes(kText);
  struct Case {
    const char* section;
    const char* key;
    const char* want;
    bool found;
  };
  const Case cases[] = {
      {"Product", "PRODUCT NAME", "Quorvel", true},     {"  PRODUCT ", "product name", "Quorvel", true},
      {"Product", "Quoted", "  spaced  ", true},        {"Product", "Single", "x", true},
      {"folder location", "DATA FOLDER", "Data", true}, {"Product", "Missing", "", false},
      {"Missing", "PRODUCT NAME", "", false},           {"Product", "; a comment", "", false},
  };
  for (const Case& c : cases) {
    // Starts as true, so a lookup that misses passes only if Value() itself sets the flag to
    // false.
    bool found = true;
    EXPECT_EQ(p.Value(c.section, c.key, &found), QString::fromUtf8(c.want)) << c.section << "/" << c.key;
    EXPECT_EQ(found, c.found) << c.section << "/" << c.key;
  }
  // The later [product] is not listed: it counts as the same name as [Product], and the first
  // spelling stands.
  EXPECT_EQ(p.Sections(), (QStringList{"DECRYPTED", "Product", "Folder Location"}));
}

TEST(Profile, WriteReplacesInPlaceAddsMissingAndKeepsEverythingElse) {
  Profile p = Profile::FromBytes(kText);
  // The line is rebuilt, not patched: "PRODUCT NAME = Quorvel  " becomes "PRODUCT NAME=Other",
  // losing the spaces round the equals sign and at the end. The duplicate [product] section keeps
  // its own value.
  ASSERT_TRUE(p.SetValue("product", "product name", "Other"));  // in place, key spelling kept
  ASSERT_TRUE(p.SetValue("Product", "New Key", "v"));           // end of its section, before the blank
  ASSERT_TRUE(p.SetValue("New Section", "K", "1"));             // end of file
  const QByteArray want =
      "[DECRYPTED]\r\n"
      "; a comment\r\n"
      "[Product]\r\n"
      "PRODUCT NAME=Other\r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Single='x'\r\n"
      "Unknown Key=kept\r\n"
      "New Key=v\r\n"
      "\r\n"
      "[Folder Location]\r\n"
      "Data Folder=Data\r\n"
      "Data Folder=second wins never\r\n"
      "[product]\r\n"
      "PRODUCT NAME=duplicate section is not read\r\n"
      "[New Section]\r\n"
      "K=1\r\n";
  EXPECT_EQ(p.ToBytes(), want);
  // LF files stay LF; a file without a final line end gets one when written.
  Profile lf = Profile::FromBytes("[A]\nk=1");
  lf.SetValue("A", "k", "2");
  EXPECT_EQ(lf.ToBytes(), QByteArray("[A]\nk=2\n"));
}

TEST(Profile, RefusesEntriesThatWouldBreakTheFile) {
  Profile p;
  // Written out, the text after the line break would become a line of its own.
  EXPECT_FALSE(p.SetValue("S", "k", "two\nlines"));
  EXPECT_FALSE(p.SetValue("S]x", "k", "v"));
  // The line would be "a=b=v", which reads back as key "a" with value "b=v".
  EXPECT_FALSE(p.SetValue("S", "a=b", "v"));
  EXPECT_FALSE(p.SetValue("", "k", "v"));
  // A refused entry leaves no trace, not even a new [S] header.
  EXPECT_TRUE(p.ToBytes().isEmpty());
}

TEST(Profile, ReadIsCutAt254Characters) {
  const QString longValue(300, QLatin1Char('x'));
  Profile p;
  p.SetValue("S", "k", longValue);
  // Exactly at the limit, to show that the cut takes nothing from a value that just fits.
  p.SetValue("S", "exact", QString(254, QLatin1Char('y')));
  EXPECT_EQ(qv::ini::ReadINI(p, "S", "k"), QString(254, QLatin1Char('x')));
  EXPECT_EQ(qv::ini::ReadINI(p, "S", "exact").size(), 254);
  // So the cut belongs to ReadINI(): the profile itself still gives back all 300 characters.
  EXPECT_EQ(p.Value("S", "k"), longValue);  // the whole value stays in the file
}

// The current file is state kept between calls and used by the ReadINI() and WriteINI() forms that
// take no Profile, so the steps below depend on their order.
TEST(ProfileFile, CurrentFileChangesOnlyToAnExistingFile) {
  QTemporaryDir dir;
  const QString a = dir.filePath("A.ini"), b = dir.filePath("b.ini");
  ASSERT_TRUE(qv::fs::WriteFileAtomic(a, "[S]\nk=from a\n").ok());
  ASSERT_TRUE(qv::fs::WriteFileAtomic(b, "[S]\nk=from b\n").ok());

  ASSERT_TRUE(qv::ini::SetINIFile(dir.filePath("a.INI")));  // resolved without case
  EXPECT_EQ(qv::ini::ReadINI("s", "K"), "from a");
  EXPECT_FALSE(qv::ini::SetINIFile(dir.filePath("missing.ini")));
  // The failed switch left the earlier choice in place, and the path has the spelling on disk,
  // "A.ini", not the "a.INI" that was asked for.
  EXPECT_EQ(qv::ini::CurrentINIFile(), a);
  ASSERT_TRUE(qv::ini::WriteINI("S", "new", "v").ok());
  // Read straight from disk: WriteINI() has already stored the change when it returns, with no
  // separate save.
  const qv::Result<QByteArray> data = qv::fs::ReadFile(a);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), QByteArray("[S]\nk=from a\nnew=v\n"));

  ASSERT_TRUE(qv::ini::SetINIFile(b));
  EXPECT_EQ(qv::ini::ReadINI("S", "k"), "from b");
  // No cache: a change on disk is seen by the next read.
  ASSERT_TRUE(qv::fs::WriteFileAtomic(b, "[S]\nk=changed\n").ok());
  EXPECT_EQ(qv::ini::ReadINI("S", "k"), "changed");
}

}  // namespace
