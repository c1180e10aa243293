// The Apply Color panel driven through its widgets: opening shows the first indicator, a
// switch stores the shown record, Apply recomputes by the chosen method, the colour cells pick
// the table colours by high-is-good, and the cell editor lets only a number into From and To.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "core/State.h"
#include "platform/responder/Responder.h"
#include "presentations/table/ApplyColorPanel.h"
#include "presentations/table/TableWizardControls.h"
#include "core/Language.h"
#include "shell/FavouriteFixture.h"
#include "support/AppFixture.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::table;
namespace tw = qv::test::tw;

namespace {

// Two indicators: Alpha with the values 0..10, Beta with 1, 2, 2, 2, 3, 4.
void Fill(ColorCoding& coding) {
  coding.style = NumberStyle{QLocale::c(), false};
  coding.ColorRanges.clear();
  const struct {
    const char* gid;
    const char* name;
    std::vector<double> values;
  } data[] = {{"A", "Alpha", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {"B", "Beta", {1, 2, 2, 2, 3, 4}}};
  for (const auto& d : data) {
    IndicatorColorRanges r;
    r.IndicatorGId = d.gid;
    r.IndicatorName = d.name;
    r.MinValue = d.values.front();
    r.MaxValue = d.values.back();
    coding.SetValues(d.gid, d.values);
    coding.ColorRanges.push_back(r);
    coding.GetEqualCountIntervals(int(coding.ColorRanges.size()) - 1);
  }
  coding.TableColors = {QString::number(255), QString::number(255 * 256), QString::number(255 * 65536)};
}

QString Cell(QTableWidget* g, int row, int col) {
  QTableWidgetItem* item = g->item(row - 1, col);
  return item ? item->text() : QString();
}

QColor CellColor(QTableWidget* g, int row) { return g->item(row - 1, 4)->background().color(); }

void ClickCell(QTableWidget* g, int row, int col, bool twice = false) {
  const QRect r = g->visualRect(g->model()->index(row - 1, col));
  if (twice) {
    // A double click as the view receives it from a user: a press, then the double click.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
  } else {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
  }
}

}  // namespace

class ApplyColorPanelTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void init() {
    QtStateTest::init();
    fixture = std::make_unique<test::FavouriteFixture>();
    QVERIFY(fixture->ok);
    FillLanguageArray();
    ReadTranslateFile();
    Fill(coding);
  }
  void cleanup() { fixture.reset(); }

  void opensOnTheFirstIndicatorWithItsClassesAndColours() {
    ApplyColorPanel panel(&coding);
    panel.resize(700, 300);
    bool rebuilt = false;
    panel.SetRebuild([&] {
      rebuilt = true;
      return true;
    });
    QVERIFY(panel.Open(true));
    QVERIFY(rebuilt);
    QVERIFY(panel.isVisible());
    QCOMPARE(tw::cmbIndicator(panel)->count(), 2);
    QCOMPARE(tw::cmbIndicator(panel)->currentText(), QString("Alpha"));
    QCOMPARE(tw::cmbIndicator(panel)->currentIndex(), 0);
    QStringList header;
    for (int c = 0; c < 5; ++c) header << tw::grdAddColor(panel)->horizontalHeaderItem(c)->text();
    QCOMPARE(header.join('|'), QString("Range|From|To|Count|Color"));
    for (int k = 1; k <= 3; ++k) {
      const ColorRange& c = coding.ColorRanges[0].Ranges[size_t(k - 1)];
      QCOMPARE(Cell(tw::grdAddColor(panel), k, 0), c.Label);
      QCOMPARE(Cell(tw::grdAddColor(panel), k, 1), c.FromValue);
      QCOMPARE(Cell(tw::grdAddColor(panel), k, 2), c.ToValue);
      QCOMPARE(Cell(tw::grdAddColor(panel), k, 3), QString::number(c.Count));
    }
    QCOMPARE(tw::cmbBreak(panel)->itemText(kEqualSize), GetString("Equal Size"));
    QVERIFY(!tw::cmbBreak(panel)->itemText(kEqualSize).isEmpty());
    QCOMPARE(tw::cmbHighIsGood(panel)->currentText(), GetString("Yes"));
    QCOMPARE(tw::txtMinValue(panel)->text(), QString("0"));
    QCOMPARE(tw::txtMaxValue(panel)->text(), QString("10"));
    // High is good: row 1 the first table colour (red), row 3 the third (blue).
    QCOMPARE(CellColor(tw::grdAddColor(panel), 1), QColor(255, 0, 0));
    QCOMPARE(CellColor(tw::grdAddColor(panel), 3), QColor(0, 0, 255));
    QVERIFY(tw::txtFill(panel)->isHidden());
    // A picture of the panel beside the test programs.
    panel.grab().save(test::AppFixture::binDir() + "/table_apply_color_panel.png");

    // A rebuild that refuses keeps the panel closed.
    ApplyColorPanel refused(&coding);
    refused.SetRebuild([] { return false; });
    QVERIFY(!refused.Open(true));
    QVERIFY(refused.isHidden());
  }

  void switchingIndicatorsStoresTheShownRecord() {
    ApplyColorPanel panel(&coding);
    panel.resize(700, 300);
    QVERIFY(panel.Open(false));
    tw::cmbHighIsGood(panel)->setCurrentIndex(kHighIsGoodNo);
    tw::txtDec(panel)->setText("1");
    tw::cmbIndicator(panel)->setCurrentIndex(1);
    QCOMPARE(coding.ColorRanges[0].HighIsGood, int(kHighIsGoodNo));
    QCOMPARE(coding.ColorRanges[0].Decimals, 1);
    QCOMPARE(tw::cmbHighIsGood(panel)->currentIndex(), int(kHighIsGoodYes));  // Beta's own
    QCOMPARE(Cell(tw::grdAddColor(panel), 1, 0), QString("1 - 2"));
    QCOMPARE(Cell(tw::grdAddColor(panel), 1, 3), QString("4"));
    // Reopening stores Beta (the record shown last) and shows Alpha again.
    tw::txtMaxValue(panel)->setText("3");
    QVERIFY(panel.Open(false));
    QCOMPARE(coding.ColorRanges[1].MaxValue, 3.0);
    QCOMPARE(tw::cmbIndicator(panel)->currentIndex(), 0);
    QCOMPARE(tw::cmbHighIsGood(panel)->currentIndex(), int(kHighIsGoodNo));
  }

  void applyRecomputesByTheChosenMethod() {
    ApplyColorPanel panel(&coding);
    panel.resize(700, 300);
    QVERIFY(panel.Open(false));
    tw::cmbBreak(panel)->setCurrentIndex(kEqualSize);
    QTest::mouseClick(tw::cmdApply(panel), Qt::LeftButton);
    QStringList labels;
    for (int k = 1; k <= 3; ++k) labels << Cell(tw::grdAddColor(panel), k, 0) + " (" + Cell(tw::grdAddColor(panel), k, 3) + ")";
    QCOMPARE(labels.join("; "), QString("0 - 3 (4); 4 - 7 (4); 8 - 10 (3)"));
    QCOMPARE(coding.ColorRanges[0].BreakType, int(kEqualSize));
    // Narrowing the range and going back to equal count.
    tw::cmbBreak(panel)->setCurrentIndex(kEqualCount);
    tw::txtMinValue(panel)->setText("3");
    tw::txtMaxValue(panel)->setText("8");
    QTest::mouseClick(tw::cmdApply(panel), Qt::LeftButton);
    labels.clear();
    for (int k = 1; k <= 3; ++k) labels << Cell(tw::grdAddColor(panel), k, 0) + " (" + Cell(tw::grdAddColor(panel), k, 3) + ")";
    QCOMPARE(labels.join("; "), QString("3 - 4 (2); 5 - 6 (2); 7 - 8 (2)"));
  }

  void colourCellsPickTheTableColours() {
    ApplyColorPanel panel(&coding);
    panel.resize(700, 300);
    panel.show();
    QVERIFY(panel.Open(false));
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    responder::ScopedResponder answers;
    struct Case {
      int highIsGood;
      int row;
      QColor picked;
      int tableColour;  // 0..2
      QColor shown;
    };
    const QList<Case> cases = {
        {kHighIsGoodYes, 1, QColor(10, 20, 30), 0, QColor(10, 20, 30)},
        {kHighIsGoodNo, 1, QColor(40, 50, 60), 2, QColor(40, 50, 60)},
        {kHighIsGoodNo, 3, QColor(70, 80, 90), 0, QColor(70, 80, 90)},
        {kHighIsGoodNo, 2, QColor(1, 2, 3), 1, QColor(1, 2, 3)},
        // Black shows as the nearest colour in the grid; the table colour is 0.
        {kHighIsGoodYes, 3, QColor(0, 0, 0), 2, QColor(1, 0, 0)},
    };
    for (const Case& c : cases) {
      tw::cmbHighIsGood(panel)->setCurrentIndex(c.highIsGood);
      answers.Queue("grdAddColor", c.picked);
      ClickCell(tw::grdAddColor(panel), c.row, 4);
      QCOMPARE(answers.Pending(), 0);
      const int vb = c.picked.red() + 256 * c.picked.green() + 65536 * c.picked.blue();
      QCOMPARE(coding.TableColors[size_t(c.tableColour)], QString::number(vb));
      QCOMPARE(CellColor(tw::grdAddColor(panel), c.row), c.shown);
    }
    // Clicks elsewhere ask for nothing.
    answers.Clear();
    for (int col = 0; col < 4; ++col) ClickCell(tw::grdAddColor(panel), 2, col);
    QVERIFY(answers.ShownKeys().isEmpty());
    // A cancelled dialog changes nothing.
    const auto before = coding.TableColors;
    answers.Queue("grdAddColor", QVariant());
    ClickCell(tw::grdAddColor(panel), 2, 4);
    QCOMPARE(coding.TableColors, before);
  }

  void cellEditorTakesNumbersIntoFromAndTo() {
    ApplyColorPanel panel(&coding);
    panel.resize(700, 300);
    panel.show();
    QVERIFY(panel.Open(false));
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    ClickCell(tw::grdAddColor(panel), 1, 1, true);
    QTRY_VERIFY(tw::txtFill(panel)->isVisible());
    QCOMPARE(tw::txtFill(panel)->text(), Cell(tw::grdAddColor(panel), 1, 1));
    QTest::keyClicks(tw::txtFill(panel), "x1-2.5.7,");
    QCOMPARE(tw::txtFill(panel)->text(), QString("12.57"));
    QTest::keyClick(tw::txtFill(panel), Qt::Key_Return);
    QCOMPARE(Cell(tw::grdAddColor(panel), 1, 1), QString("12.57"));
    QCOMPARE(tw::grdAddColor(panel)->currentRow() + 1, 2);
    QCOMPARE(tw::grdAddColor(panel)->currentColumn(), 1);
    // Right moves on to To when the whole text is selected; Up goes back a row.
    QTest::keyClick(tw::txtFill(panel), Qt::Key_Right);
    QCOMPARE(tw::grdAddColor(panel)->currentColumn(), 2);
    QTest::keyClick(tw::txtFill(panel), Qt::Key_Up);
    QCOMPARE(tw::grdAddColor(panel)->currentRow() + 1, 1);
    // The Range column takes any text; the Count column none.
    QTest::keyClick(tw::txtFill(panel), Qt::Key_Left);
    QTest::keyClick(tw::txtFill(panel), Qt::Key_Left);
    QCOMPARE(tw::grdAddColor(panel)->currentColumn(), 0);
    QTest::keyClicks(tw::txtFill(panel), "low");
    QCOMPARE(tw::txtFill(panel)->text(), QString("low"));
    // A double click on Count shows no editor there.
    ClickCell(tw::grdAddColor(panel), 1, 3, true);
    QTest::qWait(20);
    QVERIFY(!tw::txtFill(panel)->isVisible());

    // The edits reach the record when the panel stores it.
    panel.SaveColorRangesFromPanel(0);
    QCOMPARE(coding.ColorRanges[0].Ranges[0].FromValue, QString("12.57"));
    QCOMPARE(coding.ColorRanges[0].Ranges[0].Label, QString("low"));

    QSignalSpy closed(&panel, &ApplyColorPanel::closed);
    QTest::mouseClick(tw::cmdAddOK(panel), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toBool(), true);
    QVERIFY(panel.isHidden());
    QVERIFY(panel.Open(false));
    QTest::mouseClick(tw::cmdCancelOK(panel), Qt::LeftButton);
    QCOMPARE(closed.at(1).at(0).toBool(), false);
  }

 private:
  std::unique_ptr<test::FavouriteFixture> fixture;
  ColorCoding coding;
};

QTEST_MAIN(ApplyColorPanelTest)
#include "ApplyColorPanelTest.moc"
