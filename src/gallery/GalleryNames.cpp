/*
 * Translates between gallery file names, list texts and one-letter types, and builds or checks the
 * paths used for saving and deleting. The functions share no state, and only PathInsideFolder
 * consults the file system; the others work on the text alone.
 */
#include "gallery/GalleryNames.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

#include "core/TextHelpers.h"

namespace qv::gallery {

std::optional<QString> ListTextOfFile(const QString& fileName) {
  if (!fileName.toLower().contains(QLatin1String(".xls"))) return std::nullopt;
  QString text = fileName;
  // The longer extensions go first: removing ".xls" first would turn "A.xlsx" into "Ax". A mixed
  // case such as ".xLs" passes the test above but stays in the text.
  for (const char* ext : {".xlsx", ".Xlsx", ".XLSX", ".xls", ".Xls", ".XLS"})
    text.remove(QLatin1String(ext), Qt::CaseSensitive);
  return text;
}

QString ItemFileName(const QString& listText) { return listText + QStringLiteral(".xlsx"); }

QString GetPresentationType(const QString& name) {
  const QString lower = name.toLower();
  // The type word the save dialog puts at the end of every item's name decides: a graph named
  // "Literacy map" is still a graph, and is pasted as its chart.
  const std::pair<const char*, const char*> endings[] = {
      {" - table.xls", "T"}, {" - graph.xls", "G"}, {" - map.xls", "M"}};
  for (const auto& [ending, result] : endings)
    if (lower.endsWith(QLatin1String(ending)) || lower.endsWith(QLatin1String(ending) + QLatin1Char('x')))
      return QLatin1String(result);
  QString type;
  const std::pair<const char*, const char*> patterns[] = {{" - table.xls", "T"}, {" - graph.xls", "G"},
                                                          {" - map.xls", "M"},   {"table -", "T"},
                                                          {"graph -", "G"},      {"map -", "M"}};
  // There is no break, so a later pattern overrides an earlier one: "Literacy map - Graph.xlsx"
  // would match " - graph.xls" and then "map -", giving "M", had the endings above not already
  // returned "G".
  for (const auto& [pattern, result] : patterns)
    if (lower.contains(QLatin1String(pattern))) type = QLatin1String(result);
  return type;
}

QString TypeWord(const QString& presentationType) {
  if (presentationType == QLatin1String("T")) return QStringLiteral("Table");
  if (presentationType == QLatin1String("G")) return QStringLiteral("Graph");
  if (presentationType == QLatin1String("M")) return QStringLiteral("Map");
  return {};
}

bool IsAllowedPresentationName(const QString& name) {
  if (name.trimmed().isEmpty() || !IsValidFileName(name) || name.contains(QLatin1String(".."))) return false;
  for (const QChar c : name)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

// An unknown type gives an empty type word, so "Sales" would become "Sales - .xlsx".
QString GalleryFileName(const QString& folder, const QString& name, const QString& presentationType) {
  return folder + QLatin1Char('/') + ReplaceInvalidFileChars(name.trimmed()) + QStringLiteral(" - ") +
         TypeWord(presentationType) + QStringLiteral(".xlsx");
}

QString PathInsideFolder(const QString& folder, const QString& fileName) {
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
      fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
    return {};
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  // The canonical path is empty when the folder does not exist, so nothing is accepted there.
  if (canonicalFolder.isEmpty()) return {};
  const QString path = canonicalFolder + QLatin1Char('/') + fileName;
  const QFileInfo info(path);
  // A link is judged by where it leads: removing it must not be a way out of the folder either.
  const QString where = info.isSymLink() ? QFileInfo(info.symLinkTarget()).absolutePath() : info.absolutePath();
  // Only the containing directory is compared, so a name with no file behind it still yields a
  // path; callers must test existence themselves.
  if (QFileInfo(where).canonicalFilePath() != canonicalFolder) return {};
  return path;
}

}  // namespace qv::gallery
