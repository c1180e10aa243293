// A set of pending files committed together. While the set is being put in place, the old
// file of each replaced target keeps a second (hard-linked) pending name, so a failure half way
// can put every target back without ever leaving one missing.
#include "platform/fs/PendingFileSet.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <cerrno>

namespace qv::fs {

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// A second name for the existing file `target`, beside it; empty with *why set when the file
// system refuses one.
QString KeepAside(const QString& target, QString* why) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString second = NewPendingPath(target);
    if (::link(Native(target).constData(), Native(second).constData()) == 0) {
      // Entered like a pending file: a process killed during the commit leaves this name too.
      JournalPendingName(second);
      return second;
    }
    if (errno != EEXIST) {
      *why = QStringLiteral("Cannot keep the old %1 while it is replaced: %2").arg(target, qt_error_string(errno));
      return QString();
    }
  }
  *why = QStringLiteral("Cannot keep the old %1 while it is replaced.").arg(target);
  return QString();
}

}  // namespace

PendingFileSet::~PendingFileSet() {
  if (!committed_) Discard();
}

Error PendingFileSet::Add(const QString& target) {
  if (committed_) return Error(kErrInvalidArgument, QStringLiteral("The files were already committed."));
  auto member = std::make_unique<PendingFile>(target);
  if (Find(member->Target()))
    return Error(kErrInvalidArgument, QStringLiteral("%1 is in the set twice.").arg(member->Target()));
  if (Error e = member->Create(); !e.ok()) return e;
  members_.push_back(std::move(member));
  return {};
}

PendingFile* PendingFileSet::Find(const QString& target) {
  const QString resolved = PendingFile(target).Target();
  for (const auto& m : members_)
    if (m->Target() == target || m->Target() == resolved) return m.get();
  return nullptr;
}

Error PendingFileSet::Commit() {
  if (committed_) return {};
  // The old files first, all of them: nothing is replaced unless every target can be put back.
  std::vector<QString> kept(members_.size());
  auto forgetKept = [&kept] {
    for (QString& second : kept)
      if (!second.isEmpty()) {
        ::unlink(Native(second).constData());
        StrikePendingName(second);
      }
  };
  for (size_t i = 0; i < members_.size(); ++i) {
    struct stat existing {};
    if (::lstat(Native(members_[i]->Target()).constData(), &existing) != 0) continue;
    QString why;
    kept[i] = KeepAside(members_[i]->Target(), &why);
    if (kept[i].isEmpty()) {
      forgetKept();
      Discard();
      return Error(kErrPathFileAccess, why);
    }
  }

  for (size_t i = 0; i < members_.size(); ++i) {
    const Error e = members_[i]->Commit();
    if (e.ok()) continue;
    // Back to the old state: each target put in place so far gets its old file again, or goes.
    QStringList notRestored;
    for (size_t j = 0; j < i; ++j) {
      const QByteArray target = Native(members_[j]->Target());
      const bool back = kept[j].isEmpty() ? ::unlink(target.constData()) == 0
                                          : ::rename(Native(kept[j]).constData(), target.constData()) == 0;
      if (back) {
        if (!kept[j].isEmpty()) StrikePendingName(kept[j]);
        kept[j].clear();
      }
      else notRestored << members_[j]->Target();
    }
    forgetKept();
    Discard();
    if (notRestored.isEmpty()) return e;
    return Error(e.code, e.description + QStringLiteral(" These files could not be put back as they were: ") +
                             notRestored.join(QStringLiteral(", ")));
  }
  forgetKept();
  committed_ = true;
  return {};
}

void PendingFileSet::Discard() {
  for (const auto& m : members_) m->Discard();
}

}  // namespace qv::fs
