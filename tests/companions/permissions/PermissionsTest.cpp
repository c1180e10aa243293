// The folder-permission program run on a tree in a temporary folder, judged by getfacl: every
// folder and file of the tree opened to all users once (files of folders without subfolders
// and read-only files included), folders with default entries, other entries kept, nothing
// reached through a symbolic link, and paths refused before anything is changed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "companions/permissions/GrantTree.h"
#include "support/AppFixture.h"

using namespace qv::companions;

namespace {

QString Program() { return qv::test::AppFixture::binDir() + "/QV_Permissions"; }

struct ProgramRun {
  int code = -1;
  QString out, err;
};

ProgramRun RunProgram(const QStringList& args) {
  QProcess p;
  p.start(Program(), args);
  ProgramRun r;
  if (!p.waitForFinished(60000)) return r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

// The ACL lines of one entry, without the header.
QStringList Acl(const QString& path) {
  QProcess p;
  p.start("getfacl", {"--absolute-names", "--omit-header", "--physical", path});
  p.waitForFinished(30000);
  QStringList lines;
  for (const QString& l : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
    lines << l.section('#', 0, 0).trimmed();  // "#effective:" notes dropped
  return lines;
}

QString AllAcls(const QString& root) {
  QProcess p;
  p.start("getfacl", {"--absolute-names", "--recursive", "--physical", root});
  p.waitForFinished(30000);
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void MakeFile(const QString& path, mode_t mode) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("data");
  f.close();
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

class Permissions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("getfacl").isEmpty() || QStandardPaths::findExecutable("setfacl").isEmpty())
      GTEST_SKIP() << "getfacl and setfacl (package acl) are not installed";
    ASSERT_TRUE(QFile::exists(Program()));
    root = temp.filePath("Quorvel");
    outside = temp.filePath("outside");
    for (const QString& d : {root, root + "/Data", root + "/Data/Maps", root + "/Lang", outside})
      ASSERT_TRUE(QDir().mkpath(d));
    MakeFile(root + "/QV.ini", 0640);
    MakeFile(root + "/Readme.txt", 0444);  // read-only
    MakeFile(root + "/Quorvel", 0750);     // a program
    MakeFile(root + "/Data/Sample.mdb", 0600);
    MakeFile(root + "/Data/Maps/World.shp", 0600);  // a folder without subfolders
    MakeFile(root + "/Lang/QV_en.mdb", 0600);
    MakeFile(outside + "/secret.txt", 0600);
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(outside, root + "/Data/escape"));
    ASSERT_TRUE(QFile::link(outside + "/secret.txt", root + "/secret-link.txt"));
    // Another account's entry that must stay as it is.
    ASSERT_EQ(QProcess::execute("setfacl", {"-m", "u:daemon:r--", root + "/QV.ini"}), 0);
  }

  QTemporaryDir temp;
  QString root, outside;
};

}  // namespace

TEST_F(Permissions, EveryFolderAndFileOfTheTreeIsOpenedToAllUsers) {
  const QString outsideBefore = AllAcls(outside);
  const ProgramRun r = RunProgram({"/a", root});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();

  struct Case {
    QString path;
    QString other;
    bool folder;
  };
  const Case cases[] = {
      {root, "other::rwx", true},
      {root + "/Data", "other::rwx", true},
      {root + "/Data/Maps", "other::rwx", true},
      {root + "/Lang", "other::rwx", true},
      {root + "/QV.ini", "other::rw-", false},
      {root + "/Readme.txt", "other::rw-", false},
      {root + "/Quorvel", "other::rwx", false},
      {root + "/Data/Sample.mdb", "other::rw-", false},
      {root + "/Data/Maps/World.shp", "other::rw-", false},
      {root + "/Lang/QV_en.mdb", "other::rw-", false},
  };
  for (const Case& c : cases) {
    const QStringList acl = Acl(c.path);
    EXPECT_TRUE(acl.contains(c.other)) << c.path.toStdString() << "\n" << acl.join('\n').toStdString();
    EXPECT_EQ(acl.contains("default:other::rwx"), c.folder) << c.path.toStdString() << "\n"
                                                            << acl.join('\n').toStdString();
  }
  // The owner's own entry and another account's entry stay as they were.
  EXPECT_TRUE(Acl(root + "/Readme.txt").contains("user::r--"));
  EXPECT_TRUE(Acl(root + "/QV.ini").contains("user:daemon:r--"));
  // Nothing behind a symbolic link was touched.
  EXPECT_EQ(AllAcls(outside), outsideBefore);
  EXPECT_TRUE(r.out.contains("escape")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("4 folders and 6 files")) << r.out.toStdString();

  // A second run (a folder treated again) leaves the same lists.
  const QString once = AllAcls(root);
  ASSERT_EQ(RunProgram({"/a", root}).code, 0);
  EXPECT_EQ(AllAcls(root), once);
}

TEST_F(Permissions, CommandLinesAndRefusedFolders) {
  const QString before = AllAcls(root);
  struct Case {
    QStringList args;
    int code;
    bool changed;
  };
  const Case cases[] = {
      {{}, 0, false},  // no switch: nothing to do
      {{"/x", root}, 0, false},
      {{"/a", "Quorvel"}, 2, false},  // not a full path
      {{"/a", root + "/missing"}, 2, false},
      {{"/a", root + "/QV.ini"}, 2, false},       // a file
      {{"/a", root + "/Data/escape"}, 2, false},  // a symbolic link
      {{"/A", root + "/", "/x"}, 0, true},        // upper case, trailing separator, a switch after it
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunProgram(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(AllAcls(root) != before, c.changed) << c.args.join(' ').toStdString();
    if (c.code == 2) {
      EXPECT_TRUE(r.err.contains("nothing was changed")) << r.err.toStdString();
    }
  }
  // The folders that are never opened up are refused before the walk (checked without running it).
  for (const QString& folder : {QString("/"), QString("/usr"), QString("/etc/ssl"), QDir::homePath()})
    EXPECT_FALSE(GrantRefusal(folder, nullptr).isEmpty()) << folder.toStdString();
}
