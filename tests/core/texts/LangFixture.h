// Small language databases written by a test, in the shape the loader reads.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"

namespace qv::test {

// Writes <folder>/<fileName> with one LangMaster row (skipped when langCode is empty) and a
// Strings table with the given text columns; each row is key, texts..., product.
inline bool MakeLanguageDb(const QString& path, const QString& langId, const QString& langCode, int charset, int locale,
                           const QStringList& columns, const QList<QVariantList>& rows) {
  auto cn = sql::Connection::Open(path, sql::Connection::Mode::Create);
  if (!cn || !cn->IsOpen()) return false;
  cn->Begin();  // one commit for the whole file
  QString cols;
  for (const QString& c : columns) cols += sql::QuoteIdentifier(c) + QStringLiteral(" TEXT COLLATE NOCASE, ");
  bool ok = cn->ExecuteScript(
      QStringLiteral(
          "CREATE TABLE LangMaster (LangID TEXT COLLATE NOCASE NOT NULL, LangCode TEXT COLLATE NOCASE NOT NULL,"
          " FontCharset INTEGER, Locale INTEGER, FontName TEXT COLLATE NOCASE, FontSize INTEGER);"
          "CREATE TABLE Strings (VariableName TEXT COLLATE NOCASE NOT NULL, %1 ModuleID TEXT COLLATE NOCASE,"
          " QuorvelProduct TEXT COLLATE NOCASE);")
          .arg(cols));
  if (!langCode.isEmpty())
    ok = ok && cn->Execute(QStringLiteral("INSERT INTO LangMaster VALUES (?, ?, ?, ?, 'Arial', 9)"),
                           {langId, langCode, charset, locale});
  for (const QVariantList& row : rows) {
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
    QVariantList values = row;
    const QVariant product = values.takeLast();
    values << QStringLiteral("test") << product;
    ok = ok && cn->Execute(QStringLiteral("INSERT INTO Strings VALUES (?, %1, ?, ?)").arg(marks.join(", ")), values);
  }
  return cn->Commit() && ok;
}

}  // namespace qv::test
