// Saved layout files (see LayoutFile.h).
#include "presentations/layouts/LayoutFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"

namespace qv::layouts {

namespace {

// The folders last used for layouts, by extension (lower case, without the dot).
struct LayoutFolders {
  QHash<QString, QString> last;
};
LayoutFolders& Folders() { return OwnedState<LayoutFolders>(); }

// Makes ".TWF" and "twf" the same key. Callers may pass the dot, while QFileInfo::suffix() gives
// none, so both sides must go through here to meet.
QString ExtensionKey(const QString& extension) {
  QString key = extension.toLower();
  if (key.startsWith(QLatin1Char('.'))) key.remove(0, 1);
  return key;
}

}  // namespace

// An extension not yet recorded gives an empty string and adds no entry.
QString LastLayoutFolder(const QString& extension) { return Folders().last.value(ExtensionKey(extension)); }

void RememberLayoutFolder(const QString& file) {
  const QFileInfo info(file);
  Folders().last.insert(ExtensionKey(info.suffix()), info.absolutePath());
}

// The label is padded or cut to 17 characters, so with ": " the value starts at column 20, and
// each extra blank shifts it one further. Without the cut, a long label would push the value out
// of the column the reader expects.
QString LabelLine(const LayoutLine& line) {
  return line.label.leftJustified(kLabelWidth, QLatin1Char(' '), true) + QStringLiteral(": ") +
         QString(line.extraBlanks, QLatin1Char(' ')) + line.value;
}

// The first four strings are the header that ReadLayoutFile skips, so their number must match its
// start index. The last line also gets a line end.
QByteArray LayoutFileText(const QString& title, const QList<LayoutLine>& lines) {
  QStringList text{title, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("Rows | Columns")};
  for (const LayoutLine& line : lines) text << LabelLine(line);
  QByteArray bytes;
  for (const QString& t : text) bytes += t.toLatin1() + "\r\n";
  return bytes;
}

// The steps must run in this order, and the first failure ends the write. The folder is remembered
// only after Commit, so a failed save does not change where the picker opens.
Error WriteLayoutFile(const QString& path, const QString& title, const QList<LayoutLine>& lines) {
  fs::PendingFile pending(path);
  if (Error e = pending.Create(); !e.ok()) return e;
  if (Error e = pending.Write(LayoutFileText(title, lines)); !e.ok()) return e;
  if (Error e = pending.Commit(); !e.ok()) return e;
  RememberLayoutFolder(path);
  return {};
}

Result<QByteArray> ReadLayoutBytes(const QString& path) {
  const QString resolved = fs::ResolvePath(path);
  QFile f(resolved);
  if (!f.open(QIODevice::ReadOnly)) {
    const QFileInfo info(resolved);
    // Existence is tested first, because a missing file is not readable either and would be
    // reported as a refusal.
    const long code = !info.exists() ? kErrFileNotFound : !info.isReadable() ? kErrPermissionDenied : kErrPathFileAccess;
    return Error(code, f.errorString());
  }
  // One byte past the cap tells a file of exactly the cap from a larger one; a device that never
  // ends is never read further.
  QByteArray bytes = f.read(kMaxLayoutFileBytes + 1);
  // A failed read can also return few or no bytes, so the error is checked before the size is
  // trusted.
  if (f.error() != QFileDevice::NoError) return Error(kErrPathFileAccess, f.errorString());
  if (bytes.size() > kMaxLayoutFileBytes)
    return Error(kErrOutOfMemory, QStringLiteral("The file is too large to be a layout file."));
  return bytes;
}

LayoutFileContent ReadLayoutFile(const QString& path, int maxLines) {
  LayoutFileContent content;
  const Result<QByteArray> read = ReadLayoutBytes(path);
  if (!read.ok()) {
    content.error = read.error();
    return content;
  }
  const QByteArray& bytes = read.value();
  QList<QByteArray> raw = bytes.split('\n');
  // Splitting "a\r\nb\r\n" leaves an empty piece after the last line feed. An empty file is one
  // such piece, so it ends with no lines and is refused as too short.
  if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();  // the end of the last line
  if (raw.size() < 4) {
    content.error = Error(kErrInvalidFileFormat, QStringLiteral("The file is too short to be a layout file."));
    return content;
  }
  for (qsizetype i = 4; i < raw.size() && content.lines.size() < maxLines; ++i) {
    QString line = QString::fromLatin1(raw[i]);
    // Files with bare line feeds are read as well.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    LayoutLine read;
    read.label = line.left(kLabelWidth).trimmed().toUpper();
    // mid() counts from 0, so column 20 is index 19. A line of 10 characters gives an empty value,
    // and trimming drops any extra blanks, which are not read back into extraBlanks.
    read.value = line.mid(kValueColumn - 1).trimmed();
    content.lines << read;
  }
  content.ok = true;
  return content;
}

}  // namespace qv::layouts
