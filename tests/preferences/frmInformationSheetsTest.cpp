// The metadata sheets browser on the sample database: the six lists, the document of the
// chosen element (by its identifier, read-only), sorting, global elements, and print-all.
#include <QHeaderView>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"
#include "preferences/InformationSheets.h"
#include "preferences/frmInformationSheet.h"
#include "preferences/frmInformationSheets.h"
#include "selection/SelectionFixture.h"

using namespace qv;

namespace {

QStringList Labels(QTreeWidget* list) {
  QStringList labels;
  for (int i = 0; i < list->topLevelItemCount(); ++i) labels << list->topLevelItem(i)->text(0);
  return labels;
}

QStringList Column(const QString& sql) {
  QStringList values;
  sql::Recordset rs = cnQuorSel().Query(sql);
  for (; rs.IsOpen() && !rs.Eof(); rs.MoveNext()) values << rs.Value(0).toString();
  return values;
}

// Page breaks after blocks of an HTML document.
int PageBreaks(const QString& html) {
  QTextDocument doc;
  doc.setHtml(html);
  int n = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) ++n;
  return n;
}

}  // namespace

class frmInformationSheetsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<test::SelectionFixture> f_;

 private slots:
  void init() {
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
    const Case cases[] = {
        {0, "SELECT Indicator FROM Indicator ORDER BY Indicator"},
        {1, "SELECT GoalLabel3 FROM GoalLabel3 ORDER BY GoalLabel3"},
        {2, "SELECT CFLabel1 FROM CF ORDER BY CFLabel1"},
        {3, "SELECT ThemeLabel1 FROM Theme ORDER BY ThemeLabel1"},
        {4, "SELECT Source FROM Source ORDER BY Source"},
        {5, "SELECT ConventionLabel3 FROM ConventionLabel3 ORDER BY ConventionLabel3"},
    };
    for (const Case& c : cases) {
      frmInformationSheets w;
      w.SetTheListForThisOption(c.option);
      const QStringList expected = Column(c.labels);
      QVERIFY2(!expected.isEmpty(), c.labels);
      QCOMPARE(Labels(w.lstSource), expected);
      QVERIFY(w.InfoSheet->isReadOnly());
      // The first element's document shows.
      QString first;
      QVERIFY(
          ReadInfoSheet(cnQuorSel(), c.option, w.lstSource->topLevelItem(0)->data(0, Qt::UserRole).toString(), &first));
      QCOMPARE(w.InfoSheet->toPlainText(), QTextDocumentFragment::fromHtml(first).toPlainText());
    }
  }

  void clickingAnElementShowsItsOwnDocument() {
    frmInformationSheets w;
    w.show();
    w.SetTheListForThisOption(0);
    const auto items = w.lstSource->findItems("Under-five mortality rate", Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    w.lstSource->scrollToItem(items[0]);
    QTest::mouseClick(w.lstSource->viewport(), Qt::LeftButton, {}, w.lstSource->visualItemRect(items[0]).center());
    QVERIFY(w.InfoSheet->toPlainText().contains("Probability"));
    // An element without a document (Null, empty, blanks or the text "null") shows an empty one.
    for (const char* label : {"Infant mortality rate", "Net enrolment ratio in primary education"}) {
      const auto none = w.lstSource->findItems(label, Qt::MatchExactly);
      QCOMPARE(none.size(), 1);
      w.lstSource->scrollToItem(none[0]);
      QTest::mouseClick(w.lstSource->viewport(), Qt::LeftButton, {}, w.lstSource->visualItemRect(none[0]).center());
      QVERIFY2(w.InfoSheet->toPlainText().trimmed().isEmpty(), label);
    }
  }

  // Two elements with the same label, and a label with a quote or leading blanks: each shows
  // the document of its own row.
  void documentsAreFoundByIdentifierNotByLabel() {
    auto cn = sql::Connection::Open(f_->app.sampleDatabase());
    QVERIFY(cn->ExecuteScript(
        "UPDATE Theme_en SET ThemeLabel1 = 'Children', Info = '<p>Second children theme</p>' WHERE ThemeGId = 'TH_WOMEN';"
        "UPDATE Theme_en SET ThemeLabel1 = '  Rural o''clock', Info = 'Quoted' WHERE ThemeGId = 'TH_RURAL';"));
    cn.reset();
    frmInformationSheets w;
    w.show();
    w.SetTheListForThisOption(3);
    QStringList shown;
    for (int i = 0; i < w.lstSource->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = w.lstSource->topLevelItem(i);
      w.lstSource->scrollToItem(item);
      QTest::mouseClick(w.lstSource->viewport(), Qt::LeftButton, {}, w.lstSource->visualItemRect(item).center());
      shown << item->data(0, Qt::UserRole).toString() + "=" + w.InfoSheet->toPlainText().trimmed();
    }
    QVERIFY2(shown.contains("TH_WOMEN=Second children theme"), qPrintable(shown.join(" | ")));
    QVERIFY2(shown.contains("TH_RURAL=Quoted"), qPrintable(shown.join(" | ")));
    QVERIFY2(!shown.contains("TH_CHILD=Second children theme"), qPrintable(shown.join(" | ")));
  }

  void headerClickTogglesTheOrder() {
    frmInformationSheets w;
    w.show();
    w.SetTheListForThisOption(4);
    const QStringList ascending = Labels(w.lstSource);
    QTest::mouseClick(w.lstSource->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(Labels(w.lstSource), descending);
    QTest::mouseClick(w.lstSource->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(Labels(w.lstSource), ascending);
  }

  void globalElementsInTheGlobalColourWhenSwitchedOn() {
    for (bool on : {false, true}) {
      App().bShowGlobalColor = on;
      App().lGlobalColor = 0x0000FF;
      frmInformationSheets w;
      w.SetTheListForThisOption(0);
      for (int i = 0; i < w.lstSource->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = w.lstSource->topLevelItem(i);
        const bool isGlobal = item->data(0, Qt::UserRole).toString().startsWith('-');
        const bool red = item->foreground(0).color() == QColor(255, 0, 0);
        QVERIFY2(red == (on && isGlobal), qPrintable(item->text(0)));
      }
    }
  }

  void withoutADatabaseTheListStaysEmpty() {
    App().bDatabaseReady = false;
    frmInformationSheets w;
    w.SetTheListForThisOption(0);
    QCOMPARE(w.lstSource->topLevelItemCount(), 0);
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
    QVERIFY(documents > 1);
    QVERIFY(documents < items.size());
    QTest::mouseClick(w.lstSource->header()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    responder::ScopedResponder r;
    QStringList shown;
    for (int run = 0; run < 2; ++run)
      r.QueueAction("frmInformationSheet", [&](QWidget* sheet) {
        shown << static_cast<frmInformationSheet*>(sheet)->txtInformation()->DOCText();
        return QVariant(1);
      });
    QTest::mouseClick(w.cmdPrintAll, Qt::LeftButton);
    QTest::mouseClick(w.cmdPrintAll, Qt::LeftButton);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], shown[1]);
    QCOMPARE(PageBreaks(shown[0]), documents);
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
      int breaks;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"only empty ones", {"", "  ", "NULL"}, 0},
        {"plain and marked-up text, empty ones left out", {"First", "", "<p>Second</p>", "null"}, 2},
    };
    for (const Case& c : cases) {
      const QString html = CombineDocuments(c.documents);
      QVERIFY2(PageBreaks(html) == c.breaks, c.name);
    }
    QTextDocument doc;
    doc.setHtml(CombineDocuments({"First", "<p>Second</p>"}));
    QCOMPARE(doc.toPlainText(), QString("First\nSecond"));
  }
};

QTEST_MAIN(frmInformationSheetsTest)
#include "frmInformationSheetsTest.moc"
