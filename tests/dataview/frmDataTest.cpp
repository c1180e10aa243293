// The data view on the sample database, driven as a user drives it: the grid holds exactly the
// selection's rows with their texts, formatted values, footnote marks and global colours;
// empty selections name the missing step; a data row whose source is missing keeps its page;
// a new query never shows rows of the old one; the statistics agree with values computed here;
// the grid holds every row of the result at once and reads the rows where the user goes.
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QLocalServer>
#include <QLocalSocket>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSize>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <cmath>

#include "core/ErrorReport.h"
#include "core/Navigation.h"
#include "core/SelectionProbe.h"
#include "core/State.h"
#include "core/WindowHooks.h"
#include "core/SelectionData.h"
#include "core/Twips.h"
#include "core/ValueFormats.h"
#include "dataview/frmData.h"
#include "platform/instance/Instance.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/XlsxStream.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "support/SlowDown.h"
#include "support/StateReset.h"
#include "support/TextLanguage.h"
#include "ui/DataGridView.h"
#include "ui/KeyedListView.h"
#include "ui/ListFonts.h"
#include "ui/Progress.h"
#include "ui/WorkNotice.h"
#include "DataViewFixture.h"
#include "support/DamageDatabase.h"
#include "support/FailureLog.h"
#include "DataViewControls.h"

using namespace qv;
using namespace qv::test;

namespace {

// Shows every row of the grid once, as a user scrolling through them all would have it drawn.
void ScrollThrough(ui::DataGridView* grid) {
  const ui::DataGridModel& g = grid->Grid();
  for (int r = 0; r < g.MaxRows(); ++r) g.data(g.index(r, 0), Qt::DisplayRole);
}

// The grid's visible columns 1..8 and the footnote column, row by row.
QStringList GridRows(frmData& w) {
  QStringList rows;
  const ui::DataGridModel& g = DataGridOf(w)->Grid();
  for (int r = 1; r <= g.MaxRows(); ++r) {
    QStringList cells;
    for (int c = 1; c <= 8; ++c) cells << g.Text(c, r);
    rows << cells.join('|');
  }
  return rows;
}

// What the grid must show for the selection, from the tables themselves.
QStringList ExpectedRows() {
  QStringList rows;
  sql::Recordset rs = cnQuorSel().Query(
      "SELECT T.TimePeriod, A.AreaID, A.AreaName, IUS.Indicator, D.Datavalue, IUS.Unit, IUS.Subpop, Src.Source "
      "FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
      "JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId "
      "LEFT JOIN Source Src ON Src.SourceNId = D.SourceNId");
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
    QStringList cells;
    for (int c = 0; c < 8; ++c) cells << (c == 4 ? GetNumberFormat(rs.Value(c)) : rs.Value(c).toString());
    rows << cells.join('|');
  }
  return rows;
}

QStringList Sorted(QStringList l) {
  l.sort();
  return l;
}

// Selects grid rows first..last as a user does: a click on the first, Shift and a click on the
// last.
void ClickRows(ui::DataGridView* grid, int first, int last) {
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualRect(grid->model()->index(first - 1, 0)).center());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                    grid->visualRect(grid->model()->index(last - 1, 0)).center());
}

// A click on the heading of grid column `col`.
void ClickHeading(ui::DataGridView* grid, int col) {
  QHeaderView* h = grid->horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->sectionViewportPosition(col - 1) + 4, h->height() / 2));
}

// The RowNIds the grid shows.
QSet<QString> GridIds(frmData& w) {
  QSet<QString> ids;
  const ui::DataGridModel& g = DataGridOf(w)->Grid();
  for (int r = 1; r <= g.MaxRows(); ++r) ids.insert(g.Text(dataview::colRowNID, r));
  return ids;
}

// What the grid's Count command says.
QString Count(frmData& w) {
  responder::ScopedResponder answers;
  answers.Queue("*", "OK");
  w.View_Grid_PopUpMenuOptions(3);
  return answers.Shown().isEmpty() ? QString() : answers.Shown().last().text;
}

// A wait-window program that only waits: it shows whether the view keeps one running.
struct WaitProgram {
  QTemporaryDir dir;
  WaitProgram() {
    QDir(dir.path()).mkpath("Images");
    QFile f(dir.path() + "/Images/Progress");
    if (f.open(QIODevice::WriteOnly)) f.write("#!/bin/sh\nexec sleep 60\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    App().sAppPath = dir.path();
    SettingsRef().sMapsImageFolder = "Images";
  }
  ~WaitProgram() { CloseProgressWindow(); }
  static bool Running() { return StartedProgressProcessId() != 0; }
};

// Every read of the data values made slow (a tenth of a millisecond a row), so each statement
// of the data view over them runs a while: the working connection's `Data` is a view that
// waits on each row of the real one.
// The connections the data view reads through: the working connection and the worker's.
QList<sql::Connection*> DataViewConnections() {
  QList<sql::Connection*> all{&cnQuorSel()};
  if (sql::Connection* reads = QuorSelReads().ConnectionWhileIdle()) all << reads;
  return all;
}

// The sample's Data seen through `view` (a TEMP view over the attached table, "%1" its schema)
// on every connection the data view reads through.
bool ReplaceTheData(const QString& view) {
  for (sql::Connection* cn : DataViewConnections()) {
    testsupport::AddSlowDown(cn->Handle());
    const QString schema = cn->Scalar("SELECT schema FROM pragma_table_list WHERE name = 'Data'").toString();
    if (schema.isEmpty() || !cn->Execute("CREATE TEMP VIEW Data AS " + view.arg(schema))) return false;
  }
  return true;
}

// Rows read through SlowRead(), which takes a millisecond a row.
std::atomic<int> gSlowReads{0};
int CountSlowReads(sqlite3* db) {
  return sqlite3_create_function(
      db, "SlowRead", 0, SQLITE_UTF8, nullptr,
      [](sqlite3_context* context, int, sqlite3_value**) {
        ++gSlowReads;
        QThread::usleep(1000);
        sqlite3_result_int(context, 0);
      },
      nullptr, nullptr);
}

// A gate a read on the worker waits at (Gate() in its SQL) while the window's thread keeps it
// closed: the read is held part-way, at a point the test knows. The wait ends after ten seconds
// whatever happens, so a window's thread that waits for the read cannot hold both for good.
class Gate {
 public:
  void Close() { open_ = false; }
  void Open() { open_ = true; }
  bool Waiting() const { return waiting_; }
  void Pass() {
    waiting_ = true;
    for (int i = 0; i < 1000 && !open_; ++i) QThread::usleep(10000);
    waiting_ = false;
  }

 private:
  std::atomic<bool> open_{true};
  std::atomic<bool> waiting_{false};
};
Gate gGate;
int AddGate(sqlite3* db) {
  return sqlite3_create_function(
      db, "Gate", 0, SQLITE_UTF8, nullptr,
      [](sqlite3_context* context, int, sqlite3_value**) {
        gGate.Pass();
        sqlite3_result_int(context, 0);
      },
      nullptr, nullptr);
}


// A data view over a selection of the sample as most tests start it: the selection made (by
// the conditions the selection steps' query takes; every row by default), the window made and
// shown at 900 by 600, and its grid queried (Open). A test that sets something up between those
// steps takes them one by one: Select, then Show, then the query.
struct ShownView {
  // How long Show waits: not at all, until the window is drawn, or until it is active, as the
  // program's window is when the user works in it (the grid has its focus).
  enum class Wait { None, Exposed, Active };

  DataViewFixture f;
  std::unique_ptr<frmData> w;

  bool Select(const QString& ius = "1 = 1", const QString& areas = "1 = 1", const QString& periods = "1 = 1") {
    return f.ok() && f.Select(ius, areas, periods);
  }
  bool Show(Wait wait = Wait::None, QSize size = QSize(900, 600)) {
    w = std::make_unique<frmData>();
    w->resize(size);
    w->show();
    if (wait == Wait::Exposed) return QTest::qWaitForWindowExposed(w.get());
    if (wait == Wait::Active) return QTest::qWaitForWindowActive(w.get());
    return true;
  }
  bool Open(const QString& ius = "1 = 1", Wait wait = Wait::None) {
    return Select(ius) && Show(wait) && w->MakeQryForTheGrid();
  }
  bool Open(Wait wait) { return Open("1 = 1", wait); }
};

// Every data row `copies` times over (each copy its own RowNId, the value kept, so every value
// is tied many times): the working connection's `Data` becomes a view over the real one.
bool MultiplyTheDataRows(int copies) {
  return ReplaceTheData(QString("SELECT D.RowNId * 1000 + C.k AS RowNId, D.IUSNId, D.TimePeriodNId, D.AreaNId, "
                                "D.SourceNId, D.FootnoteNId, D.Datavalue FROM %1.Data D, "
                                "(WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < %2) "
                                "SELECT k FROM c) C")
                            .replace("%2", QString::number(copies)));
}

}  // namespace

class frmDataTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void init() {
    QtStateTest::init();
    BindSelectionProbe({});
  }

  void theGridShowsEverySelectedRowOnce() {
    ShownView view;
    QVERIFY2(view.f.ok(), qPrintable(view.f.fx.lastError));
    PrefsRef().bShowFootnotes = true;
    PrefsRef().bShowGlobalColor = true;
    PrefsRef().lGlobalColor = 255;
    QVERIFY2(view.Select(), qPrintable(view.f.lastError));
    QVERIFY(view.Show() && view.w->MakeQryForTheGrid());
    frmData& w = *view.w;
    const QStringList shown = GridRows(w);
    QCOMPARE(shown.size(), 2808);
    QCOMPARE(Sorted(shown), Sorted(ExpectedRows()));
    // Ordered by area code.
    const ui::DataGridModel& g = DataGridOf(w)->Grid();
    for (int r = 2; r <= g.MaxRows(); ++r)
      QVERIFY2(g.Text(2, r - 1) <= g.Text(2, r), qPrintable(QString("row %1").arg(r)));
    // Footnotes: marked exactly where the row has one.
    int marked = 0;
    for (int r = 1; r <= g.MaxRows(); ++r) {
      const int foot = g.Text(12, r).toInt();
      QCOMPARE(g.Note(5, r) == " ", foot > 0);
      marked += foot > 0;
    }
    QCOMPARE(marked, 118);
    // Global elements: the area "-QVNR" and the unit "-PCT" take the colour; others keep theirs.
    for (int r = 1; r <= g.MaxRows(); ++r) {
      QCOMPARE(g.ForeColor(3, r) == 255, g.Text(2, r) == "001");
      QCOMPARE(g.ForeColor(6, r) == 255, g.Text(6, r) == "Percent");
    }
    QCOMPARE(w.SelectedCount(), 2808);
  }

  void valuesAreShownInTheUsersNumberFormat_data() {
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << false << "13403";
    QTest::newRow("grouped") << true << "13,403";
  }
  void valuesAreShownInTheUsersNumberFormat() {
    QFETCH(bool, grouping);
    QFETCH(QString, shown);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DataViewFixture f;
    QVERIFY(f.ok());
    PrefsRef().iSysNumFormat = grouping;
    // Total population of the Northern Region in 2003: 13403.0.
    QVERIFY(f.Select("IUS.IUSNId = 22 AND X.SourceNId = 3", "A.AreaNId = 1", "T.TimePeriodNId = 2"));
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 1);
    QCOMPARE(DataGridOf(w)->Grid().Text(5, 1), shown);
    QLocale::setDefault(QLocale::c());
  }

  // Each empty selection stops the query with the message naming that step.
  void anEmptySelectionNamesTheMissingStep_data() {
    QTest::addColumn<QString>("ius");
    QTest::addColumn<QString>("areas");
    QTest::addColumn<QString>("periods");
    QTest::addColumn<QString>("message");
    QTest::newRow("indicators") << "0 = 1"
                                << "1 = 1"
                                << "1 = 1"
                                << "016";
    QTest::newRow("time periods") << "1 = 1"
                                  << "1 = 1"
                                  << "0 = 1"
                                  << "023";
    QTest::newRow("areas") << "1 = 1"
                           << "0 = 1"
                           << "1 = 1"
                           << "024";
  }
  void anEmptySelectionNamesTheMissingStep() {
    QFETCH(QString, ius);
    QFETCH(QString, areas);
    QFETCH(QString, periods);
    QFETCH(QString, message);
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select(ius, areas, periods));
    BindSelectionProbe([](int) { return true; });
    frmData w;
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    QVERIFY(!w.MakeQryForTheGrid());
    QCOMPARE(answers.ShownKeys(), QStringList{message});
    QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 0);
  }

  void aSelectionWithoutDataSaysSo() {
    DataViewFixture f;
    QVERIFY(f.ok());
    // Period 7 (2012) has no values.
    QVERIFY(f.Select("1 = 1", "1 = 1", "T.TimePeriodNId = 7"));
    frmData w;
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    QVERIFY(!w.MakeQryForTheGrid());
    QCOMPARE(answers.ShownKeys(), QStringList{"031"});
    QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 0);
  }

  // A source without its Source row: its values show with an empty source, and the rest of
  // their page is there too.
  void aRowWhoseSourceIsMissingKeepsItsPage() {
    DataViewFixture f("DELETE FROM Source_en WHERE SourceNId = 4");
    QVERIFY(f.ok());
    QVERIFY(f.Select("IUS.IUSNId IN (1, 2, 3)", "1 = 1", "1 = 1"));
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    const ui::DataGridModel& g = DataGridOf(w)->Grid();
    QCOMPARE(g.MaxRows(), 260);
    int empty = 0;
    for (int r = 1; r <= g.MaxRows(); ++r) {
      QVERIFY(!g.Text(1, r).isEmpty());
      empty += g.Text(8, r).isEmpty();
      QCOMPARE(g.Text(8, r).isEmpty(), g.Text(10, r) == "4");
    }
    QCOMPARE(empty, 139);
  }

  // A new query replaces the old result at once, also when the new one has no rows: nothing
  // of the old one shows afterwards.
  void aNewQueryNeverShowsRowsOfTheOldOne() {
    ShownView view;
    QVERIFY(view.Open());
    frmData& w = *view.w;
    QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 2808);
    QVERIFY(cnQuorSel().Execute("DELETE FROM _SelArea WHERE AreaNId <> 2"));
    QVERIFY(w.MakeQryForTheGrid());
    QCOMPARE(Sorted(GridRows(w)), Sorted(ExpectedRows()));
    QVERIFY(cnQuorSel().Execute("DELETE FROM _SelTimePeriod WHERE TimePeriodNId <> 7"));
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    QVERIFY(!w.MakeQryForTheGrid());
    QTest::qWait(250);
    QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 0);
    QVERIFY(DataGridOf(w)->viewport()->grab().toImage().size().isValid());
  }

  // The grid is a view over the whole result: from the first moment it has every row, the
  // rows in view are read and drawn wherever the user goes (the scroll bar dragged to the
  // middle, the mouse moving over the rows as they come into view, Ctrl+End, Ctrl+Home), and
  // nothing between is read.
  void everyRowShowsWhereverTheUserGoes() {
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Active));
    frmData& w = *view.w;
    ui::DataGridView* grid = DataGridOf(w);
    const ui::DataGridModel& g = grid->Grid();
    QCOMPARE(g.MaxRows(), 2808);
    QCOMPARE(g.HiddenRowCount(), 0);
    grid->viewport()->grab();
    QVERIFY(g.IsLoaded(1));
    QVERIFY(!g.IsLoaded(1400));
    // Through the scroll bar to the middle, the mouse moving over the grid meanwhile: the rows
    // under the mouse are drawn with their texts.
    QScrollBar* bar = grid->verticalScrollBar();
    QTest::mouseMove(grid->viewport(), QPoint(100, 60));
    for (int step = 1; step <= 10; ++step) {
      bar->setValue(bar->maximum() * step / 20);
      const QPoint at(100 + step * 5, 40 + step * 10);
      QTest::mouseMove(grid->viewport(), at);
      const QImage shot = grid->viewport()->grab().toImage();
      const int row = grid->indexAt(at).row() + 1;
      QVERIFY(row > 1);
      QVERIFY2(g.IsLoaded(row), qPrintable(QString::number(row)));
      QVERIFY(!g.Text(dataview::colTimePeriod, row).isEmpty());
      const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1)).intersected(shot.rect());
      QSet<QRgb> colours;
      for (int x = cell.left(); x <= cell.right(); ++x) colours.insert(shot.pixel(x, cell.center().y()));
      QVERIFY2(colours.size() > 1, "a row under the mouse drawn empty");
    }
    QVERIFY(g.LoadedRows() < 2808 / 2);
    // Ctrl+End: the last row current and in view whole, its texts there.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(grid->ActiveRow(), 2808);
    QVERIFY(grid->IsRowVisible(2808, false));
    grid->viewport()->grab();
    QVERIFY(g.IsLoaded(2808));
    QVERIFY(!g.Text(1, 2808).isEmpty());
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid->ActiveRow(), 1);
    QVERIFY(grid->IsRowVisible(1, false));
    QCOMPARE(Sorted(GridRows(w)), Sorted(ExpectedRows()));
  }

  // The statistics page, opened by its label: per indicator, unit and subgroup the count,
  // minimum, maximum, average and sample standard deviation of the values shown, collapsed.
  void statisticsAgreeWithValuesComputedByHand() {
    ShownView view;
    QVERIFY(view.Open("IUS.IndicatorGId IN ('U5MR', 'IMR')"));
    frmData& w = *view.w;
    QTest::mouseClick(DataOptionOf(w, 1), Qt::LeftButton);
    QCOMPARE(w.CurrentDataOption(), 1);
    QVERIFY(!w.StatsOutOfDate());
    const ui::DataGridModel& g = DataStatsOf(w)->Grid();

    // The values per label as the grid lists them: indicator, "   unit", "      subgroup".
    struct Level {
      QString label;
      QVector<double> values;
    };
    QVector<Level> expected;
    sql::Recordset ind =
        cnQuorSel().Query("SELECT DISTINCT Indicator, IndicatorGId FROM _SelIUSNId ORDER BY Indicator");
    for (; !ind.Eof(); ind.MoveNext()) {
      const QString gid = ind.Value(1).toString();
      auto values = [&](const QString& extra) {
        QVector<double> v;
        sql::Recordset rs = cnQuorSel().Query(
            "SELECT D.Datavalue FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = "
            "D.SourceNId WHERE D.Datavalue IS NOT NULL AND IUS.IndicatorGId = ? " +
                extra,
            {gid});
        for (; !rs.Eof(); rs.MoveNext()) v << rs.Value(0).toDouble();
        return v;
      };
      expected.append({ind.Value(0).toString(), values("")});
      sql::Recordset units =
          cnQuorSel().Query("SELECT DISTINCT Unit FROM _SelIUSNId WHERE IndicatorGId = ? ORDER BY Unit", {gid});
      for (; !units.Eof(); units.MoveNext()) {
        const QString unit = units.Value(0).toString();
        expected.append({"   " + unit, values("AND IUS.Unit = '" + unit + "'")});
        sql::Recordset subs = cnQuorSel().Query(
            "SELECT DISTINCT Subpop FROM _SelIUSNId WHERE IndicatorGId = ? AND Unit = ? ORDER BY Subpop", {gid, unit});
        for (; !subs.Eof(); subs.MoveNext())
          expected.append(
              {"      " + subs.Value(0).toString(),
               values("AND IUS.Unit = '" + unit + "' AND IUS.Subpop = '" + subs.Value(0).toString() + "'")});
      }
    }
    // Two groups: 1 + 1 + 3 rows each, one separator between them.
    QCOMPARE(g.MaxRows(), expected.size() + 1);
    int r = 1;
    for (int i = 0; i < expected.size(); ++i, ++r) {
      if (i > 0 && !expected[i].label.startsWith(' ')) {
        QVERIFY(g.Text(4, r).isEmpty());  // the separator
        ++r;
      }
      const Level& e = expected[i];
      QCOMPARE(g.Text(4, r), e.label);
      const int n = e.values.size();
      double sum = 0, min = e.values[0], max = e.values[0];
      for (double v : e.values) sum += v, min = std::min(min, v), max = std::max(max, v);
      const double mean = sum / n;
      double sq = 0;
      for (double v : e.values) sq += (v - mean) * (v - mean);
      const double sd = std::sqrt(sq / (n - 1));
      QCOMPARE(g.Text(5, r).toInt(), n);
      QCOMPARE(g.Text(6, r).toDouble(), min);
      QCOMPARE(g.Text(7, r).toDouble(), max);
      QVERIFY2(std::abs(g.Text(8, r).toDouble() - mean) < 0.0051, qPrintable(g.Text(8, r)));
      QVERIFY2(std::abs(g.Text(9, r).toDouble() - sd) < 0.0051, qPrintable(g.Text(9, r)));
      // Collapsed: only indicator rows (and separators) visible.
      QCOMPARE(g.RowHidden(r), e.label.startsWith(' '));
    }
    // The plus sign in column 1 expands the first group; a second click collapses it.
    QCOMPARE(g.Picture(1, 1), QString("plus"));
    DataStatsOf(w)->cellClicked(1, 1);
    QCOMPARE(g.Picture(1, 1), QString("minus"));
    QVERIFY(!g.RowHidden(2));
    DataStatsOf(w)->cellClicked(1, 1);
    QVERIFY(g.RowHidden(2));
    // A click on a unit row changes nothing.
    DataStatsOf(w)->cellClicked(1, 2);
    QVERIFY(g.RowHidden(2));
  }

  // The statistics summed up from each series' own sums equal the three levels summed up over
  // the values themselves (every series of the sample: several units, subgroups and sources,
  // values missing), over every row, with rows removed, under a most-recent kind of filter and
  // under both; the view's lists are bound, never written into the statement.
  void statisticsSumUpAsTheValuesThemselves_data() {
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("every row") << QString() << QString();
    QTest::newRow("rows removed") << "RowNId % 3 = 0" << QString();
    QTest::newRow("one period") << QString() << "TimePeriodNId = 3";
    QTest::newRow("removed and most recent") << "RowNId % 5 = 0" << "TimePeriodNId <= 4";
  }
  void statisticsSumUpAsTheValuesThemselves() {
    QFETCH(QString, removed);
    QFETCH(QString, kept);
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    auto ids = [](const QString& where) {
      QList<qint64> rows;
      for (const QString& id : DataViewFixture::Rows("SELECT RowNId FROM Data WHERE " + where)) rows << id.toLongLong();
      return rows;
    };
    DataFilter filter;
    QString condition;
    if (!removed.isEmpty()) {
      filter.removedRows = ids(removed);
      condition += " AND D.RowNId NOT IN (SELECT RowNId FROM Data WHERE " + removed + ") ";
    }
    if (!kept.isEmpty()) {
      filter.mostRecentRows = ids(kept);
      condition += " AND D.RowNId IN (SELECT RowNId FROM Data WHERE " + kept + ") ";
    }
    const QString from =
        " FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId "
        "JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId "
        "WHERE IUS.Deleted = 0 " +
        condition;
    auto level = [&from](const QString& heads, const QString& tails, const QString& groups) {
      return " SELECT " + heads +
             ", Count(D.Datavalue), Min(D.Datavalue), Max(D.Datavalue), Format(Avg(D.Datavalue),'#.00'), "
             "Format(StDev(D.Datavalue),'#.00'), " +
             tails + from + " GROUP BY " + groups;
    };
    const QString byValues =
        "SELECT * FROM (" +
        level("IUS.IndicatorGId, IUS.[Indicator], '--' as Unit, '--' as Subpop",
              "'--' as UnitGId, '--' as SubpopGId, 0 AS Lvl", "IUS.IndicatorGId, IUS.[Indicator]") +
        " UNION ALL " +
        level("IUS.IndicatorGId, IUS.[Indicator], IUS.Unit, '--' as Subpop", "IUS.UnitGId, '--', 1 AS Lvl",
              "IUS.IndicatorGId, IUS.[Indicator], IUS.Unit, IUS.UnitGId") +
        " UNION ALL " +
        level("IUS.IndicatorGId, IUS.[Indicator], IUS.Unit, IUS.Subpop", "IUS.UnitGId, IUS.SubpopGId, 2 AS Lvl",
              "IUS.IndicatorGId, IUS.[Indicator], IUS.Unit, IUS.Subpop, IUS.UnitGId, IUS.SubpopGId") +
        ") ORDER BY [Indicator], IndicatorGId, Lvl > 0, Unit, UnitGId, Lvl, Subpop, SubpopGId";
    const QStringList expected = DataViewFixture::Rows(byValues);
    QVariantMap bindings;
    const QString query = StatsQuery(filter, &bindings);
    // The lists are bound: the statement is as long with them as without.
    QVERIFY(query.size() < StatsQuery({}, nullptr).size() + 120);
    sql::Recordset rs = cnQuorSel().Query(query, bindings);
    QVERIFY2(rs.IsOpen(), qPrintable(cnQuorSel().LastError().description));
    QStringList got;
    for (; !rs.Eof(); rs.MoveNext()) {
      QStringList fields;
      for (int i = 0; i < rs.FieldCount(); ++i) fields << rs.Value(i).toString();
      got << fields.join('|');
    }
    QVERIFY(expected.size() > 30);
    QCOMPARE(got, expected);
  }

  // Rows removed from the grid stay out through a heading sort (in the grid and by query), the
  // most-recent filter and the sort page, and the Count command agrees with the grid; Undelete
  // All brings them back.
  void removedRowsStayRemovedThroughEverySortAndFilter() {
    ShownView view;
    QVERIFY(view.Open());
    frmData& w = *view.w;
    const ui::DataGridModel& g = DataGridOf(w)->Grid();
    QSet<QString> removed;
    for (int r = 1; r <= 3; ++r) removed.insert(g.Text(dataview::colRowNID, r));
    ClickRows(DataGridOf(w), 1, 3);
    QTest::keyClick(DataGridOf(w), Qt::Key_Delete);
    QCOMPARE(g.MaxRows(), 2805);
    QCOMPARE(Count(w), QString("2805"));
    auto check = [&](const char* step) {
      QVERIFY2(!GridIds(w).intersects(removed), step);
      QCOMPARE(Count(w), QString::number(g.MaxRows()));
    };
    // Every row shown once: the grid holds them all and sorts in itself, ascending first.
    ScrollThrough(DataGridOf(w));
    ClickHeading(DataGridOf(w), 3);
    QCOMPARE(g.Picture(3, 0), QString("ASC"));
    check("area name");
    QCOMPARE(g.MaxRows(), 2805);
    ClickHeading(DataGridOf(w), 5);  // by query, ascending first as well
    QCOMPARE(g.Picture(5, 0), QString("ASC"));
    check("data value");
    QCOMPARE(g.MaxRows(), 2805);
    // The sort page's order, taken when the View page shows.
    QTest::mouseClick(DataOptionOf(w, 5), Qt::LeftButton);
    SelectedListOf(w, 3)->Items().Clear();
    w.AddIndicatorToSel(AvailableListOf(w, 3)->Items().IndexOf("T.[TimePeriod]"));
    QTest::mouseClick(DataOptionOf(w, 0), Qt::LeftButton);
    check("sort page");
    QCOMPARE(g.MaxRows(), 2805);
    FiltersButtonOf(w)->click();
    check("most recent");
    QVERIFY(g.MaxRows() > 0);
    // Undelete All: the latest rows again, the removed ones among the candidates.
    const int filtered = g.MaxRows();
    w.View_Grid_PopUpMenuOptions(1);
    QVERIFY(w.RemovedDataRows().isEmpty());
    QVERIFY(g.MaxRows() >= filtered);
    QCOMPARE(Count(w), QString::number(g.MaxRows()));
  }

  // Delete takes the rows as they are: rows read and shown (at the top and, after Ctrl+End, at
  // the end) and rows not read yet (the middle) go at once without reading anything more; the
  // rest shows in order, every other row once, and a cell stays selected where they were.
  // Ctrl+A and Delete empty the view for good.
  void deleteTakesTheRowsAsTheyAre() {
    ShownView view;
    QVERIFY(view.Select());
    QSet<QString> all;
    for (const QString& id : DataViewFixture::Rows(
             "SELECT D.RowNId FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = "
             "D.SourceNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId = "
             "D.TimePeriodNId"))
      all.insert(id);
    QCOMPARE(all.size(), 2808);
    QVERIFY(view.Show(ShownView::Wait::Active) && view.w->MakeQryForTheGrid());
    frmData& w = *view.w;
    DataGridOf(w)->viewport()->grab();
    DataGridOf(w)->setFocus();
    QTest::keyClick(DataGridOf(w), Qt::Key_End, Qt::ControlModifier);
    DataGridOf(w)->viewport()->grab();
    const ui::DataGridModel& g = DataGridOf(w)->Grid();
    QCOMPARE(g.MaxRows(), 2808);
    QVERIFY(g.IsLoaded(10) && g.IsLoaded(2800));
    QVERIFY(!g.IsLoaded(100));
    QStringList loadedIds;
    for (int r : {10, 11, 12, 2800}) loadedIds << g.Text(dataview::colRowNID, r);
    const QSet<QString> loaded(loadedIds.begin(), loadedIds.end());
    QItemSelection rows;
    for (auto [top, bottom] : {std::pair{10, 12}, std::pair{100, 102}, std::pair{2800, 2800}})
      rows.select(DataGridOf(w)->model()->index(top - 1, 0), DataGridOf(w)->model()->index(bottom - 1, 11));
    DataGridOf(w)->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    DataGridOf(w)->setCurrentIndex(DataGridOf(w)->model()->index(2799, 1));
    DataGridOf(w)->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    const int loadedBefore = g.LoadedRows();
    QTest::keyClick(DataGridOf(w), Qt::Key_Delete);
    QCOMPARE(g.LoadedRows(), loadedBefore - 4);  // nothing more read
    QVERIFY(!g.IsLoaded(97));
    QCOMPARE(g.MaxRows(), 2808 - 7);
    const QStringList removedList = w.RemovedDataRows().split(',');
    const QSet<QString> removed(removedList.begin(), removedList.end());
    QCOMPARE(removed.size(), 7);
    QVERIFY(removed.contains(loaded));
    QVERIFY(removed.intersects(all) && (removed - all).isEmpty());
    // Top to bottom, as they stood.
    QCOMPARE(removedList.mid(0, 3), loadedIds.mid(0, 3));
    QCOMPARE(removedList.last(), loadedIds.last());
    QCOMPARE(Count(w), QString("2801"));
    // One cell selected, where the last removed row stood.
    QCOMPARE(DataGridOf(w)->ActiveRow(), 2794);
    QCOMPARE(DataGridOf(w)->ActiveCol(), 2);
    QCOMPARE(DataGridOf(w)->selectionModel()->selectedIndexes().size(), 1);
    QTest::keyClick(DataGridOf(w), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(g.MaxRows(), 2801);
    const QSet<QString> shown = GridIds(w);
    QCOMPARE(shown.size(), 2801);
    QVERIFY(!shown.intersects(removed));
    QCOMPARE(shown + removed, all);
    for (int r = 1; r <= g.MaxRows(); ++r) QVERIFY2(!g.Text(1, r).isEmpty(), qPrintable(QString::number(r)));

    // Everything, with only the first screen read.
    QVERIFY(w.MakeQryForTheGrid());
    DataGridOf(w)->viewport()->grab();
    DataGridOf(w)->setFocus();
    QTest::keyClick(DataGridOf(w), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(DataGridOf(w), Qt::Key_Delete);
    QCOMPARE(w.RemovedDataRows().split(',').size(), 2808);
    QCOMPARE(g.MaxRows(), 0);
    QCOMPARE(Count(w), QString("0"));
  }

  // Delete of rows not read yet reads their identifiers on the worker: the window's thread goes
  // on and the rows stay in the grid, in their places, until the identifiers are there; then
  // they go as any Delete. Esc meanwhile stops the read and removes nothing: the view, the
  // removed rows and the selection database are as before.
  void deleteOfRowsNotReadRunsBesideTheWindow_data() {
    QTest::addColumn<bool>("stop");
    QTest::newRow("let run") << false;
    QTest::newRow("Esc") << true;
  }
  void deleteOfRowsNotReadRunsBesideTheWindow() {
    QFETCH(bool, stop);
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Active));
    frmData& w = *view.w;
    DataGridOf(w)->viewport()->grab();
    DataGridOf(w)->setFocus();
    const ui::DataGridModel& g = DataGridOf(w)->Grid();
    QCOMPARE(g.MaxRows(), 2808);
    QVERIFY(g.IsLoaded(10) && !g.IsLoaded(100) && !g.IsLoaded(2000));
    QStringList before;
    for (int r = 1; r <= 60; ++r) before << g.Text(dataview::colRowNID, r);
    const auto selection = [] {
      return DataViewFixture::Rows("SELECT IUSNId || '|' || SourceNId || '|' || Deleted FROM _SelIUSNId ORDER BY 1") +
             DataViewFixture::Rows("SELECT AreaNId FROM _SelArea ORDER BY 1") +
             DataViewFixture::Rows("SELECT TimePeriodNId FROM _SelTimePeriod ORDER BY 1");
    };
    const QStringList selected = selection();
    QItemSelection rows;
    for (auto [top, bottom] : {std::pair{10, 12}, std::pair{100, 102}, std::pair{2000, 2000}})
      rows.select(DataGridOf(w)->model()->index(top - 1, 0), DataGridOf(w)->model()->index(bottom - 1, 11));
    DataGridOf(w)->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    // The worker's statements wait at their first step until let go (or, should the window's
    // own thread run one, for a while at most, so that the test fails instead of hanging).
    QuorSelReads().Finish();
    sql::Connection* reads = QuorSelReads().ConnectionWhileIdle();
    QVERIFY(reads);
    std::atomic<bool> go{false};
    sqlite3_progress_handler(
        reads->Handle(), 1,
        [](void* gate) {
          auto* open = static_cast<std::atomic<bool>*>(gate);
          for (int waited = 0; !open->load() && waited < 5000; ++waited) QThread::msleep(1);
          open->store(true);
          return 0;
        },
        &go);
    sql::ReadWorker::SetRunInline(false);
    const auto restore = qScopeGuard([&go, reads] {
      go.store(true);
      QuorSelReads().Finish();
      sqlite3_progress_handler(reads->Handle(), 0, nullptr, nullptr);
      sql::ReadWorker::SetRunInline(true);
    });
    QTest::keyClick(DataGridOf(w), Qt::Key_Delete);
    QVERIFY(w.Working());
    QCOMPARE(g.MaxRows(), 2808);
    QVERIFY(w.RemovedDataRows().isEmpty());
    QVERIFY(!CalculateListOf(w)->isEnabled());
    // Another Delete waits for the first.
    QTest::keyClick(DataGridOf(w), Qt::Key_Delete);
    QCOMPARE(g.MaxRows(), 2808);
    if (stop) QTest::keyClick(DataGridOf(w), Qt::Key_Escape);
    go.store(true);
    while (w.Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QVERIFY(CalculateListOf(w)->isEnabled());
    if (stop) {
      QCOMPARE(g.MaxRows(), 2808);
      QVERIFY(w.RemovedDataRows().isEmpty());
      QStringList after;
      for (int r = 1; r <= 60; ++r) after << g.Text(dataview::colRowNID, r);
      QCOMPARE(after, before);
      QCOMPARE(Count(w), QString("2808"));
    } else {
      QCOMPARE(g.MaxRows(), 2808 - 7);
      const QStringList removedList = w.RemovedDataRows().split(',');
      QCOMPARE(QSet<QString>(removedList.begin(), removedList.end()).size(), 7);
      QCOMPARE(removedList.mid(0, 3), before.mid(9, 3));
      QCOMPARE(Count(w), QString("2801"));
    }
    QCOMPARE(selection(), selected);
  }

  // Long work shows the wait window while it runs and closes it after: the sort by a heading
  // that queries again, and the statistics. (The wait shows after half a second; here from the
  // first moment, the sample being small.) The statistics draw their outline signs and give
  // the names the width the figures leave.
  void longWorkShowsTheWaitWindow() {
    ShownView view;
    QVERIFY(view.Select());
    WaitProgram wait;
    QVERIFY(view.Show(ShownView::Wait::None, QSize(1200, 600)) && view.w->MakeQryForTheGrid());
    frmData& w = *view.w;
    ui::WorkNotice::SetAfterMs(0);
    const int shown = ui::WorkNotice::TimesShown();
    ClickHeading(DataGridOf(w), 5);  // by query
    QCOMPARE(ui::WorkNotice::TimesShown(), shown + 1);
    QVERIFY(!WaitProgram::Running());
    QTest::mouseClick(DataOptionOf(w, 1), Qt::LeftButton);
    QCOMPARE(ui::WorkNotice::TimesShown(), shown + 2);
    QVERIFY(!WaitProgram::Running());
    ui::WorkNotice::SetAfterMs(500);

    ui::DataGridView* stats = DataStatsOf(w);
    QVERIFY(stats->Grid().MaxRows() > 2);
    QCOMPARE(stats->Grid().Picture(1, 1), QString("plus"));
    // The sign is drawn: the first cell of the first row is not all one colour.
    const QImage shot = stats->viewport()->grab().toImage();
    const QRect sign = stats->visualRect(stats->model()->index(0, 0));
    QVERIFY(sign.width() >= 11 + 4);
    QSet<QRgb> colours;
    for (int x = sign.left(); x <= sign.right(); ++x)
      for (int y = sign.top(); y <= sign.bottom(); ++y) colours.insert(shot.pixel(x, y));
    QVERIFY2(colours.size() > 1, "no outline sign drawn");
    // The names end where the grid does, the figures fit.
    int right = 0;
    for (int c = 0; c < 9; ++c)
      if (!stats->isColumnHidden(c)) right += stats->columnWidth(c);
    QCOMPARE(right, stats->viewport()->width());
    QFont bold = stats->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (int r = 1; r <= stats->Grid().MaxRows(); ++r)
      if (!stats->Grid().RowHidden(r))
        QVERIFY2(stats->columnWidth(3) > fm.horizontalAdvance(stats->Grid().Text(4, r)) + 4,
                 qPrintable(stats->Grid().Text(4, r)));
  }

  // The statistics' figures are written in the settings' default font in every language (at its
  // own size outside English when the settings ask for it), in columns of set widths that do
  // not follow what they hold where the window has room: the count narrower than the four
  // others, which are alike.
  void statisticsFiguresTakeTheDefaultFontAndSetWidths_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("ownSize");
    QTest::newRow("English") << true << true;
    QTest::newRow("French, own size") << false << true;
    QTest::newRow("French, interface size") << false << false;
  }
  void statisticsFiguresTakeTheDefaultFontAndSetWidths() {
    QFETCH(bool, english);
    QFETCH(bool, ownSize);
    QList<int> firstWidths;
    for (const char* indicators : {"'U5MR', 'IMR'", "'-POP', 'GDPPC', 'CO2'"}) {
      ShownView view;
      SettingsRef().sDefaultFont = "Quorvel Figures";
      SettingsRef().iDefaultFontSize = 17;
      SettingsRef().bUseDefaultFontSize = ownSize;
      App().sLanguageCode = english ? SettingsRef().sEnglishColumn : QString("Français [fr]");
      // A window with room for the names beside the figures at their set widths.
      QVERIFY(view.Select(QString("IUS.IndicatorGId IN (%1)").arg(indicators)) &&
              view.Show(ShownView::Wait::None, QSize(1700, 600)) && view.w->MakeQryForTheGrid());
      frmData& w = *view.w;
      QTest::mouseClick(DataOptionOf(w, 1), Qt::LeftButton);
      ui::DataGridView* stats = DataStatsOf(w);
      QVERIFY(stats->Grid().MaxRows() > 2);
      const QFont grid = stats->font();
      const bool larger = ownSize && !english;
      for (int c = 4; c < 9; ++c)
        for (int r = 0; r < stats->model()->rowCount(); ++r) {
          const QFont shown = stats->model()->index(r, c).data(Qt::FontRole).value<QFont>();
          QCOMPARE(shown.family(), QString("Quorvel Figures"));
          QCOMPARE(shown.pointSizeF(), larger ? 17.0 : grid.pointSizeF());
        }
      // The names are not figures: they keep the interface font.
      QVERIFY(stats->model()->index(0, 3).data(Qt::FontRole).value<QFont>().family() != "Quorvel Figures");
      QList<int> widths;
      for (int c = 4; c < 9; ++c) widths << stats->columnWidth(c);
      QVERIFY2(widths[0] < widths[1], qPrintable(QString("%1 %2").arg(widths[0]).arg(widths[1])));
      for (int c = 2; c < 5; ++c) QCOMPARE(widths[c], widths[1]);
      if (firstWidths.isEmpty())
        firstWidths = widths;
      else
        QCOMPARE(widths, firstWidths);
    }
  }

  // The statistics' count heading names the count in the word the map legend and the table's
  // colour classes use, not the menus' command that counts ("Compter").
  void theStatisticsCountHeadingIsANoun_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("heading");
    QTest::newRow("English") << "English [en]" << "Count";
    QTest::newRow("French") << "French [fr]" << "Effectif";
  }
  void theStatisticsCountHeadingIsANoun() {
    QFETCH(QString, language);
    QFETCH(QString, heading);
    ShownView view;
    QVERIFY(view.Select());
    UseTextLanguage(language);
    QVERIFY(view.Show() && view.w->MakeQryForTheGrid());
    QTest::mouseClick(DataOptionOf(*view.w, 1), Qt::LeftButton);
    const ui::DataGridView* stats = DataStatsOf(*view.w);
    QCOMPARE(stats->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), heading);
  }

  // A long read of the data view (the opening of the result, a sort by a heading, the
  // most-recent filter, the statistics, Undelete All, the exports of the whole view as a text
  // file, a web page and a workbook) runs beside the window: the
  // window's thread turns its event loop all the while and the commands that would change the
  // rows are disabled; Esc stops the read, whose statement is interrupted (it read a part of the
  // rows only), and leaves the view, the selection database and the target folder as they were.
  void aLongReadRunsBesideTheWindowAndEscStopsIt_data() {
    QTest::addColumn<QString>("work");
    for (const char* work :
         {"open", "sort", "recent", "statistics", "undelete", "text", "web page", "workbook", "workbook saving"})
      QTest::newRow(work) << work;
  }
  void aLongReadRunsBesideTheWindowAndEscStopsIt() {
    QFETCH(QString, work);
    ShownView view;
    QVERIFY(view.Select());
    // An export reads the result once made: many rows make it long (its reading is stopped
    // between its chunks); every other read is made long by its statement. A workbook stopped
    // while its file is saved is held there until the stop is asked.
    const bool saving = work == "workbook saving";
    const bool exporting = work == "text" || work == "web page" || work == "workbook" || saving;
    QVERIFY(view.Show(ShownView::Wait::Exposed));
    frmData& w = *view.w;
    if (exporting) {
      QVERIFY(w.MakeQryForTheGrid());  // the worker's connection made
      if (!saving) QVERIFY(MultiplyTheDataRows(100));
    }
    if (work != "open") QVERIFY(w.MakeQryForTheGrid());
    if (work == "undelete") {
      DataGridOf(w)->SetBlockSelection(1, 2, 1, 4);
      w.View_Grid_PopUpMenuOptions(0);
      QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 2805);
    }
    sql::Connection* reads = QuorSelReads().ConnectionWhileIdle();
    QVERIFY(reads);
    QCOMPARE(CountSlowReads(reads->Handle()), SQLITE_OK);
    if (!exporting) {
      QVERIFY(reads->Execute("CREATE TEMP VIEW Data AS SELECT * FROM " +
                             reads->Scalar("SELECT schema FROM pragma_table_list WHERE name = 'Data'").toString() +
                             ".Data WHERE SlowRead() = 0"));
    }
    const auto shown = [&w] {
      QStringList rows;
      const ui::DataGridModel& g = DataGridOf(w)->Grid();
      rows << QString::number(g.MaxRows()) << QString::number(DataStatsOf(w)->Grid().MaxRows());
      for (int c = 1; c <= 8; ++c) rows << g.Picture(c, 0);
      for (int r = 1; r <= qMin(g.MaxRows(), 60); ++r) rows << g.Text(dataview::colRowNID, r);
      rows << w.RemovedDataRows() << (FiltersCheckOf(w)->isChecked() ? "filtered" : "all");
      return rows;
    };
    const QStringList before = shown();
    const QStringList selection =
        DataViewFixture::Rows("SELECT IUSNId || '|' || SourceNId || '|' || Deleted FROM _SelIUSNId ORDER BY 1") +
        DataViewFixture::Rows("SELECT AreaNId FROM _SelArea ORDER BY 1") +
        DataViewFixture::Rows("SELECT TimePeriodNId FROM _SelTimePeriod ORDER BY 1");
    QTemporaryDir target;
    // Read through the worker from here on, every row of Data slow to read.
    sql::ReadWorker::SetRunInline(false);
    const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    gSlowReads = 0;
    if (work == "open") QVERIFY(w.MakeQryForTheGrid());
    if (work == "sort") ClickHeading(DataGridOf(w), 5);
    if (work == "recent") QTest::mouseClick(FiltersButtonOf(w), Qt::LeftButton);
    if (work == "statistics") QTest::mouseClick(DataOptionOf(w, 1), Qt::LeftButton);
    if (work == "undelete") w.View_Grid_PopUpMenuOptions(1);
    if (work == "text") QVERIFY(w.PrintDataViewInTEXT(target.filePath("view.txt")));
    if (work == "web page") QVERIFY(w.PrintDataViewInHTML(target.filePath("view.htm")));
    std::atomic<bool> atSaving{false};
    std::atomic<bool> stopAsked{false};
    if (saving) {
      sheet::XlsxStream::SetFinishingHold([&](bool assembled) {
        if (assembled) return;
        atSaving.store(true);
        while (!stopAsked.load()) QThread::msleep(2);
      });
    }
    const auto unhold = qScopeGuard([&stopAsked] {
      stopAsked.store(true);
      sheet::XlsxStream::SetFinishingHold({});
    });
    if (work == "workbook" || saving) QVERIFY(w.PrintDataViewInExcel(target.filePath("view.xlsx")));
    QVERIFY(w.Working());
    QVERIFY(!CalculateListOf(w)->isEnabled());
    QVERIFY(!SelectedListOf(w, 3)->isEnabled());
    // The window's timers run while the rows are read.
    int turns = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
    tick.start(0);
    const auto underWay = [&] {
      if (saving) return atSaving.load();
      return exporting ? QuorSelReads().Percent() >= 1 : gSlowReads >= 40;
    };
    while (!underWay() || turns < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QVERIFY(w.Working());
    QTest::keyClick(DataGridOf(w), Qt::Key_Escape);
    stopAsked.store(true);
    // An export stops at the chunk it was reading: it goes no further through the result.
    int readAfterStop = QuorSelReads().Percent();
    while (w.Working()) {
      readAfterStop = qMax(readAfterStop, QuorSelReads().Percent());
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (exporting && !saving) QVERIFY2(readAfterStop < 50, qPrintable(QString::number(readAfterStop)));
    tick.stop();
    // The rows compared as read at once (the grid's rows in view are read as it is drawn).
    QuorSelReads().Finish();
    sql::ReadWorker::SetRunInline(true);
    // Interrupted: the statement did not read every row (the sample has 2,808).
    if (!exporting) QVERIFY2(gSlowReads < 2808, qPrintable(QString::number(gSlowReads)));
    QCOMPARE(shown(), before);
    QCOMPARE(DataViewFixture::Rows("SELECT IUSNId || '|' || SourceNId || '|' || Deleted FROM _SelIUSNId ORDER BY 1") +
                 DataViewFixture::Rows("SELECT AreaNId FROM _SelArea ORDER BY 1") +
                 DataViewFixture::Rows("SELECT TimePeriodNId FROM _SelTimePeriod ORDER BY 1"),
             selection);
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(CalculateListOf(w)->isEnabled());
    // The same command, not stopped, runs whole.
    QVERIFY(exporting || reads->Execute("DROP VIEW temp.Data"));
    if (work == "sort") {
      ClickHeading(DataGridOf(w), 5);
      QCOMPARE(DataGridOf(w)->Grid().Picture(5, 0), QString("ASC"));
      QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 2808);
    }
  }

  // The wait window's stop button reaches the running read: the notice asks the wait window for
  // the button over the window's socket, with its caption, and the button's answer stops the
  // sort, whose statement is interrupted, leaving the view as it was; the wait window goes with
  // the read.
  void theWaitWindowsButtonStopsALongRead() {
    QTemporaryDir runtime;
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const auto restoreRuntime = qScopeGuard([hadRuntime, runtimeBefore] {
      if (hadRuntime)
        qputenv("XDG_RUNTIME_DIR", runtimeBefore);
      else
        qunsetenv("XDG_RUNTIME_DIR");
    });
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Active));
    frmData& w = *view.w;
    WaitProgram wait;
    // The wait window's end of its socket.
    QLocalServer waitWindow;
    QVERIFY(waitWindow.listen(instance::SocketPath("Progress")));
    const ui::DataGridModel& g = DataGridOf(w)->Grid();
    QStringList before;
    for (int r = 1; r <= 60; ++r) before << g.Text(dataview::colRowNID, r);
    sql::Connection* reads = QuorSelReads().ConnectionWhileIdle();
    QVERIFY(reads);
    QCOMPARE(CountSlowReads(reads->Handle()), SQLITE_OK);
    QVERIFY(reads->Execute("CREATE TEMP VIEW Data AS SELECT * FROM " +
                           reads->Scalar("SELECT schema FROM pragma_table_list WHERE name = 'Data'").toString() +
                           ".Data WHERE SlowRead() = 0"));
    sql::ReadWorker::SetRunInline(false);
    const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    ui::WorkNotice::SetAfterMs(0);
    const auto after = qScopeGuard([] { ui::WorkNotice::SetAfterMs(500); });
    gSlowReads = 0;
    ClickHeading(DataGridOf(w), 5);
    QVERIFY(w.Working());
    QTRY_VERIFY_WITH_TIMEOUT(waitWindow.hasPendingConnections(), 20000);
    QLocalSocket* link = waitWindow.nextPendingConnection();
    QTRY_VERIFY_WITH_TIMEOUT(link->canReadLine(), 20000);
    QCOMPARE(link->readLine(), QByteArray("cancellable &Cancel\n"));
    QVERIFY(w.Working());
    link->write("cancel\n");
    link->flush();
    while (w.Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QuorSelReads().Finish();
    QVERIFY2(gSlowReads < 2808, qPrintable(QString::number(gSlowReads)));
    QStringList now;
    for (int r = 1; r <= 60; ++r) now << g.Text(dataview::colRowNID, r);
    QCOMPARE(now, before);
    QCOMPARE(g.Picture(5, 0), QString());
    QCOMPARE(g.MaxRows(), 2808);
    QVERIFY(!WaitProgram::Running());
    QVERIFY(reads->Execute("DROP VIEW temp.Data"));
  }

  // The view shut down (as the main window closes) while the worker still reads rows for its
  // grid: the read goes on over its result to its end, and the result goes with the read.
  void theViewShutWhileItsRowsAreReadKeepsTheirResult() {
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Active));
    frmData& w = *view.w;
    // The connection the grid's rows are read on (the page connection; idle, so this thread's).
    sql::Connection* reads = QuorSelReads().PageHandle().Get();
    QVERIFY(reads);
    // There a look-up of the selection's texts waits at the gate.
    QCOMPARE(AddGate(reads->Handle()), SQLITE_OK);
    QStringList held;
    for (const char* table : {"_SelArea", "_SelIUSNId", "_SelTimePeriod"}) {
      const QString schema =
          reads->Scalar(QStringLiteral("SELECT schema FROM pragma_table_list WHERE name = '%1'").arg(table)).toString();
      QVERIFY(!schema.isEmpty() && schema != "temp");
      QVERIFY(reads->Execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%1 WHERE Gate() = 0").arg(table, schema)));
      held << table;
    }
    sql::ReadWorker::SetRunInline(false);
    const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    gGate.Close();
    const auto open = qScopeGuard([] { gGate.Open(); });
    ui::DataGridView* grid = DataGridOf(w);
    QVERIFY(!grid->Grid().IsLoaded(1400));
    grid->scrollTo(grid->model()->index(1399, 0), QAbstractItemView::PositionAtTop);
    grid->viewport()->grab();
    QTRY_VERIFY_WITH_TIMEOUT(gGate.Waiting(), 20000);
    w.ShutDown();
    gGate.Open();
    QuorSelReads().Finish();
    for (const QString& table : held) QVERIFY(reads->Execute("DROP VIEW temp." + table));
  }

  // The result a new one replaces is freed on the worker, beside the window: freeing the table
  // of a result of a million rows takes long enough to stop the window's painting.
  void theReplacedResultIsFreedBesideTheWindow() {
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Active));
    frmData& w = *view.w;
    sql::Connection* reads = QuorSelReads().ConnectionWhileIdle();
    QVERIFY(reads);
    // Every table the worker's connection drops, by the thread that drops it.
    static std::atomic<int> onWindow{0}, beside{0};
    static QThread* windowThread = nullptr;
    onWindow = 0;
    beside = 0;
    windowThread = QThread::currentThread();
    sqlite3_trace_v2(
        reads->Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void*, void*, void* text) -> int {
          const QByteArray sql(static_cast<const char*>(text));
          if (sql.startsWith("DROP TABLE IF EXISTS ") && sql.contains("qv_window_"))
            ++(QThread::currentThread() == windowThread ? onWindow : beside);
          return 0;
        },
        nullptr);
    const auto untrace = qScopeGuard([reads] { sqlite3_trace_v2(reads->Handle(), 0, nullptr, nullptr); });
    sql::ReadWorker::SetRunInline(false);
    const auto inline_ = qScopeGuard([] { sql::ReadWorker::SetRunInline(true); });
    ClickHeading(DataGridOf(w), 5);
    QVERIFY(w.Working());
    while (w.Working()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QuorSelReads().Finish();
    QCOMPARE(DataGridOf(w)->Grid().Picture(5, 0), QString("ASC"));
    QCOMPARE(onWindow.load(), 0);
    QCOMPARE(beside.load(), 1);
  }

  // A sort by the Data Value heading holds the rows exactly in the order the engine's plain
  // ORDER BY of the values gives them, ties included.
  void aSortByValueOrdersAsTheEngineDoes() {
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Active));
    frmData& w = *view.w;
    QVERIFY(MultiplyTheDataRows(60));
    ClickHeading(DataGridOf(w), 5);
    const ui::DataGridModel& g = DataGridOf(w)->Grid();
    QCOMPARE(g.MaxRows(), 2808 * 60);
    QCOMPARE(g.Picture(5, 0), QString("ASC"));
    // The result as it landed in the window's table (on the worker's connection), against the
    // plain ORDER BY.
    sql::Connection* reads = QuorSelReads().ConnectionWhileIdle();
    QVERIFY(reads);
    const QString table =
        reads->Scalar("SELECT schema || '.' || name FROM pragma_table_list WHERE type = 'table' AND name LIKE 'qv_window_%'")
            .toString();
    QVERIFY(!table.isEmpty());
    QStringList shown;
    for (sql::Recordset rs = reads->Query("SELECT RowNId FROM " + table + " ORDER BY rowid"); rs.IsOpen() && !rs.Eof();
         rs.MoveNext())
      shown << rs.Value(0).toString();
    QStringList plain;
    for (sql::Recordset rs = reads->Query(frmData::MakeQryWithoutDeleted().sql + " ORDER BY D.DataValue Asc");
         rs.IsOpen() && !rs.Eof(); rs.MoveNext())
      plain << rs.Value(6).toString();
    QCOMPARE(shown.size(), plain.size());
    QVERIFY(shown == plain);
    QCOMPARE(g.Text(dataview::colRowNID, 1), plain.first());
  }

  // A result larger than the grid takes at once: the screen shows its first rows in the
  // starting order, as plain SQL orders them, and stays what the grid draws while the other rows
  // reach the grid in the turns after.
  void aLargeResultsFirstScreenIsItsFirstRows() {
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Exposed));
    frmData& w = *view.w;
    QVERIFY(MultiplyTheDataRows(30));
    QVERIFY(w.MakeQryForTheGrid());
    ui::DataGridView* grid = DataGridOf(w);
    const ui::DataGridModel& g = grid->Grid();
    QHeaderView* numbers = grid->verticalHeader();
    QCOMPARE(g.MaxRows(), 2808 * 30);
    QCOMPARE(numbers->count(), ui::DataGridModel::kRowsShownFirst);
    for (int turns = 0; numbers->count() < g.MaxRows() && turns < 100; ++turns) QCoreApplication::processEvents();
    QCOMPARE(numbers->count(), g.MaxRows());
    QCoreApplication::processEvents();

    QWidget* cells = grid->viewport();
    const QRect onScreen(cells->mapToGlobal(QPoint(0, 0)), cells->size());
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    QVERIFY(screen == cells->grab().toImage().convertToFormat(QImage::Format_RGB32));
    const int rowsOnScreen = grid->rowAt(cells->height() - 1) + 1;
    QVERIFY(rowsOnScreen > 10);
    QStringList shown;
    for (int r = 1; r <= rowsOnScreen; ++r)
      shown << g.Text(dataview::colAreaID, r) + "|" + g.Text(dataview::colTimePeriod, r);
    QCOMPARE(shown, DataViewFixture::Rows(QString("SELECT A.AreaID, T.TimePeriod FROM Data D JOIN _SelIUSNId IUS ON "
                                                  "IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId JOIN _SelArea "
                                                  "A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON T.TimePeriodNId "
                                                  "= D.TimePeriodNId ORDER BY A.AreaID, T.TimePeriod LIMIT %1")
                                              .arg(rowsOnScreen)));
  }

  // The row-number column has its width from the first screen on: it never widens as the user
  // goes down the rows, and the last row's number fits it.
  void theRowNumbersKeepTheirWidthDownTheRows() {
    ShownView view;
    QVERIFY(view.Open());
    frmData& w = *view.w;
    QCoreApplication::processEvents();
    QHeaderView* numbers = DataGridOf(w)->verticalHeader();
    const int first = numbers->width();
    DataGridOf(w)->scrollToBottom();
    QCoreApplication::processEvents();
    QCOMPARE(numbers->width(), first);
    QVERIFY2(first > numbers->fontMetrics().horizontalAdvance("2808"), qPrintable(QString::number(first)));
  }

  // A grid query or a statistics query that fails tells the user what failed; it is no
  // selection without data.
  void failingQueriesSayWhatFailed() {
    {
      DataViewFixture f;
      QVERIFY(f.ok());
      QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
      QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelArea RENAME COLUMN AreaID TO AreaCode"));
      frmData w;
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      QVERIFY(!w.MakeQryForTheGrid());
      QCOMPARE(answers.Shown().size(), 1);
      QVERIFY2(answers.Shown()[0].text.startsWith(GetString("DATA QUERY FAILED") + "\n"),
               qPrintable(answers.Shown()[0].text));
      QVERIFY(answers.Shown()[0].text.contains("AreaID"));
      QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 0);
    }
    {
      ShownView view;
      QVERIFY(view.Open());
      frmData& w = *view.w;
      QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelIUSNId RENAME COLUMN SubpopGId TO SubgroupGId"));
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      QTest::mouseClick(DataOptionOf(w, 1), Qt::LeftButton);
      QCOMPARE(answers.Shown().size(), 1);
      QVERIFY2(answers.Shown()[0].text.startsWith(GetString("DATA STATS FAILED") + "\n"),
               qPrintable(answers.Shown()[0].text));
    }
  }

  // A failure of the view's work takes the one failure route: its box is shown once, and the
  // error is recorded with its message key under the procedure that met it and logged.
  void aFailureIsShownRecordedAndLogged_data() {
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("key");
    QTest::newRow("query") << "query" << "StartPaging" << "DATA QUERY FAILED";
    QTest::newRow("statistics") << "statistics" << "DrawStats" << "DATA STATS FAILED";
    QTest::newRow("text export") << "export" << "PrintDataViewInTEXT" << "DATA EXPORT FAILED";
    QTest::newRow("damaged database") << "damaged" << "StartPaging" << "DATABASE DAMAGED";
  }
  void aFailureIsShownRecordedAndLogged() {
    QFETCH(QString, work);
    QFETCH(QString, procedure);
    QFETCH(QString, key);
    ShownView view;
    QVERIFY(view.Select() && view.Show());
    frmData& w = *view.w;
    QTemporaryDir dir;
    if (work != "query" && work != "damaged") QVERIFY(w.MakeQryForTheGrid());
    if (work == "query") QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelArea RENAME COLUMN AreaID TO AreaCode"));
    if (work == "statistics")
      QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelIUSNId RENAME COLUMN SubpopGId TO SubgroupGId"));
    if (work == "damaged") QVERIFY(qv::test::DamageTables(view.f.fx.app.path("Sample.mdb"), {"Data"}));
    // The target's name is taken by a folder: the written file cannot take its place.
    const QString target = dir.filePath("view.txt");
    if (work == "export") QVERIFY(QDir().mkpath(target));
    ClearLastError();
    const test::FailureLog failures;
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    if (work == "query" || work == "damaged") QVERIFY(!w.MakeQryForTheGrid());
    if (work == "statistics") QTest::mouseClick(DataOptionOf(w, 1), Qt::LeftButton);
    if (work == "export") QVERIFY(!w.PrintDataViewInTEXT(target));
    QCOMPARE(answers.Shown().size(), 1);
    if (key == "DATABASE DAMAGED")
      QCOMPARE(answers.ShownKeys(), QStringList{key});
    else
      QVERIFY2(answers.Shown()[0].text.startsWith(GetString(key) + "\n"), qPrintable(answers.Shown()[0].text));
    const QString fault = failures.RecordedOnce(procedure, key);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
  }

  // A damaged database is told as such, in words, by the grid's query and by the statistics;
  // the engine's own text never reaches the box.
  void aDamagedDatabaseIsToldInWords() {
    {
      DataViewFixture f;
      QVERIFY(f.ok());
      QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
      QVERIFY(qv::test::DamageTables(f.fx.app.path("Sample.mdb"), {"Data"}));
      frmData w;
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      QVERIFY(!w.MakeQryForTheGrid());
      QCOMPARE(answers.ShownKeys(), QStringList{"DATABASE DAMAGED"});
      QCOMPARE(DataGridOf(w)->Grid().MaxRows(), 0);
    }
    {
      ShownView view;
      QVERIFY(view.Open());
      frmData& w = *view.w;
      QVERIFY(qv::test::DamageTables(view.f.fx.app.path("Sample.mdb"), {"Data"}));
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      QTest::mouseClick(DataOptionOf(w, 1), Qt::LeftButton);
      QCOMPARE(answers.ShownKeys(), QStringList{"DATABASE DAMAGED"});
    }
  }

  // Rows whose reading takes long bring up the wait window while they are read, and it goes
  // as soon as they are there. (It shows after half a second; here from the first moment.)
  void aSlowReadOfRowsShowsTheWaitWindow() {
    ShownView view;
    QVERIFY(view.Select());
    // Many selected series without data ahead of the others, and no index: each series of a
    // row is looked up past them all.
    sql::Connection& cn = cnQuorSel();
    const QString columns = "IUSNId, IndicatorGId, Indicator, UnitGId, Unit, SubpopGId, Subpop, SourceNId, Source";
    QVERIFY(cn.Execute("DROP INDEX _SelIUSNId_Pair"));
    QVERIFY(cn.Execute("CREATE TEMP TABLE Kept AS SELECT " + columns + " FROM _SelIUSNId") &&
            cn.Execute("DELETE FROM _SelIUSNId"));
    QVERIFY(
        cn.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                   "INSERT INTO _SelIUSNId (IUSNId, SourceNId) SELECT 100000 + i, 1 FROM n"));
    QVERIFY(cn.Execute("INSERT INTO _SelIUSNId (" + columns + ") SELECT " + columns + " FROM Kept"));
    WaitProgram wait;
    QVERIFY(view.Show() && view.w->MakeQryForTheGrid());
    frmData& w = *view.w;
    DataGridOf(w)->viewport()->grab();
    ui::WorkNotice::SetAfterMs(0);
    const int shown = ui::WorkNotice::TimesShown();
    QVERIFY(!DataGridOf(w)->Grid().IsLoaded(1400));
    DataGridOf(w)->scrollTo(DataGridOf(w)->model()->index(1399, 0), QAbstractItemView::PositionAtTop);
    DataGridOf(w)->viewport()->grab();
    ui::WorkNotice::SetAfterMs(500);
    QVERIFY(ui::WorkNotice::TimesShown() > shown);
    QVERIFY(!WaitProgram::Running());
    QVERIFY(DataGridOf(w)->Grid().IsLoaded(1400));
    QVERIFY(!DataGridOf(w)->Grid().Text(1, 1400).isEmpty());
  }

  // The grid as set up: every second row tinted without grid lines, the texts aligned right in
  // a right-to-left language, codes and values in the default font outside English, the widths
  // of its columns; the strip: a label under the pointer lit and back to normal when it leaves,
  // the most-recent box with its caption; the presentation captions in their colour; a list
  // page with nothing selected kept while the grid has rows.
  void theGridAndPagesLookAsSetUp() {
    ShownView view;
    QVERIFY(view.f.ok());
    AppState& a = App();
    PrefsRef().bViewGridLines = false;
    PrefsRef().bRightToLeft = true;
    a.sLanguageCode = "Français [fr]";
    SettingsRef().sEnglishColumn = "English [en]";
    SettingsRef().sDefaultFont = "Courier New";
    SettingsRef().vAppMouseMoveBackColor = QStringList{"1", "2", "3"};
    SettingsRef().vLabelMiddleColor = QStringList{"255", "0", "0"};
    QVERIFY(view.Select());
    QVERIFY(view.Show(ShownView::Wait::None, QSize(1100, 600)) && view.w->MakeQryForTheGrid());
    frmData& w = *view.w;
    ui::DataGridView* grid = DataGridOf(w);
    const ui::DataGridModel& g = grid->Grid();
    const double widths[8] = {8, 12, 20, 35, 11, 9, 9, 20};
    const QFontMetrics heading(grid->horizontalHeader()->font());
    // The longest area code of the sample, in the codes' font.
    QFont codeFont = grid->font();
    codeFont.setFamily(SettingsRef().sDefaultFont);
    const int longestCode = QFontMetrics(codeFont).horizontalAdvance(
        DataViewFixture::Rows("SELECT AreaID FROM _SelArea ORDER BY Length(AreaID) DESC LIMIT 1").value(0));
    // The widest unit of the rows, in the grid's own font.
    int widestUnit = 0;
    for (const QString& unit : DataViewFixture::UnitsOfRows())
      widestUnit = qMax(widestUnit, grid->fontMetrics().horizontalAdvance(unit));
    for (int c = 1; c <= 8; ++c) {
      const QString what = QString::number(c);
      QVERIFY2(grid->ColWidthChars(c) > widths[c - 1] - 0.5, qPrintable(what));
      // Wider only where the heading or, for the area codes and the units, the longest code and
      // the widest unit need it.
      QVERIFY2(grid->ColWidthChars(c) < widths[c - 1] + 0.5 ||
                   grid->columnWidth(c - 1) <= heading.horizontalAdvance(g.Text(c, 0)) + heading.height() + 12 ||
                   (c == dataview::colAreaID && grid->columnWidth(c - 1) <= longestCode + 16) ||
                   (c == dataview::colUnit && grid->columnWidth(c - 1) <= widestUnit + 16),
               qPrintable(what));
      if (c == dataview::colAreaID) QVERIFY2(grid->columnWidth(c - 1) > longestCode, qPrintable(what));
      if (c == dataview::colUnit) QVERIFY2(grid->columnWidth(c - 1) > widestUnit, qPrintable(what));
      QVERIFY2(grid->columnWidth(c - 1) > heading.horizontalAdvance(g.Text(c, 0)), qPrintable(what));
    }
    // The sources' names in the default font.
    auto* fonts = qobject_cast<ColumnFontDelegate*>(AvailableListOf(w, 0)->itemDelegate());
    QVERIFY(fonts);
    QCOMPARE(fonts->FontFor(3).family(), QString("Courier New"));
    QVERIFY(fonts->FontFor(0).family() != QString("Courier New"));
    for (int c : {3, 4, 6, 7, 8}) QVERIFY(g.ColAlignment(c) & Qt::AlignRight);
    QVERIFY(g.ColAlignment(5) & Qt::AlignRight);
    auto family = [&g](int col) { return g.data(g.index(0, col - 1), Qt::FontRole).value<QFont>().family(); };
    for (int c : {1, 2, 5, 8}) QCOMPARE(family(c), QString("Courier New"));
    QVERIFY(!g.data(g.index(0, 2), Qt::FontRole).isValid());
    // Drawn: the second row tinted, the first not.
    const QImage shot = grid->viewport()->grab().toImage();
    auto background = [&](int row) {
      const QRect cell = grid->visualRect(g.index(row - 1, 0));
      return QColor(shot.pixel(cell.right() - 2, cell.center().y()));
    };
    QCOMPARE(background(2), QColor(240, 237, 236));
    QVERIFY(background(1) != QColor(240, 237, 236));

    // The strip.
    QLabel* units = DataOptionOf(w, 3);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(units, &enter);
    QCOMPARE(units->palette().color(QPalette::Window), QColor(1, 2, 3));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(units, &leave);
    QCOMPARE(units->palette().color(QPalette::Window), QColor(236, 233, 216));
    QCOMPARE(FiltersCheckOf(w)->text(), GetString("MOST RECENT DATA"));
    QVERIFY(FiltersCheckOf(w)->isVisible());
    QVERIFY(!FiltersCheckOf(w)->geometry().intersects(FiltersButtonOf(w)->geometry()));

    // The presentation captions, drawn red.
    QTest::mouseClick(DataOptionOf(w, 7), Qt::LeftButton);
    QLabel* caption = PresentationCaptionOf(w, 0);
    QVERIFY(caption->isVisible());
    const QImage drawn = caption->grab().toImage();
    bool red = false;
    for (int y = 0; y < drawn.height() && !red; ++y)
      for (int x = 0; x < drawn.width() && !red; ++x) {
        const QColor c(drawn.pixel(x, y));
        red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    QVERIFY(red);
    // The calculation list's one column spans the list.
    QTest::mouseClick(DataOptionOf(w, 6), Qt::LeftButton);
    QCOMPARE(CalculateListOf(w)->Items().ColumnWidth(1), PxToTwips(CalculateListOf(w)->width()) - 100);

    // Nothing to sort by: the sort page stays.
    QTest::mouseClick(DataOptionOf(w, 5), Qt::LeftButton);
    w.Lst_SEL_PopUpDataSortOptions(3);
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    QTest::mouseClick(DataOptionOf(w, 0), Qt::LeftButton);
    QCOMPARE(answers.ShownKeys(), QStringList{"030"});
    QCOMPARE(w.CurrentDataOption(), 5);
    QVERIFY(!FiltersCheckOf(w)->isVisible());
  }

  // The grid starts in the order the sort page names (area ID), and a later filter keeps it.
  void theStartingOrderIsTheSortPagesOrder() {
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("IUS.IUSNId IN (22, 33)", "1 = 1", "1 = 1"));
    // A late area by number gets the first code.
    QVERIFY(cnQuorSel().Execute("UPDATE _SelArea SET AreaID = '000' WHERE AreaNId = 14"));
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    QCOMPARE(SelectedListOf(w, 3)->Items().Keys(), QStringList{"A.AreaID"});
    QCOMPARE(w.SortClause(), w.SortClauseFromSortPage());
    auto codes = [&w] {
      QStringList ids;
      const ui::DataGridModel& g = DataGridOf(w)->Grid();
      for (int r = 1; r <= g.MaxRows(); ++r)
        ids << cnQuorSel()
                   .Scalar("SELECT A.AreaID FROM Data D JOIN _SelArea A ON A.AreaNId = D.AreaNId WHERE D.RowNId = ?",
                           {g.Text(dataview::colRowNID, r)})
                   .toString();
      return ids;
    };
    auto ordered = [](QStringList ids) {
      QStringList sorted = ids;
      sorted.sort();
      return ids == sorted;
    };
    QVERIFY(ordered(codes()));
    FiltersButtonOf(w)->click();
    QVERIFY(DataGridOf(w)->Grid().MaxRows() > 0);
    QVERIFY(ordered(codes()));
  }

  // Within an area the periods follow in order, at the start and after every re-query in the
  // starting order (the most-recent filter, the sort page's area ID), whatever the order in
  // which the values were entered.
  void eachAreasPeriodsFollowInOrder() {
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Active));
    frmData& w = *view.w;
    // Area code and period of each row, as plain SQL orders them.
    auto expected = [](const QString& kept) {
      return DataViewFixture::Rows(
          "SELECT A.AreaID, T.TimePeriod FROM Data D JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND "
          "IUS.SourceNId = D.SourceNId JOIN _SelArea A ON A.AreaNId = D.AreaNId JOIN _SelTimePeriod T ON "
          "T.TimePeriodNId = D.TimePeriodNId WHERE " +
          kept + " ORDER BY A.AreaID, T.TimePeriod");
    };
    auto shown = [&w] {
      QStringList rows;
      const ui::DataGridModel& g = DataGridOf(w)->Grid();
      for (int r = 1; r <= g.MaxRows(); ++r)
        rows << g.Text(dataview::colAreaID, r) + "|" + g.Text(dataview::colTimePeriod, r);
      return rows;
    };
    QCOMPARE(shown(), expected("1 = 1"));
    // The sort page's starting item, taken again when the View page shows.
    QTest::mouseClick(DataOptionOf(w, 5), Qt::LeftButton);
    SelectedListOf(w, 3)->Items().Clear();
    w.AddIndicatorToSel(AvailableListOf(w, 3)->Items().IndexOf("A.AreaID"));
    QTest::mouseClick(DataOptionOf(w, 0), Qt::LeftButton);
    QCOMPARE(shown(), expected("1 = 1"));
    FiltersButtonOf(w)->click();
    // Each series and area's latest period among the selected ones.
    QCOMPARE(shown(), expected("T.TimePeriod = (SELECT Max(T2.TimePeriod) FROM Data D2 JOIN _SelIUSNId IUS2 ON "
                               "IUS2.IUSNId = D2.IUSNId AND IUS2.SourceNId = D2.SourceNId JOIN _SelTimePeriod T2 ON "
                               "T2.TimePeriodNId = D2.TimePeriodNId JOIN _SelArea A2 ON A2.AreaNId = D2.AreaNId "
                               "WHERE D2.IUSNId = D.IUSNId AND D2.AreaNId = D.AreaNId)"));
  }

  // Every new result starts at its first row, however far down the last one was left: a new
  // query, a heading sort by query, the most-recent filter.
  void aNewResultIsShownFromItsFirstRow_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("new query") << "query";
    QTest::newRow("heading sort") << "sort";
    QTest::newRow("most-recent filter") << "filter";
  }
  void aNewResultIsShownFromItsFirstRow() {
    QFETCH(QString, how);
    ShownView view;
    QVERIFY(view.Open(ShownView::Wait::Active));
    frmData& w = *view.w;
    ui::DataGridView* grid = DataGridOf(w);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(grid->TopRow() > 2000);
    if (how == "query") {
      QVERIFY(w.MakeQryForTheGrid());
    } else if (how == "sort") {
      ClickHeading(grid, dataview::colDatavalue);
    } else {
      FiltersButtonOf(w)->click();
    }
    QCoreApplication::processEvents();
    QVERIFY(grid->Grid().MaxRows() > 100);
    QCOMPARE(grid->TopRow(), 1);
    QCOMPARE(grid->verticalScrollBar()->value(), 0);
    // The first row is drawn at the top (in the first column in view: Ctrl+End went right too).
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(0, grid->columnAt(5))).intersected(shot.rect());
    QVERIFY(cell.top() >= 0 && cell.height() > 4);
    QSet<QRgb> colours;
    for (int x = cell.left(); x <= cell.right(); ++x) colours.insert(shot.pixel(x, cell.center().y()));
    QVERIFY2(colours.size() > 1, "the first row drawn empty");
  }

  // The Area ID column is as wide as the longest code of the whole result, wherever its rows
  // lie: a code far longer than the others, on the last rows, is drawn whole there.
  void theLongestAreaCodeIsDrawnWhole() {
    ShownView view;
    QVERIFY(view.Select());
    const QString code = "99999999999999999999";
    QVERIFY(cnQuorSel().Execute("UPDATE _SelArea SET AreaID = ? WHERE AreaNId = (SELECT D.AreaNId FROM Data D "
                                "ORDER BY D.AreaNId DESC LIMIT 1)",
                                {code}));
    QVERIFY(view.Show(ShownView::Wait::Exposed) && view.w->MakeQryForTheGrid());
    frmData& w = *view.w;
    ui::DataGridView* grid = DataGridOf(w);
    const ui::DataGridModel& g = grid->Grid();
    const int row = g.MaxRows();
    QCOMPARE(g.Text(dataview::colAreaID, row), code);
    QVERIFY(DataViewFixture::Rows("SELECT RowNId FROM Data D JOIN _SelArea A ON A.AreaNId = D.AreaNId "
                                  "WHERE A.AreaID = '" + code + "'")
                .size() < row - 100);
    const QModelIndex at = grid->model()->index(row - 1, dataview::colAreaID - 1);
    grid->scrollTo(at);
    QCoreApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(at).intersected(shot.rect());
    QVERIFY(cell.height() > 4);
    // The ink of the drawn text, left to right, against the code's own ink in the column's font.
    int left = -1, right = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        if (qGray(shot.pixel(x, y)) < 110) {
          if (left < 0) left = x;
          right = x;
        }
    QVERIFY(left >= 0);
    QFont font = grid->font();
    const ui::CellFont cellFont = g.ColFont(dataview::colAreaID);
    if (!cellFont.name.isEmpty()) font.setFamily(cellFont.name);
    if (cellFont.size > 0) font.setPointSizeF(cellFont.size);
    const int whole = QFontMetrics(font).tightBoundingRect(code).width();
    QVERIFY2(right - left + 1 >= whole - 3,
             qPrintable(QString("drawn %1 px of %2 px in a column of %3").arg(right - left + 1).arg(whole).arg(cell.width())));
  }

  // The option strip: a label for each offered option, a separator after each but the last.
  void theOptionStripFollowsTheSettings_data() {
    QTest::addColumn<QString>("offered");  // one character per option
    QTest::addColumn<QString>("lines");    // separators shown
    QTest::newRow("all") << "111111111"
                         << "11111111";
    QTest::newRow("not the last") << "111111110"
                                  << "11111110";
    QTest::newRow("0, 1 and 8") << "110000001"
                                << "11000000";
    QTest::newRow("none") << "000000000"
                          << "00000000";
  }
  void theOptionStripFollowsTheSettings() {
    QFETCH(QString, offered);
    QFETCH(QString, lines);
    DataViewFixture f;
    QVERIFY(f.ok());
    for (int i = 0; i < 9; ++i)
      SettingsRef().sDataTabs[static_cast<size_t>(i)][0] = offered[i] == '1' ? "true" : "FALSE";
    frmData w;
    w.resize(1200, 500);
    w.show();
    QString shown, shownLines;
    for (int i = 0; i < 9; ++i) shown += DataOptionOf(w, i)->isVisible() ? '1' : '0';
    for (int i = 0; i < 8; ++i) shownLines += DataOptionLineOf(w, i)->isVisible() ? '1' : '0';
    QCOMPARE(shown, offered);
    QCOMPARE(shownLines, lines);
    // Labels stand left to right, the filter box after the last.
    int x = -1;
    for (int i = 0; i < 9; ++i) {
      QLabel* l = DataOptionOf(w, i);
      if (!l->isVisible()) continue;
      QVERIFY(l->x() > x);
      x = l->x() + l->width();
    }
    QVERIFY(FiltersCheckOf(w)->x() > x);
    QCOMPARE(DataOptionOf(w, 0)->text(), GetString("VIEW").remove('&'));
  }
};

QTEST_MAIN(frmDataTest)
#include "frmDataTest.moc"
