// Captions by key and the interface font over a real window's controls.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "core/State.h"
#include "core/TextHelpers.h"
#include "support/StateReset.h"
#include "ui/Captions.h"
#include "ui/WindowTips.h"

using namespace qv;

// Checks captions, converted text, interface fonts and tooltips on real widgets that hang under a
// window which is never shown. Qt Test calls init before and cleanup after each test slot, so
// every test starts from locale 1033. The functions under test read the language, platform flag
// and font choices from the shared state behind App(), PrefsRef() and SettingsRef(), so a test has
// to set these before it calls SetCaption or setTheFont.
class CaptionsTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void init() {
    QtStateTest::init();
    App().bIsWindowsNT = IsWindowsNT();
    App().lLocaleID = 1033;
  }
  void cleanup() { ResetApp(); }
  void plainCaptionsGoOnEveryControlWithACaption();
  void nonWesternTextIsTrimmedAndRoundTrips();
  void fontsFollowTheControlKinds();
  void sourcesTreeTakesTheDefaultFontOutsideEnglish();
  void clearToolTipsEmptiesEveryPlainTip();
};

void CaptionsTest::plainCaptionsGoOnEveryControlWithACaption() {
  QWidget window;
  auto* label = new QLabel(&window);
  auto* button = new QPushButton(&window);
  auto* group = new QGroupBox(&window);
  auto* list = new QListWidget(&window);
  QAction action;
  // With true as third argument the string is the caption itself; left out, as in the "no texts
  // loaded" check below, the string is looked up as a key.
  QCOMPARE(SetCaption(" Open ", label, true), QString(" Open "));
  QCOMPARE(label->text(), QString(" Open "));
  SetCaption("Go", button, true);
  SetCaption("Frame", group, true);
  SetCaption("Act", &action, true);
  SetCaption("Title", &window, true);
  SetCaption("List", list, true);  // no caption: left alone, nothing raised
  QCOMPARE(button->text(), QString("Go"));
  QCOMPARE(group->title(), QString("Frame"));
  QCOMPARE(action.text(), QString("Act"));
  QCOMPARE(window.windowTitle(), QString("Title"));
  QCOMPARE(SetCaption("no texts loaded", label), QString());  // a key without text: empty caption
  QCOMPARE(label->text(), QString());
  QCOMPARE(GetUnicodeText(" x "), QString(" x "));  // Western: unchanged
}

void CaptionsTest::nonWesternTextIsTrimmedAndRoundTrips() {
  App().lLocaleID = 1049;
  // The NUL is appended as a QChar because one inside a plain literal would end the string there.
  const QString in = QString("  Привет") + QChar(0) + " ";
  // With no control to write to, the result can only be seen in the return value.
  const QString out = SetCaption(in, nullptr, true);
  QCOMPARE(out, QString("Привет"));
  QCOMPARE(GetUnicodeText(SetCaption("  Добрый день  ", nullptr, true)), QString("Добрый день"));
  QCOMPARE(GetUnicodeText(QString(" ab") + QChar(0) + "cd "), QString("ab"));  // cut at the first NUL
  QLabel label;
  // Under the same locale 1049 the label keeps its spaces: "  kept  " arrives whole, so trimming
  // must not reach this caption.
  SetCaption("  kept  ", &label, true);
  QCOMPARE(label.text(), QString("  kept  "));
  App().bIsWindowsNT = false;  // the plain case whatever the language
  QCOMPARE(SetCaption("  kept  ", nullptr, true), QString("  kept  "));
}

void CaptionsTest::fontsFollowTheControlKinds() {
  PrefsRef().sFontName = "Times New Roman";
  PrefsRef().iFontSize = 12;
  PrefsRef().iFontStyle = 1;  // italic
  App().sLanguageCode = SettingsRef().sEnglishColumn = "English [en]";
  QWidget window;
  // Children inherit this font, so Arial 8 in the checks below means that a control was left as it
  // was.
  window.setFont(QFont("Arial", 8));
  auto* label = new QLabel("text", &window);
  auto* plainButton = new QPushButton("OK", &window);
  auto* threeD = new QPushButton("3D", &window);
  threeD->setProperty(kThreeDButtonProperty, true);
  auto* splitter = new QSplitter(&window);
  auto* toolbar = new QWidget(&window);
  toolbar->setObjectName("Toolbar1");
  auto* picture = new QLabel(&window);
  picture->setObjectName("picBanner");
  auto* group = new QGroupBox("Frame", &window);
  auto* inner = new QLabel("inner", group);
  // Qt passes a frame's font down to its children, so this button would turn Times New Roman 12
  // bold along with the frame unless its own font is held.
  auto* innerButton = new QPushButton("in", group);
  auto* tree = new QTreeWidget(&window);
  auto* node = new QTreeWidgetItem(tree, QStringList{"node"});
  auto* menuBar = new QMenuBar(&window);
  menuBar->setFont(QFont("Arial", 8));

  setTheFont(&window);

  // A failing QCOMPARE returns from the lambda only: the later checks still run, and the reported
  // line is the one in here, not that of the call.
  const auto check = [](QWidget* w, const QString& family, int size, bool bold, bool italic) {
    const QFont f = w->font();
    QCOMPARE(f.family(), family);
    QCOMPARE(f.pointSize(), size);
    QCOMPARE(f.bold(), bold);
    QCOMPARE(f.italic(), italic);
  };
  check(label, "Times New Roman", 12, false, true);
  check(threeD, "Times New Roman", 12, false, true);
  check(inner, "Times New Roman", 12, false, true);
  check(group, "Times New Roman", 12, true, true);  // frames always bold
  check(plainButton, "Arial", 8, false, false);
  check(innerButton, "Arial", 8, false, false);  // not even through its bold frame
  check(splitter, "Arial", 8, false, false);
  check(toolbar, "Arial", 8, false, false);
  check(picture, "Arial", 8, false, false);
  check(menuBar, "Arial", 8, false, false);
  // An item's font is its own data and is not inherited from the tree, so setTheFont has to set it
  // on the nodes.
  QCOMPARE(node->font(0).family(), QString("Times New Roman"));
  QVERIFY(node->font(0).italic());
  QCOMPARE(window.font().family(), QString("Arial"));  // the window itself is no control
}

void CaptionsTest::sourcesTreeTakesTheDefaultFontOutsideEnglish() {
  PrefsRef().sFontName = "Times New Roman";
  PrefsRef().iFontSize = 12;
  // Styles combine as bits: 1 is italic, 2 bold, and 3 gives both.
  PrefsRef().iFontStyle = 2;  // bold
  SettingsRef().sDefaultFont = "Courier New";
  SettingsRef().iDefaultFontSize = 9;
  SettingsRef().sEnglishColumn = "English [en]";
  App().sLanguageCode = "French [fr]";
  QWidget window;
  auto* tree = new QTreeWidget(&window);
  tree->setObjectName("TV_Sources");
  auto* first = new QTreeWidgetItem(tree, QStringList{"all"});
  // Nested under the first node, so the font must also reach deeper levels.
  auto* second = new QTreeWidgetItem(first, QStringList{"source"});
  setTheFont(&window);
  QCOMPARE(tree->font().family(), QString("Courier New"));
  QCOMPARE(tree->font().pointSize(), 9);
  QCOMPARE(second->font(0).family(), QString("Courier New"));
  // Face and size come from the default font settings, but bold still comes from the preference.
  QVERIFY(second->font(0).bold());
  QCOMPARE(first->font(0).family(), QString("Times New Roman"));  // the first node keeps the interface face
  QCOMPARE(first->font(0).pointSize(), 12);

  // A second pass over the same window must replace the Courier New left by the first.
  App().sLanguageCode = "English [en]";
  setTheFont(&window);
  QCOMPARE(second->font(0).family(), QString("Times New Roman"));
}

void CaptionsTest::clearToolTipsEmptiesEveryPlainTip() {
  QWidget window;
  auto* a = new QPushButton(&window);
  auto* b = new QLabel(&window);
  a->setToolTip("tip a");
  b->setToolTip("tip b");
  // A child without a tip must not disturb the clearing.
  new QWidget(&window);
  ClearToolTips(&window);
  QVERIFY(a->toolTip().isEmpty());
  QVERIFY(b->toolTip().isEmpty());
  // A null window must be accepted; returning at all is the check.
  ClearToolTips(nullptr);
}

// Creates the application object that widgets need, then runs the slots.
QTEST_MAIN(CaptionsTest)
#include "CaptionsTest.moc"
