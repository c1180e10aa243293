// The graph wizard window: steps, lists, options, preview and hand-off.
#include "presentations/graph/frmGraphWizard.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "components/tooltip/clsToolTip.h"
#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/Startup.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "presentations/graph/GraphChart.h"
#include "presentations/graph/GraphLayoutFile.h"
#include "presentations/graph/GraphSettings.h"
#include "presentations/graph/GraphWorkbook.h"
#include "presentations/graph/frmChartDialog.h"
#include "presentations/layouts/FieldListKeys.h"
#include "presentations/layouts/frmLoadRC.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/Progress.h"
#include "ui/StepWork.h"

namespace qv::graph {

namespace {

QString SortPicture(int order) {
  const AppState& a = App();
  return a.sAppPath + QLatin1Char('/') + GraphSettingsRef().sCommonGraphicsFolder + QLatin1Char('/') +
         (order == 2 ? GraphSettingsRef().sDataSortDesIcon : GraphSettingsRef().sDataSortAscIcon);
}

ui::KeyedListView* MakeList(QWidget* parent, const QString& name) {
  auto* lv = new ui::KeyedListView(parent);
  lv->setObjectName(name);
  lv->SetDragSource(true);
  lv->Items().AddColumn(QString());
  return lv;
}

void Fill(ui::KeyedListView* lv, const QList<AxisItem>& items) {
  lv->Items().Clear();
  for (const AxisItem& i : items) lv->Items().Add(i.key, i.text);
}

QList<AxisItem> ItemsOf(const ui::KeyedListView* lv) {
  QList<AxisItem> out;
  for (int i = 1; i <= lv->Items().Count(); ++i) out.push_back({lv->Items().Key(i), lv->Items().Text(i)});
  return out;
}

QRect Tw(int left, int top, int width, int height) {
  return {TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height)};
}

}  // namespace

frmGraphWizard::frmGraphWizard(const DataFilter& filter, QWidget* parent)
    : WizardFrame(parent, QStringLiteral("frmGraphWizard")), filter_(filter) {
  Hourglass wait;
  SetTitle(GetStringOr(QStringLiteral("GRAPH WIZARD TITLE"), QStringLiteral("Graph Wizard")));
  const QString dash = QStringLiteral(" - ");
  Frame[0] = AddStep(dash + GetStringOr(QStringLiteral("GRAPH STEP AXES"), QStringLiteral("X-Axis and Y-Axis")));
  Frame[1] = AddStep(dash + GetStringOr(QStringLiteral("GRAPH STEP OPTIONS"), QStringLiteral("Graph Options")));
  Frame[2] = AddStep(dash + GetStringOr(QStringLiteral("Preview"), QStringLiteral("Preview")));
  AddGalleryStep(dash + GetStringOr(QStringLiteral("WIZARD STEP SAVE AS"), QStringLiteral("Save As")));
  // Step 1: the four lists and the layout buttons.
  SSSplitter = new QSplitter(Qt::Horizontal, Frame[0]);
  SSSplitter->setObjectName(QStringLiteral("SSSplitter"));
  LVAvailable = MakeList(SSSplitter, QStringLiteral("LVAvailable"));
  LVXAxis = MakeList(SSSplitter, QStringLiteral("LVXAxis"));
  LVYAxis = MakeList(SSSplitter, QStringLiteral("LVYAxis"));
  LVDetails = MakeList(SSSplitter, QStringLiteral("LVDetails"));
  LVDetails->SetDragSource(false);
  for (ui::KeyedListView* lv : {LVAvailable, LVXAxis, LVYAxis, LVDetails}) lv->viewport()->installEventFilter(this);
  for (ui::KeyedListView* lv : {LVAvailable, LVXAxis, LVYAxis}) {
    lv->SetDropSources({LVAvailable, LVXAxis, LVYAxis});
    connect(lv, &ui::KeyedListView::dropped, this,
            [this, lv](QObject* source) { MoveSelectedItem(qobject_cast<ui::KeyedListView*>(source), lv); });
  }
  connect(LVAvailable, &ui::KeyedListView::listDoubleClicked, this,
          [] { ShowMessage(QStringLiteral("202"), msg::kOK, msg::kInformation); });
  connect(LVXAxis, &ui::KeyedListView::listDoubleClicked, this, [this] { MoveSelectedItem(LVXAxis, LVAvailable); });
  connect(LVYAxis, &ui::KeyedListView::listDoubleClicked, this, [this] { MoveSelectedItem(LVYAxis, LVAvailable); });
  // The same moves from the keyboard, in the order of the lists: X axis, then Y axis.
  new layouts::FieldListKeys(
      this, {LVAvailable, LVXAxis, LVYAxis},
      [this](ui::KeyedListView* source, ui::KeyedListView* target) { MoveSelectedItem(source, target); }, {LVDetails});
  connect(SSSplitter, &QSplitter::splitterMoved, this, [this] { FitListHeaders(); });

  picLoadSettings = new QFrame(Frame[0]);
  picLoadSettings->setObjectName(QStringLiteral("picLoadSettings"));
  auto* loadRow = new QHBoxLayout(picLoadSettings);
  loadRow->setContentsMargins(0, 0, 0, 0);
  CmdReset = new QPushButton(picLoadSettings);
  CmdSave = new QPushButton(picLoadSettings);
  CmdLoad = new QPushButton(picLoadSettings);
  CmdReset->setObjectName(QStringLiteral("CmdReset"));
  CmdSave->setObjectName(QStringLiteral("CmdSave"));
  CmdLoad->setObjectName(QStringLiteral("CmdLoad"));
  for (QPushButton* b : {CmdReset, CmdSave, CmdLoad}) loadRow->addWidget(b);
  connect(CmdReset, &QPushButton::clicked, this, &frmGraphWizard::CmdReset_Click);
  connect(CmdSave, &QPushButton::clicked, this, &frmGraphWizard::CmdSave_Click);
  connect(CmdLoad, &QPushButton::clicked, this, &frmGraphWizard::CmdLoad_Click);

  // Step 2: the options.
  picStep2 = new QFrame(Frame[1]);
  picStep2->setObjectName(QStringLiteral("picStep2"));
  FrameSort = new QGroupBox(picStep2);
  FrameSort->setObjectName(QStringLiteral("FrameSort"));
  auto* sortRow = new QHBoxLayout(FrameSort);
  chkSort = new QCheckBox(FrameSort);
  chkSort->setObjectName(QStringLiteral("chkSort"));
  SSCmdSort = new QToolButton(FrameSort);
  SSCmdSort->setObjectName(QStringLiteral("SSCmdSort"));
  SSCmdSort->setIconSize(QSize(24, 24));
  sortRow->addWidget(chkSort);
  sortRow->addWidget(SSCmdSort);
  sortRow->addStretch();
  connect(SSCmdSort, &QToolButton::clicked, this, &frmGraphWizard::SSCmdSort_Click);
  fraFormat = new QGroupBox(picStep2);
  fraFormat->setObjectName(QStringLiteral("fraFormat"));
  auto* formatRow = new QHBoxLayout(fraFormat);
  chkFormatTable = new QCheckBox(fraFormat);
  chkFormatTable->setObjectName(QStringLiteral("chkFormatTable"));
  formatRow->addWidget(chkFormatTable);
  formatRow->addStretch();
  connect(chkFormatTable, &QCheckBox::toggled, this, [this](bool on) { bFormatTable = on; });

  // Step 3: the workbook.
  fraExcel = new ui::WizardPreview(Frame[2], QStringLiteral("fraExcel"), QStringLiteral("excelView"));
  excelView = fraExcel->View();

  // The second bar over the status bar, for the values as they are written.
  PB_Child = new QProgressBar(this);
  PB_Child->setObjectName(QStringLiteral("PB_Child"));
  PB_Child->hide();

  Initialize();
  ShowPlacement(FillDefaultAxes(cnQuorSel(), filter_));
}

frmGraphWizard::~frmGraphWizard() {
  bFormatTable = false;
  // Closing the window released its work and told a workbook not saved (ReleaseWork): nothing is
  // left here to tell of, and no box is shown from a destructor.
  (void)CloseExcel();
}

void frmGraphWizard::Open(QWidget* dataView, const DataFilter& filter) {
  frmGraphWizard w(filter, dataView);
  responder::Exec(QStringLiteral("frmGraphWizard"), &w);
}

void frmGraphWizard::Initialize() {
  resize(TwipsToPx(9585), TwipsToPx(7335));
  sGraphBaseName = QStringLiteral("Graph");
  bGraphReady = true;
  iWizardStep = 1;
  iSortOrder = 1;
  SetControlCaptions();
  ApplyToolTips();
  ShowStep();
  ShowPlacement(AllFieldsAvailable());
}

void frmGraphWizard::SetControlCaptions() {
  setTheFont(this);
  QFont listFont = font();
  if (!PrefsRef().sFontName.isEmpty()) listFont.setFamily(PrefsRef().sFontName);
  if (PrefsRef().iFontSize > 0) listFont.setPointSize(PrefsRef().iFontSize);
  const std::array<std::pair<ui::KeyedListView*, const char*>, 4> lists{
      {{LVAvailable, "AVAILABLE"}, {LVYAxis, "Y Axis"}, {LVXAxis, "X Axis"}, {LVDetails, "Details"}}};
  for (const auto& [lv, key] : lists) {
    lv->setFont(listFont);
    lv->Items().SetColumnText(1, GetString(QString::fromLatin1(key)));
    lv->setAccessibleName(GetString(QString::fromLatin1(key)));
  }
  if (GraphSettingsRef().vSelectedListBackColor.size() >= 3) {
    const QColor back(GraphSettingsRef().vSelectedListBackColor[0].toInt(),
                      GraphSettingsRef().vSelectedListBackColor[1].toInt(),
                      GraphSettingsRef().vSelectedListBackColor[2].toInt());
    for (ui::KeyedListView* lv : {LVYAxis, LVXAxis}) {
      QPalette p = lv->palette();
      p.setColor(QPalette::Base, back);
      lv->setPalette(p);
    }
  }
  SetSortPicture();
  chkSort->setText(GetString(QStringLiteral("Graph_Sort")));
  SetCaption(QStringLiteral("Sort"), FrameSort);
  SetCaption(QStringLiteral("Format"), fraFormat);
  FrameSort->setAccessibleName(FrameSort->title());
  fraFormat->setAccessibleName(fraFormat->title());
  chkFormatTable->setText(GetString(QStringLiteral("Format Table")));
  CmdReset->setText(GetString(QStringLiteral("GRAPH Reset")));
  CmdSave->setText(GetString(QStringLiteral("GRAPH Save")));
  // Apart from the wizard's own Save.
  CmdSave->setAccessibleName(GetStringOr(QStringLiteral("LAYOUT SAVE TITLE"), QStringLiteral("Save Layout")));
  CmdLoad->setText(GetString(QStringLiteral("GRAPH Load")));
  CmdFinish->setText(GetString(QStringLiteral("GRAPH Finish")));
  CmdNext->setText(GetString(QStringLiteral("WIZARD NEXT")));
  CmdBack->setText(GetString(QStringLiteral("WIZARD BACK")));
  CmdCancel->setText(GetString(QStringLiteral("GRAPH Cancel")));
  for (QPushButton* b : {CmdFinish, CmdNext, CmdBack, CmdCancel}) b->setAccessibleName(b->text().remove(QLatin1Char('&')));
}

void frmGraphWizard::ApplyToolTips() {
  // In English the buttons carry no tips; AttachDialogTips leaves them out itself.
  oToolTip = AttachDialogTips(this, {{CmdReset, GetString(QStringLiteral("Reset"))},
                                     {CmdSave, GetString(QStringLiteral("Comm_Save"))},
                                     {CmdLoad, GetString(QStringLiteral("Comm_Load"))},
                                     {CmdCancel, GetString(QStringLiteral("CANCEL BUTTON"))},
                                     {CmdBack, GetString(QStringLiteral("COMM_BACK"))},
                                     {CmdNext, GetString(QStringLiteral("COMM_NEXT"))},
                                     {CmdFinish, GetString(QStringLiteral("Comm_Save"))}});
}

void frmGraphWizard::SetSortPicture() {
  SSCmdSort->setIcon(QIcon(SortPicture(iSortOrder)));
  SSCmdSort->setAccessibleName(GetString(QStringLiteral("Sort")));
}

void frmGraphWizard::DisplayStep(int step) {
  if (step == 2) chkSort->setFocus();
  ArrangeControls();
}

AxisPlacement frmGraphWizard::Placement() const { return {ItemsOf(LVAvailable), ItemsOf(LVXAxis), ItemsOf(LVYAxis)}; }

QStringList frmGraphWizard::XKeys() const { return LVXAxis->Items().Keys(); }
QStringList frmGraphWizard::YKeys() const { return LVYAxis->Items().Keys(); }

void frmGraphWizard::ShowPlacement(const AxisPlacement& p) {
  Fill(LVAvailable, p.available);
  Fill(LVXAxis, p.x);
  Fill(LVYAxis, p.y);
}

void frmGraphWizard::MoveSelectedItem(ui::KeyedListView* source, ui::KeyedListView* target) {
  if (!source || !target || source == target) return;
  const int i = source->SelectedItem();
  if (i <= 0) return;
  const QString key = source->Items().Key(i).trimmed();
  const QString text = source->Items().Text(i).trimmed();
  if (!target->Items().Add(key, text).ok()) return;
  source->Items().Remove(i);
}

void frmGraphWizard::CmdReset_Click() {
  Hourglass wait;
  ShowPlacement(FillDefaultAxes(cnQuorSel(), filter_));
}

void frmGraphWizard::SSCmdSort_Click() {
  iSortOrder = iSortOrder == 1 ? 2 : 1;
  SetSortPicture();
}

void frmGraphWizard::CmdSave_Click() {
  if (LVYAxis->Items().Count() == 0) {
    ShowMessage(QStringLiteral("205"), msg::kOK, msg::kInformation);
    return;
  }
  if (LVXAxis->Items().Count() == 0) {
    ShowMessage(QStringLiteral("206"), msg::kOK, msg::kInformation);
    return;
  }
  const QString path = frmLoadRC::AskSavePath(this, QLatin1Char('G'));
  if (path.isEmpty()) return;
  if (const Error e = SaveLayoutFile(path, XKeys(), YKeys()); !e.ok())
    ReportFailure({e, QStringLiteral("SaveLayoutFile"), QStringLiteral("GRAPH LAYOUT NOT SAVED")});
}

void frmGraphWizard::CmdLoad_Click() {
  const QString path = frmLoadRC::PickLayoutFile(this, QLatin1Char('G'));
  if (path.isEmpty()) return;
  if (!LoadLayout(path)) ShowMessage(QStringLiteral("GRAPH LAYOUT NOT READ"), msg::kOK, msg::kInformation);
}

bool frmGraphWizard::LoadLayout(const QString& path) {
  const std::optional<LayoutAxes> axes = LoadLayoutFile(path);
  if (!axes) return false;
  AxisPlacement p = AllFieldsAvailable();
  auto place = [&](const QStringList& keys, QList<AxisItem>& target) {
    for (const QString& key : keys) {
      const int f = GraphFieldIndex(key);
      const QString text = GetString(QString::fromLatin1(kGraphFields[size_t(f)].captionKey));
      for (qsizetype i = 0; i < p.available.size(); ++i) {
        if (p.available[i].text == text) {
          p.available.removeAt(i);
          break;
        }
      }
      target.push_back({key, text});
    }
  };
  place(axes->x, p.x);
  place(axes->y, p.y);
  ShowPlacement(p);
  return true;
}

bool frmGraphWizard::ValidateStep(int step) {
  if (step == 1 && LVXAxis->Items().Count() == 0) {
    ShowMessage(QStringLiteral("204"), msg::kOK, msg::kInformation);
    return false;
  }
  return true;
}

bool frmGraphWizard::PrepareStep(int step) {
  if (step != 3) return true;
  DeleteTempFiles();
  BeginProgress(100);
  SetProgress(5);
  prepared_ = false;
  // Value columns are named by the numbers of the work tables: no table on stale ones. They are
  // written here, through the working database's own connection; the worker only reads them.
  if (const Error e = CreateDistinctIUSTables(); !e.ok()) {
    GraphBuildResult failed;
    failed.error = e;
    return Built(failed);
  }
  ShowXLS();
  return prepared_;
}

bool frmGraphWizard::Built(const GraphBuildResult& r) {
  EndProgress();
  ApplyBuild(r);
  if (IsClosing()) return false;
  if (!bGraphReady) {
    bGraphReady = true;
    CmdNext->setFocus();
    return false;
  }
  return true;
}

void frmGraphWizard::StopStepWork() {
  if (work_) work_->Stop();
}

bool frmGraphWizard::EnterStep(int step) {
  if (step != 3) return true;
  const bool shown = ShowPreview();
  if (!IsClosing()) CmdNext->setFocus();
  return shown;
}

void frmGraphWizard::EndPreparation(bool ready) {
  // A preview not made leaves the wizard on its options, under their caption.
  if (!ready && !IsClosing()) setWindowTitle(StepCaption(2));
  if (StepDeferred())
    ResumeStep(ready);
  else
    prepared_ = ready;
}

void frmGraphWizard::WorkStopped(const QString& file) {
  // Nothing of the stopped work stays: no workbook in the folder, the wizard on its options.
  EndProgress();
  built_.reset();
  if (!file.isEmpty()) fs::RemoveFile(file);
  EndPreparation(false);
  StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
}

bool frmGraphWizard::StartBeside(sql::ReadWorker::Job job, std::function<void(const ui::StepWork::Outcome&)> done) {
  if (!work_) work_ = new ui::StepWork(this);
  switch (work_->Start(std::move(job), std::move(done))) {
    case ui::StepWork::Started::Ended: return true;
    case ui::StepWork::Started::Beside:
      // Next ends here the first time; a later stage goes on under the same deferral.
      if (!StepDeferred()) DeferStep();
      return true;
    case ui::StepWork::Started::Refused: break;
  }
  return false;
}

void frmGraphWizard::ShowXLS() {
  GraphBuildInput in;
  in.xKeys = XKeys();
  in.yKeys = YKeys();
  in.sortRows = chkSort->isChecked();
  in.sortOrder = iSortOrder;
  in.formatTable = bFormatTable;
  in.filter = filter_;
  in.templatePath = App().sAppPath + QStringLiteral("/Bin/Template/GraphTmp.xlsx");
  in.folder = App().sTempPath;
  in.baseName = sGraphBaseName;
  in.mostCells = mostCells;
  // What the worker reads and makes, shared with it: nothing of the window's.
  struct Made {
    GraphBuildResult result;
    std::unique_ptr<sheet::Workbook> workbook;
  };
  auto made = std::make_shared<Made>();
  const auto job = [in, made](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    GraphBuildProgress told;
    told.main = [&progress](int v) { progress.Set(v, 100); };
    told.stopped = [&progress] { return progress.Cancelled(); };
    made->result = BuildGraphWorkbook(cn, in, told);
    // The preview's workbook is read here too: at a million rows its data sheet is long to read.
    if (made->result.status == GraphBuildStatus::Ready && !progress.Cancelled())
      made->workbook = sheet::Workbook::Open(made->result.file).value();
    if (!progress.Cancelled()) return Error();
    if (made->result.status == GraphBuildStatus::Ready) fs::RemoveFile(made->result.file);
    return ui::StepWork::Stopped();
  };
  const auto done = [this, made](const ui::StepWork::Outcome& outcome) {
    if (outcome.cancelled) {
      WorkStopped(made->result.status == GraphBuildStatus::Ready ? made->result.file : QString());
      return;
    }
    built_ = std::move(made->workbook);
    if (Built(made->result))
      FinishPreview();
    else
      EndPreparation(false);
  };
  if (StartBeside(job, done)) return;
  // No worker to build on (no working database of its own, or another read runs): built here,
  // with the second bar showing the rows as they are written.
  GraphBuildProgress progress;
  progress.main = [this](int v) { SetProgress(v); };
  progress.child = [this](int v, int max) {
    if (max <= 0) {
      EndProgressBar(PB_Child, false);
    } else if (v == 0) {
      ShowProgressBar(max, PB_Child, StatusBar1, 1, false);
    } else {
      SetProgressValue(v, PB_Child);
    }
  };
  if (Built(BuildGraphWorkbook(cnQuorSel(), in, progress)))
    FinishPreview();
  else
    EndPreparation(false);
}

void frmGraphWizard::FinishPreview() {
  const QString file = sGraphFile;
  if (!built_) {
    // The build made here left its workbook on disk only.
    qv::Result<std::unique_ptr<sheet::Workbook>> opened = sheet::Workbook::Open(file);
    if (!opened.ok()) {
      ReportFailure({opened.error(), QStringLiteral("CmdNext_Click"), QStringLiteral("045"), msg::kInformation});
      fs::RemoveFile(file);
      EndPreparation(false);
      return;
    }
    built_ = std::move(opened).value();
  }
  sheet::Range range;
  sheet::ParseRange(sChartRangeStart + QLatin1Char(':') + sChartRangeEnd, &range);
  // The chart is made only when the user confirms it; without one the table sheet is the graph.
  // The dialog belongs to the preview: the caption says so while it asks, and goes back to the
  // options should the chart be refused.
  setWindowTitle(StepCaption(3));
  const std::optional<ChartChoice> choice = frmChartDialog::Ask(this, DefaultSeriesInColumns(range, rowFields_));
  if (IsClosing()) return;
  if (choice && graphCells_ + GraphChartCells(range.Rows() - 1, range.Cols(), rowFields_, choice->seriesInColumns) >
                    mostCells) {
    // The chart's series would take the workbook beyond what the preview reads: refused as the
    // graph itself would be, the wizard on its options.
    built_.reset();
    fs::RemoveFile(file);
    ShowMessage(QStringLiteral("GRAPH TOO LARGE"), msg::kOK, msg::kInformation);
    if (!IsClosing()) CmdNext->setFocus();
    EndPreparation(false);
    return;
  }
  const QString fontName = PrefsRef().sFontName.isEmpty() ? QStringLiteral("Arial") : PrefsRef().sFontName;
  const double fontSize = PrefsRef().iFontSize > 0 ? PrefsRef().iFontSize : 10;
  // The chart's series read every value of the table, and the file holds them all: both beside
  // the window, on a workbook no view shows meanwhile.
  struct Finished {
    std::unique_ptr<sheet::Workbook> workbook;
    GraphFinish finish;
  };
  auto made = std::make_shared<Finished>();
  made->workbook = std::move(built_);
  const auto job = [made, range, labels = rowFields_, choice, fontName, fontSize, file](
                       sql::Connection&, sql::ReadProgress& progress) -> Error {
    progress.Set(10, 100);
    made->finish = FinishGraphWorkbook(*made->workbook, range, labels, choice, fontName, fontSize,
                                       [&progress] { return progress.Cancelled(); });
    progress.Set(100, 100);
    if (!progress.Cancelled()) return Error();
    fs::RemoveFile(file);
    return ui::StepWork::Stopped();
  };
  const auto done = [this, made, file](const ui::StepWork::Outcome& outcome) {
    if (outcome.cancelled) {
      WorkStopped(file);
      return;
    }
    EndProgress();
    // A chart that cannot be made leaves the table sheet as the graph, as a chart not chosen does.
    if (!made->finish.chartError.ok())
      ReportFailure({made->finish.chartError, QStringLiteral("CmdNext_Click"), QStringLiteral("GRAPH CHART NOT MADE"),
                     msg::kInformation});
    if (!made->finish.saveError.ok()) {
      ReportFailure({made->finish.saveError, QStringLiteral("CmdNext_Click"), QStringLiteral("045"), msg::kInformation});
      fs::RemoveFile(file);
      EndPreparation(false);
      return;
    }
    built_ = std::move(made->workbook);
    EndPreparation(true);
  };
  BeginProgress(100);
  SetProgress(5);
  if (StartBeside(job, done)) return;
  // No worker (another read runs): made here.
  made->finish = FinishGraphWorkbook(*made->workbook, range, rowFields_, choice, fontName, fontSize);
  done(ui::StepWork::Outcome{});
}

void frmGraphWizard::ApplyBuild(const GraphBuildResult& r) {
  sGraphFile = r.file;
  sChartRangeStart = r.chartRangeStart;
  sChartRangeEnd = r.chartRangeEnd;
  rowFields_ = r.rowFields;
  graphCells_ = r.cells;
  switch (r.status) {
    case GraphBuildStatus::Ready: bGraphReady = true; return;
    case GraphBuildStatus::NoData: ShowMessage(QStringLiteral("256"), msg::kOK, msg::kInformation); break;
    case GraphBuildStatus::TooLarge:
      // Refused before any workbook was made: the wizard stays on its options, to place fewer
      // fields or go back to the data view for fewer data.
      ShowMessage(QStringLiteral("GRAPH TOO LARGE"), msg::kOK, msg::kInformation);
      break;
    case GraphBuildStatus::NoTemplate:
      ShowMessage(QStringLiteral("011"), msg::kOK, msg::kInformation);
      bGraphReady = false;
      CloseWizard(QDialog::Rejected);
      return;
    case GraphBuildStatus::Failed:
      // A workbook that could not be made is never shown: the wizard stays on its options.
      ReportFailure({r.error, QStringLiteral("ShowXLS"),
                     r.unread ? QStringLiteral("GRAPH DATA NOT READ") : QStringLiteral("045"), msg::kInformation});
      break;
  }
  bGraphReady = false;
}

bool frmGraphWizard::ShowPreview() {
  // The workbook finished beside the window, charted and saved: only shown here.
  if (!built_) return false;
  StartExcel(true);
  built_->SetActiveSheet(0);
  sheet::Workbook* wb = Excel().oExcelApp->Adopt(std::move(built_));
  Excel().vExcelWorkbook = wb;
  Excel().visible = true;
  excelView->SetWorkbook(wb);
  return true;
}

bool frmGraphWizard::PrepareHandOff(GalleryHandOff& h) {
  sheet::Workbook* wb = nullptr;
  qv::Error saved;
  {
    Hourglass wait;
    wb = Excel().oExcelApp ? Excel().oExcelApp->ActiveWorkbook() : nullptr;
    // The gallery copies the file: it must hold what the preview shows. The preview saved it
    // whole; only a change since (none the view allows) is written again.
    if (wb && wb->Modified()) saved = wb->Save();
  }
  if (!wb || !saved.ok()) {
    ReportFailure({saved, QStringLiteral("CmdNext_Click"), QStringLiteral("045"), msg::kInformation});
    return false;
  }
  h.presentationType = QStringLiteral("G");
  // The workbook's own base name, which is "Graph" unless the temporary folder kept an older one.
  h.sourceFile = QFileInfo(sGraphFile).completeBaseName();
  return true;
}

namespace {
// The preview's workbook is saved as it closes: one that cannot be is told.
void TellNotClosed(const Error& e, const QString& procedure) {
  if (!e.ok()) ReportFailure({e, procedure, QStringLiteral("GRAPH WORKBOOK NOT SAVED")});
}
}  // namespace

void frmGraphWizard::LeaveBack(int step) {
  bGraphReady = true;
  if (step == 3) {
    excelView->SetWorkbook(nullptr);
    TellNotClosed(CloseExcel(), QStringLiteral("LeaveBack"));
  }
}

void frmGraphWizard::ReleaseWork() {
  StopStepWork();
  built_.reset();
  excelView->SetWorkbook(nullptr);
  TellNotClosed(CloseExcel(), QStringLiteral("ReleaseWork"));
}

void frmGraphWizard::ArrangeControls() {
  if (isMinimized()) return;
  // The window's twips layout, stretched with the window.
  const int w = PxToTwips(width()), h = PxToTwips(height());
  const int statusH = PxToTwips(StatusBar1->sizeHint().height());
  const int navH = 675;
  const int frameW = std::max(1000, w - 60 - 10);
  const int frameH = std::max(1500, h - navH - statusH - 60);
  for (QWidget* f : Frame) f->setGeometry(Tw(10, 0, frameW, frameH));
  framCBNS->setGeometry(Tw(10, frameH, frameW, navH));
  picNavigationButtons->setGeometry(Tw(std::max(0, frameW - 5190 - 30), 120, 5190, 465));
  const int loadW = 3885, loadH = 420;
  picLoadSettings->setGeometry(Tw(std::max(0, frameW - loadW - 30), frameH - loadH - 60, loadW, loadH));
  SSSplitter->setGeometry(Tw(180, 180, std::max(500, frameW - 360 - 20), std::max(500, frameH - loadH - 300)));
  picStep2->setGeometry(Tw(0, 90, frameW, frameH - 90));
  FrameSort->setGeometry(Tw(180, 210, std::max(500, frameW - 360 - 20), 1230));
  fraFormat->setGeometry(Tw(180, 1620, std::max(500, frameW - 360 - 20), 915));
  fraExcel->setGeometry(Tw(90, 135, std::max(500, frameW - 180 - 20), std::max(500, frameH - 135 - 120)));
  StatusBar1->setGeometry(0, height() - StatusBar1->sizeHint().height(), width(), StatusBar1->sizeHint().height());
  fraExcel->ShowToolbars(isMaximized());
  FitListHeaders();
}

void frmGraphWizard::FitListHeaders() {
  for (ui::KeyedListView* lv : {LVAvailable, LVXAxis, LVYAxis, LVDetails}) FitListHeader(lv);
}

void frmGraphWizard::FitListHeader(ui::KeyedListView* lv) {
  if (lv->Items().ColumnCount() == 0) return;
  lv->Items().SetColumnWidth(1, std::max(300, PxToTwips(lv->viewport()->width()) - 30));
  lv->ApplyColumnWidths();
}

bool frmGraphWizard::eventFilter(QObject* watched, QEvent* event) {
  // Every change of the width a list shows its items in: by the window's layout, a drag of a
  // splitter bar or a scroll bar coming or going.
  if (event->type() == QEvent::Resize)
    for (ui::KeyedListView* lv : {LVAvailable, LVXAxis, LVYAxis, LVDetails})
      if (watched == lv->viewport()) FitListHeader(lv);
  return WizardFrame::eventFilter(watched, event);
}

}  // namespace qv::graph
