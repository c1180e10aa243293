#include "maps/wizard/frmMapWizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <QButtonGroup>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QPainter>
#include <QStringList>
#include <QTimer>

#include "components/tooltip/clsToolTip.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/Startup.h"
#include "core/TextHelpers.h"
#include "maps/display/MapLabels.h"
#include "maps/display/MapLayout.h"
#include "maps/display/MapTools.h"
#include "maps/export/GisExport.h"
#include "maps/layers/MapState.h"
#include "maps/wizard/MapWizardSettings.h"
#include "platform/sheetview/SheetView.h"
#include "maps/wizard/LegendDialogs.h"
#include "maps/wizard/frmMAPAdvanced.h"
#include "maps/wizard/MapWizardModel.h"
#include "maps/wizard/MapWizardStart.h"
#include "maps/wizard/Palette.h"
#include "platform/fs/Fs.h"
#include "ui/DialogTips.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "maps/layers/LabelDialogs.h"
#include "maps/layers/MapFiles.h"
#include "maps/layers/frmMAPCustomize.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"
#include "ui/Captions.h"
#include "ui/ComboByLabel.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"
#include "ui/PanelStatusBar.h"

namespace qv::mapwizard {

namespace {

QString Text(const QString& key) {
  const QString t = GetString(key);
  return t.isEmpty() ? key : t;
}

QString Plain(const QString& key) {
  QString t = Text(key);
  t.remove(QLatin1Char('&'));
  return t;
}

// A text box with an up-down pair that steps its whole number between two limits; typing
// stays free.
QWidget* WithUpDown(QLineEdit* box, int low, int high) {
  auto* holder = new QWidget;
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(1);
  row->addWidget(box);
  for (int delta : {1, -1}) {
    auto* b = new QPushButton(delta > 0 ? QStringLiteral("▲") : QStringLiteral("▼"), holder);
    b->setFixedWidth(22);
    // Named after the box's caption once the captions are set (NameControls).
    b->setObjectName(box->objectName() + (delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, box, [box, delta, low, high] {
      const int v = std::clamp(box->text().toInt() + delta, low, high);
      box->setText(QString::number(v));
    });
    row->addWidget(b);
  }
  return holder;
}

// The font buttons show a letter drawn in two sizes.
QIcon FontButtonIcon() {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QColor(20, 20, 90));
  QFont f(QStringLiteral("Liberation Serif"));
  f.setBold(true);
  f.setPixelSize(18);
  p.setFont(f);
  p.drawText(QRect(0, 0, 16, 24), Qt::AlignBottom | Qt::AlignLeft, QStringLiteral("A"));
  f.setPixelSize(11);
  p.setFont(f);
  p.drawText(QRect(13, 0, 11, 22), Qt::AlignBottom | Qt::AlignLeft, QStringLiteral("a"));
  return QIcon(pm);
}

QPushButton* FontButton(QWidget* parent, const QString& name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setIcon(FontButtonIcon());
  b->setFixedWidth(TwipsToPx(420));
  return b;
}

// The layout buttons show the printed page's shape: square, tall or wide, a small map in it.
QIcon LayoutIcon(int layout) {
  QPixmap pm(40, 40);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  const QRect page = layout == 0 ? QRect(4, 4, 32, 32) : layout == 1 ? QRect(10, 2, 20, 36) : QRect(2, 10, 36, 20);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(page.adjusted(0, 0, -1, -1));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(80, 140, 200));
  const QRect map = page.adjusted(4, 6, -4, -8);
  p.drawEllipse(map);
  p.setBrush(QColor(60, 60, 60));
  p.drawRect(page.left() + 3, page.top() + 2, page.width() - 6, 2);
  return QIcon(pm);
}

QLineEdit* Box(QWidget* parent, const QString& name, const QString& text) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);  // its accessible name is its caption's (NameControls)
  return e;
}

}  // namespace

frmMapWizard::frmMapWizard(const DataFilter& filter, QWidget* parent)
    : WizardFrame(parent, QStringLiteral("frmMapWizard")),
      vMapData(MapWizardShared().vMapData),
      filter_(filter),
      legend_(std::make_unique<MapLegend>()) {
  legend_->text = &Text;
  // A new legend takes the colours of the default palette; without one, the legend's own.
  legend_->defaultColours = [](MapLegend& l) { return LoadPaletteLabel(l, DefaultPalettePath(), {kPaletteColours}).ok(); };
  SetTitle(GetStringOr(QStringLiteral("MAP WIZARD TITLE"), QStringLiteral("Map Wizard")));
  Frame[0] = AddStep(QStringLiteral(" - ") + Plain(QStringLiteral("MAP_STEP_THEME")));
  Frame[1] = AddStep(QStringLiteral(" - ") + Plain(QStringLiteral("MAP_STEP_OPTIONS")));
  Frame[2] = AddStep(QStringLiteral(" - ") + Plain(QStringLiteral("MAP_STEP_CUSTOMIZE")));
  Frame[3] = AddStep(QStringLiteral(" - ") + Plain(QStringLiteral("Preview")));
  AddGalleryStep(QStringLiteral(" - ") + Plain(QStringLiteral("MAP_STEP_SAVE")));

  // Step 1: the classification inputs, the legend grid and the legend title.
  auto* step1 = new QVBoxLayout(Frame[0]);
  frmRange = new QGroupBox(Frame[0]);
  frmRange->setObjectName(QStringLiteral("frmRange"));
  auto* inputs = new QGridLayout(frmRange);
  cboBBreak = new QComboBox(frmRange);
  cboBBreak->setObjectName(QStringLiteral("cboBBreak"));
  // The registry's classification methods, then the two ways an edited bound moves; each entry
  // keeps its name, the caption is the language's.
  for (const QString& entry : BreakMethodList()) cboBBreak->addItem(Plain(BreakMethodCaptionKey(entry)), entry);
  txtBreakCount = Box(frmRange, QStringLiteral("txtBreakCount"), QStringLiteral("4"));
  txtDec = Box(frmRange, QStringLiteral("txtDec"), QStringLiteral("0"));
  txtMinValue = Box(frmRange, QStringLiteral("txtMinValue"), QStringLiteral("0"));
  txtMaxValue = Box(frmRange, QStringLiteral("txtMaxValue"), QStringLiteral("0"));
  lblMoBreak = new QLabel(frmRange);
  lblNoBreaks = new QLabel(frmRange);
  lblDecimal = new QLabel(frmRange);
  lblMin = new QLabel(frmRange);
  lblMax = new QLabel(frmRange);
  for (const auto& [label, name] : {std::pair{lblMoBreak, "lblMoBreak"}, std::pair{lblNoBreaks, "lblNoBreaks"},
                                     std::pair{lblDecimal, "lblDecimal"}, std::pair{lblMin, "lblMin"},
                                     std::pair{lblMax, "lblMax"}})
    label->setObjectName(QString::fromLatin1(name));
  lblMoBreak->setBuddy(cboBBreak);
  lblNoBreaks->setBuddy(txtBreakCount);
  lblDecimal->setBuddy(txtDec);
  lblMin->setBuddy(txtMinValue);
  lblMax->setBuddy(txtMaxValue);
  inputs->addWidget(lblMoBreak, 0, 0);
  inputs->addWidget(cboBBreak, 0, 1);
  inputs->addWidget(lblNoBreaks, 1, 0);
  inputs->addWidget(WithUpDown(txtBreakCount, 2, 10), 1, 1);
  inputs->addWidget(lblDecimal, 2, 0);
  inputs->addWidget(WithUpDown(txtDec, 0, 13), 2, 1);
  inputs->addWidget(lblMin, 0, 2);
  inputs->addWidget(txtMinValue, 0, 3);
  inputs->addWidget(lblMax, 1, 2);
  inputs->addWidget(txtMaxValue, 1, 3);
  cmdApply = new QPushButton(Text(QStringLiteral("cmdApply")), frmRange);
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  cmdApply->setAccessibleName(Plain(QStringLiteral("cmdApply")));
  cmdAdvanced = new QPushButton(Text(QStringLiteral("cmdAdvanced")), frmRange);
  cmdAdvanced->setObjectName(QStringLiteral("cmdAdvanced"));
  cmdAdvanced->setAccessibleName(Plain(QStringLiteral("cmdAdvanced")));
  inputs->addWidget(cmdApply, 2, 3);
  inputs->addWidget(cmdAdvanced, 2, 4);
  inputs->setColumnStretch(1, 1);
  inputs->setColumnStretch(3, 1);
  step1->addWidget(frmRange);
  grdClassBreaks = new QTableView(Frame[0]);
  grdClassBreaks->setObjectName(QStringLiteral("grdClassBreaks"));
  grdClassBreaks->setAccessibleName(Plain(QStringLiteral("Legend")));
  grdClassBreaks->setModel(legend_.get());
  grdClassBreaks->setSelectionMode(QAbstractItemView::SingleSelection);
  grdClassBreaks->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdClassBreaks->verticalHeader()->hide();
  grdClassBreaks->horizontalHeader()->setStretchLastSection(false);
  // Tab leaves the legend for the next control; the arrows move between its cells, and Enter,
  // Space or F2 opens the current cell's editor as a press on it does.
  grdClassBreaks->setTabKeyNavigation(false);
  grdClassBreaks->installEventFilter(this);
  // A bound or a count shows on one line, its column as wide as it needs.
  grdClassBreaks->setWordWrap(false);
  // Hidden while the start sequence fills it, the legend keeps its place: step 1 behind a
  // question of the start is laid out as it stays.
  QSizePolicy keepPlace = grdClassBreaks->sizePolicy();
  keepPlace.setRetainSizeWhenHidden(true);
  grdClassBreaks->setSizePolicy(keepPlace);
  step1->addWidget(grdClassBreaks, 1);
  auto* legendRow = new QHBoxLayout;
  lblLTitle = new QLabel(Frame[0]);
  legendRow->addWidget(lblLTitle);
  txtLegendTitle = Box(Frame[0], QStringLiteral("txtLegendTitle"), QString());
  lblLTitle->setBuddy(txtLegendTitle);
  legendRow->addWidget(txtLegendTitle, 1);
  cmdLegendTitleFont = FontButton(Frame[0], QStringLiteral("cmdLegendTitleFont"));
  legendRow->addWidget(cmdLegendTitleFont);
  // The palette commands: save the legend into a palette file, load one back.
  picSchemeButtons = new QWidget(Frame[0]);
  picSchemeButtons->setObjectName(QStringLiteral("picSchemeButtons"));
  auto* scheme = new QHBoxLayout(picSchemeButtons);
  scheme->setContentsMargins(0, 0, 0, 0);
  SSCmdSavePalette = new QPushButton(Text(QStringLiteral("SSCmdSavePalette")), picSchemeButtons);
  SSCmdSavePalette->setObjectName(QStringLiteral("SSCmdSavePalette"));
  SSCmdLoadPalette = new QPushButton(Text(QStringLiteral("SSCmdLoadPalette")), picSchemeButtons);
  SSCmdLoadPalette->setObjectName(QStringLiteral("SSCmdLoadPalette"));
  scheme->addWidget(SSCmdSavePalette);
  scheme->addWidget(SSCmdLoadPalette);
  legendRow->addWidget(picSchemeButtons);
  cmdSmoothColors = new QPushButton(Text(QStringLiteral("cmdSmoothColors")), Frame[0]);
  cmdSmoothColors->setObjectName(QStringLiteral("cmdSmoothColors"));
  cmdSmoothColors->setAccessibleName(Plain(QStringLiteral("cmdSmoothColors")));
  legendRow->addWidget(cmdSmoothColors);
  step1->addLayout(legendRow);

  // Step 2: the map's texts with their fonts, the label field and the layout.
  auto* step2 = new QVBoxLayout(Frame[1]);
  auto* texts = new QGridLayout;
  txtMapTitle = Box(Frame[1], QStringLiteral("txtMapTitle"), QString());
  txtMapSubTitle = Box(Frame[1], QStringLiteral("txtMapSubTitle"), QString());
  txtDisclaimer = new QPlainTextEdit(Frame[1]);
  txtDisclaimer->setObjectName(QStringLiteral("txtDisclaimer"));
  txtDisclaimer->setAccessibleName(Plain(QStringLiteral("lblDisclaimer")));
  // A tab in the disclaimer would reach the printed map: Tab goes to the next control.
  txtDisclaimer->setTabChangesFocus(true);
  txtDisclaimer->installEventFilter(this);
  cmdMapTitleFont = FontButton(Frame[1], QStringLiteral("cmdMapTitleFont"));
  cmdMapSubTitleFont = FontButton(Frame[1], QStringLiteral("cmdMapSubTitleFont"));
  cmdDisclaimerFont = FontButton(Frame[1], QStringLiteral("cmdDisclaimerFont"));
  lblMTitle = new QLabel(Frame[1]);
  lblMSubTitle = new QLabel(Frame[1]);
  lblDisclaimer = new QLabel(Frame[1]);
  lblMTitle->setBuddy(txtMapTitle);
  lblMSubTitle->setBuddy(txtMapSubTitle);
  lblDisclaimer->setBuddy(txtDisclaimer);
  texts->addWidget(lblMTitle, 0, 0);
  texts->addWidget(txtMapTitle, 0, 1);
  texts->addWidget(cmdMapTitleFont, 0, 2);
  texts->addWidget(lblMSubTitle, 1, 0);
  texts->addWidget(txtMapSubTitle, 1, 1);
  texts->addWidget(cmdMapSubTitleFont, 1, 2);
  texts->addWidget(lblDisclaimer, 2, 0, Qt::AlignTop);
  texts->addWidget(txtDisclaimer, 2, 1);
  texts->addWidget(cmdDisclaimerFont, 2, 2, Qt::AlignTop);
  step2->addLayout(texts, 1);
  auto* lower = new QHBoxLayout;
  framLabels = new QGroupBox(Frame[1]);
  framLabels->setObjectName(QStringLiteral("framLabels"));
  auto* labels = new QGridLayout(framLabels);
  lblField = new QLabel(framLabels);
  cmbLabelField = new QComboBox(framLabels);
  cmbLabelField->setObjectName(QStringLiteral("cmbLabelField"));
  cmdLabelFont = FontButton(framLabels, QStringLiteral("cmdLabelFont"));
  lblMapLabelPreview = new QLabel(framLabels);
  lblMapLabelPreview->setObjectName(QStringLiteral("lblMapLabelPreview"));
  lblMapLabelPreview->setFrameShape(QFrame::Box);
  lblMapLabelPreview->setAlignment(Qt::AlignCenter);
  lblField->setBuddy(cmbLabelField);
  labels->addWidget(lblField, 0, 0);
  labels->addWidget(cmbLabelField, 0, 1);
  labels->addWidget(lblMapLabelPreview, 1, 0, 1, 2);
  labels->addWidget(cmdLabelFont, 1, 2);
  cmdAdvField = new QPushButton(Text(QStringLiteral("cmdAdvField")), framLabels);
  cmdAdvField->setObjectName(QStringLiteral("cmdAdvField"));
  labels->addWidget(cmdAdvField, 0, 2);
  lower->addWidget(framLabels, 1);
  FramLayout = new QGroupBox(Frame[1]);
  FramLayout->setObjectName(QStringLiteral("FramLayout"));
  auto* ribbon = new QHBoxLayout(FramLayout);
  auto* layoutGroup = new QButtonGroup(FramLayout);
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(FramLayout);
    b->setObjectName(QStringLiteral("SSRibLayout%1").arg(i));
    b->setCheckable(true);
    b->setIcon(LayoutIcon(i));
    b->setIconSize(QSize(40, 40));
    layoutGroup->addButton(b, i);
    ribbon->addWidget(b);
    SSRibLayout[size_t(i)] = b;
  }
  SSRibLayout[0]->setChecked(true);
  connect(layoutGroup, &QButtonGroup::idClicked, this, [this](int i) { SSRibLayout_Click(i); });
  lower->addWidget(FramLayout);
  step2->addLayout(lower);

  // Step 3: the map, placed by the layout, and the step's commands under it.
  Map1 = new mapcontrol::MapControl(Frame[2]);
  Map1->setObjectName(QStringLiteral("Map1"));
  Map1->setAccessibleName(GetStringOr(QStringLiteral("GALLERY Map"), QStringLiteral("Map")));
  Map1->setDrawInTurns(true);
  picMapOptions = new QWidget(Frame[2]);
  picMapOptions->setObjectName(QStringLiteral("picMapOptions"));
  auto* options = new QHBoxLayout(picMapOptions);
  options->setContentsMargins(0, 0, 0, 0);
  // The map tools sit in the command row, so the map keeps the layout's size (the layout's
  // picture is made from it).
  auto* toolBar = new QWidget(picMapOptions);
  toolBar->setObjectName(QStringLiteral("picToolBar"));
  tools = new mapdisplay::MapTools(
      *Map1, toolBar, maps::MapModule().layers, [this] { RenderLabels(); },
      []() -> sql::Connection& { return cnQuorSel(); }, &ShowLayerLabels);
  tools->setObjectName(QStringLiteral("tools"));
  options->addWidget(toolBar);
  SSCmdCustomize = new QPushButton(Text(QStringLiteral("SSCmdCustomize")), picMapOptions);
  SSCmdCustomize->setObjectName(QStringLiteral("SSCmdCustomize"));
  options->addWidget(SSCmdCustomize);
  options->addStretch(1);
  cmdExport = new QPushButton(Text(QStringLiteral("COMM_ESRI_FILE")), picMapOptions);
  cmdExport->setObjectName(QStringLiteral("cmdExport"));
  cmdExport->setAccessibleName(Plain(QStringLiteral("COMM_ESRI_FILE")));
  // A project would name the marked map files, which no other program can read.
  cmdExport->setVisible(!MapWizardSettingsRef().bEncryptMapFiles);
  options->addWidget(cmdExport);

  // Step 4: the layout workbook.
  fraExcel = new ui::WizardPreview(Frame[3], QStringLiteral("fraExcel"), QStringLiteral("excelView"));
  auto* step4 = new QVBoxLayout(Frame[3]);
  step4->setContentsMargins(0, 0, 0, 0);
  step4->addWidget(fraExcel, 1);

  loader_ = std::make_unique<mapdisplay::LayerLoader>(*Map1, this);

  // Cancel while a theme reload reads stops the read; otherwise it asks as in every wizard.
  disconnect(CmdCancel, &QPushButton::clicked, this, &WizardFrame::CmdCancel_Click);
  connect(CmdCancel, &QPushButton::clicked, this, [this] {
    if (reloading_)
      StopReload();
    else
      CmdCancel_Click();
  });
  connect(cmdApply, &QPushButton::clicked, this, &frmMapWizard::cmdApply_Click);
  connect(SSCmdCustomize, &QPushButton::clicked, this, [this] { maps::frmMAPCustomize::Show(LayerLink()); });
  connect(cmdAdvField, &QPushButton::clicked, this, [this] {
    maps::frmMAPAdvLbl dialog(LayerLink());
    responder::Exec(QStringLiteral("frmMAPAdvLbl"), &dialog);
  });
  connect(cmdExport, &QPushButton::clicked, this, &frmMapWizard::cmdExport_Click);
  connect(cmdSmoothColors, &QPushButton::clicked, this, &frmMapWizard::cmdSmoothColors_Click);
  connect(cmdAdvanced, &QPushButton::clicked, this, &frmMapWizard::cmdAdvanced_Click);
  connect(SSCmdSavePalette, &QPushButton::clicked, this, &frmMapWizard::SavePalleteLabel);
  connect(SSCmdLoadPalette, &QPushButton::clicked, this, &frmMapWizard::SSCmdLoadPalette_Click);
  connect(cboBBreak, &QComboBox::activated, this, [this] { ApplyCheck(); });
  for (QLineEdit* box : {txtBreakCount, txtDec, txtMinValue, txtMaxValue})
    connect(box, &QLineEdit::textChanged, this, [this] { ApplyCheck(); });
  connect(grdClassBreaks, &QTableView::pressed, this, [this](const QModelIndex& index) {
    grdClassBreaks_MouseDown(index.row() + 1, index.column(), QApplication::mouseButtons() & Qt::RightButton);
  });
  for (const auto& pair : {std::pair{cmdMapTitleFont, static_cast<QWidget*>(txtMapTitle)},
                           std::pair{cmdMapSubTitleFont, static_cast<QWidget*>(txtMapSubTitle)},
                           std::pair{cmdLegendTitleFont, static_cast<QWidget*>(txtLegendTitle)},
                           std::pair{cmdDisclaimerFont, static_cast<QWidget*>(txtDisclaimer)}}) {
    QWidget* box = pair.second;
    connect(pair.first, &QPushButton::clicked, this, [this, box] {
      QFont f = box->font();
      SetFont(f);
      box->setFont(f);
    });
  }
  connect(cmdLabelFont, &QPushButton::clicked, this, [this] {
    bLabelFontMode = true;
    QFont f = lblMapLabelPreview->font();
    SetFont(f, lblMapLabelPreview->palette().color(QPalette::WindowText));
    lblMapLabelPreview->setFont(f);
    LayersCustomized = false;
    bLabelFontMode = false;
  });
  // A new label field is applied to the theme layers at the next Next of step 2.
  connect(cmbLabelField, &QComboBox::activated, this, [this] {
    LayersCustomized = false;
    UseAdvancedLabels = false;
  });
  // Typed characters are discarded: the label field is picked from the list only.
  cmbLabelField->setEditable(false);
  cmbLabelField->installEventFilter(this);

  resize(TwipsToPx(9585), TwipsToPx(7335));
  setTheFont(this);
  InitWizard();
  cboBBreak->setCurrentIndex(0);
  ShowStep();
}

frmMapWizard::~frmMapWizard() {
  if (!bUnloading) ReleaseWork();
}

void frmMapWizard::Open(QWidget* dataView, const DataFilter& filter) {
  frmMapWizard w(filter, dataView);
  responder::Exec(QStringLiteral("frmMapWizard"), &w);
}

maps::MapWindowLink frmMapWizard::LayerLink() {
  maps::MapWindowLink link;
  link.owner = this;
  link.Map1 = Map1;
  link.ShowLayerLabels = &ShowLayerLabels;
  link.LayersCustomized = &LayersCustomized;
  link.UseAdvancedLabels = &UseAdvancedLabels;
  link.cmbLabelField = cmbLabelField;
  link.lv1 = &lv1;
  link.AddLayer = [this](const QString& path, const QString& tag, Error* failure) {
    const mapdisplay::LayerLoader::Outcome added = loader_->AddLayer(path, tag);
    if (failure) *failure = loader_->failure;
    return added == mapdisplay::LayerLoader::Outcome::Added;
  };
  // The labels are made again from the per-layer settings, then the map is drawn.
  link.Refresh = [this] {
    // The dialogs may have changed the drawing order: which areas lie over others.
    RenderTheme();
    tools->ShowLabelState();  // the dialogs may have turned the labels on or off
    if (ShowLayerLabels)
      RenderLabels();
    else
      for (int i = 0; i < Map1->layers().count(); ++i) Map1->layers().item(i)->labels.reset();
    Map1->refresh();
  };
  return link;
}

void frmMapWizard::InitWizard() {
  sMapsFolder = App().sAppPath + QStringLiteral("/Maps");
  maps::MapModule().sMapsFolder = sMapsFolder;
  QString disclaimer = GetString(QStringLiteral("txtDisclaimer"));
  disclaimer.remove(QChar(10));
  txtDisclaimer->setPlainText(disclaimer);
  iWizardStep = 1;
  bLoadDefaultPalette = true;
  theme.ThemeChosen = false;
  loader_->sMapsFolder = sMapsFolder;
  loader_->firstLayerLoad = true;
  // Map files kept marked are drawn from working copies in the map work-file folder, which
  // starts empty.
  if (MapWizardSettingsRef().bEncryptMapFiles) {
    CreateMapTempFolder();
    loader_->workingCopy = &mapdisplay::MapWorkingCopy;
    loader_->workFolder = maps::MapFilesFolder();
  }
}

void frmMapWizard::showEvent(QShowEvent* event) {
  WizardFrame::showEvent(event);
  // The start sequence runs once, even when the window is activated again while it runs.
  if (!bFormActivated && !starting_) QMetaObject::invokeMethod(this, [this] { StartSequence(); }, Qt::QueuedConnection);
}

void frmMapWizard::StartSequence() {
  if (bFormActivated || starting_ || bUnloading) return;
  starting_ = true;
  grdClassBreaks->hide();
  BeginProgress(100);
  startWait_ = std::make_unique<Hourglass>();
  StartSink sink = Sink();
  sink.progress = [this](int percent) { SetProgress(percent); };
  sink.showCaptions = [this] { SetWizardCaptions(); };
  sink.showFirstStep = [this] { ShowStep(); };
  sink.showTips = [this] { SetToolBarToolTips(); };
  start_ = std::make_unique<StartSteps>(Work(), sink);
  StartNextPart();
}

void frmMapWizard::StartNextPart() {
  // Closed meanwhile: the start runs no more.
  if (bUnloading || !start_) return;
  if (start_->ReadsFirst()) {
    ReadThemeBeside(start_->ReadInput(), [this](ThemeValues values) {
      if (!start_) return;
      start_->TakeRead(std::move(values));
      StartNextPart();
    });
    return;
  }
  start_->Step();
  if (start_->Done()) {
    StartFinished();
    return;
  }
  // The next part at the next turn, after what waits to be painted or done.
  QTimer::singleShot(0, this, [this] { StartNextPart(); });
}

void frmMapWizard::ReadThemeBeside(ThemeValues input, std::function<void(ThemeValues)> take,
                                   std::function<void()> stopped) {
  sql::ReadWorker& reads = QuorSelReads();
  // Queued behind whatever the worker has (a page of the data view's rows goes first).
  auto values = std::make_shared<ThemeValues>(input);
  auto readHere = [this, input] {
    ThemeValues here = input;
    ReadThemeValues(cnQuorSel(), filter_, here);
    return here;
  };
  const DataFilter filter = filter_;
  reading_ = true;
  readStopped_ = false;
  const bool started = reads.Run(
      this,
      [values, filter](sql::Connection& cn, sql::ReadProgress&) { return ReadThemeValues(cn, filter, *values); },
      [this, values, readHere, take, stopped](const sql::ReadWorker::Outcome& outcome) {
        reading_ = false;
        if (bUnloading) return;
        if (outcome.cancelled && readStopped_ && stopped) {
          stopped();
          return;
        }
        // Stopped by another than the user (the working database was replaced): read it here.
        take(outcome.cancelled ? readHere() : std::move(*values));
      });
  if (started) return;
  // No worker to read on (no working database of its own): the values are read here.
  reading_ = false;
  take(readHere());
}

void frmMapWizard::StartFinished() {
  start_.reset();
  startWait_.reset();
  bLoadDefaultPalette = false;
  cmdApply->setEnabled(false);
  Map1->setMousePointer(mapcontrol::kPointerDefault);
  EndProgress();
  grdClassBreaks->show();
  // The list ends on the legend's editing mode, with Apply disabled.
  cboBBreak->setCurrentIndex(cboBBreak->findData(StartedMethod()));
  ApplyCheck();
  cmdApply->setEnabled(false);
  starting_ = false;
  bFormActivated = true;
}

StartWork frmMapWizard::Work() {
  return {cnQuorSel(), filter_, sMapsFolder, theme, vMapData, *loader_, Map1->layers(), *legend_, lThemeShapeKind};
}

StartSink frmMapWizard::Sink() {
  StartSink sink;
  sink.showThemeTexts = [this](const ThemeTexts& texts) { ShowThemeTexts(texts); };
  sink.showDecimals = [this](const ThemeDecimals& d) { txtDec->setText(d.box); };
  sink.applyInput = [this] { return ApplyInput(); };
  sink.showClassified = [this](const ClassifyResult& result) { ShowClassified(result); };
  return sink;
}

void frmMapWizard::SetWizardCaptions() {
  setTheFont(this);
  const AppState& a = App();
  if (a.sLanguageCode != MapWizardSettingsRef().sEnglishColumn) {
    for (QLineEdit* box : {txtMinValue, txtMaxValue, txtBreakCount, txtDec}) {
      QFont f = box->font();
      if (!MapWizardSettingsRef().sDefaultFont.isEmpty()) f.setFamily(MapWizardSettingsRef().sDefaultFont);
      if (MapWizardSettingsRef().bUseDefaultFontSize && MapWizardSettingsRef().iDefaultFontSize > 0)
        f.setPointSize(MapWizardSettingsRef().iDefaultFontSize);
      box->setFont(f);
    }
  }
  const int size = PrefsRef().iFontSize > 0 ? PrefsRef().iFontSize : font().pointSize();
  for (auto [box, more] : {std::pair{txtMapTitle, 2}, std::pair{txtMapSubTitle, 1}}) {
    QFont f = box->font();
    f.setPointSize(size + more);
    f.setBold(true);
    box->setFont(f);
  }
  // The options step's captions are the wizard's own texts, with the access keys of their
  // fields, unique on that step in each language.
  const std::pair<QLabel*, const char*> labels[] = {
      {lblMoBreak, "lblMoBreak"},       {lblNoBreaks, "lblNoBreaks"},       {lblDecimal, "lblDecimal"},
      {lblMin, "Min"},                  {lblMax, "Max"},                    {lblLTitle, "Legend Title"},
      {lblMTitle, "lblMTitle"},         {lblMSubTitle, "lblMSubTitle"},     {lblField, "lblField"},
      {lblMapLabelPreview, "MAP LABEL SAMPLE"},    {lblDisclaimer, "lblDisclaimer"}};
  for (const auto& [label, key] : labels) label->setText(GetString(QString::fromLatin1(key)));
  FramLayout->setTitle(GetString(QStringLiteral("Layout")));
  framLabels->setTitle(GetString(QStringLiteral("MAP LABELS")));
  // The commands' captions in the user's language.
  const std::pair<QPushButton*, const char*> captions[] = {
      {CmdCancel, "MAP CANCEL"}, {CmdBack, "WIZARD BACK"}, {CmdNext, "WIZARD NEXT"},
      {CmdFinish, "MAP FINISH"}, {cmdAdvField, "cmdAdvField"}, {SSCmdCustomize, "SSCmdCustomize"}};
  for (const auto& [button, key] : captions) button->setText(Text(QString::fromLatin1(key)));
  NameControls();
}

void frmMapWizard::NameControls() {
  // A screen reader hears each control by its caption: a box by its label, a picture button by
  // what it does, an up-down button by its box and its direction.
  auto plain = [](QString t) {
    t.remove(QLatin1Char('&'));
    while (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char(' '))) t.chop(1);
    return t.trimmed();
  };
  const std::pair<QWidget*, QLabel*> boxes[] = {
      {cboBBreak, lblMoBreak},         {txtBreakCount, lblNoBreaks},   {txtDec, lblDecimal},
      {txtMinValue, lblMin},           {txtMaxValue, lblMax},          {txtLegendTitle, lblLTitle},
      {txtMapTitle, lblMTitle},        {txtMapSubTitle, lblMSubTitle}, {txtDisclaimer, lblDisclaimer},
      {cmbLabelField, lblField}};
  for (const auto& [box, label] : boxes) box->setAccessibleName(plain(label->text()));
  // The combo boxes too, whatever entry they show.
  for (QComboBox* box : {cboBBreak, cmbLabelField}) ui::HearComboByLabel(box);
  for (QLineEdit* box : {txtBreakCount, txtDec}) {
    const QString caption = box->accessibleName();
    if (auto* up = findChild<QPushButton*>(box->objectName() + QStringLiteral("Up")))
      up->setAccessibleName(StepButtonName(QStringLiteral("MAP UP ONE"), caption));
    if (auto* down = findChild<QPushButton*>(box->objectName() + QStringLiteral("Down")))
      down->setAccessibleName(StepButtonName(QStringLiteral("MAP DOWN ONE"), caption));
  }
  const std::pair<QPushButton*, const char*> named[] = {
      {cmdLegendTitleFont, "MAP LEGEND TITLE FONT"}, {cmdMapTitleFont, "MAP TITLE FONT"},
      {cmdMapSubTitleFont, "MAP SUBTITLE FONT"},     {cmdDisclaimerFont, "MAP DISCLAIMER FONT"},
      {cmdLabelFont, "MAP LABEL FONT"},              {SSRibLayout[0], "Square"},
      {SSRibLayout[1], "Tall"},                      {SSRibLayout[2], "Wide"},
      // The palette's "Save..." and "Load..." by their tips, apart from the wizard's own Save.
      {SSCmdSavePalette, "MAP SAVE PALETTE"},        {SSCmdLoadPalette, "MAP LOAD PALETTE"}};
  for (const auto& [button, key] : named) button->setAccessibleName(plain(Text(QString::fromLatin1(key))));
  for (QPushButton* button : {CmdCancel, CmdBack, CmdNext, CmdFinish, cmdApply, cmdAdvanced, cmdAdvField,
                              SSCmdCustomize, cmdSmoothColors, cmdExport})
    button->setAccessibleName(plain(button->text()).remove(QLatin1Char('<')).remove(QLatin1Char('>')).trimmed());
}

void frmMapWizard::SetToolBarToolTips() {
  // Each command's tip, by key; the text travels in the command's Tag.
  const std::pair<QWidget*, const char*> tips[] = {
      {cmdApply, "APPLY BUTTON"},        {cmdLegendTitleFont, "COMM_Font"}, {cmdAdvanced, "Advanced"},
      {SSCmdSavePalette, "MAP SAVE PALETTE"}, {SSCmdLoadPalette, "MAP LOAD PALETTE"},   {cmdSmoothColors, "Smooth Colors"},
      {cmdMapTitleFont, "COMM_Font"},    {cmdMapSubTitleFont, "COMM_Font"}, {cmdLabelFont, "COMM_Font"},
      {cmdDisclaimerFont, "COMM_Font"},  {SSRibLayout[0], "Square"},        {SSRibLayout[1], "Tall"},
      {SSRibLayout[2], "Wide"},          {picSchemeButtons, "Scheme"},      {CmdCancel, "CANCEL BUTTON"},
      {CmdBack, "COMM_BACK"},            {CmdNext, "COMM_NEXT"},            {CmdFinish, "Comm_Save"},
      {cmdAdvField, "Advanced"},         {SSCmdCustomize, "MAP CUSTOMIZE"}, {cmdExport, "COMM_ESRI_FILE"}};
  QList<DialogTip> list;
  // The map tool bar first, with the tips its buttons were made with.
  for (QToolButton* b : tools->CmdToolBar) {
    b->setProperty("Tag", b->toolTip());
    list.append({b, b->toolTip()});
  }
  for (const auto& [control, key] : tips) {
    QString text = GetString(QString::fromLatin1(key));
    text.remove(QLatin1Char('&'));
    control->setProperty("Tag", text);
    list.append({control, text});
  }
  ClearToolTips(this);
  if (!App().bUseCustomControls) {
    for (const DialogTip& t : list) t.control->setToolTip(t.text);
    return;
  }
  oToolTip = std::make_unique<clsToolTip>();
  // A failing tooltip library leaves the window without tips; nothing is reported.
  if (!SetUpWindowTips(*oToolTip, this, list).ok()) oToolTip.reset();
}

void frmMapWizard::SettingsToLegend() {
  legend_->settings = {cboBBreak->currentData().toString(), txtBreakCount->text(), txtDec->text(), txtMinValue->text(),
                       txtMaxValue->text()};
}

void frmMapWizard::SettingsFromLegend() {
  syncing_ = true;
  txtMinValue->setText(legend_->settings.minValue);
  txtMaxValue->setText(legend_->settings.maxValue);
  syncing_ = false;
}

void frmMapWizard::ApplyCheck() {
  if (syncing_) return;
  SettingsToLegend();
  cmdApply->setEnabled(legend_->ApplyNeeded());
}

void frmMapWizard::StoreAppliedSettings() {
  SettingsToLegend();
  legend_->StoreAppliedSettings();
  cmdApply->setEnabled(false);
}

ClassifyInput frmMapWizard::ApplyInput() const {
  ClassifyInput in;
  in.settings = {cboBBreak->currentData().toString(), txtBreakCount->text(), txtDec->text(), txtMinValue->text(),
                 txtMaxValue->text()};
  in.themeShapeKind = lThemeShapeKind;
  in.dataAreaCodes = DataAreaCodes(Map1->layers());
  in.loadDefaultPalette = bLoadDefaultPalette;
  in.languageFont = LanguageLegendFont(grdClassBreaks->font());
  return in;
}

void frmMapWizard::cmdApply_Click() { ShowClassified(Classify(*legend_, cnQuorSel(), ApplyInput())); }

void frmMapWizard::ShowClassified(const ClassifyResult& result) {
  SettingsFromLegend();
  if (result.outcome != MapLegend::ApplyOutcome::Done) {
    // The legend stays as it was, and Apply stays enabled; the box to mend gets the focus.
    ShowMessage(result.messageKey, msg::kOK, msg::kInformation);
    cmdApply->setEnabled(true);
    QLineEdit* box = result.focus == SettingsBox::BreakCount ? txtBreakCount
                     : result.focus == SettingsBox::Decimals  ? txtDec
                                                              : nullptr;
    if (box) {
      box->setFocus();
      box->selectAll();
    }
    return;
  }
  // A column is as wide as its design, and as its heading and (for the bounds and counts) its
  // cells as they are drawn, in whatever language.
  for (int c = 1; c < legend_->cols(); ++c) {
    const int designed = TwipsToPx(legend_->columnWidthTwips(c));
    const int cells = c <= 3 ? static_cast<QAbstractItemView*>(grdClassBreaks)->sizeHintForColumn(c) : 0;
    grdClassBreaks->setColumnWidth(c, std::max({designed, cells, grdClassBreaks->horizontalHeader()->sectionSizeHint(c)}));
  }
  grdClassBreaks->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  CmdNext->setEnabled(true);
  // Without a class the blank row that parts the classes from "Missing Data" parts nothing.
  const bool classes = legend_->classCount() > 0;
  grdClassBreaks->setRowHidden(0, !classes);
  if (classes) grdClassBreaks->setCurrentIndex(legend_->index(0, 1));
  StoreAppliedSettings();
  if (!result.messageKey.isEmpty()) ShowMessage(result.messageKey, msg::kOK, msg::kInformation);
}

void frmMapWizard::cmdSmoothColors_Click() {
  SettingsToLegend();
  legend_->SmoothColors();
}

void frmMapWizard::grdClassBreaks_MouseDown(int row, int col, bool right) {
  SettingsToLegend();
  if (legend_->ApplyNeeded() || right) return;
  const LegendEditor editor = legend_->EditorAt(row, col);
  switch (editor) {
    case LegendEditor::None: return;
    case LegendEditor::Label: {
      if (!labelDialog_) labelDialog_ = new frmMAPLabelCustomize(this);
      labelDialog_->Prepare(legend_->cellText(row, 0), legend_->cell(row, 0).font.value_or(grdClassBreaks->font()));
      responder::Exec(QStringLiteral("frmMAPLabelCustomize"), labelDialog_);
      if (labelDialog_->Entered()) legend_->SetLabel(row, *labelDialog_->Entered(), labelDialog_->font());
      return;
    }
    case LegendEditor::LowerBound:
    case LegendEditor::UpperBound: {
      if (!fromTo_) fromTo_ = new frmMAPFrom_To(this);
      fromTo_->Prepare(legend_->cellText(row, col));
      responder::Exec(QStringLiteral("frmMAPFrom_To"), fromTo_);
      // The legend checks the bound against the range and its neighbours and recounts; a bound
      // that would leave areas with a value in no class is put back, and the user told why.
      if (fromTo_->Entered() &&
          legend_->EditBound(row, col, *fromTo_->Entered()) == MapLegend::EditOutcome::LeavesValues)
        ShowMessage(Text(QStringLiteral("MAP BOUND LEAVES VALUES"))
                        .arg(legend_->leftOut().count)
                        .arg(legend_->leftOut().highest),
                    msg::kOK, msg::kInformation, QString(), false);
      return;
    }
    case LegendEditor::Colour: {
      const std::optional<QColor> chosen = responder::GetColor(QStringLiteral("dlgCommonDialog"), this, legend_->colour(row));
      if (chosen) legend_->SetColour(row, *chosen);
      return;
    }
    case LegendEditor::FillStyle:
    case LegendEditor::MarkerStyle: ShowStylePicker(row, col, editor == LegendEditor::MarkerStyle); return;
    case LegendEditor::Size: {
      if (!sizeDialog_) sizeDialog_ = new frmMAPSizeCustomize(this);
      sizeDialog_->Prepare(legend_->cellText(row, col));
      responder::Exec(QStringLiteral("frmMAPSizeCustomize"), sizeDialog_);
      if (sizeDialog_->Entered()) legend_->SetSize(row, col, *sizeDialog_->Entered());
      return;
    }
  }
}

void frmMapWizard::cmdAdvanced_Click() {
  frmMAPAdvanced dialog(this, cnQuorSel(), filter_, theme, vMapData, sMapsFolder);
  if (responder::Exec(QStringLiteral("frmMAPAdvanced"), &dialog) != QDialog::Accepted) return;
  ApplyAdvancedTheme(dialog.Choice());
}

void frmMapWizard::ApplyAdvancedTheme(const AdvancedChoice& choice) {
  const AdvancedThemePlan plan =
      PlanAdvancedTheme(theme, vMapData, choice, loader_->iMapLabelFlag1 && loader_->iMapLabelFlag2);
  reloadNewTheme_ = plan.newTheme;
  reload_ = std::make_unique<ReloadSteps>(Work(), plan, Sink());
  if (reload_->ReadsFirst())
    ReadReloadBeside();
  else
    FinishReload();
}

void frmMapWizard::ReadReloadBeside() {
  SetReloading(true);
  ReadThemeBeside(
      reload_->ReadInput(),
      [this](ThemeValues values) {
        SetReloading(false);
        if (!reload_) return;
        reload_->TakeRead(std::move(values));
        FinishReload();
      },
      [this] {
        // Nothing of the reload was written: the theme, its maps, the legend and the map stay.
        SetReloading(false);
        reload_.reset();
        StatusBar1->SetPanelText(1, GetString(QStringLiteral("MAP RELOAD STOPPED")));
      });
}

void frmMapWizard::FinishReload() {
  const std::unique_ptr<ReloadSteps> steps = std::move(reload_);
  if (!steps) return;
  Hourglass wait;
  if (!steps->Finish()) return;
  // The per-layer settings are kept through a new theme, and made again for the new layers.
  if (reloadNewTheme_) bResetLayerArrays = false;
  LayersCustomized = false;
  // The map shows the legend as it stands.
  SaveData();
  grdClassBreaks->setCurrentIndex(legend_->index(0, 0));
}

void frmMapWizard::SetReloading(bool on) {
  // While the new theme's values are read, nothing that would read or change the theme can
  // start: the theme's step and Next wait; Cancel and Esc stop the read.
  if (on) nextWasEnabled_ = CmdNext->isEnabled();
  reloading_ = on;
  Frame[0]->setEnabled(!on);
  CmdNext->setEnabled(on ? false : nextWasEnabled_);
  SetProcessing(on);
  if (on)
    reloadWait_ = std::make_unique<Hourglass>();
  else
    reloadWait_.reset();
}

void frmMapWizard::StopReload() {
  if (!reloading_ || !reading_) return;
  readStopped_ = true;
  QuorSelReads().Cancel(this);
}

void frmMapWizard::reject() {
  if (reloading_) {
    StopReload();
    return;
  }
  WizardFrame::reject();
}

void frmMapWizard::ShowThemeTexts(const ThemeTexts& texts) {
  txtLegendTitle->setText(texts.legendTitle);
  txtMapTitle->setText(texts.mapTitle);
  txtMapSubTitle->setText(texts.mapSubtitle);
}

void frmMapWizard::SavePalleteLabel() {
  // Nothing while an Apply is pending: the grid is not the legend of the settings shown.
  if (cmdApply->isEnabled()) return;
  const QString folder = PaletteFolder();
  fs::MakePath(folder);
  // A name no palette has yet: the default palette is replaced only when the user names it.
  QString suggested;
  for (int n = 1; suggested.isEmpty() || fs::FileExists(suggested); ++n)
    suggested = folder + QStringLiteral("/Palette%1.plf").arg(n);
  QString path = responder::GetSaveFileName(QStringLiteral("dlgCommonDialog"), this, Plain(QStringLiteral("MAP SAVE PALETTE")),
                                            suggested, PaletteFileFilter());
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".plf");
  const Error e = SavePalette(*legend_, txtBreakCount->text(), grdClassBreaks->font(), path);
  if (!e.ok()) {
    ReportFailure({e, QStringLiteral("SavePalleteLabel"), QStringLiteral("PALETTE NOT SAVED"), msg::kExclamation});
    return;
  }
  maps::MapModule().sPaletteFolder = QFileInfo(path).absolutePath();  // where the picker's Browse starts
}

void frmMapWizard::SSCmdLoadPalette_Click() {
  if (cmdApply->isEnabled()) return;
  frmMAPPaletteCustomize picker(this);
  responder::Exec(QStringLiteral("frmMAPPaletteCustomize"), &picker);
  if (picker.TemplateFile().isEmpty()) return;
  const maps::MapModuleState& m = maps::MapModule();
  std::vector<int> modes;
  if (m.iMapStyleFlag2) modes.push_back(kPaletteLabels);
  if (m.iMapStyleFlag1) modes.push_back(kPaletteColours);
  if (m.iMapStyleFlag3) modes.push_back(kPalettePartRanges);
  if (modes.empty()) return;
  // The whole file is checked first: a damaged one changes nothing and says so.
  const Error e = LoadPaletteLabel(*legend_, picker.TemplateFile(), modes);
  if (!e.ok()) {
    ReportFailure({e, QStringLiteral("LoadPaletteLabel"), QStringLiteral("PALETTE NOT LOADED"), msg::kExclamation});
  }
}

void frmMapWizard::ShowStylePicker(int row, int col, bool marker) {
  // The picker frame: four point symbols or twelve fill buttons, each showing its style as the
  // map draws it. The fill buttons' numbers follow the map control's numbering, not their
  // places (the fifth repeats the first; the last four give 9, 10, 8 and 7).
  static constexpr int kMarkerCodes[] = {0, 1, 2, 3};
  static constexpr int kFillCodes[] = {0, 1, 2, 3, 0, 4, 5, 6, 9, 10, 8, 7};
  QDialog picker(this, Qt::Popup);
  picker.setObjectName(marker ? QStringLiteral("frmStyle") : QStringLiteral("frmPStyle"));
  auto* grid = new QGridLayout(&picker);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  int chosen = -1;
  const int count = marker ? 4 : 12;
  for (int i = 0; i < count; ++i) {
    const int code = marker ? kMarkerCodes[i] : kFillCodes[i];
    mapcontrol::Symbol s;
    s.symbolType = marker ? mapcontrol::kMarkerSymbol : mapcontrol::kFillSymbol;
    s.style = code;
    s.color = mapcontrol::ToOleColor(QColor(40, 70, 130));
    s.size = marker ? 10 : 1;  // a fill's size is its outline's width
    auto* b = new QToolButton(&picker);
    b->setObjectName(marker ? QStringLiteral("SSCommand%1").arg(i + 1) : QStringLiteral("SSCommandP%1").arg(i + 1));
    b->setIcon(QIcon(mapcontrol::SymbolSwatch(s, QSize(28, 18), Qt::white)));
    b->setIconSize(QSize(28, 18));
    connect(b, &QToolButton::clicked, &picker, [&picker, &chosen, code] {
      chosen = code;
      picker.accept();
    });
    grid->addWidget(b, i / 4, i % 4);
  }
  const QRect cell = grdClassBreaks->visualRect(legend_->index(row - 1, col));
  picker.move(grdClassBreaks->viewport()->mapToGlobal(cell.bottomLeft()));
  responder::Exec(picker.objectName(), &picker);
  if (chosen >= 0) legend_->SetStyle(row, col, chosen);
}

void frmMapWizard::SaveData() {
  grdClassBreaks->setUpdatesEnabled(false);
  legend_->themeShapeKind = lThemeShapeKind;
  const Error saved = legend_->SaveData(cnQuorSel(), missing);
  grdClassBreaks->setUpdatesEnabled(true);
  if (!saved.ok())
    ReportFailure({saved, QStringLiteral("SaveData"), QStringLiteral("MAP LEGEND NOT SAVED"), msg::kExclamation,
                   saved.description});
  RenderTheme();
  RenderLabels();
}

void frmMapWizard::RenderTheme() {
  int hatched = 0;
  mapdisplay::RenderThemeLayers(*Map1, cnQuorSel(), missing, &hatched);
  legend_->NameMissingRow(hatched > 0);
}

void frmMapWizard::RenderLabels() {
  mapdisplay::RenderLayerLabels(*Map1, cnQuorSel(), maps::MapModule().layers, maps::MapModule().sMapLayerName);
}

bool frmMapWizard::ValidateStep(int step) {
  const QString refusal = NextRefusal(step, Map1->layers().count());
  if (refusal.isEmpty()) return true;
  ShowMessage(refusal, msg::kOK, msg::kInformation);
  return false;
}

bool frmMapWizard::PrepareStep(int step) {
  switch (step) {
    case 2:
      // Leaving the legend writes it into _MapData, which the map draws from.
      if (ViewOfStep(1, MapWizardSettingsRef().bEncryptMapFiles).savesLegend) SaveData();
      if (cmbLabelField->count() == 0) {
        for (const QString& key : LabelFieldKeys()) cmbLabelField->addItem(Text(key));
        cmbLabelField->setCurrentIndex(kFirstLabelField);
      }
      return true;
    case 3: {
      if (!LayersCustomized) SetLayerDefaults();
      RenderLabels();
      tools->MapIndicator = theme.ThemeIndicator;
      std::array<bool, 3> pressed{};
      for (size_t i = 0; i < pressed.size(); ++i) pressed[i] = SSRibLayout[i]->isChecked();
      sMapLayout = ChosenLayout(pressed, isMaximized(), sMapLayout);
      PlaceMap();
      Map1->setExtent(Map1->fullExtent());
      Map1->refresh();
      return true;
    }
    case 4:
      if (isMaximized()) {
        showNormal();
        Map1->refresh();
      }
      DeleteTempFiles();
      return PrintMap();
    default: return true;
  }
}

bool frmMapWizard::PrintMap() {
  mapdisplay::MapLayoutInput in;
  in.kind = sMapLayout;
  in.title = {txtMapTitle->text(), txtMapTitle->font()};
  in.subtitle = {txtMapSubTitle->text(), txtMapSubTitle->font()};
  in.legendTitle = {txtLegendTitle->text(), txtLegendTitle->font()};
  in.disclaimer = {txtDisclaimer->toPlainText(), txtDisclaimer->font()};
  // The picture is the map enlarged to the layout's place for it, its labels at print size.
  in.mapPicture = Map1->exportPicture(LayoutPictureFactor(sMapLayout), true);
  in.shapeMix = lThemeShapeKind;
  LayoutLegend entries = LayoutLegendEntries(*legend_, grdClassBreaks->font());
  in.classes = std::move(entries.classes);
  in.missing = entries.missing;
  in.indicator = theme.ThemeIndicator;
  if (theme.areasOfSeveralSources > 0) in.sourceNote = GetString(QStringLiteral("MAP ONE SOURCE PER AREA"));
  in.templateFolder = App().sAppPath + QStringLiteral("/Bin/Template");
  in.folder = App().sTempPath;
  BeginProgress(100);
  SetProgress(0);
  const mapdisplay::MapLayoutResult made = mapdisplay::PrintMap(cnQuorSel(), in, [this](int v) { SetProgress(v); });
  if (!made.ok) {
    EndProgress();
    ReportFailure({made.error, QStringLiteral("PrintMap"),
                   made.messageKey.isEmpty() ? QStringLiteral("045") : made.messageKey, msg::kInformation});
    return false;
  }
  StartExcel(true);
  const Result<sheet::Workbook*> opened = Excel().oExcelApp->Open(made.file);
  if (!opened.ok()) {
    EndProgress();
    ReportFailure({opened.error(), QStringLiteral("PrintMap"), QStringLiteral("045"), msg::kInformation});
    return false;
  }
  Excel().vExcelWorkbook = opened.value();
  Excel().visible = true;
  fraExcel->View()->SetWorkbook(opened.value());
  fraExcel->View()->SetCurrentSheet(0);
  SetProgress(100);
  EndProgress();
  return true;
}

void frmMapWizard::cmdExport_Click() {
  mapexport::ExportSources sources;
  sources.map = Map1;
  sources.cn = &cnQuorSel();
  sources.breakCount = txtBreakCount->text();
  for (int r = 0; r < legend_->rows(); ++r)
    sources.legend.push_back({legend_->cellText(r, 0), mapcontrol::ToOleColor(legend_->colour(r))});
  sources.maps = vMapData;
  mapexport::cmdExport_Click(this, sources);
}

void frmMapWizard::DisplayStep(int step) {
  const StepView view = ViewOfStep(step, MapWizardSettingsRef().bEncryptMapFiles);
  cmdExport->setVisible(view.exportCommand);
  picMapOptions->setVisible(view.mapCommands);
  if (view.mapCommands) {
    tools->ShowLabelState();
    PlaceMap();  // the commands' row is as wide as the commands it now shows
  }
  if (view.focus == StepFocus::MapTitle) txtMapTitle->setFocus();
  if (view.focus == StepFocus::Next) CmdNext->setFocus();
  if (step == 4) fraExcel->ShowToolbars(isMaximized());
}

void frmMapWizard::LeaveBack(int step) {
  if (step == 4) {
    // The preview's workbook is saved and closed; the next Next at step 3 builds a fresh one.
    ClosePreview(QStringLiteral("CmdBack_Click"));
    if (isMaximized()) Map1->refresh();
    Map1->setMousePointer(mapcontrol::kPointerDefault);
  }
}

void frmMapWizard::ClosePreview(const QString& procedure) {
  const sheet::Workbook* wb = Excel().oExcelApp ? Excel().oExcelApp->ActiveWorkbook() : nullptr;
  const QString file = wb ? wb->Path() : QString();
  fraExcel->View()->SetWorkbook(nullptr);
  Excel().vExcelWorkbook = nullptr;
  if (const Error e = CloseExcel(); !e.ok()) {
    Failure told{e, procedure, QStringLiteral("MAP PREVIEW NOT CLOSED"), msg::kExclamation, e.description};
    told.args = QStringList{file};
    ReportFailure(told);
  }
}

bool frmMapWizard::PrepareHandOff(GalleryHandOff& handOff) {
  sheet::Workbook* wb = Excel().oExcelApp ? Excel().oExcelApp->ActiveWorkbook() : nullptr;
  Error saved(kErrObjectNotSet, QStringLiteral("No map workbook is open."));
  if (wb) {
    Hourglass wait;
    // The gallery copies the file: it must hold what the preview shows.
    saved = wb->Save();
  }
  if (!saved.ok()) {
    ReportFailure({saved, QStringLiteral("CmdNext_Click"), QStringLiteral("MAP NOT SAVED"), msg::kExclamation});
    return false;
  }
  handOff.presentationType = QStringLiteral("M");
  handOff.sourceFile = ReplaceInvalidFileChars(QFileInfo(wb->Path()).completeBaseName());
  return true;
}

void frmMapWizard::SSRibLayout_Click(int index) {
  if (index >= 0 && index < int(kMapLayouts.size())) sMapLayout = kMapLayouts[size_t(index)];
}

void frmMapWizard::PlaceMap() {
  const int panelW = PxToTwips(Frame[2]->width()), panelH = PxToTwips(Frame[2]->height());
  auto tw = [](int left, int top, int width, int height) {
    return QRect(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
  };
  const QRect place = MapPlacementTwips(sMapLayout, isMaximized(), QSize(panelW, panelH));
  QRect map = tw(place.left(), place.top(), place.width(), place.height());
  // A panel smaller than the layout keeps the map inside it, above the commands.
  const int commandsH = picMapOptions->sizeHint().height();
  map = map.intersected(QRect(0, 0, Frame[2]->width(), std::max(1, Frame[2]->height() - commandsH - 4)));
  Map1->setGeometry(map);
  const QSize options = picMapOptions->sizeHint();
  picMapOptions->setGeometry(map.left() + (map.width() - options.width()) / 2,
                             Frame[2]->height() - options.height() - TwipsToPx(30), options.width(), options.height());
}

void frmMapWizard::SetLayerDefaults() {
  maps::MapLayerState& state = maps::MapModule().layers;
  mapcontrol::MapLayers& layers = Map1->layers();
  LayerDefaultsInput in;
  for (int i = 0; i < layers.count(); ++i) in.layers.push_back({layers.item(i)->tag, layers.item(i)->shapeType()});
  in.arraysAligned = state.IsAlignedWith(layers);
  in.layersCustomized = LayersCustomized;
  in.themeChosen = theme.ThemeChosen;
  in.resetLayerArrays = bResetLayerArrays;
  in.labelField = cmbLabelField->currentText();
  in.areaIdField = Text(QStringLiteral("Comm_Area Id"));
  in.dataValueField = Text(QStringLiteral("Comm_Datavalue"));
  in.useAdvancedLabels = UseAdvancedLabels;
  in.showLayerLabels = ShowLayerLabels;
  in.previewFont = lblMapLabelPreview->font();
  in.previewColour = lblMapLabelPreview->palette().color(QPalette::WindowText);
  in.defaultFont = MapWizardSettingsRef().sDefaultFont;
  in.useDefaultFontSize = MapWizardSettingsRef().bUseDefaultFontSize;
  in.defaultFontSize = MapWizardSettingsRef().iDefaultFontSize;
  in.charset = App().iFontCharset;
  const LayerDefaults out = LayerDefaultsFor(in);
  if (out.recreateArrays) state.Create(layers);
  for (const LayerDefault& d : out.layers) {
    mapcontrol::MapLayer* layer = layers.item(d.index);
    if (d.symbolStyle) layer->symbol().style = *d.symbolStyle;
    Result<mapcontrol::TextSymbol*> symbol = state.LabelSymbol(d.index);
    Result<maps::LayerEntry*> entry = state.Entry(d.index);
    if (!symbol.ok() || !entry.ok()) continue;
    mapcontrol::TextSymbol* text = symbol.value();
    text->font = d.font;
    text->color = mapcontrol::ToOleColor(d.colour);
    text->charset = d.charset;
    maps::LayerEntry* e = entry.value();
    e->labelField = d.labelField;
    e->keep = d.keep;
    e->showLabels = d.showLabels;
  }
  LayersCustomized = out.layersCustomized;
  bResetLayerArrays = out.resetLayerArrays;
  theme.ThemeChosen = out.themeChosen;
}

void frmMapWizard::SetFont(QFont& font, std::optional<QColor> colour) {
  // The dialog starts from the font as it is drawn: a family that is not installed shows as the
  // one drawn in its place, with its bold and italic, so the dialog can show them.
  QFont shown = font;
  shown.setFamily(QFontInfo(font).family());
  QFontDialog dialog(shown, this);
  dialog.setObjectName(QStringLiteral("dlgCommonDialog"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // Underline only for the label font: the layout takes the other texts' name, size, bold and
  // italic alone. Strikeout is never offered: no text of the map takes it. The box of switches,
  // left empty, keeps its place, so the sample beside it stays as tall as designed.
  const QString strikeout = QCoreApplication::translate("QFontDialog", "Stri&keout");
  for (QCheckBox* c : dialog.findChildren<QCheckBox*>()) {
    if (bLabelFontMode && c->text() != strikeout) continue;
    c->hide();
    if (auto* box = qobject_cast<QGroupBox*>(c->parentWidget()); box && !bLabelFontMode) {
      QSizePolicy keep = box->sizePolicy();
      keep.setRetainSizeWhenHidden(true);
      box->setSizePolicy(keep);
      box->hide();
    }
  }
  if (responder::Exec(QStringLiteral("dlgCommonDialog"), &dialog) != QDialog::Accepted) return;
  const QFont chosen = dialog.selectedFont();
  auto same = [](const QFont& a, const QFont& b) {
    return a.family() == b.family() && a.pointSizeF() == b.pointSizeF() && a.bold() == b.bold() &&
           a.italic() == b.italic() && a.underline() == b.underline();
  };
  // OK without a change leaves the font exactly as it was, its family name included.
  if (!same(chosen, shown)) {
    font.setFamily(chosen.family());
    if (chosen.pointSizeF() > 0) font.setPointSizeF(chosen.pointSizeF());
    font.setBold(chosen.bold());
    font.setItalic(chosen.italic());
    if (bLabelFontMode) font.setUnderline(chosen.underline());
  }
  if (bLabelFontMode) {
    const std::optional<QColor> c =
        responder::GetColor(QStringLiteral("dlgCommonDialog"), this, colour.value_or(QColor(Qt::black)));
    if (c) {
      QPalette pal = lblMapLabelPreview->palette();
      pal.setColor(QPalette::WindowText, *c);
      lblMapLabelPreview->setPalette(pal);
    }
  }
}

bool frmMapWizard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == cmbLabelField) {
    // Typed characters are discarded: the field is picked from the list (arrows, Space, Alt+Down).
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->text().isEmpty() && key->text().at(0).isPrint() && key->key() != Qt::Key_Space) return true;
  }
  if (event->type() == QEvent::KeyPress && (watched == grdClassBreaks || watched == txtDisclaimer)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Tab and Ctrl+Shift+Tab leave the control as well, as they do where Tab is text.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
      focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
    if (watched == grdClassBreaks && key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space ||
         key->key() == Qt::Key_F2)) {
      const QModelIndex current = grdClassBreaks->currentIndex();
      if (current.isValid()) grdClassBreaks_MouseDown(current.row() + 1, current.column(), false);
      return true;
    }
  }
  return WizardFrame::eventFilter(watched, event);
}

void frmMapWizard::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Pause) {
    bStopDrawing = true;
    Map1->stopDrawing();
  }
  WizardFrame::keyReleaseEvent(event);
}

void frmMapWizard::ReleaseWork() {
  if (bUnloading) return;
  bUnloading = true;
  // A start under way stops: its read is dropped, and no part after it runs.
  if (reading_) QuorSelReads().Cancel(this);
  start_.reset();
  startWait_.reset();
  reload_.reset();
  reloadWait_.reset();
  bStopDrawing = true;
  Map1->stopDrawing();
  iWizardStep = 0;
  vMapData.clear();
  theme.BaseMapFile.clear();
  maps::MapModule().MapWindowClosed();
  // The preview's workbook closes with the shared instance.
  ClosePreview(QStringLiteral("UnloadWizard"));
  while (Map1->layers().count() > 0) Map1->layers().remove(Map1->layers().count() - 1);
  // The map work files go with the map: the work folder is made again, empty.
  CreateMapTempFolder();
}

void frmMapWizard::ArrangeControls() {
  if (isMinimized()) return;
  // The panels fill the window above the button band and the status bar; each panel lays out
  // its own controls (the map takes the whole of its panel).
  const int w = PxToTwips(width()), h = PxToTwips(height());
  const int statusH = PxToTwips(StatusBar1->sizeHint().height());
  const int navH = 675;
  const int frameW = std::max(1000, w - 100);
  const int frameH = std::max(1500, h - navH - statusH - 60);
  auto tw = [](int left, int top, int width, int height) {
    return QRect(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
  };
  for (QWidget* f : Frame) f->setGeometry(tw(10, 0, frameW, frameH));
  PlaceMap();
  framCBNS->setGeometry(tw(10, frameH, frameW, navH));
  framCBNS->lower();
  picNavigationButtons->setGeometry(tw(std::max(0, frameW - 5190 - 30), 120, 5190, 465));
  WizardFrame::ArrangeControls();
}

}  // namespace qv::mapwizard
