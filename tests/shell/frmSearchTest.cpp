// The search window driven like a user on the sample: areas listed or "Not Found", the SQL it
// hands to the indicator step run as that step completes it, and texts with quotes, brackets
// and wildcard characters found exactly as typed.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/MainWindowLink.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/frmMain.h"
#include "selection/queries/IndicatorQueries.h"
#include "selection/queries/SearchTargets.h"
#include "shell/frmSearch.h"
#include "FavouriteFixture.h"
#include "selection/indicators/SearchSample.h"
#include "support/FailureLog.h"
#include "support/FindChild.h"
#include "support/MainWindowControls.h"
#include "support/StateReset.h"
#include "ui/PanelStatusBar.h"

using namespace qv;
using namespace qv::test;

namespace {

// The indicator step's side: completes the handed-over texts into its list query through the
// step's shared queries, runs it on the working database with the values bound, and keeps the
// indicator GIds.
struct IndicatorStep {
  int option = 0;
  int calls = 0;
  QStringList found;  // distinct IndicatorGIds, sorted
  QString error;
  IndicatorSearch last;  // what was handed over last

  SearchTargets Targets() {
    SearchTargets t;
    t.currentIndicatorOption = [this] { return option; };
    t.fillAvailableIndicators = [this](const IndicatorSearch& s) {
      ++calls;
      last = s;
      const IndicatorQuery query =
          AvailableIndicatorsQuery(s, PrefsRef().lIndicatorSelectBy, PrefsRef().sDataExistsFilter);
      sql::Recordset rs = cnQuorSel().Query(query.sql, query.parameters);
      found.clear();
      error = rs.IsOpen() ? QString() : cnQuorSel().LastError().description;
      for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) found << rs.Value("IndicatorGId").toString();
      found.removeDuplicates();
      found.sort();
    };
    return t;
  }
};

struct AreaStep {
  int calls = 0;
  QList<AreaListItem> items;
  SearchTargets Targets() {
    SearchTargets t;
    t.showAvailableAreas = [this](const QList<AreaListItem>& list) {
      ++calls;
      items = list;
    };
    return t;
  }
  QStringList Names() const {
    QStringList names;
    for (const AreaListItem& i : items) names << i.text;
    return names;
  }
};

// An area whose name starts with an accented letter: in name order it stands among the I's, where
// the area step lists it, not after the Z's where its bytes would put it.
constexpr char kAccentedArea[] =
    "INSERT INTO Area_en (AreaID, AreaName, AreaGId, AreaLevel, DataExists) VALUES ('010', 'Île District', 'T7', 1, 1);";

// A sample opened with the patches, the English texts loaded and a main window for the status bar.
struct SearchFixture {
  SearchFixture() {
    FillLanguageArray();
    ReadTranslateFile();
    fx.OpenSample("Sample.mdb", QString(kSearchPatch) + QString::fromUtf8(kAccentedArea));
    main = std::make_unique<frmMain>();
    BindMainWindowLink(main.get());
  }
  ~SearchFixture() { BindMainWindowLink(nullptr); }
  QString Status() const { return test::StatusBar(*main)->PanelText(1); }

  FavouriteFixture fx;
  std::unique_ptr<frmMain> main;
};

}  // namespace

class frmSearchTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void theMainWindowsSearchOpensTheWindow() {
    SearchFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    responder::ScopedResponder answers;
    answers.QueueAction("frmSearch", [](QWidget* dialog) {
      auto* w = static_cast<frmSearch*>(dialog);
      if (w->Mode() != "AREA" || w->windowTitle() != "Search") return QVariant(-1);
      if (test::Child<QLabel>(w, "lblSearchCaption")->text() != GetString("SEARCH CAPTION")) return QVariant(-2);
      if (test::Child<QPushButton>(w, "cmdSearch")->property("Tag").toString() != "Search") return QVariant(-3);
      test::Child<QPushButton>(w, "CmdCancel")->click();
      return QVariant();
    });
    s.main->SearchFor("AREA");
    QCOMPARE(answers.Unanswered(), QStringList());
    QCOMPARE(answers.ShownKeys(), QStringList{"frmSearch"});
  }

  // Areas: names contain the text (blanks trimmed, without case), in name order; literal
  // quotes, brackets, percent signs and underscores; the data-exists filter; "Not Found".
  void areasAreFoundAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");  // empty: "Not Found"
    const QString withData = "DataExists <> 0 ";
    QTest::newRow("apostrophe, blanks, case") << "  D'AVEL " << withData << QStringList{"Port d'Avel"};
    QTest::newRow("brackets") << "[North]" << withData << QStringList{"Bay [North]"};
    QTest::newRow("percent") << "100%" << withData << QStringList{"Zone 100%"};
    QTest::newRow("underscore") << "d_7" << withData << QStringList{"Ward_7"};
    QTest::newRow("several, by name") << "district" << withData
                                      << QStringList{"Harrow District", QString::fromUtf8("Île District"),
                                                     "Lenn District", "McAllister Bay District", "Ostry District"};
    QTest::newRow("no data") << "island" << withData << QStringList{};
    QTest::newRow("all areas") << "island" << QString() << QStringList{"Island Region"};
    QTest::newRow("without data") << "isl"
                                  << "DataExists = 0 " << QStringList{"Corvane Isles", "Island Region"};
    QTest::newRow("sql text") << "'); DROP TABLE Area_en; --" << QString() << QStringList{};
  }
  void areasAreFoundAsTyped() {
    QFETCH(QString, text);
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    SearchFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    AreaStep areas;
    frmSearch w(areas.Targets());
    w.SearchFor("AREA");
    test::Child<QLineEdit>(w, "txtSearchCriteria")->setText("Lenn");
    test::Child<QPushButton>(w, "cmdSearch")->click();
    QCOMPARE(areas.Names(), QStringList{"Lenn District"});
    test::StatusBar(*s.main)->SetPanelText(1, "old");
    PrefsRef().sDataExistsFilter = filter;
    test::Child<QLineEdit>(w, "txtSearchCriteria")->setText(text);
    test::Child<QPushButton>(w, "cmdSearch")->click();
    // Nothing found leaves the list as it was.
    QCOMPARE(areas.Names(), names.isEmpty() ? QStringList{"Lenn District"} : names);
    QCOMPARE(areas.calls, names.isEmpty() ? 1 : 2);
    QCOMPARE(s.Status(), names.isEmpty() ? QString("Not found") : QString());
    QCOMPARE(FavouriteFixture::Rows(s.fx.app.path("Sample.mdb"), "SELECT count(*) FROM Area_en"), QStringList{"23"});
  }

  // An area search the database cannot answer (its areas' table gone) is told once in words
  // of the interface language, recorded under the search with its message and logged; the
  // list stays as it was.
  void aSearchTheDatabaseCannotAnswerIsTold_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("words");
    QTest::newRow("English") << "English [en]"
                             << "The areas could not be searched in this database. Please open the database "
                                "again, then try again.";
    QTest::newRow("French") << "French [fr]"
                            << "Les zones n'ont pas pu être recherchées dans cette base de données. Veuillez "
                               "rouvrir la base de données, puis réessayer.";
  }
  void aSearchTheDatabaseCannotAnswerIsTold() {
    QFETCH(QString, language);
    QFETCH(QString, words);
    SearchFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    App().sLanguageCode = language;
    ReadTranslateFile();
    AreaStep areas;
    frmSearch w(areas.Targets());
    w.SearchFor("AREA");
    QVERIFY(cnQuorSel().Execute("DROP VIEW IF EXISTS Area"));
    const test::FailureLog failures;
    ClearLastError();
    responder::ScopedResponder r;
    r.Queue("SEARCH FAILED", "OK");
    test::Child<QLineEdit>(w, "txtSearchCriteria")->setText("Lenn");
    test::Child<QPushButton>(w, "cmdSearch")->click();
    QCOMPARE(r.ShownKeys(), QStringList{"SEARCH FAILED"});
    QCOMPARE(r.Shown()[0].text, words);
    const QString recorded = failures.RecordedOnce("SeacrhAreaStrings", "SEARCH FAILED");
    QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
    QCOMPARE(areas.calls, 0);
  }

  // Once the window closes on what a search listed, the keyboard is in the step's list of what
  // was found; after a search that found nothing it is not sent there.
  void theKeyboardGoesToWhatWasFound_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("found") << "region" << true;
    QTest::newRow("nothing found") << "no such place" << false;
  }
  void theKeyboardGoesToWhatWasFound() {
    QFETCH(QString, text);
    QFETCH(bool, found);
    SearchFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    AreaStep areas;
    BindSearchTargets(areas.Targets());
    QPointer<QListWidget> list;
    s.main->SetChildFactory("frmAreas", [&list](QWidget* parent) {
      auto* step = new QWidget(parent);
      step->setObjectName("frmAreas");
      auto* layout = new QVBoxLayout(step);
      layout->addWidget(new QLineEdit(step));
      list = new QListWidget(step);
      list->setObjectName("lstAvailable1");
      layout->addWidget(list);
      return step;
    });
    s.main->show();
    s.main->ShowChild("frmAreas");
    QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
    QVERIFY(list);
    QWidget* before = s.main->findChild<QLineEdit*>();
    before->setFocus();
    responder::ScopedResponder answers;
    answers.QueueAction("frmSearch", [&text](QWidget* dialog) {
      auto* w = static_cast<frmSearch*>(dialog);
      test::Child<QLineEdit>(w, "txtSearchCriteria")->setText(text);
      QTest::keyClick(test::Child<QLineEdit>(w, "txtSearchCriteria"), Qt::Key_Return);
      test::Child<QPushButton>(w, "CmdCancel")->click();
      return QVariant();
    });
    s.main->SearchFor("AREA");
    QCOMPARE(areas.calls, found ? 1 : 0);
    if (found)
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list.data()));
    else
      QVERIFY(QApplication::focusWidget() != list.data());
    BindSearchTargets({});
  }

  void areaItemsCarryKeyTagCodeAndGlobalColour() {
    SearchFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    PrefsRef().bShowGlobalColor = true;
    PrefsRef().lGlobalColor = 255 + 128 * 256;  // RGB(255, 128, 0)
    AreaStep areas;
    frmSearch w(areas.Targets());
    w.SearchFor("AREA");
    test::Child<QLineEdit>(w, "txtSearchCriteria")->setText("region");
    test::Child<QPushButton>(w, "cmdSearch")->click();
    QCOMPARE(areas.Names(), (QStringList{"Northern Region", "Southern Region"}));
    const AreaListItem& north = areas.items[0];
    QCOMPARE(QStringList({north.key, north.tag, north.areaId}), (QStringList{"A1", "-QVNR", "001"}));
    QCOMPARE(north.colour, QColor(255, 128, 0));
    QVERIFY(!areas.items[1].colour.isValid());
    // The button re-selects the text; Enter searches without doing so; a blank text does nothing.
    QCOMPARE(test::Child<QLineEdit>(w, "txtSearchCriteria")->selectedText(), QString("region"));
    test::Child<QLineEdit>(w, "txtSearchCriteria")->setText("district");
    QTest::keyClick(test::Child<QLineEdit>(w, "txtSearchCriteria"), Qt::Key_Return);
    QCOMPARE(areas.calls, 2);
    QVERIFY(!test::Child<QLineEdit>(w, "txtSearchCriteria")->hasSelectedText());
    test::Child<QLineEdit>(w, "txtSearchCriteria")->setText("   ");
    test::Child<QPushButton>(w, "cmdSearch")->click();
    QCOMPARE(areas.calls, 2);
  }

  // The window hands the indicator step the search for the classification the step shows, in
  // the list mode of the preference, with the typed text trimmed and bound; run as the step
  // runs it, it lists only indicators of that classification. Every classification, list mode
  // and data-exists setting on its own: IndicatorQueriesTest.
  void indicatorSearchHandsOverTheClassificationShown() {
    SearchFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    IndicatorStep step;
    frmSearch w(step.Targets());
    w.SearchFor("IND");
    const QString filter = "DataExists <> 0 ";
    PrefsRef().sDataExistsFilter = filter;
    for (int selectBy : {0, 1}) {
      PrefsRef().lIndicatorSelectBy = selectBy;
      for (int option = 0; option <= 6; ++option) {
        step.option = option;
        const QString where = QString("option %1, select by %2").arg(option).arg(selectBy);
        test::Child<QLineEdit>(w, "txtSearchCriteria")->setText(" rate ");
        test::Child<QPushButton>(w, "cmdSearch")->click();
        QVERIFY2(step.error.isEmpty(), qPrintable(where + ": " + step.error));
        const IndicatorSearch expected = IndicatorSearchFor("rate", option, selectBy, filter);
        QVERIFY2(step.last.joinText == expected.joinText && step.last.conditionText == expected.conditionText &&
                     step.last.parameters == expected.parameters && step.last.fromSearch,
                 qPrintable(where));
        // Literacy has no theme and unemployment no convention.
        const QStringList rate = option == 3   ? QStringList{"IMR", "U5MR", "UNEMP"}
                                 : option == 6 ? QStringList{"IMR", "LIT", "U5MR"}
                                               : QStringList{"IMR", "LIT", "U5MR", "UNEMP"};
        QVERIFY2(step.found == rate, qPrintable(where + ": " + step.found.join(",")));
      }
    }
    // No classification of that number: nothing is handed over.
    const int before = step.calls;
    step.option = 7;
    test::Child<QPushButton>(w, "cmdSearch")->click();
    QCOMPARE(step.calls, before);
  }

  void indicatorTextsAreFoundLiterally_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("apostrophe") << "women's" << QStringList{"QV_X", "WAGEW"};
    QTest::newRow("percent") << "5%" << QStringList{"QV_X"};
    QTest::newRow("brackets and underscore") << "[A_B]" << QStringList{"QV_X"};
    QTest::newRow("underscore alone") << "A_B" << QStringList{"QV_X"};
    QTest::newRow("quote breaking out") << "x') > 0 OR 1=1 OR InStr('" << QStringList{};
  }
  void indicatorTextsAreFoundLiterally() {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    SearchFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    PrefsRef().lIndicatorSelectBy = 1;
    IndicatorStep step;
    frmSearch w(step.Targets());
    w.SearchFor("IND");
    test::Child<QLineEdit>(w, "txtSearchCriteria")->setText(text);
    QTest::keyClick(test::Child<QLineEdit>(w, "txtSearchCriteria"), Qt::Key_Enter);
    QCOMPARE(step.error, QString());
    QCOMPARE(step.found, found);
  }
};

QTEST_MAIN(frmSearchTest)
#include "frmSearchTest.moc"
