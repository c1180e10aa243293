#include "core/HugePages.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qv {

namespace {

constexpr std::string_view kHugetlb = "glibc.malloc.hugetlb";
// GLIBC_TUNABLES as it was before the restart, for the process started again: "=" and the
// value, or "-" when it was unset.
constexpr const char* kTunablesBefore = "QUORVEL_TUNABLES_BEFORE";

void PutTunablesBack(const char* before) {
  if (before[0] == '=')
    setenv("GLIBC_TUNABLES", before + 1, 1);
  else
    unsetenv("GLIBC_TUNABLES");
  unsetenv(kTunablesBefore);
}

}  // namespace

std::optional<std::string> TunablesWithHugePages(std::string_view thpSetting, const char* current) {
  if (thpSetting.find("[madvise]") == std::string_view::npos) return std::nullopt;
  const std::string_view now = current ? current : "";
  if (now.find(kHugetlb) != std::string_view::npos) return std::nullopt;
  std::string out(now);
  if (!out.empty()) out += ':';
  out += kHugetlb;
  out += "=1";
  return out;
}

bool StartWithHugePages(char** argv) {
  if (const char* before = std::getenv(kTunablesBefore)) {
    PutTunablesBack(before);
    return true;
  }
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  const std::string setting{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const char* current = std::getenv("GLIBC_TUNABLES");
  const std::optional<std::string> tunables = TunablesWithHugePages(setting, current);
  if (!tunables) return false;
  // The program's own file by its name: /proc/self/exe itself is the checker's program when a
  // memory checker runs this one.
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return false;
  self[n] = '\0';
  std::string before = current ? "=" : "-";
  if (current) before += current;
  setenv(kTunablesBefore, before.c_str(), 1);
  setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
  execv(self, argv);
  PutTunablesBack(before.c_str());
  return false;
}

}  // namespace qv
