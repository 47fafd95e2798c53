// Runs the GUI thread's event loop inside a test.
#pragma once

#include <functional>

namespace vqtest {

// Delivers posted messages until none are pending and Qt has nothing left to do.
void PumpUntilIdle(int maxMs = 2000);
// Pumps until `done` returns true or the time is up; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Pumps for a fixed time (for timers).
void PumpFor(int ms);

}  // namespace vqtest
