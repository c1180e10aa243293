// The indicator step through the real main window on a copy of the application folder: the
// program opens the sample database, the step shows its trees, a node of each option lists what
// the design's query gives in every data-exists and list mode, and a selection made in one run
// is shown again by the next run of the program.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/Wiring.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sound/SoundPlayer.h"
#include "selection/areas/frmShowDetails.h"
#include "selection/queries/IndicatorSelection.h"
#include "selection/indicators/IndicatorStepFixture.h"
#include "selection/indicators/NodeOracle.h"
#include "shell/DesktopHooks.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "support/MainWindowControls.h"
#include "support/StateReset.h"
#include "ui/PanelStatusBar.h"

using namespace qv;
using namespace qv::test;

namespace {

class SilentPlayer : public sound::SoundPlayer {
 public:
  bool Open(const QString&) override { return true; }
  void Stop() override {}
  bool IsPlaying() const override { return true; }
  double Position() const override { return 0; }
  double Length() const override { return 0; }
};

std::unique_ptr<frmMain> StartProgram(const AppFixture& app) {
  auto w = std::make_unique<frmMain>();
  WireMainWindow(*w);  // as the program binds its main window
  DesktopHooks desktop;
  desktop.spreadsheetPresent = [] { return true; };
  desktop.createSoundPlayer = [] { return std::make_unique<SilentPlayer>(); };
  BindDesktopHooks(std::move(desktop));
  if (w->MDIForm_Load("/a " + app.appDir()) != frmMain::LoadResult::Running) return nullptr;
  return w;
}

frmIndicators* IndicatorStep(frmMain& w) {
  if (!OpenIndicatorsFromHome()) return nullptr;
  return qobject_cast<frmIndicators*>(w.LoadedChild("frmIndicators"));
}

}  // namespace

class IndicatorStepMainWindowTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    InstallSubsystemWindows();
  }

  void eachOptionListsWhatItsQueryGives_data() {
    QTest::addColumn<int>("dataExists");
    QTest::addColumn<int>("selectBy");
    for (int d : {0, 1, 2})
      for (int s : {0, 1}) QTest::addRow("data-exists %d, %s", d, s ? "IUS rows" : "indicators") << d << s;
  }
  void eachOptionListsWhatItsQueryGives() {
    QFETCH(int, dataExists);
    QFETCH(int, selectBy);
    ResetApp();
    AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder answers;
    auto w = StartProgram(app);
    QVERIFY(w);
    PrefsRef().lDataExistsMode = dataExists;
    PrefsRef().sDataExistsFilter = dataExists == 0 ? "DataExists <> 0 " : dataExists == 2 ? "DataExists = 0 " : "";
    PrefsRef().lIndicatorSelectBy = selectBy;
    frmIndicators* step = IndicatorStep(*w);
    QVERIFY(step);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    for (int option : {0, 1, 3, 4, 5, 6}) {
      QTest::mouseClick(step->lblIndicatorOptions[static_cast<size_t>(option)], Qt::LeftButton);
      ui::KeyedTreeView* tree = step->TreeOf(option);
      QVERIFY(tree->isVisible());
      QVERIFY(tree->Nodes().Count() > 1);
      // The root and the first node of the first level.
      for (int p : {1, 2}) {
        const QString key = tree->Nodes().KeyAt(p);
        QVERIFY(IndicatorStepFixture::ClickNode(tree, key));
        QCOMPARE(IndicatorStepFixture::ListKeys(step->lstAvailable),
                 OracleKeys(option, NodeTypeOf(key), NodeIds(tree->Nodes(), key), p == 1));
      }
    }
    // The status bar of the main window tells the node chosen.
    QCOMPARE(test::StatusBar(*w)->PanelText(1), step->TV_Rights->Nodes().Text(step->TV_Rights->Nodes().KeyAt(2)));
    answers.Queue("034", "Yes");
    QVERIFY(w->close());
  }

  void theSelectionOutlivesTheProgram() {
    ResetApp();
    AppFixture app;
    QVERIFY(app.ok());
    QStringList selected;
    {
      responder::ScopedResponder answers;
      auto w = StartProgram(app);
      QVERIFY(w);
      frmIndicators* step = IndicatorStep(*w);
      QVERIFY(step);
      QVERIFY(IndicatorStepFixture::ClickNode(step->TV_IND, "SEC"));
      IndicatorStepFixture::DoubleClickItem(step->lstAvailable, 1);
      IndicatorStepFixture::DoubleClickItem(step->lstAvailable, 3);
      selected = IndicatorStepFixture::ListKeys(step->lstSelected);
      QCOMPARE(selected.size(), 2);
      QCOMPARE(w->SelectedCount(0), 2);
      answers.Queue("034", "Yes");
      QVERIFY(w->close());
    }
    ResetApp();
    SetQuorSelConnection(nullptr);
    responder::ScopedResponder answers;
    auto w = StartProgram(app);
    QVERIFY(w);
    QVERIFY(App().bDatabaseOpened);
    frmIndicators* step = IndicatorStep(*w);
    QVERIFY(step);
    QCOMPARE(IndicatorStepFixture::ListKeys(step->lstSelected), selected);
    QCOMPARE(SelectedKeys(cnQuorSel(), PrefsRef().lIndicatorSelectBy != 0), selected);
    answers.Queue("034", "Yes");
    QVERIFY(w->close());
  }

  // "View details" on the selected list's popup, chosen with the mouse: the details window,
  // titled in the interface language, shows the indicator's name and the sector it is filed
  // under, and closes with OK.
  void viewDetailsShowsWhereTheIndicatorIsFiled_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << "English [en]" << "Indicator Detail";
    QTest::newRow("French") << "French [fr]" << "Détail de l'indicateur";
  }
  void viewDetailsShowsWhereTheIndicatorIsFiled() {
    QFETCH(QString, language);
    QFETCH(QString, title);
    ResetApp();
    AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder answers;
    auto w = StartProgram(app);
    QVERIFY(w);
    PrefsRef().lIndicatorSelectBy = 0;
    frmIndicators* step = IndicatorStep(*w);
    QVERIFY(step);
    QVERIFY(IndicatorStepFixture::ClickNode(step->TV_IND, "SEC"));
    IndicatorStepFixture::DoubleClickItem(step->lstAvailable, 1);
    QCOMPARE(step->lstSelected->Items().Count(), 1);
    const QString name = step->lstSelected->Items().Text(1);
    IndicatorStepFixture::ClickItem(step->lstSelected, 1);
    App().sLanguageCode = language;
    ReadTranslateFile();

    QString caption, shownName, sector;
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QAction* pick = w->PopupEntries("mnu_popup_ind_sel_Options").value(5);
      if (menu) menu->close();
      // The details window is a modal box: the responder shows it to the test.
      answers.QueueAction("frmShowDetails", [&](QWidget* d) {
        auto* details = qobject_cast<areas::frmShowDetails*>(d);
        if (!details) return QVariant();
        details->show();
        caption = details->windowTitle();
        shownName = details->lblIndicatorName->text();
        sector = details->lblSectors->text().trimmed();
        QTest::mouseClick(details->cmdOK, Qt::LeftButton);
        return QVariant();
      });
      if (menu && pick && pick->isEnabled()) pick->trigger();
    });
    const QRect item = step->lstSelected->visualRect(step->lstSelected->model()->index(0, 0));
    QTest::mousePress(step->lstSelected->viewport(), Qt::RightButton, {}, item.center());
    QTest::mouseRelease(step->lstSelected->viewport(), Qt::RightButton, {}, item.center());
    QTRY_COMPARE(caption, title);
    QCOMPARE(shownName, name);
    QVERIFY(!sector.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    // The closing question is answered in English.
    App().sLanguageCode = "English [en]";
    ReadTranslateFile();
    answers.Queue("034", "Yes");
    QVERIFY(w->close());
  }
};

QTEST_MAIN(IndicatorStepMainWindowTest)
#include "IndicatorStepMainWindowTest.moc"
