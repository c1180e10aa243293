// The about box on the sample: its texts and product number, what each button leads to, and
// its tooltips only for a non-English interface.
#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "components/tooltip/clsToolTip.h"
#include "core/ErrorReport.h"
#include "core/Language.h"
#include "core/State.h"
#include "core/Twips.h"
#include "platform/responder/Responder.h"
#include "shell/WindowMenuTargets.h"
#include "shell/frmAbout.h"
#include "shell/frmDisclaimer.h"
#include "shell/frmMain.h"
#include "shell/frmPrint.h"
#include "platform/sheetview/SheetRender.h"
#include "platform/sheetview/SheetView.h"
#include "FavouriteFixture.h"
#include "support/FindChild.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

// Sets up application state, settings and texts for a chosen interface language, opens the sample
// database, and then drives the about box through its named child widgets. The fixture comes
// before the window in each test that needs it, because the window's captions and tips depend on
// the language already loaded. Buttons that lead to other windows or messages run under a scoped
// responder, which gives queued answers and records what was shown, in order. Tests compare that
// record, the files left in the temporary folder and whether the box is still visible.
struct AboutFixture {
  explicit AboutFixture(const QString& language = "English [en]") {
    AppState& a = App();
    a.sLanguageCode = language;
    SettingsRef().sProductName = "Quorvel";
    SettingsRef().sProductVersion = "6.0";
    a.bUseCustomControls = true;
    SettingsRef().sCommonGraphicsFolder = "Graphics";
    SettingsRef().sAppIcon = "Quorvel.ico";
    // The texts are loaded after the language is set above, so that a test asking for French gets
    // French texts.
    FillLanguageArray();
    ReadTranslateFile();
    // A sample that does not open leaves the fixture standing, so a test has to check fx.ok and
    // fx.lastError before it relies on the database.
    fx.OpenSample();
  }
  FavouriteFixture fx;
};

}  // namespace

class frmAboutTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  void showsNameVersionAndProductNumber() {
    AboutFixture f;
    QVERIFY(f.fx.ok && f.fx.lastError.isEmpty());
    frmAbout w;
    QCOMPARE(w.windowTitle(), QString("About Quorvel 6.0"));
    QCOMPARE(test::Child<QLabel>(w, "lblTitle")->text(), QString("Quorvel"));
    QCOMPARE(test::Child<QLabel>(w, "lblVersion")->text(), GetString("VERSION"));
    // Only the shape of the bracketed number is fixed: a leading space, the version set by the
    // fixture, then three numbers with dots, as in " 6.0 (1.2.3)".
    QVERIFY(test::Child<QLabel>(w, "lblVersionNumber")
                ->text()
                .contains(QRegularExpression("^ 6\\.0 \\(\\d+\\.\\d+\\.\\d+\\)$")));
    // The number follows the word "version" with a gap of 50 twips. The expected place is worked
    // out from the real width of that label, so it holds for a text of another length.
    QCOMPARE(test::Child<QLabel>(w, "lblVersionNumber")->x(),
             test::Child<QLabel>(w, "lblVersion")->x() + test::Child<QLabel>(w, "lblVersion")->width() + TwipsToPx(50));
    // Both sides come from ProductNumberOf, so this shows only that the label carries its result.
    // The format is checked in productNumberComesFromTheProgramFileDate.
    QCOMPARE(test::Child<QLabel>(w, "lblProductNo")->text(), frmAbout::ProductNumberOf(frmAbout::ProgramFile()));
    QCOMPARE(test::Child<QLabel>(w, "lblDisclaimer")->text(), QString());
    QVERIFY(!test::Child<QLabel>(w, "picIcon")->pixmap().isNull());  // the program's icon, read from its .ico
    // No tips for an English interface.
    QVERIFY(!w.ToolTips());
    QCOMPARE(test::Child<QPushButton>(w, "cmdSysInfo")->toolTip(), QString());
  }

  void productNumberComesFromTheProgramFileDate() {
    QTemporaryDir dir;
    QFile program(dir.filePath("QUORVEL"));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("x");
    // The byte has to reach the file before its time is set, as a buffered write at close would
    // move the modification time to the present.
    program.flush();
    // setFileTime needs the file open, so close comes after it. 7 March 2026 at 09:05 becomes
    // "07032026-0905": day, month, year, then hour and minute. The name in front is spelt as it
    // was asked for, not as on disk, and a blank ends the text.
    QVERIFY(program.setFileTime(QDateTime(QDate(2026, 3, 7), QTime(9, 5)), QFileDevice::FileModificationTime));
    program.close();
    // Found without regard to case, as the program file name was on Windows.
    QCOMPARE(frmAbout::ProductNumberOf(dir.filePath("Quorvel")), QString("Quorvel - 07032026-0905 "));
    // Without a file there is no date, and the whole result is empty, name included.
    QCOMPARE(frmAbout::ProductNumberOf(dir.filePath("Missing")), QString());
  }

  void buttonsLeadToTheirWindows() {
    AboutFixture f;
    QVERIFY(f.fx.ok && f.fx.lastError.isEmpty());
    responder::ScopedResponder answers;
    {
      // The Help menu's about entry opens it.
      frmMain main;
      // No answer is queued yet, so the about box is reported as unanswered, which is enough to
      // show that the menu entry opened it.
      WindowMenuTargets(main).ShowAbout();
      QCOMPARE(answers.Unanswered(), QStringList{"frmAbout"});
      // Empties the record, so that the count and the positions checked below cover only the three
      // buttons.
      answers.Clear();
    }
    // The system information message takes the "*" answer; the two windows take results queued
    // under their own names.
    answers.Queue("*", "OK");
    answers.Queue("frmDisclaimer", int(QDialog::Accepted));
    answers.Queue("frmPrint", int(QDialog::Accepted));
    frmAbout w;
    w.show();
    test::Child<QPushButton>(w, "cmdDiscliamer")->click();
    test::Child<QPushButton>(w, "cmdSysInfo")->click();
    test::Child<QPushButton>(w, "cmdDatabase")->click();
    // The count is checked first because the lines below index the record. The order is that of
    // the clicks: disclaimer, system information, database log.
    QCOMPARE(answers.ShownKeys().size(), 3);
    QCOMPARE(answers.ShownKeys()[0], QString("frmDisclaimer"));
    const responder::Request info = answers.Shown()[1];
    QCOMPARE(info.title, GetString("SYSTEM INFO"));
    QVERIFY2(info.text.contains(GetString("SYSINFO DATABASE") + ": " + App().sDatabasePath), qPrintable(info.text));
    QCOMPARE(answers.ShownKeys()[2], QString("frmPrint"));
    // The log's workbook stays in the temporary folder after the preview closes, and it is called
    // Template.xlsx for the database log too.
    QCOMPARE(FavouriteFixture::FilesIn(App().sTempPath), QStringList{"Template.xlsx"});
    QVERIFY(w.isVisible());

    // A missing template: message "011" and the about box closes.
    answers.Clear();
    answers.Queue("*", "OK");
    // The removal has to succeed, or the message below would not be due to the missing template.
    QVERIFY(QFile::remove(App().sAppPath + "/Bin/Template/Blank.xlsx"));
    test::Child<QPushButton>(w, "cmdTemplate")->click();
    QCOMPARE(answers.ShownKeys(), QStringList{"011"});
    QVERIFY(!w.isVisible());
  }

  // In English and in French each button but OK carries an access key of its own, and Alt with
  // it presses the button.
  void buttonsTakeTheirAccessKeys_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English [en]";
    QTest::newRow("French") << "French [fr]";
  }
  void buttonsTakeTheirAccessKeys() {
    QFETCH(QString, language);
    AboutFixture f(language);
    QVERIFY(f.fx.ok && f.fx.lastError.isEmpty());
    responder::ScopedResponder answers;
    answers.Queue("*", GetStringOr("OK BUTTON", "OK"));
    answers.Queue("frmDisclaimer", int(QDialog::Accepted));
    answers.Queue("frmPrint", int(QDialog::Accepted));
    frmAbout w;
    w.show();
    // Qt delivers access keys only within the active window, so no key is sent before the box is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QStringList keys;
    for (QPushButton* b : {test::Child<QPushButton>(w, "cmdSysInfo"), test::Child<QPushButton>(w, "cmdDiscliamer"),
                           test::Child<QPushButton>(w, "cmdDatabase"), test::Child<QPushButton>(w, "cmdTemplate")}) {
      // A caption such as "&Log" gives "Alt+L"; one without an ampersand gives an empty sequence.
      const QString key = QKeySequence::mnemonic(b->text()).toString();
      QVERIFY2(!key.isEmpty(), qPrintable(b->objectName() + ": " + b->text()));
      // Qt presses no button when two share an access key; it only moves the focus between them.
      QVERIFY2(!keys.contains(key), qPrintable(key + " twice"));
      keys << key;
    }
    // Each opens its window: the disclaimer, the system information, the database log.
    const std::pair<QPushButton*, QString> opens[] = {{test::Child<QPushButton>(w, "cmdDiscliamer"), "frmDisclaimer"},
                                                      {test::Child<QPushButton>(w, "cmdSysInfo"), "*"},
                                                      {test::Child<QPushButton>(w, "cmdDatabase"), "frmPrint"}};
    int shown = 0;
    // The template button's key is checked for being its own above, but is not pressed here.
    for (const auto& [button, key] : opens) {
      // The key goes to the window and not to the button, so that Qt's shortcut handling has to
      // find the button. key() drops the modifier from the sequence, and Alt is passed separately.
      QTest::keyClick(&w, Qt::Key(QKeySequence::mnemonic(button->text())[0].key()), Qt::AltModifier);
      ++shown;
      // A button pressed by its access key clicks after a short delay, hence the wait. The record
      // is not cleared between passes, so the expected size runs 1, 2, 3.
      QTRY_COMPARE(answers.Shown().size(), shown);
      // "*" marks the system information, whose key is not compared; for it the growing count is
      // the whole check.
      if (key != "*") QCOMPARE(answers.ShownKeys().last(), key);
      // The next key is the about box's: the window just answered closes, and the desktop gives
      // the about box the keyboard back (the test's screen has no window manager to do it).
      QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &w);
      w.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    QVERIFY(w.isVisible());
  }

  // The disclaimer the about box leads to reads in the interface language.
  void theDisclaimerSpeaksTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("words");
    QTest::newRow("English") << "English [en]" << "without warranty of any kind";
    QTest::newRow("French") << "French [fr]" << "sans garantie d'aucune sorte";
  }
  void theDisclaimerSpeaksTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, words);
    AboutFixture f(language);
    QVERIFY(f.fx.ok && f.fx.lastError.isEmpty());
    frmDisclaimer w;
    // One phrase stands for the language, so the rest of the text may change freely. On a mismatch
    // the whole text is printed.
    QVERIFY2(test::Child<QTextBrowser>(w, "TXTextControl1")->toPlainText().contains(words),
             qPrintable(test::Child<QTextBrowser>(w, "TXTextControl1")->toPlainText()));
    QCOMPARE(w.windowTitle(), GetString("Disclaimer"));
  }

  void aDatabaseWithoutLogTablesSaysWhichLogIsMissing() {
    AboutFixture f;
    // Replaces the fixture's sample with one lacking both log tables; the checks of ok and
    // lastError come after it to cover this second opening.
    f.fx.OpenSample("NoLogs.mdb", "DROP TABLE Database_Log; DROP TABLE Template_Log;");
    QVERIFY(f.fx.ok && f.fx.lastError.isEmpty());
    for (const auto& [kind, key] : {std::pair{1, "NO DATABASE LOG"}, std::pair{0, "NO TEMPLATE LOG"}}) {
      // Each pass has its own responder and about box, so the record holds the message of one
      // button only.
      responder::ScopedResponder answers;
      answers.Queue("*", "OK");
      frmAbout w;
      w.show();
      (kind == 1 ? test::Child<QPushButton>(w, "cmdDatabase") : test::Child<QPushButton>(w, "cmdTemplate"))->click();
      QCOMPARE(answers.ShownKeys(), QStringList{key});
      QVERIFY(!GetString(key).isEmpty());
      QCOMPARE(FavouriteFixture::FilesIn(App().sTempPath), QStringList());  // no workbook left behind
    }
  }

  // Database... previews the log at its fitted widths; a long number typed into its narrow
  // column A shows as hashes, and the preview closes normally.
  void databaseLogPreviewTakesALongNumber() {
    AboutFixture f;
    QVERIFY(f.fx.ok && f.fx.lastError.isEmpty());
    responder::ScopedResponder answers;
    QStringList columnA;
    QString typed;
    answers.QueueAction("frmPrint", [&](QWidget* w) {
      auto* preview = qobject_cast<frmPrint*>(w);
      // The action has to return a value, so QVERIFY, which returns none, cannot be used in it.
      // Leaving early keeps columnA and typed empty, and the comparisons after the click then
      // fail.
      if (!preview) return QVariant(int(QDialog::Rejected));
      preview->show();
      if (!QTest::qWaitForWindowExposed(preview)) return QVariant(int(QDialog::Rejected));
      sheet::SheetView* view = preview->View();
      sheet::Sheet* s = view->Current();
      auto* canvas = view->findChild<QAbstractScrollArea*>();
      preview->grab();
      // Reading starts at row 2 and ends at the last used row, which gives "1" and "2" for the
      // sample. Without a current sheet the loop does not run.
      for (int r = 2; s && r <= s->LastUsedRow(); ++r)
        columnA << sheet::ShownCellText(*s, r, 1, s->ColumnPoints(1), canvas->viewport());
      QTest::mouseClick(preview->SheetButton(), Qt::LeftButton);  // the sheet itself, to type into
      view->SetCurrentCell(2, 1);
      canvas->setFocus();
      // The first digit goes to the canvas, the rest to whatever then has the focus in the view,
      // so that an editor opened by the first key receives them. The focus is asked for again
      // before Return for the same reason.
      QTest::keyClick(canvas, '1');
      QTest::keyClicks(view->focusWidget(), "23456789");
      QTest::keyClick(view->focusWidget(), Qt::Key_Return);
      preview->grab();
      if (s) typed = sheet::ShownCellText(*s, 2, 1, s->ColumnPoints(1), canvas->viewport());
      preview->OKButton()->click();
      return QVariant(int(QDialog::Accepted));
    });
    frmAbout w;
    w.show();
    test::Child<QPushButton>(w, "cmdDatabase")->click();
    QCOMPARE(answers.ShownKeys(), QStringList{"frmPrint"});
    QCOMPARE(columnA, QStringList({"1", "2"}));
    // Only the display turns to hashes: column A is too narrow for nine digits, but the cell keeps
    // the number, as the saved workbook shows below.
    QVERIFY2(typed.contains(QRegularExpression("^#+$")), qPrintable(typed));
    auto saved = sheet::Workbook::Open(App().sTempPath + "/Template.xlsx").value();
    QVERIFY(saved);
    // Sheets count from 0, rows and columns from 1, so this is cell A2, the one typed into.
    QCOMPARE(saved->SheetAt(0)->GetValue(2, 1).number, 123456789.0);
  }

  void tipsOnlyForAnotherLanguage() {
    AboutFixture f("French [fr]");
    QVERIFY(f.fx.ok && f.fx.lastError.isEmpty());
    frmAbout w;
    // The pointer is null for an English interface, so it is checked before it is used.
    QVERIFY(w.ToolTips());
    QCOMPARE(w.ToolTips()->ToolText(test::Child<QPushButton>(w, "cmdSysInfo")), QString("Informations système"));
    QCOMPARE(w.ToolTips()->ToolText(test::Child<QPushButton>(w, "cmdTemplate")), QString("Modèle"));
  }

  void aLongProductFontNameStillGivesTips() {
    AboutFixture f("French [fr]");
    QVERIFY(f.fx.ok && f.fx.lastError.isEmpty());
    // The name is 41 bytes long. It is set before the box is built, so that the tips are made with
    // it.
    PrefsRef().sFontName = "Noto Sans Mono CJK SC Condensed Semi Bold";  // over 31 bytes
    ClearLastError();
    frmAbout w;
    QVERIFY(w.ToolTips());
    // The family has to come back whole, not cut to a shorter name.
    QCOMPARE(w.ToolTips()->CurrentFont().family(), PrefsRef().sFontName);
    QCOMPARE(w.ToolTips()->ToolText(test::Child<QPushButton>(w, "cmdTemplate")), QString("Modèle"));
    QVERIFY(LastError().procedure.isEmpty());
  }
};

QTEST_MAIN(frmAboutTest)
#include "frmAboutTest.moc"
