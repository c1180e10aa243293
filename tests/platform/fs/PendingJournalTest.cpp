// The journal of pending writes: a write killed in any folder is named there, and the clean-up
// through it removes what the journal names and still looks like a pending file, and nothing
// else.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/fs/Fs.h"
#include "platform/fs/PendingFile.h"
#include "support/HeapPeak.h"
#include "support/KillMidWrite.h"

using namespace qv::fs;
using qv::testsupport::KillMidWrite;

namespace {

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Content(const QString& path) {
  const qv::Result<QByteArray> data = ReadFile(path);
  return data.ok() ? data.value() : QByteArray("<unreadable>");
}

class PendingJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    chosen_ = tmp_.path() + "/Documents/Exports";
    ASSERT_TRUE(MakePath(chosen_));
    ASSERT_TRUE(MakePath(tmp_.path() + "/cache"));
    SetPendingJournal(tmp_.path() + "/cache/PendingWrites.journal");
  }
  void TearDown() override { SetPendingJournal(QString()); }

  // The pending file a killed child leaves for `target`, its path; empty when none.
  QString KilledWrite(const QString& target) {
    const QStringList before = Entries(QFileInfo(target).absolutePath());
    const bool killed = KillMidWrite([&](const std::function<void()>& midWrite) {
      PendingFile pending(target);
      if (!pending.Create().ok() || !pending.Write(QByteArray(1 << 16, 'x')).ok()) return;
      midWrite();
      for (;;) {
        if (!pending.Write(QByteArray(4096, 'y')).ok()) return;
        ::usleep(1000);
      }
    });
    EXPECT_TRUE(killed);
    for (const QString& name : Entries(QFileInfo(target).absolutePath()))
      if (!before.contains(name)) return QFileInfo(target).absolutePath() + "/" + name;
    return QString();
  }

  QTemporaryDir tmp_;
  QString chosen_;
};

}  // namespace

// Killed writes in a folder the user chose (a plain file, a database engine's journal beside
// one, a second name kept while a set of files was replaced) are removed; files the journal
// does not name, and named files that no longer look like pending files, stay.
TEST_F(PendingJournalTest, WhatTheJournalNamesAndStillLooksPendingGoes) {
  const QString exportTarget = chosen_ + "/Data view.txt";
  const QString killedExport = KilledWrite(exportTarget);
  ASSERT_FALSE(killedExport.isEmpty());
  EXPECT_FALSE(QFile::exists(exportTarget));

  const QString database = chosen_ + "/Calc.mdb";
  const QString killedDatabase = KilledWrite(database);
  ASSERT_FALSE(killedDatabase.isEmpty());
  ASSERT_TRUE(WriteFileAtomic(killedDatabase + "-journal", "engine journal").ok());

  // A set of files replaced together keeps the old table under a second name until the set is
  // in place; a process killed then leaves that name.
  const QString table = chosen_ + "/Map.dbf";
  ASSERT_TRUE(WriteFileAtomic(table, "old table").ok());
  QString second;
  ASSERT_TRUE(KillMidWrite([&](const std::function<void()>& midWrite) {
    const QString name = NewPendingPath(table);
    if (::link(QFile::encodeName(table).constData(), QFile::encodeName(name).constData()) != 0) return;
    JournalPendingName(name);
    midWrite();
    ::pause();
  }));
  for (const QString& name : Entries(chosen_))
    if (IsPendingName(name) && QFileInfo(chosen_ + "/" + name).size() == 9) second = chosen_ + "/" + name;
  ASSERT_FALSE(second.isEmpty());

  // A killed write whose pending file a link has taken the place of since.
  const QString mine = chosen_ + "/Mine.xlsx";
  ASSERT_TRUE(WriteFileAtomic(mine, "the user's own").ok());
  const QString replaced = KilledWrite(chosen_ + "/Other.xlsx");
  ASSERT_TRUE(QFile::remove(replaced));
  ASSERT_TRUE(QFile::link(mine, replaced));
  // A name the journal holds that is not a pending file's, and a file named like one that the
  // journal does not hold.
  const QString notes = chosen_ + "/notes.txt";
  ASSERT_TRUE(WriteFileAtomic(notes, "notes").ok());
  ASSERT_TRUE(KillMidWrite([&](const std::function<void()>& midWrite) {
    JournalPendingName(notes);
    midWrite();
    ::pause();
  }));
  const QString lookalike = chosen_ + "/.~Kept_txt-abc123.pending";
  ASSERT_TRUE(WriteFileAtomic(lookalike, "not ours").ok());
  // A write of this process going on now.
  PendingFile live(chosen_ + "/Live.txt");
  ASSERT_TRUE(live.Create().ok());

  EXPECT_EQ(RemoveJournalledPendingFiles(), 4);
  QStringList stay{QFileInfo(live.Path()).fileName(), QFileInfo(replaced).fileName(), ".~Kept_txt-abc123.pending",
                   "Map.dbf", "Mine.xlsx", "notes.txt"};
  stay.sort();
  EXPECT_EQ(Entries(chosen_), stay);
  EXPECT_EQ(Content(table), "old table");
  EXPECT_EQ(QFileInfo(table).size(), 9);
  EXPECT_EQ(Content(mine), "the user's own");
  EXPECT_TRUE(QFileInfo(replaced).isSymLink());
  EXPECT_EQ(Content(lookalike), "not ours");
  EXPECT_EQ(Content(notes), "notes");

  // The journal keeps the running write alone; it still commits, and is struck off then.
  EXPECT_EQ(RemoveJournalledPendingFiles(), 0);
  EXPECT_TRUE(QFile::exists(live.Path()));
  ASSERT_TRUE(live.Write("done").ok());
  ASSERT_TRUE(live.Commit().ok());
  EXPECT_EQ(Content(chosen_ + "/Live.txt"), "done");
  EXPECT_EQ(Content(tmp_.path() + "/cache/PendingWrites.journal").count('+'), 1);
  EXPECT_EQ(RemoveJournalledPendingFiles(), 0);
  EXPECT_EQ(Content(tmp_.path() + "/cache/PendingWrites.journal"), QByteArray());
}

// Writes that end, committed or discarded, leave nothing open in the journal, and a journal
// grown long is written again short while the program runs.
TEST_F(PendingJournalTest, EndedWritesLeaveTheJournalEmpty) {
  const QString journal = tmp_.path() + "/cache/PendingWrites.journal";
  // Long names fill the journal in fewer writes.
  const QString deep = chosen_ + "/" + QString(200, 'd') + "/" + QString(200, 'e');
  ASSERT_TRUE(MakePath(deep));
  const QString name = QStringLiteral("/File %1 with a long name that fills the journal with each of its writes a little faster.txt");
  qint64 longest = 0;
  bool shortened = false;
  for (int i = 0; i < 1100; ++i) {
    PendingFile pending(deep + name.arg(i % 7));
    ASSERT_TRUE(pending.Create().ok());
    ASSERT_TRUE(pending.Write("x").ok());
    if (i % 2 == 0) { ASSERT_TRUE(pending.Commit().ok()); }
    const qint64 size = QFileInfo(journal).size();
    shortened = shortened || size < longest;
    longest = std::max(longest, size);
  }
  EXPECT_TRUE(shortened);
  EXPECT_LT(longest, (1 << 20) + 4096);
  EXPECT_EQ(RemoveJournalledPendingFiles(), 0);
  EXPECT_EQ(Content(journal), QByteArray());
  for (const QString& entry : Entries(deep)) EXPECT_FALSE(IsPendingName(entry)) << entry.toStdString();
  // Without a journal nothing is recorded, and nothing is removed.
  SetPendingJournal(QString());
  const QString killed = KilledWrite(chosen_ + "/Unrecorded.txt");
  EXPECT_EQ(RemoveJournalledPendingFiles(), 0);
  EXPECT_TRUE(QFile::exists(killed));
  EXPECT_EQ(Content(journal), QByteArray());
}

// A damaged journal (here tens of megabytes without a line end, and a line longer than any
// entry) is read in part and in pieces: the entries before the damage are still cleaned up,
// the damaged line is skipped as it goes by, and neither the start-up's clean-up nor a write
// that shortens the journal holds more than a little of it (see HeapPeak.h). The journal is
// written short afterwards.
TEST_F(PendingJournalTest, ADamagedJournalIsReadInPartAndInPieces) {
  const QString journal = tmp_.path() + "/cache/PendingWrites.journal";
  // Pending files of a process that has ended, as a killed write leaves them.
  const QString first = chosen_ + "/.~First_txt-abc123.pending";
  const QString second = chosen_ + "/.~Second_txt-def456.pending";
  const QByteArray ended = "2147483646:1";
  const auto made = [&](const QString& path) {
    return "+ " + ended + ' ' + QFile::encodeName(path).toPercentEncoding() + '\n';
  };
  // Made within the measured work: where the measure runs the work twice (HeapPeak.h), each
  // run starts from the same files.
  const auto damage = [&] {
    bool done = WriteFileAtomic(first, "left").ok() && WriteFileAtomic(second, "left").ok();
    QFile f(journal);
    done = done && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(made(first)) > 0 &&
           f.write("+ " + ended + ' ' + QByteArray(512 * 1024, 'x') + '\n') > 0 && f.write(made(second)) > 0;
    // The rest: 64 megabytes of zeros, without a line end (a hole, costing no disk).
    return done && f.resize(64 * 1024 * 1024);
  };
  bool damaged = false;
  int removed = -1;
  std::int64_t peak = 0;
  EXPECT_TRUE(qv::testsupport::RunsWithinHeap(
      8 * 1024 * 1024, [&] { removed = (damaged = damage()) ? RemoveJournalledPendingFiles() : -1; }, &peak))
      << "the clean-up held " << peak << " bytes at most";
  ASSERT_TRUE(damaged);
  EXPECT_EQ(removed, 2);
  EXPECT_FALSE(QFile::exists(first));
  EXPECT_FALSE(QFile::exists(second));
  EXPECT_EQ(QFileInfo(journal).size(), 0);

  // A write entered while the journal is damaged shortens it the same way.
  const QString kept = NewPendingPath(chosen_ + "/Kept.txt");
  EXPECT_TRUE(qv::testsupport::RunsWithinHeap(
      8 * 1024 * 1024, [&] { if ((damaged = damage())) JournalPendingName(kept); }, &peak))
      << "entering a name held " << peak << " bytes at most";
  ASSERT_TRUE(damaged);
  EXPECT_LT(QFileInfo(journal).size(), 4096);
  const QByteArray now = Content(journal);
  EXPECT_EQ(now.count('\n'), 3) << now.toStdString();
  EXPECT_TRUE(now.contains(QFile::encodeName(kept).toPercentEncoding()));
}
