// The signals that ask a desktop program to end: SIGTERM (a shutdown, the end of the desktop
// session, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal or session going away).
#pragma once

#include <functional>

namespace win {

// From now on the first of those signals runs `onSignal` on the GUI thread, from its event loop
// (modal loops included), so the program can leave by its usual exit. A second signal, or the
// process still running `deadlineSeconds` after the first, ends it at once as the signal's default
// would. Call once, on the GUI thread, with the Qt application made.
void HandleExitSignals(std::function<void()> onSignal, unsigned deadlineSeconds);

}  // namespace win
