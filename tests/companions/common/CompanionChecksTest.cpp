// The companion programs' command line and their checks on names and folders from outside.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "companions/common/CommandLine.h"
#include "companions/common/FolderChecks.h"

using namespace qv::companions;

// A value runs until a blank followed by another switch, and blanks around it are trimmed, so a
// folder with spaces needs no quotes: "setup /a /opt/My Tool/sub /w 3" gives "/opt/My Tool/sub". A
// missing switch and a switch without a value both give an empty string.
TEST(CompanionCommandLine, SwitchValueRunsToTheNextSwitch) {
  struct Case {
    const char* line;
    const char* want;
  };
  const Case cases[] = {
      {"/a /opt/quorvel", "/opt/quorvel"},
      {"/A /opt/quorvel/", "/opt/quorvel/"},  // any case; the value as typed
      {"/a /opt/Tool /x", "/opt/Tool"},       // ends before the next switch
      {"setup /a /opt/My Tool/sub /w 3", "/opt/My Tool/sub"},
      {"/a /data/x /y/z", "/data/x /y/z"},  // "/y/" is part of a path, not a switch
      {"/a   /srv/app   ", "/srv/app"},
      {"/a", ""},
      {"/b /opt/x", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SwitchValue("/a", c.line), QString::fromUtf8(c.want)) << c.line;
}

// What goes is the pair "/P", wherever it stands, and then the outer blanks: "/P Su/Prvey /P"
// becomes " Su" + "rvey ", trimmed to "Survey". A lower-case "/p" stays in the name.
TEST(CompanionCommandLine, ProductNameDropsEveryUpperCaseP) {
  struct Case {
    const char* line;
    const char* want;
  };
  const Case cases[] = {
      {"/P Survey 2", "Survey 2"},  {"/PSurvey", "Survey"}, {"/p Survey", "/p Survey"}, {"/P", ""}, {"   ", ""},
      {"/P Su/Prvey /P", "Survey"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProductName(c.line), QString::fromUtf8(c.want)) << c.line;
}

TEST(CompanionChecks, NamesThatWouldLeaveTheirFolderAreRefused) {
  struct Case {
    const char* name;
    bool refused;
  };
  // Two dots are refused even inside a plain name such as "x..y", while the single dot of "Quorvel
  // 6.0" passes.
  const Case cases[] = {{"Survey 2", false}, {"Quorvel 6.0", false}, {"", true},    {".", true},
                        {"..", true},        {"../x", true},         {"a/b", true}, {"a\\b", true},
                        {"x..y", true},      {"tab\there", true}};
  // The refusal is a text giving the reason; an empty one means the name is accepted.
  for (const Case& c : cases) EXPECT_EQ(!NameRefusal(QString::fromUtf8(c.name)).isEmpty(), c.refused) << c.name;
}

TEST(CompanionChecks, FoldersThatAreNotTheProductsAreRefused) {
  // Resolved first, so that a home reached through a symbolic link is not refused merely for not
  // being canonical.
  const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
  struct Case {
    QString path;
    bool refused;
  };
  // Neither depth nor the product's name decides: "/usr/local/quorvel" passes,
  // "/usr/local/lib/quorvel" does not. The test creates none of these folders, so the accepted
  // ones must pass whether or not they exist.
  const Case cases[] = {
      {"/", true},
      {"/usr", true},
      {"/opt", true},
      {"/usr/lib", true},
      {"/etc/quorvel", true},
      {"/proc/1/cwd", true},
      {"/opt/quorvel", false},
      {"/usr/local/quorvel", false},
      {"/etc/ssl/private", true},
      {"/boot/grub", true},
      {"/run/user/0", true},
      {"/usr/local/bin", true},
      {"/usr/local/lib/quorvel", true},
      {"relative/folder", true},
      {"/opt/quorvel/../x", true},  // not canonical
      {home, true},
      {QFileInfo(home).path(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(!FolderRefusal(c.path).isEmpty(), c.refused) << c.path.toStdString();
}
