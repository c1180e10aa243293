// The registry substitute: key paths as sections, string values only, defaults otherwise.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/fs/Fs.h"
#include "platform/registry/Registry.h"

using namespace qv::registry;

TEST(Registry, ReadsStringValuesAndDefaultsForEverythingElse) {
  QTemporaryDir dir;
  const QString file = dir.filePath("registry.ini");
  qputenv("QUORVEL_REGISTRY", file.toUtf8());
  ASSERT_TRUE(qv::fs::WriteFileAtomic(file,
                                      "[HKEY_LOCAL_MACHINE\\Software\\QUORVEL]\n"
                                      "Language Path=/opt/quorvel/Lang\n"
                                      "Count=dword:0000002a\n"
                                      "Blob=hex:00,01\n"));
  struct Case { long root; const char* key; const char* value; const char* want; };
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
                               "Path", "/usr/bin"));
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Excel.Exe",
                             "Path"),
            "/usr/bin");
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path"), "/opt/quorvel/Lang");
  qputenv("QUORVEL_REGISTRY", dir.filePath("none/registry.ini").toUtf8());
  EXPECT_EQ(GetRegistryValue(HKEY_LOCAL_MACHINE, "Software\\QUORVEL", "Language Path"), "");
  qunsetenv("QUORVEL_REGISTRY");
}
