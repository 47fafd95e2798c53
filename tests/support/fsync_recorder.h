// Records every fsync of the test program by the file it flushed (the program's own fsync stands
// in for the C library's and calls it). Link fsync_recorder.cpp into the test to use it.
#pragma once

#include <string>
#include <vector>

namespace vqtest {

// The paths flushed since the last call, in order; clears the record.
std::vector<std::string> TakeFsyncedPaths();

}  // namespace vqtest
