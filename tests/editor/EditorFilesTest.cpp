// Files the editor writes and reads through LibreOffice: an exported OpenDocument, Word and RTF
// file read back by LibreOffice itself with the same text, the same files imported again, and
// a converter that is missing, fails or runs past its time limit: each told, none passing as
// a success, an existing file left as it was.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include "editor/DocumentConverter.h"
#include "editor/ctlWord.h"
#include "platform/responder/Responder.h"
#include "support/LibreOfficeProfile.h"

using namespace qv;

namespace {

// Checks documents that pass between ctlWord and an outside converter program. One test exports
// through the button, lets LibreOffice read the file, and loads it into a second control. The
// other points QUORVEL_SOFFICE at a small script or at a path with no program, then checks the
// message, the 0 results and the untouched target. The first test relies on that variable being
// unset. The text here and in kLines must be changed together.
const char* const kSample =
    "<p>Indicator: <b>Under five mortality rate</b></p>"
    "<p>Definition: deaths of children under five per 1000 live births.</p>"
    "<p>Source: national survey 2020</p>";

const QStringList kLines{"Indicator: Under five mortality rate",
                         "Definition: deaths of children under five per 1000 live births.",
                         "Source: national survey 2020"};

// LibreOffice's own reading of a file, as plain text.
QString TextByLibreOffice(const QString& file, const QString& work) {
  QProcess p;
  // The text filter is told to write UTF-8, which is how the result is decoded below. The output
  // is named after the input: Information.odt becomes text/Information.txt.
  p.start(QStringLiteral("soffice"), {test::LibreOfficeProfileArgument(), "--headless", "--norestore", "--convert-to",
                                      "txt:Text (encoded):UTF8", "--outdir", work + "/text", file});
  // The markers returned on failure hold none of the expected lines, so the caller's check fails
  // and prints which step went wrong.
  if (!p.waitForFinished(600000)) return "<LibreOffice did not finish>";
  QFile out(work + "/text/" + QFileInfo(file).completeBaseName() + ".txt");
  if (!out.open(QIODevice::ReadOnly)) return "<no text from LibreOffice>";
  return QString::fromUtf8(out.readAll());
}

void WriteScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body);
  f.close();
  // Without the execute permission the script could not be started, and the row would test the
  // wrong kind of failure.
  QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Names the converter for as long as the object lives, also when a failed check leaves the test
// early. The destructor unsets the variable and does not bring back an earlier value, so these
// objects must not be nested.
class ConverterProgram {
 public:
  explicit ConverterProgram(const QString& path) { qputenv("QUORVEL_SOFFICE", path.toLocal8Bit()); }
  ~ConverterProgram() { qunsetenv("QUORVEL_SOFFICE"); }
};

}  // namespace

class EditorFilesTest : public QObject {
  Q_OBJECT
  QTemporaryDir temp;
  // A loaded machine may take minutes to start LibreOffice; the limit is not what is tested here.
  const editor::DocumentConverter::ScopedTimeLimit patientLimit{600000};

 private slots:
  // A value inherited from the environment would replace the installed LibreOffice in the export
  // test.
  void initTestCase() { qunsetenv("QUORVEL_SOFFICE"); }

  void exportedFilesReadByLibreOfficeAndImportedAgain_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("OpenDocument") << "Information.odt";
    QTest::newRow("Word") << "Information.doc";
    QTest::newRow("RTF") << "Information.rtf";
  }
  void exportedFilesReadByLibreOfficeAndImportedAgain() {
    if (QStandardPaths::findExecutable("soffice").isEmpty())
      QSKIP("LibreOffice (libreoffice-writer-nogui) is not installed");
    QFETCH(QString, name);
    responder::ScopedResponder r;
    ctlWord w;
    w.DOCText(QString::fromLatin1(kSample));
    w.ShowReadonly();
    const QString file = temp.filePath(name);
    r.Queue("ExportDocument", file);
    w.ButtonClick(ctlWord::kButtonExport);
    // size() is 0 for a missing file as well as an empty one, so this covers both.
    QVERIFY2(QFileInfo(file).size() > 0, qPrintable(w.LastError()));
    QCOMPARE(r.ShownKeys(), QStringList{"ExportDocument"});

    const QString text = TextByLibreOffice(file, temp.path());
    for (const QString& line : kLines) QVERIFY2(text.contains(line), qPrintable(text));

    ctlWord back;
    QCOMPARE(back.LoadDocument(file), 1L);
    const QString plain = back.GetTextControl()->toPlainText();
    for (const QString& line : kLines) QVERIFY2(plain.contains(line), qPrintable(plain));
    // Bold has to survive the way out and back, which the plain text comparison could not show.
    QCOMPARE(back.GetTextControl()->document()->find("Under five").charFormat().fontWeight(), int(QFont::Bold));
  }

  void converterMissingFailingOrTooSlow_data() {
    QTest::addColumn<QByteArray>("script");  // empty: no converter at all
    QTest::addColumn<QString>("told");
    QTest::newRow("not installed") << QByteArray() << "not installed";
    QTest::newRow("fails") << QByteArray("echo broken profile >&2\nexit 3\n") << "could not convert";
    // The exit code alone reports success here, so the missing output file must be noticed by
    // itself.
    QTest::newRow("writes nothing") << QByteArray("exit 0\n") << "wrote no converted file";
    // $! is the process number of the sleep, saved next to the script under its own path, $0. wait
    // keeps the script running far beyond the limit of 1500 ms.
    QTest::newRow("past the time limit") << QByteArray("sleep 60 & echo $! > \"$0.child\"\nwait\n") << "did not finish";
  }
  void converterMissingFailingOrTooSlow() {
    QFETCH(QByteArray, script);
    QFETCH(QString, told);
    // The row's name goes into the file name with blanks as dashes, such as
    // fake-soffice-past-the-time-limit, so each row has its own script and its own .child file.
    const QString program =
        temp.filePath(QStringLiteral("fake-soffice-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    if (!script.isEmpty()) WriteScript(program, script);
    ConverterProgram use(script.isEmpty() ? temp.filePath("no-such-program") : program);
    const editor::DocumentConverter::ScopedTimeLimit limit(1500);

    responder::ScopedResponder r;
    ctlWord w;
    w.DOCText(QString::fromLatin1(kSample));
    const QString target = temp.filePath("kept.doc");
    {
      // The inner block closes the file, so the old bytes are written out before the export
      // starts.
      QFile old(target);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("older document");
    }
    r.Queue("ExportDocument", target);
    r.Queue("ctlWord", "OK");
    w.ButtonClick(ctlWord::kButtonExport);

    QCOMPARE(r.ShownKeys(), (QStringList{"ExportDocument", "ctlWord"}));
    QVERIFY2(r.Shown().last().text.contains(told), qPrintable(r.Shown().last().text));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("older document"));

    // The same through the members: 0, and the reason kept.
    QCOMPARE(w.SaveDocument(temp.filePath("other.rtf")), 0L);
    // The target did not exist before, so a failed save must not leave even an empty file behind.
    QVERIFY(!QFile::exists(temp.filePath("other.rtf")));
    QCOMPARE(w.LoadDocument(target), 0L);
    QVERIFY(w.GetTextControl()->toPlainText().contains("Under five mortality rate"));

    // A converter stopped at the time limit takes the processes it started with it.
    QFile child(program + ".child");
    // Only the script that outlasts the limit writes this file, so the other rows pass over the
    // block.
    if (child.open(QIODevice::ReadOnly)) {
      const int pid = child.readAll().trimmed().toInt();
      QVERIFY(pid > 0);
      // On Linux the stat file vanishes with the process. A process that has ended but was not yet
      // collected by its parent reads like "123 (sleep) Z 1", which counts as gone too.
      auto gone = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
      };
      // Ending a process takes a moment, so the check is repeated for up to 5 seconds. That is far
      // less than the 60 seconds of the sleep, which therefore cannot pass by ending on its own.
      QTRY_VERIFY_WITH_TIMEOUT(gone(), 5000);
    }
  }
};

QTEST_MAIN(EditorFilesTest)
#include "EditorFilesTest.moc"
