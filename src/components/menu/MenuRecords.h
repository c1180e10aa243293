// Records of the menu library: one per converted item (CMyItemData, kept in CMyItemDatas under
// the decimal text of its number) and one per installed window (WndCoolMenu). A converted
// action carries its record number in the dynamic property "qvItemData", where a Windows menu
// item carries it in its item data.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QStyle;
class QWidget;

namespace qv {

class HelpCallBack;
class MenuImageList;
class CoolMenuStyle;

struct CMyItemData {
  QString sMenuText;              // caption without its marker; may hold "&" and a tab with the shortcut
  unsigned fType = 0;             // MFT_OWNERDRAW, plus MFT_SEPARATOR for separators
  qint16 iButton = -1;            // image of the item in the window's image list; -1 none
  bool bMainMenu = false;         // the item is on the menu bar
  bool bAsCheck = false;          // the marker was "#" (else "*")
  bool bAsMark = false;           // shows an empty check box while unchecked
  QString sMenuHelp;              // passed to the help callback; the library never fills it
  bool bTrueSub = false;          // opens a submenu and is not on the menu bar
  bool bNativeSeparator = false;  // was a separator before conversion (no caption of its own)
  bool bAsTyped = false;          // a name the user gave: no caption marker applies to it
};

class CMyItemDatas {
 public:
  // A new empty record under the key; nullptr when the key is taken.
  CMyItemData* Add(const QString& key);
  // The record under the key, or at a 1-based position; nullptr when there is none.
  CMyItemData* Item(const QString& key) const;
  CMyItemData* Item(int position) const;
  int Count() const { return static_cast<int>(items_.size()); }
  // False when the key is missing.
  bool Remove(const QString& key);
  // The highest record number in use (0 when empty).
  int HighestNumber() const;

 private:
  std::vector<std::pair<QString, std::unique_ptr<CMyItemData>>> items_;
};

class WndCoolMenu {
 public:
  WndCoolMenu();
  ~WndCoolMenu();
  WndCoolMenu(const WndCoolMenu&) = delete;
  WndCoolMenu& operator=(const WndCoolMenu&) = delete;

  QPointer<QWidget> Hwnd;
  QPointer<QMenuBar> MenuBar;
  QPointer<QStyle> PrevProc;  // the menu bar's own style before installation (null: application style)
  QPointer<HelpCallBack> HelpObj;
  MenuImageList* ilHandle = nullptr;
  QColor ForeColor;         // invalid: the palette's menu text colour
  QColor SelectColor;       // background of the selected item
  int MainPopedIndex = -1;  // -1 nothing raised, -2 a popup is open, else the hot bar item

  // Popup menus converted for this window, each once; element 0 is a placeholder.
  void AddMenuHead(QMenu* menu);
  int CountMenuHeads() const { return static_cast<int>(heads_.size()) - 1; }
  QMenu* GetMenuHead(int index) const;

  QString FontName() const { return fontName_; }
  qint32 FontSize() const { return fontSize_; }
  qint16 FontCharset() const { return fontCharset_; }
  // Setting one of these rebuilds the menu font at once.
  void SetFontName(const QString& v);
  void SetFontSize(qint32 v);
  void SetFontCharset(qint16 v);

  // The menu font, built when asked to or when there is none yet.
  QFont GetMenuFont(bool force = false);
  // The font of separator captions, built once.
  QFont GetSeparatorFont();

  QString MainPopedIndexText() const { return QString::number(MainPopedIndex); }
  void SetMainPopedIndexText(const QString& v) { MainPopedIndex = v.toInt(); }

  std::unique_ptr<CoolMenuStyle> style;
  std::unique_ptr<QObject> menuChar;  // the access-key filter of the converted popups
  QList<QMetaObject::Connection> connections;
  QList<QPointer<QMenu>> styledMenus;

 private:
  std::vector<QPointer<QMenu>> heads_;
  QFont menuFont_, menuFontSep_;
  bool hasMenuFont_ = false, hasMenuFontSep_ = false;
  QString fontName_;
  qint16 fontCharset_ = 0;
  qint32 fontSize_ = 8;
};

// The library-wide state of the calling thread (read by tests and the drawing code).
namespace coolmenu {
bool RightToLeft();
bool FontBold();
bool FontItalic();
int ImageSize();
// Null until the first installation of the thread and after the last removal.
CMyItemDatas* ItemRecords();
WndCoolMenu* WindowRecord(const QWidget* wnd);
int WindowCount();
// The record carried by an action, if any.
CMyItemData* RecordOf(const QAction* action);
// True for an item whose caption is shown as typed (ShowCaptionAsTyped).
bool ShownAsTyped(const QAction* action);
}  // namespace coolmenu

}  // namespace qv
