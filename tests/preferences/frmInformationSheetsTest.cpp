// The metadata sheets browser on the sample database: the six lists, the document of the
// chosen element (by its identifier, read-only), sorting, global elements, and print-all.
#include <QFile>
#include <QHeaderView>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "editor/DocumentFiles.h"
#include "core/State.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"
#include "preferences/InformationSheets.h"
#include "preferences/frmInformationSheet.h"
#include "preferences/frmInformationSheets.h"
#include "selection/SelectionFixture.h"
#include "support/FindChild.h"
#include "support/StateReset.h"

using namespace qv;

namespace {

// The browser's list and document, as the user finds them.
QTreeWidget* List(const QWidget& w) { return test::Child<QTreeWidget>(w, "lstSource"); }
ctlWord* Sheet(const QWidget& w) { return test::Child<ctlWord>(w, "InfoSheet"); }

// Reads the rows in the order the list displays them at that moment, so the result follows a sort
// made by a header click.
QStringList Labels(QTreeWidget* list) {
  QStringList labels;
  for (int i = 0; i < list->topLevelItemCount(); ++i) labels << list->topLevelItem(i)->text(0);
  return labels;
}

// Returns the first column of each row, in the query's own order. A query that does not open gives
// an empty list rather than a failure, so a caller must check for emptiness before comparing.
QStringList Column(const QString& sql) {
  QStringList values;
  sql::Recordset rs = cnQuorSel().Query(sql);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) values << rs.Value(0).toString();
  return values;
}

// Page breaks between the blocks of an HTML document, and the pages it prints on.
int PageBreaks(const QString& html) {
  // Counts the break marks in the block formats without laying the document out. A block with a
  // break before and after it counts once, as the test is on either flag.
  QTextDocument doc;
  doc.setHtml(html);
  int n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.blockFormat().pageBreakPolicy() & (QTextFormat::PageBreak_AlwaysAfter | QTextFormat::PageBreak_AlwaysBefore))
      ++n;
  return n;
}

// Lays the document out through the editor's own page count, so it also notices what PageBreaks
// cannot: a text that overflows its page, or a blank page at the end.
int PrintedPages(const QString& html) {
  QTextDocument doc;
  doc.setHtml(html);
  return editor::PageCount(doc);
}

}  // namespace

// Each test slot runs between init() and cleanup(), on a fixture of its own. A test may therefore
// alter the sample database or the global state without upsetting the next one.
class frmInformationSheetsTest : public qv::test::QtStateTest {
  Q_OBJECT
  std::unique_ptr<test::SelectionFixture> f_;

 private slots:
  // The base class's init() runs first and the fixture is built on top of it. The database path
  // and ready flag come last, since they need a fixture that was built successfully.
  void init() {
    QtStateTest::init();
    f_ = std::make_unique<test::SelectionFixture>();
    QVERIFY2(f_->ok, qPrintable(f_->lastError));
    App().sDatabasePath = f_->app.sampleDatabase();
    App().bDatabaseReady = true;
  }
  void cleanup() { f_.reset(); }

  void eachOptionListsItsElementsAndShowsTheFirstDocument() {
    struct Case {
      int option;
      const char* labels;  // the sample's labels, by label
    };
    // The position of each query matches the option number given to SetTheListForThisOption. The
    // ORDER BY is needed because the labels are compared in sequence, not as a set.
    const Case cases[] = {
        {0, "SELECT Indicator FROM Indicator ORDER BY Indicator"},
        {1, "SELECT GoalLabel3 FROM GoalLabel3 ORDER BY GoalLabel3"},
        {2, "SELECT CFLabel1 FROM CF ORDER BY CFLabel1"},
        {3, "SELECT ThemeLabel1 FROM Theme ORDER BY ThemeLabel1"},
        {4, "SELECT Source FROM Source ORDER BY Source"},
        {5, "SELECT ConventionLabel3 FROM ConventionLabel3 ORDER BY ConventionLabel3"},
    };
    for (const Case& c : cases) {
      // A new window for each option, so that no list or document carries over from the previous
      // case.
      frmInformationSheets w;
      w.SetTheListForThisOption(c.option);
      const QStringList expected = Column(c.labels);
      // Without this check, a query that failed and a list that stayed empty would compare as
      // equal and the case would pass.
      QVERIFY2(!expected.isEmpty(), c.labels);
      QCOMPARE(Labels(List(w)), expected);
      QVERIFY(Sheet(w)->GetTextControl()->isReadOnly());
      // The first element's document shows.
      QString first;
      // The element's identifier is kept in the item's UserRole data, apart from the label shown.
      // Reading the same document directly by that identifier gives the expected text.
      QVERIFY(ReadInfoSheet(cnQuorSel(), c.option, List(w)->topLevelItem(0)->data(0, Qt::UserRole).toString(), &first));
      // Both sides are compared as plain text, because a text control rewrites the HTML it is
      // given and the markup would not match character for character.
      QCOMPARE(Sheet(w)->GetTextControl()->toPlainText(), QTextDocumentFragment::fromHtml(first).toPlainText());
    }
  }

  void clickingAnElementShowsItsOwnDocument() {
    frmInformationSheets w;
    w.show();
    w.SetTheListForThisOption(0);
    const auto items = List(w)->findItems("Under-five mortality rate", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // An item outside the visible part of the list has a rectangle outside the viewport, and a
    // click at its centre would miss it. Scrolling has to come before visualItemRect is asked.
    List(w)->scrollToItem(items[0]);
    QTest::mouseClick(List(w)->viewport(), Qt::LeftButton, {}, List(w)->visualItemRect(items[0]).center());
    QVERIFY(Sheet(w)->GetTextControl()->toPlainText().contains("Probability"));
    // An element without a document (Null, empty, blanks or the text "null") shows an empty one.
    for (const char* label : {"Infant mortality rate", "Net enrolment ratio in primary education"}) {
      const auto none = List(w)->findItems(label, Qt::MatchExactly);
      QCOMPARE(none.size(), 1);
      List(w)->scrollToItem(none[0]);
      QTest::mouseClick(List(w)->viewport(), Qt::LeftButton, {}, List(w)->visualItemRect(none[0]).center());
      QVERIFY2(Sheet(w)->GetTextControl()->toPlainText().trimmed().isEmpty(), label);
    }
  }

  // Two elements with the same label, and a label with a quote or leading blanks: each shows
  // the document of its own row.
  void documentsAreFoundByIdentifierNotByLabel() {
    auto cn = sql::Connection::Open(f_->app.sampleDatabase());
    // The adjacent literals join into one script of two statements. The doubled quote is SQL's
    // escape, so the stored label reads "Rural o'clock" after two leading blanks.
    QVERIFY(cn->ExecuteScript(
        "UPDATE Theme_en SET ThemeLabel1 = 'Children', Info = '<p>Second children theme</p>' WHERE ThemeGId = 'TH_WOMEN';"
        "UPDATE Theme_en SET ThemeLabel1 = '  Rural o''clock', Info = 'Quoted' WHERE ThemeGId = 'TH_RURAL';"));
    // Closes this connection before the window is built, so the window reads the changed rows with
    // no second connection still open on the file.
    cn.reset();
    frmInformationSheets w;
    w.show();
    w.SetTheListForThisOption(3);
    QStringList shown;
    for (int i = 0; i < List(w)->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = List(w)->topLevelItem(i);
      List(w)->scrollToItem(item);
      QTest::mouseClick(List(w)->viewport(), Qt::LeftButton, {}, List(w)->visualItemRect(item).center());
      // Pairs the identifier with the text shown after the click, for example "TH_RURAL=Quoted",
      // so a document shown for the wrong row can be told from the right one.
      shown << item->data(0, Qt::UserRole).toString() + "=" + Sheet(w)->GetTextControl()->toPlainText().trimmed();
    }
    QVERIFY2(shown.contains("TH_WOMEN=Second children theme"), qPrintable(shown.join(" | ")));
    QVERIFY2(shown.contains("TH_RURAL=Quoted"), qPrintable(shown.join(" | ")));
    // QStringList::contains matches whole entries, so this fails only if the click on TH_CHILD
    // brought up the document belonging to TH_WOMEN.
    QVERIFY2(!shown.contains("TH_CHILD=Second children theme"), qPrintable(shown.join(" | ")));
  }

  // The shown document sits in the editor control, read-only: its own toolbar prints and
  // exports that one document; saving, importing and editing stay off.
  void aSingleDocumentPrintsAndExportsFromTheBrowser() {
    frmInformationSheets w;
    w.show();
    w.SetTheListForThisOption(0);
    const auto items = List(w)->findItems("Under-five mortality rate", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    List(w)->scrollToItem(items[0]);
    QTest::mouseClick(List(w)->viewport(), Qt::LeftButton, {}, List(w)->visualItemRect(items[0]).center());
    ctlWord* editor = Sheet(w);
    QVERIFY(editor->GetTextControl()->isReadOnly());
    for (int b : {ctlWord::kButtonSave, ctlWord::kButtonImport, ctlWord::kButtonLookin})
      QVERIFY2(!editor->Button(b)->isEnabled(), qPrintable(QString::number(b)));
    QVERIFY(editor->Button(ctlWord::kButtonPrint)->isEnabled());
    QVERIFY(editor->Button(ctlWord::kButtonExport)->isEnabled());
    // Key events are sent straight to the text control, so this checks the read-only state by its
    // effect and not just by its flag.
    QTest::keyClicks(editor->GetTextControl(), "typed");
    QVERIFY(!editor->GetTextControl()->toPlainText().contains("typed"));

    QTemporaryDir out;
    const QString file = out.filePath("one.html");
    // The answer is queued before the click because the dialog opens while the click is being
    // handled. The queued path takes the place of the file a user would choose.
    responder::ScopedResponder r;
    r.Queue("ExportDocument", file);
    // The toolbar holds actions, which cannot be clicked themselves; widgetForAction finds the
    // button that the toolbar made for this one.
    QTest::mouseClick(editor->Toolbar1()->widgetForAction(editor->Button(ctlWord::kButtonExport)), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"ExportDocument"});
    QFile exported(file);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(exported.readAll()));
    QVERIFY2(doc.toPlainText().contains("Probability"), qPrintable(doc.toPlainText()));
    // Print asks for a printer, with the pages of this one document.
    r.Clear();
    // Starts at 0, a value no printable document has as its last page, so the comparison below
    // fails if the action never ran.
    int lastPage = 0;
    // The action reads the page range while the dialog exists, then answers Rejected so that
    // nothing is printed. The cast relies on the key "PrintDocument" belonging to a QPrintDialog.
    r.QueueAction("PrintDocument", [&](QWidget* dialog) {
      lastPage = static_cast<QPrintDialog*>(dialog)->maxPage();
      return QVariant(int(QDialog::Rejected));
    });
    QTest::mouseClick(editor->Toolbar1()->widgetForAction(editor->Button(ctlWord::kButtonPrint)), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"PrintDocument"});
    QCOMPARE(lastPage, editor::PageCount(*editor->GetTextControl()->document()));
  }

  void titlesFollowTheLanguage() {
    // The language must be set before the windows are constructed, as both titles are checked
    // straight after construction, without either window being shown.
    test::SelectionFixture::UseLanguage("French [fr]");
    App().sLanguageCode = "French [fr]";
    frmInformationSheets w;
    QCOMPARE(w.windowTitle(), QString("Fiches d'information"));
    frmInformationSheet sheet;
    QCOMPARE(sheet.windowTitle(), QString("Fiche d'information"));
  }

  void headerClickTogglesTheOrder() {
    frmInformationSheets w;
    w.show();
    w.SetTheListForThisOption(4);
    const QStringList ascending = Labels(List(w));
    // The point (5, 5) falls within the first column's header. The list starts ascending, so the
    // first click reverses it and the second restores it.
    QTest::mouseClick(List(w)->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(Labels(List(w)), descending);
    QTest::mouseClick(List(w)->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(Labels(List(w)), ascending);
  }

  void globalElementsInTheGlobalColourWhenSwitchedOn() {
    for (bool on : {false, true}) {
      PrefsRef().bShowGlobalColor = on;
      // The stored colour keeps red in its lowest byte, so 0x0000FF is QColor(255, 0, 0) and not
      // blue.
      PrefsRef().lGlobalColor = 0x0000FF;
      frmInformationSheets w;
      w.SetTheListForThisOption(0);
      for (int i = 0; i < List(w)->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = List(w)->topLevelItem(i);
        const bool isGlobal = item->data(0, Qt::UserRole).toString().startsWith('-');
        const bool red = item->foreground(0).color() == QColor(255, 0, 0);
        // An equality, so it checks both directions: a global element, whose identifier starts
        // with '-', is red when the switch is on, and nothing is red otherwise.
        QVERIFY2(red == (on && isGlobal), qPrintable(item->text(0)));
      }
    }
  }

  void withoutADatabaseTheListStaysEmpty() {
    // Undoes the flag that init() set, before the window exists, so that the window never sees a
    // ready database.
    App().bDatabaseReady = false;
    frmInformationSheets w;
    w.SetTheListForThisOption(0);
    QCOMPARE(List(w)->topLevelItemCount(), 0);
    QVERIFY(w.AllSheets().isEmpty());
  }

  // Print-all: every document that is not empty, in the query's order whatever the list shows,
  // each followed by a page break; shown in the metadata sheet window; the same twice.
  void printAllCombinesTheDocumentsOfTheList() {
    frmInformationSheets w;
    w.show();
    w.SetTheListForThisOption(0);
    QList<InfoSheetItem> items;
    QVERIFY(ReadInfoSheetItems(cnQuorSel(), 0, &items));
    int documents = 0;
    for (const InfoSheetItem& item : items) documents += HasDocument(item.info) ? 1 : 0;
    // The sample must hold at least two documents, or there would be no break to count, and at
    // least one element without a document, or leaving those out would go untested.
    QVERIFY(documents > 1);
    QVERIFY(documents < items.size());
    QTest::mouseClick(List(w)->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    responder::ScopedResponder r;
    QStringList shown;
    // One action is queued for each of the two clicks below. Each captures the combined HTML while
    // its sheet window is open, because that window is not reachable after the click returns.
    for (int run = 0; run < 2; ++run)
      r.QueueAction("frmInformationSheet", [&](QWidget* sheet) {
        shown << static_cast<frmInformationSheet*>(sheet)->txtInformation()->DOCText();
        return QVariant(1);
      });
    QTest::mouseClick(test::Child<QToolButton>(w, "cmdPrintAll"), Qt::LeftButton);
    QTest::mouseClick(test::Child<QToolButton>(w, "cmdPrintAll"), Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], shown[1]);
    // One page per document, none left blank at the end.
    QCOMPARE(PageBreaks(shown[0]), documents - 1);
    // Three documents, for instance, need two breaks and three pages. The equality also relies on
    // each sample document fitting on a single page.
    QCOMPARE(PrintedPages(shown[0]), documents);
    QTextDocument all;
    all.setHtml(shown[0]);
    const QString text = all.toPlainText();
    QVERIFY(text.contains("Probability"));
    QVERIFY(!text.contains("null"));
  }

  void combiningTable() {
    struct Case {
      const char* name;
      QStringList documents;
      // Breaks stand between documents, so this is the number of non-empty documents less one, or
      // 0 when there are none.
      int breaks;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"only empty ones", {"", "  ", "NULL"}, 0},
        {"one document", {"Only"}, 0},
        {"plain and marked-up text, empty ones left out", {"First", "", "<p>Second</p>", "null"}, 1},
        {"three documents", {"<p>One</p>", "Two", "<h1>Three</h1><p>more</p>"}, 2},
    };
    for (const Case& c : cases) {
      const QString html = CombineDocuments(c.documents);
      // With "First", "", "<p>Second</p>" and "null", two documents remain, giving one break and
      // two pages. An empty result is not paginated, since even an empty QTextDocument has one
      // page.
      QVERIFY2(PageBreaks(html) == c.breaks, c.name);
      // A page per document, and no empty page after the last.
      if (!html.isEmpty()) QVERIFY2(PrintedPages(html) == c.breaks + 1, c.name);
    }
    // The break is a property of the block and adds no character, so the plain text is just the
    // two documents on lines of their own.
    QTextDocument doc;
    doc.setHtml(CombineDocuments({"First", "<p>Second</p>"}));
    QCOMPARE(doc.toPlainText(), QString("First\nSecond"));
  }
};

// Supplies a main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(frmInformationSheetsTest)
#include "frmInformationSheetsTest.moc"
