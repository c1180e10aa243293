// A write killed in a folder the user chose leaves no pending file there once the program has
// started again: the data view's exports, a calculation's Finish (a whole database copy) and the
// GIS export, each killed in a child process of the running program, half way.
#include <QtTest>

#include <unistd.h>

#include "core/Startup.h"
#include "core/State.h"
#include "dataview/DataViewExports.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/fs/PendingFileSet.h"
#include "platform/sql/Connection.h"
#include "platform/sql/PendingDatabase.h"
#include "support/KillMidWrite.h"
#include "support/MainWindowStart.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList PendingIn(const QString& folder) {
  QStringList pending;
  for (const QString& name : Entries(folder))
    if (fs::IsPendingName(name)) pending << name;
  return pending;
}

QByteArray Content(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// An export's rows a chunk at a time without end, the writer told it is half way after the first.
dataview::ExportFeed EndlessRows(const std::function<void()>& midWrite) {
  return [midWrite, chunks = 0](dataview::ExportTable& chunk) mutable {
    if (++chunks == 2) midWrite();
    for (int r = 0; r < 500; ++r)
      chunk.rows << QStringList{"Births", "Number", "Total", "Area", "001", "2005", QString::number(r), "Census"};
    return Error();
  };
}

struct KilledWrite {
  const char* name;
  QString folder;  // where the user chose to write
  QString target;
  QByteArray old;  // the file there before, which must stay; none when empty
  std::function<void(const std::function<void()>& midWrite)> write;
};

}  // namespace

class KilledWriteRestartTest : public qv::test::QtStateTest {
  Q_OBJECT
  QTemporaryDir runtime_;  // the user's runtime folder, where the running copy holds its lock

 private slots:
  void initTestCase() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }

  void aRestartRemovesWhatKilledWritesLeftAnywhere() {
    AppFixture app;
    QVERIFY(app.ok());
    responder::ScopedResponder r;
    auto w = StartMainWindow(app);
    QVERIFY(w);
    const QString sample = app.sampleDatabase();
    dataview::ExportTable head;
    head.captions = QStringList{"Indicator", "Unit", "Subgroup", "Area", "Area ID", "Time", "Value", "Source"};

    const QString exports = app.path("home/Documents/Exports");
    const QString calcs = app.path("home/Calculations");
    const QString gis = app.path("media/usb/GIS");
    const std::vector<KilledWrite> writes = {
        {"data view text export", exports, exports + "/Births.txt", QByteArray(),
         [&](const std::function<void()>& midWrite) {
           (void)dataview::WriteText(head, EndlessRows(midWrite), exports + "/Births.txt");
         }},
        {"data view workbook export", exports, exports + "/Births.xlsx", "the old workbook",
         [&](const std::function<void()>& midWrite) {
           // A workbook holds its rows back until it has them all: it is killed while it writes them.
           int chunks = 0;
           const dataview::ExportFeed rows = [&](dataview::ExportTable& chunk) {
             if (++chunks <= 20) (void)EndlessRows([] {})(chunk);
             return Error();
           };
           dataview::WorkbookProgress progress;
           progress.rowsWritten = [&](qint64 written) {
             if (written >= 2000) midWrite();
           };
           (void)dataview::WriteWorkbook(head, rows, exports + "/Births.xlsx", {}, progress);
           ::pause();
         }},
        {"calculation Finish", calcs, calcs + "/New indicator.mdb", QByteArray(),
         [&](const std::function<void()>& midWrite) {
           sql::PendingDatabase out(calcs + "/New indicator.mdb");
           if (!out.CreateFrom(sample).ok()) return;
           out.Cn().Execute("BEGIN");
           for (int i = 0;; ++i) {
             out.Cn().Execute(QStringLiteral("DELETE FROM Data WHERE rowid = %1").arg(i));
             if (i == 50) midWrite();
           }
         }},
        {"GIS export", gis, gis + "/Map_of_births.dbf", "the old table",
         [&](const std::function<void()>& midWrite) {
           fs::PendingFileSet files;
           if (!files.Add(gis + "/Map_of_births.dbf").ok() || !files.Add(gis + "/Map_of_births.apr").ok()) return;
           if (!files.Find(gis + "/Map_of_births.dbf")->Write(QByteArray(1 << 16, 'd')).ok()) return;
           midWrite();
           for (;;) {
             if (!files.Find(gis + "/Map_of_births.apr")->Write(QByteArray(4096, 'a')).ok()) return;
             ::usleep(1000);
           }
         }},
    };
    for (const KilledWrite& k : writes) {
      QVERIFY(fs::MakePath(k.folder));
      if (!k.old.isEmpty()) QVERIFY(fs::WriteFileAtomic(k.target, k.old).ok());
    }
    // A file of the user's that is only named like a pending file.
    QVERIFY(fs::WriteFileAtomic(exports + "/.~Notes_txt-x1.pending", "mine").ok());

    for (const KilledWrite& k : writes) {
      const QStringList before = PendingIn(k.folder);
      QVERIFY2(testsupport::KillMidWrite(k.write), k.name);
      QVERIFY2(PendingIn(k.folder).size() > before.size(), k.name);
    }

    // The program ends without its shut-down, as a crash ends it, and starts again.
    w.reset();
    ResetApp();
    w = StartMainWindow(app);
    QVERIFY(w);

    for (const KilledWrite& k : writes) {
      const QStringList left = PendingIn(k.folder);
      QVERIFY2(left.isEmpty() || left == QStringList{".~Notes_txt-x1.pending"},
               qPrintable(QString("%1 left %2").arg(k.name, left.join(", "))));
      QCOMPARE(Content(k.target), k.old.isEmpty() ? QByteArray("<absent>") : k.old);
    }
    QCOMPARE(Content(exports + "/.~Notes_txt-x1.pending"), QByteArray("mine"));
    QCOMPARE(Entries(gis), (QStringList{"Map_of_births.dbf"}));
    ExitMainWindow(w, r);
  }
};

QTEST_MAIN(KilledWriteRestartTest)
#include "KilledWriteRestartTest.moc"
