// The main window's menu tree and its captions by key, in English and French.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>
#include <QtTest>

#include "core/Language.h"
#include "app/Wiring.h"
#include "core/State.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/StateReset.h"
#include "ui/LocalizeMenus.h"

using namespace qv;

namespace {

// The program's state started over on `fx`'s folder, English its English column: where the
// main window's menus are read in one language after the other.
void StartOver(const test::AppFixture& fx) {
  ResetApp();
  App().sAppPath = fx.appDir();
  SettingsRef().sEnglishColumn = "English [en]";
}

// The texts of `language` ("French [fr]") read, as the program reads them when it changes to it.
void ReadLanguage(const char* language) {
  App().sLanguageCode = language;
  FillLanguageArray();
  ReadTranslateFile();
}

// The language texts of every topic file, by key: column 1 English, column 2 French.
QMap<QString, QStringList> TsvTexts() {
  QMap<QString, QStringList> texts;
  const QDir dir(qEnvironmentVariable("QUORVEL_SOURCE_DIR") + "/resources/lang");
  for (const QString& name : dir.entryList({"*.tsv"}, QDir::Files)) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    QTextStream in(&f);
    in.readLine();  // header
    while (!in.atEnd()) {
      const QStringList cols = in.readLine().split('\t');
      if (cols.size() >= 3) texts.insert(cols[0].toLower(), cols);
    }
  }
  return texts;
}

MenuTextLookup Lookup(const QMap<QString, QStringList>& texts, int column) {
  return [&texts, column](const QString& key) {
    const QStringList row = texts.value(key.toLower());
    return row.size() > column ? row[column] : QString();
  };
}

// The access key of a caption ("&File" gives "f"), or a null character when it has none.
QChar AccessKey(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return caption[i + 1].toLower();
    ++i;  // "&&" is a plain "&"
  }
  return QChar();
}

// Every access key that more than one entry of one menu level carries, level by level from the
// menu bar down, as "<level>: <captions>".
QStringList SharedAccessKeys(const QString& level, const QList<QAction*>& entries) {
  QStringList shared;
  QMap<QChar, QStringList> byKey;
  for (QAction* a : entries) {
    if (a->isSeparator()) continue;
    const QChar key = AccessKey(a->text());
    if (!key.isNull()) byKey[key] << a->text();
    if (a->menu()) shared += SharedAccessKeys(level + " > " + a->text(), a->menu()->actions());
  }
  for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
    if (it.value().size() > 1) shared << level + ": " + it.value().join(", ");
  return shared;
}

QStringList Names(QMenu* menu) {
  QStringList names;
  for (QAction* a : menu->actions()) names << a->objectName();
  return names;
}

}  // namespace

class frmMainMenusTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // The windows' popup tables, which the main window builds when it is made.
  void initTestCase() { InstallPopupTables(); }

  void treeOrderGapsAndStates() {
    frmMain w;
    QCOMPARE(MenuCaptionWindow(), static_cast<IMenuCaptions*>(&w));
    QCOMPARE(
        Names(test::Menu(w, "mnuFile")->menu()),
        (QStringList{"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuFileBar0", "mnuFilePrint",
                     "mnuFileBar1", "mnuFilemnu_ImportExport", "mnuFileBar2", "mnuFilemnu_Properties", "mnuFileExit"}));
    // Visible bar menus, in order; the seven popup containers are on the bar but hidden.
    QStringList visible, hidden;
    for (QAction* a : w.menuBar()->actions()) (a->isVisible() ? visible : hidden) << a->objectName();
    QCOMPARE(visible, (QStringList{"mnuFile", "mnuEdit", "mnuView", "mnumnu_Favorites", "mnuTools", "mnuHelp"}));
    QCOMPARE(hidden.size(), 7);

    // Arrays keep their gaps.
    QCOMPARE(test::Entries<QAction>(w, "mnu_Help").size(), size_t(6));
    QVERIFY(!test::Entry<QAction>(w, "mnu_Help", 1));
    QVERIFY(test::Entry<QAction>(w, "mnu_Help", 4)->isSeparator());
    QCOMPARE(w.PopupEntries("mnu_Data_Sort_PopupMenu_Sel_Options").size(), qsizetype(10));
    QVERIFY(!w.PopupEntries("mnu_Data_Sort_PopupMenu_Sel_Options")[8]);
    QCOMPARE(w.PopupEntries("mnu_Data_Sort_PopupMenu_Sel_Options")[9]->text(), QString("Print"));
    QCOMPARE(w.PopupEntries("mnu_popup_ind_sel_Options").size(), qsizetype(12));
    QCOMPARE(test::Entries<QAction>(w, "mnuCustomFavorites").size(), size_t(1));

    // Initial states and shortcuts.
    struct State {
      QAction* a;
      bool visible, enabled, checked;
      QKeySequence shortcut;
    };
    const State states[] = {
        {test::Menu(w, "mnuFileNew"), true, false, false, QKeySequence("Ctrl+N")},
        {test::Menu(w, "mnuFileOpen"), true, true, false, QKeySequence("Ctrl+O")},
        {test::Menu(w, "mnuFilePrint"), true, false, false, QKeySequence("Ctrl+P")},
        {test::Menu(w, "mnuFileBar1"), false, true, false, {}},
        {test::Menu(w, "mnuEditCut"), true, false, false, QKeySequence("Ctrl+X")},
        {test::Menu(w, "mnuEditCopy"), true, false, false, QKeySequence("Ctrl+C")},
        {test::Menu(w, "mnuEditPaste"), true, false, false, QKeySequence("Ctrl+V")},
        {test::Entry<QAction>(w, "mnu_ToolBars_Buttons", 0), true, true, true, {}},
        {test::Entry<QAction>(w, "mnu_ToolBars_Buttons", 1), true, true, true, {}},
        {test::Menu(w, "mnuViewStatusBar"), true, true, true, {}},
        {test::Menu(w, "mnumnu_Favoritesmnu_AddFavorites"), true, false, false, {}},
        {test::Entry<QAction>(w, "mnuCustomFavorites", 0), false, true, false, {}},
        {test::Entry<QAction>(w, "mnu_Gallery_Options", 1), false, false, false, {}},
        {w.PopupEntries("mnu_popup_ind_sel_Options")[7], false, true, false, {}},
        {w.PopupEntries("mnu_popup_Data_View_Options")[5], false, true, false, {}},
        {w.PopupEntries("mnu_popup_Data_View_Options")[12], false, false, false, {}},
        {w.PopupEntries("mnu_popup_Data_View_MRD_Options")[0], true, true, true, {}},
        {w.PopupEntries("mnu_popup_Data_View_MRD_Options")[2], true, true, false, {}},
        {w.PopupEntries("mnu_Data_Sort_PopupMenu_Sel_Options")[7], false, true, false, {}},
        {w.PopupEntries("mnu_popup_Area_sel_Options")[0], true, true, false, {}},
        {w.PopupEntries("mnu_popup_Area_sel_Options")[1], false, true, false, {}},
        {w.PopupEntries("mnu_popup_Area_sel_Options")[4], true, true, false, {}},
        {w.PopupEntries("mnu_popup_Area_sel_Options")[9], false, true, false, {}},
    };
    for (const State& s : states) {
      QVERIFY2(s.a->isVisible() == s.visible, qPrintable(s.a->objectName()));
      // Qt disables hidden actions; the entry's own enabled state shows once it is visible.
      s.a->setVisible(true);
      QVERIFY2(s.a->isEnabled() == s.enabled, qPrintable(s.a->objectName()));
      s.a->setVisible(s.visible);
      QVERIFY2(s.a->isChecked() == s.checked, qPrintable(s.a->objectName()));
      QVERIFY2(s.a->shortcut() == s.shortcut, qPrintable(s.a->objectName()));
    }
    QCOMPARE(w.PopupEntries("mnu_popup_Area_3SubNat_Options")[1]->text(),
             QString("Select 3rd Subnational Areas Where Data Exist"));
    // Area level 4's submenu holds the 3rd subnational level's entries.
    QCOMPARE(w.PopupEntries("mnu_popup_Area_sel_Options")[4]->menu()->actions().value(1),
             w.PopupEntries("mnu_popup_Area_3SubNat_Options")[1]);
  }

  void everyKeyHasTexts() {
    frmMain w;
    const auto texts = TsvTexts();
    // 40 on the bar, 37 in the tree, list and data popups, 30 in the area popup.
    QCOMPARE(w.MenuCaptionKeys().size(), size_t(107));
    for (const MenuCaptionKey& k : w.MenuCaptionKeys()) {
      const QStringList row = texts.value(k.key.toLower());
      QVERIFY2(row.size() >= 3 && !row[1].isEmpty() && !row[2].isEmpty(), qPrintable(k.key));
    }
  }

  // In each language every menu level, the popups' included, gives an access key to one entry
  // at most, so Alt and the letter opens that entry instead of moving between two.
  void accessKeysAreUniquePerMenuLevel() {
    test::AppFixture fx;
    QVERIFY(fx.ok());
    StartOver(fx);
    frmMain w;
    QStringList shared;
    for (const char* language : {"English [en]", "French [fr]"}) {
      ReadLanguage(language);
      LocalizeMenus(w, [](const QString& key) { return GetString(key); });
      QVERIFY(w.menuBar()->actions().size() > 5);
      shared += SharedAccessKeys(language, w.menuBar()->actions());
    }
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join("\n")));
    ReleaseLanguageTexts();
    ResetApp();
  }

  // An entry the keyboard opens by its letter in English has a letter in French too.
  void frenchEntriesKeepTheirAccessKeys() {
    test::AppFixture fx;
    QVERIFY(fx.ok());
    StartOver(fx);
    frmMain w;
    const auto captions = [&w](const char* language) {
      ReadLanguage(language);
      LocalizeMenus(w, [](const QString& key) { return GetString(key); });
      QMap<QAction*, QString> texts;
      QList<QAction*> entries = w.menuBar()->actions();
      while (!entries.isEmpty()) {
        QAction* a = entries.takeFirst();
        if (a->isSeparator()) continue;
        texts.insert(a, a->text());
        if (a->menu()) entries += a->menu()->actions();
      }
      return texts;
    };
    const QMap<QAction*, QString> english = captions("English [en]");
    const QMap<QAction*, QString> french = captions("French [fr]");
    QStringList without;
    for (auto it = english.cbegin(); it != english.cend(); ++it)
      if (!AccessKey(it.value()).isNull() && AccessKey(french.value(it.key())).isNull())
        without << it.value() + " / " + french.value(it.key());
    QVERIFY2(without.isEmpty(), qPrintable(without.join("\n")));
    ReleaseLanguageTexts();
    ResetApp();
  }

  // Through the language databases the build makes: English after start-up, then French.
  void captionsFromTheLanguageDatabases() {
    test::AppFixture fx;
    QVERIFY(fx.ok());
    StartOver(fx);
    frmMain w;
    const auto texts = TsvTexts();
    for (const auto& [code, column] : {std::pair{"English [en]", 1}, std::pair{"French [fr]", 2}}) {
      ReadLanguage(code);
      LocalizeMenus();
      for (const MenuCaptionKey& k : w.MenuCaptionKeys())
        QCOMPARE(k.item->text(), texts.value(k.key.toLower())[column]);
    }
    ReleaseLanguageTexts();
    ResetApp();
  }

  void captionsFollowTheLanguageAndStatesStay() {
    frmMain w;
    const auto texts = TsvTexts();
    LocalizeMenus(w, Lookup(texts, 1));
    for (const MenuCaptionKey& k : w.MenuCaptionKeys()) QCOMPARE(k.item->text(), texts.value(k.key.toLower())[1]);
    QCOMPARE(test::Menu(w, "mnuFile")->text(), QString("&File"));
    QCOMPARE(test::Menu(w, "mnuDBSummReport")->text(), QString("&Database Summary Report..."));
    // The data view's most-recent entries have keys of their own; hidden containers keep their
    // captions.
    QCOMPARE(w.PopupEntries("mnu_popup_Data_View_MRD_Options")[0]->text(), QString("Units"));
    QCOMPARE(w.PopupEntries("mnu_popup_Data_View_Options")[12]->text(), QString("Decimals"));
    QCOMPARE(test::Menu(w, "mnu_PUPM_IND")->text(), QString("PopupMenuForIndicators"));
    QCOMPARE(test::Menu(w, "mnu_POPUP_AREA_OPTIONS")->text(), QString("Area PopUp Options"));

    // Other code changes states and adds favourites; a language change keeps all of that.
    test::Entry<QAction>(w, "mnu_ToolBars_Buttons", 1)->setChecked(false);
    test::Menu(w, "mnuFilePrint")->setEnabled(true);
    w.PopupEntries("mnu_popup_Area_sel_Options")[4]->setVisible(false);
    w.AddFavoriteEntry("Q3 data", "/tmp/Favorites/Q3 data.mdb");
    const MenuTextLookup french = Lookup(texts, 2);
    LocalizeMenus(w, french);
    LocalizeMenus(w, french);  // a second run changes nothing
    for (const MenuCaptionKey& k : w.MenuCaptionKeys()) QCOMPARE(k.item->text(), texts.value(k.key.toLower())[2]);
    QCOMPARE(test::Menu(w, "mnuFile")->menu()->title(), QString("&Fichier"));
    QCOMPARE(w.PopupEntries("mnu_popup_ind_sel_Options")[7]->text(), QString("&Exporter"));  // hidden, still captioned
    QVERIFY(!w.PopupEntries("mnu_popup_ind_sel_Options")[7]->isVisible());
    QVERIFY(!test::Entry<QAction>(w, "mnu_ToolBars_Buttons", 1)->isChecked());
    QVERIFY(test::Entry<QAction>(w, "mnu_ToolBars_Buttons", 0)->isChecked());
    QVERIFY(test::Menu(w, "mnuFilePrint")->isEnabled());
    QVERIFY(!w.PopupEntries("mnu_popup_Area_sel_Options")[4]->isVisible());
    QCOMPARE(test::Menu(w, "mnuFilePrint")->shortcut(), QKeySequence("Ctrl+P"));
    QCOMPARE(test::Entry<QAction>(w, "mnuCustomFavorites", 1)->text(), QString("Q3 data"));
    QCOMPARE(frmMain::Tag(test::Entry<QAction>(w, "mnuCustomFavorites", 1)), QString("/tmp/Favorites/Q3 data.mdb"));

    // A key missing from the texts gives an empty caption.
    LocalizeMenus(w, [](const QString& key) { return key == "mnu_File" ? QString() : key; });
    QCOMPARE(test::Menu(w, "mnuFile")->text(), QString());
    QCOMPARE(test::Menu(w, "mnuFileOpen")->text(), QString("mnu_File_Open"));
  }
};

QTEST_MAIN(frmMainMenusTest)
#include "frmMainMenusTest.moc"
