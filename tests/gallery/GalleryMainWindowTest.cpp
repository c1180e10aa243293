// The gallery through the real main window: Tools > Gallery lists the sample gallery, shows a
// workbook, deletes an item after the question, and exports a table and a graph to a new
// presentation and then to that presentation again; Impress shows every slide with its picture.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "GalleryFixture.h"
#include "SlideJudge.h"
#include "app/Wiring.h"
#include "core/State.h"
#include "gallery/frmGALMain.h"
#include "gallery/frmGalPPT.h"
#include "platform/responder/Responder.h"
#include "platform/sheetview/SheetView.h"
#include "platform/slides/Presentation.h"
#include "shell/frmMain.h"
#include "support/FindChild.h"
#include "support/StateReset.h"
#include "support/UnbindWizards.h"

using namespace qv;
using namespace qv::test;

namespace {

// Picks the row by its exact text and clicks its centre in the viewport, as a user would. When no
// row matches, value(0) gives null and QVERIFY2 records the failure, but it returns from this
// helper only: the caller runs on.
void Click(frmGALMain& w, const QString& text) {
  QTreeWidgetItem* item = test::GalleryList(w)->findItems(text, Qt::MatchExactly).value(0);
  QVERIFY2(item, qPrintable(text));
  QTest::mouseClick(test::GalleryList(w)->viewport(), Qt::LeftButton, {},
                    test::GalleryList(w)->visualItemRect(item).center());
}

// Keeps the order the list shows, so comparing the result checks the sorting as well as the names.
QStringList ListTexts(const frmGALMain& w) {
  QStringList texts;
  for (int i = 0; i < test::GalleryList(w)->topLevelItemCount(); ++i)
    texts << test::GalleryList(w)->topLevelItem(i)->text(0);
  return texts;
}

}  // namespace

// The steps run inside a queued action while the gallery is up and leave their results in local
// variables; the checks follow once the menu action has returned.
class GalleryMainWindowTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void galleryFromTheToolsMenu() {
    GalleryFixture f;
    QVERIFY(f.ok);
    // Must be set before the menu action opens the gallery, which lists this folder.
    PrefsRef().sGalleryCustomFolder = f.app.appDir() + "/Gallery/Presentations";
    if (!QDir(PrefsRef().sGalleryCustomFolder).exists())
      QSKIP("the build wrote no sample gallery into the application folder");
    InstallSubsystemWindows();
    // The picker's choice is static and outlives each dialog, so a path left from before is
    // cleared first.
    frmGalPPT::ResetChoice();
    frmMain main;
    main.show();
    const QString deck = f.app.path("Indicators.pptx");

    responder::ScopedResponder r;
    QStringList listed, afterDelete;
    QString shownCaption;
    // -1 is no possible slide count, so the check for 2 fails if the action never got this far.
    int slidesAfterFirst = -1;
    // QVERIFY and QCOMPARE return without a value, which a lambda returning QVariant cannot do, so
    // this one only collects results.
    r.QueueAction("frmGALMain", [&](QWidget* window) {
      auto& w = *static_cast<frmGALMain*>(window);
      w.resize(1100, 700);
      w.show();
      listed = ListTexts(w);
      // Show one, then delete the map after the question.
      Click(w, "Under-five mortality - Table");
      shownCaption = w.windowTitle();
      Click(w, "Literacy - Map");
      // The answer has to be queued before the click, because the question comes up during it.
      r.Queue("315", "Yes");
      QTest::mouseClick(test::GalleryDelete(w), Qt::LeftButton);
      afterDelete = ListTexts(w);
      // A new presentation: the table, then the graph.
      r.QueueAction("frmGalPPT", [](QWidget* d) {
        QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        return QVariant();
      });
      // One picker answer serves both copies: the second goes to the presentation already open in
      // the slide pane.
      Click(w, "Under-five mortality - Table");
      QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
      Click(w, "Under-five mortality - Graph");
      QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
      // No check rests on this picture; a failed save is ignored.
      w.grab().save(qEnvironmentVariable("QUORVEL_BIN_DIR") + "/gallery.png");
      r.Queue("frmGALMain.SavePresentation", deck);
      QTest::mouseClick(test::SlideButton(w, 1), Qt::LeftButton);
      // Counts the slides in the file just written, not those held by the window.
      slidesAfterFirst = slides::Presentation::Open(deck).value()->SlideCount();
      // The same presentation again: two slides more.
      r.Queue("frmGalPPT.Browse", deck);
      r.QueueAction("frmGalPPT", [](QWidget* d) {
        auto* p = static_cast<frmGalPPT*>(d);
        // Clicks near the left edge, on the radio button's indicator: the centre of a wide button
        // can lie past its text, where a click does nothing.
        QTest::mouseClick(test::Child<QRadioButton>(p, "optOpen"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(test::Child<QAbstractButton>(p, "cmdBrowse"), Qt::LeftButton);
        QTest::mouseClick(test::Child<QPushButton>(p, "cmdOK"), Qt::LeftButton);
        return QVariant();
      });
      Click(w, "Under-five mortality - Table");
      QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
      Click(w, "Under-five mortality - Graph");
      QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
      // No save name is queued this time, since a presentation opened from a file goes back to
      // that file.
      QTest::mouseClick(test::SlideButton(w, 1), Qt::LeftButton);
      return QVariant();
    });
    test::Entry<QAction>(main, "mnu_Gallery_Options", 0)->trigger();

    QVERIFY(r.ShownKeys().contains("frmGALMain"));
    // The leading blank marks a folder; workbooks are listed without their extension.
    QCOMPARE(listed,
             (QStringList{" 2005", "Literacy - Map", "Under-five mortality - Graph", "Under-five mortality - Table"}));
    QCOMPARE(shownCaption, QString("Gallery - Under-five mortality - Table.xlsx"));
    QCOMPARE(afterDelete, (QStringList{" 2005", "Under-five mortality - Graph", "Under-five mortality - Table"}));
    QVERIFY(!QFileInfo::exists(PrefsRef().sGalleryCustomFolder + "/Literacy - Map.xlsx"));
    QCOMPARE(slidesAfterFirst, 2);
    auto opened = slides::Presentation::Open(deck);
    QVERIFY2(opened.ok(), qPrintable(opened.error().description));
    auto p = std::move(opened).value();
    const auto all = p->Slides();
    QCOMPARE(all.size(), 4);
    // Two runs of two copies give four slides, each with exactly one picture.
    for (const auto& slide : all) QCOMPARE(slide.pictures.size(), 1);
    // Tables and graphs alternate: the graph's picture is the chart at its own proportions.
    QCOMPARE(all[0].pictures[0].imageData, all[2].pictures[0].imageData);
    QCOMPARE(all[1].pictures[0].imageData, all[3].pictures[0].imageData);
    // The order is table, graph, table, graph, so slides 0 and 2 match byte for byte, as do 1 and
    // 3, while 0 and 1 must differ.
    QVERIFY(all[0].pictures[0].imageData != all[1].pictures[0].imageData);
    QVERIFY(f.errors.isEmpty());

    // A second reader, independent of the Presentation class that wrote the file, has to find the
    // same four slides.
    const auto judged =
        slides::test::JudgeWithImpress(deck, qEnvironmentVariable("QUORVEL_BIN_DIR") + "/gallery-slide");
    QVERIFY2(judged.error.isEmpty(), qPrintable(judged.error));
    QCOMPARE(judged.pages, 4);
    for (int i = 0; i < judged.imagesPerPage.size(); ++i)
      QVERIFY2(judged.imagesPerPage[i] >= 1, qPrintable(QString::number(i)));
    qv::test::UnbindWizards();
  }
};

QTEST_MAIN(GalleryMainWindowTest)
#include "GalleryMainWindowTest.moc"
