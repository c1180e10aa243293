// The gallery window on a gallery of our own: the list, showing an item, deleting with the
// question (and never outside the gallery folder), the folder moves, the slide pane with its
// picker, and what each kind of item becomes on a slide.
#include <QAbstractButton>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>
#include <QWidget>

#include <tuple>

#include "GalleryFixture.h"
#include "SampleGallery.h"
#include "SheetTestSupport.h"
#include "SlideJudge.h"
#include "core/ErrorReport.h"
#include "core/ExcelHelpers.h"
#include "core/MessageKinds.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "ui/PopupOwners.h"
#include "gallery/SlideExport.h"
#include "gallery/frmGALMain.h"
#include "gallery/frmGalPPT.h"
#include "platform/responder/Responder.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheet/Xlsx.h"
#include "platform/sheetview/SheetRender.h"
#include "platform/sheetview/SheetView.h"
#include "platform/slides/Presentation.h"
#include "support/EnglishLeft.h"
#include "support/FailureLog.h"
#include "support/FindChild.h"
#include "support/FocusDrawn.h"
#include "support/Sweep.h"
#include "support/KeyboardWalk.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

QStringList ListTexts(const frmGALMain& w) {
  QStringList texts;
  for (int i = 0; i < test::GalleryList(w)->topLevelItemCount(); ++i)
    texts << test::GalleryList(w)->topLevelItem(i)->text(0);
  return texts;
}

QTreeWidgetItem* Item(const frmGALMain& w, const QString& text) {
  return test::GalleryList(w)->findItems(text, Qt::MatchExactly).value(0);
}

void Click(frmGALMain& w, const QString& text) {
  QTreeWidgetItem* item = Item(w, text);
  QVERIFY2(item, qPrintable(text));
  // The part of the row the list shows (a long name's row runs past it).
  const QRect r = test::GalleryList(w)->visualItemRect(item).intersected(test::GalleryList(w)->viewport()->rect());
  QTest::mouseClick(test::GalleryList(w)->viewport(), Qt::LeftButton, {}, r.center());
}

void DoubleClick(frmGALMain& w, const QString& text) {
  QTreeWidgetItem* item = Item(w, text);
  QVERIFY2(item, qPrintable(text));
  // The part of the row the list shows (a long name's row runs past it).
  const QRect r = test::GalleryList(w)->visualItemRect(item).intersected(test::GalleryList(w)->viewport()->rect());
  QTest::mouseClick(test::GalleryList(w)->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(test::GalleryList(w)->viewport(), Qt::LeftButton, {}, r.center());
}

// The boxes shown by their keys: a failure box, asked by its message and the reason after it,
// by its message's key.
QStringList ShownKeys(const responder::ScopedResponder& r) {
  QStringList keys = r.ShownKeys();
  for (QString& key : keys)
    for (const char* failure : {"GALLERY ITEM DAMAGED", "GALLERY DELETE FAILED", "GALLERY PPT OPEN FAILED",
                                "GALLERY PPT SAVE FAILED", "GALLERY SLIDE NOT ADDED"})
      if (key.startsWith(GetString(failure) + "\n\n")) key = failure;
  return keys;
}

// Answers the presentation picker: an existing file, the one the browse answer names.
QVariant OpenExisting(QWidget* widget) {
  auto* d = static_cast<frmGalPPT*>(widget);
  test::Child<QRadioButton>(d, "optOpen")->click();
  test::Child<QAbstractButton>(d, "cmdBrowse")->click();
  test::Child<QPushButton>(d, "cmdOK")->click();
  return QVariant();
}

struct WindowFixture : GalleryFixture {
  WindowFixture() {
    QString error;
    ok = ok && samples::WriteSampleGallery(gallery(), &error);
    ok = ok && Write(gallery() + "/notes.txt", "n");
    frmGalPPT::ResetChoice();
  }
};

}  // namespace

class GalleryWindowTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // Folders first (with a leading blank), then the workbooks without their extension; other
  // files are not listed; both item buttons start disabled.
  // In French the window's title is French, before and after a presentation is shown, and no
  // English text that has a French one shows.
  void frenchTitleAndTexts() {
    WindowFixture f;
    QVERIFY(f.ok);
    App().sLanguageCode = "French [fr]";
    ReadTranslateFile();
    const test::EnglishTable english(GetLanguageFilePath("QUOR", "French [fr]"));
    QVERIFY(english.ok());
    frmGALMain w;
    w.show();
    QVERIFY(w.windowTitle().startsWith("Galerie"));
    QVERIFY2(test::EnglishLeftIn(&w, english).isEmpty(), qPrintable(test::EnglishLeftIn(&w, english).join("; ")));
    Click(w, "Under-five mortality - Table");
    QCOMPARE(w.windowTitle(), QString("Galerie - Under-five mortality - Table.xlsx"));
    // The workbook shown keeps its own sheet names, whatever language made it.
    const QStringList left = test::EnglishLeftIn(&w, english, {test::GalleryPreview(w)});
    QVERIFY2(left.isEmpty(), qPrintable(left.join("; ")));
  }

  void listsTheGalleryFolder() {
    WindowFixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Write(f.gallery() + "/Old - Table.Xls", "legacy"));
    frmGALMain w;
    w.show();
    QCOMPARE(ListTexts(w), (QStringList{" 2005", "Literacy - Map", "Old - Table", "Under-five mortality - Graph",
                                        "Under-five mortality - Table"}));
    QCOMPARE(w.windowTitle(), QString("Gallery"));
    QCOMPARE(test::Child<QLineEdit>(w, "txtPresFolder")->text(), f.gallery());
    QVERIFY(!test::GalleryDelete(w)->isEnabled());
    QVERIFY(!test::SlideButton(w, 0)->isEnabled());
    QCOMPARE(PopupOwnerStateRef().sCurrentPresentation, QString("GALL"));
    QCOMPARE(test::Child<QLabel>(w, "SSPanelPresentations")->text(), GetString("Present"));
    QVERIFY(!test::GalleryDelete(w)->accessibleName().isEmpty());
  }

  // A click shows the workbook, sets the caption and enables the buttons; a folder click
  // disables Delete; a listed file that is not there shows nothing but still enables them.
  void showsTheChosenWorkbook() {
    WindowFixture f;
    QVERIFY(f.ok);
    frmGALMain w;
    w.show();
    Click(w, "Under-five mortality - Table");
    QCOMPARE(w.windowTitle(), QString("Gallery - Under-five mortality - Table.xlsx"));
    QCOMPARE(w.ShownPresentation(), QString("Under-five mortality - Table.xlsx"));
    QVERIFY(test::GalleryPreview(w)->GetWorkbook());
    QCOMPARE(test::GalleryPreview(w)->Current()->DisplayText(1, 1),
             QString("Under-five mortality rate, per 1000 live births"));
    QVERIFY(!test::GalleryPreview(w)->Editable());
    QVERIFY(test::GalleryDelete(w)->isEnabled());
    QVERIFY(test::SlideButton(w, 0)->isEnabled());
    QCOMPARE(Excel().oExcelApp->Count(), 1);
    // Another item replaces the one shown.
    Click(w, "Literacy - Map");
    QCOMPARE(Excel().oExcelApp->Count(), 1);
    QCOMPARE(test::GalleryPreview(w)->Current()->Pictures().size(), 1);
    Click(w, " 2005");
    QVERIFY(!test::GalleryDelete(w)->isEnabled());
    QCOMPARE(w.ShownPresentation(), QString("Literacy - Map.xlsx"));
    // Closing writes nothing back: the file is as it was.
    const QByteArray before = f.Read(f.gallery() + "/Literacy - Map.xlsx");
    w.close();
    QVERIFY(!Excel().oExcelApp);
    QCOMPARE(f.Read(f.gallery() + "/Literacy - Map.xlsx"), before);
  }

  // The list pane's own layout: a pane of 3000 by 5000 twips gives the caption bar 2940 wide and
  // the list 2970 by 4550, below the caption.
  void theListPaneLaysOutItsCaptionAndList() {
    WindowFixture f;
    QVERIFY(f.ok);
    frmGALMain w;
    w.show();
    test::Child<QWidget>(w, "picPresentationList")->resize(TwipsToPx(3000), TwipsToPx(5000));
    QCOMPARE(test::Child<QLabel>(w, "SSPanelPresentations")->geometry(),
             QRect(TwipsToPx(10), 0, TwipsToPx(2940), TwipsToPx(345)));
    QCOMPARE(test::GalleryList(w)->geometry(), QRect(0, TwipsToPx(360), TwipsToPx(2970), TwipsToPx(4550)));
  }

  // Maximised, the workbook pane offers its print command (as the spreadsheet showed its
  // toolbars); restored, it hides it again. The command prints through the print dialog.
  void maximisedTheWorkbookPaneOffersPrinting() {
    WindowFixture f;
    QVERIFY(f.ok);
    frmGALMain w;
    w.show();
    Click(w, "Under-five mortality - Table");
    const QString tip = GetString("PRINT BUTTON").remove('&');
    auto printCommand = [&]() -> QToolButton* {
      for (QToolButton* b : test::GalleryPreview(w)->findChildren<QToolButton*>())
        if (b->accessibleName() == tip) return b;
      return nullptr;
    };
    QVERIFY(!printCommand() || !printCommand()->isVisibleTo(&w));
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QVERIFY(printCommand());
    QVERIFY(printCommand()->isVisibleTo(&w));
    responder::ScopedResponder r;
    r.Queue("PreviewPrint", int(QDialog::Rejected));
    QTest::mouseClick(printCommand(), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"PreviewPrint"});
    w.showNormal();
    QTRY_VERIFY(!w.isMaximized());
    QVERIFY(!printCommand()->isVisibleTo(&w));
  }

  // The preview follows the current item however the keyboard moves it: the arrows, Home and
  // End show each workbook as a click does (what the pane draws changes with it), a folder shows
  // nothing new, Shift+arrows keep the selection being made, and Return opens a folder.
  void thePreviewFollowsTheKeys() {
    WindowFixture f;
    QVERIFY(f.ok);
    frmGALMain w;
    QVERIFY(test::Activate(&w));
    QVERIFY(test::TabTo(test::GalleryList(w)));
    const auto drawn = [&] { return test::GalleryPreview(w)->grab().toImage(); };
    test::Press(Qt::Key_Home);
    QCOMPARE(test::GalleryList(w)->currentItem()->text(0), QString(" 2005"));
    QVERIFY(w.ShownPresentation().isEmpty());
    QVERIFY(!test::GalleryDelete(w)->isEnabled());
    const QImage empty = drawn();
    test::Press(Qt::Key_Down);
    QCOMPARE(w.ShownPresentation(), QString("Literacy - Map.xlsx"));
    QCOMPARE(w.windowTitle(), QString("Gallery - Literacy - Map.xlsx"));
    QVERIFY(test::GalleryPreview(w)->GetWorkbook());
    QCOMPARE(test::GalleryPreview(w)->Current()->Pictures().size(), 1);
    QVERIFY(test::GalleryDelete(w)->isEnabled() && test::SlideButton(w, 0)->isEnabled());
    const QImage map = drawn();
    QVERIFY(map != empty);
    test::Press(Qt::Key_End);
    QCOMPARE(w.ShownPresentation(), QString("Under-five mortality - Table.xlsx"));
    QCOMPARE(test::GalleryPreview(w)->Current()->DisplayText(1, 1),
             QString("Under-five mortality rate, per 1000 live births"));
    const QImage table = drawn();
    QVERIFY(table != map);
    QCOMPARE(Excel().oExcelApp->Count(), 1);
    // Shift+Up shows the item above and keeps both selected, for Delete.
    test::Press(Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(w.ShownPresentation(), QString("Under-five mortality - Graph.xlsx"));
    QVERIFY(drawn() != table);
    QCOMPARE(test::GalleryList(w)->selectedItems().size(), 2);
    QCOMPARE(Excel().oExcelApp->Count(), 1);
    // A folder made current leaves the item shown; Return opens the folder.
    test::Press(Qt::Key_Home);
    QCOMPARE(w.ShownPresentation(), QString("Under-five mortality - Graph.xlsx"));
    QVERIFY(!test::GalleryDelete(w)->isEnabled());
    test::Press(Qt::Key_Return);
    QCOMPARE(w.ShownFolder(), f.gallery() + "/2005");
    QCOMPARE(ListTexts(w), QStringList{"Archive - Table"});
    QVERIFY(w.ShownPresentation().isEmpty());
    test::Press(Qt::Key_Home);
    QCOMPARE(w.ShownPresentation(), QString("Archive - Table.xlsx"));
  }

  // A keyboard user sees where the keyboard is at every Tab stop of the window: each is drawn
  // otherwise with the focus than without it, with an item shown and the slide pane open, in the
  // window as it opens and maximised (the workbook pane's commands shown).
  void everyTabStopShowsTheFocus_data() {
    QTest::addColumn<bool>("maximised");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
  }
  void everyTabStopShowsTheFocus() {
    QFETCH(bool, maximised);
    WindowFixture f;
    QVERIFY(f.ok);
    // Answers the window's boxes for as long as it lives, whatever the outcome.
    responder::ScopedResponder r;
    frmGALMain w;
    w.resize(1000, 700);
    QVERIFY(test::Activate(&w));
    // Inside a sub-folder, so that Up is on too.
    DoubleClick(w, " 2005");
    QCOMPARE(w.ShownFolder(), f.gallery() + "/2005");
    Click(w, "Archive - Table");
    r.QueueAction("frmGalPPT", [](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QVERIFY(w.SlidePaneOpen());
    if (maximised) {
      w.showMaximized();
      QTRY_VERIFY(w.isMaximized());
    }
    QVERIFY(test::Activate(&w));
    test::GalleryList(w)->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> stops = test::TabStops(&w);
    for (QWidget* control : std::initializer_list<QWidget*>{
             test::Child<QLineEdit>(w, "txtPresFolder"), test::Child<QAbstractButton>(w, "cmdBrowse"),
             test::Child<QToolButton>(w, "cmdBrowseUp"), test::GalleryDelete(w), test::SlideButton(w, 0),
             test::SlideButton(w, 1), test::GalleryList(w), test::Child<QListWidget>(w, "PicPPT")})
      QVERIFY2(stops.contains(control), qPrintable(control->objectName() + " is not reached by Tab"));
    const QStringList undrawn = test::StopsWithoutDrawnFocus(&w);
    QVERIFY2(undrawn.isEmpty(), qPrintable("drawn the same with and without the focus: " + undrawn.join(", ")));
    r.Queue("frmGALMain.SavePresentation", QString());
    r.Queue("GALLERY PPT DISCARD", "Yes");
    w.close();
  }

  // Delete asks "315"; No keeps everything, Yes deletes the chosen workbooks' files and keeps
  // folder items; the first item is then selected and the caption reads "Gallery - ".
  void deletesAfterTheQuestion_data() {
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("asked");
    const QStringList all{" 2005", "Literacy - Map", "Under-five mortality - Graph", "Under-five mortality - Table"};
    QTest::newRow("No") << QStringList{"Literacy - Map"} << "No" << all << QStringList{"315"};
    QTest::newRow("Yes, one") << QStringList{"Literacy - Map"} << "Yes"
                              << QStringList{" 2005", "Under-five mortality - Graph", "Under-five mortality - Table"}
                              << QStringList{"315"};
    QTest::newRow("Yes, a folder and two workbooks")
        << QStringList{" 2005", "Literacy - Map", "Under-five mortality - Graph"} << "Yes"
        << QStringList{" 2005", "Under-five mortality - Table"} << QStringList{"315"};
    QTest::newRow("nothing chosen asks nothing") << QStringList() << "" << all << QStringList();
  }
  void deletesAfterTheQuestion() {
    QFETCH(QStringList, chosen);
    QFETCH(QString, answer);
    QFETCH(QStringList, left);
    QFETCH(QStringList, asked);
    WindowFixture f;
    QVERIFY(f.ok);
    frmGALMain w;
    w.show();
    Click(w, "Under-five mortality - Table");
    test::GalleryList(w)->clearSelection();
    for (const QString& text : chosen) Item(w, text)->setSelected(true);
    responder::ScopedResponder r;
    if (!answer.isEmpty()) r.Queue("315", answer);
    test::GalleryList(w)->setFocus();
    QTest::keyClick(test::GalleryList(w), Qt::Key_Delete);
    QCOMPARE(r.ShownKeys(), asked);
    QCOMPARE(ListTexts(w), left);
    QStringList files;
    for (const QString& t : left)
      if (!t.startsWith(' ')) files << t + ".xlsx";
    files << "notes.txt";
    files.sort();
    QCOMPARE(f.Files(), files);
    QVERIFY(QDir(f.gallery() + "/2005").exists());
    if (answer != "No") {
      QCOMPARE(w.windowTitle(), QString("Gallery - "));
      QVERIFY(!test::GalleryDelete(w)->isEnabled());
      QVERIFY(!test::SlideButton(w, 0)->isEnabled());
    }
  }

  // An item whose file leads out of the gallery folder is never deleted there; an empty gallery
  // left by a deletion reads "Gallery".
  void deleteNeverLeavesTheGalleryFolder() {
    GalleryFixture f;
    QVERIFY(f.ok);
    const QString outside = f.app.path("Precious - Table.xlsx");
    QVERIFY(f.Write(outside, "keep me"));
    QVERIFY(QFile::link(outside, f.gallery() + "/Precious - Table.xlsx"));
    QVERIFY(f.Write(f.gallery() + "/Plain - Table.xlsx", "x"));
    frmGALMain w;
    w.show();
    QCOMPARE(ListTexts(w), (QStringList{"Plain - Table", "Precious - Table"}));
    test::GalleryList(w)->selectAll();
    responder::ScopedResponder r;
    r.Queue("315", "Yes");
    QTest::mouseClick(test::GalleryDelete(w), Qt::LeftButton);  // disabled: the key does it
    QTest::keyClick(test::GalleryList(w), Qt::Key_Delete);
    QCOMPARE(f.Read(outside), QByteArray("keep me"));
    QVERIFY(QFileInfo(f.gallery() + "/Precious - Table.xlsx").isSymLink());
    QVERIFY(!QFileInfo::exists(f.gallery() + "/Plain - Table.xlsx"));
    QCOMPARE(ListTexts(w), QStringList{"Precious - Table"});
    QVERIFY(QFile::remove(f.gallery() + "/Precious - Table.xlsx"));
    w.GetPresentationsFromGallery();
    QTest::keyClick(test::GalleryList(w), Qt::Key_Delete);
    QCOMPARE(w.windowTitle(), QString("Gallery"));
  }

  // Into a folder by double click (closing the item shown), up one level but never above the
  // gallery folder, which stays the gallery folder throughout; browse (cancelled and chosen).
  void movesThroughFolders() {
    WindowFixture f;
    QVERIFY(f.ok);
    const QString root = f.gallery();
    QVERIFY(f.Write(QFileInfo(root).absolutePath() + "/Outside - Table.xlsx", "outside"));
    frmGALMain w;
    w.show();
    QVERIFY(!test::Child<QToolButton>(w, "cmdBrowseUp")->isEnabled());
    Click(w, "Under-five mortality - Table");
    QCOMPARE(Excel().oExcelApp->Count(), 1);
    DoubleClick(w, " 2005");
    QCOMPARE(PrefsRef().sGalleryCustomFolder, root);
    QCOMPARE(w.ShownFolder(), root + "/2005");
    QCOMPARE(test::Child<QLineEdit>(w, "txtPresFolder")->text(), root + "/2005");
    QCOMPARE(ListTexts(w), QStringList{"Archive - Table"});
    QCOMPARE(Excel().oExcelApp->Count(), 0);
    QVERIFY(!test::GalleryPreview(w)->GetWorkbook());
    QVERIFY(test::GalleryPreview(w)->isVisible());  // empty, in its place beside the list
    QVERIFY(w.ShownPresentation().isEmpty());
    QVERIFY(!test::GalleryDelete(w)->isEnabled());
    QVERIFY(!test::SlideButton(w, 0)->isEnabled());
    QVERIFY(test::Child<QToolButton>(w, "cmdBrowseUp")->isEnabled());
    Click(w, "Archive - Table");
    QVERIFY(test::GalleryDelete(w)->isEnabled());
    QTest::mouseClick(test::Child<QToolButton>(w, "cmdBrowseUp"), Qt::LeftButton);
    QCOMPARE(w.ShownFolder(), root);
    QVERIFY(!test::GalleryDelete(w)->isEnabled());
    QVERIFY(!test::SlideButton(w, 0)->isEnabled());
    QCOMPARE(Excel().oExcelApp->Count(), 0);
    QCOMPARE(ListTexts(w).size(), 4);
    // The gallery folder is as far up as it goes: its parent is never listed, so never deleted from.
    QVERIFY(!test::Child<QToolButton>(w, "cmdBrowseUp")->isEnabled());
    w.cmdBrowseUp_Click();
    QCOMPARE(w.ShownFolder(), root);
    QCOMPARE(test::Child<QLineEdit>(w, "txtPresFolder")->text(), root);
    QVERIFY(!ListTexts(w).contains("Outside - Table"));
    responder::ScopedResponder r;
    r.Queue("BrowseForFolder", QVariant());
    r.Queue("BrowseForFolder", root + "/2005");
    QTest::mouseClick(test::Child<QAbstractButton>(w, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(PrefsRef().sGalleryCustomFolder, root);
    QTest::mouseClick(test::Child<QAbstractButton>(w, "cmdBrowse"), Qt::LeftButton);
    QCOMPARE(ListTexts(w), QStringList{"Archive - Table"});
    QCOMPARE(test::GalleryList(w)->columnCount(), 1);
    // A folder chosen with "..." is the gallery folder from then on.
    QCOMPARE(PrefsRef().sGalleryCustomFolder, root + "/2005");
    QVERIFY(!test::Child<QToolButton>(w, "cmdBrowseUp")->isEnabled());
  }

  // The item's sheet tabs have their room in the workbook pane at the window's default size,
  // for the first item shown and for one shown after the pane was emptied.
  void sheetTabsShow() {
    WindowFixture f;
    QVERIFY(f.ok);
    frmGALMain w;
    w.show();
    auto* tabs = test::GalleryPreview(w)->findChild<QTabBar*>();
    QVERIFY(tabs);
    for (const QString& item : {QString("Under-five mortality - Table"), QString("Archive - Table")}) {
      if (item == "Archive - Table") DoubleClick(w, " 2005");
      Click(w, item);
      QTest::qWait(50);
      QCOMPARE(tabs->count(), 1);
      QVERIFY2(tabs->isVisible() && tabs->height() >= tabs->sizeHint().height(), qPrintable(item));
      QVERIFY(tabs->rect().contains(tabs->tabRect(0)));
    }
  }

  // Failures the user is told of: a damaged item (not an empty pane), an item that could not be
  // deleted (it stays listed), and an item with nothing to copy onto a slide.
  void failuresAreSaid() {
    GalleryFixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Write(f.gallery() + "/Broken - Table.xlsx", "not a workbook"));
    QVERIFY(f.Write(f.gallery() + "/Gone - Table.xlsx", "x"));
    QVERIFY(f.Write(f.gallery() + "/Other - Table.xlsx", "x"));
    sheet::Workbook empty;
    (void)empty.AddSheet();
    QVERIFY(empty.SaveAs(f.gallery() + "/Empty - Table.xlsx").ok());
    frmGALMain w;
    w.resize(1000, 700);
    w.show();
    responder::ScopedResponder r;
    r.Queue("GALLERY ITEM DAMAGED", "OK");
    Click(w, "Broken - Table");
    QCOMPARE(ShownKeys(r), QStringList{"GALLERY ITEM DAMAGED"});
    QVERIFY(!test::GalleryPreview(w)->GetWorkbook());

    // A file replaced by a folder while listed cannot be deleted as an item: it stays, and says so.
    QVERIFY(QFile::remove(f.gallery() + "/Gone - Table.xlsx"));
    QVERIFY(QDir(f.gallery()).mkdir("Gone - Table.xlsx"));
    test::GalleryList(w)->clearSelection();
    Item(w, "Gone - Table")->setSelected(true);
    Item(w, "Other - Table")->setSelected(true);
    r.Clear();
    r.Queue("315", "Yes");
    r.Queue("GALLERY DELETE FAILED", "OK");
    QTest::keyClick(test::GalleryList(w), Qt::Key_Delete);
    QCOMPARE(ShownKeys(r), (QStringList{"315", "GALLERY DELETE FAILED"}));
    QVERIFY(ListTexts(w).contains("Gone - Table"));
    QVERIFY(!ListTexts(w).contains("Other - Table"));
    QVERIFY(!QFileInfo::exists(f.gallery() + "/Other - Table.xlsx"));

    // An empty sheet adds no slide, and says so.
    Click(w, "Empty - Table");
    QVERIFY(test::GalleryPreview(w)->GetWorkbook());
    r.Clear();
    r.QueueAction("frmGalPPT", [](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    r.Queue("GALLERY EMPTY PICTURE", "OK");
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmGalPPT", "GALLERY EMPTY PICTURE"}));
    QCOMPARE(w.CurrentPresentation()->SlideCount(), 0);
  }

  // A gallery folder that is gone gives way to the gallery's own Presentations folder, which is
  // listed; where that is gone too (a plain file stands for the gallery's folder), the list is
  // empty and a box says so, in the interface language, with a warning icon and the folder named.
  void aMissingGalleryFolder_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("fallBackThere");
    QTest::newRow("falls back") << "English [en]" << true;
    QTest::newRow("nothing to list, English") << "English [en]" << false;
    QTest::newRow("nothing to list, French") << "French [fr]" << false;
  }
  void aMissingGalleryFolder() {
    QFETCH(QString, language);
    QFETCH(bool, fallBackThere);
    GalleryFixture f;
    QVERIFY(f.ok);
    App().sLanguageCode = language;
    ReadTranslateFile();
    SettingsRef().sGalleryFolder = "Gallery";
    const QString fallBack = f.app.appDir() + "/Gallery/Presentations";
    QDir(f.app.appDir() + "/Gallery").removeRecursively();
    if (fallBackThere) {
      QVERIFY(QDir().mkpath(fallBack));
      QVERIFY(f.Write(fallBack + "/Kept - Table.xlsx", "x"));
    } else {
      QVERIFY(f.Write(f.app.appDir() + "/Gallery", "a file, not a folder"));
    }
    const QString missing = f.gallery();
    QVERIFY(QDir(missing).removeRecursively());
    responder::ScopedResponder r;
    r.Queue("*", "OK");
    frmGALMain w;
    w.show();
    if (fallBackThere) {
      QCOMPARE(r.ShownKeys(), QStringList());
      QCOMPARE(ListTexts(w), QStringList{"Kept - Table"});
      QCOMPARE(test::Child<QLineEdit>(w, "txtPresFolder")->text(), fallBack);
      QCOMPARE(PrefsRef().sGalleryCustomFolder, fallBack);
      return;
    }
    const QString told = GetString("GALLERY FOLDER MISSING");
    QVERIFY2(told.contains("%1") && !told.startsWith("GALLERY"), qPrintable(told));
    QCOMPARE(r.Shown().size(), 1);
    const responder::Request box = r.Shown()[0];
    QCOMPARE(box.kind, QString("message"));
    QCOMPARE(box.text, told.arg(missing));
    QCOMPARE(box.details.value("icon").toInt(), int(msg::kExclamation));
    QVERIFY(box.details.value("iconShown").toBool());
    QCOMPARE(ListTexts(w), QStringList());
    QCOMPARE(test::Child<QLineEdit>(w, "txtPresFolder")->text(), missing);
  }

  // Each failure of the window takes the one failure route, as the running program has it
  // (every report reaches its box): one box, shown on the screen with its message and the
  // reason the user can act on, and the error recorded with that message under the procedure
  // that met it, and logged.
  void aFailureIsShownOnceRecordedAndLogged_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged item") << "damaged" << "GALLERY ITEM DAMAGED" << "ShowXLS" << "Broken - Table.xlsx";
    QTest::newRow("item kept on delete") << "delete" << "GALLERY DELETE FAILED" << "DeleteGalleryItem"
                                         << "Gone - Table.xlsx";
    QTest::newRow("presentation not opened") << "open" << "GALLERY PPT OPEN FAILED" << "ShowPPT"
                                             << "not a presentation";
    QTest::newRow("slide not added") << "slide" << "GALLERY SLIDE NOT ADDED" << "InsertSlide_PasteClipboard"
                                     << "no slide layout";
  }
  void aFailureIsShownOnceRecordedAndLogged() {
    QFETCH(QString, failure);
    QFETCH(QString, key);
    QFETCH(QString, procedure);
    QFETCH(QString, reason);
    WindowFixture f;
    QVERIFY(f.ok);
    QVERIFY(f.Write(f.gallery() + "/Broken - Table.xlsx", "not a workbook"));
    QVERIFY(f.Write(f.gallery() + "/Gone - Table.xlsx", "x"));
    // A presentation without a slide layout takes no new slide.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto deck = slides::Presentation::New();
    QVERIFY(deck->AppendPictureSlide(red).ok());
    QList<QPair<QString, QByteArray>> parts;
    for (const auto& part : sheet::test::ZipParts(deck->ToData().value()))
      if (!part.first.startsWith("ppt/slideLayouts/")) parts << part;
    const QString noLayout = f.app.path("NoLayout.pptx");
    QVERIFY(f.Write(noLayout, sheet::test::MakeZip(parts)));
    const QString notAPresentation = f.app.path("Notes.pptx");
    QVERIFY(f.Write(notAPresentation, "not a presentation"));

    // Answers the window's boxes for as long as it lives, whatever the outcome.
    responder::ScopedResponder r;
    frmGALMain w;
    w.resize(1000, 700);
    w.show();
    // Reports reach their boxes, as once the program has started.
    const test::FailureLog failures;
    if (failure == "open" || failure == "slide") Click(w, "Under-five mortality - Table");
    ClearLastError();
    QStringList onScreen;
    r.Queue("315", "Yes");
    r.Queue("frmGalPPT.Browse", failure == "open" ? notAPresentation : noLayout);
    r.QueueAction("frmGalPPT", OpenExisting);
    r.QueueAction("*", [&onScreen](QWidget* box) -> QVariant {
      // What the user sees: the box up on the screen, and the texts it draws.
      if (box && box->isVisible())
        for (const QLabel* label : box->findChildren<QLabel*>())
          if (label->isVisible() && !label->text().isEmpty()) onScreen << label->text();
      if (box) box->close();
      return QVariant();
    });
    if (failure == "damaged") Click(w, "Broken - Table");
    if (failure == "delete") {
      // Its file replaced by a folder while listed: the item cannot go, and stays listed.
      QVERIFY(QFile::remove(f.gallery() + "/Gone - Table.xlsx"));
      QVERIFY(QDir(f.gallery()).mkdir("Gone - Table.xlsx"));
      test::GalleryList(w)->clearSelection();
      Item(w, "Gone - Table")->setSelected(true);
      Item(w, "Under-five mortality - Table")->setSelected(true);
      QTest::keyClick(test::GalleryList(w), Qt::Key_Delete);
      QVERIFY(ListTexts(w).contains("Gone - Table"));
      QVERIFY(!ListTexts(w).contains("Under-five mortality - Table"));
    }
    if (failure == "open" || failure == "slide") QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QStringList boxes = r.ShownKeys();
    for (const char* asked : {"315", "frmGalPPT", "frmGalPPT.Browse"}) boxes.removeAll(asked);
    // One box, asked by its text: the message, then the reason.
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(GetString(key) + "\n\n"), qPrintable(boxes[0]));
    QVERIFY2(onScreen.join('\n').contains(GetString(key)), qPrintable(onScreen.join(" | ")));
    QVERIFY2(onScreen.join('\n').contains(reason), qPrintable(onScreen.join(" | ")));
    const QString fault = failures.RecordedOnce(procedure, key);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    if (failure == "slide") QCOMPARE(w.CurrentPresentation()->SlideCount(), 1);
  }

  // A presentation named with ".xls" inside its name is listed without it, yet it is its own
  // file that is shown, copied as its kind and deleted.
  void anItemNamedWithAnExtensionInsideOpensAndGoes() {
    WindowFixture f;
    QVERIFY(f.ok);
    const QString file = f.gallery() + "/Sales.xls figures - Table.xlsx";
    QVERIFY(QFile::copy(f.gallery() + "/Under-five mortality - Table.xlsx", file));
    frmGALMain w;
    w.resize(1000, 700);
    w.show();
    QVERIFY(ListTexts(w).contains("Sales figures - Table"));
    responder::ScopedResponder r;
    Click(w, "Sales figures - Table");
    QCOMPARE(r.ShownKeys(), QStringList{});
    QVERIFY(test::GalleryPreview(w)->GetWorkbook());
    QCOMPARE(test::GalleryPreview(w)->Current()->DisplayText(1, 1),
             QString("Under-five mortality rate, per 1000 live births"));
    QCOMPARE(w.GetPresentationType(w.ShownPresentation()), QString("T"));
    r.Queue("315", "Yes");
    QTest::mouseClick(test::GalleryDelete(w), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"315"});
    QVERIFY(!QFile::exists(file));
    QVERIFY(!ListTexts(w).contains("Sales figures - Table"));
  }

  // An item whose file went away while it was listed: clicking it says so and empties the
  // workbook pane, so neither the pane nor a copy to slides passes another item off as it.
  void anItemWhoseFileWentAwayShowsNothingElse() {
    WindowFixture f;
    QVERIFY(f.ok);
    frmGALMain w;
    w.resize(1000, 700);
    w.show();
    Click(w, "Under-five mortality - Table");
    QVERIFY(test::GalleryPreview(w)->GetWorkbook());
    QVERIFY(QFile::remove(f.gallery() + "/Under-five mortality - Graph.xlsx"));
    responder::ScopedResponder r;
    r.Queue("GALLERY ITEM MISSING", "OK");
    Click(w, "Under-five mortality - Graph");
    QCOMPARE(r.ShownKeys(), QStringList{"GALLERY ITEM MISSING"});
    QVERIFY(!test::GalleryPreview(w)->GetWorkbook());
    QCOMPARE(Excel().oExcelApp->Count(), 0);
    // Nothing is shown, so nothing goes onto a slide.
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"GALLERY ITEM MISSING"});
    QVERIFY(!w.SlidePaneOpen());
    QVERIFY(!w.CurrentPresentation());
  }

  // Closing the slide pane, or the window, with the slides of a new presentation unsaved asks
  // first; No keeps the pane and its slides, Yes lets them go.
  void unsavedSlidesAreAskedFor() {
    WindowFixture f;
    QVERIFY(f.ok);
    auto w = std::make_unique<frmGALMain>();
    w->resize(1000, 700);
    w->show();
    Click(*w, "Under-five mortality - Table");
    responder::ScopedResponder r;
    r.QueueAction("frmGalPPT", [](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(test::SlideButton(w.get(), 0), Qt::LeftButton);
    QCOMPARE(w->CurrentPresentation()->SlideCount(), 1);
    r.Clear();
    r.Queue("frmGALMain.SavePresentation", QString());
    r.Queue("GALLERY PPT DISCARD", "No");
    QTest::mouseClick(test::SlideButton(w.get(), 1), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmGALMain.SavePresentation", "GALLERY PPT DISCARD"}));
    QVERIFY(w->SlidePaneOpen());
    QCOMPARE(w->CurrentPresentation()->SlideCount(), 1);
    // The window's close box and Escape ask the same.
    r.Clear();
    r.Queue("frmGALMain.SavePresentation", QString());
    r.Queue("GALLERY PPT DISCARD", "No");
    w->close();
    QVERIFY(w->isVisible());
    r.Queue("frmGALMain.SavePresentation", QString());
    r.Queue("GALLERY PPT DISCARD", "No");
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QVERIFY(w->SlidePaneOpen());
    QCOMPARE(r.ShownKeys().count("GALLERY PPT DISCARD"), 2);
    r.Queue("frmGALMain.SavePresentation", QString());
    r.Queue("GALLERY PPT DISCARD", "Yes");
    w->close();
    QVERIFY(!w->isVisible());
    QVERIFY(!w->SlidePaneOpen());
    w.reset();
    QCOMPARE(r.ShownKeys().count("GALLERY PPT DISCARD"), 3);
  }

  // A name typed without ".pptx" names the file it is saved as: where that file exists, the
  // user is asked first; No keeps it and asks for a name again, Yes replaces it.
  void aNameWithoutItsEndingAsksBeforeReplacingAPresentation() {
    WindowFixture f;
    QVERIFY(f.ok);
    const QString deck = f.gallery() + "/deck";
    QVERIFY(f.Write(deck + ".pptx", "the user's own slides"));
    auto w = std::make_unique<frmGALMain>();
    w->resize(1000, 700);
    w->show();
    Click(*w, "Under-five mortality - Table");
    responder::ScopedResponder r;
    r.QueueAction("frmGalPPT", [](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(test::SlideButton(w.get(), 0), Qt::LeftButton);
    QCOMPARE(w->CurrentPresentation()->SlideCount(), 1);
    r.Clear();
    r.Queue("frmGALMain.SavePresentation", deck);
    r.Queue("285", "No");
    r.Queue("frmGALMain.SavePresentation", QString());
    r.Queue("GALLERY PPT DISCARD", "No");
    QTest::mouseClick(test::SlideButton(w.get(), 1), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(),
             (QStringList{"frmGALMain.SavePresentation", "285", "frmGALMain.SavePresentation", "GALLERY PPT DISCARD"}));
    QVERIFY(w->SlidePaneOpen());
    QFile kept(deck + ".pptx");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's own slides"));
    kept.close();
    r.Clear();
    r.Queue("frmGALMain.SavePresentation", deck);
    r.Queue("285", "Yes");
    QTest::mouseClick(test::SlideButton(w.get(), 1), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), (QStringList{"frmGALMain.SavePresentation", "285"}));
    QVERIFY(!w->SlidePaneOpen());
    auto saved = slides::Presentation::Open(deck + ".pptx");
    QVERIFY(saved.ok());
    QCOMPARE(saved.value()->SlideCount(), 1);
  }

  // Presentations that would overwhelm the slide pane: a slide listed thousands of times shows
  // once, and is saved once; a package holding a part twice is refused with the message, and stays as it was.
  void hostilePresentationsInTheSlidePane() {
    WindowFixture f;
    QVERIFY(f.ok);
    auto deck = slides::Presentation::New();
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(deck->AppendPictureSlide(red).ok());
    auto parts = sheet::test::ZipParts(deck->ToData().value());
    for (auto& [name, data] : parts) {
      if (name != "ppt/presentation.xml") continue;
      const int from = data.indexOf("<p:sldId "), to = data.indexOf("/>", from) + 2;
      data.insert(to, data.mid(from, to - from).repeated(10000));
    }
    const QString listed = f.app.path("Listed.pptx");
    QVERIFY(f.Write(listed, sheet::test::MakeZip(parts)));
    QByteArray twice = sheet::test::MakeZip(parts + QList<QPair<QString, QByteArray>>{{"ppt/slides/slideX.xml", "x"}}, true);
    twice.replace("ppt/slides/slideX.xml", "ppt/slides/slide1.xml");
    const QString doubled = f.app.path("Twice.pptx");
    QVERIFY(f.Write(doubled, twice));

    frmGALMain w;
    w.resize(1000, 700);
    w.show();
    Click(w, "Under-five mortality - Table");
    responder::ScopedResponder r;
    r.Queue("frmGalPPT.Browse", doubled);
    r.QueueAction("frmGalPPT", OpenExisting);
    r.Queue("GALLERY PPT OPEN FAILED", "OK");
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QVERIFY(ShownKeys(r).contains("GALLERY PPT OPEN FAILED"));
    QVERIFY(!w.SlidePaneOpen());
    QCOMPARE(f.Read(doubled), twice);

    r.Clear();
    r.Queue("frmGalPPT.Browse", listed);
    r.QueueAction("frmGalPPT", OpenExisting);
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QVERIFY(w.SlidePaneOpen());
    QCOMPARE(w.CurrentPresentation()->SlideCount(), 2);
    QCOMPARE(test::Child<QListWidget>(w, "PicPPT")->count(), 2);
    QTest::mouseClick(test::SlideButton(w, 1), Qt::LeftButton);
    QVERIFY(!w.SlidePaneOpen());
    QCOMPARE(slides::Presentation::Open(listed).value()->SlideCount(), 2);
    // The saved list names each of its two slides once, not the ten thousand entries read.
    for (const auto& [name, data] : sheet::test::ZipParts(f.Read(listed)))
      if (name == "ppt/presentation.xml") QCOMPARE(data.count("<p:sldId "), 2);
  }

  // A slide pasted into a presentation of another size shows what fits that size, not what
  // fits the default slide.
  void slidesTakeThePresentationsSize() {
    WindowFixture f;
    QVERIFY(f.ok);
    const QSizeF small(120, 60);
    QByteArray data = slides::Presentation::New()->ToData().value();
    auto parts = sheet::test::ZipParts(data);
    for (auto& [name, xml] : parts)
      if (name == "ppt/presentation.xml")
        xml.replace(R"(<p:sldSz cx="9144000" cy="6858000" type="screen4x3"/>)", R"(<p:sldSz cx="1524000" cy="762000"/>)");
    const QString deck = f.app.path("Small.pptx");
    QVERIFY(f.Write(deck, sheet::test::MakeZip(parts)));
    QCOMPARE(slides::Presentation::Open(deck).value()->SlideSize(), small);

    frmGALMain w;
    w.resize(1000, 700);
    w.show();
    Click(w, "Under-five mortality - Table");
    const sheet::Workbook* wb = Excel().oExcelApp->ActiveWorkbook();
    QVERIFY(wb);
    const QSize expected = gallery::CopyPres(*wb, "T", small).image.size();
    QVERIFY(expected != gallery::CopyPres(*wb, "T").image.size());
    responder::ScopedResponder r;
    r.Queue("frmGalPPT.Browse", deck);
    r.QueueAction("frmGalPPT", OpenExisting);
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QVERIFY(w.SlidePaneOpen());
    const QList<slides::SlideInfo> shown = w.CurrentPresentation()->Slides();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].pictures.size(), 1);
    QCOMPARE(QImage::fromData(shown[0].pictures[0].imageData).size(), expected);
    QTest::mouseClick(test::SlideButton(w, 1), Qt::LeftButton);
    QCOMPARE(slides::Presentation::Open(deck).value()->SlideCount(), 1);
  }

  // What each kind of item becomes: the used range, the chart, the map picture; a graph without
  // a chart or a map without its picture becomes its used range, as does a name without a kind.
  void itemPictures() {
    GalleryFixture f;
    auto table = samples::SampleTable();
    auto graph = samples::SampleGraph();
    auto map = samples::SampleMap();
    const sheet::Sheet& tableSheet = *table->ActiveSheet();
    const QImage tableImage = gallery::SelectAllOnSheet(tableSheet).image;
    QVERIFY(!tableImage.isNull());
    // A1:E12: the right-most used cell is E3, the lowest A12.
    QCOMPARE(tableImage.size(), sheet::RenderRange(tableSheet, {1, 1, 12, 5}, 2 * 96.0 / 72.0).size());
    QCOMPARE(tableImage, sheet::RenderRange(tableSheet, {1, 1, 12, 5}, 2 * 96.0 / 72.0));
    struct Case {
      const char* what;
      const sheet::Workbook* wb;
      QString type;
      QSizeF natural;
      bool likeTable;
    } cases[] = {
        {"table", table.get(), "T", {}, true},          {"no kind", table.get(), "", {}, true},
        {"graph", graph.get(), "G", {420, 260}, false}, {"graph without a chart", table.get(), "G", {}, true},
        {"map", map.get(), "M", {360, 270}, false},     {"map without its picture", table.get(), "M", {}, true},
    };
    for (const Case& c : cases) {
      const gallery::ItemPicture pic = gallery::CopyPres(*c.wb, c.type);
      QVERIFY2(!pic.image.isNull(), c.what);
      if (c.likeTable) {
        QVERIFY2(pic.image == tableImage, c.what);
      } else {
        QVERIFY2(qAbs(pic.naturalSize.width() - c.natural.width()) < 0.5, c.what);
        QVERIFY2(qAbs(pic.naturalSize.height() - c.natural.height()) < 0.5, c.what);
      }
    }
    // The map's picture is the workbook's own.
    const QImage own = QImage::fromData(map->ActiveSheet()->PictureByName("Picture 1")->png);
    QCOMPARE(gallery::CopyPres(*map, "M").image.convertToFormat(QImage::Format_RGB32),
             own.convertToFormat(QImage::Format_RGB32));
    sheet::Workbook empty;
    (void)empty.AddSheet();
    QVERIFY(gallery::CopyPres(empty, "T").image.isNull());
  }

  // The picker: New at every opening; Existing with an empty box disables OK; browsing to a
  // file takes it; a name that does not exist goes back to New; Cancel and the close box cancel.
  void picker() {
    GalleryFixture f;
    QVERIFY(f.ok);
    frmGalPPT::ResetChoice();
    const QString existing = f.app.path("Deck.pptx");
    QVERIFY(slides::Presentation::New()->Save(existing).ok());
    responder::ScopedResponder r;
    r.Queue("frmGalPPT.Browse", f.app.path("missing.pptx"));
    r.Queue("frmGalPPT.Browse", existing);
    bool okAtStart = false, okAfterExistingEmpty = true, newAfterMissing = false, okAfterBrowse = false;
    r.QueueAction("frmGalPPT", [&](QWidget* w) {
      auto* d = static_cast<frmGalPPT*>(w);
      okAtStart = test::Child<QPushButton>(d, "cmdOK")->isEnabled() &&
                  test::Child<QRadioButton>(d, "optNew")->isChecked() &&
                  !test::Child<QLineEdit>(d, "txtFileName")->isEnabled();
      QTest::mouseClick(test::Child<QRadioButton>(d, "optOpen"), Qt::LeftButton, {}, QPoint(5, 5));
      okAfterExistingEmpty = test::Child<QPushButton>(d, "cmdOK")->isEnabled();
      QTest::mouseClick(test::Child<QAbstractButton>(d, "cmdBrowse"), Qt::LeftButton);
      newAfterMissing = test::Child<QRadioButton>(d, "optNew")->isChecked() && frmGalPPT::NewPPT() &&
                        test::Child<QLineEdit>(d, "txtFileName")->text().isEmpty();
      QTest::mouseClick(test::Child<QRadioButton>(d, "optOpen"), Qt::LeftButton, {}, QPoint(5, 5));
      QTest::mouseClick(test::Child<QAbstractButton>(d, "cmdBrowse"), Qt::LeftButton);
      okAfterBrowse = test::Child<QPushButton>(d, "cmdOK")->isEnabled() &&
                      test::Child<QLineEdit>(d, "txtFileName")->text() == existing;
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    frmGalPPT::ShowModal(nullptr);
    QVERIFY(okAtStart);
    QVERIFY(!okAfterExistingEmpty);
    QVERIFY(newAfterMissing);
    QVERIFY(okAfterBrowse);
    QVERIFY(!frmGalPPT::CancelPPT());
    QVERIFY(!frmGalPPT::NewPPT());
    QCOMPARE(frmGalPPT::GetPPTFileName(), existing);
    // The next opening starts in New, keeps the path, and a close other than OK cancels.
    bool newAgain = false;
    r.QueueAction("frmGalPPT", [&](QWidget* w) {
      newAgain = test::Child<QRadioButton>(w, "optNew")->isChecked() && frmGalPPT::NewPPT();
      w->close();
      return QVariant();
    });
    frmGalPPT::ShowModal(nullptr);
    QVERIFY(newAgain);
    QVERIFY(frmGalPPT::CancelPPT());
    QCOMPARE(frmGalPPT::GetPPTFileName(), existing);
    // A path typed into the box, without browsing, is taken by OK.
    const QString typed = f.app.path("Typed.pptx");
    bool okWhenEmpty = true, okWhenTyped = false;
    r.QueueAction("frmGalPPT", [&](QWidget* w) {
      auto* d = static_cast<frmGalPPT*>(w);
      QTest::mouseClick(test::Child<QRadioButton>(d, "optOpen"), Qt::LeftButton, {}, QPoint(5, 5));
      test::Child<QLineEdit>(d, "txtFileName")->selectAll();
      QTest::keyClick(test::Child<QLineEdit>(d, "txtFileName"), Qt::Key_Delete);
      okWhenEmpty = test::Child<QPushButton>(d, "cmdOK")->isEnabled();
      QTest::keyClicks(test::Child<QLineEdit>(d, "txtFileName"), typed);
      okWhenTyped = test::Child<QPushButton>(d, "cmdOK")->isEnabled();
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    frmGalPPT::ShowModal(nullptr);
    QVERIFY(!okWhenEmpty);
    QVERIFY(okWhenTyped);
    QVERIFY(!frmGalPPT::CancelPPT());
    QVERIFY(!frmGalPPT::NewPPT());
    QCOMPARE(frmGalPPT::GetPPTFileName(), typed);
  }

  // The slide picker's and the folder chooser's titles are in the interface language.
  void pickerAndFolderTitlesInEachLanguage() {
    WindowFixture f;
    QVERIFY(f.ok);
    const QList<std::tuple<const char*, const char*, const char*>> cases{
        {"English [en]", "Presentation", "Locate Gallery Folder"},
        {"French [fr]", "Présentation", "Choisir le dossier de la galerie"}};
    for (const auto& [language, picker, folder] : cases) {
      App().sLanguageCode = language;
      ReadTranslateFile();
      QString shown;
      responder::ScopedResponder r;
      r.QueueAction("frmGalPPT", [&](QWidget* w) {
        shown = w->windowTitle();
        w->close();
        return QVariant();
      });
      frmGalPPT::ShowModal(nullptr);
      QCOMPARE(shown, QString::fromUtf8(picker));
      frmGALMain w;
      w.show();
      r.Queue("BrowseForFolder", QVariant());
      QTest::mouseClick(test::Child<QAbstractButton>(w, "cmdBrowse"), Qt::LeftButton);
      QCOMPARE(r.Shown().last().title, QString::fromUtf8(folder));
    }
  }

  // The window at its first size: once the slide pane takes half of it, the list keeps the width
  // it had beside a workbook pane at its least width: the window grows to hold them, as far as
  // the screen allows (where it does not, the list takes what the workbook pane leaves).
  void theListKeepsItsWidthBesideTheSlidePane() {
    WindowFixture f;
    QVERIFY(f.ok);
    // Answers the window's boxes for as long as it lives.
    responder::ScopedResponder r;
    frmGALMain w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int before = test::Child<QWidget>(w, "picPresentationList")->width();
    const int windowBefore = w.width();
    QVERIFY(before > 150);
    Click(w, "Under-five mortality - Table");
    r.QueueAction("frmGalPPT", [](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QVERIFY(w.SlidePaneOpen());
    QTRY_VERIFY(test::Child<QFrame>(w, "framePPT")->isVisible());
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY(screen.contains(w.geometry()));
    QVERIFY2(w.width() > windowBefore, qPrintable(QString("%1 px wide, as before").arg(w.width())));
    const int room = test::Child<QSplitter>(w, "SSSplitter1")->width() -
                     test::Child<QSplitter>(w, "SSSplitter1")->handleWidth() -
                     test::GalleryPreview(w)->minimumSizeHint().width();
    QVERIFY2(test::Child<QWidget>(w, "picPresentationList")->width() >= std::min(before, room) - 1,
             qPrintable(QString("the list %1 px wide, %2 before")
                            .arg(test::Child<QWidget>(w, "picPresentationList")->width())
                            .arg(before)));
    QVERIFY(test::GalleryPreview(w)->width() >= test::GalleryPreview(w)->minimumSizeHint().width());
    QVERIFY(test::Child<QFrame>(w, "framePPT")->geometry().right() <= w.width());
    r.Queue("frmGALMain.SavePresentation", QString());
    r.Queue("GALLERY PPT DISCARD", "Yes");
  }

  // The slide pane: nothing without a shown item; a cancelled picker pastes nothing and closes
  // the pane; copies append one slide each; closing saves a new presentation under the chosen
  // name; a presentation that cannot be opened is said so; a failed save keeps the pane open.
  void slidePane() {
    WindowFixture f;
    QVERIFY(f.ok);
    // A presentation of a long name, as real indicators give.
    QVERIFY(QFile::copy(f.gallery() + "/Under-five mortality - Graph.xlsx",
                        f.gallery() + "/Proportion of the population with access to electricity, urban - Graph.xlsx"));
    frmGALMain w;
    w.resize(1000, 700);
    w.show();
    responder::ScopedResponder r;
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);  // disabled, and nothing shown anyway
    w.cmdCopyToPPT_Click(0);
    QVERIFY(r.ShownKeys().isEmpty());
    Click(w, "Under-five mortality - Table");
    r.QueueAction("frmGalPPT", [](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "CmdCancel"), Qt::LeftButton);
      return QVariant();
    });
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QVERIFY(!w.SlidePaneOpen());
    QVERIFY(!test::Child<QFrame>(w, "framePPT")->isVisible());
    QVERIFY(!w.CurrentPresentation());
    auto ok = [](QWidget* d) {
      QTest::mouseClick(test::Child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
      return QVariant();
    };
    r.Clear();
    r.QueueAction("frmGalPPT", ok);
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QVERIFY(w.SlidePaneOpen());
    QVERIFY(test::Child<QFrame>(w, "framePPT")->isVisible());
    QVERIFY(test::SlideButton(w, 1)->isEnabled());
    // The slides' list, now shown, is named for a screen reader.
    QCOMPARE(test::NameFaults({test::Child<QListWidget>(w, "PicPPT")}), QStringList());
    // The gallery panes take half the top bar; the slide pane starts after the bar.
    QVERIFY(qAbs(test::Child<QFrame>(w, "FrameSplitter")->width() - test::Child<QFrame>(w, "frameTop")->width() / 2) <=
            1);
    QVERIFY(test::Child<QFrame>(w, "framePPT")->x() > test::Child<QFrame>(w, "SplitterFrame")->x());
    // The narrower list shows every name whole (scrolling across where it must).
    QTRY_VERIFY(test::GalleryList(w)->viewport()->width() < 200);
    const QFontMetrics fm(test::GalleryList(w)->font());
    for (int i = 0; i < test::GalleryList(w)->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = test::GalleryList(w)->topLevelItem(i);
      const int need = fm.horizontalAdvance(item->text(0)) + test::GalleryList(w)->iconSize().width();
      QVERIFY2(test::GalleryList(w)->visualItemRect(item).width() >= need, qPrintable(item->text(0)));
    }
    Click(w, "Under-five mortality - Graph");
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QCOMPARE(r.ShownKeys().count("frmGalPPT"), 1);  // asked only at the first copy
    QCOMPARE(w.CurrentPresentation()->SlideCount(), 2);
    QCOMPARE(test::Child<QListWidget>(w, "PicPPT")->count(), 2);
    QCOMPARE(test::Child<QListWidget>(w, "PicPPT")->currentRow(), 1);
    // A save that fails says so and keeps the pane open with its slides.
    const QString deck = f.app.path("Deck.pptx");
    r.Queue("frmGALMain.SavePresentation", f.app.path("no folder/Deck"));
    r.Queue("GALLERY PPT SAVE FAILED", "OK");
    QTest::mouseClick(test::SlideButton(w, 1), Qt::LeftButton);
    QVERIFY(w.SlidePaneOpen());
    QCOMPARE(w.CurrentPresentation()->SlideCount(), 2);
    r.Queue("frmGALMain.SavePresentation", f.app.path("Deck"));
    QTest::mouseClick(test::SlideButton(w, 1), Qt::LeftButton);
    QVERIFY(!w.SlidePaneOpen());
    QVERIFY(!test::Child<QFrame>(w, "framePPT")->isVisible());
    QVERIFY(!test::SlideButton(w, 1)->isEnabled());
    QCOMPARE(slides::Presentation::Open(deck).value()->SlideCount(), 2);
    // An existing file that is not a presentation: said so, nothing pasted, the pane closed.
    QVERIFY(f.Write(f.app.path("Broken.pptx"), "not a presentation"));
    r.Queue("frmGalPPT.Browse", f.app.path("Broken.pptx"));
    r.QueueAction("frmGalPPT", OpenExisting);
    r.Queue("GALLERY PPT OPEN FAILED", "OK");
    QTest::mouseClick(test::SlideButton(w, 0), Qt::LeftButton);
    QVERIFY(ShownKeys(r).contains("GALLERY PPT OPEN FAILED"));
    QVERIFY(!w.SlidePaneOpen());
    QCOMPARE(f.Read(f.app.path("Broken.pptx")), QByteArray("not a presentation"));
  }
};

QTEST_MAIN(GalleryWindowTest)
#include "GalleryWindowTest.moc"
