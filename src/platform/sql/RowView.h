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
  // The value as Statement::Value gives it, for the rare value a reader does not take apart.
  QVariant Value(int column) const;

 private:
  const Statement& statement_;
};

}  // namespace qv::sql
