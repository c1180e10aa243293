/*
 * Repeats the save dialog until it is cancelled or gives a name that has its extension, is free
 * once completed, or is confirmed for overwriting.
 */
#include "ui/SaveFileNames.h"

#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "ui/Messages.h"

namespace qv {

QString AskSaveFileName(const QString& key, QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, const QString& extension) {
  for (;;) {
    QString path = responder::GetSaveFileName(key, parent, caption, dir, filter);
    if (path.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive)) return path;
    // With ".xlsx", "report" becomes "report.xlsx" here, while "REPORT.XLSX" has already returned
    // above unchanged.
    path += extension;
    if (!fs::Exists(path) || ShowMessage(QStringLiteral("285"), msg::kYesNo, msg::kQuestion) == msg::kYes) return path;
  }
}

}  // namespace qv
