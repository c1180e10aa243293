// The registry substitute: key paths as sections, string values only, defaults otherwise.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/fs/Fs.h"
#include "platform/registry/Registry.h"

using namespace qv::registry;

// Runs the registry functions against an INI file in a temporary directory, which they find
// through the QUORVEL_REGISTRY environment variable. Each test points the variable at its own
// file, fills that file with literal text, then reads, writes or deletes through the API and
// checks what later reads return. The variable is process-wide state, so it has to be set before
// the first registry call and is cleared at the end of the test.
TEST(Registry, ReadsStringValuesAndDefaultsForEverythingElse) {
  QTemporaryDir dir;
  const QString file = dir.filePath("registry.ini");
  qputenv("QUORVEL_REGISTRY", file.toUtf8());
  // One plain string sits beside a dword and a hex value, so the same section can show that typed
  // values are not converted: Count holds hexadecimal 2a, yet a read must give the caller's
  // default and not "42".
  ASSERT_TRUE(qv::fs::WriteFileAtomic(file,
                                      "[HKEY_LOCAL_MACHINE\\Software\\QUORVEL]\n"
                                      "Language Path=/opt/quorvel/Lang\n"
                                      "Count=dword:0000002a\n"
                                      "Blob=hex:00,01\n")
                  .ok());
  struct Case {
    long root;
    const char* key;
    const char* value;
    const char* want;
  };
  // Each row after the first changes one thing about the lookup that succeeds: letter case, value
  // type, value name, key or root. A wrong "dflt" or a wrong hit therefore points to a single
  // rule.
  const Case cases[] = {
      {HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path", "/opt/quorvel/Lang"},
      {HKEY_LOCAL_MACHINE, "software\\quorvel", "language path", "/opt/quorvel/Lang"},  // without case
      {HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Count", "dflt"},                       // a number
      {HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Blob", "dflt"},
      {HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Missing", "dflt"},
      {HKEY_LOCAL_MACHINE, "Software\\Other", "Language Path", "dflt"},
      {HKEY_CURRENT_USER, "Software\\QUORVEL", "Language Path", "dflt"},
      {12345, "Software\\QUORVEL", "Language Path", "dflt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetRegistryValue(c.root, c.key, c.value, "dflt"), QString::fromUtf8(c.want)) << c.key << " " << c.value;

  // A write creates the key beside the others and is read back; a missing file reads as defaults.
  ASSERT_TRUE(SetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Excel.Exe",
                               "Path", "/usr/bin")
                  .ok());
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Excel.Exe",
                             "Path"),
            "/usr/bin");
  // The write must keep the sections that were already in the file.
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path"), "/opt/quorvel/Lang");
  // The directory "none" is never created, so the path cannot be opened. With no default passed,
  // the read gives an empty string.
  qputenv("QUORVEL_REGISTRY", dir.filePath("none/registry.ini").toUtf8());
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path"), "");
  qunsetenv("QUORVEL_REGISTRY");
}

TEST(Registry, DeletesAKeyWithTheKeysBelowItOnly) {
  QTemporaryDir dir;
  const QString file = dir.filePath("registry.ini");
  qputenv("QUORVEL_REGISTRY", file.toUtf8());
  // Absent arrives as a successful result, not as an error, even when there is no file at all.
  EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "Software\\QUORVEL\\Survey 2").value(),
            DeleteResult::Absent);  // no file
  // "Survey 20" begins with the same characters as "Survey 2" but is its sibling, so a bare prefix
  // match on section names would delete it too. The HKEY_CURRENT_USER section repeats the path
  // under another root.
  ASSERT_TRUE(qv::fs::WriteFileAtomic(file,
                                      "[HKEY_LOCAL_MACHINE\\Software\\QUORVEL\\Survey 2]\n"
                                      "Language Path=/opt/s2\n"
                                      "[HKEY_LOCAL_MACHINE\\Software\\QUORVEL\\Survey 2\\Options]\n"
                                      "Sound=1\n"
                                      "[HKEY_LOCAL_MACHINE\\Software\\QUORVEL\\Survey 20]\n"
                                      "Language Path=/opt/s20\n"
                                      "[HKEY_CURRENT_USER\\Software\\QUORVEL\\Survey 2]\n"
                                      "Language Path=/home/s2\n")
                  .ok());
  // The key differs from the stored one in case and ends in a backslash, and must still match.
  EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "software\\quorvel\\SURVEY 2\\").value(), DeleteResult::Deleted);
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\QUORVEL\\Survey 2", "Language Path", "gone"), "gone");
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\QUORVEL\\Survey 2\\Options", "Sound", "gone"), "gone");
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\QUORVEL\\Survey 20", "Language Path"), "/opt/s20");
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, "Software\\QUORVEL\\Survey 2", "Language Path"), "/home/s2");
  EXPECT_EQ(DeleteRegistryKey(HKEY_LOCAL_MACHINE, "Software\\QUORVEL\\Survey 2").value(), DeleteResult::Absent);
  // A root, or a root that does not exist, is never deleted.
  for (const auto& [root, key] : {std::pair<long, QString>{HKEY_CURRENT_USER, ""}, {12345, "Software"}}) {
    // An empty key names the root itself.
    const qv::Result<DeleteResult> refused = DeleteRegistryKey(root, key);
    EXPECT_FALSE(refused.ok()) << key.toStdString();
    EXPECT_EQ(refused.error().code, qv::kErrInvalidArgument) << key.toStdString();
  }
  // This value lies under the root that was just refused, so it shows that the refusal left the
  // file's content in place.
  EXPECT_EQ(GetRegistryValue(HKEY_CURRENT_USER, "Software\\QUORVEL\\Survey 2", "Language Path"), "/home/s2");
  qunsetenv("QUORVEL_REGISTRY");
}
