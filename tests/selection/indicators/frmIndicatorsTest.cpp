// The indicator step driven through its real widgets on the sample database: what each node of
// each classification lists in every data-exists and list mode, moves and removals by mouse,
// keys and drops keeping the selected list equal to _SelIUSNId, the selection read back by a new
// window, and the mended faults (failed statements, nodes that cannot be told, double clicks).
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <utility>

#include "core/ErrorReport.h"
#include "core/WindowHooks.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "selection/StepControls.h"
#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/indicators/IndicatorStepFixture.h"
#include "selection/indicators/NodeOracle.h"
#include "support/StateReset.h"
#include "ui/Messages.h"

using namespace qv;
using namespace qv::test;

class frmIndicatorsTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  // Every node of every tree and every framework box, clicked, lists exactly what the design's
  // query gives: each data-exists mode, both list modes.
  // On the sample and on the uneven database (non-Latin names, a global region, one source
  // name in two regions), where `nodes` is the fewest nodes and boxes its walk must check.
  void everyNodeListsWhatItsQueryGives_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("dataExists");
    QTest::addColumn<int>("selectBy");
    for (const auto& [database, nodes] : {std::pair{"Sample.mdb", 41}, std::pair{"Uneven.mdb", 30}})
      for (int d : {0, 1, 2})
        for (int s : {0, 1})
          QTest::addRow("%s, data-exists %d, %s", database, d, s ? "IUS rows" : "indicators")
              << QString(database) << nodes << d << s;
  }
  void everyNodeListsWhatItsQueryGives() {
    QFETCH(QString, database);
    QFETCH(int, nodes);
    QFETCH(int, dataExists);
    QFETCH(int, selectBy);
    IndicatorStepFixture s("English [en]", QString(), database);
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    s.SetModes(dataExists, selectBy);
    frmIndicators* w = s.Open();
    int checked = 0;
    for (int option : {0, 1, 3, 4, 5, 6}) {
      QTest::mouseClick(lblIndicatorOptions(*w)[static_cast<size_t>(option)], Qt::LeftButton);
      QCOMPARE(w->CurrentIndicatorOption(), option);
      ui::KeyedTreeView* tree = w->TreeOf(option);
      QVERIFY2(tree->isVisible(), qPrintable(QString::number(option)));
      // Nodes are read as their parents are chosen: walk the tree as it grows.
      for (int p = 1; p <= tree->Nodes().Count(); ++p) {
        const QString key = tree->Nodes().KeyAt(p);
        QVERIFY2(IndicatorStepFixture::ClickNode(tree, key), qPrintable(key));
        const bool root = tree->Nodes().Parent(key).isEmpty();
        const QStringList expected = OracleKeys(option, NodeTypeOf(key), NodeIds(tree->Nodes(), key), root);
        QVERIFY2(IndicatorStepFixture::ListKeys(lstAvailable(*w)) == expected,
                 qPrintable(key + ": " + IndicatorStepFixture::ListKeys(lstAvailable(*w)).join(',') + " / " +
                            expected.join(',')));
        ++checked;
      }
    }
    // The framework boxes.
    QTest::mouseClick(lblIndicatorOptions(*w)[2], Qt::LeftButton);
    for (int box = 0; box < 8; ++box) {
      const QString tag = TV_CF(*w)->Tag(box);
      QTest::mouseClick(CF_Labels(*TV_CF(*w))[static_cast<size_t>(box)], Qt::LeftButton);
      QCOMPARE(w->CurrentFrameworkBox(), box);
      if (tag.isEmpty()) {
        QCOMPARE(lstAvailable(*w)->Items().Count(), 0);
        continue;
      }
      QCOMPARE(IndicatorStepFixture::ListKeys(lstAvailable(*w)), OracleKeys(2, QString(), {tag}, false));
      ++checked;
    }
    QVERIFY2(checked >= nodes, qPrintable(QString::number(checked)));
  }

  // A scripted table of moves by mouse, keys, popups and drops: after every step the selected
  // list and _SelIUSNId hold the same entries, and no pair is held twice.
  void movesKeepTheListAndTheTableEqual_data() {
    QTest::addColumn<int>("selectBy");
    QTest::newRow("indicators") << 0;
    QTest::newRow("IUS rows") << 1;
  }
  void movesKeepTheListAndTheTableEqual() {
    QFETCH(int, selectBy);
    IndicatorStepFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    s.SetModes(1, selectBy);
    frmIndicators* w = s.Open();
    ui::KeyedListView* avl = lstAvailable(*w);
    ui::KeyedListView* sel = lstSelected(*w);
    const bool ius = selectBy != 0;
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    QVERIFY(avl->Items().Count() >= 4);

    struct Step {
      const char* name;
      std::function<void()> act;
      int expectedCount;  // items of the selected list afterwards; -1 not checked
    };
    const int all = avl->Items().Count();
    const QList<Step> steps = {
        {"double click adds the item", [&] { IndicatorStepFixture::DoubleClickItem(avl, 1); }, 1},
        {"double click again changes nothing", [&] { IndicatorStepFixture::DoubleClickItem(avl, 1); }, 1},
        {"Enter moves the highlighted items",
         [&] {
           IndicatorStepFixture::ClickItem(avl, 1);
           IndicatorStepFixture::ClickItem(avl, 2, Qt::ControlModifier);
           IndicatorStepFixture::ClickItem(avl, 3, Qt::ControlModifier);
           QTest::keyClick(avl, Qt::Key_Return);
         },
         3},
        {"Ctrl+Enter moves nothing",
         [&] {
           IndicatorStepFixture::ClickItem(avl, 4);
           QTest::keyClick(avl, Qt::Key_Return, Qt::ControlModifier);
         },
         3},
        {"Ctrl+Right moves the highlighted item", [&] { QTest::keyClick(avl, Qt::Key_Right, Qt::ControlModifier); }, 4},
        {"Delete removes the highlighted items",
         [&] {
           IndicatorStepFixture::ClickItem(sel, 1);
           IndicatorStepFixture::ClickItem(sel, 2, Qt::ControlModifier);
           QTest::keyClick(sel, Qt::Key_Delete);
         },
         2},
        {"Ctrl+Delete removes nothing",
         [&] {
           IndicatorStepFixture::ClickItem(sel, 1);
           QTest::keyClick(sel, Qt::Key_Delete, Qt::ControlModifier);
         },
         2},
        {"Ctrl+Left removes the highlighted item", [&] { QTest::keyClick(sel, Qt::Key_Left, Qt::ControlModifier); }, 1},
        {"double click on the selected list removes the highlighted item",
         [&] { IndicatorStepFixture::DoubleClickItem(sel, 1); }, 0},
        {"items dragged from the available list move the highlighted ones",
         [&] {
           IndicatorStepFixture::ClickItem(avl, 2);
           s.DropOnSelected(avl);
         },
         1},
        {"the available popup's select-all moves everything",
         [&] {
           int index = 0;
           w->PopupCommand("mnu_popup_ind_avl_Options", 0, index);
         },
         all},
        {"the selected popup's clear-highlighted removes the highlighted item",
         [&] {
           IndicatorStepFixture::ClickItem(sel, 1);
           int index = 1;
           w->PopupCommand("mnu_popup_ind_sel_Options", 0, index);
         },
         all - 1},
        {"the selected popup's clear-all empties both",
         [&] {
           int index = 0;
           w->PopupCommand("mnu_popup_ind_sel_Options", 0, index);
         },
         0},
        {"a tree node dropped selects everything under it",
         [&] {
           QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), TV_IND(*w)->Nodes().KeyAt(2)));
           s.DropOnSelected(TV_IND(*w));
         },
         -1},
        {"Ctrl+Right in a tree moves every available item",
         [&] {
           QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
           QTest::keyClick(TV_IND(*w), Qt::Key_Right, Qt::ControlModifier);
         },
         all},
    };
    for (const Step& step : steps) {
      step.act();
      const QStringList listKeys = IndicatorStepFixture::ListKeys(sel);
      QVERIFY2(SelectedKeys(cnQuorSel(), ius) == s.KeysWithSources(listKeys), step.name);
      QVERIFY2(IndicatorStepFixture::DuplicatePairs() == 0, step.name);
      if (step.expectedCount >= 0) QVERIFY2(sel->Items().Count() == step.expectedCount, step.name);
      QVERIFY2(selection::SelectionStateRef().bSelectionChanged, step.name);
    }
    // A new window (the program started again) shows the same selection.
    const QStringList before = IndicatorStepFixture::ListKeys(sel);
    s.window.reset();
    w = s.Open();
    QCOMPARE(IndicatorStepFixture::ListKeys(lstSelected(*w)), before);
  }

  // In indicator mode a moved indicator brings every IUS row and source with it.
  void anIndicatorBringsAllItsRows() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    IndicatorStepFixture::DoubleClickItem(lstAvailable(*w), 1);
    const QString gid = lstSelected(*w)->Items().Key(1).mid(1);
    const int expected = cnQuorSel()
                             .Scalar(
                                 "SELECT COUNT(*) FROM Indicator_Source I_S INNER JOIN Indicator_Unit_Subpop IUS ON "
                                 "IUS.IUSNId = I_S.IUSNId WHERE IUS.IndicatorGId = ?",
                                 {gid})
                             .toInt();
    QVERIFY(expected > 0);
    QCOMPARE(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelIUSNId WHERE IndicatorGId = ?", {gid}).toInt(), expected);
  }

  // An IUS row without any source is listed but gets no row in _SelIUSNId, however it is chosen:
  // by double click, by a move, or found by the auto selection; its indicator's other rows are
  // written with every source. The sample's infant mortality (Female) loses its sources.
  void anIusWithoutSourcesIsListedWithoutRows_data() {
    QTest::addColumn<int>("selectBy");
    QTest::addColumn<QString>("how");
    for (int selectBy : {0, 1})
      for (const char* how : {"double click", "Enter", "auto selection"})
        QTest::addRow("%s, %s", selectBy ? "IUS rows" : "indicators", how) << selectBy << QString(how);
  }
  void anIusWithoutSourcesIsListedWithoutRows() {
    QFETCH(int, selectBy);
    QFETCH(QString, how);
    IndicatorStepFixture s("English [en]", "DELETE FROM Indicator_Source WHERE IUSNId = 5");
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    s.SetModes(1, selectBy);
    sql::Connection& cn = cnQuorSel();
    QCOMPARE(cn.Scalar("SELECT IndicatorGId FROM Indicator_Unit_Subpop WHERE IUSNId = 5").toString(), QString("IMR"));
    const QString key = selectBy ? "I5" : "IIMR";
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    const int index = lstAvailable(*w)->Items().IndexOf(key);
    QVERIFY(index > 0);
    if (how == "double click") {
      IndicatorStepFixture::DoubleClickItem(lstAvailable(*w), index);
    } else if (how == "Enter") {
      IndicatorStepFixture::ClickItem(lstAvailable(*w), index);
      QTest::keyClick(lstAvailable(*w), Qt::Key_Return);
    } else {
      cmdAllFilter(*w)->click();
    }
    QVERIFY(lstSelected(*w)->Items().Contains(key));
    QCOMPARE(cn.Scalar("SELECT COUNT(*) FROM _SelIUSNId WHERE IUSNId = 5").toInt(), 0);
    // The indicator's other rows, each with every source (a move brings them in indicator mode,
    // the auto selection always).
    const int others = cn.Scalar(
                             "SELECT COUNT(*) FROM Indicator_Source I_S INNER JOIN Indicator_Unit_Subpop IUS ON "
                             "IUS.IUSNId = I_S.IUSNId WHERE IUS.IndicatorGId = 'IMR'")
                           .toInt();
    QVERIFY(others > 0);
    const int expected = selectBy && how != "auto selection" ? 0 : others;
    QCOMPARE(cn.Scalar("SELECT COUNT(*) FROM _SelIUSNId WHERE IndicatorGId = 'IMR'").toInt(), expected);
  }

  // A statement the database refuses leaves the list as the table is: nothing added, nothing
  // removed, both ways, by move, double click, removal and clearing.
  void aRefusedStatementLeavesListAndTableAlike() {
    IndicatorStepFixture s;
    s.SetModes(1, 1);
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    IndicatorStepFixture::DoubleClickItem(lstAvailable(*w), 1);
    QCOMPARE(lstSelected(*w)->Items().Count(), 1);
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute(
        "CREATE TEMP TRIGGER refuse_insert BEFORE INSERT ON _SelIUSNId BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY(cn.Execute(
        "CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON _SelIUSNId BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList table = SelectedKeys(cn, true);
    IndicatorStepFixture::DoubleClickItem(lstAvailable(*w), 2);
    int index = 0;
    w->PopupCommand("mnu_popup_ind_avl_Options", 0, index);
    IndicatorStepFixture::ClickItem(lstSelected(*w), 1);
    QTest::keyClick(lstSelected(*w), Qt::Key_Delete);
    index = 0;
    w->PopupCommand("mnu_popup_ind_sel_Options", 0, index);
    QCOMPARE(SelectedKeys(cn, true), table);
    QCOMPARE(IndicatorStepFixture::ListKeys(lstSelected(*w)), table);
  }

  // Rows the list does not show (written elsewhere) are never inserted a second time.
  void aDoubleClickNeverInsertsAPairTwice() {
    IndicatorStepFixture s;
    s.SetModes(1, 1);
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    const QString ius = lstAvailable(*w)->Items().Key(1).mid(1);
    QVERIFY(cnQuorSel().Execute(
        "INSERT INTO _SelIUSNId (IUSNId, IndicatorGId, SourceNId) SELECT I_S.IUSNId, IUS.IndicatorGId, "
        "I_S.SourceNId FROM Indicator_Source I_S INNER JOIN Indicator_Unit_Subpop IUS ON IUS.IUSNId = "
        "I_S.IUSNId WHERE I_S.IUSNId = ?",
        {ius}));
    IndicatorStepFixture::DoubleClickItem(lstAvailable(*w), 1);
    QCOMPARE(IndicatorStepFixture::DuplicatePairs(), 0);
    QCOMPARE(lstSelected(*w)->Items().Count(), 1);
  }

  // A node that cannot be told lists nothing and says so, instead of every indicator; it is
  // recorded with its message and logged, and an error display that is on tells it in those
  // words, never as a number.
  void aNodeThatCannotBeToldListsNothing_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("key");
    QTest::newRow("unknown level") << 1 << "GL1_X{[~]}Z{[~]}3";
    QTest::newRow("level 2 without a parent") << 0 << "CLS_X{[~]}C{[~]}9";
    QTest::newRow("a source that is no number") << 4 << "1 OR 1=1{[~]}S{[~]}4";
  }
  void aNodeThatCannotBeToldListsNothing() {
    QFETCH(int, option);
    QFETCH(QString, key);
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(w->TreeOf(option), RootKeyOf(option)));
    QVERIFY(lstAvailable(*w)->Items().Count() > 0);
    BindErrorDisplay();
    const auto unbind = qScopeGuard([] { BindErrorSink({}); });
    App().bSuppressErrors = false;
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    ClearLastError();
    w->SetListViewFor(option, key);
    QCOMPARE(lstAvailable(*w)->Items().Count(), 0);
    QCOMPARE(s.host.status, GetString("IND_NODE_FAILED"));
    QCOMPARE(answers.Shown().size(), 1);
    QCOMPARE(answers.Shown()[0].kind, QString("message"));
    QCOMPARE(answers.Shown()[0].text, GetString("IND_NODE_FAILED"));
    const ErrorRecord e = LastError();
    QVERIFY(e.code != 0);
    QCOMPARE(e.procedure, QString("SetListViewFor"));
    QCOMPARE(e.messageKey, QString("IND_NODE_FAILED"));
  }

  // A level's children are read once, one node per child, with the type letter of its level.
  void childrenAreReadOnceWithTheirLevelsLetter() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    ui::KeyedTreeModel& goals = TV_GOALS(*w)->Nodes();
    QVERIFY(goals.Count() > 1);
    const QString level1 = goals.KeyAt(2);
    QCOMPARE(NodeTypeOf(level1), QString("P"));
    QVERIFY(IndicatorStepFixture::ClickNode(TV_GOALS(*w), level1));
    const int children = goals.ChildCount(level1);
    QVERIFY(children > 0);
    for (const QString& child : goals.Children(level1)) QCOMPARE(NodeTypeOf(child), QString("C"));
    QVERIFY(IndicatorStepFixture::ClickNode(TV_GOALS(*w), "GLS"));
    const int count = goals.Count();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_GOALS(*w), level1));
    QCOMPARE(goals.Count(), count);
    QCOMPARE(goals.ChildCount(level1), children);
    QStringList ids;
    for (const QString& child : goals.Children(level1)) ids << NodeIdOf(child);
    QCOMPARE(ids.removeDuplicates(), 0);
  }

  // The first levels as the settings switch the options on ("TRUE" in any case before the "|")
  // and as the database holds them: a tree whose table is empty has no root, a framework is
  // shown in the box of its number with its label as it stands (an ampersand once) and its
  // identifier as the tag, a framework without a label or without a box is not shown.
  void theFirstLevelsFollowTheSettingsAndTheData() {
    const struct {
      const char* name;
      const char* patch;
      QList<QPair<int, QString>> tabs;  // options whose setting's first field is replaced
      QList<int> empty;                 // trees left without nodes
      bool diagram;                     // the framework diagram enabled
    } cases[] = {
        {"as shipped", "", {}, {}, true},
        {"settings", "", {{0, "tRuE"}, {3, "False"}, {2, "1"}, {6, ""}}, {3, 6}, false},
        {"no sectors", "DELETE FROM Sector", {}, {0}, true},
        {"frameworks",
         "UPDATE CF_en SET CFLabel1 = 'Inputs & costs' WHERE CFNId = 2; UPDATE CF_en SET CFLabel1 = NULL WHERE "
         "CFNId = 3",
         {},
         {},
         true},
    };
    for (const auto& c : cases) {
      IndicatorStepFixture s("English [en]", c.patch);
      QVERIFY2(s.fx.ok && s.fx.lastError.isEmpty(), c.name);
      s.SetModes(1, 0);
      for (const auto& [option, first] : c.tabs) SettingsRef().sIndicatorTabs[static_cast<size_t>(option)][0] = first;
      frmIndicators* w = s.Open();
      for (int option : {0, 1, 3, 4, 5, 6}) {
        w->ShowThisIndicatorOption(option);
        const ui::KeyedTreeModel& nodes = w->TreeOf(option)->Nodes();
        const QString what = QString("%1, option %2").arg(c.name).arg(option);
        if (c.empty.contains(option)) {
          QVERIFY2(nodes.Count() == 0, qPrintable(what));
          continue;
        }
        // The root, then one node per first-level row, as plain SQL counts them.
        static const char* const counts[7] = {"SELECT COUNT(DISTINCT SectorLabel1GId) FROM Sector",
                                              "SELECT COUNT(DISTINCT GoalLabel1GId) FROM Goal",
                                              "",
                                              "SELECT COUNT(*) FROM Theme",
                                              "SELECT COUNT(DISTINCT RegionNId) FROM Source",
                                              "SELECT COUNT(DISTINCT InstitutionLabel1GId) FROM Institution",
                                              "SELECT COUNT(DISTINCT ConventionLabel1GId) FROM Convention"};
        const int level1 = cnQuorSel().Scalar(counts[option]).toInt();
        QVERIFY2(level1 > 0, qPrintable(what));
        QVERIFY2(nodes.Contains(RootKeyOf(option)), qPrintable(what));
        QVERIFY2(nodes.ChildCount(RootKeyOf(option)) == level1, qPrintable(what));
      }
      QVERIFY2(TV_CF(*w)->isEnabled() == c.diagram, c.name);
      if (!c.diagram) continue;
      // Each box as the table holds its framework, by plain SQL.
      for (int box = 0; box < 8; ++box) {
        const sql::Recordset rs = cnQuorSel().Query("SELECT CFGId, CFLabel1 FROM CF WHERE CFNId = ?", {box + 1});
        const bool shown = !rs.Eof() && !rs.Value(1).toString().isEmpty();
        const QString what = QString("%1, box %2").arg(c.name).arg(box);
        QVERIFY2(TV_CF(*w)->Tag(box) == (shown ? rs.Value(0).toString() : QString()), qPrintable(what));
        QVERIFY2(
            CF_Labels(*TV_CF(*w))[static_cast<size_t>(box)]->text() == (shown ? rs.Value(1).toString() : QString()),
            qPrintable(what));
      }
      QVERIFY(cnQuorSel().Scalar("SELECT COUNT(*) FROM CF WHERE CFNId > 8").toInt() > 0);
    }
  }

  // An option's tree is read when it is first needed: whichever option the window opens with,
  // and whether the options are switched before or after the event loop had its turn, each
  // option shows its own tree, read once, and its root (a framework box for the diagram) lists
  // what the design's query gives. Preferences that open another option list its root too.
  void eachOptionShowsItsTreeWhenFirstChosen_data() {
    QTest::addColumn<int>("openWith");
    QTest::addColumn<bool>("settled");
    for (int option = 0; option < 7; ++option)
      for (bool settled : {false, true})
        QTest::addRow("opens with %d, %s", option, settled ? "settled" : "at once") << option << settled;
  }
  void eachOptionShowsItsTreeWhenFirstChosen() {
    QFETCH(int, openWith);
    QFETCH(bool, settled);
    IndicatorStepFixture s;
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    s.SetModes(1, 1);
    PrefsRef().sIndicatorOpenWith = QString::number(openWith);
    s.window = std::make_unique<frmIndicators>();
    frmIndicators* w = s.window.get();
    w->resize(1200, 700);
    w->show();
    QCOMPARE(w->CurrentIndicatorOption(), openWith);
    if (openWith == 2)
      QVERIFY(TV_CF(*w)->isVisible());
    else
      QVERIFY(w->TreeOf(openWith)->isVisible() && w->TreeOf(openWith)->Nodes().Count() > 1);
    if (settled) QCoreApplication::processEvents();

    QMap<int, int> nodes;  // option -> nodes right after it was first shown
    for (int step = 1; step <= 7; ++step) {
      const int option = (openWith + step) % 7;
      w->ShowThisIndicatorOption(option);
      QCOMPARE(w->CurrentIndicatorOption(), option);
      for (int other : {0, 1, 3, 4, 5, 6}) QCOMPARE(w->TreeOf(other) && w->TreeOf(other)->isVisible(), other == option);
      QCOMPARE(TV_CF(*w)->isVisible(), option == 2);
      if (option == 2) {
        const QString tag = TV_CF(*w)->Tag(0);
        QVERIFY(!tag.isEmpty());
        QTest::mouseClick(CF_Labels(*TV_CF(*w))[0], Qt::LeftButton);
        QCOMPARE(IndicatorStepFixture::ListKeys(lstAvailable(*w)), OracleKeys(2, QString(), {tag}, false));
        continue;
      }
      ui::KeyedTreeView* tree = w->TreeOf(option);
      const QString root = RootKeyOf(option);
      QVERIFY2(tree->Nodes().Contains(root) && tree->Nodes().ChildCount(root) > 0, qPrintable(root));
      nodes.insert(option, tree->Nodes().Count());
      QVERIFY(IndicatorStepFixture::ClickNode(tree, root));
      QCOMPARE(IndicatorStepFixture::ListKeys(lstAvailable(*w)), OracleKeys(option, QString(), {}, true));
    }
    // Read once: neither the event loop's turn nor another showing adds a level again. (Clicking
    // a root reads nothing below it: its children are its first level.)
    QCoreApplication::processEvents();
    for (auto it = nodes.cbegin(); it != nodes.cend(); ++it) {
      w->ShowThisIndicatorOption(it.key());
      QCOMPARE(w->TreeOf(it.key())->Nodes().Count(), it.value());
    }

    // Preferences that open another option show its tree and list its root.
    const int other = openWith == 5 ? 3 : 5;
    PrefsRef().sIndicatorOpenWith = QString::number(other);
    w->ApplyTheSettings(false);
    QCOMPARE(w->CurrentIndicatorOption(), other);
    QVERIFY(w->TreeOf(other)->isVisible());
    QCOMPARE(IndicatorStepFixture::ListKeys(lstAvailable(*w)), OracleKeys(other, QString(), {}, true));
  }

  // The option bar: a label per option with its language text, the shown one coloured, the
  // header caption following the option, the sort buttons only in indicator mode.
  void theOptionBarAndHeadersFollowTheOption() {
    IndicatorStepFixture s;
    s.SetModes(0, 0);
    frmIndicators* w = s.Open();
    const char* keys[7] = {"SECTOR", "GOAL", "CF", "THEME", "Comm_Source", "INSTITUTION", "RIGHT"};
    for (int i = 0; i < 7; ++i) {
      QLabel* label = lblIndicatorOptions(*w)[static_cast<size_t>(i)];
      QCOMPARE(label->text(), GetString(keys[i]));
      QVERIFY(!label->text().isEmpty());
      QVERIFY(label->width() >= label->sizeHint().width());
    }
    QTest::mouseClick(lblIndicatorOptions(*w)[5], Qt::LeftButton);
    QCOMPARE(cmdSelections(*w)->text(), GetString("INSTITUTION"));
    QVERIFY(TV_INST(*w)->isVisible() && !TV_IND(*w)->isVisible());
    QCOMPARE(lblIndicatorOptions(*w)[5]->property("backColour").value<QColor>(), QColor(0, 51, 153));
    QCOMPARE(lblIndicatorOptions(*w)[0]->property("backColour").value<QColor>(), QColor(255, 255, 255));
    QVERIFY(cmdAvailableIcon(*w)->isVisible() && cmdSelectedIcon(*w)->isVisible());
    QCOMPARE(cmdAvailable(*w)->text(), GetString("AVAILABLE"));
    QCOMPARE(cmdSelected(*w)->text(), GetString("SELECTED"));
  }

  // Auto selection replaces the selection by the rows with data of the chosen periods and areas:
  // both buttons, every combination of the two selections, each data-exists mode, both list
  // modes; the list and the table hold exactly what an independent query finds.
  // The uneven database (a series from two sources, non-Latin names) has no element without
  // data: its rows take the list mode and the selections, with every element listed. The
  // classification shown (`option`, the sectors unless named) restricts the whole database's rows
  // by its elements' data-exists flags: a row of each other classification with elements with
  // and without data.
  void autoSelectionFindsTheRowsWithData_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("dataExists");
    QTest::addColumn<int>("selectBy");
    QTest::addColumn<bool>("periods");
    QTest::addColumn<bool>("areas");
    QTest::addColumn<bool>("fromAvailable");
    for (const char* database : {"Sample.mdb", "Uneven.mdb"})
      for (int d : {0, 1, 2}) {
        if (QLatin1String(database) == QLatin1String("Uneven.mdb") && d != 1) continue;
        for (int sb : {0, 1})
          for (int combo = 0; combo < 4; ++combo)
            for (bool avl : {false, true})
              QTest::addRow("%s de%d sb%d p%d a%d %s", database, d, sb, combo & 1, combo >> 1,
                            avl ? "available" : "all")
                  << QString(database) << 0 << d << sb << bool(combo & 1) << bool(combo >> 1) << avl;
      }
    for (int option = 1; option < 7; ++option)
      for (int d : {0, 2})
        for (int sb : {0, 1})
          QTest::addRow("option %d de%d sb%d all", option, d, sb)
              << "Sample.mdb" << option << d << sb << false << false << false;
  }
  void autoSelectionFindsTheRowsWithData() {
    QFETCH(QString, database);
    QFETCH(int, option);
    QFETCH(int, dataExists);
    QFETCH(int, selectBy);
    QFETCH(bool, periods);
    QFETCH(bool, areas);
    QFETCH(bool, fromAvailable);
    IndicatorStepFixture s("English [en]", QString(), database);
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    s.SetModes(dataExists, selectBy);
    PrefsRef().bShowAutoSelectForm = true;
    // The shared dialog asks: its options come as the selections stand, and are taken as they are.
    int asked = 0;
    responder::ScopedResponder answers;
    answers.QueueAction("frmAutoSelect", [&](QWidget* d) -> QVariant {
      ++asked;
      auto* dialog = static_cast<frmAutoSelect*>(d);
      if (chkOptOne(*dialog)->isChecked() != periods || chkOptTwo(*dialog)->isChecked() != areas) return QVariant(-1);
      cmdOK(*dialog)->click();
      return {};
    });
    sql::Connection& cn = cnQuorSel();
    if (periods)
      QVERIFY(
          cn.Execute("INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) SELECT TimePeriodNId, TimePeriod FROM "
                     "TimePeriod WHERE TimePeriodNId IN (SELECT MIN(TimePeriodNId) FROM TimePeriod)"));
    if (areas)
      QVERIFY(
          cn.Execute("INSERT INTO _SelArea (AreaGId, AreaNId, AreaID, AreaName, AreaLevel) SELECT AreaGId, AreaNId, "
                     "AreaID, AreaName, AreaLevel FROM Area WHERE AreaLevel = 2 AND AreaNId % 2 = 0"));
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), TV_IND(*w)->Nodes().KeyAt(2)));
    const QStringList available = lstAvailable(*w)->Items().Keys();
    if (option != 0) {
      QTest::mouseClick(lblIndicatorOptions(*w)[static_cast<size_t>(option)], Qt::LeftButton);
      QCOMPARE(w->CurrentIndicatorOption(), option);
    }
    if (fromAvailable && available.isEmpty()) {
      // Nothing to choose from: no question, no change.
      cmdAvlFilter(*w)->click();
      QCOMPARE(asked, 0);
      QCOMPARE(cn.Scalar("SELECT COUNT(*) FROM _SelIUSNId").toInt(), 0);
      return;
    }
    if (fromAvailable)
      cmdAvlFilter(*w)->click();
    else
      cmdAllFilter(*w)->click();
    QCOMPARE(asked, periods || areas ? 1 : 0);

    // What an independent query finds: IUS rows with a data row in the chosen periods and areas,
    // among the available entries, or under the data-exists rule of the classification shown.
    const bool ius = selectBy != 0;
    const QString f = PrefsRef().sDataExistsFilter;
    QString where = "EXISTS (SELECT 1 FROM Data D WHERE D.IUSNId = IUS.IUSNId";
    if (periods) where += " AND D.TimePeriodNId IN (SELECT TimePeriodNId FROM _SelTimePeriod)";
    if (areas) where += " AND D.AreaNId IN (SELECT AreaNId FROM _SelArea)";
    where += ")";
    if (fromAvailable) {
      QStringList quoted;
      for (const QString& k : available) quoted << "'" + k.mid(1) + "'";
      where += QString(" AND IUS.%1 IN (%2)").arg(ius ? "IUSNId" : "IndicatorGId", quoted.join(','));
    } else if (!f.isEmpty()) {
      // Each classification's link table and elements, joined to the IUS row as the data has them.
      static const char* const elements[7] = {
          "Indicator_Sector X INNER JOIN Sector E ON E.SectorLabel2GId = X.SectorLabel2GId WHERE X.IndicatorGId = "
          "IUS.IndicatorGId",
          "Indicator_Goal X INNER JOIN Goal E ON E.GoalLabel3GId = X.GoalLabel3GId WHERE X.IUSNId = IUS.IUSNId",
          "Indicator_CF X INNER JOIN CF E ON E.CFGId = X.CFGId WHERE X.IUSNId = IUS.IUSNId",
          "Indicator_Theme X INNER JOIN Theme E ON E.ThemeGId = X.ThemeGId WHERE X.IUSNId = IUS.IUSNId",
          "Indicator_Source X INNER JOIN Source E ON E.SourceNId = X.SourceNId WHERE X.IUSNId = IUS.IUSNId",
          "Indicator_Institution X INNER JOIN Institution E ON E.InstitutionLabel2GId = X.InstitutionLabel2GId "
          "WHERE X.IUSNId = IUS.IUSNId",
          "Indicator_Convention X INNER JOIN Convention E ON E.ConventionLabel3GId = X.ConventionLabel3GId WHERE "
          "X.IUSNId = IUS.IUSNId"};
      where += " AND IUS." + f + " AND EXISTS (SELECT 1 FROM " + elements[option] + " AND E." + f + ")";
    }
    QStringList expectedIus, expectedKeys;
    sql::Recordset rs = cn.Query("SELECT IUS.IUSNId, IUS.IndicatorGId FROM Indicator_Unit_Subpop IUS WHERE " + where);
    QVERIFY2(rs.IsOpen(), qPrintable(rs.LastError().description));
    for (; !rs.Eof(); rs.MoveNext()) {
      if (!cn.Scalar("SELECT 1 FROM Indicator_Source WHERE IUSNId = ?", {rs.Value(0)}).isNull())
        expectedIus << rs.Value(0).toString();
      expectedKeys << "I" + rs.Value(ius ? 0 : 1).toString();
    }
    expectedKeys.removeDuplicates();
    expectedKeys.sort();
    std::sort(expectedIus.begin(), expectedIus.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QStringList tableIus;
    for (sql::Recordset t = cn.Query("SELECT DISTINCT IUSNId FROM _SelIUSNId ORDER BY IUSNId"); !t.Eof(); t.MoveNext())
      tableIus << t.Value(0).toString();
    QCOMPARE(tableIus, expectedIus);
    QCOMPARE(IndicatorStepFixture::ListKeys(lstSelected(*w)), expectedKeys);
    QCOMPARE(IndicatorStepFixture::DuplicatePairs(), 0);
  }

  // A cancelled question, or a failing statement, leaves the selection as it was.
  void aCancelledOrFailedAutoSelectionChangesNothing() {
    IndicatorStepFixture s;
    s.SetModes(1, 1);
    PrefsRef().bShowAutoSelectForm = true;
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute(
        "INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) SELECT TimePeriodNId, TimePeriod FROM TimePeriod"));
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    IndicatorStepFixture::DoubleClickItem(lstAvailable(*w), 1);
    const QStringList before = SelectedKeys(cn, true);
    QVERIFY(!before.isEmpty());
    responder::ScopedResponder answers;
    answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
      CmdCancel(*static_cast<frmAutoSelect*>(d))->click();
      return {};
    });
    cmdAllFilter(*w)->click();
    QCOMPARE(SelectedKeys(cn, true), before);
    QCOMPARE(IndicatorStepFixture::ListKeys(lstSelected(*w)), before);
    answers.QueueAction("frmAutoSelect", [](QWidget* d) -> QVariant {
      cmdOK(*static_cast<frmAutoSelect*>(d))->click();
      return {};
    });
    QVERIFY(cn.Execute(
        "CREATE TEMP TRIGGER refuse_insert BEFORE INSERT ON _SelIUSNId BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    cmdAllFilter(*w)->click();
    QCOMPARE(SelectedKeys(cn, true), before);
    QCOMPARE(IndicatorStepFixture::ListKeys(lstSelected(*w)), before);
  }

  // The auto selection shows its stages on the main window's progress bar and hides it at the
  // end; when nothing is found the bar runs full and the status bar says so.
  void autoSelectionShowsItsProgress_data() {
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<bool>("found");
    QTest::newRow("rows found") << "SELECT TimePeriodNId, TimePeriod FROM TimePeriod" << QList<int>{20, 40, 60} << true;
    QTest::newRow("nothing found") << "SELECT 99999, 'none'" << QList<int>{20, 40, 100} << false;
  }
  void autoSelectionShowsItsProgress() {
    QFETCH(QString, periods);
    QFETCH(QList<int>, values);
    QFETCH(bool, found);
    IndicatorStepFixture s;
    s.SetModes(1, 1);
    PrefsRef().bShowAutoSelectForm = false;
    QVERIFY(cnQuorSel().Execute("INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) " + periods));
    QStringList events;
    QList<int> shown;
    WindowHooks hooks;
    hooks.showProgressBar = [&events](int max) { events << QString("show:%1").arg(max); };
    hooks.setProgressValue = [&shown](int v) { shown << v; };
    hooks.endProgressBar = [&events] { events << "end"; };
    BindWindowHooks(hooks);
    const auto unbind = qScopeGuard([] { BindWindowHooks({}); });
    frmIndicators* w = s.Open();
    cmdAllFilter(*w)->click();
    QCOMPARE(events, QStringList({"show:100", "end"}));
    QCOMPARE(shown, values);
    QCOMPARE(lstSelected(*w)->Items().Count() > 0, found);
    if (!found) QCOMPARE(s.host.status, GetString("031"));
  }

  // A working database without the selection table: the window says so once ("025") and opens
  // with its trees and an empty selected list.
  void aMissingSelectionTableIsToldOnce() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    QVERIFY(cnQuorSel().Execute("DROP TABLE _SelIUSNId"));
    responder::ScopedResponder answers;
    frmIndicators* w = s.Open();
    QCOMPARE(answers.ShownKeys(), QStringList{"025"});
    QVERIFY(w->isVisible());
    QCOMPARE(lstSelected(*w)->Items().Count(), 0);
    QVERIFY(w->TreeOf(0)->Nodes().Count() > 1);
  }

  // Preferences applied with another list mode empty the selection and set the columns again.
  void anotherListModeEmptiesTheSelection() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    IndicatorStepFixture::DoubleClickItem(lstAvailable(*w), 1);
    QVERIFY(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelIUSNId").toInt() > 0);
    s.SetModes(1, 1);
    w->ApplyTheSettings(true);
    QCOMPARE(cnQuorSel().Scalar("SELECT COUNT(*) FROM _SelIUSNId").toInt(), 0);
    QCOMPARE(lstSelected(*w)->Items().Count(), 0);
    QCOMPARE(lstSelected(*w)->Items().ColumnCount(), 3);
    QVERIFY(!cmdAvailableIcon(*w)->isVisible());
  }
};

QTEST_MAIN(frmIndicatorsTest)
#include "frmIndicatorsTest.moc"
