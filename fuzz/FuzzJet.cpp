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
// code on both sides of the fork. Seeds are small Jet-like files written by JetSeeds.cpp, among
// them whole small databases whose table list and table libmdb reads and the conversion copies.
// The checks that need no libmdb (format version, a whole number of pages, the table list's page)
// are made in this process before any fork, so the many mutations that change the size or the
// header cost no child: such an input takes about 4 ms, one that reaches libmdb about 90 ms, most
// of it the fork of a sanitized process. Measured with scripts/fuzz jet 60 on a busy 8-core
// machine, from the seeds alone: 18 inputs a second before (load 4.6 to 5.6), 32 after (load 9.2
// to 11.1); over three minutes on a corpus grown by those runs, 169 a second (load about 6),
// above 400 while the corpus holds few inputs that reach libmdb. Earlier figures were 7 a second
// under heavier load, and 3 for the former entry on a 600 KB file. With the whole databases among
// the seeds, three minutes from the seeds alone reach 863 edges of our code against 247 without
// them, at 15 inputs a second against 30 (both runs side by side, load 5.5 to 13.5): most inputs
// now reach libmdb, so most pay the fork, and many are copied whole.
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
