// What LibreOffice Impress makes of a presentation: it is converted to PDF with a profile of
// its own, and poppler counts the pages and the pictures on each.
#pragma once

#include <QList>
#include <QString>

namespace qv::slides::test {

struct PdfJudgement {
  QString error;  // empty when the conversion and the counting worked
  int pages = 0;
  QList<int> imagesPerPage;  // index 0 = page 1
};

// With `picturePrefix`, the first two pages are also written as "<prefix>-1.png" and
// "<prefix>-2.png" for a person to look at.
PdfJudgement JudgeWithImpress(const QString& pptx, const QString& picturePrefix = QString());

}  // namespace qv::slides::test
