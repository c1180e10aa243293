// The gallery's names: which files of the gallery folder are items and how they are listed,
// the kind of an item from its name, the name an item is saved under, and the checks that keep
// every save and delete inside the gallery folder.
//
// An item is a workbook "<presentation name> - <Table|Graph|Map>.xlsx" in the gallery folder;
// its name is all the metadata it has.
#pragma once

#include <QString>

#include <optional>

namespace qv::gallery {

// The list text of a gallery file: its name with every workbook extension removed (".xlsx",
// ".Xlsx", ".XLSX", then ".xls", ".Xls", ".XLS", each case-exact); nothing for a file whose
// lower-cased name holds no ".xls".
std::optional<QString> ListTextOfFile(const QString& fileName);

// The file name of a listed item (its list text and the workbook extension).
QString ItemFileName(const QString& listText);

// "T", "G", "M" or empty from an item's name: the lower-cased name is searched for
// " - table.xls", " - graph.xls", " - map.xls", "table -", "graph -", "map -" in that order and
// the last one found decides.
QString GetPresentationType(const QString& name);

// "Table", "Graph" or "Map" for "T", "G" or "M"; empty otherwise.
QString TypeWord(const QString& presentationType);

// Whether a name typed for a presentation may be saved: not blank, none of
// \ / : * < > | ? [ ] and the double quote, no "..", no control characters.
bool IsAllowedPresentationName(const QString& name);

// The gallery item's path: the folder, the name trimmed (forbidden characters made "_"),
// " - ", the type word and ".xlsx".
QString GalleryFileName(const QString& folder, const QString& name, const QString& presentationType);

// The path of `fileName` directly inside `folder`, when it is one: a plain name (no separator,
// not "." or ".."), whose file lies in the folder itself once links are followed. Empty otherwise.
QString PathInsideFolder(const QString& folder, const QString& fileName);

}  // namespace qv::gallery
