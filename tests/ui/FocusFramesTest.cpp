// The keyboard focus drawn as a dotted frame: on a push button once Tab has moved the focus and on
// a page tab; as a solid ring on a status bar panel that takes the focus, a flat tool button, a
// list and a tree. Each control is grabbed without the focus and
// with it: the frame adds dots of the text's colour along its rectangle, and nothing within it;
// the ring is whole, two pixels wide, in the text's colour.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "support/StateReset.h"
#include "ui/FocusFrames.h"
#include "ui/KeyboardAccess.h"
#include "ui/KeyedListView.h"
#include "ui/KeyedTreeView.h"
#include "ui/PanelStatusBar.h"

namespace {

// What is amiss with the focus frame, the outline of `rect` (in the control's own pixels; a
// one-pixel pen outlines it from its left to its right + 1, from its top to its bottom + 1) drawn
// in `colour`: "" when the grab with the focus differs from the one without only by dots of that
// colour on the outline, at least one in four pixels along it, and not at all inside it.
QString FrameProblem(const QImage& without, const QImage& with, const QRect& rect, const QColor& colour) {
  if (without.size() != with.size()) return QStringLiteral("the grabs differ in size");
  const QRect frame(rect.topLeft(), rect.size() + QSize(1, 1));
  int dots = 0;
  for (int y = frame.top(); y <= frame.bottom(); ++y)
    for (int x = frame.left(); x <= frame.right(); ++x) {
      const bool edge = x == frame.left() || x == frame.right() || y == frame.top() || y == frame.bottom();
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      if (!edge) return QStringLiteral("changed inside the frame at %1,%2").arg(x).arg(y);
      if (QColor(with.pixel(x, y)) != colour)
        return QStringLiteral("a dot at %1,%2 is %3, not %4").arg(x).arg(y).arg(QColor(with.pixel(x, y)).name(), colour.name());
      ++dots;
    }
  const int around = 2 * (frame.width() + frame.height());
  if (dots * 4 < around) return QStringLiteral("%1 dots along an edge of %2 pixels").arg(dots).arg(around);
  return {};
}

// What is amiss with the focus ring just inside `rect` (one pixel in, two wide) in `colour`: ""
// when every pixel of that band is `colour` with the focus and the band was not so without it.
QString RingProblem(const QImage& without, const QImage& with, const QRect& rect, const QColor& colour) {
  if (without.size() != with.size()) return QStringLiteral("the grabs differ in size");
  const QRect outer = rect.adjusted(1, 1, -1, -1), inner = outer.adjusted(2, 2, -2, -2);
  int alreadyThere = 0, band = 0;
  for (int y = outer.top(); y <= outer.bottom(); ++y)
    for (int x = outer.left(); x <= outer.right(); ++x) {
      if (inner.contains(x, y)) continue;
      ++band;
      if (QColor(with.pixel(x, y)) != colour)
        return QStringLiteral("the ring at %1,%2 is %3, not %4").arg(x).arg(y).arg(QColor(with.pixel(x, y)).name(), colour.name());
      if (QColor(without.pixel(x, y)) == colour) ++alreadyThere;
    }
  if (alreadyThere * 2 > band) return QStringLiteral("the ring was there without the focus");
  return {};
}

}  // namespace

class FocusFramesTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  // Each control takes the focus by Tab from a line edit before it in a window of its own.
  void theFocusIsADottedFrameInTheTextsColour_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("push button") << "button";
    QTest::newRow("page tab") << "tab";
  }
  void theFocusIsADottedFrameInTheTextsColour() {
    QFETCH(QString, control);
    qv::ui::UseFocusFrames();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    QWidget* target = nullptr;
    std::function<QRect()> frame;
    QColor colour;
    if (control == "button") {
      auto* button = new QPushButton(QStringLiteral("Next"), &window);
      button->setDefault(true);
      target = button;
      frame = [button] { return button->rect().adjusted(4, 4, -5, -5); };
      colour = button->palette().color(QPalette::ButtonText);
    } else if (control == "tab") {
      auto* tab = new qv::ui::TabLabel(qv::ui::TabLabel::Kind::Tab, &window);
      tab->SetCaption(QStringLiteral("&Statistics"));
      tab->setFocusPolicy(Qt::StrongFocus);
      target = tab;
      frame = [tab] { return tab->rect().adjusted(0, 0, -1, -1); };
      colour = tab->palette().color(tab->foregroundRole());
    }
    if (target->parentWidget() == &window) layout->addWidget(target);
    window.resize(360, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(before));
    // Laid out as shown: the grabs differ by the focus alone.
    QCoreApplication::processEvents();
    const QImage without = target->grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    const QImage with = target->grab().toImage();
    const QString problem = FrameProblem(without, with, frame(), colour);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // Each control takes the focus by Tab from a line edit before it in a window of its own.
  void theFocusIsARingInTheTextsColour_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("status bar panel") << "panel";
    QTest::newRow("flat tool button") << "tool";
    QTest::newRow("list with a current item") << "list";
    QTest::newRow("tree") << "tree";
  }
  void theFocusIsARingInTheTextsColour() {
    QFETCH(QString, control);
    qv::ui::UseFocusFrames();
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    QWidget* target = nullptr;
    QRect ring;
    QColor colour;
    if (control == "panel") {
      auto* bar = new qv::PanelStatusBar(2, &window);
      QLabel* panel = bar->Panel(2);
      bar->SetPanelText(2, QStringLiteral("Sound on"));
      panel->setFocusPolicy(Qt::StrongFocus);
      bar->setFixedHeight(bar->sizeHint().height());
      layout->addWidget(bar);
      target = panel;
      colour = panel->palette().color(panel->foregroundRole());
    } else if (control == "tool") {
      auto* tool = new QToolButton(&window);
      tool->setText(QStringLiteral("Go"));
      tool->setAutoRaise(true);
      tool->setFocusPolicy(Qt::StrongFocus);
      tool->setFixedSize(40, 26);
      target = tool;
      colour = tool->palette().color(QPalette::ButtonText);
    } else if (control == "list") {
      auto* list = new qv::ui::KeyedListView(&window);
      list->Items().AddColumn(QStringLiteral("Name"));
      for (const char* key : {"a", "b", "c"}) list->Items().Add(QString::fromLatin1(key), QStringLiteral("Item"));
      list->setCurrentIndex(list->model()->index(1, 0));
      target = list;
      colour = list->palette().color(QPalette::Text);
    } else {
      auto* tree = new qv::ui::KeyedTreeView(&window);
      tree->Nodes().AddNode(QString(), QStringLiteral("g1"), QStringLiteral("Goal 1"));
      tree->Nodes().AddNode(QString(), QStringLiteral("g2"), QStringLiteral("Goal 2"));
      target = tree;
      colour = tree->palette().color(QPalette::Text);
    }
    if (target->parentWidget() == &window) layout->addWidget(target);
    window.resize(360, 160);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QCoreApplication::processEvents();
    const QImage without = target->grab().toImage();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    const QImage with = target->grab().toImage();
    if (auto* panel = qobject_cast<QLabel*>(target)) ring = panel->contentsRect();
    else if (auto* view = qobject_cast<QAbstractScrollArea*>(target)) ring = view->viewport()->geometry();
    else ring = target->rect();
    const QString problem = RingProblem(without, with, ring, colour);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
};

QTEST_MAIN(FocusFramesTest)
#include "FocusFramesTest.moc"
