// Uninstaller: what the uninstall program removes for one product name, step by step.
//
// Linux stands in for the Windows places: the registry is the registry file of
// platform/registry; the installation record is the key
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\<name>" with its value "Install Location";
// the product's settings are the key "Software\QUORVEL\<name>"; the cache folder is
// "<cache root>/<name>" (the cache root of the program: QUORVEL_CACHE_ROOT, else
// $XDG_CACHE_HOME/Quorvel/QuorvelCache); the shortcuts are "<name>.desktop" launchers on the
// user's desktop and in every applications folder of the XDG data folders, the user's first.
//
// Only what can be shown to be the product's is removed: the recorded folder only when it is a
// real folder (not a symbolic link) that holds the program "Quorvel" and is none of the folders
// FolderChecks refuses (root, home and what holds it, system and standard folders); the cache
// folder only below the cache root. No symbolic link is followed out of a tree. Everything
// removed and everything that stayed, with the reason, goes into the report.
#pragma once

#include <QString>
#include <QStringList>

namespace qv::companions {

struct UninstallReport {
  QStringList removed;  // what was removed, in words
  QStringList failed;   // what stayed, with the reason
};

class Uninstaller {
 public:
  explicit Uninstaller(const QString& name) : name_(name) {}

  // The steps, in the order the program runs them; each adds to the report.
  void RemoveInstallFolder();
  void RemoveCacheFolder();
  void RemoveSettings();
  void RemoveLaunchers();
  void RunAll();

  const UninstallReport& Report() const { return report_; }

  // The places, for the program and the tests.
  static QString InstallRecordKey(const QString& name);
  static QString SettingsKey(const QString& name);
  static QString CacheRoot();
  static QStringList LauncherFolders();
  // The file whose presence shows that a folder holds the product.
  static QString ProgramFileName() { return QStringLiteral("Quorvel"); }

 private:
  void RemoveKey(const QString& key, const QString& what);

  QString name_;
  UninstallReport report_;
};

}  // namespace qv::companions
