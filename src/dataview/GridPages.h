// The data grid's rows of one result, read on the read worker block by block as the grid comes
// to them, and kept until the grid takes them.
//
//   auto pages = std::make_unique<GridPages>(QuorSelReads(), result, looks, [] { repaint(); });
//   grid.SetRowSource(result->RowCount(), [p = pages.get()](const auto& rows) { return p->Read(rows); });
//
// The grid asks for a block of rows when it is about to show it; the first time, nothing is
// there yet: the block is asked of the worker as a page read (served before any long command
// waiting there) and the grid draws it empty. Once the worker has read it, `arrived` is told
// (the grid is painted again), the grid asks again and is handed the rows. A block is asked for
// once while it is on its way, however often the grid paints meanwhile.
//
// A result made in the worker's shared schema (ReadWorker::SharedSchema) is read on the page
// connection, beside whatever command runs (a sort making the next result): the rows scrolled
// into view arrive while it runs. A result in a TEMP table is read on the worker's connection,
// before the commands waiting there.
//
// Each read carries the life it was asked in; Forget starts a new life (the result's rows were
// renumbered, or it went), and what arrives of an earlier life is dropped, never shown.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "dataview/DataPage.h"
#include "platform/sql/ReadWorker.h"
#include "ui/DataGridModel.h"

namespace qv::sql {
class ResultWindow;
}  // namespace qv::sql

namespace qv::dataview {

class GridPages : public QObject {
 public:
  // `waiting` is told true when a block is asked for while none is on its way, false once none
  // is (a notice of the wait goes with it).
  GridPages(sql::ReadWorker& reads, std::shared_ptr<sql::ResultWindow> result, GridLooks looks,
            std::function<void()> arrived, std::function<void(bool)> waiting = nullptr);
  ~GridPages() override;

  // The grid's reader: the rows `rows` (from 0, ascending) when the worker has read them, else
  // nothing yet (they are asked for).
  ui::DataGridModel::SourceRows Read(const std::vector<qint64>& rows);
  // Drops what was read or asked for so far: it arrives, if at all, unshown.
  void Forget();
  // Blocks asked of the worker and not arrived yet.
  int Asked() const { return static_cast<int>(asked_.size()); }
  quint64 Life() const { return life_; }

 private:
  // Most blocks kept read and not yet taken: a grid scrolled far drops what it passed.
  static constexpr size_t kKeptBlocks = 64;

  sql::ReadWorker& reads_;
  std::shared_ptr<sql::ResultWindow> result_;
  // What the blocks are read through, and how: the result itself, or a reader of it on the page
  // connection (used there only).
  std::shared_ptr<sql::ResultWindow> source_;
  sql::JobKind kind_;
  // The texts built so far: used on the worker's thread only, by one read after another.
  std::shared_ptr<GridTexts> texts_;
  GridLooks looks_;
  std::function<void()> arrived_;
  std::function<void(bool)> waiting_;
  // Tells `waiting_` when the blocks on their way run out.
  void Received(qint64 first);
  quint64 life_ = 0;
  std::set<qint64> asked_;  // the first row of each block on its way
  std::map<qint64, std::pair<std::vector<qint64>, ui::DataGridModel::SourceRows>> read_;
};

}  // namespace qv::dataview
