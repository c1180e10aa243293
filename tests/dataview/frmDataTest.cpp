// The data view on the sample database, driven as a user drives it: the grid holds exactly the
// selection's rows with their texts, formatted values, footnote marks and global colours;
// empty selections name the missing step; a data row whose source is missing keeps its page;
// a new query never pastes rows of the old one; the statistics agree with values computed here;
// Ctrl+End pages from the end through the real grid.
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include <cmath>

#include "core/Navigation.h"
#include "core/Seams.h"
#include "core/ValueFormats.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "ui/DataGridView.h"
#include "DataViewFixture.h"

using namespace qv;
using namespace qv::test;

namespace {

int Drain(frmData& w) {
  int steps = 0;
  while (!w.Paging().bPagingDone && steps < 100000) {
    w.TimePages();
    ++steps;
  }
  return steps;
}

// The grid's visible columns 1..8 and the footnote column, row by row.
QStringList GridRows(frmData& w) {
  QStringList rows;
  const ui::DataGridModel& g = w.DataGrid->Grid();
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

}  // namespace

class frmDataTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { CoreSeamsRef().selectionProbe = nullptr; }

  void theGridShowsEverySelectedRowOnce() {
    DataViewFixture f;
    QVERIFY2(f.ok(), qPrintable(f.fx.lastError));
    App().bShowFootnotes = true;
    App().bShowGlobalColor = true;
    App().lGlobalColor = 255;
    QVERIFY2(f.Select("1 = 1", "1 = 1", "1 = 1"), qPrintable(f.lastError));
    frmData w;
    w.resize(900, 600);
    w.show();
    QVERIFY(w.MakeQryForTheGrid());
    QVERIFY(w.PagingTimerActive());
    Drain(w);
    QVERIFY(!w.PagingTimerActive());
    const QStringList shown = GridRows(w);
    QCOMPARE(shown.size(), 2808);
    QCOMPARE(Sorted(shown), Sorted(ExpectedRows()));
    // Ordered by area code.
    const ui::DataGridModel& g = w.DataGrid->Grid();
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
    App().iSysNumFormat = grouping;
    // Total population of the Northern Region in 2003: 13403.0.
    QVERIFY(f.Select("IUS.IUSNId = 22 AND X.SourceNId = 3", "A.AreaNId = 1", "T.TimePeriodNId = 2"));
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    Drain(w);
    QCOMPARE(w.DataGrid->Grid().MaxRows(), 1);
    QCOMPARE(w.DataGrid->Grid().Text(5, 1), shown);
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
    CoreSeamsRef().selectionProbe = [](int) { return true; };
    frmData w;
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    QVERIFY(!w.MakeQryForTheGrid());
    QCOMPARE(answers.ShownKeys(), QStringList{message});
    QVERIFY(!w.PagingTimerActive());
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
    QCOMPARE(w.DataGrid->Grid().MaxRows(), 0);
    QVERIFY(!w.PagingTimerActive());
  }

  // A source without its Source row: its values show with an empty source, and the rest of
  // their page is there too.
  void aRowWhoseSourceIsMissingKeepsItsPage() {
    DataViewFixture f("DELETE FROM Source_en WHERE SourceNId = 4");
    QVERIFY(f.ok());
    QVERIFY(f.Select("IUS.IUSNId IN (1, 2, 3)", "1 = 1", "1 = 1"));
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    Drain(w);
    const ui::DataGridModel& g = w.DataGrid->Grid();
    QCOMPARE(g.MaxRows(), 260);
    int empty = 0;
    for (int r = 1; r <= g.MaxRows(); ++r) {
      QVERIFY(!g.Text(1, r).isEmpty());
      empty += g.Text(8, r).isEmpty();
      QCOMPARE(g.Text(8, r).isEmpty(), g.Text(10, r) == "4");
    }
    QCOMPARE(empty, 139);
  }

  // A new query while pages of the old one still arrive: the grid ends with the new result
  // only, also when the new one has no rows and later ticks come.
  void aNewQueryNeverPastesRowsOfTheOldOne() {
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    frmData w;
    QVERIFY(w.MakeQryForTheGrid());
    w.TimePages();
    w.TimePages();
    QCOMPARE(w.DataGrid->Grid().MaxRows(), 101);
    QVERIFY(cnQuorSel().Execute("DELETE FROM _SelArea WHERE AreaNId <> 2"));
    QVERIFY(w.MakeQryForTheGrid());
    Drain(w);
    QCOMPARE(Sorted(GridRows(w)), Sorted(ExpectedRows()));
    QVERIFY(cnQuorSel().Execute("DELETE FROM _SelTimePeriod WHERE TimePeriodNId <> 7"));
    responder::ScopedResponder answers;
    answers.Queue("*", "OK");
    QVERIFY(!w.MakeQryForTheGrid());
    for (int i = 0; i < 5; ++i) w.TimePages();
    QTest::qWait(250);
    QCOMPARE(w.DataGrid->Grid().MaxRows(), 0);
  }

  // Ctrl+End and Ctrl+Home typed into the grid: every row arrives once.
  void ctrlEndAndCtrlHomeInTheGridLoadEveryRowOnce() {
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("1 = 1", "1 = 1", "1 = 1"));
    frmData w;
    w.resize(900, 600);
    w.show();
    QVERIFY(w.MakeQryForTheGrid());
    w.TimePages();
    w.DataGrid->setFocus();
    QTest::keyClick(w.DataGrid, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(w.Paging().bPagingBackward);
    w.TimePages();
    QCOMPARE(w.DataGrid->Grid().MaxRows(), 2809);
    QVERIFY(!w.DataGrid->Grid().Text(1, 2808).isEmpty());
    QTest::keyClick(w.DataGrid, Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(w.Paging().bPagingForward);
    Drain(w);
    QCOMPARE(Sorted(GridRows(w)), Sorted(ExpectedRows()));
  }

  // The statistics page, opened by its label: per indicator, unit and subgroup the count,
  // minimum, maximum, average and sample standard deviation of the values shown, collapsed.
  void statisticsAgreeWithValuesComputedByHand() {
    DataViewFixture f;
    QVERIFY(f.ok());
    QVERIFY(f.Select("IUS.IndicatorGId IN ('U5MR', 'IMR')", "1 = 1", "1 = 1"));
    frmData w;
    w.resize(900, 600);
    w.show();
    QVERIFY(w.MakeQryForTheGrid());
    Drain(w);
    QTest::mouseClick(w.lblDataOptions[1], Qt::LeftButton);
    QCOMPARE(w.CurrentDataOption(), 1);
    QVERIFY(!w.StatsOutOfDate());
    const ui::DataGridModel& g = w.DataStats->Grid();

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
    w.DataStats->cellClicked(1, 1);
    QCOMPARE(g.Picture(1, 1), QString("minus"));
    QVERIFY(!g.RowHidden(2));
    w.DataStats->cellClicked(1, 1);
    QVERIFY(g.RowHidden(2));
    // A click on a unit row changes nothing.
    w.DataStats->cellClicked(1, 2);
    QVERIFY(g.RowHidden(2));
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
    for (int i = 0; i < 9; ++i) App().sDataTabs[static_cast<size_t>(i)][0] = offered[i] == '1' ? "true" : "FALSE";
    frmData w;
    w.resize(1200, 500);
    w.show();
    QString shown, shownLines;
    for (int i = 0; i < 9; ++i) shown += w.lblDataOptions[static_cast<size_t>(i)]->isVisible() ? '1' : '0';
    for (int i = 0; i < 8; ++i) shownLines += w.Line1[static_cast<size_t>(i)]->isVisible() ? '1' : '0';
    QCOMPARE(shown, offered);
    QCOMPARE(shownLines, lines);
    // Labels stand left to right, the filter box after the last.
    int x = -1;
    for (int i = 0; i < 9; ++i) {
      QLabel* l = w.lblDataOptions[static_cast<size_t>(i)];
      if (!l->isVisible()) continue;
      QVERIFY(l->x() > x);
      x = l->x() + l->width();
    }
    QVERIFY(w.chkFilters->x() > x);
    QCOMPARE(w.lblDataOptions[0]->text(), GetString("VIEW").remove('&'));
  }
};

QTEST_MAIN(frmDataTest)
#include "frmDataTest.moc"
