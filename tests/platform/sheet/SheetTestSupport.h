// Helpers shared by the workbook tests: a GUI application for font metrics, a workbook with
// every feature the layer offers, and a model comparison that names the first difference.
#pragma once

#include "platform/sheet/Workbook.h"

#include <QString>
#include <QStringList>

namespace qv::sheet::test {

// Creates the QGuiApplication (offscreen) once per test program.
void EnsureGuiApp();

// A workbook using every feature: values of each kind, rich runs, formulas, formats, palette
// override, borders, merges, widths and heights, comments, a picture, an embedded chart, a
// chart sheet and page setup.
std::unique_ptr<Workbook> FeatureWorkbook();

// Empty when equal; otherwise a description of the first difference. Colours are compared as
// the palette resolves them, formulas as the file stores them.
QString CompareWorkbooks(const Workbook& a, const Workbook& b);

// Empty when every column of `range` that shows a text there is as wide as fitting it must make
// it: its widest shown text measured the slow way (each cell's text as shown, each line and
// run measured by the font's metrics at 96 dpi; merged cells left out), plus the margins,
// compared in pixels as shown (a saved width reads back rounded). Otherwise the first column
// that differs, with both widths.
QString FittedWidthsDiffer(const Sheet& sheet, const Range& range);

// Runs LibreOffice headless with its own profile (recalculating formulas on load when
// `recalc`): converts `file` into `outDir` with the filter (e.g. "csv", "pdf"). Empty on success.
QString RunLibreOffice(const QString& file, const QString& outDir, const QString& filter, bool recalc,
                       const QStringList& extraArgs = {});
// The same for several files in one LibreOffice start (each start costs seconds): each file's
// result lands in `outDir` under the file's own base name, so the names must differ.
QString RunLibreOffice(const QStringList& files, const QString& outDir, const QString& filter, bool recalc,
                       const QStringList& extraArgs = {});

// The rows of a CSV file as LibreOffice writes it (quoted fields, doubled quotes, CR LF or LF);
// empty when the file cannot be read.
QList<QStringList> ReadCsv(const QString& path);

// A zip archive in memory holding the parts (name, bytes) in order; deflated unless `stored`.
QByteArray MakeZip(const QList<QPair<QString, QByteArray>>& parts, bool stored = false);
// The parts of a zip archive in memory, in archive order; empty when it cannot be read.
QList<QPair<QString, QByteArray>> ZipParts(const QByteArray& zip);

}  // namespace qv::sheet::test

#include <ostream>
// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
