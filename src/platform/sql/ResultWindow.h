// A window on a large ordered result: the query runs once, its rows are numbered, and pages of
// rows are read by position whenever they are wanted.
//
//   ResultWindow w(slot.Handle(), "SELECT ... ORDER BY A.AreaID", params, 50);
//   if (!w.IsOpen()) ... w.LastError()
//   w.RowCount();                   // known at once
//   const ResultPage* p = w.PageAt(70000);   // the page holding row 70000 (rows from 0)
//   w.Value(70000, 3);
//
// Opening materialises the result, in its order, into a TEMP table of the connection (rowid =
// position + 1), so any page is one range read on the rowid, as quick at the end as at the
// start; SQLite keeps that table in its temporary file, not in our memory. Only the pages
// read are held, in a page cache of bounded size (least recently used pages go first).
// `Recordset` remains the way to read a small result whole.
//
// A result made in an attached schema (`schema`) that another connection attaches too can be
// read there through a reader (ReaderOn), which reads the same table and never drops it.
//
// The window holds its connection through a handle: when the connection is replaced, the TEMP
// table is gone with it and the window answers as closed instead of reaching a dead handle.
// The statements kept between calls (ReadRowsThrough's and ReadThrough's) are only ever
// finalized once their connection is gone, which SQLite allows after the connection was closed.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

#include "platform/sql/ConnectionSlot.h"
#include "platform/sql/Error.h"

namespace qv::sql {

// One page of rows, row by row, each row `columns` values.
struct ResultPage {
  qint64 firstRow = 0;
  int rows = 0;
  int columns = 0;
  QVector<QVariant> values;

  const QVariant& Value(int row, int column) const { return values[row * columns + column]; }
  qint64 LastRow() const { return firstRow + rows - 1; }
};

class ResultWindow {
 public:
  static constexpr int kDefaultPageSize = 50;
  static constexpr int kDefaultCacheLimit = 256;  // pages

  ResultWindow() = default;
  // Runs `sql` (one SELECT, normally with an ORDER BY) once with the bound values, into a table of
  // `schema` (TEMP when empty).
  ResultWindow(ConnectionHandle connection, const QString& sql, const QVariantList& params = {},
               int pageSize = kDefaultPageSize, const QString& schema = QString());
  ~ResultWindow();
  ResultWindow(const ResultWindow&) = delete;
  ResultWindow& operator=(const ResultWindow&) = delete;

  // True when the query ran and its connection is still the current one.
  bool IsOpen() const;
  // Drops the result's table now, where its connection may be used (the thread of a worker that
  // owns it: a table of a million rows takes a while to free); the window answers as closed
  // after, and its end drops nothing more.
  void DropTable();
  const Error& LastError() const { return error_; }
  // The schema holding the result's table ("temp" for a TEMP table).
  const QString& Schema() const { return schema_; }
  // A window on the same rows through `other`, a connection that attaches the same schema (the
  // table is read there as it was committed); it never drops the table. To be used on the thread
  // that uses `other`, and let go there.
  std::unique_ptr<ResultWindow> ReaderOn(ConnectionHandle other) const;

  qint64 RowCount() const { return rowCount_; }
  int ColumnCount() const { return columns_.size(); }
  QString ColumnName(int column) const { return columns_.value(column); }
  const QStringList& ColumnNames() const { return columns_; }
  int ColumnIndex(const QString& name) const;  // without case; -1 when absent

  int PageSize() const { return pageSize_; }
  qint64 PageCount() const { return pageSize_ > 0 ? (rowCount_ + pageSize_ - 1) / pageSize_ : 0; }

  // The page with index `page` (rows page * PageSize() on), read when not cached; nullptr out of
  // range, after an error (LastError) or once the connection was replaced. The pointer holds
  // until the next call that reads a page or changes the cache.
  const ResultPage* Page(qint64 page);
  // The page holding row `row` (from 0).
  const ResultPage* PageAt(qint64 row) { return row < 0 ? nullptr : Page(row / qMax(1, pageSize_)); }
  // One value; a null QVariant when the row cannot be read.
  QVariant Value(qint64 row, int column);
  // Reads `count` rows from `first` into `out` (row-major), bypassing the cache: for a caller
  // that keeps its own copy of the rows. Returns the number of rows read.
  int ReadRows(qint64 first, int count, QVector<QVariant>& out);
  // Reads `count` rows from `first` through `sql`: a statement over the result's table, which
  // it names "{W}", and its columns, "{0}", "{1}", ... by position, taking the first and last
  // rowid (position + 1) as ?1 and ?2, e.g.
  //   SELECT W.rowid, W.*, N.Name FROM {W} AS W LEFT JOIN Names N ON N.Id = W.{1}
  //   WHERE W.rowid BETWEEN ?1 AND ?2 ORDER BY W.rowid
  // so a block of rows comes with whatever it joins in one statement. The statement is prepared
  // once and kept for the next read of the same text while the connection stays the same.
  // `row` is called with the statement on each row. The rows stepped; -1 after an error
  // (LastError).
  int ReadRowsThrough(const QString& sql, qint64 first, int count, const std::function<void(const Statement&)>& row);
  // Runs `sql` with `key` bound as ?1, e.g. a lookup of one element's texts; the text may name
  // the result's table and columns as above. Kept prepared like ReadRowsThrough's statement (a
  // few texts at once), so a lookup repeated for many keys is parsed once; it may be called
  // from inside ReadRowsThrough's `row`. `row` is called with the statement on each row. The
  // rows stepped; -1 after an error (LastError).
  int ReadThrough(const QString& sql, const QVariant& key, const std::function<void(const Statement&)>& row);
  // The value of `column` in each of `rows` (from 0, any order, scattered), in their order, in
  // one read however many: a null QVariant for a row outside the result. False after an error
  // (LastError), with `out` empty.
  bool ReadColumn(const std::vector<qint64>& rows, int column, QVector<QVariant>& out);

  bool IsCached(qint64 page) const { return cache_.contains(page); }
  int CachedPages() const { return cache_.size(); }
  // Most pages kept at once; 0 keeps every page read.
  void SetCacheLimit(int pages);
  int CacheLimit() const { return cacheLimit_; }
  void ClearCache() { cache_.clear(); }

 private:
  struct Cached {
    ResultPage page;
    quint64 lastUse = 0;
  };
  struct KeptStatement {
    QString sql;  // as the caller gave it
    Statement statement;
    quint64 lastUse = 0;
    bool running = false;
  };
  void Fail(const Error& error);
  void Trim();
  // The kept statement for `sql`, prepared when not kept yet; nullptr after an error, while it
  // is running (a caller inside its rows) or once the connection was replaced (LastError).
  KeptStatement* Kept(const QString& sql);
  // Steps a kept statement whose values are bound, then resets it.
  int StepKept(KeptStatement& kept, const std::function<void(const Statement&)>& row);

  // The table with its schema, quoted for a statement.
  QString Qualified() const;

  ConnectionHandle connection_;
  QString schema_ = QStringLiteral("temp");
  QString table_;  // the table holding the result; empty when nothing was made
  bool owner_ = true;  // drops the table at its end (a reader does not)
  QStringList columns_;
  qint64 rowCount_ = 0;
  int pageSize_ = kDefaultPageSize;
  int cacheLimit_ = kDefaultCacheLimit;
  quint64 useClock_ = 0;
  QHash<qint64, Cached> cache_;
  Error error_;
  // ReadRowsThrough's and ReadThrough's statements, reset between reads; held apart so a
  // running one never moves when another is added.
  std::vector<std::unique_ptr<KeptStatement>> kept_;
};

}  // namespace qv::sql
