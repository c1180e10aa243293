// The summary report through the real main window: Tools > Database Summary Report builds it
// and shows its window with sixteen sheets; without a database the user is told; the saved
// file opens in LibreOffice with the same sheets and the codes as text.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QScreen>
#include <QLineEdit>
#include <QProgressBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <sqlite3.h>

#include <atomic>

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ReadWorker.h"
#include "platform/sql/Recordset.h"
#include "platform/sheet/SheetTestSupport.h"
#include "reports/DatabaseSummaryReport.h"
#include "reports/ValidationReport.h"
#include "reports/frmReport.h"
#include "shell/frmMain.h"
#include "support/EnglishLeft.h"
#include "support/FailureLog.h"
#include "support/FindChild.h"
#include "support/KeyboardWalk.h"
#include "support/MainWindowControls.h"
#include "support/MainWindowStart.h"
#include "support/SlowWorkerData.h"
#include "support/StateReset.h"
#include "ui/PanelStatusBar.h"

using namespace qv;

namespace {

QList<frmReport*> ReportWindows() {
  QList<frmReport*> found;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* r = qobject_cast<frmReport*>(w); r && r->isVisible()) found << r;
  return found;
}


// The database log's time stamps as plain SQL reads them from `path`, in the log's order.
QStringList LoggedStamps(const QString& path) {
  QStringList stamps;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT TimeStamp FROM Database_Log ORDER BY DatabaseID", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        stamps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return stamps;
}

// A stored stamp as the summary shows it: "2026.03.02 - 14h05".
QString AsTheSummaryShows(const QString& stamp) {
  return QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss").toString("yyyy.MM.dd - H'h'mm");
}

// Answers the print dialog: the pages go to `pdf`.
responder::Action PrintTo(const QString& pdf) {
  return [pdf](QWidget* d) {
    static_cast<QPrintDialog*>(d)->printer()->setOutputFileName(pdf);
    return QVariant(int(QDialog::Accepted));
  };
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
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
    BindDatabaseSummaryReport([](const QString& path) { ValidationReportXLS(path); });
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
    QList<int> values;        // what the status bar's progress bar shows while the report is built
    QStringList statusTexts;  // and its first panel beside it
    bool visibleWhileBuilding = false;
    // The user reaches the menu in the active window.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    connect(test::Child<QProgressBar>(*w, "PB_Child"), &QProgressBar::valueChanged, this, [&](int v) {
      values << v;
      statusTexts << test::StatusBar(*w)->PanelText(1);
      visibleWhileBuilding = visibleWhileBuilding || test::Child<QProgressBar>(*w, "PB_Child")->isVisible();
    });
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QCOMPARE(values, (QList<int>{1, 5, 10, 20, 30, 40, 50, 55, 65, 68, 70, 72, 74, 80, 85, 90, 95, 100}));
    QVERIFY(visibleWhileBuilding);
    QVERIFY(!GetString("Comm_Processing").isEmpty());
    statusTexts.removeDuplicates();
    QCOMPARE(statusTexts, QStringList{GetString("Comm_Processing")});
    QVERIFY(!test::Child<QProgressBar>(*w, "PB_Child")->isVisible());
    disconnect(test::Child<QProgressBar>(*w, "PB_Child"), nullptr, this, nullptr);
    const QList<frmReport*> shown = ReportWindows();
    QCOMPARE(shown.size(), 1);
    frmReport* report = shown.first();
    QCOMPARE(report->Book()->SheetCount(), kReportSheetCount);
    auto* tabs = test::Child<sheet::SheetView>(report, "sheetView")->findChild<QTabBar*>();
    QVERIFY(tabs);
    QStringList tabNames;
    for (int i = 0; i < tabs->count(); ++i) tabNames << tabs->tabText(i);
    QCOMPARE(tabNames, ExpectedNames());
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->CurrentSheet(), 0);
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->Current()->DisplayText(4, 2), App().sDatabasePath);
    QCOMPARE(test::StatusBar(*w)->PanelText(1), QString());
    QVERIFY(r.ShownKeys().isEmpty());
    // The window stands in the middle of the screen's free area, not in its corner over the
    // main window's menu.
    const QRect avail = report->screen()->availableGeometry();
    QVERIFY2(avail.contains(report->frameGeometry()), "the report leaves the screen");
    QVERIFY2(std::abs(report->frameGeometry().center().x() - avail.center().x()) <= 2 &&
                 std::abs(report->frameGeometry().center().y() - avail.center().y()) <= 2,
             qPrintable(QString("at %1,%2").arg(report->x()).arg(report->y())));
    // The summary's labels stand whole in column A, in the font they are drawn in.
    const sheet::Sheet* summary = report->Book()->SheetAt(0);
    for (int row = 2; row <= summary->LastUsedRow(); ++row) {
      const QString label = summary->DisplayText(row, 1);
      if (label.isEmpty()) continue;
      const sheet::Font& f = summary->StyleAt(row, 1).font;
      QFont font(f.name);
      font.setPointSizeF(f.size > 0 ? f.size : 10);
      font.setBold(f.bold);
      QImage points72(1, 1, QImage::Format_RGB32);  // a device of 72 dpi measures in points
      points72.setDotsPerMeterX(2835);
      points72.setDotsPerMeterY(2835);
      const double points = QFontMetricsF(font, &points72).horizontalAdvance(label);
      QVERIFY2(summary->ColumnPoints(1) >= points, qPrintable(QString("A%1 \"%2\" needs %3 pt, column A %4 pt")
                                                                 .arg(row)
                                                                 .arg(label)
                                                                 .arg(points)
                                                                 .arg(summary->ColumnPoints(1))));
    }
    // A picture of the window beside the programs, to look at.
    report->resize(1000, 640);
    QVERIFY(report->grab().save(test::AppFixture::binDir() + "/summary-report.png"));

    // The user looks at the area sheet, then closes: the unsaved report asks; Cancel keeps it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(6).center());
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->CurrentSheet(), 6);
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->Current()->DisplayText(5, 2), QString("001"));
    r.Queue("REPORT SAVE CHANGES", "Cancel");
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdClose"), Qt::LeftButton);
    QCOMPARE(ReportWindows().size(), 1);
    r.Queue("REPORT SAVE CHANGES", "No");
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdClose"), Qt::LeftButton);
    QTRY_COMPARE(ReportWindows().size(), 0);
    QCOMPARE(r.ShownKeys(), (QStringList{"REPORT SAVE CHANGES", "REPORT SAVE CHANGES"}));

    // Two runs give two windows.
    r.Clear();
    test::Menu(*w, "mnuDBSummReport")->trigger();
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QCOMPARE(ReportWindows().size(), 2);
    for (frmReport* each : ReportWindows()) each->Book()->SetModified(false);
    test::ExitMainWindow(w, r);
  }

  // The report on the uneven database, opened from the address bar: the area sheet lists every
  // area as plain SQL reads the file (codes in their own case, names in Greek, Cyrillic and Arabic,
  // the district whose country and province are missing), the summary counts the areas of each
  // level, and every map file the areas name is found, named as real databases name them
  // (without ".shp", in another case than the file).
  void theUnevenDatabasesReportListsItsAreasAndFindsItsMaps() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    frmReport* report = nullptr;
    ReportOnTheUnevenDatabase(*w, &report);
    QVERIFY(report);
    const QString database = App().sDatabasePath;
    const sheet::Workbook* book = report->Book();
    auto text = [&](int sheetIndex, int row, int col) {
      const sheet::Value v = book->SheetAt(sheetIndex)->GetValue(row, col);
      return v.IsNumber() ? QString::number(v.number) : v.text;
    };
    auto rows = [&](const QString& sql) {
      auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
      QStringList found;
      for (sql::Recordset rs = cn->Query(sql); rs.IsOpen() && !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (int c = 0; c < rs.FieldCount(); ++c) cells << rs.Value(c).toString();
        found << cells.join('|');
      }
      return found;
    };
    const QStringList areas = rows("SELECT AreaID, AreaName, AreaLevel, MapFile FROM Area_en ORDER BY AreaID");
    QVERIFY(areas.size() > 10);
    QStringList listed;
    for (int row = 5; row < 5 + areas.size(); ++row)
      listed << QStringList{text(6, row, 2), text(6, row, 3), text(6, row, 4), text(6, row, 5)}.join('|');
    QCOMPARE(listed, areas);
    QCOMPARE(text(6, 5 + areas.size(), 2), QString());
    for (const QString& level : rows("SELECT AreaLevel, count(*) FROM Area_en GROUP BY AreaLevel"))
      QCOMPARE(text(0, 16, level.section('|', 0, 0).toInt() + 3), level.section('|', 1, 1));

    // Each map file name once, each found in the maps folder.
    const QStringList files = QDir(app_->appDir() + "/Maps").entryList({"*.shp"}, QDir::Files);
    QStringList names = rows("SELECT DISTINCT MapFile FROM Area_en"), shown;
    for (const QString& name : names) {
      const QString file = name.endsWith(".shp", Qt::CaseInsensitive) ? name : name + ".shp";
      QVERIFY2(files.contains(file, Qt::CaseInsensitive), qPrintable(name));
    }
    for (int row = 5; row < 5 + names.size(); ++row) {
      shown << text(7, row, 2);
      QCOMPARE(text(7, row, 3), GetString("Yes"));
    }
    names.sort(Qt::CaseInsensitive);
    shown.sort(Qt::CaseInsensitive);
    QCOMPARE(shown, names);
    report->Book()->SetModified(false);
    QVERIFY(r.ShownKeys().isEmpty());
    test::ExitMainWindow(w, r);
  }

  // In French, on the uneven database stamped on the hour: the "Created on" line shows the
  // minutes in full ("11h00", as plain SQL spells the stamp), and every tab is named in French,
  // in full: no caption is cut to the 31 characters a sheet name holds.
  void inFrenchTheStampAndEveryTabReadInFull() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    frmReport* report = nullptr;
    ReportOnTheUnevenDatabase(*w, &report);
    QVERIFY(report);
    const QString database = App().sDatabasePath;
    auto cn = sql::Connection::Open(database, sql::Connection::Mode::ReadOnly);
    const QString stamp =
        cn->Scalar("SELECT strftime('%Y.%m.%d - ', TimeStamp) || CAST(strftime('%H', TimeStamp) AS INTEGER) || 'h' || "
                   "strftime('%M', TimeStamp) FROM Database_Log ORDER BY DatabaseID DESC LIMIT 1")
            .toString();
    QVERIFY(stamp.endsWith("h00"));
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->Current()->DisplayText(5, 2), stamp);
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->Current()->DisplayText(5, 1), GetString("Created On"));
    // The count of the data values and the IUS sheet's heading read as a noun, not as the menus'
    // command that counts ("Compter").
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->Current()->DisplayText(7, 1), QString("Nombre"));
    QCOMPARE(report->Book()->SheetAt(4)->DisplayText(4, 7), QString("Nombre"));

    auto* tabs = test::Child<sheet::SheetView>(report, "sheetView")->findChild<QTabBar*>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), kReportSheetCount);
    for (int i = 0; i < tabs->count(); ++i) {
      const QString full = ReportSheetName(i);
      QVERIFY2(!full.isEmpty() && full.size() <= 31, qPrintable(full));
      QCOMPARE(tabs->tabText(i), full);
    }
    QCOMPARE(tabs->tabText(4), QString("Indicateur, unité, sous-groupe"));
    report->Book()->SetModified(false);
    QVERIFY(r.ShownKeys().isEmpty());
    test::ExitMainWindow(w, r);
  }

  // The report by the keyboard alone and as a screen reader is told of it, in both languages:
  // a window of its own titled as the report, the keyboard in its sheet, Ctrl+Page Down and
  // Ctrl+Page Up through the sheets, Tab to its buttons, each with its own access key (Alt+S
  // asks for a file, Alt+C closes, asking first), and nothing left in English.
  void theReportByTheKeyboardAlone_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("French") << QString("French [fr]");
  }
  void theReportByTheKeyboardAlone() {
    QFETCH(QString, language);
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    if (!language.isEmpty()) {
      App().sLanguageCode = language;
      ReadTranslateFile();
    }
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QCOMPARE(ReportWindows().size(), 1);
    frmReport* report = ReportWindows().first();
    report->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(report));
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(report);
    QVERIFY(told);
    QVERIFY2(told->role() == QAccessible::Dialog || told->role() == QAccessible::Window, qPrintable(QString::number(told->role())));
    QCOMPARE(told->text(QAccessible::Name), GetString("DbSumRep"));
    QCOMPARE(report->windowTitle(), GetString("DbSumRep"));
    QVERIFY(report->isWindow());
    // The keyboard starts in the sheet.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus && test::Child<sheet::SheetView>(report, "sheetView")->isAncestorOf(focus), qPrintable(focus ? focus->objectName() : "none"));
    QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->CurrentSheet(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(test::Child<sheet::SheetView>(report, "sheetView")->CurrentSheet(), kReportSheetCount - 1);
    // Access keys: each once, on every worded button and labelled field.
    QMap<QString, QStringList> owners;
    for (QWidget* control : report->findChildren<QWidget*>()) {
      if (!control->isVisible()) continue;
      QString text;
      if (auto* b = qobject_cast<QAbstractButton*>(control)) text = b->text();
      if (auto* l = qobject_cast<QLabel*>(control); l && l->buddy()) text = l->text();
      if (text.isEmpty()) continue;
      const QString key = QKeySequence::mnemonic(text).toString();
      QVERIFY2(!key.isEmpty(), qPrintable(control->objectName() + ": " + text));
      owners[key] << control->objectName();
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
      QVERIFY2(it.value().size() == 1, qPrintable(it.value().join(", ") + " share " + it.key()));
    if (!language.isEmpty()) {
      const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
      QCOMPARE(test::EnglishLeftIn(report, english), QStringList());
    }
    // Tab reaches the buttons.
    QVERIFY(test::TabTo(test::Child<QPushButton>(report, "cmdSaveAs"), 20));
    // Alt and the buttons' keys: Save As asks for a file (cancelled here), Close asks first.
    const Qt::Key save = language.isEmpty() ? Qt::Key_S : Qt::Key_E;
    const Qt::Key close = language.isEmpty() ? Qt::Key_C : Qt::Key_F;
    r.Queue("frmReport.SaveAs", QVariant());
    QTest::keyClick(QApplication::focusWidget(), save, Qt::AltModifier);
    r.Queue("REPORT SAVE CHANGES", language.isEmpty() ? "No" : "Non");
    QTest::keyClick(QApplication::focusWidget(), close, Qt::AltModifier);
    QTRY_COMPARE(ReportWindows().size(), 0);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmReport.SaveAs", "REPORT SAVE CHANGES"}));
    test::ExitMainWindow(w, r);
  }

  // The report is built beside the main window, whose event loop turns all the while, the bar
  // shown; Esc stops it there: the statement under way is interrupted, no report window opens,
  // the bar is gone, and the user is told. Chosen again, the report is built whole.
  void escStopsTheReportBeingBuilt() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    QVERIFY(App().bDatabaseReady);
    const int dataRows = cnQuorSel().Scalar("SELECT COUNT(*) FROM Data").toInt();
    QVERIFY(dataRows > 100);
    // The worker's every row of Data slow to read.
    testsupport::SlowWorkerData slow(1000);
    QVERIFY(slow.ok());
    int turns = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&turns] { ++turns; });
    tick.start(0);
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() >= 40 && turns >= 20, 20000);
    QVERIFY(QuorSelReads().Busy());
    QVERIFY(test::Child<QProgressBar>(*w, "PB_Child")->isVisible());
    // Chosen again meanwhile: the build goes on, nothing else starts.
    test::Menu(*w, "mnuDBSummReport")->trigger();
    r.Queue("REPORT STOPPED", "OK");
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!QuorSelReads().Busy(), 20000);
    QTRY_COMPARE(r.ShownKeys(), QStringList{"REPORT STOPPED"});
    QVERIFY2(slow.Reads() < dataRows, qPrintable(QString::number(slow.Reads())));
    QVERIFY(ReportWindows().isEmpty());
    QVERIFY(!test::Child<QProgressBar>(*w, "PB_Child")->isVisible());
    tick.stop();

    r.Clear();
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(ReportWindows().size(), 1, 30000);
    QCOMPARE(ReportWindows().first()->Book()->SheetAt(0)->DisplayText(7, 2), QString::number(dataRows));
    QVERIFY(r.ShownKeys().isEmpty());
    ReportWindows().first()->Book()->SetModified(false);
    test::ExitMainWindow(w, r);
  }

  // Without a usable database the user is told, and no window opens.
  void withoutADatabaseTheUserIsTold() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    App().bDatabaseReady = false;
    r.Queue("REPORT NO DATABASE", "OK");
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QCOMPARE(r.ShownKeys(), QStringList{"REPORT NO DATABASE"});
    QVERIFY(!GetString("REPORT NO DATABASE").isEmpty());
    QVERIFY(ReportWindows().isEmpty());
    QCOMPARE(test::StatusBar(*w)->PanelText(1), QString());
    App().bDatabaseReady = true;
    test::ExitMainWindow(w, r);
  }

  // A name typed without ".xlsx" whose workbook exists asks before replacing it; No keeps the
  // user's file and asks for a name again.
  void aNameWithoutItsEndingAsksBeforeReplacingAWorkbook() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QCOMPARE(ReportWindows().size(), 1);
    frmReport* report = ReportWindows().first();
    const QString path = app_->path("Kept report");
    {
      QFile own(path + ".xlsx");
      QVERIFY(own.open(QIODevice::WriteOnly));
      own.write("the user's own workbook");
    }
    r.Queue("frmReport.SaveAs", path);
    r.Queue("285", "No");
    r.Queue("frmReport.SaveAs", QString());
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdSaveAs"), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmReport.SaveAs", "285", "frmReport.SaveAs"}));
    QFile kept(path + ".xlsx");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's own workbook"));
    kept.close();
    QVERIFY(report->Book()->Modified());
    r.Clear();
    r.Queue("frmReport.SaveAs", path);
    r.Queue("285", "Yes");
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdSaveAs"), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmReport.SaveAs", "285"}));
    QVERIFY(!report->Book()->Modified());
    QVERIFY(QFileInfo(path + ".xlsx").size() > 1000);
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdClose"), Qt::LeftButton);
    QTRY_COMPARE(ReportWindows().size(), 0);
    test::ExitMainWindow(w, r);
  }

  // A workbook that cannot be written where the user named it is one failure: its box once,
  // in the interface language, recorded under Save As with its message and logged; the report
  // stays unsaved.
  void aReportThatCannotBeSavedIsToldOnce() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QCOMPARE(ReportWindows().size(), 1);
    frmReport* report = ReportWindows().first();
    const QString taken = app_->path("Taken.xlsx");
    QVERIFY(QDir().mkpath(taken));
    const test::FailureLog failures;
    ClearLastError();
    r.Queue("frmReport.SaveAs", taken);
    r.Queue("012", "OK");
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdSaveAs"), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmReport.SaveAs", "012"}));
    QCOMPARE(r.Shown().last().text, QString("This file is in use and cannot be changed now. Close it or choose "
                                            "another file, then try again."));
    const QString recorded = failures.RecordedOnce("SaveAs", "012");
    QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
    QVERIFY(report->Book()->Modified());
    QVERIFY(QFileInfo(taken).isDir());
    r.Queue("REPORT SAVE CHANGES", "No");
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdClose"), Qt::LeftButton);
    QTRY_COMPARE(ReportWindows().size(), 0);
    test::ExitMainWindow(w, r);
  }

  // The report's window prints the sheet shown, by its button and by Ctrl+P (the window is
  // modal: the main window's printer is out of reach), and its database log shows each time
  // stamp as the summary shows its own, whatever order the spreadsheet gives dates.
  void theReportPrintsAndItsLogReadsItsDatesAsTheSummary() {
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QCOMPARE(ReportWindows().size(), 1);
    frmReport* report = ReportWindows().first();
    const QStringList stamps = LoggedStamps(App().sDatabasePath);
    QVERIFY(stamps.size() >= 2);
    const sheet::Sheet* log = report->Book()->SheetAt(kReportSheetCount - 1);
    for (int i = 0; i < stamps.size(); ++i) QCOMPARE(log->DisplayText(5 + i, 4), AsTheSummaryShows(stamps[i]));
    QCOMPARE(report->Book()->SheetAt(0)->DisplayText(5, 2), AsTheSummaryShows(stamps.last()));

    QVERIFY(test::Child<QPushButton>(report, "cmdPrint")->isVisible());
    QCOMPARE(test::Child<QPushButton>(report, "cmdPrint")->text(), GetString("REPORT BUTTON PRINT"));
    const QString summaryPdf = app_->path("summary.pdf");
    r.QueueAction("frmReport.Print", PrintTo(summaryPdf));
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdPrint"), Qt::LeftButton);
    QVERIFY(PdfText(summaryPdf).contains(GetString("DbSumRep")));
    test::Child<sheet::SheetView>(report, "sheetView")->SetCurrentSheet(kReportSheetCount - 1);
    const QString logPdf = app_->path("log.pdf");
    r.QueueAction("frmReport.Print", PrintTo(logPdf));
    report->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(report));
    test::Child<sheet::SheetView>(report, "sheetView")->setFocus();
    QTest::keySequence(test::Child<sheet::SheetView>(report, "sheetView")->focusWidget(), QKeySequence::Print);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmReport.Print", "frmReport.Print"}));
    const QString printed = PdfText(logPdf);
    for (const QString& stamp : stamps) QVERIFY2(printed.contains(AsTheSummaryShows(stamp)), qPrintable(printed));
    report->Book()->SetModified(false);
    test::ExitMainWindow(w, r);
  }

  // Save As writes the report; LibreOffice reads sixteen sheets of the same names, and the
  // area codes as text with their leading zeros. A saved report closes without asking.
  void theSavedReportOpensInLibreOffice() {
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice is not installed");
    responder::ScopedResponder r;
    auto w = test::StartMainWindow(*app_);
    test::Menu(*w, "mnuDBSummReport")->trigger();
    QCOMPARE(ReportWindows().size(), 1);
    frmReport* report = ReportWindows().first();
    const QString path = app_->path("Summary report");
    r.Queue("frmReport.SaveAs", path);
    QTest::mouseClick(test::Child<QPushButton>(report, "cmdSaveAs"), Qt::LeftButton);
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
    QString firstStamp;     // D5 of the database log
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
        else if (names.size() == kReportSheetCount && row == 5 && col == 4)
          firstStamp = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (repeat > 1) col += repeat - 1;
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(names, ExpectedNames());
    QVERIFY(areaCodes.size() > 3);
    QCOMPARE(areaCodes.first(), QString("001"));
    QVERIFY(areaCodes.contains("001001"));
    // The log's dates as the summary shows its stamp, in LibreOffice too.
    QCOMPARE(firstStamp, AsTheSummaryShows(LoggedStamps(App().sDatabasePath).value(0)));

    QTest::mouseClick(test::Child<QPushButton>(report, "cmdClose"), Qt::LeftButton);
    QTRY_COMPARE(ReportWindows().size(), 0);
    QVERIFY(!r.ShownKeys().contains("REPORT SAVE CHANGES"));
    test::ExitMainWindow(w, r);
  }

 private:
  // The user opens the uneven database from the address bar and runs the summary report on it.
  static void ReportOnTheUnevenDatabase(frmMain& w, frmReport** report) {
    test::AddressBox(w)->setEditText("Uneven");
    QTest::keyClick(test::AddressBox(w)->lineEdit(), Qt::Key_Return);
    QCOMPARE(QFileInfo(App().sDatabasePath).fileName(), QString("Uneven.mdb"));
    test::Menu(w, "mnuDBSummReport")->trigger();
    QCOMPARE(ReportWindows().size(), 1);
    *report = ReportWindows().first();
  }

  std::unique_ptr<test::AppFixture> app_;
};

QTEST_MAIN(frmReportTest)
#include "frmReportTest.moc"
