// Transparent huge pages for the process's large blocks of memory.
//
// Where the machine gives huge pages only to memory that asks for them ("madvise" in
// /sys/kernel/mm/transparent_hugepage/enabled), the C library asks for them on its blocks of
// 2 MB and more, and on the heap it grows, when its tunable glibc.malloc.hugetlb=1 is set; it
// reads its tunables once, as a process starts, from GLIBC_TUNABLES. Large blocks touched for
// the first time then cost a page fault every 2 MB instead of every 4 KB: the data view's grid
// at a million rows takes 8 MB at once for its row header (one entry a row, kept by Qt), about
// 2,000 page faults in pages of 4 KB, most of its first screen on a loaded machine.
//
// The setting is given as a program starts: Quorvel (app/Launch.cpp, which loads no library but
// the C library's) starts the program proper with it; a program that starts itself again would
// load all its libraries twice, which costs more at every start than the huge pages save.
// Plain C++: the starter links none of Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The GLIBC_TUNABLES text to start with, given the machine's setting (the text of
// /sys/kernel/mm/transparent_hugepage/enabled, the chosen mode in brackets) and the current
// GLIBC_TUNABLES (nullptr when unset): the current tunables with glibc.malloc.hugetlb=1 added.
// Nothing when huge pages are not given on request (modes "always" and "never") or when the
// tunables already say something of glibc.malloc.hugetlb (the user's own choice, for instance
// "=0").
std::optional<std::string> TunablesWithHugePages(std::string_view thpSetting, const char* current);

// Starts `program` in this process (exec) with `argv`, GLIBC_TUNABLES as TunablesWithHugePages
// gives it and what it was before noted for PutTunablesBack. Returns false, the environment
// unchanged, when there is nothing to add or the program could not be started.
bool StartWithHugePages(const char* program, char** argv);

// First thing in a program StartWithHugePages started: puts GLIBC_TUNABLES back as it was, so
// the programs this one starts do not inherit the setting. True when this process was started
// so (the setting is in force).
bool PutTunablesBack();

}  // namespace qv
