// clsToolTip: registration rules, limits, and what the tip window shows on a real form.
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <algorithm>

#include "components/tooltip/clsToolTip.h"

using qv::clsToolTip;

namespace {

// Shows `form` and gives it tips in the font and width the program's forms use.
bool ShowWithTips(QWidget& form, clsToolTip& t) {
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return false;
  t.Create(&form);
  t.Font("Arial", 9, false, false);
  t.MaxTipWidth(240);
  return true;
}

}  // namespace

class ToolTipTest : public QObject {
  Q_OBJECT
 private slots:
  void membersDoNothingBeforeCreate();
  void createTwiceKeepsOneWindowAndToolsRegisterOnce();
  void maxTipWidth_data();
  void maxTipWidth();
  void marginsAndDelays();
  void fontLimitsAndCharset();
  void wrappedTipsKeepTheirLastLine_data();
  void wrappedTipsKeepTheirLastLine();
  void tipsNearTheEdgeStayOnTheScreen_data();
  void tipsNearTheEdgeStayOnTheScreen();
  void tipShowsWrappedInItsFontAndGoesAway();
  void tipsStayNextToTheirControl_data();
  void tipsStayNextToTheirControl();
  void destroyingTheObjectOrTheFormRemovesTheTips();
};

void ToolTipTest::membersDoNothingBeforeCreate() {
  clsToolTip t;
  QWidget form;
  auto* b = new QPushButton("x", &form);
  QVERIFY(!t.AddTool(b, "tip"));
  QCOMPARE(t.ToolCount(), 0);
  QCOMPARE(t.hWnd(), 0);
  QCOMPARE(t.MaxTipWidth(), 0);
  t.MaxTipWidth(240);
  QVERIFY(t.ToolText(b).isEmpty());
  QVERIFY(t.TipWindow() == nullptr);
  QVERIFY(t.Create(&form));
  QCOMPARE(t.MaxTipWidth(), -1);  // the earlier put went nowhere
}

void ToolTipTest::createTwiceKeepsOneWindowAndToolsRegisterOnce() {
  QWidget form;
  auto* a = new QPushButton("a", &form);
  auto* b = new QPushButton("b", &form);
  auto* never = new QPushButton("c", &form);
  clsToolTip t;
  QVERIFY(t.Create(&form));
  const qint32 h = t.hWnd();
  QWidget* window = t.TipWindow();
  QVERIFY(h != 0);
  QVERIFY(t.Create(&form));
  QCOMPARE(t.hWnd(), h);
  QCOMPARE(t.ToolTipHandle(), h);
  QCOMPARE(t.TipWindow(), window);

  QVERIFY(t.AddTool(a, "Open the database"));
  QVERIFY(!t.AddTool(a, "again"));
  QCOMPARE(t.ToolCount(), 1);
  QCOMPARE(t.ToolText(a), QString("Open the database"));
  QVERIFY(t.AddTool(b));  // registered without text
  QCOMPARE(t.ToolCount(), 2);
  QVERIFY(t.ToolText(b).isEmpty());
  QVERIFY(!t.ShowTip(b));
  QVERIFY(t.ToolText(never).isEmpty());
  QVERIFY(t.AddTool(nullptr));  // a control that cannot be read is registered once, as 0
  QVERIFY(!t.AddTool(nullptr));
  // A null control fails each call that names one, with the number and procedure the
  // caller's handler reports; nothing is thrown into the caller.
  qv::Error e;
  QVERIFY(!t.RemoveTool(nullptr, &e));
  QCOMPARE(e.code, 91L);
  QCOMPARE(e.procedure, QString("RemoveTool"));
  e.Clear();
  QVERIFY(t.ToolText(nullptr, &e).isEmpty());
  QCOMPARE(e.code, 91L);
  QCOMPARE(e.procedure, QString("ToolText"));
  e.Clear();
  QVERIFY(!t.ToolText(nullptr, "lost", &e));
  QCOMPARE(e.code, 91L);
  QCOMPARE(t.ToolCount(), 3);

  t.ToolText(b, "now with text");
  QCOMPARE(t.ToolText(b), QString("now with text"));
  t.ToolText(never, "ignored");
  QCOMPARE(t.ToolCount(), 3);
  QVERIFY(t.RemoveTool(a));
  QVERIFY(!t.RemoveTool(a));
  QCOMPARE(t.ToolCount(), 2);
}

void ToolTipTest::maxTipWidth_data() {
  QTest::addColumn<int>("put");
  QTest::addColumn<int>("read");
  QTest::newRow("zero means no limit") << 0 << -1;
  QTest::newRow("negative means no limit") << -7 << -1;
  QTest::newRow("the program's width") << 240 << 240;
  QTest::newRow("low 16 bits, signed") << 70000 << 4464;
}

void ToolTipTest::maxTipWidth() {
  QFETCH(int, put);
  QFETCH(int, read);
  QWidget form;
  clsToolTip t;
  t.Create(&form);
  t.MaxTipWidth(put);
  QCOMPARE(t.MaxTipWidth(), read);
}

void ToolTipTest::marginsAndDelays() {
  QWidget form;
  clsToolTip t;
  t.Create(&form);
  t.Margin(qv::ttMarginTop, 4);
  t.Margin(4, 9);  // names no side
  QCOMPARE(t.Margin(qv::ttMarginTop), 4);
  QCOMPARE(t.Margin(4), 0);
  for (int side : {0, 2, 3}) QCOMPARE(t.Margin(side), 0);

  t.DelayTime(qv::ttDelayShow, 20000);
  QCOMPARE(t.DelayTime(qv::ttDelayShow), 20000);
  QCOMPARE(t.DelayTime(qv::ttDelayShow | 4), 20000);  // taken And 3
  t.DelayTime(qv::ttDelayDefault, 1000);
  QCOMPARE(t.DelayTime(qv::ttDelayInitial), 1000);
  QCOMPARE(t.DelayTime(qv::ttDelayShow), 10000);
  QCOMPARE(t.DelayTime(qv::ttDelayReshow), 200);
  t.DelayTime(qv::ttDelayDefault, -1);
  QCOMPARE(t.DelayTime(qv::ttDelayInitial), 500);

  t.BackColor(0x00336699);
  QCOMPARE(t.BackColor(), qv::OLE_COLOR(0x00336699));
  t.ForeColor(0x000000FF);
  QCOMPARE(t.ForeColor(), qv::OLE_COLOR(0x000000FF));
}

void ToolTipTest::fontLimitsAndCharset() {
  QWidget form;
  clsToolTip t;
  t.Create(&form);
  QVERIFY(!t.Font("Arial", 10, true, false).isValid());
  QCOMPARE(t.FontCharset(), short(0));
  QCOMPARE(t.CurrentFont().family(), QString("Arial"));
  QVERIFY(t.CurrentFont().bold());
  QCOMPARE(t.TipWindow()->font().pointSize(), 10);
  t.Font("Arial", 9, false, false, 204);
  QCOMPARE(t.FontCharset(), short(204));
  // Face names of any length are taken (fonts with long names are common).
  const QString longName = "Noto Sans Mono CJK SC Condensed Semi Bold Display";
  QVERIFY(longName.toLocal8Bit().size() > 31);
  QVERIFY(!t.Font(longName, 9, false, false).isValid());
  QCOMPARE(t.CurrentFont().family(), longName);
  QCOMPARE(t.TipWindow()->font().family(), longName);
}

// Every wrapped tip has room for all its lines: the label is as high as its own layout needs at
// the width it is given, whatever the text and font.
void ToolTipTest::wrappedTipsKeepTheirLastLine_data() {
  QTest::addColumn<QString>("font");
  QTest::addColumn<int>("size");
  QTest::addColumn<QString>("text");
  QTest::newRow("refresh") << "Arial" << 9
                           << "Refresh the data view with the current selection of indicators, time periods and areas";
  QTest::newRow("home") << "Arial" << 8 << "Go back to the start page of the program: Home";
  QTest::newRow("french") << "Times New Roman" << 10
                          << "Ouvrir une autre base de données d'indicateurs depuis le dossier des données: Base de";
  QTest::newRow("one long word") << "Arial" << 9 << QString("Indicator").repeated(6) + " end";
  QTest::newRow("short") << "Arial" << 9 << "Go";
}

void ToolTipTest::wrappedTipsKeepTheirLastLine() {
  QFETCH(QString, font);
  QFETCH(int, size);
  QFETCH(QString, text);
  QWidget form;
  form.resize(300, 200);
  auto* b = new QPushButton("Go", &form);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  clsToolTip t;
  t.Create(&form);
  t.Font(font, short(size), false, false);
  t.MaxTipWidth(240);
  QVERIFY(t.AddTool(b, text));
  QVERIFY(t.ShowTip(b));
  auto* tip = qobject_cast<QLabel*>(t.TipWindow());
  QVERIFY(tip && tip->isVisible());
  QCOMPARE(tip->text(), text);
  QVERIFY2(tip->heightForWidth(tip->width()) <= tip->height(),
           qPrintable(QString("needs %1, has %2").arg(tip->heightForWidth(tip->width())).arg(tip->height())));
  if (QByteArray(QTest::currentDataTag()) != "one long word")  // a word is never broken
    QVERIFY(tip->width() <= 240 + 2 * (2 + tip->frameWidth()));
}

// A tip near a screen edge is moved inside the screen, never cut by it.
void ToolTipTest::tipsNearTheEdgeStayOnTheScreen_data() {
  QTest::addColumn<int>("corner");  // 0 bottom right, 1 bottom left, 2 top right
  QTest::newRow("bottom right") << 0;
  QTest::newRow("bottom left") << 1;
  QTest::newRow("top right") << 2;
}

void ToolTipTest::tipsNearTheEdgeStayOnTheScreen() {
  QFETCH(int, corner);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget form;
  form.setWindowFlags(Qt::FramelessWindowHint);
  form.resize(60, 30);
  auto* b = new QPushButton("Go", &form);
  b->setGeometry(0, 0, 60, 30);
  const QPoint at = corner == 0   ? screen.bottomRight() - QPoint(59, 29)
                    : corner == 1 ? QPoint(screen.left(), screen.bottom() - 29)
                                  : QPoint(screen.right() - 59, screen.top());
  form.move(at);
  clsToolTip t;
  QVERIFY(ShowWithTips(form, t));
  t.AddTool(b, QString("Moves the selected indicators to the list of chosen ones. ").repeated(2));
  QVERIFY(t.ShowTip(b));
  const QRect tip = t.TipWindow()->frameGeometry();
  QVERIFY2(screen.contains(tip),
           qPrintable(QString("tip at %1,%2 %3x%4").arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height())));
  // Moved aside, it still does not cover the pointer's control from below.
  if (corner != 2)
    QVERIFY2(tip.bottom() < b->mapToGlobal(b->rect().center()).y(),
             qPrintable(QString("tip %1..%2, geometry %3..%4, pointer %5")
                            .arg(tip.top())
                            .arg(tip.bottom())
                            .arg(t.TipWindow()->geometry().top())
                            .arg(t.TipWindow()->geometry().bottom())
                            .arg(b->mapToGlobal(b->rect().center()).y())));
}

void ToolTipTest::tipShowsWrappedInItsFontAndGoesAway() {
  QWidget form;
  form.resize(300, 200);
  auto* b = new QPushButton("Go", &form);
  b->setToolTip("plain");
  clsToolTip t;
  QVERIFY(ShowWithTips(form, t));
  t.DelayTime(qv::ttDelayShow, 20000);
  const QString text = QString("Moves the selected indicators to the list of chosen ones. ").repeated(4);
  QVERIFY(t.AddTool(b, text));

  QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), b->mapToGlobal(QPoint(5, 5)));
  QVERIFY(QApplication::sendEvent(b, &help));  // taken by the tool, not the plain tip
  auto* tip = qobject_cast<QLabel*>(t.TipWindow());
  QVERIFY(tip && tip->isVisible());
  QCOMPARE(tip->text(), text);
  QCOMPARE(tip->font().family(), QString("Arial"));
  QVERIFY(tip->wordWrap());
  QVERIFY(tip->width() <= 240 + 2 * (2 + tip->frameWidth()));
  QVERIFY(tip->height() > 2 * QFontMetrics(tip->font()).height());  // broken into lines

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(b, &leave);
  QVERIFY(!tip->isVisible());

  t.DelayTime(qv::ttDelayShow, 30);
  QVERIFY(t.ShowTip(b));
  QVERIFY(tip->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(!tip->isVisible(), 2000);  // the show delay is over

  t.DelayTime(qv::ttDelayInitial, 10);
  t.DelayTime(qv::ttDelayShow, 20000);
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(b, &enter);
  QTRY_VERIFY_WITH_TIMEOUT(tip->isVisible(), 2000);  // after resting on the control
}

// Tips asked for with the pointer resting low on a button, in three layouts: a column of
// buttons beside a list, as dialogs lay out their commands (the tip leaves the other buttons, a
// disabled one too, and the list in view, beside its own button); a row of step buttons between
// a bar of controls above and a list below, and a block of buttons (wherever the tip goes it
// covers one). In each the tip stays on the screen and next to the pointer or its control (a few
// controls' height at most) rather than wandering off past them.
void ToolTipTest::tipsStayNextToTheirControl_data() {
  QTest::addColumn<QString>("layout");
  QTest::addColumn<int>("button");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("coversNone");  // the layout leaves room for a tip that covers no other control
  const QString layer = "Adds a layer of a shapefile to the map, above the others";
  const QString step = "Goes to this step of the selection, keeping what was chosen";
  QTest::newRow("column first") << QString("column") << 0 << layer << true;
  QTest::newRow("column middle") << QString("column") << 1 << layer << true;
  QTest::newRow("column last") << QString("column") << 2 << layer << true;
  for (const char* layout : {"row", "block"})
    for (int button : {0, 2, 3}) QTest::addRow("%s %d", layout, button) << QString(layout) << button << step << false;
}

void ToolTipTest::tipsStayNextToTheirControl() {
  QFETCH(QString, layout);
  QFETCH(int, button);
  QFETCH(QString, text);
  QFETCH(bool, coversNone);
  QWidget form;
  form.setWindowFlags(Qt::FramelessWindowHint);
  QList<QPushButton*> buttons;
  if (layout == "column") {
    form.setGeometry(100, 100, 320, 200);
    (new QListWidget(&form))->setGeometry(8, 8, 200, 184);
    for (int i = 0; i < 3; ++i) {
      buttons << new QPushButton(QString("Button %1").arg(i), &form);
      buttons.last()->setGeometry(216, 8 + 28 * i, 96, 24);
    }
    auto* off = new QPushButton("Off", &form);
    off->setGeometry(216, 92, 96, 24);
    off->setEnabled(false);
  } else if (layout == "row") {
    form.setGeometry(100, 100, 560, 400);
    for (int i = 0; i < 4; ++i) {
      auto* bar = new QPushButton(QString("Bar %1").arg(i), &form);
      bar->setGeometry(8 + 136 * i, 8, 132, 28);
    }
    for (int i = 0; i < 4; ++i) {
      buttons << new QPushButton(QString("Step %1").arg(i), &form);
      buttons.last()->setGeometry(8 + 136 * i, 40, 132, 40);
    }
    (new QListWidget(&form))->setGeometry(8, 84, 544, 308);
  } else {
    form.setGeometry(100, 100, 560, 400);
    for (int row = 0; row < 12; ++row)
      for (int column = 0; column < 5; ++column) {
        buttons << new QPushButton(QString("Font %1.%2").arg(row).arg(column), &form);
        buttons.last()->setGeometry(8 + 108 * column, 8 + 32 * row, 104, 28);
      }
    button = 5 * (3 + 3 * button / 2) + 2;  // in the middle of the block
  }
  clsToolTip t;
  QVERIFY(ShowWithTips(form, t));
  for (QPushButton* b : buttons) t.AddTool(b, text);
  QPushButton* b = buttons[button];
  const QPoint low(b->width() / 2, b->height() - 2);
  QHelpEvent help(QEvent::ToolTip, low, b->mapToGlobal(low));
  QVERIFY(QApplication::sendEvent(b, &help));
  QVERIFY(t.TipWindow()->isVisible());
  const QRect tip = t.TipWindow()->frameGeometry();
  QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(tip));
  const QRect own(b->mapToGlobal(QPoint(0, 0)), b->size());
  const QRect pointer(b->mapToGlobal(low), QSize(1, 1));
  const auto apart = [&](const QRect& a) {
    return std::max({a.left() - tip.right(), tip.left() - a.right(), a.top() - tip.bottom(), tip.top() - a.bottom(), 0});
  };
  QVERIFY2(std::min(apart(own), apart(pointer)) <= 48,
           qPrintable(QString("the tip at %1,%2 %3x%4 stands %5 pixels from its button at %6,%7")
                          .arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height())
                          .arg(apart(own)).arg(own.x()).arg(own.y())));
  if (!coversNone) return;
  QVERIFY(!tip.contains(b->mapToGlobal(low)));
  for (QWidget* o : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (o != b && !o->isWindow())  // the form's controls, not the tip's own window
      QVERIFY2(!tip.intersects(QRect(o->mapToGlobal(QPoint(0, 0)), o->size())),
               qPrintable(QString("the tip at %1,%2 %3x%4 covers %5")
                              .arg(tip.x()).arg(tip.y()).arg(tip.width()).arg(tip.height())
                              .arg(o->inherits("QPushButton") ? static_cast<QPushButton*>(o)->text() : QString("the list"))));
}

void ToolTipTest::destroyingTheObjectOrTheFormRemovesTheTips() {
  QWidget form;
  auto* b = new QPushButton("Go", &form);
  QPointer<QWidget> window;
  {
    clsToolTip t;
    t.Create(&form);
    t.AddTool(b, "tip");
    window = t.TipWindow();
    QVERIFY(window);
  }
  // Hidden at once, deleted when control is back in the event loop: the form may be showing its
  // children when a layout renews its tips.
  QVERIFY(window && !window->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!window);
  QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
  QApplication::sendEvent(b, &help);  // no filter left behind

  auto* form2 = new QWidget;
  auto* c = new QPushButton("c", form2);
  clsToolTip t;
  t.Create(form2);
  t.AddTool(c, "tip");
  delete form2;
  QVERIFY(!t.TipWindow());
  QCOMPARE(t.ToolCount(), 0);
  QCOMPARE(t.hWnd(), 0);
}

QTEST_MAIN(ToolTipTest)
#include "ToolTipTest.moc"
