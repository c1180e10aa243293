// Every writer of a whole file replaces it through the pending-file helper: when the write
// fails part-way (a full disk) or the final rename is refused, the file that was there stays
// exactly as it was, a new file does not appear, and no half-written file stays in the folder.
#include <QtTest>

#include <signal.h>
#include <sys/resource.h>

#include "core/DataExists.h"
#include "core/modCrypt.h"
#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "platform/ini/Ini.h"
#include "platform/sheet/Workbook.h"
#include "platform/sheetview/SheetView.h"
#include "platform/sql/JetFile.h"
#include "shell/FavouriteDatabase.h"
#include "support/FileSizeLimit.h"
#include "FavouriteFixture.h"
#include "support/StateReset.h"

using namespace qv;
using namespace qv::test;

namespace {

using qv::testsupport::FileSizeLimit;

// The Jet fixture beside the checkout, also from a worktree one or more folders deeper.
QString Fruit() {
  const QString configured = AppFixture::sharedFixture("jet/fruit.mdb");
  if (QFile::exists(configured)) return configured;
  // Since cdUp() runs before the first check, the search begins in the parent of the source folder
  // and climbs until the root has no parent left.
  for (QDir dir(qEnvironmentVariable("QUORVEL_SOURCE_DIR")); dir.cdUp();)
    if (QFile::exists(dir.filePath("shared/fixtures/jet/fruit.mdb")))
      return dir.filePath("shared/fixtures/jet/fruit.mdb");
  // An empty path makes the test leave out the Jet writer rather than fail.
  return QString();
}

// The marker keeps a file that is missing or cannot be opened apart from one that exists but is
// empty.
QByteArray Content(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Hidden and system entries are included so that a leftover under a dot name is seen too; the
// fixed sort order lets two listings be compared with ==.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One way of writing a whole file; `write` reports success as true and may run several times, so
// it must not depend on an earlier run.
struct Writer {
  QString name;
  QString target;
  QByteArray old;  // the file there before; none (and none may appear) when empty
  std::function<bool()> write;
};

void PutOld(const Writer& w) {
  if (w.old.isEmpty()) return;
  QFile f(w.target);
  if (f.open(QIODevice::WriteOnly)) f.write(w.old);
}

}  // namespace

class FileReplacementTest : public qv::test::QtStateTest {
  Q_OBJECT
 private slots:
  // Each writer first has to succeed, which proves that a later refusal comes from the forced
  // failure and not from a broken setup. Then every writer runs under each failure, with content
  // and folder listing compared before and after.
  void aFailedWriteOrCommitLeavesTheOldFile() {
    FavouriteFixture fx;
    fx.OpenSample();
    QVERIFY2(fx.ok && fx.lastError.isEmpty(), qPrintable(fx.lastError));
    QVERIFY(fx.Select("IUSNId IN (1, 2)", "AreaLevel <= 2", "1 = 1"));
    QTemporaryDir work;
    const QString dir = work.path();
    // Far longer than the 1024 limit set below, so the profile cannot fit under it.
    const QString big = QString(8192, QLatin1Char('v'));

    sheet::Workbook book;
    sheet::Sheet* sheet = book.AddSheet("Table").value();
    for (int r = 1; r <= 40; ++r)
      for (int c = 1; c <= 8; ++c) sheet->SetValue(r, c, QString("cell %1 %2").arg(r).arg(c));
    sheet::SheetView view;
    view.SetWorkbook(&book);

    // The lambdas hold references to fx, dir, big, book and view, so those must outlive this list.
    std::vector<Writer> writers = {
        {"settings profile", dir + "/Pref.ini", "old",
         [&] {
           ini::Profile profile;
           profile.SetValue("USER PREFERENCES", "LAST MDB FILE USED", big);
           return ini::WriteProfileFile(dir + "/Pref.ini", profile).ok();
         }},
        {"scrambled settings", dir + "/QV.ini", "[DECRYPTED]\r\n" + QByteArray(4096, 's'),
         [&] { return EncryptDecryptFile(dir + "/QV.ini", "E"); }},
        {"template copy", dir + "/QuorSel.mdb", "old",
         [&] { return fs::CopyFile(fx.app.sampleDatabase(), dir + "/QuorSel.mdb", true).ok(); }},
        {"workbook", dir + "/Book.xlsx", "old", [&] { return book.SaveAs(dir + "/Book.xlsx").ok(); }},
        {"PDF of a sheet", dir + "/Sheet.pdf", "old", [&] { return view.ExportPdf(dir + "/Sheet.pdf").ok(); }},
        {"favourite", FavoritePath("Kept"), "",
         [&] {
           FavouriteRequest request;
           request.path = FavoritePath("Kept");
           request.markDataExists = [](const QString& path) { return MarkDataExists(path); };
           return CreateFavouriteDatabase(cnQuorSel(), request).ok();
         }},
    };
    if (!Fruit().isEmpty()) {
      writers.push_back({"converted Jet file", dir + "/fruit-copy.mdb", "old", [&] {
                           sql::Error error;
                           return sql::ConvertJetFile(Fruit(), dir + "/fruit-copy.mdb", &error);
                         }});
    } else {
      qWarning("the shared fixtures folder is absent: the Jet conversion is not tried");
    }

    // Each writer works when nothing is in the way.
    for (const Writer& w : writers) {
      const QString folder = QFileInfo(w.target).absolutePath();
      PutOld(w);
      QVERIFY2(w.write(), qPrintable(w.name));
      // Comparing with the old content catches a writer that returns true without replacing
      // anything.
      QVERIFY2(Content(w.target) != w.old && Content(w.target) != "<absent>", qPrintable(w.name));
      // The favourite could not be created again in the failure rounds if its file stayed.
      QFile::remove(w.target);
      QVERIFY2(Entries(folder).filter(".pending").isEmpty(), qPrintable(w.name));
    }

    const struct {
      const char* failure;
      std::function<bool(const Writer&)> run;
    } failures[] = {
        {"write fails",
         [](const Writer& w) {
           // The limit is a local object so that it covers the whole write and ends with the
           // lambda, before the checks read files.
           FileSizeLimit limit(1024);
           return w.write();
         }},
        {"commit refused",
         [](const Writer& w) {
           // It needs a name: an unnamed temporary would be gone before the write starts.
           fs::testing::ScopedCommitFailure refuse;
           return w.write();
         }},
    };
    for (const auto& f : failures) {
      for (const Writer& w : writers) {
        const QString where = w.name + ", " + f.failure;
        PutOld(w);
        const QString folder = QFileInfo(w.target).absolutePath();
        // Listed after PutOld, so the old file itself is part of the expected state.
        const QStringList before = Entries(folder);
        QVERIFY2(!f.run(w), qPrintable(where));
        // For the favourite this expects "<absent>", for Pref.ini the bytes "old".
        QVERIFY2(Content(w.target) == (w.old.isEmpty() ? QByteArray("<absent>") : w.old), qPrintable(where));
        // The full listing reveals a leftover under any name, not just one containing ".pending".
        QVERIFY2(Entries(folder) == before, qPrintable(where + ": " + Entries(folder).join(", ")));
      }
    }
  }
};

QTEST_MAIN(FileReplacementTest)
#include "FileReplacementTest.moc"
