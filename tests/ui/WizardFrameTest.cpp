// The wizard frame's step machine, driven through its buttons with a small wizard of three pages
// and the gallery step: captions, enabled buttons, validation, work that fails before or after a
// step shows, skipped steps, Cancel asking "007" or "006", the close guard, and the gallery
// dialog's Back and close.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/responder/Responder.h"
#include "support/StateReset.h"
#include "support/WizardControls.h"
#include "ui/GalleryDialog.h"
#include "ui/WizardFrame.h"

using namespace qv;
using qv::responder::ScopedResponder;

namespace {

class TestWizard : public ui::WizardFrame {
 public:
  TestWizard() : WizardFrame(nullptr, QStringLiteral("TestWizard")) {
    SetTitle(QStringLiteral("Test Wizard"));
    AddStep(QStringLiteral(" - Fields"));
    AddStep(QStringLiteral(" - Options"));
    AddStep(QStringLiteral(" - Preview"));
    AddGalleryStep(QStringLiteral(" - Save As"));
    ShowStep();
  }
  bool valid = true, prepared = true, entered = true, skipOptions = false, saved = true, finishAt3 = false,
       defer = false;
  QStringList log;

 protected:
  bool ValidateStep(int step) override {
    log << QStringLiteral("validate %1").arg(step);
    return valid;
  }
  bool PrepareStep(int step) override {
    log << QStringLiteral("prepare %1 at %2").arg(step).arg(iWizardStep);
    if (defer) DeferStep();
    return prepared;
  }
  bool EnterStep(int step) override {
    log << QStringLiteral("enter %1 shown %2").arg(step).arg(Page(step)->isVisible());
    return entered;
  }
  void LeaveBack(int step) override { log << QStringLiteral("back from %1").arg(step); }
  int NextStepAfter(int step) const override { return skipOptions && step == 1 ? 3 : step + 1; }
  int PreviousStepBefore(int step) const override { return skipOptions && step == 3 ? 1 : step - 1; }
  void SetButtons(int step) override {
    WizardFrame::SetButtons(step);
    if (finishAt3 && step == 3) CmdFinish->setEnabled(true);
  }
  bool PrepareHandOff(GalleryHandOff& h) override {
    log << QStringLiteral("hand off");
    h.presentationType = QStringLiteral("T");
    return saved;
  }
  void ReleaseWork() override { log << QStringLiteral("release"); }
  void FinishWizard() override { log << QStringLiteral("finish"); }
};

// A double click as the window system gives it: two presses and releases in quick succession.
void DoubleClick(QWidget* button) {
  QTest::mouseDClick(button->window()->windowHandle(), Qt::LeftButton, {},
                     button->mapTo(button->window(), button->rect().center()));
}

QString Caption(int step, const char* name) {
  return QStringLiteral("Test Wizard - Step %1 of 4").arg(step) + QLatin1String(name);
}

}  // namespace

class WizardFrameTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void init() {
    QtStateTest::init();
    BindGalleryDialog({});
  }
  void cleanup() { BindGalleryDialog({}); }

  // Next and Back walk the pages; each step shows its page, caption and buttons.
  // Work handed beside the window holds the keyboard on Cancel while it runs; when it ends,
  // shown or stopped, the keyboard is back on Next, so the next key goes on instead of cancelling.
  void theKeyboardComesBackToNextAfterWorkBesideTheWindow() {
    TestWizard w;
    w.defer = true;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    CmdNext(w)->setFocus();
    for (const bool prepared : {true, false}) {
      QTest::keyClick(CmdNext(w), Qt::Key_Space);
      QVERIFY(w.StepDeferred());
      QCOMPARE(w.focusWidget(), CmdCancel(w));
      w.ResumeStep(prepared);
      QCOMPARE(w.CurrentStep(), 2);
      QCOMPARE(w.focusWidget(), CmdNext(w));
    }
  }

  void stepsShowTheirPageCaptionAndButtons() {
    TestWizard w;
    w.show();
    const struct {
      int step;
      const char* name;
      bool back, next;
    } steps[] = {{1, " - Fields", false, true}, {2, " - Options", true, true}, {3, " - Preview", true, true}};
    for (const auto& s : steps) {
      if (s.step > 1) QTest::mouseClick(CmdNext(w), Qt::LeftButton);
      QCOMPARE(w.CurrentStep(), s.step);
      QCOMPARE(w.windowTitle(), Caption(s.step, s.name));
      for (int p = 1; p <= 3; ++p) QCOMPARE(w.Page(p)->isVisible(), p == s.step);
      QCOMPARE(CmdBack(w)->isEnabled(), s.back);
      QCOMPARE(CmdNext(w)->isEnabled(), s.next);
      QVERIFY(!CmdFinish(w)->isEnabled());
    }
    // The work of a step runs with the step already set, and once its page shows.
    QCOMPARE(w.log.mid(0, 3), (QStringList{"validate 1", "prepare 2 at 2", "enter 2 shown 1"}));
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 2);
    QCOMPARE(w.log.last(), QString("back from 3"));
    QCOMPARE(w.windowTitle(), Caption(2, " - Options"));
    QVERIFY(w.Page(2)->isVisible() && !w.Page(3)->isVisible());
  }

  // A refused validation, work that fails before the step shows and work that fails once it
  // shows all keep the wizard where it was; skipped steps are passed both ways.
  void failuresKeepTheStepAndSkipsArePassed() {
    const struct {
      const char* what;
      bool valid, prepared, entered;
      QString lastLog;
    } cases[] = {{"refused", false, true, true, "validate 1"},
                 {"prepare fails", true, false, true, "prepare 2 at 2"},
                 {"enter fails", true, true, false, "back from 2"}};
    for (const auto& c : cases) {
      TestWizard w;
      w.show();
      w.valid = c.valid;
      w.prepared = c.prepared;
      w.entered = c.entered;
      QTest::mouseClick(CmdNext(w), Qt::LeftButton);
      QVERIFY2(w.CurrentStep() == 1, c.what);
      QVERIFY2(w.windowTitle() == Caption(1, " - Fields"), c.what);
      QVERIFY2(w.Page(1)->isVisible() && !w.Page(2)->isVisible(), c.what);
      QVERIFY2(w.log.last() == c.lastLog, c.what);
    }
    TestWizard w;
    w.skipOptions = true;
    w.show();
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QCOMPARE(w.windowTitle(), Caption(3, " - Preview"));
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 1);
  }

  // One press, one step: the second press of a double click on Next or Back, and Return held
  // down (on Next, or in a box of the page, through the default button), move no further than
  // a single press; the press after them moves again.
  void aDoubleClickOrAHeldReturnMovesOneStep() {
    TestWizard w;
    auto* box = new QLineEdit(w.Page(1));
    // The band of buttons laid out within the window, where the window system's clicks land.
    w.resize(640, 480);
    framCBNS(w)->setGeometry(0, 400, 640, 60);
    picNavigationButtons(w)->setGeometry(0, 0, 640, 60);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    DoubleClick(CmdNext(w));
    QCOMPARE(w.CurrentStep(), 2);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    DoubleClick(CmdBack(w));
    QCOMPARE(w.CurrentStep(), 2);
    QTest::mouseClick(CmdBack(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 1);
    // Held on Next, then held in the page's box: the first press moves, its repeats do not.
    for (QWidget* target : {static_cast<QWidget*>(CmdNext(w)), static_cast<QWidget*>(box)}) {
      QTest::mouseClick(CmdBack(w), Qt::LeftButton);
      QCOMPARE(w.CurrentStep(), 1);
      target->setFocus();
      QTest::simulateEvent(target, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
      for (int i = 0; i < 3; ++i) {
        QTest::simulateEvent(target, false, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QTest::simulateEvent(target, true, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
      }
      QTest::simulateEvent(target, false, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), false);
      QCOMPARE(w.CurrentStep(), 2);
    }
  }

  // Cancel, Escape and the close box ask "007"; with Finish enabled they ask "006". Only Yes
  // closes, releasing the wizard's work; Finish runs after the validation.
  void cancelAsksAndTheCloseBoxIsGuarded() {
    ScopedResponder r;
    r.Queue("007", "No");
    r.Queue("007", "No");
    r.Queue("007", "No");
    r.Queue("006", "No");
    r.Queue("006", "Yes");
    TestWizard w;
    w.finishAt3 = true;
    w.show();
    QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(!w.log.contains("release"));
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QVERIFY(CmdFinish(w)->isEnabled());
    QTest::mouseClick(CmdFinish(w), Qt::LeftButton);
    QCOMPARE(w.log.mid(w.log.size() - 2), (QStringList{"validate 3", "finish"}));
    QTest::mouseClick(CmdCancel(w), Qt::LeftButton);
    QVERIFY(w.isVisible());
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(w.log.last(), QString("release"));
    QCOMPARE(r.ShownKeys(), (QStringList{"007", "007", "007", "006", "006"}));
  }

  // Next on the last page hands the preview to the gallery's dialog: its Back keeps the
  // preview and takes on the dialog's window state; a save closes the wizard without asking.
  // Without a dialog, or when the preview cannot be saved, the wizard stays and says so.
  void theGalleryDialogTakesThePreview() {
    ScopedResponder r;
    r.Queue("NOT YET AVAILABLE", "OK");
    TestWizard w;
    w.show();
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(w.CurrentStep(), 3);
    QCOMPARE(r.ShownKeys(), QStringList{"NOT YET AVAILABLE"});

    QList<GalleryHandOff> handOffs;
    QList<int> stepsDuring;
    int answer = 0;
    BindGalleryDialog([&](QWidget*, GalleryHandOff& h) {
      handOffs << h;
      stepsDuring << w.CurrentStep();
      h.maximized = true;
      return answer++;
    });
    w.saved = false;
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QVERIFY(handOffs.isEmpty());
    w.saved = true;
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(handOffs.size(), 1);
    QCOMPARE(handOffs[0].presentationType, QString("T"));
    QCOMPARE(handOffs[0].formCaption, Caption(4, " - Save As"));
    QCOMPARE(w.CurrentStep(), 3);
    QCOMPARE(w.windowTitle(), Caption(3, " - Preview"));
    QVERIFY(w.isVisible() && w.Page(3)->isVisible());
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QTest::mouseClick(CmdNext(w), Qt::LeftButton);
    QCOMPARE(handOffs.size(), 2);
    QVERIFY(handOffs[1].maximized);
    QCOMPARE(stepsDuring, (QList<int>{4, 4}));
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.log.last(), QString("release"));
    QCOMPARE(r.ShownKeys(), QStringList{"NOT YET AVAILABLE"});
  }
};

QTEST_MAIN(WizardFrameTest)
#include "WizardFrameTest.moc"
