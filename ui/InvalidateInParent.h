// Repaints a control drawn transparently over its parent together with the parent's background.
#pragma once

#include "platform/win/wnd.h"

// Invalidates (with erasing) the part of the parent's client area the control covers.
void InvalidateInParent(CWnd* control);
