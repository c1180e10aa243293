// The indicator step window: its controls, creation, captions, pictures, the option bar and the
// layout of its three panes (all geometry in twips, converted once where a control is placed).
#include "selection/autoselect/StepErrors.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/indicators/frmIndicators.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "components/tooltip/clsToolTip.h"
#include "core/AddressShortcut.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "core/Twips.h"
#include "selection/autoselect/OptionColours.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/indicators/IndicatorSettings.h"
#include "selection/queries/IndicatorSelection.h"
#include "ui/Captions.h"
#include "ui/InputCodes.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"

namespace qv {

namespace {

frmIndicators* gLoaded = nullptr;

// The language keys of the option labels, by option.
const char* const kOptionKeys[7] = {"SECTOR", "GOAL", "CF", "THEME", "Comm_Source", "INSTITUTION", "RIGHT"};

QColor ColourOf(const QStringList& rgb) {
  if (rgb.size() < 3) return QColor();
  return QColor(rgb[0].trimmed().toInt(), rgb[1].trimmed().toInt(), rgb[2].trimmed().toInt());
}

// Places a control in twips; a negative size (a window narrower than its buttons) is skipped.
void Place(QWidget* w, int left, int top, int width, int height) {
  if (!w || width < 0 || height < 0) return;
  w->setGeometry(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
}

int TwipsWidth(const QWidget* w) { return PxToTwips(w->width()); }
int TwipsHeight(const QWidget* w) { return PxToTwips(w->height()); }

QIcon PictureIcon(const QString& fileName) {
  const QPixmap pm = LoadPicture(fileName);
  return pm.isNull() ? QIcon() : QIcon(pm);
}

}  // namespace

frmIndicators* frmIndicators::Loaded() { return gLoaded; }

frmIndicators::frmIndicators(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmIndicators"));
  setWindowTitle(QStringLiteral("Indicators"));
  // Alt+D also when a menu of the main window would take it first.
  installEventFilter(new AddressShortcutFilter(this));
  BuildControls();
  gLoaded = this;
  Form_Load();
}

frmIndicators::~frmIndicators() {
  if (gLoaded == this) gLoaded = nullptr;
}

void frmIndicators::BuildControls() {
  picIndicatorOptionsContainer = new QWidget(this);
  picIndicatorOptionsContainer->setObjectName(QStringLiteral("picIndicatorOptionsContainer"));
  picIndicatorOptionsContainer->setMouseTracking(true);
  picIndicatorOptionsContainer->installEventFilter(this);
  // The classifications' labels are tabs: a click, Tab then Space or Return, or an access key
  // shows the classification.
  for (int i = 0; i < 7; ++i) {
    auto* label = new ui::TabLabel(ui::TabLabel::Kind::Tab, picIndicatorOptionsContainer);
    label->setObjectName(QStringLiteral("lblIndicatorOptions_%1").arg(i));
    connect(label, &ui::TabLabel::activated, this, [this, i] { ShowThisIndicatorOption(i); });
    label->setAutoFillBackground(true);
    label->setMouseTracking(true);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    lblIndicatorOptions[static_cast<size_t>(i)] = label;
  }
  QList<ui::TabLabel*> tabs;
  for (QLabel* label : lblIndicatorOptions) tabs << static_cast<ui::TabLabel*>(label);
  optionRow_ = new ui::TabRow(tabs, this);
  for (int i = 0; i < 6; ++i) {
    auto* line = new QFrame(picIndicatorOptionsContainer);
    line->setObjectName(QStringLiteral("Line1_%1").arg(i));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain line is drawn in the text colour: the palette's dark shade, as a sunken edge is.
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Dark));
    line->setPalette(p);
    line->hide();
    Line1[static_cast<size_t>(i)] = line;
  }

  SSSplitter1 = new QSplitter(Qt::Horizontal, this);
  SSSplitter1->setObjectName(QStringLiteral("SSSplitter1"));
  SSSplitter1->setChildrenCollapsible(false);
  const auto pane = [&](const char* name) {
    auto* w = new QWidget(SSSplitter1);
    w->setObjectName(QLatin1String(name));
    w->setMouseTracking(true);
    w->installEventFilter(this);
    w->setMinimumWidth(40);
    SSSplitter1->addWidget(w);
    return w;
  };
  PicSelections = pane("PicSelections");
  PicAvailable = pane("PicAvailable");
  PicSelected = pane("PicSelected");

  const auto header = [&](QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty(kThreeDButtonProperty, true);
    // Reached by Tab as the picture buttons beside it; a click leaves the focus to what the
    // heading does with it.
    b->setFocusPolicy(Qt::TabFocus);
    b->setMouseTracking(true);
    b->installEventFilter(this);
    return b;
  };
  const auto pictureButton = [&](QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setMouseTracking(true);
    b->installEventFilter(this);
    return b;
  };
  cmdSelections = header(PicSelections, "cmdSelections");
  cmdAllFilter = pictureButton(PicSelections, "cmdAllFilter");
  cmdAvailable = header(PicAvailable, "cmdAvailable");
  cmdAvailableIcon = pictureButton(PicAvailable, "cmdAvailableIcon");
  cmdAvlFilter = pictureButton(PicAvailable, "cmdAvlFilter");
  cmdSelected = header(PicSelected, "cmdSelected");
  cmdSelectedIcon = pictureButton(PicSelected, "cmdSelectedIcon");

  // The trees are made as their options are first needed (MakeTree).
  TV_CF = new CfDiagram(PicSelections);
  TV_CF->hide();

  lstAvailable = new ui::KeyedListView(PicAvailable);
  lstAvailable->setObjectName(QStringLiteral("lstAvailable"));
  lstSelected = new ui::KeyedListView(PicSelected);
  lstSelected->setObjectName(QStringLiteral("lstSelected"));
  for (ui::KeyedListView* list : {lstAvailable, lstSelected}) list->setMouseTracking(true);
  // Tab goes through one pane before the next: its heading, its buttons, then what it shows (the
  // classification shown comes after the select button, where MakeTree puts each tree), so the
  // view under a heading is never passed over for the next pane's heading. A classification shown
  // for the first time hands the focus on to the available list.
  for (auto [from, to] : std::initializer_list<std::pair<QWidget*, QWidget*>>{
           {cmdSelections, cmdAllFilter}, {cmdAllFilter, TV_CF}, {TV_CF, cmdAvailable},
           {cmdAvailable, cmdAvailableIcon}, {cmdAvailableIcon, cmdAvlFilter}, {cmdAvlFilter, lstAvailable},
           {lstAvailable, cmdSelected}, {cmdSelected, cmdSelectedIcon}, {cmdSelectedIcon, lstSelected}})
    QWidget::setTabOrder(from, to);

  setMouseTracking(true);
  ConnectEvents();
}

void frmIndicators::LoadImages() {
  cmdAllFilter->setIcon(PictureIcon(IndicatorSettingsRef().sSelectWithData));
  cmdAvlFilter->setIcon(PictureIcon(IndicatorSettingsRef().sSelectWithData));
  for (int option : {0, 1, 3, 4, 5, 6})
    if (ui::KeyedTreeView* tree = TreeOf(option)) SetTreeImages(tree);
  const QList<QIcon> listImages = {PictureIcon(IndicatorSettingsRef().sIndAvlIcon),
                                   PictureIcon(IndicatorSettingsRef().sUnitAvlIcon),
                                   PictureIcon(IndicatorSettingsRef().sSubpopAvlIcon)};
  const QList<QIcon> sortImages = {PictureIcon(IndicatorSettingsRef().sSortAscIcon),
                                   PictureIcon(IndicatorSettingsRef().sSortDesIcon)};
  const QSize listSize(IndicatorSettingsRef().iListImgWidth > 0 ? IndicatorSettingsRef().iListImgWidth : 16,
                       IndicatorSettingsRef().iListImgHeight > 0 ? IndicatorSettingsRef().iListImgHeight : 16);
  for (ui::KeyedListView* list : {lstAvailable, lstSelected}) {
    list->Items().SetImageLists(listImages, listImages, sortImages);
    list->setIconSize(listSize);
  }
  cmdAvailableIcon->setIcon(sortImages[0]);
  cmdSelectedIcon->setIcon(sortImages[0]);
}

void frmIndicators::SetTreeImages(ui::KeyedTreeView* tree) {
  const QSize treeSize(IndicatorSettingsRef().iTreeImgWidth > 0 ? IndicatorSettingsRef().iTreeImgWidth : 16,
                       IndicatorSettingsRef().iTreeImgHeight > 0 ? IndicatorSettingsRef().iTreeImgHeight : 16);
  tree->Nodes().SetImageList(
      {PictureIcon(IndicatorSettingsRef().sTreeClosedIcon), PictureIcon(IndicatorSettingsRef().sTreeOpenIcon)});
  tree->setIconSize(treeSize);
  // Rows keep their height when a node loses its pictures, so a row never moves under the pointer.
  tree->setUniformRowHeights(true);
}

void frmIndicators::Form_Load() {
  // Background of the window and its controls; the selected list has its own.
  const QColor back = ColourOf(IndicatorSettingsRef().vAppBackColor);
  if (back.isValid()) {
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Base, back);
    setPalette(p);
    setAutoFillBackground(true);
  }
  const QColor selectedBack = ColourOf(IndicatorSettingsRef().vSelectedListBackColor);
  if (selectedBack.isValid()) {
    QPalette p = lstSelected->palette();
    p.setColor(QPalette::Base, selectedBack);
    lstSelected->setPalette(p);
  }
  LoadImages();
  SetTheTreeViews();
  InitializeListView(lstAvailable, QStringLiteral("A"));
  InitializeListView(lstSelected, QStringLiteral("S"));
  blSelIndSortedAsc = true;

  setTheFont(this);
  SetCaptions();
  QFont headerFont = cmdSelections->font();
  if (!PrefsRef().sFontName.isEmpty()) headerFont.setFamily(PrefsRef().sFontName);
  if (PrefsRef().iFontSize > 0) headerFont.setPointSize(PrefsRef().iFontSize);
  for (QPushButton* b : {cmdSelections, cmdAvailable, cmdSelected}) b->setFont(headerFont);
  LayoutOptionLabels();

  iIndOptionListFilled.fill(0);
  mCurrentIndOptionSelected = 0;
  SetOptionTabStop(0);
  SetOptionBack(0, IndicatorSettingsRef().vAppSelBackColor);
  vCurrentCFLabel = -1;
  // INDICATOR_OPEN_WITH: its leading number, 0 when it has none.
  const QString openWith = PrefsRef().sIndicatorOpenWith.trimmed();
  int digits = 0;
  while (digits < openWith.size() && openWith[digits].isDigit()) ++digits;
  const int option = openWith.left(digits).toInt();
  // Only the option shown is read now, and the sectors, the first option, whichever is shown:
  // callers may reach that tree before the event loop turns. The others are read when first shown
  // or on the event loop's first turn after the window is shown.
  LoadTreeView(0);
  ShowThisIndicatorOption(option >= 0 && option <= 6 ? option : 0);
  // The list always mirrors the table, whether or not the database was reopened at start-up, so
  // rows left in it never feed the data view unseen.
  RebuildSelectedList();
  // A window not yet shown is laid out by the resize its first showing sends.
  if (isVisible()) Form_Resize();
}

void frmIndicators::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  status_.Shown();
  // Damage met while the step was made ahead is told now that the user sees the step.
  QMetaObject::invokeMethod(
      this, [this] { TellPendingDamage(this); }, Qt::QueuedConnection);
  // The step in view shows its button pressed, however it was reached (a step button, the
  // history, the start page).
  SetStepButtonDown(0);
  if (otherTreesPosted_) return;
  otherTreesPosted_ = true;
  // Only the option in view was read for the first showing; the other options' first levels are
  // read on the next turn of the event loop, so the step shows without waiting for them and they
  // are whole before the user reaches them.
  QMetaObject::invokeMethod(
      this, [this] { LoadTreeViews(); }, Qt::QueuedConnection);
}

void frmIndicators::SetCaptions() {
  for (int i = 0; i < 7; ++i)
    static_cast<ui::TabLabel*>(lblIndicatorOptions[static_cast<size_t>(i)])
        ->SetCaption(SetCaption(QLatin1String(kOptionKeys[i])));
  SetCaption(QStringLiteral("AVAILABLE"), cmdAvailable);
  SetCaption(QStringLiteral("SELECTED"), cmdSelected);
  NameControls();
}

void frmIndicators::NameControls() {
  // The trees by their classifications' captions, the lists by what they list, the picture
  // buttons by what they do and the heading of their pane: each apart from the classification's
  // tab and the panes' headings, which a screen reader hears too.
  for (int option : {0, 1, 3, 4, 5, 6})
    if (ui::KeyedTreeView* tree = TreeOf(option)) NameTree(tree, option);
  NameTree(TV_CF, 2);
  const auto plain = [](QString text) { return text.remove(QLatin1Char('&')).trimmed(); };
  const QString autoSelect = plain(SetCaption(QStringLiteral("Auto Select")));
  const QString sort = plain(SetCaption(QStringLiteral("Sort")));
  const auto named = [&plain](const QString& what, const QPushButton* pane) {
    return QStringLiteral("%1 (%2)").arg(what, plain(pane->text()));
  };
  lstAvailable->setAccessibleName(GetStringOr(QStringLiteral("IND AVAILABLE LIST"), QStringLiteral("Available indicators")));
  lstSelected->setAccessibleName(GetStringOr(QStringLiteral("IND SELECTED LIST"), QStringLiteral("Selected indicators")));
  cmdSelections->setAccessibleName(
      GetStringOr(QStringLiteral("IND TREE HEADING"), QStringLiteral("Classification: %1")).arg(plain(cmdSelections->text())));
  cmdAllFilter->setAccessibleName(named(autoSelect, cmdSelections));
  cmdAvlFilter->setAccessibleName(named(autoSelect, cmdAvailable));
  cmdAvailableIcon->setAccessibleName(named(sort, cmdAvailable));
  cmdSelectedIcon->setAccessibleName(named(sort, cmdSelected));
}

void frmIndicators::NameTree(QWidget* tree, int option) const {
  tree->setAccessibleName(GetStringOr(QStringLiteral("IND TREE LIST"), QStringLiteral("Indicators by %1"))
                              .arg(lblIndicatorOptions[static_cast<size_t>(option)]->text()));
}

void frmIndicators::ResizeIndicatorLables() {
  // A new font changes the bar's height, and so where the panes start.
  LayoutPanes();
  LayoutSelectionsPane();
}

void frmIndicators::SetOptionBack(int index, const QStringList& colour) {
  if (index < 0 || index > 6) return;
  QLabel* label = lblIndicatorOptions[static_cast<size_t>(index)];
  const QColor c = ColourOf(colour);
  if (!c.isValid()) return;
  SetOptionColours(label, c);
  label->setProperty("backColour", c);
}

void frmIndicators::RestoreBackColorOfIndicatorOptions() {
  for (int i = 0; i < 7; ++i)
    if (i != mCurrentIndOptionSelected) SetOptionBack(i, IndicatorSettingsRef().vAppBackColor);
}

// ---- layout ------------------------------------------------------------------------------------

void frmIndicators::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmIndicators::Form_Resize() {
  // Drawing waits for the whole layout; hiding the panes instead would show every control again.
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  LayoutPanes();
  LayoutSelectionsPane();
  setUpdatesEnabled(updates);
}

void frmIndicators::LayoutPanes() {
  const int w = TwipsWidth(this), h = TwipsHeight(this);
  // The option bar is as tall as its rows of labels need; the panes start below it.
  Place(picIndicatorOptionsContainer, -30, -30, w, 465);
  LayoutOptionLabels();
  const int below = TwipsHeight(picIndicatorOptionsContainer) - 465;
  // The step's area already leaves the main window's status bar out.
  Place(SSSplitter1, -10, 480 + below, w, h - 650 - below);
  const int pane = SSSplitter1->width() / 3;
  SSSplitter1->setSizes({pane, pane, SSSplitter1->width() - 2 * pane});
}

namespace {

// The language text of an option's name in the settings; empty for an unknown name.
QString GetOptionCaption(const QString& name) {
  static const char* const names[7][2] = {
      {"Sectors", "SECTOR"}, {"Goals", "GOAL"},          {"Conceptual Framework", "CF"},
      {"Themes", "THEME"},   {"Sources", "Comm_Source"}, {"Institutions", "INSTITUTION"},
      {"Rights", "RIGHT"}};
  for (const auto& n : names)
    if (name.compare(QLatin1String(n[0]), Qt::CaseInsensitive) == 0) return SetCaption(QLatin1String(n[1]));
  return QString();
}

}  // namespace

void frmIndicators::LayoutOptionLabels() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const int gap = screen && screen->geometry().width() <= 640 ? 200 : 300;
  // The labels run in rows across the bar, each as large as its caption in its font: a label
  // that would pass the bar's right edge starts the next row (a large font), and the bar grows
  // to hold every row, so no caption is cut.
  const int right = TwipsWidth(picIndicatorOptionsContainer) - 30;
  int rowHeight = 225;
  std::array<bool, 7> shown{};
  for (QFrame* line : Line1) line->hide();
  for (int i = 0; i < 7; ++i) {
    QLabel* label = lblIndicatorOptions[static_cast<size_t>(i)];
    label->hide();
    const bool setting = IndicatorSettingsRef().sIndicatorTabs[static_cast<size_t>(i)][0].trimmed().compare(
                             QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    const bool preference = PrefsRef().sIndicatorTabPrefs[static_cast<size_t>(i)][0].trimmed().compare(
                                QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    if (!setting || !preference) continue;
    static_cast<ui::TabLabel*>(label)->SetCaption(
        GetOptionCaption(IndicatorSettingsRef().sIndicatorTabs[static_cast<size_t>(i)][1]));
    label->adjustSize();
    shown[static_cast<size_t>(i)] = true;
    rowHeight = std::max(rowHeight, PxToTwips(label->sizeHint().height()));
  }
  // Top 90 twips down in the bar (whose own top is 30 above the window).
  int x = gap, top = 90;
  QFrame* lastLine = nullptr;
  for (int i = 0; i < 7; ++i) {
    QLabel* label = lblIndicatorOptions[static_cast<size_t>(i)];
    if (!shown[static_cast<size_t>(i)]) continue;
    const int width = PxToTwips(label->sizeHint().width());
    if (x > gap && x + width > right) {
      // The separator that closed the full row goes with it.
      if (lastLine) lastLine->hide();
      x = gap;
      top += rowHeight + 60;
    }
    Place(label, x, top, width, rowHeight);
    label->show();
    x += TwipsWidth(label) + gap;
    lastLine = nullptr;
    if (i < 6) {
      QFrame* line = Line1[static_cast<size_t>(i)];
      Place(line, x, top, 15, rowHeight);
      line->show();
      lastLine = line;
      x += 15 + gap;
    }
  }
  Place(picIndicatorOptionsContainer, -30, -30, TwipsWidth(picIndicatorOptionsContainer),
        std::max(465, top + rowHeight + 90));
}

void frmIndicators::LayoutSelectionsPane() {
  LayoutClassificationViews();
  LayoutAvailablePane();
  LayoutSelectedPane();
  SetCaptions();
  SetSelectionsCaption(mCurrentIndOptionSelected);
  SetToolTipParam();
}

void frmIndicators::LayoutClassificationViews() {
  const int pw = TwipsWidth(PicSelections), ph = TwipsHeight(PicSelections);
  Place(cmdSelections, 0, 0, pw - 490 - 40, 350);
  Place(cmdAllFilter, TwipsWidth(cmdSelections), 0, 490, 360);
  const int top = 350 - 20 + 20;  // the trees start right under the header
  for (QWidget* view :
       std::initializer_list<QWidget*>{TV_IND, TV_GOALS, TV_CF, TV_INST, TV_Rights, TV_Sources, TV_Themes})
    Place(view, 0, top, pw - 40, ph - 350);
}

void frmIndicators::LayoutAvailablePane() {
  const bool ius = PrefsRef().lIndicatorSelectBy != 0;
  const int pw = TwipsWidth(PicAvailable), ph = TwipsHeight(PicAvailable);
  SetCaption(QStringLiteral("AVAILABLE"), cmdAvailable);
  cmdAvailableIcon->setVisible(!ius);
  const int headerWidth = ius ? pw - 490 - 40 : pw - 490 - 490 - 40;
  Place(cmdAvailable, 0, 0, headerWidth, 350);
  Place(lstAvailable, 0, 350, pw - 30, ph - 350 - 50);
  ResizeListColumns(lstAvailable);
  Place(cmdAvailableIcon, headerWidth, 0, 490, 360);
  Place(cmdAvlFilter, ius ? headerWidth : headerWidth + 490 - 4, 0, 490, 360);
}

void frmIndicators::LayoutSelectedPane() {
  const bool ius = PrefsRef().lIndicatorSelectBy != 0;
  const int pw = TwipsWidth(PicSelected), ph = TwipsHeight(PicSelected);
  SetCaption(QStringLiteral("SELECTED"), cmdSelected);
  cmdSelectedIcon->setVisible(!ius);
  const int headerWidth = ius ? pw - 120 : pw - 490 - 120;
  Place(cmdSelected, 0, 0, headerWidth, 350);
  Place(lstSelected, 0, 350, pw - 100, ph - 350 - 50);
  ResizeListColumns(lstSelected);
  Place(cmdSelectedIcon, headerWidth, 0, 490, 360);
}

void frmIndicators::SetSelectionsCaption(int index) {
  if (index >= 0 && index <= 6) cmdSelections->setText(SetCaption(QLatin1String(kOptionKeys[index])));
  NameControls();
}

// ---- preferences -------------------------------------------------------------------------------

void frmIndicators::ApplyTheSettings(bool selectByChanged) {
  int option = PrefsRef().sIndicatorOpenWith.trimmed().toInt();
  if (option < 0 || option > 6) option = 0;
  if (option == 2) {
    if (!TV_CF->Tag(vCurrentCFLabel).isEmpty()) SetListViewFor_CF(TV_CF->Tag(vCurrentCFLabel));
  } else {
    SetListViewFor(option, RootKeyOf(option));
  }
  SetCaptions();
  ResizeIndicatorLables();
  ShowThisIndicatorOption(option);
  SetTheTreeViews();
  SetToolTipParam();
  for (int i : {0, 1, 3, 4, 5, 6}) {
    ui::KeyedTreeView* tree = TreeOf(i);
    const QString root = RootKeyOf(i);
    if (tree && tree->Nodes().Contains(root)) tree->Nodes().SetText(root, SetCaption(QLatin1String(kOptionKeys[i])));
  }
  if (selectByChanged) {
    // The table never mixes the two list modes.
    if (ClearSelection(cnQuorSel()))
      selection::SelectionStateRef().bSelectionChanged = true;
    else
      ReportStepError(cnQuorSel().LastError(), QStringLiteral("ApplyTheSettings"), false, this);
    InitializeListView(lstSelected, QStringLiteral("S"));
    RebuildSelectedList();
  }
  Form_Resize();
}

void frmIndicators::ApplySettings(bool selectByChanged) {
  setTheFont(this);
  ApplyTheSettings(selectByChanged);
}

void frmIndicators::ShowDefaultOption() {
  const int option = PrefsRef().sIndicatorOpenWith.trimmed().toInt();
  if (option < 0 || option > 6) return;
  ShowThisIndicatorOption(option);
  // The framework diagram lists nothing until a box of it is chosen.
  if (option != 2) SetListViewFor(option, RootKeyOf(option));
}

// ---- keys and the pointer ------------------------------------------------------------------

void frmIndicators::keyPressEvent(QKeyEvent* event) {
  if (AddressBarShortcut(ui::KeyCodeOf(*event), ShiftState(event->modifiers()))) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmIndicators::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) SetStepButtonDown(0);
}

int frmIndicators::SelectedCount() { return lstSelected->Items().Count(); }

void frmIndicators::ShowStatus(const QString& text) { status_.Say(*this, text); }

}  // namespace qv
