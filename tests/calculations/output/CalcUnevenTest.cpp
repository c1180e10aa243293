// The six calculation kinds end to end on the uneven database (data at
// every level, a district directly under its region, codes in mixed case, "Total" last, a series
// with two sources, an area lacking one subgroup's latest value): each driven through the real
// wizard to Finish, the new database written, opened in the program, and its values equal to
// plain SQL over the data view's rows.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>

#include "app/Wiring.h"
#include "calculations/OpenCalcWizard.h"
#include "calculations/ground/CalcState.h"
#include "calculations/ground/DataEntrySheet.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "platform/fs/Fs.h"
#include "platform/sheet/Workbook.h"
#include "platform/responder/Responder.h"
#include "support/StateReset.h"
#include "ui/KeyedListView.h"
#include "support/UnbindWizards.h"
#include "SheetTestSupport.h"
#include "support/FindChild.h"

using qv::test::Child;
using namespace qv;
using namespace qv::calc;

namespace {

const QString kLit = "Adults' literacy rate";
const QString kPop = "Population";
const QString kLife = "Life expectancy at birth";
// Net migration: values below 1 and below 0, none in the latest period, named in Greek throughout.
const QString kMig = "Καθαρή μετανάστευση";
const QString kAll = "Όλοι οι κάτοικοι";
const QString kPerMille = "Ανά 1.000 κατοίκους";

QString Sqlite3(const QString& db, const QString& sql) {
  QProcess p;
  p.start("sqlite3", {db, sql});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

int ItemOf(const ui::KeyedListView* list, const QString& indicator, const QString& subgroup) {
  for (int i = 1; i <= list->Items().Count(); ++i)
    if (list->Items().Text(i) == indicator && (subgroup.isNull() || list->Items().Text(i, 1) == subgroup)) return i;
  return 0;
}

void ClickItem(ui::KeyedListView* list, int index1) {
  list->scrollTo(list->model()->index(index1 - 1, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index1 - 1, 0)).center());
}

void DoubleClickItem(ui::KeyedListView* list, int index1) {
  ClickItem(list, index1);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(index1 - 1, 0)).center());
}

// The latest row of each area, indicator and subgroup as the calculations take it: the greatest
// period, then the greatest source, then the greatest unit.
const char* const kLatest =
    "WITH L AS (SELECT * FROM _Data d WHERE NOT EXISTS (SELECT 1 FROM _Data e WHERE e.AreaId = d.AreaId AND "
    "e.Indicator = d.Indicator AND e.Subpop = d.Subpop AND (e.TimePeriod > d.TimePeriod OR (e.TimePeriod = "
    "d.TimePeriod AND (e.Source > d.Source OR (e.Source = d.Source AND e.Unit > d.Unit)))))) ";

// The new indicator's rows in the written database as "area|subgroup|period|source|value", sorted.
QStringList Written(const QString& database, const QString& indicator) {
  auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
  if (!cn) return {"error: the database does not open"};
  QStringList rows = test::QueryRows(
      *cn, "SELECT A.AreaID, S.Subpop, T.TimePeriod, Src.Source, printf('%.2f', D.Datavalue) FROM Data D JOIN Area_en A "
           "ON A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN Source_en Src ON "
           "Src.SourceNId = D.SourceNId JOIN Indicator_Unit_Subpop IUS ON IUS.IUSNId = D.IUSNId JOIN Indicator_en I ON "
           "I.IndicatorGId = IUS.IndicatorGId JOIN Subpop_en S ON S.SubpopGId = IUS.SubpopGId WHERE I.Indicator = '" +
               indicator + "'");
  rows.sort();
  return rows;
}

struct KindCase {
  int type;
  QString series;                           // the data view's series (IUS and source condition)
  std::function<void(frmCalculates&)> choose;
  QString indicator;                        // the new indicator's name
  QString sql;                              // the expected rows, as Written gives them
  bool periodAndSource = true;              // false: compared by area, subgroup and value
  QString unit = "Percent";                 // the new indicator's unit
};

QList<KindCase> Cases() {
  const QString v = "V AS (SELECT AreaId, SUM(CASE WHEN Indicator = '%1' AND "
                    "Subpop = '%2' THEN DataValue END) AS a, SUM(CASE WHEN Indicator = '%3' AND Subpop = '%4' THEN "
                    "DataValue END) AS b FROM L GROUP BY AreaId) ";
  const QString lit = "Adults'' literacy rate";
  // Per area, the latest period of the two operands' latest rows (migration and mothers' deaths)
  // and the greatest source of that period.
  const QString filed = "O AS (SELECT * FROM L WHERE (Indicator = '" + kMig + "' AND Subpop = '" + kAll +
                        "') OR (Indicator = 'Mothers dying in childbirth' AND Subpop = 'Total')), F AS (SELECT "
                        "O.AreaId, O.TimePeriod AS p, MAX(O.Source) AS s FROM O WHERE O.TimePeriod = (SELECT "
                        "MAX(TimePeriod) FROM O o2 WHERE o2.AreaId = O.AreaId) GROUP BY O.AreaId) ";
  return {
      // Every value of a series with two sources: each row its own source's result.
      {1, "IUS.IUSNId IN (1, 2, 3)",
       [](frmCalculates& c) { DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kLit, QString())); },
       "Literacy gap",
       "SELECT AreaId, Subpop, TimePeriod, Source, printf('%.2f', ROUND(100 - DataValue, 2)) FROM _Data WHERE Indicator = '" +
           lit + "' AND DataValue IS NOT NULL"},
      // Urban over total population, per area; Maré, without an urban figure, has none.
      {0, "IUS.IUSNId IN (4, 5, 6)",
       [](frmCalculates& c) {
         DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kPop, "Urban"));
         Child<QPushButton>(&c, "CmdNext")->click();
         DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), kPop, "Total"));
       },
       "Urban share",
       kLatest + QString(", ") + v.arg(kPop, "Urban", kPop, "Total") +
           "SELECT AreaId, 'Total', printf('%.2f', ROUND(a * 100 / b, 2)) FROM V WHERE a IS NOT NULL AND COALESCE(b, 0) <> 0",
       false},
      // Women's years less men's; an area missing either has no result.
      {2, "IUS.IUSNId IN (8, 9, 10)",
       [](frmCalculates& c) {
         Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText("{" + kLife + "  ~  Female} - {" + kLife + "  ~  Male}");
       },
       "Life expectancy gap",
       kLatest + QString(", ") + v.arg(kLife, "Female", kLife, "Male") +
           "SELECT AreaId, 'Total', printf('%.2f', ROUND(a - b, 2)) FROM V WHERE a IS NOT NULL AND b IS NOT NULL",
       false},
      // Population from thousands to persons: every row of the data view with a value, in its
      // own subgroup, period and source.
      {4, "IUS.IUSNId IN (4, 5, 6)",
       [](frmCalculates& c) {
         DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kPop, QString()));
         Child<QPushButton>(&c, "CmdNext")->click();
         QCOMPARE(c.ShownStep(), 1);
         QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->rowCount(), 1);
         QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->item(0, 0)->text(), QString("Thousands"));
         Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->setText("1000");
         Child<QLineEdit>(&c, "rtbTUnit")->setText("Persons");
       },
       "Population in persons",
       "SELECT AreaId, Subpop, TimePeriod, Source, printf('%.2f', ROUND(DataValue * 1000, 2)) FROM _Data WHERE "
       "Indicator = 'Population' AND DataValue IS NOT NULL",
       true, "Persons"},
      // Values below 1 and below 0, named in Greek from the indicator to the source, into every
      // file on the way (the log, the data entry workbook, the new database).
      {1, "IUS.IUSNId = 11",
       [](frmCalculates& c) { DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kMig, QString())); },
       "100 μείον μετανάστευση",
       "SELECT AreaId, Subpop, TimePeriod, Source, printf('%.2f', ROUND(100 - DataValue, 2)) FROM _Data WHERE Indicator = '" +
           kMig + "' AND DataValue IS NOT NULL",
       true, kPerMille},
      {2, "IUS.IUSNId = 11",
       [](frmCalculates& c) { Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText("{" + kMig + "  ~  " + kAll + "} / 4"); },
       "Τέταρτο της μετανάστευσης",
       kLatest + QString(", ") + v.arg(kMig, kAll, kMig, kAll) +
           "SELECT AreaId, 'Total', printf('%.2f', ROUND(a / 4, 2)) FROM V WHERE a IS NOT NULL",
       false, kPerMille},
      {4, "IUS.IUSNId = 11",
       [](frmCalculates& c) {
         DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kMig, QString()));
         Child<QPushButton>(&c, "CmdNext")->click();
         QCOMPARE(c.ShownStep(), 1);
         QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->rowCount(), 1);
         QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->item(0, 0)->text(), kPerMille);
         Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->setText("0.1");
         Child<QLineEdit>(&c, "rtbTUnit")->setText("Ανά 100 κατοίκους");
       },
       "Μετανάστευση ανά 100",
       "SELECT AreaId, Subpop, TimePeriod, Source, printf('%.2f', ROUND(DataValue * 0.1, 2)) FROM _Data WHERE "
       "Indicator = '" + kMig + "' AND DataValue IS NOT NULL",
       true, "Ανά 100 κατοίκους"},
      // A numerator whose latest values are older than the denominator's, and below 0: each result
      // under the latest period of its operands, whichever comes first, with its source.
      {0, "IUS.IUSNId IN (7, 11)",
       [](frmCalculates& c) {
         DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kMig, kAll));
         Child<QPushButton>(&c, "CmdNext")->click();
         DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), "Mothers dying in childbirth", "Total"));
       },
       "Μετανάστευση προς θανάτους",
       kLatest + QString(", ") + v.arg(kMig, kAll, "Mothers dying in childbirth", "Total") + ", " + filed +
           "SELECT V.AreaId, 'Total', F.p, F.s, printf('%.2f', ROUND(a * 100 / b, 2)) FROM V JOIN F ON F.AreaId = "
           "V.AreaId WHERE a IS NOT NULL AND COALESCE(b, 0) <> 0"},
      // The same operands in the formula: the same periods and sources.
      {2, "IUS.IUSNId IN (7, 11)",
       [](frmCalculates& c) {
         Child<QPlainTextEdit>(&c, "txtFormula")
             ->setPlainText("{" + kMig + "  ~  " + kAll + "} * 100 / {Mothers dying in childbirth  ~  Total}");
       },
       "Μετανάστευση ανά θάνατο",
       kLatest + QString(", ") + v.arg(kMig, kAll, "Mothers dying in childbirth", "Total") + ", " + filed +
           "SELECT V.AreaId, 'Total', F.p, F.s, printf('%.2f', ROUND(a * 100 / b, 2)) FROM V JOIN F ON F.AreaId = "
           "V.AreaId WHERE a IS NOT NULL AND COALESCE(b, 0) <> 0"},
  };
}

struct Uneven {
  test::DataViewFixture fx;
  std::unique_ptr<frmData> data;
  QString path;
  // `change`: SQL run on the copy before it opens.
  explicit Uneven(const QString& series, const QString& change = QString()) {
    path = fx.fx.app.path("Uneven.mdb");
    if (fx.ok() && fs::CopyFile(fx.fx.app.dataDir() + "/Uneven.mdb", path, true).ok() &&
        (change.isEmpty() || Sqlite3(path, change + "; SELECT 'changed'") == "changed") && OpenDatabase(path) &&
        fx.Select(series, "1 = 1", "1 = 1"))
      data = std::make_unique<frmData>();
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    Calc() = CalcState();
    Calc().bCalcDataChanged = true;
  }
  ~Uneven() { qv::test::UnbindWizards(); }
};

// The inputs sheet of a saved log as one line per row from row 11: the area code of its block,
// then columns C to `lastCol` (numbers with two decimals). Blocks whose area code and name stand
// in any but their first row, or that are not followed by an empty row, give an "error" line.
QStringList InputsSheetRows(const QString& logFile, int lastCol) {
  qv::Result<std::unique_ptr<sheet::Workbook>> log = sheet::Workbook::Open(logFile);
  if (!log.ok()) return {"error: the log does not open"};
  const sheet::Sheet* in = log.value()->SheetAt(1);
  QStringList rows;
  QString area;
  bool first = true;  // the next row with a value begins a block
  for (int row = 11; row <= in->LastUsedRow() + 1; ++row) {
    if (in->GetValue(row, 3).IsEmpty()) {  // the empty row after a block
      if (!in->GetValue(row, 1).IsEmpty() || !in->GetValue(row, 2).IsEmpty()) rows << "error: a code without a row";
      first = true;
      continue;
    }
    if (!in->GetValue(row, 1).IsEmpty() != first) rows << QString("error: row %1 has the wrong code").arg(row);
    if (first) area = in->GetValue(row, 1).text;
    first = false;
    QStringList line{area};
    for (int col = 3; col <= lastCol; ++col) {
      const sheet::Value v = in->GetValue(row, col);
      line << (v.IsNumber() ? QString::asprintf("%.2f", v.number) : v.IsEmpty() ? QString() : v.text);
    }
    rows << line.join('|');
  }
  return rows;
}

// The subtotal log's result rows as "area|subgroup|value" (column A from row 12, a column per
// subgroup named in row 10 from C), as its saved file holds them.
QStringList ShownSubtotalRows() {
  qv::Result<std::unique_ptr<sheet::Workbook>> log = sheet::Workbook::Open(Calc().sCalcLogFile);
  if (!log.ok()) return {"error: the log does not open"};
  const sheet::Sheet* result = log.value()->SheetAt(0);
  QStringList rows;
  for (int row = 12; !result->GetValue(row, 1).IsEmpty(); ++row)
    for (int col = 3; !result->GetValue(10, col).IsEmpty(); ++col)
      if (const sheet::Value v = result->GetValue(row, col); v.IsNumber())
        rows << result->GetValue(row, 1).text + "|" + result->GetValue(10, col).text + "|" +
                    QString::asprintf("%.2f", v.number);
  rows.sort();
  return rows;
}

// The parents of `rows` ("area|subgroup|value", subtotals) that differ from the sum of their
// children as written: each child's row of `rows`, else its own latest value (`latest`, of the
// same form). A parent's children are the areas below it, written or valued, with none of those
// between (a district under a region whose missing levels have no row counts in the region).
QStringList UnequalParents(const QStringList& rows, const QStringList& latest) {
  QHash<QString, double> written, own;  // by "area|subgroup", the area without case
  const auto key = [](const QString& r) { return r.section('|', 0, 0).toLower() + "|" + r.section('|', 1, 1); };
  for (const QString& r : rows) written.insert(key(r), r.section('|', 2, 2).toDouble());
  for (const QString& r : latest) own.insert(key(r), r.section('|', 2, 2).toDouble());
  QSet<QString> known;
  for (auto it = written.cbegin(); it != written.cend(); ++it) known.insert(it.key());
  for (auto it = own.cbegin(); it != own.cend(); ++it) known.insert(it.key());
  QStringList unequal;
  for (auto p = written.cbegin(); p != written.cend(); ++p) {
    const QString area = p.key().section('|', 0, 0), subgroup = p.key().section('|', 1, 1);
    double sum = 0;
    int children = 0;
    for (const QString& c : known) {
      const QString child = c.section('|', 0, 0);
      if (c.section('|', 1, 1) != subgroup || child.size() <= area.size() || !child.startsWith(area)) continue;
      bool nearest = true;
      for (int len = area.size() + 3; nearest && len < child.size(); len += 3)
        nearest = !known.contains(child.left(len) + "|" + subgroup);
      if (!nearest) continue;
      sum += written.contains(c) ? written.value(c) : own.value(c);
      ++children;
    }
    // Each figure is rounded to two decimals.
    if (std::abs(sum - p.value()) > 0.005 * (children + 1) + 1e-9)
      unequal << p.key() + QString::asprintf(": %.2f against its children's %.2f", p.value(), sum);
  }
  return unequal;
}

void NextToDataEntry(frmCalculates& c, const QString& indicator, const QString& unit = "Percent") {
  for (int guard = 0; guard < 6 && c.ShownStep() < 4; ++guard) {
    if (c.ShownStep() == 2) {
      Child<QComboBox>(&c, "cmbSector")->setEditText("Social");
      Child<QComboBox>(&c, "cmbClass")->setEditText("Derived");
      Child<QComboBox>(&c, "cmbIndicator")->setEditText(indicator);
      Child<QLineEdit>(&c, "txtUnit")->setText(unit);
      Child<QComboBox>(&c, "cmbSubpop")->setEditText("Total");
      Child<QLineEdit>(&c, "txtDecimals")->setText("2");
    }
    const int before = c.ShownStep();
    Child<QPushButton>(&c, "CmdNext")->click();
    if (c.ShownStep() == before) return;
  }
}

}  // namespace

class CalcUnevenTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void eachKindWritesPlainSqlsFigures() {
    // The logs of the kinds that compute by formulas, judged by LibreOffice in one start at the end.
    struct Judged {
      KindCase k;
      QString copy;
      int resultCol = 0;
      QStringList expected;
    };
    QList<Judged> judged;
    QTemporaryDir logs;
    QVERIFY(logs.isValid());
    for (const KindCase& k : Cases()) {
      Uneven u(k.series);
      QVERIFY(u.data);
      const QString target = u.fx.fx.app.path(k.indicator + ".mdb");
      responder::ScopedResponder r;
      r.Queue("BuildDatabase", target);
      r.Queue("*", "OK");
      QStringList expected;
      QVERIFY(test::OpenCalcWizard(
          u.data.get(), k.type, r,
          [&](frmCalculates& c) {
            k.choose(c);
            expected = test::DataViewFixture::Rows(k.sql);
            NextToDataEntry(c, k.indicator, k.unit);
            QCOMPARE(c.ShownStep(), 4);
            if (k.type <= 2) {
              const QString copy = logs.filePath(QString("log%1.xlsx").arg(judged.size()));
              QVERIFY(QFile::copy(Calc().sCalcLogFile, copy));
              auto log = sheet::Workbook::Open(copy);
              QVERIFY(log.ok());
              judged.push_back({k, copy, k.type == 1 ? 4 : log.value()->SheetAt(0)->LastUsedColumn(), {}});
            }
            Child<QPushButton>(&c, "CmdFinish")->click();
            QVERIFY2(!c.isVisible(), qPrintable(r.ShownKeys().join(", ")));
          },
          [](frmCalculates& c) {
            if (c.isVisible()) c.CloseWizard(0);
          }));
      QVERIFY(!expected.isEmpty());
      expected.sort();
      if (k.type <= 2) {
        judged.last().expected = expected;
        // The per cent and formula logs show each area's result, not its period or source.
        if (k.type != 1 && k.periodAndSource)
          for (QString& row : judged.last().expected) row = row.section('|', 0, 1) + "|" + row.section('|', 4);
      }
      QStringList written = Written(target, k.indicator);
      if (!k.periodAndSource)
        for (QString& row : written) row = row.section('|', 0, 1) + "|" + row.section('|', 4);
      QCOMPARE(written, expected);
      // An area the calculation leaves without a result is no error to tell of.
      QVERIFY2(!r.ShownKeys().contains("CALC ROWS SKIPPED"), qPrintable(k.indicator));
      // The copy of the open database keeps no page of the data it emptied.
      QCOMPARE(Sqlite3(target, "PRAGMA freelist_count"), QString("0"));
      // The new database opens in the program, its indicator there.
      QVERIFY(OpenDatabase(target));
      QVERIFY(test::DataViewFixture::Rows("SELECT Indicator FROM Indicator").contains(k.indicator));
    }
    // Each log recalculated by LibreOffice gives the rows plain SQL gives (2 decimals).
    QVERIFY2(!QStandardPaths::findExecutable("soffice").isEmpty(), "LibreOffice (soffice) is not installed");
    QTemporaryDir out;
    QStringList copies;
    for (const Judged& j : judged) copies << j.copy;
    const QString error = sheet::test::RunLibreOffice(
        copies, out.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,1", true);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const Judged& j : judged) {
      const QStringList names = QDir(out.path()).entryList({QFileInfo(j.copy).completeBaseName() + "*.csv"}, QDir::Files);
      QVERIFY2(names.size() == 1, qPrintable(j.k.indicator + ": " + names.join(',')));
      const QList<QStringList> csv = sheet::test::ReadCsv(out.filePath(names.first()));
      const int first = j.k.type == 1 ? 11 : j.k.type == 0 ? 13 : 12;
      QStringList theirs;
      for (int row = first; row <= csv.size() && !csv[row - 1].value(0).isEmpty(); ++row) {
        const QStringList& line = csv[row - 1];
        const QString cell = line.value(j.resultCol - 1);
        if (cell.isEmpty()) continue;  // an area without a result
        const QString value = QString::asprintf("%.2f", cell.toDouble());
        theirs << (j.k.type == 1 ? QStringList{line.value(0), line.value(4), line.value(5), line.value(7), value}
                                 : QStringList{line.value(0), "Total", value})
                      .join('|');
      }
      theirs.sort();
      QCOMPARE(theirs, j.expected);
    }
  }

  // "Save with the data view" over a series whose two sources share one name: every copied row
  // keeps its own source (identifier and region), its footnote and its value, as plain SQL reads
  // them in the open database, no point gets two values, every language of the open database
  // comes along with its names, and the new database holds no free pages.
  void theDataViewsCopyKeepsEachRowsSourceFootnoteAndLanguages_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("gid");  // the indicator's
    QTest::addColumn<QString>("indicator");
    QTest::newRow("two sources of one name") << "IUS.IUSNId IN (4, 5, 6)" << "IN_POP" << kPop;
    // Values below 1 and below 0, every one footnoted, from a source of a region of its own,
    // named in Greek throughout.
    QTest::newRow("named in Greek, all footnoted") << "IUS.IUSNId = 11" << "IN_MIG" << kMig;
    // An indicator with an information sheet of its own.
    QTest::newRow("with an information sheet") << "IUS.IUSNId = 7" << "IN_MMR" << "Mothers dying in childbirth";
  }
  void theDataViewsCopyKeepsEachRowsSourceFootnoteAndLanguages() {
    QFETCH(QString, series);
    QFETCH(QString, gid);
    QFETCH(QString, indicator);
    Uneven u(series);
    QVERIFY(u.data);
    // The shape: two sources of one name, both with data in the view.
    if (gid == "IN_POP")
      QCOMPARE(Sqlite3(u.path, "SELECT count(DISTINCT D.SourceNId) FROM Data D JOIN Source_en S ON S.SourceNId = "
                               "D.SourceNId WHERE D.IUSNId IN (4, 5, 6) AND S.Source IN (SELECT Source FROM Source_en "
                               "GROUP BY Source HAVING count(*) > 1)"),
               QString("2"));
    const QString target = u.fx.fx.app.path("View.mdb");
    responder::ScopedResponder r;
    r.Queue("BuildDatabase", target);
    r.Queue("*", "OK");
    QVERIFY(test::OpenCalcWizard(
        u.data.get(), 1, r,
        [&](frmCalculates& c) {
          DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), indicator, QString()));
          NextToDataEntry(c, "Population gap");
          QCOMPARE(c.ShownStep(), 4);
          QTest::mouseClick(Child<QCheckBox>(&c, "chkSaveAs"), Qt::LeftButton);
          QVERIFY(Child<QCheckBox>(&c, "chkSaveAs")->isChecked());
          Child<QPushButton>(&c, "CmdFinish")->click();
          QVERIFY2(!c.isVisible(), qPrintable(r.ShownKeys().join(", ")));
        },
        [](frmCalculates& c) {
          if (c.isVisible()) c.CloseWizard(0);
        }));
    // Each row of the population as the language `code` names it.
    const auto rows = [&gid](const QString& db, const QString& code) {
      QStringList got =
          Sqlite3(db, QString("SELECT A.AreaID || '|' || A.AreaName || '|' || S.Subpop || '|' || T.TimePeriod || '|' || "
                              "Src.SourceGId || '|' || Src.Source || '|' || R.RegionGId || '|' || printf('%.4f', "
                              "D.Datavalue) || '|' || IFNULL(F.FootNote, '-') FROM Data D JOIN Area_%1 A ON A.AreaNId = "
                              "D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN Source_%1 Src ON "
                              "Src.SourceNId = D.SourceNId JOIN Region R ON R.RegionNId = Src.RegionNId JOIN "
                              "Indicator_Unit_Subpop IUS ON IUS.IUSNId = D.IUSNId JOIN Subpop_%1 S ON S.SubpopGId = "
                              "IUS.SubpopGId LEFT JOIN Footnote_%1 F ON F.FootNoteNId = D.FootnoteNId WHERE "
                              "IUS.IndicatorGId = '%2' AND D.Datavalue IS NOT NULL")
                              .arg(code, gid))
              .split('\n', Qt::SkipEmptyParts);
      got.sort();
      return got;
    };
    for (const QString code : {"en", "fr"}) {
      const QStringList expected = rows(u.path, code);
      QVERIFY(expected.size() > 90);
      QVERIFY(!expected.filter(QRegularExpression("\\|[^|-][^|]*$")).isEmpty());  // footnoted rows
      QCOMPARE(rows(target, code), expected);
    }
    // The information sheets of the indicator and of the elements it is filed under, in each
    // language, as the open database holds them.
    if (gid == "IN_MMR") QVERIFY(Sqlite3(u.path, "SELECT length(Info) FROM Indicator_en WHERE IndicatorGId = 'IN_MMR'").toInt() > 100);
    for (const QString code : {"en", "fr"}) {
      const QString ius = "(SELECT IUSNId FROM Indicator_Unit_Subpop WHERE IndicatorGId = '" + gid + "')";
      for (const char* sql :
           {"SELECT IndicatorGId || '|' || hex(Info) FROM Indicator_%1 WHERE IndicatorGId = '%2'",
            "SELECT DISTINCT E.CFGId || '|' || hex(E.Info) FROM CF_%1 E JOIN Indicator_CF L ON L.CFGId = E.CFGId WHERE "
            "L.IUSNId IN %3 ORDER BY 1",
            "SELECT DISTINCT E.ThemeGId || '|' || hex(E.Info) FROM Theme_%1 E JOIN Indicator_Theme L ON L.ThemeGId = "
            "E.ThemeGId WHERE L.IUSNId IN %3 ORDER BY 1",
            "SELECT DISTINCT E.GoalLabel3GId || '|' || hex(E.Info) FROM GoalLabel3_%1 E JOIN Indicator_Goal L ON "
            "L.GoalLabel3GId = E.GoalLabel3GId WHERE L.IUSNId IN %3 ORDER BY 1",
            "SELECT DISTINCT E.ConventionLabel3GId || '|' || hex(E.Info) FROM ConventionLabel3_%1 E JOIN "
            "Indicator_Convention L ON L.ConventionLabel3GId = E.ConventionLabel3GId WHERE L.IUSNId IN %3 ORDER BY 1",
            "SELECT DISTINCT E.SourceGId || '|' || hex(E.Info) FROM Source_%1 E JOIN Data D ON D.SourceNId = "
            "E.SourceNId WHERE D.IUSNId IN %3 AND D.Datavalue IS NOT NULL ORDER BY 1"}) {
        const QString query = QString(sql).replace("%1", code).replace("%2", gid).replace("%3", ius);
        QCOMPARE(Sqlite3(target, query), Sqlite3(u.path, query));
      }
    }
    QCOMPARE(Sqlite3(target, "SELECT count(*) FROM (SELECT 1 FROM Data GROUP BY IUSNId, AreaNId, TimePeriodNId, SourceNId "
                             "HAVING count(*) > 1)"),
             QString("0"));
    QCOMPARE(Sqlite3(target, "SELECT LanguageName || '|' || LanguageCode || '|' || LanguageDefault FROM Language ORDER BY "
                             "LanguageCode"),
             QString("English [en]|en|1\nFrench [fr]|fr|0"));
    if (gid == "IN_POP") {
      QCOMPARE(Sqlite3(target, "SELECT Indicator FROM Indicator_fr WHERE IndicatorGId = 'IN_POP'"), QString("Population"));
      QCOMPARE(Sqlite3(target, "SELECT Subpop FROM Subpop_fr WHERE SubpopGId = 'SG_U'"), QString("Urbain"));
    }
    // The sources' regions, as the open database names them.
    QCOMPARE(Sqlite3(target, "SELECT group_concat(RegionGId || '|' || Region, ',') FROM (SELECT * FROM Region ORDER BY RegionGId)"),
             Sqlite3(u.path, "SELECT group_concat(RegionGId || '|' || Region, ',') FROM (SELECT * FROM Region WHERE RegionNId "
                             "IN (SELECT S.RegionNId FROM Source_en S JOIN Data D ON D.SourceNId = S.SourceNId JOIN "
                             "Indicator_Unit_Subpop I ON I.IUSNId = D.IUSNId WHERE I.IndicatorGId = '" + gid +
                             "') ORDER BY RegionGId)"));
    // The new indicator has its names in French too.
    QCOMPARE(Sqlite3(target, "SELECT count(*) FROM Indicator_fr WHERE Indicator = 'Population gap'"), QString("1"));
    QCOMPARE(Sqlite3(target, "PRAGMA freelist_count"), QString("0"));
    QCOMPARE(Sqlite3(target, "PRAGMA integrity_check"), QString("ok"));
    QVERIFY(OpenDatabase(target));
  }

  // The composite index of two indicators, the second counting downwards: an area without a
  // value takes the indicator's mean, the scores are min-max, the index their weighted mean
  // brought onto 0 to 100. With the subgroups shown each is chosen with its "Total"; without
  // them each indicator counts with its "Total" alone (last of its subgroups in the data view),
  // never its first latest value of any subgroup, and the subgroup suggested is that one.
  void compositeIndexWritesPlainSqlsFigures() {
    const struct {
      const char* name;
      bool showSubgroups;
      QString series, first, second;
      QString secondSubgroup = "Total";  // the subgroup the second counts with (the first's: Total)
    } cases[] = {{"subgroups shown", true, "IUS.IUSNId IN (7, 10)", kLife, "Mothers dying in childbirth"},
                 {"subgroups not shown", false, "IUS.IUSNId IN (1, 2, 3, 8, 9, 10)", kLit, kLife},
                 // Values below 0 and 1 whose latest period is older than the other's, named in Greek.
                 {"values below 0", true, "IUS.IUSNId IN (7, 11)", "Mothers dying in childbirth", kMig, kAll}};
    for (const auto& k : cases) {
      Uneven u(k.series);
      QVERIFY(u.data);
      const QString name = "Well-being index";
      const QString target = u.fx.fx.app.path("Index.mdb");
      responder::ScopedResponder r;
      r.Queue("BuildDatabase", target);
      r.Queue("*", "OK");
      QStringList expected, choices, shownChoices;
      QString suggested;
      QStringList headings;
      QVERIFY(test::OpenCalcWizard(
          u.data.get(), 3, r,
          [&](frmCalculates& c) {
            if (k.showSubgroups) QTest::mouseClick(Child<QCheckBox>(&c, "chkShowSubpop"), Qt::LeftButton);
            ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
            DoubleClickItem(avl, ItemOf(avl, k.first, k.showSubgroups ? QString("Total") : QString()));
            DoubleClickItem(avl, ItemOf(avl, k.second, k.showSubgroups ? k.secondSubgroup : QString()));
            QCOMPARE(Child<qv::ui::KeyedListView>(&c, "lstSelected_Step1_0")->Items().Count(), 2);
            Child<QPushButton>(&c, "CmdNext")->click();
            QCOMPARE(c.ShownStep(), 1);
            QCOMPARE(Child<QTableWidget>(&c, "grdW")->rowCount(), 2);
            QVERIFY(Child<QTableWidget>(&c, "grdW")->item(1, 0)->text().startsWith(k.second));
            QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, Child<QTableWidget>(&c, "grdW")->visualItemRect(Child<QTableWidget>(&c, "grdW")->item(1, 2)).center());
            QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(1, 3)->text(), QString("0"));
            Child<QPushButton>(&c, "CmdNext")->click();
            QCOMPARE(c.ShownStep(), 2);
            suggested = Child<QComboBox>(&c, "cmbSubpop")->currentText();
            expected = test::DataViewFixture::Rows(
                kLatest + QString(
                              ", E AS (SELECT AreaId, SUM(CASE WHEN Indicator = '%1' AND Subpop = 'Total' THEN "
                              "DataValue END) AS a, SUM(CASE WHEN Indicator = '%2' AND Subpop = '%3' THEN DataValue "
                              "END) AS b FROM L GROUP BY AreaId), M AS (SELECT AVG(a) AS ma, AVG(b) AS mb FROM E), F AS "
                              "(SELECT AreaId, COALESCE(a, ma) AS x, COALESCE(b, mb) AS y FROM E, M), R AS (SELECT "
                              "MIN(x) AS lx, MAX(x) AS hx, MIN(y) AS ly, MAX(y) AS hy FROM F), S AS (SELECT AreaId, "
                              "(CASE WHEN hx = lx THEN 1 ELSE (x - lx) / (hx - lx) END * 50 + CASE WHEN hy = ly THEN 1 "
                              "ELSE (y - hy) / (ly - hy) END * 50) / 100 AS s FROM F, R), T AS (SELECT MIN(s) AS ls, "
                              "MAX(s) AS hs FROM S) SELECT AreaId, 'Total', printf('%.2f', ROUND(CASE WHEN hs = ls THEN "
                              "100 ELSE (s - ls) / (hs - ls) * 100 END, 2)) FROM S, T")
                              .arg(QString(k.first).replace("'", "''"), k.second, k.secondSubgroup));
            // Where another source gives a value at the point an area's value is taken from: the
            // value taken (the latest-value row) and each one left out.
            choices = test::DataViewFixture::Rows(
                kLatest + QString("SELECT L.AreaId || '|' || L.Indicator || ' ~ ' || L.Subpop || '|' || L.TimePeriod || "
                                  "'|' || L.Source || '|' || printf('%.2f', L.DataValue) || '|' || o.Source || '|' || "
                                  "printf('%.2f', o.DataValue) FROM L JOIN _Data o ON o.AreaId = L.AreaId AND "
                                  "o.Indicator = L.Indicator AND o.Subpop = L.Subpop AND o.TimePeriod = L.TimePeriod "
                                  "AND o.Source <> L.Source AND o.DataValue IS NOT NULL WHERE L.DataValue IS NOT NULL "
                                  "AND ((L.Indicator = '%1' AND L.Subpop = 'Total') OR (L.Indicator = '%2' AND "
                                  "L.Subpop = '%3'))")
                              .arg(QString(k.first).replace("'", "''"), k.second, k.secondSubgroup));
            NextToDataEntry(c, name);
            QCOMPARE(c.ShownStep(), 4);
            // The log heads each indicator's column with the subgroup it counts with.
            auto log = sheet::Workbook::Open(Calc().sCalcLogFile);
            QVERIFY(log.ok());
            const sheet::Sheet& sh = *log.value()->SheetAt(0);
            for (int col : {2, 4}) headings << sh.DisplayText(13, col) + " ~ " + sh.DisplayText(14, col);
            // Below the areas, the values chosen between sources, after the rule that chose.
            int row = 16;
            while (row < 16 + 200 && sh.DisplayText(row, 1) != GetString("INDEX SOURCES NOTE")) ++row;
            for (row += 2; !sh.DisplayText(row, 1).isEmpty(); ++row)
              shownChoices << QStringList{sh.DisplayText(row, 1), sh.DisplayText(row, 3), sh.DisplayText(row, 4),
                                          sh.DisplayText(row, 5), QString::asprintf("%.2f", sh.GetValue(row, 6).number),
                                          sh.DisplayText(row, 7), QString::asprintf("%.2f", sh.GetValue(row, 8).number)}
                                  .join('|');
            Child<QPushButton>(&c, "CmdFinish")->click();
            QVERIFY2(!c.isVisible(), qPrintable(r.ShownKeys().join(", ")));
          },
          [](frmCalculates& c) {
            if (c.isVisible()) c.CloseWizard(0);
          }));
      QVERIFY2(expected.size() > 2, k.name);
      expected.sort();
      QStringList written = Written(target, name);
      for (QString& row : written) row = row.section('|', 0, 1) + "|" + row.section('|', 4);
      QCOMPARE(written, expected);
      if (k.secondSubgroup == "Total") QCOMPARE(suggested, QString("Total"));
      choices.sort();
      shownChoices.sort();
      QCOMPARE(shownChoices, choices);
      // Northern Reach's literacy of 2015 from both surveys: the national survey's taken.
      if (k.first == kLit)
        QVERIFY(choices.contains("nOr|" + kLit + " ~ Total|2015|Kovalia_National Literacy Survey|74.10|Global_Household "
                                 "Survey 2010|71.30"));
      QCOMPARE(headings, (QStringList{k.first + " ~ Total", k.second + " ~ " + k.secondSubgroup}));
      QVERIFY(OpenDatabase(target));
      QVERIFY(test::DataViewFixture::Rows("SELECT Indicator FROM Indicator").contains(name));
    }
  }

  // The subtotal of population at every level above the deepest: every parent is the sum of its
  // children as written (a child's subtotal where it has one, else its own value: Lakeshore
  // Province's own 5,471 beside its districts' subtotal), in the data entry step's rows, the log
  // and the written database alike. A level missing from the area table (the district's
  // country and province) passes its values on but shows no row the new database could not
  // hold: the preview and Finish agree, and Finish skips nothing.
  // The per cent log's inputs sheet: for each area its chosen latest rows, numerators first (an
  // element chosen in both lists once on each side), then its result, as plain SQL gives them; the
  // formula log's: each area's operand rows. Values below 0, periods of two years, Greek names.
  void theInputsSheetsListEachAreasLatestRows() {
    const QString male = "(Indicator = '" + kLife + "' AND Subpop = 'Male')",
                  total = "(Indicator = '" + kLife + "' AND Subpop = 'Total')",
                  mig = "(Indicator = '" + kMig + "' AND Subpop = '" + kAll + "')";
    const QString row = "AreaId || '|%1' || Indicator || '|' || Subpop || '|' || TimePeriod || '|' || "
                        "CASE WHEN DataValue IS NULL THEN '' ELSE printf('%.2f', DataValue) END || '|' || Unit || '|' || Source";
    const struct {
      int type;
      QString sql;
      int lastCol;
    } cases[] = {
        {0,
         QString(kLatest) + "SELECT " + row.arg("Numerator|") + " FROM L WHERE " + male + " OR " + mig + " UNION ALL SELECT " +
             row.arg("Denominator|") + " FROM L WHERE " + total + " OR " + mig +
             " UNION ALL SELECT AreaId || '|Percent|' || printf('%.2f', ROUND(100 * SUM(CASE WHEN " + male + " OR " +
             mig + " THEN DataValue END) / SUM(CASE WHEN " + total + " OR " + mig + " THEN DataValue END), 2)) || "
             "'|Percent' FROM L WHERE " + male + " OR " + total + " OR " + mig + " GROUP BY AreaId HAVING COUNT(CASE WHEN " +
             male + " OR " + mig + " THEN DataValue END) > 0 AND SUM(CASE WHEN " + total + " OR " + mig +
             " THEN DataValue END) <> 0 UNION ALL SELECT AreaId || '|Percent||Percent' FROM L WHERE " + male + " OR " +
             total + " OR " + mig + " GROUP BY AreaId HAVING NOT (COUNT(CASE WHEN " + male + " OR " + mig +
             " THEN DataValue END) > 0 AND SUM(CASE WHEN " + total + " OR " + mig + " THEN DataValue END) <> 0)",
         9},
        {2, QString(kLatest) + "SELECT " + row.arg("") + " FROM L WHERE " + male + " OR " + mig, 8},
    };
    for (const auto& k : cases) {
      Uneven u("IUS.IUSNId IN (8, 10, 11)");
      QVERIFY(u.data);
      responder::ScopedResponder r;
      r.Queue("*", "OK");
      QStringList expected, shown;
      QVERIFY(test::OpenCalcWizard(
          u.data.get(), k.type, r,
          [&](frmCalculates& c) {
            ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
            if (k.type == 0) {
              DoubleClickItem(avl, ItemOf(avl, kLife, "Male"));
              DoubleClickItem(avl, ItemOf(avl, kMig, kAll));
              Child<QPushButton>(&c, "CmdNext")->click();
              DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), kLife, "Total"));
              DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), kMig, kAll));
            } else {
              Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText("{" + kLife + "  ~  Male} + {" + kMig + "  ~  " + kAll + "}");
            }
            expected = test::DataViewFixture::Rows(k.sql);
            NextToDataEntry(c, "Inputs");
            QCOMPARE(c.ShownStep(), 4);
            shown = InputsSheetRows(Calc().sCalcLogFile, k.lastCol);
          },
          [](frmCalculates& c) {
            if (c.isVisible()) c.CloseWizard(0);
          }));
      QVERIFY(expected.size() > 20);
      QVERIFY2(shown.filter("error").isEmpty(), qPrintable(shown.filter("error").join('\n')));
      if (k.type == 0) {
        // Within each block the numerator rows, then the denominator rows, then the result.
        QString area, last;
        for (const QString& line : shown) {
          const QString label = line.section('|', 1, 1);
          if (line.section('|', 0, 0) != area) {
            area = line.section('|', 0, 0);
            last = "Numerator";
          }
          const QStringList order{"Numerator", "Denominator", "Percent"};
          QVERIFY2(order.indexOf(label) >= order.indexOf(last), qPrintable(line));
          last = label;
        }
        // The result row: its label, value and unit (its other columns repeat a row of the block).
        for (QString& line : shown)
          if (line.section('|', 1, 1) == "Percent") line = QStringList{line.section('|', 0, 1), line.section('|', 5, 6)}.join('|');
      }
      shown.sort();
      expected.sort();
      QCOMPARE(shown, expected);
    }
  }

  // 100 minus suggests the decimals its source's values have (the result keeps them), as plain
  // SQL counts them: one for literacy, two for net migration, none for population.
  void hundredMinusSuggestsTheDecimalsOfItsData() {
    const struct {
      QString series, indicator;
    } cases[] = {{"IUS.IUSNId IN (1, 2, 3)", kLit}, {"IUS.IUSNId = 11", kMig}, {"IUS.IUSNId IN (4, 5, 6)", kPop}};
    for (const auto& k : cases) {
      Uneven u(k.series);
      QVERIFY(u.data);
      responder::ScopedResponder r;
      r.Queue("*", "OK");
      QString expected, shown;
      QVERIFY(test::OpenCalcWizard(
          u.data.get(), 1, r,
          [&](frmCalculates& c) {
            auto* available = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
            DoubleClickItem(available, ItemOf(available, k.indicator, QString()));
            expected = test::DataViewFixture::Rows(
                           "SELECT MAX(CASE WHEN DataValue = CAST(DataValue AS INTEGER) THEN 0 ELSE length(CAST(DataValue AS "
                           "TEXT)) - instr(CAST(DataValue AS TEXT), '.') END) FROM _Data WHERE Indicator = '" +
                           QString(k.indicator).replace("'", "''") + "' AND DataValue IS NOT NULL")
                           .value(0);
            Child<QPushButton>(&c, "CmdNext")->click();
            QCOMPARE(c.ShownStep(), 2);
            shown = Child<QLineEdit>(&c, "txtDecimals")->text();
          },
          [](frmCalculates& c) {
            if (c.isVisible()) c.CloseWizard(0);
          }));
      QVERIFY(!expected.isEmpty());
      QCOMPARE(shown, expected);
    }
  }

  // Two sources of one name with values at one point (Νέα Άργος, 2010, population, Total: 2,222
  // and 1,111), its latest (its later value left out here): no kind loses or merges one of them
  // without a word. Per cent, the formula and the subtotal (where the area has nothing below it),
  // which would add them, refuse before the preview with a message naming the source, the point
  // and both values; 100 minus and the unit transformation write both, each under its own
  // source (named by its identifier in the data entry spreadsheet, kept in the new database);
  // the composite index takes one and its log says which, each source with its identifier.
  void namesakeSourcesAreNeverMergedSilently() {
    const QString pair =
        "UPDATE Data SET Datavalue = CASE SourceNId WHEN 3 THEN 2222 ELSE 1111 END WHERE IUSNId = 6 AND AreaNId = "
        "(SELECT AreaNId FROM Area_en WHERE AreaID = 'sudel1') AND TimePeriodNId = (SELECT TimePeriodNId FROM TimePeriod "
        "WHERE TimePeriod = '2010'); DELETE FROM Data WHERE IUSNId = 6 AND AreaNId = (SELECT AreaNId FROM Area_en "
        "WHERE AreaID = 'sudel1') AND TimePeriodNId = (SELECT TimePeriodNId FROM TimePeriod WHERE TimePeriod = '2012')";
    const QString source = "Global_Population Census Round 2010";
    for (const int type : {0, 2, 1, 4, 3, 5}) {
      // The subtotal adds an area's own value only where nothing below it has one: its pair
      // without the areas below it.
      Uneven u("IUS.IUSNId IN (4, 5, 6)",
               type == 5 ? pair + "; DELETE FROM Data WHERE IUSNId = 6 AND AreaNId IN (SELECT AreaNId FROM Area_en "
                                  "WHERE AreaID LIKE 'sudel1_%')"
                         : pair);
      QVERIFY(u.data);
      // The shape: both values at the point, from two sources of one name.
      QCOMPARE(Sqlite3(u.path, "SELECT group_concat(S.SourceGId || '=' || D.Datavalue, ',') FROM (SELECT * FROM Data "
                               "ORDER BY SourceNId) D JOIN Source_en S ON S.SourceNId = D.SourceNId JOIN Area_en A ON "
                               "A.AreaNId = D.AreaNId JOIN TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId WHERE "
                               "D.IUSNId = 6 AND A.AreaID = 'sudel1' AND T.TimePeriod = (SELECT MAX(T2.TimePeriod) FROM "
                               "Data D2 JOIN TimePeriod T2 ON T2.TimePeriodNId = D2.TimePeriodNId WHERE D2.IUSNId = 6 AND "
                               "D2.AreaNId = D.AreaNId)"),
               QString("SRC_CEN2010=2222.0,SRC_CEN2010_KOV=1111.0"));
      QCOMPARE(Sqlite3(u.path, "SELECT count(DISTINCT Source) FROM Source_en WHERE SourceGId IN ('SRC_CEN2010', "
                               "'SRC_CEN2010_KOV')"),
               QString("1"));
      // 100 minus and the unit transformation (by 1) write each value of the point, plain SQL says.
      const bool each = type == 1 || type == 4;
      const QString target = u.fx.fx.app.path("Namesakes.mdb");
      const QString pointSql =
          "SELECT group_concat(S.SourceGId || '=' || printf('%.2f', %1), ',') FROM (SELECT * FROM Data ORDER BY "
          "SourceNId) D JOIN Source_en S ON S.SourceNId = D.SourceNId JOIN Area_en A ON A.AreaNId = D.AreaNId JOIN "
          "TimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN Indicator_Unit_Subpop IUS ON IUS.IUSNId = D.IUSNId "
          "JOIN Subpop_en P ON P.SubpopGId = IUS.SubpopGId WHERE A.AreaID = 'sudel1' AND T.TimePeriod = '2010' AND "
          "P.Subpop = 'Total' AND D.Datavalue IS NOT NULL%2";
      const QString expectedPoint =
          each ? Sqlite3(u.path, pointSql.arg(type == 1 ? "100 - D.Datavalue" : "D.Datavalue", " AND D.IUSNId = 6"))
               : QString();
      responder::ScopedResponder r;
      if (each) r.Queue("BuildDatabase", target);
      r.Queue("*", "OK");
      QStringList entries, sheetIds;
      QString told, idHeading;
      int step = -1;
      QVERIFY(test::OpenCalcWizard(
          u.data.get(), type, r,
          [&](frmCalculates& c) {
            auto* available = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
            if (type == 0) {
              DoubleClickItem(available, ItemOf(available, kPop, "Urban"));
              Child<QPushButton>(&c, "CmdNext")->click();
              auto* denominators = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1");
              DoubleClickItem(denominators, ItemOf(denominators, kPop, "Total"));
            } else if (type == 2) {
              Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText("{" + kPop + "  ~  Total} / 2");
            } else if (type == 1 || type == 5) {
              DoubleClickItem(available, ItemOf(available, kPop, QString()));
            } else if (type == 4) {
              DoubleClickItem(available, ItemOf(available, kPop, QString()));
              Child<QPushButton>(&c, "CmdNext")->click();
              auto* factors = Child<QTableWidget>(&c, "grdUnit");
              for (int f = 0; f < factors->rowCount(); ++f) factors->item(f, 1)->setText("1");
            } else {
              QTest::mouseClick(Child<QCheckBox>(&c, "chkShowSubpop"), Qt::LeftButton);
              DoubleClickItem(available, ItemOf(available, kPop, "Total"));
              DoubleClickItem(available, ItemOf(available, kPop, "Rural"));
            }
            NextToDataEntry(c, "Namesakes");
            step = c.ShownStep();
            for (const CalcLogRow& row : Calc().vCalcLog)
              if (row.areaId == "sudel1" && row.timePeriod == "2010" && row.subgroup == "Total")
                entries << row.source + "|" + QString::asprintf("%.2f", row.value.toDouble());
            if (each && step == 4) {
              // The data entry spreadsheet the user edits names each row's source by its identifier.
              auto entry = sheet::Workbook::Open(Calc().sCalcOutputFile);
              QVERIFY(entry.ok());
              const sheet::Sheet& sh = *entry.value()->SheetAt(0);
              idHeading = sh.DisplayText(9, 7);
              for (int row = kDataEntryFirstRow; !sh.DisplayText(row, 2).isEmpty(); ++row)
                if (sh.DisplayText(row, 2) == "sudel1" && sh.DisplayText(row, 1) == "2010" && sh.DisplayText(row, 5) == "Total")
                  sheetIds << sh.DisplayText(row, 6) + " (" + sh.DisplayText(row, 7) + ")";
              sheetIds.sort();
              Child<QPushButton>(&c, "CmdFinish")->click();
            }
            for (const responder::Request& q : r.Shown())
              if (q.kind == "message") told += q.text + "\n";
            if (type == 3) {
              auto log = sheet::Workbook::Open(Calc().sCalcLogFile);
              QVERIFY(log.ok());
              const sheet::Sheet& sh = *log.value()->SheetAt(0);
              int row = 16;
              while (row < 16 + 200 && sh.DisplayText(row, 1) != GetString("INDEX SOURCES NOTE")) ++row;
              for (row += 2; !sh.DisplayText(row, 1).isEmpty(); ++row)
                if (sh.DisplayText(row, 1) == "sudel1")
                  entries << QStringList{sh.DisplayText(row, 3), sh.DisplayText(row, 4), sh.DisplayText(row, 5),
                                         sh.DisplayText(row, 6), sh.DisplayText(row, 7), sh.DisplayText(row, 8)}
                                 .join('|');
            }
          },
          [](frmCalculates& c) {
            if (c.isVisible()) c.CloseWizard(0);
          }));
      if (each) {
        // Both rows through Finish, each under its own source: none refused, merged or lost.
        QCOMPARE(step, 4);
        QVERIFY2(told.isEmpty(), qPrintable(told));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(idHeading, GetString("CALC SOURCE ID"));
        QCOMPARE(sheetIds, QStringList({source + " (SRC_CEN2010)", source + " (SRC_CEN2010_KOV)"}));
        QVERIFY(QFile::exists(target));
        QCOMPARE(Sqlite3(target, pointSql.arg("D.Datavalue", QString())), expectedPoint);
        QVERIFY2(expectedPoint.count('=') == 2, qPrintable(expectedPoint));
      } else if (type != 3) {
        // Refused before the preview, the user told why.
        QVERIFY2(step < 3, qPrintable(QString::number(type)));
        QVERIFY2(told.contains(source) && told.contains("2222") && told.contains("1111") && told.contains("2010"),
                 qPrintable(told));
      } else {
        QCOMPARE(step, 4);
        // The first in the data view is taken; the other is named in the log.
        const QString first = test::DataViewFixture::Rows(
                                  "SELECT DataValue FROM _Data WHERE AreaId = 'sudel1' AND Subpop = 'Total' AND "
                                  "TimePeriod = '2010' ORDER BY rowid")
                                  .value(0);
        const bool twoFirst = first.toDouble() == 2222;
        // Each named with its identifier, as the shape above pairs them with their values.
        const QString two = source + " (SRC_CEN2010)", one = source + " (SRC_CEN2010_KOV)";
        const QString expected =
            QStringList{kPop + " ~ Total", "2010", twoFirst ? two : one, twoFirst ? "2222" : "1111", twoFirst ? one : two,
                        twoFirst ? "1111" : "2222"}
                .join('|');
        QCOMPARE(entries, QStringList{expected});
      }
    }
  }

  void subtotalCountsEveryAreaOnceThroughFinish_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("indicator");
    QTest::newRow("population") << "IUS.IUSNId IN (4, 5, 6)" << kPop;
    // Values below 1 and below 0, summing to values of either sign, named in Greek.
    QTest::newRow("net migration") << "IUS.IUSNId = 11" << kMig;
  }
  void subtotalCountsEveryAreaOnceThroughFinish() {
    QFETCH(QString, series);
    QFETCH(QString, indicator);
    Uneven u(series);
    QVERIFY(u.data);
    const QString target = u.fx.fx.app.path("Subtotal.mdb");
    responder::ScopedResponder r;
    r.Queue("BuildDatabase", target);
    r.Queue("*", "OK");
    QStringList expected, shown, handed, latest;
    QVERIFY(test::OpenCalcWizard(
        u.data.get(), 5, r,
        [&](frmCalculates& c) {
          DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), indicator, QString()));
          Child<QPushButton>(&c, "CmdNext")->click();
          QCOMPARE(c.ShownStep(), 1);
          const int d = Child<QLineEdit>(&c, "txtDLevel")->text().toInt();
          QCOMPARE(d, 4);
          for (int i = 0; i < d - 1; ++i)
            if (!Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(i))->isChecked()) Child<QCheckBox>(&c, QStringLiteral("chkLevel%1").arg(i))->click();
          // Each level: the areas below each parent that have a latest value and no valued area
          // below them.
          for (int l = 1; l < d; ++l)
            expected << test::DataViewFixture::Rows(
                kLatest + QString("SELECT substr(x.AreaId, 1, %1), x.Subpop, printf('%.2f', SUM(x.DataValue)) FROM L x "
                                  "WHERE x.DataValue IS NOT NULL AND length(x.AreaId) > %1 AND NOT EXISTS (SELECT 1 FROM L "
                                  "y WHERE y.DataValue IS NOT NULL AND y.Subpop = x.Subpop AND length(y.AreaId) > "
                                  "length(x.AreaId) AND substr(y.AreaId, 1, length(x.AreaId)) = x.AreaId) AND EXISTS "
                                  "(SELECT 1 FROM Area a WHERE a.AreaId = substr(x.AreaId, 1, %1) COLLATE NOCASE) "
                                  "GROUP BY 1, 2")
                              .arg(3 * l));
          latest = test::DataViewFixture::Rows(
              kLatest + QString("SELECT AreaId, Subpop, printf('%.2f', DataValue) FROM L WHERE DataValue IS NOT NULL"));
          NextToDataEntry(c, QString());
          QCOMPARE(c.ShownStep(), 4);
          for (const CalcLogRow& row : Calc().vCalcLog)
            if (!row.areaId.isEmpty())
              handed << row.areaId + "|" + row.subgroup + "|" + QString::asprintf("%.2f", row.value.toDouble());
          handed.sort();
          expected.sort();
          QCOMPARE(handed, expected);
          // The log's crosstab shows the same sums.
          shown = ShownSubtotalRows();
          QCOMPARE(shown, expected);
          Child<QPushButton>(&c, "CmdFinish")->click();
          QVERIFY2(!c.isVisible(), qPrintable(r.ShownKeys().join(", ")));
        },
        [](frmCalculates& c) {
          if (c.isVisible()) c.CloseWizard(0);
        }));
    QVERIFY(!expected.isEmpty());
    // Written into the new database: every subtotal is there (areas such as the district's
    // missing levels have no row in the area table to join).
    QStringList written;
    for (const QString& row : Written(target, indicator)) written << row.section('|', 0, 1) + "|" + row.section('|', 4);
    written.sort();
    QCOMPARE(written, expected);
    QVERIFY2(!r.ShownKeys().contains("CALC ROWS SKIPPED"), qPrintable(r.ShownKeys().join(", ")));
    // Every parent equals the sum of its children as written, at every level, in each of them.
    for (const QStringList* rows : {&handed, &shown, &written}) {
      const QStringList unequal = UnequalParents(*rows, latest);
      QVERIFY2(unequal.isEmpty(), qPrintable(unequal.join('\n')));
    }
    QVERIFY(OpenDatabase(target));
  }
};

QTEST_MAIN(CalcUnevenTest)
#include "CalcUnevenTest.moc"
