// The print preview: shows the workbook, saves the user's edits on close, works twice, prints;
// its fonts, caption, icon and tips; the about box's log drawn at its fitted column widths.
#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetRender.h"
#include "platform/sheetview/SheetView.h"
#include "shell/LogWorkbook.h"
#include "shell/PagePreview.h"
#include "shell/frmMain.h"
#include "shell/frmPrint.h"
#include "shell/FavouriteFixture.h"
#include "support/FailureLog.h"
#include "support/LibreOfficeProfile.h"
#include "support/StateReset.h"

#include <QAbstractScrollArea>
#include <QRegularExpression>
#include <QStandardPaths>

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QProcess>
#include <QToolButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace qv;

class frmPrintTest : public qv::test::QtStateTest {
  Q_OBJECT

  QString MakeWorkbook(const QString& path) {
    sheet::Workbook wb;
    sheet::Sheet* s = wb.AddSheet("Summary").value();
    s->SetValue(1, 1, "Area Id");
    s->SetValue(2, 1, "'001");
    s->SetValue(2, 2, 5);
    s->SetFormula(2, 3, "=B2*2");
    (void)wb.AddSheet("Second");
    wb.SaveAs(path);
    return path;
  }

 private slots:
  void showsEditsAndSavesOnClose() {
    QTemporaryDir dir;
    const QString file = MakeWorkbook(dir.filePath("INTERFACE_IND_TIME_AREA_DATA.xlsx"));
    for (int round = 0; round < 2; ++round) {  // a second preview in the same run works too
      frmPrint dlg;
      dlg.SetFileName(file);
      dlg.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dlg));
      QCOMPARE(dlg.windowTitle(), QString("Print"));
      sheet::SheetView* view = dlg.View();
      QVERIFY(view->GetWorkbook());
      QCOMPARE(Excel().vExcelWorkbook, view->GetWorkbook());
      QCOMPARE(dlg.findChild<QTabBar*>()->count(), 2);
      QCOMPARE(view->Current()->DisplayText(2, 1), QString("001"));
      // The frame holds the view; OK sits below it at the right.
      auto* ok = dlg.findChild<QPushButton*>("cmdOK");
      QVERIFY(ok->geometry().top() >= view->mapTo(&dlg, QPoint(0, view->height())).y());
      QVERIFY(view->TypeIntoCell(2, 2, QString::number(7 + round)).ok());
      QTest::mouseClick(ok, Qt::LeftButton);
      QVERIFY(!dlg.isVisible());
      QVERIFY(!Excel().oExcelApp);
      auto back = sheet::Workbook::Open(file).value();
      QVERIFY(back);
      QCOMPARE(back->SheetAt(0)->GetValue(2, 2).number, 7.0 + round);
      QCOMPARE(back->SheetAt(0)->GetValue(2, 3).number, 2 * (7.0 + round));
    }
    // LibreOffice, recalculating on load, reads the value typed in the last round and the
    // formula's result from the saved file.
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
    QProcess lo;
    lo.start("soffice", {test::LibreOfficeProfileArgument(true), "--headless", "--norestore", "--convert-to",
                         "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", dir.filePath("csv"), file});
    QVERIFY(lo.waitForFinished(600000));
    QFile csv(dir.filePath("csv/INTERFACE_IND_TIME_AREA_DATA.csv"));
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(lo.readAllStandardError()));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split('\n');
    QVERIFY(rows.size() > 1);
    QCOMPARE(rows[1].section(',', 1, 2), QString("8,16"));
  }

  // The window opens on the pages as they print, filling its frame; typing into the sheet view
  // shows on the pages; the page count is the one printing gives.
  void showsThePagesAsTheyPrint() {
    QTemporaryDir dir;
    const QString file = dir.filePath("long.xlsx");
    {
      sheet::Workbook wb;
      sheet::Sheet* s = wb.AddSheet("Summary").value();
      for (int r = 1; r <= 120; ++r) {
        s->SetValue(r, 1, QString("Row %1").arg(r));
        s->SetValue(r, 2, r * 1.5);
      }
      QVERIFY(wb.SaveAs(file).ok());
    }
    frmPrint dlg;
    dlg.SetFileName(file);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    PagePreview* pages = dlg.Pages();
    QVERIFY(dlg.PagesButton()->isChecked());
    QVERIFY(pages->isVisible());
    QVERIFY(!dlg.View()->isVisible());
    // The pages fill the frame, and the frame reaches down to the OK button.
    auto* frame = dlg.findChild<QFrame*>("fraExcel");
    QVERIFY(pages->height() > frame->height() * 3 / 4);
    QVERIFY(pages->width() >= frame->width() - 2);
    const int frameBottom = frame->mapTo(&dlg, QPoint(0, frame->height())).y();
    QVERIFY2(dlg.OKButton()->y() - frameBottom < 12, qPrintable(QString::number(dlg.OKButton()->y() - frameBottom)));
    // As many pages as the printer gets, judged by the PDF reader.
    const QString pdf = dir.filePath("long.pdf");
    QVERIFY(dlg.View()->ExportPdf(pdf).ok());
    QProcess info;
    info.start("pdfinfo", {pdf});
    QVERIFY(info.waitForFinished());
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    QVERIFY(m.hasMatch());
    const int printed = m.captured(1).toInt();
    QVERIFY(printed >= 2);
    QTRY_COMPARE(pages->pageCount(), printed);
    // What shows is a page with text on it: white paper and dark ink.
    const QImage shot = pages->grab().toImage();
    int paper = 0, ink = 0;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) {
        const int g = qGray(shot.pixel(x, y));
        paper += g > 250;
        ink += g < 100;
      }
    QVERIFY2(paper > shot.width() * shot.height() / 16 && ink > 20, qPrintable(QString("%1 %2").arg(paper).arg(ink)));

    // Typed into the sheet far below, the pages grow to hold it.
    QTest::mouseClick(dlg.SheetButton(), Qt::LeftButton);
    QVERIFY(dlg.View()->isVisible());
    QVERIFY(!pages->isVisible());
    QVERIFY(dlg.View()->TypeIntoCell(400, 1, "far below").ok());
    QTest::mouseClick(dlg.PagesButton(), Qt::LeftButton);
    QVERIFY(pages->isVisible());
    QTRY_VERIFY(pages->pageCount() > printed);
    dlg.close();
  }

  // A workbook that cannot be read (a missing file, a file that is no workbook) leaves the frame
  // empty and is told once in words of the interface language, the reader's reason below;
  // recorded under the frame's opening with its message and logged.
  void aWorkbookThatCannotBeReadLeavesAnEmptyFrame_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("words");
    const QString en = "The workbook could not be opened for printing, so the window stays empty.\n\n";
    const QString fr = "Le classeur n'a pas pu être ouvert pour l'impression\u00a0; la fenêtre reste donc vide.\n\n";
    QTest::newRow("missing file, English") << "English [en]" << true << en;
    QTest::newRow("missing file, French") << "French [fr]" << true << fr;
    QTest::newRow("no workbook, English") << "English [en]" << false << en;
    QTest::newRow("no workbook, French") << "French [fr]" << false << fr;
  }
  void aWorkbookThatCannotBeReadLeavesAnEmptyFrame();
  void takesTheProductFontCaptionIconAndTips();
  void logWorkbookShowsAtItsFittedWidths();

  void printsThroughThePrintDialog() {
    QTemporaryDir dir;
    const QString file = MakeWorkbook(dir.filePath("p.xlsx"));
    const QString pdf = dir.filePath("out.pdf");
    responder::ScopedResponder answers;
    answers.QueueAction("frmPrint.Print", [&](QWidget* w) {
      auto* d = qobject_cast<QPrintDialog*>(w);
      d->printer()->setOutputFormat(QPrinter::PdfFormat);
      d->printer()->setOutputFileName(pdf);
      return QVariant(int(QDialog::Accepted));
    });
    frmPrint dlg;
    dlg.SetFileName(file);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QSignalSpy ended(&dlg, &frmPrint::printEnded);
    emit dlg.View()->PrintRequested();
    QCOMPARE(answers.ShownKeys(), QStringList{"frmPrint.Print"});
    QVERIFY(ended.wait(120000));
    QCOMPARE(ended.first().first().toBool(), true);
    QVERIFY(QFileInfo(pdf).size() > 0);
    dlg.close();
  }
};

// The interface of the fixture in `language`, with the sample open; the French text of the OK
// button's key differs from its English one, so the caption shows where it came from.
struct PreviewFixture {
  explicit PreviewFixture(const QString& language) {
    const QString french = fx.app.languageDir() + "/QV_French [fr].mdb";
    auto cn = sql::Connection::Open(french);
    ok = cn && cn->Execute("UPDATE Strings SET \"French fr\" = 'Valider' WHERE VariableName = 'OK BUTTON'");
    cn.reset();
    AppState& a = App();
    a.sLanguageCode = language;
    a.bUseCustomControls = true;
    PrefsRef().sFontName = "Courier New";
    PrefsRef().iFontSize = 11;
    PrefsRef().iFontStyle = 0;
    SettingsRef().sDefaultFont = "Times New Roman";
    SettingsRef().iDefaultFontSize = 9;
    FillLanguageArray();
    ReadTranslateFile();
    fx.OpenSample();
    ok = ok && fx.ok && fx.lastError.isEmpty();
  }
  test::FavouriteFixture fx;
  bool ok = false;
};

void frmPrintTest::takesTheProductFontCaptionIconAndTips() {
  for (const QString language : {"English [en]", "French [fr]"}) {
    PreviewFixture f(language);
    QVERIFY(f.ok);
    frmMain main;
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    main.setWindowIcon(QIcon(icon));
    frmPrint dlg(&main);
    QCOMPARE(dlg.windowIcon().cacheKey(), main.windowIcon().cacheKey());
    // Titled as the Print command in the interface language.
    QCOMPARE(dlg.windowTitle(), QString(language.startsWith("French") ? "Imprimer" : "Print"));
    QPushButton* ok = dlg.OKButton();
    QCOMPARE(ok->text(), GetString("OK BUTTON"));
    QCOMPARE(ok->accessibleName(), ok->text());
    QCOMPARE(ok->font().family(), QString("Times New Roman"));
    QCOMPARE(ok->font().pointSize(), 9);
    QCOMPARE(dlg.View()->font().family(), QString("Courier New"));  // the product font
    if (language.startsWith("English")) {
      QCOMPARE(ok->text(), QString("OK"));
      QVERIFY(!dlg.ToolTips());
    } else {
      QCOMPARE(ok->text(), QString("Valider"));
      QCOMPARE(dlg.SheetButton()->text(), QString("Feuille"));
      QVERIFY(dlg.ToolTips());
      QCOMPARE(dlg.ToolTips()->ToolText(ok), QString("Valider"));
      QCOMPARE(dlg.ToolTips()->CurrentFont().family(), QString("Courier New"));
    }
  }
}

void frmPrintTest::aWorkbookThatCannotBeReadLeavesAnEmptyFrame() {
  QFETCH(QString, language);
  QFETCH(bool, missing);
  QFETCH(QString, words);
  PreviewFixture f(language);
  QVERIFY(f.ok);
  QString file = "/nonexistent/x.xlsx";
  if (!missing) {
    file = f.fx.app.path("Damaged.xlsx");
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("PK not a workbook");
  }
  const test::FailureLog failures;
  ClearLastError();
  responder::ScopedResponder r;
  r.Queue("*", "OK");  // the box with a reason is asked under its words
  {
    frmPrint dlg;
    dlg.SetFileName(file);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.View()->GetWorkbook());
    QCOMPARE(r.Shown().size(), 1);
    QVERIFY2(r.Shown()[0].text.startsWith(words), qPrintable(r.Shown()[0].text));
    const QString recorded = failures.RecordedOnce("OpenWorkbookInFrame", "PRINT NOT OPENED");
    QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
    dlg.close();
    QVERIFY(!Excel().oExcelApp);
  }
}

// About > Database...: the log workbook, fitted to its texts, is drawn at those widths: column A
// shows its numbers, and a long number typed into it shows as hashes without hanging.
void frmPrintTest::logWorkbookShowsAtItsFittedWidths() {
  PreviewFixture f("English [en]");
  QVERIFY(f.ok);
  QTemporaryDir dir;
  const QString file = dir.filePath("Template.xlsx");
  {
    sheet::Workbook wb;
    (void)wb.AddSheet();
    const Error e = FillLogWorkbook(cnQuorSel(), 1, wb);
    QVERIFY2(e.ok(), qPrintable(e.description));
    QVERIFY(wb.SaveAs(file).ok());
  }
  frmPrint dlg;
  dlg.SetFileName(file);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  sheet::SheetView* view = dlg.View();
  sheet::Sheet* s = view->Current();
  QVERIFY(s && s->LastUsedRow() >= 3);
  auto* canvas = view->findChild<QAbstractScrollArea*>();
  QVERIFY(canvas);
  QVERIFY(!dlg.grab().isNull());
  for (int r = 2; r <= s->LastUsedRow(); ++r)
    QCOMPARE(sheet::ShownCellText(*s, r, 1, s->ColumnPoints(1), canvas->viewport()), QString::number(r - 1));

  QTest::mouseClick(dlg.SheetButton(), Qt::LeftButton);  // the sheet itself, to type into
  view->SetCurrentCell(2, 1);
  canvas->setFocus();
  QTest::keyClicks(canvas, "1");
  QTest::keyClicks(view->focusWidget(), "23456789");
  QTest::keyClick(view->focusWidget(), Qt::Key_Return);
  QCOMPARE(s->GetValue(2, 1).number, 123456789.0);
  QVERIFY(!dlg.grab().isNull());
  QVERIFY(sheet::ShownCellText(*s, 2, 1, s->ColumnPoints(1), canvas->viewport()).contains(QRegularExpression("^#+$")));
  dlg.close();
}

QTEST_MAIN(frmPrintTest)
#include "frmPrintTest.moc"
