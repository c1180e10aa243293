// The sheets browser's lists and documents; see InformationSheets.h.
#include "preferences/InformationSheets.h"

#include <QTextBlock>
#include <iterator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "platform/sql/Connection.h"
#include "platform/sql/Quote.h"
#include "platform/sql/Recordset.h"

namespace qv {

namespace {

// An option number is a position in this array, so the order must hold: 2 reads table CF, labelled
// by CFLabel1 and identified by CFGId.
const InfoSheetOption kOptions[] = {
    {"Indicator", "Indicator", "IndicatorGId"},
    {"GoalLabel3", "GoalLabel3", "GoalLabel3GId"},
    {"CF", "CFLabel1", "CFGId"},
    {"Theme", "ThemeLabel1", "ThemeGId"},
    {"Source", "Source", "SourceGId"},
    {"ConventionLabel3", "ConventionLabel3", "ConventionLabel3GId"},
};

// Table and column names cannot be bound as parameters, so they are quoted into the SQL text.
QString Id(const char* name) { return sql::QuoteIdentifier(QLatin1String(name)); }

QString DocumentOf(const QVariant& v) {
  const QString text = v.isNull() ? QString() : v.toString();
  return HasDocument(text) ? text : QString();
}

}  // namespace

// Gives nullptr outside 0 to 5; otherwise a pointer into the constant array, which the caller must
// not free.
const InfoSheetOption* InfoSheetOptionFor(int option) {
  return option >= 0 && option < static_cast<int>(std::size(kOptions)) ? &kOptions[option] : nullptr;
}

// " null " counts as no document, but "Null values" is one.
bool HasDocument(const QString& info) {
  const QString t = info.trimmed();
  return !t.isEmpty() && t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0;
}

// Appends to `items` without clearing it first. An element without a document is still listed,
// with an empty text.
bool ReadInfoSheetItems(sql::Connection& cn, int option, QList<InfoSheetItem>* items) {
  const InfoSheetOption* o = InfoSheetOptionFor(option);
  if (!o) return false;
  // Label, document and identifier of every element, by label.
  const QString query = QStringLiteral("SELECT %1 AS LST, [Info] AS INFO, %2 AS sGid FROM %3 ORDER BY %1")
                            .arg(Id(o->labelColumn), Id(o->gidColumn), Id(o->table));
  sql::Recordset rs = cn.Query(query);
  if (!rs.IsOpen()) return false;
  for (; !rs.Eof(); rs.MoveNext())
    items->append({rs.Value(2).toString().trimmed(), rs.Value(0).toString(), DocumentOf(rs.Value(1))});
  return true;
}

bool ReadInfoSheet(sql::Connection& cn, int option, const QString& gid, QString* info) {
  const InfoSheetOption* o = InfoSheetOptionFor(option);
  if (!o) return false;
  sql::Recordset rs =
      cn.Query(QStringLiteral("SELECT [Info] FROM %1 WHERE %2 = ?").arg(Id(o->table), Id(o->gidColumn)), {gid});
  // False also when no element has this identifier, leaving `info` untouched; an element without a
  // document gives true and an empty text.
  if (!rs.IsOpen() || rs.Eof()) return false;
  *info = DocumentOf(rs.Value(0));
  return true;
}

// Blank entries are passed over: "", "A", "NULL", "B" gives A, then B on a new page.
QString CombineDocuments(const QStringList& documents) {
  QTextDocument combined;
  QTextCursor cursor(&combined);
  bool first = true;
  for (const QString& doc : documents) {
    if (!HasDocument(doc)) continue;
    // Fresh formats keep the new block from inheriting those of the document before it.
    if (!first) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    // Noted now because inserting the fragment moves the cursor to its end.
    const int start = cursor.position();
    const QTextDocumentFragment fragment =
        Qt::mightBeRichText(doc) ? QTextDocumentFragment::fromHtml(doc) : QTextDocumentFragment::fromPlainText(doc);
    cursor.insertFragment(fragment);
    // Every document after the first starts on a new page; a break after the last one would
    // print an empty last page.
    if (!first) {
      // The break is set after the insertion, on the format the first block then has, so its other
      // properties stay. A second cursor leaves the inserting one at the end.
      QTextCursor head(&combined);
      head.setPosition(start);
      QTextBlockFormat f = head.blockFormat();
      f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      head.setBlockFormat(f);
    }
    first = false;
  }
  // With nothing inserted the result is an empty string, not the HTML frame of an empty document.
  return first ? QString() : combined.toHtml();
}

}  // namespace qv
