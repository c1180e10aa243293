// Text, list, sound and tooltip helpers.
#include "core/TextHelpers.h"

#include "core/State.h"
#include "platform/sound/SoundPlayer.h"

namespace qv {

// Made on first use, which also registers its reset, so ResetApp empties the list again.
CodeListState& CodeListStateRef() { return OwnedState<CodeListState>(); }

BackgroundSound& BackgroundSoundRef() { return OwnedState<BackgroundSound>(); }
namespace {

const QString kForbidden = QStringLiteral("\\/:*<>|?[]\"");

}  // namespace

QString ReplaceInvalidFileChars(const QString& text) {
  QString out = text;
  // One character replaces one, so the length stays, but different names can meet: "a/b" and "a?b"
  // both become "a_b".
  for (const QChar c : kForbidden) out.replace(c, QLatin1Char('_'));
  return out;
}

bool IsValidFileName(const QString& name) {
  for (const QChar c : kForbidden)
    if (name.contains(c)) return false;
  return true;
}

QString ToProperCase(const QString& text) {
  // The text up to its last character that is not a blank, whatever blanks lead it.
  qsizetype n = text.size();
  while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) --n;
  QString result;
  result.reserve(n);
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    // The test reads the source text, and only a blank starts a word: "new-york CITY" gives
    // "New-york City".
    result += (i == 0 || text.at(i - 1) == QLatin1Char(' ')) ? c.toUpper() : c.toLower();
  }
  return result;
}

void AllowDigitsOnly(short& keyAscii) {
  if (keyAscii != 8 && (keyAscii < 48 || keyAscii > 57)) keyAscii = 0;
}

void AddCodeToList(const QString& code) {
  QString& list = CodeListStateRef().sCodeList;
  // The bars on both sides make the search match whole codes, so "|AFR|" is not found inside
  // "|AFRETH|".
  const QString entry = QLatin1Char('|') + code + QLatin1Char('|');
  if (!list.contains(entry)) list += QLatin1Char(',') + entry;
}

void AddCodesToList(const QString& code) {
  // "AFRETH001" adds itself, then "AFRETH", then "AFR"; a remainder shorter than three characters
  // ends the loop and is not added.
  for (QString c = code; c.size() >= 3; c.chop(3)) AddCodeToList(c);
}

QStringList CodeListCodes() {
  QStringList codes;
  // The list begins with a comma, so the empty first part has to be skipped; mid then takes the
  // bars off each entry.
  for (const QString& entry : CodeListStateRef().sCodeList.split(QLatin1Char(','), Qt::SkipEmptyParts))
    codes << entry.mid(1, entry.size() - 2);
  return codes;
}

QString TrimBlanks(const QString& text) {
  int start = 0, end = int(text.size());
  while (start < end && text.at(start) == QLatin1Char(' ')) ++start;
  while (end > start && text.at(end - 1) == QLatin1Char(' ')) --end;
  return text.mid(start, end - start);
}

void OpenSoundFile() {
  // Does nothing while there is no player yet.
  if (auto* player = BackgroundSoundRef().oSoundPlayer.get()) player->Open(PrefsRef().sSoundFile);
}

QString WithoutAccessKeys(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar c = caption.at(i);
    if (c != QLatin1Char('&')) {
      out += c;
    } else if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
      out += c;  // "&&" is a plain "&"
      // Steps over the second "&" so that it is not read as a mark itself: "&&&File" gives
      // "&File".
      ++i;
    } else if (i + 1 >= caption.size() || caption.at(i + 1).isSpace()) {
      out += c;  // not a mark: nothing follows it to underline
    }
  }
  return out;
}

}  // namespace qv
