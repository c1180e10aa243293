// The data grid's rows read on the worker; see GridPages.h.
#include "dataview/GridPages.h"

#include <utility>

#include "platform/sql/ReadWorker.h"
#include "platform/sql/ResultWindow.h"

namespace qv::dataview {

GridPages::GridPages(sql::ReadWorker& reads, std::shared_ptr<sql::ResultWindow> result, GridLooks looks,
                     std::function<void()> arrived, std::function<void(bool)> waiting)
    : reads_(reads),
      result_(std::move(result)),
      source_(result_),
      kind_(sql::JobKind::Page),
      texts_(std::make_shared<GridTexts>()),
      looks_(looks),
      arrived_(std::move(arrived)),
      waiting_(std::move(waiting)) {
  if (result_ && !reads_.SharedSchema().isEmpty() && result_->Schema() == reads_.SharedSchema()) {
    source_ = result_->ReaderOn(reads_.PageHandle());
    kind_ = sql::JobKind::SharedPage;
  }
}

GridPages::~GridPages() {
  // The texts and the reader may still be in use by a read on their thread: they go there after it.
  reads_.Dispose(std::move(texts_), kind_);
  if (source_ != result_) reads_.Dispose(std::move(source_), kind_);
  source_.reset();
  reads_.Dispose(std::move(result_));
}

void GridPages::Forget() {
  ++life_;
  const bool waited = !asked_.empty();
  asked_.clear();
  read_.clear();
  if (waited && waiting_) waiting_(false);
}

void GridPages::Received(qint64 first) {
  if (asked_.erase(first) && asked_.empty() && waiting_) waiting_(false);
}

ui::DataGridModel::SourceRows GridPages::Read(const std::vector<qint64>& rows) {
  if (rows.empty() || !source_) return {};
  const auto kept = read_.find(rows.front());
  if (kept != read_.end() && kept->second.first == rows) {
    ui::DataGridModel::SourceRows ready = std::move(kept->second.second);
    read_.erase(kept);
    return ready;
  }
  if (!source_->IsOpen() || !asked_.insert(rows.front()).second) return {};
  if (asked_.size() == 1 && waiting_) waiting_(true);
  auto read = std::make_shared<ui::DataGridModel::SourceRows>();
  const quint64 life = life_;
  const bool asked = reads_.Run(
      this,
      [read, result = source_, texts = texts_, rows, looks = looks_](sql::Connection&, sql::ReadProgress&) -> sql::Error {
        *read = ReadGridRows(*result, *texts, rows, looks);
        return result->LastError();
      },
      [this, read, rows, life](const sql::ReadWorker::Outcome& outcome) {
        // Of an earlier life: the rows it read are not the grid's any more.
        if (life != life_) return;
        Received(rows.front());
        // Failed, stopped, or of a result freed meanwhile: the grid asks again when it next
        // shows them.
        if (!outcome.Ok() || (read->packed.empty() && read->rows.isEmpty())) return;
        if (read_.size() >= kKeptBlocks) read_.clear();
        read_[rows.front()] = {rows, std::move(*read)};
        if (arrived_) arrived_();
      },
      kind_);
  if (!asked) {
    Received(rows.front());
    return {};
  }
  // Run inline, they are read by now.
  const auto now = read_.find(rows.front());
  if (now == read_.end() || now->second.first != rows) return {};
  ui::DataGridModel::SourceRows ready = std::move(now->second.second);
  read_.erase(now);
  return ready;
}

}  // namespace qv::dataview
