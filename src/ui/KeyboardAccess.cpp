#include "ui/KeyboardAccess.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStyle>

#include <utility>

#include "ui/FocusFrames.h"

namespace qv::ui {

namespace {

// A caption seen by a screen reader: a page tab or a button, named by its caption, that can be
// pressed.
class TabLabelAccessible : public QAccessibleWidget {
 public:
  explicit TabLabelAccessible(TabLabel* label)
      : QAccessibleWidget(label, label->kind() == TabLabel::Kind::Tab ? QAccessible::PageTab : QAccessible::Button) {}

  QString text(QAccessible::Text t) const override {
    auto* label = static_cast<TabLabel*>(widget());
    if (t == QAccessible::Name) return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
    if (t == QAccessible::Accelerator)
      return label->HasAccessKey() ? QKeySequence::mnemonic(label->Caption()).toString(QKeySequence::NativeText)
                                   : QString();
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    if (action == pressAction())
      static_cast<TabLabel*>(widget())->Activate();
    else
      QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface* TabLabelFactory(const QString& className, QObject* object) {
  if (className != QLatin1String(TabLabel::staticMetaObject.className())) return nullptr;
  auto* label = qobject_cast<TabLabel*>(object);
  return label ? new TabLabelAccessible(label) : nullptr;
}

// The caption without its access-key marks ("&&" is an ampersand).
QString WithoutMarks(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      // The mark goes; the character after it stays (the second of "&&" too).
      if (i + 1 < caption.size()) out += caption[++i];
      continue;
    }
    out += caption[i];
  }
  return out;
}

// While it lives, the first menu that opens gets its first entry made current, as the Down key
// would: a menu opened from the keyboard shows where the arrows and Return start, as a desktop's
// menus do. The key is posted, so the menu takes it once it has finished opening (taken while
// it opens, a first entry with a submenu opens that submenu); no entry runs.
class FirstEntryOnOpen : public QObject {
 public:
  FirstEntryOnOpen() { qApp->installEventFilter(this); }
  ~FirstEntryOnOpen() override { qApp->removeEventFilter(this); }
  FirstEntryOnOpen(const FirstEntryOnOpen&) = delete;
  FirstEntryOnOpen& operator=(const FirstEntryOnOpen&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (done_ || event->type() != QEvent::Show) return false;
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !menu->isWindow()) return false;
    done_ = true;
    if (!menu->activeAction()) {
      QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    }
    return false;
  }

 private:
  bool done_ = false;
};

class MenuKeyFilter : public QObject {
 public:
  MenuKeyFilter(QAbstractItemView* view, std::function<void(const QPoint&)> open)
      : QObject(view), view_(view), open_(std::move(open)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view_) return false;
    if (event->type() == QEvent::ShortcutOverride && IsMenuKey(*static_cast<QKeyEvent*>(event))) {
      // The view takes the key before any window shortcut does.
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress && IsMenuKey(*static_cast<QKeyEvent*>(event))) {
      event->accept();
      const FirstEntryOnOpen firstEntry;
      open_(MenuPointOfCurrentItem(*view_));
      return true;
    }
    return false;
  }

 private:
  QAbstractItemView* view_;
  std::function<void(const QPoint&)> open_;
};

}  // namespace

TabLabel::TabLabel(Kind kind, QWidget* parent) : QLabel(parent), kind_(kind) {
  InstallTabLabelAccessibility();
  // Tab reaches it; a click does not leave a focus frame on it.
  setFocusPolicy(Qt::TabFocus);
}

void TabLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  const QString plain = WithoutMarks(caption);
  setText(plain);
  setAccessibleName(plain);
  const QKeySequence key = QKeySequence::mnemonic(caption);
  if (key.isEmpty()) {
    delete accessKey_;
    accessKey_ = nullptr;
    return;
  }
  if (!accessKey_) {
    accessKey_ = new QShortcut(this);
    accessKey_->setContext(Qt::WindowShortcut);
    connect(accessKey_, &QShortcut::activated, this, &TabLabel::Activate);
  }
  accessKey_->setKey(key);
  UpdateAccessKey();
}

bool TabLabel::HasAccessKey() const { return accessKey_ && accessKey_->isEnabled(); }

bool TabLabel::AccessKeyFree() const {
  const QKeySequence key = QKeySequence::mnemonic(caption_);
  if (key.isEmpty()) return false;
  for (const QMenuBar* bar : window()->findChildren<QMenuBar*>())
    for (const QAction* menu : bar->actions())
      if (menu->isVisible() && QKeySequence::mnemonic(menu->text()) == key) return false;
  return true;
}

void TabLabel::UpdateAccessKey() {
  if (!accessKey_) return;
  const bool free = AccessKeyFree();
  if (accessKey_->isEnabled() == free) return;
  accessKey_->setEnabled(free);
  update();
}

void TabLabel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  // The label may have joined the main window (and its menu bar) since its caption was set.
  UpdateAccessKey();
}

void TabLabel::Activate() {
  if (!isEnabled()) return;
  emit activated();
}

void TabLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
    Activate();
    return;
  }
  QLabel::mousePressEvent(event);
}

void TabLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select)) {
    event->accept();
    Activate();
    return;
  }
  QLabel::keyPressEvent(event);
}

void TabLabel::paintEvent(QPaintEvent* event) {
  const bool marked = HasAccessKey() && pixmap().isNull();
  if (marked) {
    // The caption with its access key underlined.
    QPainter p(this);
    drawFrame(&p);
    const int m = margin();
    style()->drawItemText(&p, contentsRect().adjusted(m, m, -m, -m), static_cast<int>(alignment()) | Qt::TextShowMnemonic,
                          palette(), isEnabled(), caption_, foregroundRole());
  } else {
    QLabel::paintEvent(event);
  }
  if (!hasFocus()) return;
  // The focus as a dotted frame in the text's colour, seen on the current option's dark
  // background as on the others.
  QPainter p(this);
  DrawFocusFrame(p, rect().adjusted(0, 0, -1, -1), palette().color(foregroundRole()));
}

void TabLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
}

void TabLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  update();
}

TabRow::TabRow(QList<TabLabel*> tabs, QObject* parent) : QObject(parent), tabs_(std::move(tabs)) {
  for (TabLabel* tab : tabs_) tab->installEventFilter(this);
  SetStop(current_);
}

void TabRow::SetCurrent(int index) {
  if (index < 0 || index >= tabs_.size()) return;
  current_ = index;
  SetStop(index);
}

bool TabRow::HasKeyboard() const {
  const QWidget* focus = QApplication::focusWidget();
  for (const TabLabel* tab : tabs_)
    if (tab == focus) return true;
  return false;
}

void TabRow::GiveKeyboardToPage(QWidget* control) const {
  if (control && !HasKeyboard()) control->setFocus();
}

void TabRow::SetStop(int index) {
  if (index < 0 || index >= tabs_.size()) return;
  if (tabs_[index]->isHidden()) {
    for (int i = 0; i < tabs_.size(); ++i)
      if (!tabs_[i]->isHidden()) {
        index = i;
        break;
      }
  }
  for (int i = 0; i < tabs_.size(); ++i) tabs_[i]->setFocusPolicy(i == index ? Qt::TabFocus : Qt::NoFocus);
}

void TabRow::Choose(int index, Qt::FocusReason reason) {
  TabLabel* tab = tabs_[index];
  if (!tab->isEnabled()) return;
  SetStop(index);
  // On the tab first: the page the choice hides may hold the keyboard.
  tab->setFocus(reason);
  const QPointer<TabLabel> alive(tab);
  tab->Activate();
  // The choice may give the keyboard to a control of the page; it stays on the row.
  if (alive && alive->isVisible() && alive->isEnabled()) {
    SetStop(index);
    alive->setFocus(reason);
  }
}

bool TabRow::eventFilter(QObject* watched, QEvent* event) {
  int at = -1;
  for (int i = 0; i < tabs_.size() && at < 0; ++i)
    if (watched == tabs_[i]) at = i;
  if (at < 0) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      event->accept();
      Choose(at, Qt::MouseFocusReason);
      return true;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int k = key->key();
      if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
      if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Select) {
        event->accept();
        Choose(at, Qt::TabFocusReason);
        return true;
      }
      if (k != Qt::Key_Left && k != Qt::Key_Right && k != Qt::Key_Home && k != Qt::Key_End) return false;
      QList<int> shown;
      for (int i = 0; i < tabs_.size(); ++i)
        if (!tabs_[i]->isHidden()) shown << i;
      const qsizetype from = shown.indexOf(at);
      if (from < 0) return true;
      const qsizetype n = shown.size();
      const qsizetype to = k == Qt::Key_Home  ? 0
                           : k == Qt::Key_End ? n - 1
                                              : (from + (k == Qt::Key_Right ? 1 : n - 1)) % n;
      SetStop(shown[to]);
      tabs_[shown[to]]->setFocus(Qt::TabFocusReason);
      return true;
    }
    case QEvent::FocusOut:
      // The keyboard left the row: Tab comes back to the tab chosen.
      if (!HasKeyboard()) SetStop(current_);
      return false;
    default: return false;
  }
}

bool IsMenuKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (event.key() == Qt::Key_Menu) return mods == Qt::NoModifier;
  return event.key() == Qt::Key_F10 && mods == Qt::ShiftModifier;
}

QPoint MenuPointOfCurrentItem(const QAbstractItemView& view) {
  const QWidget* area = view.viewport();
  const QModelIndex current = view.currentIndex();
  if (current.isValid()) {
    const QRect cell = view.visualRect(current);
    if (cell.isValid() && area->rect().intersects(cell)) {
      const QRect shown = cell.intersected(area->rect());
      return area->mapToGlobal(QPoint(shown.left() + qMin(shown.width() / 2, 16), shown.bottom()));
    }
  }
  return area->mapToGlobal(QPoint(0, 0));
}

void OpenMenuByKeyboard(QAbstractItemView* view, std::function<void(const QPoint& global)> open) {
  if (!view || !open) return;
  view->installEventFilter(new MenuKeyFilter(view, std::move(open)));
}

bool FocusFirstView(QWidget* page) {
  if (!page || !page->isVisible()) return false;
  QWidget* first = nullptr;
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (qobject_cast<QAbstractItemView*>(w)) {
      first = w;
      break;
    }
    if (!first) first = w;
  }
  if (!first) return false;
  first->setFocus(Qt::TabFocusReason);
  return true;
}

void InstallTabLabelAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&TabLabelFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

}  // namespace qv::ui
