#include "maps/layers/LoadedLayersList.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include "maps/layers/MapFiles.h"
#include "platform/fs/Fs.h"

namespace qv::maps {

namespace {

const QString kTitle = QStringLiteral("[Detail of Shape file to be Loaded]");
const QString kNameLabel = QStringLiteral("Layer            : ");
const QString kPathLabel = QStringLiteral("Layer Path       : ");
constexpr qint64 kMostBytes = 1 << 20;  // a list of thousands of layers is far below this
// The longest name a shapefile's base can have (a file name of 255 bytes, ".shp" included) and
// the longest folder a path can name.
constexpr qsizetype kLongestName = 251, kLongestFolder = 4095;

QString TrimRight(QString s) {
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

Error Damaged(int line, const QString& what) {
  return Error(kErrInvalidFileFormat,
               QStringLiteral("%1, line %2: %3").arg(QLatin1String(kLoadedLayersFile)).arg(line).arg(what),
               QStringLiteral("LoadCheckedLayers"));
}

// A folder written by the program: absolute, without "." or ".." parts.
bool IsOwnFolder(const QString& folder) {
  const QString f = fs::NormalizePath(folder);
  if (!QDir::isAbsolutePath(f) || f.contains(QChar(0))) return false;
  for (const QString& part : f.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
  return true;
}

}  // namespace

QByteArray LoadedLayersListText(int count, const std::vector<KeptLayer>& kept) {
  QString text = kTitle + QStringLiteral("\r\n") + QString::number(count) + QStringLiteral("\r\n \r\n");
  for (const KeptLayer& k : kept)
    text += kNameLabel + k.name + QStringLiteral("\r\n") + kPathLabel + k.folder + QStringLiteral("\r\n");
  return text.toUtf8();
}

Result<LoadedLayersList> ParseLoadedLayersList(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);  // a list written in a single-byte code page
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  // Every line the program writes ends with a line end: text after the last one is a line cut
  // short (a write that stopped), never taken for a whole name or folder.
  lines.removeLast();

  LoadedLayersList list;
  if (lines.size() < 3 || lines[0].trimmed() != kTitle) return Damaged(1, QStringLiteral("not a list of kept layers"));
  bool whole = false;
  list.count = lines[1].trimmed().toInt(&whole);
  if (!whole || list.count < 0) return Damaged(2, QStringLiteral("no count"));
  // An entry that is cut short, has not the form written, or names something other than a
  // shapefile of a folder of its own is passed over; the others are read.
  for (int at = 3, entries = 0; at + 1 < lines.size() && entries < list.count; at += 2, ++entries) {
    auto passOver = [&](int line, const QString& what) {
      if (list.damaged.ok()) list.damaged = Damaged(line, what);
    };
    if (!lines[at].startsWith(kNameLabel)) {
      passOver(at + 1, QStringLiteral("no layer name"));
      continue;
    }
    if (!lines[at + 1].startsWith(kPathLabel)) {
      passOver(at + 2, QStringLiteral("no layer path"));
      continue;
    }
    KeptLayer k{TrimRight(lines[at].mid(kNameLabel.size())), TrimRight(lines[at + 1].mid(kPathLabel.size()))};
    if (!IsPlainLayerName(k.name) || k.name.toUtf8().size() > kLongestName) {
      passOver(at + 1, QStringLiteral("not a plain layer name: ") + k.name.left(80));
      continue;
    }
    if (!k.folder.trimmed().isEmpty() && (!IsOwnFolder(k.folder) || k.folder.toUtf8().size() > kLongestFolder)) {
      passOver(at + 2, QStringLiteral("not a folder of its own: ") + k.folder.left(80));
      continue;
    }
    list.kept.push_back(std::move(k));
  }
  return list;
}

QString KeptLayerPath(const KeptLayer& layer, const QString& mapsFolder) {
  const QString folder = layer.folder.trimmed().isEmpty() ? mapsFolder : layer.folder;
  // QDir joins without doubling the separator of a folder that ends in one ("/").
  return QDir(fs::NormalizePath(folder)).filePath(layer.name + QStringLiteral(".shp"));
}

Error SaveLoadedLayersList(const QString& mapsFolder, int count, const std::vector<KeptLayer>& kept) {
  const QString where = QStringLiteral("SaveCheckedLayers");
  const QString file = fs::NormalizePath(mapsFolder) + QLatin1Char('/') + QLatin1String(kLoadedLayersFile);
  if (kept.empty()) {
    const Error e = fs::RemoveFile(file);
    return e.ok() ? e : Error(e.code, e.description, where);
  }
  for (const KeptLayer& k : kept)
    if (!IsPlainLayerName(k.name) || (!k.folder.isEmpty() && !IsOwnFolder(k.folder)))
      return Error(kErrInvalidArgument, QStringLiteral("not a layer of its own folder: ") + k.name, where);
  if (!fs::MakePath(mapsFolder)) return Error(kErrPathNotFound, QStringLiteral("Path not found: ") + mapsFolder, where);
  const Error e = fs::WriteFileAtomic(file, LoadedLayersListText(count, kept));
  return e.ok() ? e : Error(e.code, e.description, where);
}

Result<LoadedLayersList> ReadLoadedLayersList(const QString& mapsFolder) {
  const QString file = fs::ResolvePath(fs::NormalizePath(mapsFolder) + QLatin1Char('/') + QLatin1String(kLoadedLayersFile));
  if (!fs::FileExists(file)) return LoadedLayersList();
  if (QFileInfo(file).size() > kMostBytes) return Damaged(1, QStringLiteral("too large"));
  Result<QByteArray> read = fs::ReadFile(file);
  if (!read.ok()) return Error(read.error().code, read.error().description, QStringLiteral("LoadCheckedLayers"));
  return ParseLoadedLayersList(read.value());
}

}  // namespace qv::maps
