/*
 * Shows the window in which map layers are listed, added, removed, reordered and styled. It holds
 * the widgets only: clicks and keys are handed to logic_, which does the work and keeps the record
 * of enabled commands, open panel and current cell. Sync copies that record back to the widgets
 * after an action, so a handler that changes logic_ and skips it leaves the window out of date.
 * The constructor opens logic_ before it measures the columns, because their widths depend on the
 * grid's texts. OK has logic_ save and then closes the window, even when the save failed.
 */
#include "maps/layers/frmMAPCustomize.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/Twips.h"
#include "maps/layers/LabelDialogs.h"
#include "maps/layers/MapLayerSettings.h"
#include "maps/layers/MapState.h"
#include "platform/mapcontrol/MapControl.h"
#include "platform/responder/Responder.h"
#include "ui/Captions.h"
#include "ui/DialogTips.h"
#include "ui/Hourglass.h"
#include "ui/Messages.h"

namespace qv::maps {

namespace {

// The style buttons of each panel: the style each sets and its tip.
struct StyleButtonDef {
  // Chooses the picture on the button. A click does not send this number but the button's position
  // in its table.
  int style;
  const char* tip;
};
// The order of these tables matters: moving an entry changes the number that its click sends to
// logic_.
const std::vector<StyleButtonDef> kPointStyles = {
    {0, "Circle Marker"}, {1, "Square Marker"}, {2, "Triangle Marker"}, {3, "Cross Marker"}};
const std::vector<StyleButtonDef> kLineStyles = {
    {0, "Solid Line"}, {1, "Dash Line"}, {2, "Dot Line"}, {3, "Dash Dot Line"}, {4, "Dash Dot Dot Line"}};
// Twelve entries fill three rows of four. The last repeats style 0, so button 11 looks like button
// 0 but reports 11.
const std::vector<StyleButtonDef> kPolygonStyles = {
    {0, "Solid Fill"},          {1, "Transparent Fill"},      {2, "Horizontal Fill"},
    {3, "Vertical Fill"},       {4, "Upward Diagonal Fill"},  {5, "Downward Diagonal Fill"},
    {6, "Cross Fill"},          {7, "Diagonal Cross Fill"},   {8, "Light Gray Fill"},
    {9, "Gray Fill"},           {10, "Dark Gray Fill"},       {0, "Solid Fill"}};

QPushButton* CustomizeButton(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  // Works on a copy, since remove changes the string in place. The name for screen readers loses
  // the shortcut mark: "&Apply" becomes "Apply".
  QString plain = caption;
  b->setAccessibleName(plain.remove(QLatin1Char('&')));
  // Push buttons in a dialog take the Enter key by default; with this off, Enter pressed elsewhere
  // does not set one off.
  b->setAutoDefault(false);
  return b;
}

// The interface text of a key (the key itself where the language has none).
QString CustomizeCaption(const QString& key) {
  // An untranslated key stays visible as a caption, so a button is not left blank.
  const QString t = GetString(key);
  return t.isEmpty() ? key : t;
}

// Design widths in twips, in column order. A width of 0 marks a column that is not shown, and the
// constructor keeps it at 0 whatever its heading.
constexpr int kWidthsTwips[kLayerColumns] = {3255, 525, 690, 660, 630, 600, 600, 485, 0};

}  // namespace

// The base class is set up before logic_, so link.owner is read before the link is moved away.
frmMAPCustomize::frmMAPCustomize(MapWindowLink link, QWidget* parent)
    : QDialog(parent ? parent : link.owner), logic_(std::move(link)) {
  Hourglass wait;
  setObjectName(QStringLiteral("frmMAPCustomize"));
  setWindowTitle(CustomizeCaption(QStringLiteral("MAP CUSTOMIZE CAPTION")));
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  frmLayers = new QGroupBox(this);
  frmLayers->setObjectName(QStringLiteral("frmLayers"));
  auto* layersRow = new QHBoxLayout(frmLayers);
  LVLayers = new QTableView(frmLayers);
  LVLayers->setObjectName(QStringLiteral("LVLayers"));
  LVLayers->setAccessibleName(GetString(QStringLiteral("Customize Layers")));
  // The view does not own the model: it draws logic_'s own grid, so there is no second copy of the
  // rows to keep in step.
  LVLayers->setModel(&logic_.Grid());
  LVLayers->horizontalHeader()->hide();
  LVLayers->verticalHeader()->hide();
  LVLayers->setSelectionMode(QAbstractItemView::NoSelection);
  LVLayers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LVLayers->setFocusPolicy(Qt::StrongFocus);
  // Tab leaves the table; the arrows move between its cells, and Enter or Space presses the
  // current cell as a click does.
  LVLayers->setTabKeyNavigation(false);
  // Two filters are needed: mouse presses arrive at the viewport, key presses at the table itself.
  LVLayers->viewport()->installEventFilter(this);
  LVLayers->installEventFilter(this);
  layersRow->addWidget(LVLayers, 1);
  auto* commands = new QVBoxLayout;
  cmdAddLayers = CustomizeButton(frmLayers, QStringLiteral("cmdAddLayers"), CustomizeCaption(QStringLiteral("cmdAddLayers")));
  cmdRemoveLayer = CustomizeButton(frmLayers, QStringLiteral("cmdRemoveLayer"), CustomizeCaption(QStringLiteral("cmdRemoveLayer")));
  cmdBuffer = CustomizeButton(frmLayers, QStringLiteral("cmdBuffer"), CustomizeCaption(QStringLiteral("cmdBuffer")));
  SSCmdPromoteLayer = CustomizeButton(frmLayers, QStringLiteral("SSCmdPromoteLayer"), QStringLiteral("▲"));
  SSCmdPromoteLayer->setAccessibleName(CustomizeCaption(QStringLiteral("MAP MOVE UP")));
  SSCmdDemoteLayer = CustomizeButton(frmLayers, QStringLiteral("SSCmdDemoteLayer"), QStringLiteral("▼"));
  SSCmdDemoteLayer->setAccessibleName(CustomizeCaption(QStringLiteral("MAP MOVE DOWN")));
  for (QPushButton* b : {cmdAddLayers, cmdRemoveLayer, cmdBuffer, SSCmdPromoteLayer, SSCmdDemoteLayer})
    commands->addWidget(b);
  commands->addStretch(1);
  layersRow->addLayout(commands);
  outer->addWidget(frmLayers, 1);

  framCLayer = new QFrame(this);
  framCLayer->setObjectName(QStringLiteral("framCLayer"));
  auto* current = new QHBoxLayout(framCLayer);
  lblCLayer = new QLabel(framCLayer);
  lblCLayer->setObjectName(QStringLiteral("lblCLayer"));
  current->addWidget(lblCLayer, 1);
  cmdApply = CustomizeButton(framCLayer, QStringLiteral("cmdApply"), CustomizeCaption(QStringLiteral("cmdApply")));
  cmdDone = CustomizeButton(framCLayer, QStringLiteral("cmdDone"), CustomizeCaption(QStringLiteral("OK BUTTON")));
  current->addWidget(cmdApply);
  current->addWidget(cmdDone);
  outer->addWidget(framCLayer);

  // The width panel, floating over the window.
  frameWidth = new QFrame(this);
  frameWidth->setObjectName(QStringLiteral("frameWidth"));
  frameWidth->setFrameShape(QFrame::Box);
  frameWidth->setAutoFillBackground(true);
  auto* widthRow = new QHBoxLayout(frameWidth);
  lblStyleSize = new QLabel(frameWidth);
  txtBorderWidth = new QLineEdit(frameWidth);
  txtBorderWidth->setObjectName(QStringLiteral("txtBorderWidth"));
  txtBorderWidth->setMaximumWidth(50);
  widthRow->addWidget(lblStyleSize);
  widthRow->addWidget(txtBorderWidth);
  for (int delta : {1, -1}) {
    auto* b =
        CustomizeButton(frameWidth, delta > 0 ? QStringLiteral("UpDownLineSizeUp") : QStringLiteral("UpDownLineSizeDown"),
                        delta > 0 ? QStringLiteral("+") : QStringLiteral("-"));
    b->setFixedWidth(24);
    // The result stays between 1 and 50. Text that is not a number counts as 0, so either button
    // then gives 1; at 50 the plus button changes nothing.
    connect(b, &QPushButton::clicked, this, [this, delta] {
      txtBorderWidth->setText(QString::number(std::clamp(txtBorderWidth->text().toInt() + delta, 1, 50)));
    });
    widthRow->addWidget(b);
  }
  cmdOKWidth = CustomizeButton(frameWidth, QStringLiteral("cmdOKWidth"), CustomizeCaption(QStringLiteral("OK BUTTON")));
  widthRow->addWidget(cmdOKWidth);
  frameWidth->hide();
  // The index runs point, line, polygon; Sync relies on the same order when it picks the panel to
  // show.
  for (int i = 0; i < 3; ++i) BuildStylePanel(i);

  connect(cmdAddLayers, &QPushButton::clicked, this, &frmMAPCustomize::cmdAddLayers_Click);
  connect(cmdApply, &QPushButton::clicked, this, &frmMAPCustomize::cmdApply_Click);
  connect(cmdDone, &QPushButton::clicked, this, &frmMAPCustomize::cmdDone_Click);
  connect(cmdRemoveLayer, &QPushButton::clicked, this, &frmMAPCustomize::cmdRemoveLayer_Click);
  connect(SSCmdPromoteLayer, &QPushButton::clicked, this, &frmMAPCustomize::SSCmdPromoteLayer_Click);
  connect(SSCmdDemoteLayer, &QPushButton::clicked, this, &frmMAPCustomize::SSCmdDemoteLayer_Click);
  connect(cmdOKWidth, &QPushButton::clicked, this, &frmMAPCustomize::cmdOKWidth_Click);
  connect(cmdBuffer, &QPushButton::clicked, this, &frmMAPCustomize::cmdBuffer_Click);

  // The labels dialog is given the same logic_, so it works on this window's state and not on a
  // copy.
  logic_.openLabelsDialog = [this] {
    frmMapLabels labels(logic_, this);
    responder::Exec(QStringLiteral("frmMapLabels"), &labels);
  };
  resize(TwipsToPx(8010), TwipsToPx(4785));
  // The result is kept and told only at the end, when the window is complete. A failure here does
  // not stop the window from opening.
  const Error loaded = logic_.Open();
  // Headings, fonts and captions.
  setTheFont(this);
  // Read after setTheFont, so that the font settings are laid over whatever it gave. An empty
  // family, or a size that is 0 or switched off, leaves that part as it was.
  QFont defaultFont = txtBorderWidth->font();
  if (!MapLayerSettingsRef().sDefaultFont.isEmpty()) defaultFont.setFamily(MapLayerSettingsRef().sDefaultFont);
  if (MapLayerSettingsRef().bUseDefaultFontSize && MapLayerSettingsRef().iDefaultFontSize > 0)
    defaultFont.setPointSize(MapLayerSettingsRef().iDefaultFontSize);
  txtBorderWidth->setFont(defaultFont);
  lblCLayer->setFont(defaultFont);
  int columns = 0;
  // A column is at least as wide as its heading (row 1) as the table draws it (its font, the
  // cell's margins and the grid line) and in bold, whatever the language; a group heading (row
  // 0) widens the last column of its group when the group is narrower than it.
  QFont headingFont = LVLayers->font();
  headingFont.setBold(true);
  const QFontMetrics heading(headingFont);
  const int gridLine = LVLayers->showGrid() ? 1 : 0;
  // Asks the view itself for the cell's size, which is why the fonts must be in place by now. The
  // hint leaves out the grid line, so it is added.
  auto drawnWidth = [&](int row, int c) {
    return LVLayers->sizeHintForIndex(LVLayers->model()->index(row, c)).width() + gridLine;
  };
  std::array<int, kLayerColumns> widths{};
  for (int c = 0; c < kLayerColumns; ++c) {
    const int design = TwipsToPx(kWidthsTwips[c]);
    // The largest of three widths wins: with a design width of 35 pixels, a bold heading of 40 and
    // a drawn width of 48, the column gets 40 + 12 = 52.
    widths[size_t(c)] =
        design == 0 ? 0 : std::max({design, heading.horizontalAdvance(logic_.Grid().Text(1, c)) + 12, drawnWidth(1, c)});
  }
  std::vector<std::pair<int, int>> groups = logic_.Grid().HeadingSpans();
  // A column outside the heading spans becomes a group of one, so its text in row 0 gets the same
  // test as a spanning heading.
  for (int c = 0; c < kLayerColumns; ++c)
    if (std::none_of(groups.begin(), groups.end(), [c](const auto& g) { return c >= g.first && c < g.first + g.second; }))
      groups.emplace_back(c, 1);
  for (const auto& [first, count] : groups) {
    int group = 0, last = first;
    // Columns of width 0 are passed over, so the extra width does not go to a column nobody sees.
    for (int c = first; c < first + count && c < kLayerColumns; ++c)
      if (widths[size_t(c)] > 0) group += widths[size_t(c)], last = c;
    // With columns of 50 and 60 under a heading of 130, the group has 110; the missing 20 go to
    // the last column, which becomes 80.
    if (group > 0 && group < drawnWidth(0, first)) widths[size_t(last)] += drawnWidth(0, first) - group;
  }
  for (int c = 0; c < kLayerColumns; ++c) {
    LVLayers->setColumnWidth(c, widths[size_t(c)]);
    columns += widths[size_t(c)];
  }
  LVLayers->setColumnHidden(kColKeepValue, true);
  // Every column in view: the window grows beyond its design size when the fonts need it.
  LVLayers->setMinimumWidth(columns + 2 * LVLayers->frameWidth() + LVLayers->verticalScrollBar()->sizeHint().width());
  // The window only grows here: the design size set earlier is the lower limit, and the size hint
  // now takes in the table's minimum width.
  resize(std::max(width(), sizeHint().width()), std::max(height(), sizeHint().height()));
  ApplySpans();
  // The grid was already filled before this connection was made, hence the direct call above; rows
  // inserted later set the spans again.
  connect(&logic_.Grid(), &QAbstractItemModel::rowsInserted, this, [this] { ApplySpans(); });
  SetCaption(QStringLiteral("Width"), lblStyleSize);
  txtBorderWidth->setAccessibleName(lblStyleSize->text());
  // The two buttons are found by the object names given when they were made. A changed name would
  // leave them without a spoken name and raise no error. The label's text must be set first, as it
  // is part of that name.
  if (auto* up = frameWidth->findChild<QPushButton*>(QStringLiteral("UpDownLineSizeUp")))
    up->setAccessibleName(StepButtonName(QStringLiteral("MAP UP ONE"), lblStyleSize->text()));
  if (auto* down = frameWidth->findChild<QPushButton*>(QStringLiteral("UpDownLineSizeDown")))
    down->setAccessibleName(StepButtonName(QStringLiteral("MAP DOWN ONE"), lblStyleSize->text()));
  frmLayers->setTitle(GetString(QStringLiteral("Customize Layers")));
  oToolTip = AttachDialogTips(this, {{cmdAddLayers, GetString(QStringLiteral("Add layer"))},
                                     {cmdRemoveLayer, GetString(QStringLiteral("Remove layer"))},
                                     {cmdBuffer, GetString(QStringLiteral("Buffer"))},
                                     {cmdDone, GetString(QStringLiteral("OK BUTTON"))},
                                     {cmdApply, GetString(QStringLiteral("APPLY BUTTON"))},
                                     {cmdOKWidth, GetString(QStringLiteral("OK BUTTON"))}});
  // Brings the buttons, panels and current cell to the state that Open left in logic_.
  Sync();
  if (!loaded.ok()) {
    // The record keeps the line at fault.
    ReportFailure({loaded, QString(), QStringLiteral("MAP KEPT LIST DAMAGED"), msg::kInformation});
  }
}

frmMAPCustomize::~frmMAPCustomize() = default;

void frmMAPCustomize::Show(const MapWindowLink& link) {
  // The window and its logic_ last for one showing: both go when Exec has returned, so nothing may
  // keep a pointer to them.
  frmMAPCustomize w(link);
  responder::Exec(QStringLiteral("frmMAPCustomize"), &w);
}

void frmMAPCustomize::ApplySpans() {
  // Old spans are cleared first, so that a heading which has changed its place leaves no merged
  // cells behind.
  LVLayers->clearSpans();
  for (const auto& [first, count] : logic_.Grid().HeadingSpans()) LVLayers->setSpan(0, first, 1, count);
}

// The index picks the names, the buttons, the shape type and the place in frameStyle: 0 for
// points, 1 for lines, 2 for polygons. The panel starts hidden and is shown by Sync.
void frmMAPCustomize::BuildStylePanel(int which) {
  auto* panel = new QFrame(this);
  static const char* names[] = {"frameStylePoint", "frameStyleLine", "frameStylePolygon"};
  static const char* arrays[] = {"cmdPointStyle", "cmdLineStyle", "cmdPolygonStyle"};
  panel->setObjectName(QString::fromLatin1(names[which]));
  panel->setFrameShape(QFrame::Box);
  panel->setAutoFillBackground(true);
  auto* grid = new QGridLayout(panel);
  grid->setSpacing(2);
  grid->setContentsMargins(3, 3, 3, 3);
  const std::vector<StyleButtonDef>& defs = which == 0 ? kPointStyles : which == 1 ? kLineStyles : kPolygonStyles;
  // Relies on the line and polygon shape constants following kPointShape by 1 and 2.
  const int type = mapcontrol::kPointShape + which;
  const LayerCustomizer::Panel kind = which == 0   ? LayerCustomizer::Panel::PointStyle
                                      : which == 1 ? LayerCustomizer::Panel::LineStyle
                                                   : LayerCustomizer::Panel::PolygonStyle;
  for (int k = 0; k < static_cast<int>(defs.size()); ++k) {
    auto* b = new QToolButton(panel);
    b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(arrays[which])).arg(k));
    b->setIcon(QIcon(LayerCustomizer::StylePicture(type, defs[static_cast<size_t>(k)].style)));
    b->setIconSize(QSize(36, 16));
    b->setToolTip(QString::fromLatin1(defs[static_cast<size_t>(k)].tip));
    b->setAccessibleName(b->toolTip());
    // The position is captured by value, since k goes on changing. Sync then shows whatever logic_
    // made of the click, including whether the panel stays open.
    connect(b, &QToolButton::clicked, this, [this, kind, k] {
      logic_.StyleButton(kind, k);
      Sync();
    });
    // Four buttons to a row: button 6 goes to row 1, column 2.
    grid->addWidget(b, k / 4, k % 4);
  }
  panel->hide();
  frameStyle[static_cast<size_t>(which)] = panel;
}

bool frmMAPCustomize::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LVLayers->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    LVLayers_MouseDown(press->button(), press->position().toPoint());
    // The view does not get the press, so a click moves the current cell only by way of logic_ and
    // Sync.
    return true;
  }
  if (watched == LVLayers && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
      // Ctrl+Tab leaves the table forwards; with Shift, or as Backtab, it goes backwards.
      focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
    if (key->modifiers() == Qt::NoModifier &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
      const QModelIndex current = LVLayers->currentIndex();
      // A key press becomes a left click at the middle of the current cell, so keyboard and mouse
      // share one path. Without a current cell the key is still used up.
      if (current.isValid()) LVLayers_MouseDown(Qt::LeftButton, LVLayers->visualRect(current).center());
      return true;
    }
    // This has to stand before the test below: Tab carries a text character and would be
    // discarded, and the focus could not leave the table. Arrow keys carry no text and reach the
    // view as usual.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    // Characters typed into the table are discarded.
    if (!key->text().isEmpty()) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmMAPCustomize::LVLayers_MouseDown(Qt::MouseButton button, QPoint at) {
  // rowAt gives -1 below the last row, and that is also passed on as a flag of its own. Buttons
  // other than the right one count as 1.
  const int row = LVLayers->rowAt(at.y());
  const int col = LVLayers->columnAt(at.x());
  logic_.MouseDown(button == Qt::RightButton ? 2 : 1, row, col, row < 0, at);
  Sync();
}

void frmMAPCustomize::ShowPanel(QFrame* panel) {
  const QPoint inView = logic_.panelAt.toPoint();
  // panelAt is measured in the table's viewport, while the panel is a child of the window, so the
  // point is converted.
  QPoint at = LVLayers->viewport()->mapTo(this, inView);
  // The size must be settled before the limits below are worked out from it.
  panel->adjustSize();
  // The panel stays inside the window.
  at.setX(std::clamp(at.x(), 0, std::max(0, width() - panel->width())));
  // In a window 400 high, a panel 150 high asked for at 300 is moved up to 250. The inner max
  // keeps the upper limit from falling below 0 when the panel is taller than the window, as clamp
  // needs its limits in order.
  at.setY(std::clamp(at.y(), 0, std::max(0, height() - panel->height())));
  panel->move(at);
  panel->show();
  // Brings the panel in front of the table and the other widgets it overlaps.
  panel->raise();
}

// May be called at any time and repeatedly: it only reads from logic_, and a panel already on view
// is neither moved nor filled again.
void frmMAPCustomize::Sync() {
  const LayerCustomizer::Commands& c = logic_.cmd;
  cmdAddLayers->setEnabled(c.add);
  cmdRemoveLayer->setEnabled(c.remove);
  cmdBuffer->setEnabled(c.buffer);
  SSCmdPromoteLayer->setEnabled(c.promote);
  SSCmdDemoteLayer->setEnabled(c.demote);
  // A disabled frame disables the Apply and OK buttons inside it too, whatever c.apply says.
  framCLayer->setEnabled(c.frame);
  cmdApply->setEnabled(c.apply);
  lblCLayer->setText(logic_.sSelectedLayer);
  using P = LayerCustomizer::Panel;
  const P open = logic_.panel;
  for (int i = 0; i < 3; ++i) {
    QFrame* f = frameStyle[static_cast<size_t>(i)];
    const bool shown = (i == 0 && open == P::PointStyle) || (i == 1 && open == P::LineStyle) ||
                       (i == 2 && open == P::PolygonStyle);
    // The panel is placed only when it first appears; a later Sync leaves it where it is.
    if (shown && !f->isVisible()) ShowPanel(f);
    if (!shown) f->hide();
  }
  // The text is set only on opening, so a Sync while the panel is up does not overwrite what the
  // user has typed.
  if (open == P::Width && !frameWidth->isVisible()) {
    txtBorderWidth->setText(logic_.txtBorderWidth);
    frameWidth->adjustSize();
    // At its design place, kept inside the window.
    frameWidth->move(std::clamp(TwipsToPx(6255), 0, std::max(0, width() - frameWidth->width())),
                     std::clamp(TwipsToPx(1845), 0, std::max(0, height() - frameWidth->height())));
    frameWidth->show();
    frameWidth->raise();
    txtBorderWidth->setFocus();
  }
  if (open != P::Width) frameWidth->hide();
  // Arrow keys move the table's current cell without telling logic_; this puts it back on the cell
  // that logic_ holds. With no row there, the table keeps its own.
  if (logic_.Row() >= 0) LVLayers->setCurrentIndex(logic_.Grid().index(logic_.Row(), logic_.Col()));
}

// The plain command handlers make no test of their own: the buttons were enabled or disabled by
// the last Sync, and the rest is left to logic_.
void frmMAPCustomize::cmdAddLayers_Click() {
  logic_.AddLayers();
  Sync();
}

void frmMAPCustomize::cmdApply_Click() {
  Hourglass wait;
  // The window stays open after Apply, so the widgets have to be brought up to date; cmdDone_Click
  // closes it and needs no Sync.
  logic_.Apply();
  Sync();
}

void frmMAPCustomize::cmdDone_Click() {
  Error saved;
  {
    // The block ends the wait cursor before a message can appear.
    Hourglass wait;
    saved = logic_.Done();
  }
  if (!saved.ok()) {
    // The layers on the map stay; only their coming back on the next map is lost.
    Failure told{saved, QStringLiteral("SaveCheckedLayers"), QStringLiteral("MAP KEPT LIST NOT SAVED"),
                 msg::kExclamation, saved.description};
    // Names the maps folder in the message, so the user can see where the list could not be
    // written.
    told.args = QStringList{MapModule().sMapsFolder};
    ReportFailure(told);
  }
  // Reached after a failed save as well: the user is told, but not held in the window.
  accept();
}

void frmMAPCustomize::cmdRemoveLayer_Click() {
  logic_.Remove();
  Sync();
}

void frmMAPCustomize::SSCmdPromoteLayer_Click() {
  logic_.Promote();
  Sync();
}

void frmMAPCustomize::SSCmdDemoteLayer_Click() {
  logic_.Demote();
  Sync();
}

void frmMAPCustomize::cmdOKWidth_Click() {
  // A refused width leaves the panel open with its text selected, ready to be typed over. Sync is
  // skipped because nothing is to be shown anew; after an accepted width it puts the panel into
  // the state logic_ asks for.
  if (!logic_.WidthOK(txtBorderWidth->text())) {
    ShowMessage(QStringLiteral("MAP WIDTH RANGE"), msg::kOK, msg::kInformation);
    txtBorderWidth->setFocus();
    txtBorderWidth->selectAll();
    return;
  }
  Sync();
}

void frmMAPCustomize::cmdBuffer_Click() {
  // Sync follows whether or not a buffer was made, so the buttons and the current cell match the
  // layers as they now are.
  logic_.Buffer();
  Sync();
}

}  // namespace qv::maps
