/*
 * Copies a shapefile's parts into the map files folder as working copies, removes them again, and
 * turns table values and failures into text for the user. CopyToMapFilesFolder ties most of this
 * together: it checks names with IsPlainLayerName, finds each part through FileInFolder, copies
 * it, and has EncryptDecryptShapeFile unmark the copied .SHP. If one of those later steps fails,
 * RemoveWorkingCopies clears the name from the folder. LayerNotAdded then picks the message from
 * the error's code and procedure name.
 */
#include "maps/layers/MapFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>

#include "core/Language.h"
#include "core/State.h"
#include "maps/layers/Geometry.h"
#include "maps/layers/MapLayerSettings.h"
#include "platform/fs/Fs.h"
#include "platform/sql/JetFunctions.h"

namespace qv::maps {

// Marks ("E") or unmarks ("D") a file by flipping the sign of the little-endian number in its
// first four bytes; the rest stays as it is. True means the file was rewritten, false that there
// was nothing to do.
Result<bool> EncryptDecryptShapeFile(const QString& mode, const QString& path) {
  const QString where = QStringLiteral("EncryptDecryptShapeFile");
  if (!MapLayerSettingsRef().bEncryptMapFiles) return false;
  Result<QByteArray> read = fs::ReadFile(path);
  if (!read.ok()) return Error(read.error().code, read.error().description, where);
  QByteArray& data = read.value();
  if (data.size() < 8) return Error(kErrInputPastEnd, QStringLiteral("Input past end of file"), where);
  // The marker in bytes 4 to 7 is never changed, so a file is recognised in both states.
  if (qFromLittleEndian<qint32>(data.constData() + 4) != kMapFileMarker) return false;
  const qint32 code = qFromLittleEndian<qint32>(data.constData());
  // The sign tells the state, so a repeated call changes nothing: "E" turns 5 into -5, and a
  // second "E" finds -5 and answers false.
  const bool mark = mode == QLatin1String("E") && code > 0;
  const bool unmark = mode == QLatin1String("D") && code < 0;
  if (!mark && !unmark) return false;
  qToLittleEndian<qint32>(-code, data.data());
  if (Error e = fs::WriteFileAtomic(path, data); !e.ok()) return Error(e.code, e.description, where);
  return true;
}

// `decimals` picks the form: 0 gives a whole number, other values below 1 the number unrounded, 1
// and above that many decimals.
Result<QString> FormatMapValue(const QVariant& value, const QString& decimals) {
  const double d = sql::vb::Val(decimals);
  bool numeric = false;
  double v = 0;
  if (value.typeId() == QMetaType::QString) {
    const auto parsed = sql::vb::ParseNumber(value.toString());
    numeric = parsed.has_value();
    if (numeric) v = *parsed;
  } else if (value.isValid() && !value.isNull()) {
    v = value.toDouble(&numeric);
  }
  const QChar separator = QLocale().decimalPoint().at(0);
  if (d == 0) {
    if (!numeric) return Error(kErrTypeMismatch, QStringLiteral("Type mismatch"), QStringLiteral("FormatMapValue"));
    // Rounds down, not to the nearest: 2.7 gives "2" and -2.3 gives "-3".
    return QString::number(std::floor(v) + 0.0, 'f', 0);  // + 0.0: never "-0"
  }
  // Text that is no number passes through unchanged, its points included; with 0 decimals it is an
  // error instead.
  if (!numeric) return value.toString();
  QString text;
  if (d < 1) {
    text = sql::vb::CStr(v);
  } else {
    // No legend shows more decimals than a double holds.
    const int n = static_cast<int>(std::min(sql::vb::RoundHalfEven(d), 20.0));
    text = sql::vb::Format(v, QStringLiteral("0.") + QString(n, QLatin1Char('0')));
  }
  text.replace(QLatin1Char('.'), separator);
  return text;
}

// Keeps a name joined to a folder from leading out of it or acting as a wildcard. Dots inside a
// name are allowed: "a..b" passes, ".." does not.
bool IsPlainLayerName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*') ||
        c == QLatin1Char('?') || c.unicode() == 0)
      return false;
  return true;
}

Result<QString> FileInFolder(const QString& folder, const QString& name, const QString& extension) {
  if (!IsPlainLayerName(name)) return Error(kErrInvalidArgument, QStringLiteral("not a plain file name: ") + name);
  const QString file = fs::FileInFolder(folder, name + extension);
  if (file.isEmpty()) return Error(kErrFileNotFound, QStringLiteral("File not found: ") + name + extension);
  return file;
}

QString MapFilesFolder() {
  QString folder = fs::NormalizePath(App().sMapFilesFolder);
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  // A folder of "/" alone ends up empty, which the callers here treat as no folder.
  return folder;
}

Result<QString> CopyToMapFilesFolder(const QString& shpPath, const QString& copyName) {
  const QString where = QStringLiteral("CopyToMapFilesFolder");
  const QFileInfo source(fs::NormalizePath(shpPath));
  QString base = source.fileName();
  if (base.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) base.chop(4);
  const QString name = copyName.isEmpty() ? base : copyName;
  // Both names are checked before anything is written, as `base` is read from and `name` is
  // written and removed.
  for (const QString& n : {base, name})
    if (!IsPlainLayerName(n)) return Error(kErrInvalidArgument, QStringLiteral("not a plain file name: ") + n, where);
  const QString work = MapFilesFolder();
  if (work.isEmpty() || !fs::MakePath(work))
    return Error(kErrPathNotFound, QStringLiteral("Path not found: ") + work, where);
  const char* exts[3] = {".SHP", ".Shx", ".Dbf"};
  for (const char* ext : exts) {
    const Result<QString> from = FileInFolder(source.path(), base, QLatin1String(ext));
    Error e = from.ok() ? fs::CopyFile(from.value(), work + QLatin1Char('/') + name + QLatin1String(ext), true)
                        : from.error();
    if (!e.ok()) {
      // Removes every part under this name, those of an earlier copy included, so no mixed set
      // stays behind. Its own error is dropped in favour of the first cause.
      RemoveWorkingCopies(name);
      return Error(e.code, e.description, where);
    }
  }
  // The table's code page goes with it: without it a UTF-8 table reads as Windows-1252. A copy
  // of a table without one must not take one left by an earlier copy of that name.
  const Result<QString> codePage = FileInFolder(source.path(), base, QStringLiteral(".cpg"));
  const Result<QString> stale = FileInFolder(work, name, QStringLiteral(".cpg"));
  Error e = stale.ok() ? fs::RemoveFile(stale.value()) : Error();
  // A missing code page is no failure, unlike a missing .SHP, .Shx or .Dbf.
  if (e.ok() && codePage.ok()) e = fs::CopyFile(codePage.value(), work + QLatin1Char('/') + name + QStringLiteral(".cpg"), true);
  if (!e.ok()) {
    RemoveWorkingCopies(name);
    return Error(e.code, e.description, where);
  }
  // A copy that replaced an earlier one keeps that one's name, whose case may differ.
  const QString copy = fs::ResolvePath(work + QLatin1Char('/') + name + QStringLiteral(".SHP"));
  // Works on the copy, so the source keeps its mark. An answer of false is fine here; only an
  // error counts.
  const Result<bool> unmarked = EncryptDecryptShapeFile(QStringLiteral("D"), copy);
  if (!unmarked.ok()) {
    RemoveWorkingCopies(name);
    return Error(unmarked.error().code, unmarked.error().description, where);
  }
  return copy;
}

Error RemoveWorkingCopies(const QString& name) {
  if (!IsPlainLayerName(name)) return Error(kErrInvalidArgument, QStringLiteral("not a plain file name: ") + name);
  const QString work = MapFilesFolder();
  if (work.isEmpty()) return {};
  Error first;
  for (const char* ext : {".shp", ".shx", ".dbf", ".cpg"}) {
    const Result<QString> file = FileInFolder(work, name, QLatin1String(ext));
    if (!file.ok()) continue;  // not there: nothing to remove
    // Windows refuses to delete a read-only file, so the owner's write permission is added first.
    QFile::setPermissions(file.value(), QFile::permissions(file.value()) | QFile::WriteOwner);
    // Goes on after a failure, so one stuck part does not keep the others; the first error is
    // returned.
    if (Error e = fs::RemoveFile(file.value()); !e.ok() && first.ok()) first = e;
  }
  return first;
}

QString NewLayerTitle() {
  return GetStringOr(QStringLiteral("MAP NEW LAYER TITLE"), QStringLiteral("Select file for new layer"));
}

QString ShapeFileFilter() { return GetStringOr(QStringLiteral("MAP SHAPE FILTER"), QStringLiteral("Shape files (*.shp)")); }

Failure LayerNotAdded(const Error& failed, const QString& file, const QString& procedure) {
  QString key = QStringLiteral("MAP LAYER UNREADABLE");
  QStringList args{QFileInfo(file).fileName()};
  // Tested first, so running out of memory while copying is also told as too large.
  if (failed.code == kErrOutOfMemory) {
    // The test below relies on the procedure name CopyToMapFilesFolder puts into its errors;
    // change both together. A missing part or a bad name lies with the source, so those two codes
    // keep the "unreadable" message.
    key = QStringLiteral("MAP LAYER TOO LARGE");
  } else if (failed.procedure == QLatin1String("CopyToMapFilesFolder") && failed.code != kErrFileNotFound &&
             failed.code != kErrInvalidArgument) {
    // The file itself may be sound: what failed is its copy in the work-file folder.
    key = QStringLiteral("MAP LAYER NOT COPIED");
    // The folder is the second argument, after the file name, and goes with this message alone.
    args << MapFilesFolder();
  }
  Failure told{failed, procedure, key, msg::kExclamation, failed.description};
  told.args = args;
  return told;
}

}  // namespace qv::maps
