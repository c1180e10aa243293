// The calculation wizard's opening, preview and Finish run on the read worker's own thread, and
// a stop (Escape, Cancel) while they run (and while the data entry spreadsheet's rows are read)
// leaves the folders and databases as they were: no log,
// no new database, no half-written file, the working database's tables and _Data unchanged. A
// stopped opening closes the wizard and says so; a stopped preview or Finish leaves the wizard on
// its step. Each kind, on the sample and on the uneven database. A log or data entry
// spreadsheet the user left as it was is written once: not again as the next step reads it, nor
// by Finish. Behind another window's command the same work waits its turn with the wizard
// shown and answering: stopped while it waits it never starts, and once the command ends it
// gives what plain SQL gives.
#include <sqlite3.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableWidget>
#include <QThread>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Wiring.h"
#include "calculations/FileWritten.h"
#include "calculations/OpenCalcWizard.h"
#include "calculations/ground/CalcState.h"
#include "calculations/ground/LatestValues.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"
#include "support/FindChild.h"
#include "support/QueryRows.h"
#include "support/StateReset.h"
#include "support/UnbindWizards.h"
#include "support/WizardControls.h"
#include "ui/KeyedListView.h"
#include "ui/PanelStatusBar.h"

using qv::test::Child;
using qv::test::Written;
using namespace qv;
using namespace qv::calc;

namespace {

// Every statement of the worker's connection made slow (a pause every hundred steps of the
// engine), and so every statement of each connection opened meanwhile (a pause as each starts:
// the new database's), and the worker on its own thread, while it lives: a stop then lands
// inside the statements of a preview or of Finish, as it would at a million values.
class SlowWorker {
 public:
  SlowWorker() {
    if (sql::Connection* cn = QuorSelReads().ConnectionWhileIdle()) {
      sqlite3_progress_handler(cn->Handle(), 100, &Tick, this);
      ok_ = true;
    }
    active_ = this;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&SlowNewConnection));
    sql::ReadWorker::SetRunInline(false);
  }
  ~SlowWorker() {
    sql::ReadWorker::SetRunInline(true);
    // The stopped job may still be ending on the worker's thread: the handler goes once it has.
    for (int i = 0; i < 500 && !QuorSelReads().ConnectionWhileIdle(); ++i) QTest::qWait(10);
    if (sql::Connection* cn = QuorSelReads().ConnectionWhileIdle()) sqlite3_progress_handler(cn->Handle(), 0, nullptr, nullptr);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&SlowNewConnection));
    active_ = nullptr;
  }
  SlowWorker(const SlowWorker&) = delete;
  SlowWorker& operator=(const SlowWorker&) = delete;
  bool ok() const { return ok_; }
  // The worker's next pause lasts until Release: a stop pressed meanwhile lands inside the work.
  void Hold() { hold_ = true; held_ = false; }
  // Hold takes only a pause of a connection opened meanwhile (a new database's).
  void HoldInNewConnections(bool on) { newOnly_ = on; }
  bool Held() const { return held_.load(); }
  void Release() { hold_ = false; }

 private:
  static int Tick(void* data) { return Pause(static_cast<SlowWorker*>(data), false); }
  static int Pause(SlowWorker* self, bool newConnection) {
    if (self->hold_ && (newConnection || !self->newOnly_) &&
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
      self->held_ = true;
      while (self->hold_) QThread::usleep(200);
    }
    QThread::usleep(1000);
    return 0;
  }
  static int SlowNewConnection(sqlite3* db, const char**, const void*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Started, nullptr);
    return SQLITE_OK;
  }
  static int Started(unsigned, void*, void*, void*) {
    if (SlowWorker* self = active_.load()) Pause(self, true);
    return 0;
  }
  static inline std::atomic<SlowWorker*> active_{nullptr};
  bool ok_ = false;
  std::atomic<bool> hold_{false}, held_{false}, newOnly_{false};
};

// Another window's command that holds the worker until it is let go, as the engine's sort of a
// million keys holds it in one statement no stop shortens; the worker runs on its own thread
// while this lives. The statements the worker's connection starts meanwhile are counted (the
// command itself starts none).
class OtherWindowsCommand {
 public:
  OtherWindowsCommand() {
    if (sql::Connection* cn = QuorSelReads().ConnectionWhileIdle()) {
      handle_ = cn->Handle();
      sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &Count, this);
    }
    sql::ReadWorker::SetRunInline(false);
  }
  ~OtherWindowsCommand() {
    Release();
    QuorSelReads().Finish();
    sql::ReadWorker::SetRunInline(true);
    if (handle_) sqlite3_trace_v2(handle_, 0, nullptr, nullptr);
  }
  OtherWindowsCommand(const OtherWindowsCommand&) = delete;
  OtherWindowsCommand& operator=(const OtherWindowsCommand&) = delete;
  bool ok() const { return handle_ != nullptr; }
  // Queues the command and waits until it holds the worker; the count starts anew.
  bool Start() {
    held_ = true;
    running_ = false;
    statements_ = 0;
    const bool queued = QuorSelReads().Run(
        &owner_,
        [this](sql::Connection&, sql::ReadProgress&) {
          running_ = true;
          while (held_) QThread::usleep(200);
          return sql::Error();
        },
        {});
    return queued && QTest::qWaitFor([this] { return running_.load(); }, 20000);
  }
  bool Holds() const { return held_ && running_; }
  void Release() { held_ = false; }
  // Lets the command end, then waits until the worker has served what was queued behind it.
  void ReleaseAndDrain() {
    Release();
    QuorSelReads().Finish();
  }
  int Statements() const { return statements_; }

 private:
  static int Count(unsigned, void* self, void*, void*) {
    ++static_cast<OtherWindowsCommand*>(self)->statements_;
    return 0;
  }
  QObject owner_;
  sqlite3* handle_ = nullptr;
  std::atomic<bool> held_{false}, running_{false};
  std::atomic<int> statements_{0};
};

// True once the wizard is on screen with `text` in its status bar's text panel, nothing drawn
// over the text.
bool TellsOnStatusBar(frmCalculates& c, const QString& text) {
  const QLabel* panel = StatusBar1(c)->Panel(1);
  bool tells = StatusBar1(c)->PanelText(1) == text &&
               QTest::qWaitFor([&] { return c.windowHandle() && c.windowHandle()->isExposed(); }, 5000) &&
               panel->isVisible();
  const int textEnd = qMin(panel->contentsRect().right(), panel->fontMetrics().horizontalAdvance(panel->text()));
  for (int x = panel->contentsRect().left() + 1; tells && x < textEnd; x += 8) {
    const QWidget* top = c.childAt(panel->mapTo(&c, QPoint(x, panel->height() / 2)));
    tells = top == panel || panel->isAncestorOf(top);
  }
  return tells;
}

// What the wizard told while its work was held: its status text, and whether that and its bar
// (which shows over the status text while a step's work runs) both said the words expected.
struct Told {
  QString status;
  bool onBar = false;
};
// What StopWithEscape calls while the work is held, to see whether the wizard tells `text`.
std::function<void()> Telling(frmCalculates& c, const QString& text, Told& told) {
  return [&c, text, &told] {
    const auto* bar = Child<QProgressBar>(&c, "PB_Main");
    told.status = StatusBar1(c)->PanelText(1);
    told.onBar = told.status == text && bar->isVisible() && bar->isTextVisible() && bar->text().startsWith(text);
  };
}

// The chosen series' rows of _Data, 100 minus each value, as "area|period|value", by plain SQL.
QStringList HundredMinus(const CalcElement& series) {
  QString where = "Indicator = '" + QString(series.indicator).replace('\'', "''") + "'";
  if (!series.subgroup.isEmpty()) where += " AND Subpop = '" + QString(series.subgroup).replace('\'', "''") + "'";
  return test::DataViewFixture::Rows("SELECT AreaId || '|' || TimePeriod || '|' || (100 - DataValue) FROM main._Data "
                                     "WHERE DataValue IS NOT NULL AND " + where);
}

// Whether two lists of "area|period|value" hold the same points with the same values, to the
// two decimals the new indicator keeps; a point without a value is none.
bool SameFigures(const QStringList& got, const QStringList& want) {
  const auto points = [](const QStringList& rows) {
    std::vector<std::pair<QString, double>> out;
    for (const QString& row : rows)
      if (!row.section('|', 2).isEmpty()) out.emplace_back(row.section('|', 0, 1), row.section('|', 2).toDouble());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto a = points(got), b = points(want);
  bool same = !b.empty() && a.size() == b.size();
  for (size_t i = 0; same && i < a.size(); ++i) same = a[i].first == b[i].first && std::abs(a[i].second - b[i].second) < 0.0051;
  if (!same) qWarning().noquote() << "got" << got << "\nwant" << want;
  return same;
}

// What a stopped command must leave as it was.
struct Snapshot {
  QStringList files;       // the spreadsheets folder's files as written, the new database's folder's names and sizes
  QByteArray data;         // _Data's rows
  QStringList tables;      // the working database's own tables and views
  QByteArray openDatabase;  // the open database's file

  static Snapshot Take(const QString& outputFolder) {
    Snapshot s;
    // The spreadsheets folder file by file as written: Finish saves the data entry spreadsheet
    // only when the user changed it, and a log or sheet left as it was is never written again.
    for (const QString& folder : {Calc().sCalcOutputFolder, outputFolder}) {
      QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        it.next();
        s.files << it.fileInfo().absoluteFilePath() + " " +
                       (folder == outputFolder ? QString::number(it.fileInfo().size()) : Written(it.filePath()));
      }
    }
    s.files.sort();
    s.data = QCryptographicHash::hash(
        test::DataViewFixture::Rows("SELECT * FROM main._Data ORDER BY rowid").join('\n').toUtf8(),
        QCryptographicHash::Sha1);
    s.tables = test::DataViewFixture::Rows("SELECT type || ' ' || name FROM main.sqlite_master ORDER BY 1");
    QFile open(App().sDatabasePath);
    if (open.open(QIODevice::ReadOnly)) s.openDatabase = QCryptographicHash::hash(open.readAll(), QCryptographicHash::Sha1);
    return s;
  }
};

// The folders and databases as `before` showed them.
void ExpectAsBefore(const Snapshot& before, const QString& outputFolder) {
  const Snapshot now = Snapshot::Take(outputFolder);
  QCOMPARE(now.files, before.files);
  QCOMPARE(now.tables, before.tables);
  QVERIFY(now.data == before.data);
  QVERIFY(now.openDatabase == before.openDatabase);
}

ui::KeyedListView* List(frmCalculates& c, int pair, bool available = true) {
  return Child<ui::KeyedListView>(&c, QString(available ? "lstAvailable_Step1_%1" : "lstSelected_Step1_%1").arg(pair));
}

// Chooses row `index1` of an available list by a double click.
void Choose(ui::KeyedListView* list, int index1) {
  QVERIFY2(list->Items().Count() >= index1, qPrintable(list->objectName()));
  const QModelIndex at = list->model()->index(index1 - 1, 0);
  list->scrollTo(at);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(at).center());
}

// Each kind's inputs, from the wizard's first step to the step before its preview.
struct KindCase {
  const char* name;
  int type;
  std::function<void(frmCalculates&)> inputs;
};

QList<KindCase> Kinds() {
  return {
      {"per cent", 0,
       [](frmCalculates& c) {
         Choose(List(c, 0), 1);
         Child<QPushButton>(&c, "CmdNext")->click();
         QCOMPARE(c.ShownStep(), 1);
         Choose(List(c, 1), List(c, 1)->Items().Count());
       }},
      {"100 minus", 1, [](frmCalculates& c) { Choose(List(c, 0), 1); }},
      {"formula", 2,
       [](frmCalculates& c) {
         c.InsertOperand(1);
         auto* formula = Child<QPlainTextEdit>(&c, "txtFormula");
         formula->setPlainText(formula->toPlainText() + " / 4");
       }},
      {"composite index", 3,
       [](frmCalculates& c) {
         Choose(List(c, 0), 1);
         Choose(List(c, 0), 1);
         Child<QPushButton>(&c, "CmdNext")->click();
         QCOMPARE(c.ShownStep(), 1);
       }},
      {"unit transformation", 4,
       [](frmCalculates& c) {
         Choose(List(c, 0), 1);
         Child<QPushButton>(&c, "CmdNext")->click();
         QCOMPARE(c.ShownStep(), 1);
         auto* grid = Child<QTableWidget>(&c, "grdUnit");
         for (int row = 0; row < grid->rowCount(); ++row) grid->item(row, 1)->setText("2");
         Child<QLineEdit>(&c, "rtbTUnit")->setText("Twice");
       }},
      {"subtotal", 5,
       [](frmCalculates& c) {
         Choose(List(c, 0), 1);
         Child<QPushButton>(&c, "CmdNext")->click();
         QCOMPARE(c.ShownStep(), 1);
       }},
  };
}

// What each wizard test stands on: the data view over `series` of `database`, the wizards bound
// as the program binds them (and unbound again at the end), the calculation's state anew with
// _Data to be made, and a folder of the test's own for the new databases.
struct WizardOverSeries {
  WizardOverSeries(const QString& database, const QString& series)
      : fx(QString(), database), selected(fx.ok() && fx.Select(series, "1 = 1", "1 = 1")) {
    if (!selected) return;
    data = std::make_unique<frmData>();
    test::UnbindWizards();
    InstallSubsystemWindows();
    Calc() = CalcState();
    Calc().bCalcDataChanged = true;
  }
  ~WizardOverSeries() { test::UnbindWizards(); }
  bool ok() const { return fx.ok() && selected && out.isValid(); }
  WizardOverSeries(const WizardOverSeries&) = delete;
  WizardOverSeries& operator=(const WizardOverSeries&) = delete;

  test::DataViewFixture fx;
  bool selected;
  std::unique_ptr<frmData> data;
  QTemporaryDir out;
};

// Goes on to the step before the preview: the Save-As step filled, for the kinds that have one.
void ToBeforePreview(frmCalculates& c) {
  if (c.ShownStep() < 2 && frmCalculates::KindHasStep(c.CalcType(), 2)) {
    Child<QPushButton>(&c, "CmdNext")->click();
    // The step's names are read on the worker, where it runs on its own thread.
    (void)QTest::qWaitFor([&] { return !c.StepDeferred(); }, 20000);
  }
  if (c.ShownStep() == 2) {
    Child<QComboBox>(&c, "cmbSector")->setEditText("Social");
    Child<QComboBox>(&c, "cmbClass")->setEditText("Derived");
    Child<QComboBox>(&c, "cmbIndicator")->setEditText("Stopped and made again");
    if (Child<QLineEdit>(&c, "txtUnit")->isEnabled()) Child<QLineEdit>(&c, "txtUnit")->setText("Percent");
    Child<QComboBox>(&c, "cmbSubpop")->setEditText("Total");
    Child<QLineEdit>(&c, "txtDecimals")->setText("2");
    if (Child<QLineEdit>(&c, "txtScaleMin")->isVisible()) {
      Child<QLineEdit>(&c, "txtScaleMin")->setText("0");
      Child<QLineEdit>(&c, "txtScaleMax")->setText("100");
    }
  }
}

// Presses `command`, holds the worker inside its work (calling `whileHeld` then), presses Escape,
// then lets the worker go on; true once the work has ended.
bool StopWithEscape(frmCalculates& c, SlowWorker& slow, QPushButton* command,
                    const std::function<void()>& whileHeld = {}) {
  slow.Hold();
  command->click();
  const bool held = QTest::qWaitFor([&] { return slow.Held(); }, 20000);
  const bool working = c.StepDeferred() || c.StepWorking();
  if (held && whileHeld) whileHeld();
  if (held && working) QTest::keyClick(&c, Qt::Key_Escape);
  slow.Release();
  return held && working && QTest::qWaitFor([&] { return !c.StepDeferred() && !c.StepWorking(); }, 20000);
}

}  // namespace

class CalcTaskTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void stoppedOpeningPreviewAndFinishLeaveEverythingAsBefore_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("series");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("language");
    // The sample: population by sex and area type, and infant mortality, in English; the uneven
    // database: life expectancy by sex and net migration, named in Greek, in French.
    const QList<std::tuple<QString, QString, QString>> databases{
        {"Sample.mdb",
         "IUS.IUSNId IN (4, 5, 6, 22) AND X.SourceNId = (SELECT MIN(SourceNId) FROM Indicator_Source "
         "WHERE IUSNId = IUS.IUSNId)",
         "English [en]"},
        {"Uneven.mdb", "IUS.IUSNId IN (8, 9, 10, 11)", "French [fr]"}};
    for (const auto& [database, series, language] : databases)
      for (int k = 0; k < Kinds().size(); ++k)
        QTest::newRow(qPrintable(database + ": " + Kinds()[k].name)) << database << series << k << language;
  }

  void stoppedOpeningPreviewAndFinishLeaveEverythingAsBefore() {
    QFETCH(QString, database);
    QFETCH(QString, series);
    QFETCH(int, kind);
    QFETCH(QString, language);
    const KindCase k = Kinds()[kind];
    WizardOverSeries on(database, series);
    QVERIFY(on.ok());
    App().sLanguageCode = language;
    ReadTranslateFile();
    const QString target = on.out.filePath("Stopped.mdb");
    const QString stopped = GetString("WIZARD WORK STOPPED");
    // What the wizard's status text and bar say while the data entry spreadsheet is made and
    // while Finish writes the new database (the wait window showing its own fixed picture
    // meanwhile), in the interface's language.
    const bool french = language.endsWith("[fr]");
    const QString makingEntry = GetString("CALC MAKING DATA ENTRY"), writingDatabase = GetString("CALC WRITING");
    QVERIFY2(makingEntry.startsWith(french ? "Préparation de la feuille de saisie" : "Making the data entry spreadsheet"),
             qPrintable(makingEntry));
    QVERIFY2(writingDatabase.startsWith(french ? "Écriture de la nouvelle base" : "Writing the new database"),
             qPrintable(writingDatabase));

    // The opening stopped while it reads the data view's rows: the wizard closes, the user is
    // told, nothing is written, and the next opening makes _Data anew.
    {
      // _Data holds rows of an earlier opening, which a stopped one must leave there.
      QVERIFY(cnQuorSel().Execute("INSERT INTO _Data (IndicatorGId, Indicator, DataValue) VALUES ('x', 'Earlier', 1.5)"));
      // The spreadsheets folder the wizard would write its workbooks in.
      Calc().sCalcOutputFolder = App().sAppPath + "/" + SettingsRef().sSpreadsheetsFolder;
      const Snapshot before = Snapshot::Take(on.out.path());
      SlowWorker slow;
      QVERIFY(slow.ok());
      slow.Hold();
      responder::ScopedResponder r;
      bool opening = false, tellsIt = false, held = false, closed = false;
      QVERIFY(test::OpenCalcWizard(on.data.get(), k.type, r, [&](frmCalculates& c) {
        held = QTest::qWaitFor([&] { return slow.Held(); }, 20000);
        opening = c.Opening() && !Child<QPushButton>(&c, "CmdNext")->isEnabled();
        // The wizard shows itself while it opens, its status text in sight: nothing drawn over
        // the panel that holds it (the wait window tells the progress).
        tellsIt = TellsOnStatusBar(c, GetString("CALC OPENING"));
        QTest::keyClick(&c, Qt::Key_Escape);
        slow.Release();
        closed = QTest::qWaitFor([&] { return !c.isVisible(); }, 20000);
      }));
      QVERIFY(held);
      QVERIFY(opening);
      QVERIFY(tellsIt);
      QVERIFY(closed);
      QVERIFY2(r.ShownKeys().contains("CALC OPENING STOPPED"), qPrintable(r.ShownKeys().join(", ")));
      QVERIFY2(!r.ShownKeys().contains("CALC DATA FAILED"), qPrintable(r.ShownKeys().join(", ")));
      QVERIFY(Calc().bCalcDataChanged);
      ExpectAsBefore(before, on.out.path());
    }

    responder::ScopedResponder r;
    QList<CalcElement> chosen;
    QVERIFY(test::OpenCalcWizard(on.data.get(), k.type, r, [&](frmCalculates& c) {
      const auto close = qScopeGuard([&c] {
        if (c.isVisible()) c.CloseWizard(QDialog::Rejected);
      });
      k.inputs(c);
      chosen = frmCalculates::ListRows(List(c, 0, false));
      // The Save-As step's first names, read on the worker (the index's subgroups indicator by
      // indicator, over every row of _Data), stopped: on the step before, told; the next Next
      // reads them anew. The subtotal's Save-As step keeps its source's names and reads nothing.
      // The formula's test by the Validate button reads every area's data on the worker too:
      // stopped, told so, no verdict shown.
      if (k.type == 2) {
        SlowWorker slow;
        QVERIFY(slow.ok());
        QVERIFY(StopWithEscape(c, slow, Child<QPushButton>(&c, "cmdValidate")));
        QCOMPARE(c.ShownStep(), 0);
        QCOMPARE(StatusBar1(c)->PanelText(1), stopped);
        QVERIFY2(!r.ShownKeys().contains("108") && !r.ShownKeys().contains("109"), qPrintable(r.ShownKeys().join(", ")));
        // Tested again to its end: the verdict told, the earlier stop no longer said.
        r.Queue("108", "OK");
        Child<QPushButton>(&c, "cmdValidate")->click();
        QTRY_VERIFY2(r.ShownKeys().contains("108"), qPrintable(r.ShownKeys().join(", ")));
        QVERIFY(StatusBar1(c)->PanelText(1) != stopped);
      }
      if (k.type != 5 && frmCalculates::KindHasStep(c.CalcType(), 2) && c.ShownStep() < 2) {
        const int from = c.ShownStep();
        SlowWorker slow;
        QVERIFY(slow.ok());
        QVERIFY2(StopWithEscape(c, slow, Child<QPushButton>(&c, "CmdNext")), qPrintable(r.ShownKeys().join(", ")));
        QCOMPARE(c.ShownStep(), from);
        QCOMPARE(StatusBar1(c)->PanelText(1), stopped);
        QVERIFY(Child<QPushButton>(&c, "CmdNext")->isEnabled());
      }
      ToBeforePreview(c);
      const int beforePreview = c.ShownStep();
      QVERIFY(beforePreview == 1 || beforePreview == 2);

      // The preview stopped: on the same step, told, nothing written.
      {
        const Snapshot before = Snapshot::Take(on.out.path());
        SlowWorker slow;
        QVERIFY(slow.ok());
        QVERIFY2(StopWithEscape(c, slow, Child<QPushButton>(&c, "CmdNext")),
                 qPrintable(QString("step %1, boxes %2").arg(c.ShownStep()).arg(r.ShownKeys().join(", "))));
        QCOMPARE(c.ShownStep(), beforePreview);
        QVERIFY(c.isVisible());
        QCOMPARE(StatusBar1(c)->PanelText(1), stopped);
        QVERIFY(Child<QPushButton>(&c, "CmdNext")->isEnabled());
        ExpectAsBefore(before, on.out.path());
      }
      // Made again in full, then on to the data entry spreadsheet.
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 3);
      // The log, once its file is written beside the shown preview, is not written again by the
      // steps that read it while the user leaves it as it is.
      auto* log = Child<QWidget>(&c, "picXLS_LOG_Container")->findChild<sheet::SheetView*>();
      QVERIFY(log);
      QVERIFY(QTest::qWaitFor([&] { return log->Editable(); }, 20000));
      const QString logFile = Calc().sCalcLogFile;
      const QString logWritten = Written(logFile);
      QVERIFY2(logWritten != "missing", qPrintable(logFile));
      // The data entry spreadsheet's rows stopped while they are read: on the preview, nothing
      // written. Only the subtotal reads them with statements (from its work table); the other
      // kinds settle them from the saved log, with nothing to hold the worker inside.
      if (k.type == 5) {
        const Snapshot before = Snapshot::Take(on.out.path());
        SlowWorker slow;
        QVERIFY(slow.ok());
        Told told;
        QVERIFY2(StopWithEscape(c, slow, Child<QPushButton>(&c, "CmdNext"), Telling(c, makingEntry, told)),
                 qPrintable(QString("step %1, boxes %2").arg(c.ShownStep()).arg(r.ShownKeys().join(", "))));
        QVERIFY2(told.onBar, qPrintable(told.status));
        QCOMPARE(c.ShownStep(), 3);
        QCOMPARE(StatusBar1(c)->PanelText(1), stopped);
        ExpectAsBefore(before, on.out.path());
      }
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      QCOMPARE(Written(logFile), logWritten);

      // Finish stopped while it checks the sheet's names against _Data (the kinds with a Save-As
      // step), before any file is asked for; then while it writes the new database (held in the
      // new database's first statement).
      for (const bool writing : {false, true}) {
        if (!writing && !frmCalculates::KindHasStep(c.CalcType(), 2)) continue;
        const Snapshot before = Snapshot::Take(on.out.path());
        if (writing) r.Queue("BuildDatabase", target);
        SlowWorker slow;
        QVERIFY(slow.ok());
        slow.HoldInNewConnections(writing);
        Told told;
        QVERIFY2(StopWithEscape(c, slow, Child<QPushButton>(&c, "CmdFinish"), Telling(c, writingDatabase, told)),
                 qPrintable(QString("step %1, boxes %2").arg(c.ShownStep()).arg(r.ShownKeys().join(", "))));
        QVERIFY2(told.onBar, qPrintable(told.status));
        QCOMPARE(c.ShownStep(), 4);
        QVERIFY(c.isVisible());
        QCOMPARE(StatusBar1(c)->PanelText(1), stopped);
        QVERIFY(!QFile::exists(target));
        ExpectAsBefore(before, on.out.path());
        QVERIFY(c.OutputDatabase().isEmpty());
        // The step's buttons as before Finish: Back and Finish again, Next still not.
        QVERIFY(Child<QPushButton>(&c, "CmdBack")->isEnabled());
        QVERIFY(Child<QPushButton>(&c, "CmdFinish")->isEnabled());
        QVERIFY(!Child<QPushButton>(&c, "CmdNext")->isEnabled());
      }
      // Finish again, by Return held down (as it is held on from the file dialog it answered):
      // its repeats, pairs of press and release as X sends them, go on to whatever holds the
      // keyboard, Cancel while the work runs, then Finish once it is back there. They neither
      // stop the work nor start it again: the new database is written and the wizard closes.
      {
        r.Queue("BuildDatabase", target);
        SlowWorker slow;
        QVERIFY(slow.ok());
        slow.HoldInNewConnections(true);
        slow.Hold();
        const auto asked = r.ShownKeys().count("BuildDatabase");
        Child<QPushButton>(&c, "CmdFinish")->setFocus();
        const auto repeat = [&c] {
          QTest::keyClick(c.focusWidget() ? c.focusWidget() : static_cast<QWidget*>(&c), Qt::Key_Return);
        };
        repeat();
        const bool held = QTest::qWaitFor([&] { return slow.Held(); }, 20000);
        const bool onCancel = c.focusWidget() == Child<QPushButton>(&c, "CmdCancel");
        for (int i = 0; held && i < 10; ++i) repeat();
        slow.Release();
        for (int i = 0; held && c.isVisible() && i < 3000; ++i) {
          repeat();
          QTest::qWait(5);
        }
        QVERIFY(held);
        QVERIFY(onCancel);
        QVERIFY2(!c.isVisible(), qPrintable(QString("%1; boxes %2").arg(StatusBar1(c)->PanelText(1), r.ShownKeys().join(", "))));
        QCOMPARE(r.ShownKeys().count("BuildDatabase"), asked + 1);
      }
    }));
    // What was written, against plain SQL: 100 minus each value of the chosen series.
    QVERIFY2(QFile::exists(target), qPrintable(r.ShownKeys().join(", ")));
    const QStringList written = test::QueryRows(
        *sql::Connection::Open(target, sql::Connection::Mode::ReadOnly),
        QString("SELECT A.AreaID || '|' || T.TimePeriod || '|' || D.Datavalue FROM Data D JOIN Area%1 A ON "
                "A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId")
            .arg(App().sLanguageSuffix));
    QVERIFY(!written.isEmpty());
    if (k.type == 1) QVERIFY(SameFigures(written, HundredMinus(chosen.first())));
    QVERIFY2(!r.ShownKeys().contains("CALC OUTPUT FAILED"), qPrintable(r.ShownKeys().join(", ")));
    QVERIFY2(!r.ShownKeys().contains("CALC PREVIEW FAILED"), qPrintable(r.ShownKeys().join(", ")));
  }

  // The opening, the preview, the data entry step and Finish of the 100 minus kind, each asked
  // while another window's command holds the worker: the wizard shows, says it waits and answers
  // (Escape, Cancel, the close box) while the command still runs. Stopped then, the work never
  // starts and leaves everything as it was; let wait, it runs once the command has ended and
  // gives what plain SQL gives.
  void aWorkBehindAnotherWindowsCommandWaitsItsTurn_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("series");
    QTest::newRow("sample") << "Sample.mdb"
                            << "IUS.IUSNId IN (4, 5, 6, 22) AND X.SourceNId = (SELECT MIN(SourceNId) FROM "
                               "Indicator_Source WHERE IUSNId = IUS.IUSNId)";
    QTest::newRow("uneven") << "Uneven.mdb" << "IUS.IUSNId IN (8, 9, 10, 11)";
  }

  void aWorkBehindAnotherWindowsCommandWaitsItsTurn() {
    QFETCH(QString, database);
    QFETCH(QString, series);
    WizardOverSeries on(database, series);
    QVERIFY(on.ok());
    const QString target = on.out.filePath("Behind.mdb");
    const QString waits = GetString("WIZARD WORK WAITS"), stopped = GetString("WIZARD WORK STOPPED");
    QVERIFY(!waits.isEmpty() && waits != "WIZARD WORK WAITS");
    QVERIFY(cnQuorSel().Execute("INSERT INTO _Data (IndicatorGId, Indicator, DataValue) VALUES ('x', 'Earlier', 1.5)"));
    Calc().sCalcOutputFolder = App().sAppPath + "/" + SettingsRef().sSpreadsheetsFolder;
    OtherWindowsCommand other;
    QVERIFY(other.ok());
    // The wizard, on screen, tells it waits, its Cancel to be pressed, while the command holds.
    const auto waiting = [&](frmCalculates& c) {
      return other.Holds() && c.isVisible() && TellsOnStatusBar(c, waits) && Child<QPushButton>(&c, "CmdCancel")->isEnabled();
    };

    // Opened behind the command and stopped by Escape while it waits: closed at once, told, and
    // the copy of the data view's rows never started.
    {
      const Snapshot before = Snapshot::Take(on.out.path());
      QVERIFY(other.Start());
      responder::ScopedResponder r;
      bool waited = false, closed = false;
      QVERIFY(test::OpenCalcWizard(on.data.get(), 1, r, [&](frmCalculates& c) {
        waited = c.Opening() && waiting(c);
        QTest::keyClick(&c, Qt::Key_Escape);
        closed = QTest::qWaitFor([&] { return !c.isVisible(); }, 5000) && other.Holds();
        if (c.isVisible()) c.CloseWizard(QDialog::Rejected);
      }));
      QVERIFY(waited);
      QVERIFY(closed);
      QVERIFY2(r.ShownKeys().contains("CALC OPENING STOPPED"), qPrintable(r.ShownKeys().join(", ")));
      other.ReleaseAndDrain();
      QCOMPARE(other.Statements(), 0);
      QVERIFY(Calc().bCalcDataChanged);
      ExpectAsBefore(before, on.out.path());
    }

    responder::ScopedResponder r;
    QList<CalcElement> chosen;
    QVERIFY(other.Start());
    QVERIFY(test::OpenCalcWizard(on.data.get(), 1, r, [&](frmCalculates& c) {
      const auto close = qScopeGuard([&c] {
        if (c.isVisible()) c.CloseWizard(QDialog::Rejected);
      });
      // Opened behind the command: the data view's rows are copied once it has ended, as plain
      // SQL reads them.
      QVERIFY(c.Opening());
      QVERIFY(waiting(c));
      other.Release();
      QVERIFY(QTest::qWaitFor([&] { return !c.Opening(); }, 20000));
      QCOMPARE(c.ShownStep(), 0);
      QVERIFY(List(c, 0)->Items().Count() > 0);
      QStringList copied = test::DataViewFixture::Rows(
          "SELECT TimePeriod || '|' || AreaId || '|' || ifnull(DataValue, '') FROM main._Data");
      QStringList plain = test::DataViewFixture::Rows(
          "SELECT T.TimePeriod || '|' || A.AreaID || '|' || ifnull(D.Datavalue, '') FROM Data D JOIN _SelIUSNId IUS "
          "ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN "
          "_SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId");
      copied.sort();
      plain.sort();
      QVERIFY(!plain.isEmpty());
      QCOMPARE(copied, plain);

      Choose(List(c, 0), 1);
      chosen = frmCalculates::ListRows(List(c, 0, false));
      QCOMPARE(chosen.size(), 1);
      ToBeforePreview(c);
      const int beforePreview = c.ShownStep();

      // The preview asked behind the command and stopped by Cancel while it waits: on its step,
      // told, nothing written, nothing run.
      {
        const Snapshot before = Snapshot::Take(on.out.path());
        QVERIFY(other.Start());
        Child<QPushButton>(&c, "CmdNext")->click();
        QVERIFY(c.StepDeferred());
        QVERIFY(waiting(c));
        QTest::mouseClick(Child<QPushButton>(&c, "CmdCancel"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !c.StepDeferred(); }, 5000));
        QVERIFY(other.Holds());
        QCOMPARE(c.ShownStep(), beforePreview);
        QCOMPARE(StatusBar1(c)->PanelText(1), stopped);
        other.ReleaseAndDrain();
        QCOMPARE(other.Statements(), 0);
        ExpectAsBefore(before, on.out.path());
      }
      // Let wait, it runs once the command has ended: 100 minus each value of the chosen series.
      QVERIFY(other.Start());
      Child<QPushButton>(&c, "CmdNext")->click();
      QVERIFY(waiting(c));
      other.Release();
      QVERIFY(QTest::qWaitFor([&] { return c.ShownStep() == 3; }, 20000));
      QStringList previewed;
      for (const CalcLogRow& row : Calc().vCalcLog) previewed << row.areaId + "|" + row.timePeriod + "|" + row.value;
      QVERIFY(SameFigures(previewed, HundredMinus(chosen.first())));

      // The data entry step likewise.
      QVERIFY(other.Start());
      Child<QPushButton>(&c, "CmdNext")->click();
      QVERIFY(c.StepDeferred());
      QVERIFY(waiting(c));
      other.Release();
      QVERIFY(QTest::qWaitFor([&] { return c.ShownStep() == 4; }, 20000));

      // Finish asked behind the command and stopped by the close box while it waits: no file is
      // asked for, nothing written, nothing run, the wizard on its step.
      {
        const Snapshot before = Snapshot::Take(on.out.path());
        QVERIFY(other.Start());
        Child<QPushButton>(&c, "CmdFinish")->click();
        QVERIFY(c.StepWorking());
        QVERIFY(waiting(c));
        QVERIFY(!c.close());
        QVERIFY(QTest::qWaitFor([&] { return !c.StepWorking(); }, 5000));
        QVERIFY(other.Holds());
        QVERIFY(c.isVisible());
        QCOMPARE(c.ShownStep(), 4);
        QCOMPARE(StatusBar1(c)->PanelText(1), stopped);
        other.ReleaseAndDrain();
        QCOMPARE(other.Statements(), 0);
        QVERIFY(!QFile::exists(target));
        ExpectAsBefore(before, on.out.path());
      }
      // Let wait, Finish writes the new database once the command has ended.
      r.Queue("BuildDatabase", target);
      QVERIFY(other.Start());
      Child<QPushButton>(&c, "CmdFinish")->click();
      QVERIFY(waiting(c));
      other.Release();
      QVERIFY(QTest::qWaitFor([&] { return !c.isVisible(); }, 30000));
    }));
    QVERIFY2(QFile::exists(target), qPrintable(r.ShownKeys().join(", ")));
    QVERIFY(SameFigures(
        test::QueryRows(*sql::Connection::Open(target, sql::Connection::Mode::ReadOnly),
                        "SELECT A.AreaID || '|' || T.TimePeriod || '|' || D.Datavalue FROM Data D JOIN Area_en A ON "
                        "A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId"),
        HundredMinus(chosen.first())));
  }
};

QTEST_MAIN(CalcTaskTest)
#include "CalcTaskTest.moc"
