// For targets whose code under test forks a child: coverage counters shared with the children.
#pragma once

namespace qv::fuzz {

// Moves the program's coverage counters into memory shared with the children it forks from now
// on, so what a child reaches before it ends counts for the input, as if it ran in this process.
// Call once, from LLVMFuzzerInitialize.
void ShareCoverageWithChildren();

}  // namespace qv::fuzz
