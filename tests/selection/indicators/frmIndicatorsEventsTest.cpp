// The indicator step's events driven through its real widgets: the framework diagram (click,
// hover, right press, a box dropped on the selected list), the tree popup and the two list
// popups with every entry, the column sort, the collapse of a clicked node's siblings, the
// hover colour of the option labels and the sort of the selected list by sector.
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "components/tooltip/clsToolTip.h"
#include "core/MetadataPage.h"
#include "core/Pictures.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "selection/StepControls.h"
#include "selection/indicators/CfDiagram.h"
#include "selection/indicators/IndicatorStepFixture.h"
#include "selection/indicators/IndicatorStepHooks.h"
#include "ui/SelectionSummary.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

QColor Fill(const CfDiagram* d, int i) {
  return CF_Shapes(*d)[static_cast<size_t>(i)]->property("fillColour").value<QColor>();
}

// The keyboard cursor's ring as drawn: the box's caption colour just inside its grey line.
bool Ringed(QWidget* box) {
  const QImage drawn = box->grab().toImage();
  const QColor ink = box->palette().color(QPalette::WindowText);
  return drawn.pixelColor(1, drawn.height() / 2) == ink && drawn.pixelColor(2, drawn.height() / 2) == ink;
}

// The step of `s` open and active with its framework diagram shown; nullptr when it is not.
CfDiagram* ShowDiagram(IndicatorStepFixture& s, frmIndicators** step) {
  s.SetModes(1, 0);
  frmIndicators* w = *step = s.Open();
  QApplication::setActiveWindow(w);
  if (!QTest::qWaitForWindowActive(w)) return nullptr;
  QTest::mouseClick(lblIndicatorOptions(*w)[2], Qt::LeftButton);
  CfDiagram* d = TV_CF(*w);
  return d->isVisible() ? d : nullptr;
}

// Tab from the classification's select button: the keyboard goes into the diagram.
bool TabIntoDiagram(frmIndicators& w) {
  cmdAllFilter(w)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  return QApplication::focusWidget() == TV_CF(w);
}

int Popup(frmIndicators* w, const char* menu, int index) {
  w->PopupCommand(menu, 0, index);
  return index;
}

}  // namespace

class frmIndicatorsEventsTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void theDiagramBoxesAnswerTheMouse() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    QTest::mouseClick(lblIndicatorOptions(*w)[2], Qt::LeftButton);
    CfDiagram* d = TV_CF(*w);
    QVERIFY(d->isVisible());
    const QColor rest(255, 255, 255), selected(0, 51, 153), hover(204, 221, 255);
    QCOMPARE(w->CurrentFrameworkBox(), -1);
    // Click: the box becomes current, the status bar shows its text, its indicators are listed.
    QTest::mouseClick(CF_Labels(*d)[0], Qt::LeftButton);
    QCOMPARE(w->CurrentFrameworkBox(), 0);
    QCOMPARE(Fill(d, 0), selected);
    QCOMPARE(s.host.status, CF_Labels(*d)[0]->text());
    QVERIFY(lstAvailable(*w)->Items().Count() > 0);
    // Hover: another box takes the hover colour and italics, and gives them back on leaving.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(CF_Labels(*d)[1], &enter);
    QCOMPARE(Fill(d, 1), hover);
    QVERIFY(d->Italic(1));
    QApplication::sendEvent(CF_Labels(*d)[1], &leave);
    QCOMPARE(Fill(d, 1), rest);
    QVERIFY(!d->Italic(1));
    // The current box keeps its colour under the pointer.
    QApplication::sendEvent(CF_Labels(*d)[0], &enter);
    QCOMPARE(Fill(d, 0), selected);
    // Right press: the box becomes current without colours changing, the popup opens with its
    // information entry shown.
    s.host.PopupEntries("mnu_PUP_IND_SelectAll")[1]->setVisible(false);
    QTest::mousePress(CF_Labels(*d)[3], Qt::RightButton);
    QTest::mouseRelease(CF_Labels(*d)[3], Qt::RightButton);
    QCOMPARE(w->CurrentFrameworkBox(), 3);
    QCOMPARE(Fill(d, 3), rest);
    QCOMPARE(s.host.shown.last(), QString("mnu_PUPM_IND"));
    QVERIFY(s.host.PopupEntries("mnu_PUP_IND_SelectAll")[1]->isVisible());
    // A box dropped on the selected list selects every indicator of its framework.
    QTest::mouseClick(CF_Labels(*d)[0], Qt::LeftButton);
    const QStringList framework = IndicatorStepFixture::ListKeys(lstAvailable(*w));
    s.DropOnSelected(d);
    QCOMPARE(IndicatorStepFixture::ListKeys(lstSelected(*w)), framework);
    QCOMPARE(SelectedKeys(cnQuorSel(), false), s.KeysWithSources(framework));
  }

  // Tab reaches the diagram, which draws its focus and a ring on the box under its cursor; the
  // arrows move the cursor to the nearest box that way (never off the diagram), Space and Return
  // pick the box as a click does, and a screen reader hears the diagram by its classification and
  // the box under the cursor as its focused child.
  void theDiagramBoxesAnswerTheKeyboard() {
    IndicatorStepFixture s;
    frmIndicators* w = nullptr;
    CfDiagram* d = ShowDiagram(s, &w);
    QVERIFY(d);
    // The sample's framework fills the first six boxes; the cursor passes over the two empty ones.
    for (int i = 0; i < 8; ++i) QVERIFY2(d->Caption(i).isEmpty() == (i >= 6), qPrintable(QString("box %1").arg(i)));
    const QImage before = d->grab().toImage();
    const QColor ink = d->palette().color(QPalette::WindowText);
    QVERIFY(before.pixelColor(1, d->height() / 2) != ink);

    QVERIFY(TabIntoDiagram(*w));
    QCOMPARE(d->grab().toImage().pixelColor(1, d->height() / 2), ink);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(d);
    QVERIFY(a->text(QAccessible::Name).contains(lblIndicatorOptions(*w)[2]->text()));

    // The boxes by rows: 0; 1 2; 3 4 5 (6 and 7 empty). Up and Down go to the nearest row's box
    // nearest in line.
    struct Move {
      Qt::Key key;
      int box;
    };
    const QList<Move> moves{{Qt::Key_Right, 0}, {Qt::Key_Down, 2},  {Qt::Key_Left, 1}, {Qt::Key_Left, 1},
                            {Qt::Key_Down, 3},  {Qt::Key_Right, 4}, {Qt::Key_Right, 5}, {Qt::Key_Right, 5},
                            {Qt::Key_Down, 5},  {Qt::Key_Up, 2},    {Qt::Key_Up, 0},    {Qt::Key_Up, 0}};
    QVERIFY(Ringed(CF_Shapes(*d)[0]));
    for (const Move& m : moves) {
      QTest::keyClick(d, m.key);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d));
      for (int i = 0; i < 8; ++i) QCOMPARE(Ringed(CF_Shapes(*d)[static_cast<size_t>(i)]), i == m.box);
      QAccessibleInterface* current = a->focusChild();
      QVERIFY(current);
      QCOMPARE(current->text(QAccessible::Name), d->Caption(m.box));
    }
    QCOMPARE(w->CurrentFrameworkBox(), -1);

    // Space and Return pick the box under the cursor as a click does.
    const QColor rest(255, 255, 255), selected(0, 51, 153);
    struct Pick {
      QList<Qt::Key> moves;
      Qt::Key key;
      int box;
    };
    for (const Pick& p : {Pick{{Qt::Key_Down, Qt::Key_Left, Qt::Key_Down}, Qt::Key_Space, 3},
                          Pick{{Qt::Key_Right, Qt::Key_Right}, Qt::Key_Return, 5}}) {
      for (Qt::Key k : p.moves) QTest::keyClick(d, k);
      QTest::keyClick(d, p.key);
      QCOMPARE(w->CurrentFrameworkBox(), p.box);
      for (int i = 0; i < 8; ++i) QCOMPARE(Fill(d, i), i == p.box ? selected : rest);
      QCOMPARE(s.host.status, d->Caption(p.box));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d));
      QVERIFY(Ringed(CF_Shapes(*d)[static_cast<size_t>(p.box)]));
      const QStringList listed = IndicatorStepFixture::ListKeys(lstAvailable(*w));
      QVERIFY(!listed.isEmpty());
      QTest::mouseClick(CF_Labels(*d)[static_cast<size_t>(p.box)], Qt::LeftButton);
      QCOMPARE(IndicatorStepFixture::ListKeys(lstAvailable(*w)), listed);
    }
    // Tab leaves the diagram, its marks going with the focus.
    QTest::keyClick(d, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != d);
    QVERIFY(!Ringed(CF_Shapes(*d)[5]));
  }

  // With the keyboard in the diagram, its focus ring runs whole round its edge and every box
  // shows its whole grey frame inside it (the box at the left edge included), on the sample and
  // on the uneven database.
  void theFocusRingAndEveryBoxFrameShowWhole_data() {
    QTest::addColumn<QString>("database");
    QTest::newRow("Sample") << "Sample.mdb";
    QTest::newRow("Uneven") << "Uneven.mdb";
  }
  void theFocusRingAndEveryBoxFrameShowWhole() {
    QFETCH(QString, database);
    IndicatorStepFixture s(QStringLiteral("English [en]"), QString(), database);
    frmIndicators* w = nullptr;
    CfDiagram* d = ShowDiagram(s, &w);
    QVERIFY(d);
    QVERIFY(TabIntoDiagram(*w));
    const QImage drawn = d->grab().toImage();
    const QColor ink = d->palette().color(QPalette::WindowText), grey(128, 128, 128);
    for (int i = 0; i < 8; ++i) {
      const QRect box = CF_Shapes(*d)[static_cast<size_t>(i)]->geometry();
      const QString which = QString("box %1").arg(i);
      for (const QPoint at : {QPoint(box.left(), box.center().y()), QPoint(box.right(), box.center().y()),
                              QPoint(box.center().x(), box.top()), QPoint(box.center().x(), box.bottom())})
        QVERIFY2(drawn.pixelColor(at) == grey, qPrintable(which + ": its frame is not drawn whole"));
      for (const int x : {1, 2})
        QVERIFY2(drawn.pixelColor(x, box.center().y()) == ink, qPrintable(which + ": it covers the focus ring"));
    }
  }

  // A screen reader hears each box with a caption as a button of the diagram named by its
  // caption (its caption panel no part of its own): the box under the keyboard cursor focused, the
  // box picked selected; pressing one picks it as a click does.
  void theDiagramBoxesAreHeardAsItsButtons() {
    IndicatorStepFixture s;
    frmIndicators* w = nullptr;
    CfDiagram* d = ShowDiagram(s, &w);
    QVERIFY(d);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(d);
    QVERIFY(a);
    // The sample's framework fills the first six boxes; the two empty ones are no controls.
    QCOMPARE(a->childCount(), 6);
    for (int i = 0; i < 6; ++i) {
      QAccessibleInterface* box = a->child(i);
      QVERIFY(box);
      QCOMPARE(box->role(), QAccessible::Button);
      QCOMPARE(box->text(QAccessible::Name), d->Caption(i));
      QCOMPARE(box->childCount(), 0);
      QCOMPARE(a->indexOfChild(box), i);
      QCOMPARE(box->parent(), a);
      const QWidget* shape = CF_Shapes(*d)[static_cast<size_t>(i)];
      QCOMPARE(box->rect(), QRect(shape->mapToGlobal(QPoint(0, 0)), shape->size()));
    }
    // Each box as heard: "f" focused, "s" selected, "fs" both, "-" neither.
    const auto heard = [&] {
      QStringList states;
      for (int i = 0; i < a->childCount(); ++i) {
        const QAccessible::State state = a->child(i)->state();
        states << (QString(state.focused ? "f" : "") + (state.selected ? "s" : "")).leftJustified(1, '-');
      }
      return states.join(' ');
    };
    QCOMPARE(heard(), QString("- - - - - -"));
    QVERIFY(TabIntoDiagram(*w));
    QCOMPARE(heard(), QString("f - - - - -"));
    QTest::keyClick(d, Qt::Key_Down);
    QCOMPARE(heard(), QString("- - f - - -"));
    QTest::keyClick(d, Qt::Key_Space);
    QCOMPARE(heard(), QString("- - fs - - -"));
    QTest::keyClick(d, Qt::Key_Up);
    QCOMPARE(heard(), QString("f - s - - -"));
    QCOMPARE(a->focusChild()->text(QAccessible::Name), d->Caption(0));

    // The screen reader's press picks a box as a click does.
    QAccessibleInterface* box = a->child(4);
    QVERIFY(box->actionInterface());
    QVERIFY(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(w->CurrentFrameworkBox(), 4);
    QCOMPARE(heard(), QString("- - - - fs -"));
    QCOMPARE(s.host.status, d->Caption(4));
    QCOMPARE(Fill(d, 4), QColor(0, 51, 153));
    QVERIFY(!IndicatorStepFixture::ListKeys(lstAvailable(*w)).isEmpty());
    QTest::keyClick(d, Qt::Key_Tab);
    QCOMPARE(heard(), QString("- - - - s -"));
  }

  void everyPopupEntryHasItsEffect() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    responder::ScopedResponder answers;
    QStringList documents;
    BindMetadataSheetWindow([&](const QString& document) { documents << document; });
    const auto unbindSheetWindow = qScopeGuard([] { BindMetadataSheetWindow({}); });  // even when a check fails
    QStringList printed, details;
    int printedOption = -1;
    BindSelectionSummary([&](const QString& kind, const SummaryList& list, QWidget*, int option) {
      if (kind != QLatin1String("IND")) return;
      printed.clear();
      for (const SummaryListItem& item : list.ListItems) printed << item.Key;
      printedOption = option;
    });
    const auto unbindSummary = qScopeGuard([] { BindSelectionSummary({}); });
    IndicatorStepHooks hooks;
    hooks.showDetails = [&](const QString& id) { details << id; };
    BindIndicatorStepHooks(std::move(hooks));

    // The tree popup: right press on a tree opens it; select-all moves the listed items.
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), TV_IND(*w)->Nodes().KeyAt(2)));
    const QRect r = TV_IND(*w)->visualRect(TV_IND(*w)->Nodes().IndexOf(TV_IND(*w)->Nodes().KeyAt(2)));
    QTest::mousePress(TV_IND(*w)->viewport(), Qt::RightButton, {}, r.center());
    QTest::mouseRelease(TV_IND(*w)->viewport(), Qt::RightButton, {}, r.center());
    QCOMPARE(s.host.shown.last(), QString("mnu_PUPM_IND"));
    QVERIFY(s.host.PopupEntries("mnu_PUP_IND_SelectAll")[0]->isEnabled());
    QVERIFY(!s.host.PopupEntries("mnu_PUP_IND_SelectAll")[1]->isVisible());  // never for sectors
    const int listed = lstAvailable(*w)->Items().Count();
    Popup(w, "mnu_PUP_IND_SelectAll", 0);
    QCOMPARE(lstSelected(*w)->Items().Count(), listed);
    Popup(w, "mnu_popup_ind_sel_Options", 0);
    QCOMPARE(lstSelected(*w)->Items().Count(), 0);

    // The available list's popup opens on a right press with its entries enabled.
    IndicatorStepFixture::ClickItem(lstAvailable(*w), 1);
    const QRect item = lstAvailable(*w)->visualRect(lstAvailable(*w)->model()->index(0, 0));
    QTest::mousePress(lstAvailable(*w)->viewport(), Qt::RightButton, {}, item.center());
    QTest::mouseRelease(lstAvailable(*w)->viewport(), Qt::RightButton, {}, item.center());
    QCOMPARE(s.host.shown.last(), QString("mnu_popup_Ind_Avl"));
    Popup(w, "mnu_popup_ind_avl_Options", 1);  // select highlighted
    QCOMPARE(lstSelected(*w)->Items().Count(), 1);
    Popup(w, "mnu_popup_ind_avl_Options", 3);  // count
    QCOMPARE(answers.ShownKeys().last(), QString::number(listed));
    Popup(w, "mnu_popup_ind_avl_Options", 5);  // information of the current item
    QVERIFY(documents.size() == 1 || answers.ShownKeys().last() == "035");
    Popup(w, "mnu_popup_ind_avl_Options", 0);  // select all
    QCOMPARE(lstSelected(*w)->Items().Count(), listed);
    for (int separator : {2, 4}) QCOMPARE(Popup(w, "mnu_popup_ind_avl_Options", separator), separator);
    QCOMPARE(lstSelected(*w)->Items().Count(), listed);

    // The selected list's popup.
    IndicatorStepFixture::ClickItem(lstSelected(*w), 1);
    Popup(w, "mnu_popup_ind_sel_Options", 3);
    QCOMPARE(answers.ShownKeys().last(), QString::number(listed));
    Popup(w, "mnu_popup_ind_sel_Options", 5);
    QCOMPARE(details, QStringList{lstSelected(*w)->SelectedKey().mid(1)});
    Popup(w, "mnu_popup_ind_sel_Options", 6);
    QCOMPARE(printed, lstSelected(*w)->Items().Keys());
    QCOMPARE(printedOption, 0);
    const int shown = answers.ShownKeys().size() + documents.size();
    Popup(w, "mnu_popup_ind_sel_Options", 9);
    QCOMPARE(answers.ShownKeys().size() + documents.size(), shown + 1);
    Popup(w, "mnu_popup_ind_sel_Options", 7);  // export: nothing
    QCOMPARE(lstSelected(*w)->Items().Count(), listed);
    Popup(w, "mnu_popup_ind_sel_Options", 1);  // clear highlighted
    QCOMPARE(lstSelected(*w)->Items().Count(), listed - 1);
    // The selected popup shows sort-by-sectors only with the sectors shown.
    const QRect sel = lstSelected(*w)->visualRect(lstSelected(*w)->model()->index(0, 0));
    QTest::mousePress(lstSelected(*w)->viewport(), Qt::RightButton, {}, sel.center());
    QCOMPARE(s.host.shown.last(), QString("mnu_pop_ind_selected"));
    QVERIFY(s.host.PopupEntries("mnu_popup_ind_sel_Options")[11]->isVisible());
    QVERIFY(!s.host.PopupEntries("mnu_popup_ind_sel_Options")[7]->isVisible());
    QTest::mouseClick(lblIndicatorOptions(*w)[3], Qt::LeftButton);
    QTest::mousePress(lstSelected(*w)->viewport(), Qt::RightButton, {}, sel.center());
    QVERIFY(!s.host.PopupEntries("mnu_popup_ind_sel_Options")[11]->isVisible());
  }

  // Sort by sector: by sector, class and name, an indicator filed under two classes once, under
  // the class that sorts first; one without a sector keeps its place at the end (the list keeps
  // every selected entry), and the table is untouched. Both list modes, on the sample and on the
  // uneven database given an indicator under two classes (its second class sorts first) and one
  // without a sector.
  void theSortBySectorKeepsEveryEntry_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("unfiled");
    QTest::addColumn<int>("selectBy");
    const QString sample = "DELETE FROM Indicator_Sector WHERE IndicatorGId = 'GDPPC'";
    const QString uneven =
        "INSERT INTO Indicator_Sector (IndicatorGId, SectorLabel2GId) VALUES ('IN_LIFE', 'CLS_DEM'); "
        "DELETE FROM Indicator_Sector WHERE IndicatorGId = 'IN_MMR'";
    for (int selectBy : {0, 1}) {
      const char* mode = selectBy ? "IUS rows" : "indicators";
      QTest::addRow("sample, %s", mode) << "Sample.mdb" << sample << "GDPPC" << selectBy;
      QTest::addRow("uneven, %s", mode) << "Uneven.mdb" << uneven << "IN_MMR" << selectBy;
    }
  }
  void theSortBySectorKeepsEveryEntry() {
    QFETCH(QString, database);
    QFETCH(QString, patch);
    QFETCH(QString, unfiled);
    QFETCH(int, selectBy);
    IndicatorStepFixture s("English [en]", patch, database);
    QVERIFY(s.fx.ok && s.fx.lastError.isEmpty());
    s.SetModes(1, selectBy);
    const bool ius = selectBy != 0;
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_Sources(*w), "SRC"));
    Popup(w, "mnu_popup_ind_avl_Options", 0);
    const QStringList before = IndicatorStepFixture::ListKeys(lstSelected(*w));
    const QStringList table = SelectedKeys(cnQuorSel(), ius);
    Popup(w, "mnu_popup_ind_sel_Options", 11);
    QCOMPARE(IndicatorStepFixture::ListKeys(lstSelected(*w)), before);
    QCOMPARE(SelectedKeys(cnQuorSel(), ius), table);
    QVERIFY(!lstSelected(*w)->Items().Sorted());

    // The indicators in the order the list shows them, each once.
    QStringList shown;
    for (const QString& key : lstSelected(*w)->Items().Keys()) {
      const QString gid =
          ius ? cnQuorSel()
                    .Scalar("SELECT IndicatorGId FROM Indicator_Unit_Subpop WHERE IUSNId = ?", {key.mid(1)})
                    .toString()
              : key.mid(1);
      if (shown.isEmpty() || shown.last() != gid) shown << gid;
    }
    // The order by plain SQL: each indicator at its first class in sector order, then by name.
    QStringList ordered;
    for (sql::Recordset rs = cnQuorSel().Query(
             "SELECT IndicatorGId FROM (SELECT I.IndicatorGId, I.[Indicator] AS Name, SL1.SectorLabel1 AS S1, "
             "SL2.SectorLabel2 AS S2, ROW_NUMBER() OVER (PARTITION BY I.IndicatorGId ORDER BY SL1.SectorLabel1, "
             "SL2.SectorLabel2) AS N FROM Indicator_Sector X INNER JOIN [Indicator] I ON I.IndicatorGId = "
             "X.IndicatorGId INNER JOIN Sector S ON S.SectorLabel2GId = X.SectorLabel2GId INNER JOIN SectorLabel1 SL1 "
             "ON SL1.SectorLabel1GId = S.SectorLabel1GId INNER JOIN SectorLabel2 SL2 ON SL2.SectorLabel2GId = "
             "S.SectorLabel2GId) WHERE N = 1 AND IndicatorGId IN (SELECT IndicatorGId FROM _SelIUSNId) ORDER BY S1, "
             "S2, Name");
         !rs.Eof(); rs.MoveNext())
      ordered << rs.Value(0).toString();
    QVERIFY(ordered.size() > 2);
    QVERIFY(!ordered.contains(unfiled));
    QCOMPARE(shown, ordered + QStringList{unfiled});
  }

  // A column click in IUS mode sorts by that column and flips its direction.
  void aColumnClickSortsTheAvailableList() {
    IndicatorStepFixture s;
    s.SetModes(1, 1);
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    ui::KeyedListModel& items = lstAvailable(*w)->Items();
    QHeaderView* header = lstAvailable(*w)->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QCOMPARE(items.ColumnTag(1), QString("DES"));
    QCOMPARE(items.SortOrder(), 1);
    QVERIFY(items.Text(1).compare(items.Text(items.Count()), Qt::CaseInsensitive) >= 0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QCOMPARE(items.SortKey(), 2);
    QCOMPARE(items.SortOrder(), 0);
    QCOMPARE(items.ColumnIcon(1), 0);
  }

  // The sort buttons and, in indicator mode, the pane headers flip their list's order by name,
  // the picture following: the selected list's first sort is descending, the available list's
  // too once a fill has set it ascending. In IUS mode the headers only give the focus.
  void theSortButtonsFlipTheOrder() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    Popup(w, "mnu_popup_ind_avl_Options", 0);
    const auto picture = [](const QPushButton* b) { return b->icon().pixmap(16).toImage(); };
    const QImage ascending = QIcon(LoadPicture(SettingsRef().sSortAscIcon)).pixmap(16).toImage();
    const QImage descending = QIcon(LoadPicture(SettingsRef().sSortDesIcon)).pixmap(16).toImage();
    QVERIFY(ascending != descending);
    // Whether the list reads from A to Z (1) or from Z to A (-1), by its first and last names.
    const auto order = [](const ui::KeyedListView* list) {
      const ui::KeyedListModel& items = list->Items();
      const int c = items.Text(1).compare(items.Text(items.Count()), Qt::CaseInsensitive);
      return c < 0 ? 1 : c > 0 ? -1 : 0;
    };
    QVERIFY(lstAvailable(*w)->Items().Count() > 2 && lstSelected(*w)->Items().Count() > 2);
    QCOMPARE(order(lstSelected(*w)), 1);
    QCOMPARE(order(lstAvailable(*w)), 1);
    const struct {
      const char* name;
      QPushButton* click;
      ui::KeyedListView* list;
      QPushButton* button;
      int order;
    } steps[] = {
        {"selected button", cmdSelectedIcon(*w), lstSelected(*w), cmdSelectedIcon(*w), -1},
        {"selected button again", cmdSelectedIcon(*w), lstSelected(*w), cmdSelectedIcon(*w), 1},
        {"selected header", cmdSelected(*w), lstSelected(*w), cmdSelectedIcon(*w), -1},
        {"available button after a fill", cmdAvailableIcon(*w), lstAvailable(*w), cmdAvailableIcon(*w), -1},
        {"available header", cmdAvailable(*w), lstAvailable(*w), cmdAvailableIcon(*w), 1},
    };
    for (const auto& step : steps) {
      QTest::mouseClick(step.click, Qt::LeftButton);
      QVERIFY2(order(step.list) == step.order, step.name);
      QVERIFY2(picture(step.button) == (step.order > 0 ? ascending : descending), step.name);
      QVERIFY2(step.list->hasFocus(), step.name);
    }
    QCOMPARE(w->SelectedSortedAscending(), false);
    QCOMPARE(w->AvailableSortedAscending(), true);
    // A new fill sorts ascending and shows the ascending picture, whatever came before.
    QTest::mouseClick(cmdAvailableIcon(*w), Qt::LeftButton);
    QCOMPARE(order(lstAvailable(*w)), -1);
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), TV_IND(*w)->Nodes().KeyAt(2)));
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    QCOMPARE(order(lstAvailable(*w)), 1);
    QVERIFY(picture(cmdAvailableIcon(*w)) == ascending);
    QCOMPARE(w->AvailableSortedAscending(), true);

    // IUS mode: the header gives the focus and leaves the order.
    s.SetModes(1, 1);
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), TV_IND(*w)->Nodes().KeyAt(2)));
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*w), "SEC"));
    const QStringList keys = lstAvailable(*w)->Items().Keys();
    TV_IND(*w)->setFocus();
    QTest::mouseClick(cmdAvailable(*w), Qt::LeftButton);
    QCOMPARE(lstAvailable(*w)->Items().Keys(), keys);
    QVERIFY(lstAvailable(*w)->hasFocus());
  }

  // With COLLAPSE TREE SELECTIONS on, a clicked node closes its siblings before it opens.
  void aClickedNodeCollapsesItsSiblings() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    ui::KeyedTreeView* tree = TV_IND(*w);
    const QStringList level1 = tree->Nodes().Children("SEC");
    QVERIFY(level1.size() >= 2);
    QVERIFY(IndicatorStepFixture::ClickNode(tree, level1[0]));
    QVERIFY(tree->IsExpanded(level1[0]));
    QVERIFY(IndicatorStepFixture::ClickNode(tree, level1[1]));
    QVERIFY(!tree->IsExpanded(level1[0]));
    QVERIFY(tree->IsExpanded(level1[1]));
  }

  // The option bar shows the classifications the settings and the preferences both switch on,
  // from 300 twips in, each followed by its separator 300 further on and the next label 300 after
  // that; a hidden one leaves no gap, and with the last hidden the separator after the last shown
  // label stays.
  void theOptionBarShowsTheClassificationsSwitchedOn_data() {
    QTest::addColumn<QList<int>>("hidden");
    QTest::newRow("all") << QList<int>{};
    QTest::newRow("goals off") << QList<int>{1};
    QTest::newRow("conventions off") << QList<int>{6};
    QTest::newRow("goals and themes off") << QList<int>{1, 3};
  }
  void theOptionBarShowsTheClassificationsSwitchedOn() {
    QFETCH(QList<int>, hidden);
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    for (int i : hidden) PrefsRef().sIndicatorTabPrefs[static_cast<size_t>(i)][0] = "False";
    frmIndicators* w = s.Open();
    const int gap = TwipsToPx(300), line = TwipsToPx(15);
    int x = gap, shown = 0, separators = 0;
    for (int i = 0; i < 7; ++i) {
      QLabel* label = lblIndicatorOptions(*w)[static_cast<size_t>(i)];
      const QString name = QString::number(i);
      QCOMPARE(label->isVisible(), !hidden.contains(i));
      if (hidden.contains(i)) continue;
      ++shown;
      QVERIFY2(qAbs(label->x() - x) <= 1, qPrintable(name + ": " + QString::number(label->x())));
      x = label->geometry().right() + 1 + gap;
      if (i == 6) break;
      QFrame* separator = Line1(*w)[static_cast<size_t>(i)];
      QVERIFY2(separator->isVisible(), qPrintable(name));
      QVERIFY2(qAbs(separator->x() - x) <= 1, qPrintable(name + ": " + QString::number(separator->x())));
      ++separators;
      x = separator->x() + line + gap;
    }
    QCOMPARE(shown, 7 - hidden.size());
    int visibleSeparators = 0;
    for (QFrame* separator : Line1(*w)) visibleSeparators += separator->isVisible();
    QCOMPARE(visibleSeparators, separators);
    QCOMPARE(separators, hidden.contains(6) ? shown : shown - 1);
  }

  // Both auto-select buttons carry the text of "Auto Select" as their tip: through the custom
  // tip component when it is used, else as the standard tip.
  void theAutoSelectButtonsCarryTheirTip() {
    for (bool custom : {true, false}) {
      IndicatorStepFixture s;
      App().bUseCustomControls = custom;
      frmIndicators* w = s.Open();
      const QString tip = GetString("Auto Select");
      QVERIFY(!tip.isEmpty());
      for (QPushButton* button : {cmdAllFilter(*w), cmdAvlFilter(*w)}) {
        if (custom) {
          QVERIFY(w->ToolTip());
          QCOMPARE(w->ToolTip()->ToolText(button), tip);
          QCOMPARE(button->toolTip(), QString());
        } else {
          QVERIFY(!w->ToolTip());
          QCOMPARE(button->toolTip(), tip);
        }
      }
    }
  }

  // Hovering over an option label colours it; moving over a tree gives the colour back.
  void theOptionLabelsHighlightUnderThePointer() {
    IndicatorStepFixture s;
    s.SetModes(1, 0);
    frmIndicators* w = s.Open();
    QLabel* goals = lblIndicatorOptions(*w)[1];
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), goals->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(goals, &move);
    QCOMPARE(goals->property("backColour").value<QColor>(), QColor(204, 221, 255));
    QMouseEvent over(QEvent::MouseMove, QPointF(2, 2), PicSelections(*w)->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(PicSelections(*w), &over);
    QCOMPARE(goals->property("backColour").value<QColor>(), QColor(255, 255, 255));
    QCOMPARE(lblIndicatorOptions(*w)[0]->property("backColour").value<QColor>(), QColor(0, 51, 153));
  }
};

QTEST_MAIN(frmIndicatorsEventsTest)
#include "frmIndicatorsEventsTest.moc"
