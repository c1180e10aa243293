// The start with the C library's huge pages for large blocks: the tunables a program is started
// with, and the program started so, whose environment is put back for the programs it starts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <QTemporaryDir>

#include "core/HugePages.h"

namespace {

TEST(HugePages, TunablesToStartWith) {
  struct Case {
    const char* setting;
    const char* current;  // nullptr: unset
    const char* want;     // nullptr: no restart
  };
  const Case cases[] = {
      {"always [madvise] never\n", nullptr, "glibc.malloc.hugetlb=1"},
      {"always [madvise] never\n", "", "glibc.malloc.hugetlb=1"},
      // The user's own tunables are kept.
      {"always [madvise] never\n", "glibc.malloc.mxfast=0", "glibc.malloc.mxfast=0:glibc.malloc.hugetlb=1"},
      // The user's own choice of huge pages stands.
      {"always [madvise] never\n", "glibc.malloc.hugetlb=0", nullptr},
      {"always [madvise] never\n", "glibc.malloc.mxfast=0:glibc.malloc.hugetlb=2", nullptr},
      // Huge pages everywhere or nowhere: the C library has nothing to ask for.
      {"[always] madvise never\n", nullptr, nullptr},
      {"always madvise [never]\n", nullptr, nullptr},
      {"", nullptr, nullptr},  // no such setting on this system
  };
  for (const Case& c : cases) {
    const std::optional<std::string> got = qv::TunablesWithHugePages(c.setting, c.current);
    SCOPED_TRACE(std::string(c.setting) + " / " + (c.current ? c.current : "(unset)"));
    if (c.want) {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(*got, c.want);
    } else {
      EXPECT_FALSE(got.has_value()) << *got;
    }
  }
}

std::string EnvOr(const char* name, const char* unset) {
  const char* v = std::getenv(name);
  return v ? v : unset;
}

extern "C" void* __libc_malloc(size_t);
extern "C" void __libc_free(void*);

// Whether the C library's own allocator (not a sanitizer's) asks for huge pages on a block of
// 8 MB: the flag "hg" of the block's mapping.
bool LargeBlockInHugePages() {
  const size_t size = 8u << 20;
  char* block = static_cast<char*>(__libc_malloc(size));
  const auto at = reinterpret_cast<uintptr_t>(block);
  std::ifstream maps("/proc/self/smaps");
  bool inside = false, huge = false;
  for (std::string line; std::getline(maps, line);) {
    uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (line.find(':') > line.find(' ') && head >> std::hex >> from >> dash >> to && dash == '-')
      inside = from <= at && at < to;
    else if (inside && line.rfind("VmFlags:", 0) == 0)
      huge = line.find(" hg") != std::string::npos;
  }
  __libc_free(block);
  return huge;
}

// Writes what a process knows after StartWithHugePages to the file QUORVEL_HUGEPAGES_PROBE names.
void Report(bool started) {
  std::ofstream out(std::getenv("QUORVEL_HUGEPAGES_PROBE"));
  out << "started=" << started << "\npid=" << getpid() << "\nhuge pages=" << LargeBlockInHugePages()
      << "\nnow=" << EnvOr("GLIBC_TUNABLES", "(unset)") << "\nother=" << EnvOr("QUORVEL_TUNABLES_BEFORE", "(unset)")
      << "\n";
}

// The program started by StartedProgramPutsTheEnvironmentBack: this test program, this test alone.
TEST(HugePagesProbe, Started) {
  if (!std::getenv("QUORVEL_HUGEPAGES_PROBE")) GTEST_SKIP() << "run by StartedProgramPutsTheEnvironmentBack alone";
  Report(qv::PutTunablesBack());
}

TEST(HugePages, StartedProgramPutsTheEnvironmentBack) {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  const std::string mode{std::istreambuf_iterator<char>(setting), std::istreambuf_iterator<char>()};
  if (mode.find("[madvise]") == std::string::npos)
    GTEST_SKIP() << "huge pages are not given on request on this system (" << mode << "): nothing is added";
  QTemporaryDir dir;
  const std::string report = dir.filePath("report").toStdString();
  struct Case {
    const char* tunables;  // nullptr: unset
    bool started;
  };
  const Case cases[] = {
      {nullptr, true},
      {"glibc.malloc.mxfast=0", true},
      {"glibc.malloc.hugetlb=0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tunables ? c.tunables : "(unset)");
    std::remove(report.c_str());
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("QUORVEL_HUGEPAGES_PROBE", report.c_str(), 1);
      if (c.tunables)
        setenv("GLIBC_TUNABLES", c.tunables, 1);
      else
        unsetenv("GLIBC_TUNABLES");
      // This test program (the folder's tests in one program, which takes the test's name first).
      char self[4096];
      const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
      if (n <= 0) _exit(1);
      self[n] = '\0';
      std::string name = "tests", test = "test_core_huge_pages", filter = "--gtest_filter=HugePagesProbe.Started";
      char* argv[] = {name.data(), test.data(), filter.data(), nullptr};
      // Either this process becomes the probe, or it reports here, started by nobody.
      if (!qv::StartWithHugePages(self, argv)) Report(qv::PutTunablesBack());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream in(report);
    const std::string got{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string unchanged = c.tunables ? c.tunables : "(unset)";
    // The same process (exec), its large blocks in huge pages, its environment as it was before.
    EXPECT_EQ(got, "started=" + std::to_string(c.started) + "\npid=" + std::to_string(pid) + "\nhuge pages=" +
                       std::to_string(c.started) + "\nnow=" + unchanged + "\nother=(unset)\n");
  }
}

}  // namespace
