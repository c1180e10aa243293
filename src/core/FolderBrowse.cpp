/*
 * Asks the user for a file or a folder through the responder, starting at the resolved start
 * folder.
 */
#include "core/FolderBrowse.h"

#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"

namespace qv {

QString BrowseForFolder(QWidget* owner, const QString& title, const QString& mode, const QString& startFolder) {
  const QString start = fs::ResolvePath(startFolder);
  // The match is case-sensitive: "files" or an empty mode asks for a folder.
  if (mode == QLatin1String("FILES"))
    return responder::GetOpenFileName(QStringLiteral("BrowseForFolder"), owner, title, start);
  return responder::GetExistingDirectory(QStringLiteral("BrowseForFolder"), owner, title, start);
}

}  // namespace qv
