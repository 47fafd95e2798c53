// Holds a reader or writer inside its open() of one file until the test lets it go: this program's
// own open() stands in front of the C library's (a pipe cannot hold a reader any more, as only
// plain files are read). Link open_hold.cpp into the test to use it.
#pragma once

#include <string>

namespace vqtest {

// From now on, every open() of `path` (spelled as the caller spells it) waits inside open().
void HoldOpensOf(const std::string& path);
// True once an open of that path is waiting.
bool AnOpenIsHeld();
// Lets every held open go on; later opens pass.
void ReleaseHeldOpens();

}  // namespace vqtest
