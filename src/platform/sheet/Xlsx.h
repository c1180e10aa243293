// Reading and writing the workbook model as .xlsx.
//
// The writer uses libxlsxwriter. It resolves palette indexes to RGB (the library writes no
// palette) and keeps the palette overrides in a custom document property, gives every written
// cell an explicit format (the file's own default font is Calibri 11; ours is Arial 10), writes
// every formula with its computed value, and writes to a temporary name beside the target that
// is renamed into place only when complete.
//
// The reader reads the files the writer makes (libzip + QXmlStreamReader): sheets and chart
// sheets, values, shared and rich strings, formulas with cached values, styles, merges, widths,
// heights, comments, pictures, charts, page setup and the active sheet and cell. Files from
// other programs are read as far as they use the same parts; legacy binary .xls is refused.
#pragma once

#include "platform/sheet/Workbook.h"

#include <QString>

#include <memory>

namespace qv::sheet {

bool WriteXlsx(const Workbook& wb, const QString& path, QString* error = nullptr);
std::unique_ptr<Workbook> ReadXlsx(const QString& path, QString* error = nullptr);

}  // namespace qv::sheet
