// frmProperties: the window, its load, the option handlers, the texts and tips, and the three
// buttons; see frmProperties.h.
#include "preferences/frmProperties.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "preferences/PrefFile.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "preferences/PreferencesSettings.h"
#include "preferences/PreferencesWindows.h"
#include "preferences/PropertiesHost.h"
#include "ui/Captions.h"
#include "ui/ComboByLabel.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"
#include "ui/Seams.h"
#include "ui/WindowTips.h"

namespace qv {

namespace {

QCheckBox* Check(QWidget* parent, const char* name) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  return w;
}

// The text of `key`, or of `plain` where the language database lacks `key` (one made before the
// dialog's captions carried access keys of their own).
QString TextOr(const char* key, const char* plain) {
  const QString own = SetCaption(QLatin1String(key));
  return own.trimmed().isEmpty() ? SetCaption(QLatin1String(plain)) : own;
}

// `caption` with an access key: its own, or else on its first letter or digit whose key is not in
// `taken` (none when all are). The key is added to `taken`.
QString WithFreeAccessKey(const QString& caption, QSet<QString>& taken) {
  if (const QKeySequence own = QKeySequence::mnemonic(caption); !own.isEmpty()) {
    taken.insert(own.toString());
    return caption;
  }
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const char16_t c = caption.at(i).toUpper().unicode();
    if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) continue;
    const QString key = QKeySequence::mnemonic(QStringLiteral("&") + caption.at(i)).toString();
    if (taken.contains(key)) continue;
    taken.insert(key);
    return caption.left(i) + QLatin1Char('&') + caption.mid(i);
  }
  return caption;
}

}  // namespace

int frmProperties::ShowModal(QWidget* parent, int tab) {
  frmProperties dialog(parent);
  if (tab >= 0 && tab < dialog.SSTab1->count()) dialog.SSTab1->setCurrentIndex(tab);
  return responder::Exec(QStringLiteral("frmProperties"), &dialog);
}

frmProperties::frmProperties(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmProperties"));
  setModal(true);
  const auto& makeHost = PreferencesWindowsRef().makeHost;
  host_ = makeHost ? makeHost(*this) : nullptr;
  if (!host_) host_ = std::make_unique<CorePropertiesHost>(*this);
  previewTimer.setObjectName(QStringLiteral("previewTimer"));
  previewTimer.setInterval(1000);
  connect(&previewTimer, &QTimer::timeout, this, &frmProperties::PreviewTick);
  BuildControls();
  Form_Load();
}

frmProperties::~frmProperties() {
  // Hidden while still whole: the keyboard leaving a typed font name selects its entry, whose
  // handlers redraw this dialog's preview.
  hide();
  // However the dialog goes, nothing it tried out outlives it.
  if (previewTimer.isActive()) EndPreview(false);
}

void frmProperties::BuildControls() {
  SSTab1 = Named(new QTabWidget(this), "SSTab1");
  cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
  cmdApply = Named(new QPushButton(QStringLiteral("Apply"), this), "cmdApply");
  CmdCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "CmdCancel");
  cmdOK->setDefault(true);

  // General.
  auto* general = new QWidget;
  fraProduct = Named(new QGroupBox(general), "fraProduct");
  lblProdNAme = Named(new QLabel(fraProduct), "lblProdNAme");
  lblProPath = Named(new QLabel(fraProduct), "lblProPath");
  lblSubject = Named(new QLabel(fraProduct), "lblSubject");
  lblGeoRef = Named(new QLabel(fraProduct), "lblGeoRef");
  txtProdName = Named(new QLineEdit(fraProduct), "txtProdName");
  // "&Name" marks an access key: with its field as buddy the label shows it underlined, not as "&".
  lblProdNAme->setBuddy(txtProdName);
  txtProdName->setReadOnly(true);
  cmbProductPath = Named(new QComboBox(fraProduct), "cmbProductPath");
  txtSubject = Named(new QLineEdit(fraProduct), "txtSubject");
  cmbGeoRef = Named(new QComboBox(fraProduct), "cmbGeoRef");
  {
    auto* g = new QGridLayout(fraProduct);
    g->addWidget(lblProdNAme, 0, 0);
    g->addWidget(txtProdName, 0, 1);
    g->addWidget(lblProPath, 1, 0);
    g->addWidget(cmbProductPath, 1, 1);
    g->addWidget(lblSubject, 2, 0);
    g->addWidget(txtSubject, 2, 1);
    g->addWidget(lblGeoRef, 3, 0);
    g->addWidget(cmbGeoRef, 3, 1);
    g->setRowStretch(4, 1);
    auto* v = new QVBoxLayout(general);
    v->addWidget(fraProduct);
  }

  // Language and font.
  auto* language = new QWidget;
  lblName = Named(new QLabel(language), "lblName");
  cmbLanguages = Named(new QComboBox(language), "cmbLanguages");
  lblName->setBuddy(cmbLanguages);
  cmdImport = Named(new QPushButton(QStringLiteral("..."), language), "cmdImport");
  lblFontName = Named(new QLabel(language), "lblFontName");
  lblFontStyle = Named(new QLabel(language), "lblFontStyle");
  lblFontSize = Named(new QLabel(language), "lblFontSize");
  lblPreview = Named(new QLabel(language), "lblPreview");
  cmbSystemFonts = Named(new QComboBox(language), "cmbSystemFonts");
  cmbSystemFonts->setEditable(true);
  cmbSystemFonts->setInsertPolicy(QComboBox::NoInsert);
  cmbFontStyle = Named(new QComboBox(language), "cmbFontStyle");
  cmbFontSize = Named(new QComboBox(language), "cmbFontSize");
  cmbFontSize->setEditable(true);
  cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
  // Enter in a typed font or size takes the text, and in the language list it takes the
  // language shown: neither presses OK and closes the dialog.
  for (QComboBox* box : {cmbSystemFonts, cmbFontSize}) {
    box->installEventFilter(this);
    box->lineEdit()->installEventFilter(this);
  }
  cmbLanguages->installEventFilter(this);
  picPreview = Named(new QFrame(language), "picPreview");
  picPreview->setFrameShape(QFrame::Box);
  picPreview->setMinimumHeight(TwipsToPx(900));
  lblPreviewText = Named(new QLabel(picPreview), "lblPreviewText");
  lnPreview = Named(new QFrame(picPreview), "lnPreview");
  lnPreview->setFrameShape(QFrame::HLine);
  // The box gets its size only when the Language page first shows: the base line and the text's
  // place follow it, or the line stays as short as the box was at the dialog's showing.
  picPreview->installEventFilter(this);
  {
    auto* g = new QGridLayout(language);
    g->addWidget(lblName, 0, 0);
    g->addWidget(cmbLanguages, 0, 1, 1, 2);
    g->addWidget(cmdImport, 0, 3);
    g->addWidget(lblFontName, 1, 0);
    g->addWidget(lblFontStyle, 1, 1);
    g->addWidget(lblFontSize, 1, 2);
    g->addWidget(cmbSystemFonts, 2, 0);
    g->addWidget(cmbFontStyle, 2, 1);
    g->addWidget(cmbFontSize, 2, 2, 1, 2);
    g->addWidget(lblPreview, 3, 0);
    g->addWidget(picPreview, 4, 0, 1, 4);
    g->setRowStretch(5, 1);
  }

  // View.
  auto* view = new QWidget;
  fraGeneralOthers = Named(new QGroupBox(view), "fraGeneralOthers");
  chkAutoCollapseTreeViewSelection = Check(fraGeneralOthers, "chkAutoCollapseTreeViewSelection");
  chkAutoSelectFilter = Check(fraGeneralOthers, "chkAutoSelectFilter");
  chkViewGridLines = Check(fraGeneralOthers, "chkViewGridLines");
  chkSysNumFormat = Check(fraGeneralOthers, "chkSysNumFormat");
  chkFootnotes = Check(fraGeneralOthers, "chkFootnotes");
  chkGlobalColor = Check(fraGeneralOthers, "chkGlobalColor");
  lblGlobalColor = Named(new QLabel(fraGeneralOthers), "lblGlobalColor");
  lblGlobalColor->setAutoFillBackground(true);
  lblGlobalColor->setFixedSize(TwipsToPx(600), TwipsToPx(300));
  lblGlobalColor->setFrameShape(QFrame::Box);
  cmdBrowseColor = Named(new QPushButton(QStringLiteral("..."), fraGeneralOthers), "cmdBrowseColor");
  fraDatabase = Named(new QGroupBox(view), "fraDatabase");
  {
    auto* v = new QVBoxLayout(fraGeneralOthers);
    for (QCheckBox* c :
         {chkAutoCollapseTreeViewSelection, chkAutoSelectFilter, chkViewGridLines, chkSysNumFormat, chkFootnotes})
      v->addWidget(c);
    auto* h = new QHBoxLayout;
    h->addWidget(chkGlobalColor);
    h->addWidget(lblGlobalColor);
    h->addWidget(cmdBrowseColor);
    h->addStretch();
    v->addLayout(h);
    auto* d = new QVBoxLayout(fraDatabase);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
      optContentOption[i] = new QRadioButton(fraDatabase);
      optContentOption[i]->setObjectName(QStringLiteral("optContentOption_%1").arg(i));
      group->addButton(optContentOption[i], i);
      d->addWidget(optContentOption[i]);
    }
    auto* page = new QVBoxLayout(view);
    page->addWidget(fraGeneralOthers);
    page->addWidget(fraDatabase);
    page->addStretch();
  }

  // Sound.
  auto* sound = new QWidget;
  fraSound = Named(new QGroupBox(sound), "fraSound");
  cmbSounds = Named(new QComboBox(fraSound), "cmbSounds");
  // The list's label gives it a key and, on Linux, the name a screen reader says for it.
  lblSound = Named(new QLabel(fraSound), "lblSound");
  lblSound->setBuddy(cmbSounds);
  cmdBrowseSound = Named(new QPushButton(QStringLiteral("..."), fraSound), "cmdBrowseSound");
  cmdPreview = Named(new QToolButton(fraSound), "cmdPreview");
  cmdPreview->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  cmdStop = Named(new QToolButton(fraSound), "cmdStop");
  cmdStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  cmdStop->setEnabled(false);
  chkMute = Named(new QToolButton(fraSound), "chkMute");
  chkMute->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  Slider1 = Named(new QSlider(Qt::Horizontal, fraSound), "Slider1");
  Slider1->setRange(0, kPreviewSeconds - 1);
  Slider1->setEnabled(false);
  {
    auto* g = new QGridLayout(fraSound);
    g->addWidget(lblSound, 0, 0, 1, 4);
    g->addWidget(cmbSounds, 1, 0, 1, 3);
    g->addWidget(cmdBrowseSound, 1, 3);
    g->addWidget(cmdPreview, 2, 0);
    g->addWidget(cmdStop, 2, 1);
    g->addWidget(Slider1, 2, 2, 1, 2);
    g->addWidget(chkMute, 3, 0, 1, 4, Qt::AlignLeft);
    g->setRowStretch(4, 1);
    auto* v = new QVBoxLayout(sound);
    v->addWidget(fraSound);
  }

  // Indicator: the boxes are placed by ArrangeIndicatorOptions, the defaults keep their rows.
  auto* indicator = new QWidget;
  fraIndicator = Named(new QGroupBox(indicator), "fraIndicator");
  fraIndicator->setMinimumHeight(TwipsToPx(4200));
  lblDefault = Named(new QLabel(fraIndicator), "lblDefault");
  defaultGroup_ = new QButtonGroup(this);
  const int rowHeight = TwipsToPx(255);
  lblDefault->setGeometry(TwipsToPx(3900), TwipsToPx(400), TwipsToPx(1500), rowHeight);
  for (int i = 0; i < 7; ++i) {
    chkIndOptions[i] = Check(fraIndicator, "chkIndOptions");
    chkIndOptions[i]->setObjectName(QStringLiteral("chkIndOptions_%1").arg(i));
    chkIndOptions[i]->setGeometry(TwipsToPx(240), TwipsToPx(kFirstOptionTop) + i * (rowHeight + TwipsToPx(kOptionGap)),
                                  TwipsToPx(3500), rowHeight);
    optDefault[i] = new QRadioButton(fraIndicator);
    optDefault[i]->setObjectName(QStringLiteral("optDefault_%1").arg(i));
    optDefault[i]->setGeometry(TwipsToPx(4200), TwipsToPx(kFirstOptionTop) + i * (rowHeight + TwipsToPx(kOptionGap)),
                               TwipsToPx(400), rowHeight);
    defaultGroup_->addButton(optDefault[i], i);
  }
  // Made after the boxes above it, so that Tab reaches it after them, as it is read.
  chkUnitSubpop = Check(indicator, "chkUnitSubpop");
  {
    auto* v = new QVBoxLayout(indicator);
    v->addWidget(fraIndicator);
    v->addWidget(chkUnitSubpop);
    v->addStretch();
  }

  SSTab1->addTab(general, QString());
  SSTab1->addTab(language, QString());
  SSTab1->addTab(view, QString());
  SSTab1->addTab(sound, QString());
  SSTab1->addTab(indicator, QString());

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(CmdCancel);
  buttons->addWidget(cmdApply);
  auto* top = new QVBoxLayout(this);
  top->addWidget(SSTab1);
  top->addLayout(buttons);
  // The pages are made after the buttons; Tab runs from the tabs through the page shown, then to
  // the buttons.
  QWidget* last = SSTab1;
  for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
    if (w != cmdOK && w != CmdCancel && w != cmdApply && SSTab1->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
      last = w;
  setTabOrder(last, cmdOK);
  setTabOrder(cmdOK, CmdCancel);
  setTabOrder(CmdCancel, cmdApply);
  // Ctrl+Tab and Ctrl+PgDn go to the next page, with Shift or PgUp to the one before, wherever the
  // keyboard is: a drop-down list would take the Tab as a letter to search for.
  const auto turn = [this](int step) {
    const int n = SSTab1->count();
    for (int i = 1; i < n; ++i) {
      const int page = ((SSTab1->currentIndex() + step * i) % n + n) % n;
      if (!SSTab1->isTabEnabled(page)) continue;
      SSTab1->setCurrentIndex(page);
      return;
    }
  };
  for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                   std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [turn, step = step] { turn(step); });
  }

  // Every edit marks the dialog as changed; the font lists also redraw the preview.
  for (QCheckBox* c : {chkAutoCollapseTreeViewSelection, chkAutoSelectFilter, chkViewGridLines, chkSysNumFormat,
                       chkFootnotes, chkGlobalColor, chkUnitSubpop})
    connect(c, &QCheckBox::clicked, this, &frmProperties::EnableApply);
  for (QRadioButton* r : optContentOption) connect(r, &QRadioButton::clicked, this, &frmProperties::EnableApply);
  for (QRadioButton* r : optDefault) connect(r, &QRadioButton::clicked, this, &frmProperties::EnableApply);
  connect(cmbSounds, &QComboBox::currentIndexChanged, this, &frmProperties::EnableApply);
  for (QComboBox* c : {cmbSystemFonts, cmbFontStyle, cmbFontSize}) {
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      EnableApply();
      DrawFontPreview();
    });
    if (c->isEditable())
      connect(c, &QComboBox::editTextChanged, this, [this] {
        EnableApply();
        DrawFontPreview();
      });
  }
  connect(chkGlobalColor, &QCheckBox::toggled, cmdBrowseColor, &QPushButton::setEnabled);
  connect(cmdBrowseColor, &QPushButton::clicked, this, &frmProperties::cmdBrowseColor_Click);
  connect(cmbLanguages, &QComboBox::currentIndexChanged, this, &frmProperties::cmbLanguages_Click);
  connect(cmdImport, &QPushButton::clicked, this, &frmProperties::cmdImport_Click);
  connect(cmdBrowseSound, &QPushButton::clicked, this, &frmProperties::cmdBrowseSound_Click);
  connect(cmdPreview, &QToolButton::clicked, this, &frmProperties::cmdPreview_Click);
  connect(cmdStop, &QToolButton::clicked, this, &frmProperties::cmdStop_Click);
  connect(chkMute, &QToolButton::clicked, this, &frmProperties::chkMute_Click);
  for (int i = 0; i < 7; ++i)
    connect(chkIndOptions[i], &QCheckBox::clicked, this, [this, i] { chkIndOptions_Click(i); });
  connect(cmdOK, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);
  connect(cmdApply, &QPushButton::clicked, this, &frmProperties::cmdApply_Click);
  connect(CmdCancel, &QPushButton::clicked, this, &frmProperties::CmdCancel_Click);
}

void frmProperties::Form_Load() {
  const AppState& a = App();
  resize(TwipsToPx(7425), TwipsToPx(6600));
  snapshot_ = SaveCurrentSettings(a);
  bDialogMute = PrefsRef().bMute;
  cmbProductPath->addItem(a.sAppPath);
  cmbProductPath->setCurrentIndex(0);
  txtProdName->setText(PreferencesSettingsRef().sProductName);
  FillPropertyLists();
  lblPreviewText->raise();
  const PropertiesChoices c = ChoicesFromPreferences(a);
  chkAutoCollapseTreeViewSelection->setChecked(c.collapseTreeSelections);
  chkAutoSelectFilter->setChecked(c.autoSelectFilter);
  chkViewGridLines->setChecked(c.viewGridLines);
  chkSysNumFormat->setChecked(c.sysNumFormat);
  chkFootnotes->setChecked(c.footnotes);
  chkGlobalColor->setChecked(c.showGlobalColor);
  cmdBrowseColor->setEnabled(c.showGlobalColor);
  SetGlobalColour(PrefsRef().lGlobalColor);
  if (c.contentOption >= 0) optContentOption[c.contentOption]->setChecked(true);
  LoadSoundList();
  ShowMutePicture();
  ArrangeIndicatorOptions();
  chkUnitSubpop->setChecked(c.unitSubpop);
  SSTab1->setCurrentIndex(0);
  setTheFontForProp();
  cmdApply->setEnabled(false);
  bFormLoaded = true;
}

void frmProperties::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  DrawFontPreview();
}

void frmProperties::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  SetToolTipParam();
  DrawFontPreview();
}

bool frmProperties::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picPreview && event->type() == QEvent::Resize) DrawFontPreview();
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool fontList = watched == cmbSystemFonts || watched == cmbFontSize ||
                          watched == cmbSystemFonts->lineEdit() || watched == cmbFontSize->lineEdit();
    if (fontList && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      DrawFontPreview();
      return true;
    }
    if (watched == cmbLanguages && (key == Qt::Key_Return || key == Qt::Key_Enter)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmProperties::EnableApply() {
  if (bFormLoaded) cmdApply->setEnabled(true);
}

PropertiesChoices frmProperties::Choices() const {
  PropertiesChoices c;
  c.collapseTreeSelections = chkAutoCollapseTreeViewSelection->isChecked();
  c.autoSelectFilter = chkAutoSelectFilter->isChecked();
  c.viewGridLines = chkViewGridLines->isChecked();
  c.sysNumFormat = chkSysNumFormat->isChecked();
  c.footnotes = chkFootnotes->isChecked();
  c.showGlobalColor = chkGlobalColor->isChecked();
  c.globalColor = globalColour_;
  for (int i = 0; i < 3; ++i)
    if (optContentOption[i]->isChecked()) {
      c.contentOption = i;
      break;
    }
  c.language = cmbLanguages->currentText();
  c.fontName = cmbSystemFonts->currentText();
  c.fontSize = cmbFontSize->currentText();
  c.fontStyle = cmbFontStyle->currentIndex();
  c.sound = cmbSounds->currentText();
  c.mute = bDialogMute;
  for (int i = 0; i < 7; ++i) {
    // Hidden means absent from this installation, whatever the window's own visibility.
    c.tabShown[i] = !chkIndOptions[i]->isHidden();
    c.tabChecked[i] = chkIndOptions[i]->isChecked();
    if (c.defaultOption < 0 && optDefault[i]->isChecked()) c.defaultOption = i;
  }
  c.unitSubpop = chkUnitSubpop->isChecked();
  return c;
}

// ---- the classification options ----------------------------------------------------------

void frmProperties::ArrangeIndicatorOptions() {
  const AppState& a = App();
  const PropertiesChoices c = ChoicesFromPreferences(a);
  int y = TwipsToPx(kFirstOptionTop);
  defaultGroup_->setExclusive(false);
  for (int i = 0; i < 7; ++i) {
    chkIndOptions[i]->hide();
    optDefault[i]->setEnabled(false);
    optDefault[i]->setChecked(false);
    if (!c.tabShown[i]) continue;
    chkIndOptions[i]->setChecked(c.tabChecked[i]);
    optDefault[i]->setEnabled(c.tabChecked[i]);
    chkIndOptions[i]->show();
    chkIndOptions[i]->move(chkIndOptions[i]->x(), y);
    y += chkIndOptions[i]->height() + TwipsToPx(kOptionGap);
    if (c.defaultOption == i) optDefault[i]->setChecked(true);
  }
  defaultGroup_->setExclusive(true);
  TabToTheDefault();
}

void frmProperties::TabToTheDefault() {
  // Tab stops once in the row of defaults, on the one chosen (arrows move within the row): left to
  // the toolkit, the stop stayed on the first, whichever was chosen.
  QAbstractButton* chosen = defaultGroup_->checkedButton();
  for (QRadioButton* r : optDefault)
    if (!chosen && r->isEnabled()) chosen = r;
  for (QRadioButton* r : optDefault) r->setFocusPolicy(r == chosen ? Qt::StrongFocus : Qt::ClickFocus);
}

void frmProperties::chkIndOptions_Click(int index) {
  if (index < 0 || index > 6) return;
  if (!chkIndOptions[index]->isChecked()) {
    optDefault[index]->setEnabled(false);
    if (optDefault[index]->isChecked()) optDefault[0]->setChecked(true);
  } else {
    optDefault[index]->setEnabled(true);
  }
  TabToTheDefault();
  // A changed classification box is a change like any other: OK must not drop it.
  EnableApply();
}

// ---- texts and tips ------------------------------------------------------------------------

void frmProperties::setTheFontForProp() {
  const AppState& a = App();
  setTheFont(this);
  SetDialogCaptions();
  // The tips speak the captions' language: after Apply of another language too.
  SetToolTipParam();
  if (a.sLanguageCode == PreferencesSettingsRef().sEnglishColumn) return;
  // Names of files, folders, languages, fonts and sounds show in the default font.
  for (QWidget* w : std::initializer_list<QWidget*>{cmbProductPath, txtProdName, cmbLanguages, cmbSystemFonts,
                                                    cmbFontSize, cmbSounds}) {
    QFont f = w->font();
    f.setFamily(PreferencesSettingsRef().sDefaultFont);
    if (PreferencesSettingsRef().bUseDefaultFontSize && PreferencesSettingsRef().iDefaultFontSize > 0)
      f.setPointSize(PreferencesSettingsRef().iDefaultFontSize);
    w->setFont(f);
  }
}

void frmProperties::SetDialogCaptions() {
  const auto text = [](const char* key) { return SetCaption(QLatin1String(key)); };
  const auto tab = [this, &text](int i, const char* key) { SSTab1->setTabText(i, text(key)); };
  const auto tag = [&text](QWidget* w, const char* key) { w->setProperty("Tag", text(key)); };
  tab(0, "PROP GENERAL TAB");
  SetCaption(QStringLiteral("PRODUCT NAME"), fraProduct);
  lblProPath->setText(text("PROP GENERAL PDT Path"));
  lblProdNAme->setText(text("FAV NAME"));
  lblSubject->setText(text("PROP GENERAL Subject"));
  lblGeoRef->setText(text("PROP GENERAL Geo Ref"));
  tab(1, "PROP GENERAL LANGUAGE");
  tag(cmdImport, "BROWSE");
  lblName->setText(text("FAV NAME"));
  // The font labels and the View page's boxes carry access keys of their own; a language database
  // without them keeps the plain captions the other windows share (TextOr).
  lblFontName->setText(TextOr("PROP FONT NAME", "COMM_Font"));
  lblFontStyle->setText(TextOr("PROP FONT STYLE", "Style"));
  static const char* const styles[] = {"PROP GENERAL FONT STYLE REGULAR", "PROP GENERAL FONT STYLE ITALICS",
                                       "PROP GENERAL FONT STYLE BOLD", "PROP GENERAL FONT STYLE BOLD ITALICS"};
  for (int i = 0; i < 4 && i < cmbFontStyle->count(); ++i) cmbFontStyle->setItemText(i, text(styles[i]));
  lblFontSize->setText(TextOr("PROP FONT SIZE", "Size"));
  lblPreview->setText(text("Preview"));
  tab(2, "View");
  // The frame shares its words with its tab, not the tab's access key: Alt with it opens the tab.
  fraGeneralOthers->setTitle(WithoutAccessKeys(text("View")));
  SetCaption(QStringLiteral("PROP GENERAL AUTOCOLLAPSE"), chkAutoCollapseTreeViewSelection);
  SetCaption(QStringLiteral("PROP GENERAL AUTOSELECT"), chkAutoSelectFilter);
  SetCaption(QStringLiteral("PROP GENERAL GRID LINES"), chkViewGridLines);
  SetCaption(QStringLiteral("PROP GENERAL NUM FORMAT"), chkSysNumFormat);
  chkFootnotes->setText(TextOr("PROP VIEW FOOTNOTES", "FootNotes"));
  SetCaption(QStringLiteral("PROP DB GLOBAL COLOR"), chkGlobalColor);
  tag(cmdBrowseColor, "BROWSE");
  SetCaption(QStringLiteral("PROP DB CONTENT OPT"), fraDatabase);
  SetCaption(QStringLiteral("PROP DB DATA EXISTS"), optContentOption[0]);
  SetCaption(QStringLiteral("PROP DB ALL DATA"), optContentOption[1]);
  optContentOption[2]->setText(TextOr("PROP DB NO DATA", "Missing Data"));
  tab(3, "PROP SOUNDS TAB");
  tag(cmdBrowseSound, "BROWSE");
  lblSound->setText(TextOr("PROP SOUND FILE", "PROP SOUNDS TAB"));
  chkMute->setText(text("PROP SOUNDS TAB"));
  tag(cmdPreview, "Play");
  tag(cmdStop, "TLB_STOP");
  tab(4, "Comm_Indicator");
  SetCaption(QStringLiteral("PROP IND TAB SELECTION"), fraIndicator);
  lblDefault->setText(text("Default"));
  static const char* const options[] = {"SECTOR", "GOAL", "CF", "THEME", "Comm_Source", "INSTITUTION", "RIGHT"};
  for (int i = 0; i < 7; ++i) SetCaption(QLatin1String(options[i]), chkIndOptions[i]);
  SetCaption(QStringLiteral("PROP IND UNIT SUBPOP"), chkUnitSubpop);
  tag(cmdOK, "OK BUTTON");
  tag(CmdCancel, "CANCEL BUTTON");
  tag(cmdApply, "APPLY BUTTON");
  // The three buttons speak the interface language; a key the language lacks keeps the text.
  for (QPushButton* b : {cmdOK, CmdCancel, cmdApply})
    if (const QString caption = b->property("Tag").toString(); !caption.trimmed().isEmpty()) b->setText(caption);
  // OK is Return and Cancel is Escape; Apply has no key of its own but its access key, one that no
  // page's captions use in either language (its tip keeps the plain words).
  if (const QString caption = text("PROP APPLY"); !caption.trimmed().isEmpty()) cmdApply->setText(caption);
  // The classifications are named by the language table the other windows share, without access
  // keys: each box takes the first letter of its name whose key neither the tabs, the buttons nor
  // another caption of its page marks.
  QSet<QString> taken;
  const auto mark = [&taken](const QString& caption) {
    if (const QKeySequence key = QKeySequence::mnemonic(caption); !key.isEmpty()) taken.insert(key.toString());
  };
  for (int i = 0; i < SSTab1->count(); ++i) mark(SSTab1->tabText(i));
  for (const QString& caption : {cmdOK->text(), CmdCancel->text(), cmdApply->text(), chkUnitSubpop->text(),
                                 lblDefault->text(), fraIndicator->title()})
    mark(caption);
  for (int i = 0; i < 7; ++i) {
    if (!chkIndOptions[i]->isHidden()) chkIndOptions[i]->setText(WithFreeAccessKey(chkIndOptions[i]->text(), taken));
    // The default buttons carry no caption of their own: they say whose default they are.
    optDefault[i]->setAccessibleName(text("Default") + QLatin1Char(' ') + WithoutAccessKeys(chkIndOptions[i]->text()));
  }
  // Buttons without a caption are named by their tips.
  for (QWidget* w : std::initializer_list<QWidget*>{cmdImport, cmdBrowseColor, cmdBrowseSound, cmdPreview, cmdStop})
    w->setAccessibleName(w->property("Tag").toString());
  // Its state is the mute: ticked it must be heard as "sound muted", not as the sound being on.
  chkMute->setAccessibleName(WithoutAccessKeys(TextOr("PROP SOUNDS MUTED", "PROP SOUNDS TAB")));
  for (QPushButton* b : {cmdOK, CmdCancel, cmdApply}) b->setAccessibleName(WithoutAccessKeys(b->text()));
  // The window is titled as the File menu opens it.
  QString title = WithoutAccessKeys(text("mnu_File_Properties"));
  while (title.endsWith(QLatin1Char('.')) || title.endsWith(QChar(0x2026))) title.chop(1);
  setWindowTitle(title.trimmed());
  // Lists are named by their labels, not by the value they show; an editable one's field too.
  const std::pair<QComboBox*, QString> lists[] = {
      {cmbProductPath, lblProPath->text()},  {cmbGeoRef, lblGeoRef->text()},       {cmbLanguages, lblName->text()},
      {cmbSystemFonts, lblFontName->text()}, {cmbFontStyle, lblFontStyle->text()}, {cmbFontSize, lblFontSize->text()},
      {cmbSounds, lblSound->text()},
  };
  // On Linux a screen reader names a list box by its label alone: each is its label's buddy.
  lblProPath->setBuddy(cmbProductPath);
  lblSubject->setBuddy(txtSubject);
  lblGeoRef->setBuddy(cmbGeoRef);
  txtSubject->setAccessibleName(WithoutAccessKeys(lblSubject->text()).remove(QLatin1Char(':')).trimmed());
  lblFontName->setBuddy(cmbSystemFonts);
  lblFontStyle->setBuddy(cmbFontStyle);
  lblFontSize->setBuddy(cmbFontSize);
  fraSound->setTitle(text("PROP SOUNDS TAB"));
  for (const auto& [list, caption] : lists) {
    const QString name = WithoutAccessKeys(caption).remove(QLatin1Char(':')).trimmed();
    list->setAccessibleName(name);
    if (list->lineEdit()) list->lineEdit()->setAccessibleName(name);
    // Left alone, the toolkit names a list box by the entry it shows (the application folder by
    // its path): the label names it, the entry is its value.
    ui::HearComboByLabel(list);
  }
  Slider1->setAccessibleName(text("PROP SOUNDS POSITION"));
}

void frmProperties::SetToolTipParam() {
  oToolTip.reset();
  chkMute->setToolTip(SetCaption(QStringLiteral("PROP SOUNDS TAB")));
  cmdPreview->setToolTip(SetCaption(QStringLiteral("Play")));
  cmdStop->setToolTip(SetCaption(QStringLiteral("TLB_STOP")));
  if (InterfaceIsEnglish()) return;
  ClearToolTips(this);
  const QList<QWidget*> controls{cmdBrowseColor, cmdBrowseSound, chkMute, cmdPreview, cmdStop,
                                 cmdApply,       CmdCancel,      cmdOK,   cmdImport};
  if (App().bUseCustomControls) {
    QList<DialogTip> tips;
    for (QWidget* w : controls)
      tips.append({w, w == chkMute ? SetCaption(QStringLiteral("PROP SOUNDS TAB")) : w->property("Tag").toString()});
    oToolTip = std::make_unique<clsToolTip>();
    // On a failure the tips set up so far stay; the dialog goes on without the rest.
    SetUpWindowTips(*oToolTip, this, tips);
  } else {
    for (QWidget* w : controls)
      w->setToolTip(w == chkMute ? SetCaption(QStringLiteral("PROP SOUNDS TAB")) : w->property("Tag").toString());
  }
}

// ---- OK, Apply, Cancel ---------------------------------------------------------------------

bool frmProperties::cmdApply_Click() {
  QString refusal;
  Error failed;
  {
    const Hourglass busy;
    AppState& a = App();
    const AppState before = a;
    const UserPreferences beforeUserPreferences = PrefsRef();
    StoreTheSettings(Choices(), a);
    if (!UnwritablePreference(a).isEmpty()) {
      // Pref.ini holds one line a value: a name with a line break would be left out of it while
      // the running program went on with it. Nothing is taken over; the user picks another.
      a = before;
      PrefsRef() = beforeUserPreferences;
      refusal = QStringLiteral("PREF LINE BREAK");
    } else if (failed = WritePrefINIFile(); !failed.ok()) {
      // Nothing is taken over that the next run would not find: the preferences stay as they
      // were, the edits stay in the dialog, and Apply stays on for another try.
      a = before;
      PrefsRef() = beforeUserPreferences;
      host_->ShowSoundState(PrefsRef().bMute);
    } else {
      host_->ShowSoundState(PrefsRef().bMute);
      ApplyTheSettings(a, snapshot_, *host_);
      cmdApply->setEnabled(false);
      return true;
    }
  }
  if (!failed.ok()) {
    // The box names the folder, which the user must make writable.
    Failure told(failed, QString(), QStringLiteral("PREF SAVE FAILED"), msg::kExclamation);
    told.args = {QDir::toNativeSeparators(App().sCachePath)};
    ReportFailure(told);
  } else {
    ShowMessage(refusal, msg::kOK, msg::kExclamation);
  }
  return false;
}

void frmProperties::cmdOK_Click() {
  // A failed save keeps the dialog open, so what the user chose is not lost.
  if (cmdApply->isEnabled() && !cmdApply_Click()) return;
  accept();
}

void frmProperties::CmdCancel_Click() { reject(); }

void frmProperties::done(int result) {
  QueryUnload();
  QDialog::done(result);
}

void frmProperties::QueryUnload() {
  // A preview still playing ends; the player and the status bar go back to the stored mute.
  if (previewTimer.isActive()) EndPreview(false);
  host_->ShowSoundState(PrefsRef().bMute);
}

}  // namespace qv
