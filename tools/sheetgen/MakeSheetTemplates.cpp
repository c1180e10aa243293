// Writes the workbook templates into the folder given as the only argument.
//
// GraphTmp.xlsx, the graph workbook: sheet "Table" (the graph table; row 2 left free), sheet
// "Data" (the data list, with a title in A1 and the eight headings in row 4, which stay when
// the interface has no language code), sheet "Sources". Arial 10 throughout.
// MapLayoutSquare.xlsx, MapLayoutVertical.xlsx, MapLayoutHorizontal.xlsx: the map layouts, as
// the map display defines them.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "maps/display/MapLayoutTemplates.h"
#include "platform/sheet/Workbook.h"

using namespace qv::sheet;

namespace {

bool WriteGraphTemplate(const QString& folder, QString* error) {
  Workbook wb;
  const qv::Result<Sheet*> added[3] = {wb.AddSheet(QStringLiteral("Table")), wb.AddSheet(QStringLiteral("Data")),
                                       wb.AddSheet(QStringLiteral("Sources"))};
  for (const auto& a : added) {
    if (a.ok()) continue;
    if (error) *error = a.error().description;
    return false;
  }
  Sheet* table = added[0].value();
  Sheet* data = added[1].value();
  Sheet* sources = added[2].value();
  data->SetValue(1, 1, QStringLiteral("Data"));
  data->SetBold(Range::Cell(1, 1), true);
  const char* const headings[8] = {"Time",       "Area ID", "Area Name", "Indicator",
                                   "Data Value", "Unit",    "Subgroup",  "Source"};
  for (int c = 1; c <= 8; ++c) data->SetValue(4, c, QString::fromLatin1(headings[c - 1]));
  data->SetBold({4, 1, 4, 8}, true);
  table->SetColumnWidth(1, 14);
  sources->SetColumnWidth(1, 40);
  wb.SetActiveSheet(0);
  const qv::Error e = wb.SaveAs(QDir(folder).filePath(QStringLiteral("GraphTmp.xlsx")));
  if (!e.ok() && error) *error = e.description;
  return e.ok();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream err(stderr);
  if (argc != 2) {
    err << "usage: make-sheet-templates <folder>\n";
    return 2;
  }
  QString error;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!WriteGraphTemplate(folder, &error)) {
    err << "make-sheet-templates: " << error << "\n";
    return 1;
  }
  for (const char* kind : {"Square", "Vertical", "Horizontal"}) {
    const QString k = QString::fromLatin1(kind);
    const std::unique_ptr<Workbook> wb = qv::mapdisplay::MapLayoutTemplate(k);
    const qv::Error e = wb ? wb->SaveAs(QDir(folder).filePath(qv::mapdisplay::LayoutGeometry(k).templateFile))
                           : qv::Error(1, QStringLiteral("no template for ") + k);
    if (!e.ok()) {
      err << "make-sheet-templates: " << e.description << "\n";
      return 1;
    }
  }
  return 0;
}
