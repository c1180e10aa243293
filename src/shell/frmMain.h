// The main window. It owns the program's only menu bar and, as hidden top menus, the popup
// menus that the windows registered (ui/PopupTable.h); their clicks come back here and are passed
// on by the routing rule. The menu tree lives in frmMain_Menus.cpp, the menu commands in
// frmMain_MenuCommands.cpp, the popup routing in frmMain_Popups.cpp and the favourites menu in
// frmMain_Favorites.cpp.
// The window's own parts are built in frmMain_Window.cpp; its start-up and shut-down are in
// frmMain_Startup.cpp, the toolbar and history in frmMain_Toolbar.cpp, the address bar in
// frmMain_Address.cpp, the timer and status bar in frmMain_Timer.cpp, the step banner and the
// Go button in frmMain_Banner.cpp. The central area shows one child window at a time (the
// start page or a step); the others are hidden, never destroyed.
//
// Menu entries are QActions named as the menu controls: a parent's submenu is action->menu();
// a control array is a MenuArray whose slot i holds entry i, null where no entry is loaded
// (gaps are kept: mnu_Help has no 1). A separator entry is a Qt separator action.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/MainWindowLink.h"
#include "shell/AddressBar.h"
#include "shell/MinuteTicks.h"
#include "ui/LocalizeMenus.h"
#include "ui/PanelStatusBar.h"
#include "ui/PopupTable.h"
#include "ui/StepWindow.h"

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QTranslator;
class QToolBar;
class QToolButton;

namespace qv::instance {
class RequestListener;
class SingleInstance;
}

namespace qv {

class IMenuTargets;
class clsCustomMenu;

using MenuArray = std::vector<QAction*>;

class clsCustomMenu;
class clsToolTip;

class frmMain : public QMainWindow,
                public IMainWindowLink,
                public IStepHost,
                public CoreAddressBarHost,
                public IMenuCaptions {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);
  ~frmMain() override;

  // What a menu command reaches: the window's own targets, unless others are set (tests).
  IMenuTargets& Targets() const;
  void SetTargets(IMenuTargets* targets);

  // Every keyed entry with its key, in the order of the menu tables (bar, then popups).
  const std::vector<MenuCaptionKey>& MenuCaptionKeys() const override { return captionKeys_; }

  // Shows a hidden popup container at a point (the pointer by default) and returns when it
  // has closed; a chosen entry has run its command by then.
  void PopupMenu(QAction* container, const QPoint& at);
  void PopupMenu(QAction* container);

  // ---- IStepHost: what the step windows ask of this window ----
  void ShowPopup(const QString& container, const QPoint& at) override;
  QList<QAction*> PopupEntries(const QString& menu) override;
  // The step window `name` when it is loaded, as a step window; null otherwise.
  IStepWindow* LoadedStep(const QString& name) const;
  // The sound panel of the status bar: its picture and its name, muted or not.
  void ShowSoundPanel(bool muted);

  // The Tag of an entry (favourites keep their database path there).
  static QString Tag(const QAction* item);
  static void SetTag(QAction* item, const QString& tag);

  // The custom menus: a new menu object, installed on this window afresh and given the
  // interface font and the language's character set. Run after the captions are set.
  void InstallCustomMenu();
  // Takes the custom menus off this window and drops the object (shut-down).
  void UninstallCustomMenu();
  clsCustomMenu* oCustomMenu() const { return customMenu_.get(); }

  // ---- menu commands ----
  void mnuFileOpen_Click();
  void mnuFileSaveAs_Click();
  void PrintCurrentStep();
  void mnuFilemnu_Properties_Click();
  void mnuFileExit_Click();
  void mnu_ToolBars_Buttons_Click(int Index);
  void mnuViewStatusBar_Click();
  void mnu_Gallery_Options_Click(int Index);
  void mnuDBSummReport_Click();
  void mnuInfoSheets_Click(int Index);
  void mnu_Help_Click(int Index);

  // ---- popup routing ----
  // The click of a popup entry: the entry's array click, given this window's routing.
  void PopupEntry_Click(const PopupClick& click, int level, int index);

  // ---- favourites menu ----
  void LoadFavoritesMenu();
  void mnuCustomFavorites_Click(int Index);
  void mnumnu_Favoritesmnu_AddFavorites_Click();
  // Adds a favourite entry after the highest loaded index and shows the separator; returns
  // its index. Removing finds the entry by its path, so no other favourite's entry moves.
  int AddFavoriteEntry(const QString& name, const QString& path);
  bool RemoveFavoriteEntry(const QString& path);

  // =================== the window's own parts (toolbar, address bar, banner, status bar) ===================
  // Built by CreateWindowParts in frmMain_Window.cpp; the start-up and shut-down orders are in
  // frmMain_Startup.cpp, the toolbar and history in frmMain_Toolbar.cpp, the timer and status
  // bar in frmMain_Timer.cpp, the banner, step buttons and Go button in frmMain_Banner.cpp.

  // How the load ended: the window runs, or the program ends: a copy already runs (and was
  // asked to come to the front, or did not answer), or it cannot run (its message was shown).
  enum class LoadResult { Running, EndRunningCopyShown, EndRunningCopyUnreachable, EndWithMessage };
  // The start-up; `commandLine` is the program's arguments after its name, joined by blanks.
  LoadResult MDIForm_Load(const QString& commandLine);
  void Initialize();
  void SetFormFont();
  // The status bar's panels: the first takes what the others (date, clock, sound) leave, each
  // of them at least as wide as what it shows in its font.
  void SizeStatusPanels();

  // ---- toolbar, history, home ----
  void ChangeToolBar();
  void Toolbar1_Click(int Index);
  void GoToHome();
  void RestoreGoButtonImage();
  void SetToolTipParam() override;
  // The captions beside the toolbar's pictures in the interface language, each button as wide
  // as its caption. A change of language captions them with the menus, before its box shows.
  void CaptionToolbar();
  // Qt's own texts (file, font and colour dialogs, standard buttons) in the interface language:
  // its translations are loaded for any language but English.
  void TranslateQtTexts();

  // ---- address bar ----
  void FillAddressBar();
  void SelectDataBase();
  void RestoreBlanks();
  void ResizeAddressBarControls();
  AddressBar* Address() const { return addressBar_; }

  // ---- timer and status bar ----
  void Timer1_Timer();
  void sbStatusBar_PanelClick(int Index);

  // ---- banner, step buttons, Go ----
  void picBanner_MouseMove();
  void picBannerButtons_MouseMove(int Index);
  void picBannerButtons_MouseDown(int Index, Qt::MouseButton Button);
  void picGo_MouseDown(Qt::MouseButton Button);
  void picGo_MouseMove();
  void picGo_MouseUp();

  // ---- child windows of the central area (the start page and the four steps) ----
  // The window of that name, created by its factory the first time; null for an unknown name.
  QWidget* ChildWindow(const QString& name);
  QWidget* LoadedChild(const QString& name) const;
  void UnloadChild(const QString& name);
  using ChildFactory = std::function<QWidget*(QWidget* parent)>;
  void SetChildFactory(const QString& name, ChildFactory factory);
  // The visible child's name ("frmSplash", "frmIndicators", ...), "" when none shows.
  QString ActiveChildName() const;
  // Shows that child and hides the others.
  void ShowChild(const QString& name);
  // Makes the first selection step window not yet made (hidden, laid out at the central
  // area's size), while a database is ready and no modal box is open; true when one was made.
  bool MakeStepWindowAhead();
  void ShowStartPage() override;

  // Shows the search window for "IND" or "AREA" modally; true when it listed what it found.
  bool SearchFor(const QString& kind);

  // ---- what other windows and the wiring ask of this window ----
  // The bars shown or hidden (View menu).
  void SetToolbarVisible(bool visible);
  void SetAddressBarVisible(bool visible);
  void SetStatusBarVisible(bool visible);
  // The address bar's caption in the interface language, the bar laid out again.
  void CaptionAddressBar();
  // Puts `text` in the address box without opening anything.
  void SetAddressText(const QString& text);
  // The favourites menu's entries, in menu order: caption and database path.
  QList<QPair<QString, QString>> Favorites() const;
  // The tips of the toolbar and Go button, and of the step buttons; null while none are set up.
  const clsToolTip* ToolbarTips() const { return oToolbarTips.get(); }
  const clsToolTip* BannerTips() const { return oBannerTips.get(); }

  // ---- the core's view of this window ----
  void SetToolbarEnabled(int index, bool enabled) override;
  bool ToolbarEnabled(int index) const override;
  void SetToolbarPicture(int index, const QString& fileName) override;
  void SetMenuState(NavMenu item, bool on) override;
  void ShowStepWindow(int step) override;
  void HideStepWindow(int step) override;
  void SetBannerVisible(bool visible) override;
  void SetStepButtonPicture(int step, const QString& fileName) override;
  void LayoutStepButtons() override;
  void FocusAddressBox(bool selectAll) override;
  void SetStatusText(const QString& text) override;
  void ShowMainWindow() override;
  int SelectedCount(int step) override;
  void EnterDataStep(bool selectionChanged) override;

  // ---- the address bar's view of this window (the core answers the rest) ----
  void UnloadStepWindow(const QString& upperName) override;
  void ShowLanguageWindow() override;
  // The indicator step of the database just chosen, with the keyboard in it.
  void GoToIndicatorsStep() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ---- hidden popup containers, built from the registered popup tables ----
  // Others open them through ShowPopup and reach their entries through PopupEntries.
  // The container `name` ("mnu_popup_Ind_Avl"); null when no table has it.
  QAction* PopupContainer(const QString& name) const;
  // The entry array `name` ("mnu_popup_ind_avl_Options"); empty when no table has it.
  MenuArray& PopupArray(const QString& name);

  // ---- menu bar ----
  QAction* mnuFile = nullptr;
  QAction* mnuFileNew = nullptr;
  QAction* mnuFileOpen = nullptr;
  QAction* mnuFileSave = nullptr;
  QAction* mnuFileSaveAs = nullptr;
  QAction* mnuFileBar0 = nullptr;
  QAction* mnuFilePrint = nullptr;
  QAction* mnuFileBar1 = nullptr;
  QAction* mnuFilemnu_ImportExport = nullptr;
  QAction* mnuFileBar2 = nullptr;
  QAction* mnuFilemnu_Properties = nullptr;
  QAction* mnuFileExit = nullptr;
  QAction* mnuEdit = nullptr;
  QAction* mnuEditCut = nullptr;
  QAction* mnuEditCopy = nullptr;
  QAction* mnuEditPaste = nullptr;
  QAction* mnuEditBar0 = nullptr;
  QAction* mnuEditmnu_SelectAll = nullptr;
  QAction* mnuEditBar1 = nullptr;
  QAction* mnuEditmnu_find = nullptr;
  QAction* mnuView = nullptr;
  QAction* mnuViewToolbar = nullptr;
  MenuArray mnu_ToolBars_Buttons;
  QAction* mnuViewStatusBar = nullptr;
  QAction* mnumnu_Favorites = nullptr;
  QAction* mnumnu_Favoritesmnu_AddFavorites = nullptr;
  MenuArray mnuCustomFavorites;
  QAction* mnuTools = nullptr;
  QAction* mnuToolsGallery = nullptr;
  MenuArray mnu_Gallery_Options;
  QAction* mnuToolsSep1 = nullptr;
  QAction* mnuDBSummReport = nullptr;
  QAction* mnuToolsSep2 = nullptr;
  QAction* mnuInformation = nullptr;
  MenuArray mnuInfoSheets;
  QAction* mnuHelp = nullptr;
  MenuArray mnu_Help;

  // ---- controls ----
  QToolBar* picToolBar = nullptr;      // the toolbar strip
  std::vector<QToolButton*> Toolbar1;  // 0 to 10
  QToolBar* frmAddressBar = nullptr;   // the address bar strip
  QLabel* lblAddress = nullptr;
  QComboBox* cmbAddress = nullptr;
  QToolButton* picGo = nullptr;
  QLabel* picBanner1 = nullptr;  // picBanner(1): the step banner
  std::array<QLabel*, 4> picBannerButtons{};
  PanelStatusBar* sbStatusBar = nullptr;
  QWidget* Picture1 = nullptr;  // holder of PB_Child
  QProgressBar* PB_Child = nullptr;
  QProgressBar* PB = nullptr;
  QTimer Timer1{this};  // a child, named "Timer1"

  // Form variables.
  bool bFillingAddressBar = false;
  int iHoverStep = -1;
  bool bGoHover = false;
  MinuteTicks iTickCount;  // the clock panel's minute
  std::unique_ptr<clsToolTip> oToolbarTips, oBannerTips;

  // Shows Go's picture `fileName` (its "picture" property names it).
  void SetGoPicture(const QString& fileName);

  void CreateWindowParts();
  void LayoutToolbar();
  // The shut-down; false when the user keeps the program running.
  bool QueryUnload();
  void Form_Activate();
  void ToolbarSearch();
  void SetToolTipsForOtherControls();
  void ShowSoundState();
  void InstallCoreHooks();
  // Registers the start page and fills its hooks.
  void InstallStartPage();
  // Asks for MakeStepWindowAhead on the event loop's next turns, one window a turn.
  void PostMakingStepWindows();

  std::unique_ptr<instance::SingleInstance> single_;
  // A second start asks the copy that runs to come to the front.
  std::unique_ptr<instance::RequestListener> secondStarts_;
  void ComeToFront();
  // The window the core's hooks reach: null from the start of its destruction, when the step
  // windows it still holds may yet end their bars (copies of the hooks a test wraps included).
  std::shared_ptr<frmMain*> hookTarget_ = std::make_shared<frmMain*>(this);
  std::unique_ptr<QTranslator> qtTexts_;  // Qt's translations in force, when not English
  QWidget* central_ = nullptr;
  QWidget* childArea_ = nullptr;
  QWidget* addressStrip_ = nullptr;  // the address bar's own widget, laid out by ResizeAddressBarControls
  AddressBar* addressBar_ = nullptr;
  QGridLayout* childLayout_ = nullptr;
  QMap<QString, QPointer<QWidget>> children_;
  QMap<QString, ChildFactory> factories_;
  QString lastChild_;
  QString invalidRecordedDatabase_;  // a recorded last database that failed validation
  QString saveAsFolder_;  // where the data view was last saved; Save As opens there
  bool goPressedByMouse_ = false;    // a mouse press on Go has run it; its click must not run it again
  int languageNotices_ = 0;          // language notices shown so far (Go shows none twice for one opening)
  bool endRequested_ = false;
  bool first_ = false;  // the first main window: it holds the menus' captions and the start page's hooks
  bool unloaded_ = false;
  bool makingAheadPosted_ = false;
  // The keyboard was in a page that was unloaded (a database opened): the next page shown takes it.
  bool keyboardLeftWithPage_ = false;
  // The steps' history when the start page last came on screen: a search started from the page
  // and cancelled goes back to the page as it was.
  QStringList historyAtStartPage_;

  void CreateMenus();
  void ConnectMenuCommands();
  // Loads entry `index` of a menu array into `menu` (or returns the loaded one).
  QAction* LoadArrayItem(MenuArray& array, int index, QMenu* menu, const QString& caption);
  void SelectAddressEntry(const QString& entry, bool ignoreCase, bool addWhenMissing);

  std::vector<MenuCaptionKey> captionKeys_;
  QMap<QString, QAction*> popupContainers_;
  QMap<QString, MenuArray> popupArrays_;
  std::unique_ptr<clsCustomMenu> customMenu_;
  IMenuTargets* targets_ = nullptr;
  IMenuTargets* ownTargets_ = nullptr;
};

}  // namespace qv
