// The summary report through the real main window: Tools > Database Summary Report builds it
// and shows its window with sixteen sheets; without a database the user is told; the saved
// file opens in LibreOffice with the same sheets and the codes as text.
#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sheet/SheetTestSupport.h"
#include "reports/ValidationReport.h"
#include "reports/frmReport.h"
#include "shell/frmMain.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"
#include "ui/PanelStatusBar.h"
#include "ui/Seams.h"

using namespace qv;

namespace {

QList<frmReport*> ReportWindows() {
  QList<frmReport*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* r = qobject_cast<frmReport*>(w); r && r->isVisible()) found << r;
  return found;
}

QStringList ExpectedNames() {
  QStringList names;
  for (int i = 0; i < kReportSheetCount; ++i) names << ReportSheetName(i);
  return names;
}

}  // namespace

class frmReportTest : public qv::test::QtStateTest {
  Q_OBJECT
  // The main window allows one copy per user: a runtime folder of its own keeps the main
  // windows of tests running at the same time apart.
  QTemporaryDir runtime_;

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    // The program's wiring puts the report behind the Tools menu.
    UiSeamsRef().databaseSummaryReport = [](const QString& path) { ValidationReportXLS(path); };
  }
  void init() {
    QtStateTest::init();
    app_ = std::make_unique<test::AppFixture>();
  }
  void cleanup() {
    for (frmReport* r : ReportWindows()) delete r;
    app_.reset();
  }

  // The menu builds the report on the open sample; its window shows the sixteen sheets with
  // the Summary in front, the status bar is clear again afterwards, and closing the unsaved
  // report asks first.
  void theMenuBuildsTheReportAndShowsSixteenSheets() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    QVERIFY(App().bDatabaseReady);
    QList<int> values;  // what the status bar's progress bar shows while the report is built
    bool visibleWhileBuilding = false;
    connect(w->PB_Child, &QProgressBar::valueChanged, this, [&](int v) {
      values << v;
      visibleWhileBuilding = visibleWhileBuilding || w->PB_Child->isVisible();
    });
    w->mnuDBSummReport->trigger();
    QCOMPARE(values, (QList<int>{1, 5, 10, 20, 30, 40, 50, 55, 65, 68, 70, 72, 74, 80, 85, 90, 95, 100}));
    QVERIFY(visibleWhileBuilding);
    QVERIFY(!w->PB_Child->isVisible());
    disconnect(w->PB_Child, nullptr, this, nullptr);
    const QList<frmReport*> shown = ReportWindows();
    QCOMPARE(shown.size(), 1);
    frmReport* report = shown.first();
    QCOMPARE(report->Book()->SheetCount(), kReportSheetCount);
    auto* tabs = report->View()->findChild<QTabBar*>();
    QVERIFY(tabs);
    QStringList tabNames;
    for (int i = 0; i < tabs->count(); ++i) tabNames << tabs->tabText(i);
    QCOMPARE(tabNames, ExpectedNames());
    QCOMPARE(report->View()->CurrentSheet(), 0);
    QCOMPARE(report->View()->Current()->DisplayText(4, 2), App().sDatabasePath);
    QCOMPARE(w->sbStatusBar->PanelText(1), QString());
    QVERIFY(r.ShownKeys().isEmpty());
    // A picture of the window beside the programs, to look at.
    report->resize(1000, 640);
    QVERIFY(report->grab().save(test::AppFixture::binDir() + "/summary-report.png"));

    // The user looks at the area sheet, then closes: the unsaved report asks; Cancel keeps it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(6).center());
    QCOMPARE(report->View()->CurrentSheet(), 6);
    QCOMPARE(report->View()->Current()->DisplayText(5, 2), QString("001"));
    r.Queue("REPORT SAVE CHANGES", "Cancel");
    QTest::mouseClick(report->CloseButton(), Qt::LeftButton);
    QCOMPARE(ReportWindows().size(), 1);
    r.Queue("REPORT SAVE CHANGES", "No");
    QTest::mouseClick(report->CloseButton(), Qt::LeftButton);
    QTRY_COMPARE(ReportWindows().size(), 0);
    QCOMPARE(r.ShownKeys(), (QStringList{"REPORT SAVE CHANGES", "REPORT SAVE CHANGES"}));

    // Two runs give two windows.
    r.Clear();
    w->mnuDBSummReport->trigger();
    w->mnuDBSummReport->trigger();
    QCOMPARE(ReportWindows().size(), 2);
    for (frmReport* each : ReportWindows()) each->Book()->SetModified(false);
    test::ExitMainWindow(w, r);
  }

  // Without a usable database the user is told, and no window opens.
  void withoutADatabaseTheUserIsTold() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    App().bDatabaseReady = false;
    r.Queue("REPORT NO DATABASE", "OK");
    w->mnuDBSummReport->trigger();
    QCOMPARE(r.ShownKeys(), QStringList{"REPORT NO DATABASE"});
    QVERIFY(!GetString("REPORT NO DATABASE").isEmpty());
    QVERIFY(ReportWindows().isEmpty());
    QCOMPARE(w->sbStatusBar->PanelText(1), QString());
    App().bDatabaseReady = true;
    test::ExitMainWindow(w, r);
  }

  // Save As writes the report; LibreOffice reads sixteen sheets of the same names, and the
  // area codes as text with their leading zeros. A saved report closes without asking.
  void theSavedReportOpensInLibreOffice() {
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice is not installed");
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    w->mnuDBSummReport->trigger();
    QCOMPARE(ReportWindows().size(), 1);
    frmReport* report = ReportWindows().first();
    const QString path = app_->path("Summary report");
    r.Queue("frmReport.SaveAs", path);
    QTest::mouseClick(report->SaveAsButton(), Qt::LeftButton);
    QVERIFY(QFile::exists(path + ".xlsx"));
    QVERIFY(!report->Book()->Modified());

    QTemporaryDir out;
    const QString err = sheet::test::RunLibreOffice(path + ".xlsx", out.path(), "fods", false, {});
    QVERIFY2(err.isEmpty(), qPrintable(err));
    QFile fods(out.filePath("Summary report.fods"));
    QVERIFY(fods.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&fods);
    QStringList names;
    QStringList areaCodes;  // column B of the area sheet, from row 5
    int row = 0, col = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      const QStringView n = xml.qualifiedName();
      if (n == u"table:table") {
        names << xml.attributes().value("table:name").toString();
        row = 0;
      } else if (n == u"table:table-row") {
        ++row;
        col = 0;
        const int repeat = xml.attributes().value("table:number-rows-repeated").toInt();
        if (repeat > 1) row += repeat - 1;
      } else if (n == u"table:table-cell" || n == u"table:covered-table-cell") {
        ++col;
        const auto a = xml.attributes();
        const int repeat = a.value("table:number-columns-repeated").toInt();
        if (names.size() == 7 && row >= 5 && col == 2 && a.value("office:value-type") == u"string")
          areaCodes << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (repeat > 1) col += repeat - 1;
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(names, ExpectedNames());
    QVERIFY(areaCodes.size() > 3);
    QCOMPARE(areaCodes.first(), QString("001"));
    QVERIFY(areaCodes.contains("001001"));

    QTest::mouseClick(report->CloseButton(), Qt::LeftButton);
    QTRY_COMPARE(ReportWindows().size(), 0);
    QVERIFY(!r.ShownKeys().contains("REPORT SAVE CHANGES"));
    test::ExitMainWindow(w, r);
  }

 private:
  std::unique_ptr<test::AppFixture> app_;
};

QTEST_MAIN(frmReportTest)
#include "frmReportTest.moc"
