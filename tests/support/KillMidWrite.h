// Runs a writer in a child process and kills it (SIGKILL, no clean-up of any kind) once it says
// it is in the middle of its work, as a crash or a power cut would end the program.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QStringList>

#include <functional>

#include "platform/fs/PendingFile.h"

namespace qv::testsupport {

// `write` runs in the child; it calls `midWrite()` when it has written part of its output and
// should then keep writing (it is killed whatever it does next). True when the child reached
// that point and was killed there.
inline bool KillMidWrite(const std::function<void(const std::function<void()>& midWrite)>& write) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(ready[0]);
    write([fd = ready[1]] {
      const char byte = 1;
      (void)!::write(fd, &byte, 1);
    });
    // A writer that finished before it was killed did not show what the test is after.
    ::_exit(3);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool reached = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  return reached && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The entries of a folder, hidden ones included, that are not named as the pending-file helper
// names its temporary files.
inline QStringList EntriesNotPending(const QString& folder) {
  QStringList others;
  for (const QString& name :
       QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
    if (!fs::IsPendingName(name)) others << name;
  return others;
}

}  // namespace qv::testsupport
