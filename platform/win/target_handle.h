// The handle a message target answers to, looked up in the message core's table: what a thread
// other than the GUI thread posts to a window by.
#pragma once

#include "platform/win/message_core.h"

namespace win {

// Any thread: the handle the target answers to now, or nullptr before it has one and after it is
// gone. A worker posts to a window through this, not through the window object's own members,
// which the GUI thread writes as it makes and destroys the window.
HWND HandleOfTarget(const MessageTarget& target);

}  // namespace win
