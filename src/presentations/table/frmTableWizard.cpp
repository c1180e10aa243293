// The table wizard's window, steps and hand-over to the gallery (see frmTableWizard.h).
#include "presentations/table/frmTableWizard.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>

#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "components/tooltip/clsToolTip.h"
#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/Pictures.h"
#include "core/Startup.h"
#include "core/State.h"
#include "core/Twips.h"
#include "core/TextHelpers.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "presentations/table/TableSettings.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/StepWork.h"
#include "ui/WindowTips.h"
#include "ui/WizardPreview.h"

namespace qv::table {

frmTableWizard::frmTableWizard(QWidget* owner, const DataFilter& dataFilter)
    : WizardFrame(owner, QStringLiteral("frmTableWizard")), dataFilter_(dataFilter) {
  // A confirmed Cancel ends the wizard as a finished dialog, as its callers have always read it.
  SetCancelResult(QDialog::Accepted);
  SetTitle(GetStringOr(QStringLiteral("TABLE WIZARD TITLE"), QStringLiteral("Table Wizard")));
  const QString steps[3] = {GetStringOr(QStringLiteral("TABLE STEP LAYOUT"), QStringLiteral("Rows and Columns")),
                            GetStringOr(QStringLiteral("TABLE STEP OPTIONS"), QStringLiteral("Table Options")),
                            GetStringOr(QStringLiteral("Preview"), QStringLiteral("Preview"))};
  for (int i = 0; i < 3; ++i) Frame[i] = AddStep(QStringLiteral(" - ") + steps[i]);
  AddGalleryStep(QStringLiteral(" - ") + GetStringOr(QStringLiteral("WIZARD STEP SAVE AS"), QStringLiteral("Save As")));
  for (const auto& [button, key, english] :
       {std::tuple{CmdCancel, "WIZARD CANCEL", "&Cancel"}, std::tuple{CmdBack, "WIZARD BACK", "< &Back"},
        std::tuple{CmdNext, "WIZARD NEXT", "&Next >"}, std::tuple{CmdFinish, "WIZARD FINISH", "&Save"}})
    button->setText(GetStringOr(QLatin1String(key), QLatin1String(english)));
  BuildControls();
  {
    Hourglass wait;
    Initialize();
    LoadDefaultLayout();
  }
}

frmTableWizard::~frmTableWizard() { ClosePreview(); }

void frmTableWizard::ShowWizard(QWidget* dataView, const DataFilter& dataFilter) {
  frmTableWizard wizard(dataView, dataFilter);
  responder::Exec(QStringLiteral("frmTableWizard"), &wizard);
}

void frmTableWizard::Initialize() {
  resize(TwipsToPx(9585), TwipsToPx(7335));
  sTableFileName = QStringLiteral("Table");
  // The title's and subtitle's defaults are hints in the empty boxes, never texts of the table:
  // where the data proposes no title, the table has none rather than the label's words.
  txtTitle->clear();
  txtTitle->setPlaceholderText(GetString(QStringLiteral("Table Title")));
  txtSubTitle->clear();
  txtSubTitle->setPlaceholderText(GetString(QStringLiteral("COMM_SubTitle")));
  txtBody->setText(GetString(QStringLiteral("Table Body Text")));
  SetFontCaptions();
  if (!InterfaceIsEnglish()) SetToolTipParam();
  bStepSucceeded = true;
  iWizardStep = 1;
  iSortOrder = 1;
  ShowStep();
  // The table colours, as decimal texts of red + 256 green + 65536 blue.
  const QStringList* colours[3] = {&TableSettingsRef().vTableColor1, &TableSettingsRef().vTableColor2,
                                   &TableSettingsRef().vTableColor3};
  for (int i = 0; i < 3; ++i) {
    const QStringList& c = *colours[i];
    const qint64 value = c.size() == 3 ? c[0].toLongLong() + 256 * c[1].toLongLong() + 65536 * c[2].toLongLong() : 0;
    coding_.TableColors[static_cast<size_t>(i)] = QString::number(value);
  }
}

void frmTableWizard::DisplayStep(int step) {
  if (step == 2) txtTitle->setFocus();
  if (step == 1) bColorRangesStale = true;
}

bool frmTableWizard::ValidateStep(int step) {
  if (step != 1) return true;
  chkAddColor->setChecked(false);
  if (LVRows->Items().Count() == 0) {
    ShowMessage(QStringLiteral("253"), msg::kOK, msg::kInformation);
    return false;
  }
  return true;
}

bool frmTableWizard::PrepareStep(int step) {
  if (step == 2) {
    bStepSucceeded = true;
    bColorRangesStale = true;
    if (!bTitlesDefaulted) return ProposeTitles();
  } else if (step == 3) {
    bStepSucceeded = BuildPreview();
  }
  return bStepSucceeded;
}

bool frmTableWizard::PrepareHandOff(GalleryHandOff& handOff) {
  bool saved = false;
  {
    Hourglass wait;
    // Edits made in the preview reach the file the gallery copies; without them saved, nothing
    // goes on.
    saved = SavePreview();
  }
  if (!saved) {
    ShowMessage(QStringLiteral("TABLE NOT SAVED"), msg::kOK, msg::kExclamation);
    return false;
  }
  handOff.presentationType = QStringLiteral("T");
  handOff.sourceFile = ReplaceInvalidFileChars(sTableFileName);
  handOff.fileTitle = sTableTitle;
  return true;
}

bool frmTableWizard::BuildPreview() {
  ClosePreview();
  DeleteTempFiles();
  sTableTitle = txtTitle->text();
  // The work tables the columns are numbered by are written here, through the working database's
  // own connection; the worker only reads them.
  if (!CreateDistinctIUSTables().ok()) {
    ShowMessage(QStringLiteral("TABLE NOT BUILT"), msg::kOK, msg::kExclamation);
    return false;
  }
  BeginProgress(100);
  // What the worker reads and makes, shared with it: nothing of the window's.
  struct Made {
    TableBuildRequest request;
    ColorCoding coding;
    bool readColours = false;  // the colour ranges are read anew before the build
    bool coloursFailed = false;
    QString colourKey;  // the message of a failed read of them
    TableBuildResult result;
    bool built = false;
    std::unique_ptr<sheet::Workbook> workbook;
    bool shown = false;
  };
  auto made = std::make_shared<Made>();
  made->request = BuildRequest();
  made->coding = coding_;
  made->readColours = made->request.options.addColor && bColorRangesStale;
  made->request.options.coding = &made->coding;
  const auto job = [maker = TableWorkbookMakerFor(), made, filter = dataFilter_](sql::Connection& cn,
                                                                                sql::ReadProgress& progress) -> Error {
    if (made->readColours) {
      // At a million values the ranges' read is long too: it is the build's first part.
      const Error e = made->coding.Add_Color(cn, filter, &made->colourKey, &progress);
      if (sql::IsCancelled(e) || progress.Cancelled()) return ui::StepWork::Stopped();
      made->coloursFailed = !e.ok();
      if (made->coloursFailed) return e;
    }
    TableBuildRequest& r = made->request;
    r.connection = &cn;
    r.progress = [&progress](int percent) { progress.Set(percent, 100); };
    r.stopped = [&progress] { return progress.Cancelled(); };
    made->built = maker(r, made->result);
    r.progress = nullptr;
    r.stopped = nullptr;
    // The preview's workbook is read here too: at a million rows its data sheet is long to read.
    if (made->built && !progress.Cancelled()) made->workbook = sheet::Workbook::Open(made->result.filePath).value();
    if (!progress.Cancelled()) return Error();
    if (made->built) fs::RemoveFile(made->result.filePath);
    return ui::StepWork::Stopped();
  };
  const auto done = [this, made](const ui::StepWork::Outcome& outcome) {
    EndProgress();
    if (outcome.cancelled) {
      // Nothing of the stopped build stays: no workbook in the folder, the wizard on its step.
      if (made->built && !made->result.filePath.isEmpty()) fs::RemoveFile(made->result.filePath);
      ResumeStep(false);
      StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
      return;
    }
    if (made->coloursFailed) {
      // The ranges could not be read: no table, and the ranges as they were.
      ShowMessage(made->colourKey.isEmpty() ? QStringLiteral("TABLE NOT BUILT") : made->colourKey, msg::kOK,
                  msg::kExclamation);
      bStepSucceeded = false;
      ResumeStep(false);
      return;
    }
    if (made->readColours) {
      coding_.TakeRecordsOf(std::move(made->coding));
      bColorRangesStale = false;
    }
    made->shown = ShowBuilt(made->built && outcome.Ok(), made->result, std::move(made->workbook));
    bStepSucceeded = made->shown;
    ResumeStep(made->shown);
  };
  if (!work_) work_ = new ui::StepWork(this);
  switch (work_->Start(job, done)) {
    case ui::StepWork::Started::Ended: return made->shown;
    case ui::StepWork::Started::Beside: DeferStep(); return true;
    case ui::StepWork::Started::Refused: break;
  }
  // No worker to build on (no working database of its own, or another read runs): built here.
  sql::ReadProgress here;
  const Error e = job(cnQuorSel(), here);
  done({e, false});
  return made->shown;
}

bool frmTableWizard::ShowBuilt(bool built, TableBuildResult& result, std::unique_ptr<sheet::Workbook> workbook) {
  workbook_ = built ? std::move(workbook) : nullptr;
  if (!workbook_) {
    // The build's own message where it chose one; a file made but unreadable is no table either.
    if (!built && !result.reported && !result.messageKey.isEmpty())
      ShowMessage(result.messageKey, msg::kOK, msg::kInformation);
    else if (built || !result.reported)
      ShowMessage(QStringLiteral("TABLE NOT BUILT"), msg::kOK, msg::kExclamation);
    return false;
  }
  sTableFileName = result.fileName;
  sTableFilePath = result.filePath;
  preview->SetWorkbook(workbook_.get());
  fraExcel->setVisible(true);
  CmdNext->setFocus();
  return true;
}

void frmTableWizard::StopStepWork() {
  if (work_) work_->Stop();
}

void frmTableWizard::ReadColorRanges(std::function<void()> ready) {
  // What the worker reads into, shared with it: a coding of its own, taken once read whole.
  struct Read {
    ColorCoding coding;
    QString key;
  };
  auto read = std::make_shared<Read>();
  read->coding.style = coding_.style;
  const auto job = [read, filter = dataFilter_](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    const Error e = read->coding.Add_Color(cn, filter, &read->key, &progress);
    if (sql::IsCancelled(e) || progress.Cancelled()) return ui::StepWork::Stopped();
    return e;
  };
  const auto done = [this, read, ready = std::move(ready)](const ui::StepWork::Outcome& outcome) {
    EndStepWork();
    if (IsClosing()) return;
    if (outcome.cancelled) {
      // Nothing read stays: the ranges and the box as before the command.
      const QSignalBlocker quiet(chkAddColor);
      chkAddColor->setChecked(bColorTickBefore);
      setWindowTitle(StepCaption(iWizardStep));
      StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
      return;
    }
    SetProcessing(false);
    if (!outcome.Ok()) {
      ShowMessage(read->key.isEmpty() ? QStringLiteral("045") : read->key, msg::kOK, msg::kInformation);
      setWindowTitle(StepCaption(iWizardStep));
      return;
    }
    // An empty selection reads no records: those there were stay.
    if (!read->coding.ColorRanges.empty()) coding_.TakeRecordsOf(std::move(read->coding));
    bColorRangesStale = false;
    ready();
  };
  if (!work_) work_ = new ui::StepWork(this);
  switch (work_->Start(job, done)) {
    case ui::StepWork::Started::Ended: return;
    case ui::StepWork::Started::Beside:
      SetProcessing(true);
      BeginStepWork();
      return;
    case ui::StepWork::Started::Refused: break;
  }
  // No worker to read on (no working database of its own, or another read runs): read here.
  sql::ReadProgress here;
  done({job(cnQuorSel(), here), false});
}

void frmTableWizard::ColorCodingChosen() {
  const QSignalBlocker quiet(chkAddColor);  // the panel's own tick opens nothing
  chkAddColor->setChecked(true);
}

bool frmTableWizard::SavePreview() {
  if (!workbook_) return false;
  return workbook_->Save().ok();
}

void frmTableWizard::ClosePreview() {
  if (preview) preview->SetWorkbook(nullptr);
  workbook_.reset();
}

void frmTableWizard::LeaveBack(int step) {
  if (step != 3) return;
  // The preview's edits go to its file before it closes, as a spreadsheet closing its
  // workbooks keeps them; the next preview is built afresh all the same.
  SavePreview();
  ClosePreview();
}

void frmTableWizard::ReleaseWork() {
  StopStepWork();
  ClosePreview();
  bTitlesDefaulted = false;
  bFormatTable = false;
}

void frmTableWizard::reject() {
  // With the colour panel open, Escape is the panel's Cancel and the wizard stays.
  if (QWidget* panel = findChild<QWidget*>(QStringLiteral("frmAddColor"));
      !IsClosing() && panel && panel->isVisible()) {
    if (auto* cancel = panel->findChild<QPushButton*>(QStringLiteral("cmdCancelOK"))) {
      cancel->click();
      return;
    }
  }
  WizardFrame::reject();
}

TableLayout frmTableWizard::CurrentLayout() const {
  return TableLayout{LVRows->Items().Keys(), LVColumns->Items().Keys()};
}

TableBuildRequest frmTableWizard::BuildRequest() const {
  TableBuildRequest r;
  r.layout = CurrentLayout();
  const auto font = [](const QLineEdit* box) {
    const QFont f = box->font();
    return TableFont{f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 10, f.bold(), f.italic()};
  };
  r.options.title = txtTitle->text();
  r.options.subTitle = txtSubTitle->text();
  r.options.titleFont = font(txtTitle);
  r.options.subTitleFont = font(txtSubTitle);
  r.options.bodyFont = font(txtBody);
  r.options.sortRows = chkSort->isChecked();
  r.options.sortOrder = iSortOrder;
  r.options.formatTable = chkFormatTable->isChecked();
  r.options.addColor = chkAddColor->isChecked();
  r.options.coding = &coding_;
  r.dataFilter = dataFilter_;
  r.showFootnotes = PrefsRef().bShowFootnotes;
  r.tempFolder = App().sTempPath;
  r.baseName = QStringLiteral("Table");
  return r;
}

// --- Texts and fonts ---------------------------------------------------------------------

namespace {

// The first two of the indicator, area name, period, unit and subgroup that take one value in
// the selected data, as display texts; fewer when fewer do. Empty when stopped.
QStringList ProposedTitles(sql::Connection& cn, const DataFilter& dataFilter, sql::ReadProgress* progress) {
  QStringList found;
  int asked = 0;
  for (int field : {kIndicator, kAreaName, kTime, kUnit, kSubpop}) {
    const QString value = GetDistinctVal(cn, field, dataFilter);
    if (progress) {
      if (progress->Cancelled()) return {};
      progress->Set(++asked, 5);
    }
    if (value.trimmed().isEmpty()) continue;
    found << value;
    if (found.size() == 2) break;
  }
  return found;
}

}  // namespace

void frmTableWizard::SetDefaultTitles() {
  bTitlesDefaulted = true;
  if (LVAvailable->Items().Count() == 0) return;
  ShowTitles(ProposedTitles(cnQuorSel(), dataFilter_, nullptr));
}

void frmTableWizard::ShowTitles(const QStringList& titles) {
  bTitlesDefaulted = true;
  if (!titles.isEmpty()) txtTitle->setText(titles[0]);
  if (titles.size() > 1) txtSubTitle->setText(titles[1]);
}

bool frmTableWizard::ProposeTitles() {
  if (LVAvailable->Items().Count() == 0) {
    bTitlesDefaulted = true;
    return true;
  }
  // At a million rows a field of one value is read whole: the titles are found on the worker.
  auto titles = std::make_shared<QStringList>();
  const auto job = [titles, filter = dataFilter_](sql::Connection& cn, sql::ReadProgress& progress) -> Error {
    *titles = ProposedTitles(cn, filter, &progress);
    return progress.Cancelled() ? ui::StepWork::Stopped() : Error();
  };
  const auto done = [this, titles](const ui::StepWork::Outcome& outcome) {
    if (outcome.cancelled) {
      ResumeStep(false);
      StatusBar1->SetPanelText(1, GetString(QStringLiteral("WIZARD WORK STOPPED")));
      return;
    }
    ShowTitles(*titles);
    ResumeStep(true);
  };
  if (!work_) work_ = new ui::StepWork(this);
  switch (work_->Start(job, done)) {
    case ui::StepWork::Started::Ended: return true;
    case ui::StepWork::Started::Beside: DeferStep(); return true;
    case ui::StepWork::Started::Refused: break;
  }
  SetDefaultTitles();
  return true;
}

void frmTableWizard::PickTextFont(QLineEdit* box) {
  const std::optional<QFont> chosen = responder::GetFont(QStringLiteral("PickTextFont"), this, box->font());
  if (!chosen) return;
  // Name, size, bold, italic and underline; strikethrough and colour are not the table's.
  QFont f = box->font();
  f.setFamily(chosen->family());
  if (chosen->pointSizeF() > 0) f.setPointSizeF(chosen->pointSizeF());
  f.setBold(chosen->bold());
  f.setItalic(chosen->italic());
  f.setUnderline(chosen->underline());
  box->setFont(f);
}

void frmTableWizard::SetFontCaptions() {
  const AppState& a = App();
  setTheFont(this);
  QFont title = txtTitle->font();
  if (PrefsRef().iFontSize > 0) title.setPointSize(PrefsRef().iFontSize + 2);
  title.setBold(true);
  txtTitle->setFont(title);
  QFont subtitle = txtSubTitle->font();
  if (PrefsRef().iFontSize > 0) subtitle.setPointSize(PrefsRef().iFontSize + 1);
  subtitle.setBold(true);
  txtSubTitle->setFont(subtitle);

  struct Header {
    ui::KeyedListView* list;
    const char* key;
    const char* fixed;
  };
  const bool hasLanguage = !a.sLanguageCode.trimmed().isEmpty();
  for (const Header& h : {Header{LVAvailable, "AVAILABLE", "Available"}, Header{LVRows, "Table Rows", "Rows"},
                          Header{LVColumns, "Table Columns", "Columns"}, Header{LVDetails, "Details", ""}}) {
    h.list->Items().ClearColumns();
    if (hasLanguage && !PrefsRef().sFontName.isEmpty())
      h.list->setFont(QFont(PrefsRef().sFontName, PrefsRef().iFontSize > 0 ? PrefsRef().iFontSize : -1));
    h.list->Items().AddColumn(hasLanguage ? GetString(QLatin1String(h.key)) : QString::fromLatin1(h.fixed),
                              PxToTwips(LVAvailable->width()) - 100);
  }
  if (TableSettingsRef().vSelectedListBackColor.size() == 3) {
    const QColor back(TableSettingsRef().vSelectedListBackColor[0].toInt(),
                      TableSettingsRef().vSelectedListBackColor[1].toInt(),
                      TableSettingsRef().vSelectedListBackColor[2].toInt());
    for (ui::KeyedListView* list : {LVColumns, LVRows}) {
      QPalette p = list->palette();
      p.setColor(QPalette::Base, back);
      list->setPalette(p);
    }
  }
  CmdSort->setIcon(QIcon(LoadPicture(TableSettingsRef().sDataSortAscIcon)));
  // Each text's label carries an access key to its box; the options carry keys of their own.
  const std::pair<QLabel*, QLineEdit*> labelled[] = {
      {lblTitle, txtTitle}, {lblSubTitle, txtSubTitle}, {lblBody, txtBody}};
  lblTitle->setText(GetString(QStringLiteral("TABLE TITLE LABEL")));
  lblSubTitle->setText(GetString(QStringLiteral("TABLE SUBTITLE LABEL")));
  lblBody->setText(GetString(QStringLiteral("TABLE BODY LABEL")));
  for (const auto& [label, box] : labelled) {
    label->setBuddy(box);
    box->setAccessibleName(WithoutAccessKeys(label->text()));
  }
  SetCaption(QStringLiteral("Sort"), FrameSort);
  SetCaption(QStringLiteral("Graph_Sort"), chkSort);
  SetCaption(QStringLiteral("TABLE APPLY COLOR"), chkAddColor);
  SetCaption(QStringLiteral("Format Table"), chkFormatTable);
  for (QCheckBox* box : {chkSort, chkAddColor, chkFormatTable}) box->setAccessibleName(WithoutAccessKeys(box->text()));
  LVAvailable->setAccessibleName(LVAvailable->Items().ColumnText(1));
  LVRows->setAccessibleName(LVRows->Items().ColumnText(1));
  LVColumns->setAccessibleName(LVColumns->Items().ColumnText(1));
  LVDetails->setAccessibleName(GetString(QStringLiteral("Details")));
  FitFontButtons();
}

void frmTableWizard::SetToolTipParam() {
  const auto tip = [](const char* key) { return GetString(QLatin1String(key)); };
  QList<DialogTip> tips{{CmdReset, tip("Reset")},
                        {CmdSave, tip("Comm_Save")},
                        {CmdLoad, tip("Comm_Load")},
                        {CmdCancel, tip("CANCEL BUTTON")},
                        {CmdNext, tip("COMM_NEXT")},
                        {CmdBack, tip("COMM_BACK")},
                        {CmdFinish, tip("Comm_Save")},
                        {cmdTitleFont, tip("COMM_Font")},
                        {cmdSubTitleFont, tip("COMM_Font")},
                        {cmdBodyFont, tip("COMM_Font")},
                        {cmdAddColor, tip("AddColor")}};
  // The colour panel is made when it first opens; from then on its frame and buttons have tips.
  if (QWidget* panel = findChild<QWidget*>(QStringLiteral("frmAddColor"))) {
    tips << DialogTip{panel, tip("AddColor")};
    const std::pair<const char*, const char*> buttons[] = {
        {"cmdAddOK", "OK BUTTON"}, {"cmdCancelOK", "CANCEL BUTTON"}, {"cmdApply", "APPLY BUTTON"}};
    for (const auto& [name, key] : buttons)
      if (QWidget* b = panel->findChild<QWidget*>(QLatin1String(name))) tips << DialogTip{b, tip(key)};
  }
  oToolTip = AttachDialogTips(this, tips, QStringLiteral("SetToolTipParam"));
}

}  // namespace qv::table
