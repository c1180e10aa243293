// The data view's pages over the whole result at a million rows (EverythingSelection.h), each
// page's rows read from the result window as the data view reads them when it prints.
#pragma once

#include <memory>

#include "EverythingSelection.h"
#include "dataview/DataPage.h"
#include "dataview/DataViewPages.h"

namespace qv::bench {

inline std::shared_ptr<dataview::DataViewPages> PagesOf(Everything& e) {
  dataview::ExportTable head;
  head.captions = QStringList{"Time", "Area Id", "Area Name", "Indicator", "Data Value", "Unit", "Subgroup", "Source"};
  head.globalColor = 255;
  auto reader = [&e](qint64 first, int count, dataview::ExportTable& chunk) -> Error {
    const dataview::DataPageResult page = dataview::ReadDataPage(*e.window, first, count);
    for (const QStringList& row : page.rows) {
      chunk.rows << row.mid(0, 8);
      chunk.global << QVector<bool>(8, false);
    }
    return e.window->LastError();
  };
  return std::make_shared<dataview::DataViewPages>(head, e.window->RowCount(), reader);
}

}  // namespace qv::bench
