// The main window makes registered step windows on first use and reaches them only through
// their step-window side: popup entries, counts, entering and leaving the data step. Popup
// entries reach a modal dialog that owns them as they reach a step.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "app/Wiring.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "platform/responder/Responder.h"
#include "shell/StepWindows.h"
#include "shell/frmMain.h"
#include "shell/frmSearch.h"
#include "support/MainWindowControls.h"
#include "support/StateReset.h"
#include "ui/PanelStatusBar.h"
#include "ui/PopupOwners.h"
#include "ui/StepWindow.h"

using namespace qv;

namespace {

// A step window that records what the main window asked of it.
class RecordingStep : public QWidget, public IStepWindow {
 public:
  RecordingStep(QStringList& log, QWidget* parent) : QWidget(parent), log_(log) {}
  int SelectedCount() override { return 7; }
  void RestoreOptionColours() override { log_ << objectName() + ".RestoreOptionColours"; }
  void EnterStep(bool changed) override { log_ << objectName() + QStringLiteral(".EnterStep(%1)").arg(changed); }
  void StopWork() override { log_ << objectName() + ".StopWork"; }
  void RefreshStep() override { log_ << objectName() + ".RefreshStep"; }
  void ShutDown() override { log_ << objectName() + ".ShutDown"; }
  void PopupCommand(const QString& menu, int level, int& index) override {
    log_ << QStringLiteral("%1.%2(%3, %4)").arg(objectName(), menu).arg(level).arg(index);
  }

 private:
  QStringList& log_;
};

// A small dialog that owns the list popups while it runs modally, as the calculation wizard does:
// a right click marks it as their owner and shows the available list's popup.
class PopupOwningDialog : public QDialog {
 public:
  explicit PopupOwningDialog(QStringList& log) : log_(log) {
    RegisterPopupOwner(QStringLiteral("frmCalculates"), this, [this](const QString& menu, int level, int& index) {
      log_ << QStringLiteral("dialog.%1(%2, %3)").arg(menu).arg(level).arg(index);
    });
    resize(200, 100);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::RightButton) return;
    PopupOwnerStateRef().sCurrentPresentation = QStringLiteral("CALC");
    StepHost()->ShowPopup(QStringLiteral("mnu_popup_Ind_Avl"), e->globalPosition().toPoint());
  }

 private:
  QStringList& log_;
};

struct Fixture {
  QStringList log;
  frmMain w;
  Fixture() {
    ResetApp();
    BindStepHost(&w);  // as the program binds its main window
    StepWindows steps;
    for (const char* name : {"frmIndicators", "frmTime", "frmAreas", "frmData"})
      *steps.Of(QString::fromLatin1(name)) = [this](QWidget* parent) { return new RecordingStep(log, parent); };
    BindStepWindows(std::move(steps));
  }
  ~Fixture() { BindStepWindows({}); }
};

}  // namespace

class StepWindowTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // The windows' popup tables, which the main window builds when it is made.
  void initTestCase() { InstallPopupTables(); }

  void madeOnFirstUseAndReachedThroughTheirSide() {
    Fixture f;
    QVERIFY(!f.w.LoadedStep("frmTime"));
    QWidget* time = f.w.ChildWindow("frmTime");
    QVERIFY(AsStepWindow(time));
    QCOMPARE(time->objectName(), QString("frmTime"));
    QCOMPARE(f.w.ChildWindow("frmTime"), time);  // one window, made once
    // Counts come from the loaded window only.
    QCOMPARE(f.w.SelectedCount(0), 0);
    f.w.ChildWindow("frmIndicators");
    QCOMPARE(f.w.SelectedCount(0), 7);
    f.w.EnterDataStep(true);  // not loaded: nothing asked
    QVERIFY(f.log.isEmpty());
    f.w.ChildWindow("frmData");
    f.w.EnterDataStep(true);
    QCOMPARE(f.log, QStringList{"frmData.EnterStep(1)"});
  }

  // Popup entries reach the owner window with the array's name, the area level and the index.
  void popupEntriesReachTheirOwner() {
    Fixture f;
    for (const char* name : {"frmIndicators", "frmTime", "frmAreas", "frmData"}) f.w.ChildWindow(name);
    NavigationStateRef().iCurrentStep = 1;
    f.w.PopupEntries("mnu_popup_ind_avl_Options")[0]->trigger();
    NavigationStateRef().iCurrentStep = 2;
    f.w.PopupEntries("mnu_popup_ind_sel_Options")[3]->trigger();
    f.w.PopupEntries("mnu_PUP_IND_SelectAll")[1]->trigger();
    f.w.PopupEntries("mnu_popup_Area_3SubNat_Options")[1]->trigger();
    f.w.PopupEntries("mnu_popup_Data_View_Options")[8]->trigger();
    f.w.PopupEntries("mnu_Data_Sort_PopupMenu_Sel_Options")[9]->trigger();
    QCOMPARE(f.log, (QStringList{"frmTime.mnu_popup_ind_avl_Options(0, 0)", "frmAreas.mnu_popup_ind_sel_Options(0, 3)",
                                 "frmIndicators.mnu_PUP_IND_SelectAll(0, 1)", "frmAreas.mnu_popup_Area_Options(4, 1)",
                                 "frmData.mnu_popup_Data_View_Options(0, 8)",
                                 "frmData.mnu_Data_Sort_PopupMenu_Sel_Options(0, 9)"}));
  }

  // While the dialog is open the entry chosen with the mouse reaches it, not the current step;
  // once it has closed the same entry reaches no one, says nothing and breaks nothing.
  void aModalDialogOwnsItsPopupWhileItIsOpen() {
    Fixture f;
    for (const char* name : {"frmIndicators", "frmTime", "frmAreas", "frmData"}) f.w.ChildWindow(name);
    NavigationStateRef().iCurrentStep = 0;
    QAction* count = f.w.PopupEntries("mnu_popup_ind_avl_Options")[3];
    bool clicked = false;
    {
      PopupOwningDialog dialog(f.log);
      QTimer::singleShot(0, &dialog, [&] {
        QTimer::singleShot(0, [&] {
          auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          if (!menu) return;
          const QRect entry = menu->actionGeometry(count);
          clicked = count->isVisible() && count->isEnabled() && !entry.isEmpty();
          if (clicked)
            QTest::mouseClick(menu, Qt::LeftButton, {}, entry.center());
          else
            menu->close();
        });
        QTest::mouseClick(&dialog, Qt::RightButton, {}, QPoint(20, 20));
        dialog.accept();
      });
      dialog.exec();
    }
    QVERIFY(clicked);
    QCOMPARE(f.log, QStringList{"dialog.mnu_popup_ind_avl_Options(0, 3)"});

    responder::ScopedResponder answers;
    count->trigger();  // the marker still names the dialog
    QCOMPARE(f.log, QStringList{"dialog.mnu_popup_ind_avl_Options(0, 3)"});
    QVERIFY(answers.ShownKeys().isEmpty());
  }

  // File > Print on a selection step prints that step's selected list, as its popup's Print does.
  void filePrintPrintsTheStepsSelection() {
    Fixture f;
    f.w.ChildWindow("frmTime")->show();
    NavigationStateRef().iCurrentStep = 1;
    test::Menu(f.w, "mnuFilePrint")->setEnabled(true);
    test::Menu(f.w, "mnuFilePrint")->trigger();
    QCOMPARE(f.log, QStringList{"frmTime.mnu_popup_ind_sel_Options(0, 6)"});
  }

  // The toolbar's Refresh reads the data view again only while it is in view as the data step
  // (in view, it empties the status text in any case); Search opens the search window for the indicator or the area step in view, and nothing
  // for another window. Either leaves the status bar's first panel empty.
  void refreshAndSearchFollowTheWindowInView() {
    struct Case {
      const char* shown;
      int step;
      QStringList refreshed;
      QString searched;
    };
    const Case cases[] = {
        {"frmData", 3, {"frmData.RefreshStep"}, ""},
        {"frmData", 2, {}, ""},  // the data view in view, the step not yet the data step
        {"frmIndicators", 0, {}, "IND"},
        {"frmTime", 1, {}, ""},
        {"frmAreas", 2, {}, "AREA"},
    };
    for (const Case& c : cases) {
      Fixture f;
      for (const char* name : {"frmIndicators", "frmTime", "frmAreas", "frmData"}) f.w.ChildWindow(name);
      f.w.ShowChild(c.shown);
      NavigationStateRef().iCurrentStep = c.step;
      test::StatusBar(f.w)->SetPanelText(1, "before");
      f.w.Toolbar1_Click(3);
      QCOMPARE(f.log, c.refreshed);
      QCOMPARE(test::StatusBar(f.w)->PanelText(1), QString(c.shown) == "frmData" ? QString() : QString("before"));
      responder::ScopedResponder answers;
      QString searched;
      answers.QueueAction("frmSearch", [&searched](QWidget* dialog) {
        searched = qobject_cast<frmSearch*>(dialog)->Mode();
        return QVariant(0);
      });
      test::StatusBar(f.w)->SetPanelText(1, "before");
      f.w.Toolbar1_Click(5);
      QCOMPARE(searched, c.searched);
      QCOMPARE(test::StatusBar(f.w)->PanelText(1), c.searched.isEmpty() ? QString("before") : QString());
    }
  }

  // A step shows the main window's popups by name and sees their entries.
  void theHostShowsPopupsByName() {
    Fixture f;
    QCOMPARE(StepHost(), static_cast<IStepHost*>(&f.w));
    const QList<QAction*> entries = StepHost()->PopupEntries("mnu_popup_ind_avl_Options");
    QCOMPARE(entries.size(), qsizetype(test::Entries<QAction>(f.w, "mnu_popup_ind_avl_Options").size()));
    QCOMPARE(entries.first(), test::Entry<QAction>(f.w, "mnu_popup_ind_avl_Options", 0));
    QVERIFY(StepHost()->PopupEntries("no such menu").isEmpty());
    bool shown = false;
    QTimer::singleShot(0, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        shown = menu == test::Menu(f.w, "mnu_popup_Ind_Avl")->menu();
        menu->close();
      }
    });
    StepHost()->ShowPopup("mnu_popup_Ind_Avl", QPoint(10, 10));
    QVERIFY(shown);
  }
};

QTEST_MAIN(StepWindowTest)
#include "StepWindowTest.moc"
