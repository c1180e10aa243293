// The unit transformation, the subtotal and the composite index through the real calculation
// wizard on the sample database, opened as the data view opens it: each kind reaches its preview
// and shows its log workbook, leaves the rows the data entry step reads, and a factor that is
// not a number keeps the wizard on its step with a message.
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <optional>

#include "app/Wiring.h"
#include "calculations/ground/CalcNumbers.h"
#include "calculations/wizard/DataEntryStep.h"
#include "calculations/ground/CalcKind.h"
#include "calculations/ground/CalcState.h"
#include "calculations/OpenCalcWizard.h"
#include "calculations/wizard/frmCalculates.h"
#include "dataview/DataViewFixture.h"
#include "dataview/frmData.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetRender.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "support/QueryRows.h"
#include "support/StateReset.h"
#include "ui/KeyedListView.h"
#include "support/UnbindWizards.h"
#include "ui/WizardPreview.h"
#include "support/FindChild.h"

using qv::test::Child;
using namespace qv;
using namespace qv::calc;

namespace {

const QString kPop = "Total population";
const QString kImr = "Infant mortality rate";

int IndexOfText(const ui::KeyedListView* list, const QString& text) {
  for (int i = 1; i <= list->Items().Count(); ++i)
    if (list->Items().Text(i) == text) return i;
  return 0;
}

void Choose(frmCalculates& c, const QString& text) {
  ui::KeyedListView* list = Child<qv::ui::KeyedListView>(&c, "lstAvailable_Step1_0");
  const int i = IndexOfText(list, text);
  QVERIFY2(i > 0, qPrintable(text));
  const QPoint at = list->visualRect(list->model()->index(i - 1, 0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The workbook the preview step shows.
sheet::Workbook* Shown(frmCalculates& c) {
  auto* preview = Child<QWidget>(&c, "picXLS_LOG_Container")->findChild<ui::WizardPreview*>();
  return preview && preview->isVisible() ? preview->View()->GetWorkbook() : nullptr;
}

// Chooses population and infant mortality, passes the weights step (doing `onWeights` there),
// asks for the scale 0 to 100 with one decimal and goes on to the preview.
void ToIndexPreview(frmCalculates& c, const std::function<void()>& onWeights = {}) {
  Choose(c, kPop);
  Choose(c, kImr);
  Child<QPushButton>(&c, "CmdNext")->click();
  if (onWeights) onWeights();
  Child<QPushButton>(&c, "CmdNext")->click();
  Child<QLineEdit>(&c, "txtScaleMin")->setText("0");
  Child<QLineEdit>(&c, "txtScaleMax")->setText("100");
  Child<QLineEdit>(&c, "txtDecimals")->setText("1");
  Child<QPushButton>(&c, "CmdNext")->click();
}

// Rows of a query on the connection that holds the kind's work tables (the read worker's).
QStringList WorkRows(frmCalculates& c, const QString& sql) {
  sql::Connection* cn = c.WorkConnection();
  return cn ? test::QueryRows(*cn, sql) : QStringList{"error: no connection"};
}

struct Opened {
  test::DataViewFixture fx;
  std::unique_ptr<frmData> data;
  Opened() {
    if (fx.ok() && fx.Select("IUS.IUSNId IN (4, 5, 6, 22) AND X.SourceNId = (SELECT MIN(SourceNId) FROM "
                             "Indicator_Source WHERE IUSNId = IUS.IUSNId)",
                             "1 = 1", "1 = 1"))
      data = std::make_unique<frmData>();
    qv::test::UnbindWizards();
    InstallSubsystemWindows();
    Calc() = CalcState();
    Calc().bCalcDataChanged = true;
  }
  ~Opened() { qv::test::UnbindWizards(); }
  // Opens kind `type`, runs `drive` on it and cancels it.
  bool Run(int type, responder::ScopedResponder& r, const std::function<void(frmCalculates&)>& drive) {
    r.Queue("CALC CANCEL", "Yes");
    return qv::test::OpenCalcWizard(data.get(), type, r, drive, [](frmCalculates& wizard) {
      if (wizard.isVisible()) Child<QPushButton>(&wizard, "CmdCancel")->click();
    });
  }
};

}  // namespace

class AggregateWizardTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void transformShowsItsLogAndHandsOnEveryRow() {
    Opened o;
    responder::ScopedResponder r;
    QVERIFY(o.Run(4, r, [&](frmCalculates& c) {
      Choose(c, kPop);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(Child<QTableWidget>(&c, "grdUnit")->rowCount(), 1);
      Child<QLineEdit>(&c, "rtbTUnit")->setText("Millions");
      // A factor that is not a number: the factor step says so, and so does the preview when
      // asked all the same; nothing is shown.
      Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->setText("1/1000");
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 1);
      QVERIFY(!c.PreviewStep(*c.Kind()));
      QCOMPARE(Shown(c), nullptr);
      QVERIFY(!QFile::exists(Calc().sCalcLogFile));
      Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->setText("0.001");
      Child<QPushButton>(&c, "CmdNext")->click();
      Child<QLineEdit>(&c, "txtDecimals")->setText("4");
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 3);
      sheet::Workbook* wb = Shown(c);
      QVERIFY(wb);
      QVERIFY(QFile::exists(Calc().sCalcLogFile));
      QCOMPARE(wb->SheetAt(0)->DisplayText(1, 1), GetString("TRANSFORM"));
      const QStringList rows = test::DataViewFixture::Rows(
          "SELECT AreaId, DataValue * 0.001 FROM _Data WHERE Indicator = 'Total population' ORDER BY rowid");
      QCOMPARE(int(Calc().vCalcLog.size()), rows.size());
      for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(Calc().vCalcLog[size_t(i)].areaId, rows[i].section('|', 0, 0));
        // The converted value with the new indicator's decimals.
        QCOMPARE(Calc().vCalcLog[size_t(i)].value, FormatToDecimals(rows[i].section('|', 1).toDouble(), "4"));
        QCOMPARE(wb->SheetAt(0)->DisplayText(12 + i, 1), rows[i].section('|', 0, 0));
      }
      QVERIFY(c.grab().save(test::AppFixture::binDir() + "/calc-transform-preview.png"));
      // The rows go on to the data entry step as they are.
      const std::vector<CalcLogRow> handed = Calc().vCalcLog;
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      QVERIFY(DataEntryView(c) && DataEntryView(c)->GetWorkbook());
      QCOMPARE(Calc().vCalcLog.size(), handed.size());
      for (size_t i = 0; i < handed.size(); ++i) QCOMPARE(Calc().vCalcLog[i].value, handed[i].value);
      Child<QPushButton>(&c, "CmdBack")->click();
      // Back leaves the preview empty.
      Child<QPushButton>(&c, "CmdBack")->click();
      QCOMPARE(Shown(c), nullptr);
    }));
    QCOMPARE(r.ShownKeys(), (QStringList{"frmCalculates", "CALC FACTOR NOT NUMBER", "CALC FACTOR NOT NUMBER", "CALC CANCEL"}));
  }

  // Thousands into millions: the Save-As step suggests the decimals that keep every value's
  // digits (0 decimals wrote 0 for every population under half a million), and the preview
  // hands on each value as plain SQL converts it.
  void transformSuggestsDecimalsThatKeepTheValues() {
    Opened o;
    responder::ScopedResponder r;
    QVERIFY(o.Run(4, r, [&](frmCalculates& c) {
      Choose(c, kPop);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 1);
      Child<QLineEdit>(&c, "rtbTUnit")->setText("Millions");
      Child<QTableWidget>(&c, "grdUnit")->item(0, 1)->setText("0.001");
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 2);
      const int decimals = Child<QLineEdit>(&c, "txtDecimals")->text().toInt();
      QVERIFY2(decimals > 0, qPrintable(Child<QLineEdit>(&c, "txtDecimals")->text()));
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 3);
      const QStringList rows = test::DataViewFixture::Rows(
          "SELECT printf('%.15g', DataValue * 0.001) FROM _Data WHERE Indicator = 'Total population' ORDER BY rowid");
      QCOMPARE(int(Calc().vCalcLog.size()), rows.size());
      for (int i = 0; i < rows.size(); ++i) {
        const double exact = rows[i].toDouble();
        const std::optional<double> shown = ReadCalcNumber(Calc().vCalcLog[size_t(i)].value);
        QVERIFY2(shown && std::fabs(*shown - exact) <= 1e-12 * std::fabs(exact),
                 qPrintable(Calc().vCalcLog[size_t(i)].value + " against " + rows[i]));
      }
      // One decimal fewer would lose a digit of some value.
      bool lost = false;
      for (const QString& row : rows)
        lost = lost || std::fabs(ReadCalcNumber(FormatToDecimals(row.toDouble(), QString::number(decimals - 1))).value_or(0) -
                                 row.toDouble()) > 1e-12 * std::fabs(row.toDouble());
      QVERIFY(lost);
    }));
  }

  void subtotalShowsTheTickedLevels() {
    Opened o;
    responder::ScopedResponder r;
    QVERIFY(o.Run(5, r, [&](frmCalculates& c) {
      Choose(c, kPop);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(Child<QLineEdit>(&c, "txtDLevel")->text(), "4");
      QVERIFY(Child<QCheckBox>(&c, "chkLevel2")->isChecked());
      Child<QCheckBox>(&c, "chkLevel0")->click();
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 3);
      sheet::Workbook* wb = Shown(c);
      QVERIFY(wb);
      // Each level sums every area below it once, whatever its level: the areas below it with a
      // latest value and none below them (a province's districts stand for it, not its own value).
      const QString latest =
          "WITH latest AS (SELECT AreaId, Subpop, DataValue FROM _Data d WHERE Indicator = 'Total population' AND "
          "TimePeriod = (SELECT MAX(TimePeriod) FROM _Data d2 WHERE d2.AreaId = d.AreaId AND d2.Indicator = "
          "d.Indicator AND d2.Subpop = d.Subpop) AND DataValue IS NOT NULL) ";
      for (int l = 1; l <= 3; ++l)
        QCOMPARE(WorkRows(c, 
                     QString("SELECT AreaId, Subpop, DataValue FROM SubWiz WHERE length(AreaId) = %1 ORDER BY 1, 2").arg(3 * l)),
                 WorkRows(c, 
                     latest + QString("SELECT substr(x.AreaId, 1, %1), x.Subpop, SUM(x.DataValue) FROM latest x WHERE "
                                      "length(x.AreaId) > %1 AND NOT EXISTS (SELECT 1 FROM latest y WHERE y.Subpop = "
                                      "x.Subpop AND length(y.AreaId) > length(x.AreaId) AND substr(y.AreaId, 1, "
                                      "length(x.AreaId)) = x.AreaId) GROUP BY 1, 2 ORDER BY 1, 2")
                                  .arg(3 * l)));
      // On the sample every parent is the sum of its children as written: a child's subtotal
      // (Port d'Avel's, 74,342 from its province, not its own 48,243), else its own latest value.
      QCOMPARE(WorkRows(c, "SELECT DataValue FROM SubWiz WHERE AreaId = '001002'"), QStringList{"74342"});
      QCOMPARE(WorkRows(c, 
                   latest + "SELECT p.AreaId FROM SubWiz p WHERE abs(p.DataValue - (SELECT SUM(COALESCE(w.DataValue, "
                            "v.DataValue)) FROM (SELECT AreaId, Subpop FROM SubWiz UNION SELECT AreaId, Subpop FROM "
                            "latest) c LEFT JOIN SubWiz w ON w.AreaId = c.AreaId AND w.Subpop = c.Subpop LEFT JOIN "
                            "latest v ON v.AreaId = c.AreaId AND v.Subpop = c.Subpop WHERE c.Subpop = p.Subpop AND "
                            "length(c.AreaId) = length(p.AreaId) + 3 AND substr(c.AreaId, 1, length(p.AreaId)) = "
                            "p.AreaId)) > 1e-9"),
               QStringList{});
      // The result sheet: the ticked levels 1 and 3, by code, each value under its subgroup.
      const QStringList shown = WorkRows(c, 
          "SELECT AreaId, DataValue FROM SubWiz WHERE length(AreaId) IN (3, 9) ORDER BY AreaId");
      const sheet::Sheet& s = *wb->SheetAt(0);
      for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(s.DisplayText(12 + i, 1), shown[i].section('|', 0, 0));
        QCOMPARE(s.GetValue(12 + i, 3).number, shown[i].section('|', 1).toDouble());
      }
      QVERIFY(s.GetValue(12 + int(shown.size()), 1).IsEmpty());
      QCOMPARE(Calc().iCalcOption, 3);
      QVERIFY(!c.Input().resultUnit.isEmpty());
      QVERIFY(c.grab().save(test::AppFixture::binDir() + "/calc-subtotal-preview.png"));
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      QCOMPARE(int(Calc().vCalcLog.size()), WorkRows(c, "SELECT COUNT(*) FROM SubWiz WHERE length(AreaId) IN (3, 9)")
                                                     .value(0)
                                                     .toInt());
    }));
  }

  void compositeIndexShowsItsResultsSheet() {
    Opened o;
    responder::ScopedResponder r;
    QVERIFY(o.Run(3, r, [&](frmCalculates& c) {
      ToIndexPreview(c);
      QCOMPARE(c.ShownStep(), 3);
      sheet::Workbook* wb = Shown(c);
      QVERIFY(wb);
      const sheet::Sheet& s = *wb->SheetAt(0);
      const QStringList areas = test::DataViewFixture::Rows(
          "SELECT DISTINCT AreaId FROM _Data WHERE Indicator IN ('Total population', 'Infant mortality rate') ORDER BY 1");
      QCOMPARE(int(Calc().vCalcLog.size()), areas.size());
      double lowest = 1e300, highest = -1e300;
      for (int i = 0; i < areas.size(); ++i) {
        QCOMPARE(Calc().vCalcLog[size_t(i)].areaId, areas[i]);
        QCOMPARE(s.DisplayText(16 + i, 8), areas[i]);  // after the index, the area's code
        const sheet::Value v = s.GetValue(16 + i, 7);
        QVERIFY(v.IsNumber());
        QCOMPARE(Calc().vCalcLog[size_t(i)].value, s.DisplayText(16 + i, 7));
        lowest = std::min(lowest, v.number);
        highest = std::max(highest, v.number);
      }
      // Each indicator's score is headed apart from the composite index it makes.
      for (int col : {3, 5}) QCOMPARE(s.DisplayText(14, col), GetString("INDEX_INDICATOR_SCORE"));
      QCOMPARE(s.DisplayText(14, 7), GetString("COMPOSITE INDEX"));
      QVERIFY(s.DisplayText(14, 3) != s.DisplayText(14, 7));
      // The scale's ends are reached by the lowest and the highest area.
      QCOMPARE(lowest, 0.0);
      QCOMPARE(highest, 100.0);
      QVERIFY(c.grab().save(test::AppFixture::binDir() + "/calc-index-preview.png"));
      // The user types another number of decimals into the log: the index is rounded again at
      // once; the data entry step takes the decimals and each area's index by its code, and the
      // change stays in the saved log.
      auto* view = Child<QWidget>(&c, "picXLS_LOG_Container")->findChild<sheet::SheetView*>();
      QVERIFY(view->TypeIntoCell(7, 5, "0").ok());
      const double rounded = s.GetValue(16, 7).number;
      QCOMPARE(rounded, std::round(rounded));
      const QString log = Calc().sCalcLogFile;
      QStringList shownValues;
      for (int i = 0; i < areas.size(); ++i) shownValues << s.DisplayText(16 + i, 7);
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      QCOMPARE(Child<QLineEdit>(&c, "txtDecimals")->text(), "0");
      for (int i = 0; i < areas.size(); ++i) {
        QCOMPARE(Calc().vCalcLog[size_t(i)].areaId, areas[i]);
        QCOMPARE(Calc().vCalcLog[size_t(i)].value, shownValues[i]);
      }
      Child<QPushButton>(&c, "CmdBack")->click();
      Child<QPushButton>(&c, "CmdBack")->click();
      QCOMPARE(Shown(c), nullptr);
      std::unique_ptr<sheet::Workbook> saved = sheet::Workbook::Open(log).value();
      QVERIFY(saved);
      QCOMPARE(saved->SheetAt(0)->GetValue(7, 5).number, 0.0);
      QCOMPARE(saved->SheetAt(0)->GetValue(16, 7).number, rounded);
    }));
  }

  // Back to the weights, a weight changed and Next again: the second run writes a log of its own,
  // and the first run's log keeps its weights.
  void eachRunKeepsItsOwnLog() {
    Opened o;
    responder::ScopedResponder r;
    QVERIFY(o.Run(3, r, [&](frmCalculates& c) {
      ToIndexPreview(c);
      QCOMPARE(c.ShownStep(), 3);
      const QString first = Calc().sCalcLogFile;
      Child<QPushButton>(&c, "CmdBack")->click();
      Child<QPushButton>(&c, "CmdBack")->click();
      QCOMPARE(c.ShownStep(), 1);
      QTableWidget* weights = Child<QTableWidget>(&c, "grdW");
      weights->item(0, 1)->setText("70");
      weights->item(1, 1)->setText("30");
      Child<QPushButton>(&c, "CmdNext")->click();
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 3);
      const QString second = Calc().sCalcLogFile;
      QVERIFY2(second != first, qPrintable(second));
      Child<QPushButton>(&c, "CmdNext")->click();  // the second log written whole
      QCOMPARE(c.ShownStep(), 4);
      std::unique_ptr<sheet::Workbook> before = sheet::Workbook::Open(first).value();
      std::unique_ptr<sheet::Workbook> after = sheet::Workbook::Open(second).value();
      QVERIFY(before && after);
      QCOMPARE(before->SheetAt(0)->DisplayText(10, 2), QString("50"));
      QCOMPARE(after->SheetAt(0)->DisplayText(10, 2), QString("70"));
      // Each names its own file.
      QCOMPARE(before->SheetAt(0)->DisplayText(5, 2), QFileInfo(first).fileName());
      QCOMPARE(after->SheetAt(0)->DisplayText(5, 2), QFileInfo(second).fileName());
    }));
  }

  // In French the direction row shows the spreadsheet's French words for its booleans, which
  // stay booleans: the scores read them, and the data entry step takes the same index values.
  void compositeIndexShowsItsDirectionsInTheUsersLanguage() {
    Opened o;
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    responder::ScopedResponder r;
    QVERIFY(o.Run(3, r, [&](frmCalculates& c) {
      ToIndexPreview(c, [&] {
        // Infant mortality counts downwards.
        QTableWidgetItem* high = Child<QTableWidget>(&c, "grdW")->item(1, 2);
        QVERIFY(high);
        QTest::mouseClick(Child<QTableWidget>(&c, "grdW")->viewport(), Qt::LeftButton, {}, Child<QTableWidget>(&c, "grdW")->visualItemRect(high).center());
        QCOMPARE(Child<QTableWidget>(&c, "grdW")->item(1, 3)->text(), QString("0"));
      });
      QCOMPARE(c.ShownStep(), 3);
      sheet::Workbook* wb = Shown(c);
      QVERIFY(wb);
      const sheet::Sheet& s = *wb->SheetAt(0);
      auto* view = Child<QWidget>(&c, "picXLS_LOG_Container")->findChild<sheet::SheetView*>();
      auto* canvas = view->findChild<QAbstractScrollArea*>();
      const auto shown = [&](int row, int col) {
        return sheet::ShownCellText(s, row, col, s.ColumnPoints(col), canvas->viewport(), view->GetBooleanWords());
      };
      QCOMPARE(shown(11, 1), GetString("INDEX GRID HIGH"));
      QCOMPARE(shown(11, 2), QString("VRAI"));
      QCOMPARE(shown(11, 4), QString("FAUX"));
      QVERIFY(s.GetValue(11, 2).IsBool() && s.GetValue(11, 4).IsBool());
      QVERIFY(c.grab().save(test::AppFixture::binDir() + "/calc-index-preview-fr.png"));
      // Every index is a number on the scale, and the data entry step takes each one.
      QList<double> indexes;
      for (int row = 16; !s.DisplayText(row, 8).isEmpty(); ++row) {
        QVERIFY(s.GetValue(row, 7).IsNumber());
        QVERIFY(s.GetValue(row, 7).number >= 0 && s.GetValue(row, 7).number <= 100);
        indexes << s.GetValue(row, 7).number;
      }
      QCOMPARE(indexes.size(), int(Calc().vCalcLog.size()));
      QVERIFY(indexes.contains(0.0) && indexes.contains(100.0));
      Child<QPushButton>(&c, "CmdNext")->click();
      QCOMPARE(c.ShownStep(), 4);
      for (int i = 0; i < indexes.size(); ++i) QCOMPARE(Calc().vCalcLog[size_t(i)].value.toDouble(), indexes[i]);
    }));
  }
};

QTEST_MAIN(AggregateWizardTest)
#include "AggregateWizardTest.moc"
