// Transparent huge pages for the process's large blocks of memory.
//
// Where the machine gives huge pages only to memory that asks for them ("madvise" in
// /sys/kernel/mm/transparent_hugepage/enabled), the C library asks for them on its blocks of
// 2 MB and more, and on the heap it grows, when its tunable glibc.malloc.hugetlb=1 is set; it
// reads its tunables once, as a process starts, from GLIBC_TUNABLES. Large blocks touched for
// the first time then cost a page fault every 2 MB instead of every 4 KB: the data view's grid
// at a million rows takes 8 MB at once for its row header (one entry a row, kept by Qt), about
// 2,000 page faults in pages of 4 KB, which on a loaded machine were most of its first screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The GLIBC_TUNABLES text to start again with, given the machine's setting (the text of
// /sys/kernel/mm/transparent_hugepage/enabled, the chosen mode in brackets) and the current
// GLIBC_TUNABLES (nullptr when unset): the current tunables with glibc.malloc.hugetlb=1 added.
// Nothing when huge pages are not given on request (modes "always" and "never") or when the
// tunables already say something of glibc.malloc.hugetlb (the user's own choice, for instance
// "=0" to run under a memory checker that does not follow a restart).
std::optional<std::string> TunablesWithHugePages(std::string_view thpSetting, const char* current);

// First thing in main, before any thread: when TunablesWithHugePages gives a text, starts the
// program again in the same process (the same process id, arguments and environment) with that
// GLIBC_TUNABLES. In the process started again, puts GLIBC_TUNABLES back as it was, so the
// programs this one starts do not inherit the setting, and answers true. Answers false when
// there is nothing to do or the restart failed (the program then runs as it is).
bool StartWithHugePages(char** argv);

}  // namespace qv
