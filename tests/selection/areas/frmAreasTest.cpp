// The area step driven like a user on the sample database: the region tree, the lists, the
// moves between them by mouse, keys and drops, the level popup, the auto selections and the
// details window; after every change _SelArea, the code set and the selected list agree.
#include "AreaStepFixture.h"
#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/SheetTestSupport.h"
#include "selection/StepControls.h"
#include "selection/areas/AreaQueries.h"
#include "selection/areas/frmShowDetails.h"
#include "shell/PrintSummaryView.h"
#include "shell/frmPrint.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <utility>

#include "selection/autoselect/SelectionState.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "support/QueryRows.h"
#include "support/StateReset.h"
#include "ui/Captions.h"

using namespace qv;
using namespace qv::test;

class frmAreasTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(AppFixture().ok()); }

  // A scripted series of adds and removes, by every route a user has; the three stores agree
  // after every step.
  void movesKeepTableCodeSetAndListEqual() {
    AreaStep s;
    QVERIFY(s.ok());
    auto& w = s.w();
    ui::KeyedListView* avl = lstAvailable1(w);
    ui::KeyedListView* sel = lstSelected1(w);
    QCOMPARE(s.ListNames(avl), (QStringList{"Island Region", "Northern Region", "Southern Region"}));

    struct Step {
      const char* what;
      std::function<void()> act;
      QStringList expected;
    };
    const std::vector<Step> steps = {
        {"open region 001", [&] { s.ClickNode("A001"); }, {}},
        {"double click",
         [&] { QTest::mouseDClick(avl->viewport(), Qt::LeftButton, {}, s.PointOf(avl, "001001")); },
         {"001001"}},
        {"double click again",
         [&] { QTest::mouseDClick(avl->viewport(), Qt::LeftButton, {}, s.PointOf(avl, "001001")); },
         {"001001"}},
        {"Enter",
         [&] {
           avl->setCurrentIndex(s.RowOf(avl, "001002"));
           QTest::keyClick(avl, Qt::Key_Return);
         },
         {"001001", "001002"}},
        {"Delete",
         [&] {
           s.Highlight(sel, {"001001"});
           QTest::keyClick(sel, Qt::Key_Delete);
         },
         {"001002"}},
        {"drop from the tree adds the loaded children, skipping the chosen",
         [&] {
           s.ClickNode("A001");
           AreaStep::Drop(sel, TV_Areas(w));
         },
         {"001001", "001002"}},
        {"Ctrl+Left",
         [&] {
           s.Highlight(sel, {"001001", "001002"});
           QTest::keyClick(sel, Qt::Key_Left, Qt::ControlModifier);
         },
         {}},
        {"drop from the list adds its highlighted rows",
         [&] {
           QTest::mousePress(avl->viewport(), Qt::LeftButton, {}, s.PointOf(avl, "001002"));
           QTest::mouseRelease(avl->viewport(), Qt::LeftButton, {}, s.PointOf(avl, "001002"));
           s.Highlight(avl, {"001002"});
           AreaStep::Drop(sel, avl);
         },
         {"001002"}},
        {"Ctrl+A, Ctrl+Right",
         [&] {
           QTest::keyClick(avl, Qt::Key_A, Qt::ControlModifier);
           QTest::keyClick(avl, Qt::Key_Right, Qt::ControlModifier);
         },
         {"001001", "001002"}},
        {"double click on the selected list removes the highlighted",
         [&] { QTest::mouseDClick(sel->viewport(), Qt::LeftButton, {}, s.PointOf(sel, "001001")); },
         {"001002"}},
        {"open region 002 and add all",
         [&] {
           s.ClickNode("A002");
           int index = 0;
           w.PopupCommand("mnu_popup_ind_avl_Options", 0, index);
         },
         {"001002", "002001", "002002"}},
        {"clear all",
         [&] {
           int index = 0;
           w.PopupCommand("mnu_popup_ind_sel_Options", 0, index);
         },
         {}},
    };
    for (const Step& step : steps) {
      step.act();
      QCoreApplication::processEvents();
      QVERIFY2(s.Agree(step.expected).isEmpty(), qPrintable(QString(step.what) + ": " + s.Agree(step.expected)));
    }
  }

  // A dragged tree node whose children are not loaded adds nothing; a drop before any press on
  // the tree or the available list adds nothing.
  void dropsWithoutLoadedChildrenAddNothing() {
    AreaStep s;
    auto& w = s.w();
    AreaStep::Drop(lstSelected1(w), TV_Areas(w));
    QCOMPARE(s.Agree({}), QString());
    QTest::mousePress(TV_Areas(w)->viewport(), Qt::LeftButton, {}, s.NodePoint("A003"));
    TV_Areas(w)->SetSelectedNode("A003");
    AreaStep::Drop(lstSelected1(w), TV_Areas(w));
    QCOMPARE(s.Agree({}), QString());
  }

  // The selection of one run is the selection the next run shows (after a reopened database).
  void theSelectionSurvivesARestart() {
    AreaStep s;
    s.ClickNode("A002");
    QTest::keyClick(lstAvailable1(s.w()), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lstAvailable1(s.w()), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(s.Agree({"002001", "002002"}), QString());
    s.window.reset();
    App().bDatabaseOpened = true;
    s.Open();
    QCOMPARE(s.Agree({"002001", "002002"}), QString());
  }

  // Codes holding characters that SQL text or patterns would read otherwise are chosen, listed,
  // opened and dropped like any other.
  void codesWithQuotesAndWildcardsBehaveLikeOthers() {
    AreaStep s(
        "INSERT INTO Area_en (AreaNId, AreaID, AreaName, AreaGId, AreaLevel, DataExists) VALUES"
        " (901, 'Q''1', 'Quote Land', 'QQ', 1, 1), (902, 'Q_1', 'Underscore Land', 'QU', 1, 1),"
        " (903, 'Q%1', 'Percent Land', 'QP', 1, 1), (904, 'QX1', 'Plain Land', 'QX', 1, 1),"
        " (905, 'Q''1001', 'Quote Child', 'QC', 2, 1);");
    QVERIFY(s.ok());
    auto& w = s.w();
    s.Highlight(lstAvailable1(w), {"Q'1", "Q_1", "Q%1"});
    QTest::keyClick(lstAvailable1(w), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(s.Agree({"Q'1", "Q_1", "Q%1"}), QString());
    s.ClickNode("AQ'1");
    QCOMPARE(s.ListNames(lstAvailable1(w)), QStringList{"Quote Child"});
    s.ClickNode("AQ_1");
    QCOMPARE(s.ListNames(lstAvailable1(w)), QStringList{});
    s.Highlight(lstSelected1(w), {"Q_1"});
    QTest::keyClick(lstSelected1(w), Qt::Key_Delete);
    QCOMPARE(s.Agree({"Q'1", "Q%1"}), QString());
  }

  // A write the database refuses leaves the table, the code set and the list as they were.
  void aFailedWriteChangesNothing() {
    AreaStep s(QString(), 1,
               "CREATE TRIGGER refuse_insert BEFORE INSERT ON _SelArea WHEN NEW.AreaID = '002002' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
               "CREATE TRIGGER refuse_delete BEFORE DELETE ON _SelArea WHEN OLD.AreaID = '002001' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    QVERIFY(s.ok());
    auto& w = s.w();
    s.ClickNode("A002");
    s.Highlight(lstAvailable1(w), {"002001"});
    QTest::keyClick(lstAvailable1(w), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(s.Agree({"002001"}), QString());
    // One refused row refuses the batch.
    QTest::keyClick(lstAvailable1(w), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lstAvailable1(w), Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(s.Agree({"002001"}), QString());
    s.Highlight(lstSelected1(w), {"002001"});
    QTest::keyClick(lstSelected1(w), Qt::Key_Delete);
    QCOMPARE(s.Agree({"002001"}), QString());
    int index = 0;
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, index);
    QCOMPARE(s.Agree({"002001"}), QString());
  }

  // The areas one level below a node, for each DATA_EXISTS mode, in the tree and the list.
  void availableAreasOfANode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("names");
    const QStringList regions{"Island Region", "Northern Region", "Southern Region"};
    QTest::newRow("root, all") << 1 << "" << regions;
    QTest::newRow("root, with data") << 0 << "" << QStringList{"Northern Region", "Southern Region"};
    QTest::newRow("root, without data") << 2 << "" << QStringList{"Island Region"};
    QTest::newRow("region, all") << 1 << "A001" << QStringList{"Port d'Avel", "Valdoria"};
    QTest::newRow("region, with data") << 0 << "A001" << QStringList{"Port d'Avel", "Valdoria"};
    QTest::newRow("region, without data") << 2 << "A003" << QStringList{"Corvane Isles"};
    QTest::newRow("region without data, with data") << 1 << "A003" << QStringList{"Corvane Isles"};
    QTest::newRow("leaf") << 1 << "A001001001001" << QStringList{};
  }
  void availableAreasOfANode() {
    QFETCH(int, mode);
    QFETCH(QString, node);
    QFETCH(QStringList, names);
    AreaStep s(QString(), mode);
    auto& w = s.w();
    if (!node.isEmpty()) {
      // The tree is opened down to the node, as a user opens it.
      for (int n = 3; n < node.size() - 1; n += 3) w.FillAreasForThisRegion(node.left(n + 1));
      w.FillAreasForThisRegion(node);
      QCOMPARE(TV_Areas(w)->SelectedNode(), node);
      QVERIFY(TV_Areas(w)->IsExpanded(node));
    }
    QCOMPARE(s.ListNames(lstAvailable1(w)), names);
    const QString parent = node.isEmpty() ? "___" : node;
    QStringList tree;
    for (const QString& k : TV_Areas(w)->Nodes().Children(parent)) tree << TV_Areas(w)->Nodes().Text(k);
    tree.sort();
    QCOMPARE(tree, names);
    QVERIFY(selection::SelectionStateRef().bSelectionChanged);
  }

  // A second left click on a node lists its loaded children without reading the level again.
  void aSecondClickListsTheLoadedChildren() {
    AreaStep s;
    auto& w = s.w();
    s.ClickNode("A001");
    s.ClickNode("A002");
    s.ClickNode("A001");
    QCOMPARE(s.ListNames(lstAvailable1(w)), (QStringList{"Port d'Avel", "Valdoria"}));
    QCOMPARE(TV_Areas(w)->Nodes().ChildCount("A001"), 2);
  }

  // A node reached with the arrow keys acts as a left click on it, also after a right press
  // (which opened the level menu once): the node's children are listed and the menu stays shut.
  void theArrowKeysClickTheNodeTheyReach() {
    AreaStep s;
    auto& w = s.w();
    s.ClickNode("A002", Qt::RightButton);
    QCOMPARE(s.host.shown, QStringList{"mnu_POPUP_AREA_OPTIONS"});
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
      const QString before = TV_Areas(w)->SelectedNode();
      QTest::keyClick(TV_Areas(w), key);
      QCoreApplication::processEvents();
      const QString node = TV_Areas(w)->SelectedNode();
      QVERIFY2(node != before, qPrintable(node));
      const QString code = node == "___" ? QString() : node.mid(1);
      const QStringList children = QueryRows(
          cnQuorSel(), QStringLiteral("SELECT AreaName FROM Area WHERE length(AreaID) = %1 AND AreaID LIKE '%2%'")
                           .arg(code.size() + 3)
                           .arg(code));
      QVERIFY2(!children.isEmpty(), qPrintable(node));
      QCOMPARE(AreaStep::Sorted(s.ListNames(lstAvailable1(w))), AreaStep::Sorted(children));
      QVERIFY(TV_Areas(w)->IsExpanded(node));
      QCOMPARE(s.host.shown.size(), 1);
    }
  }

  // On a database whose branches skip levels, an area whose intermediate levels are missing
  // from the table hangs under its nearest ancestor that is there (its codes in mixed case), and
  // choosing it writes _SelArea as for any other area.
  void anAreaWithMissingLevelsHangsUnderItsNearestAncestor() {
    AreaStep s(QString(), 1, QString(), QStringLiteral("Uneven.mdb"));
    QVERIFY2(s.ok(), qPrintable(s.fx.lastError));
    auto& w = s.w();
    auto user = sql::Connection::Open(s.fx.app.path("Uneven.mdb"));
    QVERIFY(user);
    // The areas below the region "NOR" with no area of the table between them and it.
    const QStringList expected = AreaStep::Sorted(QueryRows(
        *user,
        "SELECT AreaID FROM Area_en AS A WHERE lower(A.AreaID) LIKE 'nor_%' AND NOT EXISTS (SELECT 1 FROM Area_en "
        "AS B WHERE length(B.AreaID) > 3 AND length(B.AreaID) < length(A.AreaID) AND lower(B.AreaID) = "
        "lower(substr(A.AreaID, 1, length(B.AreaID))))"));
    const QString district = "nOrzz0zz0t01";
    QVERIFY2(expected.contains(district), qPrintable(expected.join(',')));

    s.ClickNode("AnOr");
    QStringList tree;
    for (const QString& k : TV_Areas(w)->Nodes().Children("AnOr")) tree << k.mid(1);
    QCOMPARE(AreaStep::Sorted(tree), expected);
    QCOMPARE(s.ListCodes(lstAvailable1(w)), expected);
    // The district's node is drawn under the region, with its name.
    const QModelIndex node = TV_Areas(w)->Nodes().IndexOf("A" + district);
    QCOMPARE(node.parent(), TV_Areas(w)->Nodes().IndexOf("AnOr"));
    QCOMPARE(node.data().toString(), QString("Ferry Landing District"));
    QVERIFY(TV_Areas(w)->visualRect(node).isValid());
    w.grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/area-step-uneven.png");

    QTest::mouseDClick(lstAvailable1(w)->viewport(), Qt::LeftButton, {}, s.PointOf(lstAvailable1(w), district));
    QCoreApplication::processEvents();
    auto selection = sql::Connection::Open(SelectionDatabasePath());
    QVERIFY(selection);
    QCOMPARE(
        QueryRows(*selection, "SELECT AreaNId, AreaID, AreaName, AreaLevel FROM _SelArea"),
        QueryRows(*user, "SELECT AreaNId, AreaID, AreaName, AreaLevel FROM Area_en WHERE AreaID = '" + district + "'"));
    QCOMPARE(s.Agree({district}), QString());
  }

  // The level entries of the area-level menu follow the database's deepest level.
  void levelEntriesFollowTheDepth_data() {
    QTest::addColumn<QString>("patch");
    QTest::addColumn<int>("visible");
    QTest::newRow("sample, four levels") << QString() << 4;
    QTest::newRow("two levels") << "DELETE FROM Area_en WHERE length(AreaID) > 6;" << 2;
    QTest::newRow("one level") << "DELETE FROM Area_en WHERE length(AreaID) > 3;" << 1;
    QTest::newRow("twelve levels") << "UPDATE Area_en SET AreaLevel = 12 WHERE AreaID = '001';" << 10;
  }
  void levelEntriesFollowTheDepth() {
    QFETCH(QString, patch);
    QFETCH(int, visible);
    AreaStep s(patch);
    QVERIFY(s.ok());
    const QList<QAction*> levels = s.host.PopupEntries("mnu_popup_Area_sel_Options");
    int shown = 0;
    for (QAction* a : levels) shown += a->isVisible() ? 1 : 0;
    QCOMPARE(shown, visible);
    for (int i = 0; i < visible; ++i) QVERIFY(levels[i]->isVisible());
  }

  // The menu states a right click on a node prepares, by node level and DATA_EXISTS.
  void levelMenuStates_data() {
    QTest::addColumn<int>("idLength");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("firstEnabled");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("data");
    QTest::newRow("root") << 2 << 1 << 0 << true << true;
    QTest::newRow("region, with data") << 3 << 0 << 1 << false << true;
    QTest::newRow("country, without data") << 6 << 2 << 2 << true << false;
    QTest::newRow("tenth level") << 30 << 1 << 10 << true << true;
  }
  void levelMenuStates() {
    QFETCH(int, idLength);
    QFETCH(int, mode);
    QFETCH(int, firstEnabled);
    QFETCH(bool, all);
    QFETCH(bool, data);
    const areas::LevelMenuStates st = areas::LevelMenuStatesFor(idLength, mode);
    for (int i = 0; i < 10; ++i) QCOMPARE(st.level[i], i >= firstEnabled);
    QCOMPARE(st.allEntry, all);
    QCOMPARE(st.dataEntry, data);
  }

  // A right click on a node opens the area-level menu; the chosen level entry adds the areas of
  // that level under the node (all, or those with data) and lists the node's children again.
  void levelPopupAddsTheLevelUnderTheNode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("added");
    QTest::newRow("root, countries, all")
        << 1 << "___" << 1 << 0 << QStringList{"001001", "001002", "002001", "002002", "003001"};
    QTest::newRow("root, countries, with data")
        << 1 << "___" << 1 << 1 << QStringList{"001001", "001002", "002001", "002002"};
    QTest::newRow("root, countries, all, flagged")
        << 0 << "___" << 1 << 1 << QStringList{"001001", "001002", "002001", "002002"};
    QTest::newRow("region, provinces, all")
        << 1 << "A001" << 2 << 0 << QStringList{"001001001", "001001002", "001002001"};
    QTest::newRow("region, provinces, with data") << 1 << "A001" << 2 << 1 << QStringList{"001001002", "001002001"};
    QTest::newRow("region without data, all, unflagged") << 2 << "A003" << 1 << 0 << QStringList{"003001"};
    QTest::newRow("region, its own level is disabled") << 1 << "A002" << 0 << 0 << QStringList{};
  }
  void levelPopupAddsTheLevelUnderTheNode() {
    QFETCH(int, mode);
    QFETCH(QString, node);
    QFETCH(int, level);
    QFETCH(int, entry);
    QFETCH(QStringList, added);
    AreaStep s(QString(), 1);
    auto& w = s.w();
    SetDataExistsMode(mode);
    // The regions are all in the tree; the popup acts as a user who picks only enabled entries.
    s.host.onPopup = [&](const QString& container) {
      if (container != "mnu_POPUP_AREA_OPTIONS") return;
      if (!s.host.PopupEntries("mnu_popup_Area_sel_Options")[level]->isEnabled()) return;
      static const char* const subs[] = {"mnu_popup_Area_Regions_Options", "mnu_popup_Area_Countries_Options",
                                         "mnu_popup_Area_1SubNat_Options"};
      if (!s.host.PopupEntries(subs[level])[entry]->isEnabled()) return;
      int index = entry;
      w.PopupCommand("mnu_popup_Area_Options", level, index);
    };
    s.ClickNode(node, Qt::RightButton);
    QCOMPARE(s.host.shown, QStringList{"mnu_POPUP_AREA_OPTIONS"});
    QCOMPARE(s.Agree(added), QString());
  }

  // The auto selections over the sample with one more value: Corvane Isles (no data otherwise)
  // has a value for IUS 1 in 2012, the only value of that period. Over all areas the selection is
  // replaced by the areas with data for the selections considered; over the node's children
  // they are added. Cancel, or a write the database refuses, changes nothing.
  void autoSelection_data() {
    QTest::addColumn<bool>("overAll");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ius");      // IUSNIds chosen, "" none
    QTest::addColumn<QString>("periods");  // TimePeriodNIds chosen, "" none
    QTest::addColumn<int>("answer");  // -1 no dialog expected, 0 cancel, 1 both, 2 indicators, 3 periods, 4 neither
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("expected");
    const QStringList before{"002001"};
    const QStringList withData{"001",    "001001",    "001001001001", "001001001002", "001001002",    "001001002001",
                               "001002", "001002001", "002001",       "002001001",    "002001001001", "002002"};
    const QStringList everyValue = withData + QStringList{"003001"};
    QTest::newRow("all: cancel") << true << 1 << "1"
                                 << "7" << 0 << "" << before;
    QTest::newRow("all: nothing chosen, no dialog") << true << 1 << ""
                                                    << "" << -1 << "" << everyValue;
    QTest::newRow("all: nothing chosen, flagged only") << true << 0 << ""
                                                       << "" << -1 << "" << withData;
    QTest::newRow("all: IUS 1 in 2012") << true << 1 << "1"
                                        << "7" << 1 << "" << QStringList{"003001"};
    QTest::newRow("all: IUS 2 in 2012") << true << 1 << "2"
                                        << "7" << 1 << "" << QStringList{};
    QTest::newRow("all: IUS 2, periods cleared") << true << 1 << "2"
                                                 << "7" << 2 << "" << withData;
    QTest::newRow("all: 2012, indicators cleared") << true << 1 << "2"
                                                   << "7" << 3 << "" << QStringList{"003001"};
    QTest::newRow("all: both cleared") << true << 1 << "2"
                                       << "7" << 4 << "" << everyValue;
    QTest::newRow("node: root, nothing chosen") << false << 1 << ""
                                                << "" << -1 << "___" << QStringList{"001", "002001"};
    QTest::newRow("node: region 003 in 2012") << false << 1 << ""
                                              << "7" << 1 << "A003" << QStringList{"002001", "003001"};
    QTest::newRow("node: region 001 in 2012") << false << 1 << ""
                                              << "7" << 1 << "A001" << before;
    QTest::newRow("node: cancel") << false << 1 << ""
                                  << "7" << 0 << "A003" << before;
  }
  void autoSelection() {
    QFETCH(bool, overAll);
    QFETCH(int, mode);
    QFETCH(QString, ius);
    QFETCH(QString, periods);
    QFETCH(int, answer);
    QFETCH(QString, node);
    QFETCH(QStringList, expected);
    AreaStep s("INSERT INTO Data (IUSNId, TimePeriodNId, AreaNId, SourceNId, Datavalue) VALUES (1, 7, 16, 1, 5);",
               mode);
    QVERIFY(s.ok());
    auto& w = s.w();
    sql::Connection& cn = cnQuorSel();
    for (const QString& n : ius.split(',', Qt::SkipEmptyParts))
      QVERIFY(cn.Execute("INSERT INTO _SelIUSNId (IUSNId, SourceNId) VALUES (?, 1)", {n.toInt()}));
    for (const QString& n : periods.split(',', Qt::SkipEmptyParts))
      QVERIFY(cn.Execute("INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) VALUES (?, 'p')", {n.toInt()}));
    w.AddAreasToSelection({11});
    w.RefillSelectedAreas();
    QCOMPARE(s.Agree({"002001"}), QString());
    PrefsRef().bShowAutoSelectForm = true;
    responder::ScopedResponder answers;
    bool offered[2] = {false, false};
    answers.QueueAction("frmAutoSelect", [&](QWidget* dialog) {
      auto* d = static_cast<frmAutoSelect*>(dialog);
      offered[0] = chkOptOne(*d)->isEnabled();
      offered[1] = chkOptTwo(*d)->isEnabled();
      if (answer == 0) {
        CmdCancel(*d)->click();
        return QVariant();
      }
      // A user can only tick an option that is offered.
      chkOptOne(*d)->setChecked(offered[0] && (answer == 1 || answer == 2));
      chkOptTwo(*d)->setChecked(offered[1] && (answer == 1 || answer == 3));
      cmdOK(*d)->click();
      return QVariant();
    });
    if (node == "___") {
      w.FillAreasForThisRegion(QString());
    } else if (!node.isEmpty()) {
      s.ClickNode(node);
    }
    if (overAll)
      cmdAllFilter(w)->click();
    else
      cmdAvlFilter(w)->click();
    QCOMPARE(answers.ShownKeys().count("frmAutoSelect"), answer < 0 ? 0 : 1);
    if (answer >= 0) {
      QCOMPARE(offered[0], !ius.isEmpty());
      QCOMPARE(offered[1], !periods.isEmpty());
    }
    QCOMPARE(s.Agree(expected), QString());
  }

  // The commands that choose many areas at once, on the uneven database (codes in mixed and
  // lower case, a district whose country and province are missing, areas flagged with data that
  // have none, a series without a value in one area or one period): each ends with the areas
  // that plain SQL on the user's database finds. "iSl" is chosen before each command: the level
  // popup and the auto selection over the node's children add to it, the one over all areas
  // replaces it.
  void unevenDatabaseFigures_data() {
    QTest::addColumn<int>("command");  // 0 level popup, 1 auto over all areas, 2 auto over the node's children
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("ius");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QString>("expected");  // SELECT AreaID on the user's database
    const QString withData = "AreaNId IN (SELECT AreaNId FROM Data)";
    const QString kept = " OR AreaID = 'iSl'";
    QTest::newRow("level: root, countries, all")
        << 0 << "___" << 1 << 0 << "" << "" << "SELECT AreaID FROM Area_en WHERE length(AreaID) = 6" + kept;
    QTest::newRow("level: north, districts, with data")
        << 0 << "AnOr" << 3 << 1 << "" << ""
        << "SELECT AreaID FROM Area_en WHERE length(AreaID) = 12 AND lower(substr(AreaID, 1, 3)) = 'nor' AND " +
               withData + kept;
    QTest::newRow("level: Kovalia, provinces, with data")
        << 0 << "AnOrKv1" << 2 << 1 << "" << ""
        << "SELECT AreaID FROM Area_en WHERE length(AreaID) = 9 AND substr(AreaID, 1, 6) = 'nOrKv1' AND " + withData +
               kept;
    QTest::newRow("auto over all: urban population (none for Maré)")
        << 1 << "___" << 0 << 0 << "4" << ""
        << "SELECT AreaID FROM Area_en WHERE AreaNId IN (SELECT AreaNId FROM Data WHERE IUSNId = 4)";
    QTest::newRow("auto over all: migration in 2015 (no value)")
        << 1 << "___" << 0 << 0 << "11" << "8"
        << "SELECT AreaID FROM Area_en WHERE AreaNId IN (SELECT AreaNId FROM Data WHERE IUSNId = 11 AND "
           "TimePeriodNId = 8)";
    QTest::newRow("auto over all: 1998 and 2015")
        << 1 << "___" << 0 << 0 << "" << "8,10"
        << "SELECT AreaID FROM Area_en WHERE AreaNId IN (SELECT AreaNId FROM Data WHERE TimePeriodNId IN (8, 10))";
    QTest::newRow("auto over the node: north, nothing chosen (the district without country counts)")
        << 2 << "AnOr" << 0 << 0 << "" << ""
        << "SELECT AreaID FROM Area_en WHERE AreaID IN ('nOrKv1', 'nOrZr2', 'nOrzz0zz0t01') AND " + withData + kept;
    QTest::newRow("auto over the node: Kovalia's provinces (one without data)")
        << 2 << "AnOrKv1" << 0 << 0 << "" << ""
        << "SELECT AreaID FROM Area_en WHERE length(AreaID) = 9 AND substr(AreaID, 1, 6) = 'nOrKv1' AND " + withData +
               kept;
    QTest::newRow("auto over the node: the isles' urban population")
        << 2 << "AiSl" << 0 << 0 << "4" << ""
        << "SELECT AreaID FROM Area_en WHERE (length(AreaID) = 6 AND substr(AreaID, 1, 3) = 'iSl' AND AreaNId IN "
           "(SELECT AreaNId FROM Data WHERE IUSNId = 4))" +
               kept;
  }
  void unevenDatabaseFigures() {
    QFETCH(int, command);
    QFETCH(QString, node);
    QFETCH(int, level);
    QFETCH(int, entry);
    QFETCH(QString, ius);
    QFETCH(QString, periods);
    QFETCH(QString, expected);
    AreaStep s(QString(), 1, QString(), QStringLiteral("Uneven.mdb"));
    QVERIFY2(s.ok(), qPrintable(s.fx.lastError));
    auto& w = s.w();
    auto user = sql::Connection::Open(s.fx.app.path("Uneven.mdb"));
    QVERIFY(user);
    const QStringList want = AreaStep::Sorted(QueryRows(*user, expected));
    QVERIFY2(!want.isEmpty() || command == 1, qPrintable(expected));
    sql::Connection& cn = cnQuorSel();
    for (const QString& n : ius.split(',', Qt::SkipEmptyParts))
      QVERIFY(cn.Execute("INSERT INTO _SelIUSNId (IUSNId, SourceNId) VALUES (?, 1)", {n.toInt()}));
    for (const QString& n : periods.split(',', Qt::SkipEmptyParts))
      QVERIFY(cn.Execute("INSERT INTO _SelTimePeriod (TimePeriodNId, TimePeriod) VALUES (?, 'p')", {n.toInt()}));
    w.AddAreasToSelection({18});
    w.RefillSelectedAreas();
    QCOMPARE(s.Agree({"iSl"}), QString());
    PrefsRef().bShowAutoSelectForm = false;
    // The tree opened down to the node, as a user opens it.
    for (int n = 4; node != "___" && n <= node.size(); n += 3) {
      const QString key = node.left(n);
      if (TV_Areas(w)->Nodes().Contains(key)) s.ClickNode(key);
    }
    QCOMPARE(TV_Areas(w)->SelectedNode(), node);
    if (command == 0) {
      s.host.onPopup = [&](const QString& container) {
        if (container != "mnu_POPUP_AREA_OPTIONS") return;
        int index = entry;
        w.PopupCommand("mnu_popup_Area_Options", level, index);
      };
      s.ClickNode(node, Qt::RightButton);
      QCOMPARE(s.host.shown, QStringList{"mnu_POPUP_AREA_OPTIONS"});
    } else {
      (command == 1 ? cmdAllFilter(w) : cmdAvlFilter(w))->click();
    }
    QCOMPARE(s.Agree(want), QString());
    // The names shown are the database's own, Greek, Cyrillic and Arabic ones included.
    for (int i = 1; i <= lstSelected1(w)->Items().Count(); ++i)
      QCOMPARE(lstSelected1(w)->Items().Text(i),
               user->Scalar("SELECT AreaName FROM Area_en WHERE AreaID = ?", {lstSelected1(w)->Items().Text(i, 1)})
                   .toString());
  }

  // A click on a heading sorts by that column, from the direction the heading last had; the
  // other heading loses its arrow but keeps its direction. A refill of the list keeps the column
  // and sorts ascending, the arrow back on the name. (Region 001's countries sort one way by
  // name and the other by code.)
  void headingClicksSortAndARefillKeepsTheColumn() {
    AreaStep s;
    auto& w = s.w();
    ui::KeyedListView* avl = lstAvailable1(w);
    s.ClickNode("A001");
    const auto clickHeading = [&](int column) {
      QHeaderView* h = avl->header();
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                        QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    };
    const auto headings = [&] {
      const ui::KeyedListModel& m = avl->Items();
      return QStringList{m.ColumnTag(1), QString::number(m.ColumnIcon(1)), m.ColumnTag(2),
                         QString::number(m.ColumnIcon(2))};
    };
    const struct {
      const char* what;
      std::function<void()> act;
      QStringList names, headings;
    } steps[] = {
        {"as filled", [] {}, {"Port d'Avel", "Valdoria"}, {"ASC", "1", "", "0"}},
        {"code", [&] { clickHeading(1); }, {"Valdoria", "Port d'Avel"}, {"ASC", "0", "ASC", "1"}},
        {"name", [&] { clickHeading(0); }, {"Valdoria", "Port d'Avel"}, {"DES", "2", "ASC", "0"}},
        {"code again", [&] { clickHeading(1); }, {"Port d'Avel", "Valdoria"}, {"DES", "0", "DES", "2"}},
        {"refill", [&] { s.ClickNode("A001"); }, {"Valdoria", "Port d'Avel"}, {"ASC", "1", "", "0"}},
    };
    for (const auto& step : steps) {
      step.act();
      QCOMPARE(s.ListNames(avl), step.names);
      QVERIFY2(headings() == step.headings, qPrintable(QString(step.what) + ": " + headings().join(',')));
    }
  }

  // Print writes the chosen areas, code and name, into the summary workbook the preview shows;
  // LibreOffice reads back the uneven database's own codes and names, Cyrillic, Greek and
  // Arabic ones included.
  void printWritesTheChosenAreasAsLibreOfficeReadsThem() {
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice is not installed");
    AreaStep s(QString(), 1, QString(), QStringLiteral("Uneven.mdb"));
    QVERIFY2(s.ok(), qPrintable(s.fx.lastError));
    auto& w = s.w();
    BindSelectionSummary(&PrintSummaryView);
    const auto unbind = qScopeGuard([] { BindSelectionSummary({}); });
    int index = 0;
    w.PopupCommand("mnu_popup_Area_Options", 1, index);  // every country, at the root
    auto user = sql::Connection::Open(s.fx.app.path("Uneven.mdb"));
    QVERIFY(user);
    QStringList expected = QueryRows(*user, "SELECT AreaID, AreaName FROM Area_en WHERE length(AreaID) = 6");
    expected.sort();
    QCOMPARE(expected.size(), 5);
    QCOMPARE(s.Agree(QueryRows(*user, "SELECT AreaID FROM Area_en WHERE length(AreaID) = 6")), QString());

    responder::ScopedResponder answers;
    QList<QStringList> read;
    QString fault;
    answers.QueueAction("frmPrint", [&](QWidget* dialog) {
      const QStringList files = QDir(App().sTempPath).entryList({"*.xlsx"}, QDir::Files);
      if (files.size() != 1) {
        fault = "workbooks: " + files.join(',');
        return QVariant();
      }
      QTemporaryDir out;
      // UTF-8 text (76), so every script reads back as written.
      fault = sheet::test::RunLibreOffice(App().sTempPath + "/" + files[0], out.path(),
                                          "csv:Text - txt - csv (StarCalc):44,34,76", false);
      read = sheet::test::ReadCsv(out.filePath(QFileInfo(files[0]).completeBaseName() + ".csv"));
      if (auto* preview = qobject_cast<frmPrint*>(dialog)) preview->OKButton()->click();
      return QVariant();
    });
    index = 6;
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, index);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(!read.isEmpty());
    QCOMPARE(read.takeFirst(), (QStringList{GetString("Comm_Area Id"), GetString("Comm_Area Name")}));
    QStringList rows;
    for (const QStringList& r : read) rows << r.join('|');
    rows.sort();
    QCOMPARE(rows, expected);
  }

  // The two auto-select pictures and the six map tools show their tips through the window's
  // tip object, in the interface language; a refresh of the settings makes them anew. So does
  // the details window's OK button, in a language other than English.
  void theButtonsTipsInTheInterfaceLanguage() {
    for (const char* language : {"English [en]", "French [fr]"}) {
      AreaStep s;
      QVERIFY(s.ok());
      App().sLanguageCode = language;
      ReadTranslateFile();
      auto& w = s.w();
      w.ApplySettings(false);
      QVERIFY2(w.ToolTip(), language);
      const QString autoSelect = GetString("Auto Select");
      QVERIFY(!autoSelect.isEmpty());
      QCOMPARE(w.ToolTip()->ToolText(cmdAllFilter(w)), autoSelect);
      QCOMPARE(w.ToolTip()->ToolText(cmdAvlFilter(w)), autoSelect);
      const char* const keys[] = {"Full Extent", "Zoom In", "Zoom Out", "Pan", "AREA MAP REFRESH", "Label"};
      for (size_t i = 0; i < CmdToolBar(w).size(); ++i) {
        QVERIFY(!GetString(keys[i]).isEmpty());
        QCOMPARE(w.ToolTip()->ToolText(CmdToolBar(w)[i]), GetString(keys[i]));
      }
      QCOMPARE(w.ToolTip()->ToolCount(), 8);
      // The details window's OK button has a tip in another language than English only.
      areas::frmShowDetails details;
      const bool english = QString(language).contains("[en]");
      QCOMPARE(details.ToolTip() == nullptr, english);
      if (!english) QCOMPARE(details.ToolTip()->ToolText(cmdOK(details)), GetString("OK BUTTON"));
      QCOMPARE(cmdOK(details)->toolTip(), QString());
    }
  }

  // A right press on a list opens its popup with the entries this step offers: with rows, the
  // moves, count, details and print; on an empty list none of them, enabled again once the
  // popup has closed. Information stays disabled and Export hidden (a hidden entry reads as
  // disabled too).
  void listPopupsOfferWhatTheListHolds_data() {
    QTest::addColumn<bool>("selectedList");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("shown");  // each entry: visible or hidden, enabled or disabled
    QTest::addColumn<QString>("after");
    QTest::newRow("available, rows") << false << true << "ve ve ve ve ve vd" << "ve ve ve ve ve vd";
    QTest::newRow("available, empty") << false << false << "vd vd vd vd vd vd" << "ve ve ve ve ve vd";
    QTest::newRow("selected, rows") << true << true << "ve ve ve ve ve ve ve hd ve vd ve ve"
                                    << "ve ve ve ve ve ve ve hd ve vd ve ve";
    QTest::newRow("selected, empty") << true << false << "vd vd vd vd vd vd vd hd vd vd ve ve"
                                     << "ve ve ve ve ve ve ve hd ve vd ve ve";
  }
  void listPopupsOfferWhatTheListHolds() {
    QFETCH(bool, selectedList);
    QFETCH(bool, rows);
    QFETCH(QString, shown);
    QFETCH(QString, after);
    AreaStep s;
    auto& w = s.w();
    ui::KeyedListView* list = selectedList ? lstSelected1(w) : lstAvailable1(w);
    const QString menu = selectedList ? "mnu_popup_ind_sel_Options" : "mnu_popup_ind_avl_Options";
    if (selectedList && rows) {
      w.AddAreasToSelection({1});
      w.RefillSelectedAreas();
    }
    // A district has no areas below it: the tree opened down to it, as a user opens it.
    if (!selectedList && !rows)
      for (const char* node : {"A001", "A001001", "A001001001", "A001001001001"}) s.ClickNode(node);
    QCOMPARE(list->Items().Count() > 0, rows);
    const auto states = [&] {
      QStringList out;
      for (const QAction* a : s.host.PopupEntries(menu))
        out << QString(a->isVisible() ? "v" : "h") + (a->isEnabled() ? "e" : "d");
      return out.join(' ');
    };
    QString whileShown;
    s.host.onPopup = [&](const QString&) { whileShown = states(); };
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(s.host.shown, QStringList{selectedList ? "mnu_pop_ind_selected" : "mnu_popup_Ind_Avl"});
    QCOMPARE(whileShown, shown);
    QCOMPARE(states(), after);
  }

  // The three panes share the window's width in thirds after every resize, whatever bar the user
  // dragged; the map and its tool bar stand where the available list stands; the option labels
  // follow the two settings, the separator only between two of them; a tiny window harms
  // nothing.
  void layoutFollowsTheWindowAndTheSettings() {
    AreaStep s;
    auto& w = s.w();
    const auto thirds = [&](int width) {
      w.resize(width, 640);
      QCoreApplication::processEvents();
      const QList<int> sizes = SSSplitter1(w)->sizes();
      QCOMPARE(sizes.size(), 3);
      for (int size : sizes) QVERIFY2(qAbs(size - w.width() / 3) <= 6, qPrintable(QString::number(size)));
    };
    thirds(1020);
    SSSplitter1(w)->setSizes({100, 600, 320});  // as a user's drag leaves them
    thirds(1200);
    w.ShowThisAreaOption(1);
    QCOMPARE(picMapControls(w)->y(), lstAvailable1(w)->y());
    QCOMPARE(AreaMap(w)->y(), picMapControls(w)->geometry().bottom() + 1);
    QVERIFY(qAbs(AreaMap(w)->geometry().bottom() - lstAvailable1(w)->geometry().bottom()) <= 1);
    QVERIFY(AreaMap(w)->width() >= lstAvailable1(w)->width());
    w.ShowThisAreaOption(0);
    const int errors = ErrorCount();
    w.resize(40, 30);
    QCoreApplication::processEvents();
    QCOMPARE(ErrorCount(), errors);

    const struct {
      bool name, map;
    } tabs[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& t : tabs) {
      SettingsRef().sAreaTabs = {t.name, t.map};
      s.Open();
      const QString label = QString("name %1, map %2").arg(t.name).arg(t.map);
      QVERIFY2(lblAreaOptions(s.w())[0]->isVisible() == t.name, qPrintable(label));
      QVERIFY2(lblAreaOptions(s.w())[1]->isVisible() == t.map, qPrintable(label));
      QVERIFY2(Line1(s.w())->isVisible() == t.map, qPrintable(label));
      // The first shown item starts 300 twips (20 pixels) from the left on a screen wider than 640
      // pixels; the map option stands right of the separator.
      QWidget* first = t.name ? static_cast<QWidget*>(lblAreaOptions(s.w())[0]) : Line1(s.w());
      QCOMPARE(first->x(), 20);
      if (t.map) QVERIFY2(lblAreaOptions(s.w())[1]->x() > Line1(s.w())->x(), qPrintable(label));
      if (t.name && t.map) QVERIFY(Line1(s.w())->x() > lblAreaOptions(s.w())[0]->geometry().right());
    }
  }

  // The option labels' colours: the current option in the selection colour, the one under the
  // mouse in the hover colour until the mouse moves on over the strip or the window; a right
  // press changes nothing, a left press shows that option.
  void optionLabelColoursFollowTheMouse() {
    AreaStep s;
    SettingsRef().vAppBackColor = {"10", "20", "30"};
    SettingsRef().vAppSelBackColor = {"200", "0", "0"};
    SettingsRef().vAppMouseMoveBackColor = {"0", "200", "0"};
    s.Open();
    auto& w = s.w();
    const QColor back(10, 20, 30), current(200, 0, 0), hover(0, 200, 0);
    const auto colours = [&] {
      return QList<QColor>{lblAreaOptions(w)[0]->palette().color(QPalette::Window),
                           lblAreaOptions(w)[1]->palette().color(QPalette::Window)};
    };
    const QPoint inside(3, 3);
    const struct {
      const char* what;
      std::function<void()> act;
      int option;
      QList<QColor> expected;
    } steps[] = {
        {"as loaded", [] {}, 0, {current, back}},
        {"over the map option", [&] { QTest::mouseMove(lblAreaOptions(w)[1], inside); }, 0, {current, hover}},
        {"over the strip", [&] { QTest::mouseMove(picTop(w), QPoint(picTop(w)->width() - 5, 3)); }, 0, {current, back}},
        {"over the current option", [&] { QTest::mouseMove(lblAreaOptions(w)[0], inside); }, 0, {current, back}},
        {"over the map option again", [&] { QTest::mouseMove(lblAreaOptions(w)[1], inside); }, 0, {current, hover}},
        {"over the window", [&] { QTest::mouseMove(&w, QPoint(w.width() - 5, 5)); }, 0, {current, back}},
        {"right press",
         [&] { QTest::mouseClick(lblAreaOptions(w)[1], Qt::RightButton, {}, inside); },
         0,
         {current, back}},
        {"left press",
         [&] { QTest::mouseClick(lblAreaOptions(w)[1], Qt::LeftButton, {}, inside); },
         1,
         {back, current}},
    };
    for (const auto& step : steps) {
      step.act();
      QCoreApplication::processEvents();
      QVERIFY2(w.CurrentAreaOption() == step.option, step.what);
      QVERIFY2(colours() == step.expected,
               qPrintable(QString("%1: %2 %3").arg(step.what, colours()[0].name(), colours()[1].name())));
    }
  }

  // With "COLLAPSE TREE SELECTIONS" TRUE, in any case, opening a region closes its sibling
  // regions; with any other value every opened node stays open.
  void collapseTreeSelections_data() {
    QTest::addColumn<QString>("preference");
    QTest::addColumn<bool>("collapses");
    QTest::newRow("TRUE") << "TRUE" << true;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("empty") << "" << false;
  }
  void collapseTreeSelections() {
    QFETCH(QString, preference);
    QFETCH(bool, collapses);
    AreaStep s;
    PrefsRef().sCollapseTreeSelections = preference;
    auto& w = s.w();
    s.ClickNode("A001");
    QVERIFY(TV_Areas(w)->IsExpanded("A001"));
    s.ClickNode("A002");
    QVERIFY(TV_Areas(w)->IsExpanded("A002"));
    QCOMPARE(TV_Areas(w)->IsExpanded("A001"), !collapses);
    QVERIFY(TV_Areas(w)->IsExpanded("___"));
  }

  // A global area (its GId begins with "-": the sample's Northern Region) is drawn in the global
  // colour in the tree, the available list and the selected list, name and code, only while
  // "SHOW GLOBAL COLOR" is on; other areas keep the lists' colour.
  void globalAreasInTheGlobalColour_data() {
    QTest::addColumn<bool>("show");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
  }
  void globalAreasInTheGlobalColour() {
    QFETCH(bool, show);
    AreaStep s;
    PrefsRef().bShowGlobalColor = show;
    PrefsRef().lGlobalColor = 0x0000FF;
    s.Open();
    auto& w = s.w();
    w.AddAreasToSelection({1, 10});
    w.RefillSelectedAreas();
    const qint32 global =
        show ? 0x0000FF : lstAvailable1(w)->Items().ForeColor(lstAvailable1(w)->Items().IndexOf("A10"));
    QCOMPARE(TV_Areas(w)->Nodes().ForeColor("A001") == 0x0000FF, show);
    QVERIFY(TV_Areas(w)->Nodes().ForeColor("A002") != 0x0000FF);
    for (ui::KeyedListView* list : {lstAvailable1(w), lstSelected1(w)}) {
      const ui::KeyedListModel& m = list->Items();
      for (int column : {0, 1}) {
        QCOMPARE(m.ForeColor(m.IndexOf("A1"), column), global);
        QVERIFY(m.ForeColor(m.IndexOf("A10"), column) != 0x0000FF);
      }
    }
  }

  // A replacement the database refuses keeps the areas chosen so far.
  void aRefusedAutoSelectionKeepsTheSelection() {
    AreaStep s(QString(), 1,
               "CREATE TRIGGER refuse_insert BEFORE INSERT ON _SelArea WHEN NEW.AreaID = '001' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto& w = s.w();
    w.AddAreasToSelection({11, 14});
    w.RefillSelectedAreas();
    PrefsRef().bShowAutoSelectForm = false;
    cmdAllFilter(w)->click();
    QCOMPARE(s.Agree({"002001", "002002"}), QString());
  }

  // The details of an area: one row per level, the region first, stepping 200 twips right.
  void detailsShowTheAncestors_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("region") << "Sample.mdb" << "001" << QStringList{"Northern Region"};
    QTest::newRow("country") << "Sample.mdb" << "001002" << QStringList{"Northern Region", "Port d'Avel"};
    QTest::newRow("district") << "Sample.mdb" << "001001001002"
                              << QStringList{"Northern Region", "Valdoria", "Eastern Province", "Lenn District"};
    // sqlite3 Uneven.mdb "SELECT AreaName FROM Area_en WHERE AreaID IN ('sud', 'sudel1', 'sudel1p01',
    // 'sudel1p01d01') ORDER BY AreaID"
    QTest::newRow("district, Greek country, codes in letters")
        << "Uneven.mdb" << "sudel1p01d01"
        << QStringList{"Southern Shore", QString::fromUtf8("Νέα Άργος"), QString::fromUtf8("Côte-d'Émeraude"),
                       "Old Town"};
    // Its country "nOrzz0" and province "nOrzz0zz0" are not in the table.
    QTest::newRow("district without its country and province")
        << "Uneven.mdb" << "nOrzz0zz0t01" << QStringList{"Northern Reach", "Ferry Landing District"};
  }
  void detailsShowTheAncestors() {
    QFETCH(QString, database);
    QFETCH(QString, code);
    QFETCH(QStringList, names);
    AreaStep s(QString(), 1, QString(), database);
    QVERIFY2(s.ok(), qPrintable(s.fx.lastError));
    areas::frmShowDetails d;
    d.DisplayHeirarchyForThisArea(code);
    QStringList shown;
    for (size_t i = 0; i < static_cast<size_t>(names.size()); ++i) {
      shown << lblAreaNames(d)[i]->text().trimmed();
      QCOMPARE(d.LabelBox(i).left, 300 + 200 * static_cast<int>(i));
    }
    QCOMPARE(shown, names);
    QCOMPARE(d.ConnectorLine(0).visible, names.size() > 1);
    if (names.size() == 2) {
      QCOMPARE(d.LabelBox(1).top, 860);
      QCOMPARE(d.ConnectorLine(0).x, 500);
      QCOMPARE(d.ConnectorLine(0).y1, 660);
      QCOMPARE(d.ConnectorLine(0).y2, 860);
    }
  }

  // The details of an indicator, by its GId or by one of its IUS rows; a key without a
  // classification row keeps the window's own texts.
  void detailsOfAnIndicator_data() {
    QTest::addColumn<int>("selectBy");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("labels");  // sector, class, indicator
    QTest::newRow("by GId") << 0 << "UNEMP" << QStringList{"Economy", "Employment", "Unemployment rate"};
    QTest::newRow("GId with a quote") << 0 << "UN'EMP" << QStringList{"Sector", "Class", "Indicator Name"};
    QTest::newRow("by IUS row") << 1 << "22" << QStringList{"Economy", "Population", "Total population"};
    QTest::newRow("no classification row") << 0 << "NOSUCH" << QStringList{"Sector", "Class", "Indicator Name"};
  }
  void detailsOfAnIndicator() {
    QFETCH(int, selectBy);
    QFETCH(QString, key);
    QFETCH(QStringList, labels);
    AreaStep s;
    PrefsRef().lIndicatorSelectBy = selectBy;
    areas::frmShowDetails d;
    d.DisplayINDDetails(key);
    QVERIFY(frmArea(d)->isHidden());
    QCOMPARE((QStringList{lblSectors(d)->text().trimmed(), lblClass(d)->text().trimmed(), lblIndicatorName(d)->text()}),
             labels);
  }

  // Long names wrap at their words in the details window: no word is cut, every line of a row
  // shows, the rows and their connecting lines stay apart, and the window holds them all.
  void longNamesInTheDetailsWrapAtWords_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("indicator") << "indicator";
    QTest::newRow("area") << "area";
  }
  void longNamesInTheDetailsWrapAtWords() {
    QFETCH(QString, kind);
    const QString longName =
        "Proportion of the population living below the national poverty line in rural and remote areas of the "
        "country, by sex, age group and disability status";
    const QString patch = QString(
                              "UPDATE Indicator_en SET Indicator = '%1' WHERE IndicatorGId = 'UNEMP';"
                              "UPDATE SectorLabel1_en SET SectorLabel1 = 'Economic development, employment and "
                              "decent work for all' WHERE SectorLabel1GId = 'SEC_ECON';"
                              "UPDATE SectorLabel2_en SET SectorLabel2 = 'Employment, unemployment and the "
                              "labour force of the working-age population' WHERE SectorLabel2GId = 'CLS_EMP';"
                              "UPDATE Area_en SET AreaName = '%1' WHERE AreaID = '002';")
                              .arg(longName);
    AreaStep s(patch);
    QVERIFY2(s.ok(), qPrintable(s.fx.lastError));
    PrefsRef().lIndicatorSelectBy = 0;
    areas::frmShowDetails d;
    QList<QLabel*> labels;
    QList<QFrame*> lines;
    QFrame* frame = nullptr;
    if (kind == "indicator") {
      d.DisplayINDDetails("UNEMP");
      labels = {lblSectors(d), lblClass(d), lblIndicatorName(d)};
      lines = {lnIndicator(d)[0], lnIndicator(d)[1]};
      frame = IndicatorFrame(d);
      QCOMPARE(lblIndicatorName(d)->text(), longName);
    } else {
      d.DisplayHeirarchyForThisArea("002001");
      labels = {lblAreaNames(d)[0], lblAreaNames(d)[1]};
      lines = {lineConnector(d)[0]};
      frame = frmArea(d);
      QCOMPARE(lblAreaNames(d)[0]->text().trimmed(), longName);
    }
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    for (QLabel* label : labels) {
      const QFontMetrics metrics(label->font());
      for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts))
        QVERIFY2(metrics.horizontalAdvance(word) < label->contentsRect().width(), qPrintable(word));
      QVERIFY2(label->wordWrap() || metrics.horizontalAdvance(label->text()) < label->contentsRect().width(),
               qPrintable(label->text()));
      // Each line beyond the first has its own room below the row's first.
      const int moreLines = label->heightForWidth(label->width()) - label->heightForWidth(QWIDGETSIZE_MAX);
      QVERIFY2(label->height() - TwipsToPx(270) >= moreLines - 1, qPrintable(label->text()));
      if (label->text().trimmed() == longName) QVERIFY2(moreLines > 0, "the long name shows on one line");
      QVERIFY2(frame->rect().contains(label->geometry()), qPrintable(label->text()));
      QVERIFY(d.rect().contains(QRect(frame->mapTo(&d, label->geometry().topLeft()), label->size())));
    }
    // Each row below the one above, joined to it by its line, which crosses no row.
    for (qsizetype i = 0; i + 1 < labels.size(); ++i) {
      const QRect above = labels[i]->geometry(), below = labels[i + 1]->geometry(), line = lines[i]->geometry();
      QVERIFY2(below.top() > above.bottom(), qPrintable(labels[i + 1]->text()));
      QVERIFY(line.top() >= above.bottom() - 1 && line.bottom() <= below.top() + 1);
    }
    QVERIFY(d.rect().contains(cmdOK(d)->geometry()));
    QVERIFY(!cmdOK(d)->geometry().intersects(frame->geometry()));
  }

  // The view-details entry of the selected list shows the current area's hierarchy; count shows
  // the number of rows.
  // The option labels (Name, Map) show their whole text at every interface font size the
  // preferences offer, whether the step opens at that size or the preferences apply it later,
  // and the strip above the panes holds them.
  void optionLabelsFitEveryFontSize() {
    const auto fits = [](areas::frmAreas& w, int size) -> QString {
      for (QLabel* label : lblAreaOptions(w)) {
        if (!label->isVisible()) continue;
        const QSize wanted = label->sizeHint();
        const QRect shown = QRect(label->mapTo(&w, QPoint(0, 0)), label->size()) & picTop(w)->geometry();
        const int advance = label->fontMetrics().horizontalAdvance(label->text());
        if (label->width() < wanted.width() || label->height() < wanted.height() || shown.size() != label->size() ||
            label->contentsRect().width() < advance || shown.bottom() >= SSSplitter1(w)->geometry().top())
          return QStringLiteral("%1 at %2 pt: %3x%4 shown of %5x%6").arg(label->text()).arg(size)
              .arg(shown.width()).arg(shown.height()).arg(wanted.width()).arg(wanted.height());
        if (label->font().pointSize() != size) return QStringLiteral("%1 not at %2 pt").arg(label->text()).arg(size);
      }
      return {};
    };
    AreaStep s;
    QVERIFY(s.ok());
    PrefsRef().sFontName = "Arial";
    PrefsRef().iFontSize = 30;
    s.Open();
    QVERIFY(lblAreaOptions(s.w())[0]->isVisible() && lblAreaOptions(s.w())[1]->isVisible());
    const QString opened = fits(s.w(), 30);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // A new size reaches the step as the preferences' refresh gives it, or as the main window
    // gives it to every control of its steps, visited or not.
    const std::pair<const char*, std::function<void(areas::frmAreas&)>> routes[] = {
        {"refresh", [](areas::frmAreas& w) { w.ApplySettings(false); }},
        {"main window's font", [](areas::frmAreas& w) { setTheFont(&w); }},
    };
    for (const auto& [route, give] : routes) {
      PrefsRef().iFontSize = 7;
      s.Open();
      for (int size = 7; size <= 30; ++size) {
        PrefsRef().iFontSize = size;
        give(s.w());
        QCoreApplication::processEvents();
        const QString fault = fits(s.w(), size);
        QVERIFY2(fault.isEmpty(), qPrintable(QString(route) + ": " + fault));
      }
    }
  }

  // The count and the details of the selected list; the details window titled in the
  // interface language.
  void selectedListPopupCommands_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("detailTitle");
    QTest::newRow("English") << "English [en]" << "Area Detail";
    QTest::newRow("French") << "French [fr]" << "Détail de la zone";
  }
  void selectedListPopupCommands() {
    QFETCH(QString, language);
    QFETCH(QString, detailTitle);
    AreaStep s;
    App().sLanguageCode = language;
    ReadTranslateFile();
    auto& w = s.w();
    s.ClickNode("A001");
    QTest::keyClick(lstAvailable1(w), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(lstAvailable1(w), Qt::Key_Right, Qt::ControlModifier);
    responder::ScopedResponder answers;
    answers.Queue("2", "OK");
    QString title, first;
    answers.QueueAction("frmShowDetails", [&](QWidget* dialog) {
      auto* d = static_cast<areas::frmShowDetails*>(dialog);
      title = d->windowTitle();
      first = lblAreaNames(*d)[0]->text().trimmed();
      return QVariant(1);
    });
    int index = 3;
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, index);
    lstSelected1(w)->setCurrentIndex(s.RowOf(lstSelected1(w), "001002"));
    index = 5;
    w.PopupCommand("mnu_popup_ind_sel_Options", 0, index);
    QCOMPARE(answers.ShownKeys(), (QStringList{"2", "frmShowDetails"}));
    QCOMPARE(title, detailTitle);
    QCOMPARE(first, QString("Northern Region"));
  }
};

QTEST_MAIN(frmAreasTest)
#include "frmAreasTest.moc"
