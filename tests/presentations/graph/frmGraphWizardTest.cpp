// The graph wizard driven as a user drives it, opened through the data view's registration on
// the sample database: its steps and captions, the lists, the chart dialog, the preview, the
// gallery hand-off, Cancel, failed builds and layout files.
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

#include "app/Wiring.h"
#include "core/CrosstabKeys.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "dataview/frmData.h"
#include "platform/fs/Fs.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "presentations/NamesakePoint.h"
#include "presentations/graph/GraphLayoutFile.h"
#include "presentations/graph/GraphTestSupport.h"
#include "presentations/graph/GraphWizardControls.h"
#include "presentations/graph/frmChartDialog.h"
#include "presentations/graph/frmGraphWizard.h"
#include "presentations/layouts/frmLoadRC.h"
#include "support/AppFixture.h"
#include "support/EnglishLeft.h"
#include "support/FailureLog.h"
#include "support/KeyboardWalk.h"
#include "support/SlowWorkerData.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"
#include "ui/GalleryDialog.h"
#include "ui/KeyedListView.h"
#include "ui/PanelStatusBar.h"
#include "support/TextLanguage.h"
#include "support/UnbindWizards.h"

using namespace qv;
namespace gw = qv::test::gw;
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
    test::Child<QComboBox>(dlg, "cmbType")->setCurrentIndex(kind);
    QTest::keyClicks(test::Child<QLineEdit>(dlg, "txtTitle"), title);
    if (onTable) test::Child<QRadioButton>(dlg, "optOnTable")->click();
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
    const QList<QListWidgetItem*> found = test::Child<QListWidget>(picker, "FileSourcePath")->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return QVariant(int(QDialog::Rejected));
    test::Child<QListWidget>(picker, "FileSourcePath")->setCurrentItem(found.first());
    if (vanish) QFile::remove(picker->Folder() + "/" + name);
    test::Child<QPushButton>(picker, "cmdOK")->click();
    return QVariant();
  };
}

int KindIndex(sheet::ChartType type, sheet::ChartGrouping grouping = sheet::ChartGrouping::Standard) {
  const auto& kinds = frmChartDialog::Kinds();
  for (int i = 0; i < kinds.size(); ++i)
    if (kinds[i].type == type && kinds[i].grouping == grouping && !kinds[i].markers) return i;
  return -1;
}

// The preview's print command, the one command of its toolbar.
QToolButton* PrintCommand(sheet::SheetView* view) {
  const QString tip = GetString("PRINT BUTTON").remove('&');
  for (QToolButton* b : view->findChildren<QToolButton*>())
    if (b->accessibleName() == tip) return b;
  return nullptr;
}

// Writes a layout file into the wizard's layout folder.
QString WriteLayout(const QString& name, const QByteArray& bytes) {
  const QString path = App().sAppPath + "/Data/" + name;
  QDir().mkpath(App().sAppPath + "/Data");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
  return path;
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kLayoutHead = "[GraphWizard Selection]\r\n \r\n \r\nRows | Columns\r\n";

// Loads a layout with `rows` alone on the X axis through the Load button and runs the wizard on
// to its table, the chart dialog closed; "" when it got there, else what went wrong.
QString RunToTableWithRows(frmGraphWizard& w, const QString& file, const QStringList& rows) {
  ScopedResponder r;
  QByteArray text = kLayoutHead;
  QStringList upper;
  for (const QString& key : rows) {
    text += "Rows             : " + key.toUtf8() + "\r\n";
    upper << key.toUpper();
  }
  if (WriteLayout(file, text).isEmpty()) return "no layout";
  r.QueueAction("frmLoadRC", Pick(file));
  QTest::mouseClick(gw::CmdLoad(w), Qt::LeftButton);
  if (w.XKeys() != upper) return "X axis " + w.XKeys().join(',');
  r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
  QTest::mouseClick(CmdNext(w), Qt::LeftButton);
  QTest::mouseClick(CmdNext(w), Qt::LeftButton);
  return w.CurrentStep() == 3 ? QString() : QString("step %1").arg(w.CurrentStep());
}

// The uneven database's literacy rate for all (Total) from the global survey, as the selection
// of its indicator, unit and subgroup; and in 2015, every area, as what follows a SELECT in
// plain SQL over the database's Data (D), series (X), periods (T) and areas (A).
const char* const kLiteracy =
    "X.IUSNId IN (SELECT IUSNId FROM Indicator_Unit_Subpop WHERE IndicatorGId = 'IN_LIT' "
    "AND SubpopGId = 'SG_T') AND X.SourceNId = 1";
const QString kLiteracy2015 =
    " FROM Data D JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId JOIN TimePeriod T ON T.TimePeriodNId = "
    "D.TimePeriodNId JOIN Area A ON A.AreaNId = D.AreaNId WHERE X.IndicatorGId = 'IN_LIT' AND X.SubpopGId = 'SG_T' "
    "AND D.SourceNId = 1 AND T.TimePeriod = '2015'";

// The values of 2015 plain SQL finds, in order.
QList<double> Literacy2015Values() {
  QList<double> values;
  for (const QString& v : test::DataViewFixture::Rows("SELECT D.Datavalue" + kLiteracy2015 + " AND D.Datavalue IS NOT NULL"))
    values << v.toDouble();
  std::sort(values.begin(), values.end());
  return values;
}

struct WizardFixture : test::GraphFixture {
  explicit WizardFixture(const QString& database = "Sample.mdb") : test::GraphFixture(database) {
    SettingsRef().sAppDataFolder = QStringLiteral("Data");
  }
};

// The ways a user stops the wizard's work beside the window, as the rows of a test: Esc, the
// Cancel button, the close box.
void AddStops() {
  QTest::addColumn<int>("how");
  QTest::newRow("Esc") << 0;
  QTest::newRow("the Cancel button") << 1;
  QTest::newRow("the close box") << 2;
}

void Stop(frmGraphWizard& w, int how) {
  if (how == 0) QTest::keyClick(&w, Qt::Key_Escape);
  if (how == 1) QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
  if (how == 2) w.close();
}

// The wizard on the sample's periods by indicator, shown on its options, with what a stopped
// Next must leave as it was: the temporary folder's files and the selection database's bytes.
struct OnOptions {
  WizardFixture fx;
  std::unique_ptr<frmGraphWizard> w;
  ScopedResponder r;
  QStringList files;
  QByteArray selection;

  static QStringList TempFiles() { return QDir(App().sTempPath).entryList(QDir::Files | QDir::Hidden); }

  // False when the wizard did not reach its options.
  bool Open() {
    if (!fx.ok() || !fx.Use(test::kPeriodsByIndicator)) return false;
    w = std::make_unique<frmGraphWizard>(DataFilter{});
    w->show();
    QTest::mouseClick(CmdNext(*w), Qt::LeftButton);
    if (w->CurrentStep() != 2) return false;
    files = TempFiles();
    selection = FileBytes(SelectionDatabasePath());
    return !selection.isEmpty();
  }

  // The wizard as it was on its options before the stopped Next, saying it was stopped.
  void CheckAsItWas() const {
    QVERIFY(w->isVisible());
    QCOMPARE(w->CurrentStep(), 2);
    QCOMPARE(w->windowTitle(), Caption(2, " - Graph Options"));
    QVERIFY(CmdNext(*w)->isEnabled() && CmdBack(*w)->isEnabled() && w->Page(2)->isEnabled());
    QCOMPARE(StatusBar1(*w)->PanelText(1), GetString("WIZARD WORK STOPPED"));
    QCOMPARE(TempFiles(), files);
    QCOMPARE(FileBytes(SelectionDatabasePath()), selection);
    QVERIFY(!Excel().oExcelApp);
    QVERIFY(!gw::excelView(w.get())->GetWorkbook());
  }
};

}  // namespace

class frmGraphWizardTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void init() {
    QtStateTest::init();
    qv::test::UnbindWizards();
  }

  // The chart dialog belongs to the preview: while it asks, the caption reads step 3; the
  // preview then follows under the same caption.
  void theChartDialogAsksUnderThePreviewsCaption() {
    OnOptions o;
    QVERIFY(o.Open());
    QCOMPARE(o.w->windowTitle(), Caption(2, " - Graph Options"));
    QString asked;
    o.r.QueueAction("frmChartDialog", [&](QWidget*) {
      asked = o.w->windowTitle();
      return QVariant(int(QDialog::Rejected));
    });
    QTest::mouseClick(CmdNext(*o.w), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!o.w->StepDeferred(), 20000);
    QCOMPARE(asked, Caption(3, " - Preview"));
    QCOMPARE(o.w->CurrentStep(), 3);
    QCOMPARE(o.w->windowTitle(), Caption(3, " - Preview"));
  }

  void theDataViewOpensTheWizardWhichWalksToTheGallery() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    InstallSubsystemWindows();
    const WizardOpener open = DataViewWizardsRef().graph;
    QVERIFY(open);
    QList<GalleryHandOff> handOffs;
    QList<QStringList> galleryFiles;
    int answer = 0;
    BindGalleryDialog([&](QWidget*, GalleryHandOff& h) {
      handOffs << h;
      galleryFiles << QDir(App().sTempPath).entryList({h.sourceFile + ".xlsx"});
      h.maximized = true;  // the user maximised the dialog, then went Back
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
      if (CmdBack(*w)->isEnabled() || CmdFinish(*w)->isEnabled()) return Fail(failure, "check 3");
      w->grab().save(test::AppFixture::binDir() + "/graph-wizard-axes.png");
      QTest::mouseClick(CmdNext(*w), Qt::LeftButton);
      if (w->windowTitle() != Caption(2, " - Graph Options") || !CmdBack(*w)->isEnabled())
        return Fail(failure, "check 4");
      // The option frames carry their captions.
      if (gw::FrameSort(w)->title() != GetString("Sort") || gw::fraFormat(w)->title() != GetString("Format") ||
          gw::FrameSort(w)->title().isEmpty() || gw::fraFormat(w)->title().isEmpty())
        return Fail(failure, "check 4b");
      gw::chkFormatTable(w)->click();
      QTest::mouseClick(CmdNext(*w), Qt::LeftButton);
      // Step 3: the workbook with the chart the user chose, on a sheet of its own named Graph.
      if (w->windowTitle() != Caption(3, " - Preview") || w->CurrentStep() != 3) return Fail(failure, "check 5");
      sheet::Workbook* wb = gw::excelView(w)->GetWorkbook();
      if (!wb || wb->SheetAt(0)->Name() != "Graph" || !wb->SheetAt(0)->IsChartSheet()) return Fail(failure, "check 6");
      const sheet::Chart& chart = wb->SheetAt(0)->Charts().front();
      if (chart.type != sheet::ChartType::Line || chart.title != "Under five" || chart.series.size() != 2)
        return Fail(failure, "check 7");
      if (gw::excelView(w)->CurrentSheet() != 0) return Fail(failure, "check 8");
      // The chart's title stands larger than its other texts.
      if (!(chart.titleSize > chart.font.size)) return Fail(failure, "check 8b");
      // In the normal window state the preview shows no toolbar.
      if (!PrintCommand(gw::excelView(w)) || PrintCommand(gw::excelView(w))->isVisibleTo(w)) return Fail(failure, "check 8c");
      w->grab().save(test::AppFixture::binDir() + "/graph-wizard-preview.png");
      // The file on disk holds the chart too.
      auto saved = sheet::Workbook::Open(w->GraphFile()).value();
      if (!saved || !saved->SheetAt(0)->IsChartSheet()) return Fail(failure, "check 9");
      const QRgb grey = saved->ResolveColor(sheet::Color::Index(16), 0);
      if (saved->ResolveColor(saved->SheetAt(1)->StyleAt(3, 1).fill, 0) != grey) return Fail(failure, "check 10");
      // Next: the gallery's Back keeps the preview; the second Next saves.
      QTest::mouseClick(CmdNext(*w), Qt::LeftButton);
      if (w->CurrentStep() != 3 || w->windowTitle() != Caption(3, " - Preview") || !w->isVisible())
        return Fail(failure, "check 11");
      // Back from the dialog: the wizard takes on the dialog's maximised state, and maximised
      // the preview shows its toolbar.
      if (!(w->windowState() & Qt::WindowMaximized)) return Fail(failure, "check 11b");
      if (!PrintCommand(gw::excelView(w))->isVisibleTo(w)) return Fail(failure, "check 11c");
      QTest::mouseClick(CmdNext(*w), Qt::LeftButton);
      walked = !w->isVisible();
      return QVariant();
    });
    open(&view, 0);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(walked);
    QCOMPARE(r.Unanswered(), QStringList{});
    QVERIFY(!r.ShownKeys().contains("007"));
    QCOMPARE(handOffs.size(), 2);
    QCOMPARE(handOffs[0].presentationType, QString("G"));
    QCOMPARE(handOffs[0].sourceFile, QString("Graph"));
    QCOMPARE(handOffs[0].formCaption, Caption(4, " - Save As"));
    QVERIFY(!handOffs[0].maximized);
    QVERIFY(handOffs[1].maximized);
    QCOMPARE(galleryFiles[0], QStringList{"Graph.xlsx"});
    QVERIFY(!Excel().oExcelApp);
  }

  void cancelAsksAndOnlyYesCloses() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{DataFilter{}};
    w.show();
    ScopedResponder r;
    r.Queue("007", "No");
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.CurrentStep(), 2);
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

  // In French the steps are named in French in the window's title, and no English text with a
  // French one shows on the first two steps.
  void frenchStepTitles() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    App().sLanguageCode = "French [fr]";
    FillLanguageArray();
    ReadTranslateFile();
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    frmGraphWizard w{DataFilter{}};
    w.show();
    QCOMPARE(w.windowTitle(), QString("Assistant Graphique - Étape 1 sur 4 - Axe X et axe Y"));
    QCOMPARE(english.EnglishIn({w.windowTitle()}), QStringList());
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.windowTitle(), QString("Assistant Graphique - Étape 2 sur 4 - Options du graphique"));
    QCOMPARE(english.EnglishIn({w.windowTitle()}), QStringList());
    ScopedResponder r;
    r.Queue("007", "Oui");
    QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
    QVERIFY(!w.isVisible());
  }

  // The axes placed by the keyboard alone, in English and in French: Tab reaches the lists,
  // Ctrl+arrows move the current field between the lists and along its list, the moved field
  // stays current where it went, Return in a list never presses Next, and the placement is the
  // graph's: the X-axis field down the data sheet, the Y-axis field across it.
  void theAxesArePlacedByTheKeyboardAlone_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("French") << QString("French [fr]");
  }
  void theAxesArePlacedByTheKeyboardAlone() {
    QFETCH(QString, language);
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    qv::test::UseTextLanguage(language);
    const QStringList periods = test::DataViewFixture::Rows(
        "SELECT DISTINCT T.TimePeriod FROM Data D JOIN _SelTimePeriod T ON D.TimePeriodNId = T.TimePeriodNId "
        "JOIN _SelIUSNId I ON D.IUSNId = I.IUSNId AND D.SourceNId = I.SourceNId JOIN _SelArea A "
        "ON D.AreaNId = A.AreaNId ORDER BY 1");
    const QStringList indicators = test::DataViewFixture::Rows("SELECT DISTINCT [Indicator] FROM _SelIUSNId ORDER BY 1");
    QVERIFY(periods.size() > 1 && indicators.size() == 2);
    frmGraphWizard w{DataFilter{}};
    QVERIFY(test::Activate(&w));
    QVERIFY(test::TabTo(gw::LVXAxis(w)));
    // The period goes from the X axis to the Y axis, then up before the indicator.
    test::Press(Qt::Key_Home);
    test::Press(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w.YKeys(), (QStringList{"IUS.[Indicator]", "T.TIMEPERIOD"}));
    QCOMPARE(QApplication::focusWidget(), gw::LVYAxis(w));
    QCOMPARE(gw::LVYAxis(w)->SelectedKey(), QString("T.TIMEPERIOD"));
    test::Press(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(w.YKeys(), (QStringList{"T.TIMEPERIOD", "IUS.[Indicator]"}));
    QCOMPARE(gw::LVYAxis(w)->SelectedKey(), QString("T.TIMEPERIOD"));
    // The indicator goes left to the X axis.
    test::Press(Qt::Key_Down);
    test::Press(Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(w.XKeys(), QStringList{"IUS.[Indicator]"});
    QCOMPARE(w.YKeys(), QStringList{"T.TIMEPERIOD"});
    QCOMPARE(gw::LVXAxis(w)->SelectedKey(), QString("IUS.[Indicator]"));
    // Left again to the available fields, and back.
    test::Press(Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), gw::LVAvailable(w));
    QCOMPARE(gw::LVAvailable(w)->SelectedKey(), QString("IUS.[Indicator]"));
    QVERIFY(w.XKeys().isEmpty());
    test::Press(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w.XKeys(), QStringList{"IUS.[Indicator]"});
    // The unit from the available fields two lists to the right; Return sends it back.
    const QString unit = "IUS.Unit";
    QVERIFY(test::TabTo(gw::LVAvailable(w)));
    test::Press(Qt::Key_Home);
    for (int i = 0; i < 7 && gw::LVAvailable(w)->SelectedKey() != unit; ++i) test::Press(Qt::Key_Down);
    QCOMPARE(gw::LVAvailable(w)->SelectedKey(), unit);
    test::Press(Qt::Key_Right, Qt::ControlModifier);
    test::Press(Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(w.YKeys(), (QStringList{"T.TIMEPERIOD", unit}));
    // Ctrl+Right at the last list and Ctrl+Up at the top move nothing.
    test::Press(Qt::Key_Right, Qt::ControlModifier);
    test::Press(Qt::Key_Up, Qt::ControlModifier);
    test::Press(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(w.YKeys(), (QStringList{unit, "T.TIMEPERIOD"}));
    test::Press(Qt::Key_Return);
    QCOMPARE(w.YKeys(), QStringList{"T.TIMEPERIOD"});
    QCOMPARE(gw::LVAvailable(w)->Items().Keys().last(), unit);
    QCOMPARE(QApplication::focusWidget(), gw::LVAvailable(w));
    // Return in the available list and in the details list does nothing: still step 1.
    test::Press(Qt::Key_Return);
    QVERIFY(test::TabTo(gw::LVDetails(w)));
    test::Press(Qt::Key_Return);
    QCOMPARE(w.CurrentStep(), 1);
    QCOMPARE(w.XKeys(), QStringList{"IUS.[Indicator]"});
    // On by the access key of Next to the preview; the chart dialog is closed without a chart.
    ScopedResponder r;
    r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    // (An access key clicks its button as a click seen on screen: a moment later.)
    test::Press(language.isEmpty() ? Qt::Key_N : Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(w.CurrentStep(), 2);
    test::Press(language.isEmpty() ? Qt::Key_N : Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(w.CurrentStep(), 3);
    sheet::Workbook* wb = gw::excelView(w)->GetWorkbook();
    QVERIFY(wb);
    // The crosstab is the second sheet, after the chart's.
    const sheet::Sheet* data = wb->SheetAt(0);
    QVERIFY(data);
    // The indicators head the rows, the periods the columns.
    QStringList down, across;
    for (int row = 1; row <= data->LastUsedRow(); ++row) {
      const QString text = data->GetValue(row, 1).text;
      if (indicators.contains(text)) down << text;
      for (int col = 1; col <= data->LastUsedColumn(); ++col) {
        const sheet::Value v = data->GetValue(row, col);
        const QString shown = v.IsNumber() ? QString::number(v.number) : v.text;
        if (periods.contains(shown) && !across.contains(shown)) across << shown;
      }
    }
    down.sort();
    across.sort();
    QCOMPARE(down, indicators);
    QCOMPARE(across, periods);
    // The workbook's sheets are named in the interface language, read back from the file.
    auto saved = sheet::Workbook::Open(w.GraphFile()).value();
    QVERIFY(saved);
    QStringList names;
    for (int i = 0; i < saved->SheetCount(); ++i) names << saved->SheetAt(i)->Name();
    const QStringList expected =
        language.isEmpty() ? QStringList{"Graph", "Data", "Sources"} : QStringList{"Graphique", "Données", "Sources"};
    QCOMPARE(names, expected);
    // The data sheet's heading too.
    QCOMPARE(saved->SheetAt(1)->DisplayText(1, 1), expected[1]);
    r.Queue("007", language.isEmpty() ? "Yes" : "Oui");
    test::Press(Qt::Key_Escape);
    QVERIFY(!w.isVisible());
  }

  // The graph's sheets are named in the interface language as LibreOffice reads the file, with
  // the chart on a sheet of its own, below the table, or with no chart (the table is the graph).
  void theSheetsAreNamedInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("chart");  // 0 none, 1 on a sheet of its own, 2 below the table
    QTest::addColumn<QStringList>("sheets");
    QTest::newRow("English, chart on a sheet of its own")
        << QString() << 1 << QStringList{"Graph", "Table", "Data", "Sources"};
    QTest::newRow("French, chart on a sheet of its own")
        << QString("French [fr]") << 1 << QStringList{"Graphique", "Tableau", "Données", "Sources"};
    QTest::newRow("French, chart below the table")
        << QString("French [fr]") << 2 << QStringList{"Graphique", "Données", "Sources"};
    QTest::newRow("French, no chart") << QString("French [fr]") << 0 << QStringList{"Graphique", "Données", "Sources"};
  }
  void theSheetsAreNamedInTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(int, chart);
    QFETCH(QStringList, sheets);
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice is not installed");
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    qv::test::UseTextLanguage(language);
    frmGraphWizard w{DataFilter{}};
    w.show();
    ScopedResponder r;
    if (chart == 0)
      r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    else
      QueueChart(r, KindIndex(sheet::ChartType::Column), "Sheets", chart == 2);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    // Every sheet as LibreOffice reads it, one CSV file each, named by the sheet.
    QTemporaryDir out;
    const QString error = sheet::test::RunLibreOffice(
        w.GraphFile(), out.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
        false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString base = QFileInfo(w.GraphFile()).completeBaseName() + "-";
    QStringList read;
    for (QString file : QDir(out.path()).entryList({"*.csv"}, QDir::Files))
      read << file.mid(base.size()).chopped(4);
    read.sort();
    sheets.sort();
    QCOMPARE(read, sheets);
    r.Queue("007", language.isEmpty() ? "Yes" : "Oui");
    QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
    QVERIFY(!w.isVisible());
  }

  // The save dialog of a layout is titled and filtered in the interface language; a name typed
  // without the extension gets it.
  void theLayoutSaveDialogSpeaksTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::newRow("English") << QString() << "Save Layout" << "Rows and Columns (*.xyf)";
    QTest::newRow("French") << QString("French [fr]") << "Enregistrer la disposition" << "Lignes et colonnes (*.xyf)";
  }
  void theLayoutSaveDialogSpeaksTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    qv::test::UseTextLanguage(language);
    frmGraphWizard w{DataFilter{}};
    const QString typed = App().sAppPath + "/Data/Typed";
    ScopedResponder r;
    r.Queue("SaveLayoutFile", typed);
    QTest::mouseClick(gw::CmdSave(w), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"SaveLayoutFile"});
    QCOMPARE(r.Shown().first().title, title);
    QCOMPARE(r.Shown().first().details.value("filter").toString(), filter);
    QVERIFY(graph::LoadLayoutFile(typed + ".xyf").has_value());
  }

  // As drawn: each list's heading reaches across the list's items but for 30 twips, when the
  // window opens and after every change of its size.
  void eachListsHeadingReachesAcrossIt() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{DataFilter{}};
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (const int wider : {0, 150, -300}) {
      w.resize(w.width() + wider, w.height());
      QCoreApplication::processEvents();
      for (ui::KeyedListView* l : {gw::LVAvailable(w), gw::LVXAxis(w), gw::LVYAxis(w), gw::LVDetails(w)})
        QVERIFY2(qAbs(l->header()->sectionSize(0) - (l->viewport()->width() - TwipsToPx(30))) <= 1,
                 qPrintable(QString("%1 after %2 px: heading %3 px, items %4 px")
                                .arg(l->objectName())
                                .arg(wider)
                                .arg(l->header()->sectionSize(0))
                                .arg(l->viewport()->width())));
    }
    ScopedResponder r;
    r.Queue("007", "Yes");
    QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
  }

  void anEmptyXAxisKeepsStepOne() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{DataFilter{}};
    w.show();
    // Double clicks move the X axis's field back to the end of the available list.
    gw::LVXAxis(w)->SetSelectedItem(1);
    emit gw::LVXAxis(w)->listDoubleClicked();
    QCOMPARE(gw::LVXAxis(w)->Items().Count(), 0);
    QCOMPARE(gw::LVAvailable(w)->Items().Keys().last(), QString("T.TIMEPERIOD"));
    ScopedResponder r;
    r.Queue("204", "OK");
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"204"});
    QCOMPARE(w.CurrentStep(), 1);
    QCOMPARE(w.windowTitle(), Caption(1, " - X-Axis and Y-Axis"));
    QVERIFY(w.GraphReady());
    // A drop moves the dragged list's field; a double click on the available list only says how.
    gw::LVAvailable(w)->SetSelectedItem(gw::LVAvailable(w)->Items().Count());
    emit gw::LVXAxis(w)->dropped(gw::LVAvailable(w));
    QCOMPARE(w.XKeys(), QStringList{"T.TIMEPERIOD"});
    r.Queue("202", "OK");
    emit gw::LVAvailable(w)->listDoubleClicked();
    QCOMPARE(r.ShownKeys(), (QStringList{"204", "202"}));
    QCOMPARE(w.XKeys(), QStringList{"T.TIMEPERIOD"});
    // Reset puts back the automatic placement.
    gw::LVYAxis(w)->SetSelectedItem(1);
    emit gw::LVAvailable(w)->dropped(gw::LVYAxis(w));
    QVERIFY(w.YKeys().isEmpty());
    QTest::mouseClick(gw::CmdReset(w), Qt::LeftButton);
    QCOMPARE(w.YKeys(), QStringList{"IUS.[Indicator]"});
  }

  void aBuildThatFailsKeepsTheOptionsAndSaysSo() {
    struct Case {
      const char* name;
      const char* removed;  // the rows of Data the data view leaves out, or none
      bool dropTempFolder;
      const char* message;
      const char* before;  // a statement that breaks the working database first
    };
    const QList<Case> cases = {
        {"no data", "1 = 1", false, "256", nullptr},
        {"no folder to write the workbook into", nullptr, true, "045", nullptr},
        {"the work tables cannot be refilled", nullptr, false, "045",
         "INSERT INTO _Indicator (IndicatorGId, [Indicator]) VALUES ('kept', 'Kept');"
         "ALTER TABLE _Subpop RENAME TO _SubpopGone;"},
    };
    for (const Case& c : cases) {
      WizardFixture fx;
      QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
      if (c.dropTempFolder) App().sTempPath += "/missing";
      if (c.before) QVERIFY(cnQuorSel().ExecuteScript(c.before));
      const QStringList indicators = test::DataViewFixture::Rows("SELECT [Indicator] FROM _Indicator ORDER BY 1");
      frmGraphWizard w(c.removed ? test::DataViewFixture::RemovedWhere(c.removed) : DataFilter{});
      w.show();
      ScopedResponder r;
      r.Queue(c.message, "OK");
      // A workbook that could not be made is told in one call: logged, recorded with its message.
      const bool failed = QString(c.message) == "045";
      ClearLastError();
      if (failed) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error -?[0-9]+ in ShowXLS: "));
      QTest::mouseClick(CmdNext(w), Qt::LeftButton);
      QTest::mouseClick(CmdNext(w), Qt::LeftButton);
      QVERIFY2(w.isVisible(), c.name);
      QCOMPARE(r.ShownKeys(), QStringList{c.message});
      if (failed) {
        QCOMPARE(LastError().procedure, QString("ShowXLS"));
        QCOMPARE(LastError().messageKey, QString("045"));
      }
      QCOMPARE(w.CurrentStep(), 2);
      QCOMPARE(w.windowTitle(), Caption(2, " - Graph Options"));
      QVERIFY(!Excel().oExcelApp);
      if (c.before) {
        // Nothing of the refill is kept, and the next build tries again.
        QVERIFY(indicators.contains("Kept"));
        QCOMPARE(test::DataViewFixture::Rows("SELECT [Indicator] FROM _Indicator ORDER BY 1"), indicators);
        QVERIFY(CrosstabWorkStateRef().bIUSSelectionChanged);
      }
    }
  }

  // A failure of the wizard is told once, in the interface's words: a selection that cannot be
  // read as the fields are placed or as Next builds the graph, and a preview's workbook that
  // cannot be saved as Back closes it (a folder in its file's place). Each is recorded with its
  // key under the procedure that met it, and logged.
  void aFailureIsToldInWords_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("words");
    const struct {
      const char* failure;
      const char* procedure;
      const char* key;
      const char* en;
      const char* fr;
    } cases[] = {
        {"placing the fields", "FieldHasManyValues", "GRAPH FIELDS NOT READ",
         "The data of the selection could not be read to place the fields on the axes: the area is placed on the "
         "X-axis. Please close the wizard and open it again.",
         "Les données de la sélection n'ont pas pu être lues pour placer les champs sur les axes\u00a0: la zone est placée "
         "sur l'axe X. Veuillez fermer l'assistant et l'ouvrir de nouveau."},
        {"building the graph", "ShowXLS", "GRAPH DATA NOT READ",
         "The data of the selection could not be read, so no graph was made. Please close the wizard and open it "
         "again.",
         "Les données de la sélection n'ont pas pu être lues\u00a0; aucun graphique n'a été créé. Veuillez fermer "
         "l'assistant et l'ouvrir de nouveau."},
        {"back from the preview", "LeaveBack", "GRAPH WORKBOOK NOT SAVED",
         "The graph's workbook could not be saved as its preview closed. Please check that the temporary folder can "
         "be written to.",
         "Le classeur du graphique n'a pas pu être enregistré à la fermeture de son aperçu. Veuillez vérifier que le "
         "dossier temporaire est accessible en écriture."},
    };
    for (const auto& c : cases) {
      QTest::newRow(qPrintable(QString("%1, English").arg(c.failure)))
          << c.failure << "English [en]" << c.procedure << c.key << QString(c.en);
      QTest::newRow(qPrintable(QString("%1, French").arg(c.failure)))
          << c.failure << "French [fr]" << c.procedure << c.key << QString(c.fr);
    }
  }
  void aFailureIsToldInWords() {
    QFETCH(QString, failure);
    QFETCH(QString, language);
    QFETCH(QString, procedure);
    QFETCH(QString, key);
    QFETCH(QString, words);
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    App().sLanguageCode = language;
    ReadTranslateFile();
    const auto english = qScopeGuard([] {
      App().sLanguageCode = "English [en]";
      ReadTranslateFile();
    });
    ScopedResponder r;
    r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    r.Queue("*", "OK");
    const QString damage = "ALTER TABLE _SelArea RENAME TO _SelAreaGone";
    std::unique_ptr<test::FailureLog> failures;
    if (failure == "placing the fields") {
      failures = std::make_unique<test::FailureLog>();
      QVERIFY(cnQuorSel().Execute(damage));
    }
    frmGraphWizard w{DataFilter{}};
    w.show();
    const auto next = [&w] {
      QTest::mouseClick(CmdNext(w), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(!w.StepDeferred(), 20000);
    };
    QString taken;
    if (failure == "building the graph") {
      QVERIFY(cnQuorSel().Execute(damage));
      failures = std::make_unique<test::FailureLog>();
      next();
      next();
      QCOMPARE(w.CurrentStep(), 2);
    }
    if (failure == "back from the preview") {
      next();
      next();
      QCOMPARE(w.CurrentStep(), 3);
      taken = w.GraphFile();
      QVERIFY(QFile::remove(taken) && QDir().mkpath(taken));
      failures = std::make_unique<test::FailureLog>();
      QTest::mouseClick(CmdBack(w), Qt::LeftButton);
      QCOMPARE(w.CurrentStep(), 2);
      QDir().rmdir(taken);
    }
    QStringList told;
    for (const responder::Request& shown : r.Shown())
      if (shown.kind == "message") told << shown.text;
    QCOMPARE(told, QStringList{words});
    const QString recorded = failures->RecordedOnce(procedure, key);
    QVERIFY2(recorded.isEmpty(), qPrintable(recorded));
    if (taken.isEmpty()) QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelAreaGone RENAME TO _SelArea"));
  }

  // A graph whose workbook its preview could not read is refused at Next from the options, in
  // the interface's language, before anything is written: by its data sheet alone before the
  // selection is grouped, by its table once grouped, or by the chart chosen over it. The wizard
  // stays on its options, usable, its temporary folder and the selection database as they were;
  // within the limit the same Next makes the graph.
  void aGraphTooLargeIsRefusedAndTheWizardStaysOnItsOptions_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("by");  // 0 the data sheet, 1 the table, 2 the chart
    QTest::addColumn<QString>("words");
    QTest::newRow("English, by its data sheet") << "English [en]" << 0 << "This graph is too large to show";
    QTest::newRow("French, by its table") << "French [fr]" << 1 << "Ce graphique est trop grand pour être affiché";
    QTest::newRow("English, by its chart") << "English [en]" << 2 << "This graph is too large to show";
  }
  void aGraphTooLargeIsRefusedAndTheWizardStaysOnItsOptions() {
    QFETCH(QString, language);
    QFETCH(int, by);
    QFETCH(QString, words);
    OnOptions o;
    App().sLanguageCode = language;
    FillLanguageArray();
    ReadTranslateFile();
    QVERIFY(o.Open());
    frmGraphWizard& w = *o.w;
    const QString onOptions = w.windowTitle();
    // The data sheet's share (its rows as plain SQL finds them): one below it, or all of it; or
    // the graph's whole count without a chart, from a build of the same axes elsewhere.
    const qint64 dataRows =
        test::DataViewFixture::Rows("SELECT RowNId FROM Data WHERE IUSNId IN (1, 4) AND SourceNId = 1 AND AreaNId = 2")
            .size();
    QVERIFY(dataRows > 0);
    w.SetMostCells(graph::GraphWorkbookCells(0, 0, 0, dataRows, false) - (by == 0 ? 1 : 0));
    if (by == 2) {
      QTemporaryDir elsewhere;
      graph::GraphBuildInput in;
      in.xKeys = w.XKeys();
      in.yKeys = w.YKeys();
      in.templatePath = App().sAppPath + "/Bin/Template/GraphTmp.xlsx";
      in.folder = elsewhere.path();
      CrosstabWorkStateRef().bIUSSelectionChanged = true;
      const graph::GraphBuildResult alone = graph::ShowXLS(cnQuorSel(), in);
      QCOMPARE(int(alone.status), int(graph::GraphBuildStatus::Ready));
      w.SetMostCells(alone.cells);
      QueueChart(o.r, KindIndex(sheet::ChartType::Column), "Too many points");
    }
    o.r.Queue("GRAPH TOO LARGE", "OK");
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.StepDeferred(), 20000);
    QCOMPARE(o.r.ShownKeys(), by == 2 ? QStringList({"frmChartDialog", "GRAPH TOO LARGE"}) : QStringList{"GRAPH TOO LARGE"});
    QVERIFY2(o.r.Shown().last().text.startsWith(words), qPrintable(o.r.Shown().last().text));
    QCOMPARE(w.CurrentStep(), 2);
    QCOMPARE(w.windowTitle(), onOptions);
    QVERIFY(CmdNext(w)->isEnabled() && CmdBack(w)->isEnabled() && w.Page(2)->isEnabled());
    QCOMPARE(OnOptions::TempFiles(), o.files);
    QCOMPARE(FileBytes(SelectionDatabasePath()), o.selection);
    QVERIFY(!Excel().oExcelApp);
    QVERIFY(!gw::excelView(w)->GetWorkbook());

    w.SetMostCells(sheet::XlsxLimits{}.maxElements);
    o.r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!w.StepDeferred(), 20000);
    QCOMPARE(w.CurrentStep(), 3);
    QVERIFY(QFile::exists(w.GraphFile()));
  }

  // The graph is built beside the window, on the read worker (its Data made slow to read):
  // while it runs the wizard stays on its options, whose commands wait, and a stop by Esc, the
  // Cancel button or the close box asks nothing and leaves the wizard as it was: on its options,
  // with no workbook in the temporary folder and the selection database untouched, saying it was
  // stopped. The next Next builds the graph.
  void aBuildStoppedLeavesTheWizardAsItWas_data() { AddStops(); }
  void aBuildStoppedLeavesTheWizardAsItWas() {
    QFETCH(int, how);
    OnOptions o;
    QVERIFY(o.Open());
    frmGraphWizard& w = *o.w;
    {
      testsupport::SlowWorkerData slow(2000);
      QVERIFY(slow.ok());
      QTest::mouseClick(CmdNext(w), Qt::LeftButton);
      QVERIFY(w.StepDeferred());
      QCOMPARE(w.CurrentStep(), 2);
      QVERIFY(!CmdNext(w)->isEnabled() && !CmdBack(w)->isEnabled() && !w.Page(2)->isEnabled());
      QVERIFY(CmdCancel(w)->isEnabled());
      QTRY_VERIFY_WITH_TIMEOUT(slow.Reads() > 0, 20000);
      Stop(w, how);
      QTRY_VERIFY_WITH_TIMEOUT(!w.StepDeferred(), 20000);
      QVERIFY(!QuorSelReads().Busy());
    }
    o.CheckAsItWas();
    if (QTest::currentTestFailed()) return;
    QVERIFY(o.r.ShownKeys().isEmpty());

    o.r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QVERIFY(Excel().oExcelApp && Excel().oExcelApp->ActiveWorkbook());
    QVERIFY(QFile::exists(w.GraphFile()));
  }

  // The chart the user chose and the file's save run beside the window too, after the chart
  // dialog: a stop by Esc, the Cancel button or the close box while they run asks nothing and
  // leaves the wizard as it was before Next: on its options, no workbook in the temporary folder,
  // no preview, saying it was stopped. The next Next makes the graph.
  void aChartAndSaveStoppedLeaveTheWizardAsItWas_data() { AddStops(); }
  void aChartAndSaveStoppedLeaveTheWizardAsItWas() {
    QFETCH(int, how);
    OnOptions o;
    QVERIFY(o.Open());
    frmGraphWizard& w = *o.w;
    bool stoppedBeside = false;
    {
      testsupport::SlowWorkerData slow(100);
      QVERIFY(slow.ok());
      // The user chooses a chart; the stop comes with the next turn of the event loop, once the
      // chart and the save have started (and before their end can be heard of).
      o.r.QueueAction("frmChartDialog", [&](QWidget* d) {
        auto* dlg = qobject_cast<frmChartDialog*>(d);
        test::Child<QComboBox>(dlg, "cmbType")->setCurrentIndex(KindIndex(sheet::ChartType::Column));
        dlg->findChild<QPushButton*>("cmdOK")->click();
        QMetaObject::invokeMethod(
            &w,
            [&] {
              stoppedBeside = w.StepDeferred() && w.CurrentStep() == 2;
              Stop(w, how);
            },
            Qt::QueuedConnection);
        return QVariant();
      });
      QTest::mouseClick(CmdNext(w), Qt::LeftButton);
      QVERIFY(w.StepDeferred());
      QTRY_VERIFY_WITH_TIMEOUT(!w.StepDeferred(), 20000);
      QVERIFY(!QuorSelReads().Busy());
    }
    QVERIFY(stoppedBeside);
    // Only the chart dialog was shown: the stop asked nothing.
    QCOMPARE(o.r.ShownKeys(), QStringList{"frmChartDialog"});
    QCOMPARE(o.r.Unanswered(), QStringList{});
    o.CheckAsItWas();
    if (QTest::currentTestFailed()) return;

    QueueChart(o.r, KindIndex(sheet::ChartType::Line), "Again");
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QVERIFY(gw::excelView(w)->GetWorkbook() && gw::excelView(w)->GetWorkbook()->SheetAt(0)->IsChartSheet());
  }

  // On the uneven database, the graph made beside the window (the build, then the chart and the
  // save on the worker while the window turns) is a file LibreOffice reads: a chart sheet first,
  // then the table the chart is drawn from, holding each value plain SQL finds, and the areas'
  // names whole; the preview shows that same graph.
  void aGraphMadeBesideTheWindowIsTheFileLibreOfficeReads() {
    if (QStandardPaths::findExecutable("soffice").isEmpty()) QSKIP("LibreOffice is not installed");
    WizardFixture fx("Uneven.mdb");
    QVERIFY(fx.ok());
    QVERIFY(fx.Use({kLiteracy, "1 = 1", "T.TimePeriod = '2015'"}));
    const QList<double> expected = Literacy2015Values();
    const QStringList names = test::DataViewFixture::Rows("SELECT DISTINCT A.AreaName" + kLiteracy2015);
    QVERIFY(expected.size() > 5);
    frmGraphWizard w{DataFilter{}};
    w.show();
    ScopedResponder r;
    QVERIFY(!WriteLayout("Areas.xyf", kLayoutHead + "Rows             : A.AreaName\r\n").isEmpty());
    r.QueueAction("frmLoadRC", Pick("Areas.xyf"));
    QTest::mouseClick(gw::CmdLoad(w), Qt::LeftButton);
    QCOMPARE(w.XKeys(), QStringList{"A.AREANAME"});
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 2);
    {
      testsupport::SlowWorkerData slow(1);
      QVERIFY(slow.ok());
      QueueChart(r, KindIndex(sheet::ChartType::Column), "Literacy");
      QTest::mouseClick(CmdNext(w), Qt::LeftButton);
      QVERIFY(w.StepDeferred());
      QTRY_VERIFY_WITH_TIMEOUT(!w.StepDeferred(), 60000);
    }
    QCOMPARE(r.Unanswered(), QStringList{});
    QCOMPARE(w.CurrentStep(), 3);
    sheet::Workbook* shown = gw::excelView(w)->GetWorkbook();
    QVERIFY(shown && shown->SheetAt(0)->IsChartSheet());
    QCOMPARE(shown->SheetAt(0)->Charts().front().title, QString("Literacy"));
    // Every sheet as LibreOffice reads it, one CSV file each, named by the sheet.
    QTemporaryDir out;
    const QString error = sheet::test::RunLibreOffice(
        w.GraphFile(), out.path(), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
        false);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString base = out.path() + "/" + QFileInfo(w.GraphFile()).completeBaseName() + "-";
    QVERIFY2(QFile::exists(base + "Graph.csv"), qPrintable(QDir(out.path()).entryList().join(", ")));
    const QString tableName = shown->SheetAt(1)->Name();
    const QList<QStringList> table = sheet::test::ReadCsv(base + tableName + ".csv");
    QVERIFY2(table.size() > 3, qPrintable(tableName));
    // The headings in row 3, the areas' columns first; the table ends at its first blank row.
    const QStringList headings = table[2];
    const QStringList areaHeadings{GetString("Comm_Area Name"), GetString("Comm_Area Id")};
    QVERIFY2(areaHeadings.contains(headings.value(0)), qPrintable(headings.join(", ")));
    QList<double> numbers;
    QStringList texts;
    for (qsizetype row = 3; row < table.size() && !table[row].join(QString()).isEmpty(); ++row)
      for (qsizetype col = 0; col < table[row].size(); ++col) {
        if (areaHeadings.contains(headings.value(col))) {
          texts << table[row][col];
        } else if (!table[row][col].isEmpty()) {
          bool number = false;
          numbers << table[row][col].toDouble(&number);
          QVERIFY2(number, qPrintable(table[row][col]));
        }
      }
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, expected);
    for (const QString& name : names) QVERIFY2(texts.contains(name), qPrintable(name));
  }

  void aMissingTemplateClosesTheWizard() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    QVERIFY(QFile::remove(fx.Template()));
    frmGraphWizard w{DataFilter{}};
    w.show();
    ScopedResponder r;
    r.Queue("011", "OK");
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"011"});
    QVERIFY(!w.isVisible());
  }

  void backFromThePreviewClosesTheWorkbookAndNextBuildsAgain() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{DataFilter{}};
    w.show();
    ScopedResponder r;
    // No chart: the table sheet becomes the graph.
    r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    auto saved = sheet::Workbook::Open(w.GraphFile()).value();
    QVERIFY(saved);
    QCOMPARE(saved->SheetAt(0)->Name(), QString("Graph"));
    QVERIFY(!saved->SheetAt(0)->IsChartSheet());
    QVERIFY(saved->SheetAt(0)->Charts().isEmpty());
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 2);
    QVERIFY(!Excel().oExcelApp);
    QVERIFY(!gw::excelView(w)->GetWorkbook());
    QueueChart(r, KindIndex(sheet::ChartType::Column), "Again", true);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    // The temporary folder was emptied first: the same name again, with the chart below the table.
    QCOMPARE(QFileInfo(w.GraphFile()).fileName(), QString("Graph.xlsx"));
    auto again = sheet::Workbook::Open(w.GraphFile()).value();
    QCOMPARE(again->SheetAt(0)->Name(), QString("Graph"));
    QCOMPARE(again->SheetAt(0)->Charts().size(), 1);
    QCOMPARE(again->SheetAt(0)->Charts().front().title, QString("Again"));
    QCOMPARE(again->SheetAt(0)->Charts().front().font.name,
             PrefsRef().sFontName.isEmpty() ? QString("Arial") : PrefsRef().sFontName);
  }

  // The sort button turns the direction and shows it; with "Sort by Data Value" ticked the
  // preview's rows run by the first value column in that direction (plain SQL gives the order).
  void theSortOptionsOrderThePreviewsRows() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    // The pictures the settings file names.
    SettingsRef().sDataSortAscIcon = "SortAsc.png";
    SettingsRef().sDataSortDesIcon = "SortDes.png";
    frmGraphWizard w{DataFilter{}};
    w.show();
    ScopedResponder r;
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 2);
    const QString graphics = App().sAppPath + "/" + SettingsRef().sCommonGraphicsFolder + "/";
    const QImage ascending = QIcon(graphics + SettingsRef().sDataSortAscIcon).pixmap(24).toImage();
    const QImage descending = QIcon(graphics + SettingsRef().sDataSortDesIcon).pixmap(24).toImage();
    QVERIFY(!ascending.isNull() && ascending != descending);
    QCOMPARE(gw::SSCmdSort(w)->icon().pixmap(24).toImage(), ascending);
    QTest::mouseClick(gw::SSCmdSort(w), Qt::LeftButton);
    QCOMPARE(w.SortOrder(), 2);
    QCOMPARE(gw::SSCmdSort(w)->icon().pixmap(24).toImage(), descending);
    QTest::mouseClick(gw::SSCmdSort(w), Qt::LeftButton);
    QCOMPARE(w.SortOrder(), 1);
    QCOMPARE(gw::SSCmdSort(w)->icon().pixmap(24).toImage(), ascending);
    QTest::mouseClick(gw::SSCmdSort(w), Qt::LeftButton);
    gw::chkSort(w)->click();
    r.Queue("frmChartDialog", QVariant(int(QDialog::Rejected)));
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    auto wb = sheet::Workbook::Open(w.GraphFile()).value();
    QVERIFY(wb);
    const sheet::Sheet* s = wb->SheetAt(0);
    // The first value column is the indicator first by name.
    const QString first =
        test::DataViewFixture::Rows("SELECT Indicator FROM _SelIUSNId ORDER BY Indicator COLLATE NOCASE").value(0);
    QCOMPARE(s->DisplayText(3, 2), first);
    QStringList shown, expected;
    for (int row = 4; s->GetValue(row, 2).IsNumber(); ++row) shown << s->DisplayText(row, 1);
    expected = test::DataViewFixture::Rows(
        "SELECT T.TimePeriod FROM Data D JOIN _SelTimePeriod T ON T.TimePeriodNId = D.TimePeriodNId JOIN _SelArea A ON "
        "A.AreaNId = D.AreaNId JOIN _SelIUSNId IUS ON IUS.IUSNId = D.IUSNId AND IUS.SourceNId = D.SourceNId WHERE "
        "IUS.Indicator = '" + first + "' AND D.Datavalue IS NOT NULL ORDER BY D.Datavalue DESC");
    QVERIFY(expected.size() > 2);
    QCOMPARE(shown, expected);
  }

  // The layout picker names the folder it shows, and opens where a graph layout was last saved
  // or chosen in this run (a new wizard too), else in the application data folder.
  void theLayoutPickerOpensInTheFolderLastUsed() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    const QString appData = QDir::cleanPath(App().sAppPath + "/" + SettingsRef().sAppDataFolder);
    QVERIFY(QDir().mkpath(appData));
    const QString saved = QDir::cleanPath(App().sAppPath + "/../My layouts");
    const QString browsed = QDir::cleanPath(App().sAppPath + "/../Shared/Graphs");
    QVERIFY(QDir().mkpath(saved) && QDir().mkpath(browsed));
    QVERIFY(fs::WriteFileAtomic(browsed + "/Team.xyf", "[GraphWizard Selection]\r\n \r\n \r\nRows | Columns\r\n"
                                                      "Rows             : T.TimePeriod\r\n"
                                                      "Columns          : IUS.[Indicator]\r\n").ok());
    ScopedResponder r;
    QString shown, named;
    const responder::Action look = [&](QWidget* d) {
      auto* picker = qobject_cast<frmLoadRC*>(d);
      shown = picker->Folder();
      // A long folder is drawn shortened in the middle; its whole name is the label's
      // accessible name, and what is drawn must be that name or its shortened form.
      const QLabel* label = test::Child<QLabel>(picker, "lblFolder");
      named = label->isHidden() ? QString() : label->accessibleName();
      const QString drawn = label->text();
      if (drawn != named && !(drawn.contains(QChar(0x2026)) &&
                              named.startsWith(drawn.section(QChar(0x2026), 0, 0)) &&
                              named.endsWith(drawn.section(QChar(0x2026), 1))))
        named = drawn;
      return QVariant(int(QDialog::Rejected));
    };
    auto opensIn = [&](frmGraphWizard& w, const QString& folder) {
      r.QueueAction("frmLoadRC", look);
      QTest::mouseClick(gw::CmdLoad(w), Qt::LeftButton);
      QCOMPARE(shown, folder);
      QCOMPARE(named, QDir::toNativeSeparators(folder));
    };
    frmGraphWizard w{DataFilter{}};
    opensIn(w, appData);
    // Saved elsewhere: the picker opens there.
    r.Queue("SaveLayoutFile", saved + "/Mine.xyf");
    QTest::mouseClick(gw::CmdSave(w), Qt::LeftButton);
    opensIn(w, saved);
    // A layout chosen in a folder the user browsed to: the next picker, in a new wizard, opens there.
    r.QueueAction("frmLoadRC", [&](QWidget* d) {
      auto* picker = qobject_cast<frmLoadRC*>(d);
      picker->SetFolder(browsed);
      return Pick("Team.xyf")(d);
    });
    QTest::mouseClick(gw::CmdLoad(w), Qt::LeftButton);
    frmGraphWizard again{DataFilter{}};
    opensIn(again, browsed);
  }

  void layoutsAreSavedAndLoadedAndAnUnreadableOneChangesNothing() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{DataFilter{}};
    const QString file = App().sAppPath + "/Data/Mine.xyf";
    ScopedResponder r;
    r.Queue("SaveLayoutFile", file);
    QTest::mouseClick(gw::CmdSave(w), Qt::LeftButton);
    QCOMPARE(graph::LoadLayoutFile(file)->x, QStringList{"T.TIMEPERIOD"});
    // The dialog's title says what is saved, without an accelerator mark.
    QCOMPARE(r.Shown().last().title, QString("Save Layout"));
    QVERIFY(!r.Shown().last().title.contains('&'));
    // Move the fields, then load the file back through the picker.
    QTest::mouseClick(gw::CmdReset(w), Qt::LeftButton);
    gw::LVXAxis(w)->SetSelectedItem(1);
    emit gw::LVAvailable(w)->dropped(gw::LVXAxis(w));
    r.QueueAction("frmLoadRC", Pick("Mine.xyf"));
    QTest::mouseClick(gw::CmdLoad(w), Qt::LeftButton);
    QCOMPARE(w.XKeys(), QStringList{"T.TIMEPERIOD"});
    QCOMPARE(w.YKeys(), QStringList{"IUS.[INDICATOR]"});
    QCOMPARE(gw::LVYAxis(w)->Items().Text(1), GetString("Comm_Indicator"));
    QCOMPARE(gw::LVAvailable(w)->Items().Count(), 5);
    // A file that cannot be read keeps the lists; a cancelled picker too.
    const AxisPlacement before = w.Placement();
    QVERIFY(fs::CopyFile(file, App().sAppPath + "/Data/Gone.xyf", true).ok());
    r.QueueAction("frmLoadRC", Pick("Gone.xyf", true));
    r.Queue("GRAPH LAYOUT NOT READ", "OK");
    QTest::mouseClick(gw::CmdLoad(w), Qt::LeftButton);
    QVERIFY(w.Placement() == before);
    QCOMPARE(r.ShownKeys().last(), QString("GRAPH LAYOUT NOT READ"));
    r.Queue("frmLoadRC", int(QDialog::Rejected));
    QTest::mouseClick(gw::CmdLoad(w), Qt::LeftButton);
    QVERIFY(w.Placement() == before);
    // Without a Y axis, or then an X axis, nothing is saved.
    gw::LVYAxis(w)->SetSelectedItem(1);
    emit gw::LVAvailable(w)->dropped(gw::LVYAxis(w));
    r.Queue("205", "OK");
    QTest::mouseClick(gw::CmdSave(w), Qt::LeftButton);
    QCOMPARE(r.ShownKeys().last(), QString("205"));
    // A save that cannot be written says so and leaves no file.
    gw::LVAvailable(w)->SetSelectedItem(gw::LVAvailable(w)->Items().Count());
    emit gw::LVYAxis(w)->dropped(gw::LVAvailable(w));
    const QString nowhere = App().sAppPath + "/No such folder/Mine.xyf";
    r.Queue("SaveLayoutFile", nowhere);
    r.Queue("GRAPH LAYOUT NOT SAVED", "OK");
    QTest::mouseClick(gw::CmdSave(w), Qt::LeftButton);
    QCOMPARE(r.ShownKeys().last(), QString("GRAPH LAYOUT NOT SAVED"));
    QVERIFY(!QFile::exists(nowhere));
  }

  // Files that are no layout, or no longer one, are refused with a message and the axes stay
  // as they were.
  void damagedLayoutsAreRefusedAndTheAxesStay() {
    WizardFixture fx;
    QVERIFY(fx.ok() && fx.Use(test::kPeriodsByIndicator));
    frmGraphWizard w{DataFilter{}};
    const AxisPlacement before = w.Placement();
    QVERIFY(!before.x.isEmpty());
    const struct {
      const char* name;
      QByteArray bytes;
    } cases[] = {
        {"Empty.xyf", ""},
        {"Cut short.xyf", "[GraphWizard Selection]\r\n \r\n"},
        {"Header only.xyf", kLayoutHead},
        {"Unknown fields.xyf", kLayoutHead + "Rows             : A.Nothing\r\nColumns          : DROP TABLE\r\n"},
        {"Binary.xyf", QByteArray(600, '\0') + "\xff\xfe\x01"},
        {"Labels only.xyf", kLayoutHead + "Rows\r\nColumns\r\n"},
        // A readable first line, then far more than a layout file holds.
        {"Too large.xyf", kLayoutHead + "Rows             : T.TimePeriod\r\n" + QByteArray(64 * 1024, 'x')},
    };
    ScopedResponder r;
    for (const auto& c : cases) {
      QVERIFY(!WriteLayout(c.name, c.bytes).isEmpty());
      r.QueueAction("frmLoadRC", Pick(c.name));
      r.Queue("GRAPH LAYOUT NOT READ", "OK");
      QTest::mouseClick(gw::CmdLoad(w), Qt::LeftButton);
      QVERIFY2(w.Placement() == before, c.name);
      QVERIFY2(r.ShownKeys().last() == "GRAPH LAYOUT NOT READ", c.name);
    }
    QCOMPARE(r.Unanswered(), QStringList{});
  }

  // The uneven database's literacy rate for all (Total) from the global survey in 2015, every
  // area, the area names on the X axis: the graph's table holds each value plain SQL finds in the
  // file once (areas of one name apart), and each name whole, Greek, Cyrillic and Arabic ones too.
  void theUnevenDatabasesGraphHoldsEveryValueAndName() {
    WizardFixture fx("Uneven.mdb");
    QVERIFY(fx.ok());
    QVERIFY(fx.Use({kLiteracy, "1 = 1", "T.TimePeriod = '2015'"}));
    const QList<double> expected = Literacy2015Values();
    const QStringList names = test::DataViewFixture::Rows("SELECT A.AreaName" + kLiteracy2015);
    QVERIFY(expected.size() > 5);
    QVERIFY(names.count("Old Town") + names.count("Riverside") > 2);
    frmGraphWizard w{DataFilter{}};
    w.show();
    QCOMPARE(RunToTableWithRows(w, "Areas.xyf", {"A.AreaName"}), QString());
    auto wb = sheet::Workbook::Open(w.GraphFile()).value();
    QVERIFY(wb);
    const sheet::Sheet* s = wb->SheetAt(0);
    QList<double> numbers;
    QStringList texts;
    for (int row = 4; !s->GetValue(row, 1).IsEmpty(); ++row)
      for (int col = 1; col <= 6; ++col) {
        const sheet::Value v = s->GetValue(row, col);
        if (v.IsNumber()) numbers << v.number;
        if (v.IsText()) texts << v.text;
      }
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, expected);
    for (const QString& name : names) QVERIFY2(texts.contains(name), qPrintable(name));
  }

  // The area name and the period on the X axis, the area identifier left out: the wizard adds
  // the identifier to tell areas of one name apart, right inside the name, so each area's
  // periods stand together under its name and code (name > code > period), never alternating
  // with another area's of the same name.
  void areasOfOneNameKeepTheirPeriodsTogether() {
    WizardFixture fx("Uneven.mdb");
    QVERIFY(fx.ok());
    QVERIFY(fx.Use({kLiteracy, "1 = 1", "1 = 1"}));
    // Names that several areas share, with values in more than one period (plain SQL).
    const QStringList shared = test::DataViewFixture::Rows(
        "SELECT A.AreaName FROM Data D JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId JOIN Area A ON "
        "A.AreaNId = D.AreaNId WHERE X.IndicatorGId = 'IN_LIT' AND X.SubpopGId = 'SG_T' AND D.SourceNId = 1 "
        "GROUP BY A.AreaName HAVING Count(DISTINCT A.AreaNId) > 1 AND Count(DISTINCT D.TimePeriodNId) > 1");
    QVERIFY2(!shared.isEmpty(), "no area name shared by areas with several periods");
    frmGraphWizard w{DataFilter{}};
    w.show();
    QCOMPARE(RunToTableWithRows(w, "Names and periods.xyf", {"A.AreaName", "T.TimePeriod"}), QString());
    auto wb = sheet::Workbook::Open(w.GraphFile()).value();
    QVERIFY(wb);
    const sheet::Sheet* s = wb->SheetAt(0);
    QCOMPARE(s->DisplayText(3, 1), GetString("Comm_Area Name"));
    QCOMPARE(s->DisplayText(3, 2), GetString("Comm_Area Id"));
    QCOMPARE(s->DisplayText(3, 3), GetString("Comm_Time"));
    // Each code's rows form one run.
    QStringList runs;
    for (int row = 4; !s->GetValue(row, 3).IsEmpty(); ++row) {
      const QString code = s->DisplayText(row, 2).isEmpty() && !runs.isEmpty() ? runs.back() : s->DisplayText(row, 2);
      if (runs.isEmpty() || runs.back() != code) {
        QVERIFY2(!runs.contains(code), qPrintable("the rows of " + code + " are apart, at row " + QString::number(row)));
        runs << code;
      }
    }
    QVERIFY(runs.size() > shared.size());
  }

  // Two indicators of one subgroup, each in its own unit, left off both axes: they vary only
  // together, and each value plain SQL finds still gets a cell of its own.
  void fieldsThatVaryOnlyTogetherStillGiveEachValueACell() {
    WizardFixture fx("Uneven.mdb");
    QVERIFY(fx.ok());
    const char* const series =
        "X.IUSNId IN (SELECT IUSNId FROM Indicator_Unit_Subpop WHERE SubpopGId = 'SG_F' AND IndicatorGId IN "
        "('IN_LIT', 'IN_LIFE')) AND X.SourceNId = 1";
    QVERIFY(fx.Use({series, "A.AreaID = 'sudel1'", "T.TimePeriod = '1998'"}));
    QList<double> expected;
    for (const QString& v : test::DataViewFixture::Rows(
             "SELECT D.Datavalue FROM Data D JOIN Indicator_Unit_Subpop X ON X.IUSNId = D.IUSNId JOIN TimePeriod T ON "
             "T.TimePeriodNId = D.TimePeriodNId JOIN Area A ON A.AreaNId = D.AreaNId WHERE X.SubpopGId = 'SG_F' AND "
             "X.IndicatorGId IN ('IN_LIT', 'IN_LIFE') AND D.SourceNId = 1 AND A.AreaID = 'sudel1' AND T.TimePeriod = "
             "'1998' AND D.Datavalue IS NOT NULL"))
      expected << v.toDouble();
    std::sort(expected.begin(), expected.end());
    QCOMPARE(expected.size(), 2);
    frmGraphWizard w{DataFilter{}};
    w.show();
    QCOMPARE(RunToTableWithRows(w, "Area only.xyf", {"A.AreaId"}), QString());
    auto wb = sheet::Workbook::Open(w.GraphFile()).value();
    QVERIFY(wb);
    const sheet::Sheet* s = wb->SheetAt(0);
    QList<double> numbers;
    for (int row = 4; row < 20; ++row)
      for (int col = 1; col <= 6; ++col)
        if (const sheet::Value v = s->GetValue(row, col); v.IsNumber()) numbers << v.number;
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, expected);
  }

  // Two sources of one name, each with its own value at one point (the uneven database's census
  // and Kovalia's, filed under the same name, for Νέα Άργος' total population in 2010): both
  // values reach the graph's table, on rows their source tells apart, and no field of one value
  // joins the row headings.
  void namesakeSourcesEachKeepTheirValue() {
    WizardFixture fx("Uneven.mdb");
    QVERIFY(fx.ok());
    QVERIFY(fx.Use({"X.IUSNId IN (SELECT IUSNId FROM Indicator_Unit_Subpop WHERE IndicatorGId = 'IN_POP' AND "
                    "SubpopGId = 'SG_T')",
                    "A.AreaID = 'sudel1'", "T.TimePeriod = '2010'"}));
    const QList<double> expected = test::NamesakePointValues();
    QCOMPARE(expected.size(), 2);
    QCOMPARE(test::NamesakePointSources(), QString("1|2"));
    frmGraphWizard w{DataFilter{}};
    w.show();
    QCOMPARE(RunToTableWithRows(w, "Name only.xyf", {"A.AreaName"}), QString());
    auto wb = sheet::Workbook::Open(w.GraphFile()).value();
    QVERIFY(wb);
    const sheet::Sheet* s = wb->SheetAt(0);
    QStringList headings;
    for (int col = 1; !s->GetValue(3, col).IsEmpty(); ++col) headings << s->DisplayText(3, col);
    QCOMPARE(headings.mid(0, 2), (QStringList{GetString("Comm_Area Name"), GetString("Comm_Source")}));
    QCOMPARE(headings.size(), 3);
    QList<double> numbers;
    QStringList sources;
    for (int row = 4; !s->GetValue(row, 3).IsEmpty(); ++row) {
      numbers << s->GetValue(row, 3).number;
      sources << s->DisplayText(row, 2);
    }
    std::sort(numbers.begin(), numbers.end());
    QCOMPARE(numbers, expected);
    QCOMPARE(sources.size(), 2);
    QVERIFY2(sources[0] != sources[1], qPrintable(sources.join(" / ")));
  }

  // Areas of one name stay on rows of their own; names that look like numbers or truth values
  // stay the names they are.
  void areasOfOneNameStayApartAndNamesStayText() {
    WizardFixture fx;
    QVERIFY(fx.ok());
    const QStringList areas = test::DataViewFixture::Rows(
        "SELECT AreaNId FROM Data WHERE IUSNId = 1 AND SourceNId = 1 AND TimePeriodNId = (SELECT TimePeriodNId FROM Data "
        "WHERE IUSNId = 1 AND SourceNId = 1 GROUP BY TimePeriodNId ORDER BY Count(*) DESC LIMIT 1) ORDER BY AreaNId "
        "LIMIT 3");
    QCOMPARE(areas.size(), 3);
    const QString period = test::DataViewFixture::Rows(
                               "SELECT TimePeriodNId FROM Data WHERE IUSNId = 1 AND SourceNId = 1 GROUP BY "
                               "TimePeriodNId ORDER BY Count(*) DESC LIMIT 1")
                               .value(0);
    const QByteArray areaList = areas.join(',').toLatin1();
    const QByteArray periodCondition = ("T.TimePeriodNId = " + period).toLatin1();
    QVERIFY(fx.Use({"X.IUSNId = 1 AND X.SourceNId = 1", ("A.AreaNId IN (" + areaList + ")").constData(),
                    periodCondition.constData()}));
    QVERIFY(cnQuorSel().Execute("UPDATE _SelArea SET AreaName = 'TRUE' WHERE AreaNId IN (" + areas[0] + ", " +
                                areas[1] + ")"));
    QVERIFY(cnQuorSel().Execute("UPDATE _SelArea SET AreaName = '2005' WHERE AreaNId = " + areas[2]));
    frmGraphWizard w{DataFilter{}};
    w.show();
    // The area name alone on the X axis, through a layout file.
    QCOMPARE(RunToTableWithRows(w, "Names.xyf", {"A.AreaName"}), QString());
    auto wb = sheet::Workbook::Open(w.GraphFile()).value();
    QVERIFY(wb);
    const sheet::Sheet* s = wb->SheetAt(0);
    QStringList names;
    for (int row = 4; !s->GetValue(row, 1).IsEmpty(); ++row) {
      QVERIFY2(s->GetValue(row, 1).IsText(), qPrintable(s->DisplayText(row, 1)));
      names << s->GetValue(row, 1).text;
    }
    names.sort();
    QCOMPARE(names, (QStringList{"2005", "TRUE", "TRUE"}));
    // The data list keeps them text too, and the period as the database holds it.
    const QString periodText =
        test::DataViewFixture::Rows("SELECT TimePeriod FROM TimePeriod WHERE TimePeriodNId = " + period).value(0);
    QVERIFY(!periodText.isEmpty());
    const sheet::Sheet* list = wb->SheetAt(1);
    QStringList listed;
    for (int row = 7; !list->GetValue(row, 3).IsEmpty(); ++row) {
      QVERIFY2(list->GetValue(row, 1).IsText() && list->GetValue(row, 3).IsText(), qPrintable(list->DisplayText(row, 3)));
      QCOMPARE(list->GetValue(row, 1).text, periodText);
      listed << list->GetValue(row, 3).text;
    }
    listed.sort();
    QCOMPARE(listed, (QStringList{"2005", "TRUE", "TRUE"}));
  }
};

QTEST_MAIN(frmGraphWizardTest)
#include "frmGraphWizardTest.moc"
