// Internal (Qt): a window of its own inside one of ours, for content Qt composites with GL (the
// web engine's view). Not for subsystem code.
#pragma once

#include "platform/win/types.h"

class QWidget;

namespace win::detail {

// A frameless top-level widget whose native window is a child of `host`'s (made native for it):
// at (0, 0) with the host's size, following its size, its native window and its enabled state,
// and shown with it. Qt composites a top-level window that holds a GL child through GL from then
// on, and turning a shown one into that re-creates its native window: the input on its way to the
// old one is lost (a click's release) and another program's window embedded in it dies. Content
// in this window leaves the host's top-level window a plain one. Without a native window system
// (offscreen) it is a plain child of the host. Owned by the caller; null without a host.
QWidget* NewOwnWindow(HWND host);

}  // namespace win::detail
