// The editor control through its members and its real toolbar: format codes by file ending,
// read-only states and the disable switches, the document text form, files, the Save and
// Look-in signals, printing a page range and exporting to PDF (read back with pdftotext).
#include <QAbstractPrintDialog>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>

#include "editor/DocumentFiles.h"
#include "editor/FormatBar.h"
#include "editor/Ruler.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"

using namespace qv;

namespace {

// Drives ctlWord through its members and through the buttons it shows, then checks the text,
// files, signals and dialogs that result. Tests that need a control build their own, while the
// temporary folder is shared, so each test keeps to its own file names. Where a dialog is
// expected, a ScopedResponder is created first and the answer queued under the dialog's key. The
// button is pressed after that, and the record of what was shown is read last.
QWidget* ButtonWidget(const ctlWord& w, int index) { return w.Toolbar1()->widgetForAction(w.Button(index)); }

// What the user sees of the five buttons: "1" enabled, "0" disabled.
QString ButtonStates(const ctlWord& w) {
  // The character at position i - 1 belongs to button i, because the buttons count from 1. "01100"
  // therefore means that only buttons 2 and 3 can be pressed.
  QString s;
  for (int i = 1; i <= 5; ++i) s += ButtonWidget(w, i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

// Runs one step written as "Name" or "Name=1". QFAIL and QVERIFY inside a helper return from the
// helper only, so the test is marked as failed while its caller carries on.
void Apply(ctlWord& w, const QString& op) {
  const QString name = op.section(QLatin1Char('='), 0, 0);
  // Only "1" counts as true. "ShowReadonly" has no equals sign, so its second section is empty and
  // v is false, which that branch does not use.
  const bool v = op.section(QLatin1Char('='), 1, 1) == QLatin1String("1");
  if (name == QLatin1String("Readonly"))
    w.Readonly(v);
  else if (name == QLatin1String("ShowReadonly"))
    w.ShowReadonly();
  else if (name == QLatin1String("DisableSave"))
    w.DisableSave(v);
  else if (name == QLatin1String("DisableImport"))
    w.DisableImport(v);
  else if (name == QLatin1String("DisableLookin"))
    w.DisableLookin(v);
  else
    QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
}

// The final "-" sends the text to standard output instead of a file. A failure returns a marker
// that holds none of the expected sentences, so a contains() check fails and prints the marker as
// the reason.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // waitForFinished() also returns false when the program could not be started, and it gives up
  // after 60000 ms, one minute.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A missing file and an empty one both give an empty array, so callers check for bytes that must
// be there.
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly cuts an existing file to nothing first. The QFile closes when the function returns, so
// the bytes are written out before the control opens the path.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Holds one case each of heading, bold, italic, colour, list and table. Other tests look up
// "five", "1000", "2020", "Urban areas" and "North" in it, so a change of wording here must be
// made there too.
const char* const kSample =
    "<h1>Child mortality</h1>"
    "<p>Deaths under <b>five</b> per <i>1000</i> live births, <span style=\"color:#c00000\">2020</span>.</p>"
    "<ul><li>Rural areas</li><li>Urban areas</li></ul>"
    "<table border=\"1\"><tr><td>Region</td><td>Rate</td></tr><tr><td>North</td><td>42</td></tr></table>";

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table of rows for
// the slot it is named after. The folder lives as long as this object, so files of earlier tests
// are still there in later ones.
class EditorControlTest : public QObject {
  Q_OBJECT
  QTemporaryDir temp;

 private slots:
  void formatCodeByFileEnding_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("pdf") << "report.pdf" << 12;
    QTest::newRow("rtf in mixed case") << "Notes.Rtf" << 5;
    QTest::newRow("htm") << "page.htm" << 4;
    QTest::newRow("HTML") << "PAGE.HTML" << 4;
    QTest::newRow("doc") << "sheet.doc" << 9;
    // The name ends in "ocx" when three letters are compared, so it gets 1, the same code as a
    // name without a known ending.
    QTest::newRow("docx is no doc") << "sheet.docx" << 1;
    QTest::newRow("txm") << "own.txm" << 3;
    QTest::newRow("odt") << "own.odt" << 3;
    QTest::newRow("xml") << "data.xml" << 10;
    QTest::newRow("css") << "look.css" << 11;
    QTest::newRow("no ending") << "Information" << 1;
    QTest::newRow("no dot needed") << "reportpdf" << 12;
    // Two letters cannot hold a three-letter ending, so the name has to fall through to 1.
    QTest::newRow("name shorter than the ending") << "df" << 1;
    QTest::newRow("the ending alone") << "rtf" << 5;
    QTest::newRow("empty") << "" << 1;
  }
  void formatCodeByFileEnding() {
    QFETCH(QString, name);
    // QTEST takes the expected value from the named column of the current row.
    QTEST(editor::GetFormatFromFileName(name), "code");
  }

  void readOnlyStatesAndDisableSwitches_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("buttons");  // Save, Print, Export, Import, Look-in
    QTest::addColumn<bool>("editable");
    QTest::newRow("new control") << QStringList{} << "11111" << true;
    QTest::newRow("ShowReadonly") << QStringList{"ShowReadonly"} << "01100" << false;
    QTest::newRow("Readonly True") << QStringList{"Readonly=1"} << "01100" << false;
    // Order matters: Readonly=1 gives "01100", then DisableSave=0 switches the first button back
    // on for "11100". The text itself stays closed to typing.
    QTest::newRow("Save enabled again, text still read-only")
        << QStringList{"Readonly=1", "DisableSave=0"} << "11100" << false;
    // Readonly=0 switches on all five buttons, even those disabled one by one before it. A caller
    // that wants a button to stay disabled has to set its switch after this call.
    QTest::newRow("Readonly False undoes every switch")
        << QStringList{"DisableSave=1", "DisableImport=1", "DisableLookin=1", "Readonly=0"} << "11111" << true;
    QTest::newRow("switches alone leave the text editable")
        << QStringList{"DisableSave=1", "DisableLookin=1"} << "01110" << true;
    QTest::newRow("a switch undone") << QStringList{"DisableImport=1", "DisableImport=0"} << "11111" << true;
    QTest::newRow("read-only and back") << QStringList{"ShowReadonly", "Readonly=0"} << "11111" << true;
    // The two switches bring back Import and Look-in only. Save stays off from Readonly=1, which
    // gives "01111".
    QTest::newRow("Import enabled under read-only")
        << QStringList{"Readonly=1", "DisableImport=0", "DisableLookin=0"} << "01111" << false;
  }
  void readOnlyStatesAndDisableSwitches() {
    QFETCH(QStringList, steps);
    QFETCH(QString, buttons);
    QFETCH(bool, editable);
    ctlWord w;
    w.resize(700, 400);
    w.show();
    // The keyboard focus set further down needs a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.DOCText(QStringLiteral("<p>Kept</p>"));
    for (const QString& step : steps) Apply(w, step);
    QCOMPARE(ButtonStates(w), buttons);
    QCOMPARE(w.tool()->isEnabled(), editable);
    QCOMPARE(w.ruler()->isEnabled(), editable);
    // Typing is what tells whether the text can be changed.
    QTextEdit* text = w.GetTextControl();
    text->setFocus();
    // The caret goes to the end so that typing can only append: "Kept" becomes "Kept more", or
    // stays "Kept" when read-only.
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" more"));
    QCOMPARE(text->toPlainText(), editable ? QStringLiteral("Kept more") : QStringLiteral("Kept"));
  }

  void showReadonlyReturnsNothing() {
    ctlWord w;
    QVERIFY(!w.ShowReadonly().isValid());
  }

  // Compares the control's own text form with itself after a second pass, not with kSample, since
  // the form read back need not be the HTML put in. An unchanged document must give the same
  // string again.
  void documentTextRoundTrip() {
    ctlWord first;
    first.DOCText(QString::fromLatin1(kSample));
    const QString text = first.DOCText();
    // Without this check two empty strings would pass the comparison below.
    QVERIFY(!text.isEmpty());
    ctlWord second;
    second.DOCText(text);
    QCOMPARE(second.DOCText(), text);
    QTextDocument* doc = second.GetTextControl()->document();
    QCOMPARE(doc->toPlainText(), first.GetTextControl()->document()->toPlainText());
    // find() returns a cursor with the match selected, and a null cursor when there is none. A
    // lost word therefore fails the format check as well.
    const QTextCursor five = doc->find(QStringLiteral("five"));
    QCOMPARE(five.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(doc->find(QStringLiteral("1000")).charFormat().fontItalic());
    QCOMPARE(doc->find(QStringLiteral("2020")).charFormat().foreground().color(), QColor(0xc0, 0, 0));
    QVERIFY(doc->find(QStringLiteral("Urban areas")).currentList());
    QVERIFY(doc->find(QStringLiteral("North")).currentTable());
  }

  void emptyBlankAndPlainTexts_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("hasContent");
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty: no document") << "" << false << "";
    QTest::newRow("one blank is a document") << " " << true << " ";
    // The line break and the two blanks in "Line  two" must survive. Read as HTML, both would
    // shrink to a single blank.
    QTest::newRow("plain memo keeps its lines") << "Line one\nLine  two" << true << "Line one\nLine  two";
    QTest::newRow("markup shown formatted") << "<p>a <b>b</b></p>" << true << "a b";
  }
  void emptyBlankAndPlainTexts() {
    QFETCH(QString, written);
    ctlWord w;
    // Text is put in first, so the empty row also proves that writing "" removes what was there.
    w.DOCText(QStringLiteral("<p>Before</p>"));
    w.DOCText(written);
    QTEST(w.HasContent(), "hasContent");
    QTEST(w.GetTextControl()->toPlainText(), "plain");
    // Only the empty row fixes the exact string read back; the other rows are judged by their
    // plain text.
    if (written.isEmpty()) QCOMPARE(w.DOCText(), QString());
  }

  void clearContent() {
    ctlWord w;
    w.DOCText(QString::fromLatin1(kSample));
    QVERIFY(w.HasContent());
    w.ClearContent();
    QVERIFY(!w.HasContent());
    QCOMPARE(w.DOCText(), QString());
  }

  // LoadDocument and SaveDocument answer 1 for success and 0 for failure. w keeps the sample
  // throughout and is the source of the saves, while r and ins start fresh so that their text
  // shows what was loaded.
  void loadAndSaveFiles() {
    ctlWord w;
    w.DOCText(QString::fromLatin1(kSample));
    const QString before = w.DOCText();

    QCOMPARE(w.LoadDocument(temp.filePath("missing.html")), 0L);
    // The failed load must leave the document in place instead of clearing it.
    QCOMPARE(w.DOCText(), before);

    const QString html = temp.filePath("copy.html");
    QCOMPARE(w.SaveDocument(html), 1L);
    ctlWord r;
    QCOMPARE(r.LoadDocument(html), 1L);
    QCOMPARE(r.GetTextControl()->toPlainText(), w.GetTextControl()->toPlainText());
    QCOMPARE(r.GetTextControl()->document()->find("five").charFormat().fontWeight(), int(QFont::Bold));

    // The format given wins over the file's ending.
    const QString named = temp.filePath("markup.txt");
    QCOMPARE(w.SaveDocument(named, 0, QVariant(editor::kFormatHtml)), 1L);
    QVERIFY(FileBytes(named).contains("<html"));

    // A text file read from an offset, and inserted at the caret.
    const QString plain = temp.filePath("plain.txt");
    WriteBytes(plain, "SKIPInserted");
    ctlWord ins;
    ins.DOCText(QStringLiteral("AB"));
    QTextCursor c = ins.GetTextControl()->textCursor();
    c.setPosition(1);
    ins.GetTextControl()->setTextCursor(c);
    // Offset 4 passes over the four bytes of "SKIP", and the empty QVariant names no format. With
    // true the rest goes in at position 1, between A and B, instead of replacing the text.
    QCOMPARE(ins.LoadDocument(plain, 4, QVariant(), true), 1L);
    QCOMPARE(ins.GetTextControl()->toPlainText(), QStringLiteral("AInsertedB"));

    // A failed save leaves the existing file as it was.
    const QString existing = temp.filePath("kept.xml");
    WriteBytes(existing, "old content");
    // The .xml ending is known to GetFormatFromFileName, yet saving to it is refused. The refusal
    // has to come before the target is touched, as its bytes are compared afterwards.
    QCOMPARE(w.SaveDocument(existing), 0L);
    QVERIFY(!w.LastError().isEmpty());
    QCOMPARE(FileBytes(existing), QByteArray("old content"));
    // HTML can be saved, as shown above, so here it is the absent folder that makes the save fail.
    QCOMPARE(w.SaveDocument(temp.filePath("no/such/folder/x.html")), 0L);
  }

  void saveAndLookinRaiseSignalsOnly_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<int>("saves");
    QTest::addColumn<int>("lookins");
    QTest::newRow("Save") << 1 << false << 1 << 0;
    QTest::newRow("Look-in") << 5 << false << 0 << 1;
    QTest::newRow("Save disabled") << 1 << true << 0 << 0;
    QTest::newRow("Look-in disabled") << 5 << true << 0 << 0;
  }
  void saveAndLookinRaiseSignalsOnly() {
    QFETCH(int, index);
    QFETCH(bool, disabled);
    responder::ScopedResponder r;
    ctlWord w;
    w.resize(700, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.DisableSave(disabled);
    w.DisableLookin(disabled);
    // The spies are attached before the click, because they count only signals sent after they
    // exist.
    QSignalSpy save(&w, &ctlWord::Save), lookin(&w, &ctlWord::Lookin);
    QTest::mouseClick(ButtonWidget(w, index), Qt::LeftButton);
    // count() may be wider than int, and QTEST needs the same type as the column, hence the cast.
    QTEST(int(save.count()), "saves");
    QTEST(int(lookin.count()), "lookins");
    // No dialog may appear: the control only reports the click, and the saving or looking up is
    // left to whoever listens.
    QVERIFY(r.Shown().isEmpty());
  }

  void indexOutsideTheButtonsDoesNothing() {
    responder::ScopedResponder r;
    ctlWord w;
    QSignalSpy save(&w, &ctlWord::Save), lookin(&w, &ctlWord::Lookin);
    // Valid indexes run from 1 to 5, so 0 and 6 lie just outside at either end. No button has such
    // an index, so the method is called directly.
    for (int index : {0, 6, -1}) w.ButtonClick(index);
    QVERIFY(save.isEmpty() && lookin.isEmpty() && r.Shown().isEmpty());
  }

  void exportToPdfThroughTheToolbar() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    responder::ScopedResponder r;
    ctlWord w;
    w.resize(700, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.DOCText(QString::fromLatin1(kSample));
    w.ShowReadonly();  // export stays available to a read-only document

    // An existing file is replaced by the new one.
    const QString pdf = temp.filePath("Information.pdf");
    // These bytes do not begin with "%PDF", so the check after the click proves the file was
    // replaced.
    WriteBytes(pdf, "an older file");
    // Queued before the click, because the dialog opens and is answered while the click is being
    // handled.
    r.Queue("ExportDocument", pdf);
    QTest::mouseClick(ButtonWidget(w, ctlWord::kButtonExport), Qt::LeftButton);
    QVERIFY(FileBytes(pdf).startsWith("%PDF"));
    const QString text = PdfText(pdf);
    // The sentence crosses bold and italic words, so finding it whole shows that changes of format
    // do not break up the text.
    QVERIFY2(text.contains("Deaths under five per 1000 live births"), qPrintable(text));
    QVERIFY2(text.contains("North"), qPrintable(text));
    QCOMPARE(r.ShownKeys(), QStringList{"ExportDocument"});
    QCOMPARE(r.Shown().first().title, QStringLiteral("Export"));
    // The list of file types may be recorded in the details or in the shown text, so either place
    // is accepted.
    QVERIFY(r.Shown().first().details.value("filter").toString().startsWith("Portable Document Format (*.pdf)") ||
            r.Shown().first().text.contains("Portable Document Format (*.pdf)"));
    const QString offered = r.Shown().first().details.value("filter").toString() + r.Shown().first().text;
    QVERIFY2(offered.contains("Microsoft Word Document (*.doc)"), qPrintable(offered));

    // Cancel leaves no trace; a file that cannot be written is told, and the old one stays.
    r.Clear();
    // An empty QVariant stands for Cancel. The single key checked below shows that no message
    // follows it.
    r.Queue("ExportDocument", QVariant());
    QTest::mouseClick(ButtonWidget(w, ctlWord::kButtonExport), Qt::LeftButton);
    QCOMPARE(r.ShownKeys(), QStringList{"ExportDocument"});
    const QString xml = temp.filePath("kept2.xml");
    WriteBytes(xml, "old");
    // Clearing the record makes the keys below belong to this click alone.
    r.Clear();
    r.Queue("ExportDocument", xml);
    r.Queue("ctlWord", "OK");
    QTest::mouseClick(ButtonWidget(w, ctlWord::kButtonExport), Qt::LeftButton);
    // The order counts: first the choice of file, then the message about the failure. The extra
    // brackets keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(r.ShownKeys(), (QStringList{"ExportDocument", "ctlWord"}));
    QVERIFY(!r.Shown().last().text.isEmpty());
    QCOMPARE(FileBytes(xml), QByteArray("old"));
  }

  void importThroughTheToolbar() {
    responder::ScopedResponder r;
    ctlWord w;
    // The whole text is compared after the import, so this word would show up if the page were
    // inserted instead of replacing it.
    w.DOCText(QStringLiteral("replaced"));
    const QString page = temp.filePath("page.htm");
    WriteBytes(page, "<html><body><p>Imported <i>page</i></p></body></html>");
    r.Queue("ImportDocument", page);
    w.ButtonClick(ctlWord::kButtonImport);
    QCOMPARE(w.GetTextControl()->toPlainText(), QStringLiteral("Imported page"));
    QVERIFY(w.GetTextControl()->document()->find("page").charFormat().fontItalic());
    // Import never offers PDF.
    const QString filter = r.Shown().first().details.value("filter").toString() + r.Shown().first().text;
    QVERIFY2(!filter.contains("pdf", Qt::CaseInsensitive), qPrintable(filter));
    QVERIFY(filter.contains("*.rtf") && filter.contains("*.html") && filter.contains("Microsoft Word Document (*.doc)"));
    // A file of a type the editor cannot read is told and changes nothing.
    r.Clear();
    const QString css = temp.filePath("look.css");
    WriteBytes(css, "p { color: red }");
    r.Queue("ImportDocument", css);
    r.Queue("ctlWord", "OK");
    w.ButtonClick(ctlWord::kButtonImport);
    QCOMPARE(r.ShownKeys(), (QStringList{"ImportDocument", "ctlWord"}));
    QCOMPARE(w.GetTextControl()->toPlainText(), QStringLiteral("Imported page"));
  }

  // The two forced page breaks make exactly three pages, each with its own wording, so the printed
  // text tells which pages came out.
  void printAPageRange() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    responder::ScopedResponder r;
    ctlWord w;
    w.DOCText(
        QStringLiteral("<p>Page one text</p><p style=\"page-break-before:always\">Page two text</p>"
                       "<p style=\"page-break-before:always\">Page three text</p>"));
    w.ShowReadonly();  // printing stays available to a read-only document
    const QString pdf = temp.filePath("printed.pdf");
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    r.QueueAction("PrintDocument", [&](QWidget* dialog) {
      // If the dialog is of another type the answer is 0, which is Rejected. The four numbers then
      // stay 0 and the comparison with 1, 3, 1, 3 fails.
      auto* d = qobject_cast<QAbstractPrintDialog*>(dialog);
      if (!d) return QVariant(0);
      // The values the dialog opened with are read before setFromTo() below overwrites the range.
      minPage = d->minPage();
      maxPage = d->maxPage();
      from = d->printer()->fromPage();
      to = d->printer()->toPage();
      d->printer()->setOutputFormat(QPrinter::PdfFormat);
      d->printer()->setOutputFileName(pdf);
      d->printer()->setPrintRange(QPrinter::PageRange);
      // Both ends are included, so 2 to 2 prints exactly one page.
      d->printer()->setFromTo(2, 2);
      return QVariant(int(QDialog::Accepted));
    });
    w.ButtonClick(ctlWord::kButtonPrint);
    QCOMPARE((QList<int>{minPage, maxPage, from, to}), (QList<int>{1, 3, 1, 3}));
    const QString text = PdfText(pdf);
    // This check comes first because the failure marker of PdfText would satisfy the next one,
    // which only looks for missing text.
    QVERIFY2(text.contains("Page two text"), qPrintable(text));
    QVERIFY2(!text.contains("Page one") && !text.contains("Page three"), qPrintable(text));

    // Cancel prints nothing.
    QFile::remove(pdf);
    // The earlier output has just been removed, so a file at that path could only come from this
    // second run.
    r.Queue("PrintDocument", int(QDialog::Rejected));
    w.ButtonClick(ctlWord::kButtonPrint);
    QVERIFY(!QFile::exists(pdf));
  }

  void onePageDocumentOffersPageOneOnly() {
    QTextDocument doc;
    doc.setHtml("<p>Short</p>");
    QCOMPARE(editor::PageCount(doc), 1);
    QTextDocument empty;
    // An empty document counts as one page, not none, so a range from 1 to the count always holds
    // a page.
    QCOMPARE(editor::PageCount(empty), 1);
  }

  void layout() {
    ctlWord w;
    w.resize(600, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int bar = w.tool()->height(), rulerHeight = w.ruler()->height();
    QVERIFY(bar > 0 && rulerHeight > 0);
    QCOMPARE(w.tool()->x(), w.Toolbar1()->x() + w.Toolbar1()->width());
    // The format bar ends at the control's right edge, not a button row's width beyond it.
    QCOMPARE(w.tool()->x() + w.tool()->width(), 600);
    QCOMPARE(w.Toolbar1()->y(), 1);
    // The ruler starts one pixel left of the control but keeps the full width of 600, directly
    // under the format bar.
    QCOMPARE(w.ruler()->geometry(), QRect(-1, bar, 600, rulerHeight));
    // The text starts below whichever reaches lower, ruler or toolbar. bottom() is the last row
    // inside the rectangle, hence the + 1: a toolbar 40 high at y 1 has bottom() 40, so the text
    // starts no higher than 41.
    const int top = std::max(bar + rulerHeight, w.Toolbar1()->geometry().bottom() + 1);
    // 100 / 15 is whole-number division and gives 6, so the text is 594 wide here, and 294 when
    // the control is 300 wide.
    QCOMPARE(w.GetTextControl()->geometry(), QRect(0, top, 600 - 100 / 15, 400 - top));

    // Without the ruler the text starts under the format bar.
    w.ShowRuler(false);
    QVERIFY(!w.RulerShown());
    QCOMPARE(w.GetTextControl()->y(), std::max(bar, w.Toolbar1()->geometry().bottom() + 1));
    w.ShowRuler(true);

    // Smaller than its bars: the text keeps its height.
    const int height = w.GetTextControl()->height();
    // Ten pixels leave no room below the bars. The height must not shrink to zero or below, while
    // the width still follows the control.
    w.resize(300, 10);
    QCOMPARE(w.GetTextControl()->height(), height);
    QCOMPARE(w.GetTextControl()->width(), 300 - 100 / 15);
  }

  void formatBarActsOnTheSelection() {
    ctlWord w;
    w.resize(700, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.DOCText(QStringLiteral("plain words here"));
    QTextEdit* text = w.GetTextControl();
    // Only "words" is selected. Bold is a character format and must leave "plain" alone, while
    // alignment and bullet belong to the paragraph and apply to all of it.
    QTextCursor c = text->document()->find(QStringLiteral("words"));
    text->setTextCursor(c);
    w.tool()->BoldAction()->trigger();
    w.tool()->AlignAction(Qt::AlignHCenter)->trigger();
    w.tool()->BulletAction()->trigger();
    QTextDocument* doc = text->document();
    QCOMPARE(doc->find("words").charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(doc->find("plain").charFormat().fontWeight(), int(QFont::Normal));
    QVERIFY(doc->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
    QVERIFY(doc->firstBlock().textList());
    // The bar shows the format at the caret.
    QVERIFY(w.tool()->BoldAction()->isChecked());
    // c is the test's own copy of the cursor, so moving it has no effect until it is set again.
    // Position 1 lies inside "plain", which is not bold.
    c.setPosition(1);
    text->setTextCursor(c);
    QVERIFY(!w.tool()->BoldAction()->isChecked());

    // The ruler's left mark indents the paragraph.
    w.ruler()->SetIndent(true, 48);
    QCOMPARE(doc->firstBlock().blockFormat().leftMargin(), 48.0);

    // Read-only: the bars act on nothing.
    w.ShowReadonly();
    // With everything selected, an italic that got through would reach "plain", and an indent of 0
    // would undo the 48 set above.
    c.select(QTextCursor::Document);
    text->setTextCursor(c);
    w.tool()->ItalicAction()->trigger();
    w.ruler()->SetIndent(true, 0);
    QVERIFY(!doc->find("plain").charFormat().fontItalic());
    QCOMPARE(doc->firstBlock().blockFormat().leftMargin(), 48.0);
  }
};

QTEST_MAIN(EditorControlTest)
#include "EditorControlTest.moc"
