#include "support/AppFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

#include "platform/fs/Fs.h"

namespace qv::test {

bool CopyTree(const QString& from, const QString& to) {
  // Plain copies: QFile::copy flushes every file to disk through a temporary file, which made
  // this copy most of a test's set-up; a test's scratch folder needs no durability.
  namespace sfs = std::filesystem;
  const sfs::path source = from.toStdString();
  const sfs::path target = to.toStdString();
  std::error_code ec;
  if (!sfs::is_directory(source, ec)) return false;
  sfs::create_directories(target, ec);
  if (ec) return false;
  for (sfs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    const sfs::path dst = target / sfs::relative(it->path(), source, ec);
    if (ec) return false;
    if (it->is_directory(ec)) {
      sfs::create_directories(dst, ec);
    } else {
      sfs::create_directories(dst.parent_path(), ec);
      if (!sfs::copy_file(it->path(), dst, ec)) return false;
      sfs::permissions(dst, sfs::perms::owner_write, sfs::perm_options::add, ec);
    }
    if (ec) return false;
  }
  return !ec;
}

AppFixture::AppFixture() {
  if (!dir_.isValid()) return;
  hadCache_ = qEnvironmentVariableIsSet("QUORVEL_CACHE_ROOT");
  oldCache_ = qgetenv("QUORVEL_CACHE_ROOT");
  hadRegistry_ = qEnvironmentVariableIsSet("QUORVEL_REGISTRY");
  oldRegistry_ = qgetenv("QUORVEL_REGISTRY");

  const QString tmpl = qEnvironmentVariable("QUORVEL_APP_TEMPLATE");
  if (tmpl.isEmpty() || !CopyTree(tmpl, appDir())) return;
  // The program scrambles its settings file in place when it runs; the build folder may have
  // been run on, so the settings file comes as shipped, from the sources.
  const QString shippedSettings = qEnvironmentVariable("QUORVEL_SOURCE_DIR") + "/resources/app/QV.ini";
  const QString settings = appDir() + "/QV.ini";
  if (!QFile::exists(shippedSettings)) return;
  QFile::remove(settings);
  if (!QFile::copy(shippedSettings, settings)) return;
  QFile::setPermissions(settings, QFile::permissions(settings) | QFile::WriteOwner);
  QDir().mkpath(cacheRoot());
  qputenv("QUORVEL_CACHE_ROOT", cacheRoot().toUtf8());
  qputenv("QUORVEL_REGISTRY", registryFile().toUtf8());

  // The registry substitute: one section per key path, values as the Windows registry held them.
  const QByteArray reg = "[HKEY_LOCAL_MACHINE\\Software\\QUORVEL]\r\nLanguage Path=" + languageDir().toUtf8() + "\r\n";
  ok_ = qv::fs::WriteFileAtomic(registryFile(), reg).ok();
}

AppFixture::~AppFixture() {
  if (hadCache_)
    qputenv("QUORVEL_CACHE_ROOT", oldCache_);
  else
    qunsetenv("QUORVEL_CACHE_ROOT");
  if (hadRegistry_)
    qputenv("QUORVEL_REGISTRY", oldRegistry_);
  else
    qunsetenv("QUORVEL_REGISTRY");
}

QString AppFixture::sharedFixture(const QString& relative) {
  const QString configured = qEnvironmentVariable("QUORVEL_SHARED_DIR") + "/fixtures/" + relative;
  if (QFile::exists(configured)) return configured;
  // A worktree may sit one or more folders deeper than the checkout the shared folder lies beside.
  for (QDir dir(qEnvironmentVariable("QUORVEL_SOURCE_DIR")); dir.cdUp();)
    if (QFile::exists(dir.filePath("shared/fixtures/" + relative))) return dir.filePath("shared/fixtures/" + relative);
  return configured;
}

QString AppFixture::binDir() { return qEnvironmentVariable("QUORVEL_BIN_DIR"); }

}  // namespace qv::test
