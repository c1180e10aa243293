// The metadata lists of the sheets browser and the combining of their documents.
//
// Six lists, by option: 0 indicators, 1 goals, 2 conceptual frameworks, 3 themes, 4 sources,
// 5 conventions. Each element is listed by its label and keyed by its global identifier; its
// document (column Info) is looked up by that identifier, so two elements with the same label
// each show their own document. A document that is Null, empty or the text "NULL" is none.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

namespace sql {
class Connection;
}

struct InfoSheetOption {
  const char* table;
  const char* labelColumn;
  const char* gidColumn;
};

// The option's table and columns; null outside 0 to 5.
const InfoSheetOption* InfoSheetOptionFor(int option);

struct InfoSheetItem {
  QString gid;  // trimmed
  QString label;
  QString info;  // the document; "" when none
};

// The elements of `option`, in label order. False, with what was read so far, when the query
// fails.
bool ReadInfoSheetItems(sql::Connection& cn, int option, QList<InfoSheetItem>* items);

// The document of the element `gid` of `option`; false when no such element is found.
bool ReadInfoSheet(sql::Connection& cn, int option, const QString& gid, QString* info);

// True when `info` is a document (neither empty nor the text "NULL").
bool HasDocument(const QString& info);

// One document of every document in `documents` that is not empty, in their order, each
// after the first starting on a new page; as HTML.
QString CombineDocuments(const QStringList& documents);

}  // namespace qv
