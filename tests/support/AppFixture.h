// A temporary application folder, cache root and registry file for one test.
//
// Copies the application folder the build assembled (QUORVEL_APP_TEMPLATE) into a fresh
// temporary folder, with the settings file QV.ini plain as the sources hold it (the build ships
// it scrambled; a plain one is what a first run scrambles in place), points QUORVEL_CACHE_ROOT and
// QUORVEL_REGISTRY at folders of its own, and writes a registry file whose "Language Path" is
// the copy's language folder. Tests never touch the user's own folders. Everything is removed when the fixture goes
// away.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qv::test {

class AppFixture {
 public:
  AppFixture();
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  bool ok() const { return ok_; }
  QString root() const { return dir_.path(); }
  QString appDir() const { return dir_.path() + "/app"; }       // the "/a" folder
  QString cacheRoot() const { return dir_.path() + "/cache"; }  // QUORVEL_CACHE_ROOT
  QString registryFile() const { return dir_.path() + "/registry.ini"; }
  QString languageDir() const { return appDir() + "/Lang"; }
  QString dataDir() const { return appDir() + "/Data"; }
  QString sampleDatabase() const { return dataDir() + "/Sample.mdb"; }

  // A path inside the temporary root (not created).
  QString path(const QString& relative) const { return dir_.path() + "/" + relative; }

  // A file of the read-only shared fixtures folder (../shared/fixtures beside the checkout, or
  // above a worktree); the configured path, not existing, when the folder is not there. Tests
  // that need one skip, saying so, when it does not exist.
  static QString sharedFixture(const QString& relative);
  // The folder the build writes programs into.
  static QString binDir();

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
  QByteArray oldCache_, oldRegistry_;
  bool hadCache_ = false, hadRegistry_ = false;
};

// Copies a folder tree; returns false on the first failure.
bool CopyTree(const QString& from, const QString& to);

}  // namespace qv::test
