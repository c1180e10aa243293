// The sample gallery: a few table, graph and map workbooks of our own, written by the build
// into the application folder's gallery and made by tests that need gallery items.
#pragma once

#include <QString>

#include <memory>

namespace qv::sheet {
class Workbook;
}

namespace qv::samples {

// A table: a title, headings and a block of values (used range A1:E12 with a gap in column E).
std::unique_ptr<sheet::Workbook> SampleTable();
// A graph: its data on the sheet and a column chart over it on the same sheet.
std::unique_ptr<sheet::Workbook> SampleGraph();
// A map layout: a title and the map as the picture "Picture 1".
std::unique_ptr<sheet::Workbook> SampleMap();

// Writes the sample items into `folder` (and one table into its sub-folder "2005"); false and
// *error on the first failure.
bool WriteSampleGallery(const QString& folder, QString* error = nullptr);

}  // namespace qv::samples
