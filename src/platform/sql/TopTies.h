// The rows that rank first in each group of a result, as a filter on rank() = 1 keeps them,
// found in one pass over the rows with a hash of the groups: no sort, and none of SQLite's window
// machinery (which costs several times the sort itself on a few thousand rows).
#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

struct sqlite3_stmt;

namespace qv::sql {

class Connection;

// Runs `select`, whose columns are: 0 a row id; 1 to `groupKeys` the keys of a row's group;
// then `rankKeys` ranking keys, the first deciding. Appends to `rowIds`, in the order read, the
// ids of each group's rows whose ranking keys all equal the greatest (the rows an ORDER BY of
// the ranking keys descending would put first). Keys compare as COLLATE NOCASE compares texts
// (ASCII letters without case, then the length), a Null below every value. A row with a Null
// group key belongs to no group and is left out; a group whose greatest ranking keys hold a Null
// is left out whole. False on error (the connection's LastError says why).
// `eachRow`, when given, is called at every row stepped, before any of its columns is read (so
// each column's type is still the one stored), the rows numbered from 0 in the order stepped;
// `keptRows`, when given, receives the numbers of the rows whose ids are appended, in the same
// order: a caller can keep what it reads of each row and use only what is kept.
// `keptKeys`, when given, is looked at after `eachRow`: where `eachRow` pointed it at the row's
// group keys then ranking keys as texts (a null `text` for a Null), those are used instead of
// asking the statement for them again; where it left it null, the statement is asked.
struct KeyText {
  const char* text = nullptr;
  int bytes = 0;
};
bool TopTieRowIds(Connection& cn, const QString& select, const QVariantList& params, int groupKeys, int rankKeys,
                  std::vector<qint64>* rowIds, const std::function<void(sqlite3_stmt*)>& eachRow = {},
                  std::vector<int>* keptRows = nullptr, const KeyText* const* keptKeys = nullptr);

}  // namespace qv::sql
