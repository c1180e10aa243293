// The Language page's font preview as the user sees it, for every face the font list offers at the
// largest size it offers and bold italic: the face's name is drawn whole inside the strip, clear of
// its frame. Labelled "text": it holds under the project's fonts and under DejaVu alone.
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
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* pages = test::Child<QTabWidget>(d, "SSTab1");
    auto* bar = pages->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(pages->currentIndex(), 1);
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
    QStringList cut;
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
    }
    QVERIFY2(cut.isEmpty(), qPrintable("cut by the strip: " + cut.join(", ")));
  }
};

QTEST_MAIN(PreviewStripTest)
#include "PreviewStripTest.moc"
