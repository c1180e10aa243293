#include "calculations/wizard/DataEntryStep.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <future>

#include "calculations/ground/BuildDatabase.h"
#include "calculations/ground/CalcProgress.h"
#include "calculations/ground/DataEntrySheet.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcState.h"
#include "calculations/ground/KindSteps.h"
#include "calculations/wizard/CalcTask.h"
#include "calculations/wizard/LogPreview.h"
#include "calculations/wizard/WorkbookSave.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/State.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/PendingDatabase.h"
#include "platform/sql/ReadWorker.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/StepWork.h"
#include "ui/WizardPreview.h"

namespace qv::calc {

namespace {

const char kViewName[] = "DataEntrySheet";
// How often the data entry step's work looks for a stop while the log's file is being written.
constexpr int kLogWaitMs = 5;
const char kLastOutput[] = "calcOutputDatabase";

// The shared host, started when no window has started it.
sheet::Host& SharedHost() {
  ExcelInstance& x = Excel();
  if (!x.oExcelApp) StartExcel(false);
  return *x.oExcelApp;
}

// The log the preview step showed: saved and closed before its values are read back.
void CloseShownLog() {
  ExcelInstance& x = Excel();
  if (!x.oExcelApp || !x.oExcelApp->ActiveWorkbook()) return;
  if (Error e = x.oExcelApp->Close(x.oExcelApp->ActiveWorkbook(), true); !e.ok())
    ReportFailure({e, QStringLiteral("ShowThisStep"), QStringLiteral("CALC LOG FAILED")});
  x.vExcelWorkbook = x.oExcelApp->ActiveWorkbook();
}

// Shows the data entry workbook `book`, read from `path`, editable, in picXLSContainer.
bool Show(frmCalculates& w, std::unique_ptr<sheet::Workbook> book, const QString& path) {
  Calc().sCalcOutputFile = path;
  sheet::Workbook* opened = SharedHost().Adopt(std::move(book));
  Excel().vExcelWorkbook = opened;
  sheet::SheetView* view = DataEntryView(w);
  if (!view) {
    // A preview frame, so the sheet has the print command the wizard shows while maximised.
    QWidget* box = w.findChild<QWidget*>(QStringLiteral("picXLSContainer"));
    auto* frame = new ui::WizardPreview(box, QStringLiteral("fraDataEntry"), QLatin1String(kViewName));
    view = frame->View();
    view->setAccessibleName(GetString(QStringLiteral("Data Entry Spreadsheet")));
    auto* layout = box->layout() ? box->layout() : new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
  }
  view->SetWorkbook(opened);
  view->SetEditable(true);
  view->SetFormulaBarVisible(true);
  view->parentWidget()->show();
  view->show();
  return true;
}

// The data entry spreadsheet's file could not take the user's changes: told with the file's name.
void TellEntryNotSaved(const Error& e, const QString& file, const QString& procedure) {
  Failure told{e, procedure, QStringLiteral("CALC ENTRY NOT SAVED")};
  told.args = QStringList{QDir::toNativeSeparators(file)};
  ReportFailure(told);
}

// A message whose text names something: the key's text with %1 replaced.
void ShowNamed(const char* key, const QString& named) {
  ShowMessage(GetString(QLatin1String(key)).arg(named), msg::kOK, msg::kExclamation, QString(), false);
}

// Whether the sheet's content can make a new indicator, saying why not in a box: the four names
// given, at least one row the writer takes, and no data point given two values, by two rows or,
// when the data view is copied too (`working`), by a row and the data view.
bool EntryCanBeWritten(const CalcEntry& entry, sql::Connection* working) {
  for (const QVariant* name : {&entry.sector, &entry.className, &entry.indicator, &entry.unit}) {
    if (name->toString().trimmed().isEmpty()) {
      ShowMessage(QStringLiteral("CALC ENTRY NAMES"), msg::kOK, msg::kExclamation);
      return false;
    }
  }
  if (std::none_of(entry.data.cbegin(), entry.data.cend(),
                   [](const QVector<QVariant>& row) { return ReadEntryRow(row).has_value(); })) {
    ShowMessage(QStringLiteral("CALC ENTRY EMPTY"), msg::kOK, msg::kExclamation);
    return false;
  }
  if (const std::optional<EntryClash> clash = FindEntryClash(entry, working)) {
    ShowNamed(clash->withView ? "CALC ENTRY CLASH" : "CALC ENTRY TWICE", clash->point);
    return false;
  }
  return true;
}

// The database file the user named: a name typed without an extension takes the ".mdb" of the
// only file type the dialog offers, so the new database is listed among the data folder's.
QString WithDatabaseExtension(const QString& chosen) {
  const QFileInfo file(chosen);
  if (!file.suffix().isEmpty()) return chosen;
  return chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("mdb") : chosen + QStringLiteral(".mdb");
}

}  // namespace

sheet::SheetView* DataEntryView(frmCalculates& wizard) {
  return wizard.picXLSContainer ? wizard.picXLSContainer->findChild<sheet::SheetView*>(QLatin1String(kViewName)) : nullptr;
}

// What the data entry step's work makes from the preview's rows: the rows settled, the log's
// decimals, the workbook written and read back; or the failure to tell.
struct frmCalculates::EntryMade {
  CalcInput input;
  bool readsLog = false;
  QString logFile;
  LogWrite logWritten;  // the log's file being written, when it is
  std::vector<CalcLogRow> preview;  // the preview's rows, as the preview step left them
  std::vector<CalcLogRow> settled;
  QString decimals;
  QString path;
  std::unique_ptr<sheet::Workbook> book;
  Failure failure;
  bool failed = false;
};

bool StartDataEntry(frmCalculates& wizard, ICalculationKind& kind) {
  (void)kind;
  const std::shared_ptr<ICalculationKind> shared = wizard.kind_;
  auto made = std::make_shared<frmCalculates::EntryMade>();
  CalcState& c = Calc();
  // The data entry step reads the log as the user left it: a log they changed is written beside
  // the window, and the work below waits for its file.
  made->logWritten = WriteShownLog(wizard);
  made->input = wizard.Input();
  made->readsLog = shared->ReadsLog();
  made->logFile = c.sCalcLogFile;
  made->preview = std::move(c.vCalcLog);
  made->decimals = made->input.decimals;
  const QString kindName = QLatin1String(wizard.steps_.name);
  const auto job = [shared, made, kindName](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    const auto fail = [&made](Failure failure) {
      made->failed = true;
      made->failure = std::move(failure);
      return Error();
    };
    CalcInput input = made->input;
    // The kind's work tables are where its preview made them.
    input.working = &cn;
    std::unique_ptr<sheet::Workbook> log;
    WorkerFeedback feedback(progress);
    DataEntryProgress told(feedback);
    if (const std::shared_future<qv::Error>& written = made->logWritten.ended; written.valid()) {
      while (written.wait_for(std::chrono::milliseconds(kLogWaitMs)) != std::future_status::ready)
        if (progress.Cancelled()) return ui::StepWork::Stopped();
      if (const Error e = written.get(); !e.ok()) {
        // A write the preview started tells its failure as it ends: the step only stays.
        if (made->logWritten.tellsFailure) {
          made->failed = true;
          return Error();
        }
        return fail({e, QStringLiteral("FillStep5For") + kindName, QStringLiteral("CALC LOG FAILED")});
      }
    }
    if (made->readsLog) {
      told.ReadingLog();
      qv::Result<std::unique_ptr<sheet::Workbook>> opened = sheet::Workbook::Open(made->logFile);
      // Without the log the values would stay provisional: nothing is shown to be written.
      if (!opened.ok()) return fail({opened.error(), QStringLiteral("FillStep5"), QStringLiteral("CALC LOG UNREADABLE")});
      log = std::move(opened.value());
    }
    if (progress.Cancelled()) return ui::StepWork::Stopped();
    made->settled = made->preview;
    told.Settling();
    if (const Error e = shared->DataEntryRows(input, log.get(), made->settled, &made->decimals); !e.ok())
      return progress.Cancelled() ? ui::StepWork::Stopped()
                                  : fail({e, QStringLiteral("FillStep5For") + kindName, QStringLiteral("CALC LOG UNREADABLE")});
    if (progress.Cancelled()) return ui::StepWork::Stopped();
    const DataEntryNames names = shared->EntryNames(input);
    const DataEntryHeader header{names.header.sector, names.header.className, names.header.indicator,
                                 names.header.unit};
    if (Error e = Fill_VALUES_IN_EXCEL(made->settled, header, names.fileIndicator, names.fileUnit,
                                       input.outputFolder, &made->path, &told.Writing());
        !e.ok())
      return fail({e, QStringLiteral("Fill_VALUES_IN_EXCEL"), QStringLiteral("012"), msg::kInformation});
    if (progress.Cancelled()) return ui::StepWork::Stopped();
    told.ReadingBack();
    qv::Result<std::unique_ptr<sheet::Workbook>> book = sheet::Workbook::Open(made->path);
    if (!book.ok()) return fail({book.error(), QStringLiteral("ShowThisStep"), QStringLiteral("012"), msg::kInformation});
    made->book = std::move(book.value());
    return progress.Cancelled() ? ui::StepWork::Stopped() : Error();
  };
  const QPointer<frmCalculates> shown(&wizard);
  const auto ready = std::make_shared<bool>(false);
  const auto done = [shown, made, ready](const ui::StepWork::Outcome& outcome) {
    // The preview's rows stay the calculation's until the step shows the settled ones.
    Calc().vCalcLog = std::move(made->preview);
    if (!shown) return;
    frmCalculates& w = *shown;
    w.EndProgress();
    w.TellWork(QString());
    if (outcome.cancelled || made->failed) {
      // Nothing of the stopped or failed work stays: no workbook written, the wizard on its step.
      made->book.reset();
      if (!made->path.isEmpty()) QFile::remove(made->path);
      if (!outcome.cancelled && !made->failure.messageKey.isEmpty()) ReportFailure(made->failure);
      w.ResumeStep(false);
      if (outcome.cancelled) w.StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
      return;
    }
    w.entryMade_ = made;
    *ready = true;
    w.ResumeStep(true);
  };
  wizard.entryMade_.reset();
  wizard.BeginProgress(100);
  wizard.TellWork(QStringLiteral("CALC MAKING DATA ENTRY"));
  if (wizard.workOnWorker_) {
    if (!wizard.task_) wizard.task_ = new ui::StepWork(&wizard);
    switch (wizard.task_->Start(job, done)) {
      case ui::StepWork::Started::Ended: return *ready;
      case ui::StepWork::Started::Beside: wizard.DeferStep(); return true;
      case ui::StepWork::Started::Refused: break;
    }
    // The kind's work tables were the worker's, whose connection has gone since.
    Calc().vCalcLog = std::move(made->preview);
    wizard.EndProgress();
    wizard.TellWork(QString());
    ReportFailure({Error(sql::ErrorCode::Generic, QStringLiteral("The read worker's connection is not open.")),
                   QStringLiteral("FillStep5"), QStringLiteral("CALC LOG UNREADABLE")});
    return false;
  }
  // The preview ran here: so do its rows.
  Hourglass wait;
  sql::ReadProgress unstopped;
  done({job(cnQuorSel(), unstopped), false});
  return *ready;
}

bool ShowDataEntry(frmCalculates& wizard, ICalculationKind& kind) {
  (void)kind;
  const std::shared_ptr<frmCalculates::EntryMade> made = std::move(wizard.entryMade_);
  if (!made || !made->book) {
    ReportFailure({Error(kErrObjectNotSet, QStringLiteral("No data entry spreadsheet was made.")),
                   QStringLiteral("ShowThisStep"), QStringLiteral("012"), msg::kInformation});
    return false;
  }
  CloseShownLog();
  Calc().vCalcLog = std::move(made->settled);
  if (made->readsLog) wizard.txtDecimals->setText(made->decimals);
  return Show(wizard, std::move(made->book), made->path);
}

void DataEntryBack(frmCalculates& wizard) {
  if (wizard.entrySave_) (void)wizard.entrySave_->Settle();
  if (sheet::SheetView* view = DataEntryView(wizard)) view->SetWorkbook(nullptr);
  ExcelInstance& x = Excel();
  if (x.oExcelApp && x.vExcelWorkbook) {
    if (Error e = x.oExcelApp->Close(x.vExcelWorkbook, true); !e.ok())
      TellEntryNotSaved(e, x.vExcelWorkbook->Path(), QStringLiteral("DataEntryBack"));
    x.vExcelWorkbook = x.oExcelApp->ActiveWorkbook();
  }
}

bool BuildDatabase(frmCalculates& wizard) {
  ExcelInstance& x = Excel();
  sheet::Workbook* wb = x.oExcelApp ? x.vExcelWorkbook : nullptr;
  sheet::SheetView* view = DataEntryView(wizard);
  if (!wb || !view || view->GetWorkbook() != wb || !wb->ActiveSheet()) {
    ReportFailure({Error(kErrObjectNotSet, QStringLiteral("No data entry spreadsheet is shown.")),
                   QStringLiteral("BuildDatabase"), QStringLiteral("CALC OUTPUT FAILED")});
    return false;
  }
  // The sheet is read and checked before the file is asked for, so a sheet that cannot be
  // written is refused on the step where it can be corrected.
  const bool withView = wizard.chkSaveAs->isChecked();
  auto request = std::make_shared<OutputRequest>();
  request->entry = ReadDataEntrySheet(*wb->ActiveSheet());
  // The user's edits are kept whatever follows: a sheet they changed is written to its file
  // beside the window, once; a sheet left as it was is not written again. The write is settled
  // (a refusal told) once the user has answered what the steps below ask, before the file is
  // asked for: it has long ended by then. The database is written from the sheet shown even when
  // its file cannot take the edits.
  const auto settle = [&wizard, wb] {
    if (!wizard.entrySave_) return;
    if (const Error e = wizard.entrySave_->Settle(); !e.ok()) TellEntryNotSaved(e, wb->Path(), QStringLiteral("BuildDatabase"));
  };
  if (wb->Modified()) {
    if (!wizard.entrySave_) wizard.entrySave_ = new WorkbookSave(&wizard);
    if (wb->Path().isEmpty()) {
      TellEntryNotSaved(wb->Save(), wb->Path(), QStringLiteral("BuildDatabase"));
    } else {
      const QString file = wb->Path();
      wizard.entrySave_->Start(*wb, file, view, [file](const Error& e) {
        TellEntryNotSaved(e, file, QStringLiteral("BuildDatabase"));
      });
    }
  }
  if (!EntryCanBeWritten(request->entry, nullptr)) {
    settle();
    return false;
  }
  // A result named as a series it was computed from would read as that series' values: written
  // so only when the user says so. The subtotal's results are its source's own series at the
  // levels above, by design.
  const bool sourceNames = wizard.steps_.HasSaveAs();

  // Then the file is asked for and the new database written.
  const auto write = [&wizard, withView, wb, view, settle](std::shared_ptr<OutputRequest> asked) -> bool {
    settle();
    OutputRequest request = std::move(*asked);
    request.working = withView ? &cnQuorSel() : nullptr;
    const AppState& a = App();
    const QString last = wizard.property(kLastOutput).toString();
    const QString start = last.isEmpty() ? a.sCacheDataPath : last;
    const QString chosen =
        responder::GetSaveFileName(QStringLiteral("BuildDatabase"), &wizard, GetString(QStringLiteral("CALC SAVE TITLE")),
                                   start, GetString(QStringLiteral("CALC SAVE FILTER")));
    if (chosen.isEmpty()) return false;
    const QString target = WithDatabaseExtension(chosen);
    wizard.setProperty(kLastOutput, target);
    if (IsSameFile(target, a.sDatabasePath) || IsSameFile(target, OpenDatabaseFile())) {
      ShowMessage(QStringLiteral("012"), msg::kOK, msg::kInformation);
      return false;
    }
    // The dialog asks before it hands back a file that exists; the name the extension was added
    // to was not that file, so the same question is asked here.
    if (target != chosen && QFileInfo::exists(fs::ResolvePath(target)) &&
        ShowMessage(QStringLiteral("285"), msg::kYesNo, msg::kQuestion) != msg::kYes)
      return false;

    request.target = target;
    request.source = withView ? Calc().sDbTempTemplate : OpenDatabaseFile();
    request.language = {a.sLanguageSuffix, a.sLanguageCode};

    // The new database is written on the read worker (ui/StepWork.h) into a pending file beside the
    // target and checked there, then put in place here; a stop before that removes the pending file.
    struct Written {
      OutputRequest request;
      std::unique_ptr<sql::PendingDatabase> out;
      WriteReport report;
      Error failure;
  };
  auto made = std::make_shared<Written>();
  made->request = std::move(request);
  made->out = std::make_unique<sql::PendingDatabase>(target);
  const auto job = [made, withView](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    WorkerFeedback feedback(progress);
    // The data view is read through the connection the job runs on.
    if (withView) made->request.working = &cn;
    made->failure = WriteOutputPending(made->request, *made->out, &made->report, feedback);
    if (made->failure.ok() && !progress.Cancelled()) made->failure = CheckOutputPending(made->request, *made->out);
    made->request.working = nullptr;
    // A pending file that is not to be put in place goes here, with the connection that wrote it.
    if (!made->failure.ok() || progress.Cancelled()) made->out.reset();
    return progress.Cancelled() ? ui::StepWork::Stopped() : Error();
  };
  const QPointer<frmCalculates> shown(&wizard);
  const auto ended = std::make_shared<bool>(false);
  const auto done = [shown, made, wb, view, ended](const ui::StepWork::Outcome& outcome) {
    *ended = true;
    if (!shown) return;
    frmCalculates& w = *shown;
    w.EndStepWork();
    w.TellWork(QString());
    w.EndProgress();
    Error failure = outcome.cancelled ? Error() : made->failure;
    // Checked and flushed to disk on the worker: only the rename is left.
    if (!outcome.cancelled && failure.ok() && made->out) failure = made->out->Commit();
    // A pending file not put in place goes: the target stays as it was.
    made->out.reset();
    if (outcome.cancelled) {
      w.StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
      return;
    }
    if (!failure.ok()) {
      Failure told{failure, QStringLiteral("BuildDatabase"), QStringLiteral("CALC OUTPUT FAILED")};
      if (failure.code == kErrDataPointTaken) {
        told.messageKey = QStringLiteral("CALC ENTRY CLASH");
        told.args = QStringList{failure.description};
      } else if (failure.code == kErrNothingToWrite) {
        told.messageKey = QStringLiteral("CALC ENTRY EMPTY");
      } else if (failure.code == kErrInvalidFileFormat) {
        told.messageKey = QStringLiteral("CALC OUTPUT INVALID");
      }
      ReportFailure(told);
      return;
    }
    // Rows left out as they should be are told, and noted in the log with their names; they are
    // no error of the program.
    const WriteReport& report = made->report;
    if (!report.skipped.isEmpty()) {
      TellNotice({Error(kErrInvalidArgument, report.skipped.join(QLatin1Char('\n'))), QStringLiteral("Write_New_File"),
                  QStringLiteral("CALC ROWS SKIPPED"), msg::kInformation});
    }
    if (!report.viewSkipped.isEmpty()) {
      TellNotice({Error(kErrInvalidArgument, report.viewSkipped.join(QLatin1Char('\n'))), QStringLiteral("Copy_Data"),
                  QStringLiteral("CALC VIEW ROWS SKIPPED"), msg::kInformation});
    }
    bool refused = false;
    if (WorkbookSave* save = w.entrySave_) {
      if (const Error e = save->Settle(); !e.ok()) TellEntryNotSaved(e, wb->Path(), QStringLiteral("BuildDatabase"));
      refused = !save->LastError().ok();
    }
    view->SetWorkbook(nullptr);
    const QString entryFile = wb->Path();
    // A sheet whose file holds it as shown is closed without being written again.
    if (!wb->Modified() && Excel().oExcelApp) (void)Excel().oExcelApp->Close(wb, false);
    // A file that refused the edits above was told of then: its second refusal is not told again.
    if (Error e = CloseExcel(); !e.ok() && !refused) TellEntryNotSaved(e, entryFile, QStringLiteral("BuildDatabase"));
    Excel().vExcelWorkbook = nullptr;
    w.sOutputDatabase = made->request.target;
    w.CloseWizard(QDialog::Accepted);
  };
  if (wizard.StartFinishWork(job, done)) return true;
  // No worker to write on (its own connection to the working database is not open): written
  // here, reading the data view through the window's connection.
  sql::ReadProgress unstopped;
  WorkerFeedback feedback(unstopped);
  made->failure = WriteOutputPending(made->request, *made->out, &made->report, feedback);
  if (made->failure.ok()) made->failure = CheckOutputPending(made->request, *made->out);
  done({Error(), false});
  return true;
  };
  if (!withView && !sourceNames) return write(request);

  // The checks that read _Data (a million rows at most) run on the read worker: a point the data
  // view's copy gives a value too, a series whose names the new indicator would take.
  struct Checked {
    std::optional<EntryClash> clash;
    std::optional<QString> series;
  };
  auto checked = std::make_shared<Checked>();
  const std::shared_ptr<const OutputRequest> read = request;
  const auto job = [read, checked, withView, sourceNames](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    if (withView) checked->clash = FindEntryClash(read->entry, &cn);
    if (progress.Cancelled()) return ui::StepWork::Stopped();
    if (sourceNames) checked->series = SourceSeriesNamed(read->entry, cn);
    return progress.Cancelled() ? ui::StepWork::Stopped() : Error();
  };
  const QPointer<frmCalculates> shown(&wizard);
  const auto done = [shown, request, checked, write, settle](const ui::StepWork::Outcome& outcome) {
    if (!shown) return;
    frmCalculates& w = *shown;
    w.EndStepWork();
    w.EndProgress();
    const auto refused = [&w, settle] {
      settle();
      w.TellWork(QString());
      return false;
    };
    if (outcome.cancelled) {
      // Stopped: the sheet's write, if any, settles as it ends.
      w.TellWork(QString());
      w.StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
      return;
    }
    if (const std::optional<EntryClash>& clash = checked->clash) {
      ShowNamed(clash->withView ? "CALC ENTRY CLASH" : "CALC ENTRY TWICE", clash->point);
      refused();
      return;
    }
    if (checked->series && ShowMessage(GetString(QStringLiteral("CALC ENTRY SOURCE NAME")).arg(*checked->series),
                                       msg::kYesNo, msg::kQuestion, QString(), false) != msg::kYes) {
      refused();
      return;
    }
    if (!write(request)) refused();
  };
  if (wizard.StartFinishWork(job, done)) return true;
  // No worker (its own connection to the working database is not open): checked here.
  sql::ReadProgress unstopped;
  (void)job(cnQuorSel(), unstopped);
  done({Error(), false});
  return true;
}

}  // namespace qv::calc
