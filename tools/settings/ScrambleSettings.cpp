// scramble-settings <plain settings file> <output>: writes the settings file scrambled, as the
// program keeps it, so the application folder never ships a setting (the database password
// among them) in the clear. The input must be a plain settings file (its first line the plain
// marker); the output is replaced whole or not at all.
#include <QByteArray>
#include <QString>

#include <cstdio>

#include "core/modCrypt.h"
#include "platform/fs/Fs.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: scramble-settings <plain settings file> <output>\n", stderr);
    return 2;
  }
  const QString in = QString::fromLocal8Bit(argv[1]), out = QString::fromLocal8Bit(argv[2]);
  const qv::Result<QByteArray> plain = qv::fs::ReadFile(in);
  if (!plain.ok()) {
    std::fprintf(stderr, "scramble-settings: %s cannot be read\n", argv[1]);
    return 1;
  }
  if (!qv::StartsWithPlainMarker(plain.value())) {
    std::fprintf(stderr, "scramble-settings: %s does not start with the plain marker line\n", argv[1]);
    return 1;
  }
  if (const qv::Error e = qv::fs::WriteFileAtomic(out, qv::ScrambleBytes(plain.value())); !e.ok()) {
    std::fprintf(stderr, "scramble-settings: %s cannot be written: %s\n", argv[2], qPrintable(e.description));
    return 1;
  }
  return 0;
}
