// The value axis of a graph's preview speaks the user's number format as the data grid does
// when the user has the grid group digits: its ticks are grouped and pointed as the grid writes
// the same numbers, under an English and a French locale with the interface in that language.
#include <QtTest>

#include "core/Database.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/ValueFormats.h"
#include "platform/sheetview/SheetRender.h"
#include "presentations/graph/GraphChart.h"
#include "presentations/graph/GraphTestSupport.h"
#include "support/StateReset.h"

using namespace qv;

class GraphAxisNumbersTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void theValueAxisWritesNumbersAsTheGridDoes_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::newRow("English") << QString() << "en_US";
    QTest::newRow("French") << "French [fr]" << "fr_FR";
  }
  void theValueAxisWritesNumbersAsTheGridDoes() {
    QFETCH(QString, language);
    QFETCH(QString, locale);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    test::GraphFixture fx;
    // The population of every area in one period: values in the thousands.
    QVERIFY(fx.ok() && fx.Use({"X.IUSNId = 22 AND X.SourceNId = 3", "1 = 1", "T.TimePeriodNId = 2"}));
    if (!language.isEmpty()) {
      App().sLanguageCode = language;
      FillLanguageArray();
      ReadTranslateFile();
    }
    PrefsRef().iSysNumFormat = true;
    const graph::GraphBuildResult r = graph::ShowXLS(cnQuorSel(), fx.Input({"A.AreaID", "A.AreaName"}, {}));
    QCOMPARE(r.status, graph::GraphBuildStatus::Ready);
    auto wb = sheet::Workbook::Open(r.file).value();
    QVERIFY(wb);
    sheet::Range range;
    QVERIFY(sheet::ParseRange(r.chartRangeStart + ":" + r.chartRangeEnd, &range));
    graph::ChartChoice choice;
    QVERIFY(graph::AddGraphChart(*wb, range, r.rowFields, choice, "Liberation Sans", 9).ok());
    const sheet::Chart& chart = wb->SheetAt(0)->Charts().front();
    sheet::ChartLayout layout;
    QVERIFY(!sheet::RenderChart(*wb, chart, QSize(800, 500), &layout).isNull());
    QLocale::setDefault(before);
    QVERIFY(layout.valueLabels.size() > 2);
    const QLocale user(locale);
    bool thousands = false;
    for (const QString& label : layout.valueLabels) {
      const QString plain = QString(label).remove(QChar(0x200B));
      bool ok = false;
      const double v = user.toDouble(plain, &ok);
      QVERIFY2(ok, qPrintable(plain + " is not a number in " + locale));
      QCOMPARE(plain, GetNumberFormat(QVariant(v), true, user));
      thousands = thousands || v >= 1000;
    }
    QVERIFY2(thousands, qPrintable(layout.valueLabels.join(" | ")));
  }
};

QTEST_MAIN(GraphAxisNumbersTest)
#include "GraphAxisNumbersTest.moc"
