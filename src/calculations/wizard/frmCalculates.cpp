// The calculation wizard's window: its controls, the set-up for the calculation's kind, the
// copy of the data view's rows into _Data, the steps and the navigation between them.
#include "calculations/wizard/frmCalculates.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "calculations/ground/CalcData.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/wizard/CalcWizardSettings.h"
#include "calculations/wizard/SecondStepEditors.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/DataEntryStep.h"
#include "calculations/ground/CalcKinds.h"
#include "calculations/kinds/KindMakers.h"
#include "calculations/ground/KindSteps.h"
#include "calculations/wizard/LogPreview.h"
#include "calculations/wizard/NumberKeys.h"
#include "calculations/wizard/WorkbookSave.h"
#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "platform/sql/JetFunctions.h"
#include "platform/sql/Recordset.h"
#include "ui/Captions.h"
#include "ui/ComboByLabel.h"
#include "calculations/wizard/DatabaseOpener.h"
#include "ui/DialogLayout.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"
#include "ui/PopupOwners.h"
#include "ui/WindowTips.h"
#include "ui/WizardPreview.h"

namespace qv::calc {

namespace {

QLabel* NewLabel(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  return l;
}

QLineEdit* NewBox(QWidget* parent, const char* name) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

QComboBox* NewCombo(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  return c;
}

}  // namespace

namespace {

// A step name or title in the interface language, by key; a language without the text keeps
// the English one.
QString Text(const char* key, const char* english) {
  const QString text = GetString(QLatin1String(key));
  return text.trimmed().isEmpty() ? QLatin1String(english) : text;
}

// The name that ends the caption of internal step `step` of kind `calcType`.
QString StepName(int calcType, int step) {
  const CalcKindDecl& k = StepsOf(calcType);
  switch (step) {
    case 0: return Text(k.firstStepKey, k.firstStepEnglish);
    case 1: return Text(k.secondStepKey, k.secondStepEnglish);
    case 2: return Text("CALC STEP SAVE AS", "Save As");
    case 3: return Text("CALC STEP PREVIEW", "Preview Calculations");
    default: return Text("CALC STEP DATA ENTRY", "Preview Data Entry Spreadsheet");
  }
}

}  // namespace

frmCalculates::frmCalculates(QWidget* owner, int calcType, const DataFilter& dataFilter)
    : WizardFrame(owner, QStringLiteral("frmCalculates")),
      iCalcType(StepsOf(calcType).type),  // a number no kind has counts as the first kind's
      dataFilter_(dataFilter),
      steps_(StepsOf(iCalcType)) {
  SetTitle(Text(steps_.titleKey, steps_.titleEnglish));
  cmdNavigators[0] = CmdCancel;
  cmdNavigators[1] = CmdBack;
  cmdNavigators[2] = CmdNext;
  cmdNavigators[3] = CmdFinish;
  BuildControls();
  // The popup entries of the input lists reach this window while it lives.
  RegisterPopupOwner(QStringLiteral("frmCalculates"), this, [this](const QString& menu, int, int& index) {
    if (menu == QLatin1String("mnu_popup_ind_avl_Options"))
      Lst_AVL_PopUpMenuOptions(index);
    else if (menu == QLatin1String("mnu_popup_ind_sel_Options"))
      Lst_SEL_PopUpMenuOptions(index);
  });
}

frmCalculates::~frmCalculates() { ReleaseWork(); }

void frmCalculates::ReleaseWork() {
  // The workbooks the steps showed are saved and closed with the window (the user's edits of
  // the data entry spreadsheet are kept in its file); the views that showed them go first.
  if (picXLSContainer) qDeleteAll(picXLSContainer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  // A sheet still being written beside the window is settled before it goes (a failure leaves it
  // unsaved, and the closing below writes it again).
  if (entrySave_) (void)entrySave_->Settle();
  if (Error e = CloseExcel(); !e.ok())
    ReportFailure({e, QStringLiteral("frmCalculates"), QStringLiteral("CALC WORKBOOKS NOT SAVED")});
  PopupOwnerStateRef().sCurrentPresentation.clear();
  source_ = {};
}

bool frmCalculates::KindHasStep(int calcType, int step) {
  if (!CalcKindOfType(calcType) || step < 0 || step > 4) return false;
  if (step == 1) return StepsOf(calcType).Second() != SecondStep::None;
  if (step == 2) return StepsOf(calcType).HasSaveAs();
  return true;
}

void frmCalculates::ShowWizard(QWidget* dataView, int calcType, const DataFilter& dataFilter) {
  QString written;
  {
    frmCalculates wizard(dataView, calcType, dataFilter);
    if (!wizard.Form_Load()) return;
    responder::Exec(QStringLiteral("frmCalculates"), &wizard);
    written = wizard.OutputDatabase();
    // The user stopped the opening: the data view is as it was, and they are told so.
    if (wizard.OpeningStopped()) ShowMessage(QStringLiteral("CALC OPENING STOPPED"), msg::kOK, msg::kInformation);
  }
  // Opening it unloads the data view, which is still below us: the main window opens it when
  // the data view has returned.
  if (!written.isEmpty()) OpenDatabaseLater(written);
}

// ---- Controls ----

void frmCalculates::BuildControls() {
  resize(TwipsToPx(9585), TwipsToPx(7335));
  body_ = new QWidget(this);
  body_->setObjectName(QStringLiteral("picCalculate"));
  auto* outer = new QVBoxLayout(body_);

  FrameCaption = new QGroupBox(body_);
  FrameCaption->setObjectName(QStringLiteral("FrameCaption"));
  lblCalcCaption = NewLabel(FrameCaption, "lblCalcCaption");
  lblCalcCaption->setWordWrap(true);
  (new QVBoxLayout(FrameCaption))->addWidget(lblCalcCaption);
  outer->addWidget(FrameCaption);

  // The pages of the kind's steps share one place; the frame shows one at a time. Each holds
  // the frame of its internal step; the frames of the steps the kind skips stay hidden.
  auto* steps = new QWidget(body_);
  auto* stack = new QGridLayout(steps);
  stack->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 5; ++i) {
    frameContainer_Step[i] = new QFrame(steps);
    frameContainer_Step[i]->setObjectName(QStringLiteral("frameContainer_Step%1").arg(i));
    if (!KindHasStep(iCalcType, i)) {
      frameContainer_Step[i]->hide();
      continue;
    }
    QWidget* page = AddStep(QStringLiteral(" - ") + StepName(iCalcType, i));
    page->setParent(steps);
    auto* pl = new QVBoxLayout(page);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(frameContainer_Step[i]);
    stack->addWidget(page, 0, 0);
    internalSteps_ << i;
  }
  outer->addWidget(steps, 1);
  BuildInputsStep();
  BuildSecondStep();
  BuildSaveAsStep();
  for (int i : {3, 4}) {
    QWidget*& box = i == 3 ? picXLS_LOG_Container : picXLSContainer;
    box = new QWidget(frameContainer_Step[i]);
    box->setObjectName(i == 3 ? QStringLiteral("picXLS_LOG_Container") : QStringLiteral("picXLSContainer"));
    (new QVBoxLayout(box))->setContentsMargins(0, 0, 0, 0);
    auto* l = new QVBoxLayout(frameContainer_Step[i]);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
  }

  // The switches of single steps, beside the navigation buttons.
  auto* band = new QHBoxLayout();
  chkShowSubpop = new QCheckBox(body_);
  chkShowSubpop->setObjectName(QStringLiteral("chkShowSubpop"));
  picvalidate = new QWidget(body_);
  picvalidate->setObjectName(QStringLiteral("picvalidate"));
  cmdValidate = new QPushButton(picvalidate);
  cmdValidate->setObjectName(QStringLiteral("cmdValidate"));
  cmdValidate->setAutoDefault(false);
  auto* vl = new QHBoxLayout(picvalidate);
  vl->setContentsMargins(0, 0, 0, 0);
  vl->addWidget(cmdValidate);
  chkSaveAs = new QCheckBox(body_);
  chkSaveAs->setObjectName(QStringLiteral("chkSaveAs"));
  band->addWidget(chkShowSubpop);
  band->addWidget(picvalidate);
  band->addWidget(chkSaveAs);
  band->addStretch(1);
  outer->addLayout(band);

  PB_Child = new QProgressBar(StatusBar1);
  PB_Child->setObjectName(QStringLiteral("PB_Child"));
  PB_Child->hide();

  // Decimals take digits only; the scale boxes a sign and a point as well.
  auto* scaleKeys = new NumberKeys(this, QStringLiteral(".-"), false);
  txtDecimals->installEventFilter(new NumberKeys(this, QString(), false));
  txtScaleMin->installEventFilter(scaleKeys);
  txtScaleMax->installEventFilter(scaleKeys);
  connect(chkShowSubpop, &QCheckBox::clicked, this, [this] { chkShowSubpop_Click(); });
  connect(cmdValidate, &QPushButton::clicked, this, &frmCalculates::ValidateFormula);
  ConnectLists();
  SetUpFormulaEditor();
  ArrangeControls();
}

void frmCalculates::ArrangeControls() {
  WizardFrame::ArrangeControls();
  if (isMinimized() || !body_) return;
  const int statusH = StatusBar1->sizeHint().height();
  const int navH = TwipsToPx(675);
  const int bodyH = qMax(100, height() - navH - statusH);
  body_->setGeometry(0, 0, width(), bodyH);
  framCBNS->setGeometry(0, bodyH, width(), navH);
  picNavigationButtons->setGeometry(TwipsRect(qMax(0, PxToTwips(width()) - 5190 - 90), 120, 5190, 465));
  // Inside each step frame the lists, panels and previews keep 135 twips from the sides and 225
  // from the top and bottom; in the formula calculation the available list fills the splitter
  // alone and ends 150 above the formula frame (1530 high), which ends 150 above the bottom.
  const bool formula = steps_.formula;
  for (int i : {0, 1, 3, 4})
    if (QLayout* l = frameContainer_Step[i]->layout()) {
      l->setContentsMargins(TwipsToPx(135), TwipsToPx(225), TwipsToPx(135),
                            TwipsToPx(i == 0 && formula ? 150 : 225));
      l->setSpacing(TwipsToPx(150));
    }
  FrameFormulaText->setFixedHeight(TwipsToPx(1530));
  lstSelected_Step1[0]->setVisible(!formula);
  picvalidate->setFixedSize(TwipsToPx(2080), TwipsToPx(355));
  FitListColumns();
  ShowPreviewToolbars();
  // The tips follow every layout, as the window's resize made them.
  if (oToolTip) SetToolTipsForOtherControls();
}

void frmCalculates::ShowPreviewToolbars() {
  // The previews' print command shows while the wizard is maximised and hides when it is
  // restored; a minimised wizard changes nothing.
  if (isMinimized()) return;
  for (QWidget* box : {picXLS_LOG_Container, picXLSContainer})
    if (box)
      for (ui::WizardPreview* preview : box->findChildren<ui::WizardPreview*>()) preview->ShowToolbars(isMaximized());
}

void frmCalculates::BuildInputsStep() {
  QFrame* f = frameContainer_Step[0];
  auto* l = new QVBoxLayout(f);
  l->setContentsMargins(0, 0, 0, 0);
  picStep = new QWidget(f);
  picStep->setObjectName(QStringLiteral("picStep"));
  auto* pl = new QVBoxLayout(picStep);
  pl->setContentsMargins(0, 0, 0, 0);
  SSSplitter1 = new QSplitter(Qt::Horizontal, picStep);
  SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
  pl->addWidget(SSSplitter1);
  l->addWidget(picStep, 1);
  FrameFormulaText = new QGroupBox(f);
  FrameFormulaText->setObjectName(QStringLiteral("FrameFormulaText"));
  auto* fl = new QVBoxLayout(FrameFormulaText);
  // The operator bar: buttons 400 by 280 twips at the lefts the bar gives; "^" stays hidden.
  auto* Picture1 = new QWidget(FrameFormulaText);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setFixedHeight(TwipsToPx(280));
  static const char* const operators[8] = {"+", "-", "/", "X", "^", "{", "}", "CE"};
  static const int lefts[8] = {0, 450, 900, 1350, 1800, 1800, 2250, 2700};
  for (int i = 0; i < 8; ++i) {
    cmdOperators[i] = new QPushButton(QLatin1String(operators[i]), Picture1);
    cmdOperators[i]->setObjectName(QStringLiteral("cmdOperators%1").arg(i));
    cmdOperators[i]->setAutoDefault(false);
    cmdOperators[i]->setGeometry(TwipsRect(lefts[i], 0, 400, 280));
    connect(cmdOperators[i], &QPushButton::clicked, this, [this, i] { cmdOperators_Click(i); });
  }
  cmdOperators[4]->hide();
  // A screen reader names each operator in words, not by its sign.
  static const char* const spoken[8] = {"CALC OPERATOR PLUS",  "CALC OPERATOR MINUS", "CALC OPERATOR DIVIDE",
                                        "CALC OPERATOR TIMES", "CALC OPERATOR POWER", "CALC OPERATOR OPEN",
                                        "CALC OPERATOR CLOSE", "CALC OPERATOR CLEAR"};
  for (int i = 0; i < 8; ++i) cmdOperators[i]->setAccessibleName(GetString(QLatin1String(spoken[i])));
  fl->addWidget(Picture1);
  txtFormula = new QPlainTextEdit(FrameFormulaText);
  txtFormula->setObjectName(QStringLiteral("txtFormula"));
  txtFormula->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  fl->addWidget(txtFormula);
  l->addWidget(FrameFormulaText);
  FrameFormulaText->hide();

  // Pair 0 lives in the first step; pair 1, the per cent denominator, in the second.
  for (int pair = 0; pair < 2; ++pair) {
    QSplitter* host = pair == 0 ? SSSplitter1 : nullptr;
    if (pair == 1) {
      PicPERCENT_Step2 = new QWidget(frameContainer_Step[1]);
      PicPERCENT_Step2->setObjectName(QStringLiteral("PicPERCENT_Step2"));
      SSSplitter2 = new QSplitter(Qt::Horizontal, PicPERCENT_Step2);
      SSSplitter2->setObjectName(QStringLiteral("SSSplitter2"));
      auto* hl = new QVBoxLayout(PicPERCENT_Step2);
      hl->setContentsMargins(0, 0, 0, 0);
      hl->addWidget(SSSplitter2);
      host = SSSplitter2;
    }
    lstAvailable_Step1[pair] = new ui::KeyedListView(host);
    lstAvailable_Step1[pair]->setObjectName(QStringLiteral("lstAvailable_Step1_%1").arg(pair));
    lstSelected_Step1[pair] = new ui::KeyedListView(host);
    lstSelected_Step1[pair]->setObjectName(QStringLiteral("lstSelected_Step1_%1").arg(pair));
    host->addWidget(lstAvailable_Step1[pair]);
    host->addWidget(lstSelected_Step1[pair]);
  }
}

void frmCalculates::BuildSecondStep() {
  QFrame* f = frameContainer_Step[1];
  auto* l = new QVBoxLayout(f);
  l->setContentsMargins(0, 0, 0, 0);
  // The per cent's second pair of lists shows only as its editor's page.
  l->addWidget(PicPERCENT_Step2);
  PicPERCENT_Step2->hide();
  second_ = MakeSecondStepEditor(steps_.Second(), {f, PicPERCENT_Step2, lstSelected_Step1[1],
                                                 [this] { focusNextPrevChild(true); },
                                                 [this] { focusNextPrevChild(false); }});
}

void frmCalculates::BuildSaveAsStep() {
  QFrame* f = frameContainer_Step[2];
  auto* g = new QGridLayout(f);
  lblSector = NewLabel(f, "lblSector");
  lblClass = NewLabel(f, "lblClass");
  lblIndicator = NewLabel(f, "lblIndicator");
  lblUnit = NewLabel(f, "lblUnit");
  lblSubpop = NewLabel(f, "lblSubpop");
  lblDecimals = NewLabel(f, "lblDecimals");
  lblScale = NewLabel(f, "lblScale");
  lblMin = NewLabel(f, "lblMin");
  lblMax = NewLabel(f, "lblMax");
  cmbSector = NewCombo(f, "cmbSector");
  cmbClass = NewCombo(f, "cmbClass");
  cmbIndicator = NewCombo(f, "cmbIndicator");
  cmbSubpop = NewCombo(f, "cmbSubpop");
  // Heard by their labels (named below), not by the entry they show.
  for (QComboBox* box : {cmbSector, cmbClass, cmbIndicator, cmbSubpop}) ui::HearComboByLabel(box);
  txtUnit = NewBox(f, "txtUnit");
  txtDecimals = NewBox(f, "txtDecimals");
  txtScaleMin = NewBox(f, "txtScaleMin");
  txtScaleMax = NewBox(f, "txtScaleMax");
  const std::pair<QLabel*, QWidget*> rows[] = {{lblSector, cmbSector},     {lblClass, cmbClass},
                                               {lblIndicator, cmbIndicator}, {lblUnit, txtUnit},
                                               {lblSubpop, cmbSubpop},     {lblDecimals, txtDecimals}};
  int r = 0;
  for (const auto& [label, box] : rows) {
    label->setBuddy(box);
    g->addWidget(label, r, 0);
    g->addWidget(box, r, 1, 1, 3);
    ++r;
  }
  g->addWidget(lblScale, r, 0);
  g->addWidget(lblMin, r, 1);
  g->addWidget(txtScaleMin, r, 2);
  ++r;
  g->addWidget(lblMax, r, 1);
  g->addWidget(txtScaleMax, r, 2);
  lblMin->setBuddy(txtScaleMin);
  lblMax->setBuddy(txtScaleMax);
  g->setRowStretch(r + 1, 1);
  for (QWidget* w : {static_cast<QWidget*>(lblScale), static_cast<QWidget*>(lblMin), static_cast<QWidget*>(lblMax),
                     static_cast<QWidget*>(txtScaleMin), static_cast<QWidget*>(txtScaleMax)})
    w->hide();
}

// ---- Opening ----

bool frmCalculates::Form_Load() {
  CalcState& state = Calc();
  // _Data is made again whenever the data view shows other rows than those it was made from: a
  // new query, and also rows deleted or restored, series included or excluded, the most recent
  // values taken, none of which queries the selection anew.
  const QByteArray key = DataViewKey(cnQuorSel(), dataFilter_);
  const bool rebuild = state.bCalcDataChanged || key != state.sCalcDataKey;
  Initialize();
  inFormLoad_ = true;
  const bool started = StartOpening(key, rebuild);
  inFormLoad_ = false;
  if (started) return !openingFailed_ && !openingStopped_;
  // No worker to open on (its own connection to the working database is not open): opened here.
  Hourglass wait;
  if (rebuild) {
    QString why;
    if (!CreateDataTable(cnQuorSel(), dataFilter_, &why)) {
      // The flag stays set, so the next opening tries again.
      state.bCalcDataChanged = true;
      ReportFailure({Error(sql::ErrorCode::Generic, why), QStringLiteral("CreateDataTable"),
                     QStringLiteral("CALC DATA FAILED")});
      return false;
    }
    state.bCalcDataChanged = false;
    state.sCalcDataKey = key;
  }
  std::vector<sql::Recordset> choices;
  for (const QString& sql : SaveAsChoiceQueries()) choices.push_back(cnQuorSel().Query(sql));
  FillSaveAsChoices(choices);
  ShowStep();
  return true;
}

void frmCalculates::Initialize() {
  const AppState& a = App();
  setTheFont(this);
  CalcState& c = Calc();
  c.sCalcParameter = sql::vb::Format(QDateTime::currentDateTime(), CalcWizardSettingsRef().sCalcTimeStamp);
  c.sCalcOutputFolder = a.sAppPath + QStringLiteral("/") + CalcWizardSettingsRef().sSpreadsheetsFolder;
  // The two workbook templates are named as the settings name them, but both workbooks are built
  // in code: no missing template file can stop a calculation, so the messages of a missing
  // template ("011", "012") are never shown; a log or sheet that cannot be written says so and
  // keeps the wizard open on its step.
  c.sExcelTemplatePath = a.sAppPath + QStringLiteral("/Bin/TEMPLATE/Data_DataEntry.xls");
  c.sCalcLogTemplate = a.sAppPath + QStringLiteral("/Bin/TEMPLATE/Log_Calculate.xls");
  c.sDbTempTemplate = a.sAppPath + QStringLiteral("/Bin/TEMPLATE/dbTemp.mdb");

  // The wizards' own Cancel, with its access key.
  SetCaption(QStringLiteral("WIZARD CANCEL"), cmdNavigators[0]);
  SetCaption(QStringLiteral("WIZARD BACK"), cmdNavigators[1]);
  SetCaption(QStringLiteral("WIZARD NEXT"), cmdNavigators[2]);
  SetCaption(QStringLiteral("CALC FINISH"), cmdNavigators[3]);
  const std::pair<QLabel*, const char*> labels[] = {
      {lblSector, "CALC LABEL SECTOR"},   {lblClass, "CALC LABEL CLASS"},     {lblIndicator, "CALC LABEL INDICATOR"},
      {lblUnit, "CALC LABEL UNIT"},       {lblSubpop, "CALC LABEL SUBGROUP"}, {lblDecimals, "CALC LABEL DECIMALS"},
      {lblScale, "Comm_Scale"},     {lblMin, "CALC LABEL MIN"},     {lblMax, "CALC LABEL MAX"}};
  for (const auto& [label, key] : labels) SetCaption(QLatin1String(key), label);
  SetCaption(QStringLiteral("Save with Data View"), chkSaveAs);
  SetCaption(QStringLiteral("INDEX CHK SHOW SUBPOP"), chkShowSubpop);

  // Number boxes show in the default font.
  for (QWidget* box : {static_cast<QWidget*>(txtDecimals),
                       static_cast<QWidget*>(txtScaleMin), static_cast<QWidget*>(txtScaleMax)}) {
    QFont f = box->font();
    UseDefaultFontFace(f);
    box->setFont(f);
  }

  const CalcKindDecl& steps = steps_;
  SetCaption(QLatin1String(steps.captionKey), lblCalcCaption);
  bSingleSelect = steps.singleSelect;
  if (steps.formula) {
    SetCaption(QStringLiteral("FORMULA TEXT"), FrameFormulaText);
    SetCaption(QStringLiteral("CALC VALIDATE BUTTON"), cmdValidate);
    cmdValidate->setAccessibleName(cmdValidate->text().remove(QLatin1Char('&')));
  }
  second_->SetUp();

  const bool twoColumns = steps.subgroupColumn;
  for (int pair = 0; pair < 2; ++pair) SetUpListColumns(pair, twoColumns);

  cmdNavigators[2]->setEnabled(false);

  // Names a screen reader can tell apart.
  lstAvailable_Step1[0]->setAccessibleName(lstAvailable_Step1[0]->Items().ColumnText(1));
  lstSelected_Step1[0]->setAccessibleName(lstSelected_Step1[0]->Items().ColumnText(1));
  lstAvailable_Step1[1]->setAccessibleName(lstAvailable_Step1[1]->Items().ColumnText(1));
  lstSelected_Step1[1]->setAccessibleName(lstSelected_Step1[1]->Items().ColumnText(1));
  // Every field is named by its label, every switch by its caption.
  const auto plain = [](const QString& text) {
    return QString(text).remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
  };
  for (QLabel* label : {lblSector, lblClass, lblIndicator, lblUnit, lblSubpop, lblDecimals, lblMin, lblMax})
    if (label->buddy()) {
      label->buddy()->setAccessibleName(plain(label->text()));
      // A list one can type into is two controls to a screen reader: its field is named too.
      if (auto* list = qobject_cast<QComboBox*>(label->buddy()); list && list->lineEdit())
        list->lineEdit()->setAccessibleName(plain(label->text()));
    }
  txtScaleMin->setAccessibleName(plain(lblScale->text()) + QStringLiteral(" ") + plain(lblMin->text()));
  txtScaleMax->setAccessibleName(plain(lblScale->text()) + QStringLiteral(" ") + plain(lblMax->text()));
  for (QCheckBox* box : {chkSaveAs, chkShowSubpop}) box->setAccessibleName(plain(box->text()));
  txtFormula->setAccessibleName(plain(FrameFormulaText->title()));
  SetToolTipsForOtherControls();
}

QStringList frmCalculates::SaveAsChoiceQueries() {
  // The sectors, classes, indicators and subgroups of the data.
  return {QStringLiteral("SELECT DISTINCT S1.SectorLabel1 FROM _Data AS D INNER JOIN Indicator_Sector AS I_S ON "
                         "D.IndicatorGId = I_S.IndicatorGId INNER JOIN SectorLabel2 AS S2 ON S2.SectorLabel2GId = "
                         "I_S.SectorLabel2GId INNER JOIN Sector AS S ON S2.SectorLabel2GId = S.SectorLabel2GId INNER "
                         "JOIN SectorLabel1 AS S1 ON S1.SectorLabel1GId = S.SectorLabel1GId"),
          QStringLiteral("SELECT DISTINCT S2.SectorLabel2 FROM _Data AS D INNER JOIN Indicator_Sector AS "
                         "I_S ON D.IndicatorGId = I_S.IndicatorGId INNER JOIN SectorLabel2 AS S2 ON "
                         "S2.SectorLabel2GId = I_S.SectorLabel2GId"),
          QStringLiteral("SELECT DISTINCT [Indicator] FROM _Data"),
          QStringLiteral("SELECT DISTINCT Subpop FROM _Data")};
}

void frmCalculates::FillSaveAsChoices(std::vector<sql::Recordset>& rows) {
  QComboBox* const boxes[] = {cmbSector, cmbClass, cmbIndicator, cmbSubpop};
  for (size_t i = 0; i < std::size(boxes); ++i) {
    QComboBox* box = boxes[i];
    box->clear();
    if (i < rows.size())
      for (sql::Recordset& rs = rows[i]; rs.IsOpen() && !rs.Eof(); rs.MoveNext())
        box->addItem(SetCaption(rs.Value(0).toString(), nullptr, true));
    box->setCurrentIndex(-1);
  }
}

void frmCalculates::SetToolTipsForOtherControls() {
  oToolTip.reset();
  const auto tip = [](const char* key) { return GetString(QLatin1String(key)); };
  oToolTip = AttachDialogTips(this,
                              {{cmdNavigators[2], tip("COMM_NEXT")},
                               {cmdNavigators[1], tip("COMM_BACK")},
                               {cmdNavigators[0], tip("CANCEL BUTTON")},
                               {cmdNavigators[3], tip("COMM_FINISH")},
                               {cmdValidate, tip("FORMULA VALIDATE")}},
                              QStringLiteral("SetToolTipsForOtherControls"));
}

// ---- Steps and navigation ----

int frmCalculates::InternalStep(int step) const {
  return step >= 1 && step <= internalSteps_.size() ? internalSteps_[step - 1] : 0;
}

int frmCalculates::FrameStep(int internal) const { return static_cast<int>(internalSteps_.indexOf(internal)) + 1; }

ICalculationKind* frmCalculates::Kind() {
  if (!kind_) {
    if (const CalculationKindMaker make = CalculationKindFor(QLatin1String(steps_.name))) kind_ = make();
  }
  return kind_.get();
}

void frmCalculates::cmdNavigators_Click(int index) {
  switch (index) {
    case 0: CmdCancel_Click(); break;
    case 1: CmdBack_Click(); break;
    case 2: CmdNext_Click(); break;
    case 3: CmdFinish_Click(); break;
    default: break;
  }
}

void frmCalculates::showEvent(QShowEvent* event) {
  WizardFrame::showEvent(event);
  FitListColumns();
}

bool frmCalculates::ValidateStep(int step) {
  iStep = InternalStep(step);
  return ValidateThisStep();
}

bool frmCalculates::PrepareStep(int step) {
  const int from = iStep, to = InternalStep(step);
  // The preview and the data entry spreadsheet come from the kind.
  if (to >= 3 && !Kind()) {
    ShowNotAvailable();
    return false;
  }
  bMovingBack = false;
  // Steps that hold the user's input are made afresh only on the way forward from the step
  // before them, so Back keeps what was typed.
  second_->Leaving(from);
  if (from == 0 || from == 1) bRefillSaveAs = true;
  // The preview and the data entry spreadsheet's rows are computed on the read worker; the step
  // shows once they are made.
  // So are the Save-As step's names, which read _Data indicator by indicator.
  if (to == 2) return StartSaveAs(from == 0 && steps_.formula);
  if (to == 3) return StartPreview(false);
  if (to == 4) return StartDataEntry(*this, *Kind());
  return true;
}

bool frmCalculates::EnterStep(int step) {
  const int internal = InternalStep(step);
  ICalculationKind* kind = Kind();
  if (internal == 3) {
    const bool ok = kind && ShowPreview();
    ShowPreviewToolbars();
    // The log is made after the step was shown: the keyboard goes to it now.
    if (ok) FocusFirstInput(step);
    return ok;
  }
  if (internal == 4) {
    const bool ok = kind && ShowDataEntry(*this, *kind);
    ShowPreviewToolbars();
    if (ok) FocusFirstInput(step);
    return ok;
  }
  return true;
}

void frmCalculates::LeaveBack(int step) {
  bMovingBack = true;
  const int internal = InternalStep(step);
  if ((internal == 3 || internal == 4) && Kind()) {
    if (internal == 4) DataEntryBack(*this);
    if (internal == 3) {
      (void)SaveShownLog(*this);
      ClearLog(*this);
    }
    Kind()->Back(internal);
  }
}

void frmCalculates::SetButtons(int step) {
  const int internal = InternalStep(step);
  CmdCancel->setEnabled(true);
  if (internal == 0) {
    CmdBack->setEnabled(false);
    CmdFinish->setEnabled(false);
  } else if (internal <= 3) {
    CmdBack->setEnabled(true);
    CmdNext->setEnabled(true);
    CmdFinish->setEnabled(false);
  } else {
    // Back too: a Finish that stopped left it disabled with the rest of the step's buttons.
    CmdBack->setEnabled(true);
    CmdNext->setEnabled(false);
    CmdFinish->setEnabled(true);
  }
}

void frmCalculates::FinishWizard() {
  ICalculationKind* kind = Kind();
  if (!kind) {
    ShowNotAvailable();
    return;
  }
  // Written on the read worker: the wizard closes once the new database is in place. Its
  // status bar says so while the wait window shows its own fixed picture.
  TellWork(QStringLiteral("CALC WRITING"));
  if (!BuildDatabase(*this)) TellWork(QString());
}

void frmCalculates::TellWork(const QString& key) {
  const QString text = key.isEmpty() ? QString() : GetString(key);
  SetStatusText(text);
  if (PB_Main) PB_Main->setFormat(text.isEmpty() ? QStringLiteral("%p%") : text + QStringLiteral("  %p%"));
}

QString frmCalculates::CancelQuestion() const {
  // No new indicator is written; the log and the data entry spreadsheet, once made, are kept
  // (the user's edits of the sheet among them).
  return InternalStep(iWizardStep) >= 3 ? QStringLiteral("CALC CANCEL KEEPS") : QStringLiteral("CALC CANCEL");
}

void frmCalculates::ShowNotAvailable() {
  ShowMessage(QStringLiteral("NOT YET AVAILABLE"), msg::kOK, msg::kInformation);
}

void frmCalculates::DisplayStep(int step) {
  iStep = InternalStep(step);
  ArrangeControls();
  picvalidate->hide();
  chkShowSubpop->hide();
  chkSaveAs->hide();
  const CalcKindDecl& steps = steps_;
  switch (iStep) {
    case 0:
      FrameFormulaText->setVisible(steps.formula);
      if (steps.nextOnReturn && lstSelected_Step1[0]->Items().Count() > 0) CmdNext->setEnabled(true);
      if (steps.formula) {
        picvalidate->show();
        FormulaNextRule();
      }
      // The index may take each indicator with its subgroups.
      if (steps.subgroupSwitch) chkShowSubpop->show();
      if (lstAvailable_Step1[0]->Items().Count() == 0) FillStep1ForCalcs();
      break;
    case 1:
      if (!second_->Show(Input())) CmdNext->setEnabled(false);
      break;
    case 2: {
      const bool subpop = steps.subgroupName;
      lblSubpop->setEnabled(subpop);
      cmbSubpop->setEnabled(subpop);
      if (steps.unitFromTarget) {
        lblUnit->setEnabled(false);
        txtUnit->setEnabled(false);
        txtUnit->clear();
      }
      for (QWidget* w : {static_cast<QWidget*>(lblScale), static_cast<QWidget*>(lblMin),
                         static_cast<QWidget*>(lblMax), static_cast<QWidget*>(txtScaleMin),
                         static_cast<QWidget*>(txtScaleMax)})
        w->setVisible(steps.scale);
      FillSaveAs();
      if (steps.unitFromTarget) txtUnit->setText(Input().Own<FactorsInput>().targetUnit);
      break;
    }
    case 4:
      chkSaveAs->show();
      break;
    default:
      break;
  }
  FitListColumns();
  FocusFirstInput(step);
}

void frmCalculates::FocusFirstInput(int step) {
  QWidget* page = Page(step);
  if (!page) return;
  // A step that has put the keyboard on one of its fields keeps it there.
  if (QWidget* focus = focusWidget(); focus && page->isAncestorOf(focus)) return;
  // The available list before the formula's operators, the sector first on the Save-As step,
  // the sheet on the previews (not its tabs or zoom); elsewhere the step's first control in the
  // Tab order. Never Cancel, which Return would press.
  QWidget* first = iStep == 0   ? static_cast<QWidget*>(lstAvailable_Step1[0])
                   : iStep == 2 ? static_cast<QWidget*>(cmbSector)
                   : iStep == 3 ? static_cast<QWidget*>(picXLS_LOG_Container->findChild<sheet::SheetView*>())
                   : iStep == 4 ? static_cast<QWidget*>(DataEntryView(*this))
                                : nullptr;
  if (first && !first->isVisibleTo(page)) first = nullptr;
  // A field that only shows (the levels' data level) is passed by, for the first one that takes input.
  for (QWidget* w = page->nextInFocusChain(); !first && w && w != page; w = w->nextInFocusChain()) {
    const auto* shown = qobject_cast<QLineEdit*>(w);
    if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !(shown && shown->isReadOnly()))
      first = w;
  }
  if (first) first->setFocus(Qt::TabFocusReason);
}

}  // namespace qv::calc
