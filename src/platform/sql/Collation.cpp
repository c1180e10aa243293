// The language collation; see Collation.h.
#include "platform/sql/Collation.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <cstring>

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

// The connection's request to stop (Connection::Interrupt), which the collations read: a sort
// of a million rows makes about twenty million comparisons inside one step of the engine,
// where the engine itself never looks for an interruption. Once asked to stop, every pair
// compares equal, so the sort runs out within milliseconds; its order no longer matters, as the
// statement then fails at its next step.
bool Stopping(void* context) {
  const auto* c = static_cast<const CollationContext*>(context);
  return c->stopping->load(std::memory_order_relaxed);
}

int Compare(void* stopping, int lengthA, const void* a, int lengthB, const void* b) {
  if (Stopping(stopping)) return 0;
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
// stay valid; it also stops when the connection is asked to.
int CompareNoCase(void* stopping, int lengthA, const void* a, int lengthB, const void* b) {
  if (Stopping(stopping)) return 0;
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

// The value order's keys, compared byte by byte (the shorter first on a common start), as the
// engine's BINARY order compares texts. A number is eleven bytes: its class (0), its value
// rounded to the nearest real as eight bytes that compare as the reals do (the sign bit set
// on positives, every bit turned on negatives, -0 as +0; most significant first), then what
// the rounding took from a whole number beyond 2^53 (signed, biased to 0x8000, two bytes; a
// real has 0x8000), so whole numbers and reals compare exactly as the engine compares them. A
// text is its class (1) followed by its own bytes. Null and blobs are left as they are: the
// engine puts Null first and blobs after every text without asking the collation.
constexpr unsigned char kValueOrderNumber = 0;
constexpr unsigned char kValueOrderText = 1;
constexpr int kValueOrderNumberBytes = 11;

void PutValueOrderNumber(unsigned char* key, double rounded, int remainder) {
  if (rounded == 0) rounded = 0;  // -0 sorts as +0
  std::uint64_t bits = 0;
  std::memcpy(&bits, &rounded, sizeof bits);
  bits = (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
  key[0] = kValueOrderNumber;
  for (int i = 0; i < 8; ++i) key[1 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  const auto biased = static_cast<unsigned>(remainder + 0x8000);
  key[9] = static_cast<unsigned char>(biased >> 8);
  key[10] = static_cast<unsigned char>(biased);
}

void ValueOrderKey(sqlite3_context* context, int, sqlite3_value** argv) {
  sqlite3_value* v = argv[0];
  unsigned char key[kValueOrderNumberBytes];
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 whole = sqlite3_value_int64(v);
      const auto rounded = static_cast<double>(whole);
      // Exact in 128 bits; what rounding takes is at most half the spacing of reals near 2^63.
      const auto remainder = static_cast<int>(static_cast<__int128>(whole) - static_cast<__int128>(rounded));
      PutValueOrderNumber(key, rounded, remainder);
      sqlite3_result_text(context, reinterpret_cast<const char*>(key), kValueOrderNumberBytes, SQLITE_TRANSIENT);
      return;
    }
    case SQLITE_FLOAT:
      PutValueOrderNumber(key, sqlite3_value_double(v), 0);
      sqlite3_result_text(context, reinterpret_cast<const char*>(key), kValueOrderNumberBytes, SQLITE_TRANSIENT);
      return;
    case SQLITE_TEXT: {
      const unsigned char* text = sqlite3_value_text(v);
      const int n = sqlite3_value_bytes(v);
      auto* out = static_cast<char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(n) + 1));
      if (!out) {
        sqlite3_result_error_nomem(context);
        return;
      }
      out[0] = static_cast<char>(kValueOrderText);
      if (n > 0) std::memcpy(out + 1, text, static_cast<size_t>(n));
      sqlite3_result_text(context, out, n + 1, sqlite3_free);
      return;
    }
    default:
      sqlite3_result_value(context, v);
  }
}

// The engine's BINARY order, stopping when the connection is asked to.
int CompareBytes(void* stopping, int lengthA, const void* a, int lengthB, const void* b) {
  if (Stopping(stopping)) return 0;
  const int common = lengthA < lengthB ? lengthA : lengthB;
  const int r = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
  return r != 0 ? r : lengthA - lengthB;
}

}  // namespace

QString ValueOrderTerm(const QString& expression) {
  return QStringLiteral("ValueOrder(") + expression + QStringLiteral(") COLLATE VALUEORDER");
}

QLocale NameSortLocale() {
  const QLocale current;
  return current.language() == QLocale::C ? QLocale(QLocale::English) : current;
}

void RegisterLanguageCollation(sqlite3* db, CollationContext* context) {
  void* flag = context;
  sqlite3_create_collation_v2(db, "LANGUAGE", SQLITE_UTF8, flag, &Compare, nullptr);
  // Most texts of the schema sort by NOCASE (codes, periods): the same order, able to stop.
  sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, flag, &CompareNoCase, nullptr);
  // Values (numbers) sort through a key of their own, so that their sort can stop too.
  sqlite3_create_function_v2(db, "ValueOrder", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             &ValueOrderKey, nullptr, nullptr, nullptr);
  sqlite3_create_collation_v2(db, "VALUEORDER", SQLITE_UTF8, flag, &CompareBytes, nullptr);
}

}  // namespace qv::sql
