// Built without coverage instrumentation (fuzz/CMakeLists.txt): an instrumented source naming
// the counters' section bounds would have the instrumentation rename its own and lose them.
#include "SharedCoverage.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The linker's bounds of the 8-bit coverage counters of this (statically linked) program.
extern "C" {
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

namespace qv::fuzz {

namespace {

// A byte copy the address sanitizer leaves alone: the pages hold padding it marks unaddressable.
__attribute__((no_sanitize("address"))) void CopyPages(volatile std::uint8_t* to, const volatile std::uint8_t* from,
                                                         std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
}

}  // namespace

// Replaces the pages holding the counters by a shared mapping of the same contents, at the same
// address. The pages' other bytes (neighbouring constant data) move with them, unchanged.
void ShareCoverageWithChildren() {
  const auto start = reinterpret_cast<std::uintptr_t>(__start___sancov_cntrs);
  const auto stop = reinterpret_cast<std::uintptr_t>(__stop___sancov_cntrs);
  if (start == 0 || stop <= start) std::abort();  // not a statically linked, instrumented program
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t from = start & ~(page - 1);
  const std::uintptr_t to = (stop + page - 1) & ~(page - 1);
  const std::size_t length = to - from;
  void* shared = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) std::abort();
  CopyPages(static_cast<std::uint8_t*>(shared), reinterpret_cast<const std::uint8_t*>(from), length);
  if (mremap(shared, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, reinterpret_cast<void*>(from)) == MAP_FAILED)
    std::abort();
}

}  // namespace qv::fuzz
