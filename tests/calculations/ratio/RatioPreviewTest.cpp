// The per cent, 100 minus and formula previews through the real wizard on the sample database:
// each kind walked to its preview step shows its log workbook there, leaves its result rows, and
// the saved log, recalculated by LibreOffice, gives the values our evaluator gave and that plain
// SQL over the selection gives. Also the log frame's file name and header, and the failures.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>

#include "SheetTestSupport.h"
#include "app/Wiring.h"
#include "calculations/ground/LogWorkbook.h"
#include "calculations/wizard/LogPreview.h"
#include "calculations/OpenCalcWizard.h"
#include "calculations/kinds/RatioKinds.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcState.h"
#include "calculations/wizard/frmCalculates.h"
#include "core/Database.h"
#include "core/Language.h"
#include "core/State.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "support/StateReset.h"
#include "ui/KeyedListView.h"
#include "ui/Messages.h"
#include "support/UnbindWizards.h"
#include "support/FindChild.h"

using qv::test::Child;
using namespace qv;
using namespace qv::calc;
using qv::sheet::test::ReadCsv;

namespace {

const QString kImr = "Infant mortality rate";

int ItemOf(const ui::KeyedListView* list, const QString& indicator, const QString& subgroup) {
  for (int i = 1; i <= list->Items().Count(); ++i)
    if (list->Items().Text(i) == indicator && list->Items().Text(i, 1) == subgroup) return i;
  return 0;
}

void ClickItem(ui::KeyedListView* list, int index1) {
  list->scrollTo(list->model()->index(index1 - 1, 0));
  const QPoint at = list->visualRect(list->model()->index(index1 - 1, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void DoubleClickItem(ui::KeyedListView* list, int index1) {
  ClickItem(list, index1);
  const QPoint at = list->visualRect(list->model()->index(index1 - 1, 0)).center();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}


// The area without the girls' infant mortality (in the sample database, the first with it), and
// the patch that takes it away.
const QString kWithoutFemaleImr = "001001";
const QString kNoFemaleImr = "DELETE FROM Data WHERE IUSNId = 5 AND AreaNId = (SELECT AreaNId FROM Area_en WHERE "
                             "AreaID = '001001');";

// The series of the previews, one source each.
const QString kSeries = "IUS.IUSNId IN (4, 5, 6, 10, 22) AND X.SourceNId = (SELECT MIN(SourceNId) FROM "
                        "Indicator_Source WHERE IUSNId = IUS.IUSNId)";

struct Previews {
  test::DataViewFixture fx;
  std::unique_ptr<frmData> data;
  explicit Previews(const QString& series = kSeries, const QString& patch = QString(), const QString& areas = "1 = 1")
      : fx(patch) {
    if (fx.ok() && fx.Select(series, areas, "1 = 1"))
      data = std::make_unique<frmData>();
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
  }
  ~Previews() { qv::test::UnbindWizards(); }
  bool ok() const { return data != nullptr; }
  bool Run(int type, responder::ScopedResponder& r, const std::function<void(frmCalculates&)>& drive) {
    return qv::test::OpenCalcWizard(data.get(), type, r, drive, [](frmCalculates& wizard) {
      if (wizard.isVisible()) wizard.CloseWizard(0);
    });
  }
};

// Next until the preview step (3) or until Next stops moving.
void NextToPreview(frmCalculates& c) {
  for (int guard = 0; guard < 5 && c.ShownStep() < 3; ++guard) {
    if (c.ShownStep() == 2) Child<QLineEdit>(&c, "txtDecimals")->setText("2");
    const int before = c.ShownStep();
    Child<QPushButton>(&c, "CmdNext")->click();
    if (c.ShownStep() == before) return;
  }
}

// The kinds, their inputs, and the plain SQL that gives each result row's area and value.
struct KindCase {
  int type;
  QString fileWord;
  int firstRow;
  std::function<void(frmCalculates&)> choose;
  std::function<int(frmCalculates&)> resultColumn;
  QString sql;  // rows "AreaId|value" (value empty for no value), in the sheet's order
};

QList<KindCase> Cases() {
  // The latest value of each area and element in the selection, as plain SQL.
  const QString latest =
      "WITH L AS (SELECT * FROM _Data d WHERE d.TimePeriod = (SELECT MAX(TimePeriod) FROM _Data e WHERE e.AreaId = "
      "d.AreaId AND e.Indicator = d.Indicator AND e.Subpop = d.Subpop) AND d.Indicator = '" +
      kImr + "'), V AS (SELECT AreaId, SUM(CASE WHEN Subpop = 'Female' THEN DataValue END) AS f, SUM(CASE WHEN Subpop = "
             "'Male' THEN DataValue END) AS m, SUM(CASE WHEN Subpop = 'Total' THEN DataValue END) AS t FROM L GROUP BY "
             "AreaId) ";
  return {
      {1, "100 Minus", 11,
       [](frmCalculates& c) { DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kImr, "")); },
       [](frmCalculates&) { return 4; },
       "SELECT AreaId, CASE WHEN DataValue IS NULL THEN '' ELSE ROUND(100 - DataValue, 2) END FROM _Data WHERE "
       "Indicator = '" + kImr + "' ORDER BY AreaId, 2"},
      {0, "Per cent", 13,
       [](frmCalculates& c) {
         DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kImr, "Female"));
         Child<QPushButton>(&c, "CmdNext")->click();
         DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_1"), kImr, "Total"));
       },
       [](frmCalculates&) { return 1 + 1 + 5; },
       latest + "SELECT AreaId, CASE WHEN f IS NULL OR COALESCE(t, 0) = 0 THEN '' ELSE ROUND(f * 100 / t, 2) END FROM V "
                "WHERE f IS NOT NULL OR t IS NOT NULL ORDER BY AreaId"},
      {2, "Formula", 12,
       [](frmCalculates& c) {
         // Built with the buttons and the list: { {IMR ~ Female} + {IMR ~ Male} } / 2
         ui::KeyedListView* avl = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
         Child<QPushButton>(&c, "cmdOperators5")->click();
         ClickItem(avl, ItemOf(avl, kImr, "Female"));
         Child<QPushButton>(&c, "cmdOperators0")->click();
         QTest::qWait(QApplication::doubleClickInterval() + 100);  // two clicks, not a double click
         ClickItem(avl, ItemOf(avl, kImr, "Male"));
         Child<QPushButton>(&c, "cmdOperators6")->click();
         Child<QPushButton>(&c, "cmdOperators2")->click();
         Child<QPlainTextEdit>(&c, "txtFormula")->setFocus();
         Child<QPlainTextEdit>(&c, "txtFormula")->moveCursor(QTextCursor::End);
         QTest::keyClicks(Child<QPlainTextEdit>(&c, "txtFormula"), "2");
       },
       [](frmCalculates&) { return 2 + 3; },
       latest + "SELECT AreaId, CASE WHEN f IS NULL OR m IS NULL THEN '' ELSE ROUND((f + m) / 2, 2) END FROM V WHERE f "
                "IS NOT NULL OR m IS NOT NULL ORDER BY AreaId"},
  };
}

bool HaveLibreOffice() { return !QStandardPaths::findExecutable("soffice").isEmpty(); }

// Whether every formula of the shown log holds what a recalculation gives it (a preview may
// write the results itself and spare the recalculation). Waits for the log's file first, since
// the recalculation writes the cells the file is written from.
bool ShownResultsAsRecalculated(frmCalculates& c, QString* where) {
  if (!SaveShownLog(c).ok()) return false;
  sheet::Workbook& wb = *ShownLog(c);
  QList<std::pair<QString, sheet::Value>> shown;
  for (int i = 0; i < wb.SheetCount(); ++i)
    for (const auto& [key, cell] : wb.SheetAt(i)->Cells())
      if (cell.HasFormula())
        shown.append({QString("sheet %1 %2").arg(i + 1).arg(sheet::Address(sheet::Sheet::KeyRow(key), sheet::Sheet::KeyCol(key), false)),
                      cell.value});
  wb.Recalculate();
  int k = 0;
  for (int i = 0; i < wb.SheetCount(); ++i)
    for (const auto& [key, cell] : wb.SheetAt(i)->Cells()) {
      if (!cell.HasFormula()) continue;
      const sheet::Value& before = shown[k++].second;
      if (before.kind != cell.value.kind || before.text != cell.value.text ||
          std::memcmp(&before.number, &cell.value.number, sizeof(double)) != 0) {
        *where = shown[k - 1].first;
        return false;
      }
    }
  return !shown.isEmpty();
}

}  // namespace

class RatioPreviewTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void logFileNamesHoldNoForbiddenCharacter() {
    QCOMPARE(LogWorkbook::FileName("Per cent", "14/12/2026 20:15:03"), QString("Log_Per cent (14_12_2026 20_15_03).xlsx"));
    QCOMPARE(LogWorkbook::FileName("100 Minus", "a\\b*c?d\"e<f>g|h"), QString("Log_100 Minus (a_b_c_d_e_f_g_h).xlsx"));
  }

  // The log shows at once while its file is written on a worker thread, and cannot be edited
  // until the file is whole. A write that fails is told in a box when it ends; Next then tries
  // the save again and stays at the preview while it fails, told in the same words (never a box
  // of the error's number).
  void theLogShowsWhileItsFileIsWrittenAndAFailedWriteIsTold() {
    Previews p;
    QVERIFY(p.ok());
    const KindCase k = Cases()[1];
    QCOMPARE(k.type, 0);
    BindErrorDisplay();  // as the program's start does
    responder::ScopedResponder r;
    r.Queue("CALC LOG FAILED", "OK");
    r.Queue("CALC LOG FAILED", "OK");
    QVERIFY(p.Run(k.type, r, [&](frmCalculates& c) {
      k.choose(c);
      // A folder in the log file's place: the written file cannot be put there.
      const QString blocked =
          QDir(Calc().sCalcOutputFolder).filePath(LogWorkbook::FileName(k.fileWord, Calc().sCalcParameter));
      QVERIFY(QDir().mkpath(blocked));
      NextToPreview(c);
      QCOMPARE(c.ShownStep(), 3);
      auto* view = Child<QWidget>(&c, "picXLS_LOG_Container")->findChild<sheet::SheetView*>();
      QVERIFY(view && view->isVisible());
      QVERIFY(!view->Editable());
      QVERIFY(!ShownLog(c)->SheetAt(0)->GetValue(k.firstRow, 1).IsEmpty());
      QTRY_VERIFY(r.ShownKeys().contains("CALC LOG FAILED"));
      QVERIFY(view->Editable());
      QVERIFY(QFileInfo(blocked).isDir());
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 3);
      QCOMPARE(r.ShownKeys().filter("CALC LOG FAILED").size(), 2);
      QVERIFY(!r.ShownKeys().contains("FillStep5ForPERCENT"));
      // With the folder gone, Next writes the log and the data entry step reads it.
      QVERIFY(QDir(blocked).removeRecursively());
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      QVERIFY(QFileInfo(blocked).isFile());
    }));
    QCOMPARE(r.ShownKeys().filter("CALC LOG FAILED").size(), 2);
  }

  // The header block's labels (module, date and time, log file) show whole in column A of both
  // sheets of the preview, in English and French: the text as the view draws it, in the font it
  // draws it in, from the cell's left margin of 1.5 points, ends inside the column, whose
  // neighbour in column B is filled (the view clips a text there at the cell's edge).
  void theHeaderLabelsShowWholeInEachLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dateAndTime");
    QTest::newRow("English") << "English [en]" << "Date and time";
    QTest::newRow("French") << "French [fr]" << "Date et heure";
  }
  void theHeaderLabelsShowWholeInEachLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, dateAndTime);
    // The regions alone: their codes of three characters leave the rows below the header narrow.
    Previews p(kSeries, QString(), "A.AreaLevel = 1");
    QVERIFY(p.ok());
    App().sLanguageCode = language;
    ReadTranslateFile();
    const KindCase k = Cases()[0];
    responder::ScopedResponder r;
    QVERIFY(p.Run(k.type, r, [&](frmCalculates& c) {
      k.choose(c);
      NextToPreview(c);
      QCOMPARE(c.ShownStep(), 3);
      auto* view = Child<QWidget>(&c, "picXLS_LOG_Container")->findChild<sheet::SheetView*>();
      QVERIFY(view && view->isVisible());
      auto* canvas = view->findChild<QAbstractScrollArea*>();
      QVERIFY(canvas);
      for (int i = 0; i < 2; ++i) {
        view->SetCurrentSheet(i);
        view->grab();
        const sheet::Sheet& s = *view->Current();
        QCOMPARE(s.GetValue(4, 1).text, dateAndTime);
        for (int row = 3; row <= 5; ++row) {
          QVERIFY(!s.GetValue(row, 2).IsEmpty());  // nothing to run over into
          const QString shown = sheet::ShownCellText(s, row, 1, s.ColumnPoints(1), canvas->viewport());
          QCOMPARE(shown, s.GetValue(row, 1).text);
          const QFont font = sheet::PaintFont(s.StyleAt(row, 1).font, canvas->viewport());
          const double needs = QFontMetricsF(font, canvas->viewport()).horizontalAdvance(shown) + 1.5;
          QVERIFY2(needs <= s.ColumnPoints(1),
                   qPrintable(QString("sheet %1 A%2 \"%3\" needs %4 points of %5")
                                  .arg(i + 1).arg(row).arg(shown).arg(needs).arg(s.ColumnPoints(1))));
        }
      }
    }));
  }

  // The log's file and sheets are named in the interface language; the file read back has the
  // sheets so named and gives its own name in B5.
  void theLogIsNamedInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("fileStart");
    QTest::addColumn<QStringList>("sheets");
    QTest::newRow("English") << "English [en]" << "Log_Per cent (" << QStringList{"Sheet1", "Sheet2"};
    QTest::newRow("French") << "French [fr]" << "Journal_Pourcentage (" << QStringList{"Feuil1", "Feuil2"};
  }
  void theLogIsNamedInTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, fileStart);
    QFETCH(QStringList, sheets);
    Previews p;
    QVERIFY(p.ok());
    App().sLanguageCode = language;
    ReadTranslateFile();
    const KindCase k = Cases()[1];
    QCOMPARE(k.fileWord, QString("Per cent"));
    responder::ScopedResponder r;
    QString file;
    QVERIFY(p.Run(k.type, r, [&](frmCalculates& c) {
      k.choose(c);
      NextToPreview(c);
      QCOMPARE(c.ShownStep(), 3);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      file = Calc().sCalcLogFile;
    }));
    QVERIFY2(QFileInfo(file).fileName().startsWith(fileStart), qPrintable(file));
    QCOMPARE(QFileInfo(file).absoluteDir(), QDir(Calc().sCalcOutputFolder));
    auto log = sheet::Workbook::Open(file).value();
    QVERIFY(log);
    QStringList names;
    for (int i = 0; i < log->SheetCount(); ++i) names << log->SheetAt(i)->Name();
    QCOMPARE(names, sheets);
    QCOMPARE(log->SheetAt(0)->DisplayText(5, 2), QFileInfo(file).fileName());
  }

  // A series with two sources for one area, subgroup and period: the data entry step gives each
  // row the 100 minus of its own source's value, as plain SQL does.
  void hundredMinusTakesEachSourcesOwnResult() {
    Previews p("IUS.IUSNId IN (40, 41, 42)");
    QVERIFY(p.ok());
    const QString indicator = "Households with electricity";
    responder::ScopedResponder r;
    QVERIFY(p.Run(1, r, [&](frmCalculates& c) {
      // Two sources of one point, so the keys without the source would mix them.
      QVERIFY(test::DataViewFixture::Rows("SELECT COUNT(*) FROM (SELECT 1 FROM _Data WHERE Indicator = '" + indicator +
                                          "' GROUP BY AreaId, Subpop, TimePeriod HAVING COUNT(DISTINCT Source) > 1)")
                  .value(0)
                  .toInt() > 0);
      DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), indicator, ""));
      NextToPreview(c);
      QCOMPARE(c.ShownStep(), 3);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      QStringList ours;
      for (const CalcLogRow& row : Calc().vCalcLog)
        if (!row.areaId.isEmpty()) ours << QStringList{row.areaId, row.subgroup, row.timePeriod, row.source, row.value}.join('|');
      QStringList sql = test::DataViewFixture::Rows(
          "SELECT AreaId, Subpop, TimePeriod, Source, CASE WHEN DataValue IS NULL THEN '' ELSE printf('%.2f', 100 - "
          "DataValue) END FROM _Data WHERE Indicator = '" + indicator + "'");
      ours.sort();
      sql.sort();
      QCOMPARE(ours, sql);
    }));
  }

  // A value whose 100 minus lies a binary step below a half (100 - 91.3435 is 8.656499999999994):
  // every result the data entry step hands on is the one LibreOffice's recalculation of the
  // saved log gives, 8.657 at three decimals, not the binary value's 8.656.
  void hundredMinusRoundsAsTheLogsRound() {
    Previews p("IUS.IUSNId = 4 AND X.SourceNId = (SELECT MIN(SourceNId) FROM Indicator_Source WHERE IUSNId = "
               "IUS.IUSNId)",
               "UPDATE Data SET Datavalue = 91.3435 WHERE IUSNId = 4 AND AreaNId = (SELECT AreaNId FROM Area_en WHERE "
               "AreaID = '001001');");
    QVERIFY(p.ok());
    QVERIFY2(HaveLibreOffice(), "LibreOffice (soffice) is not installed; scripts/setup installs it");
    QTemporaryDir dir;
    const QString copy = dir.filePath("minus.xlsx");
    QStringList ours, inputs;
    responder::ScopedResponder r;
    QVERIFY(p.Run(1, r, [&](frmCalculates& c) {
      DoubleClickItem(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), ItemOf(Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0"), kImr, ""));
      for (int guard = 0; guard < 5 && c.ShownStep() < 3; ++guard) {
        if (c.ShownStep() == 2) Child<QLineEdit>(&c, "txtDecimals")->setText("3");
        Child<QPushButton>(&c, "CmdNext")->click();
      }
      QCOMPARE(c.ShownStep(), 3);
      QVERIFY(SaveShownLog(c).ok());
      QVERIFY(QFile::copy(Calc().sCalcLogFile, copy));
      // The inputs sheet's results (column I of the area blocks).
      const sheet::Sheet& in = *ShownLog(c)->SheetAt(1);
      for (int row = 11; row <= in.LastUsedRow(); ++row)
        if (!in.DisplayText(row, 9).isEmpty()) inputs << in.DisplayText(row, 9);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      for (const CalcLogRow& row : Calc().vCalcLog)
        if (!row.areaId.isEmpty()) ours << row.areaId + "|" + row.value;
    }));
    QVERIFY(ours.contains("001001|8.657"));
    for (QString& row : ours) row = row.section('|', 0, 0) + "|" + QString::number(row.section('|', 1).toDouble(), 'f', 3);
    QVERIFY(inputs.contains("8.657"));
    QVERIFY(!inputs.contains("8.656"));
    QTemporaryDir out;
    const QString error = sheet::test::RunLibreOffice(
        copy, out.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,1", true);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList names = QDir(out.path()).entryList({"*.csv"}, QDir::Files);
    QVERIFY(names.size() == 1);
    const QList<QStringList> csv = ReadCsv(out.filePath(names.first()));
    QStringList theirs;
    for (int row = kHMinusFirstRow; row <= csv.size() && !csv[row - 1].value(0).isEmpty(); ++row)
      theirs << csv[row - 1].value(0) + "|" + QString::number(csv[row - 1].value(3).toDouble(), 'f', 3);
    QCOMPARE(ours, theirs);
  }

  // One area without the divisor's value, one whose divisor is 0 and one without the other
  // operand's value: the formula passes its test, the preview and the data entry step leave those
  // three areas without a result (a missing value is not 0), and the log counts them, as plain SQL
  // says.
  void formulaLeavesAreasWithoutADivisorEmpty() {
    // Tesselia (002002) has no population; Marenka's (002001) is 0 in every period.
    Previews p("IUS.IUSNId IN (4, 22) AND X.SourceNId = (SELECT MIN(SourceNId) FROM Indicator_Source WHERE IUSNId = "
               "IUS.IUSNId)",
               "DELETE FROM Data WHERE IUSNId = 22 AND AreaNId = (SELECT AreaNId FROM Area_en WHERE AreaID = '002002');"
               "UPDATE Data SET Datavalue = 0 WHERE IUSNId = 22 AND AreaNId = (SELECT AreaNId FROM Area_en WHERE "
               "AreaID = '002001');"
               "DELETE FROM Data WHERE IUSNId = 4 AND AreaNId = (SELECT AreaNId FROM Area_en WHERE AreaID = '001001');");
    QVERIFY(p.ok());
    const QString pop = "Total population";
    responder::ScopedResponder r;
    r.Queue("108", "OK");
    QVERIFY(p.Run(2, r, [&](frmCalculates& c) {
      Child<QPlainTextEdit>(&c, "txtFormula")->setPlainText("{" + kImr + "  ~  Total} * 1000 / {" + pop + "  ~  Total}");
      Child<QPushButton>(&c, "cmdValidate")->click();
      NextToPreview(c);
      QCOMPARE(c.ShownStep(), 3);
      const QString latest =
          "WITH L AS (SELECT * FROM _Data d WHERE d.TimePeriod = (SELECT MAX(TimePeriod) FROM _Data e WHERE e.AreaId = "
          "d.AreaId AND e.Indicator = d.Indicator AND e.Subpop = d.Subpop)), V AS (SELECT AreaId, SUM(CASE WHEN "
          "Indicator = '" + kImr + "' THEN DataValue END) AS i, SUM(CASE WHEN Indicator = '" + pop +
          "' THEN DataValue END) AS n FROM L GROUP BY AreaId) ";
      const QStringList sql = test::DataViewFixture::Rows(
          latest + "SELECT AreaId, CASE WHEN i IS NULL OR COALESCE(n, 0) = 0 THEN '' ELSE ROUND(i * 1000 / n, 2) END "
                   "FROM V ORDER BY AreaId");
      const QStringList none =
          test::DataViewFixture::Rows(latest + "SELECT COUNT(*) FROM V WHERE i IS NULL OR COALESCE(n, 0) = 0");
      QCOMPARE(none, QStringList{"3"});
      const sheet::Sheet& res = *ShownLog(c)->SheetAt(0);
      QStringList ours;
      for (int row = kFormulaFirstRow; !res.GetValue(row, 1).IsEmpty(); ++row) {
        const sheet::Value v = res.GetValue(row, 2 + 3);
        ours << res.GetValue(row, 1).text + "|" + (v.IsNumber() ? QString::number(v.number) : QString());
      }
      QStringList want;
      for (const QString& e : sql)
        want << e.section('|', 0, 0) + "|" + (e.section('|', 1).isEmpty() ? QString() : QString::number(e.section('|', 1).toDouble()));
      QCOMPARE(ours, want);
      QCOMPARE(res.DisplayText(kFormulaNoResultRow, 1), GetString("FORMULA NO RESULT"));
      QCOMPARE(res.GetValue(kFormulaNoResultRow, 2).number, none.first().toDouble());
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      for (const CalcLogRow& row : Calc().vCalcLog)
        if (row.areaId == "002001" || row.areaId == "002002" || row.areaId == "001001")
          QVERIFY2(row.value.isEmpty(), qPrintable(row.areaId));
    }));
    QCOMPARE(r.ShownKeys().count("109"), 0);
    QVERIFY(r.ShownKeys().contains("108"));
  }

  // Each kind at its preview: the log shown in the container, the result rows handed on, and the
  // saved log's values the same for our evaluator, LibreOffice and plain SQL.
  void eachKindShowsItsLogWithTheValuesOfPlainSql() {
    // Each kind's log is kept under a name of its own, and LibreOffice reads them all in one
    // start after the last kind: a start costs seconds.
    struct Judged {
      KindCase k;
      int resultCol;
      QStringList sqlRows;
      QString copy;
    };
    QList<Judged> judged;
    QTemporaryDir logs;
    QVERIFY(logs.isValid());
    for (const KindCase& k : Cases()) {
      // One area keeps its girls' infant mortality out of the data: a per cent of it, or a
      // formula over it, has no value there (not 0), and the log counts that area.
      Previews p(kSeries, kNoFemaleImr);
      QVERIFY(p.ok());
      responder::ScopedResponder r;
      if (k.type == 2) r.Queue("108", "OK");
      QString logFile;
      int resultCol = 0;
      QVERIFY(p.Run(k.type, r, [&](frmCalculates& c) {
        k.choose(c);
        if (k.type == 2) {
          QCOMPARE(c.FormulaText().simplified(), ("{ {" + kImr + " ~ Female} + {" + kImr + " ~ Male} } / 2").simplified());
          QVERIFY(c.FormulaText().contains("{" + kImr + "  ~  Male}"));
          Child<QPushButton>(&c, "cmdValidate")->click();
        }
        NextToPreview(c);
        QCOMPARE(c.ShownStep(), 3);
        // What the user sees: the log on its result sheet, inside the preview container.
        auto* view = Child<QWidget>(&c, "picXLS_LOG_Container")->findChild<sheet::SheetView*>();
        QVERIFY(view && view->isVisible());
        QVERIFY(view->GetWorkbook() == ShownLog(c));
        QCOMPARE(view->CurrentSheet(), 0);
        logFile = Calc().sCalcLogFile;
        resultCol = k.resultColumn(c);
        QString differs;
        QVERIFY2(ShownResultsAsRecalculated(c, &differs), qPrintable(differs));
        // Both sheets' columns as wide as their widest texts below the header, measured the slow
        // way; column A also as wide as the header's labels above them.
        for (int i = 0; i < 2; ++i) {
          const sheet::Sheet& shown = *ShownLog(c)->SheetAt(i);
          differs = sheet::test::FittedWidthsDiffer(shown, {7, 2, shown.LastUsedRow(), shown.LastUsedColumn()});
          if (differs.isEmpty()) differs = sheet::test::FittedWidthsDiffer(shown, {3, 1, shown.LastUsedRow(), 1});
          QVERIFY2(differs.isEmpty(), qPrintable(k.fileWord + ": " + differs));
        }
      }));
      QVERIFY2(logFile.endsWith("Log_" + k.fileWord + " (" +
                                LogWorkbook::FileName(k.fileWord, Calc().sCalcParameter).section(" (", 1)),
               qPrintable(logFile));
      QVERIFY(QFile::exists(logFile));

      const QStringList expected = test::DataViewFixture::Rows(k.sql);
      QVERIFY(!expected.isEmpty());
      auto opened = sheet::Workbook::Open(logFile);
      QVERIFY(opened.ok());
      const sheet::Sheet* res = opened.value()->SheetAt(0);
      QStringList ours;
      for (int row = k.firstRow; !res->GetValue(row, 1).IsEmpty(); ++row) {
        const sheet::Value v = res->GetValue(row, resultCol);
        QVERIFY2(res->Formula(row, resultCol).contains("ROUND"), qPrintable(res->Formula(row, resultCol)));
        ours << res->GetValue(row, 1).text + "|" + (v.IsNumber() ? QString::number(v.number) : QString());
      }
      QStringList sqlRows;
      for (const QString& e : expected) {
        const QString value = e.section('|', 1);
        sqlRows << e.section('|', 0, 0) + "|" + (value.isEmpty() ? QString() : QString::number(value.toDouble()));
      }
      if (k.type == 1) {  // rows of one area come in the database's order
        ours.sort();
        sqlRows.sort();
      }
      QCOMPARE(ours, sqlRows);
      // The result rows handed to the data entry step, one per sheet row.
      QCOMPARE(int(Calc().vCalcLog.size()), int(ours.size()));
      if (k.type == 0) QVERIFY(sqlRows.contains(kWithoutFemaleImr + "|"));
      // Per cent and formula count the areas left without a result below the decimals.
      if (k.type != 1)
        QCOMPARE(res->GetValue(kFormulaNoResultRow, 2).number, double(sqlRows.filter(QRegularExpression("\\|$")).size()));

      const QString copy = logs.filePath(QString("log%1.xlsx").arg(judged.size()));
      QVERIFY(QFile::copy(logFile, copy));
      judged.push_back({k, resultCol, sqlRows, copy});
    }
    // LibreOffice is one of the judges the test machines install: without it the comparison
    // fails rather than passing unseen.
    QVERIFY2(HaveLibreOffice(), "LibreOffice (soffice) is not installed; scripts/setup installs it");
    QTemporaryDir out;
    QStringList copies;
    for (const Judged& j : judged) copies << j.copy;
    const QString error = sheet::test::RunLibreOffice(
        copies, out.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false,false,1", true);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(QDir(out.path()).entryList({"*.csv"}, QDir::Files).size(), judged.size());
    for (const Judged& j : judged) {
      // Named by LibreOffice after the file and the sheet.
      const QStringList names =
          QDir(out.path()).entryList({QFileInfo(j.copy).completeBaseName() + "*.csv"}, QDir::Files);
      QVERIFY2(names.size() == 1, qPrintable(j.k.fileWord + ": " + names.join(',')));
      const QList<QStringList> csv = ReadCsv(out.filePath(names.first()));
      QStringList theirs;
      for (int row = j.k.firstRow; row <= csv.size() && !csv[row - 1].value(0).isEmpty(); ++row) {
        const QString cell = csv[row - 1].value(j.resultCol - 1);
        theirs << csv[row - 1].value(0) + "|" + (cell.isEmpty() ? QString() : QString::number(cell.toDouble()));
      }
      if (j.k.type == 1) theirs.sort();
      QVERIFY2(theirs == j.sqlRows, qPrintable(j.k.fileWord + ": " + theirs.join(',') + " / " + j.sqlRows.join(',')));
      if (j.k.type != 1)
        QCOMPARE(csv.value(kFormulaNoResultRow - 1).value(1), QString::number(j.sqlRows.filter(QRegularExpression("\\|$")).size()));
    }
  }
};

QTEST_MAIN(RatioPreviewTest)
#include "RatioPreviewTest.moc"
