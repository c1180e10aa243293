// The data view's option lists and what they change, driven through the window on the sample
// database: the source, unit and subgroup lists; including and excluding series across pages
// (the selection table's flags and the grid after the View page); the most-recent filter with
// and without excluded sources; sorts by re-query; the sort page; the list popups; the
// calculation and presentation choices with and without a wizard registered.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/SelectionProbe.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "support/StateReset.h"
#include "gallery/GalleryWindow.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "support/UnbindWizards.h"
#include "support/FailureLog.h"
#include "DataViewFixture.h"
#include "DataViewControls.h"
#include "HeldStoppedRead.h"

using namespace qv;
using namespace qv::test;

namespace {

// The excluded IUS-source pairs of _SelIUSNId, "ius:source", sorted.
QStringList ExcludedPairs() {
  QStringList pairs = DataViewFixture::Rows(
      "SELECT IUSNId || ':' || SourceNId FROM _SelIUSNId WHERE Deleted <> 0 ORDER BY IUSNId, SourceNId");
  return pairs;
}

// The grid's rows as "ius:source:period:areaNId" is not shown; the grid shows texts, so the
// rows are identified by their RowNId (hidden column 11) and compared with Data.
QSet<QString> GridRowIds(frmData& w) {
  QSet<QString> ids;
  const ui::DataGridModel& g = DataGridOf(w)->Grid();
  for (int r = 1; r <= g.MaxRows(); ++r) ids.insert(g.Text(dataview::colRowNID, r));
  return ids;
}

QSet<QString> DataRowIds(const QString& sql) {
  const QStringList rows = DataViewFixture::Rows(sql);
  return QSet<QString>(rows.begin(), rows.end());
}

// The included rows of the selection, as the grid must show them.
QSet<QString> IncludedRowIds() {
  return DataRowIds(
      "SELECT D.RowNId FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
      "JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId "
      "WHERE IUS.Deleted = 0");
}

// Opens option page `index` as a click on its label does.
void ShowPage(frmData& w, int index) {
  QTest::mouseClick(DataOptionOf(w, index), Qt::LeftButton);
}

// Excludes (Delete key in the selected list) or includes (Enter in the available list) the item
// `key` of the page on show.
void Move(frmData& w, int list, const QString& key, bool include) {
  ui::KeyedListView* view =
      include ? AvailableListOf(w, list) : SelectedListOf(w, list);
  const int at = view->Items().IndexOf(key);
  QVERIFY2(at > 0, qPrintable(key));
  view->ClearHighlight();
  view->SetSelectedItem(at);
  view->SetHighlighted(at, true);
  view->setFocus();
  QTest::keyClick(view, include ? Qt::Key_Return : Qt::Key_Delete);
}

struct Window {
  DataViewFixture f;
  frmData w;
  explicit Window(const QString& ius, const QString& areas = "1 = 1", const QString& periods = "1 = 1",
                  const QString& patch = QString(), const QString& database = "Sample.mdb")
      : f(patch, database) {
    [&] {
      QVERIFY2(f.ok(), qPrintable(f.fx.lastError));
      QVERIFY2(f.Select(ius, areas, periods), qPrintable(f.lastError));
    }();
    w.resize(1000, 600);
    w.show();
    [&] {
      QVERIFY(w.MakeQryForTheGrid());
    }();
  }
};

}  // namespace

class frmDataListsTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void init() {
    QtStateTest::init();
    BindSelectionProbe({});
    qv::test::UnbindWizards();
    BindGalleryWindow({});
  }

  // Each page lists the combinations with data, both lists alike; a recommended source is
  // tagged on the available side only. An indicator whose identifier is blank (IMR's here,
  // which then sorts before every other) is left off the pages keyed by it, and only it.
  void theListsHoldEveryCombinationWithData() {
    Window v("IUS.IUSNId IN (1, 2, 3, 4, 44)", "1 = 1", "1 = 1",  // 44 has no data at all
             "UPDATE Indicator_en SET IndicatorGId = ' ' WHERE IndicatorGId = 'IMR';"
             "UPDATE Indicator_fr SET IndicatorGId = ' ' WHERE IndicatorGId = 'IMR';"
             "UPDATE Indicator_Unit_Subpop SET IndicatorGId = ' ' WHERE IndicatorGId = 'IMR';");
    QCOMPARE(DataViewFixture::Rows("SELECT count(*) FROM _SelIUSNId WHERE IUSNId = 4 AND IndicatorGId = ' '"),
             QStringList{"2"});
    // An empty page would keep the user on it with a box: none shows.
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    PrefsRef().bShowGlobalColor = true;
    PrefsRef().lGlobalColor = 255;
    ShowPage(v.w, 2);
    ShowPage(v.w, 3);
    ShowPage(v.w, 4);
    struct Expected {
      int list;
      QStringList keys;
    };
    const Expected expected[] = {
        {0, {"IS_1_1", "IS_1_4", "IS_2_1", "IS_2_4", "IS_3_1", "IS_3_4", "IS_4_1", "IS_4_4"}},
        {1, {"IU_U5MR_RATE1000"}},
        {2, {"IS_U5MR_-TOTAL", "IS_U5MR_FEMALE", "IS_U5MR_MALE"}},
    };
    for (const Expected& e : expected) {
      for (auto* list : {AvailableListOf(v.w, e.list), SelectedListOf(v.w, e.list)}) {
        QStringList keys = list->Items().Keys();
        keys.sort();
        QCOMPARE(keys, e.keys);
      }
    }
    const ui::KeyedListModel& src = AvailableListOf(v.w, 0)->Items();
    for (int i = 1; i <= src.Count(); ++i) {
      const bool recommended = src.Key(i).endsWith("_1");
      QCOMPARE(src.Tag(i), recommended ? QString("REC") : QString());
      QCOMPARE(src.CellIcon(i, 3), recommended ? 5 : 4);
      const int s = SelectedListOf(v.w, 0)->Items().IndexOf(src.Key(i));
      QVERIFY(SelectedListOf(v.w, 0)->Items().Tag(s).isEmpty());
    }
    // The subgroup "-TOTAL" is global: only its own column takes the colour.
    const ui::KeyedListModel& sub = AvailableListOf(v.w, 2)->Items();
    const int total = sub.IndexOf("IS_U5MR_-TOTAL");
    QCOMPARE(sub.ForeColor(total, 1), 255);
    QVERIFY(sub.ForeColor(total, 0) != 255);
    QVERIFY(sub.ForeColor(sub.IndexOf("IS_U5MR_MALE"), 1) != 255);
    QCOMPARE(r.ShownKeys(), QStringList());
  }

  // On Uneven, whose indicator with a blank identifier sorts before every other, each list page
  // is read on the worker beside the window: the window's timers run, the lists wait disabled,
  // and Esc hands the page back at once, while the statement still runs, with its lists as they
  // were and no box; the user may leave the page, and its next showing lists every combination
  // with data, the blank indicator's left off the pages keyed by the indicator, as plain SQL
  // finds them.
  void eachListPageIsReadBesideTheWindowAndEscStopsIt_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("expected");  // the keys of the items
    const QString from =
        " FROM _SelIUSNId IUS JOIN Data D ON D.IUSNId = IUS.IUSNId AND D.SourceNId = IUS.SourceNId"
        " JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId";
    const QString named = " WHERE trim(IUS.IndicatorGId) <> ''";
    QTest::newRow("sources") << 2 << "SELECT DISTINCT 'IS_' || IUS.IUSNId || '_' || IUS.SourceNId" + from;
    QTest::newRow("units") << 3 << "SELECT DISTINCT 'IU_' || IUS.IndicatorGId || '_' || IUS.UnitGId" + from + named;
    QTest::newRow("subgroups") << 4 << "SELECT DISTINCT 'IS_' || IUS.IndicatorGId || '_' || IUS.SubpopGId" + from + named;
  }
  void eachListPageIsReadBesideTheWindowAndEscStopsIt() {
    QFETCH(int, page);
    QFETCH(QString, expected);
    const int k = page - 2;
    Window v("1 = 1", "1 = 1", "1 = 1", QString(), "Uneven.mdb");
    // The blank indicator's values are in the selection.
    QCOMPARE(DataViewFixture::Rows("SELECT count(*) FROM _SelIUSNId IUS JOIN Data D ON D.IUSNId = IUS.IUSNId AND "
                                   "D.SourceNId = IUS.SourceNId WHERE IUS.IndicatorGId = ''"),
             QStringList{"4"});
    QStringList want = DataViewFixture::Rows(expected);
    want.sort();
    QVERIFY(want.size() > 3);
    const auto keys = [&v, k] {
      QStringList both;
      for (ui::KeyedListView* list : {AvailableListOf(v.w, k), SelectedListOf(v.w, k)}) {
        QStringList listed = list->Items().Keys();
        listed.sort();
        both << listed.join(' ');
      }
      return both;
    };
    const QStringList before = keys();
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    v.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v.w));
    {
      HeldStoppedRead held;
      QVERIFY(held.ok());
      held.Arm();
      int turns = 0;
      QTimer tick;
      connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
      tick.start(0);
      ShowPage(v.w, page);
      QVERIFY(v.w.Working());
      QVERIFY(!AvailableListOf(v.w, k)->isEnabled());
      held.WaitUntilHeld();
      while (turns < 10) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QVERIFY(v.w.Working());
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused && v.w.isAncestorOf(focused));
      QTest::keyClick(focused, Qt::Key_Escape);
      // At once: the statement is still held.
      QVERIFY(!held.Released());
      QVERIFY(!v.w.Working());
      QVERIFY(AvailableListOf(v.w, k)->isEnabled());
      QCOMPARE(keys(), before);
      held.Release();
      while (QuorSelReads().Abandoned()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCOMPARE(keys(), before);
    ShowPage(v.w, 0);
    QCOMPARE(v.w.CurrentDataOption(), 0);
    ShowPage(v.w, page);
    QCOMPARE(keys(), (QStringList{want.join(' '), want.join(' ')}));
    QCOMPARE(r.ShownKeys(), QStringList());
  }

  // Steps "page sign key", each followed by the pairs excluded afterwards; after the last step
  // the View page shows exactly the included rows. Each page keeps its exclusions apart: a row
  // stays out while any page that excluded it has not included it again ("Clear All" lists no
  // row, so any later inclusion brings back the rows it covers); a list page whose selected
  // list is empty cannot be left while the grid has rows (its label presses say so).
  void includingAndExcludingAcrossPages_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("excluded");  // after each step, pairs joined by " "
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("a subgroup out stays out when its unit goes out and comes back")
        << QStringList{"2 - IS_U5MR_FEMALE", "1 - IU_U5MR_RATE1000", "1 + IU_U5MR_RATE1000"}
        << QStringList{"2:1 2:4", "1:1 1:4 2:1 2:4 3:1 3:4", "2:1 2:4"} << QStringList{"028"};
    QTest::newRow("including on one page leaves out what another page excluded")
        << QStringList{"0 - IS_1_4", "2 - IS_U5MR_FEMALE", "0 + IS_2_1", "2 + IS_U5MR_FEMALE"}
        << QStringList{"1:4", "1:4 2:1 2:4", "1:4 2:1 2:4", "1:4"} << QStringList{};
    QTest::newRow("a subgroup out, one of its sources back, then the subgroup")
        << QStringList{"0 - IS_1_4", "2 - IS_U5MR_-TOTAL", "0 + IS_1_4", "2 + IS_U5MR_-TOTAL"}
        << QStringList{"1:4", "1:1 1:4", "1:1 1:4", ""} << QStringList{};
    QTest::newRow("after clear all only the included item comes back")
        << QStringList{"0 clear", "0 + IS_2_4"} << QStringList{"1:1 1:4 2:1 2:4 3:1 3:4", "1:1 1:4 2:1 3:1 3:4"}
        << QStringList{"027"};
    QTest::newRow("clear all, then a unit out and back")
        << QStringList{"0 clear", "0 + IS_1_1", "1 - IU_U5MR_RATE1000", "1 + IU_U5MR_RATE1000"}
        << QStringList{"1:1 1:4 2:1 2:4 3:1 3:4", "1:4 2:1 2:4 3:1 3:4", "1:1 1:4 2:1 2:4 3:1 3:4", ""}
        << QStringList{"027", "028"};
    QTest::newRow("a source out and one back by the recommended command")
        << QStringList{"0 - IS_1_1", "0 - IS_2_4", "0 recommended"} << QStringList{"1:1", "1:1 2:4", "2:4"}
        << QStringList{};
  }
  void includingAndExcludingAcrossPages() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, excluded);
    QFETCH(QStringList, messages);
    Window v("IUS.IUSNId IN (1, 2, 3)");
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    for (int i = 0; i < steps.size(); ++i) {
      const QStringList p = steps[i].split(' ');
      const int page = p[0].toInt();
      ShowPage(v.w, page + 2);
      QCOMPARE(v.w.CurrentOptionList(), page);
      if (p[1] == "clear") {
        v.w.Lst_SEL_PopUpMenuOptions(0);
        QCOMPARE(SelectedListOf(v.w, page)->Items().Count(), 0);
      } else if (p[1] == "recommended") {
        v.w.Lst_AVL_PopUpDataSourceOptions(2);
      } else {
        Move(v.w, page, p[2], p[1] == "+");
      }
      QVERIFY(v.w.RequeryPending());
      QCOMPARE(ExcludedPairs().join(' '), excluded[i]);
    }
    ShowPage(v.w, 0);
    QCOMPARE(v.w.CurrentDataOption(), 0);
    QVERIFY(!v.w.RequeryPending());
    QCOMPARE(answers.ShownKeys(), messages);
    QCOMPARE(GridRowIds(v.w), IncludedRowIds());
  }

  // Each page's selected list shows what that page has not excluded: an exclusion on one page
  // leaves the other pages' lists as they are, and an item a page included again stays in its
  // list while another page keeps its rows out.
  void eachPageListsItsOwnChoice() {
    Window v("IUS.IUSNId IN (1, 2, 3)");
    auto selected = [&v](int list) {
      QStringList keys = SelectedListOf(v.w, list)->Items().Keys();
      keys.sort();
      return keys.join(' ');
    };
    ShowPage(v.w, 2);
    ShowPage(v.w, 3);
    ShowPage(v.w, 4);
    Move(v.w, 2, "IS_U5MR_FEMALE", false);
    ShowPage(v.w, 2);
    QCOMPARE(selected(0), QString("IS_1_1 IS_1_4 IS_2_1 IS_2_4 IS_3_1 IS_3_4"));
    Move(v.w, 0, "IS_1_1", false);
    Move(v.w, 0, "IS_1_4", false);
    ShowPage(v.w, 4);
    QCOMPARE(selected(2), QString("IS_U5MR_-TOTAL IS_U5MR_MALE"));
    ShowPage(v.w, 3);
    QCOMPARE(selected(1), QString("IU_U5MR_RATE1000"));
    ShowPage(v.w, 2);
    Move(v.w, 0, "IS_1_1", true);
    QCOMPARE(selected(0), QString("IS_1_1 IS_2_1 IS_2_4 IS_3_1 IS_3_4"));
    QCOMPARE(ExcludedPairs().join(' '), QString("1:4 2:1 2:4"));
  }

  // A command over many items that meets a failing database is told in one box, in the words
  // of the interface language: each item's failure is recorded with the message's key and
  // logged, the first shown, the others not shown again. A list that cannot be filled (its
  // table lacks a column it lists) is told the same way.
  void aFailingCommandIsToldOnceForAllItsItems_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("words");
    const QString changedEn =
        "Your choice could not be kept in the selection: the data view may not show the items as you included or "
        "excluded them. Please close the data view and open it again.";
    const QString changedFr =
        "Votre choix n'a pas pu être gardé dans la sélection\u00a0: la vue des données peut ne pas montrer les éléments "
        "tels que vous les avez inclus ou exclus. Veuillez fermer la vue des données et l'ouvrir de nouveau.";
    const QString filledEn =
        "The lists of this page could not be filled from the database. Please close the data view and open it again.";
    const QString filledFr =
        "Les listes de cette page n'ont pas pu être remplies à partir de la base de données. Veuillez fermer la vue "
        "des données et l'ouvrir de nouveau.";
    const struct {
      const char* row;
      const char* command;
      const char* procedure;
      const char* key;
      QString en, fr;
    } cases[] = {
        {"exclude the highlighted", "exclude", "RemoveIndicatorFromSel", "DATA LIST NOT CHANGED", changedEn, changedFr},
        {"include all", "include", "AddIndicatorToSel", "DATA LIST NOT CHANGED", changedEn, changedFr},
        {"fill the sources", "fill", "LoadDataInto_SOURCES_UNIT_SUBPOPS", "DATA LIST NOT FILLED", filledEn, filledFr},
    };
    for (const auto& c : cases) {
      QTest::newRow(qPrintable(QString("%1, English").arg(c.row)))
          << c.command << c.procedure << "English [en]" << c.key << c.en;
      QTest::newRow(qPrintable(QString("%1, French").arg(c.row)))
          << c.command << c.procedure << "French [fr]" << c.key << c.fr;
    }
  }
  void aFailingCommandIsToldOnceForAllItsItems() {
    QFETCH(QString, command);
    QFETCH(QString, procedure);
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QString, words);
    Window v("IUS.IUSNId IN (1, 2, 3)");
    App().sLanguageCode = language;
    ReadTranslateFile();
    const test::FailureLog failures;
    const QStringList& log = failures.Lines();
    responder::ScopedResponder answers;
    int items = 1;
    if (command == "fill") {
      QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelIUSNId RENAME COLUMN Source TO Origin"));
      ClearLastError();
      answers.Queue("*", "OK");
      ShowPage(v.w, 2);
      QCOMPARE(SelectedListOf(v.w, 0)->Items().Count(), 0);
    } else {
      ShowPage(v.w, 2);
      ui::KeyedListView* selected = SelectedListOf(v.w, 0);
      items = selected->Items().Count();
      QCOMPARE(items, 6);
      if (command == "include") v.w.Lst_SEL_PopUpMenuOptions(0);  // Clear All first
      QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelIUSNId RENAME COLUMN Deleted TO Hidden"));
      ClearLastError();
      answers.Queue("*", "OK");
      if (command == "exclude") {
        for (int i = 1; i <= items; ++i) selected->SetHighlighted(i, true);
        v.w.Lst_SEL_PopUpMenuOptions(1);
      } else {
        v.w.Lst_AVL_PopUpDataSourceOptions(0);
      }
    }
    QCOMPARE(answers.Shown().size(), 1);
    QCOMPARE(answers.Shown()[0].kind, QString("message"));
    QCOMPARE(answers.Shown()[0].text, words);
    QCOMPARE(ErrorCount(), items);
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, procedure);
    QCOMPARE(e.messageKey, key);
    QVERIFY(e.code != 0);
    const QString line = QString("Error %1 in %2: %3").arg(e.code).arg(procedure, e.description);
    QCOMPARE(log.count(line), items);
    if (command == "fill") return;
    // The next command is told again.
    answers.Clear();
    answers.Queue("*", "OK");
    v.w.Lst_SEL_PopUpMenuOptions(0);
    QCOMPARE(answers.ShownKeys(), QStringList{key});
  }

  // An item already selected is not added again and runs nothing; the flag keeps its value.
  void includingASelectedItemChangesNothing() {
    Window v("IUS.IUSNId IN (1, 2, 3)");
    ShowPage(v.w, 2);
    QVERIFY(!v.w.RequeryPending());
    Move(v.w, 0, "IS_1_1", true);
    QVERIFY(!v.w.RequeryPending());
    QCOMPARE(SelectedListOf(v.w, 0)->Items().Count(), 6);
  }

  // The most-recent filter: per series and area the latest period of the included sources;
  // an excluded source neither shows nor sets the latest period.
  void theMostRecentFilterTakesTheIncludedSourcesOnly_data() {
    QTest::addColumn<QStringList>("excludedSources");
    QTest::newRow("all sources") << QStringList{};
    QTest::newRow("source 4 of the total out") << QStringList{"IS_1_4"};
    QTest::newRow("every source of the females out") << QStringList{"IS_2_1", "IS_2_4"};
  }
  void theMostRecentFilterTakesTheIncludedSourcesOnly() {
    QFETCH(QStringList, excludedSources);
    Window v("IUS.IUSNId IN (1, 2, 3)", "A.AreaID IN ('001', '002001')");
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    ShowPage(v.w, 2);
    for (const QString& key : excludedSources) Move(v.w, 0, key, false);
    ShowPage(v.w, 0);
    QTest::mouseClick(FiltersCheckOf(v.w), Qt::LeftButton);
    QVERIFY(FiltersCheckOf(v.w)->isChecked());
    QCOMPARE(answers.ShownKeys().join(','), QString());
    // Worked out from the included rows: the rows whose period is the latest of their series
    // and area among the included sources.
    const QSet<QString> expected = DataRowIds(
        "SELECT D.RowNId FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
        "JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId "
        "WHERE IUS.Deleted = 0 AND T.TimePeriod = (SELECT Max(T2.TimePeriod) FROM Data D2 JOIN _SelIUSNId I2 ON "
        "I2.IUSNId = D2.IUSNId AND I2.SourceNId = D2.SourceNId JOIN TimePeriod T2 ON T2.TimePeriodNId = "
        "D2.TimePeriodNId WHERE I2.Deleted = 0 AND D2.IUSNId = D.IUSNId AND D2.AreaNId = D.AreaNId)");
    QVERIFY(!expected.isEmpty());
    QCOMPARE(GridRowIds(v.w), expected);
    // The wizards get the same rows.
    QSet<QString> condition;
    for (qint64 id : v.w.WizardDataFilter().mostRecentRows) condition.insert(QString::number(id));
    QCOMPARE(condition, expected);
  }

  // A re-query after the filter: with the box ticked the filter is taken again over the new
  // inclusions, so the wizards' condition covers what the grid shows.
  void aRequeryNeverLeavesAStaleMostRecentCondition() {
    Window v("IUS.IUSNId IN (1, 2, 3)", "A.AreaID IN ('001', '002001')");
    ShowPage(v.w, 2);
    Move(v.w, 0, "IS_3_4", false);
    ShowPage(v.w, 0);
    QTest::mouseClick(FiltersCheckOf(v.w), Qt::LeftButton);
    const DataFilter before = v.w.WizardDataFilter();
    ShowPage(v.w, 2);
    Move(v.w, 0, "IS_3_4", true);
    ShowPage(v.w, 0);
    QVERIFY(v.w.WizardDataFilter() != before);
    QSet<QString> condition;
    for (qint64 id : v.w.WizardDataFilter().mostRecentRows) condition.insert(QString::number(id));
    QCOMPARE(condition, GridRowIds(v.w));
  }

  // A most-recent result without rows says so and leaves no condition for the wizards.
  void anEmptyMostRecentResultSaysSo() {
    Window v("IUS.IUSNId IN (1, 2, 3)");
    // Every series hidden while the grid still shows the rows of its last query.
    QVERIFY(cnQuorSel().Execute("UPDATE _SelIUSNId SET Deleted = 1"));
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    QTest::mouseClick(FiltersCheckOf(v.w), Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), (QStringList{"031"}));
    QCOMPARE(DataGridOf(v.w)->Grid().MaxRows(), 0);
    QVERIFY(v.w.WizardDataFilter().IsEmpty());
  }

  // A heading click while rows are still arriving (and always on the value column) queries
  // again in the column's order; a second click turns the order round.
  void headingSortsByRequery_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expression");
    // Names sort in the user's language; codes and periods as they stand, values in the
    // engine's order through the value order (which gives the window its turns).
    QTest::newRow("time") << 1 << "T.TimePeriod";
    QTest::newRow("area id") << 2 << "A.AreaID";
    QTest::newRow("area name") << 3 << "A.AreaName COLLATE LANGUAGE";
    QTest::newRow("indicator") << 4 << "IUS.Indicator COLLATE LANGUAGE";
    QTest::newRow("value") << 5 << "D.Datavalue";
    QTest::newRow("unit") << 6 << "IUS.Unit COLLATE LANGUAGE";
    QTest::newRow("subgroup") << 7 << "IUS.Subpop COLLATE LANGUAGE";
    QTest::newRow("source") << 8 << "IUS.Source COLLATE LANGUAGE";
  }
  void headingSortsByRequery() {
    QFETCH(int, column);
    QFETCH(QString, expression);
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("IUS.IUSNId IN (1, 2, 3, 22, 29, 33)", "1 = 1", "1 = 1"));
    // Each direction on a fresh grid whose rows have not all been read, so every click queries
    // again: the first click sorts ascending, as a click on a grid that holds every row does,
    // the second descending.
    for (const char* direction : {"ASC", "DESC"}) {
      frmData w;
      QVERIFY(w.MakeQryForTheGrid());
      w.SortDataGrid(column);
      if (QString(direction) == "DESC") w.SortDataGrid(column);
      const ui::DataGridModel& g = DataGridOf(w)->Grid();
      QStringList shown;
      for (int r = 1; r <= g.MaxRows(); ++r) shown << g.Text(column == 5 ? dataview::colRowNID : column, r);
      const QString select = column == 5 ? "D.RowNId" : expression;
      // The expected sequence of the column (for values: of the rows, ties in any order).
      QStringList expected = DataViewFixture::Rows(
          "SELECT " + select +
          " FROM _SelIUSNId IUS JOIN Data D ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = "
          "D.SourceNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = "
          "D.TimePeriodNId ORDER BY " +
          expression + " " + direction);
      QCOMPARE(shown.size(), expected.size());
      if (column == 5) {
        QVector<double> values;
        for (int r = 1; r <= g.MaxRows(); ++r)
          values << cnQuorSel()
                        .Scalar("SELECT Datavalue FROM Data WHERE RowNId = ?", {g.Text(dataview::colRowNID, r)})
                        .toDouble();
        for (int i = 1; i < values.size(); ++i)
          QVERIFY(QString(direction) == "ASC" ? values[i - 1] <= values[i] : values[i - 1] >= values[i]);
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(expected.begin(), expected.end()));
      } else {
        QCOMPARE(shown, expected);
      }
      // By area code, each area's periods follow in order.
      QCOMPARE(w.SortClause().remove('[').remove(']').trimmed().toUpper(),
               QString("ORDER BY %1 %2%3")
                   .arg(QString(column == 5 ? "ValueOrder(D.DataValue) COLLATE VALUEORDER" : expression).toUpper(),
                        direction, column == 2 ? ", T.TIMEPERIOD" : ""));
    }
  }

  // The sort page: fields in priority order, each with its direction, make the next query's
  // order when the View page shows.
  void theSortPageOrdersTheNextQuery() {
    Window v("IUS.IUSNId IN (1, 2, 3)", "A.AreaID IN ('001', '002001')");
    ShowPage(v.w, 5);
    QCOMPARE(v.w.CurrentOptionList(), 3);
    QCOMPARE(SelectedListOf(v.w, 3)->Items().Keys(), QStringList{"A.AreaID"});
    // Time (descending) after the area code.
    Move(v.w, 3, "T.[TimePeriod]", true);
    ui::KeyedListView* sel = SelectedListOf(v.w, 3);
    sel->SetSelectedItem(2);
    v.w.Lst_SEL_PopUpDataSortOptions(1);
    QCOMPARE(sel->Items().SmallIcon(2), 4);
    QCOMPARE(v.w.SortClauseFromSortPage(), QString(" ORDER BY A.AreaID,T.[TimePeriod] Desc"));
    ShowPage(v.w, 0);
    const ui::DataGridModel& g = DataGridOf(v.w)->Grid();
    for (int r = 2; r <= g.MaxRows(); ++r) {
      const QString a0 = g.Text(2, r - 1), a1 = g.Text(2, r);
      QVERIFY(a0 <= a1);
      if (a0 == a1) QVERIFY2(g.Text(1, r - 1) >= g.Text(1, r), qPrintable(QString::number(r)));
    }
    // Clear All leaves no order at all.
    ShowPage(v.w, 5);
    v.w.Lst_SEL_PopUpDataSortOptions(3);
    QCOMPARE(sel->Items().Count(), 0);
    QVERIFY(v.w.SortClauseFromSortPage().isEmpty());
  }

  // Count shows the number itself; Information names the item's indicator or source.
  void theListPopupsCountAndInform() {
    Window v("IUS.IUSNId IN (1, 2, 3)");
    ShowPage(v.w, 3);
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    v.w.Lst_AVL_PopUpMenuOptions(3);
    ShowPage(v.w, 2);
    v.w.Lst_AVL_PopUpDataSourceOptions(4);
    v.w.Lst_SEL_PopUpMenuOptions(3);
    QCOMPARE(answers.ShownKeys(), (QStringList{"1", "6", "6"}));
    // Separators and entries without a command change nothing.
    for (int index : {3, 5, 7}) v.w.Lst_AVL_PopUpDataSourceOptions(index);
    QVERIFY(!v.w.RequeryPending());
  }

  // A presentation picture or a calculation opens the registered wizard of its kind with the
  // kind recorded; an empty grid or a kind without a wizard says so and opens nothing.
  void theChoicesOpenTheirWizardOrSaySo_data() {
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QString>("choice");  // "P<index>" a picture, "C<position>" a calculation
                                          // double-clicked, "E<position>" one taken with Enter
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("message");
    QTest::newRow("table") << "TGMC"
                           << "P0" << true << "T"
                           << "";
    QTest::newRow("graph") << "TGMC"
                           << "P1" << true << "G"
                           << "";
    QTest::newRow("map") << "TGMC"
                         << "P2" << true << "M"
                         << "";
    QTest::newRow("subtotal") << "TGMC"
                              << "C4" << true << "C5"
                              << "";
    QTest::newRow("formula") << "TGMC"
                             << "C6" << true << "C2"
                             << "";
    QTest::newRow("composite index by Enter") << "TGMC"
                                              << "E3" << true << "C3"
                                              << "";
    QTest::newRow("no map wizard") << "TG"
                                   << "P2" << true << ""
                                   << "NOT YET AVAILABLE";
    QTest::newRow("no calculation wizard") << "TG"
                                           << "C1" << true << ""
                                           << "NOT YET AVAILABLE";
    QTest::newRow("empty grid") << "TGMC"
                                << "P0" << false << ""
                                << "041";
  }
  void theChoicesOpenTheirWizardOrSaySo() {
    QFETCH(QString, registered);
    QFETCH(QString, choice);
    QFETCH(bool, withRows);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    Window v("IUS.IUSNId IN (1, 2, 3)");
    QString calls;
    DataViewWizards wizards;
    for (QChar kind : registered)
      *wizards.Of(kind) = [&calls, kind, &v](QWidget* dataView, int calculationKind) {
        QCOMPARE(dataView, &v.w);
        calls += kind == 'C' ? "C" + QString::number(calculationKind) : QString(kind);
        // A wizard may leave the page out of its layout (a font or size changed meanwhile).
        for (int i = 0; i < 3; ++i) PresentationOf(v.w, i)->move(0, 0);
      };
    BindDataViewWizards(std::move(wizards));
    if (!withRows) DataGridOf(v.w)->Grid().SetMaxRows(0);
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    const int n = choice.mid(1).toInt();
    if (choice[0] == 'P') {
      ShowPage(v.w, 7);
      QList<QPoint> laidOut;
      for (int i = 0; i < 3; ++i) laidOut << PresentationOf(v.w, i)->pos();
      QTest::mouseClick(PresentationOf(v.w, n), Qt::LeftButton);
      // After the wizard the page is laid out again.
      if (!opened.isEmpty())
        for (int i = 0; i < 3; ++i) QCOMPARE(PresentationOf(v.w, i)->pos(), laidOut[i]);
    } else {
      ShowPage(v.w, 6);
      CalculateListOf(v.w)->SetSelectedItem(n);
      if (choice[0] == 'E') {
        CalculateListOf(v.w)->setFocus();
        QTest::keyClick(CalculateListOf(v.w), Qt::Key_Return);
      } else {
        v.w.lstCalculate_DblClick();
      }
    }
    QCOMPARE(calls, opened);
    QCOMPARE(answers.ShownKeys(), message.isEmpty() ? QStringList{} : QStringList{message});
  }

  // The gallery label has no page: it opens the gallery window over the data view and leaves
  // the page on show as it was; a build without a gallery window says so.
  void theGalleryLabelOpensTheGalleryOrSaysSo_data() {
    QTest::addColumn<bool>("registered");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("gallery") << true << QStringList{};
    QTest::newRow("no gallery") << false << QStringList{"NOT YET AVAILABLE"};
  }
  void theGalleryLabelOpensTheGalleryOrSaysSo() {
    QFETCH(bool, registered);
    QFETCH(QStringList, messages);
    Window v("IUS.IUSNId IN (1, 2, 3)");
    ShowPage(v.w, 3);
    QList<QWidget*> owners;
    if (registered) BindGalleryWindow([&owners](QWidget* owner) { owners << owner; });
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    ShowPage(v.w, 8);
    QCOMPARE(owners, registered ? QList<QWidget*>{&v.w} : QList<QWidget*>{});
    QCOMPARE(answers.ShownKeys(), messages);
    QCOMPARE(v.w.CurrentDataOption(), 3);
    QVERIFY(DataPageOf(v.w, 3)->isVisible());
  }
};

QTEST_MAIN(frmDataListsTest)
#include "frmDataListsTest.moc"
