/*
 * Holds a query's result in memory, column by column, and lets a caller walk, search, filter and
 * sort it without touching the loaded values. Rows are reached through two index lists: order_ has
 * every row in sort order, and view_ has those of order_ that pass the filter. The position pos_
 * counts in view_, from -1 (before the first) to the record count (after the last). Sort and the
 * filter calls end in Rebuild, which makes view_ anew and returns to its start. Failures are
 * mostly kept in error_ rather than thrown.
 */
#include "platform/sql/Recordset.h"

#include <algorithm>
#include <numeric>

#include "platform/sql/Connection.h"
#include "platform/sql/RecordsetData.h"

namespace qv::sql {

namespace {

const QVariant kNull;

Error NoCurrentRecord() {
  return {ErrorCode::NoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted."};
}

Error ItemNotFound() {
  return {ErrorCode::ItemNotFound,
          "Item cannot be found in the collection corresponding to the requested name or ordinal."};
}

// Bool counts as a number, so true sorts and compares as 1.
bool IsNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
  }
}

// Null is tested first, so a null that carries a type still ranks 0. Whatever is neither number
// nor bytes, dates included, ranks 2 and is compared as text.
int Rank(const QVariant& v) {
  if (v.isNull()) return 0;
  if (IsNumber(v)) return 1;
  if (v.typeId() == QMetaType::QByteArray) return 3;
  return 2;
}

int CompareNumbers(const QVariant& a, const QVariant& b) {
  const bool ai = a.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float;
  const bool bi = b.typeId() != QMetaType::Double && b.typeId() != QMetaType::Float;
  // Two integers are compared as 64-bit integers because a double is exact only up to 2^53:
  // 9007199254740993 and 9007199254740992 would come out equal as doubles.
  if (ai && bi) {
    const qlonglong x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double x = a.toDouble(), y = b.toDouble();
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Equality as a search sees it: a number and a text that reads as that number are equal.
bool ValuesEqual(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  // Only a number against a text gets here; bytes are left to CompareValues, where the differing
  // rank makes them unequal. The text " 7.0 " equals 7, while "abc" does not parse and equals no
  // number.
  if (IsNumber(a) != IsNumber(b) && Rank(a) != 3 && Rank(b) != 3) {
    bool ok = false;
    const double text = (IsNumber(a) ? b : a).toString().trimmed().toDouble(&ok);
    return ok && text == (IsNumber(a) ? a : b).toDouble();
  }
  return CompareValues(a, b) == 0;
}

}  // namespace

// Orders first by rank, then within it: null, numbers, text, bytes. Unlike ValuesEqual it never
// reads a text as a number, so 10 sorts before the text "9". Text that differs only in case
// compares as 0, which also makes it a match for Find and SetFilter.
int CompareValues(const QVariant& a, const QVariant& b) {
  const int ra = Rank(a), rb = Rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0: return 0;
    case 1: return CompareNumbers(a, b);
    case 3: {
      const QByteArray x = a.toByteArray(), y = b.toByteArray();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: {
      const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}

// --- Record ---------------------------------------------------------------------------------

QVariant Record::Value(int field) const {
  if (!data_ || field < 0 || field >= data_->columns()) return kNull;
  return data_->at(row_, field);
}

// An unknown name gives a negative index, which the overload above turns into a null.
QVariant Record::Value(const QString& field) const { return data_ ? Value(data_->IndexOf(field)) : kNull; }

// --- Recordset ------------------------------------------------------------------------------

Recordset::Recordset() = default;

// SetNames comes first, since the loop then indexes the columns. A row shorter than `fields` is
// filled up with nulls and values beyond the last field are left out, so each column ends with one
// value per row.
Recordset::Recordset(const QStringList& fields, const QList<QVariantList>& rows) {
  auto data = std::make_shared<detail::RecordsetData>();
  data->SetNames(fields);
  for (int c = 0; c < fields.size(); ++c) {
    detail::ValueList& values = data->data[static_cast<size_t>(c)].values;
    for (const QVariantList& row : rows) values.append(c < row.size() ? row[c] : QVariant());
  }
  data->rows = static_cast<int>(rows.size());
  data_ = std::move(data);
  Rebuild();
}

Recordset::Recordset(std::shared_ptr<const detail::RecordsetData> data) : data_(std::move(data)) { Rebuild(); }

Recordset Recordset::Failed(const Error& error) {
  Recordset rs;
  rs.error_ = error;
  return rs;
}

// The data is attached only after the whole statement has been read. On failure the recordset
// carries the error and stays closed, with none of the rows read so far.
Recordset Recordset::FromStatement(Statement& statement) {
  Recordset rs;
  if (!statement.IsValid()) {
    rs.error_ = statement.LastError();
    return rs;
  }
  auto data = std::make_shared<detail::RecordsetData>();
  const int columns = statement.ColumnCount();
  QStringList names;
  for (int c = 0; c < columns; ++c) names << statement.ColumnName(c);
  data->SetNames(names);
  while (statement.Next()) {
    for (int c = 0; c < columns; ++c) data->data[static_cast<size_t>(c)].values.append(statement.Value(c));
    ++data->rows;
  }
  // Next() returns false at the end and on an error alike; only LastError tells them apart.
  if (!statement.LastError().ok()) {
    rs.error_ = statement.LastError();
    return rs;
  }
  rs.data_ = std::move(data);
  rs.Rebuild();
  return rs;
}

bool Recordset::IsOpen() const { return data_ != nullptr; }

void Recordset::Rebuild() {
  // The load order is set up only when the row count does not match, so an earlier Sort survives a
  // change of filter. With order_ {2,0,3,1} and a filter keeping rows 0 and 3, view_ becomes
  // {0,3}.
  if (order_.size() != static_cast<size_t>(data_ ? data_->rows : 0)) {
    order_.resize(static_cast<size_t>(data_ ? data_->rows : 0));
    std::iota(order_.begin(), order_.end(), 0);
  }
  view_.clear();
  view_.reserve(order_.size());
  for (int row : order_) {
    if (!filter_ || filter_(Record(data_.get(), row))) view_.push_back(row);
  }
  pos_ = 0;
}

bool Recordset::SetAbsolutePosition(int position) {
  if (position < 0 || position >= RecordCount()) {
    error_ = NoCurrentRecord();
    return false;
  }
  pos_ = position;
  return true;
}

int Recordset::FieldCount() const { return data_ ? data_->columns() : 0; }

QString Recordset::FieldName(int field) const {
  return data_ && field >= 0 && field < data_->columns() ? data_->names[field] : QString();
}

QStringList Recordset::FieldNames() const { return data_ ? data_->names : QStringList(); }

int Recordset::FieldIndex(const QString& name) const { return data_ ? data_->IndexOf(name) : -1; }

// Maps the position to a row of the data. `row` is left untouched on failure, so callers must
// check the result before using it.
bool Recordset::Current(int* row) const {
  if (Bof() || Eof()) {
    error_ = NoCurrentRecord();
    return false;
  }
  *row = RowAt(pos_);
  return true;
}

QVariant Recordset::Value(int field) const {
  int row = 0;
  if (!Current(&row)) return kNull;
  if (field < 0 || field >= data_->columns()) {
    error_ = ItemNotFound();
    return kNull;
  }
  return data_->at(row, field);
}

// The name is checked before the position: an unknown field gives ItemNotFound even when there is
// no current record.
QVariant Recordset::Value(const QString& field) const {
  const int index = FieldIndex(field);
  if (index < 0) {
    error_ = ItemNotFound();
    return kNull;
  }
  return Value(index);
}

// The Record gets a plain pointer to the data and takes no share in owning it, so it must not
// outlive the data.
Record Recordset::Current() const {
  int row = 0;
  if (!Current(&row)) return Record(nullptr, 0);
  return Record(data_.get(), row);
}

void Recordset::MoveFirst() { pos_ = 0; }
void Recordset::MoveLast() { pos_ = view_.empty() ? 0 : RecordCount() - 1; }

void Recordset::MoveNext() {
  if (Eof()) {
    error_ = NoCurrentRecord();
    return;
  }
  ++pos_;
}

// From the first record this still succeeds and leaves the position at -1; only the next call
// fails. From after the end it goes to the last record.
void Recordset::MovePrevious() {
  if (pos_ < 0 || view_.empty()) {
    error_ = NoCurrentRecord();
    return;
  }
  --pos_;
}

bool Recordset::Find(const QString& field, const QVariant& value, bool forward, bool skipCurrent) {
  const int index = FieldIndex(field);
  if (index < 0) {
    error_ = ItemNotFound();
    return false;
  }
  // Capturing by reference is enough here, as the predicate is used only during this call.
  return Find([&](const Record& r) { return ValuesEqual(r.Value(index), value); }, forward, skipCurrent);
}

// A search that finds nothing moves the position off the records, to the count going forward or to
// -1 going backward, and sets no error.
bool Recordset::Find(const std::function<bool(const Record&)>& match, bool forward, bool skipCurrent) {
  const int count = RecordCount();
  const int step = forward ? 1 : -1;
  int p = std::clamp(pos_, -1, count);
  // Off either end there is no current record to test, so the search steps on first: from -1
  // forward it starts at 0. With 5 records at position 4, skipping the current one starts at 5 and
  // ends at once.
  if (skipCurrent || p < 0 || p >= count) p += step;
  for (; p >= 0 && p < count; p += step) {
    if (match(Record(data_.get(), RowAt(p)))) {
      pos_ = p;
      return true;
    }
  }
  pos_ = forward ? count : -1;
  return false;
}

void Recordset::SetFilter(const std::function<bool(const Record&)>& keep) {
  filter_ = keep;
  Rebuild();
}

bool Recordset::SetFilter(const QString& field, const QVariant& value) {
  const int index = FieldIndex(field);
  if (index < 0) {
    error_ = ItemNotFound();
    return false;
  }
  // Index and value are captured by copy because the filter is kept and called again at each
  // Rebuild, long after this call.
  SetFilter([index, value](const Record& r) { return ValuesEqual(r.Value(index), value); });
  return true;
}

void Recordset::ClearFilter() {
  filter_ = nullptr;
  Rebuild();
}

// Takes a list such as "Name DESC, [Order Date]", the first key weighing most. A name that is not
// found returns false before order_ is changed, so the present sort, view and position stay.
bool Recordset::Sort(const QString& order) {
  struct Key {
    int field;
    bool descending;
  };
  std::vector<Key> keys;
  for (const QString& part : order.split(',', Qt::SkipEmptyParts)) {
    QStringList words = part.trimmed().split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    bool descending = false;
    // The direction is taken off only when another word precedes it, so a field named just "Desc"
    // can still be a key.
    if (words.size() > 1 && (words.last().compare("DESC", Qt::CaseInsensitive) == 0 ||
                             words.last().compare("ASC", Qt::CaseInsensitive) == 0)) {
      descending = words.takeLast().compare("DESC", Qt::CaseInsensitive) == 0;
    }
    QString name = words.join(' ');
    if (name.startsWith('[') && name.endsWith(']')) name = name.mid(1, name.size() - 2);
    const int index = FieldIndex(name);
    if (index < 0) {
      error_ = ItemNotFound();
      return false;
    }
    keys.push_back({index, descending});
  }
  // Each sort starts from the load order, not from the sort before; an empty list therefore
  // restores the load order.
  std::iota(order_.begin(), order_.end(), 0);
  if (!keys.empty()) {
    const detail::RecordsetData* d = data_.get();
    // Stable, so rows equal on every key keep their load order, under DESC too. Nulls come first
    // ascending and last descending.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      for (const Key& k : keys) {
        const int c = CompareValues(d->at(a, k.field), d->at(b, k.field));
        if (c != 0) return k.descending ? c > 0 : c < 0;
      }
      return false;
    });
  }
  Rebuild();
  return true;
}

// Follows view_, so the values come filtered and sorted, and the position does not move. An
// unknown field gives an empty list without setting an error.
QVariantList Recordset::Column(const QString& field) const {
  QVariantList out;
  const int index = FieldIndex(field);
  if (index < 0) return out;
  out.reserve(RecordCount());
  for (int row : view_) out << data_->at(row, index);
  return out;
}

}  // namespace qv::sql
