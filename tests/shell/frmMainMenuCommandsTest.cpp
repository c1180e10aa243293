// The main window's menu commands, the routing of popup entries to their owner windows, and
// the favourites menu, driven through the menus with recorded targets.
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

#include "app/Wiring.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "ui/PopupOwners.h"
#include "platform/responder/Responder.h"
#include "shell/Targets.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/EnglishLeft.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/RecordingMenuTargets.h"
#include "support/StateReset.h"

using namespace qv;

namespace {

// Opening for writing creates the file empty, or empties one that is already there. QVERIFY
// returns only from this helper, so a failure is recorded but the calling test carries on to its
// next line.
void Touch(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

// A main window with recorded targets, an application folder with a data folder, and a cache
// folder with a favourites folder.
struct Fixture {
  // The order of these members matters: they are destroyed in reverse, so the window goes first,
  // while the targets whose address it was given and the temporary folder still exist.
  QTemporaryDir root;
  RecordingMenuTargets targets;
  frmMain w;
  // The window is a member, so it is already built when this body runs. The settings below are
  // therefore seen only by commands that read them when they are triggered.
  Fixture() {
    ResetApp();
    QDir(root.path()).mkpath("app/Data");
    QDir(root.path()).mkpath("cache/Favorites");
    App().sAppPath = root.path() + "/app";
    SettingsRef().sDataFolder = "Data";
    SettingsRef().sCommonGraphicsFolder = "Graphics";
    SettingsRef().sLocalAddressCaption = "Local";
    SettingsRef().sProductName = "Quorvel";
    SettingsRef().sProductVersion = "6.0";
    App().sCachePath = root.path() + "/cache";
    SettingsRef().sFavoriteFolder = "Favorites";
    App().sDatabasePath = root.path() + "/app/Data/Sample.mdb";
    // The first Save As dialog opens here, as long as no file has been saved yet.
    targets.documentsFolder = root.path();
    w.SetTargets(&targets);
  }
  // The folder part matches sAppPath plus sDataFolder from the constructor. An empty name gives
  // the data folder with a trailing slash, which fileOpen cuts off again.
  QString data(const QString& name) const { return root.path() + "/app/Data/" + name; }
  QString fav(const QString& name) const { return root.path() + "/cache/Favorites/" + name; }
  QComboBox* box() { return targets.AddressBox(); }
  // Lists the address box from top to bottom, so that a comparison checks order and duplicates as
  // well as content.
  QStringList entries() {
    QStringList e;
    for (int i = 0; i < box()->count(); ++i) e << box()->itemText(i);
    return e;
  }
};

}  // namespace

// Each test builds its own Fixture, sets the state a command depends on (active child, step,
// queued dialog answers), triggers the menu action as a click would, and then compares the calls
// the targets recorded. Calls accumulate in order, so tests that go through several cases clear
// the list between them.
class frmMainMenuCommandsTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // The windows' popup tables, which the main window builds when it is made.
  void initTestCase() { InstallPopupTables(); }

  // The owner of a list popup: marker first ("CALC", "MAP_ADV_LABEL", exact), then the step.
  void listPopupRouting() {
    // The lower-case "calc" shows that markers are matched by case: it is no marker, so the step
    // alone picks the owner.
    const QStringList markers = {"", "CALC", "MAP_ADV_LABEL", "GALL", "SAVE_PRES", "calc"};
    // Indexed by step + 1, because the steps start at -1. Step -1 has no owner, and step 2 gives
    // byStep[3], "frmAreas".
    const QStringList byStep = {"", "frmIndicators", "frmTime", "frmAreas", "frmData"};  // steps -1..3
    Fixture f;
    for (const QString& marker : markers) {
      for (int step = -1; step <= 3; ++step) {
        // The menu entries take marker and step from this shared state, while ListPopupOwner is
        // given them as arguments, so both have to hold the same values. One window serves all
        // combinations, which means the owner must be worked out at each trigger and not once when
        // the menu is built.
        PopupOwnerStateRef().sCurrentPresentation = marker;
        NavigationStateRef().iCurrentStep = step;
        QString owner = byStep[step + 1];
        if (marker == "CALC") owner = "frmCalculates";
        if (marker == "MAP_ADV_LABEL") owner = "frmMAPAdvLbl";
        QCOMPARE(PopupOwnerName(ListPopupOwner(marker, step)), owner);
        f.targets.calls.clear();
        f.w.PopupEntries("mnu_popup_ind_avl_Options")[0]->trigger();
        f.w.PopupEntries("mnu_popup_ind_sel_Options")[11]->trigger();
        // Without an owner neither entry may reach a target. Otherwise the owner's name is the
        // prefix of both calls and the entry's index is the argument.
        const QStringList expected = owner.isEmpty() ? QStringList()
                                                     : QStringList{owner + ".Lst_AVL_PopUpMenuOptions(0)",
                                                                   owner + ".Lst_SEL_PopUpMenuOptions(11)"};
        QCOMPARE(f.targets.calls, expected);
      }
    }
  }

  // These popups have a receiver that depends on the menu alone, so no marker or step is set. Nine
  // entries are triggered and seven calls are expected, since two of the entries do nothing.
  void fixedPopupReceivers() {
    Fixture f;
    f.w.PopupEntries("mnu_PUP_IND_SelectAll")[0]->trigger();
    f.w.PopupEntries("mnu_PUP_IND_SelectAll")[1]->trigger();
    // The area popups pass the level first and the entry's index second: entry 1 of the 3rd
    // subnational menu arrives as (4, 1), entry 0 of the regions menu as (0, 0).
    f.w.PopupEntries("mnu_popup_Area_3SubNat_Options")[1]->trigger();
    f.w.PopupEntries("mnu_popup_Area_Regions_Options")[0]->trigger();
    f.w.PopupEntries("mnu_popup_Area_sel_Options")[4]->trigger();       // a level's own caption does nothing
    f.w.PopupEntries("mnu_popup_Data_View_MRD_Options")[0]->trigger();  // no command
    f.w.PopupEntries("mnu_popup_Data_View_Options")[8]->trigger();
    f.w.PopupEntries("mnu_popup_Data_Sources_Avl_Options")[2]->trigger();
    // The index is passed on as it stands although this menu has a gap at 8, so entry 9 arrives as
    // 9 and is not renumbered.
    f.w.PopupEntries("mnu_Data_Sort_PopupMenu_Sel_Options")[9]->trigger();
    QCOMPARE(f.targets.calls,
             (QStringList{"frmIndicators.SelectAll()", "frmIndicators.InformationOFIndicatorOptions()",
                          "frmAreas.LST_Area_PopupMenuOptions(4, 1)", "frmAreas.LST_Area_PopupMenuOptions(0, 0)",
                          "frmData.View_Grid_PopUpMenuOptions(8)", "frmData.Lst_AVL_PopUpDataSourceOptions(2)",
                          "frmData.Lst_SEL_PopUpDataSortOptions(9)"}));
  }

  // The favourites folder's files become entries; the separator shows when it holds any file.
  void favouritesFill() {
    // The separator has a field of its own because it does not follow from the entries: a folder
    // with only notes.txt adds no entry and still shows it.
    struct Case {
      QStringList files;
      QStringList entries;
      bool separator;
    };
    // In the last case "A.MDB" is taken whatever its case, and "b.mdb.old" is taken although
    // ".mdb" is not at its end; only "c.txt" is left out.
    const Case cases[] = {
        {{}, {}, false},
        {{"notes.txt"}, {}, true},
        {{"A.MDB", "b.mdb.old", "c.txt", "Q3 data.mdb"}, {"A.MDB", "b.mdb.old", "Q3 data.mdb"}, true},
    };
    for (const Case& c : cases) {
      // A new fixture for each case gives an empty favourites folder, so files of an earlier case
      // cannot show up in a later one.
      Fixture f;
      for (const QString& name : c.files) Touch(f.fav(name));
      f.w.LoadFavoritesMenu();
      QStringList captions, tags;
      const std::vector<QAction*> entries = test::Entries<QAction>(f.w, "mnuCustomFavorites");
      // Entry 0 is the separator, so the favourites start at 1.
      for (size_t i = 1; i < entries.size(); ++i) {
        QVERIFY(entries[i]->isVisible());
        captions << entries[i]->text();
        tags << frmMain::Tag(entries[i]);
      }
      QCOMPARE(captions, c.entries);
      QStringList paths;
      for (const QString& e : c.entries) paths << f.fav(e);
      // The caption is the bare file name; the tag holds the full path, which is what choosing and
      // removing an entry work with.
      QCOMPARE(tags, paths);
      QCOMPARE(test::Entry<QAction>(f.w, "mnuCustomFavorites", 0)->isVisible(), c.separator);
    }
  }

  void choosingAFavourite() {
    Fixture f;
    Touch(f.fav("Q3.mdb"));
    f.w.LoadFavoritesMenu();
    // The first choice adds the path to the address box and makes it current. The second finds it
    // there, so the box still has one entry, yet the choice is reported to the targets again.
    test::Entry<QAction>(f.w, "mnuCustomFavorites", 1)->trigger();
    test::Entry<QAction>(f.w, "mnuCustomFavorites", 1)->trigger();  // the second time the entry is selected again
    QCOMPARE(f.entries(), QStringList{f.fav("Q3.mdb")});
    QCOMPARE(f.box()->currentIndex(), 0);

    // A favourite in the data folder opens through its local address, only when listed.
    const int inData = f.w.AddFavoriteEntry("Sample.mdb", f.data("Sample.mdb"));
    test::Entry<QAction>(f.w, "mnuCustomFavorites", static_cast<size_t>(inData))->trigger();
    // The local address is not in the box yet, so this choice neither adds an entry nor records a
    // call. Once the address is listed, the same choice selects it at index 1.
    QCOMPARE(f.box()->count(), 1);
    f.box()->addItem("Local://Quorvel 6.0/Sample.mdb");
    test::Entry<QAction>(f.w, "mnuCustomFavorites", static_cast<size_t>(inData))->trigger();
    QCOMPARE(f.box()->currentIndex(), 1);
    // Each choice opens the entry it made current.
    QCOMPARE(f.targets.calls,
             (QStringList{"AddressEntryChosen(" + f.fav("Q3.mdb") + ")", "AddressEntryChosen(" + f.fav("Q3.mdb") + ")",
                          "AddressEntryChosen(Local://Quorvel 6.0/Sample.mdb)"}));

    // An entry without a path does nothing.
    const int empty = f.w.AddFavoriteEntry("Nothing", "  ");
    // A path of blanks counts as no path: the box keeps its two entries and no third one appears.
    test::Entry<QAction>(f.w, "mnuCustomFavorites", static_cast<size_t>(empty))->trigger();
    QCOMPARE(f.box()->count(), 2);

    // Removing finds the entry by its path and leaves the others where they are.
    QVERIFY(f.w.RemoveFavoriteEntry(f.fav("Q3.mdb")));
    // The removed entry leaves an empty slot in the array, so indexes handed out earlier, such as
    // inData, stay valid.
    QVERIFY(!test::Entry<QAction>(f.w, "mnuCustomFavorites", 1));
    QCOMPARE(test::Entry<QAction>(f.w, "mnuCustomFavorites", static_cast<size_t>(inData))->text(),
             QString("Sample.mdb"));
    // A new favourite goes after the last one and does not fill the freed slot 1, hence empty + 1.
    QCOMPARE(f.w.AddFavoriteEntry("New", f.fav("New.mdb")), empty + 1);
    QVERIFY(f.w.RemoveFavoriteEntry(f.data("Sample.mdb")));
    QVERIFY(f.w.RemoveFavoriteEntry("  "));
    // Paths are compared without regard to case, so "new.MDB" removes the entry added as
    // "New.mdb".
    QVERIFY(f.w.RemoveFavoriteEntry(f.fav("new.MDB")));
    // With the last favourite gone the separator hides again, and the array shrinks to that one
    // entry with no empty slots left behind it.
    QVERIFY(!test::Entry<QAction>(f.w, "mnuCustomFavorites", 0)->isVisible());
    QCOMPARE(test::Entries<QAction>(f.w, "mnuCustomFavorites").size(), size_t(1));
  }

  // Under the custom menus a favourite shows its name as typed, whatever its first character:
  // the menu library's caption markers (separator, check box, hidden) never take a name. Each
  // entry is drawn, can be chosen, and keeps its name once the menu has closed. An "&" is shown
  // as it stands (what is drawn is what a screen reader is told), never taken for an access key.
  void favouriteNamesShowAsTyped() {
    Fixture f;
    // The names put a special character first, except for two: one has its "&" in the middle, and
    // "Plain.mdb" has none and serves as the ordinary case.
    const QStringList names = {"-Old.mdb",   "!Draft.mdb",      "#1 Survey.mdb", "*Star.mdb",
                               "&2 Two.mdb", "Tom & Jerry.mdb", "Plain.mdb"};
    for (const QString& name : names) Touch(f.fav(name));
    f.w.LoadFavoritesMenu();
    f.w.InstallCustomMenu();
    f.w.resize(400, 300);
    // The window is shown and the menu popped up because the checks below need a menu that has
    // been laid out: actionGeometry gives the height each entry really takes.
    f.w.show();
    QMenu* menu = test::Menu(f.w, "mnumnu_Favorites")->menu();
    menu->popup(f.w.mapToGlobal(QPoint(10, 30)));
    QVERIFY(menu->isVisible());
    QStringList shown;
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(items);
    const std::vector<QAction*> entries = test::Entries<QAction>(f.w, "mnuCustomFavorites");
    for (size_t i = 1; i < entries.size(); ++i) {
      QAction* entry = entries[i];
      QVERIFY2(!entry->isSeparator() && !entry->isCheckable(), qPrintable(entry->text()));
      QVERIFY2(menu->actionGeometry(entry).height() > 0, qPrintable(entry->text()));
      // Accessible children are numbered by position in the whole menu, which also holds entries
      // other than favourites, so the position is looked up and i is not used.
      QAccessibleInterface* item = items->child(int(menu->actions().indexOf(entry)));
      QVERIFY(item);
      shown << item->text(QAccessible::Name);
    }
    // Compared as sets, so the order in which the folder is read does not matter here. The order
    // is checked next, where Favorites() must list the names just as the menu shows them.
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(names.begin(), names.end()));
    QStringList listed;
    for (const auto& [name, path] : f.w.Favorites()) listed << name;
    QCOMPARE(listed, shown);
    menu->hide();
    for (size_t i = 1; i < entries.size(); ++i) {
      QAction* entry = entries[i];
      // The loop starts at 1 because of the separator while shown starts at 0, hence i - 1.
      QCOMPARE(items->child(int(menu->actions().indexOf(entry)))->text(QAccessible::Name),
               shown.at(static_cast<int>(i) - 1));
      entry->trigger();
      // These files lie outside the data folder, so the box gets the full path from the tag and
      // not a local address.
      QCOMPARE(f.box()->currentText(), frmMain::Tag(entry));
    }
    f.w.UninstallCustomMenu();
  }

  void addToFavouritesOnlyFromTheDataView() {
    Fixture f;
    // The entry starts disabled, and Qt ignores trigger() on a disabled action. Without this line
    // the first half of the test would pass without running the command.
    test::Menu(f.w, "mnumnu_Favoritesmnu_AddFavorites")->setEnabled(true);
    // The empty string stands for no active child. None of these five may cause a call; the data
    // view then gives exactly two, the favourites window before the grid refresh.
    for (const char* child : {"", "frmSplash", "frmIndicators", "frmTime", "frmAreas"}) {
      f.targets.activeChild = child;
      test::Menu(f.w, "mnumnu_Favoritesmnu_AddFavorites")->trigger();
    }
    QVERIFY(f.targets.calls.isEmpty());
    f.targets.activeChild = "frmData";
    test::Menu(f.w, "mnumnu_Favoritesmnu_AddFavorites")->trigger();
    QCOMPARE(f.targets.calls, (QStringList{"ShowFavourites()", "RefreshDataGrid()"}));
  }

  void fileOpen() {
    Fixture f;
    Touch(f.data("Sample.mdb"));
    // A second temporary folder, so that its files are not below the fixture's data folder and
    // keep their full path in the box.
    QTemporaryDir outside;
    const QString other = outside.path() + "/Other.mdb";
    Touch(other);
    f.box()->addItem("Local://Quorvel 6.0/Sample.mdb");
    f.box()->addItem("Local://Quorvel 6.0/Second.mdb");
    // Starting on the second entry makes the later selection of Sample.mdb, the first one, a real
    // change.
    f.box()->setCurrentIndex(1);
    f.targets.invalidFiles.insert(outside.path() + "/Bad.mdb");

    responder::ScopedResponder r;
    // Answers are queued before the menu is triggered and are used up in order, one for each
    // dialog; an empty QVariant stands for cancel.
    r.Queue("mnuFileOpen", QVariant());                   // cancelled
    r.Queue("mnuFileOpen", outside.path() + "/Bad.mdb");  // rejected by the check
    r.Queue("mnuFileOpen", f.data("SAMPLE.mdb"));         // listed already, other case
    r.Queue("mnuFileOpen", other);                        // outside: added
    // Upper-cases only the file name: the whole path is raised, then the folder part is put back,
    // giving ".../OTHER.MDB". It must match the entry added just before, so the box does not grow
    // and the call carries the listed spelling.
    r.Queue("mnuFileOpen", other.toUpper().replace(outside.path().toUpper(), outside.path()));
    for (int i = 0; i < 5; ++i) test::Menu(f.w, "mnuFileOpen")->trigger();
    // The open dialog starts in the data folder, written without a trailing slash.
    QCOMPARE(r.Shown().first().text, f.data("").chopped(1));
    QCOMPARE(f.entries(), (QStringList{"Local://Quorvel 6.0/Sample.mdb", "Local://Quorvel 6.0/Second.mdb", other}));
    QCOMPARE(f.box()->currentIndex(), 2);
    // Five dialogs but four checks, because a cancelled one has no file to check. The rejected
    // file goes no further, which leaves three chosen addresses.
    QCOMPARE(f.targets.calls.filter("InValidFile").size(), 4);
    QCOMPARE(f.targets.calls.filter("AddressEntryChosen"),
             (QStringList{"AddressEntryChosen(Local://Quorvel 6.0/Sample.mdb)", "AddressEntryChosen(" + other + ")",
                          "AddressEntryChosen(" + other + ")"}));

    // A database of the data folder that the box does not list yet gets its local address.
    Touch(f.data("Third.mdb"));
    r.Queue("mnuFileOpen", f.data("Third.mdb"));
    test::Menu(f.w, "mnuFileOpen")->trigger();
    QCOMPARE(f.box()->itemText(3), QString("Local://Quorvel 6.0/Third.mdb"));
    QCOMPARE(f.box()->currentIndex(), 3);
  }

  // The File menu's open and save dialogs speak the interface language: their titles and the
  // names of their file types.
  void fileDialogsSpeakTheInterfaceLanguage() {
    test::AppFixture app;
    QVERIFY(app.ok());
    Fixture f;
    SettingsRef().sEnglishColumn = "English [en]";
    // The language code has to be set before the two calls below, which read the texts for it.
    App().sLanguageCode = "French [fr]";
    FillLanguageArray();
    ReadTranslateFile();
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    test::Menu(f.w, "mnuFileSaveAs")->setEnabled(true);
    f.targets.activeChild = "frmData";
    responder::ScopedResponder r;
    // Both dialogs are cancelled; only the title and filter they were asked to show matter here.
    r.Queue("mnuFileOpen", QVariant());
    r.Queue("mnuFileSaveAs", QVariant());
    test::Menu(f.w, "mnuFileOpen")->trigger();
    test::Menu(f.w, "mnuFileSaveAs")->trigger();
    QCOMPARE(r.ShownKeys(), (QStringList{"mnuFileOpen", "mnuFileSaveAs"}));
    QStringList shown;
    // A file filter holds its types in one string separated by ";;". It is split so that each type
    // name is looked up by itself.
    for (const responder::Request& q : r.Shown()) shown << q.title << q.details.value("filter").toString().split(";;");
    QCOMPARE(english.EnglishIn(shown), QStringList());
    // The exact French texts are checked too, because empty or unknown texts would also pass the
    // search for English ones.
    QCOMPARE(r.Shown()[1].title, QString("Enregistrer sous"));
    QCOMPARE(r.Shown()[0].details.value("filter").toString(), QString("Toutes les bases de données (*.mdb)"));
    ReleaseLanguageTexts();
  }

  void fileSaveAsAndPrint() {
    Fixture f;
    test::Menu(f.w, "mnuFileSaveAs")->setEnabled(true);
    test::Menu(f.w, "mnuFilePrint")->setEnabled(true);
    responder::ScopedResponder r;
    f.targets.activeChild = "frmTime";
    test::Menu(f.w, "mnuFileSaveAs")->trigger();  // not the data view: nothing, not even the dialog
    QVERIFY(r.Shown().isEmpty());
    f.targets.activeChild = "frmData";
    r.Queue("mnuFileSaveAs", QVariant());  // cancelled
    test::Menu(f.w, "mnuFileSaveAs")->trigger();
    QCOMPARE(f.targets.calls, QStringList{});
    // The chosen type's extension is added to a name without one; a typed extension of a known
    // kind is the kind written, whatever type was chosen; the dialog opens where the last file
    // went.
    const QString other = f.root.path() + "/other";
    QVERIFY(QDir().mkpath(other));
    // folderShown is the folder the dialog opens in, so it reflects the row before: the rows
    // depend on their order and cannot be moved freely.
    struct SaveCase {
      QVariant answer;
      QString call;
      QString folderShown;
    };
    // An answer is a path and the number of the chosen type, counted from 1: HTML, Excel, text.
    // ".2008" is no known extension, so type 1 makes it "view.2008.htm". "view.TXT" is written as
    // text despite type 2 and keeps its capitals, while "view.xls" becomes "view.xlsx". The last
    // row gives a path alone, and its extension decides.
    const SaveCase saves[] = {
        {QVariantList{"/tmp/view.htm", 1}, "PrintDataViewInHTML(/tmp/view.htm)", f.root.path()},
        {QVariantList{"/tmp/view", 2}, "PrintDataViewInExcel(/tmp/view.xlsx)", "/tmp"},
        {QVariantList{"/tmp/view", 3}, "PrintDataViewInTEXT(/tmp/view.txt)", "/tmp"},
        {QVariantList{"/tmp/view.2008", 1}, "PrintDataViewInHTML(/tmp/view.2008.htm)", "/tmp"},
        {QVariantList{other + "/view.TXT", 2}, "PrintDataViewInTEXT(" + other + "/view.TXT)", "/tmp"},
        {QVariantList{"/tmp/view.html", 3}, "PrintDataViewInHTML(/tmp/view.html)", other},
        {QVariantList{"/tmp/view.xls", 1}, "PrintDataViewInExcel(/tmp/view.xlsx)", "/tmp"},
        {"/tmp/view.txt", "PrintDataViewInTEXT(/tmp/view.txt)", "/tmp"},
    };
    for (const SaveCase& c : saves) {
      f.targets.calls.clear();
      const int shown = r.Shown().size();
      r.Queue("mnuFileSaveAs", c.answer);
      test::Menu(f.w, "mnuFileSaveAs")->trigger();
      // The dialogs shown are never cleared, so the count taken before the trigger proves that
      // this save opened exactly one.
      QCOMPARE(r.Shown().size(), shown + 1);
      QCOMPARE(r.Shown().last().text, c.folderShown);
      QCOMPARE(f.targets.calls, QStringList{c.call});
    }

    // Print acts on the current step, silently nothing when its list or grid is empty.
    struct Case {
      const char* child;
      int step;
      int rows;
      const char* call;
    };
    // The first two rows have five rows selected at step 0 and still print nothing, so the active
    // child counts and not just the step. The list windows print a summary with their step number,
    // the data view goes to Excel without a path.
    const Case cases[] = {
        {"frmSplash", 0, 5, nullptr},
        {"", 0, 5, nullptr},
        {"frmIndicators", 0, 0, nullptr},
        {"frmIndicators", 0, 2, "PrintSummaryView(IND, 0)"},
        {"frmTime", 1, 1, "PrintSummaryView(TIME, 1)"},
        {"frmAreas", 2, 3, "PrintSummaryView(AREA, 2)"},
        {"frmData", 3, 0, nullptr},
        {"frmData", 3, 9, "PrintDataViewInExcel()"},
    };
    for (const Case& c : cases) {
      f.targets.calls.clear();
      f.targets.activeChild = c.child;
      NavigationStateRef().iCurrentStep = c.step;
      // The count is stored under the step being tested, since that is where the print command
      // looks for it.
      f.targets.selectedCounts = {{c.step, c.rows}};
      test::Menu(f.w, "mnuFilePrint")->trigger();
      QCOMPARE(f.targets.calls, c.call ? QStringList{c.call} : QStringList());
    }
  }

  void viewToolsAndHelp() {
    Fixture f;
    // Button 1 switches the address bar and button 0 the toolbar. Both start checked, so the first
    // trigger hides and a second one shows again.
    test::Entry<QAction>(f.w, "mnu_ToolBars_Buttons", 1)->trigger();
    QVERIFY(!test::Entry<QAction>(f.w, "mnu_ToolBars_Buttons", 1)->isChecked());
    test::Entry<QAction>(f.w, "mnu_ToolBars_Buttons", 1)->trigger();
    QVERIFY(test::Entry<QAction>(f.w, "mnu_ToolBars_Buttons", 1)->isChecked());
    test::Entry<QAction>(f.w, "mnu_ToolBars_Buttons", 0)->trigger();
    test::Menu(f.w, "mnuViewStatusBar")->trigger();
    QVERIFY(!test::Menu(f.w, "mnuViewStatusBar")->isChecked());
    // The handler is called directly because entry 1 starts hidden and disabled, and a trigger
    // would not reach it. Three options give only two calls, the gallery and its images folder.
    for (int i = 0; i < 3; ++i) f.w.mnu_Gallery_Options_Click(i);
    test::Menu(f.w, "mnuDBSummReport")->trigger();
    // One choice makes three calls in a fixed order: the sheet is blanked, the list is set for
    // option 3, and only then is the window shown.
    test::Entry<QAction>(f.w, "mnuInfoSheets", 3)->trigger();
    // The array has a gap at 1, hence the null test, and a separator at 4 that records nothing.
    // Entries 0, 2 and 3 therefore open help links 0, 1 and 2, and entry 5 the About window.
    for (QAction* entry : test::Entries<QAction>(f.w, "mnu_Help"))
      if (entry) entry->trigger();
    QCOMPARE(f.targets.calls,
             (QStringList{"SetAddressBarVisible(false)", "SetAddressBarVisible(true)", "SetToolbarVisible(false)",
                          "SetStatusBarVisible(false)", "ShowGallery()",
                          "OpenFolder(" + f.root.path() + "/app/Graphics/Flash/Images)",
                          "ValidationReportXLS(" + f.data("Sample.mdb") + ")", "BlankInformationSheet()",
                          "SetTheListForThisOption(3)", "ShowInformationSheets()", "ShowHelpFileLinks(0)",
                          "ShowHelpFileLinks(1)", "ShowHelpFileLinks(2)", "ShowAbout()"}));
    f.targets.calls.clear();
    test::Menu(f.w, "mnuFilemnu_Properties")->trigger();
    // Triggered twice to show that the command works again after its first use.
    test::Menu(f.w, "mnuFilemnu_Properties")->trigger();
    QCOMPARE(f.targets.calls, (QStringList{"ShowProperties()", "ShowProperties()"}));
  }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(frmMainMenuCommandsTest)
#include "frmMainMenuCommandsTest.moc"
