// The timers SetTimer runs, for the test control line and tests (what wakes an idle program), and
// timers that stand still while nobody can see their window.
#pragma once

#include <vector>

#include "platform/win/types.h"

namespace win {

struct RunningTimer {
  HWND hwnd;
  UINT_PTR id;
  int periodMs;
  unsigned long long ticks;  // times it has fired
};

bool TimerRunning(HWND hwnd, UINT_PTR id);

// SetTimer for a window that only polls or redraws for the eye: the timer stands still while the
// window or one of its parents is hidden and runs again when it shows (a window shown with its
// parent gets one tick at once). KillTimer ends it as any other; SetTimer on the id makes it an
// ordinary timer again.
UINT_PTR SetShownTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
std::vector<RunningTimer> RunningTimers();

}  // namespace win
