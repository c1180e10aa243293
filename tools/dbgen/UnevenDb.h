// The uneven database: a small indicator database with the irregular shape of real ones, written
// by make-sample-db --uneven beside the regular sample (see UnevenDb.cpp for what it holds).
#pragma once

#include <string>

namespace qv::tools {

struct UnevenCounts {
  long long areas = 0, ius = 0, values = 0;
};

// Writes the database to `path` (replacing any earlier file only once it is complete). The
// output is the same on every run.
UnevenCounts WriteUnevenDatabase(const std::string& path);

}  // namespace qv::tools
