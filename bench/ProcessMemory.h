// The process's resident memory as the kernel counts it, for benchmarks that measure what a
// command costs in memory: the resident set now, its high-water mark, and that mark started
// anew, so one command's peak can be told apart from what ran before it in the same process.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qv::bench {

// In MB, from the kernel's status of the process: `key` "VmRSS:" the resident set now, "VmHWM:"
// its high-water mark. -1 where the kernel does not tell.
inline double StatusMB(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024;
  return -1;
}

// Starts the high-water mark anew at the resident set now.
inline void ResetPeakRss() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

}  // namespace qv::bench
