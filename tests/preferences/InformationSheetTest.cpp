// The metadata sheet window with a document of the sample database, as the user sees it: the
// editor read-only from the start (typing changes nothing; Save, Import and Look-in off; the
// format bar and ruler off), Print and Export still working, OK closing the window.
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

#include "core/MetadataPage.h"
#include "core/State.h"
#include "editor/FormatBar.h"
#include "editor/Ruler.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"
#include "platform/sql/Connection.h"
#include "preferences/frmInformationSheet.h"
#include "support/AppFixture.h"
#include "support/StateReset.h"

using namespace qv;

class InformationSheetTest : public qv::test::QtStateTest {
  Q_OBJECT
  std::unique_ptr<test::AppFixture> fx;
  QTemporaryDir temp;

 private slots:
  void initTestCase() {
    fx = std::make_unique<test::AppFixture>();
    QVERIFY(fx->ok());
  }
  void init() {
    QtStateTest::init();
    App().sTempPath = temp.path();
    BindMetadataSheetWindow(&frmInformationSheet::ShowDocument);
  }

  void sampleDocumentShownReadOnly() {
    auto cn = sql::Connection::Open(fx->sampleDatabase(), sql::Connection::Mode::ReadOnly);
    QVERIFY(cn);
    // The working database reaches the language table under its plain name.
    QVERIFY(cn->Execute("CREATE TEMP VIEW Indicator AS SELECT * FROM Indicator_en"));

    QString title, text, buttons, exported;
    bool typedAway = true, barsOff = false, barFits = false, headingLarger = false;
    responder::ScopedResponder r;
    r.QueueAction("frmInformationSheet", [&](QWidget* w) {
      auto* sheet = static_cast<frmInformationSheet*>(w);
      sheet->show();
      if (!QTest::qWaitForWindowExposed(sheet)) return QVariant(0);
      ctlWord* editor = sheet->txtInformation();
      QTextEdit* doc = editor->GetTextControl();
      title = sheet->windowTitle();
      text = doc->toPlainText();
      const QTextCursor heading = doc->document()->find("Under-five mortality rate");
      const QTextCursor body = doc->document()->find("Probability of dying");
      headingLarger = heading.charFormat().font().pointSizeF() > body.charFormat().font().pointSizeF() ||
                      heading.blockFormat().headingLevel() == 1;
      doc->setFocus();
      QTest::keyClicks(doc, "typed");
      typedAway = !doc->toPlainText().contains("typed");
      for (int i = 1; i <= 5; ++i)
        buttons += editor->Toolbar1()->widgetForAction(editor->Button(i))->isEnabled() ? "1" : "0";
      barsOff = !editor->tool()->isEnabled() && !editor->ruler()->isEnabled();
      // The format bar ends inside the editor, and the editor inside the window.
      barFits = editor->tool()->geometry().right() < editor->width() &&
                editor->geometry().right() < sheet->width() && editor->tool()->width() > 0;
      sheet->grab().save(test::AppFixture::binDir() + "/information-sheet.png");
      exported = temp.filePath("U5MR.html");
      r.Queue("ExportDocument", exported);
      QTest::mouseClick(editor->Toolbar1()->widgetForAction(editor->Button(ctlWord::kButtonExport)), Qt::LeftButton);
      QTest::mouseClick(sheet->cmdOK(), Qt::LeftButton);
      return QVariant(sheet->result());
    });
    ShowInformationInBROW(*cn, "U5MR", "IND", "frmData");

    QCOMPARE(r.ShownKeys(), (QStringList{"frmInformationSheet", "ExportDocument"}));
    QCOMPARE(title, QStringLiteral("Information"));
    QVERIFY2(text.contains("Under-five mortality rate") &&
                 text.contains("Probability of dying between birth and the fifth birthday"),
             qPrintable(text));
    QVERIFY(headingLarger);
    QVERIFY(typedAway);
    QCOMPARE(buttons, QStringLiteral("01100"));
    QVERIFY(barsOff);
    QVERIFY(barFits);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("Probability of dying"));
  }

  // The OK button sits at the bottom right and the document fills the window above it; a window
  // too small for that leaves the document its former height.
  void okBottomRightAndTheDocumentAboveIt() {
    frmInformationSheet sheet;
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    sheet.resize(600, 500);
    QTRY_COMPARE(sheet.size(), QSize(600, 500));
    const QRect ok = sheet.cmdOK()->geometry(), doc = sheet.txtInformation()->geometry();
    QVERIFY(sheet.rect().contains(ok));
    QVERIFY(ok.left() > sheet.width() / 2 && ok.top() > sheet.height() / 2);
    QVERIFY(doc.top() == 0 && doc.bottom() < ok.top() && doc.height() > 300);
    QVERIFY(doc.right() < sheet.width() && doc.width() > 500);
    sheet.resize(600, 30);
    QTRY_COMPARE(sheet.height(), 30);
    QCOMPARE(sheet.txtInformation()->height(), doc.height());
    QVERIFY(sheet.cmdOK()->y() < 0);  // the button did follow the bottom edge
  }

  void emptyTextShowsAnEmptyDocument() {
    frmInformationSheet sheet;
    sheet.SetInformation("<p>first</p>");
    sheet.SetInformation(QString());
    QVERIFY(!sheet.txtInformation()->HasContent());
    QCOMPARE(sheet.txtInformation()->GetTextControl()->toPlainText(), QString());
    QVERIFY(sheet.txtInformation()->GetTextControl()->isReadOnly());
  }
};

QTEST_MAIN(InformationSheetTest)
#include "InformationSheetTest.moc"
