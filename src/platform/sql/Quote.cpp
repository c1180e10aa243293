/*
 * Writes names and values as SQL text, doubling the quote character that delimits them. QuoteValue
 * picks the literal's form by the variant's type; dates come back through it as strings and end in
 * the text branch.
 */
#include "platform/sql/Quote.h"

#include <QDate>
#include <QDateTime>

namespace qv::sql {

QString QuoteIdentifier(const QString& name) {
  QString clean = name;
  clean.remove(QChar(0));
  // Doubled before the outer quotes are added, so those stay single: a"b becomes "a""b".
  clean.replace('"', "\"\"");
  return '"' + clean + '"';
}

QString QuoteValue(const QVariant& value) {
  if (value.isNull()) return "NULL";
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? "1" : "0";
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return QString::number(value.toLongLong());
    case QMetaType::Double:
    // 17 significant digits read back as the same double: 0.1 is written as 0.10000000000000001.
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return "X'" + QString::fromLatin1(value.toByteArray().toHex()) + "'";
    case QMetaType::QDateTime: return QuoteValue(value.toDateTime().toString("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return QuoteValue(value.toDate().toString("yyyy-MM-dd"));
    default: {
      QString text = value.toString();
      text.remove(QChar(0));
      text.replace('\'', "''");
      return '\'' + text + '\'';
    }
  }
}

}  // namespace qv::sql
