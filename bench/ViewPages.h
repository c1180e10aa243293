// The data view's pages over the whole result at a million rows (EverythingSelection.h), each
// page's rows read from the result window as the data view reads them when it prints: on a
// thread of their own ahead of the page's drawing (PagesOf), or when the page is drawn
// (PagesReadWhenDrawn).
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

#include <memory>

#include "EverythingSelection.h"
#include "dataview/DataPage.h"
#include "dataview/DataViewPages.h"

namespace qv::bench {

// Rows `first` to `first + count - 1` of the result as the print reads them.
inline Error ReadPrintedRows(Everything& e, qint64 first, int count, dataview::ExportTable& chunk) {
  const dataview::DataPageResult page = dataview::ReadDataPage(*e.window, first, count);
  for (const QStringList& row : page.rows) {
    chunk.rows << row.mid(0, 8);
    chunk.global << QVector<bool>(8, false);
  }
  return e.window->LastError();
}

inline std::shared_ptr<dataview::DataViewPages> PagesReadWhenDrawn(Everything& e) {
  dataview::ExportTable head;
  head.captions = QStringList{"Time", "Area Id", "Area Name", "Indicator", "Data Value", "Unit", "Subgroup", "Source"};
  head.globalColor = 255;
  auto reader = [&e](qint64 first, int count, dataview::ExportTable& chunk) { return ReadPrintedRows(e, first, count, chunk); };
  return std::make_shared<dataview::DataViewPages>(head, e.window->RowCount(), reader);
}

// The pages with their rows read ahead as the data view's worker reads them: one read at a time
// on a thread of its own, handed back to the window's thread through its event loop.
inline std::shared_ptr<dataview::DataViewPages> PagesOf(Everything& e) {
  std::shared_ptr<dataview::DataViewPages> pages = PagesReadWhenDrawn(e);
  static QThreadPool* const worker = [] {
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(1);
    return pool;
  }();
  pages->SetFetch([&e](qint64 first, int count, std::function<void(const Error&, dataview::ExportTable)> done) {
    worker->start(QRunnable::create([&e, first, count, done = std::move(done)] {
      auto rows = std::make_shared<dataview::ExportTable>();
      const Error error = ReadPrintedRows(e, first, count, *rows);
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [done, error, rows] { done(error, std::move(*rows)); }, Qt::QueuedConnection);
    }));
  });
  return pages;
}

}  // namespace qv::bench
