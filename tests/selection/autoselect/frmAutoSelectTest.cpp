// The auto-select dialog on the sample database: its options for each asking step and each
// state of the selection tables, the indicator rule, the calling protocol with OK, Cancel and
// the close box, the do-not-ask choice, and its fixed and translated texts.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

#include "components/tooltip/clsToolTip.h"
#include "core/Language.h"
#include "core/Navigation.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "selection/StepControls.h"
#include "selection/autoselect/frmAutoSelect.h"
#include "selection/SelectionFixture.h"
#include "support/EnglishLeft.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

// "+" enabled and checked, "-" disabled and unchecked, then the caption.
QString OptionState(const QCheckBox* box) {
  if (box->isEnabled() != box->isChecked()) return "mixed";
  return (box->isChecked() ? "+" : "-") + box->text();
}

// Answers the next showing of the dialog by driving it: `choose` sets it up, then `button`
// ("OK", "Cancel" or "close") ends it.
void Answer(responder::ScopedResponder& answers, std::function<void(frmAutoSelect*)> choose, const QString& button) {
  answers.QueueAction("frmAutoSelect", [choose, button](QWidget* w) -> QVariant {
    auto* d = static_cast<frmAutoSelect*>(w);
    d->show();
    if (choose) choose(d);
    if (button == "OK")
      cmdOK(*d)->click();
    else if (button == "Cancel")
      CmdCancel(*d)->click();
    else
      d->close();
    return {};
  });
}

struct Unloader {
  ~Unloader() {
    frmAutoSelect::Unload();
    frmAutoSelect::SetIndicatorListCount({});
  }
};

}  // namespace

class frmAutoSelectTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void optionsFollowTheAskingStepAndTheSelectionTables() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    Unloader unload;
    const QString ind = GetString("AutoUseSelInd"), time = GetString("AutoUseSelTime"),
                  area = GetString("AutoUseSelAreas");
    QVERIFY(!ind.isEmpty() && !time.isEmpty() && !area.isEmpty());
    struct Case {
      long mode;
      const char *ius, *areas, *periods;
      QString first, second;
    } cases[] = {
        {0, "0", "0", "1=1", "+" + time, "-" + area},
        {0, "0", "1=1", "0", "-" + time, "+" + area},
        {0, "1=1", "0", "0", "-" + time, "-" + area},
        {1, "1=1", "0", "1=1", "+" + ind, "-" + area},
        {1, "0", "1=1", "0", "-" + ind, "+" + area},
        {1, "1=1", "1=1", "1=1", "+" + ind, "+" + area},
        {2, "1=1", "1=1", "0", "+" + ind, "-" + time},
        {2, "0", "0", "1=1", "-" + ind, "+" + time},
        {2, "0", "0", "0", "-" + ind, "-" + time},
        // Any other mode runs no probe: both options stay on with their design captions.
        {3, "0", "0", "0", "+Use selected Indicators", "+Use selected Areas"},
        {-1, "1=1", "1=1", "1=1", "+Use selected Indicators", "+Use selected Areas"},
    };
    for (const Case& c : cases) {
      frmAutoSelect::Unload();  // design captions again for the modes without probes
      QVERIFY(SelectionFixture::Select(c.ius, c.areas, c.periods));
      frmAutoSelect::SetAutoFor(c.mode);
      frmAutoSelect* d = frmAutoSelect::Loaded();
      QVERIFY(d);
      const QString label = QString("mode %1, ius %2, areas %3, periods %4").arg(c.mode).arg(c.ius, c.areas, c.periods);
      QCOMPARE(frmAutoSelect::AutoFor(), c.mode);
      QVERIFY2(OptionState(chkOptOne(*d)) == c.first, qPrintable(label + ": " + OptionState(chkOptOne(*d))));
      QVERIFY2(OptionState(chkOptTwo(*d)) == c.second, qPrintable(label + ": " + OptionState(chkOptTwo(*d))));
      QCOMPARE(frmAutoSelect::Opt1Chk(), c.first.startsWith('+'));
      QCOMPARE(frmAutoSelect::Opt2Chk(), c.second.startsWith('+'));
    }
    QCOMPARE(LastError().code, 0L);
  }

  void anEmptyIndicatorTableCountsOnlyForAListOfAllElementsThatHoldsItems() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    Unloader unload;
    QVERIFY(SelectionFixture::Select("0", "1=1", "1=1"));
    int listed = 0;
    frmAutoSelect::SetIndicatorListCount([&] { return listed; });
    struct Case {
      int dataExists;
      QStringList history;
      int listItems;
      bool counts;
    } cases[] = {
        {1, {"frmIndicators", "frmTime"}, 2, true}, {1, {"FRMINDICATORS"}, 1, true},
        {1, {"frmTime", "frmIndicators"}, 3, true}, {1, {"frmIndicators"}, 0, false},
        {1, {"frmTime", "frmAreas"}, 5, false},     {1, {}, 5, false},
        {0, {"frmIndicators"}, 5, false},           {2, {"frmIndicators"}, 5, false},
    };
    for (long mode : {autoselect::kTime, autoselect::kAreas}) {
      for (const Case& c : cases) {
        SelectionFixture::SetDataExists(c.dataExists);
        NavigationStateRef().sNavigationHistory = c.history;
        listed = c.listItems;
        frmAutoSelect::SetAutoFor(mode);
        const QCheckBox* first = chkOptOne(*frmAutoSelect::Loaded());
        const QString label = QString("mode %1, DATA_EXISTS %2, history %3, %4 items")
                                  .arg(mode)
                                  .arg(c.dataExists)
                                  .arg(c.history.join(','))
                                  .arg(c.listItems);
        QVERIFY2(first->isEnabled() == c.counts && first->isChecked() == c.counts, qPrintable(label));
        // The other option stands for a selection that is not empty.
        QVERIFY2(frmAutoSelect::Opt2Chk(), qPrintable(label));
      }
    }
    // The indicator step's list never matters to the step that asks about periods and areas.
    SelectionFixture::SetDataExists(1);
    NavigationStateRef().sNavigationHistory = {"frmIndicators"};
    listed = 4;
    QVERIFY(SelectionFixture::Select("1=1", "0", "0"));
    frmAutoSelect::SetAutoFor(autoselect::kIndicators);
    QVERIFY(!frmAutoSelect::Opt1Chk() && !frmAutoSelect::Opt2Chk());
  }

  void theCallingProtocolAsksOnlyWhenItHasSomethingToAsk() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    Unloader unload;
    QVERIFY(SelectionFixture::Select("1=1", "1=1", "0"));
    responder::ScopedResponder answers;

    // Nothing to restrict by: no question, both options off.
    AutoSelectChoice c = AskAutoSelect(autoselect::kTime, false, false);
    QVERIFY(c.proceed && !c.first && !c.second);
    // The preference is off: no question, the starting options stand.
    PrefsRef().bShowAutoSelectForm = false;
    c = AskAutoSelect(autoselect::kTime, true, false);
    QVERIFY(c.proceed && c.first && !c.second);
    QCOMPARE(answers.ShownKeys(), QStringList());
    QVERIFY(!frmAutoSelect::Loaded());
    PrefsRef().bShowAutoSelectForm = true;

    // OK with both options cleared by the user: go on without either.
    Answer(
        answers,
        [](frmAutoSelect* d) {
          chkOptOne(*d)->setChecked(false);
          chkOptTwo(*d)->setChecked(false);
        },
        "OK");
    c = AskAutoSelect(autoselect::kTime, true, true);
    QVERIFY(c.proceed && !c.first && !c.second);
    QVERIFY(!frmAutoSelect::canceled());
    QVERIFY(!frmAutoSelect::Loaded());  // unloaded after OK

    // OK as prepared: the options of the tables (no period is chosen, so the area step loses it).
    Answer(answers, nullptr, "OK");
    c = AskAutoSelect(autoselect::kAreas, true, true);
    QVERIFY(c.proceed && c.first && !c.second);

    // Cancel after ticking do-not-ask: nothing goes on, the preference stays, the dialog stays.
    Answer(
        answers, [](frmAutoSelect* d) { chkShow(*d)->setChecked(true); }, "Cancel");
    c = AskAutoSelect(autoselect::kTime, true, true);
    QVERIFY(!c.proceed);
    QVERIFY(frmAutoSelect::canceled());
    QVERIFY(PrefsRef().bShowAutoSelectForm);
    QVERIFY(frmAutoSelect::Loaded());
    QVERIFY(frmAutoSelect::Loaded()->isHidden());

    // Shown again: do-not-ask starts unticked. The close box cancels and unloads.
    bool untickedAtStart = false;
    Answer(
        answers, [&](frmAutoSelect* d) { untickedAtStart = !chkShow(*d)->isChecked(); }, "close");
    c = AskAutoSelect(autoselect::kTime, true, true);
    QVERIFY(untickedAtStart);
    QVERIFY(!c.proceed);
    QVERIFY(frmAutoSelect::canceled());
    QVERIFY(!frmAutoSelect::Loaded());

    // Escape is Cancel.
    answers.QueueAction("frmAutoSelect", [](QWidget* w) -> QVariant {
      w->show();
      QTest::keyClick(w, Qt::Key_Escape);
      return {};
    });
    QVERIFY(!AskAutoSelect(autoselect::kTime, true, true).proceed);

    // Do-not-ask with OK: this and no later command asks.
    Answer(
        answers, [](frmAutoSelect* d) { chkShow(*d)->setChecked(true); }, "OK");
    c = AskAutoSelect(autoselect::kTime, true, true);
    QVERIFY(c.proceed && c.first && c.second);
    QVERIFY(!PrefsRef().bShowAutoSelectForm);
    c = AskAutoSelect(autoselect::kTime, true, false);
    QVERIFY(c.proceed && c.first && !c.second);
    QCOMPARE(answers.ShownKeys().count("frmAutoSelect"), 6);
    QCOMPARE(answers.Unanswered(), QStringList());

    // A dialog nothing answers is cancelled.
    PrefsRef().bShowAutoSelectForm = true;
    QVERIFY(!AskAutoSelect(autoselect::kTime, true, true).proceed);
  }

  void enterAcceptsAndTheLayoutIsAsDesigned() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    Unloader unload;
    QVERIFY(SelectionFixture::Select("1=1", "1=1", "1=1"));
    responder::ScopedResponder answers;
    QRect frame, ok, cancel, one, two, show;
    QSize client;
    answers.QueueAction("frmAutoSelect", [&](QWidget* w) -> QVariant {
      auto* d = static_cast<frmAutoSelect*>(w);
      d->show();
      client = d->size();
      frame = Frame1(*d)->geometry();
      ok = cmdOK(*d)->geometry();
      cancel = CmdCancel(*d)->geometry();
      one = chkOptOne(*d)->geometry();
      two = chkOptTwo(*d)->geometry();
      show = chkShow(*d)->geometry();
      // A picture of the dialog for a person to look at: <bin>/auto-select.png.
      d->grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/auto-select.png");
      chkOptTwo(*d)->setFocus();
      QTest::keyClick(chkOptTwo(*d), Qt::Key_Space);  // clears the second option
      QTest::keyClick(d, Qt::Key_Return);
      return {};
    });
    const AutoSelectChoice c = AskAutoSelect(autoselect::kIndicators, true, true);
    QVERIFY(c.proceed && c.first && !c.second);
    auto T = [](int l, int t, int w, int h) { return QRect(TwipsToPx(l), TwipsToPx(t), TwipsToPx(w), TwipsToPx(h)); };
    QCOMPARE(client, QSize(TwipsToPx(5670), TwipsToPx(2310)));
    QCOMPARE(ok, T(2985, 1785, 1230, 345));
    QCOMPARE(cancel, T(4245, 1785, 1230, 345));
    QCOMPARE(frame, T(210, 210, 5235, 1335));
    QCOMPARE(one, T(240, 405, 4875, 195));
    QCOMPARE(two, T(240, 810, 4875, 195));
    QCOMPARE(show, T(255, 1800, 2715, 315));
  }

  void captionsInTheInterfaceLanguageAndTipsOnlyInAnotherLanguage() {
    Unloader unload;
    {
      SelectionFixture fx;
      QVERIFY2(fx.ok, qPrintable(fx.lastError));
      QVERIFY(SelectionFixture::Select("1=1", "1=1", "1=1"));
      frmAutoSelect::SetAutoFor(autoselect::kTime);
      frmAutoSelect* d = frmAutoSelect::Loaded();
      QCOMPARE(Frame1(*d)->title(), GetString("Filters"));
      QCOMPARE(chkShow(*d)->text(), GetString("DoNotAsk"));
      QVERIFY(!d->ToolTips());
      QCOMPARE(cmdOK(*d)->toolTip(), QString());
      frmAutoSelect::Unload();
    }
    SelectionFixture fx("French [fr]");
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    QVERIFY(SelectionFixture::Select("1=1", "1=1", "1=1"));
    frmAutoSelect::SetAutoFor(autoselect::kTime);
    frmAutoSelect* d = frmAutoSelect::Loaded();
    QCOMPARE(d->windowTitle(), QString("Sélection automatique"));
    QCOMPARE(cmdOK(*d)->text(), QString("&OK"));
    QCOMPARE(CmdCancel(*d)->text(), QString("Annuler"));
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    QVERIFY2(test::EnglishLeftIn(d, english).isEmpty(), qPrintable(test::EnglishLeftIn(d, english).join("; ")));
    QCOMPARE(Frame1(*d)->title(), QString("N'utiliser que les données de"));
    QCOMPARE(chkOptOne(*d)->text(), QString("Les indicateurs sélectionnés"));
    QVERIFY(d->ToolTips());
    QCOMPARE(d->ToolTips()->ToolText(cmdOK(*d)), GetString("OK BUTTON"));
    QCOMPARE(d->ToolTips()->ToolText(CmdCancel(*d)), QString("Annuler"));
    QCOMPARE(d->ToolTips()->MaxTipWidth(), 240);

    // The dialog stays loaded (as a Cancel leaves it) while the interface language changes: the
    // next preparation speaks the new language throughout, title, buttons and tips included.
    SelectionFixture::UseLanguage("English [en]");
    frmAutoSelect::SetAutoFor(autoselect::kTime);
    d = frmAutoSelect::Loaded();
    QCOMPARE(d->windowTitle(), QString("Auto Select"));
    QCOMPARE(CmdCancel(*d)->text(), QString("Cancel"));
    QCOMPARE(chkOptOne(*d)->text(), GetString("AutoUseSelInd"));
    QCOMPARE(Frame1(*d)->title(), GetString("Filters"));
    QCOMPARE(chkShow(*d)->text(), GetString("DoNotAsk"));
    QVERIFY(!d->ToolTips());
    SelectionFixture::UseLanguage("French [fr]");
    frmAutoSelect::SetAutoFor(autoselect::kTime);
    d = frmAutoSelect::Loaded();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(d->windowTitle(), QString("Sélection automatique"));
    QCOMPARE(CmdCancel(*d)->text(), QString("Annuler"));
    QVERIFY2(test::EnglishLeftIn(d, english).isEmpty(), qPrintable(test::EnglishLeftIn(d, english).join("; ")));
    QVERIFY(d->ToolTips());
    d->hide();
  }

  void anUnreadableSelectionTableIsNoRestriction() {
    SelectionFixture fx;
    QVERIFY2(fx.ok, qPrintable(fx.lastError));
    Unloader unload;
    QVERIFY(SelectionFixture::Select("1=1", "1=1", "1=1"));
    // The area selection's table is gone (a damaged selection database).
    QVERIFY(cnQuorSel().Execute("ALTER TABLE _SelArea RENAME TO _SelAreaGone"));
    frmAutoSelect::SetAutoFor(autoselect::kTime);
    QVERIFY(frmAutoSelect::Opt1Chk());
    QVERIFY(!frmAutoSelect::Opt2Chk());
    QVERIFY(!chkOptTwo(*frmAutoSelect::Loaded())->isEnabled());
    QCOMPARE(LastError().procedure, QString("AutoFor"));
  }
};

QTEST_MAIN(frmAutoSelectTest)
#include "frmAutoSelectTest.moc"
