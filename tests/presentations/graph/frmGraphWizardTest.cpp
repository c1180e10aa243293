// The graph wizard driven as a user drives it, opened through the data view's registration on
// the sample database: its steps and captions, the lists, the chart dialog, the preview, the
// gallery hand-off, Cancel, failed builds and layout files.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/Wiring.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "dataview/frmData.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "presentations/graph/GraphLayoutFile.h"
#include "presentations/graph/GraphTestSupport.h"
#include "presentations/graph/frmChartDialog.h"
#include "presentations/graph/frmGraphWizard.h"
#include "presentations/layouts/frmLoadRC.h"
#include "support/AppFixture.h"
#include "ui/KeyedListView.h"
#include "ui/WizardLaunch.h"

using namespace qv;
using namespace qv::graph;
using qv::responder::ScopedResponder;

namespace {

const QString kTitle = QStringLiteral("Graph Wizard");

QString Caption(int step, const char* suffix) {
  return kTitle + QStringLiteral(" - Step %1 of 4").arg(step) + QString::fromLatin1(suffix);
}

// Answers the chart dialog as a user would: a type, a title, OK.
void QueueChart(ScopedResponder& r, int kind, const QString& title, bool onTable = false) {
  r.QueueAction("frmChartDialog", [=](QWidget* d) {
    auto* dlg = qobject_cast<frmChartDialog*>(d);
    dlg->cmbType->setCurrentIndex(kind);
    QTest::keyClicks(dlg->txtTitle, title);
    if (onTable) dlg->optOnTable->click();
    dlg->findChild<QPushButton*>("cmdOK")->click();
    return QVariant();
  });
}

// Records which check of a driven dialog failed and ends the drive.
QVariant Fail(QString& failure, const char* what) {
  failure = QString::fromLatin1(what);
  return QVariant(0);
}

// Picks a file in the layout picker and confirms; with `vanish` the file is removed first, as
// when another program deletes it while the picker is open.
responder::Action Pick(const QString& name, bool vanish = false) {
  return [=](QWidget* d) {
    auto* picker = qobject_cast<frmLoadRC*>(d);
    const QList<QListWidgetItem*> found = picker->FileSourcePath->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return QVariant(int(QDialog::Rejected));
    picker->FileSourcePath->setCurrentItem(found.first());
    if (vanish) QFile::remove(picker->Folder() + "/" + name);
    picker->cmdOK->click();
    return QVariant();
  };
}

int KindIndex(sheet::ChartType type, sheet::ChartGrouping grouping = sheet::ChartGrouping::Standard) {
  const auto& kinds = frmChartDialog::Kinds();
  for (int i = 0; i < kinds.size(); ++i)
    if (kinds[i].type == type && kinds[i].grouping == grouping && !kinds[i].markers) return i;
  return -1;
}

struct WizardFixture : test::GraphFixture {
  WizardFixture() {
    App().sGraphTemplate = kTitle;
    App().sAppDataFolder = QStringLiteral("Data");
  }
};

}  // namespace

class frmGraphWizardTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ClearWizards(); }

  void theDataViewOpensTheWizardWhichWalksToTheGallery() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    InstallSubsystemWindows();
    const WizardOpener open = WizardOpenerFor("G");
    QVERIFY(open);
    QList<GalleryHandOff> handOffs;
    QList<QStringList> galleryFiles;
    int answer = 0;
    RegisterGalleryDialog([&](QWidget*, GalleryHandOff& h) {
      handOffs << h;
      galleryFiles << QDir(App().sTempPath).entryList({h.sourceFile + ".xlsx"});
      return answer++;
    });
    frmData view;
    ScopedResponder r;
    QueueChart(r, KindIndex(sheet::ChartType::Line), "Under five");
    bool walked = false;
    QString failure;
    r.QueueAction("frmGraphWizard", [&](QWidget* d) {
      auto* w = qobject_cast<frmGraphWizard*>(d);
      w->show();
      // Step 1: the fields that vary are placed.
      if (w->windowTitle() != Caption(1, " - X-Axis and Y-Axis")) return Fail(failure, "check 1");
      if (w->XKeys() != QStringList{"T.TIMEPERIOD"} || w->YKeys() != QStringList{"IUS.[Indicator]"})
        return Fail(failure, "check 2");
      if (w->CmdBack->isEnabled() || w->CmdFinish->isEnabled()) return Fail(failure, "check 3");
      w->grab().save(test::AppFixture::binDir() + "/graph-wizard-axes.png");
      QTest::mouseClick(w->CmdNext, Qt::LeftButton);
      if (w->windowTitle() != Caption(2, " - Graph Options") || !w->CmdBack->isEnabled())
        return Fail(failure, "check 4");
      w->chkFormatTable->click();
      QTest::mouseClick(w->CmdNext, Qt::LeftButton);
      // Step 3: the workbook with the chart the user chose, on a sheet of its own named Graph.
      if (w->windowTitle() != Caption(3, " - Preview") || w->iWizardStep != 3) return Fail(failure, "check 5");
      sheet::Workbook* wb = w->excelView->GetWorkbook();
      if (!wb || wb->SheetAt(0)->Name() != "Graph" || !wb->SheetAt(0)->IsChartSheet()) return Fail(failure, "check 6");
      const sheet::Chart& chart = wb->SheetAt(0)->Charts().front();
      if (chart.type != sheet::ChartType::Line || chart.title != "Under five" || chart.series.size() != 2)
        return Fail(failure, "check 7");
      if (w->excelView->CurrentSheet() != 0) return Fail(failure, "check 8");
      w->grab().save(test::AppFixture::binDir() + "/graph-wizard-preview.png");
      // The file on disk holds the chart too.
      auto saved = sheet::Workbook::Open(w->sGraphFile).value();
      if (!saved || !saved->SheetAt(0)->IsChartSheet()) return Fail(failure, "check 9");
      const QRgb grey = saved->ResolveColor(sheet::Color::Index(16), 0);
      if (saved->ResolveColor(saved->SheetAt(1)->StyleAt(3, 1).fill, 0) != grey) return Fail(failure, "check 10");
      // Next: the gallery's Back keeps the preview; the second Next saves.
      QTest::mouseClick(w->CmdNext, Qt::LeftButton);
      if (w->iWizardStep != 3 || w->windowTitle() != Caption(3, " - Preview") || !w->isVisible())
        return Fail(failure, "check 11");
      QTest::mouseClick(w->CmdNext, Qt::LeftButton);
      walked = !w->isVisible();
      return QVariant();
    });
    open(&view);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(walked);
    QCOMPARE(r.Unanswered(), QStringList{});
    QVERIFY(!r.ShownKeys().contains("007"));
    QCOMPARE(handOffs.size(), 2);
    QCOMPARE(handOffs[0].presentationType, QString("G"));
    QCOMPARE(handOffs[0].sourceFile, QString("Graph"));
    QCOMPARE(handOffs[0].formCaption, Caption(4, " - Save As"));
    QCOMPARE(galleryFiles[0], QStringList{"Graph.xlsx"});
    QVERIFY(!Excel().oExcelApp);
  }

  void cancelAsksAndOnlyYesCloses() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{QString()};
    w.show();
    ScopedResponder r;
    r.Queue("007", "No");
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QTest::mouseClick(w.CmdCancel, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.iWizardStep, 2);
    QCOMPARE(w.XKeys(), QStringList{"T.TIMEPERIOD"});
    r.Queue("007", "No");
    QVERIFY(!w.close());  // the close box asks as well
    QVERIFY(w.isVisible());
    r.Queue("007", "Yes");
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(r.ShownKeys(), (QStringList{"007", "007", "007"}));
  }

  void anEmptyXAxisKeepsStepOne() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{QString()};
    w.show();
    // Double clicks move the X axis's field back to the end of the available list.
    w.LVXAxis->SetSelectedItem(1);
    emit w.LVXAxis->listDoubleClicked();
    QCOMPARE(w.LVXAxis->Items().Count(), 0);
    QCOMPARE(w.LVAvailable->Items().Keys().last(), QString("T.TIMEPERIOD"));
    ScopedResponder r;
    r.Queue("204", "OK");
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"204"});
    QCOMPARE(w.iWizardStep, 1);
    QCOMPARE(w.windowTitle(), Caption(1, " - X-Axis and Y-Axis"));
    QVERIFY(w.bGraphReady);
    // A drop moves the dragged list's field; a double click on the available list only says how.
    w.LVAvailable->SetSelectedItem(w.LVAvailable->Items().Count());
    emit w.LVXAxis->dropped(w.LVAvailable);
    QCOMPARE(w.XKeys(), QStringList{"T.TIMEPERIOD"});
    r.Queue("202", "OK");
    emit w.LVAvailable->listDoubleClicked();
    QCOMPARE(r.ShownKeys(), (QStringList{"204", "202"}));
    QCOMPARE(w.XKeys(), QStringList{"T.TIMEPERIOD"});
    // Reset puts back the automatic placement.
    w.LVYAxis->SetSelectedItem(1);
    emit w.LVAvailable->dropped(w.LVYAxis);
    QVERIFY(w.YKeys().isEmpty());
    QTest::mouseClick(w.CmdReset, Qt::LeftButton);
    QCOMPARE(w.YKeys(), QStringList{"IUS.[Indicator]"});
  }

  void aBuildThatFailsKeepsTheOptionsAndSaysSo() {
    struct Case {
      const char* name;
      const char* filter;
      bool dropTempFolder;
      const char* message;
    };
    const QList<Case> cases = {
        {"no data", " AND 1 = 0", false, "256"},
        {"no folder to write the workbook into", "", true, "045"},
    };
    for (const Case& c : cases) {
      WizardFixture fx;
      QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
      if (c.dropTempFolder) App().sTempPath += "/missing";
      frmGraphWizard w(QString::fromLatin1(c.filter));
      w.show();
      ScopedResponder r;
      r.Queue(c.message, "OK");
      QTest::mouseClick(w.CmdNext, Qt::LeftButton);
      QTest::mouseClick(w.CmdNext, Qt::LeftButton);
      QVERIFY2(w.isVisible(), c.name);
      QCOMPARE(r.ShownKeys(), QStringList{c.message});
      QCOMPARE(w.iWizardStep, 2);
      QCOMPARE(w.windowTitle(), Caption(2, " - Graph Options"));
      QVERIFY(!Excel().oExcelApp);
    }
  }

  void aMissingTemplateClosesTheWizard() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    QVERIFY(QFile::remove(fx.Template()));
    frmGraphWizard w{QString()};
    w.show();
    ScopedResponder r;
    r.Queue("011", "OK");
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"011"});
    QVERIFY(!w.isVisible());
  }

  void backFromThePreviewClosesTheWorkbookAndNextBuildsAgain() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{QString()};
    w.show();
    ScopedResponder r;
    // No chart: the table sheet becomes the graph.
    r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 3);
    auto saved = sheet::Workbook::Open(w.sGraphFile).value();
    QVERIFY(saved);
    QCOMPARE(saved->SheetAt(0)->Name(), QString("Graph"));
    QVERIFY(!saved->SheetAt(0)->IsChartSheet());
    QVERIFY(saved->SheetAt(0)->Charts().isEmpty());
    QTest::mouseClick(w.CmdBack, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 2);
    QVERIFY(!Excel().oExcelApp);
    QVERIFY(!w.excelView->GetWorkbook());
    QueueChart(r, KindIndex(sheet::ChartType::Column), "Again", true);
    QTest::mouseClick(w.CmdNext, Qt::LeftButton);
    QCOMPARE(w.iWizardStep, 3);
    // The temporary folder was emptied first: the same name again, with the chart below the table.
    QCOMPARE(QFileInfo(w.sGraphFile).fileName(), QString("Graph.xlsx"));
    auto again = sheet::Workbook::Open(w.sGraphFile).value();
    QCOMPARE(again->SheetAt(0)->Name(), QString("Graph"));
    QCOMPARE(again->SheetAt(0)->Charts().size(), 1);
    QCOMPARE(again->SheetAt(0)->Charts().front().title, QString("Again"));
    QCOMPARE(again->SheetAt(0)->Charts().front().font.name,
             App().sFontName.isEmpty() ? QString("Arial") : App().sFontName);
  }

  void layoutsAreSavedAndLoadedAndAnUnreadableOneChangesNothing() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{QString()};
    const QString file = App().sAppPath + "/Data/Mine.xyf";
    ScopedResponder r;
    r.Queue("SaveLayoutFile", file);
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    QCOMPARE(graph::LoadLayoutFile(file)->x, QStringList{"T.TIMEPERIOD"});
    // Move the fields, then load the file back through the picker.
    QTest::mouseClick(w.CmdReset, Qt::LeftButton);
    w.LVXAxis->SetSelectedItem(1);
    emit w.LVAvailable->dropped(w.LVXAxis);
    r.QueueAction("frmLoadRC", Pick("Mine.xyf"));
    QTest::mouseClick(w.CmdLoad, Qt::LeftButton);
    QCOMPARE(w.XKeys(), QStringList{"T.TIMEPERIOD"});
    QCOMPARE(w.YKeys(), QStringList{"IUS.[INDICATOR]"});
    QCOMPARE(w.LVYAxis->Items().Text(1), GetString("Comm_Indicator"));
    QCOMPARE(w.LVAvailable->Items().Count(), 5);
    // A file that cannot be read keeps the lists; a cancelled picker too.
    const AxisPlacement before = w.Placement();
    QVERIFY(fs::CopyFile(file, App().sAppPath + "/Data/Gone.xyf", true).ok());
    r.QueueAction("frmLoadRC", Pick("Gone.xyf", true));
    r.Queue("GRAPH LAYOUT NOT READ", "OK");
    QTest::mouseClick(w.CmdLoad, Qt::LeftButton);
    QVERIFY(w.Placement() == before);
    QCOMPARE(r.ShownKeys().last(), QString("GRAPH LAYOUT NOT READ"));
    r.Queue("frmLoadRC", int(QDialog::Rejected));
    QTest::mouseClick(w.CmdLoad, Qt::LeftButton);
    QVERIFY(w.Placement() == before);
    // Without a Y axis, or then an X axis, nothing is saved.
    w.LVYAxis->SetSelectedItem(1);
    emit w.LVAvailable->dropped(w.LVYAxis);
    r.Queue("205", "OK");
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    QCOMPARE(r.ShownKeys().last(), QString("205"));
  }
};

QTEST_MAIN(frmGraphWizardTest)
#include "frmGraphWizardTest.moc"
