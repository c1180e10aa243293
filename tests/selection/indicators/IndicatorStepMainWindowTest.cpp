// The indicator step through the real main window on a copy of the application folder: the
// program opens the sample database, the step shows its trees, a node of each option lists what
// the design's query gives in every data-exists and list mode, and a selection made in one run
// is shown again by the next run of the program.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QRegion>
#include <QSplitter>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "app/Wiring.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sound/SoundPlayer.h"
#include "selection/StepControls.h"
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

// The program started on a copy of the application folder, as the program binds its main window,
// its indicator step opened from the home page; `beforeStep` runs between the two (preferences
// the step reads as it opens). Made without a folder, it starts afresh on a new copy.
struct RunningStep {
  explicit RunningStep(const std::function<void()>& beforeStep = {}) : folder((ResetApp(), &own.emplace())) {
    if (folder->ok()) Start(beforeStep);
  }
  explicit RunningStep(const AppFixture& app, const std::function<void()>& beforeStep = {}) : folder(&app) {
    Start(beforeStep);
  }
  bool ok() const { return step != nullptr; }
  // Closes the program as the user does, answering its closing question.
  bool Close() {
    answers.Queue("034", "Yes");
    return w->close();
  }

  std::optional<AppFixture> own;
  const AppFixture* folder;
  responder::ScopedResponder answers;
  std::unique_ptr<frmMain> w;
  frmIndicators* step = nullptr;

 private:
  void Start(const std::function<void()>& beforeStep) {
    w = StartProgram(*folder);
    if (!w) return;
    if (beforeStep) beforeStep();
    step = IndicatorStep(*w);
  }
};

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
    RunningStep run([&] {
      PrefsRef().lDataExistsMode = dataExists;
      PrefsRef().sDataExistsFilter = dataExists == 0 ? "DataExists <> 0 " : dataExists == 2 ? "DataExists = 0 " : "";
      PrefsRef().lIndicatorSelectBy = selectBy;
    });
    QVERIFY(run.ok());
    const std::unique_ptr<frmMain>& w = run.w;
    frmIndicators* step = run.step;
    QCOMPARE(w->ActiveChildName(), QString("frmIndicators"));
    for (int option : {0, 1, 3, 4, 5, 6}) {
      QTest::mouseClick(lblIndicatorOptions(*step)[static_cast<size_t>(option)], Qt::LeftButton);
      ui::KeyedTreeView* tree = step->TreeOf(option);
      QVERIFY(tree->isVisible());
      QVERIFY(tree->Nodes().Count() > 1);
      // The root and the first node of the first level.
      for (int p : {1, 2}) {
        const QString key = tree->Nodes().KeyAt(p);
        QVERIFY(IndicatorStepFixture::ClickNode(tree, key));
        QCOMPARE(IndicatorStepFixture::ListKeys(lstAvailable(*step)),
                 OracleKeys(option, NodeTypeOf(key), NodeIds(tree->Nodes(), key), p == 1));
      }
    }
    // The status bar of the main window tells the node chosen.
    QCOMPARE(test::StatusBar(*w)->PanelText(1), TV_Rights(*step)->Nodes().Text(TV_Rights(*step)->Nodes().KeyAt(2)));
    QVERIFY(run.Close());
  }

  // The row of classification tabs shows every caption whole in the interface font, at the
  // default size and at 20 pt bold (in more than one row where one cannot hold them), in
  // English and French, in a wide and a narrow main window; the panes start below the row and
  // the row keeps its one Tab stop.
  void theClassificationTabsShowTheirCaptionsWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("style");
    for (const char* language : {"English [en]", "French [fr]"}) {
      QTest::addRow("%s, default", language) << QString(language) << 8 << 0;
      QTest::addRow("%s, 20 pt bold", language) << QString(language) << 20 << 2;
    }
  }
  void theClassificationTabsShowTheirCaptionsWhole() {
    QFETCH(QString, language);
    QFETCH(int, size);
    QFETCH(int, style);
    RunningStep run;
    QVERIFY(run.ok());
    const std::unique_ptr<frmMain>& w = run.w;
    frmIndicators* step = run.step;
    for (int i = 0; i < 7; ++i) PrefsRef().sIndicatorTabPrefs[static_cast<size_t>(i)][0] = "True";
    App().sLanguageCode = language;
    ReadTranslateFile();
    PrefsRef().iFontSize = static_cast<std::int16_t>(size);
    PrefsRef().iFontStyle = static_cast<std::int16_t>(style);
    w->SetFormFont();
    step->ApplySettings(false);
    for (const int width : {1100, 800}) {
      w->resize(width, 700);
      QCoreApplication::processEvents();
      const QString where = QString("%1 pixels wide").arg(width);
      int shown = 0;
      QRect previous;
      for (QLabel* label : lblIndicatorOptions(*step)) {
        if (!label->isVisible()) continue;
        ++shown;
        const QString name = QString("\"%1\", %2").arg(label->text(), where);
        QVERIFY2(!label->text().isEmpty(), qPrintable(name));
        QCOMPARE(label->font().pointSize(), size);
        QCOMPARE(label->font().bold(), style == 2);
        // The caption's whole width and height in the font the label draws with, inside the
        // part of the label that is drawn (not cut by the bar, the window or a pane).
        const QFontMetrics fm(label->font());
        const QRect caption(label->contentsRect().topLeft(),
                            QSize(fm.horizontalAdvance(label->text()), fm.height()));
        QVERIFY2(label->contentsRect().contains(caption), qPrintable(name));
        QVERIFY2(label->visibleRegion().contains(label->rect()),
                 qPrintable(name + QString(": drawn %1 of %2 pixels high")
                                       .arg(label->visibleRegion().boundingRect().height())
                                       .arg(label->height())));
        const QRect at(label->mapTo(step, QPoint(0, 0)), label->size());
        QVERIFY2(label->parentWidget()->rect().contains(label->geometry()),
                 qPrintable(name + QString(": the bar is %1 pixels high, the label ends at %2")
                                       .arg(label->parentWidget()->height())
                                       .arg(label->geometry().bottom() + 1)));
        QVERIFY2(step->rect().contains(at), qPrintable(name));
        QVERIFY2(!at.intersects(previous), qPrintable(name));
        QVERIFY2(at.bottom() < SSSplitter1(*step)->y(), qPrintable(name));
        previous = at;
      }
      QCOMPARE(shown, 7);
    }
    // One Tab stop, the tab shown; Right moves it on to the next tab.
    const size_t shownTab = static_cast<size_t>(step->CurrentIndicatorOption()), nextTab = (shownTab + 1) % 7;
    QCOMPARE(int(lblIndicatorOptions(*step)[shownTab]->focusPolicy() & Qt::TabFocus), int(Qt::TabFocus));
    QTest::keyClick(lblIndicatorOptions(*step)[shownTab], Qt::Key_Right);
    QCOMPARE(int(lblIndicatorOptions(*step)[nextTab]->focusPolicy() & Qt::TabFocus), int(Qt::TabFocus));
    QCOMPARE(int(lblIndicatorOptions(*step)[shownTab]->focusPolicy() & Qt::TabFocus), 0);
    App().sLanguageCode = "English [en]";  // the closing question is answered in English
    ReadTranslateFile();
    QVERIFY(run.Close());
  }

  void theSelectionOutlivesTheProgram() {
    ResetApp();
    AppFixture app;
    QVERIFY(app.ok());
    QStringList selected;
    {
      RunningStep first(app);
      QVERIFY(first.ok());
      QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*first.step), "SEC"));
      IndicatorStepFixture::DoubleClickItem(lstAvailable(*first.step), 1);
      IndicatorStepFixture::DoubleClickItem(lstAvailable(*first.step), 3);
      selected = IndicatorStepFixture::ListKeys(lstSelected(*first.step));
      QCOMPARE(selected.size(), 2);
      QCOMPARE(first.w->SelectedCount(0), 2);
      QVERIFY(first.Close());
    }
    ResetApp();
    SetQuorSelConnection(nullptr);
    bool opened = false;  // the database, once the program has started
    RunningStep next(app, [&] { opened = App().bDatabaseOpened; });
    QVERIFY(next.w);
    QVERIFY(opened);
    QVERIFY(next.ok());
    QCOMPARE(IndicatorStepFixture::ListKeys(lstSelected(*next.step)), selected);
    QCOMPARE(SelectedKeys(cnQuorSel(), PrefsRef().lIndicatorSelectBy != 0), selected);
    QVERIFY(next.Close());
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
    RunningStep run([] { PrefsRef().lIndicatorSelectBy = 0; });
    QVERIFY(run.ok());
    const std::unique_ptr<frmMain>& w = run.w;
    frmIndicators* step = run.step;
    responder::ScopedResponder& answers = run.answers;
    QVERIFY(IndicatorStepFixture::ClickNode(TV_IND(*step), "SEC"));
    IndicatorStepFixture::DoubleClickItem(lstAvailable(*step), 1);
    QCOMPARE(lstSelected(*step)->Items().Count(), 1);
    const QString name = lstSelected(*step)->Items().Text(1);
    IndicatorStepFixture::ClickItem(lstSelected(*step), 1);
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
        shownName = lblIndicatorName(*details)->text();
        sector = lblSectors(*details)->text().trimmed();
        QTest::mouseClick(cmdOK(*details), Qt::LeftButton);
        return QVariant();
      });
      if (menu && pick && pick->isEnabled()) pick->trigger();
    });
    const QRect item = lstSelected(*step)->visualRect(lstSelected(*step)->model()->index(0, 0));
    QTest::mousePress(lstSelected(*step)->viewport(), Qt::RightButton, {}, item.center());
    QTest::mouseRelease(lstSelected(*step)->viewport(), Qt::RightButton, {}, item.center());
    QTRY_COMPARE(caption, title);
    QCOMPARE(shownName, name);
    QVERIFY(!sector.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    // The closing question is answered in English.
    App().sLanguageCode = "English [en]";
    ReadTranslateFile();
    QVERIFY(run.Close());
  }
};

QTEST_MAIN(IndicatorStepMainWindowTest)
#include "IndicatorStepMainWindowTest.moc"
