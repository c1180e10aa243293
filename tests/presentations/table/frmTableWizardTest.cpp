// The table wizard through its real window, opened as the data view opens it, on the sample
// database: the proposed rows and columns for a table of selections, the steps with Next, Back
// and Cancel, moving fields by drop, double click and Reset, the preview and the hand-over to
// the gallery's save dialog, saved layouts through the save dialog and the layout picker, and
// the layout in both window states. Failures keep the wizard on its step and say so.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTranslator>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "app/Wiring.h"
#include "core/CrosstabKeys.h"
#include "core/Language.h"
#include "core/Database.h"
#include "core/Startup.h"
#include "core/State.h"
#include "core/TextHelpers.h"
#include "core/Twips.h"
#include "dataview/DataViewFixture.h"
#include "dataview/DataViewState.h"
#include "dataview/frmData.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "presentations/NamesakePoint.h"
#include "presentations/layouts/frmLoadRC.h"
#include "presentations/table/ApplyColorPanel.h"
#include "presentations/table/TableLayoutFile.h"
#include "presentations/table/TableWizardControls.h"
#include "presentations/table/TableWizardHooks.h"
#include "presentations/table/frmTableWizard.h"
#include "support/AccessKeys.h"
#include "support/EnglishLeft.h"
#include "support/KeyboardWalk.h"
#include "support/SlowWorkerData.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"
#include "ui/GalleryDialog.h"
#include "ui/KeyedListView.h"
#include "ui/PanelStatusBar.h"
#include "ui/Seams.h"
#include "support/TextLanguage.h"
#include "support/UnbindWizards.h"

using namespace qv;
using namespace qv::table;
namespace tw = qv::test::tw;

namespace {

// Binds `maker` as the wizard's workbook maker, keeping the other hooks bound.
void SetWorkbookMaker(std::function<bool(const TableBuildRequest&, TableBuildResult&)> maker) {
  TableWizardHooks hooks = TableWizardHooksRef();
  hooks.makeWorkbook = std::move(maker);
  BindTableWizardHooks(std::move(hooks));
}

QStringList Texts(const ui::KeyedListView* list) {
  QStringList texts;
  for (int i = 1; i <= list->Items().Count(); ++i) texts << list->Items().Text(i);
  return texts;
}

QStringList Captions(const QList<int>& fields) {
  QStringList texts;
  for (int f : fields) texts << FieldCaption(f);
  return texts;
}

// Clicks item `index1` of a list as the user does.
void ClickItem(ui::KeyedListView* list, int index1) {
  const QRect r = list->visualRect(list->model()->index(index1 - 1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

void DoubleClickItem(ui::KeyedListView* list, int index1) {
  const QRect r = list->visualRect(list->model()->index(index1 - 1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// A field dragged from one list and dropped on another: the drag starts with a press on the
// item, and the drop hands the target the list it came from.
void DragItem(ui::KeyedListView* from, int index1, ui::KeyedListView* to) {
  ClickItem(from, index1);
  from->setFocus();
  emit to->dropped(from);
}

int IndexOfText(const ui::KeyedListView* list, const QString& text) { return Texts(list).indexOf(text) + 1; }

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether a sheet shows `text` in its first rows and columns.
bool SheetShows(const sheet::Sheet* s, const QString& text) {
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 8; ++c)
      if (s->GetValue(r, c).text == text) return true;
  return false;
}

// The preview's print command, the one command of its toolbar.
QToolButton* PrintCommand(sheet::SheetView* view) {
  const QString tip = GetString("PRINT BUTTON").remove('&');
  for (QToolButton* b : view->findChildren<QToolButton*>())
    if (b->accessibleName() == tip) return b;
  return nullptr;
}

// The number a value cell shows, a footnote mark after it left out; NaN for a blank or a text.
double ShownNumber(const sheet::Sheet* s, int row, int col) {
  const sheet::Value v = s->GetValue(row, col);
  if (v.IsNumber()) return v.number;
  if (!v.IsText()) return std::nan("");
  const QString text = s->Find(row, col) && !s->Find(row, col)->runs.isEmpty() ? v.text.section(' ', 0, -2) : v.text;
  bool ok = false;
  const double n = QLocale().toDouble(text, &ok);
  return ok ? n : std::nan("");
}

struct Wizard {
  test::DataViewFixture fx;
  std::unique_ptr<frmData> data;
  explicit Wizard(const QString& ius = "IUS.IUSNId = 4 AND X.SourceNId = 1", const QString& areas = "1 = 1",
                  const QString& periods = "1 = 1", const QString& database = "Sample.mdb")
      : fx(QString(), database) {
    SettingsRef().sAppDataFolder = "AppData";
    App().sTempPath = fx.fx.app.cacheRoot() + "/Quorvel 6.0/Temp";
    fs::MakePath(App().sTempPath);
    if (fx.ok() && fx.Select(ius, areas, periods)) {
      CrosstabWorkStateRef().bIUSSelectionChanged = true;
      data = std::make_unique<frmData>();
    }
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
  }
  ~Wizard() {
    qv::test::UnbindWizards();
    SetWorkbookMaker({});
  }
  bool ok() const { return data != nullptr; }
  // Opens the wizard as the data view's table picture does and runs `drive` on it.
  bool Run(responder::ScopedResponder& r, const std::function<void(frmTableWizard&)>& drive) {
    const WizardOpener open = DataViewWizardsRef().table;
    if (!open) return false;
    bool ran = false;
    r.QueueAction("frmTableWizard", [&](QWidget* w) {
      auto* wizard = qobject_cast<frmTableWizard*>(w);
      wizard->show();
      drive(*wizard);
      ran = true;
      return QVariant();
    });
    open(data.get(), 0);
    return ran;
  }
};

// Opens the wizard in `language` on the selection of Wizard, goes on to the options step, runs
// `check` there and cancels: the faults `check` found, then "step n" where the wizard stood.
QStringList FaultsOnTheOptionsStep(
    const QString& language, const std::function<QStringList(frmTableWizard&, responder::ScopedResponder&)>& check) {
  Wizard w;
  if (!w.ok()) return {"no data view"};
  qv::test::UseTextLanguage(language);
  responder::ScopedResponder r;
  r.Queue("007", language.isEmpty() ? "Yes" : "Oui");
  QStringList faults;
  const bool ran = w.Run(r, [&](frmTableWizard& t) {
    if (!test::Activate(&t)) return;
    CmdNext(t)->click();
    if (t.CurrentStep() == 2) faults << check(t, r);
    faults << QString("step %1").arg(t.CurrentStep());
    CmdCancel(t)->click();
  });
  if (!ran) faults << "the wizard did not open";
  if (r.Pending() != 0) faults << QString("%1 answers left").arg(r.Pending());
  return faults;
}

}  // namespace

class frmTableWizardTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // The lists the wizard opens with, for a table of selections (ius, areas, periods).
  void opensWithTheRowsAndColumnsOfTheSelection_data() {
    QTest::addColumn<QString>("ius");
    QTest::addColumn<QString>("areas");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");
    QTest::newRow("several areas, one of the rest")
        << "IUS.IUSNId = 4 AND X.SourceNId = 1"
        << "1 = 1"
        << "T.TimePeriodNId = 6" << QList<int>{kAreaId, kAreaName} << QList<int>{};
    QTest::newRow("one area, several periods and indicators") << "IUS.IUSNId IN (1, 4) AND X.SourceNId = 1"
                                                              << "A.AreaNId = 2"
                                                              << "1 = 1" << QList<int>{kTime} << QList<int>{kIndicator};
    QTest::newRow("one of everything") << "IUS.IUSNId = 4 AND X.SourceNId = 1"
                                       << "A.AreaNId = 2"
                                       << "T.TimePeriodNId = 6" << QList<int>{kAreaId, kAreaName} << QList<int>{};
    QTest::newRow("subgroups and sources vary")
        << "IUS.IUSNId IN (4, 5, 6) AND X.SourceNId IN (1, 4)"
        << "1 = 1"
        << "1 = 1" << QList<int>{kAreaId, kAreaName, kTime, kSource} << QList<int>{kSubpop};
  }
  void opensWithTheRowsAndColumnsOfTheSelection() {
    QFETCH(QString, ius);
    QFETCH(QString, areas);
    QFETCH(QString, periods);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);
    Wizard w(ius, areas, periods);
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      QCOMPARE(t.windowTitle(), QString("Table Wizard - Step 1 of 4 - Rows and Columns"));
      QCOMPARE(Texts(tw::LVRows(t)), Captions(rows));
      QCOMPARE(Texts(tw::LVColumns(t)), Captions(columns));
      QList<int> rest;
      for (int f = 0; f < kFieldCount; ++f)
        if (!rows.contains(f) && !columns.contains(f)) rest << f;
      QCOMPARE(Texts(tw::LVAvailable(t)), Captions(rest));
      QVERIFY(!CmdBack(t)->isEnabled());
      QVERIFY(!CmdFinish(t)->isEnabled());
      CmdCancel(t)->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "007"}));
  }

  void nextBackAndCancel() {
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("007", "No");
    r.Queue("253", "OK");
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      // Step 2: a title proposed from the single indicator, the subtitle from the next field.
      QVERIFY(t.grab().save(test::AppFixture::binDir() + "/table-wizard-fields.png"));
      CmdNext(t)->click();
      QCOMPARE(t.windowTitle(), QString("Table Wizard - Step 2 of 4 - Table Options"));
      QVERIFY(t.grab().save(test::AppFixture::binDir() + "/table-wizard-options.png"));
      QCOMPARE(tw::txtTitle(t)->text(), QString("Infant mortality rate"));
      // Areas and periods vary: the subtitle is the next single value asked, the unit.
      QCOMPARE(tw::txtSubTitle(t)->text(), QString("Deaths per 1,000 live births"));
      QVERIFY(t.Page(2)->isVisible() && !t.Page(1)->isVisible());
      QVERIFY(CmdBack(t)->isEnabled());
      // The user's title survives going back and forth.
      tw::txtTitle(t)->setText("My table");
      CmdBack(t)->click();
      QCOMPARE(t.CurrentStep(), 1);
      QCOMPARE(t.windowTitle(), QString("Table Wizard - Step 1 of 4 - Rows and Columns"));
      CmdNext(t)->click();
      QCOMPARE(tw::txtTitle(t)->text(), QString("My table"));
      CmdBack(t)->click();
      // No row field: message 253 and step 1 stays, the colour box cleared all the same.
      tw::chkAddColor(t)->setChecked(true);
      while (tw::LVRows(t)->Items().Count() > 0) DoubleClickItem(tw::LVRows(t), 1);
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 1);
      QCOMPARE(t.windowTitle(), QString("Table Wizard - Step 1 of 4 - Rows and Columns"));
      QVERIFY(!tw::chkAddColor(t)->isChecked());
      // Cancel asks; No keeps the wizard open and where it was.
      CmdCancel(t)->click();
      QVERIFY(t.isVisible());
      QCOMPARE(t.CurrentStep(), 1);
      CmdCancel(t)->click();
      QVERIFY(!t.isVisible());
      QCOMPARE(t.result(), int(QDialog::Accepted));
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "253", "007", "007"}));
  }

  // The close box asks too; only Yes closes.
  void theCloseBoxAsks() {
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("007", "No");
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      QVERIFY(!t.close());
      QVERIFY(t.isVisible());
      QVERIFY(t.close());
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "007", "007"}));
  }

  // Moves: drops on another list, on the same list, double clicks, Reset.
  void movingFields() {
    Wizard w("IUS.IUSNId = 4 AND X.SourceNId = 1", "1 = 1", "T.TimePeriodNId = 6");
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("251", "OK");
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      // Start from empty row and column lists.
      while (tw::LVRows(t)->Items().Count() > 0) DragItem(tw::LVRows(t), 1, tw::LVAvailable(t));
      QCOMPARE(Texts(tw::LVAvailable(t)), Captions({kTime, kIndicator, kSubpop, kUnit, kSource, kAreaId, kAreaName}));
      DragItem(tw::LVAvailable(t), IndexOfText(tw::LVAvailable(t), FieldCaption(kTime)), tw::LVColumns(t));
      DragItem(tw::LVAvailable(t), IndexOfText(tw::LVAvailable(t), FieldCaption(kIndicator)), tw::LVRows(t));
      DragItem(tw::LVAvailable(t), IndexOfText(tw::LVAvailable(t), FieldCaption(kAreaName)), tw::LVRows(t));
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kIndicator, kAreaName}));
      QCOMPARE(Texts(tw::LVColumns(t)), Captions({kTime}));
      QCOMPARE(Texts(tw::LVAvailable(t)), Captions({kSubpop, kUnit, kSource, kAreaId}));
      // A drop on the list the field came from changes nothing.
      DragItem(tw::LVRows(t), 1, tw::LVRows(t));
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kIndicator, kAreaName}));
      // Straight from rows to columns and back.
      DragItem(tw::LVRows(t), 2, tw::LVColumns(t));
      QCOMPARE(Texts(tw::LVColumns(t)), Captions({kTime, kAreaName}));
      DragItem(tw::LVColumns(t), 2, tw::LVRows(t));
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kIndicator, kAreaName}));
      // Double click sends a row field to the end of the available list.
      DoubleClickItem(tw::LVRows(t), 1);
      QCOMPARE(Texts(tw::LVAvailable(t)), Captions({kSubpop, kUnit, kSource, kAreaId, kIndicator}));
      // Double click on the available list only says how to move a field.
      DoubleClickItem(tw::LVAvailable(t), 1);
      QCOMPARE(Texts(tw::LVAvailable(t)).size(), 5);
      // A field the target holds already stays where it was.
      QVERIFY(tw::LVColumns(t)->Items().Add(tw::LVRows(t)->Items().Key(1), "duplicate").ok());
      DragItem(tw::LVRows(t), 1, tw::LVColumns(t));
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kAreaName}));
      tw::LVColumns(t)->Items().Remove(2);
      // Reset puts back what the wizard opened with.
      tw::CmdReset(t)->click();
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kAreaId, kAreaName}));
      QCOMPARE(Texts(tw::LVColumns(t)), QStringList{});
      // The sort button turns the order and back.
      tw::CmdSort(t)->click();
      QCOMPARE(t.SortOrder(), 2);
      tw::CmdSort(t)->click();
      QCOMPARE(t.SortOrder(), 1);
      CmdCancel(t)->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "251", "007"}));
  }

  // The rows and columns placed by the keyboard alone, in English and in French: Tab reaches the
  // lists, Ctrl+arrows move the current field between the lists and along its list, the moved
  // field stays current where it went, Return in a list never presses Next, and the access key
  // of Next goes on to a table laid out as placed.
  void fieldsArePlacedByTheKeyboardAlone_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("French") << QString("French [fr]");
  }
  void fieldsArePlacedByTheKeyboardAlone() {
    QFETCH(QString, language);
    Wizard w("IUS.IUSNId = 4 AND X.SourceNId = 1", "1 = 1", "T.TimePeriodNId = 6");
    QVERIFY(w.ok());
    qv::test::UseTextLanguage(language);
    const QStringList areas = test::DataViewFixture::Rows(
        "SELECT DISTINCT A.AreaName FROM Data D JOIN _SelArea A ON D.AreaNId = A.AreaNId JOIN _SelIUSNId I "
        "ON D.IUSNId = I.IUSNId AND D.SourceNId = I.SourceNId JOIN _SelTimePeriod T "
        "ON D.TimePeriodNId = T.TimePeriodNId ORDER BY 1");
    const QStringList period = test::DataViewFixture::Rows("SELECT TimePeriod FROM _SelTimePeriod");
    QVERIFY(areas.size() > 1 && period.size() == 1);
    const Qt::Key next = language.isEmpty() ? Qt::Key_N : Qt::Key_S;
    responder::ScopedResponder r;
    r.Queue("007", language.isEmpty() ? "Yes" : "Oui");
    QString failure;
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      const auto check = [&](bool ok, const char* what) {
        if (!ok && failure.isEmpty()) failure = QString::fromLatin1(what);
        return ok;
      };
      if (!check(test::Activate(&t) && test::TabTo(tw::LVAvailable(t)), "Tab reaches the available fields")) return;
      check(tw::LVAvailable(t)->Highlighted() == QList<int>{tw::LVAvailable(t)->SelectedItem()}, "the current field shows");
      // The period to the rows, on to the columns, back to the rows and up to their top.
      test::Press(Qt::Key_Home);
      test::Press(Qt::Key_Right, Qt::ControlModifier);
      check(Texts(tw::LVRows(t)) == Captions({kAreaId, kAreaName, kTime}), "Ctrl+Right to the rows");
      check(QApplication::focusWidget() == tw::LVRows(t) && tw::LVRows(t)->SelectedItem() == 3, "current in the rows");
      // The one field highlighted on the page is the one that moved.
      check(tw::LVRows(t)->Highlighted() == QList<int>{3} && tw::LVAvailable(t)->Highlighted().isEmpty(), "highlight moves");
      // Tab on to the columns: the field shown there is the columns' current one, the rows'
      // highlight goes.
      if (!check(test::TabTo(tw::LVColumns(t)), "Tab reaches the columns")) return;
      check(tw::LVRows(t)->Highlighted().isEmpty(), "no highlight where the focus is not");
      if (!check(test::TabTo(tw::LVRows(t)), "Tab back to the rows")) return;
      check(tw::LVRows(t)->SelectedItem() == 3 && tw::LVRows(t)->Highlighted() == QList<int>{3}, "the rows keep their current");
      test::Press(Qt::Key_Right, Qt::ControlModifier);
      check(Texts(tw::LVColumns(t)) == Captions({kTime}) && Texts(tw::LVRows(t)) == Captions({kAreaId, kAreaName}),
            "Ctrl+Right to the columns");
      check(QApplication::focusWidget() == tw::LVColumns(t) && tw::LVColumns(t)->SelectedItem() == 1, "current in the columns");
      test::Press(Qt::Key_Right, Qt::ControlModifier);  // the last list: nothing further
      test::Press(Qt::Key_Left, Qt::ControlModifier);
      for (int i = 0; i < 3; ++i) test::Press(Qt::Key_Up, Qt::ControlModifier);
      check(Texts(tw::LVRows(t)) == Captions({kTime, kAreaId, kAreaName}) && tw::LVRows(t)->SelectedItem() == 1,
            "Ctrl+Up to the top of the rows");
      test::Press(Qt::Key_Down, Qt::ControlModifier);
      check(Texts(tw::LVRows(t)) == Captions({kAreaId, kTime, kAreaName}) && tw::LVRows(t)->SelectedItem() == 2, "Ctrl+Down");
      test::Press(Qt::Key_Right, Qt::ControlModifier);
      check(Texts(tw::LVColumns(t)) == Captions({kTime}), "to the columns again");
      // Return in the rows sends the area code back; the wizard stays on its step.
      if (!check(test::TabTo(tw::LVRows(t)), "Tab reaches the rows")) return;
      test::Press(Qt::Key_Home);
      test::Press(Qt::Key_Return);
      check(Texts(tw::LVRows(t)) == Captions({kAreaName}) && Texts(tw::LVAvailable(t)).last() == FieldCaption(kAreaId),
            "Return sends a row field back");
      check(QApplication::focusWidget() == tw::LVAvailable(t) && tw::LVAvailable(t)->SelectedKey() == tw::LVAvailable(t)->Items().Key(
                                                                                                 tw::LVAvailable(t)->Items().Count()),
            "the field sent back is current");
      test::Press(Qt::Key_Return);
      if (!check(test::TabTo(tw::LVDetails(t)), "Tab reaches the details")) return;
      test::Press(Qt::Key_Return);
      check(t.CurrentStep() == 1 && Texts(tw::LVRows(t)) == Captions({kAreaName}), "Return keeps step 1");
      // On by the access key of Next, twice, to the table.
      test::Press(next, Qt::AltModifier);
      if (!check(QTest::qWaitFor([&] { return t.CurrentStep() == 2; }), "step 2")) return;
      test::Press(next, Qt::AltModifier);
      if (!check(QTest::qWaitFor([&] { return t.CurrentStep() == 3; }), "step 3")) return;
      const sheet::Sheet* table = t.PreviewWorkbook() ? t.PreviewWorkbook()->SheetAt(0) : nullptr;
      if (!check(table != nullptr, "a table")) return;
      QStringList down;
      bool periodAcross = false;
      for (int row = 1; row <= table->LastUsedRow(); ++row) {
        if (areas.contains(table->GetValue(row, 1).text)) down << table->GetValue(row, 1).text;
        for (int col = 2; col <= table->LastUsedColumn(); ++col)
          periodAcross = periodAcross || table->GetValue(row, col).text == period.first();
      }
      down.sort();
      check(down == areas, "the area names down the table");
      check(periodAcross, "the period across the table");
      CmdCancel(t)->click();
    }));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
  }

  // The options step by the keyboard, in English and in French: each text's label and each
  // option carries an access key that reaches it, no key is shown twice, and a text box is named
  // by its label's words.
  void theOptionsAccessKeysReachTheirFields_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("French") << QString("French [fr]");
  }
  void theOptionsAccessKeysReachTheirFields() {
    QFETCH(QString, language);
    const QStringList faults = FaultsOnTheOptionsStep(language, [](frmTableWizard& t, responder::ScopedResponder&) {
      QStringList found = test::AccessKeyFaults(&t, {tw::lblTitle(t), tw::lblSubTitle(t), tw::lblBody(t), tw::chkSort(t), tw::chkFormatTable(t),
                                                     tw::cmdTitleFont(t), tw::cmdSubTitleFont(t), tw::cmdBodyFont(t)});
      for (QLabel* l : {tw::lblTitle(t), tw::lblSubTitle(t), tw::lblBody(t)})
        if (l->buddy() && l->buddy()->accessibleName() != WithoutAccessKeys(l->text()))
          found << l->buddy()->objectName() + " is named " + l->buddy()->accessibleName();
      return found;
    });
    QCOMPARE(faults.join("; "), QString("step 2"));
  }

  // Each font button names the part of the table it sets, in English and in French: a caption
  // of its own, heard as shown and drawn whole, whose access key opens the font dialog for that
  // part alone.
  void eachFontButtonNamesItsPartAndItsKeyPicksItsFont_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("captions");  // title, subtitle, body
    QTest::newRow("English") << QString() << QStringList{"Title font", "Subtitle font", "Body font"};
    QTest::newRow("French") << QString("French [fr]")
                            << QStringList{"Police du titre", "Police du sous-titre", "Police du corps du tableau"};
  }
  void eachFontButtonNamesItsPartAndItsKeyPicksItsFont() {
    QFETCH(QString, language);
    QFETCH(QStringList, captions);
    const QStringList faults = FaultsOnTheOptionsStep(language, [&](frmTableWizard& t, responder::ScopedResponder& r) {
      QStringList found;
      const std::pair<QPushButton*, QLineEdit*> parts[] = {
          {tw::cmdTitleFont(t), tw::txtTitle(t)}, {tw::cmdSubTitleFont(t), tw::txtSubTitle(t)}, {tw::cmdBodyFont(t), tw::txtBody(t)}};
      for (int i = 0; i < 3; ++i) {
        const auto [button, box] = parts[i];
        const QString who = button->objectName() + " ";
        if (test::ComparableText(button->text()) != captions[i]) found << who + "shows " + button->text();
        if (button->accessibleName() != captions[i]) found << who + "is heard as " + button->accessibleName();
        if (button->sizeHint().width() > button->width()) found << who + "cuts its caption";
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (key.isEmpty()) {
          found << who + "has no access key";
          continue;
        }
        QList<QFont> before;
        for (const auto& part : parts) before << part.second->font();
        // A face the box is not drawn in already (choosing that one again keeps the box's own
        // name for it), whatever fonts are installed.
        const QString drawnIn = QFontInfo(box->font()).family();
        const QStringList families = QFontDatabase::families();
        const auto other = std::find_if(families.begin(), families.end(), [&](const QString& f) {
          return f != drawnIn && !QFontDatabase::isPrivateFamily(f) && QFontInfo(QFont(f)).family() == f;
        });
        if (other == families.end()) {
          found << "no second font family installed";
          continue;
        }
        const QFont chosen(*other, 20 + i);
        r.Queue("PickTextFont", chosen);
        const int pending = r.Pending();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key[0].key()), Qt::AltModifier);
        // A button's access key clicks it as the press is drawn, a moment later.
        if (!QTest::qWaitFor([&] { return r.Pending() < pending; })) found << who + "key opened no font dialog";
        for (int j = 0; j < 3; ++j) {
          const QFont now = parts[j].second->font();
          const bool picked = now.family() == chosen.family() && now.pointSize() == chosen.pointSize();
          if (j == i && !picked) found << who + "key left " + box->objectName() + " in " + now.family();
          if (j != i && now != before[j]) found << who + "key changed " + parts[j].second->objectName();
        }
      }
      return found;
    });
    QCOMPARE(faults.join("; "), QString("step 2"));
  }

  // Where the data proposes no title, the table has none: the label's words are a hint in the
  // box, never the table's title, in either language.
  void noTitleProposedWritesNoTitle_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("French") << QString("French [fr]");
  }
  void noTitleProposedWritesNoTitle() {
    QFETCH(QString, language);
    // Several indicators, areas, periods, units and subgroups: nothing to propose.
    Wizard w("1 = 1");
    QVERIFY(w.ok());
    for (const char* field : {"IUS.[Indicator]", "IUS.Unit", "IUS.Subpop"})
      QVERIFY(test::DataViewFixture::Rows(QString("SELECT DISTINCT %1 FROM _SelIUSNId AS IUS").arg(field)).size() > 1);
    qv::test::UseTextLanguage(language);
    responder::ScopedResponder r;
    QString title, hint, a1 = "no table";
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      CmdNext(t)->click();
      title = tw::txtTitle(t)->text();
      hint = tw::txtTitle(t)->placeholderText();
      CmdNext(t)->click();
      if (t.CurrentStep() == 3 && t.PreviewWorkbook()) a1 = t.PreviewWorkbook()->SheetAt(0)->GetValue(1, 1).text;
      t.CloseWizard(QDialog::Rejected);
    }));
    QCOMPARE(title, QString());
    QCOMPARE(hint, GetString("Table Title"));
    QVERIFY(!hint.isEmpty());
    QCOMPARE(a1, QString());
  }

  // The preview, the save of its edits and the gallery's dialog; back from it returns to the
  // same preview, and a save there closes the wizard.
  void previewAndGallery() {
    Wizard w;
    QVERIFY(w.ok());
    QList<GalleryHandOff> handOffs;
    QStringList cellsSeen;
    QList<int> answers{0, 1};
    BindGalleryDialog([&](QWidget*, GalleryHandOff& h) {
      handOffs << h;
      std::unique_ptr<sheet::Workbook> wb =
          sheet::Workbook::Open(App().sTempPath + "/" + h.sourceFile + ".xlsx").value();
      cellsSeen << (wb ? wb->SheetAt(0)->GetValue(1, 1).text : QString("no file"));
      return answers.takeFirst();
    });
    responder::ScopedResponder r;
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      CmdNext(t)->click();
      tw::txtTitle(t)->setText("Mortality");
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      QCOMPARE(t.windowTitle(), QString("Table Wizard - Step 3 of 4 - Preview"));
      QVERIFY(tw::preview(t)->GetWorkbook() != nullptr);
      QVERIFY(tw::fraExcel(t)->isVisible());
      // The user types into the preview; Next saves it before the gallery copies it.
      QVERIFY(SheetShows(tw::preview(t)->GetWorkbook()->SheetAt(0), "Mortality"));
      QVERIFY(t.grab().save(test::AppFixture::binDir() + "/table-wizard-preview.png"));
      QVERIFY(tw::preview(t)->TypeIntoCell(1, 1, "Edited").ok());
      // The preview's toolbar shows while the wizard is maximised, and only then.
      QToolButton* print = PrintCommand(tw::preview(t));
      QVERIFY(print && !print->isVisibleTo(&t));
      t.showMaximized();
      t.ResizeWizardControls();
      QVERIFY(print->isVisibleTo(&t));
      t.showNormal();
      t.ResizeWizardControls();
      QVERIFY(!print->isVisibleTo(&t));
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      QVERIFY(t.isVisible());
      QVERIFY(tw::preview(t)->GetWorkbook() != nullptr);
      CmdNext(t)->click();
      QVERIFY(!t.isVisible());
    }));
    QCOMPARE(handOffs.size(), 2);
    QCOMPARE(handOffs[0].presentationType, QString("T"));
    QCOMPARE(handOffs[0].sourceFile, QString("Table"));
    QCOMPARE(handOffs[0].fileTitle, QString("Mortality"));
    QCOMPARE(handOffs[0].formCaption, QString("Table Wizard - Step 4 of 4 - Save As"));
    QCOMPARE(cellsSeen, (QStringList{"Edited", "Edited"}));
    QCOMPARE(r.ShownKeys(), QStringList{"frmTableWizard"});
  }

  // Rows sorted by the first value column follow its numbers, also where a footnote mark makes
  // a cell text.
  void sortingByTheFirstValueColumnFollowsTheNumbers() {
    Wizard w;
    QVERIFY(w.ok());
    // The indicator, source and period with the most footnoted values, every area.
    const QStringList most = test::DataViewFixture::Rows(
        "SELECT IUSNId || ' ' || SourceNId || ' ' || TimePeriodNId FROM Data WHERE FootNoteNId > 0 GROUP BY IUSNId, "
        "SourceNId, TimePeriodNId ORDER BY Count(*) DESC LIMIT 1");
    QCOMPARE(most.size(), 1);
    const QStringList ids = most.front().split(' ');
    QVERIFY(cnQuorSel().ExecuteScript("DELETE FROM _SelIUSNId; DELETE FROM _SelArea; DELETE FROM _SelTimePeriod;"));
    QVERIFY(w.fx.Select("IUS.IUSNId = " + ids[0] + " AND X.SourceNId = " + ids[1], "1 = 1",
                        "T.TimePeriodNId = " + ids[2]));
    CrosstabWorkStateRef().bIUSSelectionChanged = true;
    PrefsRef().bShowFootnotes = true;
    responder::ScopedResponder r;
    for (const int order : {2, 1}) {
      QVERIFY(w.Run(r, [&](frmTableWizard& t) {
        QCOMPARE(Texts(tw::LVRows(t)), Captions({kAreaId, kAreaName}));
        CmdNext(t)->click();
        tw::chkSort(t)->click();
        if (order == 2) tw::CmdSort(t)->click();
        QCOMPARE(t.SortOrder(), order);
        CmdNext(t)->click();
        QCOMPARE(t.CurrentStep(), 3);
        const sheet::Sheet* s = tw::preview(t)->GetWorkbook()->SheetAt(0);
        QList<double> numbers;
        int marked = 0;
        for (int row = 7; !s->GetValue(row, 1).IsEmpty(); ++row) {
          const double n = ShownNumber(s, row, 3);
          if (std::isnan(n)) continue;
          numbers << n;
          // A footnoted value stays a number; its mark shows after it in superscript.
          const QString shown = s->DisplayText(row, 3);
          if (s->GetValue(row, 3).IsNumber() && shown.size() > 2 && shown[shown.size() - 2] == ' ' &&
              QString("\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079").contains(shown.back()))
            ++marked;
        }
        QVERIFY(marked > 1 && marked < numbers.size());
        QList<double> sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        if (order == 2) std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(numbers, sorted);
        r.Queue("007", "Yes");
        CmdCancel(t)->click();
      }));
    }
    PrefsRef().bShowFootnotes = false;
  }

  // The uneven database's literacy rate, its three subgroups ("Total" last) from two sources in
  // every area and period, through the wizard to its preview: the subgroups head the columns, and
  // the table holds each value plain SQL finds in the file once (both sources' values of one
  // series, areas of one name apart), a Null value or a missing subgroup a blank.
  void theUnevenDatabasesTableHoldsEveryValue() {
    Wizard w("I.IndicatorGId = 'IN_LIT'", "1 = 1", "1 = 1", "Uneven.mdb");
    QVERIFY(w.ok());
    QList<double> expected;
    for (const QString& v : test::DataViewFixture::Rows(
             "SELECT D.Datavalue FROM Data D JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId WHERE "
             "X.IndicatorGId = 'IN_LIT' AND D.Datavalue IS NOT NULL"))
      expected << v.toDouble();
    std::sort(expected.begin(), expected.end());
    QVERIFY(expected.size() > 100);
    responder::ScopedResponder r;
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kAreaId, kAreaName, kTime, kSource}));
      QCOMPARE(Texts(tw::LVColumns(t)), Captions({kSubpop}));
      CmdNext(t)->click();
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      const sheet::Sheet* s = tw::preview(t)->GetWorkbook()->SheetAt(0);
      // The heading row of the subgroups, and the value columns under it.
      int headings = 0;
      QList<int> columns;
      for (int row = 1; row <= 12 && columns.isEmpty(); ++row)
        for (int col = 1; col <= 12; ++col)
          if (QStringList{"Female", "Male", "Total"}.contains(s->GetValue(row, col).text)) {
            headings = row;
            columns << col;
          }
      QCOMPARE(columns.size(), 3);
      QList<double> numbers;
      int rows = 0;
      int first = headings + 1;  // the body starts after a blank row
      while (first < headings + 4 && s->GetValue(first, 1).IsEmpty()) ++first;
      for (int row = first; !s->GetValue(row, 1).IsEmpty(); ++row, ++rows)
        for (int col : columns)
          if (const double n = ShownNumber(s, row, col); !std::isnan(n)) numbers << n;
      std::sort(numbers.begin(), numbers.end());
      QCOMPARE(numbers, expected);
      // One row for each area, period and source that has a value of any subgroup.
      QCOMPARE(rows, test::DataViewFixture::Rows(
                         "SELECT count(*) FROM (SELECT DISTINCT D.AreaNId, D.TimePeriodNId, D.SourceNId FROM Data D "
                         "JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId WHERE X.IndicatorGId = 'IN_LIT')")
                         .value(0)
                         .toInt());
      QVERIFY(t.grab().save(test::AppFixture::binDir() + "/table-wizard-uneven.png"));
      r.Queue("007", "Yes");
      CmdCancel(t)->click();
    }));
  }

  // Two sources of one name, each with its own value at one point (the uneven database's census
  // and Kovalia's census, filed under the same name, for Νέα Άργος' total population in 2010):
  // the table shows both values, on rows whose source tells them apart, and gains no heading
  // column of a field that has one value.
  void namesakeSourcesEachKeepTheirValue() {
    Wizard w("I.IndicatorGId = 'IN_POP' AND S.SubpopGId = 'SG_T'", "A.AreaID = 'sudel1'", "T.TimePeriod = '2010'",
             "Uneven.mdb");
    QVERIFY(w.ok());
    const QList<double> expected = test::NamesakePointValues();
    QCOMPARE(expected.size(), 2);
    QCOMPARE(test::NamesakePointSources(), QString("1|2"));
    responder::ScopedResponder r;
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      // The area's name alone on the rows, nothing on the columns.
      while (tw::LVRows(t)->Items().Count() > 0) DragItem(tw::LVRows(t), 1, tw::LVAvailable(t));
      while (tw::LVColumns(t)->Items().Count() > 0) DragItem(tw::LVColumns(t), 1, tw::LVAvailable(t));
      DragItem(tw::LVAvailable(t), IndexOfText(tw::LVAvailable(t), FieldCaption(kAreaName)), tw::LVRows(t));
      CmdNext(t)->click();
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      const sheet::Sheet* s = tw::preview(t)->GetWorkbook()->SheetAt(0);
      int headings = 0;
      for (int row = 1; row <= 12 && !headings; ++row)
        if (s->GetValue(row, 1).text == FieldCaption(kAreaName)) headings = row;
      QVERIFY(headings > 0);
      QStringList columns;
      for (int col = 1; !s->GetValue(headings, col).IsEmpty(); ++col) columns << s->GetValue(headings, col).text;
      // The source tells the two rows apart; no other field is added.
      QCOMPARE(columns.mid(0, 2), (QStringList{FieldCaption(kAreaName), FieldCaption(kSource)}));
      QCOMPARE(columns.size(), 3);
      QList<double> numbers;
      QStringList sources;
      for (int row = headings + 1; row <= headings + 6; ++row) {
        if (const double n = ShownNumber(s, row, 3); !std::isnan(n)) {
          numbers << n;
          sources << s->GetValue(row, 2).text;
        }
      }
      std::sort(numbers.begin(), numbers.end());
      QCOMPARE(numbers, expected);
      QCOMPARE(sources.size(), 2);
      QVERIFY2(sources[0] != sources[1], qPrintable(sources.join(" / ")));
      r.Queue("007", "Yes");
      CmdCancel(t)->click();
    }));
  }

  // Colour coding ticked on the options page: the ranges are worked out before the table is
  // built, once, and the table is built with them; leaving the fields page clears the box.
  void colourCodingBuildsWithRanges() {
    Wizard w("IUS.IUSNId IN (4, 29) AND X.SourceNId = 1");
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      tw::chkAddColor(t)->setChecked(true);
      CmdNext(t)->click();
      QVERIFY(!tw::chkAddColor(t)->isChecked());
      tw::chkAddColor(t)->setChecked(true);
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      QCOMPARE(t.Coding().ColorRanges.size(), size_t(2));
      QVERIFY(!t.ColorRangesStale());
      QVERIFY(t.BuildRequest().options.addColor);
      QCOMPARE(t.BuildRequest().options.coding, &t.Coding());
      CmdCancel(t)->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "007"}));
  }

  // The rows the data view leaves out stay out of every part of the table: the proposed layout
  // and title, the colour classes' counts, the table, its data sheet and its sources. The uneven
  // database's literacy and migration (values below 0), with every period but 2010 and the
  // national survey removed from the view.
  void theDataViewsFilterReachesEveryPartOfTheTable() {
    Wizard w("I.IndicatorGId IN ('IN_LIT', 'IN_MIG')", "1 = 1", "1 = 1", "Uneven.mdb");
    QVERIFY(w.ok());
    const QString removed =
        "T.TimePeriod <> '2010' OR D.SourceNId IN (SELECT SourceNId FROM Source WHERE Source LIKE 'Kovalia%')";
    const QString kept =
        " FROM Data D JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN Indicator_Unit_Subpop X ON "
        "X.IUSNId = D.IUSNId WHERE X.IndicatorGId IN ('IN_LIT', 'IN_MIG') AND NOT (" +
        removed + ")";
    dataview::DataViewStateRef().sRemovedDataRows =
        test::DataViewFixture::Rows(
            "SELECT D.RowNId FROM Data D JOIN TimePeriod T ON T.TimePeriodNId = "
            "D.TimePeriodNId WHERE " +
            removed)
            .join(',');
    const QStringList values = test::DataViewFixture::Rows("SELECT X.IndicatorGId || '|' || Count(D.Datavalue)" + kept +
                                                           " GROUP BY X.IndicatorGId ORDER BY 1");
    QCOMPARE(values.size(), 2);
    const int rows = test::DataViewFixture::Rows("SELECT Count(*)" + kept).value(0).toInt();
    QStringList sources = test::DataViewFixture::Rows(
        "SELECT DISTINCT S.Source FROM Source S WHERE S.SourceNId IN (SELECT D.SourceNId" + kept + ")");
    sources.sort();
    QCOMPARE(sources.size(), 2);
    responder::ScopedResponder r;
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      // One period left: no row for it; the areas and the two sources left make the rows.
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kAreaId, kAreaName, kSource}));
      QCOMPARE(Texts(tw::LVColumns(t)), Captions({kIndicator, kUnit, kSubpop}));
      CmdNext(t)->click();
      QCOMPARE(tw::txtTitle(t)->text(), QString("2010"));
      tw::cmdAddColor(t)->click();
      auto* panel = t.findChild<ApplyColorPanel*>("frmAddColor");
      QVERIFY(panel && panel->isVisible());
      QStringList counted;
      for (const IndicatorColorRanges& c : t.Coding().ColorRanges)
        counted << c.IndicatorGId + "|" + QString::number(c.Ranges[0].Count + c.Ranges[1].Count + c.Ranges[2].Count);
      counted.sort();
      QCOMPARE(counted, values);
      QTest::mouseClick(tw::cmdAddOK(panel), Qt::LeftButton);
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      const sheet::Workbook* wb = tw::preview(t)->GetWorkbook();
      QVERIFY(wb);
      qint64 numbers = 0;
      const sheet::Sheet* s = wb->SheetAt(0);
      for (int row = 7; !s->GetValue(row, 1).IsEmpty(); ++row)
        for (int col = 4; col <= s->LastUsedColumn(); ++col) numbers += s->GetValue(row, col).IsNumber();
      QCOMPARE(numbers, values[0].section('|', 1).toLongLong() + values[1].section('|', 1).toLongLong());
      QCOMPARE(wb->SheetAt(1)->LastUsedRow(), 6 + rows);
      QStringList listed;
      for (int row = 3; !wb->SheetAt(2)->GetValue(row, 1).IsEmpty(); ++row)
        listed << wb->SheetAt(2)->GetValue(row, 1).text;
      listed.sort();
      QCOMPARE(listed, sources);
      CmdCancel(t)->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "007"}));
  }

  // The table is built beside the window, on the read worker (its Data made slow to read): while
  // it runs the wizard stays on its options, whose commands wait, and a stop by Esc, the Cancel
  // button or the close box asks nothing and leaves the wizard as it was: on its options, with
  // no workbook in the temporary folder and the selection database untouched, saying it was
  // stopped. The next Next builds the table. With colour coding ticked the ranges are read
  // first, on the worker too: a stop leaves them unread, and the next Next reads them.
  void aBuildStoppedLeavesTheWizardAsItWas_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("colours");
    QTest::newRow("Esc") << 0 << false;
    QTest::newRow("the Cancel button") << 1 << false;
    QTest::newRow("the close box") << 2 << false;
    QTest::newRow("Esc, colour coding ticked") << 0 << true;
    QTest::newRow("the close box, colour coding ticked") << 2 << true;
  }
  void aBuildStoppedLeavesTheWizardAsItWas() {
    QFETCH(int, how);
    QFETCH(bool, colours);
    Wizard w("IUS.IUSNId IN (1, 4) AND X.SourceNId = 1");
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 2);
      const QStringList files = QDir(App().sTempPath).entryList(QDir::Files);
      const QByteArray selection = FileBytes(SelectionDatabasePath());
      QVERIFY(!selection.isEmpty());
      tw::chkAddColor(t)->setChecked(colours);
      QVERIFY(t.ColorRangesStale());
      QVERIFY(t.Coding().ColorRanges.empty());
      {
        testsupport::SlowWorkerData slow(2000);
        QVERIFY(slow.ok());
        CmdNext(t)->click();
        QVERIFY(t.StepDeferred());
        QCOMPARE(t.CurrentStep(), 2);
        QVERIFY(!CmdNext(t)->isEnabled() && !CmdBack(t)->isEnabled() && !t.Page(2)->isEnabled());
        QVERIFY(CmdCancel(t)->isEnabled());
        // Next again meanwhile starts nothing more.
        CmdNext(t)->click();
        QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() > 0, 20000);
        if (how == 0) QTest::keyClick(&t, Qt::Key_Escape);
        if (how == 1) CmdCancel(t)->click();
        if (how == 2) t.close();
        QTRY_VERIFY_WITH_TIMEOUT(!t.StepDeferred(), 20000);
        QVERIFY(!QuorSelReads().Busy());
      }
      QVERIFY(t.isVisible());
      QCOMPARE(t.CurrentStep(), 2);
      QVERIFY(t.windowTitle().contains("Step 2 of 4"));
      QVERIFY(CmdNext(t)->isEnabled() && CmdBack(t)->isEnabled() && t.Page(2)->isEnabled());
      QCOMPARE(StatusBar1(t)->PanelText(1), GetString("WIZARD WORK STOPPED"));
      QVERIFY(!GetString("WIZARD WORK STOPPED").isEmpty());
      QCOMPARE(QDir(App().sTempPath).entryList(QDir::Files), files);
      QCOMPARE(FileBytes(SelectionDatabasePath()), selection);
      QVERIFY(!t.PreviewWorkbook());
      QCOMPARE(r.ShownKeys(), QStringList{"frmTableWizard"});
      QVERIFY(t.Coding().ColorRanges.empty());
      QVERIFY(t.ColorRangesStale());
      QCOMPARE(tw::chkAddColor(t)->isChecked(), colours);

      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      QVERIFY(t.PreviewWorkbook());
      QCOMPARE(t.Coding().ColorRanges.size(), size_t(colours ? 2 : 0));
      QCOMPARE(t.ColorRangesStale(), !colours);
      CmdCancel(t)->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "007"}));
  }

  // Built beside the window, the table is the one built on the window's thread: every cell of
  // its sheets the same.
  void aBuildBesideTheWindowMakesTheSameTable() {
    Wizard w("IUS.IUSNId IN (1, 4) AND X.SourceNId = 1");
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("007", "Yes");
    const auto cells = [](const sheet::Workbook* wb) {
      QStringList all;
      for (int i = 0; wb && i < wb->SheetCount(); ++i)
        for (int row = 1; row <= 60; ++row)
          for (int col = 1; col <= 12; ++col) all << wb->SheetAt(i)->GetValue(row, col).text;
      return all;
    };
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      CmdNext(t)->click();
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      const QStringList inlineCells = cells(t.PreviewWorkbook());
      QVERIFY(inlineCells.contains(GetString("Comm_Area Name")));
      CmdBack(t)->click();
      sql::ReadWorker::SetRunInline(false);
      const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
      CmdNext(t)->click();
      QVERIFY(t.StepDeferred());
      QTRY_VERIFY_WITH_TIMEOUT(!t.StepDeferred(), 30000);
      QCOMPARE(t.CurrentStep(), 3);
      QCOMPARE(cells(t.PreviewWorkbook()), inlineCells);
      CmdCancel(t)->click();
    }));
  }

  // Failures on leaving a step: the wizard stays and says so.
  void failuresKeepTheStep_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("message");
    QTest::newRow("the selection gives no data") << 0 << "T.TimePeriodNId = 7" << 2 << "256";
    QTest::newRow("the table is not made") << 1 << "1 = 1" << 2 << "TABLE NOT BUILT";
    QTest::newRow("the made file cannot be read") << 2 << "1 = 1" << 2 << "TABLE NOT BUILT";
    QTest::newRow("the preview cannot be saved") << 3 << "1 = 1" << 3 << "TABLE NOT SAVED";
    QTest::newRow("no gallery dialog") << 4 << "1 = 1" << 3 << "NOT YET AVAILABLE";
  }
  void failuresKeepTheStep() {
    QFETCH(int, fault);
    QFETCH(QString, periods);
    QFETCH(int, step);
    QFETCH(QString, message);
    Wizard w("IUS.IUSNId = 4 AND X.SourceNId = 1", "1 = 1", periods);
    QVERIFY(w.ok());
    if (fault == 1)
      SetWorkbookMaker([](const TableBuildRequest&, TableBuildResult& res) {
        res.error = qv::Error(qv::kErrApplication, "no");
        return false;
      });
    if (fault == 2)
      SetWorkbookMaker([](const TableBuildRequest& req, TableBuildResult& res) {
        res.filePath = req.tempFolder + "/Table.xlsx";
        return fs::WriteFileAtomic(res.filePath, "not a workbook").ok();
      });
    bool galleryCalled = false;
    BindGalleryDialog({});
    if (fault != 4)
      BindGalleryDialog([&](QWidget*, GalleryHandOff&) {
        galleryCalled = true;
        return 1;
      });
    responder::ScopedResponder r;
    r.Queue(message, "OK");
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      CmdNext(t)->click();
      CmdNext(t)->click();
      if (fault >= 3) {
        QCOMPARE(t.CurrentStep(), 3);
        if (fault == 3) QVERIFY(QDir(App().sTempPath).removeRecursively());
        CmdNext(t)->click();
      }
      QCOMPARE(t.CurrentStep(), step);
      QVERIFY(t.windowTitle().contains(QString("Step %1 of 4").arg(step)));
      QVERIFY(t.isVisible());
      CmdCancel(t)->click();
    }));
    QVERIFY(!galleryCalled);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", message, "007"}));
  }

  // Save a layout through the save dialog, load it back through the picker; a damaged file and
  // a cancelled picker change nothing.
  // The wizard leaves no window behind once it is closed: neither its layout Save dialog (the
  // real file dialog, a name typed and saved) nor its colour panel and the colour chosen there.
  void theWizardLeavesNoWindowBehind() {
    Wizard w;
    QVERIFY(w.ok());
    const auto windows = [] {
      QStringList shown;
      for (const QWidget* x : QApplication::topLevelWidgets())
        shown << QString("widget %1 %2").arg(x->metaObject()->className(), x->objectName());
      for (const QWindow* x : QGuiApplication::topLevelWindows())
        shown << QString("window %1 %2").arg(x->metaObject()->className(), x->objectName());
      shown.sort();
      return shown;
    };
    // The data view, the wizard's owner, has its window of the screen from the wizard's showing on.
    w.data->createWinId();
    const QStringList before = windows();
    const QString saved = App().sAppPath + "/AppData/Mine.twf";
    responder::ScopedResponder r;
    r.QueueAction("SaveLayoutFile", [&](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      if (!files) return QVariant();
      files->show();
      auto* name = files->findChild<QLineEdit*>("fileNameEdit");
      if (!name) return QVariant();
      name->setText(saved);
      QTest::keyClick(name, Qt::Key_Return);
      return QVariant();
    });
    r.Queue("grdAddColor", QColor(0, 128, 0));
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      tw::CmdSave(t)->click();
      QVERIFY(QFile::exists(saved));
      CmdNext(t)->click();
      tw::cmdAddColor(t)->click();
      auto* panel = t.findChild<ApplyColorPanel*>("frmAddColor");
      QVERIFY(panel && panel->isVisible());
      QTableWidget* colours = tw::grdAddColor(panel);
      QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, colours->visualRect(colours->model()->index(0, 4)).center());
      QCOMPARE(colours->item(0, 4)->background().color(), QColor(0, 128, 0));
      QTest::mouseClick(tw::cmdAddOK(panel), Qt::LeftButton);
      CmdCancel(t)->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "SaveLayoutFile", "grdAddColor", "007"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(windows().join(", "), before.join(", "));
  }

  void savedLayoutsThroughTheWindow() {
    Wizard w("IUS.IUSNId = 4 AND X.SourceNId = 1", "1 = 1", "T.TimePeriodNId = 6");
    QVERIFY(w.ok());
    const QString folder = App().sAppPath + "/AppData";
    const QString saved = folder + "/Mine.twf";
    fs::MakePath(folder);
    QVERIFY(fs::WriteFileAtomic(folder + "/Damaged.twf", "[TableWizard Selection]\r\n").ok());
    responder::ScopedResponder r;
    r.Queue("255", "OK");
    r.Queue("SaveLayoutFile", saved);
    const auto pick = [](const QString& name) {
      return [name](QWidget* w) {
        auto* picker = qobject_cast<frmLoadRC*>(w);
        const QList<QListWidgetItem*> found = test::Child<QListWidget>(picker, "FileSourcePath")->findItems(name, Qt::MatchExactly);
        if (found.isEmpty()) return QVariant(int(QDialog::Rejected));
        test::Child<QListWidget>(picker, "FileSourcePath")->setCurrentItem(found.first());
        test::Child<QPushButton>(picker, "cmdOK")->click();
        return QVariant();
      };
    };
    r.QueueAction("frmLoadRC", pick("Mine.twf"));
    r.QueueAction("frmLoadRC", pick("Damaged.twf"));
    r.Queue("TABLE LAYOUT NOT READ", "OK");
    r.Queue("frmLoadRC", int(QDialog::Rejected));
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      while (tw::LVRows(t)->Items().Count() > 0) DragItem(tw::LVRows(t), 1, tw::LVAvailable(t));
      tw::CmdSave(t)->click();  // no row field: 255, nothing written
      QVERIFY(!QFile::exists(saved));
      DragItem(tw::LVAvailable(t), IndexOfText(tw::LVAvailable(t), FieldCaption(kAreaName)), tw::LVRows(t));
      DragItem(tw::LVAvailable(t), IndexOfText(tw::LVAvailable(t), FieldCaption(kIndicator)), tw::LVRows(t));
      DragItem(tw::LVAvailable(t), IndexOfText(tw::LVAvailable(t), FieldCaption(kTime)), tw::LVColumns(t));
      tw::CmdSave(t)->click();
      const qv::Result<QByteArray> bytes = fs::ReadFile(saved);
      QVERIFY(bytes.ok());
      QCOMPARE(bytes.value(), QByteArray("[TableWizard Selection]\r\n \r\n \r\nRows | Columns\r\n"
                                         "Rows             : A.AreaName\r\nRows             : IUS.[Indicator]\r\n"
                                         "Columns          : T.TimePeriod\r\n"));
      tw::CmdReset(t)->click();
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kAreaId, kAreaName}));
      tw::CmdLoad(t)->click();
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kAreaName, kIndicator}));
      QCOMPARE(tw::LVRows(t)->Items().Keys(), (QStringList{"A.AREANAME", "IUS.[INDICATOR]"}));
      QCOMPARE(Texts(tw::LVColumns(t)), Captions({kTime}));
      QCOMPARE(Texts(tw::LVAvailable(t)), Captions({kAreaId, kSubpop, kUnit, kSource}));
      tw::CmdLoad(t)->click();  // damaged
      tw::CmdLoad(t)->click();  // cancelled
      QCOMPARE(Texts(tw::LVRows(t)), Captions({kAreaName, kIndicator}));
      QCOMPARE(Texts(tw::LVColumns(t)), Captions({kTime}));
      QCOMPARE(Texts(tw::LVAvailable(t)), Captions({kAreaId, kSubpop, kUnit, kSource}));
      CmdCancel(t)->click();
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmTableWizard", "255", "SaveLayoutFile", "frmLoadRC", "frmLoadRC",
                                         "TABLE LAYOUT NOT READ", "frmLoadRC", "007"}));
  }

  // The picker lists the files of the wizard that asks, from the application data folder.
  void thePickerListsTheAskingWizardsFiles_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("table") << "T" << QStringList{"a.twf", "B.TWF"};
    QTest::newRow("graph") << "G" << QStringList{"c.xyf"};
  }
  void thePickerListsTheAskingWizardsFiles() {
    QFETCH(QString, type);
    QFETCH(QStringList, files);
    test::AppFixture app;
    ResetApp();
    App().sAppPath = app.appDir();
    SettingsRef().sAppDataFolder = "AppData";
    App().sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
    const QString folder = app.appDir() + "/AppData";
    QVERIFY(fs::MakePath(folder + "/Sub"));
    for (const char* f : {"a.twf", "B.TWF", "c.xyf", "d.txt"}) QVERIFY(fs::WriteFileAtomic(folder + "/" + f, "x").ok());
    frmLoadRC picker(nullptr, type.at(0));
    QCOMPARE(picker.windowTitle(), QString("Custom Rows & Columns"));
    QCOMPARE(QDir(picker.Folder()), QDir(folder));
    QStringList listed;
    auto* fileList = test::Child<QListWidget>(picker, "FileSourcePath");
    auto* ok = test::Child<QPushButton>(picker, "cmdOK");
    for (int i = 0; i < fileList->count(); ++i) listed << fileList->item(i)->text();
    QCOMPARE(listed, files);
    QVERIFY(!ok->isEnabled());
    fileList->setCurrentRow(0);
    QVERIFY(ok->isEnabled());
    ok->click();
    QCOMPARE(picker.ChosenFile(), folder + "/" + files.first());
    // Into the sub-folder and back up through "..".
    frmLoadRC again(nullptr, type.at(0));
    auto* folders = test::Child<QListWidget>(again, "DirSourceDir");
    folders->setCurrentItem(folders->findItems("Sub", Qt::MatchExactly).first());
    emit folders->itemActivated(folders->currentItem());
    QCOMPARE(QDir(again.Folder()), QDir(folder + "/Sub"));
    QCOMPARE(test::Child<QListWidget>(again, "FileSourcePath")->count(), 0);
    QVERIFY(!test::Child<QPushButton>(again, "cmdOK")->isEnabled());
    emit folders->itemActivated(folders->findItems("..", Qt::MatchExactly).first());
    QCOMPARE(QDir(again.Folder()), QDir(folder));
    ResetApp();
  }

  // The layout dialogs speak the interface language, in English and in French: the save
  // dialog's title and filter (its pattern kept, and added to a name typed without it), and the
  // picker's title, buttons and lists; in French no English text with a French one is left.
  void theLayoutDialogsSpeakTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("saveTitle");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("picker");  // title, buttons, lists
    QTest::newRow("English") << QString() << "Save Layout" << "Table Wizard Format (*.twf)"
                             << QStringList{"Custom Rows & Columns", "&OK", "Cancel", "Folders", "Drives", "Files"};
    QTest::newRow("French") << QString("French [fr]") << "Enregistrer la disposition"
                            << "Format de l’assistant Tableau (*.twf)"
                            << QStringList{"Lignes et colonnes personnalisées", "&OK", "Annuler", "Dossiers",
                                           "Lecteurs", "Fichiers"};
  }
  void theLayoutDialogsSpeakTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, saveTitle);
    QFETCH(QString, filter);
    QFETCH(QStringList, picker);
    Wizard w;
    QVERIFY(w.ok());
    qv::test::UseTextLanguage(language);
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    const QString typed = App().sTempPath + "/Mine";
    responder::ScopedResponder r;
    r.Queue("SaveLayoutFile", typed);
    QStringList shown, left;
    r.QueueAction("frmLoadRC", [&](QWidget* d) {
      auto* p = qobject_cast<frmLoadRC*>(d);
      shown << p->windowTitle() << test::Child<QPushButton>(p, "cmdOK")->text()
            << test::Child<QPushButton>(p, "CmdCancel")->text()
            << test::Child<QListWidget>(p, "DirSourceDir")->accessibleName()
            << test::Child<QComboBox>(p, "DriveSource")->accessibleName()
            << test::Child<QListWidget>(p, "FileSourcePath")->accessibleName();
      if (!language.isEmpty()) left = test::EnglishLeftIn(p, english);
      return QVariant(int(QDialog::Rejected));
    });
    r.Queue("007", language.isEmpty() ? "Yes" : "Oui");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      tw::CmdSave(t)->click();
      tw::CmdLoad(t)->click();
      CmdCancel(t)->click();
    }));
    QCOMPARE(r.Unanswered(), QStringList());
    const QList<responder::Request> asked = r.Shown();
    const auto save = std::find_if(asked.begin(), asked.end(), [](const auto& q) { return q.kind == "save-file"; });
    QVERIFY(save != asked.end());
    QCOMPARE(save->title, saveTitle);
    QCOMPARE(save->details.value("filter").toString(), filter);
    QVERIFY(QFile::exists(typed + ".twf"));
    QCOMPARE(shown, picker);
    QCOMPARE(left, QStringList());
  }

  // The fixed places of the normal window, the stretched ones when maximized, and back.
  void layoutInBothWindowStates() {
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      const auto twips = [](QWidget* c) {
        const QRect g = c->geometry();
        return QList<int>{PxToTwips(g.x()), PxToTwips(g.y()), PxToTwips(g.width()), PxToTwips(g.height())};
      };
      // As drawn once the window is laid out: each list's one column reaches across the list but
      // for 30 twips, when the window opens and after every change of its size.
      const auto columnsAsDrawn = [&](const char* when) {
        QCoreApplication::processEvents();
        for (ui::KeyedListView* l : {tw::LVAvailable(t), tw::LVRows(t), tw::LVColumns(t), tw::LVDetails(t)})
          QVERIFY2(l->header()->sectionSize(0) == l->width() - TwipsToPx(30),
                   qPrintable(QString("%1, %2: column %3 px, list %4 px")
                                  .arg(when, l->objectName())
                                  .arg(l->header()->sectionSize(0))
                                  .arg(l->width())));
      };
      QVERIFY(QTest::qWaitForWindowExposed(&t));
      columnsAsDrawn("opened");
      t.resize(t.width() + 150, t.height());
      columnsAsDrawn("widened");
      t.resize(t.width() - 150, t.height());
      t.ResizeWizardControls();
      QCOMPARE(twips(tw::SSSplitter(t)), (QList<int>{180, 270, 9195, 5310}));
      QCOMPARE(twips(tw::picLoadSettings(t)), (QList<int>{5520, 5625, 3885, 420}));
      QCOMPARE(twips(tw::fraExcel(t)), (QList<int>{90, 135, 9270, 5805}));
      t.showMaximized();
      t.resize(1200, 800);  // the offscreen platform has no window manager to maximize it
      t.ResizeWizardControls();
      if (t.isMaximized()) {
        const int W = PxToTwips(t.width());
        QVERIFY(qAbs(tw::SSSplitter(t)->width() * 15 - (W - 380)) <= 15);
        QVERIFY(qAbs(tw::picLoadSettings(t)->y() * 15 - (270 + tw::SSSplitter(t)->height() * 15 + 60)) <= 15);
      }
      t.showNormal();
      t.ResizeWizardControls();
      QCOMPARE(twips(tw::SSSplitter(t)), (QList<int>{180, 270, 9195, 5310}));
      // Each list's column is 30 twips narrower than the list.
      for (ui::KeyedListView* l : {tw::LVAvailable(t), tw::LVRows(t), tw::LVColumns(t), tw::LVDetails(t)})
        QCOMPARE(l->Items().ColumnWidth(1), PxToTwips(l->width()) - 30);
      CmdCancel(t)->click();
    }));
  }

  // Tips on the buttons only for an interface in another language than English.
  // In French the wizard shows no English text that has a French one, on any step; and the
  // subtitle the wizard could not propose is a hint in its box, never a subtitle of the table.
  void frenchTextsAndNoPlaceholderInTheTable() {
    // Two indicators of two units and subgroups, every area and period: nothing to propose.
    Wizard w("IUS.IUSNId IN (4, 8) AND X.SourceNId IN (1, 2)");
    QVERIFY(w.ok());
    App().sLanguageCode = "French [fr]";
    FillLanguageArray();
    ReadTranslateFile();
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    responder::ScopedResponder r;
    r.Queue("*", "Oui");  // the question of leaving, answered in French
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      QCOMPARE(t.windowTitle(), QString("Assistant Tableau - Étape 1 sur 4 - Lignes et colonnes"));
      QVERIFY2(test::EnglishLeftIn(&t, english).isEmpty(), qPrintable(test::EnglishLeftIn(&t, english).join("; ")));
      CmdNext(t)->click();
      QCOMPARE(t.windowTitle(), QString("Assistant Tableau - Étape 2 sur 4 - Options du tableau"));
      QCOMPARE(tw::txtSubTitle(t)->text(), QString());
      QCOMPARE(tw::txtSubTitle(t)->placeholderText(), QString("Sous-titre"));
      CmdNext(t)->click();
      QCOMPARE(t.CurrentStep(), 3);
      QVERIFY(tw::preview(t)->GetWorkbook() != nullptr);
      const sheet::Sheet* table = tw::preview(t)->GetWorkbook()->SheetAt(0);
      QVERIFY(SheetShows(table, tw::txtTitle(t)->text()));
      QVERIFY(!SheetShows(table, "Sous-titre"));
      QVERIFY2(test::EnglishLeftIn(&t, english).isEmpty(), qPrintable(test::EnglishLeftIn(&t, english).join("; ")));
      CmdCancel(t)->click();
      QVERIFY(!t.isVisible());
    }));
    QCOMPARE(r.ShownKeys().size(), 2);
  }

  void tipsOnlyForAnotherLanguage() {
    Wizard w;
    QVERIFY(w.ok());
    for (const bool english : {true, false}) {
      App().sLanguageCode = english ? "English [en]" : "Deutsch [de]";
      frmTableWizard t;
      const QList<std::pair<QPushButton*, const char*>> tips{
          {tw::CmdReset(t), "Reset"},          {tw::CmdSave(t), "Comm_Save"},      {tw::CmdLoad(t), "Comm_Load"},
          {CmdCancel(t), "CANCEL BUTTON"}, {CmdNext(t), "COMM_NEXT"},      {CmdBack(t), "COMM_BACK"},
          {CmdFinish(t), "Comm_Save"},     {tw::cmdTitleFont(t), "COMM_Font"}, {tw::cmdBodyFont(t), "COMM_Font"},
          {tw::cmdAddColor(t), "AddColor"}};
      for (const auto& [button, key] : tips) {
        QCOMPARE(button->toolTip(), english ? QString() : GetString(key));
        if (!english) QVERIFY2(!button->toolTip().isEmpty(), key);
      }
    }
  }

  // The font dialog: name, size, bold, italic and underline come back; a cancel changes nothing.
  // The font dialog opens on the family the text is drawn in, in the style it is drawn in by a
  // name that family lists, in English and with Qt's own texts in French (whose name for a
  // weight, "Gras", no face lists), even where the product font is a name the system only
  // substitutes ("Arial"). A choice of that family with another size keeps the table's font
  // name and boldness.
  void theFontDialogOpensOnTheFontAsDrawn_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("French") << QString("fr");
  }
  void theFontDialogOpensOnTheFontAsDrawn() {
    QFETCH(QString, language);
    Wizard w;
    QVERIFY(w.ok());
    QTranslator qtTexts;
    if (!language.isEmpty()) {
      QVERIFY(qtTexts.load(QLocale(language), "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
      QCoreApplication::installTranslator(&qtTexts);
    }
    const auto dropTexts = qScopeGuard([&] { QCoreApplication::removeTranslator(&qtTexts); });
    PrefsRef().sFontName = "Arial";
    const QString drawn = QFontInfo(QFont("Arial")).family();
    if (drawn == "Arial") QSKIP("Arial itself is installed: no substitute to open on");
    QVERIFY(QFontDatabase::families().contains(drawn));
    responder::ScopedResponder r;
    QFont bigger(drawn, 15);
    bigger.setBold(true);
    r.Queue("PickTextFont", bigger);
    r.Queue("007", "Yes");
    QFont initial;
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      CmdNext(t)->click();
      QCOMPARE(tw::txtTitle(t)->font().family(), QString("Arial"));
      tw::cmdTitleFont(t)->click();
      for (const responder::Request& q : r.Shown())
        if (q.kind == "font") initial = q.details.value("initial").value<QFont>();
      QCOMPARE(t.BuildRequest().options.titleFont.name, QString("Arial"));
      QCOMPARE(t.BuildRequest().options.titleFont.size, 15.0);
      QVERIFY(t.BuildRequest().options.titleFont.bold);
      CmdCancel(t)->click();
    }));
    QCOMPARE(initial.family(), drawn);
    QVERIFY(initial.bold() && !initial.italic());
    const QStringList styles = QFontDatabase::styles(drawn);
    QVERIFY2(styles.contains(QFontDatabase::styleString(initial)),
             qPrintable(QFontDatabase::styleString(initial) + " not in " + styles.join(", ")));
  }

  void pickingFonts() {
    Wizard w;
    QVERIFY(w.ok());
    responder::ScopedResponder r;
    QFont chosen("Liberation Serif", 17);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    chosen.setStrikeOut(true);
    r.Queue("PickTextFont", chosen);
    r.Queue("PickTextFont", QVariant());
    r.Queue("007", "Yes");
    QVERIFY(w.Run(r, [&](frmTableWizard& t) {
      CmdNext(t)->click();
      QVERIFY(tw::txtTitle(t)->font().bold());
      tw::cmdBodyFont(t)->click();
      QCOMPARE(tw::txtBody(t)->font().family(), QString("Liberation Serif"));
      QCOMPARE(tw::txtBody(t)->font().pointSize(), 17);
      QVERIFY(tw::txtBody(t)->font().italic() && tw::txtBody(t)->font().underline() && !tw::txtBody(t)->font().strikeOut());
      const QFont before = tw::txtSubTitle(t)->font();
      tw::cmdSubTitleFont(t)->click();
      QCOMPARE(tw::txtSubTitle(t)->font(), before);
      QCOMPARE(t.BuildRequest().options.bodyFont.name, QString("Liberation Serif"));
      CmdCancel(t)->click();
    }));
  }
};

QTEST_MAIN(frmTableWizardTest)
#include "frmTableWizardTest.moc"
