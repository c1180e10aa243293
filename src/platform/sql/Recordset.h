// The rows of a query, held in memory, with a current-record cursor.
//
// A recordset is always a client-side, disconnected copy: it needs no connection once read,
// copies share their rows (cheaply) and each copy has its own cursor, filter and sort order.
//
//   for (; !rs.Eof(); rs.MoveNext()) use(rs.Value("AreaName"));
//
// Like ADO: an empty recordset is at BOF and EOF at once; an open non-empty one starts at its
// first record; moving past the last record sets EOF, before the first sets BOF. Reading a
// field at BOF or EOF gives Null and LastError() NoCurrentRecord. Field names are matched
// without regard to case; text is compared, filtered and sorted without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

#include "platform/sql/Error.h"

namespace qv::sql {

class Statement;

namespace detail {
struct RecordsetData;
}

// One row of a recordset, as filters and searches see it.
class Record {
 public:
  QVariant Value(int field) const;
  QVariant Value(const QString& field) const;  // Null when the name is unknown
  bool IsNull(int field) const { return Value(field).isNull(); }
  bool IsNull(const QString& field) const { return Value(field).isNull(); }

 private:
  friend class Recordset;
  Record(const detail::RecordsetData* data, int row) : data_(data), row_(row) {}
  const detail::RecordsetData* data_;
  int row_;
};

// Orders two values the way the layer sorts: Null first, then numbers, then text (without
// case), then bytes. Negative, zero or positive.
int CompareValues(const QVariant& a, const QVariant& b);

class Recordset {
 public:
  Recordset();  // not open
  // Builds an open recordset from a list of columns and rows (tests, in-memory tables).
  Recordset(const QStringList& fields, const QList<QVariantList>& rows);
  // Reads every remaining row of a statement; not open when the statement fails.
  static Recordset FromStatement(Statement& statement);
  // A recordset that is not open and carries `error`.
  static Recordset Failed(const Error& error);
  // Over rows already gathered (the layer's own builders).
  explicit Recordset(std::shared_ptr<const detail::RecordsetData> data);

  bool IsOpen() const;
  bool Bof() const { return pos_ < 0 || view_.empty(); }
  bool Eof() const { return pos_ >= static_cast<int>(view_.size()); }
  // Records in the current view (after the filter).
  int RecordCount() const { return static_cast<int>(view_.size()); }
  // 0-based position in the view, -1 at BOF or EOF.
  int AbsolutePosition() const { return Bof() || Eof() ? -1 : pos_; }
  bool SetAbsolutePosition(int position);

  int FieldCount() const;
  QString FieldName(int field) const;
  QStringList FieldNames() const;
  int FieldIndex(const QString& name) const;  // -1 when unknown

  // The current record's value; Null at BOF/EOF, for an unknown field, or for Null.
  QVariant Value(int field) const;
  QVariant Value(const QString& field) const;
  bool IsNull(int field) const { return Value(field).isNull(); }
  bool IsNull(const QString& field) const { return Value(field).isNull(); }
  Record Current() const;

  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrevious();

  // Searches from the current record (or the one after it with skipCurrent) for a record
  // whose field equals `value` (text without case). Found: true and the cursor is there.
  // Not found: false and the cursor is at EOF (forward) or BOF (backward).
  bool Find(const QString& field, const QVariant& value, bool forward = true, bool skipCurrent = false);
  bool Find(const std::function<bool(const Record&)>& match, bool forward = true, bool skipCurrent = false);

  // Keeps only the records that match; the cursor goes to the first of them.
  void SetFilter(const std::function<bool(const Record&)>& keep);
  bool SetFilter(const QString& field, const QVariant& value);  // field equals value
  void ClearFilter();

  // Orders the records by a list like "AreaName, AreaID DESC" (stable; filter kept; cursor to
  // the first record). False with ItemNotFound for an unknown field. An empty text restores
  // the order the rows were read in.
  bool Sort(const QString& order);

  // Every value of one field, in the current view order.
  QVariantList Column(const QString& field) const;

  const Error& LastError() const { return error_; }

 private:
  void Rebuild();
  int RowAt(int position) const { return view_[static_cast<size_t>(position)]; }
  bool Current(int* row) const;

  std::shared_ptr<const detail::RecordsetData> data_;
  std::vector<int> order_;  // every row, in sort order
  std::vector<int> view_;   // rows of order_ that pass the filter
  std::function<bool(const Record&)> filter_;
  int pos_ = 0;
  mutable Error error_;
};

}  // namespace qv::sql
