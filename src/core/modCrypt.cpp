// Block transform, padding and in-place file scrambling.
#include "core/modCrypt.h"

#include <array>
#include <utility>

#include "core/ErrorReport.h"
#include "platform/fs/Fs.h"

namespace qv {

namespace {

// The 18 round keys and four substitution boxes of 256 words that Rounds and F read.
struct Tables {
  std::array<std::uint32_t, 18> p{};
  std::array<std::array<std::uint32_t, 256>, 4> s{};
};

// SplitMix64 from a fixed seed: the tables must never change, or every scrambled settings file
// written before the change becomes unreadable. A test pins one scrambled output.
constexpr Tables MakeTables() {
  Tables t;
  std::uint64_t state = 0x51756F7276656C31ULL;  // fixed for all time
  // Each call advances the state by a constant, mixes a copy of it and keeps the upper 32 bits.
  auto next = [&state]() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  };
  // The filling order is part of the file format: the words come from one running sequence, so
  // filling the boxes first would change both them and the round keys.
  for (auto& w : t.p) w = next();
  for (auto& box : t.s)
    for (auto& w : box) w = next();
  return t;
}

constexpr Tables kTables = MakeTables();

// Each byte of x, highest first, picks a word from its own box. The additions wrap modulo 2^32,
// which the unsigned type guarantees.
inline std::uint32_t F(std::uint32_t x) {
  const auto& s = kTables.s;
  return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

std::uint32_t GetBE(const char* b) {
  // Going through uint8_t prevents sign extension: where char is signed, byte 0x80 would otherwise
  // widen to 0xFFFFFF80 and overwrite the higher bytes. The shifts make the result independent of
  // the machine's byte order.
  return (std::uint32_t(std::uint8_t(b[0])) << 24) | (std::uint32_t(std::uint8_t(b[1])) << 16) |
         (std::uint32_t(std::uint8_t(b[2])) << 8) | std::uint32_t(std::uint8_t(b[3]));
}

void PutBE(char* b, std::uint32_t v) {
  b[0] = char(v >> 24);
  b[1] = char(v >> 16);
  b[2] = char(v >> 8);
  b[3] = char(v);
}

// Changes the block in place; the pointer must have eight readable and writable bytes behind it.
template <void (*Transform)(std::uint32_t&, std::uint32_t&)>
void TransformBlock(char* block) {
  std::uint32_t l = GetBE(block), r = GetBE(block + 4);
  Transform(l, r);
  PutBE(block, l);
  PutBE(block + 4, r);
}

const QString kCryptProcedure = QStringLiteral("EncryptDecryptFile");

}  // namespace

namespace {

// The sixteen rounds with the round keys taken as key(0) .. key(17); unscrambling is the same
// network with the keys in reverse order.
template <class Key>
void Rounds(std::uint32_t& left, std::uint32_t& right, Key key) {
  std::uint32_t l = left, r = right;
  for (int i = 0; i < 16; ++i) {
    l ^= key(i);
    r ^= F(l);
    std::swap(l, r);
  }
  // Takes back the swap that ended the last round. The network then mirrors itself, so running it
  // with reversed keys restores the input.
  std::swap(l, r);
  r ^= key(16);
  l ^= key(17);
  left = l;
  right = r;
}

}  // namespace

void ScrambleBlock(std::uint32_t& left, std::uint32_t& right) {
  Rounds(left, right, [](int i) { return kTables.p[size_t(i)]; });
}

void UnscrambleBlock(std::uint32_t& left, std::uint32_t& right) {
  // Round 0 uses p[17] and the final key(17) is p[0], undoing the steps of ScrambleBlock from last
  // to first.
  Rounds(left, right, [](int i) { return kTables.p[size_t(17 - i)]; });
}

QByteArray ScrambleBytes(const QByteArray& plain) {
  const qsizetype whole = plain.size() / 8 * 8;
  // 13 bytes have 8 in whole blocks and get 3 pad bytes, 16 in all; 16 bytes get a full block of
  // 8, making 24. Padding even then lets the last byte be read as a count every time.
  const int pad = int(whole + 8 - plain.size());  // 1..8
  QByteArray out = plain;
  out.append(pad, char(pad));
  for (qsizetype i = 0; i < out.size(); i += 8) TransformBlock<ScrambleBlock>(out.data() + i);
  return out;
}

QByteArray UnscrambleBytes(const QByteArray& scrambled) {
  const qsizetype n = scrambled.size() / 8;
  QByteArray out;
  out.reserve(n * 8);
  // Stops before the last whole block, which is handled below because it may lose its padding.
  for (qsizetype i = 0; i + 1 < n; ++i) {
    char block[8];
    std::copy_n(scrambled.constData() + i * 8, 8, block);
    TransformBlock<UnscrambleBlock>(block);
    out.append(block, 8);
  }
  // The last whole block, or the zero-filled short input.
  char block[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  const qsizetype start = n > 0 ? (n - 1) * 8 : 0;
  std::copy_n(scrambled.constData() + start, std::min<qsizetype>(8, scrambled.size() - start), block);
  TransformBlock<UnscrambleBlock>(block);
  const int p = std::uint8_t(block[7]);
  // A count of 3 keeps the first 5 bytes; a count outside 1..8 keeps all 8.
  out.append(block, 8 - (p >= 1 && p <= 8 ? p : 0));
  return out;
}

bool HasValidPadding(const QByteArray& scrambled) {
  if (scrambled.isEmpty() || scrambled.size() % 8 != 0) return false;
  char block[8];
  // Blocks are transformed independently of each other, so the last one can be checked without
  // unscrambling the rest.
  std::copy_n(scrambled.constData() + scrambled.size() - 8, 8, block);
  TransformBlock<UnscrambleBlock>(block);
  const int p = std::uint8_t(block[7]);
  if (p < 1 || p > 8) return false;
  // Every pad byte must repeat the count, not just the last: with p = 3, bytes 5, 6 and 7 must all
  // be 3.
  for (int i = 8 - p; i < 8; ++i)
    if (std::uint8_t(block[i]) != p) return false;
  return true;
}

bool StartsWithPlainMarker(const QByteArray& bytes) {
  qsizetype end = bytes.indexOf('\n');
  // Without a line feed the whole buffer counts as the first line; the carriage return of a CRLF
  // ending is dropped before comparing.
  if (end < 0) end = bytes.size();
  QByteArray first = bytes.left(end);
  if (first.endsWith('\r')) first.chop(1);
  return first.toUpper() == kPlainMarker;
}

Result<bool> IsDecrypted(const QString& path) {
  // Built up front because an absent file and an unreadable one give the same answer.
  const Error missing{kErrFileNotFound, QStringLiteral("File not found: %1").arg(path), QStringLiteral("IsDecrypted")};
  if (!fs::FileExists(path)) return missing;
  const Result<QByteArray> data = fs::ReadFile(path);
  if (!data.ok()) return missing;
  return StartsWithPlainMarker(data.value());
}

bool EncryptDecryptFile(const QString& path, const QString& mode) {
  const bool scramble = mode == QLatin1String("E");
  if (!scramble && mode != QLatin1String("D")) return false;
  if (!fs::FileExists(path)) {
    ReportError(kErrFileNotFound, QStringLiteral("The settings file %1 was not found.").arg(path), kCryptProcedure);
    return false;
  }
  const Result<QByteArray> read = fs::ReadFile(path);
  if (!read.ok()) {
    ReportError(kErrPathFileAccess,
                QStringLiteral("The settings file %1 could not be read (%2).").arg(path, read.error().description),
                kCryptProcedure);
    return false;
  }
  const QByteArray& data = read.value();
  // This must come before the transform, since UnscrambleBytes accepts input of any length and
  // padding. Scrambling has no such check: a second "E" scrambles the scrambled bytes again, so
  // the caller has to know the file's state.
  if (!scramble && !HasValidPadding(data)) {
    ReportError(
        kErrInvalidFileFormat,
        QStringLiteral("%1 is not a scrambled settings file (cut short or damaged); it is left as it is.").arg(path),
        kCryptProcedure);
    return false;
  }
  // The full result is built in memory before the write begins, so every earlier return leaves the
  // file untouched.
  const QByteArray out = scramble ? ScrambleBytes(data) : UnscrambleBytes(data);
  if (const Error e = fs::WriteFileAtomic(path, out); !e.ok()) {
    // A folder the user may not write (an installation for all users) keeps the file as it is,
    // and it is read as it is at the next start.
    ReportError(
        kErrPathFileAccess,
        QStringLiteral("The settings file %1 could not be written %2 (%3); it stays as it was.")
            .arg(path, scramble ? QStringLiteral("back scrambled") : QStringLiteral("back unscrambled"), e.description),
        kCryptProcedure);
    return false;
  }
  return true;
}

}  // namespace qv
