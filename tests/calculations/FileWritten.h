// A file as written, for the calculation tests that check a workbook is not written again: a
// rewrite puts a new file in its place (another inode) or at least changes its time.
#pragma once

#include <sys/stat.h>

#include <QFile>
#include <QString>

namespace qv::test {

inline QString Written(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QStringLiteral("missing");
  return QStringLiteral("%1 %2.%3 %4")
      .arg(st.st_ino)
      .arg(st.st_mtim.tv_sec)
      .arg(st.st_mtim.tv_nsec)
      .arg(st.st_size);
}

}  // namespace qv::test
