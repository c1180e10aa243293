// The area step's window: load, activation, keys, the list/map switch, option labels, captions
// and layout. The lists and the tree are in frmAreas_Lists.cpp, the map in frmAreas_Map.cpp,
// the popups and auto selections in frmAreas_Popups.cpp.
#include "selection/areas/frmAreas.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

#include "components/tooltip/clsToolTip.h"
#include "core/AddressShortcut.h"
#include "core/ErrorReport.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/Pictures.h"
#include "core/Startup.h"
#include "core/Twips.h"
#include "selection/areas/AreaQueries.h"
#include "selection/areas/AreaSettings.h"
#include "selection/autoselect/OptionColours.h"
#include "selection/autoselect/StepErrors.h"
#include "selection/queries/SearchTargets.h"
#include "ui/Seams.h"
#include "ui/Captions.h"
#include "ui/Hourglass.h"
#include "ui/InputCodes.h"
#include "ui/WindowTips.h"

namespace qv::areas {

namespace {

QColor ColourOf(const QStringList& rgb) {
  if (rgb.size() < 3) return {};
  return QColor(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(), rgb[2].trimmed().toInt());
}

void SetBack(QWidget* w, const QColor& c) {
  if (!w || !c.isValid()) return;
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Base, c);
  w->setPalette(p);
}

// Places a control by twips; a negative size is refused and the control keeps its place.
void Place(QWidget* w, int left, int top, int width, int height) {
  if (!w || width < 0 || height < 0) return;
  w->setGeometry(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
}

int Tw(int px) { return PxToTwips(px); }

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kCtrlMask = 2;

}  // namespace

// ---- small controls ----

HeadingPanel::HeadingPanel(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAlignment(Qt::AlignCenter);
  setMouseTracking(true);
  setAutoFillBackground(true);
}

void HeadingPanel::mousePressEvent(QMouseEvent* event) {
  QLabel::mousePressEvent(event);
  emit clicked();
}

void HeadingPanel::mouseMoveEvent(QMouseEvent* event) {
  QLabel::mouseMoveEvent(event);
  emit mouseMoved();
}

OptionLabel::OptionLabel(int index, QWidget* parent) : ui::TabLabel(Kind::Tab, parent), index_(index) {
  setMouseTracking(true);
  setAutoFillBackground(true);
  setMargin(2);
  connect(this, &ui::TabLabel::activated, this, [this] { emit pressed(index_, 1); });
}

void OptionLabel::mouseMoveEvent(QMouseEvent* event) {
  ui::TabLabel::mouseMoveEvent(event);
  emit hovered(index_);
  // Taken here: the strip beneath would take the move for one off the labels and undo the hover.
  event->accept();
}

void OptionLabel::changeEvent(QEvent* event) {
  ui::TabLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) emit fontChanged();
}

// ---- the window ----

frmAreas::frmAreas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmAreas"));
  setMouseTracking(true);
  // Alt+D reaches the address box from anywhere in the step: the lists and the tree pass it on.
  installEventFilter(new AddressShortcutFilter(this));
  picTop = new QWidget(this);
  picTop->setObjectName(QStringLiteral("picTop"));
  picTop->setMouseTracking(true);
  picTop->installEventFilter(this);
  for (int i = 0; i < 2; ++i) {
    auto* l = new OptionLabel(i, picTop);
    l->setObjectName(QStringLiteral("lblAreaOptions_%1").arg(i));
    connect(l, &OptionLabel::pressed, this, [this](int index, int button) {
      if (button != kLeftButton) return;
      ShowThisAreaOption(index);
      optionRow_->GiveKeyboardToPage(index == 0 ? static_cast<QWidget*>(lstAvailable1) : AreaMap);
    });
    connect(l, &OptionLabel::hovered, this, [this](int index) {
      RestoreBackColorOfAreaOptions();
      if (index != iCurrentAreaOption)
        SetOptionColours(lblAreaOptions[index], ColourOf(AreaSettingsRef().vAppMouseMoveBackColor));
    });
    // The main window gives every control of its steps a new interface font, made or visited
    // or not: the labels are measured again, and the strip grows or shrinks with them.
    connect(l, &OptionLabel::fontChanged, this, [this] {
      if (!optionsArranged_) return;
      ArrangeAreaOptionLabels();
      PlaceTopStrip();
    });
    lblAreaOptions[i] = l;
  }
  optionRow_ = new ui::TabRow({lblAreaOptions[0], lblAreaOptions[1]}, this);
  Line1 = new QFrame(picTop);
  Line1->setObjectName(QStringLiteral("Line1"));
  Line1->setFrameShape(QFrame::VLine);

  SSSplitter1 = new QSplitter(Qt::Horizontal, this);
  SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
  SSSplitter1->setChildrenCollapsible(false);
  PicSelections = new QWidget;
  PicAvailable = new QWidget;
  PicSelected = new QWidget;
  int paneNo = 0;
  for (QWidget* pane : {PicSelections, PicAvailable, PicSelected}) {
    static const char* const names[] = {"PicSelections", "PicAvailable", "PicSelected"};
    pane->setObjectName(QString::fromLatin1(names[paneNo++]));
    pane->installEventFilter(this);
    SSSplitter1->addWidget(pane);
  }

  cmdSelections = new HeadingPanel(PicSelections);
  cmdSelections->setObjectName(QStringLiteral("cmdSelections"));
  cmdAllFilter = new QToolButton(PicSelections);
  cmdAllFilter->setObjectName(QStringLiteral("cmdAllFilter"));
  TV_Areas = new ui::KeyedTreeView(PicSelections);
  TV_Areas->setObjectName(QStringLiteral("TV_Areas"));
  TV_Areas->SetDragSource(true);

  cmdAvailable = new HeadingPanel(PicAvailable);
  cmdAvailable->setObjectName(QStringLiteral("cmdAvailable"));
  cmdAvlFilter = new QToolButton(PicAvailable);
  cmdAvlFilter->setObjectName(QStringLiteral("cmdAvlFilter"));
  lstAvailable1 = new ui::KeyedListView(PicAvailable);
  lstAvailable1->setObjectName(QStringLiteral("lstAvailable1"));
  lstAvailable1->SetDragSource(true);
  picMapControls = new QWidget(PicAvailable);
  picMapControls->setObjectName(QStringLiteral("picMapControls"));
  for (int i = 0; i < 6; ++i) {
    auto* b = new QToolButton(picMapControls);
    b->setObjectName(QStringLiteral("CmdToolBar_%1").arg(i));
    static const char* const marks[] = {"\u2922", "+", "\u2212", "\u2725", "\u21bb", "A"};
    b->setText(QString::fromUtf8(marks[i]));
    b->setAutoRaise(true);
    b->setGeometry(2 + i * 28, 2, 26, 25);
    connect(b, &QToolButton::clicked, this, [this, i] { CmdToolBar_Click(i); });
    CmdToolBar[static_cast<size_t>(i)] = b;
  }
  CmdToolBar[5]->setCheckable(true);
  AreaMap = new mapcontrol::MapControl(PicAvailable);
  AreaMap->setObjectName(QStringLiteral("AreaMap"));
  // A new window shows the list option: the map and its tool bar wait hidden, so the first
  // showing does not show them only to hide them again.
  picMapControls->hide();
  AreaMap->hide();

  cmdSelected = new HeadingPanel(PicSelected);
  cmdSelected->setObjectName(QStringLiteral("cmdSelected"));
  lstSelected1 = new ui::KeyedListView(PicSelected);
  lstSelected1->setObjectName(QStringLiteral("lstSelected1"));
  lstSelected1->SetDropSources({lstAvailable1, TV_Areas});
  lstSelected1->setAcceptDrops(true);

  availableFonts_ = new ColumnFontDelegate(lstAvailable1);
  selectedFonts_ = new ColumnFontDelegate(lstSelected1);
  lstAvailable1->setItemDelegate(availableFonts_);
  lstSelected1->setItemDelegate(selectedFonts_);

  for (HeadingPanel* h : {cmdSelections, cmdAvailable, cmdSelected}) {
    connect(h, &HeadingPanel::clicked, this, [this] { focusNextChild(); });
  }
  connect(cmdSelections, &HeadingPanel::mouseMoved, this, &frmAreas::RestoreBackColorOfAreaOptions);
  connect(cmdAllFilter, &QToolButton::clicked, this, &frmAreas::cmdAllFilter_Click);
  connect(cmdAvlFilter, &QToolButton::clicked, this, &frmAreas::cmdAvlFilter_Click);

  // Lists.
  for (ui::KeyedListView* list : {lstAvailable1, lstSelected1}) {
    list->SetHeaderSort(true);
    connect(list, &ui::KeyedListView::listItemClicked, this, [this, list](int) {
      if (const int i = list->SelectedItem()) Status(list->Items().Text(i));
    });
    connect(list, &ui::KeyedListView::mouseDown, this, [this, list](int button, int, double, double) {
      if (list == lstAvailable1) oDragSource = lstAvailable1;
      PrepareListPopup(list);
      if (button == kRightButton) ShowListPopup(list, QCursor::pos());
    });
    ui::OpenMenuByKeyboard(list, [this, list](const QPoint& at) {
      PrepareListPopup(list);
      ShowListPopup(list, at);
    });
  }
  connect(lstAvailable1, &ui::KeyedListView::gotFocus, this, [this] {
    if (const int i = lstAvailable1->SelectedItem()) Status(lstAvailable1->Items().Text(i));
  });
  connect(lstAvailable1, &ui::KeyedListView::listDoubleClicked, this, [this] {
    if (lstAvailable1->Items().Count() == 0) return;
    AddAreasToSelection(NIdsOfKeys({lstAvailable1->SelectedKey()}));
    RefillSelectedAreas();
  });
  connect(lstAvailable1, &ui::KeyedListView::keyDown, this, &frmAreas::OnAvailableKey);
  connect(lstSelected1, &ui::KeyedListView::listDoubleClicked, this, [this] { RemoveSelectedAreas(true); });
  connect(lstSelected1, &ui::KeyedListView::keyDown, this, &frmAreas::OnSelectedKey);
  connect(lstSelected1, &ui::KeyedListView::dropped, this, &frmAreas::OnDrop);

  // Tree.
  // The Menu key or Shift+F10: the level popup of the current node.
  ui::OpenMenuByKeyboard(TV_Areas, [this](const QPoint& at) { ShowTreePopup(TV_Areas->SelectedNode(), at); });
  connect(TV_Areas, &ui::KeyedTreeView::mouseDown, this, [this](int button, int, double x, double y) {
    oDragSource = TV_Areas;
    sTreeMouseButton = QString::number(button);
    if (button == kLeftButton) return;
    // Another button: the node under the pointer becomes the selected one, then acts as its click.
    const QModelIndex at = TV_Areas->indexAt(QPoint(TwipsToPx(static_cast<int>(x)), TwipsToPx(static_cast<int>(y))));
    if (!at.isValid()) return;
    const QString key = TV_Areas->Nodes().KeyOf(at);
    TV_Areas->SetSelectedNode(key);
    QMetaObject::invokeMethod(
        this, [this, key] { TV_Areas_NodeClick(key); }, Qt::QueuedConnection);
  });
  // A node reached with the keys acts as a left click, whatever button was pressed last: the
  // level menu opens only for a right click on the node itself.
  connect(TV_Areas, &ui::KeyedTreeView::keyDown, this, [this](int&, int) { sTreeMouseButton = QStringLiteral("1"); });
  connect(TV_Areas, &ui::KeyedTreeView::nodeClicked, this, [this](const QString& key) {
    if (sTreeMouseButton.toInt() == kLeftButton) TV_Areas_NodeClick(key);
  });
  connect(TV_Areas, &ui::KeyedTreeView::gotFocus, this, [this] {
    if (TV_Areas->Nodes().Count() >= 2) Status(TV_Areas->Nodes().Text(TV_Areas->SelectedNode()));
  });
  connect(TV_Areas, &ui::KeyedTreeView::dragStarted, this, [this] {
    const QString key = TV_Areas->SelectedNode();
    TV_Areas->Nodes().SetImage(key, 0);
    TV_Areas->Nodes().SetSelectedImage(key, 0);
  });
  connect(TV_Areas, &ui::KeyedTreeView::dragCompleted, this, [this] {
    const QString key = TV_Areas->SelectedNode();
    TV_Areas->Nodes().SetImage(key, 1);
    TV_Areas->Nodes().SetSelectedImage(key, 2);
  });

  // Map.
  connect(AreaMap, &mapcontrol::MapControl::mouseDown, this, &frmAreas::OnMapMouseDown);
  connect(AreaMap, &mapcontrol::MapControl::afterLayerDraw, this, &frmAreas::OnAfterLayerDraw);

  SearchTargets targets = SearchTargetsRef();
  targets.showAvailableAreas = [this](const QList<AreaListItem>& items) { ShowAvailableAreas(items); };
  BindSearchTargets(std::move(targets));
  Form_Load();
}

frmAreas::~frmAreas() {
  SearchTargets targets = SearchTargetsRef();
  targets.showAvailableAreas = nullptr;
  BindSearchTargets(std::move(targets));
}

void frmAreas::Form_Load() {
  selection_.ClearCodes();
  ApplyColours();
  ArrangeAreaOptionLabels();
  bShowMapLabels = true;
  CmdToolBar[5]->setChecked(true);
  const QPixmap withData = LoadPicture(AreaSettingsRef().sSelectWithData);
  cmdAllFilter->setIcon(QIcon(withData));
  cmdAvlFilter->setIcon(QIcon(withData));
  TV_Areas->Nodes().Clear();
  LoadImageLists();
  InitializeListView(lstAvailable1);
  InitializeListView(lstSelected1);
  sTreeMouseButton = QStringLiteral("1");

  // The area-level menu offers one entry per level the database has, regions first.
  visibleLevels_ = VisibleLevelEntries(cnQuorSel().Scalar(MaxAreaLevelQuery()));
  if (IStepHost* host = StepHost()) {
    const QList<QAction*> levels = host->PopupEntries(QStringLiteral("mnu_popup_Area_sel_Options"));
    for (int i = 1; i < levels.size() && i < 10; ++i) levels[i]->setVisible(false);
    for (int i = 0; i < visibleLevels_ && i < levels.size(); ++i) levels[i]->setVisible(true);
  }

  TV_Areas->Nodes().AddNode(QString(), QStringLiteral("___"), GetString(QStringLiteral("Area")), 1, 2);
  // The selected list always shows what _SelArea holds, whether or not the start-up reopened
  // the database: rows left by a run that ended abruptly still feed the data view.
  if (!selection_.LoadCodes(cnQuorSel())) ReportStepFailure(QStringLiteral("Areas - Form Load"));
  SetFontCaption();
  setTheFont(this);
  // The labels take their width from the font just given.
  ArrangeAreaOptionLabels();
  optionsArranged_ = true;
}

void frmAreas::ApplyColours() {
  const QColor back = ColourOf(AreaSettingsRef().vAppBackColor);
  SetBack(this, back);
  for (QWidget* w : {picTop, static_cast<QWidget*>(lblAreaOptions[0]), static_cast<QWidget*>(lblAreaOptions[1]),
                     PicSelections, PicAvailable, PicSelected, static_cast<QWidget*>(TV_Areas),
                     static_cast<QWidget*>(lstAvailable1), static_cast<QWidget*>(lstSelected1)}) {
    SetBack(w, back);
  }
}

void frmAreas::LoadImageLists() {
  auto icon = [](const QString& file) { return QIcon(LoadPicture(file)); };
  TV_Areas->Nodes().SetImageList({icon(AreaSettingsRef().sTreeClosedIcon), icon(AreaSettingsRef().sTreeOpenIcon),
                                  icon(QStringLiteral("Folder_Closed_Global.gif")),
                                  icon(QStringLiteral("folder_OPEN_Global.gif"))});
  const QList<QIcon> items{icon(AreaSettingsRef().sAreaAvlIcon), icon(AreaSettingsRef().sAreaAvlIcon),
                           icon(AreaSettingsRef().sSortAscIcon), icon(AreaSettingsRef().sSortDesIcon)};
  const QList<QIcon> headers{icon(AreaSettingsRef().sSortAscIcon), icon(AreaSettingsRef().sSortDesIcon)};
  for (ui::KeyedListView* list : {lstAvailable1, lstSelected1}) list->Items().SetImageLists(items, items, headers);
}

void frmAreas::InstallListCustomDraw() {
  // The area ID column in the Western default font, every other text in the address bar's font.
  QFont western = font();
  if (!AreaSettingsRef().sDefaultFont.isEmpty()) western.setFamily(AreaSettingsRef().sDefaultFont);
  if (AreaSettingsRef().iDefaultFontSize > 0) western.setPointSize(AreaSettingsRef().iDefaultFontSize);
  QFont language = font();
  for (ColumnFontDelegate* d : {availableFonts_, selectedFonts_}) {
    d->SetFonts(language, western);
    d->SetFlaggedColumns({1});
  }
}

void frmAreas::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  status_.Shown();
  // Damage met while the step was made ahead is told now that the user sees the step.
  QMetaObject::invokeMethod(
      this, [this] { TellPendingDamage(this); }, Qt::QueuedConnection);
  Activate();
}

void frmAreas::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) Deactivate();
}

void frmAreas::EnterStep(bool) {
  if (isVisible() && !bStepActivated) Activate();
}

void frmAreas::Activate() {
  active_ = true;
  InstallListCustomDraw();
  SetStepButtonDown(2);
  if (!bStepActivated) {
    bStepActivated = true;
    FillAreasForThisRegion(QString());
    StepProgress progress(100);
    progress.Set(60);
    Hourglass wait;
    RefillSelectedAreas();
    progress.Set(100);
  }
  ShowThisAreaOption(0);
}

void frmAreas::Deactivate() {
  if (!active_) return;
  active_ = false;
  AreaMap->layers().clear();
  labelCache_.clear();
  CreateMapTempFolder();
}

void frmAreas::StopWork() { bStopMapLabels = true; }

void frmAreas::RefreshStep() {
  if (AreaMap->isVisible()) AreaMap->refresh();
}

void frmAreas::ShutDown() {
  AreaMap->layers().clear();
  selection_.ClearCodes();
}

void frmAreas::ApplySettings(bool) {
  setTheFont(this);
  SetFontCaption();
  SetToolTipParam();
}

void frmAreas::keyPressEvent(QKeyEvent* event) {
  const int shift = ui::ShiftOf(event->modifiers());
  if (event->key() == Qt::Key_Escape ||
      ((event->key() == Qt::Key_Pause || event->key() == Qt::Key_Cancel) && shift == kCtrlMask)) {
    bStopMapLabels = true;
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmAreas::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  RestoreBackColorOfAreaOptions();
}

bool frmAreas::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picTop && event->type() == QEvent::MouseMove) RestoreBackColorOfAreaOptions();
  // A pane the user resized by dragging a bar: its own controls are laid out again.
  if (event->type() == QEvent::Resize &&
      (watched == PicSelections || watched == PicAvailable || watched == PicSelected))
    ArrangePane(static_cast<QWidget*>(watched));
  return QWidget::eventFilter(watched, event);
}

void frmAreas::ShowThisAreaOption(int index) {
  SetOptionColours(lblAreaOptions[static_cast<size_t>(iCurrentAreaOption)], ColourOf(AreaSettingsRef().vAppBackColor));
  iCurrentAreaOption = index;
  if (index == 0 || index == 1) optionRow_->SetCurrent(index);
  if (index == 0 || index == 1)
    SetOptionColours(lblAreaOptions[static_cast<size_t>(index)], ColourOf(AreaSettingsRef().vAppSelBackColor));
  if (index == 0) {
    lstAvailable1->show();
    picMapControls->hide();
    AreaMap->hide();
    cmdAvlFilter->setEnabled(true);
  } else if (index == 1) {
    picMapControls->show();
    AreaMap->show();
    lstAvailable1->hide();
    cmdAvlFilter->setEnabled(false);
    const QString key = TV_Areas->SelectedNode();
    if (!key.isEmpty() && key != QLatin1String("___")) ShowMapForThisArea(key.mid(1));
  }
}

void frmAreas::RestoreBackColorOfAreaOptions() {
  for (int i = 0; i < 2; ++i)
    if (i != iCurrentAreaOption)
      SetOptionColours(lblAreaOptions[static_cast<size_t>(i)], ColourOf(AreaSettingsRef().vAppBackColor));
}

void frmAreas::ArrangeAreaOptionLabels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int gap = screen && screen->geometry().width() <= 640 ? 200 : 300;
  int x = gap;
  auto* name = lblAreaOptions[0];
  auto* map = lblAreaOptions[1];
  name->hide();
  if (AreaSettingsRef().sAreaTabs[0]) {
    // Alt and the caption's marked letter shows the option too.
    name->SetCaption(GetString(QStringLiteral("FAV NAME")));
    name->adjustSize();
    name->move(TwipsToPx(x), TwipsToPx(60));
    name->show();
    x += Tw(name->width()) + gap;
  }
  Line1->setGeometry(TwipsToPx(x), TwipsToPx(60), 2, name->height());
  Line1->show();
  x += Tw(Line1->width()) + gap;
  map->hide();
  if (AreaSettingsRef().sAreaTabs[1]) {
    map->SetCaption(GetString(QStringLiteral("AREA MAP TAB")));
    map->adjustSize();
    map->move(TwipsToPx(x), TwipsToPx(60));
    map->show();
  } else {
    Line1->hide();
  }
}

void frmAreas::SetFontCaption() {
  cmdSelections->setText(GetString(QStringLiteral("AREA")));
  cmdAvailable->setText(GetString(QStringLiteral("AVAILABLE")));
  cmdSelected->setText(GetString(QStringLiteral("SELECTED")));
  static const char* const tips[] = {"Full Extent", "Zoom In", "Zoom Out", "Pan", "AREA MAP REFRESH", "Label"};
  for (size_t i = 0; i < CmdToolBar.size(); ++i) {
    const QString tip = GetString(QString::fromLatin1(tips[i]));
    // The tip object shows the tip; a plain one beside it would show it twice.
    if (!oToolTip) CmdToolBar[i]->setToolTip(tip);
    CmdToolBar[i]->setAccessibleName(tip);
  }
  cmdSelections->setAccessibleName(cmdSelections->text());
  cmdAvailable->setAccessibleName(cmdAvailable->text());
  cmdSelected->setAccessibleName(cmdSelected->text());
  // The lists and the tree say what they hold, apart from the headings and the Areas step button.
  lstAvailable1->setAccessibleName(GetStringOr(QStringLiteral("AREA AVAILABLE LIST"), QStringLiteral("Available areas")));
  lstSelected1->setAccessibleName(GetStringOr(QStringLiteral("AREA SELECTED LIST"), QStringLiteral("Selected areas")));
  TV_Areas->setAccessibleName(GetStringOr(QStringLiteral("AREA TREE LIST"), QStringLiteral("Area tree")));
  AreaMap->setAccessibleName(GetStringOr(QStringLiteral("AREA MAP"), QStringLiteral("Map of the areas")));
}

void frmAreas::SetToolTipParam() {
  oToolTip.reset();
  ClearToolTips(this);
  const QString autoSelect = GetString(QStringLiteral("Auto Select"));
  // Both pictures do the same, each for its own pane: named apart by the pane's heading.
  cmdAllFilter->setAccessibleName(QStringLiteral("%1 (%2)").arg(autoSelect, cmdSelections->text()));
  cmdAvlFilter->setAccessibleName(QStringLiteral("%1 (%2)").arg(autoSelect, cmdAvailable->text()));
  QList<DialogTip> tips{{cmdAllFilter, autoSelect}, {cmdAvlFilter, autoSelect}};
  static const char* const keys[] = {"Full Extent", "Zoom In", "Zoom Out", "Pan", "AREA MAP REFRESH", "Label"};
  for (size_t i = 0; i < CmdToolBar.size(); ++i) tips << DialogTip{CmdToolBar[i], GetString(QString::fromLatin1(keys[i]))};
  for (const DialogTip& t : tips) t.control->setProperty("Tag", t.text);
  // The window works without its tips: a failure is reported (silently after start-up).
  auto tip = std::make_unique<clsToolTip>();
  if (const Error e = SetUpWindowTips(*tip, this, tips); !e.ok())
    ReportError(e, QStringLiteral("SetToolTipParam"));
  else
    oToolTip = std::move(tip);
}

void frmAreas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmAreas::Form_Resize() {
  SSSplitter1->hide();
  ArrangeAreaSplitter();
  ArrangeAreaPanes();
  SSSplitter1->show();
}

void frmAreas::PlaceTopStrip() {
  const int W = Tw(width()), H = Tw(height());
  // The strip keeps its height unless a large interface font needs more for its labels.
  const int labels = std::max(lblAreaOptions[0]->height(), lblAreaOptions[1]->height());
  const int strip = std::max(465, Tw(labels) + 120);
  Place(picTop, -30, -30, W, strip);
  // The main window's status bar lies outside this window here, so it takes no height from it.
  Place(SSSplitter1, -10, strip + 15, W, H - strip - 15);
}

void frmAreas::ArrangeAreaSplitter() {
  PlaceTopStrip();
  const int W = Tw(width());
  const int third = TwipsToPx(W / 3);
  SSSplitter1->setSizes({third, third, third});
  SetToolTipParam();
}

void frmAreas::ArrangeAreaPanes() {
  for (QWidget* pane : {PicSelections, PicAvailable, PicSelected}) ArrangePane(pane);
  SetFontCaption();
}

void frmAreas::ArrangePane(QWidget* pane) {
  const int P = Tw(pane->width()), PH = Tw(pane->height());
  if (pane == PicSelections) {
    Place(cmdSelections, 10, 0, P - 490 - 60, 350);
    Place(cmdAllFilter, 10 + Tw(cmdSelections->width()), 0, 490, 360);
    cmdAllFilter->lower();
    Place(TV_Areas, -10, 350 - 20, P - 10, PH - 350 - 30);
  } else if (pane == PicAvailable) {
    Place(cmdAvailable, 10, 0, P - 490 - 60, 350);
    Place(cmdAvlFilter, 10 + Tw(cmdAvailable->width()), 0, 490, 360);
    cmdAvlFilter->lower();
    Place(lstAvailable1, -10, 350, P - 50, PH - 350 - 60);
    Place(picMapControls, -10, 350, P - 50 + 20, 435);
    Place(AreaMap, -10, 350 + 435, P - 50 + 15, PH - 350 - 60 - 435);
  } else {
    Place(cmdSelected, 10, 0, P - 10, 350);
    Place(lstSelected1, -10, 350, P - 120, PH - 350 - 60);
  }
  // The two columns share the list's width as a new list's do (two thirds for the name).
  ui::KeyedListView* list = pane == PicAvailable ? lstAvailable1 : pane == PicSelected ? lstSelected1 : nullptr;
  const int width = list ? Tw(list->width()) : 0;
  if (width > 300 && list->Items().ColumnCount() >= 2) {
    list->Items().SetColumnWidth(1, width / 3 * 2 - 100);
    list->Items().SetColumnWidth(2, width / 3);
  }
}

void frmAreas::Status(const QString& text) { status_.Say(*this, text); }

QString frmAreas::NodeCode(const QString& key) const {
  return key == QLatin1String("___") || key.isEmpty() ? QString() : key.mid(1);
}

void frmAreas::ReportStepFailure(const QString& procedure, bool force) {
  const sql::Error& e = cnQuorSel().LastError();
  ReportStepError(e, procedure, force, this);
}

}  // namespace qv::areas
