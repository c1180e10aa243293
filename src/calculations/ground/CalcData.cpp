#include "calculations/ground/CalcData.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <cstring>

#include "core/SelectionData.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/Transaction.h"

namespace qv::calc {

bool CreateDataTable(sql::Connection& cn, const DataFilter& filter, QString* error) {
  sql::Transaction changes(cn);
  const SelectionStatement insert = DataTableInsert(filter);
  const bool ok = changes.IsOpen() && cn.Execute(QStringLiteral("DELETE FROM _Data")) &&
                  cn.Execute(insert.sql, insert.bindings) && changes.Commit();
  if (!ok && error) *error = cn.LastError().description;
  return ok;
}

namespace {

// How a value is packed in a block: its type, then 8 bytes of number, or a length and the bytes.
enum PackedType : char { kNull, kInteger, kReal, kText, kBlob };

void PackValue(sqlite3_stmt* row, int column, QByteArray& out) {
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(row, column);
      out.append(kInteger).append(reinterpret_cast<const char*>(&v), sizeof v);
      break;
    }
    case SQLITE_FLOAT: {
      const double v = sqlite3_column_double(row, column);
      out.append(kReal).append(reinterpret_cast<const char*>(&v), sizeof v);
      break;
    }
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const bool text = sqlite3_column_type(row, column) == SQLITE_TEXT;
      const void* bytes =
          text ? static_cast<const void*>(sqlite3_column_text(row, column)) : sqlite3_column_blob(row, column);
      const qint32 size = sqlite3_column_bytes(row, column);
      out.append(text ? kText : kBlob).append(reinterpret_cast<const char*>(&size), sizeof size);
      if (size > 0) out.append(static_cast<const char*>(bytes), size);
      break;
    }
    default: out.append(kNull); break;
  }
}

template <typename T>
T Unpack(const char*& at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  at += sizeof v;
  return v;
}

}  // namespace

void DataRowBlocks::Put(Block block) {
  std::lock_guard<std::mutex> lock(mutex_);
  blocks_.push_back(std::move(block));
}

bool DataRowBlocks::Take(Block* block) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (blocks_.empty()) return false;
  *block = std::move(blocks_.front());
  blocks_.pop_front();
  return true;
}

bool DataRowBlocks::Empty() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return blocks_.empty();
}

sql::Error ReadDataRows(sql::Connection& cn, const DataFilter& filter, DataRowBlocks& blocks,
                        const std::function<bool()>& stopped,
                        const std::function<void(qint64 read, qint64 most)>& progress, int blockRows) {
  const auto cancelled = [] { return sql::Error(sql::ErrorCode::Cancelled, QStringLiteral("the work was stopped")); };
  // The bar's end: no selection gives more rows than Data holds.
  const qint64 most = qMax<qint64>(1, cn.Scalar(QStringLiteral("SELECT max(rowid) FROM Data")).toLongLong());
  const SelectionStatement select = SelectionDataQuery(SelectionDataQuery::kDataTableFields).Filter(filter).Statement();
  sql::Statement rows = cn.Prepare(select.sql);
  if (!rows.IsValid() || !rows.BindAll(select.bindings)) return rows.IsValid() ? rows.LastError() : cn.LastError();
  const int columns = rows.ColumnCount();
  DataRowBlocks::Block block;
  qint64 read = 0;
  while (rows.Next()) {
    for (int c = 0; c < columns; ++c) PackValue(rows.Handle(), c, block.bytes);
    ++read;
    if (++block.rows >= blockRows) {
      blocks.Put(std::move(block));
      block = {};
      if (progress) progress(read, most);
    }
    if (stopped && stopped()) return cancelled();
  }
  if (!rows.LastError().ok()) return rows.LastError();
  if (block.rows > 0) blocks.Put(std::move(block));
  if (progress) progress(read, read);
  return {};
}

DataTableWriter::DataTableWriter(sql::Connection& cn) : cn_(cn), changes_(cn) {
  // A small page cache while the rows go in: the engine writes the pages as they fill, a few at a
  // time, instead of all those the cache holds at the commit.
  cacheSize_ = cn_.Scalar(QStringLiteral("PRAGMA main.cache_size"));
  if (cacheSize_.isValid()) (void)cn_.Execute(QStringLiteral("PRAGMA main.cache_size = -2048"));
  // The rows there go first, a range of them at a time in Write: emptied in one statement, a
  // table of a million rows would hold the window's thread a fifth of a second.
  open_ = changes_.IsOpen();
  if (open_) {
    const QVariant last = cn_.Scalar(QStringLiteral("SELECT max(rowid) FROM _Data"));
    open_ = cn_.LastError().ok();
    lastOld_ = last.toLongLong();
  }
  if (open_) {
    remove_ = cn_.Prepare(QStringLiteral("DELETE FROM _Data WHERE rowid > ? AND rowid <= ?"));
    open_ = remove_.IsValid();
  }
  if (open_) {
    insert_ = cn_.Prepare(QStringLiteral("INSERT INTO _Data (") + SelectionDataQuery::kDataTableColumns +
                          QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    open_ = insert_.IsValid();
  }
  if (!open_) error_ = cn_.LastError().description;
}

bool DataTableWriter::WriteRow(const char*& at) {
  sqlite3_stmt* st = insert_.Handle();
  const int columns = sqlite3_bind_parameter_count(st);
  int rc = SQLITE_OK;
  for (int c = 1; c <= columns && rc == SQLITE_OK; ++c) {
    switch (*at++) {
      case kInteger: rc = sqlite3_bind_int64(st, c, Unpack<sqlite3_int64>(at)); break;
      case kReal: rc = sqlite3_bind_double(st, c, Unpack<double>(at)); break;
      case kText:
      case kBlob: {
        const bool text = at[-1] == kText;
        const qint32 size = Unpack<qint32>(at);
        // The block outlives the step: its bytes are bound where they stand.
        rc = text ? sqlite3_bind_text(st, c, at, size, SQLITE_STATIC)
                  : sqlite3_bind_blob(st, c, at, size, SQLITE_STATIC);
        at += size;
        break;
      }
      default: rc = sqlite3_bind_null(st, c); break;
    }
  }
  if (rc == SQLITE_OK && insert_.Execute()) {
    insert_.Reset();
    ++written_;
    return true;
  }
  error_ = rc == SQLITE_OK ? insert_.LastError().description : QString::fromUtf8(sqlite3_errstr(rc));
  return false;
}

bool DataTableWriter::Write(DataRowBlocks& blocks, int budgetMs) {
  if (!open_) return false;
  QElapsedTimer spent;
  spent.start();
  for (;;) {
    if (nextRow_ >= block_.rows) {
      if (!blocks.Take(&block_)) return !lastBlock_ || RemoveEarlierRows(spent, budgetMs);
      nextRow_ = 0;
      at_ = 0;
    }
    const char* at = block_.bytes.constData() + at_;
    // Rows go in runs between looks at the clock.
    for (int run = 0; run < 256 && nextRow_ < block_.rows; ++run, ++nextRow_) {
      if (!WriteRow(at)) {
        open_ = false;
        return false;
      }
    }
    at_ = at - block_.bytes.constData();
    if (spent.elapsed() >= budgetMs) return true;
  }
}

bool DataTableWriter::RemoveEarlierRows(const QElapsedTimer& spent, int budgetMs) {
  // The new rows are numbered after the earlier ones, which go once every new one is in: a stop
  // while the rows are read (most of the work) has only those written to undo.
  constexpr qint64 kRemoveRange = 4096;
  while (removedUpTo_ < lastOld_) {
    const qint64 to = qMin(lastOld_, removedUpTo_ + kRemoveRange);
    if (!remove_.Bind(1, removedUpTo_) || !remove_.Bind(2, to) || !remove_.Execute()) {
      error_ = remove_.LastError().description;
      open_ = false;
      return false;
    }
    remove_.Reset();
    removedUpTo_ = to;
    if (spent.elapsed() >= budgetMs) return true;
  }
  return true;
}

DataTableWriter::~DataTableWriter() {
  insert_ = sql::Statement();
  remove_ = sql::Statement();
  changes_.Rollback();
  RestoreCache();
}

void DataTableWriter::RestoreCache() {
  if (!cacheSize_.isValid()) return;
  (void)cn_.Execute(QStringLiteral("PRAGMA main.cache_size = %1").arg(cacheSize_.toLongLong()));
  cacheSize_ = QVariant();
}

bool DataTableWriter::Commit() {
  if (!open_) return false;
  open_ = false;
  insert_ = sql::Statement();
  remove_ = sql::Statement();
  const bool kept = changes_.Commit();
  if (!kept) error_ = cn_.LastError().description;
  RestoreCache();
  return kept;
}

QByteArray DataViewKey(sql::Connection& cn, const DataFilter& filter) {
  QCryptographicHash digest(QCryptographicHash::Sha1);
  // The row numbers as they lie in memory, in one piece: the most recent rows of a million values
  // are a million numbers, which the window's thread digests in milliseconds this way.
  for (const QList<qint64>* rows : {&filter.removedRows, &filter.mostRecentRows}) {
    digest.addData(QByteArrayView("|"));
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(rows->constData()),
                                  static_cast<qsizetype>(rows->size() * sizeof(qint64))));
  }
  for (const char* sql : {"SELECT IUSNId, SourceNId FROM _SelIUSNId WHERE Deleted = 0 ORDER BY IUSNId, SourceNId",
                          "SELECT AreaNId, 0 FROM _SelArea ORDER BY AreaNId",
                          "SELECT TimePeriodNId, 0 FROM _SelTimePeriod ORDER BY TimePeriodNId"}) {
    digest.addData(QByteArrayView("|"));
    sql::Recordset rs = cn.Query(QLatin1String(sql));
    // A selection that cannot be read gives a digest of its own, so _Data is made again.
    if (!rs.IsOpen()) digest.addData(QByteArrayView("?"));
    for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
      digest.addData(QStringLiteral("%1/%2,").arg(rs.Value(0).toLongLong()).arg(rs.Value(1).toLongLong()).toLatin1());
  }
  return digest.result();
}

QHash<qint64, QString> NamesakeSourceIds(sql::Connection& cn) {
  QHash<qint64, QString> ids;
  sql::Recordset rs = cn.Query(QStringLiteral(
      "SELECT SourceNId, SourceGId FROM Source WHERE Source IN (SELECT Source FROM Source GROUP BY Source HAVING "
      "COUNT(*) > 1)"));
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) ids.insert(rs.Value(0).toLongLong(), rs.Value(1).toString());
  return ids;
}

}  // namespace qv::calc
