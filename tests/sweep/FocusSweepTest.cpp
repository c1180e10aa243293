// Every window and dialog of the program, reached as a user reaches it (WindowTable.h): each Tab
// stop is drawn otherwise with the keyboard focus than without it, so a keyboard user always
// sees where the keyboard is (support/FocusDrawn.h). The check itself fails on a planted stop
// that draws no focus.
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <iterator>
#include <vector>

#include "app/Wiring.h"
#include "core/State.h"
#include "shell/StepWindows.h"
#include "support/FocusDrawn.h"
#include "support/StateReset.h"
#include "sweep/SweepStart.h"
#include "sweep/WindowTable.h"
#include "ui/FocusFrames.h"

using namespace qv;

namespace {

// Stops found without a drawn focus that are known and not mended yet, with who mends them (none
// now). Each entry is a place (as WindowTable.h names it, a prefix) and a stop (its name as the
// sweep gives it). An entry that no longer matches fails the sweep: remove it as the mend lands.
struct Expected {
  const char* owner;
  const char* place;
  const char* stop;
};
const std::vector<Expected> kExpectedUndrawn = {};

bool IsExpected(const QString& place, const QString& stop, QSet<int>* used) {
  for (int i = 0; i < int(std::size(kExpectedUndrawn)); ++i) {
    const Expected& e = kExpectedUndrawn[i];
    if (place.startsWith(QLatin1String(e.place)) && stop == QLatin1String(e.stop)) {
      used->insert(i);
      return true;
    }
  }
  return false;
}

// A button that paints itself the same whatever its state.
class FlatButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::lightGray);
    p.drawText(rect(), Qt::AlignCenter, text());
  }
};

}  // namespace

class FocusSweepTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;

 private slots:
  void initTestCase() {
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    ui::UseFocusFrames();  // as the program's start does
  }
  void init() {
    QtStateTest::init();
    BindStepWindows({});
    InstallSubsystemWindows();
  }
  void cleanup() { ResetApp(); }

  // A stop that draws no focus is named; the window's other stops are not.
  void theSweepFindsAStopDrawnWithoutFocus() {
    QDialog window;
    window.setWindowTitle("Quorvel");
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setObjectName("txtName");
    auto* ok = new QPushButton("OK", &window);
    ok->setObjectName("cmdOK");
    auto* flat = new FlatButton("Flat", &window);
    flat->setObjectName("cmdFlat");
    layout->addWidget(field);
    layout->addWidget(ok);
    layout->addWidget(flat);
    QCOMPARE(test::StopsWithoutDrawnFocus(&window), QStringList{"cmdFlat"});
  }

  void everyWindowShowsTheFocus() {
    SweepStart s;
    QVERIFY2(s.Start(), qPrintable(s.error));
    QStringList faults;
    QSet<int> used;
    Walk walk(*s.main, s.answers, [&](const QString& place, QWidget* window) {
      for (const QString& stop : test::StopsWithoutDrawnFocus(window))
        if (!IsExpected(place, stop, &used)) faults << place + ": " + stop;
    });
    for (const Place& place : Places()) place.reach(walk);
    QStringList stale;
    for (int i = 0; i < int(std::size(kExpectedUndrawn)); ++i)
      if (!used.contains(i))
        stale << QStringLiteral("%1: %2 (%3)").arg(QLatin1String(kExpectedUndrawn[i].place),
                                                  QLatin1String(kExpectedUndrawn[i].stop),
                                                  QLatin1String(kExpectedUndrawn[i].owner));
    faults.removeDuplicates();
    for (const QString& fault : faults) qInfo().noquote() << "UNDRAWN" << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " stops drawn the same with and "
                                                                           "without the focus, listed above"));
    for (const QString& place : AllPlaces()) QVERIFY2(walk.visited.contains(place), qPrintable(place));
    QVERIFY2(stale.isEmpty(), qPrintable("mended, remove from the expected stops:\n" + stale.join("\n")));
    s.Exit();
  }
};

QTEST_MAIN(FocusSweepTest)
#include "FocusSweepTest.moc"
