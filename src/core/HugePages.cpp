/*
 * Adds one entry to GLIBC_TUNABLES and replaces the running program with another that starts under
 * it. The earlier value travels through the exec in a second environment variable. Both sides
 * share one undo step: the starter runs it when execv returns, which happens only on failure, and
 * the started program runs it through PutTunablesBack.
 */
#include "core/HugePages.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qv {

namespace {

constexpr std::string_view kHugetlb = "glibc.malloc.hugetlb";
// GLIBC_TUNABLES as it was before the start, for the program started: "=" and the value, or
// "-" when it was unset.
constexpr const char* kTunablesBefore = "QUORVEL_TUNABLES_BEFORE";

// A value that was set but empty is noted as "=" and is set to empty again; only "-" unsets the
// variable.
void Restore(const char* before) {
  if (before[0] == '=')
    setenv("GLIBC_TUNABLES", before + 1, 1);
  else
    unsetenv("GLIBC_TUNABLES");
  // Goes last: PutTunablesBack passes a pointer into this variable's own value, which must stay
  // readable until setenv has copied it.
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

bool StartWithHugePages(const char* program, char** argv) {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  const std::string setting{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const char* current = std::getenv("GLIBC_TUNABLES");
  const std::optional<std::string> tunables = TunablesWithHugePages(setting, current);
  if (!tunables) return false;
  std::string before = current ? "=" : "-";
  if (current) before += current;
  setenv(kTunablesBefore, before.c_str(), 1);
  setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
  execv(program, argv);
  Restore(before.c_str());
  return false;
}

bool PutTunablesBack() {
  const char* before = std::getenv(kTunablesBefore);
  if (!before) return false;
  Restore(before);
  return true;
}

}  // namespace qv
