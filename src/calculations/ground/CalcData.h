// The calculation wizard's work table _Data: one row per value the data view shows, by names.
//
// The rows come from the one selection-data statement (core/SelectionData.h) under the data
// view's filter, which travels as row numbers, never as text. The table is emptied and refilled
// as one unit: a failure leaves the previous rows as they were.
//
// At a million values the statement takes seconds, so the wizard reads the rows on the read
// worker (ReadDataRows, on the worker's connection) and writes them here in _Data on the window's
// thread (DataTableWriter, a block at a time between turns of its event loop): _Data stays in
// the working database, written by its own connection alone, where every step reads it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QElapsedTimer>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/sql/Connection.h"
#include "platform/sql/Transaction.h"

namespace qv {
struct DataFilter;
}

namespace qv::sql {
class Connection;
}

namespace qv::calc {

// Empties _Data and fills it from the selection tables and Data under `filter`, in one
// transaction. False on failure, with `error` saying why; _Data is then unchanged.
bool CreateDataTable(sql::Connection& cn, const DataFilter& filter, QString* error = nullptr);

// Rows of _Data handed from the thread that reads them to the one that writes them, in blocks:
// each value is packed by its type (no QVariant or QString per value), so a block of thousands of
// rows is one allocation.
class DataRowBlocks {
 public:
  struct Block {
    QByteArray bytes;
    int rows = 0;
  };
  void Put(Block block);
  // The oldest block not taken yet; false when none waits.
  bool Take(Block* block);
  bool Empty() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Block> blocks_;
};

// Reads the rows _Data takes under `filter` on `cn`, handing them to `blocks` a block at a time.
// `stopped` is asked between rows: once true, the read ends with ErrorCode::Cancelled (as it does
// when the connection is interrupted). `progress` hears the rows read of the rows the open
// database holds at most. A block holds `blockRows` rows (the last one fewer).
sql::Error ReadDataRows(sql::Connection& cn, const DataFilter& filter, DataRowBlocks& blocks,
                        const std::function<bool()>& stopped,
                        const std::function<void(qint64 read, qint64 most)>& progress = {}, int blockRows = 4096);

// Writes rows read by ReadDataRows into _Data on `cn` (the working database's own connection):
// made, it opens a transaction; Write writes what waits, a time at a time, and after EndOfRows
// removes the rows _Data had; Commit keeps it all. Destroyed without Commit, it rolls back: _Data is as it
// was before.
class DataTableWriter {
 public:
  explicit DataTableWriter(sql::Connection& cn);
  ~DataTableWriter();
  DataTableWriter(const DataTableWriter&) = delete;
  DataTableWriter& operator=(const DataTableWriter&) = delete;
  bool IsOpen() const { return open_; }
  // Writes the rows waiting in `blocks` until none is left or `budgetMs` has passed; false on a
  // failure (Error says why), after which only destruction is left.
  bool Write(DataRowBlocks& blocks, int budgetMs);
  // Rows written so far.
  qint64 Written() const { return written_; }
  // No block comes after those waiting: once they are written, Write removes the earlier rows.
  void EndOfRows() { lastBlock_ = true; }
  // True while rows of a block taken are left to write or, after EndOfRows, earlier rows to remove.
  bool Pending() const { return nextRow_ < block_.rows || (lastBlock_ && removedUpTo_ < lastOld_); }
  bool Commit();
  QString Error() const { return error_; }

 private:
  bool WriteRow(const char*& at);
  bool RemoveEarlierRows(const QElapsedTimer& spent, int budgetMs);
  void RestoreCache();
  sql::Connection& cn_;
  QVariant cacheSize_;  // the connection's page cache, set back once the rows are in
  sql::Transaction changes_;
  sql::Statement insert_;
  sql::Statement remove_;
  qint64 lastOld_ = 0;      // the highest row number _Data had
  qint64 removedUpTo_ = 0;  // the rows up to this number are gone
  bool lastBlock_ = false;
  DataRowBlocks::Block block_;
  int nextRow_ = 0;
  qsizetype at_ = 0;
  qint64 written_ = 0;
  bool open_ = false;
  QString error_;
};

// A digest of what decides the rows the data view shows: its filter (rows removed, the most
// recent values), the series it includes (_SelIUSNId not flagged Deleted) and the selected
// areas and periods. _Data holds the view's rows while the digest it was made under is the
// current one.
QByteArray DataViewKey(sql::Connection& cn, const DataFilter& filter);

// The identifiers (SourceGId) of the sources of the open database that share their name with
// another, by SourceNId; empty when no two sources share a name, or when Source cannot be read.
QHash<qint64, QString> NamesakeSourceIds(sql::Connection& cn);

}  // namespace qv::calc
