// The calculation wizard through its real window, opened as the data view opens it, on the
// sample database: the input lists of each kind, the steps that Next and Back walk, Cancel's
// question, moving rows by mouse, keys, drops and the shared popups, the subgroup switch, and
// the checks that keep the wizard on a step with a message and the focus where to correct.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <numeric>

#include "app/Wiring.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcKinds.h"
#include "calculations/kinds/KindMakers.h"
#include "calculations/ground/CalcState.h"
#include "calculations/OpenCalcWizard.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "dataview/DataPage.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "support/StateReset.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "ui/PopupOwners.h"
#include "ui/StepWindow.h"
#include "support/TextLanguage.h"
#include "support/UnbindWizards.h"
#include "dataview/DataViewControls.h"
#include "support/FindChild.h"
#include "support/KeyboardWalk.h"
#include "support/FailureLog.h"
#include "support/EnglishLeft.h"
#include "platform/sheetview/SheetView.h"

using qv::test::Child;
using namespace qv;
using namespace qv::calc;

namespace {

const QString kImr = "Infant mortality rate";
const QString kLit = "Literacy rate of 15-24 year-olds";
const QString kPop = "Total population";

QStringList Texts(const ui::KeyedListView* list) {
  QStringList texts;
  for (int i = 1; i <= list->Items().Count(); ++i) texts << list->Items().Text(i);
  return texts;
}

QStringList SortedKeys(const ui::KeyedListView* list) {
  QStringList keys = list->Items().Keys();
  keys.sort();
  return keys;
}

QPoint ItemCentre(ui::KeyedListView* list, int index1) {
  return list->visualRect(list->model()->index(index1 - 1, 0)).center();
}

void ClickItem(ui::KeyedListView* list, int index1) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, ItemCentre(list, index1));
}

void DoubleClickItem(ui::KeyedListView* list, int index1) {
  ClickItem(list, index1);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, ItemCentre(list, index1));
}

int IndexOfText(const ui::KeyedListView* list, const QString& text, int from = 0) {
  return Texts(list).indexOf(text, from) + 1;
}

void ClickHeader(ui::KeyedListView* list, int index1) {
  QHeaderView* h = list->header();
  const int x = h->sectionViewportPosition(index1 - 1) + h->sectionSize(index1 - 1) / 2;
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

// The main window's side of the shared popups: their entries, and a choice made on showing.
struct FakeHost : IStepHost {
  QMap<QString, QList<QAction*>> entries;
  QObject owner;
  QString shown;                 // the container last shown
  QList<bool> enabledAtShow;     // its array's entries as they stood then
  QList<bool> visibleAtShow;
  int choose = -1;               // the entry chosen on showing; -1 none
  FakeHost() {
    for (const char* menu : {"mnu_popup_ind_avl_Options", "mnu_popup_ind_sel_Options"}) {
      QList<QAction*> list;
      const int n = QLatin1String(menu) == QLatin1String("mnu_popup_ind_avl_Options") ? 6 : 12;
      for (int i = 0; i < n; ++i) list << new QAction(QString::number(i), &owner);
      entries.insert(QLatin1String(menu), list);
    }
  }
  void ShowPopup(const QString& container, const QPoint&) override {
    shown = container;
    const QString menu = container == "mnu_popup_Ind_Avl" ? "mnu_popup_ind_avl_Options" : "mnu_popup_ind_sel_Options";
    enabledAtShow.clear();
    visibleAtShow.clear();
    for (QAction* a : entries.value(menu)) {
      enabledAtShow << a->isEnabled();
      visibleAtShow << a->isVisible();
    }
    if (choose >= 0) {
      int index = choose;
      DeliverPopupCommand(PopupOwnerStateRef().sCurrentPresentation == "CALC" ? "frmCalculates" : "none", menu, 0,
                          index);
    }
  }
  QList<QAction*> PopupEntries(const QString& menu) override { return entries.value(menu); }
  void SetStatusText(const QString&) override {}
};

// A kind that records what the wizard asks of it.
struct FakeKind : ICalculationKind {
  QStringList* log;
  explicit FakeKind(QStringList* l) : log(l) {}
  CalcRun Preview(const CalcInput&, CalcFeedback&) override {
    *log << "preview";
    CalcRun run;
    run.ok = true;
    return run;
  }
  bool ReadsLog() const override { return false; }
  qv::Error DataEntryRows(const CalcInput&, const sheet::Workbook*, std::vector<CalcLogRow>&, QString*) override {
    *log << "output";
    return {};
  }
  void Back(int fromStep) override { *log << QString("back %1").arg(fromStep); }
};

struct Wizard {
  test::DataViewFixture fx;
  std::unique_ptr<frmData> data;
  FakeHost host;
  QStringList kindLog;
  // `patch`: SQL run on the copy of the sample before it opens.
  explicit Wizard(
      const QString& ius =
          "IUS.IUSNId IN (4, 5, 6, 10, 22) AND X.SourceNId = (SELECT MIN(SourceNId) FROM Indicator_Source WHERE IUSNId = IUS.IUSNId)",
      const QString& patch = QString(), const QString& database = "Sample.mdb")
      : fx(patch, database) {
    if (fx.ok() && fx.Select(ius, "1 = 1", "1 = 1")) data = std::make_unique<frmData>();
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    BindStepHost(&host);
    // Each of the six kinds, by its name.
    BindCalculationKinds([this](const QString& name) -> CalculationKindMaker {
      if (name.isEmpty()) return {};
      return [this] { return std::make_unique<FakeKind>(&kindLog); };
    });
  }
  ~Wizard() {
    BindStepHost(nullptr);
    qv::test::UnbindWizards();
    BindCalculationKinds({});
  }
  bool ok() const { return data != nullptr; }
  // Opens the wizard of `type` as the data view's calculation choice does and runs `drive` on it.
  bool Run(int type, responder::ScopedResponder& r, const std::function<void(frmCalculates&)>& drive) {
    return qv::test::OpenCalcWizard(data.get(), type, r, drive);
  }
  // Opens kind `type`, runs `drive` on it and cancels it (answering "CALC CANCEL" with Yes).
  bool RunAndCancel(int type, const std::function<void(frmCalculates&)>& drive) {
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL", "Yes");
    return Run(type, r, [&](frmCalculates& c) {
      drive(c);
      if (c.isVisible()) Child<QPushButton>(&c, "CmdCancel")->click();
    });
  }
  // Opens kind `type` with "CALC CANCEL" answered Yes in `r` and runs `drive` on it with the first
  // step's pair of lists: the available entries and the selected ones.
  bool RunOnLists(int type, responder::ScopedResponder& r,
                  const std::function<void(frmCalculates&, ui::KeyedListView* avl, ui::KeyedListView* sel)>& drive) {
    r.Queue("CALC CANCEL", "Yes");
    return Run(type, r, [&](frmCalculates& c) {
      drive(c, Child<ui::KeyedListView>(&c, "lstAvailable_Step1_0"), Child<ui::KeyedListView>(&c, "lstSelected_Step1_0"));
    });
  }
};

// Chooses the first input of the kind (and the denominator of a per cent), with what the
// first step needs to pass its check.
void ChooseInputs(frmCalculates& w) {
  DoubleClickItem(Child<qv::ui::KeyedListView>(&w, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&w, "lstAvailable_Step1_0"), kImr));
  if (w.CalcType() == 2)
    Child<QPlainTextEdit>(&w, "txtFormula")->setPlainText("{" + kImr + "  ~  Female} * 2 + {" + kImr + "  ~  Male}");
}

// Infant mortality and literacy chosen as the inputs, then on to the next step.
void ChooseBothAndGoOn(frmCalculates& w) {
  ChooseInputs(w);
  DoubleClickItem(Child<qv::ui::KeyedListView>(&w, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&w, "lstAvailable_Step1_0"), kLit));
  Child<QPushButton>(&w, "CmdNext")->click();
}

// Gives the second step valid contents.
void FillSecondStep(frmCalculates& w) {
  if (w.CalcType() == 0) DoubleClickItem(Child<qv::ui::KeyedListView>(&w, "lstAvailable_Step1_1"), 1);
  if (w.CalcType() == 4) {
    Child<QLineEdit>(&w, "rtbTUnit")->setText("Deaths per 1,000,000 live births");
    for (int r = 0; r < Child<QTableWidget>(&w, "grdUnit")->rowCount(); ++r) Child<QTableWidget>(&w, "grdUnit")->item(r, 1)->setText("1000");
  }
}

}  // namespace

namespace {

// The rows the data grid shows, by plain SQL over Data for the row numbers it holds: indicator,
// subgroup, source, period, area and value, sorted.
QStringList RowsTheGridShows(frmData& data) {
  const ui::DataGridModel& g = DataGridOf(data)->Grid();
  // Every row read, as scrolling through the grid reads it.
  for (int r = 0; r < g.MaxRows(); ++r) g.data(g.index(r, 0), Qt::DisplayRole);
  QStringList ids;
  for (int r = 1; r <= g.MaxRows(); ++r) ids << g.Text(dataview::colRowNID, r).trimmed();
  if (ids.isEmpty()) return {};
  QStringList rows = test::DataViewFixture::Rows(
      "SELECT IUS.Indicator, IUS.Subpop, IUS.Source, T.TimePeriod, A.AreaID, D.Datavalue FROM Data D JOIN _SelIUSNId "
      "IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId JOIN TimePeriod T ON T.TimePeriodNId = "
      "D.TimePeriodNId JOIN Area A ON A.AreaNId = D.AreaNId WHERE D.RowNId IN (" +
      ids.join(',') + ")");
  rows.sort();
  return rows;
}

// The rows of _Data, in the same form.
QStringList RowsOfTheWizard() {
  QStringList rows =
      test::DataViewFixture::Rows("SELECT Indicator, Subpop, Source, TimePeriod, AreaId, DataValue FROM _Data");
  rows.sort();
  return rows;
}

// Excludes the first selected series of subgroup `subgroup` on the data view's subgroup page,
// as the Delete key in its selected list does.
void ExcludeSubgroup(frmData& data, const QString& subgroup) {
  QTest::mouseClick(DataOptionOf(data, 4), Qt::LeftButton);
  ui::KeyedListView* view = SelectedListOf(data, 2);
  int at = 0;
  for (int i = view->Items().Count(); i >= 1; --i)
    if (view->Items().Text(i, 1) == subgroup) at = i;
  QVERIFY2(at > 0, qPrintable(subgroup));
  view->ClearHighlight();
  view->SetSelectedItem(at);
  view->SetHighlighted(at, true);
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Delete);
}

// Removes the grid's rows `first` to `last` (1-based) as a click, a Shift+click and Delete do.
void DeleteGridRows(frmData& data, int first, int last) {
  QTest::mouseClick(DataOptionOf(data, 0), Qt::LeftButton);
  ui::DataGridView* grid = DataGridOf(data);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(first - 1, 0)).center());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    grid->visualRect(grid->model()->index(last - 1, 0)).center());
  QTest::keyClick(grid, Qt::Key_Delete);
}

}  // namespace

using Spoil = std::function<void(qv::calc::frmCalculates&)>;
using ViewChange = std::function<void(frmData&)>;
Q_DECLARE_METATYPE(ViewChange)
Q_DECLARE_METATYPE(Spoil)

class frmCalculatesTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:

  // Each kind opens on its first step with the indicators of the selection.
  void opensWithTheSelectionInItsLists_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("keys");  // SQL over _Data giving the available list's keys
    QTest::addColumn<bool>("single");
    QTest::newRow("per cent") << 0 << "Calculate Per cent Wizard - Step 1 of 5 - Numerator"
                              << "SELECT DISTINCT IndicatorGId || '{[~]}' || SubpopGId FROM _Data" << false;
    QTest::newRow("100 minus") << 1 << "Calculate 100 Minus Wizard - Step 1 of 4 - Indicator"
                               << "SELECT DISTINCT Indicator FROM _Data" << true;
    QTest::newRow("formula") << 2 << "Calculate User Defined Formula Wizard - Step 1 of 4 - Indicator"
                             << "SELECT DISTINCT Indicator || '{[~]}' || Subpop FROM _Data" << true;
    QTest::newRow("composite index") << 3 << "Calculate Composite Index Wizard - Step 1 of 5 - Indicator"
                                     << "SELECT DISTINCT Indicator FROM _Data" << false;
    QTest::newRow("transform unit") << 4 << "Calculate Transform Unit Wizard - Step 1 of 5 - Indicator"
                                    << "SELECT DISTINCT Indicator FROM _Data" << true;
    QTest::newRow("subtotal") << 5 << "Calculate Subtotal Wizard - Step 1 of 4 - Indicator"
                              << "SELECT DISTINCT Indicator FROM _Data" << true;
  }
  void opensWithTheSelectionInItsLists() {
    QFETCH(int, type);
    QFETCH(QString, title);
    QFETCH(QString, keys);
    QFETCH(bool, single);
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL", "Yes");
    QVERIFY(w.Run(type, r, [&](frmCalculates& c) {
      QCOMPARE(c.windowTitle(), title);
      QStringList expected = test::DataViewFixture::Rows(keys);
      expected.sort();
      QCOMPARE(SortedKeys(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")), expected);
      QCOMPARE(SortedKeys(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1")), expected);
      QVERIFY(Texts(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")).contains(kPop));
      QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")->Items().ColumnCount(), type == 0 || type == 2 ? 2 : 1);
      QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")->Items().Count(), 0);
      QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")->MultiSelect(), !single);
      QVERIFY(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")->MultiSelect());
      QVERIFY(Child<QFrame>(&c, "frameContainer_Step0")->isVisible());
      QCOMPARE(Child<QCheckBox>(&c, "chkShowSubpop")->isVisible(), type == 3);
      QCOMPARE(Child<QWidget>(&c, "picvalidate")->isVisible(), type == 2);
      QVERIFY(!Child<QPushButton>(&c, "CmdBack")->isEnabled());
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      QVERIFY(!Child<QPushButton>(&c, "CmdFinish")->isEnabled());
      QVERIFY(c.grab().save(test::AppFixture::binDir() + QString("/calc-wizard-%1.png").arg(type)));
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmCalculates", "CALC CANCEL"}));
    // The rows the data view shows were copied once; the next opening reuses them.
    QVERIFY(!calc::Calc().bCalcDataChanged);
  }

  // On the uneven database (a quote and Greek in the names, a subgroup in Greek) every kind's
  // input lists hold the indicators of the selected data as plain SQL over the source tables
  // reads them: key, name and subgroup, both pairs alike.
  void theInputListsOfUnevenData_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("rows");  // key | name | subgroup, by SQL over the database's own tables
    const QString names = "I.Indicator || '|' || I.Indicator || '|'";
    QTest::newRow("per cent") << 0 << "I.IndicatorGId || '{[~]}' || S.SubpopGId || '|' || I.Indicator || '|' || S.Subpop";
    QTest::newRow("100 minus") << 1 << names;
    QTest::newRow("formula") << 2 << "I.Indicator || '{[~]}' || S.Subpop || '|' || I.Indicator || '|' || S.Subpop";
    QTest::newRow("composite index") << 3 << names;
    QTest::newRow("transform unit") << 4 << names;
    QTest::newRow("subtotal") << 5 << names;
  }
  void theInputListsOfUnevenData() {
    QFETCH(int, type);
    QFETCH(QString, rows);
    Wizard w("1 = 1", QString(), "Uneven.mdb");
    QVERIFY2(w.ok(), qPrintable(w.fx.lastError + w.fx.fx.lastError));
    QStringList expected = test::DataViewFixture::Rows(
        "SELECT DISTINCT " + rows +
        " FROM Data D JOIN Indicator_Source X ON X.IUSNId = D.IUSNId AND X.SourceNId = D.SourceNId "
        "JOIN Indicator_Unit_subpop IUS ON IUS.IUSNId = D.IUSNId JOIN Indicator I ON I.IndicatorGId = IUS.IndicatorGId "
        "JOIN Subpop S ON S.SubpopGId = IUS.SubpopGId JOIN Area A ON A.AreaNId = D.AreaNId "
        "JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId");
    expected.sort();
    QVERIFY(expected.size() >= 5);
    QVERIFY(expected.join('\n').contains(QString::fromUtf8("Καθαρή μετανάστευση")));
    QVERIFY(w.RunAndCancel(type, [&](frmCalculates& c) {
      for (ui::KeyedListView* list : {Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1")}) {
        const ui::KeyedListModel& items = list->Items();
        QStringList shown;
        for (int i = 1; i <= items.Count(); ++i)
          shown << items.Key(i) + "|" + items.Text(i) + "|" + (items.ColumnCount() >= 2 ? items.Text(i, 1) : QString());
        shown.sort();
        QCOMPARE(shown, expected);
      }
    }));
  }

  // Next and Back walk exactly the steps of each kind; the kind previews going forward only.
  void walksTheStepsOfEachKind_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("per cent") << 0 << QStringList{"Numerator", "Denominator", "Save As", "Preview Calculations",
                                                  "Preview Data Entry Spreadsheet"};
    QTest::newRow("100 minus") << 1 << QStringList{"Indicator", "Save As", "Preview Calculations",
                                                   "Preview Data Entry Spreadsheet"};
    QTest::newRow("formula") << 2 << QStringList{"Indicator", "Save As", "Preview Calculations",
                                                 "Preview Data Entry Spreadsheet"};
    QTest::newRow("composite index") << 3 << QStringList{"Indicator", "Weights", "Save As", "Preview Calculations",
                                                         "Preview Data Entry Spreadsheet"};
    QTest::newRow("transform unit") << 4 << QStringList{"Indicator", "Unit Conversion Factors", "Save As",
                                                        "Preview Calculations", "Preview Data Entry Spreadsheet"};
    QTest::newRow("subtotal") << 5 << QStringList{"Indicator", "Levels", "Preview Calculations",
                                                  "Preview Data Entry Spreadsheet"};
    // The kinds are the list's, not a range of numbers: one no kind has opens the first kind.
    QTest::newRow("a number no kind has") << 9 << QStringList{"Numerator", "Denominator", "Save As",
                                                              "Preview Calculations", "Preview Data Entry Spreadsheet"};
  }
  void walksTheStepsOfEachKind() {
    QFETCH(int, type);
    QFETCH(QStringList, steps);
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL KEEPS", "No");
    r.Queue("CALC CANCEL", "No");
    r.Queue("CALC CANCEL", "Yes");
    QVERIFY(w.Run(type, r, [&](frmCalculates& c) {
      const auto shown = [&] { return c.windowTitle().section(" - ", 2); };
      const QString of = QString(" of %1 - ").arg(steps.size());
      ChooseInputs(c);
      QVERIFY(Child<QPushButton>(&c, "CmdNext")->isEnabled());
      QStringList forward{shown()};
      for (int i = 1; i < steps.size(); ++i) {
        Child<QPushButton>(&c, "CmdNext")->click();
        forward << shown();
        QVERIFY2(c.windowTitle().contains(QString("Step %1").arg(i + 1) + of), qPrintable(c.windowTitle()));
        if (forward.last() == "Denominator" || forward.last() == "Unit Conversion Factors") FillSecondStep(c);
        QVERIFY(Child<QPushButton>(&c, "CmdBack")->isEnabled());
      }
      QCOMPARE(forward, steps);
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      QVERIFY(Child<QPushButton>(&c, "CmdFinish")->isEnabled());
      // Cancel on the last step asks the question that says what is kept; No keeps everything
      // as it was.
      Child<QPushButton>(&c, "CmdCancel")->click();
      QVERIFY(c.isVisible());
      QCOMPARE(c.ShownStep(), 4);
      QStringList backward{shown()};
      for (int i = 1; i < steps.size(); ++i) {
        Child<QPushButton>(&c, "CmdBack")->click();
        backward << shown();
      }
      std::reverse(backward.begin(), backward.end());
      QCOMPARE(backward, steps);
      QCOMPARE(c.ShownStep(), 0);
      QVERIFY(!Child<QPushButton>(&c, "CmdBack")->isEnabled());
      // The choice is kept: Next is on again at once.
      QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")->Items().Count(), 1);
      QVERIFY(Child<QPushButton>(&c, "CmdNext")->isEnabled());
      Child<QPushButton>(&c, "CmdCancel")->click();
      QVERIFY(c.isVisible());
      Child<QPushButton>(&c, "CmdCancel")->click();
      QVERIFY(!c.isVisible());
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmCalculates", "CALC CANCEL KEEPS", "CALC CANCEL", "CALC CANCEL"}));
    QCOMPARE(w.kindLog, (QStringList{"preview", "output", "back 4", "back 3"}));
  }

  // Back keeps what the user typed; forward from the inputs starts the next steps afresh.
  void backKeepsTheUsersEntries() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(3, [&](frmCalculates& c) {
      ChooseBothAndGoOn(c);
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->rowCount(), 2);
      Child<QTableWidget>(&c, "grdW")->item(0, 1)->setText("70");
      Child<QTableWidget>(&c, "grdW")->item(1, 1)->setText("30");
      Child<QPushButton>(&c, "CmdNext")->click();
      Child<QComboBox>(&c, "cmbIndicator")->setEditText("My index");
      Child<QPushButton>(&c, "CmdBack")->click();
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(0, 1)->text(), QString("70"));
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(Child<QComboBox>(&c, "cmbIndicator")->currentText(), QString("My index"));
      Child<QPushButton>(&c, "CmdBack")->click();
      Child<QPushButton>(&c, "CmdBack")->click();
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(0, 1)->text(), QString("50"));
    }));
  }

  // The weights start equal and add up to 100, never below 0.
  void defaultWeights_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("weights");  // the first, the last, and the count of the first
    QTest::newRow("1") << 1 << QList<int>{100, 100, 1};
    QTest::newRow("3") << 3 << QList<int>{33, 34, 2};
    QTest::newRow("6") << 6 << QList<int>{17, 15, 5};
    QTest::newRow("7") << 7 << QList<int>{14, 16, 6};
    QTest::newRow("8") << 8 << QList<int>{12, 16, 7};
    QTest::newRow("18") << 18 << QList<int>{5, 15, 17};
    QTest::newRow("36") << 36 << QList<int>{2, 30, 35};
    QTest::newRow("250") << 250 << QList<int>{0, 100, 249};
  }
  void defaultWeights() {
    QFETCH(int, rows);
    QFETCH(QList<int>, weights);
    const QList<int> w = DefaultWeights(rows);
    QCOMPARE(w.size(), rows);
    QCOMPARE(std::accumulate(w.begin(), w.end(), 0), 100);
    QCOMPARE(w.first(), weights[0]);
    QCOMPARE(w.last(), weights[1]);
    QCOMPARE(int(w.count(weights[0])) - (weights[0] == weights[1] ? 1 : 0), weights[2] - (rows == 1 ? 1 : 0));
    QVERIFY(std::all_of(w.begin(), w.end(), [](int x) { return x >= 0; }));
  }

  // The weights are typed over their cells, digits and one point only; Enter goes on to the
  // next row; a direction turns by a click, but not on a row without a weight.
  void editingTheWeights() {
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    for (int i = 0; i < 3; ++i) r.Queue("102", "OK");
    r.Queue("CALC CANCEL", "Yes");
    QVERIFY(w.Run(3, r, [&](frmCalculates& c) {
      DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kImr));
      QTest::mouseClick(Child<QCheckBox>(&c, "chkShowSubpop"), Qt::LeftButton);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->rowCount(), 3);
      QVERIFY(Child<QTableWidget>(&c, "grdW")->item(0, 0)->text().startsWith(kImr + " ~ "));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(2, 1)->text(), QString("34"));
      const auto cellCentre = [&](int row, int col) { return Child<QTableWidget>(&c, "grdW")->visualItemRect(Child<QTableWidget>(&c, "grdW")->item(row, col)).center(); };
      QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, cellCentre(0, 1));
      auto* editor = Child<QTableWidget>(&c, "grdW")->findChild<QLineEdit*>("txtFill");
      QVERIFY(editor);
      editor->selectAll();
      QTest::keyClicks(editor, "12.5.-a");
      QCOMPARE(editor->text(), QString("12.5"));
      QTest::keyClick(editor, Qt::Key_Return);
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(0, 1)->text(), QString("12.5"));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->currentRow(), 1);
      // Directions: twice back to high.
      QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(1, 3)->text(), QString("0"));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(1, 2)->data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
      QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, cellCentre(1, 2));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(1, 3)->text(), QString("1"));
      Child<QTableWidget>(&c, "grdW")->item(2, 1)->setText("");
      QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, cellCentre(2, 2));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(2, 3)->text(), QString("1"));
      // The box drawn in the cell is the direction's picture: a click on the box itself or Space
      // turns it only as the flag turns, and never on a row without a weight.
      const auto drawn = [&](int row) { return Child<QTableWidget>(&c, "grdW")->item(row, 2)->data(Qt::CheckStateRole).toInt(); };
      QStyleOptionViewItem option;
      option.initFrom(Child<QTableWidget>(&c, "grdW")->viewport());
      option.rect = Child<QTableWidget>(&c, "grdW")->visualItemRect(Child<QTableWidget>(&c, "grdW")->item(2, 2));
      option.features = QStyleOptionViewItem::HasCheckIndicator;
      const QRect box = Child<QTableWidget>(&c, "grdW")->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, Child<QTableWidget>(&c, "grdW"));
      QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, box.center());
      QCOMPARE(drawn(2), int(Qt::Checked));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(2, 3)->text(), QString("1"));
      Child<QTableWidget>(&c, "grdW")->setCurrentCell(2, 2);
      QTest::keyClick(Child<QTableWidget>(&c, "grdW"), Qt::Key_Space);
      QCOMPARE(drawn(2), int(Qt::Checked));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(2, 3)->text(), QString("1"));
      Child<QTableWidget>(&c, "grdW")->setCurrentCell(1, 2);
      QTest::keyClick(Child<QTableWidget>(&c, "grdW"), Qt::Key_Space);
      QCOMPARE(drawn(1), int(Qt::Unchecked));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(1, 3)->text(), QString("0"));
      option.rect = Child<QTableWidget>(&c, "grdW")->visualItemRect(Child<QTableWidget>(&c, "grdW")->item(1, 2));
      QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {},
                        Child<QTableWidget>(&c, "grdW")->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, Child<QTableWidget>(&c, "grdW")).center());
      QCOMPARE(drawn(1), int(Qt::Checked));
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(1, 3)->text(), QString("1"));
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmCalculates", "102", "102", "102", "CALC CANCEL"}));
  }

  // The units of the chosen indicator with empty factors; the target unit starts as the first of
  // them and a typed one survives a new pass; factors take numbers only.
  void theUnitStep() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(4, [&](frmCalculates& c) {
      ChooseInputs(c);
      Child<QPushButton>(&c, "CmdNext")->click();
      const QStringList units = test::DataViewFixture::Rows("SELECT DISTINCT Unit FROM _Data WHERE Indicator = '" + kImr + "'");
      QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->rowCount(), units.size());
      QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->item(0, 0)->text(), units[0]);
      QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->text(), QString());
      QCOMPARE(Child<QLineEdit>(&c, "rtbTUnit")->text(), units[0]);
      QVERIFY(!(Child<QTableWidget>(&c, "grdUnit")->item(0, 0)->flags() & Qt::ItemIsEditable));
      QTest::mouseClick(Child<QTableWidget>(&c, "grdUnit")->viewport(), Qt::LeftButton, {}, Child<QTableWidget>(&c, "grdUnit")->visualItemRect(Child<QTableWidget>(&c, "grdUnit")->item(0, 1)).center());
      auto* editor = Child<QTableWidget>(&c, "grdUnit")->findChild<QLineEdit*>("txtFillUnit");
      QVERIFY(editor);
      QTest::keyClicks(editor, "-2.5.x");
      QCOMPARE(editor->text(), QString("2.5"));
      // Shift+Tab from the factor being typed keeps it and reaches the target unit.
      QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
      QTRY_COMPARE(c.focusWidget(), Child<QLineEdit>(&c, "rtbTUnit"));
      QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->text(), QString("2.5"));
      Child<QLineEdit>(&c, "rtbTUnit")->setText("Per 100");
      Child<QPushButton>(&c, "CmdBack")->click();
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(Child<QLineEdit>(&c, "rtbTUnit")->text(), QString("Per 100"));
      QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->text(), QString());
    }));
  }

  // A factor other than 1 into the data's own unit would write converted values under it: the
  // box names the unit and the step stays, the target unit to correct.
  void theUnitStepRefusesConvertingIntoTheDataUnit() {
    Wizard w;
    QVERIFY(w.ok());
    const QString unit = test::DataViewFixture::Rows(
                             "SELECT DISTINCT Unit FROM Unit WHERE UnitGId IN (SELECT UnitGId FROM "
                             "Indicator_Unit_Subpop WHERE IUSNId = 4)")
                             .value(0);
    QVERIFY(!unit.isEmpty());
    responder::ScopedResponder r;
    QString shown;
    r.QueueAction(GetString("CALC TRANSFORM SAME UNIT").arg(unit), [&](QWidget* box) -> QVariant {
      for (const QLabel* l : box->findChildren<QLabel*>()) shown += l->text();
      return "OK";
    });
    r.Queue("CALC CANCEL", "Yes");
    QVERIFY(w.Run(4, r, [&](frmCalculates& c) {
      ChooseInputs(c);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 1);
      Child<QLineEdit>(&c, "rtbTUnit")->setText(" " + unit.toUpper() + " ");
      Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->setText("1000");
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 1);
      QCOMPARE(c.focusWidget(), Child<QLineEdit>(&c, "rtbTUnit"));
      Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->setText("1");
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 2);
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QVERIFY2(shown.contains(unit), qPrintable(shown + " | " + r.ShownKeys().join(" | ")));
  }

  // Where the locale writes decimals with a comma, that key types the "." the numbers keep, in
  // the weights, the factors and the scale; elsewhere a comma is dropped as before.
  void theDecimalKeyOfTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("scale");
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "12.5" << "0.1" << "-5.5";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << "125" << "01" << "-55";
  }
  void theDecimalKeyOfTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QString, weight);
    QFETCH(QString, factor);
    QFETCH(QString, scale);
    const QLocale before;
    QLocale::setDefault(locale);
    struct Restore {
      QLocale l;
      ~Restore() { QLocale::setDefault(l); }
    } restore{before};
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(3, [&](frmCalculates& c) {
      ChooseBothAndGoOn(c);
      QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, Child<QTableWidget>(&c, "grdW")->visualItemRect(Child<QTableWidget>(&c, "grdW")->item(0, 1)).center());
      QLineEdit* editor = nullptr;
      for (QLineEdit* e : Child<QTableWidget>(&c, "grdW")->findChildren<QLineEdit*>("txtFill"))
        if (e->isVisible()) editor = e;
      QVERIFY(editor);
      editor->selectAll();
      QTest::keyClicks(editor, "12,5,");
      QCOMPARE(editor->text(), weight);
      Child<QPushButton>(&c, "CmdNext")->click();
      Child<QLineEdit>(&c, "txtScaleMin")->clear();
      QTest::keyClicks(Child<QLineEdit>(&c, "txtScaleMin"), "-5,5");
      QCOMPARE(Child<QLineEdit>(&c, "txtScaleMin")->text(), scale);
    }));
    QVERIFY(w.RunAndCancel(4, [&](frmCalculates& c) {
      ChooseInputs(c);
      Child<QPushButton>(&c, "CmdNext")->click();
      QTest::mouseClick(Child<QTableWidget>(&c, "grdUnit")->viewport(), Qt::LeftButton, {}, Child<QTableWidget>(&c, "grdUnit")->visualItemRect(Child<QTableWidget>(&c, "grdUnit")->item(0, 1)).center());
      auto* editor = Child<QTableWidget>(&c, "grdUnit")->findChild<QLineEdit*>("txtFillUnit");
      QVERIFY(editor);
      QTest::keyClicks(editor, "0,1");
      QCOMPARE(editor->text(), factor);
    }));
  }

  // The per cent and formula input lists keep their Subgroup column in view however long the
  // indicators' names, and show every name whole as it is drawn: a name longer than its column
  // runs onto more lines of its row.
  void theInputListsShowWholeNames_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("per cent") << 0;
    QTest::newRow("formula") << 2;
  }
  void theInputListsShowWholeNames() {
    QFETCH(int, type);
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(type, [&](frmCalculates& c) {
      // A small screen's wizard.
      c.resize(640, 480);
      QApplication::processEvents();
      ui::KeyedListView* list = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
      QVERIFY(list->Items().Count() > 0);
      QVERIFY(list->isVisible());
      QHeaderView* header = list->header();
      QCOMPARE(header->count(), 2);
      QVERIFY2(header->sectionViewportPosition(1) + header->sectionSize(1) <= list->viewport()->width(),
               qPrintable(QString("the subgroups at %1 + %2 of %3")
                              .arg(header->sectionViewportPosition(1))
                              .arg(header->sectionSize(1))
                              .arg(list->viewport()->width())));
      QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
      // What each row needs to draw its icon and name whole within its column, as the list's
      // delegate measures it, against the row's height as drawn; a name that does not fit on
      // one line must be among them.
      QStyleOptionViewItem option;
      option.initFrom(list->viewport());
      option.widget = list;
      option.font = list->font();
      option.decorationSize = list->iconSize();
      option.features |= QStyleOptionViewItem::WrapText;
      option.rect = QRect(0, 0, header->sectionSize(0), 1);
      int wrapped = 0;
      for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const QSize needed = list->itemDelegateForIndex(index)->sizeHint(option, index);
        if (needed.height() > list->fontMetrics().height() + 8) ++wrapped;
        QVERIFY2(list->visualRect(index).height() >= needed.height(),
                 qPrintable(QString("%1: %2 < %3").arg(index.data().toString()).arg(list->visualRect(index).height()).arg(needed.height())));
        for (const QString& word : index.data().toString().split(' '))
          QVERIFY2(list->fontMetrics().horizontalAdvance(word) + list->iconSize().width() < header->sectionSize(0), qPrintable(word));
      }
      if (type == 0) QVERIFY(wrapped > 0);  // the per cent's literacy rate is longer than its column
      QVERIFY(c.grab().save(test::AppFixture::binDir() + QString("/calc-input-list-%1.png").arg(type)));
    }));
  }

  // In French, whose headers are longer, the weights grid shows its weight and direction
  // columns whole, beside the indicator, without a scroll bar; the lists of a step shown later
  // share their width between their columns as the first step's do.
  void theColumnsFitTheirTextsInFrench() {
    Wizard w;
    QVERIFY(w.ok());
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    QVERIFY(w.RunAndCancel(3, [&](frmCalculates& c) {
      ChooseBothAndGoOn(c);
      QApplication::processEvents();
      QHeaderView* header = Child<QTableWidget>(&c, "grdW")->horizontalHeader();
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->horizontalHeaderItem(2)->text(), GetString("INDEX GRID HIGH"));
      QFont bold = header->font();
      bold.setBold(true);
      for (int col = 1; col <= 2; ++col) {
        const QString head = Child<QTableWidget>(&c, "grdW")->horizontalHeaderItem(col)->text();
        QVERIFY2(header->sectionSize(col) > QFontMetrics(bold).horizontalAdvance(head), qPrintable(head));
      }
      QCOMPARE(Child<QTableWidget>(&c, "grdW")->horizontalScrollBar()->maximum(), 0);
      QVERIFY(header->sectionSize(0) >= header->sectionSize(1));
      QVERIFY(header->sectionViewportPosition(2) + header->sectionSize(2) <= Child<QTableWidget>(&c, "grdW")->viewport()->width());
    }));
    QVERIFY(w.RunAndCancel(0, [&](frmCalculates& c) {
      ChooseInputs(c);
      Child<QPushButton>(&c, "CmdNext")->click();
      QApplication::processEvents();
      for (ui::KeyedListView* list : {Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_1")}) {
        const int width = list->viewport()->width(), first = list->header()->sectionSize(0);
        // A list too narrow for its longest name scrolls sideways rather than cut it.
        QVERIFY2(first >= width / 2 - 1 &&
                     (first + list->header()->sectionSize(1) <= width || list->horizontalScrollBar()->maximum() > 0),
                 qPrintable(QString("%1 and %2 of %3").arg(first).arg(list->header()->sectionSize(1)).arg(width)));
      }
    }));
  }

  // In the two-column lists of the per cent and the formula, each indicator's name shows whole
  // where the list is wide enough: the subgroups take what they need and the names the rest.
  void theIndicatorNamesShowWhole_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("per cent") << 0;
    QTest::newRow("formula") << 2;
  }
  void theIndicatorNamesShowWhole() {
    QFETCH(int, type);
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(type, [&](frmCalculates& c) {
      c.resize(TwipsToPx(12500), c.height());
      QApplication::processEvents();
      ui::KeyedListView* list = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
      const QFontMetrics fm(list->font());
      QStringList cut;
      for (int i = 1; i <= list->Items().Count(); ++i) {
        const QString name = list->Items().Text(i);
        if (fm.horizontalAdvance(name) + list->iconSize().width() + 8 > list->header()->sectionSize(0)) cut << name;
      }
      QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ") + QString(" in %1").arg(list->header()->sectionSize(0))));
    }));
  }

  // In French every step names itself in French in the window's title, and every control the
  // user can reach has a name a screen reader tells, the navigation buttons theirs as they read.
  void eachStepTellsItsNameInTheInterfaceLanguage_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("steps");  // the keys of the steps' names
    QTest::newRow("per cent") << 0 << QStringList{"CALC STEP NUMERATOR", "CALC STEP DENOMINATOR", "CALC STEP SAVE AS"};
    QTest::newRow("composite index") << 3
                                     << QStringList{"CALC STEP INDICATOR", "CALC STEP WEIGHTS", "CALC STEP SAVE AS"};
    QTest::newRow("transform unit") << 4
                                    << QStringList{"CALC STEP INDICATOR", "CALC STEP FACTORS", "CALC STEP SAVE AS"};
    QTest::newRow("subtotal") << 5 << QStringList{"CALC STEP INDICATOR", "CALC STEP LEVELS"};
  }
  void eachStepTellsItsNameInTheInterfaceLanguage() {
    QFETCH(int, type);
    QFETCH(QStringList, steps);
    Wizard w;
    QVERIFY(w.ok());
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    static const char* const titles[6] = {"CALC TITLE PERCENT", "CALC TITLE HMINUS",    "CALC TITLE FORMULA",
                                          "CALC TITLE INDEX",   "CALC TITLE TRANSFORM", "CALC TITLE SUBTOTAL"};
    QStringList seen, expected, unnamed;
    for (int i = 0; i < steps.size(); ++i)
      expected << GetString(titles[type]) + " - " + GetString("WIZARD STEP OF").arg(i + 1).arg(type == 5 ? 4 : 5) +
                      " - " + GetString(steps[i]);
    QVERIFY(w.RunAndCancel(type, [&](frmCalculates& c) {
      ChooseInputs(c);
      if (type == 3) DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kLit));
      for (int i = 0; i < steps.size(); ++i) {
        seen << c.windowTitle();
        for (QWidget* control : c.findChildren<QWidget*>()) {
          if (!control->isVisibleTo(&c) || control->focusPolicy() == Qt::NoFocus) continue;
          if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QComboBox*>(control) &&
              !qobject_cast<QLineEdit*>(control) && !qobject_cast<QAbstractItemView*>(control) &&
              !qobject_cast<QPlainTextEdit*>(control))
            continue;
          // The editors inside a combo box and a grid's cell carry their owner's name.
          const QWidget* owner = control->parentWidget();
          if (owner && (qobject_cast<const QComboBox*>(owner) ||
                        (owner->parentWidget() && qobject_cast<const QAbstractItemView*>(owner->parentWidget()))))
            continue;
          if (control->accessibleName().trimmed().isEmpty()) unnamed << control->objectName();
        }
        if (i + 1 < steps.size()) {
          Child<QPushButton>(&c, "CmdNext")->click();
          if (c.ShownStep() == 1) FillSecondStep(c);
        }
      }
      QCOMPARE(Child<QPushButton>(&c, "CmdFinish")->accessibleName(), GetString("CALC FINISH").remove('&'));
      QCOMPARE(Child<QPushButton>(&c, "CmdBack")->accessibleName(), GetString("WIZARD BACK").remove('&').remove('<').trimmed());
      QCOMPARE(Child<QPushButton>(&c, "CmdNext")->accessibleName(), GetString("WIZARD NEXT").remove('&').remove('>').trimmed());
    }));
    QCOMPARE(seen, expected);
    unnamed.removeDuplicates();
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
  }

  // The levels above the data can be chosen, the one just above ticked; the indicator's sector
  // and class are kept for the data entry sheet.
  void theLevelsStep() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(5, [&](frmCalculates& c) {
      ChooseInputs(c);
      Child<QPushButton>(&c, "CmdNext")->click();
      const int level = test::DataViewFixture::Rows("SELECT MAX(LENGTH(AreaId)) / 3 FROM _Data WHERE Indicator = '" + kImr + "'")[0].toInt();
      QCOMPARE(Child<QLineEdit>(&c, "txtDLevel")->text(), QString::number(level));
      for (int i = 0; i < 10; ++i) {
        QCOMPARE(Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(i))->isEnabled(), i < level - 1);
        QCOMPARE(Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(i))->isChecked(), i == level - 2);
      }
      QCOMPARE(c.Input().Own<LevelsInput>().source.indicator, kImr);
      QVERIFY(!c.Input().Own<LevelsInput>().source.sector.isEmpty());
      QVERIFY(!c.Input().Own<LevelsInput>().source.className.isEmpty());
      // Back and forth keeps the user's ticks; another indicator starts from the default again.
      Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(level - 2))->setChecked(false);
      Child<QPushButton>(&c, "CmdBack")->click();
      Child<QPushButton>(&c, "CmdNext")->click();
      QVERIFY(!Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(level - 2))->isChecked());
      QVERIFY(Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(level - 2))->isEnabled());
      Child<QPushButton>(&c, "CmdBack")->click();
      DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kLit));
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.Input().Own<LevelsInput>().source.indicator, kLit);
      QVERIFY(Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(level - 2))->isChecked());
    }));
  }

  void appendToName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("result");
    QTest::newRow("first") << "Total" << "" << "Total";
    QTest::newRow("again") << "Total" << "Total" << "Total";
    QTest::newRow("second") << "Female" << "Total" << "[Total] + [Female]";
    QTest::newRow("third") << "Male" << "[Total] + [Female]" << "[Total] + [Female] + [Male]";
    // A name inside another name is a name of its own.
    QTest::newRow("inside a single name") << "Total" << "Total urban" << "[Total urban] + [Total]";
    QTest::newRow("inside a listed name") << "Total" << "[Total urban] + [Rural]" << "[Total urban] + [Rural] + [Total]";
    QTest::newRow("listed last") << "Rural" << "[Total urban] + [Rural]" << "[Total urban] + [Rural]";
  }
  void appendToName() {
    QFETCH(QString, name);
    QFETCH(QString, list);
    QFETCH(QString, result);
    QCOMPARE(AppendToName(name, list), result);
  }

  // The Save-As step starts from the source indicator: its sector, class and name, the unit of
  // the kind, the subgroups chosen; typed entries survive Back, a new source replaces its own.
  void theSaveAsStep() {
    {
      Wizard w;
      QVERIFY(w.ok());
      responder::ScopedResponder r;
      r.Queue("CALC CANCEL", "Yes");
      QVERIFY(w.Run(0, r, [&](frmCalculates& c) {
        ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
        for (int i = 1; i <= avl->Items().Count(); ++i)
          if (avl->Items().Text(i) == kImr && avl->Items().Text(i, 1) != "Male") DoubleClickItem(avl, i);
        Child<QPushButton>(&c, "CmdNext")->click();
        DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), 1);
        Child<QPushButton>(&c, "CmdNext")->click();
        QVERIFY(c.windowTitle().endsWith("Save As"));
        QVERIFY(Child<QComboBox>(&c, "cmbSubpop")->currentText().contains("[Total]"));
        QVERIFY(Child<QComboBox>(&c, "cmbSubpop")->currentText().contains("] + ["));
        QVERIFY(Child<QComboBox>(&c, "cmbSubpop")->currentText().contains("[Female]"));
        // The name says what was computed, not the numerator's name.
        const QString denominator = Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_1")->Items().Text(1);
        QVERIFY(!denominator.isEmpty());
        QCOMPARE(Child<QComboBox>(&c, "cmbIndicator")->currentText(), kImr + " / " + denominator);
        QVERIFY(!Child<QComboBox>(&c, "cmbSector")->currentText().isEmpty() && !Child<QComboBox>(&c, "cmbClass")->currentText().isEmpty());
        QCOMPARE(Child<QLineEdit>(&c, "txtUnit")->text(), GetString("PERCENT"));
        QCOMPARE(Child<QLineEdit>(&c, "txtDecimals")->text(), QString("0"));
        QVERIFY(!Child<QLineEdit>(&c, "txtScaleMin")->isVisible());
        // Only digits reach the decimals.
        Child<QLineEdit>(&c, "txtDecimals")->setFocus();
        Child<QLineEdit>(&c, "txtDecimals")->selectAll();
        QTest::keyClicks(Child<QLineEdit>(&c, "txtDecimals"), "-.2x");
        QCOMPARE(Child<QLineEdit>(&c, "txtDecimals")->text(), QString("2"));
        // Typed entries stay; a new source brings its own name but keeps the unit typed.
        Child<QLineEdit>(&c, "txtUnit")->setText("Ratio");
        Child<QComboBox>(&c, "cmbIndicator")->setEditText("My ratio");
        Child<QPushButton>(&c, "CmdBack")->click();
        Child<QPushButton>(&c, "CmdNext")->click();
        QCOMPARE(Child<QComboBox>(&c, "cmbIndicator")->currentText(), QString("My ratio"));
        Child<QPushButton>(&c, "CmdBack")->click();
        Child<QPushButton>(&c, "CmdBack")->click();
        c.Lst_SEL_PopUpMenuOptions(0);
        DoubleClickItem(avl, IndexOfText(avl, kLit));
        Child<QPushButton>(&c, "CmdNext")->click();
        Child<QPushButton>(&c, "CmdNext")->click();
        QCOMPARE(Child<QComboBox>(&c, "cmbIndicator")->currentText(), kLit + " / " + denominator);
        QCOMPARE(Child<QLineEdit>(&c, "txtUnit")->text(), QString("Ratio"));
        Child<QPushButton>(&c, "CmdCancel")->click();
      }));
    }
    {
      // 100 minus names its result as what it is, and follows a new source while the name is
      // the one it suggested.
      Wizard w;
      QVERIFY(w.ok());
      responder::ScopedResponder r;
      r.Queue("CALC CANCEL", "Yes");
      QVERIFY(w.Run(1, r, [&](frmCalculates& c) {
        ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
        DoubleClickItem(avl, IndexOfText(avl, kImr));
        Child<QPushButton>(&c, "CmdNext")->click();
        QVERIFY(c.windowTitle().endsWith("Save As"));
        QCOMPARE(Child<QComboBox>(&c, "cmbIndicator")->currentText(), "100 - " + kImr);
        Child<QPushButton>(&c, "CmdBack")->click();
        c.Lst_SEL_PopUpMenuOptions(0);
        DoubleClickItem(avl, IndexOfText(avl, kLit));
        Child<QPushButton>(&c, "CmdNext")->click();
        QCOMPARE(Child<QComboBox>(&c, "cmbIndicator")->currentText(), "100 - " + kLit);
        Child<QPushButton>(&c, "CmdCancel")->click();
      }));
    }
    {
      Wizard w;
      QVERIFY(w.ok());
      responder::ScopedResponder r;
      r.Queue("CALC CANCEL", "Yes");
      QVERIFY(w.Run(3, r, [&](frmCalculates& c) {
        DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kImr));
        DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kLit));
        Child<QPushButton>(&c, "CmdNext")->click();
        Child<QPushButton>(&c, "CmdNext")->click();
        QCOMPARE(Child<QComboBox>(&c, "cmbIndicator")->currentText(), GetString("LOG_INDEX"));
        QCOMPARE(Child<QLineEdit>(&c, "txtUnit")->text(), GetString("LOG_INDEX"));
        // Without its subgroups shown the index counts each indicator with one subgroup, its
        // Total, not the first indicator's three: the suggestion names that one.
        QCOMPARE(test::DataViewFixture::Rows("SELECT DISTINCT Subpop FROM _Data WHERE Indicator = '" + kImr +
                                             "' ORDER BY Subpop = 'Total' DESC, 1").join(", "),
                 QString("Total, Female, Male"));
        QCOMPARE(test::DataViewFixture::Rows("SELECT DISTINCT Subpop FROM _Data WHERE Indicator = '" + kLit + "'"),
                 QStringList{"Total"});
        QCOMPARE(Child<QComboBox>(&c, "cmbSubpop")->currentText(), QString("Total"));
        QVERIFY(Child<QLineEdit>(&c, "txtScaleMin")->isVisible());
        QCOMPARE(Child<QLineEdit>(&c, "txtScaleMin")->text(), QString("0"));
        QCOMPARE(Child<QLineEdit>(&c, "txtScaleMax")->text(), QString("100"));
        Child<QPushButton>(&c, "CmdCancel")->click();
      }));
    }
  }

  // A kind that is not there says so on the way to its preview; the wizard stays.
  void aKindThatIsNotThereSaysSo() {
    Wizard w;
    QVERIFY(w.ok());
    BindCalculationKinds([](const QString&) { return CalculationKindMaker(); });
    responder::ScopedResponder r;
    r.Queue("NOT YET AVAILABLE", "OK");
    r.Queue("CALC CANCEL", "Yes");
    QVERIFY(w.Run(1, r, [&](frmCalculates& c) {
      ChooseInputs(c);
      Child<QPushButton>(&c, "CmdNext")->click();
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 2);
      QVERIFY(c.windowTitle().endsWith("Save As"));
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmCalculates", "NOT YET AVAILABLE", "CALC CANCEL"}));
  }

  // Moving rows by double click, keys, drops and back; Next follows the selection.
  void movingRowsByMouseAndKeys() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(3, [&](frmCalculates& c) {
      ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
      ui::KeyedListView* sel = Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0");
      DoubleClickItem(avl, IndexOfText(avl, kImr));
      DoubleClickItem(avl, IndexOfText(avl, kImr));
      QCOMPARE(Texts(sel), QStringList{kImr});
      QVERIFY(Child<QPushButton>(&c, "CmdNext")->isEnabled());
      // Enter adds the current row.
      ClickItem(avl, IndexOfText(avl, kLit));
      avl->setFocus();
      QTest::keyClick(avl, Qt::Key_Return);
      QCOMPARE(Texts(sel).size(), 2);
      // Ctrl+Right adds the highlighted rows; Ctrl+A highlights every row.
      QTest::keyClick(avl, Qt::Key_A, Qt::ControlModifier);
      QCOMPARE(avl->Highlighted().size(), avl->Items().Count());
      QTest::keyClick(avl, Qt::Key_Right, Qt::ControlModifier);
      QCOMPARE(sel->Items().Count(), avl->Items().Count());
      // Delete and Ctrl+Left remove the highlighted rows; the last removal turns Next off.
      sel->ClearHighlight();
      ClickItem(sel, 1);
      sel->setFocus();
      QTest::keyClick(sel, Qt::Key_Delete);
      QCOMPARE(sel->Items().Count(), avl->Items().Count() - 1);
      QTest::keyClick(sel, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(sel, Qt::Key_Left, Qt::ControlModifier);
      QCOMPARE(sel->Items().Count(), 0);
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      // A drop moves the highlighted rows of the available list, whatever was dragged.
      avl->ClearHighlight();
      avl->SetHighlighted(IndexOfText(avl, kPop), true);
      emit sel->dropped(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_1"));
      QCOMPARE(Texts(sel), QStringList{kPop});
      avl->ClearHighlight();
      emit sel->dropped(avl);
      QCOMPARE(Texts(sel), QStringList{kPop});
      // A double click on a selected row takes it back.
      DoubleClickItem(sel, 1);
      QCOMPARE(sel->Items().Count(), 0);
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
    }));
  }

  // The whole wizard by the keyboard alone, in English and in French: each step opens with the
  // keyboard on its first input (never on Cancel, which Return would press), Return chooses the
  // current row, the access key of Next goes on, and on every step each access key is the only
  // one of its letter and a label's key reaches its field.
  void eachStepByTheKeyboardAlone_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("French") << QString("French [fr]");
  }
  void eachStepByTheKeyboardAlone() {
    QFETCH(QString, language);
    Wizard w;
    QVERIFY(w.ok());
    qv::test::UseTextLanguage(language);
    const Qt::Key next = language.isEmpty() ? Qt::Key_N : Qt::Key_S;
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL", language.isEmpty() ? "Yes" : "Oui");
    QString failure;
    const auto check = [&](bool ok, const QString& what) {
      if (!ok && failure.isEmpty()) failure = what;
      return ok;
    };
    // The access keys the step shows: each letter once, each label's reaching its field.
    const auto checkKeys = [&](frmCalculates& c, int step) {
      QMap<QString, QStringList> owners;
      QList<QLabel*> labels;
      for (QWidget* control : c.findChildren<QWidget*>()) {
        if (!control->isVisible()) continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(control)) {
          text = l->text();
          if (l->buddy()) labels << l;
        }
        if (auto* g = qobject_cast<QGroupBox*>(control)) text = g->title();
        const QString key = QKeySequence::mnemonic(text).toString();
        if (!key.isEmpty()) owners[key] << control->objectName();
      }
      for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        check(it.value().size() == 1, QString("step %1: %2 share %3").arg(step).arg(it.value().join(", "), it.key()));
      check(!QKeySequence::mnemonic(Child<QPushButton>(&c, "CmdCancel")->text()).isEmpty(),
            QString("step %1: Cancel has an access key").arg(step));
      for (QLabel* l : labels) {
        const QKeySequence key = QKeySequence::mnemonic(l->text());
        if (!check(!key.isEmpty(), QString("step %1: %2 has an access key").arg(step).arg(l->objectName()))) continue;
        QTest::keySequence(QApplication::focusWidget(), key);
        QWidget* focus = QApplication::focusWidget();
        check(focus && (focus == l->buddy() || l->buddy()->isAncestorOf(focus)),
              QString("step %1: the key of %2 reaches its field").arg(step).arg(l->objectName()));
      }
    };
    QVERIFY(w.Run(0, r, [&](frmCalculates& c) {
      if (!check(test::Activate(&c), "the wizard is active")) return;
      auto* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
      check(QApplication::focusWidget() == avl, "the first step opens on its available list");
      check(Child<QPushButton>(&c, "CmdNext")->isDefault(), "Next is the default button");
      // Return chooses the current row and leaves the wizard open.
      test::Press(Qt::Key_Home);
      test::Press(Qt::Key_Return);
      if (!check(c.isVisible() && c.ShownStep() == 0, "Return keeps the wizard open")) return;
      check(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")->Items().Count() == 1, "Return chose a row");
      checkKeys(c, 1);
      test::Press(next, Qt::AltModifier);
      if (!check(QTest::qWaitFor([&] { return c.ShownStep() == 1; }), "the access key of Next goes to step 2")) return;
      auto* denominators = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1");
      check(QApplication::focusWidget() == denominators, "step 2 opens on its available list");
      test::Press(Qt::Key_Home);
      test::Press(Qt::Key_Return);
      checkKeys(c, 2);
      test::Press(next, Qt::AltModifier);
      if (!check(QTest::qWaitFor([&] { return c.ShownStep() == 2; }), "the access key of Next goes to step 3")) return;
      QWidget* focus = QApplication::focusWidget();
      auto* sector = Child<QComboBox>(&c, "cmbSector");
      check(focus && (focus == sector || sector->isAncestorOf(focus)), "step 3 opens on the sector");
      checkKeys(c, 3);
      // Back returns to the first input of the step before.
      test::Press(language.isEmpty() ? Qt::Key_B : Qt::Key_P, Qt::AltModifier);
      check(QTest::qWaitFor([&] { return c.ShownStep() == 1; }) && QApplication::focusWidget() == denominators,
            "Back to step 2's list");
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmCalculates", "CALC CANCEL"}));
  }

  // Every kind, every step, with its own preview and data entry spreadsheet, in both languages:
  // each step opens with the keyboard on its first input (the sheet on the previews, never
  // Cancel, which Return would press), Tab leaves every input for the buttons, each access key
  // is given once and every label and switch has one, and nothing is left in English.
  void everyStepOfEveryKindByTheKeyboard_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("language");
    const char* const kinds[] = {"per cent", "100 minus", "formula", "composite index", "transform unit", "subtotal"};
    for (int type = 0; type < 6; ++type) {
      QTest::newRow(qPrintable(QString("%1, English").arg(kinds[type]))) << type << QString();
      QTest::newRow(qPrintable(QString("%1, French").arg(kinds[type]))) << type << QString("French [fr]");
    }
  }
  void everyStepOfEveryKindByTheKeyboard() {
    QFETCH(int, type);
    QFETCH(QString, language);
    Wizard w;
    QVERIFY(w.ok());
    BindCalculationKinds({});  // the kinds themselves: their logs and sheets
    qv::test::UseTextLanguage(language);
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    const Qt::Key next = language.isEmpty() ? Qt::Key_N : Qt::Key_S;
    responder::ScopedResponder r;
    r.Queue("*", language.isEmpty() ? "Yes" : "Oui");
    QStringList failures;
    const auto check = [&](bool ok, const QString& what) {
      if (!ok) failures << what;
      return ok;
    };
    QVERIFY(w.Run(type, r, [&](frmCalculates& c) {
      if (!check(test::Activate(&c), "the wizard is active")) return;
      QSet<int> seen;
      for (int guard = 0; guard < 6 && !seen.contains(c.ShownStep()); ++guard) {
        const int step = c.ShownStep();
        seen << step;
        const QString at = QString("step %1").arg(step);
        auto* page = Child<QFrame>(&c, QString("frameContainer_Step%1").arg(step).toLatin1().constData());
        QWidget* focus = QApplication::focusWidget();
        check(focus && page->isAncestorOf(focus),
              at + ": opens on its first input, not on " + (focus ? focus->objectName() : QString("nothing")));
        if (step >= 3) check(focus && qobject_cast<sheet::SheetView*>(focus->parentWidget()) != nullptr,
                             at + ": opens on its sheet");
        if (auto* field = qobject_cast<QLineEdit*>(focus))
          check(!field->isReadOnly(), at + ": opens on a field that takes input, not on " + field->objectName());
        // A screen reader hears each button in words: no sign alone.
        for (QAbstractButton* b : c.findChildren<QAbstractButton*>())
          if (b->isVisible())
            check(QString(b->accessibleName()).remove('&').trimmed().size() > 2 ||
                      QString(b->text()).remove('&').trimmed().size() > 2,
                  at + ": " + b->objectName() + " is named in words");
        // Access keys: each once; every label of a field, switch and worded button has one.
        QMap<QString, QStringList> owners;
        for (QWidget* control : c.findChildren<QWidget*>()) {
          if (!control->isVisible()) continue;
          QString text;
          bool needsKey = false;
          if (auto* b = qobject_cast<QAbstractButton*>(control)) {
            text = b->text();
            needsKey = QString(text).remove('&').trimmed().size() > 2;
          }
          if (auto* l = qobject_cast<QLabel*>(control)) {
            text = l->text();
            needsKey = l->buddy() != nullptr;
          }
          const QString key = QKeySequence::mnemonic(text).toString();
          if (!key.isEmpty()) owners[key] << control->objectName();
          check(!needsKey || !key.isEmpty(),
                at + ": " + control->objectName() + " (" + text + ") has an access key");
        }
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
          check(it.value().size() == 1, at + ": " + it.value().join(", ") + " share " + it.key());
        if (!language.isEmpty())
          for (const QString& left : test::EnglishLeftIn(&c, english)) check(false, at + ": English left: " + left);
        // Tab leaves the step's inputs for the buttons.
        check(test::TabTo(Child<QPushButton>(&c, "CmdCancel"), 40), at + ": Tab reaches the buttons");
        if (step == 4) break;
        if (step == 0) ChooseInputs(c);
        if (step == 1) FillSecondStep(c);
        test::Press(next, Qt::AltModifier);
        if (!check(QTest::qWaitFor([&] { return c.ShownStep() != step; }), at + ": Next leaves it")) break;
      }
      check(seen.contains(4), "the data entry step was reached");
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
  }

  // One input at a time: a second row replaces the first; Ctrl+A highlights nothing more.
  void singleInputKindsHoldOneRow() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(1, [&](frmCalculates& c) {
      ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
      DoubleClickItem(avl, IndexOfText(avl, kImr));
      DoubleClickItem(avl, IndexOfText(avl, kLit));
      QCOMPARE(Texts(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")), QStringList{kLit});
      DoubleClickItem(avl, IndexOfText(avl, kLit));
      QCOMPARE(Texts(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")), QStringList{kLit});
      avl->setFocus();
      QTest::keyClick(avl, Qt::Key_A, Qt::ControlModifier);
      QVERIFY(avl->Highlighted().size() <= 1);
    }));
  }

  // The lists' popups open from the keyboard too: the Menu key and Shift+F10, as a right click.
  void thePopupsOfTheListsOpenFromTheKeyboard() {
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    QVERIFY(w.RunOnLists(0, r, [&](frmCalculates&, ui::KeyedListView* avl, ui::KeyedListView* sel) {
      const struct {
        ui::KeyedListView* list;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* menu;
      } cases[] = {{avl, Qt::Key_Menu, Qt::NoModifier, "mnu_popup_Ind_Avl"},
                   {avl, Qt::Key_F10, Qt::ShiftModifier, "mnu_popup_Ind_Avl"},
                   {sel, Qt::Key_Menu, Qt::NoModifier, "mnu_pop_ind_selected"},
                   {sel, Qt::Key_F10, Qt::ShiftModifier, "mnu_pop_ind_selected"}};
      for (const auto& k : cases) {
        w.host.shown.clear();
        k.list->setFocus();
        QTest::keyClick(k.list, k.key, k.modifiers);
        QCOMPARE(w.host.shown, QString(k.menu));
      }
    }));
  }

  // The shared popups: the states the wizard gives their entries, and their commands on the
  // pair of the step shown.
  void thePopupsOfTheLists() {
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    QVERIFY(w.RunOnLists(0, r, [&](frmCalculates& c, ui::KeyedListView* avl, ui::KeyedListView* sel) {
      const int rows = avl->Items().Count();
      // The selected list's menu on an empty list: entries 0 (for per cent), 5 and 9 as set.
      QTest::mousePress(sel->viewport(), Qt::RightButton, {}, QPoint(5, 5));
      QCOMPARE(w.host.shown, QString("mnu_pop_ind_selected"));
      QCOMPARE(PopupOwnerStateRef().sCurrentPresentation, QString("CALC"));
      QVERIFY(w.host.enabledAtShow[0]);
      QVERIFY(!w.host.enabledAtShow[1]);
      QVERIFY(!w.host.enabledAtShow[3]);
      QVERIFY(!w.host.visibleAtShow[5] && !w.host.visibleAtShow[6] && !w.host.visibleAtShow[7]);
      QVERIFY(w.host.visibleAtShow[9] && !w.host.enabledAtShow[9]);
      QVERIFY(w.host.entries["mnu_popup_ind_sel_Options"][1]->isEnabled());  // on again after
      // Available menu: "Select all" moves every row; "Count" says how many, literally.
      w.host.choose = 0;
      QTest::mousePress(avl->viewport(), Qt::RightButton, {}, ItemCentre(avl, 1));
      QCOMPARE(w.host.shown, QString("mnu_popup_Ind_Avl"));
      QVERIFY(w.host.enabledAtShow[0]);
      QVERIFY(w.host.visibleAtShow[5] && !w.host.enabledAtShow[5]);
      QCOMPARE(sel->Items().Count(), rows);
      r.Queue(QString::number(rows), "OK");
      w.host.choose = 3;
      QTest::mousePress(sel->viewport(), Qt::RightButton, {}, ItemCentre(sel, 1));
      // On the denominator step the commands reach the denominator's pair.
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 1);
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      w.host.choose = 1;
      Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1")->SetHighlighted(1, true);
      QTest::mousePress(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1")->viewport(), Qt::RightButton, {},
                        ItemCentre(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), 1));
      QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_1")->Items().Count(), 1);
      QCOMPARE(sel->Items().Count(), rows);
      QVERIFY(Child<QPushButton>(&c, "CmdNext")->isEnabled());
      w.host.choose = 0;
      QTest::mousePress(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_1")->viewport(), Qt::RightButton, {}, QPoint(5, 5));
      QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_1")->Items().Count(), 0);
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      r.Queue("0", "OK");
      w.host.choose = 3;
      QTest::mousePress(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_1")->viewport(), Qt::RightButton, {}, QPoint(5, 5));
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmCalculates", QString::number(5), "0", "CALC CANCEL"}));
  }

  // Moving every row is refused in the menus of the single-input kinds but for the formula.
  void selectAllIsOffForSingleInputKinds_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("on");
    QTest::newRow("100 minus") << 1 << false;
    QTest::newRow("formula") << 2 << true;
    QTest::newRow("composite index") << 3 << true;
    QTest::newRow("transform unit") << 4 << false;
    QTest::newRow("subtotal") << 5 << false;
  }
  void selectAllIsOffForSingleInputKinds() {
    QFETCH(int, type);
    QFETCH(bool, on);
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    QVERIFY(w.RunOnLists(type, r, [&](frmCalculates& c, ui::KeyedListView* avl, ui::KeyedListView* sel) {
      QTest::mousePress(avl->viewport(), Qt::RightButton, {}, QPoint(5, 5));
      QCOMPARE(w.host.enabledAtShow[0], on);
      QTest::mousePress(sel->viewport(), Qt::RightButton, {}, QPoint(5, 5));
      QCOMPARE(w.host.enabledAtShow[0], on);
      // The formula's "select all" leaves the last row chosen.
      if (type == 2) {
        c.Lst_AVL_PopUpMenuOptions(0);
        QCOMPARE(sel->Items().Count(), 1);
        QCOMPARE(sel->Items().Key(1), avl->Items().Key(avl->Items().Count()));
      }
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
  }

  // A header click sorts by its column; a second click turns the direction; one mark at a time.
  void headersSortTheLists() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(0, [&](frmCalculates& c) {
      ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
      const ui::KeyedListModel& items = avl->Items();
      ClickHeader(avl, 2);
      QCOMPARE(items.SortKey(), 1);
      QCOMPARE(items.SortOrder(), 0);
      QCOMPARE(items.ColumnIcon(2), 1);
      QCOMPARE(items.ColumnIcon(1), 0);
      QCOMPARE(items.Text(1, 1), QString("Female"));
      ClickHeader(avl, 1);
      QCOMPARE(items.ColumnTag(1), QString("DESC"));
      QCOMPARE(items.SortKey(), 0);
      QCOMPARE(items.SortOrder(), 1);
      QCOMPARE(items.ColumnIcon(1), 2);
      QCOMPARE(items.ColumnIcon(2), 0);
      QCOMPARE(items.Text(1), kPop);
    }));
  }

  // The composite index's subgroup switch: each chosen indicator with all its subgroups, and back.
  void theSubgroupSwitch() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(3, [&](frmCalculates& c) {
      ui::KeyedListView* sel = Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0");
      DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kImr));
      QTest::mouseClick(Child<QCheckBox>(&c, "chkShowSubpop"), Qt::LeftButton);
      QCOMPARE(sel->Items().ColumnCount(), 2);
      QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")->Items().ColumnCount(), 2);
      QStringList keys = sel->Items().Keys();
      keys.sort();
      QCOMPARE(keys, (QStringList{kImr + "{[~]}Female", kImr + "{[~]}Male", kImr + "{[~]}Total"}));
      QTest::mouseClick(Child<QCheckBox>(&c, "chkShowSubpop"), Qt::LeftButton);
      QCOMPARE(sel->Items().ColumnCount(), 1);
      QCOMPARE(sel->Items().Keys(), QStringList{kImr});
    }));
  }

  // A global indicator shows in the global colour while that is on.
  void globalIndicatorsInTheirColour() {
    for (bool on : {true, false}) {
      Wizard w;
      QVERIFY(w.ok());
      PrefsRef().bShowGlobalColor = on;
      PrefsRef().lGlobalColor = 255;
      responder::ScopedResponder r;
      r.Queue("CALC CANCEL", "Yes");
      QVERIFY(w.Run(0, r, [&](frmCalculates& c) {
        const ui::KeyedListModel& items = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")->Items();
        const int pop = IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kPop);
        QCOMPARE(items.ForeColor(pop, 0), on ? 255 : ui::kDefaultColor);
        QCOMPARE(items.ForeColor(IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kImr), 0), ui::kDefaultColor);
        DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), pop);
        QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")->Items().ForeColor(1, 0), on ? 255 : ui::kDefaultColor);
        Child<QPushButton>(&c, "CmdCancel")->click();
      }));
    }
  }

  // The checks of each step: a table of kind, step, what is wrong, the message and the focus.
  void eachStepIsChecked_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("step");
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("answer");  // how the message is closed
    QTest::addColumn<QString>("key");     // empty: the step passes
    QTest::addColumn<QString>("focus");   // object name; empty: not checked
    using F = std::function<void(frmCalculates&)>;
    const auto formula = [](const QString& f) { return F([f](frmCalculates& c) { Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText(f); }); };
    const QString imrF = "{" + kImr + "  ~  Female}";
    QTest::newRow("formula: valid") << 2 << 0 << formula("(" + imrF + " + 1) * 2") << "" << "" << "";
    QTest::newRow("formula: unbalanced") << 2 << 0 << formula("{" + imrF + " * 2") << "OK" << "109" << "txtFormula";
    QTest::newRow("formula: a statement") << 2 << 0 << formula(imrF + "; DROP TABLE Data") << "OK" << "109"
                                          << "txtFormula";
    QTest::newRow("formula: a sub-select") << 2 << 0 << formula(imrF + " + (SELECT 1)") << "OK" << "109"
                                           << "txtFormula";
    QTest::newRow("formula: no operand") << 2 << 0 << formula("1 + 2") << "OK" << "109" << "txtFormula";
    QTest::newRow("formula: division by zero") << 2 << 0 << formula(imrF + " / 0") << "OK" << "CALC FORMULA NO RESULT"
                                               << "txtFormula";
    QTest::newRow("formula: a power beyond any number") << 2 << 0 << formula(imrF + " ^ 1000") << "OK"
                                                        << "CALC FORMULA NO RESULT" << "txtFormula";
    // Zeros pad the formula to the length a spreadsheet still takes, and to one over.
    const auto ofLength = [imrF](int n) { return imrF + " + " + QString(n - imrF.size() - 3, '0'); };
    QTest::newRow("formula: 8,192 characters") << 2 << 0 << formula(ofLength(8192)) << "" << "" << "";
    QTest::newRow("formula: 8,193 characters") << 2 << 0 << formula(ofLength(8193)) << "OK"
                                               << "CALC FORMULA TOO LONG" << "txtFormula";
    QTest::newRow("formula: refused however closed") << 2 << 0 << formula(imrF + " +") << "Esc" << "109" << "";
    const auto weights = [](const QStringList& ws) {
      return F([ws](frmCalculates& c) {
        Child<QTableWidget>(&c, "grdW")->setRowCount(ws.size());
        for (int i = 0; i < ws.size(); ++i) Child<QTableWidget>(&c, "grdW")->setItem(i, 1, new QTableWidgetItem(ws[i]));
      });
    };
    QTest::newRow("weights: one empty") << 3 << 1 << weights({"50", " ", "50"}) << "OK" << "102" << "grdW";
    QTest::newRow("weights: short of 100") << 3 << 1 << weights({"40", "40"}) << "OK" << "104" << "grdW";
    QTest::newRow("weights: a text counts 0") << 3 << 1 << weights({"abc", "100"}) << "" << "" << "";
    QTest::newRow("weights: 33.3 33.3 33.4") << 3 << 1 << weights({"33.3", "33.3", "33.4"}) << "" << "" << "";
    QTest::newRow("weights: 33.4 33.3 33.3") << 3 << 1 << weights({"33.4", "33.3", "33.3"}) << "" << "" << "";
    QTest::newRow("weights: thirds to ten places") << 3 << 1 << weights({"33.3333333334", "33.3333333333", "33.3333333333"})
                                                   << "" << "" << "";
    QTest::newRow("weights: thirds short by 10^-10") << 3 << 1
                                                     << weights({"33.3333333333", "33.3333333333", "33.3333333333"})
                                                     << "OK" << "104" << "grdW";
    QTest::newRow("weights: 1e-12 over") << 3 << 1 << weights({"50.000000000001", "50"}) << "OK" << "104" << "grdW";
    const auto factor = [](const QString& f, const QString& target) {
      return F([f, target](frmCalculates& c) {
        Child<QLineEdit>(&c, "rtbTUnit")->setText(target);
        for (int i = 0; i < Child<QTableWidget>(&c, "grdUnit")->rowCount(); ++i) Child<QTableWidget>(&c, "grdUnit")->item(i, 1)->setText(f);
      });
    };
    QTest::newRow("units: no target") << 4 << 1 << factor("2", "  ") << "OK" << "110" << "rtbTUnit";
    QTest::newRow("units: factor 0.0") << 4 << 1 << factor("0.0", "Per 100") << "OK" << "111" << "";
    QTest::newRow("units: factor abc") << 4 << 1 << factor("abc", "Per 100") << "OK" << "CALC FACTOR NOT NUMBER" << "";
    QTest::newRow("units: factor 2x") << 4 << 1 << factor("2x", "Per 100") << "OK" << "CALC FACTOR NOT NUMBER" << "";
    QTest::newRow("units: factor 0.5") << 4 << 1 << factor("0.5", "Per 100") << "" << "" << "";
    QTest::newRow("units: into its own unit by 1") << 4 << 1 << factor("1", "Deaths per 1,000 live births") << ""
                                                   << ""
                                                   << "";
    QTest::newRow("levels: none") << 5 << 1 << F([](frmCalculates& c) {
      for (int i = 0; i < 10; ++i) Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(i))->setChecked(false);
    }) << "OK" << "106" << "";
    QTest::newRow("levels: the first") << 5 << 1 << F([](frmCalculates& c) {
      for (int i = 0; i < 10; ++i) Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(i))->setChecked(false);
      Child<QCheckBox>(&c, "chkLevel0")->setChecked(true);
    }) << "" << "" << "";
    const auto combo = [](const char* box, const QString& t) {
      return F([box, t](frmCalculates& c) { Child<QComboBox>(&c, box)->setEditText(t); });
    };
    const auto line = [](const char* box, const QString& t) {
      return F([box, t](frmCalculates& c) { Child<QLineEdit>(&c, box)->setText(t); });
    };
    QTest::newRow("save as: sector") << 0 << 2 << combo("cmbSector", " ") << "OK" << "014"
                                     << "cmbSector";
    QTest::newRow("save as: class") << 0 << 2 << combo("cmbClass", "") << "OK" << "015" << "cmbClass";
    QTest::newRow("save as: indicator") << 0 << 2 << combo("cmbIndicator", "") << "OK" << "016"
                                        << "cmbIndicator";
    QTest::newRow("save as: unit") << 0 << 2 << line("txtUnit", "") << "OK" << "017" << "txtUnit";
    QTest::newRow("save as: subgroup") << 0 << 2 << combo("cmbSubpop", "") << "OK" << "020"
                                       << "cmbSubpop";
    QTest::newRow("save as: no subgroup for 100 minus") << 1 << 2 << combo("cmbSubpop", "") << ""
                                                        << "" << "";
    QTest::newRow("save as: sector too long") << 0 << 2 << combo("cmbSector", QString(49, 'x'))
                                              << "OK" << "047" << "cmbSector";
    QTest::newRow("save as: sector of 48") << 0 << 2 << combo("cmbSector", QString(48, 'x')) << ""
                                           << "" << "";
    QTest::newRow("save as: indicator too long") << 0 << 2 << combo("cmbIndicator", QString(201, 'x'))
                                                 << "OK" << "047" << "cmbIndicator";
    QTest::newRow("save as: no decimals") << 0 << 2 << line("txtDecimals", "") << "OK" << "018"
                                          << "txtDecimals";
    QTest::newRow("save as: scale min") << 3 << 2 << line("txtScaleMin", "a") << "OK" << "018"
                                        << "txtScaleMin";
    QTest::newRow("save as: scale max") << 3 << 2 << line("txtScaleMax", "") << "OK" << "018"
                                        << "txtScaleMax";
    QTest::newRow("save as: min above max") << 3 << 2 << F([](frmCalculates& c) {
      Child<QLineEdit>(&c, "txtScaleMin")->setText("5");
      Child<QLineEdit>(&c, "txtScaleMax")->setText("4");
    }) << "OK" << "105" << "txtScaleMax";
    QTest::newRow("save as: min equals max") << 3 << 2 << F([](frmCalculates& c) {
      Child<QLineEdit>(&c, "txtScaleMin")->setText("100");
      Child<QLineEdit>(&c, "txtScaleMax")->setText("100");
    }) << "" << "" << "";
  }
  void eachStepIsChecked() {
    QFETCH(int, type);
    QFETCH(int, step);
    QFETCH(Spoil, spoil);
    QFETCH(QString, answer);
    QFETCH(QString, key);
    QFETCH(QString, focus);
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    if (!key.isEmpty()) r.Queue(key, answer);
    r.Queue("CALC CANCEL", "Yes");
    r.Queue("*", "OK");
    QVERIFY(w.Run(type, r, [&](frmCalculates& c) {
      ChooseInputs(c);
      if (type == 3 && step == 1) DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kLit));
      while (c.ShownStep() < step) {
        Child<QPushButton>(&c, "CmdNext")->click();
        if (c.ShownStep() == 1) FillSecondStep(c);
      }
      QCOMPARE(c.ShownStep(), step);
      spoil(c);
      c.setFocus();
      Child<QPushButton>(&c, "CmdNext")->click();
      if (key.isEmpty()) {
        QVERIFY2(c.ShownStep() > step, qPrintable(r.ShownKeys().join(' ')));
      } else {
        QCOMPARE(c.ShownStep(), step);
        QCOMPARE(r.ShownKeys().last(), key);
        if (!focus.isEmpty()) {
          QVERIFY(c.focusWidget());
          const QString name = c.focusWidget()->objectName();
          QVERIFY2(name == focus || c.focusWidget()->parentWidget()->objectName() == focus, qPrintable(name));
        }
      }
      Child<QPushButton>(&c, "CmdCancel")->click();
      if (c.isVisible()) Child<QPushButton>(&c, "CmdCancel")->click();
    }));
  }

  // Whenever the wizard opens, _Data holds exactly the rows the data view shows, after each way
  // the view changes its rows without a new query of the selection: rows deleted, a subgroup
  // excluded in its list, removed rows restored, the most recent values taken (also over a
  // subgroup excluded since the grid was last shown). The wizard first opens before the change.
  void theWizardWorksOnTheRowsTheViewShows_data() {
    QTest::addColumn<ViewChange>("change");
    QTest::addColumn<bool>("fewer");  // the view shows fewer rows after the change
    QTest::newRow("rows deleted") << ViewChange([](frmData& d) { DeleteGridRows(d, 2, 5); }) << true;
    QTest::newRow("a subgroup excluded") << ViewChange([](frmData& d) { ExcludeSubgroup(d, "Female"); }) << true;
    QTest::newRow("most recent values") << ViewChange([](frmData& d) {
      QTest::mouseClick(DataOptionOf(d, 0), Qt::LeftButton);
      QTest::mouseClick(FiltersButtonOf(d), Qt::LeftButton);
    }) << true;
    QTest::newRow("most recent, then a subgroup excluded") << ViewChange([](frmData& d) {
      QTest::mouseClick(DataOptionOf(d, 0), Qt::LeftButton);
      QTest::mouseClick(FiltersButtonOf(d), Qt::LeftButton);
      ExcludeSubgroup(d, "Male");
    }) << true;
    QTest::newRow("removed rows restored") << ViewChange([](frmData& d) {
      d.View_Grid_PopUpMenuOptions(1);  // Undelete All, after the rows deleted before the first opening
    }) << false;
  }
  void theWizardWorksOnTheRowsTheViewShows() {
    QFETCH(ViewChange, change);
    QFETCH(bool, fewer);
    Wizard w;
    QVERIFY(w.ok());
    frmData& data = *w.data;
    data.resize(1000, 600);
    data.show();
    QVERIFY(data.MakeQryForTheGrid());
    if (!fewer) DeleteGridRows(data, 1, 3);
    // The per cent choice of the calculate page, by Enter, as the user opens the wizard.
    const auto open = [&](QStringList* rows) {
      responder::ScopedResponder r;
      r.Queue("CALC CANCEL", "Yes");
      bool ran = false;
      r.QueueAction("frmCalculates", [&](QWidget* c) -> QVariant {
        *rows = RowsOfTheWizard();
        Child<QPushButton>(c, "CmdCancel")->click();
        ran = true;
        return QVariant();
      });
      QTest::mouseClick(DataOptionOf(data, 6), Qt::LeftButton);
      CalculateListOf(data)->SetSelectedItem(CalculateListOf(data)->Items().IndexOf("C0"));
      CalculateListOf(data)->setFocus();
      QTest::keyClick(CalculateListOf(data), Qt::Key_Return);
      QVERIFY(ran);
    };
    QStringList before, after;
    open(&before);
    QCOMPARE(before, RowsTheGridShows(data));
    change(data);
    open(&after);
    const QStringList shown = RowsTheGridShows(data);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.size() < before.size(), fewer);
    QCOMPARE(after, shown);
  }

  // The composite index names its subgroup after every subgroup of its first indicator; where
  // they make more than the 64 characters a subgroup name may have, the suggestion keeps the
  // first whole names and ends in " + ...", so Next takes it as it stands.
  void theIndexSubgroupSuggestionFitsItsField() {
    Wizard w(
        "IUS.IUSNId IN (34, 35, 36, 37, 43) AND X.SourceNId = (SELECT MIN(SourceNId) FROM Indicator_Source WHERE "
        "IUSNId = IUS.IUSNId)",
        "UPDATE Subpop_en SET Subpop = Subpop || ' of the whole labour force' WHERE SubpopGId IN (SELECT SubpopGId "
        "FROM Indicator_Unit_Subpop WHERE IUSNId IN (34, 35, 36, 37));");
    QVERIFY(w.ok());
    const QStringList subgroups = test::DataViewFixture::Rows(
        "SELECT Subpop FROM Subpop WHERE SubpopGId IN (SELECT SubpopGId FROM "
        "Indicator_Unit_Subpop WHERE IUSNId IN (34, 35, 36, 37))");
    QCOMPARE(subgroups.size(), 4);
    QVERIFY(("[" + subgroups.join("] + [") + "]").size() > 64);
    QVERIFY(w.RunAndCancel(3, [&](frmCalculates& c) {
      // The first indicator in the selected list's order is the one the subgroups come from.
      DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), "Unemployment rate"));
      DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"),
                      IndexOfText(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), "Women's share of wage employment"));
      Child<QPushButton>(&c, "CmdNext")->click();
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 2);
      const QString suggested = Child<QComboBox>(&c, "cmbSubpop")->currentText();
      QVERIFY2(suggested.size() <= 64 && suggested.endsWith(" + ..."), qPrintable(suggested));
      const QStringList kept = suggested.chopped(6).split(" + ");
      QVERIFY(!kept.isEmpty());
      for (const QString& name : kept) QVERIFY2(subgroups.contains(name.mid(1).chopped(1)), qPrintable(name));
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 3);
    }));
    QCOMPARE(FitSubgroupName("[A] + [B]"), QString("[A] + [B]"));
    QCOMPARE(FitSubgroupName(QString(70, 'x')), QString(61, 'x') + "...");
  }

  // The subgroup suggested for a formula reads as the formula does: a difference of women's and
  // men's rates is "[Female] - [Male]", a sum lists its subgroups, one subgroup stands alone,
  // and then the name reads as the formula, so the result is not named as its source series.
  void theFormulasSubgroupReadsAsTheFormula_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("subgroup");
    QTest::addColumn<QString>("indicator");
    const QString f = "{" + kImr + "  ~  Female}", m = "{" + kImr + "  ~  Male}", t = "{" + kImr + "  ~  Total}";
    QTest::newRow("difference") << f + " - " + m << "[Female] - [Male]" << kImr;
    QTest::newRow("ratio") << f + " / " + m + " * 100" << "[Female] / [Male] * 100" << kImr;
    QTest::newRow("sum") << m + " + " + f << "[Male] + [Female]" << kImr;
    QTest::newRow("one subgroup") << t + " * 2" << "Total" << "[" + kImr + "] * 2";
  }
  void theFormulasSubgroupReadsAsTheFormula() {
    QFETCH(QString, formula);
    QFETCH(QString, subgroup);
    QFETCH(QString, indicator);
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(2, [&](frmCalculates& c) {
      Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText(formula);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 2);
      QCOMPARE(Child<QComboBox>(&c, "cmbSubpop")->currentText(), subgroup);
      QCOMPARE(Child<QComboBox>(&c, "cmbIndicator")->currentText(), indicator);
    }));
  }

  // When _Data cannot be made the user is told in a real box, the wizard does not open, and the
  // next opening tries again.
  void aFailedDataTableIsToldAndRetried() {
    Wizard w;
    QVERIFY(w.ok());
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON _Data BEGIN SELECT RAISE(ABORT, 'no'); END"));
    QString shown;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      for (const QLabel* l : box->findChildren<QLabel*>()) shown += l->text();
      box->close();
    });
    DataViewWizardsRef().calculation(w.data.get(), 1);
    QVERIFY2(shown.contains(GetString("CALC DATA FAILED")), qPrintable(shown));
    QVERIFY(calc::Calc().bCalcDataChanged);
    QVERIFY(cn.Execute("DROP TRIGGER temp.refuse"));
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL", "Yes");
    QVERIFY(w.Run(1, r, [&](frmCalculates& c) {
      QVERIFY(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")->Items().Count() > 0);
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QVERIFY(!calc::Calc().bCalcDataChanged);
  }

  // A working table that cannot be made is one report: recorded under its procedure with the
  // message the user is shown, logged, and shown in that one box, with no error-number box before it.
  void aFailedDataTableIsRecordedLoggedAndShownOnce() {
    Wizard w;
    QVERIFY(w.ok());
    BindErrorDisplay();  // as the program's start does
    sql::Connection& cn = cnQuorSel();
    QVERIFY(cn.Execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON _Data BEGIN SELECT RAISE(ABORT, 'no'); END"));
    static QStringList log;
    log.clear();
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg) log << text;
    });
    responder::ScopedResponder r;
    r.Queue("CALC DATA FAILED", "OK");
    DataViewWizardsRef().calculation(w.data.get(), 1);
    qInstallMessageHandler(nullptr);
    BindErrorSink({});
    QVERIFY(cn.Execute("DROP TRIGGER temp.refuse"));
    QCOMPARE(r.ShownKeys(), QStringList{"CALC DATA FAILED"});
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QString("CreateDataTable"));
    QCOMPARE(e.messageKey, QString("CALC DATA FAILED"));
    const QString line = QString("Error %1 in CreateDataTable: %2").arg(e.code).arg(e.description);
    QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
  }

  // A log that cannot be saved on the way to the data entry step is one failure, told in words:
  // recorded under the step with the message the user reads, logged, and shown in that one box,
  // no error-number box; the wizard stays on the preview.
  void aLogThatCannotBeSavedIsToldInWords() {
    Wizard w;
    QVERIFY(w.ok());
    BindCalculationKinds({});  // the kinds themselves, which write their logs
    const test::FailureLog failures;
    const QStringList& log = failures.Lines();
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL KEEPS", "Yes");
    r.Queue("*", "OK");
    QStringList shown;
    bool stayed = false;
    QVERIFY(w.Run(1, r, [&](frmCalculates& c) {
      ChooseInputs(c);
      Child<QPushButton>(&c, "CmdNext")->click();
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 3);
      auto* view = c.findChild<sheet::SheetView*>("LogView");
      QVERIFY(view);
      const QString path = calc::Calc().sCalcLogFile;
      QVERIFY(QTest::qWaitFor([&] { return QFile::exists(path); }));
      // The user changes the log (its file written by then), and the file's place is taken.
      QVERIFY(QTest::qWaitFor([&] { return view->TypeIntoCell(7, 2, "1").ok(); }));
      QVERIFY(QFile::remove(path));
      QVERIFY(QDir().mkpath(path));
      ClearLastError();
      const qsizetype before = r.Shown().size();
      Child<QPushButton>(&c, "CmdNext")->click();
      shown = r.ShownKeys().mid(before);
      stayed = c.ShownStep() == 3;
      QVERIFY(QDir().rmdir(path));
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QVERIFY(stayed);
    QCOMPARE(shown, QStringList{"CALC LOG FAILED"});
    const ErrorRecord e = LastError();
    QCOMPARE(ErrorCount(), 1);
    QVERIFY2(e.procedure.startsWith("FillStep5For"), qPrintable(e.procedure));
    QCOMPARE(e.messageKey, QString("CALC LOG FAILED"));
    const QString line = QString("Error %1 in %2: %3").arg(e.code).arg(e.procedure, e.description);
    QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
  }

  // A formula the database cannot test (its working table gone under it) is one failure, from
  // the check button as from Next: recorded under the check with the message the user reads,
  // logged, and told in that one box with the database's reason, no error-number box before it;
  // the wizard stays on the formula.
  void aFormulaTheDatabaseCannotTestIsToldOnce_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("check") << "cmdValidate";
    QTest::newRow("next") << "CmdNext";
  }
  void aFormulaTheDatabaseCannotTestIsToldOnce() {
    QFETCH(QString, button);
    Wizard w;
    QVERIFY(w.ok());
    const test::FailureLog failures;
    const QStringList& log = failures.Lines();
    sql::Connection& cn = cnQuorSel();
    QList<responder::Request> shown;
    bool stayed = false;
    responder::ScopedResponder r;
    r.Queue("CALC CANCEL", "Yes");
    r.Queue("*", "OK");
    QVERIFY(w.Run(2, r, [&](frmCalculates& c) {
      Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText("{" + kImr + "  ~  Female} * 2");
      QVERIFY(cn.Execute("ALTER TABLE _Data RENAME TO _DataAway"));
      ClearLastError();
      const qsizetype before = r.Shown().size();
      Child<QPushButton>(&c, button)->click();
      shown = r.Shown().mid(before);
      stayed = c.ShownStep() == 0;
      QVERIFY(cn.Execute("ALTER TABLE _DataAway RENAME TO _Data"));
      Child<QPushButton>(&c, "CmdCancel")->click();
    }));
    QVERIFY(stayed);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, QString("message"));
    const ErrorRecord e = LastError();
    QCOMPARE(ErrorCount(), 1);
    QCOMPARE(e.procedure, QString("cmdValidate_Click"));
    QCOMPARE(e.messageKey, QString("109"));
    QVERIFY(e.code != 0 && e.description.contains("_Data"));
    QCOMPARE(shown[0].text, GetString("109") + "\n\n" + e.description);
    const QString line = QString("Error %1 in cmdValidate_Click: %2").arg(e.code).arg(e.description);
    QVERIFY2(log.contains(line), qPrintable(log.join('\n')));
  }

  // The formula editor: list clicks insert operands and the buttons operators where the caret was
  // when the box was left; Clear empties it; Next follows whether the box holds more than blanks.
  void theFormulaEditorInsertsWhereTheCaretWas() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(2, [&](frmCalculates& c) {
      ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
      const auto click = [&](const QString& subgroup) {
        int i = 1;
        while (i <= avl->Items().Count() && !(avl->Items().Text(i) == kImr && avl->Items().Text(i, 1) == subgroup)) ++i;
        avl->scrollTo(avl->model()->index(i - 1, 0));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        ClickItem(avl, i);
      };
      QCOMPARE(Child<QPushButton>(&c, "cmdOperators3")->text(), QString("X"));
      QVERIFY(!Child<QPushButton>(&c, "cmdOperators4")->isVisible());
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      click("Female");
      Child<QPushButton>(&c, "cmdOperators1")->click();
      click("Male");
      const QString a = "{" + kImr + "  ~  Female} ", b = " {" + kImr + "  ~  Male} ";
      QCOMPARE(c.FormulaText(), a + " - " + b);
      QCOMPARE(c.FormulaInsertPos(), int(c.FormulaText().size()) - 1);
      QVERIFY(Child<QPushButton>(&c, "CmdNext")->isEnabled());
      // The caret put before the first operand by the user, then "{" from the bar: it goes there.
      Child<QPlainTextEdit>(&c, "txtFormula")->setFocus();
      QTextCursor cur = Child<QPlainTextEdit>(&c, "txtFormula")->textCursor();
      cur.setPosition(0);
      Child<QPlainTextEdit>(&c, "txtFormula")->setTextCursor(cur);
      Child<QPushButton>(&c, "cmdOperators5")->setFocus();
      Child<QPushButton>(&c, "cmdOperators5")->click();
      QVERIFY(c.FormulaText().startsWith(" { {" + kImr));
      QCOMPARE(c.FormulaInsertPos(), 3);
      // Clear empties the box, puts the caret first and turns Next off; blanks alone keep it off,
      // a line break counts as something.
      Child<QPushButton>(&c, "cmdOperators7")->click();
      QCOMPARE(c.FormulaText(), QString());
      QCOMPARE(c.FormulaInsertPos(), 0);
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText("   ");
      QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText("\n");
      QVERIFY(Child<QPushButton>(&c, "CmdNext")->isEnabled());
    }));
  }

  // The step layout in twips: in the formula calculation the available list alone, ending 150
  // above the formula frame (1530 high), which ends 150 above the step frame's bottom; in the
  // others both lists side by side. The weights editor stays over its row when the window is
  // resized, and the unit step shows no editor until a factor is edited.
  void theStepsAreLaidOutInTwips() {
    Wizard w;
    QVERIFY(w.ok());
    QVERIFY(w.RunAndCancel(2, [&](frmCalculates& c) {
      QVERIFY(!Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")->isVisible());
      QVERIFY(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")->isVisible());
      QFrame* frame = Child<QFrame>(&c, "frameContainer_Step0");
      const QRect list = Child<QWidget>(&c, "picStep")->geometry(), formula = Child<QGroupBox>(&c, "FrameFormulaText")->geometry();
      QCOMPARE(formula.height(), 1530 / 15);
      QCOMPARE(formula.top() - list.bottom() - 1, 150 / 15);
      QCOMPARE(frame->height() - formula.bottom() - 1, 150 / 15);
      QCOMPARE(list.left(), 135 / 15);
      QCOMPARE(list.top(), 225 / 15);
      QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0")->width(), Child<QSplitter>(&c, "SSSplitter1")->width());
    }));
    QVERIFY(w.RunAndCancel(0, [&](frmCalculates& c) {
      QVERIFY(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")->isVisible());
      QVERIFY(!Child<QGroupBox>(&c, "FrameFormulaText")->isVisible());
      QCOMPARE(Child<QFrame>(&c, "frameContainer_Step0")->height() - Child<QWidget>(&c, "picStep")->geometry().bottom() - 1, 225 / 15);
    }));
    QVERIFY(w.RunAndCancel(3, [&](frmCalculates& c) {
      ChooseBothAndGoOn(c);
      QCOMPARE(c.ShownStep(), 1);
      QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, Child<QTableWidget>(&c, "grdW")->visualItemRect(Child<QTableWidget>(&c, "grdW")->item(1, 1)).center());
      QLineEdit* editor = nullptr;
      for (QLineEdit* e : Child<QTableWidget>(&c, "grdW")->findChildren<QLineEdit*>("txtFill"))
        if (e->isVisible()) editor = e;
      QVERIFY(editor);
      c.resize(c.width() + 200, c.height() + 120);
      QApplication::processEvents();
      const QRect cell = Child<QTableWidget>(&c, "grdW")->visualRect(Child<QTableWidget>(&c, "grdW")->model()->index(1, 1));
      QCOMPARE(editor->geometry().topLeft(), cell.topLeft());
      QCOMPARE(editor->geometry().width(), cell.width());
    }));
    QVERIFY(w.RunAndCancel(4, [&](frmCalculates& c) {
      ChooseInputs(c);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 1);
      c.resize(c.width() + 200, c.height() + 120);
      QApplication::processEvents();
      for (QLineEdit* e : Child<QTableWidget>(&c, "grdUnit")->findChildren<QLineEdit*>()) QVERIFY(!e->isVisible());
    }));
  }
};


QTEST_MAIN(frmCalculatesTest)
#include "frmCalculatesTest.moc"
