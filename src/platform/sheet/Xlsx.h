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
//
// Files are outside input: the reader bounds every row, column, anchor and chart point by the
// sheet's limits, and the whole file by one budget of expanded bytes and of elements made
// (cells, strings, styles, merges, row heights, column widths, chart points, objects), counted
// at every read, so a part read again for a second sheet counts again. A file beyond a limit
// fails with an error that names the limit. Parts are read as they inflate, a block at a time,
// never whole (pictures excepted, each bounded): a text is cut at a cell's 32,767 characters as
// it streams, so a small file whose comment expands to hundreds of megabytes takes the memory
// of one block and one cut text; a tag longer than a megabyte or elements nested more than
// 1,024 deep are faults of the file. A file on disk is read as its parts need it.
//
// Failures come back as an error value: kErrFileNotFound / kErrPermissionDenied /
// kErrPathFileAccess for a file that cannot be opened, read or written, kErrPathNotFound for a
// missing folder, kErrInvalidFileFormat for contents that are not a readable workbook,
// kErrOutOfMemory for a file beyond a limit, and kErrApplication for a workbook the writer
// refuses (no sheets, a sheet or cell the library cannot write).
#pragma once

#include "platform/sheet/Workbook.h"

#include <QString>

#include <functional>
#include <memory>

namespace qv::sheet {

struct XlsxLimits {
  qint64 maxBytes = qint64(512) * 1024 * 1024;  // everything the parts expand to, all reads
  qint64 maxElements = 10'000'000;              // cells, points and the other elements made
  qint64 maxPictureBytes = qint64(64) * 1024 * 1024;  // one picture, which is read whole
};

//
// A write given `stopped` asks it before each row of cells and, while the library assembles and
// zips the file (most of a large file's time, run on a thread of its own), about every 10 ms:
// once it answers true, nothing more is asked, the write ends with kErrCancelled, the target
// stays as it was and nothing is left beside it. An assembly under way then runs to its end on
// its own thread into a file that no longer has a name, and lets go of its memory there.
qv::Error WriteXlsx(const Workbook& wb, const QString& path, const std::function<bool()>& stopped = {});
// The same write, prepared on the calling thread and run later, possibly on another one: the
// active sheet and each sheet's active cell are taken now; running it reads the cells, styles,
// geometry and objects, which must not change until it has run. The results must be current.
std::function<qv::Error()> PrepareXlsxWrite(const Workbook& wb, const QString& path,
                                            std::function<bool()> stopped = {});
qv::Result<std::unique_ptr<Workbook>> ReadXlsx(const QString& path);
// The same from the bytes of a file (no path is set on the workbook).
qv::Result<std::unique_ptr<Workbook>> ReadXlsxData(const QByteArray& data, const XlsxLimits& limits = {});

}  // namespace qv::sheet
