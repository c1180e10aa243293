// Uninstaller: what the uninstall program removes for one product name, step by step.
//
// Linux stands in for the Windows places: the registry is the registry file of
// platform/registry; the installation record is the key
// "Software\Microsoft\Windows\CurrentVersion\Uninstall\<name>" with its value "Install Location";
// the product's settings are the key "Software\QUORVEL\<name>"; the cache folder is
// "<cache root>/<name>" and its work folder "<work root>/<name>" (the program's roots,
// ProductPlaces.h: QUORVEL_CACHE_ROOT for both, else $XDG_DATA_HOME/Quorvel and
// $XDG_CACHE_HOME/Quorvel/QuorvelCache); the shortcuts are "<name>.desktop" launchers on the
// user's desktop and in every applications folder of the XDG data folders, the user's first.
//
// Only what can be shown to be the product's is removed: the recorded folder only when it is a
// real folder (not a symbolic link) that holds the program "Quorvel" and is none of the folders
// FolderChecks refuses (root, home and what holds it, system and standard folders); the cache
// and work folders only directly below their roots. No symbolic link is followed out of a tree. Everything
// removed and everything that stayed, with the reason, goes into the report.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "companions/common/ProductPlaces.h"

class QTextStream;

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
  static QString WorkRoot();
  static QStringList LauncherFolders();
  // The file whose presence shows that a folder holds the product.
  static QString ProgramFileName() { return QString::fromLatin1(kProgramFileName); }

 private:
  // Removes "<root>/<name>", called `kind` in the report.
  void RemoveProductFolder(const QString& root, const QString& kind);
  void RemoveKey(const QString& key, const QString& what);

  QString name_;
  UninstallReport report_;
};

// The program's exit codes.
inline constexpr int kUninstalled = 0;   // everything found was removed
inline constexpr int kPartly = 1;        // something stayed; the message says what and why
inline constexpr int kNameRefused = 2;   // the name cannot be a product name; nothing was touched
inline constexpr int kNothingFound = 3;  // nothing of that name was there to remove

// The message that ends a run, and the exit code that goes with it.
QString ResultText(const QString& name, const UninstallReport& report);
int ExitCode(const UninstallReport& report);
// The message for a name that NameRefusal refused for the reason `why`.
QString RefusedNameText(const QString& name, const QString& why);

// The whole run where no window can be shown: the name checked, the work done and the message
// written to `out`. Returns the exit code.
int UninstallWithoutWindow(const QString& name, QTextStream& out);

// The platforms to ask Qt for, tried in order, from the environment's QT_QPA_PLATFORM, DISPLAY,
// WAYLAND_DISPLAY and XDG_SESSION_TYPE; always ending in "offscreen", so that an unreachable
// display leaves the program running without windows instead of ending it. "" when no window
// can be shown at all (no display named, or a windowless platform asked for): the program then
// starts without the window system.
QByteArray WindowPlatforms(const QByteArray& qpa, const QByteArray& display, const QByteArray& wayland,
                           const QByteArray& sessionType);
// Whether the platform Qt started on shows windows to anyone.
bool ShowsWindows(const QString& platformName);

}  // namespace qv::companions
