// The legend's size and bound dialogs as a user types into them: only digits reach the size,
// the up button stops at 250 and the down button at 0, OK takes a size that is not 0 as typed;
// the bound dialog takes numbers only; Cancel takes nothing.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "maps/KeyboardWalk.h"
#include "maps/wizard/LegendDialogs.h"
#include "platform/responder/Responder.h"
#include "support/StateReset.h"

using namespace qv::mapwizard;

class LegendDialogsTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void sizeDialog_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");  // "=" keeps the start
    QTest::addColumn<QString>("button");  // "up", "down" or ""
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("taken");  // "-" for nothing
    QTest::newRow("letters do not appear") << "" << "1a2b" << "" << "12" << "12";
    QTest::newRow("typed as is") << "" << "007" << "" << "007" << "007";
    QTest::newRow("zero is no size") << "" << "0" << "" << "0" << "-";
    QTest::newRow("empty is no size") << "5" << "" << "" << "" << "-";
    QTest::newRow("up stops at 250") << "250" << "=" << "up" << "250" << "250";
    QTest::newRow("up past 250 when typed") << "300" << "=" << "up" << "301" << "301";
    QTest::newRow("down stops at 0") << "0" << "=" << "down" << "0" << "-";
    QTest::newRow("down") << "7" << "=" << "down" << "6" << "6";
  }
  void sizeDialog() {
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    QFETCH(QString, taken);
    frmMAPSizeCustomize d(nullptr);
    d.Prepare(start);
    if (typed != "=") {
      d.txtSizeModify->clear();
      QTest::keyClicks(d.txtSizeModify, typed);
    }
    if (button == "up") QTest::mouseClick(d.UpDownUp, Qt::LeftButton);
    if (button == "down") QTest::mouseClick(d.UpDownDown, Qt::LeftButton);
    QCOMPARE(d.txtSizeModify->text(), shown);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QCOMPARE(d.entered.value_or("-"), taken);
  }

  // A text that is no number is told in a box and the dialog stays open to mend it.
  void boundDialogTakesNumbersOnly() {
    qv::responder::ScopedResponder answers;
    frmMAPFrom_To d(nullptr);
    d.show();
    for (auto [typed, taken] : {std::pair{"abc", "-"}, std::pair{"12.5", "12.5"}, std::pair{"", "-"}}) {
      answers.Clear();
      d.Prepare("3");
      d.txtBreak->setText(typed);
      const bool number = QString(taken) != "-";
      if (!number) answers.Queue("MAP BOUND NOT A NUMBER", "OK");
      QTest::mouseClick(d.cmdOK, Qt::LeftButton);
      QCOMPARE(d.entered.value_or("-"), QString(taken));
      QCOMPARE(answers.ShownKeys(), number ? QStringList() : QStringList{"MAP BOUND NOT A NUMBER"});
      QCOMPARE(d.isVisible(), !number);
      d.show();
    }
    d.Prepare("3");
    d.txtBreak->setText("9");
    QTest::mouseClick(d.CmdCancel, Qt::LeftButton);
    QVERIFY(!d.entered);
  }

  // Tab goes round every control of each cell dialog and of the palette picker.
  void keyboardReachesEveryControl() {
    qv::responder::ScopedResponder answers;
    frmMAPFrom_To bound(nullptr);
    frmMAPSizeCustomize size(nullptr);
    frmMAPLabelCustomize label(nullptr);
    frmMAPPaletteCustomize palette(nullptr);
    for (QDialog* d : std::initializer_list<QDialog*>{&bound, &size, &label, &palette}) {
      {
      const QStringList unreached = qv::test::WalkDialog(d);
      QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(", ")));
    }
      d->hide();
    }
    // The size's up-down pair is named by its box.
    QVERIFY(size.UpDownUp->accessibleName().contains(size.txtSizeModify->accessibleName()));
    QVERIFY(!size.txtSizeModify->accessibleName().isEmpty());
  }
};

QTEST_MAIN(LegendDialogsTest)
#include "LegendDialogsTest.moc"
