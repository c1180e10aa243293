// The titles of the map's small dialogs, and the titles and file filters of its file dialogs, in
// each interface language: the English interface shows the English texts exactly as they stand,
// the French one French texts, never the English.
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "core/Language.h"
#include "core/SelectionData.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "maps/display/frmMAPIdentify.h"
#include "maps/export/GisExport.h"
#include "maps/layers/LabelDialogs.h"
#include "maps/layers/MapWindowLink.h"
#include "maps/wizard/LegendDialogs.h"
#include "maps/wizard/frmMAPAdvanced.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "support/StateReset.h"

using namespace qv;

namespace {

// One row of the title table. The dialog is held as a factory rather than as an object, so it is
// built only when the test calls `open`, after the row's language has been set.
struct TitleCase {
  // Serves twice: as part of the test row's name and as the objectName the opened dialog must
  // carry.
  const char* dialog;
  const char* english;
  // Held as UTF-8 bytes, as the accented letters need, and so decoded with fromUtf8 before the
  // comparison.
  const char* french;
  std::function<std::unique_ptr<QDialog>()> open;
};

// The table is built on the first call and then shared, so an index stored by the _data slot picks
// the same case in the test slot.
const std::vector<TitleCase>& TitleCases() {
  static const std::vector<TitleCase> cases = {
      {"frmMAPFrom_To", "Custom", "Personnalisé", [] { return std::make_unique<mapwizard::frmMAPFrom_To>(nullptr); }},
      {"frmMAPSizeCustomize", "Custom Size", "Taille personnalisée",
       [] { return std::make_unique<mapwizard::frmMAPSizeCustomize>(nullptr); }},
      {"frmMAPLabelCustomize", "Custom Labels", "Étiquettes personnalisées",
       [] { return std::make_unique<mapwizard::frmMAPLabelCustomize>(nullptr); }},
      {"frmMAPPaletteCustomize", "Custom Palettes", "Palettes personnalisées",
       [] { return std::make_unique<mapwizard::frmMAPPaletteCustomize>(nullptr); }},
      {"frmMAPAdvanced", "Advanced Indicator Options", "Options avancées des indicateurs",
       [] {
         return std::make_unique<mapwizard::frmMAPAdvanced>(nullptr, cnQuorSel(), DataFilter{}, mapwizard::MapTheme{},
                                                            mapwizard::MapFileTable{}, QString());
       }},
      {"frmMAPAdvLbl", "Advance Label", "Étiquettes avancées",
       [] { return std::make_unique<maps::frmMAPAdvLbl>(maps::MapWindowLink{}); }},
      {"frmMAPIdentify", "Identify Results", "Résultats de l'identification",
       [] { return std::make_unique<mapdisplay::frmMAPIdentify>(nullptr); }},
  };
  return cases;
}

// A file dialog of the map, opened as the user opens it.
struct FileDialogCase {
  // Used just to name the test row; nothing is compared with it.
  const char* what;
  const char* englishTitle;
  const char* englishFilter;
  const char* frenchTitle;
  const char* frenchFilter;
  // Returns nothing: the test learns what was opened from the requests its ScopedResponder
  // recorded.
  std::function<void()> open;
};

// The browse button of `dialog`, pressed from the keyboard.
void Browse(QDialog& dialog) {
  dialog.show();
  auto* browse = dialog.findChild<QPushButton*>("cmdBrowse");
  // On failure QVERIFY leaves Browse alone; the calling lambda and the test go on, with the
  // failure already recorded.
  QVERIFY(browse);
  browse->setFocus();
  // A focused push button is clicked when Space is released, and keyClick sends both press and
  // release. The click's handler runs before this returns, while the caller's local dialog still
  // exists.
  QTest::keyClick(browse, Qt::Key_Space);
}

const std::vector<FileDialogCase>& FileDialogCases() {
  static const std::vector<FileDialogCase> cases = {
      {"palette", "Custom Palettes", "Legend, Range and Color palette (*.plf)", "Palettes personnalisées",
       "Palette de légende, de classes et de couleurs (*.plf)",
       [] {
         mapwizard::frmMAPPaletteCustomize d(nullptr);
         Browse(d);
       }},
      {"map file of the theme", "Select file for new layer", "Shape files (*.shp)",
       "Choisir le fichier de la nouvelle couche", "Fichiers de formes (*.shp)",
       [] {
         mapwizard::frmMAPAdvanced d(nullptr, cnQuorSel(), DataFilter{}, mapwizard::MapTheme{}, mapwizard::MapFileTable{},
                                     QString());
         Browse(d);
       }},
      {"GIS project", "Save", "Project (*.apr)", "Enregistrer", "Projet (*.apr)",
       [] { mapexport::cmdExport_Click(nullptr, mapexport::ExportSources{}); }},
  };
  return cases;
}

}  // namespace

class MapDialogTitlesTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void eachTitleInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("which");
    // Seven dialogs in two languages give 14 rows, such as "French [fr] frmMAPFrom_To". The row
    // carries the case's index, since a QTest column needs a type known to the meta-type system.
    for (const char* language : {"English [en]", "French [fr]"})
      for (int i = 0; i < int(TitleCases().size()); ++i)
        QTest::addRow("%s %s", language, TitleCases()[static_cast<size_t>(i)].dialog) << language << i;
  }
  void eachTitleInTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(int, which);
    const TitleCase& c = TitleCases()[static_cast<size_t>(which)];
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    // The code is set before ReadTranslateFile, and both come before `open`, so the dialog is
    // built under the row's language.
    App().sLanguageCode = language;
    ReadTranslateFile();
    const std::unique_ptr<QDialog> d = c.open();
    // Makes sure the factory built the dialog the row names, before its title is judged.
    QCOMPARE(d->objectName(), QString::fromLatin1(c.dialog));
    d->show();
    // Read after show(), so a title set while the dialog is being shown counts too.
    QCOMPARE(d->windowTitle(), QString::fromUtf8(language.startsWith("French") ? c.french : c.english));
    d->hide();
  }

  void eachFileDialogInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("which");
    for (const char* language : {"English [en]", "French [fr]"})
      for (int i = 0; i < int(FileDialogCases().size()); ++i)
        QTest::addRow("%s %s", language, FileDialogCases()[static_cast<size_t>(i)].what) << language << i;
  }
  void eachFileDialogInTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(int, which);
    const FileDialogCase& c = FileDialogCases()[static_cast<size_t>(which)];
    test::DataViewFixture fx;
    QVERIFY(fx.ok());
    App().sLanguageCode = language;
    ReadTranslateFile();
    responder::ScopedResponder answers;
    // Queued ahead of `open`, because the request is made and answered during that call.
    answers.Queue("*", QString());  // the user cancels
    c.open();
    const QList<responder::Request> shown = answers.Shown();
    // Exactly one request is expected; on any other number QCOMPARE returns here, so shown[0] is
    // never read from an empty list.
    QCOMPARE(shown.size(), 1);
    const bool french = language.startsWith("French");
    QCOMPARE(shown[0].title, QString::fromUtf8(french ? c.frenchTitle : c.englishTitle));
    // A request without a "filter" entry gives an empty string, which fails against the table's
    // non-empty filters.
    QCOMPARE(shown[0].details.value("filter").toString(), QString::fromUtf8(french ? c.frenchFilter : c.englishFilter));
  }
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MapDialogTitlesTest)
#include "MapDialogTitlesTest.moc"
