// The callback a trading request carries, called on a network thread with the reply packet's
// header, its body and the body's length.
//
// A page binds one of its member functions and itself, together with the page's ReplyGuard, which
// knows the page's window:
//
//   class CSubBuyDlg { ...
//     void OnOrderReply(_tag_pag_NET_HEAD* head, char* body, int length);
//     ReplyGuard m_replyGuard{*this};   // last member, so it is disconnected first
//   };
//   netAsk.PlaceOrder(code, qty, 7, NetReplyHandler(this, &CSubBuyDlg::OnOrderReply, m_replyGuard), price);
//
// When the guard is disconnected (at the latest by its destructor) every handler bound through it
// becomes a no-op; a handler running at that moment is waited for, so none runs afterwards.
//
// A handler hands what it read to its window with m_replyGuard.Post or PostOwned. It never reads
// the window's own members (m_hWnd, GetSafeHwnd, CWnd::PostMessage): the GUI thread writes them
// as it makes and destroys the window, while the reply is being read.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <typeinfo>
#include <utility>

#include "comm/protocol/WireHeaders.h"
#include "platform/win/target_handle.h"

namespace detail {
struct ReplyGuardState {
  std::shared_mutex mutex;  // shared while a handler runs, exclusive to disconnect
  bool connected = true;
};
}  // namespace detail

// Owned by a receiver of replies; disconnects its handlers when destroyed.
class ReplyGuard {
 public:
  // A receiver without a window: its handlers post nothing.
  ReplyGuard() : state_(std::make_shared<detail::ReplyGuardState>()) {}
  // The guard of a window's handlers.
  explicit ReplyGuard(const win::MessageTarget& window) : ReplyGuard() { window_ = &window; }
  ~ReplyGuard() { Disconnect(); }
  ReplyGuard(const ReplyGuard&) = delete;
  ReplyGuard& operator=(const ReplyGuard&) = delete;

  // Waits for a handler that is running, then no handler bound to this guard is called again.
  // Must not be called from inside one of those handlers.
  void Disconnect() {
    std::unique_lock lock(state_->mutex);
    state_->connected = false;
  }
  bool connected() const {
    std::shared_lock lock(state_->mutex);
    return state_->connected;
  }

  // Any thread: posts to the guard's window by the handle the message core has for it now.
  // Before the window is made and after it is destroyed there is none, and nothing is posted.
  BOOL Post(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessage(WindowHandle(), msg, wParam, lParam);
  }
  template <class T>
  BOOL PostOwned(UINT msg, T payload) const {
    return PostMessageOwned(WindowHandle(), msg, 0, std::move(payload));
  }

 private:
  friend class NetReplyHandler;
  HWND WindowHandle() const { return window_ ? win::HandleOfTarget(*window_) : nullptr; }

  std::shared_ptr<detail::ReplyGuardState> state_;
  const win::MessageTarget* window_ = nullptr;  // set once, before any handler is bound
};

class NetReplyHandler {
 public:
  using Function = std::function<void(_tag_pag_NET_HEAD*, char*, int)>;

  NetReplyHandler() = default;

  // A member function of a receiver that outlives the channels (the trading session itself).
  template <class T, class R>
  NetReplyHandler(T* receiver, R (T::*method)(_tag_pag_NET_HEAD*, char*, int))
      : NetReplyHandler(receiver, method, nullptr) {}

  // A member function of a receiver that may go away first: a page with its guard.
  template <class T, class R>
  NetReplyHandler(T* receiver, R (T::*method)(_tag_pag_NET_HEAD*, char*, int), const ReplyGuard& guard)
      : NetReplyHandler(receiver, method, guard.state_) {}

  // A free callable. It has no receiver, so it is never the same as another handler.
  explicit NetReplyHandler(Function fn) : fn_(std::move(fn)) {}
  NetReplyHandler(Function fn, const ReplyGuard& guard) : fn_(std::move(fn)), guard_(guard.state_) {}

  bool empty() const { return !fn_; }
  explicit operator bool() const { return static_cast<bool>(fn_); }

  // The duplicate check's notion of "the same handler": the same member function of the same
  // receiver object. Two empty handlers are the same; free callables never are.
  bool SameAs(const NetReplyHandler& other) const {
    if (empty() || other.empty()) return empty() && other.empty();
    return receiver_ != nullptr && receiver_ == other.receiver_ && *type_ == *other.type_ && method_ == other.method_;
  }

  // Whether SameAs can hold against any other handler: an empty handler or a bound member
  // function. Free callables never match, so the duplicate check skips them.
  bool CanMatch() const { return empty() || receiver_ != nullptr; }

  // Equal for handlers that are SameAs each other.
  std::size_t MatchHash() const {
    if (empty()) return 0;
    std::size_t h = std::hash<const void*>{}(receiver_);
    for (unsigned char b : method_) h = h * 131 + b;
    return h;
  }

  // Calls the handler unless its receiver's guard has been disconnected.
  void operator()(_tag_pag_NET_HEAD* head, char* body, int length) const {
    if (!fn_) return;
    if (!guard_) {
      fn_(head, body, length);
      return;
    }
    std::shared_lock lock(guard_->mutex);
    if (guard_->connected) fn_(head, body, length);
  }

 private:
  template <class T, class R>
  NetReplyHandler(T* receiver, R (T::*method)(_tag_pag_NET_HEAD*, char*, int),
                  std::shared_ptr<detail::ReplyGuardState> guard)
      : fn_([receiver, method](_tag_pag_NET_HEAD* h, char* b, int n) { (receiver->*method)(h, b, n); }),
        guard_(std::move(guard)),
        receiver_(receiver),
        type_(&typeid(T)) {
    static_assert(sizeof method <= sizeof method_);
    std::memcpy(method_.data(), &method, sizeof method);
  }

  Function fn_;
  std::shared_ptr<detail::ReplyGuardState> guard_;
  const void* receiver_ = nullptr;
  const std::type_info* type_ = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method_{};
};
