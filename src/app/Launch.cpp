// Quorvel: starts the program proper, QuorvelMain beside this file, in the same process with the
// C library told to give its large blocks huge pages where the machine gives them on request
// (core/HugePages.h). It loads none of Qt, so this step costs about a millisecond.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/HugePages.h"

int main(int, char** argv) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    std::perror("Quorvel: /proc/self/exe");
    return 127;
  }
  std::string program(self, static_cast<size_t>(n));
  program.resize(program.rfind('/') + 1);
  program += "QuorvelMain";
  qv::StartWithHugePages(program.c_str(), argv);
  // Nothing to add (or the setting could not be given): the program as it is.
  execv(program.c_str(), argv);
  std::fprintf(stderr, "Quorvel: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
  return 127;
}
