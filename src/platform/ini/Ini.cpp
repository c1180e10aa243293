// Profile files: parsing, lookups without case, in-place writes, the current profile file.
#include "platform/ini/Ini.h"

#include "platform/fs/Fs.h"

namespace qv::ini {

namespace {

// The section name of a header line, or a null string when the line is no header.
QString HeaderName(const QString& line) {
  // The trim comes first, so an indented "[Map]" is still a header, and text after the "]" is
  // ignored. A "[" without a "]" leaves the line an ordinary one. Callers tell the two apart with
  // isNull.
  const QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return {};
  const int close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return {};
  return t.mid(1, close - 1).trimmed();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Outer blanks go before the quotes are looked at, and blanks inside the quotes stay. The size
// check keeps a lone quote character from counting as its own closing quote.
QString Unquote(QString v) {
  v = v.trimmed();
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
    return v.mid(1, v.size() - 2);
  return v;
}

bool HasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

// Empty while no file is current; SetINIFile alone assigns it.
QString g_currentFile;

}  // namespace

Profile Profile::FromBytes(const QByteArray& text) {
  Profile p;
  if (text.isEmpty()) return p;
  const QString s = QString::fromUtf8(text);
  // "a\nb\n" splits into "a", "b" and an empty piece. The piece is dropped and finalEol_ remembers
  // the break, which ToBytes then adds back.
  QStringList lines = s.split(QLatin1Char('\n'));
  p.finalEol_ = s.endsWith(QLatin1Char('\n'));
  if (p.finalEol_) lines.removeLast();
  // The first line decides the line end for the whole profile. The stored lines carry none of
  // their own; ToBytes joins them with this one.
  p.eol_ =
      (!lines.isEmpty() && lines.first().endsWith(QLatin1Char('\r'))) ? QStringLiteral("\r\n") : QStringLiteral("\n");
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  p.lines_ = lines;
  return p;
}

QByteArray Profile::ToBytes() const {
  // finalEol_ starts as true, so without this test an empty profile would be written as a lone
  // line end.
  if (lines_.isEmpty()) return {};
  QString s = lines_.join(eol_);
  if (finalEol_) s += eol_;
  return s.toUtf8();
}

int Profile::FindSection(const QString& section) const {
  const QString want = section.trimmed();
  for (int i = 0; i < lines_.size(); ++i) {
    const QString name = HeaderName(lines_[i]);
    if (!name.isNull() && SameName(name, want)) return i;
  }
  return -1;
}

int Profile::SectionEnd(int header) const {
  int i = header + 1;
  while (i < lines_.size() && HeaderName(lines_[i]).isNull()) ++i;
  return i;
}

int Profile::FindKey(int header, const QString& key) const {
  const QString want = key.trimmed();
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    // The first "=" ends the key: "a=b=c" is key "a" with value "b=c", and Value cuts at the same
    // place. A line without "=" never matches.
    const int eq = lines_[i].indexOf(QLatin1Char('='));
    if (eq >= 0 && SameName(lines_[i].left(eq).trimmed(), want)) return i;
  }
  return -1;
}

bool Profile::HasSection(const QString& section) const { return FindSection(section) >= 0; }

bool Profile::RemoveSection(const QString& section) {
  bool removed = false;
  // Erasing shifts the lines behind it, so the search starts afresh each time. The erased range
  // runs up to the next header and takes the blank separator lines with it.
  for (int h = FindSection(section); h >= 0; h = FindSection(section)) {
    lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
    removed = true;
  }
  return removed;
}

QStringList Profile::Sections() const {
  QStringList out;
  for (const QString& l : lines_) {
    const QString name = HeaderName(l);
    if (name.isNull()) continue;
    bool seen = false;
    for (const QString& o : out) seen = seen || SameName(o, name);
    if (!seen) out << name;
  }
  return out;
}

// Reads only the first section of that name, as Value does. A key that occurs twice is listed
// twice, though Value returns its first entry.
QStringList Profile::Keys(const QString& section) const {
  QStringList out;
  const int h = FindSection(section);
  if (h < 0) return out;
  const int end = SectionEnd(h);
  for (int i = h + 1; i < end; ++i) {
    const int eq = lines_[i].indexOf(QLatin1Char('='));
    if (eq >= 0) out << lines_[i].left(eq).trimmed();
  }
  return out;
}

QString Profile::Value(const QString& section, const QString& key, bool* found) const {
  if (found) *found = false;
  const int h = FindSection(section);
  if (h < 0) return {};
  const int k = FindKey(h, key);
  if (k < 0) return {};
  if (found) *found = true;
  const QString& line = lines_[k];
  return Unquote(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

bool Profile::SetValue(const QString& section, const QString& key, const QString& value) {
  const QString sec = section.trimmed();
  const QString k = key.trimmed();
  // All checks come before the first change, so a refused entry leaves the profile as it was. A
  // line break would split the entry, a "]" would end the section name early and a "=" would end
  // the key early.
  if (sec.isEmpty() || k.isEmpty() || HasLineBreak(sec) || HasLineBreak(k) || HasLineBreak(value) ||
      sec.contains(QLatin1Char(']')) || k.contains(QLatin1Char('=')))
    return false;
  finalEol_ = true;
  int h = FindSection(sec);
  if (h < 0) {
    lines_ << QLatin1Char('[') + sec + QLatin1Char(']') << k + QLatin1Char('=') + value;
    return true;
  }
  const int line = FindKey(h, k);
  if (line >= 0) {
    const QString& old = lines_[line];
    // Keeps the old key spelling but not the blanks around it: "  Zoom = 5" set to 7 becomes
    // "Zoom=7".
    lines_[line] = old.left(old.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
    return true;
  }
  // After the section's last non-blank line, so blank separator lines stay between sections.
  int at = SectionEnd(h);
  while (at > h + 1 && lines_[at - 1].trimmed().isEmpty()) --at;
  // With "[A]", "x=1", a blank line and "[B]", the section ends at index 3 and the blank moves the
  // insertion back to 2, right after "x=1".
  lines_.insert(at, k + QLatin1Char('=') + value);
  return true;
}

QString ReadINI(const Profile& profile, const QString& section, const QString& key) {
  QString v = profile.Value(section, key);
  if (v.size() > kMaxValueLength) {
    int n = kMaxValueLength;
    // The limit counts UTF-16 units. If unit 253 is the first half of a surrogate pair, the cut
    // falls at 253 units instead of 254.
    if (v.at(n - 1).isHighSurrogate()) --n;  // never half a character
    v.truncate(n);
  }
  return v;
}

Result<Profile> ReadProfileFile(const QString& path) {
  if (!fs::FileExists(path)) return Profile();
  Result<QByteArray> data = fs::ReadFile(path);
  // A failed read must not pass for an empty profile as a missing file does, or WriteINI would
  // replace the whole file with a single entry.
  if (!data.ok()) return data.error();
  return Profile::FromBytes(data.value());
}

Error WriteProfileFile(const QString& path, const Profile& profile) {
  return fs::WriteFileAtomic(path, profile.ToBytes());
}

bool SetINIFile(const QString& path) {
  if (!fs::FileExists(path)) return false;
  g_currentFile = fs::ResolvePath(path);
  return true;
}

QString CurrentINIFile() { return g_currentFile; }

QString ReadINI(const QString& section, const QString& key) {
  if (g_currentFile.isEmpty()) return {};
  // The file is parsed anew on each call. An unreadable file gives the same empty text as a
  // missing key, so callers cannot tell them apart.
  const Result<Profile> p = ReadProfileFile(g_currentFile);
  if (!p.ok()) return {};
  return ReadINI(p.value(), section, key);
}

Error WriteINI(const QString& section, const QString& key, const QString& value) {
  if (g_currentFile.isEmpty()) return Error(kErrFileNotFound, QStringLiteral("No profile file is current."));
  Result<Profile> p = ReadProfileFile(g_currentFile);
  if (!p.ok()) return p.error();
  // A refused entry returns before the write, so the file stays untouched.
  if (!p.value().SetValue(section, key, value))
    return Error(kErrInvalidArgument, QStringLiteral("Invalid profile entry [%1] %2.").arg(section, key));
  return WriteProfileFile(g_currentFile, p.value());
}

}  // namespace qv::ini
