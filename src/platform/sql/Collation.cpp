// The language collation; see Collation.h.
#include "platform/sql/Collation.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include "platform/sql/LongWork.h"

namespace qv::sql {

namespace {

// One collator per thread (a collator is not safe to share), made again when the default
// locale changes, e.g. after the user picked another interface language.
const QCollator& Collator() {
  thread_local QCollator collator;
  thread_local QString locale;
  const QLocale current = NameSortLocale();
  if (locale != current.name() || locale.isEmpty()) {
    collator = QCollator(current);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    locale = current.name();
  }
  return collator;
}

// Comparisons between two turns given to the connection's long work: a sort of a million
// names makes about twenty million, each a few microseconds, all inside one step of the engine.
constexpr unsigned kComparesBetweenPolls = 256;

void PollLongWorkNowAndThen(void* db) {
  thread_local unsigned compares = 0;
  if (++compares % kComparesBetweenPolls == 0) LongWork::Poll(static_cast<sqlite3*>(db));
}

int Compare(void* db, int lengthA, const void* a, int lengthB, const void* b) {
  PollLongWorkNowAndThen(db);
  const QString ta = QString::fromUtf8(static_cast<const char*>(a), lengthA);
  const QString tb = QString::fromUtf8(static_cast<const char*>(b), lengthB);
  const int c = Collator().compare(ta, tb);
  if (c != 0) return c < 0 ? -1 : 1;
  // Texts the collator takes as equal still get one fixed order, so results do not vary.
  const int exact = QString::compare(ta, tb);
  return exact < 0 ? -1 : exact > 0 ? 1 : 0;
}

// SQLite's own NOCASE, byte for byte (ASCII letters folded, the first zero byte ends the
// comparison of the common length, then the shorter text first), so indexes built with it
// stay valid; it also gives the long work its turns.
int CompareNoCaseAndPoll(void* db, int lengthA, const void* a, int lengthB, const void* b) {
  PollLongWorkNowAndThen(db);
  const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int{c}; };
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  int n = lengthA < lengthB ? lengthA : lengthB;
  while (n-- > 0 && *x != 0 && fold(*x) == fold(*y)) {
    ++x;
    ++y;
  }
  const int r = n < 0 ? 0 : fold(*x) - fold(*y);
  return r != 0 ? r : lengthA - lengthB;
}

}  // namespace

QLocale NameSortLocale() {
  const QLocale current;
  return current.language() == QLocale::C ? QLocale(QLocale::English) : current;
}

void RegisterLanguageCollation(sqlite3* db) {
  sqlite3_create_collation_v2(db, "LANGUAGE", SQLITE_UTF8, db, &Compare, nullptr);
  // Most texts of the schema sort by NOCASE (codes, periods): the same order, with the turns.
  sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, db, &CompareNoCaseAndPoll, nullptr);
}

}  // namespace qv::sql
