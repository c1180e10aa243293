// cMsgBox: visible buttons and their answers, Esc and the close box, layout numbers, failures.
#include <QAccessible>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "components/msgbox/cMsgBox.h"
#include "components/tooltip/clsToolTip.h"
#include "platform/responder/Responder.h"

using namespace qv;
using qv::responder::ScopedResponder;

namespace {

// Drives cMsgBox through its public call and checks which buttons it shows, what it answers, how
// it lays itself out and how it fails. In most tests a ScopedResponder holds answers queued under
// a key; showing a box takes them in order and records a request with buttons, tips, title and
// layout details, which the test then compares. Answers must therefore be queued before the box is
// shown. One test runs without a responder and works a real modal dialog from a timer. The
// constant is 2880 twips, or 192 pixels at 15 twips each.
constexpr int kDesignOuterWidth = 2790 + 90;  // client width plus the frame, in twips

// A box with the given captions and tips (style Custom_Buttons).
struct Box {
  cMsgBox box;
  Box(const QStringList& caps, const QStringList& tips) {
    // CustomCapTextN and CustomTextN are separate members, so tables of member pointers let the
    // loops reach them by index. Each table has four entries, so neither list may be longer than
    // four.
    void (cMsgBox::*capSet[4])(const QString&) = {&cMsgBox::CustomCapText1, &cMsgBox::CustomCapText2,
                                                  &cMsgBox::CustomCapText3, &cMsgBox::CustomCapText4};
    void (cMsgBox::*tipSet[4])(const QString&) = {&cMsgBox::CustomText1, &cMsgBox::CustomText2, &cMsgBox::CustomText3,
                                                  &cMsgBox::CustomText4};
    for (int i = 0; i < caps.size(); ++i) (box.*capSet[i])(caps[i]);
    for (int i = 0; i < tips.size(); ++i) (box.*tipSet[i])(tips[i]);
    // Every box built here asks for its answers under "k", whatever its text, so the tests queue
    // under the same key.
    box.ResponderKey("k");
  }
  cMsgBoxReturns Show(const QString& text = "Hello", cMsgIcon icon = cIcoInfo, const QString& title = "Message") {
    // The box gets only the address of this local font, which stays alive until the call has
    // returned its answer. With the second argument true a font is required: a null one fails with
    // code 91.
    const QFont f("Arial", 9);
    return box.cMsgBox(text, true, &f, Custom_Buttons, title, icon, nullptr, nullptr, true, false, true, 0, 1033);
  }
};

}  // namespace

class MsgBoxTest : public QObject {
  Q_OBJECT
 private slots:
  void buttonsShowByTipAndAnswerTheirNumber_data();
  void buttonsShowByTipAndAnswerTheirNumber();
  void escAndCloseBox();
  void oneButtonIsCentred();
  void severalButtonsStandAsTheirNumberPlacesThem_data();
  void severalButtonsStandAsTheirNumberPlacesThem();
  void titleDefaultsToMessage();
  void longTextWidensByAtMost250PixelsAndWraps();
  void customIconWithoutPicture();
  void failuresAnswerErrWithoutShowing();
  void tipsThroughTheTooltipLibraryOrNone();
  void realModalBoxAnswersTheClickedButton();
  void onlyShownButtonsReachAssistiveTools();
};

// Each row gives captions and tips by position, the caption to click, the captions expected to
// show and the expected answer. The answer follows the button's position: "No" as second of two
// gives cCustom2.
void MsgBoxTest::buttonsShowByTipAndAnswerTheirNumber_data() {
  QTest::addColumn<QStringList>("caps");
  QTest::addColumn<QStringList>("tips");
  QTest::addColumn<QString>("click");
  QTest::addColumn<QStringList>("visible");
  QTest::addColumn<int>("result");
  QTest::newRow("one") << QStringList{"OK"} << QStringList{"ok tip"} << "OK" << QStringList{"OK"} << int(cCustom1);
  QTest::newRow("second of two") << QStringList{"Yes", "No"} << QStringList{"y", "n"} << "No"
                                 << QStringList{"Yes", "No"} << int(cCustom2);
  QTest::newRow("third of three") << QStringList{"Yes", "No", "Cancel"} << QStringList{"y", "n", "c"} << "Cancel"
                                  << QStringList{"Yes", "No", "Cancel"} << int(cCustom3);
  QTest::newRow("fourth of four") << QStringList{"A", "B", "C", "D"} << QStringList{"a", "b", "c", "d"} << "D"
                                  << QStringList{"A", "B", "C", "D"} << int(cCustom4);
  // Cancel has a caption but an empty tip, and only OK is expected: the tip, not the caption,
  // decides whether a button shows.
  QTest::newRow("empty tip hides the button")
      << QStringList{"OK", "Cancel"} << QStringList{"ok", ""} << "OK" << QStringList{"OK"} << int(cCustom1);
}

void MsgBoxTest::buttonsShowByTipAndAnswerTheirNumber() {
  QFETCH(QStringList, caps);
  QFETCH(QStringList, tips);
  QFETCH(QString, click);
  QFETCH(QStringList, visible);
  QFETCH(int, result);
  ScopedResponder r;
  r.Queue("k", click);
  Box b(caps, tips);
  QCOMPARE(int(b.Show()), result);
  QCOMPARE(r.Shown().size(), 1);
  QCOMPARE(r.Shown()[0].buttons, visible);
  // Tips are recorded for the visible buttons only, so in the empty-tip row both lists hold one
  // entry, not two.
  QCOMPARE(r.Shown()[0].tips.size(), visible.size());
}

void MsgBoxTest::escAndCloseBox() {
  // All four blocks share this responder, so each must use up its own answers, or a leftover would
  // answer the next block's box.
  ScopedResponder r;
  {  // a visible button takes the keys: Esc does nothing, the next answer counts
    r.Queue("k", "Esc");
    r.Queue("k", "Yes");
    Box b({"Yes", "No"}, {"y", "n"});
    QCOMPARE(b.Show(), cCustom1);
    // Nothing pending proves that Esc was really taken and ignored before "Yes" closed the box.
    QCOMPARE(r.Pending(), 0);
  }
  {  // every button hidden: Esc closes the box
    r.Queue("k", "Esc");
    Box b({"Yes", "No"}, {"", ""});
    QCOMPARE(b.Show(), cErr);
    QVERIFY(r.Shown().last().buttons.isEmpty());
  }
  {  // the close box answers cErr
    r.Queue("k", "Close");
    Box b({"Yes", "No"}, {"y", "n"});
    QCOMPARE(b.Show(), cErr);
  }
  {  // answers running out with the box open: as if closed
    r.Queue("k", "Esc");
    Box b({"OK"}, {"ok"});
    QCOMPARE(b.Show(), cErr);
  }
}

void MsgBoxTest::oneButtonIsCentred() {
  ScopedResponder r;
  r.QueueAction("k", [](QWidget* w) {
    auto* dlg = static_cast<QDialog*>(w);
    auto* button = dlg->findChild<QPushButton*>("cmdButton0");
    const int centre = button->x() + button->width() / 2;
    const int clientCentre = dlg->width() / 2;
    // QCOMPARE and QVERIFY contain a plain return and cannot be used in a lambda that returns a
    // QVariant. Leaving without a click reports the failure instead, because Show then does not
    // answer cCustom1. The 4 pixels allow for rounding and the small fixed offset.
    if (qAbs(centre - clientCentre) > 4) return QVariant();
    button->click();
    return QVariant();
  });
  Box b({"OK"}, {"ok"});
  QCOMPARE(b.Show(), cCustom1);
  const auto lefts = r.Shown()[0].details.value("buttonLefts").toList();
  QCOMPARE(lefts.size(), 1);
  const int w = r.Shown()[0].details.value("widthTwips").toInt();
  // 615 is half the button width of 1230 twips. With the design width of 2880: 1440 - 615 - 50 =
  // 775 twips, and 775 / 15 rounds to 52 pixels.
  QCOMPARE(lefts[0].toInt(), qRound((w / 2.0 - 615 - 50) / 15.0));
}

// Two, three and four buttons side by side about the middle of the window (W its outer width in
// twips, after four buttons widened it by 210; 1230 the width of a button; halves to even).
void MsgBoxTest::severalButtonsStandAsTheirNumberPlacesThem_data() {
  QTest::addColumn<QStringList>("caps");
  QTest::newRow("two") << QStringList{"Yes", "No"};
  QTest::newRow("three") << QStringList{"Yes", "No", "Cancel"};
  QTest::newRow("four") << QStringList{"A", "B", "C", "D"};
}

void MsgBoxTest::severalButtonsStandAsTheirNumberPlacesThem() {
  QFETCH(QStringList, caps);
  ScopedResponder r;
  r.Queue("k", caps.first());
  // The captions serve as tips too, so no tip is empty and every button shows.
  Box b(caps, caps);
  QCOMPARE(b.Show(), cCustom1);
  const QVariantMap d = r.Shown()[0].details;
  // A short text leaves the design width, which must hold the buttons with 200 twips to spare
  // (else it becomes their width and 400), and four buttons add 210 more.
  const int n = int(caps.size());
  // Two buttons need 2660 twips and keep the 2880. Three need 3890, so the width becomes 3690 +
  // 400 = 4090. Four give 4920 + 400 = 5320, and the extra 210 makes 5530.
  int wantWidth = kDesignOuterWidth;
  if (wantWidth <= 1230 * n + 200) wantWidth = 1230 * n + 400;
  if (n == 4) wantWidth += 210;
  const double w = d.value("widthTwips").toInt();
  QCOMPARE(int(w), wantWidth);
  // nearbyint rounds halves to even in the default rounding mode, where qRound would round them
  // away from zero; 2.5 gives 2 here, not 3.
  const auto whole = [](double v) { return int(std::nearbyint(v)); };
  QList<int> twips;
  // Neighbouring buttons start 1300 twips apart, a button of 1230 and a gap of 70. For four, h is
  // 2765 and the lefts are 235, 1535, 2835 and 4135. For three, p is 2045 - 615 - 60 = 1370, the
  // middle button. For two, p is 1440 - 615 + 600 = 1425, the right one.
  if (n == 4) {
    const int h = whole(w / 2);
    twips = {h - 2530, h - 1230, h + 70, h + 1370};
  } else if (n == 3) {
    const int p = whole(w / 2 - 1230 / 2.0 - 60);
    twips = {p - 1300, p, p + 1230 + 70};
  } else {
    const int p = whole(w / 2 - 1230 / 2.0 + 600);
    twips = {p - 1300, p};
  }
  QList<int> want, got;
  // Rounding happens twice, first to whole twips above and then to pixels here: 1425 / 15 is 95,
  // and 125 / 15 gives 8.
  for (int t : twips) want << whole(t / 15.0);
  for (const QVariant& left : d.value("buttonLefts").toList()) got << left.toInt();
  QCOMPARE(got, want);
}

void MsgBoxTest::titleDefaultsToMessage() {
  ScopedResponder r;
  // "*" answers a box under any key. It is needed because this box sets no key of its own and so
  // asks under its prompt.
  r.Queue("*", "OK");
  cMsgBox box;
  box.CustomCapText1("OK");
  box.CustomText1("ok");
  box.cMsgBox("Text only", false, nullptr, Custom_Buttons);
  QCOMPARE(r.Shown()[0].title, QString("Message"));
  QCOMPARE(r.Shown()[0].key, QString("Text only"));  // no key given: the prompt
  Box b({"OK"}, {"ok"});
  r.Queue("k", "OK");
  b.Show("x", cIcoInfo, "Quorvel");
  QCOMPARE(r.Shown()[1].title, QString("Quorvel"));
}

void MsgBoxTest::longTextWidensByAtMost250PixelsAndWraps() {
  ScopedResponder r;
  r.Queue("*", "OK");
  r.Queue("*", "OK");
  Box shortBox({"OK"}, {"ok"});
  shortBox.Show("Hi");
  Box longBox({"OK"}, {"ok"});
  longBox.Show(QString("The database could not be opened because a required table is missing. ").repeated(6));
  const QList<responder::Request> shown = r.Shown();
  const QVariantMap small = shown[0].details;
  const QVariantMap big = shown[1].details;
  QCOMPARE(small.value("widthTwips").toInt(), kDesignOuterWidth);
  // The growth stops at 250 pixels, 3750 twips, plus 28: 2880 + 3778 = 6658 twips, however long
  // the text is.
  QCOMPARE(big.value("widthTwips").toInt(), kDesignOuterWidth + 250 * 15 + 28);
  const QRect text = big.value("textRect").toRect();
  QCOMPARE(text.left(), 32 + 8 + 14);
  // 6658 / 15 rounds to 444 pixels; less 6 for the frame, the text must end before 438.
  QVERIFY(text.right() < qRound((kDesignOuterWidth + 250 * 15 + 28) / 15.0) - 6);            // never past the edge
  QVERIFY(text.height() > 3 * QFontMetrics(big.value("textFont").value<QFont>()).height());  // wrapped
  QVERIFY(big.value("heightTwips").toInt() > small.value("heightTwips").toInt());
}

void MsgBoxTest::customIconWithoutPicture() {
  ScopedResponder r;
  r.Queue("k", "OK");
  Box b({"OK"}, {"ok"});
  // Show passes a null picture, so the custom icon has nothing to draw. The call still succeeds,
  // and the text moves left into the icon's place.
  QCOMPARE(b.Show("Hi", cIcoCustom), cCustom1);
  const QVariantMap d = r.Shown()[0].details;
  QVERIFY(!d.value("iconShown").toBool());
  const QRect text = d.value("textRect").toRect();
  QCOMPARE(text.left(), 8 + 8);
  // The client width is 192 - 6 = 186 pixels, and the text takes 186 - 32 = 154 of it. Its left
  // edge is 16, against 54 beside an icon.
  QCOMPARE(text.width(), (qRound(kDesignOuterWidth / 15.0) - 6) - 32);
}

void MsgBoxTest::failuresAnswerErrWithoutShowing() {
  ScopedResponder r;
  r.Queue("*", "OK");
  cMsgBox box;
  box.CustomCapText1("OK");
  box.CustomText1("ok");
  ErrObject err;
  // The second argument asks for the caller's font but the pointer is null: the call answers cErr
  // and puts the code into err instead of throwing.
  QCOMPARE(box.cMsgBox("x", true, nullptr, Custom_Buttons, "T", cIcoInfo, nullptr, &err), cErr);
  QCOMPARE(err.code, 91L);
  const QFont f("Arial", 9);
  // The font is valid now, so the icon number 105 is what fails. The same box and err are used
  // again, so the new code must replace the 91.
  QCOMPARE(box.cMsgBox("x", true, &f, Custom_Buttons, "T", cMsgIcon(105), nullptr, &err), cErr);
  QCOMPARE(err.code, 326L);
  QVERIFY(r.Shown().isEmpty());
  // The queued answer is still there, so neither failed call got as far as asking for one.
  QCOMPARE(r.Pending(), 1);
}

void MsgBoxTest::tipsThroughTheTooltipLibraryOrNone() {
  ScopedResponder r;
  const QFont f("Arial", 10);
  {
    cMsgBox box;
    box.CustomCapText1("Yes");
    box.CustomText1("Oui");
    box.CustomCapText2("No");
    box.CustomText2("Non");
    box.ResponderKey("k");
    // Starting values that no correct run leaves behind: if the action never ran, the checks below
    // would fail.
    int tools = -1;
    QString ownTip = "unset";
    r.QueueAction("k", [&](QWidget* w) {
      tools = box.ButtonToolTips()->ToolCount();
      ownTip = w->findChild<QPushButton*>("cmdButton0")->toolTip();
      w->findChild<QPushButton*>("cmdButton1")->click();
      return QVariant();
    });
    QCOMPARE(box.cMsgBox("x", true, &f, Custom_Buttons, "T", cIcoQuestion, nullptr, nullptr, true, true, true, 0, 1036),
             cCustom2);
    // Four tools are registered although only two buttons have tips, so the count does not follow
    // the visible buttons.
    QCOMPARE(tools, 4);
    // Qt's own tip must stay empty, or the button would have a second tip beside the library's.
    QVERIFY(ownTip.isEmpty());
    QCOMPARE(r.Shown().last().tips, QStringList({"Oui", "Non"}));
  }
  {
    cMsgBox box;
    box.CustomCapText1("Yes");
    box.CustomText1("Oui");
    box.ResponderKey("k");
    r.Queue("k", "Yes");
    // The last argument, false, turns the tips off. "Oui" still makes the button visible, but its
    // recorded tip is empty and no tooltip object exists.
    box.cMsgBox("x", true, &f, Custom_Buttons, "T", cIcoQuestion, nullptr, nullptr, false);
    QCOMPARE(r.Shown().last().tips, QStringList({""}));
    QVERIFY(box.ButtonToolTips() == nullptr);
  }
}

void MsgBoxTest::realModalBoxAnswersTheClickedButton() {
  cMsgBox box;
  box.CustomCapText1("Yes");
  box.CustomText1("y");
  box.CustomCapText2("No");
  box.CustomText2("n");
  // With no responder the call blocks in a modal loop, so the click must be scheduled first; the
  // timer fires once that loop runs.
  QTimer::singleShot(0, [] {
    auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dlg) dlg->findChild<QPushButton*>("cmdButton1")->click();
  });
  QCOMPARE(box.cMsgBox("Leave?", false, nullptr, Custom_Buttons), cCustom2);
  QTimer::singleShot(0, [] {
    if (auto* dlg = QApplication::activeModalWidget()) dlg->close();
  });
  // The box is shown again without setting it up anew: captions and tips last from one call to the
  // next. Closing the window answers cErr.
  QCOMPARE(box.cMsgBox("Leave?", false, nullptr, Custom_Buttons), cErr);
}

// A screen reader finds the shown buttons by their captions, and nothing hidden or unnamed.
void MsgBoxTest::onlyShownButtonsReachAssistiveTools() {
  ScopedResponder r;
  Box b({"&Yes", "No", "", "Cancel"}, {"Go on", "Stop here", "", ""});
  QStringList names, descriptions;
  int unnamed = 0, invisible = 0;
  r.QueueAction("k", [&](QWidget* w) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w);
    // Without an accessible interface the loop is skipped, names stays empty and the comparison
    // below fails.
    for (int i = 0; box && i < box->childCount(); ++i) {
      QAccessibleInterface* child = box->child(i);
      // Counted before the role check, so a hidden child of any kind is caught, not just a hidden
      // button.
      if (child->state().invisible) ++invisible;
      if (child->role() != QAccessible::PushButton) continue;
      if (child->text(QAccessible::Name).isEmpty()) ++unnamed;
      names << child->text(QAccessible::Name);
      descriptions << child->text(QAccessible::Description);
    }
    // The click ends the box, so it comes after the children have been read.
    w->findChild<QPushButton*>("cmdButton1")->click();
    return QVariant();
  });
  QCOMPARE(b.Show("Save the changes?"), cCustom2);
  // The name drops the "&" of the shortcut, and "Cancel" is absent because its tip is empty.
  QCOMPARE(names, QStringList({"Yes", "No"}));
  QCOMPARE(descriptions, QStringList({"Go on", "Stop here"}));
  QCOMPARE(unnamed, 0);
  QCOMPARE(invisible, 0);
}

QTEST_MAIN(MsgBoxTest)
#include "MsgBoxTest.moc"
