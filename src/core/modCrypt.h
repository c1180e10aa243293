// Scrambling of the settings files.
//
// Both settings files are kept scrambled on disk by a 64-bit block transform with the round
// structure of the Blowfish cipher over fixed tables: there is no key, so this only keeps the
// files from being edited casually; no secret may rely on it. The tables are computed at compile
// time from a fixed seed and are therefore identical in every build, which scrambled files that
// outlive a run depend on.
//
// Padding: scrambling always appends 1..8 bytes, each holding their count, so the output is a
// whole number of blocks and one block longer than the whole blocks of the input.
// A plain settings file starts with the line "[DECRYPTED]" (any case); nothing else tells a plain
// file from a scrambled one.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "platform/error/Error.h"

namespace qv {

inline constexpr char kPlainMarker[] = "[DECRYPTED]";

void ScrambleBlock(std::uint32_t& left, std::uint32_t& right);
void UnscrambleBlock(std::uint32_t& left, std::uint32_t& right);

// Whole-buffer transforms. Unscrambling reads only the whole blocks; the pad count of the last
// one counts when it is 1..8, otherwise the block is kept whole; input shorter than one block is
// taken as that block filled up with zero bytes.
QByteArray ScrambleBytes(const QByteArray& plain);
QByteArray UnscrambleBytes(const QByteArray& scrambled);

// Whether `scrambled` is a whole number of blocks whose last block carries valid padding.
bool HasValidPadding(const QByteArray& scrambled);

// True when the first line of `bytes`, upper-cased, is the marker.
bool StartsWithPlainMarker(const QByteArray& bytes);

// True when the file's first line is the marker; false also for an empty file. A file that
// cannot be opened answers the file-not-found error (53).
Result<bool> IsDecrypted(const QString& path);

// Scrambles ("E") or unscrambles ("D") the file in place; any other mode (case counts) changes
// nothing. The result goes to a unique temporary file beside the file and replaces it by a
// rename, so the file is always either the old or the new content. Unscrambling refuses a file
// that is not a whole number of blocks with valid padding (cut short or damaged) and leaves it
// as it is. Errors go to the error reporter; returns whether the file was transformed.
bool EncryptDecryptFile(const QString& path, const QString& mode);

}  // namespace qv
