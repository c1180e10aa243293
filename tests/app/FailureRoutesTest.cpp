// A failure the user must act on takes one route in the wired program, whoever meets it: the
// error reporter records it, logs it and shows its box. Here the windows that once showed their
// own box beside the reporter: a selection step on a damaged database, the document editor
// control, the print window (printing, and saving its workbook as it closes), a wizard's
// workbook preview printing, the preferences, the metadata page, the database check and the
// language files.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "app/Wiring.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/MetadataPage.h"
#include "core/State.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sheetview/PrintPages.h"
#include "platform/sql/Connection.h"
#include "preferences/frmProperties.h"
#include "selection/SelectionFixture.h"
#include "selection/time/frmTime.h"
#include "shell/LogWorkbook.h"
#include "shell/frmPrint.h"
#include "support/DamageDatabase.h"
#include "support/FindChild.h"
#include "support/StateReset.h"
#include "ui/Messages.h"
#include "ui/WizardPreview.h"

using namespace qv;
using namespace qv::test;

namespace {

// The log: what the program writes to it while a test runs.
QStringList g_log;

void KeepLogLine(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) g_log << text;
}

// Two plain pages to print.
class TwoPages : public sheet::PageSource {
 public:
  void ApplyPageSetup(QPageLayout& layout) const override { layout.setOrientation(QPageLayout::Portrait); }
  int Paginate(const QSizeF&) override { return 2; }
  bool DrawPage(QPainter& p, const QPaintDevice*, int index) override {
    p.drawText(QPointF(20, 40), QString("Page %1").arg(index + 1));
    return true;
  }
};

// The boxes the user saw: messages and error boxes, not the dialogs asked for on the way.
QList<responder::Request> Boxes(const responder::ScopedResponder& r) {
  QList<responder::Request> boxes;
  for (const responder::Request& shown : r.Shown())
    if (shown.kind == "message" || shown.kind == "error") boxes << shown;
  return boxes;
}

}  // namespace

class FailureRoutesTest : public QtStateTest {
  Q_OBJECT
 private slots:
  void init() {
    QtStateTest::init();
    g_log.clear();
    qInstallMessageHandler(&KeepLogLine);
  }
  void cleanup() {
    qInstallMessageHandler(nullptr);
    BindErrorSink({});
  }

  // The time step made over a database whose periods are damaged: when it shows, the user is
  // told in words, and the engine's error is recorded and logged under the step's procedure.
  void aSelectionStepOnADamagedDatabase() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    InstallSubsystemWindows();
    BindErrorDisplay();  // as the program's start does
    QVERIFY(DamageTables(fx.app.sampleDatabase(), {"TimePeriod"}));
    responder::ScopedResponder r;
    r.Queue("DATABASE DAMAGED", "OK");
    frmTime step;
    QVERIFY(r.Shown().isEmpty());  // told where the user sees the empty list, not before
    step.show();
    QTRY_COMPARE(r.ShownKeys(), QStringList{"DATABASE DAMAGED"});
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QStringLiteral("FillAvailablePeriods"));
    QVERIFY(e.code != 0);
    QCOMPARE(e.messageKey, QStringLiteral("DATABASE DAMAGED"));
    const QString line = QStringLiteral("Error %1 in FillAvailablePeriods: %2").arg(e.code).arg(e.description);
    QVERIFY2(g_log.contains(line), qPrintable(g_log.join('\n')));
  }

  // A failure a window meets in the running program is told in one box of its message (with the
  // reason after it where the user needs it), and recorded with that message under the procedure
  // that met it and logged.
  void aWindowsFailureIsToldOnceRecordedAndLogged_data() {
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<int>("records");  // the opening of a file that is no database is recorded too
    QTest::newRow("printing to a PDF in a missing folder") << "print" << "PRINT FAILED" << "frmPrint" << 1;
    QTest::newRow("printing a wizard's preview to a PDF in a missing folder")
        << "preview" << "PRINT FAILED" << "PreviewPrint" << 1;
    QTest::newRow("closing the print window when its workbook cannot be saved")
        << "close" << "PRINT CLOSE NOT SAVED" << "frmPrint" << 1;
    QTest::newRow("preferences that cannot be saved")
        << "preferences" << "PREF SAVE FAILED" << "WritePrefINIFile" << 1;
    QTest::newRow("importing a file that is no language database")
        << "import" << "PROP IMPORT INVALID" << "cmdImport_Click" << 2;
    QTest::newRow("metadata of an element that cannot be looked up")
        << "metadata" << "035" << "ShowInformationInBROW" << 1;
    QTest::newRow("a database that lacks a table") << "database" << "316" << "InValidFile" << 1;
    QTest::newRow("a log workbook that cannot be made") << "log" << "012" << "ExportLogWorkbook" << 1;
  }
  void aWindowsFailureIsToldOnceRecordedAndLogged() {
    QFETCH(QString, work);
    QFETCH(QString, key);
    QFETCH(QString, procedure);
    QFETCH(int, records);
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    InstallSubsystemWindows();
    BindErrorDisplay();
    App().bSuppressErrors = true;  // as the main window's start leaves it
    QTemporaryDir dir;
    QString reason;  // what the box says after the message, when the user needs the reason
    responder::ScopedResponder r;
    // The print dialog asked under `dialogKey` is answered with a PDF in a missing folder.
    const QString target = dir.filePath("missing/out.pdf");
    auto printToAMissingFolder = [&](const QString& dialogKey) {
      r.QueueAction(dialogKey, [&](QWidget* w) {
        auto* d = qobject_cast<QPrintDialog*>(w);
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(target);
        return QVariant(int(QDialog::Accepted));
      });
      r.Queue("*", "OK");
    };
    if (work == "print") {
      printToAMissingFolder("frmPrint.Print");
      frmPrint dlg;
      dlg.SetPages(std::make_shared<TwoPages>());
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      ClearLastError();
      QSignalSpy ended(&dlg, &frmPrint::printEnded);
      QTest::mouseClick(dlg.PrintButton(), Qt::LeftButton);
      if (ended.isEmpty() && dlg.IsPrinting()) QVERIFY(ended.wait(60000));
      QVERIFY(!QFile::exists(target));
      reason = LastError().description;
      dlg.close();
    } else if (work == "preview") {
      printToAMissingFolder("PreviewPrint");
      sheet::Workbook wb;
      wb.AddSheet("Summary").value()->SetValue(1, 1, "Area Id");
      QWidget page;
      ui::WizardPreview preview(&page);
      preview.View()->SetWorkbook(&wb);
      preview.ShowToolbars(true);
      page.show();
      QVERIFY(QTest::qWaitForWindowExposed(&page));
      QToolButton* print = nullptr;
      for (QToolButton* b : preview.findChildren<QToolButton*>())
        if (b->isVisible() && b->accessibleName() == GetString("PRINT BUTTON").remove('&')) print = b;
      QVERIFY(print);
      ClearLastError();
      QTest::mouseClick(print, Qt::LeftButton);
      QVERIFY(!QFile::exists(target));
    } else if (work == "close") {
      // The workbook's folder is gone by the time the window closes and saves it.
      QVERIFY(QDir().mkpath(dir.filePath("sheets")));
      const QString file = dir.filePath("sheets/Summary.xlsx");
      sheet::Workbook wb;
      wb.AddSheet("Summary").value()->SetValue(1, 1, "Area Id");
      QVERIFY(wb.SaveAs(file).ok());
      r.Queue("*", "OK");
      frmPrint dlg;
      dlg.SetFileName(file);
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      QVERIFY(QDir(dir.filePath("sheets")).removeRecursively());
      ClearLastError();
      QTest::mouseClick(dlg.OKButton(), Qt::LeftButton);
      QVERIFY(!dlg.isVisible());
      reason = LastError().description;
    } else if (work == "preferences") {
      QFile::remove(App().sCachePath + "/Pref.ini");
      QVERIFY(QDir().mkpath(App().sCachePath + "/Pref.ini"));  // a folder where the file belongs
      r.Queue("*", "OK");
      frmProperties d;
      d.show();
      ClearLastError();
      test::Child<QTabWidget>(d, "SSTab1")->setCurrentIndex(2);
      auto* footnotes = test::Child<QCheckBox>(d, "chkFootnotes");
      QTest::mouseClick(footnotes, Qt::LeftButton, {}, QPoint(4, footnotes->height() / 2));
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdApply"), Qt::LeftButton);
      QVERIFY(d.isVisible());
    } else if (work == "import") {
      const QString bogus = dir.filePath("QV_Bogus [xx].mdb");
      QFile f(bogus);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a database") > 0);
      f.close();
      r.Queue("cmdImport", bogus);
      r.Queue("*", "OK");
      frmProperties d;
      d.show();
      ClearLastError();
      test::Child<QTabWidget>(d, "SSTab1")->setCurrentIndex(1);
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdImport"), Qt::LeftButton);
    } else if (work == "metadata") {
      r.Queue("*", "OK");
      ClearLastError();
      ShowInformationInBROW("3 OR 1=1", "SOURCES", "frmIndicators");
    } else if (work == "database") {
      const QString broken = dir.filePath("Broken.mdb");
      QVERIFY(QFile::copy(fx.app.sampleDatabase(), broken));
      QVERIFY(sql::Connection::Open(broken)->Execute("DROP TABLE Footnote_en"));
      r.Queue("*", "OK");
      ClearLastError();
      QVERIFY(!OpenDatabase(broken));
    } else if (work == "log") {
      // The blank workbook the log is written into is no workbook.
      QFile blank(App().sAppPath + "/Bin/Template/Blank.xlsx");
      QVERIFY(blank.open(QIODevice::WriteOnly | QIODevice::Truncate) && blank.write("not a workbook") > 0);
      blank.close();
      r.Queue("*", "OK");
      ClearLastError();
      QVERIFY(!ExportLogWorkbook(cnQuorSel(), 1, nullptr));
    }
    const QList<responder::Request> boxes = Boxes(r);
    QCOMPARE(boxes.size(), 1);
    // A box about a folder names it.
    QString own = GetString(key);
    if (own.contains("%1")) own = own.arg(QDir::toNativeSeparators(App().sCachePath));
    const QString text = own + (reason.isEmpty() ? QString() : "\n\n" + reason);
    QCOMPARE(boxes[0].text, text);
    QCOMPARE(ErrorCount(), records);
    const ErrorRecord e = LastError();
    QCOMPARE(e.messageKey, key);
    QCOMPARE(e.procedure, procedure);
    QVERIFY(e.code != 0 && !e.description.isEmpty());
    const QString line = QStringLiteral("Error %1 in %2: %3").arg(e.code).arg(procedure, e.description);
    QVERIFY2(g_log.contains(line), qPrintable(g_log.join('\n')));
  }

  // No language file can be read, English included, so no text can tell it: one box titled by
  // the product, in the program's own words naming the language folder and what to do, shown
  // while error display is off (as at start-up), recorded and logged.
  void noLanguageFileCanBeRead_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English chosen") << "English [en]";
    QTest::newRow("French chosen") << "French [fr]";
  }
  void noLanguageFileCanBeRead() {
    QFETCH(QString, language);
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    InstallSubsystemWindows();
    BindErrorDisplay();
    App().bSuppressErrors = true;
    const QString folder = LanguageFolder();
    const QStringList files = QDir(folder).entryList({"*.mdb"}, QDir::Files);
    QVERIFY(files.size() >= 2);
    for (const QString& name : files) {
      QFile damaged(folder + "/" + name);
      QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate) && damaged.write("not a database") > 0);
    }
    App().sLanguageCode = language;
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    ClearLastError();
    ReadTranslateFile();
    const QList<responder::Request> boxes = Boxes(r);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(boxes[0].text, QStringLiteral("Quorvel could not load the texts of its interface (%1) from the language "
                                           "files in %2, so its captions and menus are blank. Install Quorvel again "
                                           "to get its language files back.")
                                .arg(language, QDir::toNativeSeparators(folder)));
    QVERIFY(GetString("OK BUTTON").isEmpty());
    const ErrorRecord e = LastError();
    QCOMPARE(e.procedure, QStringLiteral("ReadTranslateFile"));
    QVERIFY(e.forced && e.code != 0);
    const QString line = QStringLiteral("Error %1 in ReadTranslateFile: %2").arg(e.code).arg(e.description);
    QVERIFY2(g_log.contains(line), qPrintable(g_log.join('\n')));
  }

  // The editor control asked to import a file of a type it cannot read: told by its message in
  // the interface language over the reason, and the same reason recorded with that message and
  // logged.
  void theEditorControlImportingAFileItCannotRead_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("words");
    QTest::newRow("English") << "English [en]"
                             << "The file you chose could not be imported; the document is unchanged.";
    QTest::newRow("French") << "French [fr]" << "Le fichier choisi n'a pas pu être importé\u00a0; le document n'a pas changé.";
  }
  void theEditorControlImportingAFileItCannotRead() {
    QFETCH(QString, language);
    QFETCH(QString, words);
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    App().sLanguageCode = language;
    ReadTranslateFile();
    QTemporaryDir dir;
    InstallSubsystemWindows();
    BindErrorDisplay();
    const QString css = dir.filePath("look.css");
    QFile f(css);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("p { color: red }") > 0);
    f.close();
    responder::ScopedResponder r;
    ctlWord w;
    w.DOCText(QStringLiteral("kept"));
    r.Queue("ImportDocument", css);
    r.Queue("*", "OK");
    ClearLastError();
    w.ButtonClick(ctlWord::kButtonImport);
    QCOMPARE(r.Shown().size(), 2);
    QCOMPARE(r.Shown().last().kind, QStringLiteral("message"));
    QVERIFY(!w.LastError().isEmpty());
    QCOMPARE(r.Shown().last().text, words + "\n\n" + w.LastError());
    QCOMPARE(w.GetTextControl()->toPlainText(), QStringLiteral("kept"));
    const ErrorRecord e = LastError();
    QCOMPARE(ErrorCount(), 1);
    QCOMPARE(e.procedure, QStringLiteral("ctlWord"));
    QCOMPARE(e.messageKey, QStringLiteral("EDITOR IMPORT FAILED"));
    QCOMPARE(e.description, w.LastError());
    QVERIFY(e.code != 0);
    const QString line = QStringLiteral("Error %1 in ctlWord: %2").arg(e.code).arg(e.description);
    QVERIFY2(g_log.contains(line), qPrintable(g_log.join('\n')));
  }
};

QTEST_MAIN(FailureRoutesTest)
#include "FailureRoutesTest.moc"
