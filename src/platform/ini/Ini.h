// Profile files with the semantics of the Windows profile functions.
//
// A profile is lines of "[section]" headers and "key=value" entries. Section and key names
// match without regard to case and with surrounding blanks ignored; the first match wins when
// a name occurs twice. Values come back trimmed, and a value enclosed in a matching pair of
// single or double quotes loses them. A write replaces the value of an existing key in place
// (its line keeps its position and its key spelling), adds a missing key at the end of its
// section and a missing section at the end of the file; every other line, comments and unknown
// keys included, stays as it was, in its order. Line ends of the file are kept (CRLF or LF).
//
// `Profile` is the in-memory form; `SetINIFile`/`ReadINI`/`WriteINI` keep one current profile
// file for the process and read or write the file on every call, with no cache.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/error/Error.h"

namespace qv::ini {

// A read through ReadINI returns at most this many characters of a value.
inline constexpr int kMaxValueLength = 254;

class Profile {
 public:
  Profile() = default;
  // Parses UTF-8 text; any bytes are accepted (a line that is neither a header nor an entry
  // is kept and otherwise ignored).
  static Profile FromBytes(const QByteArray& text);
  QByteArray ToBytes() const;

  // The whole value (trimmed, quotes removed); `found` tells whether the key exists.
  QString Value(const QString& section, const QString& key, bool* found = nullptr) const;
  // Sets the value in place, or adds the key / section. Returns false for a section, key or
  // value that cannot be written as one profile line (empty name, line break, "]" in a
  // section name, "=" in a key).
  bool SetValue(const QString& section, const QString& key, const QString& value);

  // Removes every occurrence of the section with its entries; false when there was none.
  bool RemoveSection(const QString& section);

  bool HasSection(const QString& section) const;
  QStringList Sections() const;                    // in file order, first spelling
  QStringList Keys(const QString& section) const;  // in file order
  const QStringList& Lines() const { return lines_; }

 private:
  int FindSection(const QString& section) const;      // index of the header line, or -1
  int SectionEnd(int header) const;                   // index after the section's last line
  int FindKey(int header, const QString& key) const;  // index of the entry line, or -1

  QStringList lines_;
  QString eol_ = QStringLiteral("\r\n");
  bool finalEol_ = true;
};

// Reads a value the way the profile read does: trimmed, at most kMaxValueLength characters,
// the empty text when the section or key is missing.
QString ReadINI(const Profile& profile, const QString& section, const QString& key);

// One process-wide current profile file, empty at start.
// Makes `path` current when a file of that name exists (names resolved without case);
// otherwise the current file stays as it was. Returns whether `path` became current.
bool SetINIFile(const QString& path);
QString CurrentINIFile();

// Reads from the current file; the empty text when there is none or the key is missing.
QString ReadINI(const QString& section, const QString& key);
// Writes into the current file (creating it when it vanished), through a temporary file and a
// rename. Fails with 53 when there is no current file, 5 for an entry that cannot be written,
// else with the error of the read or write.
Error WriteINI(const QString& section, const QString& key, const QString& value);

// The same on a named file. A missing file reads as empty; a write creates it. Failures are
// those of fs::ReadFile and fs::WriteFileAtomic.
Result<Profile> ReadProfileFile(const QString& path);
Error WriteProfileFile(const QString& path, const Profile& profile);

}  // namespace qv::ini
