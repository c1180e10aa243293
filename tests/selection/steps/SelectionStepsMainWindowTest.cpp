// The three selection steps inside the real main window, as a user meets them: a selection left
// by a run that ended abruptly is shown by every step; the step buttons, Alt+D and the system
// clipboard; failures of writes and auto selections told in a box; a damaged database told in
// words in every step; names in the user's language order; the current option readable; the
// details window's names as they stand.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "selection/StepControls.h"
#include "selection/areas/frmAreas.h"
#include "selection/areas/frmShowDetails.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/indicators/frmIndicators.h"
#include "selection/time/frmTime.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/DamageDatabase.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/MainWindowSuite.h"
#include "support/StateReset.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "dataview/DataViewControls.h"

using namespace qv;
using namespace qv::test;

namespace {

frmIndicators* Indicators(frmMain& w) { return qobject_cast<frmIndicators*>(w.LoadedChild("frmIndicators")); }
frmTime* Time(frmMain& w) { return qobject_cast<frmTime*>(w.LoadedChild("frmTime")); }
areas::frmAreas* Areas(frmMain& w) { return qobject_cast<areas::frmAreas*>(w.LoadedChild("frmAreas")); }

int Rows(const QString& sql) { return cnQuorSel().Scalar(sql).toInt(); }

QStringList Texts(const ui::KeyedListView* list) {
  QStringList out;
  for (int i = 1; i <= list->Items().Count(); ++i) out << list->Items().Text(i);
  return out;
}

// The shared question answered with OK as it is prepared.
void AnswerAutoSelect(responder::ScopedResponder& r) {
  r.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
    cmdOK(*static_cast<frmAutoSelect*>(d))->click();
    return {};
  });
}

// Double-clicks row `row` (from 0) of a list as the user does.
void DoubleClickRow(ui::KeyedListView* list, int row) {
  const QRect rect = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Clicks a tree node as the user does, its parents opened first.
bool ClickNode(ui::KeyedTreeView* tree, const QString& key) {
  const QModelIndex index = tree->Nodes().IndexOf(key);
  if (!index.isValid()) return false;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) tree->expand(p);
  tree->scrollTo(index);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
  return tree->SelectedNode() == key;
}

// The top-level node texts of a tree, in the order shown.
QStringList TopTexts(ui::KeyedTreeView* tree, const QString& rootKey) {
  QStringList out;
  const QModelIndex root = tree->Nodes().IndexOf(rootKey);
  for (int i = 0; i < tree->model()->rowCount(root); ++i) out << tree->model()->index(i, 0, root).data().toString();
  return out;
}

// Whether the drawn widget shows text readable on its background: some of its pixels stand far
// from the background's lightness (black text on dark blue does not).
bool DrawnTextReadable(QWidget* w) {
  const QImage image = w->grab().toImage();
  const QColor back = w->palette().color(QPalette::Window);
  int far = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (std::abs(image.pixelColor(x, y).lightness() - back.lightness()) > 120) ++far;
  return far > 10;
}

}  // namespace

class SelectionStepsMainWindowTest : public qv::test::QtMainWindowTest {
  Q_OBJECT

 private slots:
  void init() {
    QtMainWindowTest::init();
    SetQuorSelConnection(nullptr);
  }
  void cleanup() {
    frmAutoSelect::Unload();
    SetQuorSelConnection(nullptr);
    QtMainWindowTest::cleanup();
  }

  // A run chooses in all three steps and ends without closing (killed): the next run does not
  // reopen a recorded database, yet every step shows what its table holds, and choosing again
  // keeps table and list together.
  void everyStepShowsItsTableAfterARunThatEndedAbruptly() {
    responder::ScopedResponder r;
    {
      auto w = StartMainWindow(*app_);
      QVERIFY(OpenIndicatorsFromHome());
      PrefsRef().bShowAutoSelectForm = true;
      cmdAllFilter(*Indicators(*w))->click();
      QTest::mouseClick(test::StepButton(*w, 1), Qt::LeftButton);
      AnswerAutoSelect(r);
      cmdAllFilter(*Time(*w))->click();
      QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
      AnswerAutoSelect(r);
      cmdAllFilter(*Areas(*w))->click();
      QVERIFY(Rows("SELECT COUNT(*) FROM _SelIUSNId") > 0);
      QVERIFY(Rows("SELECT COUNT(*) FROM _SelTimePeriod") > 1);
      QVERIFY(Rows("SELECT COUNT(*) FROM _SelArea") > 1);
      w.reset();  // no exit question, no preferences written: the run just ends
    }
    ResetApp();
    SetQuorSelConnection(nullptr);
    r.Queue("*", "OK");
    auto w = StartMainWindow(*app_);
    QVERIFY(!App().bDatabaseOpened);
    QVERIFY(OpenIndicatorsFromHome());
    QCOMPARE(lstSelected(*Indicators(*w))->Items().Count(),
             Rows("SELECT COUNT(DISTINCT IndicatorGId) FROM _SelIUSNId"));
    QTest::mouseClick(test::StepButton(*w, 1), Qt::LeftButton);
    frmTime* time = Time(*w);
    QCOMPARE(lstSelected(*time)->Items().Count(), Rows("SELECT COUNT(*) FROM _SelTimePeriod"));
    // Choosing again keeps the table and the list together: a period already chosen is not
    // written twice.
    for (int row = 0; row < lstAvailable(*time)->Items().Count(); ++row) DoubleClickRow(lstAvailable(*time), row);
    QCOMPARE(Rows("SELECT COUNT(DISTINCT TimePeriodNId) FROM _SelTimePeriod"),
             Rows("SELECT COUNT(*) FROM _SelTimePeriod"));
    QCOMPARE(lstSelected(*time)->Items().Count(), Rows("SELECT COUNT(*) FROM _SelTimePeriod"));
    QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
    areas::frmAreas* area = Areas(*w);
    QCOMPARE(lstSelected1(*area)->Items().Count(), Rows("SELECT COUNT(*) FROM _SelArea"));
    QVERIFY(lstSelected1(*area)->Items().Count() > 1);
    ExitMainWindow(w, r);
  }

  // Whatever way a step is reached its button shows pressed; Alt+D from the area step's tree
  // and lists goes to the address box; keys in a tree leave the system clipboard alone.
  void stepButtonsAltDAndTheClipboard() {
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    auto w = StartMainWindow(*app_);
    QVERIFY(OpenIndicatorsFromHome());
    QTest::mouseClick(test::StepButton(*w, 1), Qt::LeftButton);
    QTest::mouseClick(test::StepButton(*w, 0), Qt::LeftButton);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    QCOMPARE(test::StepButton(*w, 0)->property("picture").toString(), QString("[en]_ButtonIndicatorsDn.jpg"));
    QCOMPARE(test::StepButton(*w, 1)->property("picture").toString(), QString("[en]_ButtonYears.jpg"));

    QApplication::clipboard()->setText("copied elsewhere");
    ui::KeyedTreeView* sectors = TV_IND(*Indicators(*w));
    sectors->setFocus();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_C, Qt::Key_Right}) QTest::keyClick(sectors, key);
    QCOMPARE(QApplication::clipboard()->text(), QString("copied elsewhere"));

    QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
    areas::frmAreas* area = Areas(*w);
    QCOMPARE(test::StepButton(*w, 2)->property("picture").toString(), QString("[en]_ButtonAreasDn.jpg"));
    for (QWidget* target :
         std::initializer_list<QWidget*>{TV_Areas(*area), lstAvailable1(*area), lstSelected1(*area)}) {
      test::AddressBox(*w)->lineEdit()->deselect();
      target->setFocus();
      QTest::keyClick(target, Qt::Key_D, Qt::AltModifier);
      QVERIFY2(test::AddressBox(*w)->lineEdit()->hasSelectedText(), qPrintable(target->objectName()));
      QCOMPARE(test::AddressBox(*w)->lineEdit()->selectedText(), test::AddressBox(*w)->currentText());
    }
    TV_Areas(*area)->setFocus();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_C, Qt::Key_Up}) QTest::keyClick(TV_Areas(*area), key);
    QCOMPARE(QApplication::clipboard()->text(), QString("copied elsewhere"));
    ExitMainWindow(w, r);
  }

  // A change of the selection that the table refuses, and an auto selection that fails, are
  // told in a box in the indicator and area steps; the lists stay as the tables are.
  void failedWritesAreToldInABox() {
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(OpenIndicatorsFromHome());
    {
      auto cn = sql::Connection::Open(SelectionDatabasePath());
      QVERIFY(cn->ExecuteScript(
          "CREATE TRIGGER refuse_ius BEFORE INSERT ON _SelIUSNId BEGIN SELECT RAISE(ABORT, 'refused'); END;"
          "CREATE TRIGGER refuse_area BEFORE INSERT ON _SelArea BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    }
    frmIndicators* ind = Indicators(*w);
    QVERIFY(ClickNode(TV_IND(*ind), TV_IND(*ind)->Nodes().KeyAt(2)));
    QVERIFY(lstAvailable(*ind)->Items().Count() > 0);
    // Each box tells in words that the change did not land; the procedure stays in the record.
    const QString notChanged = "SELECTION NOT CHANGED";
    r.Queue(notChanged, "OK");
    DoubleClickRow(lstAvailable(*ind), 0);
    QCOMPARE(LastError().procedure, QString("lstAvailable_DblClick"));
    r.Queue(notChanged, "OK");
    cmdAllFilter(*ind)->click();
    QCOMPARE(LastError().procedure, QString("cmdAllFilter_Click"));
    QCOMPARE(r.ShownKeys(), (QStringList{notChanged, notChanged}));
    QCOMPARE(lstSelected(*ind)->Items().Count(), 0);

    QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
    areas::frmAreas* area = Areas(*w);
    r.Queue(notChanged, "OK");
    DoubleClickRow(lstAvailable1(*area), 0);
    QCOMPARE(LastError().procedure, QString("AddAreasToSelection"));
    r.Queue(notChanged, "OK");
    cmdAllFilter(*area)->click();
    QCOMPARE(LastError().procedure, QString("cmdAllFilter_Click"));
    QCOMPARE(r.ShownKeys().mid(2), (QStringList{notChanged, notChanged}));
    QCOMPARE(lstSelected1(*area)->Items().Count(), 0);
    QCOMPARE(r.Unanswered(), QStringList());
    r.Queue("*", "OK");
    ExitMainWindow(w, r);
  }

  // A change of the selection that fails for want of its table (renamed away under the running
  // program) is told in a box in the interface language, in words from the language database,
  // never by the engine's number; the number and the procedure stay in the record.
  void aFailedChangeIsToldInWords_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("column");
    QTest::newRow("English") << "English [en]" << "English en";
    QTest::newRow("French") << "French [fr]" << "French fr";
  }
  void aFailedChangeIsToldInWords() {
    QFETCH(QString, language);
    QFETCH(QString, column);
    QVERIFY(UseInterfaceLanguage(*app_, language));
    QString words;
    {
      auto lang = sql::Connection::Open(app_->languageDir() + "/QV_" + language + ".mdb");
      QVERIFY(lang);
      words = lang->Scalar(QString("SELECT \"%1\" FROM Strings WHERE VariableName = 'SELECTION NOT CHANGED'").arg(column))
                  .toString();
    }
    QVERIFY(!words.isEmpty());
    responder::ScopedResponder r;
    auto w = StartMainWindow(*app_);
    QVERIFY(OpenIndicatorsFromHome());
    frmIndicators* ind = Indicators(*w);
    QVERIFY(ClickNode(TV_IND(*ind), TV_IND(*ind)->Nodes().KeyAt(2)));
    QVERIFY(lstAvailable(*ind)->Items().Count() > 0);
    {
      auto cn = sql::Connection::Open(SelectionDatabasePath());
      QVERIFY(cn->ExecuteScript("ALTER TABLE _SelIUSNId RENAME TO _SelIUSNId_gone;"));
    }
    const qsizetype before = r.Shown().size();
    r.Queue("*", "OK");
    DoubleClickRow(lstAvailable(*ind), 0);
    const QList<responder::Request> shown = r.Shown().mid(before);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, words);
    const ErrorRecord failed = LastError();
    QCOMPARE(failed.procedure, QString("lstAvailable_DblClick"));
    QVERIFY(failed.code != 0);
    QVERIFY2(!shown[0].text.contains(QString::number(failed.code)), qPrintable(shown[0].text));
    QCOMPARE(lstSelected(*ind)->Items().Count(), 0);
    {
      auto cn = sql::Connection::Open(SelectionDatabasePath());
      QVERIFY(cn->ExecuteScript("ALTER TABLE _SelIUSNId_gone RENAME TO _SelIUSNId;"));
    }
    ExitMainWindow(w, r);
  }

  // "Select all with data" in the area step while the indicators listed have no rows in
  // _SelIUSNId: the user is told why, and the chosen areas stay.
  void autoSelectionWithoutIndicatorRowsSaysWhy() {
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    auto w = StartMainWindow(*app_);
    PrefsRef().lDataExistsMode = 1;
    PrefsRef().sDataExistsFilter.clear();
    QVERIFY(OpenIndicatorsFromHome());
    frmAutoSelect::SetIndicatorListCount([] { return 1; });
    QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
    areas::frmAreas* area = Areas(*w);
    DoubleClickRow(lstAvailable1(*area), 0);
    QCOMPARE(lstSelected1(*area)->Items().Count(), 1);
    PrefsRef().bShowAutoSelectForm = false;
    r.Queue("AUTO SELECT NO INDICATOR", "OK");
    cmdAllFilter(*area)->click();
    QVERIFY(r.ShownKeys().contains("AUTO SELECT NO INDICATOR"));
    QCOMPARE(lstSelected1(*area)->Items().Count(), 1);
    QCOMPARE(Rows("SELECT COUNT(*) FROM _SelArea"), 1);
    frmAutoSelect::SetIndicatorListCount({});
    ExitMainWindow(w, r);
  }

  // A database with damaged pages: each step says so in words, never with the engine's error.
  void aDamagedDatabaseIsToldInEveryStep() {
    QVERIFY(qv::test::DamageTables(app_->sampleDatabase(), {"SectorLabel1_en", "TimePeriod", "Area_en"}));
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    const auto shownSince = [&](int from) { return r.ShownKeys().mid(from); };
    const int first = r.ShownKeys().size();
    int from = first;
    // The indicator step is made while the program starts, its trees read then.
    auto w = StartMainWindow(*app_);
    QVERIFY(App().bDatabaseReady);
    QVERIFY(OpenIndicatorsFromHome());
    QTest::qWait(50);  // the other trees are read on the next turn of the event loop
    QVERIFY2(shownSince(from).contains("DATABASE DAMAGED"), qPrintable(shownSince(from).join(',')));
    for (int step : {1, 2}) {
      from = r.ShownKeys().size();
      QTest::mouseClick(test::StepButton(*w, step), Qt::LeftButton);
      QTest::qWait(50);
      QVERIFY2(shownSince(from).contains("DATABASE DAMAGED"), qPrintable(shownSince(from).join(',')));
    }
    // Every box said the same, in words: the engine's own error never reaches one.
    const QStringList shown = shownSince(first);
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>{"DATABASE DAMAGED"});
    ExitMainWindow(w, r);
  }

  // Names sort as the user's language does: the accented name among the others, not after
  // them, in the region tree and the area lists; the current option of the area step, the
  // framework diagram and the data view is drawn readable on its dark colour.
  void namesInLanguageOrderAndReadableOptions() {
    {
      auto cn = sql::Connection::Open(app_->sampleDatabase());
      QVERIFY(cn->ExecuteScript(
          "UPDATE Area_en SET AreaName = 'Czechia' WHERE AreaID = '001';"
          "UPDATE Area_en SET AreaName = 'Côte d''Ivoire' WHERE AreaID = '002';"
          "UPDATE Area_en SET AreaName = 'Port & Avel' WHERE AreaID = '001002';"));
    }
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    auto w = StartMainWindow(*app_);
    SettingsRef().vAppSelBackColor = {"0", "51", "153"};
    QVERIFY(OpenIndicatorsFromHome());
    frmIndicators* ind = Indicators(*w);
    QTest::mouseClick(lblIndicatorOptions(*ind)[2], Qt::LeftButton);
    QTest::mouseClick(CF_Labels(*TV_CF(*ind))[0], Qt::LeftButton);
    QVERIFY(DrawnTextReadable(CF_Shapes(*TV_CF(*ind))[0]));

    QTest::mouseClick(test::StepButton(*w, 2), Qt::LeftButton);
    areas::frmAreas* area = Areas(*w);
    const QStringList regions = TopTexts(TV_Areas(*area), "___");
    QVERIFY2(regions.indexOf("Côte d'Ivoire") < regions.indexOf("Czechia"), qPrintable(regions.join(',')));
    QVERIFY(Texts(lstAvailable1(*area)).indexOf("Côte d'Ivoire") < Texts(lstAvailable1(*area)).indexOf("Czechia"));
    QVERIFY(DrawnTextReadable(lblAreaOptions(*area)[0]));

    // The details of a chosen area show its name as it stands.
    QVERIFY(ClickNode(TV_Areas(*area), "A001"));
    const int row = Texts(lstAvailable1(*area)).indexOf("Port & Avel");
    QVERIFY(row >= 0);
    DoubleClickRow(lstAvailable1(*area), row);
    QStringList names;
    r.QueueAction("frmShowDetails", [&](QWidget* dialog) -> QVariant {
      for (QLabel* l : lblAreaNames(*static_cast<areas::frmShowDetails*>(dialog))) names << l->text().trimmed();
      return {};
    });
    lstSelected1(*area)->setCurrentIndex(lstSelected1(*area)->model()->index(0, 0));
    w->PopupEntries("mnu_popup_ind_sel_Options")[5]->trigger();
    QCOMPARE(names.value(1), QString("Port & Avel"));

    // The data view's current option.
    AnswerAutoSelect(r);
    cmdAllFilter(*Indicators(*w))->click();
    QTest::mouseClick(test::StepButton(*w, 1), Qt::LeftButton);
    AnswerAutoSelect(r);
    cmdAllFilter(*Time(*w))->click();
    QTest::mouseClick(test::StepButton(*w, 3), Qt::LeftButton);
    auto* data = qobject_cast<frmData*>(w->LoadedChild("frmData"));
    QVERIFY(data);
    QLabel* current = nullptr;
    for (int i = 0; i < 9; ++i)
      if (QLabel* l = qv::DataOptionOf(*data, i); l && l->isVisible() && l->palette().color(QPalette::Window) == QColor(0, 51, 153)) current = l;
    QVERIFY(current);
    QVERIFY(DrawnTextReadable(current));
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(SelectionStepsMainWindowTest)
#include "SelectionStepsMainWindowTest.moc"
