// The metadata page: which element's text is read, what an empty text does, and a text with
// markup shown formatted in the metadata sheet.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTextCursor>

#include "core/State.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "core/MetadataPage.h"
#include "editor/ctlWord.h"
#include "preferences/frmInformationSheet.h"
#include "support/StateReset.h"

using namespace qv;

// Runs ShowInformationInBROW against a small in-memory database. A ScopedResponder answers the
// windows it opens and keeps their keys, so a test can tell whether the sheet, the message "035"
// or nothing was shown.
class MetadataPageTest : public qv::test::QtStateTest {
  Q_OBJECT

  std::unique_ptr<sql::Connection> cn;
  QTemporaryDir temp;

 private slots:
  void initTestCase() {
    // Opened once and shared by all the test functions, while init renews the application state
    // before each of them.
    cn = sql::Connection::Open(":memory:");
    // Each Indicator row is one kind of text: Null, empty, the word null in mixed case, blanks,
    // markup, plain. The doubled apostrophe stores the identifier O'Brien. Row 7 of
    // Indicator_Unit_Subpop leads to RICH, for the lookup by IUS row.
    QVERIFY(cn->ExecuteScript(
        "CREATE TABLE Indicator (IndicatorGId TEXT COLLATE NOCASE, Info TEXT);"
        "CREATE TABLE Indicator_Unit_Subpop (IUSNId INTEGER, IndicatorGId TEXT COLLATE NOCASE);"
        "CREATE TABLE Source (SourceNId INTEGER, Info TEXT);"
        "INSERT INTO Indicator VALUES ('NULLINFO', NULL), ('EMPTY', ''), ('WORD', 'nUlL'), ('BLANK', '   '),"
        " ('RICH', '<p>Under <b>five</b> mortality</p>'), ('PLAIN', 'Deaths per 1000 births'), ('O''Brien', 'quoted');"
        "INSERT INTO Indicator_Unit_Subpop VALUES (7, 'RICH');"
        "INSERT INTO Source VALUES (3, 'Survey 2020');"));
  }
  void init() {
    QtStateTest::init();
    // The page code opens its sheet through this binding, so it has to be in place before a test
    // asks for a text.
    BindMetadataSheetWindow(&frmInformationSheet::ShowDocument);
    ResetApp();
    // Set after ResetApp, so that the reset cannot undo it.
    App().sTempPath = temp.path();
  }

  // The table column holds a piece of the expected SQL, naming both the table and the key column
  // the identifier is compared with.
  void queryChoice_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("selectBy");
    QTest::addColumn<QString>("table");
    QTest::newRow("indicator by GId") << "IND"
                                      << "frmIndicators" << 0 << "FROM [Indicator] WHERE IndicatorGId";
    // With selectBy 1 the indicator list holds IUS rows, so the identifier is an IUSNId and not a
    // GId.
    QTest::newRow("indicator by IUS row") << "IND"
                                          << "frmIndicators" << 1 << "WHERE IUS.IUSNId";
    // Same selectBy as the row above, but the caller frmData makes the identifier a GId again.
    QTest::newRow("data view always by GId") << "IND"
                                             << "frmData" << 1 << "FROM [Indicator] WHERE IndicatorGId";
    QTest::newRow("goals") << "GOALS"
                           << "" << 0 << "FROM GoalLabel3 WHERE GoalLabel3GId";
    QTest::newRow("frameworks") << "CF"
                                << "" << 0 << "FROM CF WHERE CFGId";
    QTest::newRow("themes") << "THEMES"
                            << "" << 0 << "FROM Theme WHERE ThemeGId";
    QTest::newRow("sources") << "SOURCES"
                             << "" << 0 << "FROM Source WHERE SourceNId";
    QTest::newRow("conventions") << "RIGHTS"
                                 << "" << 0 << "FROM ConventionLabel3 WHERE ConventionLabel3GId";
  }
  void queryChoice() {
    QFETCH(QString, kind);
    QFETCH(QString, caller);
    QFETCH(int, selectBy);
    QFETCH(QString, table);
    const InformationQuery q = InformationQueryFor("7", kind, caller, selectBy);
    QVERIFY2(q.sql.contains(table), qPrintable(q.sql));
    QVERIFY(q.sql.endsWith("?"));  // the identifier is bound, never spliced in
  }

  // The shown column lists the window keys in the order they appear; text is what the sheet
  // displayed, empty when it did not open.
  void whatIsShown_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("text");
    const QStringList sheet{"frmInformationSheet"}, none{"035"};
    QTest::newRow("Null") << "NULLINFO"
                          << "IND" << none << "";
    QTest::newRow("empty") << "EMPTY"
                           << "IND" << none << "";
    // The identifier is in lower case on purpose: it finds the row 'WORD' through the NOCASE
    // column, and that row's text 'nUlL' then counts as no text.
    QTest::newRow("the word NULL in any case") << "word"
                                               << "IND" << none << "";
    QTest::newRow("no such element") << "NOPE"
                                     << "IND" << none << "";
    // Blanks are not the same as empty: neither the message nor the sheet appears.
    QTest::newRow("blanks only: nothing at all") << "BLANK"
                                                 << "IND" << QStringList{} << "";
    QTest::newRow("plain text") << "PLAIN"
                                << "IND" << sheet << "Deaths per 1000 births";
    QTest::newRow("apostrophe in the identifier") << "O'Brien"
                                                  << "IND" << sheet << "quoted";
    QTest::newRow("source by number") << "3"
                                      << "SOURCES" << sheet << "Survey 2020";
    // The identifier is neither cut down to 3 nor run as part of the statement, so source 3 is not
    // found and the message appears.
    QTest::newRow("source id that is no number") << "3 OR 1=1"
                                                 << "SOURCES" << none << "";
  }
  void whatIsShown() {
    QFETCH(QString, id);
    QFETCH(QString, kind);
    QString seen;
    responder::ScopedResponder r;
    // Both possible windows get an answer up front, since the data row decides which one comes.
    // ShownKeys then tells which was really used.
    r.Queue("035", "OK");
    // The text has to be read in here, while the sheet exists. If the sheet never opens, seen
    // stays empty, as the rows without a sheet expect.
    r.QueueAction("frmInformationSheet", [&](QWidget* w) {
      seen = w->findChild<ctlWord*>("txtInformation")->GetTextControl()->toPlainText();
      return QVariant(1);
    });
    ShowInformationInBROW(*cn, id, kind, "frmIndicators");
    QTEST(r.ShownKeys(), "shown");
    QTEST(seen, "text");
  }

  void markupShowsFormattedAndStaleFileGoes() {
    // An empty leftover from an earlier display, in the folder that sTempPath points to. It is
    // closed at once so that an open handle cannot stand in the way of its removal.
    QFile stale(temp.path() + "/Information.htm");
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    // Makes the "7" below an IUS row number, which leads to RICH; as a GId it would match no
    // indicator.
    PrefsRef().lIndicatorSelectBy = 1;
    bool bold = false;
    QString text;
    responder::ScopedResponder r;
    r.QueueAction("frmInformationSheet", [&](QWidget* w) {
      auto* sheet = static_cast<frmInformationSheet*>(w);
      QTextEdit* doc = sheet->txtInformation()->GetTextControl();
      text = doc->toPlainText();
      // find returns a cursor with the word selected, so its character format is that of "five",
      // the part inside the bold tags.
      QTextCursor c = doc->document()->find("five");
      bold = c.charFormat().fontWeight() == QFont::Bold;
      if (!doc->isReadOnly()) return QVariant(0);
      return QVariant(1);
    });
    ShowInformationInBROW(*cn, "7", "IND", "frmIndicators");  // by the IUS row
    QCOMPARE(text, QString("Under five mortality"));
    QVERIFY(bold);
    QVERIFY(!QFile::exists(stale.fileName()));
  }

  void sheetLayout() {
    frmInformationSheet sheet;
    sheet.SetInformation(QString());
    QCOMPARE(sheet.txtInformation()->GetTextControl()->toPlainText(), QString());
    sheet.show();
    sheet.resize(500, 400);
    // Positions are worked out at 15 units to a pixel: 500 by 400 pixels are 7500 by 6000 units,
    // which puts the button at (399, 337).
    QCOMPARE(sheet.cmdOK()->pos(), QPoint((7500 - 1515) / 15, (6000 - 945) / 15));
    // In pixels this is 495 wide and 329 high, so the document ends 8 pixels above the button.
    QCOMPARE(sheet.txtInformation()->geometry(), QRect(3, 0, (7500 - 75) / 15, (6000 - 945 - 120) / 15));
    const int height = sheet.txtInformation()->height();
    // 40 pixels are 600 units, and 600 - 945 - 120 is negative. No such height can be set, so the
    // 329 pixels from before must remain.
    sheet.resize(60, 40);  // smaller than the button: the document keeps its height
    QCOMPARE(sheet.txtInformation()->height(), height);
  }
};

QTEST_MAIN(MetadataPageTest)
#include "MetadataPageTest.moc"
