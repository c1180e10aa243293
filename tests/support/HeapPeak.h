// The most heap memory a piece of work holds at once, above what was held when it started: for
// tests that show a reader's memory stays bounded whatever its input says.
//
// Under AddressSanitizer (the test build) the sanitizer's allocator reports every allocation and
// release to hooks, which count the bytes held and keep their peak, in this process, exactly and
// whatever the work's threads. A limit on the address space (RLIMIT_AS) cannot serve there: the
// sanitizer reserves terabytes of shadow memory at start, and a child under such a limit fails for
// reasons of its own. In a build without the sanitizer there are no such hooks, so the work runs
// first in a forked child under an address-space limit of the bound (above what the child starts
// with), whose exit gives the verdict, then here for its results; the peak is then unknown (-1).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_HEAP_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QV_HEAP_HOOKS)
#define QV_HEAP_HOOKS 1
#endif

#ifdef QV_HEAP_HOOKS
#include <sanitizer/allocator_interface.h>
#else
#include <cstdio>
#endif

namespace qv::testsupport {

namespace heap_peak_detail {

struct Counts {
  std::atomic<bool> counting{false};
  std::atomic<std::int64_t> held{0};
  std::atomic<std::int64_t> peak{0};
};

inline Counts& TheCounts() {
  static Counts counts;
  return counts;
}

#ifdef QV_HEAP_HOOKS
inline void OnMalloc(const volatile void*, size_t size) {
  Counts& c = TheCounts();
  if (!c.counting.load(std::memory_order_relaxed)) return;
  const std::int64_t now = c.held.fetch_add(std::int64_t(size)) + std::int64_t(size);
  std::int64_t peak = c.peak.load();
  while (now > peak && !c.peak.compare_exchange_weak(peak, now)) {
  }
}

inline void OnFree(const volatile void* p) {
  Counts& c = TheCounts();
  if (!c.counting.load(std::memory_order_relaxed) || !p) return;
  c.held.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(p))));
}

// The hooks cannot be taken out again: they are put in once and count only while asked.
inline bool InstallHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  return installed;
}
#else
// The bytes of address space this process holds now (its VmSize), or -1.
inline std::int64_t AddressSpace() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long pages = 0;
  const bool read = std::fscanf(f, "%ld", &pages) == 1;
  std::fclose(f);
  return read ? std::int64_t(pages) * sysconf(_SC_PAGESIZE) : -1;
}
#endif

}  // namespace heap_peak_detail

// True when `work` holds at most `bytes` of heap above what was held when it started; `peak`,
// when given, gets the most it held (-1 where the build cannot tell).
inline bool RunsWithinHeap(std::int64_t bytes, const std::function<void()>& work, std::int64_t* peak = nullptr) {
  using namespace heap_peak_detail;
#ifdef QV_HEAP_HOOKS
  Counts& c = TheCounts();
  if (!InstallHooks()) return false;
  c.held = 0;
  c.peak = 0;
  c.counting = true;
  work();
  c.counting = false;
  if (peak) *peak = c.peak.load();
  return c.peak.load() <= bytes;
#else
  if (peak) *peak = -1;
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit{};
    const std::int64_t now = AddressSpace();
    limit.rlim_cur = limit.rlim_max = rlim_t(now + bytes);
    if (now < 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    work();
    _exit(0);
  }
  int status = 0;
  const bool within = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  work();
  return within;
#endif
}

}  // namespace qv::testsupport
