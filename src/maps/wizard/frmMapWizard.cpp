#include "maps/wizard/frmMapWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/Database.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "maps/layers/MapFiles.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/mapcontrol/Renderer.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "ui/Captions.h"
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
    b->setAccessibleName(delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down"));
    QObject::connect(b, &QPushButton::clicked, box, [box, delta, low, high] {
      const int v = std::clamp(box->text().toInt() + delta, low, high);
      box->setText(QString::number(v));
    });
    row->addWidget(b);
  }
  return holder;
}

responder::Request Dialog(const QString& key, const QString& title, const QString& text) {
  responder::Request r;
  r.kind = QStringLiteral("dialog");
  r.key = key;
  r.title = title;
  r.text = text;
  return r;
}

QLineEdit* Box(QWidget* parent, const QString& name, const QString& text) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  e->setAccessibleName(name);
  return e;
}

}  // namespace

frmMapWizard::frmMapWizard(const QString& filter, QWidget* parent)
    : WizardFrame(parent, QStringLiteral("frmMapWizard")), filter_(filter), legend_(std::make_unique<MapLegend>()) {
  legend_->text = &Text;
  SetTitle(App().sMapTemplate.isEmpty() ? QStringLiteral("Map Wizard") : App().sMapTemplate);
  Frame[0] = AddStep(QStringLiteral(" - ") + Plain(QStringLiteral("MAP_STEP_THEME")));
  Frame[1] = AddStep(QStringLiteral(" - ") + Plain(QStringLiteral("MAP_STEP_OPTIONS")));
  Frame[2] = AddStep(QStringLiteral(" - ") + Plain(QStringLiteral("MAP_STEP_CUSTOMIZE")));
  Frame[3] = AddStep(QStringLiteral(" - ") + Plain(QStringLiteral("Preview")));
  AddGalleryStep(QStringLiteral(" - ") + Plain(QStringLiteral("MAP_STEP_SAVE")));

  // Step 1: the classification inputs, the legend grid and the legend title.
  auto* step1 = new QVBoxLayout(Frame[0]);
  frmRange = new QGroupBox(Frame[0]);
  frmRange->setObjectName(QStringLiteral("frmRange"));
  auto* inputs = new QHBoxLayout(frmRange);
  auto* form = new QFormLayout;
  cboBBreak = new QComboBox(frmRange);
  cboBBreak->setObjectName(QStringLiteral("cboBBreak"));
  for (const char* key : {"Equal Count", "Equal Size", "Continuous", "Discontinuous"})
    cboBBreak->addItem(Plain(QString::fromLatin1(key)));
  cboBBreak->setAccessibleName(Plain(QStringLiteral("lblMoBreak")));
  txtBreakCount = Box(frmRange, QStringLiteral("txtBreakCount"), QStringLiteral("4"));
  txtDec = Box(frmRange, QStringLiteral("txtDec"), QStringLiteral("0"));
  txtMinValue = Box(frmRange, QStringLiteral("txtMinValue"), QStringLiteral("0"));
  txtMaxValue = Box(frmRange, QStringLiteral("txtMaxValue"), QStringLiteral("0"));
  form->addRow(Plain(QStringLiteral("lblMoBreak")), cboBBreak);
  form->addRow(Plain(QStringLiteral("lblNoBreaks")), WithUpDown(txtBreakCount, 2, 10));
  form->addRow(Plain(QStringLiteral("lblDecimal")), WithUpDown(txtDec, 0, 13));
  auto* range = new QFormLayout;
  range->addRow(Plain(QStringLiteral("lblMin")), txtMinValue);
  range->addRow(Plain(QStringLiteral("lblMax")), txtMaxValue);
  cmdApply = new QPushButton(Text(QStringLiteral("cmdApply")), frmRange);
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  cmdApply->setAccessibleName(Plain(QStringLiteral("cmdApply")));
  range->addRow(QString(), cmdApply);
  inputs->addLayout(form);
  inputs->addLayout(range);
  step1->addWidget(frmRange);
  grdClassBreaks = new QTableView(Frame[0]);
  grdClassBreaks->setObjectName(QStringLiteral("grdClassBreaks"));
  grdClassBreaks->setAccessibleName(Plain(QStringLiteral("Legend")));
  grdClassBreaks->setModel(legend_.get());
  grdClassBreaks->setSelectionMode(QAbstractItemView::SingleSelection);
  grdClassBreaks->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdClassBreaks->verticalHeader()->hide();
  grdClassBreaks->horizontalHeader()->setStretchLastSection(false);
  step1->addWidget(grdClassBreaks, 1);
  auto* legendRow = new QHBoxLayout;
  legendRow->addWidget(new QLabel(Plain(QStringLiteral("lblLTitle")), Frame[0]));
  txtLegendTitle = Box(Frame[0], QStringLiteral("txtLegendTitle"), QString());
  legendRow->addWidget(txtLegendTitle, 1);
  cmdSmoothColors = new QPushButton(Text(QStringLiteral("cmdSmoothColors")), Frame[0]);
  cmdSmoothColors->setObjectName(QStringLiteral("cmdSmoothColors"));
  cmdSmoothColors->setAccessibleName(Plain(QStringLiteral("cmdSmoothColors")));
  legendRow->addWidget(cmdSmoothColors);
  step1->addLayout(legendRow);

  // Step 2: the map's texts.
  auto* step2 = new QFormLayout(Frame[1]);
  txtMapTitle = Box(Frame[1], QStringLiteral("txtMapTitle"), QString());
  txtMapSubTitle = Box(Frame[1], QStringLiteral("txtMapSubTitle"), QString());
  txtDisclaimer = new QPlainTextEdit(Frame[1]);
  txtDisclaimer->setObjectName(QStringLiteral("txtDisclaimer"));
  txtDisclaimer->setAccessibleName(Plain(QStringLiteral("lblDisclaimer")));
  cmbLabelField = new QComboBox(Frame[1]);
  cmbLabelField->setObjectName(QStringLiteral("cmbLabelField"));
  step2->addRow(Plain(QStringLiteral("lblMTitle")), txtMapTitle);
  step2->addRow(Plain(QStringLiteral("lblMSubTitle")), txtMapSubTitle);
  step2->addRow(Plain(QStringLiteral("lblDisclaimer")), txtDisclaimer);

  // Step 3: the map.
  auto* step3 = new QVBoxLayout(Frame[2]);
  Map1 = new mapcontrol::MapControl(Frame[2]);
  Map1->setObjectName(QStringLiteral("Map1"));
  Map1->setAccessibleName(QStringLiteral("Map"));
  Map1->setProcessEventsDuringRedraw(true);
  step3->addWidget(Map1, 1);

  // Step 4: where the layout workbook will show.
  auto* step4 = new QVBoxLayout(Frame[3]);
  fraExcel = new QLabel(Frame[3]);
  fraExcel->setObjectName(QStringLiteral("fraExcel"));
  step4->addWidget(fraExcel, 1);

  loader_ = std::make_unique<mapdisplay::LayerLoader>(*Map1, this);

  connect(cmdApply, &QPushButton::clicked, this, &frmMapWizard::cmdApply_Click);
  connect(cmdSmoothColors, &QPushButton::clicked, this, &frmMapWizard::cmdSmoothColors_Click);
  connect(cboBBreak, &QComboBox::activated, this, [this] { ApplyCheck(); });
  for (QLineEdit* box : {txtBreakCount, txtDec, txtMinValue, txtMaxValue})
    connect(box, &QLineEdit::textChanged, this, [this] { ApplyCheck(); });
  connect(grdClassBreaks, &QTableView::pressed, this, [this](const QModelIndex& index) {
    grdClassBreaks_MouseDown(index.row() + 1, index.column(), QApplication::mouseButtons() & Qt::RightButton);
  });
  // Typed characters are discarded: the label field is picked from the list only.
  cmbLabelField->setEditable(false);

  resize(TwipsToPx(9585), TwipsToPx(7335));
  setTheFont(this);
  InitWizard();
  cboBBreak->setCurrentIndex(0);
  ShowStep();
}

frmMapWizard::~frmMapWizard() {
  if (!bUnloading) ReleaseWork();
}

void frmMapWizard::Open(QWidget* dataView, const QString& filter) {
  frmMapWizard w(filter, dataView);
  responder::Exec(QStringLiteral("frmMapWizard"), &w);
}

void frmMapWizard::InitWizard() {
  sMapsFolder = App().sAppPath + QStringLiteral("/Maps");
  QString disclaimer = GetString(QStringLiteral("txtDisclaimer"));
  disclaimer.remove(QChar(10));
  txtDisclaimer->setPlainText(disclaimer);
  iWizardStep = 1;
  bLoadDefaultPalette = true;
  theme.ThemeChosen = false;
  loader_->sMapsFolder = sMapsFolder;
  loader_->firstLayerLoad = true;
  // Map files kept marked are drawn from working copies in the map work-file folder.
  if (App().bEncryptMapFiles) {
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
  QPointer<frmMapWizard> self(this);
  auto pump = [&] {
    QCoreApplication::processEvents();
    return !self.isNull() && !bUnloading;
  };
  grdClassBreaks->hide();
  BeginProgress(100);
  SetProgress(0);
  {
    Hourglass wait;
    if (!pump()) return;
    SetProgress(15);
    ShowStep();
    SetProgress(25);
    if (!pump()) return;
    sql::Connection& cn = cnQuorSel();
    const Error data = Get_Data(cn, theme, filter_, sMapsFolder, vMapData);
    if (!data.ok()) ShowErrorMessage(data.code, data.description, QStringLiteral("Get_Data"));
    txtLegendTitle->setText(theme.ThemeUnit);
    txtMapTitle->setText(theme.ThemeIndicator);
    txtMapSubTitle->setText(theme.ThemeUnit);
    SetProgress(50);
    if (!pump()) return;
    QString dataMap = theme.BaseMapFile;
    lThemeShapeKind = loader_->LoadLayers(mapdisplay::kDataTag, vMapData, dataMap);
    theme.BaseMapFile = dataMap;
    SetProgress(70);
    if (!pump()) return;
    if (const std::optional<int> d = SetDecimal(cn)) {
      txtDec->setText(QString::number(*d));
      legend_->decimalsApplied = *d;
    }
    SetProgress(90);
    if (!pump()) return;
    cmdApply_Click();
    SetProgress(99);
    if (!pump()) return;
    bLoadDefaultPalette = false;
    legend_->loadDefaultPalette = false;
    StoreAppliedSettings();
  }
  Map1->setMousePointer(mapcontrol::kPointerDefault);
  EndProgress();
  grdClassBreaks->show();
  // The list ends on "Continuous", the editing mode of the legend, with Apply disabled.
  cboBBreak->setCurrentIndex(kContinuous);
  ApplyCheck();
  legend_->settings.methodIndex = kContinuous;
  legend_->StoreAppliedSettings();
  cmdApply->setEnabled(false);
  loader_->firstLayerLoad = false;
  starting_ = false;
  bFormActivated = true;
}

qint64 frmMapWizard::DataRecordTotal() const {
  qint64 total = 0;
  for (int i = 0; i < Map1->layers().count(); ++i) {
    const mapcontrol::MapLayer* layer = Map1->layers().item(i);
    if (layer->tag == mapdisplay::kDataTag) total += layer->records().count();
  }
  return total;
}

void frmMapWizard::SettingsToLegend() {
  legend_->settings = {cboBBreak->currentIndex(), txtBreakCount->text(), txtDec->text(), txtMinValue->text(),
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

void frmMapWizard::cmdApply_Click() {
  SettingsToLegend();
  legend_->themeShapeKind = lThemeShapeKind;
  legend_->dataRecordTotal = DataRecordTotal();
  legend_->loadDefaultPalette = bLoadDefaultPalette;
  const MapLegend::ApplyOutcome outcome = legend_->Apply(cnQuorSel());
  SettingsFromLegend();
  if (outcome == MapLegend::ApplyOutcome::NotANumber) {
    ShowMessage(QStringLiteral("231"), msg::kOK, msg::kInformation);
    cmdApply->setEnabled(true);
    return;
  }
  for (int c = 1; c < legend_->cols(); ++c)
    grdClassBreaks->setColumnWidth(c, TwipsToPx(legend_->columnWidthTwips(c)));
  grdClassBreaks->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  CmdNext->setEnabled(true);
  if (legend_->rows() >= 2) grdClassBreaks->setCurrentIndex(legend_->index(0, 1));
  StoreAppliedSettings();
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
      const responder::Request ask = Dialog(QStringLiteral("frmMAPLabelCustomize"),
                             Plain(QStringLiteral("Legend")), legend_->cellText(row, 0));
      const QVariant text = responder::Ask(ask, [&]() -> QVariant {
        bool ok = false;
        const QString t = QInputDialog::getText(this, Plain(QStringLiteral("Legend")), Plain(QStringLiteral("Legend")),
                                                QLineEdit::Normal, legend_->cellText(row, 0), &ok);
        return ok ? QVariant(t) : QVariant();
      });
      if (text.isValid()) legend_->SetLabel(row, text.toString(), std::nullopt);
      return;
    }
    case LegendEditor::LowerBound:
    case LegendEditor::UpperBound: {
      const QString before = legend_->cellText(row, col);
      const responder::Request ask = Dialog(QStringLiteral("frmMAPFrom_To"),
                             Plain(editor == LegendEditor::LowerBound ? QStringLiteral("From") : QStringLiteral("To")),
                             before);
      const QVariant entered = responder::Ask(ask, [&]() -> QVariant {
        bool ok = false;
        const QString t = QInputDialog::getText(this, ask.title, ask.title, QLineEdit::Normal, before, &ok);
        return ok ? QVariant(t) : QVariant();
      });
      if (entered.isValid()) legend_->EditBound(row, col, entered.toString());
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
      const responder::Request ask = Dialog(QStringLiteral("frmMAPSizeCustomize"), Plain(QStringLiteral("Size")),
                             legend_->cellText(row, col));
      const QVariant entered = responder::Ask(ask, [&]() -> QVariant {
        bool ok = false;
        const QString t =
            QInputDialog::getText(this, ask.title, ask.title, QLineEdit::Normal, legend_->cellText(row, col), &ok);
        return ok ? QVariant(t) : QVariant();
      });
      if (entered.isValid()) legend_->SetSize(row, col, entered.toString());
      return;
    }
  }
}

void frmMapWizard::ShowStylePicker(int row, int col, bool marker) {
  const responder::Request ask = Dialog(marker ? QStringLiteral("frmStyle") : QStringLiteral("frmPStyle"),
                         QString(), legend_->cellText(row, col));
  const QVariant code = responder::Ask(ask, [&]() -> QVariant {
    QMenu menu(this);
    for (int c = 0; c <= (marker ? 3 : 10); ++c) {
      mapcontrol::Symbol s;
      s.symbolType = marker ? mapcontrol::kMarkerSymbol : mapcontrol::kFillSymbol;
      s.style = c;
      s.color = 0;
      s.size = 10;
      QAction* a = menu.addAction(QIcon(mapcontrol::SymbolSwatch(s, QSize(28, 16))), QString::number(c));
      a->setData(c);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data() : QVariant();
  });
  if (code.isValid()) legend_->SetStyle(row, col, code.toInt());
}

void frmMapWizard::SaveData() {
  grdClassBreaks->setUpdatesEnabled(false);
  legend_->themeShapeKind = lThemeShapeKind;
  const Error saved = legend_->SaveData(cnQuorSel(), missing);
  grdClassBreaks->setUpdatesEnabled(true);
  if (!saved.ok()) ShowErrorMessage(saved.code, saved.description, QStringLiteral("SaveData"));
  mapdisplay::RenderThemeLayers(*Map1, cnQuorSel(), missing);
}

bool frmMapWizard::PrepareStep(int step) {
  // Leaving the legend writes it into _MapData, which the map draws from.
  if (step == 2) SaveData();
  if (step == 3) {
    Map1->setExtent(Map1->fullExtent());
    Map1->refresh();
  }
  return true;
}

void frmMapWizard::SetButtons(int step) {
  WizardFrame::SetButtons(step);
  // The layout workbook of the preview step is not built yet: the map step is the last one.
  if (step >= 3) CmdNext->setEnabled(false);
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
  bStopDrawing = true;
  Map1->stopDrawing();
  iWizardStep = 0;
  vMapData.clear();
  theme.BaseMapFile.clear();
  while (Map1->layers().count() > 0) Map1->layers().remove(Map1->layers().count() - 1);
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
  framCBNS->setGeometry(tw(10, frameH, frameW, navH));
  framCBNS->lower();
  picNavigationButtons->setGeometry(tw(std::max(0, frameW - 5190 - 30), 120, 5190, 465));
  WizardFrame::ArrangeControls();
}

}  // namespace qv::mapwizard
