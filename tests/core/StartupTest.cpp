// Command-line switch, cache folder set-up and temporary-folder clean-up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "core/ErrorReport.h"
#include "core/FileHelpers.h"
#include "core/Startup.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/registry/Registry.h"
#include "support/AppFixture.h"
#include "support/StateTest.h"

namespace {

TEST(GetCommandLineSwitch, Table) {
  QTemporaryDir dir;
  const QString d = dir.path();  // an existing folder
  struct Case {
    QString line;
    QString sw;
    QString want;
  };
  const Case cases[] = {
      {"/a " + d + "/", "/a", d},                         // trailing separator of an existing folder dropped
      {"/a /no/such/folder/", "/a", "/no/such/folder/"},  // kept when the folder does not exist
      {"/a " + d + " /h 300 /w 200", "/a", d},            // the next switch ends the value
      {"/A " + d + "/Sub", "/a", d + "/Sub"},             // switch in any case, value keeps its case
      {"/a   /opt/My App/x   ", "/a", "/opt/My App/x"},   // blanks inside a path stay, around it go
      {"/a /opt/a /b/c", "/a", "/opt/a /b/c"},            // "/b" followed by more is part of the path
      {"/a /opt/x /P", "/a", "/opt/x"},                   // a switch at the very end
      {"/a /h 5", "/a", ""},                              // an empty value
      {"/h 300 /w 200", "/a", ""},                        // switch absent
      {"", "/a", ""},                                     // empty command line
      {"   ", "/a", ""},
      {"/h 300 /w 133.333333333333", "/w", "133.333333333333"},
      {"/ab/x", "/ab", "b/x"},  // the value starts two characters after the switch
  };
  for (const Case& c : cases)
    EXPECT_EQ(qv::GetCommandLineSwitch(c.sw, qv::kAttrDirectory, c.line), c.want) << c.line.toStdString();
  EXPECT_EQ(qv::JoinCommandLine({"Quorvel", "/a", "/opt/My App"}), "/a /opt/My App");
}

class StartupFixture : public qv::test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    ASSERT_TRUE(app.ok());
    qv::App().sAppPath = app.appDir();
    qv::SettingsRef().sProductName = "Quorvel";
    qv::SettingsRef().sProductVersion = "6.0";
  }
  qv::test::AppFixture app;
};

TEST_F(StartupFixture, LocalizeAppCreatesFoldersAndCopiesTemplatesOnlyWhenMissing) {
  // Stand-ins for the databases, which other parts of the build generate.
  for (const char* f : {"UserSelections.mdb", "QuorSel.mdb"})
    if (!qv::fs::FileExists(app.appDir() + "/Bin/Template/" + f)) {
      ASSERT_TRUE(qv::fs::WriteFileAtomic(app.appDir() + "/Bin/Template/" + f, "template").ok());
    }

  qv::LocalizeApp();
  const qv::AppState& a = qv::App();
  EXPECT_EQ(qv::CacheRoot(), app.cacheRoot() + "/");
  EXPECT_EQ(a.sCachePath, app.cacheRoot() + "/Quorvel 6.0");
  EXPECT_EQ(a.sTempPath, a.sCachePath + "/Temp");
  EXPECT_EQ(a.sCacheDataPath, a.sCachePath + "/Data");
  for (const char* sub : {"Temp", "Data", "Favorites"}) EXPECT_TRUE(QDir(a.sCachePath + "/" + sub).exists()) << sub;
  for (const char* f : {"Pref.ini", "UserSelections.mdb", "QuorSel.mdb"})
    EXPECT_TRUE(QFile::exists(a.sCachePath + "/" + f)) << f;
  EXPECT_EQ(qv::ErrorCount(), 0);

  // A second run keeps what is there; a deleted file comes back from the template.
  ASSERT_TRUE(qv::fs::WriteFileAtomic(a.sCachePath + "/QuorSel.mdb", "changed").ok());
  ASSERT_TRUE(QFile::remove(a.sCachePath + "/Pref.ini"));
  qv::LocalizeApp();
  const qv::Result<QByteArray> data = qv::fs::ReadFile(a.sCachePath + "/QuorSel.mdb");
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), "changed");
  EXPECT_TRUE(QFile::exists(a.sCachePath + "/Pref.ini"));

  // A new version gets a cache folder of its own.
  qv::SettingsRef().sProductVersion = "6.1";
  qv::LocalizeApp();
  EXPECT_EQ(qv::App().sCachePath, app.cacheRoot() + "/Quorvel 6.1");
  EXPECT_TRUE(QFile::exists(qv::App().sCachePath + "/Pref.ini"));
}

TEST_F(StartupFixture, MissingTemplateIsReportedAndTheRestGoesOn) {
  QFile::remove(app.appDir() + "/Bin/Template/Pref.ini");
  qv::LocalizeApp();
  EXPECT_GT(qv::ErrorCount(), 0);
  EXPECT_EQ(qv::LastError().procedure, "LocalizeApp");
  EXPECT_FALSE(qv::LastError().forced);
  EXPECT_TRUE(QDir(qv::App().sCachePath + "/Favorites").exists());
}

TEST_F(StartupFixture, TempCleanUp) {
  qv::LocalizeApp();
  const QString temp = qv::App().sTempPath;
  ASSERT_TRUE(qv::fs::WriteFileAtomic(temp + "/a.xlsx", "x").ok());
  ASSERT_TRUE(qv::fs::WriteFileAtomic(temp + "/Information.htm", "x").ok());
  ASSERT_TRUE(qv::fs::WriteFileAtomic(temp + "/locked.txt", "x").ok());
  QFile::setPermissions(temp + "/locked.txt", QFile::ReadOwner);
  ASSERT_TRUE(qv::fs::MakePath(temp + "/MData_/MFiles_"));
  ASSERT_TRUE(qv::fs::WriteFileAtomic(temp + "/MData_/MFiles_/map.shp", "x").ok());
  QFile::setPermissions(temp + "/MData_/MFiles_/map.shp", QFile::ReadOwner);

  qv::DeleteTempFiles();
  EXPECT_FALSE(QFile::exists(temp + "/a.xlsx"));
  EXPECT_FALSE(QFile::exists(temp + "/Information.htm"));
  EXPECT_TRUE(QFile::exists(temp + "/locked.txt"));              // read-only: without force it stays
  EXPECT_TRUE(QFile::exists(temp + "/MData_/MFiles_/map.shp"));  // subfolders untouched

  qv::DeleteMapTempFolder();
  EXPECT_FALSE(QDir(temp + "/MData_").exists());
  qv::DeleteMapTempFolder();  // a missing folder is no error

  // With no temporary folder set, nothing anywhere is deleted.
  qv::App().sTempPath.clear();
  qv::DeleteTempFiles();
  EXPECT_TRUE(QFile::exists(temp + "/locked.txt"));
}

// A map work folder that cannot be removed (here: its parent is read-only, which only stops a
// user other than root) is emptied as far as it can be, and its work-file folder made all the
// same.
TEST_F(StartupFixture, MapWorkFolderGetsItsWorkFileFolderWhenItCannotBeRemoved) {
  if (geteuid() == 0) GTEST_SKIP() << "root removes a folder from a read-only parent; run as another user";
  qv::LocalizeApp();
  const QString temp = qv::App().sTempPath;
  ASSERT_TRUE(qv::fs::MakePath(temp + "/MData_"));
  ASSERT_TRUE(qv::fs::WriteFileAtomic(temp + "/MData_/old.shp", "x").ok());
  const QFile::Permissions was = QFile::permissions(temp);
  QFile::setPermissions(temp, QFile::ReadOwner | QFile::ExeOwner);
  qv::CreateMapTempFolder();
  QFile::setPermissions(temp, was);
  EXPECT_TRUE(QDir(temp + "/MData_/MFiles_").exists());
  EXPECT_FALSE(QFile::exists(temp + "/MData_/old.shp"));
}

namespace {

// Sets an environment variable (or unsets it, for a null value) for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value.toUtf8());
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Every file below `folder` with its content, "path=content", sorted.
QStringList Tree(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    out << path.mid(folder.size() + 1) + "=" + QString::fromUtf8(qv::fs::ReadFile(path).value());
  }
  out.sort();
  return out;
}

void Write(const QString& path, const QByteArray& data) {
  ASSERT_TRUE(qv::fs::MakePath(QFileInfo(path).path()));
  ASSERT_TRUE(qv::fs::WriteFileAtomic(path, data).ok()) << path.toStdString();
}

}  // namespace

// The user's folder lives with the user's data, not where cleaners empty caches: what an earlier
// version kept in the cache comes over at the first start, whole, and its work files stay.
TEST_F(StartupFixture, UserFolderMovesOutOfTheCacheOnceAndWhole) {
  const QString data = app.path("home/.local/share");
  const QString cache = app.path("home/.cache");
  const ScopedEnv noRoot("QUORVEL_CACHE_ROOT", QString());
  const ScopedEnv dataHome("XDG_DATA_HOME", data);
  const ScopedEnv cacheHome("XDG_CACHE_HOME", cache);
  const QString old = cache + "/Quorvel/QuorvelCache";
  const QStringList mine = {"Quorvel 6.0/Pref.ini=my preferences",
                            "Quorvel 6.0/QuorSel.mdb=working",
                            "Quorvel 6.0/UserSelections.mdb=my selection",
                            "Quorvel 6.0/Data/Births per woman.mdb=a saved calculation",
                            "Quorvel 6.0/Favorites/Mine.mdb=a favourite",
                            "Quorvel 6.0/Converted/x/.hidden=a hidden file",
                            "Quorvel 5.0/Pref.ini=an earlier version's preferences"};
  for (const QString& entry : mine) Write(old + "/" + entry.section('=', 0, 0), entry.section('=', 1).toUtf8());
  Write(old + "/Quorvel 6.0/Temp/work.xlsx", "work");
  Write(old + "/PendingWrites.journal", "");

  qv::LocalizeApp();
  const qv::AppState& a = qv::App();
  EXPECT_EQ(qv::CacheRoot(), data + "/Quorvel/");
  EXPECT_EQ(a.sCachePath, data + "/Quorvel/Quorvel 6.0");
  EXPECT_EQ(a.sCacheDataPath, a.sCachePath + "/Data");
  EXPECT_EQ(a.sTempPath, old + "/Quorvel 6.0/Temp");
  // Everything came over unchanged (no template took the place of the user's own files); the
  // work files and the journal stayed in the cache.
  QStringList want = mine;
  want.sort();
  EXPECT_EQ(Tree(data + "/Quorvel"), want);
  EXPECT_EQ(Tree(old), (QStringList{"PendingWrites.journal=", "Quorvel 6.0/Temp/work.xlsx=work"}));
  EXPECT_EQ(qv::PendingWriteJournal(), old + "/PendingWrites.journal");
  EXPECT_EQ(qv::UnusableCacheFolder(), QString());
  EXPECT_EQ(qv::ErrorCount(), 0);

  // The next start finds nothing to move and changes nothing.
  qv::LocalizeApp();
  EXPECT_EQ(qv::MoveOldCacheFolders(qv::WorkRoot(), qv::CacheRoot()), 0);
  EXPECT_EQ(Tree(data + "/Quorvel"), want);
  EXPECT_EQ(Tree(old), (QStringList{"PendingWrites.journal=", "Quorvel 6.0/Temp/work.xlsx=work"}));
}

// Where the new folder holds files of the same names already, both are kept.
TEST(MoveOldCacheFolders, AClashKeepsBoth) {
  QTemporaryDir dir;
  const QString old = dir.path() + "/old";
  const QString now = dir.path() + "/new";
  for (const char* entry : {"P 1/Pref.ini=old", "P 1/Data/Saved.mdb=old saved", "P 1/Data/Other.mdb=other",
                            "P 1/Favorites=a file where a folder is", "P 1/Notes=old notes", "P 1/Temp/w.txt=work"})
    Write(old + "/" + QString(entry).section('=', 0, 0), QString(entry).section('=', 1).toUtf8());
  for (const char* entry : {"P 1/Pref.ini=new", "P 1/Pref (2).ini=taken", "P 1/Data/Saved.mdb=new saved",
                            "P 1/Favorites/Fav.mdb=fav", "P 1/Notes/n.txt=a folder where a file was"})
    Write(now + "/" + QString(entry).section('=', 0, 0), QString(entry).section('=', 1).toUtf8());

  EXPECT_EQ(qv::MoveOldCacheFolders(old, now), 5);
  EXPECT_EQ(Tree(now), (QStringList{"P 1/Data/Other.mdb=other", "P 1/Data/Saved (2).mdb=old saved",
                                    "P 1/Data/Saved.mdb=new saved", "P 1/Favorites (2)=a file where a folder is",
                                    "P 1/Favorites/Fav.mdb=fav", "P 1/Notes (2)=old notes",
                                    "P 1/Notes/n.txt=a folder where a file was", "P 1/Pref (2).ini=taken",
                                    "P 1/Pref (3).ini=old", "P 1/Pref.ini=new"}));
  EXPECT_EQ(Tree(old), QStringList{"P 1/Temp/w.txt=work"});
  EXPECT_FALSE(QDir(old + "/P 1/Data").exists());  // emptied folders go
  EXPECT_EQ(qv::MoveOldCacheFolders(old, now), 0);
  // One root for both (QUORVEL_CACHE_ROOT): nothing moves.
  EXPECT_EQ(qv::MoveOldCacheFolders(now, now + "/"), 0);
  EXPECT_EQ(Tree(now).size(), 10);
}

namespace {

// A write killed half way: a child process makes the pending file of `target`, writes part of it
// and is killed before it can clean up.
void KilledWrite(const QString& target) {
  const pid_t pid = fork();
  if (pid == 0) {
    qv::fs::PendingFile pending(target);
    if (pending.Create().ok()) pending.Write("half");
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

QStringList PendingIn(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (path.contains(".pending")) out << path.mid(folder.size() + 1);
  }
  out.sort();
  return out;
}

}  // namespace

// What killed writes left in the program's folders goes at the next start; a file being written
// and files that only look alike stay.
TEST_F(StartupFixture, UnfinishedWritesAreRemovedAtStart) {
  qv::LocalizeApp();
  qv::AppState& a = qv::App();
  qv::PrefsRef().sGalleryCustomFolder = app.path("gallery");
  ASSERT_TRUE(qv::fs::MakePath(qv::PrefsRef().sGalleryCustomFolder + "/2005"));
  const QString registryFolder = QFileInfo(qv::registry::RegistryFile()).absolutePath();
  ASSERT_TRUE(qv::fs::MakePath(registryFolder));
  for (const QString& target :
       {app.appDir() + "/QV.ini", a.sCachePath + "/Pref.ini", a.sCacheDataPath + "/x.mdb",
        qv::PrefsRef().sGalleryCustomFolder + "/A - Table.xlsx",
        qv::PrefsRef().sGalleryCustomFolder + "/2005/B - Graph.xlsx", registryFolder + "/registry.ini"})
    KilledWrite(target);
  // The journal of a pending database that is gone, and names that only look alike.
  for (const QString& name : {QString(".~db_mdb-k3j.pending-journal"), QString("notes.pending"),
                              QString(".~notes.pending.txt")})
    ASSERT_TRUE(qv::fs::WriteFileAtomic(qv::PrefsRef().sGalleryCustomFolder + "/" + name, "x").ok());
  // A write going on now.
  qv::fs::PendingFile live(qv::PrefsRef().sGalleryCustomFolder + "/Live - Table.xlsx");
  ASSERT_TRUE(live.Create().ok());
  ASSERT_EQ(PendingIn(qv::PrefsRef().sGalleryCustomFolder).size(), 6);
  ASSERT_EQ(PendingIn(app.appDir()).size(), 1);

  EXPECT_EQ(qv::RemoveUnfinishedWrites(), 7);
  EXPECT_EQ(PendingIn(app.appDir()), QStringList());
  EXPECT_EQ(PendingIn(qv::CacheRoot().chopped(1)), QStringList());
  EXPECT_EQ(QDir(registryFolder).entryList(QStringList{"*.pending"}, QDir::Files | QDir::Hidden), QStringList());
  EXPECT_EQ(PendingIn(qv::PrefsRef().sGalleryCustomFolder),
            (QStringList{QFileInfo(live.Path()).fileName(), ".~notes.pending.txt", "notes.pending"}));
  // The live write still commits.
  ASSERT_TRUE(live.Write("done").ok());
  ASSERT_TRUE(live.Commit().ok());
  EXPECT_EQ(qv::fs::ReadFile(qv::PrefsRef().sGalleryCustomFolder + "/Live - Table.xlsx").value(), "done");
}

TEST(FileHelpers, SilentEffects) {
  QTemporaryDir dir;
  const QString d = dir.path();
  EXPECT_FALSE(qv::CreateDirectory(d + "/missing/child"));  // parent missing: nothing created
  EXPECT_FALSE(QDir(d + "/missing").exists());
  EXPECT_TRUE(qv::CreateDirectory(d + "/one"));
  EXPECT_FALSE(qv::CreateDirectory(d + "/ONE"));  // exists already, without case
  ASSERT_TRUE(qv::fs::WriteFileAtomic(d + "/one/A.txt", "a").ok());
  EXPECT_TRUE(qv::CopyFile(d + "/ONE/a.TXT", d + "/one/b.txt"));
  EXPECT_TRUE(qv::CopyFile(d + "/one/b.txt", d + "/one/A.txt"));  // overwrites
  EXPECT_FALSE(qv::CopyFile(d + "/one/none.txt", d + "/one/c.txt"));
  EXPECT_TRUE(qv::DeleteFile(d + "/one/B.TXT"));
  EXPECT_FALSE(qv::DeleteFile(d + "/one/b.txt"));
  ASSERT_TRUE(qv::fs::MakePath(d + "/one/ro"));
  ASSERT_TRUE(qv::fs::WriteFileAtomic(d + "/one/ro/f.txt", "f").ok());
  QFile::setPermissions(d + "/one/ro", QFile::ReadOwner | QFile::ExeOwner);
  qv::DeleteFolderIfExists(d + "/One");  // forced, read-only content included
  EXPECT_FALSE(QDir(d + "/one").exists());
  qv::DeleteFolderIfExists(d + "/one");  // missing: nothing happens
}

}  // namespace
