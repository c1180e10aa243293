// Every window and dialog of the program, reached as a user reaches it (WindowTable.h), in English
// and in French: each control taking input is reached by Tab or a shortcut and has a name a
// screen reader can say, each window has a title and is told as a window, and the French one
// shows no English text that has a French text (support/Sweep.h). The sweep itself fails on a
// planted fault of each kind.
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "core/State.h"
#include "support/AppFixture.h"
#include "support/EnglishLeft.h"
#include "support/MainWindowControls.h"
#include "support/StateReset.h"
#include "support/Sweep.h"
#include "sweep/KnownFaults.h"
#include "sweep/SweepStart.h"
#include "sweep/WindowTable.h"
#include "ui/PanelStatusBar.h"

using namespace qv;

namespace {

// ======================================================================================
// EXPECTED FAILURES. Faults the sweep finds that are known and not mended yet, with who mends
// them (none now): a place (as WindowTable.h names it, a prefix) and a fault (a prefix), as
// KnownFaults.h reads them. An entry that no longer matches any fault fails the sweep: remove
// it as the mend lands.
// ======================================================================================
const std::vector<KnownFault> kExpectedFailures = {};

}  // namespace

class WindowSweepTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:

  // One planted fault of each kind in a small window, and the sweep names each; the same
  // window mended passes.
  void theSweepFindsEachPlantedFault() {
    test::AppFixture app;
    QVERIFY(app.ok());
    const test::EnglishTable english(app.languageDir() + "/QV_French [fr].mdb");
    QVERIFY(english.ok());
    QDialog window;
    window.setWindowTitle("Quorvel");
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setObjectName("txtName");
    auto* label = new QLabel("&Nom", &window);
    label->setBuddy(field);
    auto* ok = new QPushButton("OK", &window);
    ok->setObjectName("cmdOK");
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(ok);
    QCOMPARE(test::SweepFaults(&window, &english), QStringList());

    // A label that does something when pressed, a button with a picture and no name, an
    // English caption, a window without a title, and (below) a field its label does not name.
    struct PressLabel : QLabel {
      using QLabel::QLabel;
      void mousePressEvent(QMouseEvent*) override { setText("pressed"); }
    };
    auto* mouseOnly = new PressLabel("Options", &window);
    mouseOnly->setObjectName("lblOptions");
    auto* nameless = new QPushButton(&window);
    nameless->setObjectName("cmdPicture");
    nameless->setIcon(QIcon::fromTheme("document-open"));
    auto* english1 = new QPushButton("&Cancel", &window);
    english1->setObjectName("cmdCancel");
    layout->addWidget(mouseOnly);
    layout->addWidget(nameless);
    layout->addWidget(english1);
    // A field in a frame whose label beside it is not linked to it: named by the frame's title.
    auto* frame = new QGroupBox("Quorvel", &window);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel("Sujet", frame));
    auto* subject = new QLineEdit(frame);
    subject->setObjectName("txtSubject");
    row->addWidget(subject);
    layout->addWidget(frame);
    for (QWidget* planted : std::initializer_list<QWidget*>{mouseOnly, nameless, english1, frame}) planted->show();
    window.setWindowTitle(QString());
    QCOMPARE(test::SweepFaults(&window, &english),
             (QStringList{"QDialog has no title", "cmdPicture has no name",
                          "txtSubject is not named by its label \"Sujet\"", "cmdCancel text: &Cancel is English",
                          "lblOptions reacts to the mouse only"}));
    // A title that shows a value of the shipped settings (a template's file name) where its own
    // text belongs; the product's name is rightly shown in every language.
    const QStringList settings = ShippedSettingsTexts(app.appDir() + "/QV.ini");
    QVERIFY(settings.contains("Map.xls"));
    QCOMPARE(SettingsInTitle("Map.xls - Étape 1 sur 5 - Thème de la carte", settings),
             QStringList{"title \"Map.xls - Étape 1 sur 5 - Thème de la carte\" shows the setting \"Map.xls\""});
    QCOMPARE(SettingsInTitle("Assistant Carte - Étape 1 sur 5 - Thème de la carte", settings), QStringList());
    QCOMPARE(SettingsInTitle("Quorvel", settings), QStringList());
  }

  // The status bar's sound switch, which Tab reaches, switches with Space and Return as with
  // the mouse, and a screen reader hears its state in the interface language.
  void theSoundSwitchTakesTheKeyboard_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("English") << "English [en]" << "Sound on: press to mute" << "Sound muted: press to turn on";
    QTest::newRow("French") << "French [fr]" << "Son activé\u00a0: appuyez pour couper le son"
                            << "Son coupé\u00a0: appuyez pour le rétablir";
  }
  void theSoundSwitchTakesTheKeyboard() {
    QFETCH(QString, language);
    QFETCH(QString, on);
    QFETCH(QString, off);
    SweepStart s;
    QVERIFY2(s.Start(language), qPrintable(s.error));
    QWidget* sound = test::StatusBar(*s.main)->Panel(4);
    QVERIFY(sound->focusPolicy() & Qt::TabFocus);
    const bool muted = PrefsRef().bMute;
    QCOMPARE(sound->accessibleName(), muted ? off : on);
    QTest::keyClick(sound, Qt::Key_Space);
    QCOMPARE(PrefsRef().bMute, !muted);
    QCOMPARE(sound->accessibleName(), muted ? on : off);
    QTest::keyClick(sound, Qt::Key_Return);
    QCOMPARE(PrefsRef().bMute, muted);
    QCOMPARE(sound->accessibleName(), muted ? off : on);
    s.Exit();
  }

  void everyWindowInEnglishAndFrench_data() { SweepLanguages(); }
  void everyWindowInEnglishAndFrench() {
    QFETCH(QString, language);
    SweepStart s;
    QVERIFY2(s.Start(language), qPrintable(s.error));
    QStringList faults;
    KnownFaults known(kExpectedFailures, false);
    Walk walk(*s.main, s.answers, [&](const QString& place, QWidget* window) {
      QStringList found = test::SweepFaults(window, s.english.get());
      found += SettingsInTitle(window->windowTitle(), s.settings);
      for (const QString& fault : found)
        if (!known.Known(place, fault)) faults << place + ": " + fault;
    });
    const QStringList unreached = Unreached(walk);
    qInfo().noquote() << "reached:" << walk.visited.join(", ");
    const QStringList stale = known.Stale(s.english != nullptr);
    faults.removeDuplicates();
    for (const QString& fault : faults) qInfo().noquote() << "FAULT" << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " faults, listed above"));
    QVERIFY2(unreached.isEmpty(), qPrintable("not reached: " + unreached.join(", ")));
    QVERIFY2(stale.isEmpty(), qPrintable("mended, remove from the expected failures:\n" + stale.join("\n")));
    s.Exit();
  }
};

QTEST_MAIN(WindowSweepTest)
#include "WindowSweepTest.moc"
