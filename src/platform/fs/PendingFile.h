// The one way a file of the program is replaced: the new content is written to a pending file
// beside the target and put in the target's place by one rename.
//
//   fs::PendingFile pending(path);
//   if (qv::Error e = pending.Create(); !e.ok()) return e;
//   if (qv::Error e = pending.Write(bytes); !e.ok()) return e;
//   return pending.Commit();
//
// Invariants: until Commit succeeds the target is exactly what it was (a failed write, a failed
// commit and an early return all leave it alone); the pending file never outlives the object
// that made it, whatever path is taken out; after a successful Commit the target holds the whole
// new content, flushed to disk. Writers that take a file name (workbook and PDF writers, database
// engines, child processes) write to Path() after Create.
//
// The pending file is a hidden file of the target's folder whose name holds no extension of
// the target's, so folder listings that pick files by extension never show it. Its writer holds
// a lock on it while it lives, so the start-up clean-up can tell a file left by a killed write
// from one being written; and it stands in the journal of pending writes (below) while it
// lives, so that clean-up finds it in whatever folder it was written.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/error/Error.h"

class QFile;

namespace qv::fs {

class PendingFile {
 public:
  // `target` is resolved without case (ResolvePath). A symbolic link of that name is replaced
  // itself and never written through, so the file it points at stays as it is. Nothing is
  // created yet.
  explicit PendingFile(const QString& target);
  ~PendingFile();  // removes the pending file unless it was committed
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates the pending file, empty, under a new name in the target's folder, with the
  // permissions of the existing target (or those a new file gets). Fails when the folder is
  // missing or cannot take a file, or when the target is a folder or a file that may not be
  // written. Errors: 5 no name, 76 no folder, 70 a target or folder that may not be written,
  // 75 any other refusal.
  Error Create();

  // Appends to the pending file (after Create). A failed write discards the pending file, so
  // a later Commit fails too. Errors: 75.
  Error Write(const QByteArray& data);
  Error Write(const char* data, qint64 size);

  // Hands what was written on to the pending file, so that it can be read back by its Path()
  // before the commit. Errors: 75.
  Error Flush();

  // Flushes the pending file to disk and renames it onto the target, replacing an existing
  // target. On failure the target is untouched and the pending file is removed. Errors: 70 a
  // rename refused for permission, 75 any other failure.
  Error Commit();
  // As Commit, but an existing target is never replaced: the commit then fails (58) and the
  // existing file stays as it is.
  Error CommitNew();

  // Removes the pending file now; the target stays as it is.
  void Discard();

  const QString& Target() const { return target_; }
  const QString& Path() const { return path_; }  // empty before Create
  bool IsCommitted() const { return committed_; }

 private:
  Error CommitWith(bool replace);
  // The journal and the file agree with where the object stands (checked in the sanitizer build).
  void CheckInvariants() const;

  QString target_;
  QString path_;
  std::unique_ptr<QFile> file_;
  bool committed_ = false;
  bool journalled_ = false;  // entered in the journal and not yet struck off
};

// True for a name the helper gives its pending files (".~<name>-<tag>.pending"), and for the
// journals a database engine keeps beside one ("...pending-journal", "-wal", "-shm").
bool IsPendingName(const QString& fileName);

// Removes what writes that never ended (a killed program, a lost power) left in `folder` and its
// sub-folders down to `depth` levels: pending files that no running writer holds (a writer holds
// a lock on its pending file until it is committed or discarded), and the journals of pending
// files that are gone. Links are never followed. Answers the number of files removed.
int RemoveLeftPendingFiles(const QString& folder, int depth);

// The journal of pending writes: a file, kept where the start-up looks (the work folder), that
// names every pending file and every second name a PendingFileSet keeps, with the process that
// made it, from the moment it is made until it is committed or removed. A write killed in any
// folder (one the user chose included) is found there at the next start. Without a journal set
// nothing is recorded; a journal that cannot be written never stops a write.
void SetPendingJournal(const QString& path);  // empty: none
QString PendingJournal();

// Removes what the journal names and no running write holds: each named file that still looks
// like a pending file (a name of the helper's own, a plain file, not a link), with the engine
// journals beside it. Nothing the journal does not name is touched, nor a named file that no
// longer looks like one. Afterwards the journal names only the writes of running processes.
// A damaged journal costs little: only its first megabytes are read, in pieces, and a line
// longer than any entry is skipped as it goes by. Answers the number of files removed.
int RemoveJournalledPendingFiles();

// Enters a pending name made outside PendingFile (a second name of a file) in the journal, and
// strikes it off once that name is gone.
void JournalPendingName(const QString& path);
void StrikePendingName(const QString& path);

// A new pending name beside `file` that no file has yet; nothing is created. For a second name
// of a file (the old content kept while a set of files is replaced) that the start-up cleanup
// of pending files must find as it finds the pending files themselves.
QString NewPendingPath(const QString& file);

namespace testing {

// While an instance lives, every commit fails as a refused rename does (the target untouched,
// the pending file removed), so tests can show that no writer loses its target on the way.
class ScopedCommitFailure {
 public:
  ScopedCommitFailure();
  ~ScopedCommitFailure();
  ScopedCommitFailure(const ScopedCommitFailure&) = delete;
  ScopedCommitFailure& operator=(const ScopedCommitFailure&) = delete;
};

}  // namespace testing

}  // namespace qv::fs
