// Command-line switch, cache folder set-up (and its move from where earlier versions kept it),
// temporary-folder clean-up, documents folder.
#include "core/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/ErrorReport.h"
#include "core/FileHelpers.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/registry/Registry.h"

namespace qv {

namespace {

// A blank followed by "/", one letter and a blank or the end starts the next switch.
bool NextSwitchAt(const QString& line, qsizetype i) {
  return line.at(i) == QLatin1Char(' ') && i + 2 < line.size() && line.at(i + 1) == QLatin1Char('/') &&
         line.at(i + 2).isLetter() && (i + 3 == line.size() || line.at(i + 3) == QLatin1Char(' '));
}

void Localize(const QString& what, bool ok, const QString& path) {
  if (!ok)
    ReportError(kErrPathFileAccess, QStringLiteral("%1 failed: %2").arg(what, path), QStringLiteral("LocalizeApp"));
}

// QUORVEL_CACHE_ROOT, else the standard folder `location` followed by `below`; ends with "/".
QString RootFolder(QStandardPaths::StandardLocation location, const QString& below) {
  QString root = qEnvironmentVariable("QUORVEL_CACHE_ROOT");
  if (root.isEmpty()) root = QStandardPaths::writableLocation(location) + below;
  root = fs::NormalizePath(root);
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  return root;
}

// The entry itself, a symbolic link not followed.
bool LStat(const QString& path, struct stat* st) { return ::lstat(QFile::encodeName(path).constData(), st) == 0; }

bool EntryExists(const QString& path) {
  struct stat st {};
  return LStat(path, &st);
}

void ReportMove(const QString& from, const QString& to, const QString& why) {
  ReportError(kErrPathFileAccess, QStringLiteral("Moving %1 to %2 failed: %3").arg(from, to, why),
              QStringLiteral("LocalizeApp"));
}

// The first name "<base> (n)<extension>" beside `path` that nothing holds, n from 2.
QString FreeName(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  for (int n = 2;; ++n) {
    const QString candidate = info.path() + QLatin1Char('/') + base + QStringLiteral(" (%1)").arg(n) + extension;
    if (!EntryExists(candidate)) return candidate;
  }
}

bool MoveInto(const QString& from, const QString& to, int* moved);

// Moves every entry of the folder `from` into the folder `to` (MoveInto), but those named in
// `keep`; false when something stayed.
bool MoveContent(const QString& from, const QString& to, int* moved, const QStringList& keep = {}) {
  bool ok = true;
  const QStringList names =
      QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (keep.contains(name, Qt::CaseInsensitive)) continue;
    ok = MoveInto(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name, moved) && ok;
  }
  return ok;
}

// Moves the entry `from` to `to`, where nothing is: renamed on one file system, else copied
// (a folder entry by entry) and the original removed once its copy is whole.
bool MoveEntry(const QString& from, const QString& to, int* moved) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (std::rename(source.constData(), target.constData()) == 0) {
    ++*moved;
    return true;
  }
  if (errno != EXDEV) {
    ReportMove(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  struct stat st {};
  if (!LStat(from, &st)) return false;
  if (S_ISDIR(st.st_mode)) {
    if (!fs::MakePath(to)) {
      ReportMove(from, to, QStringLiteral("the folder could not be made"));
      return false;
    }
    const bool whole = MoveContent(from, to, moved);
    if (whole) ::rmdir(source.constData());
    return whole;
  }
  if (S_ISLNK(st.st_mode)) {
    const QByteArray link = QFile::encodeName(QFile::symLinkTarget(from));
    if (::symlink(link.constData(), target.constData()) != 0) {
      ReportMove(from, to, QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
  } else if (const Error e = fs::CopyFile(from, to, false); !e.ok()) {
    ReportMove(from, to, e.description);
    return false;
  }
  ::unlink(source.constData());
  ++*moved;
  return true;
}

// Moves `from` to `to`: into a folder of that name already there, or beside a file of that name
// under a free name, so that nothing there is replaced.
bool MoveInto(const QString& from, const QString& to, int* moved) {
  struct stat there {};
  if (!LStat(to, &there)) return MoveEntry(from, to, moved);
  struct stat here {};
  if (LStat(from, &here) && S_ISDIR(here.st_mode) && S_ISDIR(there.st_mode)) {
    const bool whole = MoveContent(from, to, moved);
    if (whole) ::rmdir(QFile::encodeName(from).constData());
    return whole;
  }
  return MoveEntry(from, FreeName(to), moved);
}

}  // namespace

QString JoinCommandLine(const QStringList& arguments) { return arguments.mid(1).join(QLatin1Char(' ')); }

QString GetCommandLineSwitch(const QString& sw, int attributes) {
  return GetCommandLineSwitch(sw, attributes, JoinCommandLine(QCoreApplication::arguments()));
}

QString GetCommandLineSwitch(const QString& sw, int attributes, const QString& commandLine) {
  const QString line = commandLine.trimmed();
  if (line.isEmpty() || sw.isEmpty()) return {};
  const qsizetype p = line.toLower().indexOf(sw);
  if (p < 0) return {};
  QString value;
  // The value starts two characters after the switch's first character, whatever its length.
  for (qsizetype i = p + 2; i < line.size() && !NextSwitchAt(line, i); ++i) value += line.at(i);
  value = value.trimmed();
  const bool exists = (attributes & kAttrDirectory) ? fs::Exists(value) : fs::FileExists(value);
  if (exists && value.size() > 1 && (value.endsWith(QLatin1Char('/')) || value.endsWith(QLatin1Char('\\'))))
    value.chop(1);
  return value;
}

QString PendingWriteJournal() { return WorkRoot() + QStringLiteral("PendingWrites.journal"); }

void UsePendingWriteJournal() {
  // A test's reset puts the process back to recording nothing, as before the start-up.
  [[maybe_unused]] static const bool reset = (RegisterStateReset([] { fs::SetPendingJournal(QString()); }), true);
  fs::MakePath(WorkRoot());
  fs::SetPendingJournal(PendingWriteJournal());
}

int RemoveUnfinishedWrites() {
  const AppState& a = App();
  int removed = fs::RemoveJournalledPendingFiles();
  // The program's own folders are searched deep; the gallery, which may be any folder the user
  // chose, only with its sub-folders.
  const QList<std::pair<QString, int>> folders = {{a.sAppPath, 4},
                                                  {CacheRoot(), 4},
                                                  {WorkRoot(), 4},
                                                  {QFileInfo(registry::RegistryFile()).absolutePath(), 0},
                                                  {PrefsRef().sGalleryCustomFolder, 1}};
  QStringList done;
  for (const auto& [folder, depth] : folders) {
    if (folder.trimmed().isEmpty()) continue;
    const QString path = QFileInfo(fs::ResolvePath(folder)).absoluteFilePath();
    if (done.contains(path) || !QFileInfo(path).isDir()) continue;
    done << path;
    removed += fs::RemoveLeftPendingFiles(path, depth);
  }
  return removed;
}

QString CacheRoot() { return RootFolder(QStandardPaths::GenericDataLocation, QStringLiteral("/Quorvel")); }

QString WorkRoot() {
  return RootFolder(QStandardPaths::GenericCacheLocation, QStringLiteral("/Quorvel/QuorvelCache"));
}

int MoveOldCacheFolders(const QString& oldRoot, const QString& newRoot) {
  const QString from = QFileInfo(oldRoot).canonicalFilePath();
  if (from.isEmpty()) return 0;
  const QString to = QFileInfo(newRoot).absoluteFilePath();
  if (QFileInfo(to).canonicalFilePath() == from) return 0;
  int moved = 0;
  // Each product folder, without the links a user may have put there.
  const QFileInfoList products = QDir(from).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& product : products) {
    if (product.isSymLink()) continue;
    // Its work files stay: they are made again at every start.
    const QStringList keep{QStringLiteral("Temp")};
    QStringList names =
        QDir(product.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeIf([&keep](const QString& n) { return keep.contains(n, Qt::CaseInsensitive); });
    if (names.isEmpty()) continue;
    const QString target = to + QLatin1Char('/') + product.fileName();
    if (!fs::MakePath(target)) {
      ReportMove(product.filePath(), target, QStringLiteral("the folder could not be made"));
      continue;
    }
    MoveContent(product.filePath(), target, &moved, keep);
  }
  return moved;
}

void LocalizeApp() {
  AppState& a = App();
  const QString root = CacheRoot();
  Localize(QStringLiteral("Creating the cache root"), fs::MakePath(root), root);
  // What an earlier version kept beside its work files comes over once, before anything is made.
  MoveOldCacheFolders(WorkRoot(), root);

  const QString name = (SettingsRef().sProductName + QLatin1Char(' ') + SettingsRef().sProductVersion).trimmed();
  if (name.isEmpty()) {
    ReportError(kErrPathFileAccess,
                QStringLiteral("The application settings name no product; the cache folder is not set up."),
                QStringLiteral("LocalizeApp"));
    return;
  }
  a.sCachePath = root + name;
  if (!fs::DirExists(a.sCachePath)) Localize(QStringLiteral("Creating"), fs::MakePath(a.sCachePath), a.sCachePath);
  a.sCachePath = fs::ResolvePath(a.sCachePath);

  for (const char* sub : {"Data", "Favorites"}) {
    const QString dir = a.sCachePath + QLatin1Char('/') + QLatin1String(sub);
    if (!fs::DirExists(dir)) Localize(QStringLiteral("Creating"), CreateDirectory(dir), dir);
  }
  const QString temp = WorkRoot() + name + QStringLiteral("/Temp");
  if (!fs::DirExists(temp)) Localize(QStringLiteral("Creating"), fs::MakePath(temp), temp);
  a.sTempPath = fs::ResolvePath(temp);
  a.sCacheDataPath = fs::ResolvePath(a.sCachePath + QStringLiteral("/Data"));

  for (const char* file : {"Pref.ini", "UserSelections.mdb", "QuorSel.mdb"}) {
    const QString target = a.sCachePath + QLatin1Char('/') + QLatin1String(file);
    if (fs::FileExists(target)) continue;
    const QString source = a.sAppPath + QStringLiteral("/Bin/Template/") + QLatin1String(file);
    Localize(QStringLiteral("Copying the template"), fs::CopyFile(source, target, false).ok(), source);
  }
}

QString UnusableCacheFolder() {
  const AppState& a = App();
  QStringList folders{CacheRoot()};
  // Without a product name no cache folder was set up; the root is all there is to look at.
  if (!a.sCachePath.isEmpty()) folders << a.sCachePath << a.sTempPath;
  for (const QString& folder : folders) {
    const QFileInfo info(fs::ResolvePath(folder));
    if (!info.isDir() || !info.isWritable()) return folder;
  }
  return QString();
}

QString UnusableCacheText(const QString& folder) {
  return QStringLiteral(
             "Quorvel cannot create or write its working folder:\n%1\n\n"
             "It keeps your preferences, your selection and its work files there. Make sure you may write in "
             "this folder (or in the folder that holds it) and that the disk has room, then start Quorvel again. "
             "Quorvel will now close.")
      .arg(folder);
}

void DeleteTempFiles() {
  const QString temp = App().sTempPath;
  if (temp.isEmpty() || !fs::DirExists(temp)) return;
  const QFileInfoList files =
      QDir(fs::ResolvePath(temp)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& f : files)
    // Without force: a file without write permission stays, whoever runs the program.
    if (f.permissions() & QFile::WriteOwner) QFile::remove(f.absoluteFilePath());
}

void DeleteMapTempFolder() {
  const QString temp = App().sTempPath;
  if (temp.isEmpty()) return;
  DeleteFolderIfExists(temp + QStringLiteral("/MData_"));
}

void CreateMapTempFolder() {
  const QString temp = App().sTempPath;
  // Without a temporary folder there is no work folder to empty, and none is made elsewhere.
  if (temp.isEmpty()) return;
  const QString folder = temp + QStringLiteral("/MData_");
  // Each step is tried whatever the one before did: a work folder that could not be removed
  // (a file in use) still gets its work-file folder.
  DeleteFolderIfExists(folder);
  if (!fs::DirExists(folder)) fs::MakePath(folder);
  if (!fs::DirExists(folder + QStringLiteral("/MFiles_"))) fs::MakePath(folder + QStringLiteral("/MFiles_"));
}

QString GetSpecialFolderPath() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (fs::DirExists(docs)) return docs;
  // Many Linux homes have no documents folder; an empty answer would open the save dialogs in
  // whatever folder the program was started from, so the home folder stands in.
  const QString home = QDir::homePath();
  return fs::DirExists(home) ? home : QString();
}

}  // namespace qv
