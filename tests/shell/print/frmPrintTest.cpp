// The print preview: shows the workbook, saves the user's edits on close, works twice, prints.
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "shell/frmPrint.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;

class frmPrintTest : public QObject {
  Q_OBJECT

  QString MakeWorkbook(const QString& path) {
    sheet::Workbook wb;
    sheet::Sheet* s = wb.AddSheet("Summary");
    s->SetValue(1, 1, "Area Id");
    s->SetValue(2, 1, "'001");
    s->SetValue(2, 2, 5);
    s->SetFormula(2, 3, "=B2*2");
    wb.AddSheet("Second");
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
      QVERIFY(view->TypeIntoCell(2, 2, QString::number(7 + round)));
      QTest::mouseClick(ok, Qt::LeftButton);
      QVERIFY(!dlg.isVisible());
      QVERIFY(!Excel().oExcelApp);
      auto back = sheet::Workbook::Open(file);
      QVERIFY(back);
      QCOMPARE(back->SheetAt(0)->GetValue(2, 2).number, 7.0 + round);
      QCOMPARE(back->SheetAt(0)->GetValue(2, 3).number, 2 * (7.0 + round));
    }
  }

  void missingFileLeavesAnEmptyFrame() {
    ClearLastError();
    frmPrint dlg;
    dlg.SetFileName("/nonexistent/x.xlsx");
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!dlg.View()->GetWorkbook());
    QCOMPARE(LastError().procedure, QString("OpenWorkbookInFrame"));
    dlg.close();
    QVERIFY(!Excel().oExcelApp);
  }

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
    emit dlg.View()->PrintRequested();
    QCOMPARE(answers.ShownKeys(), QStringList{"frmPrint.Print"});
    QVERIFY(QFileInfo(pdf).size() > 0);
    dlg.close();
  }
};

QTEST_MAIN(frmPrintTest)
#include "frmPrintTest.moc"
