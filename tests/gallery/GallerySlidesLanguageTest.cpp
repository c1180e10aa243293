// The gallery's slides by keyboard alone and in French: an item chosen with the arrow keys goes to
// a new presentation through the picker (Space on the copy button, Return in the picker), and the
// picker, the slide pane and each slide a screen reader hears are French, with no access key
// shown twice.
#include <QAbstractButton>
#include <QListWidget>
#include <QMap>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

#include "GalleryFixture.h"
#include "SampleGallery.h"
#include "core/Language.h"
#include "core/State.h"
#include "gallery/frmGALMain.h"
#include "gallery/frmGalPPT.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "support/EnglishLeft.h"
#include "support/FindChild.h"
#include "support/StateReset.h"

using namespace qv;

namespace {

// The access keys of the buttons of `window` shown more than once.
QStringList SharedButtonKeys(QWidget* window) {
  QMap<QChar, QStringList> owners;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(window)) continue;
    const QString text = b->text();
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at >= 0 && at + 1 < text.size() && text[at + 1] != QLatin1Char('&'))
      owners[text[at + 1].toUpper()] << b->objectName();
  }
  QStringList shared;
  for (auto it = owners.cbegin(); it != owners.cend(); ++it)
    if (it.value().size() > 1) shared << QString(it.key()) + ": " + it.value().join(", ");
  return shared;
}

}  // namespace

class GallerySlidesLanguageTest : public qv::test::QtStateTest {
  Q_OBJECT

 private slots:
  void slidesByKeyboardInFrench() {
    test::GalleryFixture f;
    QString error;
    QVERIFY(f.ok && samples::WriteSampleGallery(f.gallery(), &error));
    frmGalPPT::ResetChoice();
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    responder::ScopedResponder r;
    frmGALMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The first workbook of the list, reached with the arrow keys.
    test::GalleryList(w)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < test::GalleryList(w)->topLevelItemCount() && !test::SlideButton(w, 0)->isEnabled(); ++i)
      QTest::keyClick(test::GalleryList(w), Qt::Key_Down);
    QVERIFY(test::SlideButton(w, 0)->isEnabled());
    QStringList pickerLeft, pickerKeys;
    bool exposed = false;
    r.QueueAction("frmGalPPT", [&](QWidget* d) -> QVariant {
      auto* picker = static_cast<frmGalPPT*>(d);
      picker->show();
      exposed = QTest::qWaitForWindowExposed(picker);
      test::Child<QRadioButton>(picker, "optNew")->setFocus(Qt::TabFocusReason);
      pickerLeft = test::EnglishLeftIn(picker, english);
      pickerKeys = SharedButtonKeys(picker);
      // New is chosen: Return takes it.
      QTest::keyClick(test::Child<QRadioButton>(picker, "optNew"), Qt::Key_Return);
      return QVariant();
    });
    QTest::keyClick(test::SlideButton(w, 0), Qt::Key_Space);
    QVERIFY(exposed);
    QVERIFY2(pickerLeft.isEmpty(), qPrintable(pickerLeft.join("; ")));
    QVERIFY2(pickerKeys.isEmpty(), qPrintable(pickerKeys.join("; ")));
    QVERIFY(w.SlidePaneOpen());
    QCOMPARE(test::Child<QListWidget>(w, "PicPPT")->count(), 1);
    QCOMPARE(test::Child<QListWidget>(w, "PicPPT")->item(0)->data(Qt::AccessibleTextRole).toString(),
             GetString("GALLERY SLIDE NUMBER").arg(1));
    QVERIFY(test::Child<QListWidget>(w, "PicPPT")
                ->item(0)
                ->data(Qt::AccessibleTextRole)
                .toString()
                .startsWith("Diapositive"));
    const QStringList left = test::EnglishLeftIn(&w, english, {test::GalleryPreview(w)});
    QVERIFY2(left.isEmpty(), qPrintable(left.join("; ")));
    r.Queue("frmGALMain.SavePresentation", QString());
    r.Queue("GALLERY PPT DISCARD", "Yes");
    const QString galleryTitle = w.windowTitle();
    w.close();
    // The save dialog of the slides says what it saves, in French, not the gallery's title.
    const auto shown = r.Shown();
    const auto save = std::find_if(shown.begin(), shown.end(),
                                   [](const auto& s) { return s.key == "frmGALMain.SavePresentation"; });
    QVERIFY(save != shown.end());
    QCOMPARE(save->title, QString("Enregistrer la présentation"));
    QVERIFY(save->title != galleryTitle);
  }
};

QTEST_MAIN(GallerySlidesLanguageTest)
#include "GallerySlidesLanguageTest.moc"
