// The current row of a statement read column by column without a QVariant or a QString made
// for each value: for readers that build their own texts from many rows at once.
//
//   Statement st = cn.Prepare("SELECT AreaID, AreaNId FROM Area");
//   while (st.Next()) {
//     const RowView row(st);
//     if (row.TypeOf(0) == RowView::Type::Text) text.append(...row.Utf8(0)...);
//     const qint64 nid = row.Int64(1);
//   }
#pragma once

#include <QByteArrayView>
#include <QVariant>

namespace qv::sql {

class Statement;

class RowView {
 public:
  enum class Type { Null, Integer, Float, Text, Blob };

  explicit RowView(const Statement& statement);

  Type TypeOf(int column) const;
  qint64 Int64(int column) const;
  double Double(int column) const;
  // A text's (or blob's) bytes, UTF-8 for a text; valid until the statement steps again.
  QByteArrayView Utf8(int column) const;
  // The same bytes read through the column's value: the statement is asked once, where Utf8
  // asks it for the text and then for its size, through its checks twice. For readers of many
  // texts a row.
  QByteArrayView Utf8Value(int column) const;
  // The value as Statement::Value gives it, for the rare value a reader does not take apart.
  QVariant Value(int column) const;

  // A column's type and, for a number, the number, in one read of the column (TypeOf and then
  // Int64 or Double read it twice): for readers that take every column of many rows. Valid
  // in the thread that steps the statement, like everything here.
  struct Number {
    Type type = Type::Null;
    qint64 whole = 0;  // an Integer's value
    double real = 0;   // a Float's value
  };
  Number NumberOf(int column) const;

 private:
  const Statement& statement_;
};

}  // namespace qv::sql
