// The message core: window handles, and PostMessage/SendMessage with Win32 semantics.
//
// Handles are ids in a table of live windows and are never reused, so a message to a window that
// is gone finds nothing and is dropped. Posting works from any thread; delivery is always on the
// GUI thread (the thread that created the Qt application object), in the order of posting.
#pragma once

#include <memory>
#include <utility>

#include "platform/win/messages.h"
#include "platform/win/types.h"

namespace win {

// What a handle resolves to. The window layer's windows implement it; tests use recorders.
class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
};

// GUI thread only. The target must stay alive until UnregisterWindowHandle.
HWND RegisterWindowHandle(MessageTarget& target);
void UnregisterWindowHandle(HWND hwnd);
// GUI thread only: the live handle now resolves to another target (a window subclassed by a
// new object keeps its handle).
void RebindWindowHandle(HWND hwnd, MessageTarget& target);
// GUI thread only: the live target of a handle, or nullptr.
MessageTarget* LookupWindowHandle(HWND hwnd);

bool IsGuiThread();

// Runs the GUI thread's loop until PostQuitMessage; returns its exit code.
int RunMessageLoop();

// Messages posted and not yet delivered or dropped (any thread).
int PendingMessageCount();

// The window layer's pre-translation of posted messages (PreTranslateMessage walk), run on the
// GUI thread just before a posted message is delivered; true swallows the message.
using PreTranslateHook = bool (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void SetPreTranslateHook(PreTranslateHook hook);

namespace detail {
BOOL PostWithPayload(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> payload);
}

}  // namespace win

BOOL IsWindow(HWND hwnd);
// Any thread. FALSE when the handle is null or the loop is gone; a handle destroyed before
// delivery drops the message silently (Win32 returns TRUE at post time too).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// On the GUI thread: a direct call. From another thread: blocks until the GUI thread has handled
// it; 0 when the window is gone or the loop ends first.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Posts a payload by value. The message owns it: the receiver sees lParam as a `const T*` that
// stays valid while the message is handled, and it is freed afterwards, also when the message is
// dropped. Nothing the sender frees can dangle.
template <class T>
BOOL PostMessageOwned(HWND hwnd, UINT msg, WPARAM wParam, T payload) {
  auto owned = std::make_shared<T>(std::move(payload));
  const auto lParam = reinterpret_cast<LPARAM>(owned.get());
  return win::detail::PostWithPayload(hwnd, msg, wParam, lParam, std::move(owned));
}

// A payload the sender keeps a share of (to see what the receiver did with it): lParam is the
// `T*`, and the message holds its share until it has been handled or dropped.
template <class T>
BOOL PostMessageShared(HWND hwnd, UINT msg, WPARAM wParam, std::shared_ptr<T> payload) {
  const auto lParam = reinterpret_cast<LPARAM>(payload.get());
  return win::detail::PostWithPayload(hwnd, msg, wParam, lParam, std::move(payload));
}

// The same with the payload's address in wParam, for messages whose receivers read it there.
template <class T>
BOOL PostMessageOwnedWParam(HWND hwnd, UINT msg, T payload, LPARAM lParam) {
  auto owned = std::make_shared<T>(std::move(payload));
  const auto wParam = reinterpret_cast<WPARAM>(owned.get());
  return win::detail::PostWithPayload(hwnd, msg, wParam, lParam, std::move(owned));
}
