// The main window's own parts: the toolbar strip, the address bar, the step banner, the
// central area that shows one child window at a time, the status bar with its panels and the
// progress bar holder; and the core's view of them (IMainWindowLink).
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

#include "core/AddressShortcut.h"
#include "core/Database.h"
#include "core/Navigation.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "platform/fs/Fs.h"
#include "shell/Activatable.h"
#include "shell/StartPageHooks.h"
#include "shell/StepButton.h"
#include "shell/StepWindows.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "ui/Captions.h"
#include "ui/KeyboardAccess.h"
#include "ui/WindowTips.h"

namespace qv {

namespace {

// Positions and sizes of the design are in twips, 15 to a pixel.
constexpr int T(int twips) { return twips / 15; }

struct ToolbarDesign {
  int left, width;
  const char* caption;
};
// Back, forward, stop, refresh, home, search, favourites, history, mail, print, edit.
constexpr ToolbarDesign kToolbar[11] = {{0, 930, "Back "},          {930, 525, nullptr},  {1455, 585, nullptr},
                                        {2040, 585, nullptr},       {2625, 585, nullptr}, {3285, 1035, "Search "},
                                        {4320, 1155, "Favorites "}, {5475, 585, nullptr}, {6135, 585, nullptr},
                                        {6720, 585, nullptr},       {7305, 585, nullptr}};

const char* const kChildNames[] = {"frmSplash", "frmIndicators", "frmTime", "frmAreas", "frmData"};

// An empty page standing in for a step window that is not built yet. Like the step window, it
// shows its step's button pressed whenever it comes into view, and Alt+D reaches the address box.
class StepPlaceholder : public QWidget {
 public:
  StepPlaceholder(int step, QWidget* parent) : QWidget(parent), step_(step) {
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(new AddressShortcutFilter(this));
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (step_ >= 0) SetStepButtonDown(step_);
  }

 private:
  int step_;
};

}  // namespace

void frmMain::CreateWindowParts() {
  // The toolbar strip: eleven picture buttons at the design's places.
  picToolBar = new QToolBar(this);
  picToolBar->setObjectName(QStringLiteral("picToolBar"));
  picToolBar->setMovable(false);
  picToolBar->setFloatable(false);
  auto* strip = new QWidget(picToolBar);
  strip->setFixedHeight(T(30) + T(495) + 2);
  for (int i = 0; i < 11; ++i) {
    auto* b = new QToolButton(strip);
    b->setObjectName(QStringLiteral("Toolbar1_%1").arg(i));
    b->setGeometry(T(kToolbar[i].left), T(30), T(kToolbar[i].width), T(495));
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    if (kToolbar[i].caption) {
      b->setText(QString::fromLatin1(kToolbar[i].caption));
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, [this, i] { Toolbar1_Click(i); });
    Toolbar1.push_back(b);
  }
  LayoutToolbar();
  // Back and forward start disabled: nothing has been visited yet.
  Toolbar1[0]->setEnabled(false);
  Toolbar1[1]->setEnabled(false);
  picToolBar->addWidget(strip);
  addToolBar(Qt::TopToolBarArea, picToolBar);
  addToolBarBreak(Qt::TopToolBarArea);

  // The address bar: label, editable address box, Go button.
  frmAddressBar = new QToolBar(this);
  frmAddressBar->setObjectName(QStringLiteral("frmAddressBar"));
  frmAddressBar->setMovable(false);
  frmAddressBar->setFloatable(false);
  // The bar places its controls itself (ResizeAddressBarControls), whenever its width changes.
  auto* bar = new QWidget(frmAddressBar);
  bar->setObjectName(QStringLiteral("frmAddressBarStrip"));
  bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  addressStrip_ = bar;
  lblAddress = new QLabel(bar);
  lblAddress->setObjectName(QStringLiteral("lblAddress"));
  lblAddress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cmbAddress = new QComboBox(bar);
  cmbAddress->setObjectName(QStringLiteral("cmbAddress"));
  lblAddress->setBuddy(cmbAddress);
  picGo = new QToolButton(bar);
  picGo->setObjectName(QStringLiteral("picGo"));
  picGo->setAutoRaise(true);
  picGo->setIconSize(QSize(22, 22));
  picGo->installEventFilter(this);
  // The keyboard (Space, Enter) and the accessibility interface press the Go button through its
  // click; a mouse press has already done the work by then, on the press itself.
  picGo->setFocusPolicy(Qt::StrongFocus);
  connect(picGo, &QToolButton::clicked, this, [this] {
    if (!goPressedByMouse_) picGo_MouseDown(Qt::LeftButton);
  });
  bar->installEventFilter(this);
  frmAddressBar->addWidget(bar);
  addToolBar(Qt::TopToolBarArea, frmAddressBar);
  // Choosing an entry or pressing Enter opens the database the box names.
  addressBar_ = new AddressBar(cmbAddress, this, this);
  // The box's edit field is made after the Go button: Go follows the box both ways round.
  setTabOrder(cmbAddress->lineEdit(), picGo);

  // The central area: the step banner above, one child window at a time below.
  central_ = new QWidget(this);
  auto* v = new QVBoxLayout(central_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  picBanner1 = new QLabel(central_);
  picBanner1->setObjectName(QStringLiteral("picBanner1"));
  picBanner1->setFixedHeight(T(30) + T(390) + 4);
  // The banner picture is wider than any window; it is cut, never widens the window.
  picBanner1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  picBanner1->setMinimumWidth(1);
  picBanner1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picBanner1->setAutoFillBackground(true);
  QPalette pal = picBanner1->palette();
  pal.setColor(QPalette::Window, QColor(0x1b, 0x4f, 0x8c));
  picBanner1->setPalette(pal);
  picBanner1->setMouseTracking(true);
  picBanner1->installEventFilter(this);
  for (int i = 0; i < 4; ++i) {
    auto* b = new StepButton(picBanner1);
    b->setObjectName(QStringLiteral("picBannerButtons_%1").arg(i));
    b->setMouseTracking(true);
    b->setCursor(Qt::PointingHandCursor);
    b->installEventFilter(this);
    MakeActivatable(b, QAccessible::Button, [this, i] { picBannerButtons_MouseDown(i, Qt::LeftButton); });
    picBannerButtons[static_cast<size_t>(i)] = b;
  }
  v->addWidget(picBanner1);
  childArea_ = new QWidget(central_);
  childArea_->setObjectName(QStringLiteral("MDIClient"));
  childLayout_ = new QGridLayout(childArea_);
  childLayout_->setContentsMargins(0, 0, 0, 0);
  v->addWidget(childArea_, 1);
  setCentralWidget(central_);

  // The status bar: status text, date, time, the sound switch.
  sbStatusBar = new PanelStatusBar(4, this);
  sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
  setStatusBar(sbStatusBar);
  connect(sbStatusBar, &PanelStatusBar::PanelClick, this, &frmMain::sbStatusBar_PanelClick);
  sbStatusBar->Panel(4)->setCursor(Qt::PointingHandCursor);
  // The sound switch takes the keyboard too: Tab reaches it, Space or Return switches. A screen
  // reader hears a button (not the picture it shows) that it can press.
  sbStatusBar->Panel(4)->setFocusPolicy(Qt::TabFocus);
  OfferToScreenReaders(sbStatusBar->Panel(4), QAccessible::Button, [this] { sbStatusBar_PanelClick(4); });

  // The holder of the status-bar progress bar; the bar fills it whatever its size.
  Picture1 = new QWidget(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  auto* pl = new QVBoxLayout(Picture1);
  pl->setContentsMargins(0, 0, 0, 0);
  PB_Child = new QProgressBar(Picture1);
  PB_Child->setObjectName(QStringLiteral("PB_Child"));
  PB_Child->setTextVisible(false);
  pl->addWidget(PB_Child);
  Picture1->hide();
  PB = new QProgressBar(this);
  PB->setObjectName(QStringLiteral("PB"));
  PB->hide();

  Timer1.setObjectName(QStringLiteral("Timer1"));
  connect(&Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
}

void frmMain::LayoutToolbar() {
  // The design's places and gaps, each button at least wide enough for its caption in the
  // font it now has.
  int right = 0;
  for (int i = 0; i < static_cast<int>(Toolbar1.size()); ++i) {
    QToolButton* b = Toolbar1[static_cast<size_t>(i)];
    const int gap = i == 0 ? 0 : T(kToolbar[i].left) - T(kToolbar[i - 1].left) - T(kToolbar[i - 1].width);
    b->setGeometry(right + gap, T(30), qMax(T(kToolbar[i].width), b->sizeHint().width()), T(495));
    right = b->geometry().right() + 1;
  }
  if (QWidget* strip = Toolbar1.empty() ? nullptr : Toolbar1.front()->parentWidget()) strip->setFixedWidth(right + 4);
}

// ---- child windows ----

QWidget* frmMain::LoadedChild(const QString& name) const { return children_.value(name).data(); }

QWidget* frmMain::ChildWindow(const QString& name) {
  if (QWidget* w = LoadedChild(name)) return w;
  QWidget* w = nullptr;
  if (ChildFactory f = factories_.value(name)) {
    w = f(childArea_);
  } else if (StepWindowMaker make = StepWindowMakerFor(name)) {
    w = make(childArea_);
  } else if (std::any_of(std::begin(kChildNames), std::end(kChildNames),
                         [&](const char* n) { return name == QLatin1String(n); })) {
    // Until its window is built, a child is an empty page of its name.
    int step = -1;
    for (int i = 0; i < 4; ++i)
      if (StepWindowName(i) == name) step = i;
    w = new StepPlaceholder(step, childArea_);
  }
  if (!w) return nullptr;
  w->setObjectName(name);
  MarkAsOwnWindow(w);  // its tips are its own business, not the main window's
  w->setParent(childArea_);
  w->hide();
  childLayout_->addWidget(w, 0, 0);
  children_.insert(name, w);
  return w;
}

void frmMain::UnloadChild(const QString& name) {
  if (QWidget* w = LoadedChild(name)) {
    children_.remove(name);
    if (const QWidget* focus = focusWidget(); focus && w->isAncestorOf(focus)) keyboardLeftWithPage_ = true;
    delete w;
  }
}

void frmMain::InstallStartPage() {
  SetChildFactory(QStringLiteral("frmSplash"), [](QWidget* parent) { return new frmSplash(parent); });
  // The start page's hooks are process-wide; the first main window owns them.
  if (!first_) return;
  StartPageHooks h;
  h.addressText = [this] { return cmbAddress->currentText(); };
  h.showLanguageWindow = [this] { ShowLanguageWindow(); };
  h.showGallery = [this] { mnu_Gallery_Options_Click(0); };
  h.galleryOption = [this](int index) { mnu_Gallery_Options_Click(index); };
  h.clearStatusText = [this] { sbStatusBar->SetPanelText(1, QString()); };
  // On the next turn of the event loop: the search box is modal, and the page that asks goes
  // meanwhile. A search closed before it listed anything (Cancel, Esc) leaves the user where they were:
  // on the start page, with the steps' history as it was.
  h.search = [this](const QString& kind) {
    QTimer::singleShot(0, this, [this, kind] {
      const QStringList history = historyAtStartPage_;
      if (SearchFor(kind) || ActiveChildName() == QLatin1String("frmSplash")) return;
      GoToHome();
      NavigationStateRef().sNavigationHistory = history;
      historyAtStartPage_ = history;
      // The keyboard goes back to the link the search was opened from.
      if (auto* page = qobject_cast<frmSplash*>(LoadedChild(QStringLiteral("frmSplash")))) page->FocusSearchLink();
    });
  };
  h.closeStartPage = [this] {
    // The page asks from inside its own click handler: it goes out of sight now and is
    // deleted on the next turn of the event loop, unless it has been shown again by then.
    QPointer<QWidget> page = LoadedChild(QStringLiteral("frmSplash"));
    if (!page) return;
    page->hide();
    QTimer::singleShot(0, this, [this, page] {
      if (page && !page->isVisibleTo(childArea_) && LoadedChild(QStringLiteral("frmSplash")) == page)
        UnloadChild(QStringLiteral("frmSplash"));
    });
  };
  BindStartPageHooks(std::move(h));
}

void frmMain::SetChildFactory(const QString& name, ChildFactory factory) {
  factories_.insert(name, std::move(factory));
}

QString frmMain::ActiveChildName() const {
  for (auto it = children_.constBegin(); it != children_.constEnd(); ++it) {
    if (it.value() && it.value()->isVisibleTo(childArea_)) return it.key();
  }
  return {};
}

void frmMain::ShowChild(const QString& name) {
  QWidget* w = ChildWindow(name);
  if (!w) return;
  // The keyboard was in the page that goes: it goes on in the one that comes, not on the toolbar.
  // The window's own focus counts while another window (a wizard) is the active one.
  QWidget* focus = focusWidget();
  const bool focusLeaves = (focus && childArea_->isAncestorOf(focus) && focus != w && !w->isAncestorOf(focus)) ||
                           std::exchange(keyboardLeftWithPage_, false);
  // One child at a time: the others are hidden, never destroyed.
  for (auto it = children_.constBegin(); it != children_.constEnd(); ++it) {
    if (it.value() && it.value() != w) it.value()->hide();
  }
  w->show();
  w->raise();
  focus = focusWidget();
  if (focusLeaves && !(focus && w->isAncestorOf(focus))) ui::FocusFirstView(w);
  PostMakingStepWindows();
}

void frmMain::PostMakingStepWindows() {
  if (makingAheadPosted_) return;
  makingAheadPosted_ = true;
  QTimer::singleShot(0, this, [this] {
    makingAheadPosted_ = false;
    if (MakeStepWindowAhead()) PostMakingStepWindows();
  });
}

bool frmMain::MakeStepWindowAhead() {
  // The selection steps are made while the user looks at another page, so that choosing one
  // only shows it and lists; a window made now reads the database just as one made on demand.
  const AppState& a = App();
  if (unloaded_ || !a.bDatabaseReady || !a.bLanguageInDatabase || !cnQuorSel().IsOpen() ||
      QApplication::activeModalWidget())
    return false;
  for (int step = 0; step < 3; ++step) {
    const QString name = StepWindowName(step);
    if (LoadedChild(name) || !StepWindowMakerFor(name)) continue;
    QWidget* w = ChildWindow(name);
    if (!w) return false;
    LayOutHiddenWindow(w, childArea_->contentsRect());
    return true;
  }
  return false;
}

// ---- the core's view of this window ----

void frmMain::SetToolbarEnabled(int index, bool enabled) {
  if (index >= 0 && index < static_cast<int>(Toolbar1.size()))
    Toolbar1[static_cast<size_t>(index)]->setEnabled(enabled);
}

bool frmMain::ToolbarEnabled(int index) const {
  return index >= 0 && index < static_cast<int>(Toolbar1.size()) && Toolbar1[static_cast<size_t>(index)]->isEnabled();
}

void frmMain::SetToolbarPicture(int index, const QString& fileName) {
  if (index < 0 || index >= static_cast<int>(Toolbar1.size())) return;
  QToolButton* b = Toolbar1[static_cast<size_t>(index)];
  b->setProperty("picture", fileName);
  // A missing picture leaves the button's picture as it was.
  const QPixmap pm = LoadPicture(fileName);
  if (!pm.isNull()) b->setIcon(QIcon(pm));
}

void frmMain::SetMenuState(NavMenu item, bool on) {
  switch (item) {
    case NavMenu::FileSaveAs:
      if (mnuFileSaveAs) mnuFileSaveAs->setEnabled(on);
      break;
    case NavMenu::FilePrint:
      if (mnuFilePrint) mnuFilePrint->setEnabled(on);
      break;
    case NavMenu::AddFavorites:
      if (mnumnu_Favoritesmnu_AddFavorites) mnumnu_Favoritesmnu_AddFavorites->setEnabled(on);
      break;
    case NavMenu::SelectedSortBySectors: {
      const MenuArray& selected = PopupArray(QStringLiteral("mnu_popup_ind_sel_Options"));
      for (size_t i : {size_t{10}, size_t{11}}) {
        if (i < selected.size() && selected[i]) selected[i]->setVisible(on);
      }
      break;
    }
  }
}

void frmMain::ShowStepWindow(int step) {
  ShowChild(StepWindowName(step));
  // Every step prints, however it was reached: the opening of a database shows the indicator
  // step without passing through the step change that enables the entry.
  if (mnuFilePrint && !StepWindowName(step).isEmpty()) mnuFilePrint->setEnabled(true);
}

void frmMain::HideStepWindow(int step) {
  if (QWidget* w = LoadedChild(StepWindowName(step))) w->hide();
}

void frmMain::SetBannerVisible(bool visible) { picBanner1->setVisible(visible); }

void frmMain::SetStepButtonPicture(int step, const QString& fileName) {
  if (step < 0 || step > 3) return;
  auto* b = static_cast<StepButton*>(picBannerButtons[static_cast<size_t>(step)]);
  b->setProperty("picture", fileName);
  const QPixmap pm = LoadPicture(fileName);
  if (pm.isNull()) return;
  b->SetPicture(pm);
}

void frmMain::LayoutStepButtons() {
  // Each button as large as its name needs in the interface font; the banner grows to hold the
  // tallest, and the row starts further left where the window is too narrow for it.
  int height = T(390), total = -T(15);
  for (QLabel* b : picBannerButtons) {
    height = qMax(height, b->sizeHint().height());
    total += b->sizeHint().width() + T(15);
  }
  picBanner1->setFixedHeight(T(30) + height + 4);
  int left = qMax(0, qMin(T(2910), picBanner1->width() - total - 2));
  for (QLabel* b : picBannerButtons) {
    b->setGeometry(left, T(30), b->sizeHint().width(), height);
    left += b->width() + T(15);
  }
}

void frmMain::FocusAddressBox(bool selectAll) {
  cmbAddress->setFocus();
  if (selectAll) cmbAddress->lineEdit()->selectAll();
}

void frmMain::ShowMainWindow() { show(); }

void frmMain::SetStatusText(const QString& text) { sbStatusBar->SetPanelText(1, text); }

void frmMain::SetToolbarVisible(bool visible) { picToolBar->setVisible(visible); }
void frmMain::SetAddressBarVisible(bool visible) { frmAddressBar->setVisible(visible); }
void frmMain::SetStatusBarVisible(bool visible) { sbStatusBar->setVisible(visible); }

void frmMain::CaptionAddressBar() {
  lblAddress->setText(SetCaption(QStringLiteral("ADDRESS")));
  ResizeAddressBarControls();
}

void frmMain::SetAddressText(const QString& text) { cmbAddress->setEditText(text); }

void frmMain::SetGoPicture(const QString& fileName) {
  const QPixmap picture = LoadPicture(fileName);
  if (picture.isNull()) return;
  picGo->setIcon(QIcon(picture));
  picGo->setProperty("picture", fileName);
}

IStepWindow* frmMain::LoadedStep(const QString& name) const { return AsStepWindow(LoadedChild(name)); }

int frmMain::SelectedCount(int step) {
  IStepWindow* window = LoadedStep(StepWindowName(step));
  return window ? window->SelectedCount() : 0;
}

void frmMain::EnterDataStep(bool selectionChanged) {
  if (IStepWindow* step = LoadedStep(QStringLiteral("frmData"))) step->EnterStep(selectionChanged);
}

// ---- events ----

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  const bool move = t == QEvent::MouseMove || t == QEvent::Enter;
  if (watched == picGo) {
    if (move) picGo_MouseMove();
    // The second press of a double click is no new press; its click is the mouse's all the same.
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) goPressedByMouse_ = true;
    if (t == QEvent::MouseButtonPress) picGo_MouseDown(static_cast<QMouseEvent*>(event)->button());
    if (t == QEvent::MouseButtonRelease) {
      picGo_MouseUp();
      // The click that follows this release belongs to the press; later clicks are the keyboard's.
      QTimer::singleShot(0, this, [this] { goPressedByMouse_ = false; });
    }
    if (t == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        picGo->click();
        return true;
      }
    }
    return false;
  }
  if (watched == picBanner1) {
    if (move) picBanner_MouseMove();
    // A narrower window may move the step buttons left.
    if (t == QEvent::Resize) LayoutStepButtons();
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (watched != picBannerButtons[static_cast<size_t>(i)]) continue;
    if (move) picBannerButtons_MouseMove(i);
    if (t == QEvent::MouseButtonPress) picBannerButtons_MouseDown(i, static_cast<QMouseEvent*>(event)->button());
    // The arrows move along the step row as along a row of tabs; Return or Space opens the step.
    if (t == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      int to = -1;
      switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: to = qMax(0, i - 1); break;
        case Qt::Key_Right:
        case Qt::Key_Down: to = qMin(3, i + 1); break;
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_End: to = 3; break;
        default: break;
      }
      if (to >= 0 && !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
        picBannerButtons[static_cast<size_t>(to)]->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
    // A move over a step button is the button's alone: passed on to the banner beneath, it
    // would take the hover picture away again at once.
    return t == QEvent::MouseMove;
  }
  // The toolbar buttons and the address bar give the Go button its normal picture back.
  if (move && (std::find(Toolbar1.begin(), Toolbar1.end(), watched) != Toolbar1.end() || watched == addressStrip_))
    RestoreGoButtonImage();
  if (t == QEvent::Resize && watched == addressStrip_) ResizeAddressBarControls();
  return QMainWindow::eventFilter(watched, event);
}

void frmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ResizeAddressBarControls();
  SizeStatusPanels();
}

void frmMain::SizeStatusPanels() {
  // Panels 1 to 4 take 70, 12, 10 and 8 per cent of the width the bar has for them; a panel of
  // the date, the clock or the sound is widened to its text (a large or bold font), the first
  // panel giving the room. The clock's text is measured with its digits at their widest, as
  // every minute shows other digits.
  const int w = qMax(0, sbStatusBar->contentsRect().width() - 24);
  const int percent[4] = {70, 12, 10, 8};
  int widths[4];
  for (int i = 0; i < 4; ++i) widths[i] = w * percent[i] / 100;
  for (int i = 1; i < 4; ++i) {
    const QLabel* panel = sbStatusBar->Panel(i + 1);
    if (!panel || panel->text().isEmpty()) continue;
    QString widest = panel->text();
    for (QChar& c : widest)
      if (c.isDigit()) c = u'0';
    const QFontMetrics fm(panel->font());
    int digit = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d) digit = qMax(digit, fm.horizontalAdvance(QChar(d)));
    const int need = fm.horizontalAdvance(widest) + int(widest.count(u'0')) * (digit - fm.horizontalAdvance(u'0')) +
                     2 * panel->frameWidth() + 2 * panel->indent() + 4;
    if (need > widths[i]) {
      widths[0] = qMax(0, widths[0] - (need - widths[i]));
      widths[i] = need;
    }
  }
  for (int i = 0; i < 4; ++i) sbStatusBar->SetPanelWidth(i + 1, widths[i]);
}

bool frmMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QMainWindow::event(event);
}

}  // namespace qv
