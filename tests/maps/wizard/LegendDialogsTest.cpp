// The legend's size and bound dialogs as a user types into them: only digits reach the size,
// the up button stops at 250 and the down button at 0, OK takes a size that is not 0 as typed;
// the bound dialog takes numbers only; Cancel takes nothing. The palette picker: the file and
// the three parts it hands back to the wizard, from one opening to the next.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

#include "core/State.h"
#include "maps/KeyboardWalk.h"
#include "maps/layers/MapState.h"
#include "maps/wizard/LegendDialogs.h"
#include "platform/responder/Responder.h"
#include "support/FindChild.h"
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
      qv::test::Child<QLineEdit>(d, "txtSizeModify")->clear();
      QTest::keyClicks(qv::test::Child<QLineEdit>(d, "txtSizeModify"), typed);
    }
    if (button == "up") QTest::mouseClick(qv::test::Child<QPushButton>(d, "UpDownUp"), Qt::LeftButton);
    if (button == "down") QTest::mouseClick(qv::test::Child<QPushButton>(d, "UpDownDown"), Qt::LeftButton);
    QCOMPARE(qv::test::Child<QLineEdit>(d, "txtSizeModify")->text(), shown);
    QTest::mouseClick(qv::test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
    QCOMPARE(d.Entered().value_or("-"), taken);
  }

  // A text that is no number is told in a box and the dialog stays open to mend it.
  void boundDialogTakesNumbersOnly() {
    qv::responder::ScopedResponder answers;
    frmMAPFrom_To d(nullptr);
    d.show();
    for (auto [typed, taken] : {std::pair{"abc", "-"}, std::pair{"12.5", "12.5"}, std::pair{"", "-"}}) {
      answers.Clear();
      d.Prepare("3");
      qv::test::Child<QLineEdit>(d, "txtBreak")->setText(typed);
      const bool number = QString(taken) != "-";
      if (!number) answers.Queue("MAP BOUND NOT A NUMBER", "OK");
      QTest::mouseClick(qv::test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      QCOMPARE(d.Entered().value_or("-"), QString(taken));
      QCOMPARE(answers.ShownKeys(), number ? QStringList() : QStringList{"MAP BOUND NOT A NUMBER"});
      QCOMPARE(d.isVisible(), !number);
      d.show();
    }
    d.Prepare("3");
    qv::test::Child<QLineEdit>(d, "txtBreak")->setText("9");
    QTest::mouseClick(qv::test::Child<QPushButton>(d, "CmdCancel"), Qt::LeftButton);
    QVERIFY(!d.Entered());
  }

  // Each box goes into its own switch (labels, ranges, colours), which the wizard's load reads
  // after the picker closes. The first opening of a run shows all three on; each later one shows
  // what the last OK or Cancel left; OK waits for a file; Cancel turns every part off.
  void palettePickerHandsBackTheFileAndTheParts() {
    QTemporaryDir app;
    qv::App().sAppPath = app.path();
    qv::SettingsRef().sAppDataFolder = "Palettes";
    QVERIFY(QDir(app.path()).mkpath("Palettes"));
    for (const char* name : {"b.plf", "A.plf", "notes.txt"}) {
      QFile f(app.filePath(QString("Palettes/") + name));
      QVERIFY(f.open(QIODevice::WriteOnly));
    }
    qv::maps::MapModuleState& m = qv::maps::MapModule();
    auto switches = [&m] { return std::array<bool, 3>{m.iMapStyleFlag2, m.iMapStyleFlag3, m.iMapStyleFlag1}; };
    struct Case {
      const char* what;
      std::array<bool, 3> boxes;  // labels, ranges, colours as ticked; the switches follow
      bool cancel;
    };
    const Case cases[] = {
        {"labels only", {true, false, false}, false}, {"ranges only", {false, true, false}, false},
        {"colours only", {false, false, true}, false}, {"cancel", {true, true, true}, true},
        {"labels and colours", {true, false, true}, false}, {"none", {false, false, false}, false},
    };
    std::array<bool, 3> shown{true, true, true};  // the first opening of the run
    for (const Case& c : cases) {
      frmMAPPaletteCustomize picker(nullptr);
      QCOMPARE(m.iMapStyleFlagsSet, 1);
      for (size_t i = 0; i < 3; ++i)
        QVERIFY2(qv::test::Child<QCheckBox>(picker, "chkLabelColour" + QString::number(i))->isChecked() == shown[i],
                 c.what);
      QCOMPARE(qv::test::Child<QListWidget>(picker, "FileSourcePath")->count(), 2);
      QCOMPARE(qv::test::Child<QListWidget>(picker, "FileSourcePath")->item(0)->text(), QString("A.plf"));
      QVERIFY(!qv::test::Child<QPushButton>(picker, "cmdOK")->isEnabled());
      QTest::mouseClick(qv::test::Child<QPushButton>(picker, "cmdOK"), Qt::LeftButton);  // no file: nothing
      QVERIFY(picker.TemplateFile().isEmpty() && picker.result() != QDialog::Accepted);
      qv::test::Child<QListWidget>(picker, "FileSourcePath")->item(1)->setSelected(true);
      QVERIFY(qv::test::Child<QPushButton>(picker, "cmdOK")->isEnabled());
      for (size_t i = 0; i < 3; ++i)
        qv::test::Child<QCheckBox>(picker, "chkLabelColour" + QString::number(i))->setChecked(c.boxes[i]);
      QTest::mouseClick(
          c.cancel ? qv::test::Child<QPushButton>(picker, "CmdCancel") : qv::test::Child<QPushButton>(picker, "cmdOK"),
          Qt::LeftButton);
      const std::array<bool, 3> expect = c.cancel ? std::array<bool, 3>{false, false, false} : c.boxes;
      QVERIFY2(switches() == expect, c.what);
      QCOMPARE(picker.TemplateFile(), c.cancel ? QString() : QDir(app.filePath("Palettes")).absoluteFilePath("b.plf"));
      shown = expect;
    }
    // The map window's close clears the switches; the next opening shows them all off.
    m.iMapStyleFlag1 = m.iMapStyleFlag2 = m.iMapStyleFlag3 = true;
    m.MapWindowClosed();
    frmMAPPaletteCustomize again(nullptr);
    for (int i = 0; i < 3; ++i)
      QVERIFY(!qv::test::Child<QCheckBox>(again, "chkLabelColour" + QString::number(i))->isChecked());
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
    QVERIFY(qv::test::Child<QPushButton>(size, "UpDownUp")
                ->accessibleName()
                .contains(qv::test::Child<QLineEdit>(size, "txtSizeModify")->accessibleName()));
    QVERIFY(!qv::test::Child<QLineEdit>(size, "txtSizeModify")->accessibleName().isEmpty());
  }
};

QTEST_MAIN(LegendDialogsTest)
#include "LegendDialogsTest.moc"
