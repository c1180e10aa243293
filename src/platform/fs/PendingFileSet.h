// Files that belong together and are replaced together: a shapefile's ".shp", ".shx" and
// ".dbf", a project and its table. Each member is a PendingFile beside its own target.
//
//   fs::PendingFileSet files;
//   for (const QString& target : {base + ".shp", base + ".shx", base + ".dbf"})
//     if (qv::Error e = files.Add(target); !e.ok()) return e;
//   ... write each member: files.Find(target)->Write(bytes), or a writer by name on its Path()
//   return files.Commit();
//
// Invariants: until Commit succeeds every target is exactly what it was. Commit puts every
// member in place, or, when one of them fails, puts back what each target held before (the
// old file of a replaced target, no file where there was none) and fails. The pending files,
// and the second names under which Commit keeps the old files until the set is in place, never
// outlive the set; all of them are named as PendingFile names its own, so the start-up cleanup
// of pending files removes whatever a killed process leaves. A process killed during Commit
// itself, between its renames, can leave some targets new and some old (never one missing).
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "platform/error/Error.h"
#include "platform/fs/PendingFile.h"

namespace qv::fs {

class PendingFileSet {
 public:
  PendingFileSet() = default;
  ~PendingFileSet();  // discards every member unless the set was committed
  PendingFileSet(const PendingFileSet&) = delete;
  PendingFileSet& operator=(const PendingFileSet&) = delete;

  // Adds a member for `target` and creates its pending file (errors as PendingFile::Create).
  // A target already in the set is refused (5), as is an addition after Commit.
  Error Add(const QString& target);

  // The member for `target` (as given to Add, or as PendingFile resolves it); nullptr when none.
  PendingFile* Find(const QString& target);
  const std::vector<std::unique_ptr<PendingFile>>& Members() const { return members_; }

  // Puts every member in place, or none (see above). Errors: those of PendingFile::Commit, or
  // 75 when the old file of a target cannot be kept aside for the time of the commit.
  Error Commit();

  // Removes every pending file now; the targets stay as they are.
  void Discard();

  bool IsCommitted() const { return committed_; }

 private:
  std::vector<std::unique_ptr<PendingFile>> members_;
  bool committed_ = false;
};

}  // namespace qv::fs
