// Jet files: the conversion of a user's Jet database into its SQLite copy, as the program asks
// for it. The input is written as a file and prepared through a cache folder of its own; the
// conversion must end in an error that says something, or in a copy that opens and holds at
// least one table. A failed conversion must leave the cache folder empty.
//
// libmdb runs in a child process, so what it does with a damaged page cannot reach this process.
// The child's coverage would be lost with it, leaving libFuzzer blind to everything the
// conversion checks (header, page size, table list, tables, rows): the coverage counters are
// therefore moved, once, into memory shared with the children forked afterwards, so what the
// child reaches counts for the input. libmdb itself is not instrumented; what is explored is our
// code on both sides of the fork. Seeds are small Jet-like files written by JetSeeds.cpp.
// Each input still costs a fork: about 7 inputs a second on a busy 8-core machine, against 3
// for the former entry on a 600 KB file (whose child's coverage was lost).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "SharedCoverage.h"
#include "platform/sql/Catalog.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qv::fuzz::ShareCoverageWithChildren();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("input.mdb"));
  const QString cache = dir.filePath(QStringLiteral("cache"));
  {
    QFile out(source);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  qv::sql::Error error;
  const QString copy = qv::sql::PrepareDatabaseFile(source, cache, &error);
  if (copy.isEmpty()) {
    if (error.ok() || error.description.isEmpty()) __builtin_trap();
    if (!QDir(cache).entryList(QDir::Files | QDir::Hidden).isEmpty()) __builtin_trap();
    return 0;
  }
  if (copy != source) {
    auto cn = qv::sql::Connection::Open(copy, qv::sql::Connection::Mode::ReadOnly);
    if (!cn || !cn->IsOpen() || qv::sql::Tables(*cn).isEmpty()) __builtin_trap();
  }
  qv::sql::DiscardConvertedCopy(source, cache);
  return 0;
}
