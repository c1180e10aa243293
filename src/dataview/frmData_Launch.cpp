// What leaves the data view: the calculation and presentation wizards it starts, and its
// exports of the grid (web page, text file, workbook) for File > Save As and Print.
//
// A wizard opens through the opener the program bound for its kind (DataViewWizards.h); a build without one
// tells the user that the wizard is not available, so a click never only records a choice. An
// export writes through a pending file: one that fails says so and leaves no half file. An
// export holds every row of the view: over the result it reads the whole result, not only the
// rows shown so far. Printing hands the print window the view's pages, each of which reads its
// own rows when it is drawn, so a result of any size shows at once.
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QSet>
#include <QPointer>

#include "calculations/ground/CalcKinds.h"
#include "core/Database.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/Startup.h"
#include "core/State.h"
#include "dataview/DataViewState.h"
#include "dataview/DataViewWizards.h"
#include "dataview/DataViewExports.h"
#include "dataview/frmData.h"
#include "dataview/WorkProgress.h"
#include "platform/sql/ReadWorker.h"
#include "ui/Captions.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "platform/sql/Error.h"
#include "ui/PrintWindow.h"
#include "platform/sql/ResultWindow.h"
#include "ui/StepWindow.h"

namespace qv {

// ---- Wizards ----

bool frmData::LaunchWizard(const QString& kind) {
  // A series included or excluded since the grid was last shown changes the rows the view
  // shows (and the most recent values among them): the grid and the wizards' filter are brought
  // up to date first, so the wizard works on the rows the view will show.
  if (bRequeryData) GenerateDataTable();
  if (working_) {
    // The wizard opens on the rows once they are read (not when the read is stopped).
    afterRead_ = [this, kind] { LaunchWizard(kind); };
    return false;
  }
  // The wizards read the view's rows on the worker: they open once a stopped statement there
  // has ended.
  if (WaitBehindStoppedWork(QStringLiteral("LaunchWizard"), [this, kind] { LaunchWizard(kind); })) return false;
  if (DataGrid->Grid().MaxRows() == 0) {
    ShowMessage(QStringLiteral("041"), msg::kOK, msg::kInformation);
    return false;
  }
  const WizardOpener* bound = kind.size() == 1 ? DataViewWizardsRef().Of(kind[0]) : nullptr;
  const WizardOpener open = bound ? *bound : WizardOpener();
  if (!open) {
    ShowMessage(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation);
    return false;
  }
  open(this, kind == QLatin1String("C") ? iCalcType : 0);
  return true;
}

void frmData::lstCalculate_DblClick() {
  const calc::CalcKindDecl* kind = calc::CalcKindOfListKey(lstCalculate->SelectedKey());
  if (!kind) return;
  if (DataGrid->Grid().MaxRows() > 0) iCalcType = kind->type;
  LaunchWizard(QStringLiteral("C"));
}

void frmData::picPresentationOptions_MouseDown(int index, Qt::MouseButton button) {
  if (button != Qt::LeftButton || index < 0 || index > 2) return;
  static const char* const kinds[3] = {"T", "G", "M"};
  if (!LaunchWizard(QString::fromLatin1(kinds[index]))) return;
  // The wizard may have changed fonts or the window's size: the page is laid out again.
  ArrangePresentationOptions();
}

// ---- Exports ----

namespace {

// An export table without rows: the captions and the global-element colour.
dataview::ExportTable EmptyTable() {
  dataview::ExportTable t;
  static const char* const keys[8] = {"Comm_Time",      "Comm_Area Id", "Comm_Area Name", "Comm_Indicator",
                                      "Comm_Datavalue", "Comm_Unit",    "Subpop",         "Comm_Source"};
  for (const char* k : keys) t.captions << SetCaption(QString::fromLatin1(k));
  t.title = GetStringOr(QStringLiteral("DATA EXPORT TITLE"), t.title);
  if (PrefsRef().bShowGlobalColor) t.globalColor = PrefsRef().lGlobalColor;
  return t;
}

// The grid's rows as the exports write them: the eight visible columns in grid order, the
// global-element colour where the grid draws it.
dataview::ExportTable TableOfGrid(const ui::DataGridModel& g) {
  dataview::ExportTable t = EmptyTable();
  const int rows = g.MaxRows();
  t.rows.reserve(rows);
  t.global.reserve(rows);
  for (int r = 1; r <= rows; ++r) {
    QStringList cells;
    QVector<bool> global(8, false);
    for (int c = 1; c <= 8; ++c) {
      cells << g.Text(c, r);
      if (t.globalColor >= 0) global[c - 1] = g.ForeColor(c, r) == PrefsRef().lGlobalColor;
    }
    t.rows << cells;
    t.global << global;
  }
  return t;
}

// The heading's font of the workbook and the printed pages: the product font.
dataview::WorkbookLook LookOfExports() {
  dataview::WorkbookLook look;
  if (!PrefsRef().sFontName.trimmed().isEmpty()) look.fontName = PrefsRef().sFontName;
  if (PrefsRef().iFontSize > 0) look.fontSize = PrefsRef().iFontSize;
  return look;
}

// True when `result` lies where the worker's page connection reads it (ReadWorker::SharedSchema):
// its rows are read there, beside whatever command holds the worker's own connection.
bool ReadBesideCommands(const sql::ReadWorker& reads, const sql::ResultWindow* result) {
  return result && result->IsOpen() && !reads.SharedSchema().isEmpty() && result->Schema() == reads.SharedSchema();
}

// Which of a page's eight visible cells are drawn in the global-element colour.
QVector<QVector<bool>> GlobalMarksOfPage(const dataview::DataPageResult& page, bool colours) {
  static const int kGlobalColumns[4] = {dataview::colAreaName, dataview::colIndicator, dataview::colUnit,
                                        dataview::colSubpop};
  QVector<QVector<bool>> global(page.rows.size(), QVector<bool>(8, false));
  if (colours)
    for (int kind = 0; kind < 4; ++kind)
      for (int r : page.globalRows[static_cast<size_t>(kind)])
        if (r >= 0 && r < global.size()) global[r][kGlobalColumns[kind] - 1] = true;
  return global;
}

}  // namespace

dataview::ExportTable frmData::ExportHead() const { return EmptyTable(); }

// A page's rows as the grid orders them: the rows the grid holds itself copied as they are,
// and for the rows that follow one another in the result, where they go and the range to read.
struct frmData::PrintedRows {
  struct Run {
    int at = 0;         // the first of them in `rows`
    qint64 source = 0;  // their first row in the result
    int count = 0;
  };
  dataview::ExportTable rows;
  std::vector<Run> runs;
  std::shared_ptr<sql::ResultWindow> result;
  bool colours = false;

  // Reads the runs from the result, on the thread whose connection holds it.
  Error ReadRuns() {
    for (const Run& run : runs) {
      if (!result || !result->IsOpen()) return Error(kErrApplication, QStringLiteral("the data view's result was closed"));
      const dataview::DataPageResult page = dataview::ReadDataPage(*result, run.source, run.count);
      if (page.rows.size() != run.count) {
        const Error& e = result->LastError();
        return e.ok() ? Error(kErrApplication, QStringLiteral("the data view's result could not be read whole")) : e;
      }
      const QVector<QVector<bool>> global = GlobalMarksOfPage(page, colours);
      for (int i = 0; i < run.count; ++i) {
        rows.rows[run.at + i] = page.rows[i].mid(0, 8);
        rows.global[run.at + i] = global[i];
      }
    }
    return Error();
  }
};

std::shared_ptr<frmData::PrintedRows> frmData::PlanPrintedRows(qint64 first, int count) const {
  auto plan = std::make_shared<PrintedRows>();
  plan->colours = PrefsRef().bShowGlobalColor;
  const ui::DataGridModel& g = DataGrid->Grid();
  const bool overResult = g.HasSource() && rsNumberID && rsNumberID->IsOpen();
  if (overResult) plan->result = rsNumberID;
  const int last = static_cast<int>(qMin<qint64>(first + count, g.MaxRows()));
  const qint32 colour = PrefsRef().lGlobalColor;
  for (int r = static_cast<int>(first) + 1; r <= last;) {
    const qint64 source = overResult ? g.SourceRowOf(r) : -1;
    if (source < 0) {
      // A row the grid holds itself.
      QStringList cells;
      QVector<bool> global(8, false);
      for (int c = 1; c <= 8; ++c) {
        cells << g.Text(c, r);
        global[c - 1] = plan->colours && g.ForeColor(c, r) == colour;
      }
      plan->rows.rows << cells;
      plan->rows.global << global;
      ++r;
      continue;
    }
    // The rows that follow in the result are read in one block.
    int run = 1;
    while (r + run <= last && g.SourceRowOf(r + run) == source + run) ++run;
    plan->runs.push_back({static_cast<int>(plan->rows.rows.size()), source, run});
    for (int i = 0; i < run; ++i) {
      plan->rows.rows << QStringList();
      plan->rows.global << QVector<bool>();
    }
    r += run;
  }
  return plan;
}

dataview::ViewRowReader frmData::PrintRowsOfView() {
  return [this](qint64 first, int count, dataview::ExportTable& chunk) -> Error {
    if (!FreeTheConnection())
      return Error(kErrApplication, QStringLiteral("the data view's rows are being read again"));
    const std::shared_ptr<PrintedRows> plan = PlanPrintedRows(first, count);
    if (const Error e = plan->ReadRuns(); !e.ok()) return e;
    chunk.rows << plan->rows.rows;
    chunk.global << plan->rows.global;
    return Error();
  };
}

dataview::ViewRowFetch frmData::PrintFetchOfView() {
  return [view = QPointer<frmData>(this)](qint64 first, int count,
                                          std::function<void(const Error&, dataview::ExportTable)> done) {
    if (!view) {
      done(Error(kErrApplication, QStringLiteral("the data view was closed")), {});
      return;
    }
    view->FetchPrintedRows(view->PlanPrintedRows(first, count), std::move(done));
  };
}

void frmData::FetchPrintedRows(std::shared_ptr<PrintedRows> plan,
                               std::function<void(const Error&, dataview::ExportTable)> done) {
  if (plan->runs.empty()) {
    done(Error(), std::move(plan->rows));
    return;
  }
  sql::ReadWorker& reads = QuorSelReads();
  if (!plan->result || !plan->result->IsOpen()) {
    done(Error(kErrApplication, QStringLiteral("the data view's result was closed")), {});
    return;
  }
  // Rows a page shows now. A result the page connection reads is read there, beside any command
  // (a sort, or one stopped whose statement still runs); the job holds a reader of it alone, so
  // the result itself stays the view's. Otherwise it is read on the worker's connection, before
  // the commands waiting there.
  sql::JobKind kind = sql::JobKind::Page;
  if (ReadBesideCommands(reads, plan->result.get())) {
    plan->result = plan->result->ReaderOn(reads.PageHandle());
    kind = sql::JobKind::SharedPage;
  }
  auto read = std::make_shared<Error>();
  const bool started = reads.Run(
      this, [plan, read](sql::Connection&, sql::ReadProgress&) -> sql::Error {
        *read = plan->ReadRuns();
        // What the job read goes with it, on this thread, whose connection it read.
        plan->result.reset();
        return sql::Error();
      },
      [plan, read, done](const sql::ReadWorker::Outcome& outcome) {
        if (outcome.cancelled) {
          done(Error(kErrApplication, QStringLiteral("the data view's rows were not read")), {});
          return;
        }
        done(read->ok() ? Error(outcome.error) : *read, read->ok() ? std::move(plan->rows) : dataview::ExportTable());
      },
      kind);
  if (!started) done(Error(kErrApplication, QStringLiteral("the data view's result was closed")), {});
}

namespace {

// Where a workbook export's stages end on the bar: reading the rows (and fitting the columns to
// them), then writing them into the sheet; finishing the file takes the rest. As their times
// came out at a million rows.
constexpr int kWorkbookReadingEnds = 45;
constexpr int kWorkbookRowsEnd = 65;
// Rows an export reads or hands on at a time; a stop is seen between two.
constexpr int kExportChunk = 1000;

// The stages of an export of `rows` rows, told to `tally` from the thread that writes, the
// first at once; with `writing`, a workbook's, whose later stages `writing` moves through.
void TellExportStages(qint64 rows, const std::shared_ptr<WorkTally>& tally, dataview::WorkbookProgress* writing) {
  if (!writing) {
    tally->Stage(GetString(QStringLiteral("DATA EXPORT WRITING")), rows, 100);
    return;
  }
  tally->Stage(GetString(QStringLiteral("DATA EXPORT READING")), rows, kWorkbookReadingEnds);
  writing->rowsWritten = [tally, rows, caption = GetString(QStringLiteral("DATA EXPORT ROWS")),
                          begun = false](qint64 done) mutable {
    if (!begun) tally->Stage(caption, rows, kWorkbookRowsEnd);
    begun = true;
    tally->Set(done);
  };
  writing->finishing = [tally, caption = GetString(QStringLiteral("DATA EXPORT SAVING")), begun = false](double part) mutable {
    if (!begun) tally->Stage(caption, 1, 100);
    begun = true;
    // Where the system does not tell how far the file has come, the bar still moves.
    if (part < 0)
      tally->Creep();
    else
      tally->SetPart(part);
  };
}

sql::Error ExportStopped() { return sql::Error(sql::ErrorCode::Cancelled, QStringLiteral("the export was stopped")); }

}  // namespace

// What an export's feed reads on the worker: the view's result (its own reference, so the
// window may let go of it meanwhile) or the rows the grid holds itself, copied before.
struct frmData::ExportReading {
  std::shared_ptr<sql::ResultWindow> result;
  dataview::ExportTable held;
  QSet<QString> removed;
  bool colours = false;
  qint64 next = 0;
  qint64 total = 0;
  // The job's progress, set as the job starts: its figure and its stop.
  sql::ReadProgress* progress = nullptr;
  std::shared_ptr<WorkTally> tally;
};

dataview::ExportFeed frmData::ExportFeedOfView(const std::shared_ptr<ExportReading>& at, dataview::WorkbookProgress* writing) {
  // A grid sorted in itself holds every row: the grid, in its order.
  if (!DataGrid->Grid().HasSource() || !rsNumberID || !rsNumberID->IsOpen()) {
    const dataview::ExportTable t = TableOfGrid(DataGrid->Grid());
    at->held.rows = t.rows;
    at->held.global = t.global;
    at->total = t.rows.size();
  } else {
    // A grid over the result reads what it shows only: the whole result in its order, less the
    // rows removed since.
    at->result = rsNumberID;
    for (const QString& id :
         dataview::DataViewStateRef().sRemovedDataRows.split(QLatin1Char(','), Qt::SkipEmptyParts))
      at->removed.insert(id.trimmed());
    at->total = rsNumberID->RowCount();
    at->colours = PrefsRef().bShowGlobalColor;
  }
  TellExportStages(at->total, at->tally, writing);
  // Called on the worker, a chunk at a time, with the progress told as it goes.
  return [at](dataview::ExportTable& chunk) -> Error {
    while (chunk.rows.isEmpty() && at->next < at->total) {
      if (at->progress && at->progress->Cancelled()) return ExportStopped();
      const int want = static_cast<int>(qMin<qint64>(kExportChunk, at->total - at->next));
      if (!at->result) {
        chunk.rows = at->held.rows.mid(at->next, want);
        chunk.global = at->held.global.mid(at->next, want);
      } else {
        if (!at->result->IsOpen()) return Error(kErrApplication, QStringLiteral("the data view's result was closed"));
        const dataview::DataPageResult page = dataview::ReadDataPage(*at->result, at->next, want);
        // A result that gives fewer rows than it counts is no complete export.
        if (page.rows.size() != want) {
          const Error& e = at->result->LastError();
          return e.ok() ? Error(kErrApplication, QStringLiteral("the data view's result could not be read whole")) : e;
        }
        const QVector<QVector<bool>> global = GlobalMarksOfPage(page, at->colours);
        for (int r = 0; r < page.rows.size(); ++r) {
          const QStringList& row = page.rows[r];
          if (!at->removed.isEmpty() && at->removed.contains(row.value(dataview::colRowNID - 1))) continue;
          chunk.rows << row.mid(0, 8);
          chunk.global << global[r];
        }
      }
      at->next += want;
      at->tally->Set(at->next);
      if (at->progress) at->progress->Set(at->next, at->total);
    }
    // Every row handed over: the file is made next, which a stop from now on must wait for
    // rather than have the window say it was stopped while the file appears.
    if (chunk.rows.isEmpty() && at->progress && !at->progress->Keep()) return ExportStopped();
    return Error();
  };
}

bool frmData::ExportView(ExportKind kind, const QString& fileName) {
  // The rows are being read again: nothing is written meanwhile.
  if (working_) return false;
  // The reading and the writing run on the worker, the bar follows them from here; the file is
  // a pending file, committed only once whole, so a stop or a failure leaves no file.
  auto at = std::make_shared<ExportReading>();
  at->tally = std::make_shared<WorkTally>();
  auto writing = std::make_shared<dataview::WorkbookProgress>();
  const dataview::ExportFeed feed = ExportFeedOfView(at, kind == ExportKind::Workbook ? writing.get() : nullptr);
  const dataview::ExportTable head = ExportHead();
  const dataview::WorkbookLook look = LookOfExports();
  exportBar_ = std::make_unique<WorkFollower>(at->total, at->tally);
  exportWritten_ = false;
  static const char* const kProcedures[3] = {"PrintDataViewInHTML", "PrintDataViewInTEXT", "PrintDataViewInExcel"};
  const QString procedure = QString::fromLatin1(kProcedures[static_cast<int>(kind)]);
  const bool started = RunRead(
      procedure,
      [at, writing, feed, head, look, kind, fileName](sql::Connection&, sql::ReadProgress& progress) -> sql::Error {
        at->progress = &progress;
        writing->stopped = [&progress] { return progress.Cancelled(); };
        sql::Error e;
        if (kind == ExportKind::Html) e = dataview::WriteHtml(head, feed, fileName);
        if (kind == ExportKind::Text) e = dataview::WriteText(head, feed, fileName);
        if (kind == ExportKind::Workbook) e = dataview::WriteWorkbook(head, feed, fileName, look, *writing);
        at->progress = nullptr;
        writing->stopped = nullptr;
        // What the job read goes with it, on this thread, whose connection holds the result.
        at->result.reset();
        return e.ok() || !progress.Cancelled() ? e : ExportStopped();
      },
      [this, procedure](const sql::ReadWorker::Outcome& outcome) {
        exportBar_.reset();
        if (outcome.cancelled) return;
        if (!outcome.error.ok()) {
          ReportFailure(FailureOf(outcome.error, procedure, QStringLiteral("DATA EXPORT FAILED")));
          return;
        }
        exportWritten_ = true;
      },
      false);
  if (!started) exportBar_.reset();
  // Run inline, the file is written (or not) by now.
  return started && (working_ || exportWritten_);
}

Failure frmData::FailureOf(const Error& error, const QString& procedure, const QString& key) {
  // Every query of a damaged database fails the same way, and the engine's words mean nothing to
  // the user: the damage is named, the engine's text goes to the log.
  if (sql::IsDamaged(error)) return Failure(error, procedure, QStringLiteral("DATABASE DAMAGED"), msg::kCritical);
  return Failure(error, procedure, key, msg::kExclamation, error.description);
}

bool frmData::PrintDataViewInHTML(const QString& fileName) { return ExportView(ExportKind::Html, fileName); }

bool frmData::PrintDataViewInTEXT(const QString& fileName) { return ExportView(ExportKind::Text, fileName); }

bool frmData::PrintDataViewInExcel(const QString& fileName) {
  if (working_) return false;
  const bool printing = fileName.trimmed().isEmpty();
  if (printing) {
    // Pages that read their rows from the worker's connection open once a stopped statement
    // there has ended; pages read on the page connection open at once, beside it.
    if (!(DataGrid->Grid().HasSource() && ReadBesideCommands(QuorSelReads(), rsNumberID.get()))) {
      if (WaitBehindStoppedWork(QStringLiteral("PrintDataViewInExcel"), [this] { PrintDataViewInExcel(QString()); }))
        return true;
      if (!FreeTheConnection()) return false;
    }
    // The pages are drawn as the print window shows or prints them, each reading its own rows:
    // nothing is read or written for the whole result up front.
    auto pages = std::make_shared<dataview::DataViewPages>(ExportHead(), DataGrid->Grid().MaxRows(), PrintRowsOfView(),
                                                           LookOfExports());
    // A page's rows are read on the worker before the page is drawn: the print window and its
    // preview never wait on the database.
    pages->SetFetch(PrintFetchOfView());
    ShowPrintPagesWindow(pages, this);
    DeleteTempFiles();
    return true;
  }
  // A sheet holds 1,048,576 rows: a larger view is refused before anything is read or written.
  if (DataGrid->Grid().MaxRows() > dataview::kWorkbookExportRows) {
    ShowMessage(QStringLiteral("DATA EXPORT TOO MANY ROWS"), msg::kOK, msg::kExclamation);
    return false;
  }
  return ExportView(ExportKind::Workbook, fileName);
}

bool frmData::PrintView(const QString& procedure, const QString& fileName) {
  if (procedure == QLatin1String("PrintDataViewInHTML")) {
    PrintDataViewInHTML(fileName);
    return true;
  }
  if (procedure == QLatin1String("PrintDataViewInTEXT")) {
    PrintDataViewInTEXT(fileName);
    return true;
  }
  if (procedure == QLatin1String("PrintDataViewInExcel")) {
    PrintDataViewInExcel(fileName);
    return true;
  }
  return false;
}

}  // namespace qv
