// Every window and dialog of the program, reached as a user reaches it (WindowTable.h): each Tab
// stop is drawn otherwise with the keyboard focus than without it, so a keyboard user always
// sees where the keyboard is (support/FocusDrawn.h). The check itself fails on a planted stop
// that draws no focus.
#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "support/FocusDrawn.h"
#include "support/StateReset.h"
#include "sweep/KnownFaults.h"
#include "sweep/SweepStart.h"
#include "sweep/WindowTable.h"
#include "ui/FocusFrames.h"

using namespace qv;

namespace {

// Stops found without a drawn focus that are known and not mended yet, with who mends them (none
// now): a place (as WindowTable.h names it, a prefix) and a stop (its whole name as the sweep
// gives it), as KnownFaults.h reads them. An entry that no longer matches fails the sweep:
// remove it as the mend lands.
const std::vector<KnownFault> kExpectedUndrawn = {};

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

 private slots:
  void initTestCase() { ui::UseFocusFrames(); }  // as the program's start does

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
    KnownFaults known(kExpectedUndrawn, true);
    Walk walk(*s.main, s.answers, [&](const QString& place, QWidget* window) {
      for (const QString& stop : test::StopsWithoutDrawnFocus(window))
        if (!known.Known(place, stop)) faults << place + ": " + stop;
    });
    const QStringList unreached = Unreached(walk);
    const QStringList stale = known.Stale(false);
    faults.removeDuplicates();
    for (const QString& fault : faults) qInfo().noquote() << "UNDRAWN" << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + " stops drawn the same with and "
                                                                           "without the focus, listed above"));
    QVERIFY2(unreached.isEmpty(), qPrintable("not reached: " + unreached.join(", ")));
    QVERIFY2(stale.isEmpty(), qPrintable("mended, remove from the expected stops:\n" + stale.join("\n")));
    s.Exit();
  }
};

QTEST_MAIN(FocusSweepTest)
#include "FocusSweepTest.moc"
