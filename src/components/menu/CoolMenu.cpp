// The library-wide state, the records, and the conversion of a window's menus: the menu bar is
// converted once at installation; each popup is converted when it is about to open and
// restored when it closes, so outside an open menu every item carries its plain text again.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QStyle>
#include <map>

#include "components/menu/CoolMenuStyle.h"
#include "components/menu/MenuMarkers.h"
#include "components/menu/MenuRecords.h"
#include "components/menu/clsCustomMenu.h"

namespace qv {

namespace {

// Dynamic properties tie an action to its record: the record's number, the mark that it is
// converted at present, and the mark that its caption is a literal name. RecordOf needs the first
// two together.
const char* const kItemData = "qvItemData";
const char* const kOwnerDraw = "qvOwnerDraw";
const char* const kAsTyped = "qvAsTyped";

// Everything the library keeps, once per user-interface thread.
struct LibraryState {
  bool RightToLeft = false;
  bool FontBold = false;
  bool FontItalic = false;
  int ImageSize = 0;
  // Both containers are made by the first Install and dropped when the last window is taken off,
  // so a null pointer means the library is on no window.
  std::unique_ptr<CMyItemDatas> items;
  std::unique_ptr<std::map<QString, std::unique_ptr<WndCoolMenu>>> windows;
};

LibraryState& State() {
  thread_local LibraryState state;
  return state;
}

// The key is the window's address in decimal digits, so a window is found by identity and its
// object name plays no part.
QString WindowKey(const QWidget* wnd) { return QString::number(reinterpret_cast<quintptr>(wnd)); }

QMenuBar* MenuBarOf(QWidget* wnd) {
  // menuWidget() is asked because QMainWindow::menuBar() would create an empty bar on a window
  // that has none.
  if (auto* mw = qobject_cast<QMainWindow*>(wnd)) return qobject_cast<QMenuBar*>(mw->menuWidget());
  return wnd->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void OnInitMenuPopup(WndCoolMenu* rec, QMenu* menu);

// The open menu `menu` was opened from (its entry's menu), or none.
QMenu* OpenedFrom(QMenu* menu) {
  // One submenu entry can sit in several menus. The visible one is taken as the menu it was opened
  // from.
  for (QObject* holder : menu->menuAction()->associatedObjects())
    if (auto* parent = qobject_cast<QMenu*>(holder); parent && parent != menu && parent->isVisible()) return parent;
  return nullptr;
}

// Access keys of an open popup, by the rule of MenuCharMatch; keys no item claims go on to
// the menu itself.
class MenuCharFilter : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows the key. That also happens when the matched entry is disabled, so the
  // menu does not get to handle the letter a second time.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->text().size() != 1 || !key->text().at(0).isPrint() ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      return false;
    const QList<QAction*> actions = menu->actions();
    QStringList texts;
    for (QAction* a : actions) {
      const CMyItemData* item = coolmenu::RecordOf(a);
      // Hidden items, separators and items without a record give an empty string instead of being
      // left out, so a position in texts is also a position in actions.
      texts << (item && a->isVisible() && !a->isSeparator() ? item->sMenuText : QString());
    }
    bool execute = false;
    // With no active entry indexOf gives -1, which MenuCharMatch receives as the current position.
    const int at =
        MenuCharMatch(texts, static_cast<int>(actions.indexOf(menu->activeAction())), key->text().at(0), execute);
    if (at < 0) return false;
    QAction* target = actions.at(at);
    if (execute) {
      if (target->menu()) {
        menu->setActiveAction(target);
      } else if (target->isEnabled()) {
        // The whole chain closes, as a click on the entry closes it: the menus this one was
        // opened from too.
        for (QMenu* open = menu; open; open = OpenedFrom(open)) open->hide();
        // Hiding comes first: it raises aboutToHide, which restores the captions, so the handlers
        // of the triggered action see the plain text and not the converted one.
        target->trigger();
      }
    } else {
      menu->setActiveAction(target);
    }
    return true;
  }
};
void OnMenuLoopEnd(WndCoolMenu* rec, QMenu* menu);

void StyleMenu(WndCoolMenu* rec, QMenu* menu) {
  // ConvertMenu comes here again at every opening of the parent menu. Without this test each
  // opening would add another set of connections.
  if (rec->styledMenus.contains(menu)) return;
  rec->styledMenus.append(menu);
  menu->setStyle(rec->style.get());
  menu->installEventFilter(rec->menuChar.get());
  // The lambdas hold the bare record pointer, so every connection is noted in the record and
  // UninstallWindow can cut them before the record is destroyed.
  rec->connections.append(
      QObject::connect(menu, &QMenu::aboutToShow, menu, [rec, menu] { OnInitMenuPopup(rec, menu); }));
  rec->connections.append(QObject::connect(menu, &QMenu::aboutToHide, menu, [rec, menu] { OnMenuLoopEnd(rec, menu); }));
  rec->connections.append(QObject::connect(menu, &QMenu::hovered, menu, [rec](QAction* a) {
    if (!rec->HelpObj) return;
    bool enabled = true;
    CMyItemData* item = a->menu() ? nullptr : coolmenu::RecordOf(a);
    // Entries that open a submenu, and items without a record, raise the event with empty texts
    // and enabled left true.
    if (!item) {
      rec->HelpObj->RaiseHelpEvent(QString(), QString(), enabled);
    } else {
      enabled = a->isEnabled();
      rec->HelpObj->RaiseHelpEvent(item->sMenuText, item->sMenuHelp, enabled);
    }
  }));
}

// Converts (or restores) the items of one menu. The menu bar is converted once and keeps its
// records; a popup's records live while it is open.
void ConvertMenu(WndCoolMenu* rec, const QList<QAction*>& actions, QMenu* popup, bool convert, bool bar) {
  LibraryState& st = State();
  if (!st.items) return;
  const QStringList tags = rec->ilHandle ? rec->ilHandle->Tags() : QStringList();
  for (QAction* a : actions) {
    if (convert) {
      // An item already marked keeps its record and caption. It still passes through the steps
      // below that note the popup and hook its submenu.
      if (!a->property(kOwnerDraw).toBool()) {
        a->setProperty(kOwnerDraw, true);
        const int data = a->property(kItemData).toInt();
        if (data == 0 || !st.items->Item(QString::number(data))) {
          // Numbers follow the count, as the records are keyed; past the highest when a
          // record of a still-open menu holds that number.
          int number = st.items->Count() + 1;
          if (st.items->Item(QString::number(number))) number = st.items->HighestNumber() + 1;
          CMyItemData* item = st.items->Add(QString::number(number));
          if (!item) return;
          a->setProperty(kItemData, number);
          // This is read before setSeparator below, because the restoring pass must tell a
          // separator of the menu's own from an item that only its caption turned into one.
          const bool native = a->isSeparator();
          const bool asTyped = !native && coolmenu::ShownAsTyped(a);
          ConvertedCaption c;
          if (asTyped)
            c.sMenuText = a->text();
          else
            c = ConvertCaption(native && a->text().isEmpty() ? QStringLiteral("-") : a->text());
          item->sMenuText = c.sMenuText;
          item->bAsTyped = asTyped;
          item->bAsMark = c.bAsMark;
          item->bAsCheck = c.bAsCheck;
          item->bNativeSeparator = native;
          item->fType = MFT_OWNERDRAW | (c.bSeparator ? MFT_SEPARATOR : 0u);
          // Bar entries carry no picture. For the others the position found in the tags is later
          // used as an index into ListImages.
          item->iButton = bar ? -1 : static_cast<qint16>(FindImageIndex(tags, item->sMenuText));
          item->bTrueSub = a->menu() != nullptr && !bar;
          if (!bar) {
            // With the action's signals blocked, slots connected to its changed() signal do not
            // run for a caption that lasts only while the menu is open.
            const QSignalBlocker quiet(a);
            if (c.bSeparator) a->setSeparator(true);
            if (c.bAsMark) a->setCheckable(true);
            a->setText(c.sMenuText);
          }
        }
        if (CMyItemData* item = coolmenu::RecordOf(a)) item->bMainMenu = bar;
      }
      if (!bar && popup) rec->AddMenuHead(popup);
      // Submenus are hooked one level at a time: a nested menu gets its style and connections when
      // its parent opens, before it can open itself.
      if (!bar && a->menu()) StyleMenu(rec, a->menu());
    } else if (a->property(kOwnerDraw).toBool()) {
      // The mark goes first, after which RecordOf no longer finds the item. That is why the record
      // is fetched by its number here.
      a->setProperty(kOwnerDraw, QVariant());
      const int data = a->property(kItemData).toInt();
      CMyItemData* item = st.items->Item(QString::number(data));
      if (item) {
        const bool separator = item->fType & MFT_SEPARATOR;
        const QString text = RestoreCaption(item->sMenuText, item->bAsMark, item->bAsCheck, separator);
        const QSignalBlocker quiet(a);
        if (item->bNativeSeparator) {
          // A separator of the menu's own stays one; Qt separators carry no text.
          a->setText(text == QStringLiteral("-") ? QString() : text);
        } else {
          if (separator) a->setSeparator(false);
          a->setText(text);
        }
      }
      // The record is destroyed here, so item must not be used beyond this point. The number is
      // cleared with it, and the next opening makes a new record.
      if (data != 0) {
        a->setProperty(kItemData, QVariant());
        st.items->Remove(QString::number(data));
      }
    }
  }
}

void OnInitMenuPopup(WndCoolMenu* rec, QMenu* menu) {
  // While MainPopedIndex is -2 a popup is open, and the bar's hovered handler leaves the value
  // alone. It becomes -1 when the last popup closes, and from then on hovering stores the position
  // of the bar entry.
  rec->MainPopedIndex = -2;
  menu->setFont(rec->GetMenuFont());
  ConvertMenu(rec, menu->actions(), menu, true, false);
}

void OnMenuLoopEnd(WndCoolMenu* rec, QMenu* menu) {
  ConvertMenu(rec, menu->actions(), menu, false, false);
  bool anyOpen = false;
  // Heads are counted from 1 because slot 0 holds an empty pointer. The closing menu is left out
  // of the test whatever its visibility says at this moment.
  for (int i = 1; i <= rec->CountMenuHeads(); ++i) {
    QMenu* m = rec->GetMenuHead(i);
    if (m && m != menu && m->isVisible()) anyOpen = true;
  }
  if (!anyOpen) rec->MainPopedIndex = -1;
}

// Only the bar is given the font here. A popup takes the current one in OnInitMenuPopup at its
// next opening.
void ApplyFont(WndCoolMenu* rec) {
  const QFont f = rec->GetMenuFont(true);
  if (rec->MenuBar) {
    rec->MenuBar->setFont(f);
    rec->MenuBar->update();
  }
}

// Takes the library off a window: its style and signal connections go, its record too.
bool UninstallWindow(QWidget* wnd) {
  LibraryState& st = State();
  if (!st.windows || !wnd) return false;
  auto it = st.windows->find(WindowKey(wnd));
  if (it != st.windows->end()) {
    WndCoolMenu* rec = it->second.get();
    // The order matters: the connections, the key filter and the style all point into the record,
    // so they are detached before erase() destroys it. Widgets do not own the style given to
    // setStyle.
    for (const auto& c : rec->connections) QObject::disconnect(c);
    for (const auto& m : rec->styledMenus) {
      // Menus destroyed in the meantime read as null here and are passed over.
      if (!m) continue;
      m->removeEventFilter(rec->menuChar.get());
      m->setStyle(nullptr);
    }
    if (rec->MenuBar) {
      rec->MenuBar->setStyle(rec->PrevProc);
      // The menu bar's items come back as plain items, as a caller that sets the captions again
      // before the next installation would make them.
      for (QAction* a : rec->MenuBar->actions()) {
        a->setProperty(kOwnerDraw, QVariant());
        a->setProperty(kItemData, QVariant());
      }
    }
    st.windows->erase(it);
  }
  if (st.windows->empty()) {
    st.windows.reset();
    st.items.reset();
  }
  return true;
}

}  // namespace

// ---- records ----

CMyItemData* CMyItemDatas::Add(const QString& key) {
  // A key in use gives null instead of the existing record, and ConvertMenu stops at that.
  if (Item(key)) return nullptr;
  items_.emplace_back(key, std::make_unique<CMyItemData>());
  // The record lives on the heap, so the returned pointer stays good when further entries are
  // added or others removed.
  return items_.back().second.get();
}

CMyItemData* CMyItemDatas::Item(const QString& key) const {
  for (const auto& [k, v] : items_)
    if (k == key) return v.get();
  return nullptr;
}

// Positions run from 1 and shift down when an earlier record is removed, while the keys stay as
// they were.
CMyItemData* CMyItemDatas::Item(int position) const {
  if (position < 1 || position > Count()) return nullptr;
  return items_[static_cast<size_t>(position - 1)].second.get();
}

bool CMyItemDatas::Remove(const QString& key) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->first == key) {
      items_.erase(it);
      return true;
    }
  }
  return false;
}

int CMyItemDatas::HighestNumber() const {
  // An empty list gives 0, and a key that is not a number counts as 0.
  int n = 0;
  for (const auto& [k, v] : items_) n = std::max(n, k.toInt());
  return n;
}

WndCoolMenu::WndCoolMenu() : heads_{QPointer<QMenu>()} {}
WndCoolMenu::~WndCoolMenu() = default;

void WndCoolMenu::AddMenuHead(QMenu* menu) {
  for (const auto& h : heads_)
    if (h == menu) return;
  heads_.emplace_back(menu);
}

QMenu* WndCoolMenu::GetMenuHead(int index) const {
  if (index < 0 || index > CountMenuHeads()) return nullptr;
  return heads_[static_cast<size_t>(index)];
}

void WndCoolMenu::SetFontName(const QString& v) {
  fontName_ = v;
  GetMenuFont(true);
}
void WndCoolMenu::SetFontSize(qint32 v) {
  fontSize_ = v;
  GetMenuFont(true);
}
void WndCoolMenu::SetFontCharset(qint16 v) {
  fontCharset_ = v;
  GetMenuFont(true);
}

// The font is kept after the first build. The setters and ApplyFont pass force to have it built
// anew from the stored values.
QFont WndCoolMenu::GetMenuFont(bool force) {
  if (force || !hasMenuFont_) {
    QFont f;
    if (!fontName_.isEmpty()) {
      f = QFont(fontName_);
      // A size of 0 or less leaves the size QFont gives by default.
      if (fontSize_ > 0) f.setPointSize(fontSize_);
      f.setBold(State().FontBold);
      f.setItalic(State().FontItalic);
    } else {
      // No face chosen: the window's own font and text colour.
      f = Hwnd ? Hwnd->font() : QApplication::font();
      // The window's family is stored as the chosen name, so a later forced build takes the first
      // branch, with the stored size and the library's bold and italic flags.
      fontName_ = f.family();
      if (!ForeColor.isValid() && Hwnd) ForeColor = Hwnd->palette().color(QPalette::WindowText);
      f.setItalic(false);
    }
    // Qt fonts have no character set: the stored value is kept for the callers that read it.
    menuFont_ = f;
    hasMenuFont_ = true;
  }
  return menuFont_;
}

// Derived from the menu font at first use and kept from then on. Captions on separators are plain
// and 9 pixels high whatever the menu's own style.
QFont WndCoolMenu::GetSeparatorFont() {
  if (!hasMenuFontSep_) {
    menuFontSep_ = GetMenuFont();
    menuFontSep_.setBold(false);
    menuFontSep_.setItalic(false);
    menuFontSep_.setPixelSize(9);
    hasMenuFontSep_ = true;
  }
  return menuFontSep_;
}

// The tags keep the order of ListImages, so a position found here picks the matching icon there.
QStringList MenuImageList::Tags() const {
  QStringList tags;
  for (const auto& [tag, icon] : ListImages) tags << tag;
  return tags;
}

namespace coolmenu {
bool RightToLeft() { return State().RightToLeft; }
bool FontBold() { return State().FontBold; }
bool FontItalic() { return State().FontItalic; }
int ImageSize() { return State().ImageSize; }
CMyItemDatas* ItemRecords() { return State().items.get(); }
WndCoolMenu* WindowRecord(const QWidget* wnd) {
  LibraryState& st = State();
  if (!st.windows) return nullptr;
  auto it = st.windows->find(WindowKey(wnd));
  return it == st.windows->end() ? nullptr : it->second.get();
}
int WindowCount() { return State().windows ? static_cast<int>(State().windows->size()) : 0; }
bool ShownAsTyped(const QAction* action) { return action && action->property(kAsTyped).toBool(); }
// A closed popup's items give null, since restoring clears their mark. Bar entries keep their
// records until the library is taken off the window.
CMyItemData* RecordOf(const QAction* action) {
  if (!action || !State().items || !action->property(kOwnerDraw).toBool()) return nullptr;
  const int data = action->property(kItemData).toInt();
  return data == 0 ? nullptr : State().items->Item(QString::number(data));
}
}  // namespace coolmenu

// ---- clsCustomMenu ----

void ShowCaptionAsTyped(QAction* item, const QString& name) {
  if (!item) return;
  item->setProperty(kAsTyped, true);
  // Doubling keeps an ampersand visible instead of making it an access key: "R&D" is stored as
  // "R&&D", and CaptionAsTyped turns it back into "R&D".
  item->setText(QString(name).replace(u'&', QLatin1String("&&")));
}

QString CaptionAsTyped(const QAction* item) {
  if (!item) return QString();
  return coolmenu::ShownAsTyped(item) ? QString(item->text()).replace(QLatin1String("&&"), QLatin1String("&"))
                                      : item->text();
}

bool clsCustomMenu::Install(QWidget* wndHandle, HelpCallBack* HelpObj, MenuImageList* ilHandle) {
  // A second installation on the same window starts from nothing: the old record, style and
  // connections go first. A null window gets no further than the image size below.
  UninstallWindow(wndHandle);
  LibraryState& st = State();
  st.ImageSize = CoolMenuStyle::S;
  if (!wndHandle) return true;
  if (!st.windows) {
    st.windows = std::make_unique<std::map<QString, std::unique_ptr<WndCoolMenu>>>();
    st.items = std::make_unique<CMyItemDatas>();
  }
  auto rec = std::make_unique<WndCoolMenu>();
  rec->Hwnd = wndHandle;
  rec->SelectColor = wndHandle->palette().color(QPalette::Highlight);
  rec->HelpObj = HelpObj;
  rec->ilHandle = ilHandle;
  rec->style = std::make_unique<CoolMenuStyle>(rec.get());
  rec->menuChar = std::make_unique<MenuCharFilter>();
  // The map takes over the ownership, but the record itself does not move, so this pointer stays
  // good for the lambdas below.
  WndCoolMenu* r = rec.get();
  st.windows->emplace(WindowKey(wndHandle), std::move(rec));
  if (QMenuBar* bar = MenuBarOf(wndHandle)) {
    r->MenuBar = bar;
    // Null stands for the application's style: giving null back at removal lets the bar follow
    // that style again instead of pinning it.
    r->PrevProc = bar->style() == QApplication::style() ? nullptr : bar->style();
    bar->setStyle(r->style.get());
    r->connections.append(QObject::connect(bar, &QMenuBar::hovered, bar, [r, bar](QAction* a) {
      if (r->MainPopedIndex != -2) r->MainPopedIndex = static_cast<int>(bar->actions().indexOf(a));
    }));
    // For the bar this makes records only and leaves the entries' own captions untouched.
    ConvertMenu(r, bar->actions(), nullptr, true, true);
    for (QAction* a : bar->actions())
      if (a->menu()) StyleMenu(r, a->menu());
    // This needs MenuBar set above, and it builds the menu font for the first time.
    ApplyFont(r);
  }
  return true;
}

bool clsCustomMenu::Uninstall(QWidget* wndHandle) { return UninstallWindow(wndHandle); }

// These three switches hold for every window of the thread. The direction is read at each drawing,
// while bold and italic show only after a window's font is built again, as its font setters do.
void clsCustomMenu::RightToLeft(bool value) { State().RightToLeft = value; }
void clsCustomMenu::FontBold(bool value) { State().FontBold = value; }
void clsCustomMenu::FontItalic(bool value) { State().FontItalic = value; }

// An invalid QVariant asks for the current value, a valid one sets it. For a window without the
// library reading gives 0, and setting returns the value without storing it.
qint32 clsCustomMenu::FontSize(QWidget* Hwnd, const QVariant& Value) {
  WndCoolMenu* rec = coolmenu::WindowRecord(Hwnd);
  if (!Value.isValid()) return rec ? rec->FontSize() : 0;
  const qint32 v = Value.toInt();
  if (rec) {
    rec->SetFontSize(v);
    ApplyFont(rec);
  }
  return v;
}

QString clsCustomMenu::FontName(QWidget* Hwnd, const QVariant& Value) {
  WndCoolMenu* rec = coolmenu::WindowRecord(Hwnd);
  if (!Value.isValid()) return rec ? rec->FontName() : QString();
  const QString v = Value.toString();
  if (rec) {
    rec->SetFontName(v);
    ApplyFont(rec);
  }
  return v;
}

// There is no reading form here: each call stores the value, if the window has a record, and hands
// it back.
qint16 clsCustomMenu::FontCharset(QWidget* Hwnd, qint16 Value) {
  if (WndCoolMenu* rec = coolmenu::WindowRecord(Hwnd)) {
    rec->SetFontCharset(Value);
    ApplyFont(rec);
  }
  return Value;
}

}  // namespace qv
