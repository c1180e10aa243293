// The Language page's font preview as the user sees it, for every face the font list offers at the
// largest size it offers and bold italic, and for every size it offers: the face's name is drawn
// whole inside the strip, clear of its frame, and the strip shows one frame. Labelled "text": it
// holds under the project's fonts and under DejaVu alone.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "core/State.h"
#include "preferences/PreferencesWindows.h"
#include "preferences/frmProperties.h"
#include "selection/SelectionFixture.h"
#include "support/FindChild.h"
#include "support/StateReset.h"

using namespace qv;

namespace {

// Clicks a box's field, takes all it holds and types `text` in its place.
void TypeInto(QComboBox* box, const QString& text) {
  QLineEdit* field = box->lineEdit();
  QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, text);
}

// The dark pixels of each row of `image` between columns `from` and `to`.
QList<int> DarkPerRow(const QImage& image, int from, int to) {
  QList<int> dark;
  for (int y = 0; y < image.height(); ++y) {
    int n = 0;
    for (int x = from; x <= to; ++x) n += qGray(image.pixel(x, y)) < 128;
    dark << n;
  }
  return dark;
}

// The frames `image` shows: its rows dark from its first column to its last. One frame has two,
// its top and its bottom; a line meeting both its sides makes a second.
int FrameRows(const QImage& image) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    int x = 0;
    while (x < image.width() && qGray(image.pixel(x, y)) < 128) ++x;
    rows += x == image.width();
  }
  return rows;
}

}  // namespace

class PreviewStripTest : public qv::test::QtStateTest {
  Q_OBJECT
  std::unique_ptr<test::SelectionFixture> f_;

 private slots:
  void init() {
    QtStateTest::init();
    f_ = std::make_unique<test::SelectionFixture>();
    QVERIFY2(f_->ok, qPrintable(f_->lastError));
    QVERIFY(QDir().mkpath(App().sCachePath));
    PrefsRef().sFontName = "Arial";
    PrefsRef().iFontSize = 9;
    PreferencesWindows windows = PreferencesWindowsRef();
    windows.makeHost = {};
    BindPreferencesWindows(windows);
  }
  void cleanup() { f_.reset(); }

  void eachFaceIsDrawnWholeInTheStrip() {
    frmProperties d;
    OpenLanguagePage(d);
    if (QTest::currentTestFailed()) return;
    auto* fonts = test::Child<QComboBox>(d, "cmbSystemFonts");
    auto* style = test::Child<QComboBox>(d, "cmbFontStyle");
    auto* size = test::Child<QComboBox>(d, "cmbFontSize");
    auto* strip = test::Child<QFrame>(d, "picPreview");
    // Bold italic, the last style, by the keyboard; the largest size the list offers.
    style->setFocus();
    QTest::keyClick(style, Qt::Key_End);
    QCOMPARE(style->currentIndex(), style->count() - 1);
    TypeInto(size, size->itemText(size->count() - 1));
    QStringList faces;
    for (int i = 0; i < fonts->count(); ++i) faces << fonts->itemText(i);
    QVERIFY(!faces.isEmpty());
    QStringList cut, framed;
    for (const QString& face : faces) {
      TypeInto(fonts, face);
      // The layout gives the strip its size before the window is next drawn.
      QApplication::processEvents();
      QApplication::processEvents();
      const QImage drawn = strip->grab().toImage();
      const int f = strip->frameWidth();
      const int right = drawn.width() - f - 1, bottom = drawn.height() - f - 1;
      // The base line runs the strip's width; what else is dark is the name. Cut by the frame,
      // the name touches the first or last row or an end column inside it.
      const QList<int> dark = DarkPerRow(drawn, f, right);
      const auto isLine = [&](int y) { return dark[y] >= right - f - 1; };
      int inked = 0;
      bool touches = false;
      for (int y = f; y <= bottom; ++y) {
        if (isLine(y)) continue;
        inked += dark[y] > 0;
        touches = touches || ((y == f || y == bottom) && dark[y] > 0) || qGray(drawn.pixel(f, y)) < 128 ||
                  qGray(drawn.pixel(right, y)) < 128;
      }
      if (inked == 0 || touches) cut << QStringLiteral("%1 (%2 rows drawn)").arg(face).arg(inked);
      if (const int rows = FrameRows(drawn); rows != 2) framed << QStringLiteral("%1 (%2 rows)").arg(face).arg(rows);
    }
    QVERIFY2(cut.isEmpty(), qPrintable("cut by the strip: " + cut.join(", ")));
    QVERIFY2(framed.isEmpty(), qPrintable("more than one frame: " + framed.join(", ")));
  }

  // The size list, walked by the keyboard from its first size to its last in the face in force: at
  // every size the strip shows one frame (its base line under the name does not make a second).
  void everySizeShowsOneFrame() {
    frmProperties d;
    OpenLanguagePage(d);
    if (QTest::currentTestFailed()) return;
    auto* size = test::Child<QComboBox>(d, "cmbFontSize");
    auto* strip = test::Child<QFrame>(d, "picPreview");
    size->setFocus();
    for (int i = 0; i < size->count() && size->currentIndex() != 0; ++i) QTest::keyClick(size, Qt::Key_Up);
    QStringList framed;
    for (int i = 0; i < size->count(); ++i) {
      if (i > 0) QTest::keyClick(size, Qt::Key_Down);
      QCOMPARE(size->currentIndex(), i);
      QApplication::processEvents();
      QApplication::processEvents();
      if (const int rows = FrameRows(strip->grab().toImage()); rows != 2)
        framed << QStringLiteral("%1 pt (%2 rows)").arg(size->currentText()).arg(rows);
    }
    QVERIFY2(framed.isEmpty(), qPrintable("more than one frame: " + framed.join(", ")));
  }

 private:
  // Shows the dialog and opens its Language page by a click on its tab.
  static void OpenLanguagePage(frmProperties& d) {
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* pages = test::Child<QTabWidget>(d, "SSTab1");
    auto* bar = pages->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(pages->currentIndex(), 1);
  }
};

QTEST_MAIN(PreviewStripTest)
#include "PreviewStripTest.moc"
