// The time period step inside the real main window on the sample database: reached from the
// indicators by the step buttons, on to the areas and back along the history with its lists
// kept, its popups reached through the main window's menus, and a selection that survives a
// restart of the program. Leaves a picture of the step in <bin>/time-step.png.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "app/Wiring.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "selection/time/frmTime.h"
#include "shell/frmMain.h"
#include "support/AppFixture.h"
#include "TimeFixture.h"

using namespace qv;

namespace {

class SilentPlayer : public sound::SoundPlayer {
 public:
  bool Open(const QString&) override { return true; }
  void Stop() override {}
  bool IsPlaying() const override { return true; }
  double Position() const override { return 0; }
  double Length() const override { return 100; }
};

}  // namespace

class frmTimeMainWindowTest : public QObject {
  Q_OBJECT
  QTemporaryDir runtime_;
  std::unique_ptr<test::AppFixture> app_;

  std::unique_ptr<frmMain> Start() {
    auto w = std::make_unique<frmMain>();
    w->Hooks().spreadsheetPresent = [] { return true; };
    w->Hooks().createSoundPlayer = [] { return std::make_unique<SilentPlayer>(); };
    [&] { QCOMPARE(w->MDIForm_Load("/a " + app_->appDir()), frmMain::LoadResult::Running); }();
    return w;
  }

  static void Exit(std::unique_ptr<frmMain>& w, responder::ScopedResponder& r) {
    r.Queue("034", "Yes");
    QVERIFY(w->close());
    w.reset();
  }

  static frmTime* TimeStep(frmMain& w) { return qobject_cast<frmTime*>(w.LoadedChild("frmTime")); }

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    InstallSubsystemWindows();
  }
  void init() {
    ResetApp();
    app_ = std::make_unique<test::AppFixture>();
    QVERIFY(app_->ok());
  }
  void cleanup() { app_.reset(); }

  void theStepButtonsAndTheHistoryLeadThroughTheStep() {
    responder::ScopedResponder r;
    auto w = Start();
    AppState& a = App();
    QVERIFY(OpenIndicatorsFromHome());
    QTest::mouseClick(w->picBannerButtons[1], Qt::LeftButton);
    QCOMPARE(a.iCurrentStep, 1);
    QCOMPARE(w->ActiveChildName(), QString("frmTime"));
    QCOMPARE(w->picBannerButtons[1]->property("picture").toString(), QString("[en]_ButtonYearsDn.jpg"));
    frmTime* time = TimeStep(*w);
    QVERIFY(time);
    QVERIFY(time->lstAvailable->Items().Count() > 0);
    QVERIFY(time->AddPeriodToSelection(time->lstAvailable->Items().Key(1), time->lstAvailable->Items().Text(1)));

    // On to the areas, back to the periods (the same window, its lists kept), back to the
    // indicators, and forward again.
    QTest::mouseClick(w->picBannerButtons[2], Qt::LeftButton);
    QCOMPARE(w->ActiveChildName(), QString("frmAreas"));
    QCOMPARE(a.sNavigationHistory, (QStringList{"frmIndicators", "frmTime", "frmAreas"}));
    w->Toolbar1_Click(0);
    QCOMPARE(a.iCurrentStep, 1);
    QCOMPARE(w->ActiveChildName(), QString("frmTime"));
    QCOMPARE(TimeStep(*w), time);
    QCOMPARE(time->lstSelected->Items().Count(), 1);
    w->Toolbar1_Click(0);
    QCOMPARE(a.iCurrentStep, 0);
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    w->Toolbar1_Click(1);
    QCOMPARE(w->ActiveChildName(), QString("frmTime"));
    QCOMPARE(w->picBannerButtons[1]->property("picture").toString(), QString("[en]_ButtonYearsDn.jpg"));

    // A right press on the selected list opens the main window's popup, set up for this step;
    // its count entry reaches the step.
    r.Queue("*", "OK");
    QString states;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (int i : {0, 3, 5, 6}) {
        QAction* e = w->mnu_popup_ind_sel_Options[size_t(i)];
        states += QString("%1%2%3 ").arg(i).arg(e->isVisible() ? "v" : "h").arg(e->isEnabled() ? "e" : "d");
      }
      if (!w->mnu_popup_ind_sel_Options[7]->isVisible()) states += "7h";
      w->mnu_popup_ind_sel_Options[3]->trigger();
      menu->close();
    });
    QTest::mouseClick(time->lstSelected->viewport(), Qt::RightButton, Qt::NoModifier,
                      time->lstSelected->visualRect(time->lstSelected->model()->index(0, 0)).center());
    QCOMPARE(states, QString("0ve 3ve 5vd 6ve 7h"));
    QCOMPARE(r.ShownKeys().last(), QString("1"));
    w->mnu_popup_ind_avl_Options[0]->trigger();
    QCOMPARE(time->lstSelected->Items().Count(), time->lstAvailable->Items().Count());
    QCOMPARE(test::TableRows(), test::ItemRows(time->lstSelected));
    // A picture of the step in the main window for a person to look at: <bin>/time-step.png.
    w->resize(1000, 640);
    QCoreApplication::processEvents();
    QVERIFY(w->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/time-step.png"));
    Exit(w, r);
  }

  void theSelectionSurvivesARestart() {
    responder::ScopedResponder r;
    QStringList chosen;
    {
      auto w = Start();
      QVERIFY(OpenIndicatorsFromHome());
      GoToStep(1);
      frmTime* time = TimeStep(*w);
      QVERIFY(time);
      time->lstAvailable->HighlightAll();
      time->lstAvailable->SetHighlighted(1, false);
      QVERIFY(time->MoveAvailableToSelected(true));
      chosen = test::Texts(time->lstSelected);
      QVERIFY(!chosen.isEmpty());
      Exit(w, r);
    }
    ResetApp();
    auto w = Start();
    QVERIFY(App().bDatabaseOpened);
    QVERIFY(OpenIndicatorsFromHome());
    GoToStep(1);
    frmTime* time = TimeStep(*w);
    QVERIFY(time);
    QCOMPARE(test::Texts(time->lstSelected), chosen);
    QCOMPARE(test::TableRows(), test::ItemRows(time->lstSelected));
    Exit(w, r);
  }
};

QTEST_MAIN(frmTimeMainWindowTest)
#include "frmTimeMainWindowTest.moc"
