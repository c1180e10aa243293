// The value axis of a graph's preview shows its ticks as the data grid shows numbers: by default
// as a spreadsheet shows the file's axis (General, from the values), whole numbers without
// thousands separators, whatever the interface language and the session's locale (LibreOffice
// shows this workbook's axis as 0, 10000, ... 70000); with the preference for digit grouping on,
// grouped in the session's locale as the grid groups them.
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "core/Database.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/sheetview/SheetRender.h"
#include "presentations/graph/GraphChart.h"
#include "presentations/graph/GraphTestSupport.h"
#include "SheetTestSupport.h"
#include "support/StateReset.h"
#include "support/TextLanguage.h"

using namespace qv;

class GraphAxisNumbersTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void theValueAxisShowsWholeNumbersAsTheGridDoes_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("grouping");  // the preference for digit grouping
    QTest::newRow("English") << QString() << "en_US" << false;
    QTest::newRow("French") << "French [fr]" << "fr_FR" << false;
    QTest::newRow("French in a session without a locale") << "French [fr]" << "C" << false;
    QTest::newRow("English, grouped") << QString() << "en_US" << true;
    QTest::newRow("French, grouped") << "French [fr]" << "fr_FR" << true;
  }
  void theValueAxisShowsWholeNumbersAsTheGridDoes() {
    QFETCH(QString, language);
    QFETCH(QString, locale);
    QFETCH(bool, grouping);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    test::GraphFixture fx;
    // The population of every area in one period: values in the thousands.
    QVERIFY(fx.ok() && fx.Use({"X.IUSNId = 22 AND X.SourceNId = 3", "1 = 1", "T.TimePeriodNId = 2"}));
    qv::test::UseTextLanguage(language);
    PrefsRef().iSysNumFormat = grouping;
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
    bool thousands = false;
    const QLocale shown(locale);
    const QString separator = shown.groupSeparator();
    for (const QString& label : layout.valueLabels) {
      const QString text = QString(label).remove(QChar(0x200B));
      const QString plain = grouping ? QString(text).remove(separator) : text;
      bool ok = false;
      const double v = plain.toDouble(&ok);
      QVERIFY2(ok && plain == QString::number(v, 'f', 0), qPrintable(text + " is not a whole number"));
      // Grouped, every thousand is set apart by the locale's separator.
      const QString expected = grouping ? shown.toString(qlonglong(v)) : plain;
      QVERIFY2(text == expected, qPrintable(text + " is not " + expected));
      thousands = thousands || v >= 1000;
    }
    QVERIFY2(thousands, qPrintable(layout.valueLabels.join(" | ")));

    // LibreOffice draws the saved chart's axis grouped likewise (in its own locale's separator).
    if (QStandardPaths::findExecutable("soffice").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
      QSKIP("LibreOffice or pdftotext is not installed");
    QVERIFY(wb->Save().ok());
    QTemporaryDir out;
    const QString error = sheet::test::RunLibreOffice(r.file, out.path(), "pdf", false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-f", "1", "-l", "1", out.filePath(QFileInfo(r.file).completeBaseName() + ".pdf"), "-"});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression groupedNumber(QStringLiteral("^\\d{1,3}(,\\d{3})+$"), QRegularExpression::MultilineOption);
    QVERIFY2(page.contains(groupedNumber) == grouping, qPrintable(page));
  }
};

QTEST_MAIN(GraphAxisNumbersTest)
#include "GraphAxisNumbersTest.moc"
