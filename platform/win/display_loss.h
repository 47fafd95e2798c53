// The X server going away under the program (the end of the desktop session, a display that
// dies): Qt then ends the process with exit(1) from inside its event loop, and the static
// destructors meet threads and windows still in use.
#pragma once

#include <functional>

namespace win {

// While one lives, Qt's word on the GUI thread that the X connection broke (it comes just before
// Qt's exit) runs `onLost` there, with everything the program made still in place, and then ends
// the process with status 0, as a close does, before any static destructor; should `onLost` take
// longer than `deadlineSeconds`, SIGALRM ends it. Every other message goes on to the handler that
// was there before. Make one in main, after the Qt application, around the message loop.
class DisplayLossExit {
 public:
  DisplayLossExit(std::function<void()> onLost, unsigned deadlineSeconds);
  ~DisplayLossExit();
  DisplayLossExit(const DisplayLossExit&) = delete;
  DisplayLossExit& operator=(const DisplayLossExit&) = delete;
};

}  // namespace win
