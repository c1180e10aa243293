// The calculation wizard's opening beside the window: the data view's rows read on the read
// worker and written into _Data here a block at a time, then the lists of _Data read on the
// worker, then the first step shown. The window paints and answers all the while; the user's
// closing stops it and leaves _Data as it was.
//
// _Data stays a table of the working database, written by its own connection on this thread:
// every step reads it there (the lists, the Save-As defaults, the formula test, Finish's checks),
// as the kinds do on the worker once it is committed. The worker only reads; the rows come back
// packed by block (DataRowBlocks), so what waits between the two threads is a few blocks. _Data is
// opened for writing only once the first rows come: while the read waits behind another window's
// command, the working database is left alone, and a stop then leaves nothing to undo.
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "calculations/ground/CalcData.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "ui/PanelStatusBar.h"
#include "ui/StepWork.h"

namespace qv::calc {

namespace {
// The window's thread writes rows for this long, then lets its event loop turn.
constexpr int kWriteBudgetMs = 15;
// How often it looks for rows the worker has read.
constexpr int kWriteEveryMs = 5;
}  // namespace

struct frmCalculates::OpeningWork {
  QByteArray key;
  std::shared_ptr<DataRowBlocks> blocks = std::make_shared<DataRowBlocks>();
  std::unique_ptr<DataTableWriter> writer;
  // A child of the window, let go later: the opening may end inside its timeout.
  QPointer<QTimer> writing;
  bool readEnded = false;  // every row read and handed over
  ~OpeningWork() {
    if (writing) {
      writing->stop();
      writing->deleteLater();
    }
  }
};

struct frmCalculates::OpeningLists {
  std::vector<sql::Recordset> choices;
  sql::Recordset available;
  sql::Error availableError;
};

bool frmCalculates::StartOpening(const QByteArray& key, bool rebuild) {
  openingFailed_ = false;
  if (!task_) task_ = new ui::StepWork(this);
  opening_ = std::make_shared<OpeningWork>();
  opening_->key = key;
  BeginStepWork();
  // The status bar says what the opening does, with nothing over it: the wizard's bar would
  // cover that text, and the wait window tells the progress, with its button to stop.
  SetStatusText(GetString(QStringLiteral("CALC OPENING")));
  if (!rebuild) {
    ReadOpeningLists();
    return true;
  }
  OpeningWork& o = *opening_;
  o.writing = new QTimer(this);
  connect(o.writing, &QTimer::timeout, this, [this] { WriteOpeningRows(kWriteBudgetMs); });
  const std::shared_ptr<DataRowBlocks> blocks = o.blocks;
  const DataFilter filter = dataFilter_;
  const auto job = [blocks, filter](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    return ReadDataRows(
        cn, filter, *blocks, [&progress] { return progress.Cancelled(); },
        [&progress](qint64 done, qint64 most) { progress.Set(done, most); });
  };
  const auto done = [this](const ui::StepWork::Outcome& outcome) {
    if (!opening_) return;
    if (outcome.cancelled) return EndOpeningWithout(true);
    if (!outcome.error.ok()) return EndOpeningWithout(false, outcome.error.description);
    opening_->readEnded = true;
    if (opening_->writer) opening_->writer->EndOfRows();
    // Run inline, every row is there already: written at once, as the worker would have let the
    // window write them meanwhile.
    WriteOpeningRows(opening_->writing->isActive() ? kWriteBudgetMs : -1);
  };
  switch (task_->Start(job, done)) {
    case ui::StepWork::Started::Ended: return true;
    case ui::StepWork::Started::Beside: o.writing->start(kWriteEveryMs); return true;
    case ui::StepWork::Started::Refused: break;
  }
  // No worker (its connection is not open): nothing was read, _Data is as it was, and the caller
  // opens the wizard itself.
  opening_.reset();
  EndStepWork();
  EndProgress();
  SetProcessing(false);
  return false;
}

void frmCalculates::WriteOpeningRows(int budgetMs) {
  if (!opening_) return;
  OpeningWork& o = *opening_;
  if (!o.writer) {
    if (!o.readEnded && o.blocks->Empty()) return;
    o.writer = std::make_unique<DataTableWriter>(cnQuorSel());
    if (!o.writer->IsOpen()) return EndOpeningWithout(false, o.writer->Error());
    if (o.readEnded) o.writer->EndOfRows();
  }
  if (!o.writer->Write(*o.blocks, budgetMs < 0 ? std::numeric_limits<int>::max() : budgetMs))
    return EndOpeningWithout(false, o.writer->Error());
  if (!o.readEnded || o.writer->Pending() || !o.blocks->Empty()) return;
  o.writing->stop();
  if (!o.writer->Commit()) return EndOpeningWithout(false, o.writer->Error());
  o.writer.reset();
  CalcState& state = Calc();
  state.bCalcDataChanged = false;
  state.sCalcDataKey = o.key;
  ReadOpeningLists();
}

void frmCalculates::ReadOpeningLists() {
  auto lists = std::make_shared<OpeningLists>();
  const QStringList queries = SaveAsChoiceQueries();
  const QString listQuery = QLatin1String(steps_.listQuery);
  const auto job = [lists, queries, listQuery](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    for (const QString& sql : queries) {
      if (progress.Cancelled()) return ui::StepWork::Stopped();
      lists->choices.push_back(cn.Query(sql));
    }
    lists->available = cn.Query(listQuery);
    if (!lists->available.IsOpen()) lists->availableError = cn.LastError();
    return progress.Cancelled() ? ui::StepWork::Stopped() : Error();
  };
  const auto done = [this, lists](const ui::StepWork::Outcome& outcome) {
    if (!opening_) return;
    if (outcome.cancelled) return EndOpeningWithout(true);
    ShowOpened(*lists);
  };
  switch (task_->Start(job, done)) {
    case ui::StepWork::Started::Ended:
    case ui::StepWork::Started::Beside: return;
    case ui::StepWork::Started::Refused: break;
  }
  // No worker (its connection is not open): read here.
  sql::ReadProgress unstopped;
  (void)job(cnQuorSel(), unstopped);
  ShowOpened(*lists);
}

void frmCalculates::ShowOpened(OpeningLists& lists) {
  opening_.reset();
  EndStepWork();
  EndProgress();
  SetProcessing(false);
  FillSaveAsChoices(lists.choices);
  if (lists.available.IsOpen())
    FillStep1From(lists.available);
  else
    ReportFailure({lists.availableError, QStringLiteral("FillStep1ForCalcs"), QStringLiteral("CALC LIST FAILED")});
  ShowStep();
}

void frmCalculates::StopOpening() {
  if (!opening_) return;
  // Reading, the worker stops and its end closes the wizard; writing, it closes now.
  if (task_ && task_->Running())
    task_->Stop();
  else
    EndOpeningWithout(true);
}

void frmCalculates::EndOpeningWithout(bool stopped, const QString& why) {
  // The rows written so far go back: _Data is as it was before the opening.
  opening_.reset();
  EndStepWork();
  EndProgress();
  SetProcessing(false);
  if (stopped) {
    openingStopped_ = true;
  } else {
    // The flag stays set, so the next opening tries again.
    Calc().bCalcDataChanged = true;
    openingFailed_ = true;
    ReportFailure(
        {Error(sql::ErrorCode::Generic, why), QStringLiteral("CreateDataTable"), QStringLiteral("CALC DATA FAILED")});
  }
  // Not shown yet (the opening ended inside Form_Load), the wizard is simply not opened.
  if (inFormLoad_) return;
  // Closed once the call that stopped it (a key, the close box) has returned.
  QTimer::singleShot(0, this, [this] { CloseWizard(QDialog::Rejected); });
}

}  // namespace qv::calc
