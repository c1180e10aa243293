// The collation that sorts names as the user's language does.
//
// SQLite's own orders (BINARY, NOCASE) compare bytes, so "Côte d'Ivoire" sorts after "Czechia"
// and every accented name falls to the end of a list. Every connection knows the collation
// "LANGUAGE": texts compared by the collator of NameSortLocale, without case. Queries whose
// rows are shown in name order say "ORDER BY <name> COLLATE LANGUAGE"; codes and identifiers
// keep the byte order.
//
// Numbers are compared by the engine itself, which cannot be stopped while it sorts; a sort by
// a value says "ORDER BY ValueOrder(<value>) COLLATE VALUEORDER" (ValueOrderTerm), which orders
// exactly as "ORDER BY <value>" does (Null first, numbers by value, then texts byte by byte,
// then blobs; ties as the engine leaves them) and can be stopped part-way.
#pragma once

#include <QLocale>
#include <QString>

#include <atomic>

struct sqlite3;

namespace qv::sql {

// The locale names sort by: the default one, or English where the environment names none (the
// C locale's collator compares code points, which puts every accented name last). Lists and
// grids that sort in memory use it too, so they agree with the queries.
QLocale NameSortLocale();

// Registers the collation on `db`, NOCASE again in the same order, and the value order (its
// function and collation); each stops comparing once `stopping` is set (the connection was
// asked to stop: Connection::Interrupt), so a sort of any size ends soon after.
// Connection::Open does it for each connection before its first statement.
struct CollationContext {
  sqlite3* db = nullptr;
  const std::atomic<bool>* stopping = nullptr;
};
void RegisterLanguageCollation(sqlite3* db, CollationContext* context);

// The ORDER BY term that sorts by the value `expression` as the engine does, able to stop.
QString ValueOrderTerm(const QString& expression);

}  // namespace qv::sql
