// The check of a rule a header states ("the journal names every pending file while it lives",
// "the row count is the rows read"): QV_INVARIANT(condition, what) stops the program, naming the
// rule, the condition and the place, when the condition is false.
//
// It is on in the sanitizer build (QUORVEL_SANITIZE, where the tests run, or wherever
// QUORVEL_CHECK_INVARIANTS is defined) and costs nothing elsewhere: the condition is then not
// evaluated, so it must have no effect of its own. It lives at the lowest layer so that every library, the platform's
// included, can state its rules with it. A breach is a fault of the program, never of the user's
// input: what input can make false is checked and reported as an Error instead.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace qv::detail {

[[noreturn]] inline void InvariantBroken(const char* what, const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, what, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace qv::detail

// The sanitizer build is told by the compiler itself, so no source's compile line changes.
#if !defined(QUORVEL_CHECK_INVARIANTS) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_CHECK_INVARIANTS 1
#endif
#endif
#if !defined(QUORVEL_CHECK_INVARIANTS) && defined(__SANITIZE_ADDRESS__)
#define QUORVEL_CHECK_INVARIANTS 1
#endif

#if defined(QUORVEL_CHECK_INVARIANTS)
#define QV_INVARIANT(condition, what) \
  ((condition) ? static_cast<void>(0) : ::qv::detail::InvariantBroken((what), #condition, __FILE__, __LINE__))
#else
// Still compiled (never run), so a condition that stops compiling is seen in every build.
#define QV_INVARIANT(condition, what) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
