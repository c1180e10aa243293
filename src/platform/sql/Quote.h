// Quoting for the rare places where a name or a value must be written into SQL text.
//
// Values normally travel as bound parameters (Connection::Execute/Query). A table or column
// name that comes from data (a language suffix, a user table) cannot be bound: it goes through
// QuoteIdentifier, the one place that makes such a name safe.
#pragma once

#include <QString>
#include <QVariant>

namespace qv::sql {

// "name" with every " doubled and NUL characters removed; usable for tables, columns, schemas.
QString QuoteIdentifier(const QString& name);

// An SQL literal: NULL, a number, 'text' with ' doubled (NUL removed), X'..' for bytes,
// 1/0 for booleans, dates as ISO text.
QString QuoteValue(const QVariant& value);

}  // namespace qv::sql
