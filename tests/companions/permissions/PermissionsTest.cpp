// The folder-permission program run on trees in a temporary home, installation and cache root,
// judged by getfacl: every folder and file of the tree opened to every user once, through every
// entry of its ACL (files of folders without subfolders and read-only files included), folders
// with default entries, programs readable and runnable but never writable by all, nothing
// reached through a symbolic link, a hard link or a mount point, and folders that are not the
// user's own or the installation's refused before anything is changed.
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

ProgramRun RunProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  ProgramRun r;
  if (!p.waitForFinished(60000)) return r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.err = QString::fromLocal8Bit(p.readAllStandardError());
  return r;
}

ProgramRun RunProgram(const QStringList& args) { return RunProgram(Program(), args); }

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

void MakeFile(const QString& path, mode_t mode, const QByteArray& content = "data") {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
  f.close();
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

bool Sticky(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_ISVTX);
}

class Permissions : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("getfacl").isEmpty() || QStandardPaths::findExecutable("setfacl").isEmpty())
      GTEST_SKIP() << "getfacl and setfacl (package acl) are not installed";
    ASSERT_TRUE(QFile::exists(Program()));
    t = QFileInfo(temp.path()).canonicalFilePath();
    home = t + "/home";
    root = home + "/Quorvel";
    outside = t + "/outside";
    install = t + "/opt/Survey";
    cacheRoot = t + "/cache/QuorvelCache";
    for (const QString& d : {root + "/Data/Maps", root + "/Lang", outside, home + "/.ssh", cacheRoot + "/Survey"})
      ASSERT_TRUE(QDir().mkpath(d));
    MakeFile(root + "/QV.ini", 0640);
    MakeFile(root + "/Readme.txt", 0444);  // read-only
    MakeFile(root + "/Quorvel", 0750);     // a program by its mode
    MakeFile(root + "/libQVEditor.so", 0644,
             QByteArray("\x7F"
                        "ELF\x02\x01\x01",
                        7));  // by its content
    MakeFile(root + "/run.sh", 0644, "#!/bin/sh\nexit 0\n");
    MakeFile(root + "/Data/Sample.mdb", 0600);
    MakeFile(root + "/Data/Maps/World.shp", 0600);  // a folder without subfolders
    MakeFile(root + "/Lang/QV_en.mdb", 0600);
    MakeFile(home + "/.ssh/id_ed25519", 0600);
    MakeFile(outside + "/secret.txt", 0600);
    MakeFile(outside + "/linked.mdb", 0600);
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0700), 0);
    ASSERT_TRUE(QFile::link(outside, root + "/Data/escape"));
    ASSERT_TRUE(QFile::link(outside + "/secret.txt", root + "/secret-link.txt"));
    // A second name inside the tree for a file that lies outside it.
    ASSERT_EQ(::link(QFile::encodeName(outside + "/linked.mdb").constData(),
                     QFile::encodeName(root + "/Data/linked.mdb").constData()),
              0);
    // Another account's entry, that must be opened as well as the others.
    ASSERT_EQ(QProcess::execute("setfacl", {"-m", "u:daemon:r--", root + "/QV.ini"}), 0);

    // An installation recorded by the installer, one recorded without the program, the cache.
    MakeFile(install + "/Quorvel", 0755);
    MakeFile(install + "/Data/Sample.mdb", 0600);
    MakeFile(t + "/opt/Forged/Data/Sample.mdb", 0600);
    MakeFile(cacheRoot + "/Survey/work.tmp", 0600);
    QFile registry(t + "/registry.ini");
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    const QString records =
        "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%1]\r\n"
        "Install Location=%2\r\n";
    registry.write((records.arg("Survey", install + "/") + records.arg("Forged", t + "/opt/Forged")).toUtf8());
    registry.close();

    SetEnv("HOME", home);
    SetEnv("XDG_CONFIG_HOME", home + "/.config");
    SetEnv("XDG_DATA_HOME", home + "/.local/share");
    SetEnv("XDG_CACHE_HOME", home + "/.cache");
    SetEnv("QUORVEL_REGISTRY", t + "/registry.ini");
    SetEnv("QUORVEL_CACHE_ROOT", cacheRoot);
  }

  void TearDown() override {
    for (auto it = savedEnv.cbegin(); it != savedEnv.cend(); ++it) {
      if (it.value().isNull())
        qunsetenv(it.key().constData());
      else
        qputenv(it.key().constData(), it.value());
    }
  }

  void SetEnv(const char* name, const QString& value) {
    if (!savedEnv.contains(name)) savedEnv.insert(name, qgetenv(name));
    qputenv(name, value.toLocal8Bit());
  }

  QTemporaryDir temp;
  QString t, home, root, outside, install, cacheRoot;
  QHash<QByteArray, QByteArray> savedEnv;
};

}  // namespace

TEST_F(Permissions, EveryFolderAndFileOfTheTreeIsOpenedToEveryUser) {
  const QString outsideBefore = AllAcls(outside);
  const ProgramRun r = RunProgram({"/a", root});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();

  struct Case {
    QString path;
    QStringList entries;  // each must be in the ACL
    bool folder;
  };
  const QStringList folder{"user::rwx",         "group::rwx",         "other::rwx",
                           "default:user::rwx", "default:group::rwx", "default:other::rwx"};
  const QStringList dataFile{"user::rw-", "group::rw-", "other::rw-"};
  const Case cases[] = {
      {root, folder, true},
      {root + "/Data", folder, true},
      {root + "/Data/Maps", folder, true},
      {root + "/Lang", folder, true},
      {root + "/QV.ini", {"user::rw-", "user:daemon:rw-", "group::rw-", "mask::rw-", "other::rw-"}, false},
      {root + "/Readme.txt", dataFile, false},
      {root + "/Data/Sample.mdb", dataFile, false},
      {root + "/Data/Maps/World.shp", dataFile, false},
      {root + "/Lang/QV_en.mdb", dataFile, false},
      // Programs: read and run for every user, write for none who did not have it.
      {root + "/Quorvel", {"user::rwx", "group::r-x", "other::r-x"}, false},
      {root + "/libQVEditor.so", {"user::rwx", "group::r-x", "other::r-x"}, false},
      {root + "/run.sh", {"user::rwx", "group::r-x", "other::r-x"}, false},
  };
  for (const Case& c : cases) {
    const QStringList acl = Acl(c.path);
    for (const QString& e : c.entries)
      EXPECT_TRUE(acl.contains(e)) << c.path.toStdString() << " lacks " << e.toStdString() << "\n"
                                   << acl.join('\n').toStdString();
    EXPECT_EQ(acl.contains("default:other::rwx"), c.folder) << c.path.toStdString();
  }
  // The folder that holds programs keeps them: no one but the owner may replace or remove them.
  EXPECT_TRUE(Sticky(root));
  EXPECT_FALSE(Sticky(root + "/Data"));
  // Nothing behind a symbolic link or another name of a file was touched, and both are told.
  EXPECT_EQ(AllAcls(outside).toStdString(), outsideBefore.toStdString());
  EXPECT_TRUE(r.out.contains(root + "/Data/escape: a symbolic link")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(root + "/Data/linked.mdb: the file has 2 names")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("4 folders and 5 files, read and run on 3 programs")) << r.out.toStdString();

  // A second run (a folder treated again) leaves the same lists.
  const QString once = AllAcls(root);
  ASSERT_EQ(RunProgram({"/a", root}).code, 0);
  EXPECT_EQ(AllAcls(root), once);
}

TEST_F(Permissions, OnlyTheUsersOwnAndTheInstallationsFoldersAreOpened) {
  struct Case {
    QStringList args;
    int code;
    QString changed;  // the folder whose lists the run changes, "" for none
    QString told;     // in the refusal
  };
  const Case cases[] = {
      {{}, 0, "", ""},  // no switch: nothing to do
      {{"/x", root}, 0, "", ""},
      {{"/a", "Quorvel"}, 2, "", "is not a full path"},
      {{"/a", root + "/missing"}, 2, "", "does not exist"},
      {{"/a", root + "/QV.ini"}, 2, "", "is not a folder"},
      {{"/a", root + "/Data/escape"}, 2, "", "is a symbolic link"},
      {{"/a", outside}, 2, "", "is neither one of the user's own folders"},
      {{"/a", home + "/.ssh"}, 2, "", "hidden folder of the home folder"},
      {{"/a", t + "/opt/Forged/Data"}, 2, "", "is neither"},  // recorded, but without the program
      {{"/a", t + "/cache"}, 2, "", "is neither"},            // above the cache root
      {{"/a", home}, 2, "", "is the home folder"},
      {{"/A", root + "/", "/x"}, 0, root, ""},  // upper case, trailing separator, a switch after it
      {{"/a", install + "/Data"}, 0, install + "/Data", ""},
      {{"/a", cacheRoot + "/Survey"}, 0, cacheRoot + "/Survey", ""},
  };
  for (const Case& c : cases) {
    QHash<QString, QString> before;
    for (const QString& f : {root, outside, home + "/.ssh", install, t + "/opt/Forged", cacheRoot})
      before.insert(f, AllAcls(f));
    const ProgramRun r = RunProgram(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << r.err.toStdString();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      EXPECT_EQ(AllAcls(it.key()) != it.value(), !c.changed.isEmpty() && c.changed.startsWith(it.key()))
          << c.args.join(' ').toStdString() << " " << it.key().toStdString();
    if (c.code == 2) {
      EXPECT_TRUE(r.err.contains("nothing was changed")) << r.err.toStdString();
      EXPECT_TRUE(r.err.contains(c.told)) << r.err.toStdString();
    }
  }
  // Folders of the system, secrets and other programs are refused before the walk.
  for (const QString& folder :
       {QString("/"), QString("/usr"), QString("/etc/ssl"), QString("/etc/ssl/private"), QString("/root/.ssh"),
        QString("/usr/local/bin"), QString("/var/lib/dpkg"), QString("/tmp"), QDir::homePath()})
    EXPECT_FALSE(GrantRefusal(folder, nullptr).isEmpty()) << folder.toStdString();
}

TEST_F(Permissions, TheWalkDoesNotEnterAMountPoint) {
  if (QStandardPaths::findExecutable("unshare").isEmpty()) GTEST_SKIP() << "unshare (util-linux) is not installed";
  // In a mount namespace of its own: another file system and a bind mount of the outside folder
  // (the same file system) inside the tree, then the program, then the lists under the mounts.
  const QString script =
      "mount -t tmpfs quorvel-test \"$1/Data/Other\" || exit 77\n"
      "mount --bind \"$2\" \"$1/Data/Bound\" || exit 77\n"
      "echo data > \"$1/Data/Other/inside.mdb\" && chmod 600 \"$1/Data/Other/inside.mdb\"\n"
      "\"$3\" /a \"$1\"; code=$?\n"
      "echo '--- lists'\n"
      "getfacl --absolute-names --omit-header \"$1/Data/Other\" \"$1/Data/Other/inside.mdb\"\n"
      "exit $code\n";
  ASSERT_TRUE(QDir().mkpath(root + "/Data/Other"));
  ASSERT_TRUE(QDir().mkpath(root + "/Data/Bound"));
  const QString outsideBefore = AllAcls(outside);
  const ProgramRun r = RunProgram("unshare", {"-m", "sh", "-c", script, "sh", root, outside, Program()});
  if (r.code == 77 || (r.code != 0 && r.err.contains("unshare"))) GTEST_SKIP() << "no mount namespace here";
  ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(root + "/Data/Other: another file system is mounted there")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(root + "/Data/Bound: another file system is mounted there")) << r.out.toStdString();
  const QString lists = r.out.section("--- lists", 1);
  EXPECT_FALSE(lists.contains("default:")) << lists.toStdString();
  EXPECT_TRUE(lists.contains("other::---")) << lists.toStdString();  // inside.mdb as it was made
  EXPECT_EQ(AllAcls(outside).toStdString(), outsideBefore.toStdString());
  // Outside the namespace the mount points are plain folders of the tree, opened as such.
  EXPECT_TRUE(Acl(root + "/Data").contains("default:other::rwx"));
}
