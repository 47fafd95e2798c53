#include "platform/win/message_core.h"
#include "platform/win/target_handle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <future>
#include <mutex>
#include <unordered_map>

#include "platform/sys/thread_handoff.h"

namespace win {
namespace {

const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSentType = static_cast<QEvent::Type>(QEvent::registerEventType());

std::atomic<int> g_pending{0};
PreTranslateHook g_preTranslate = nullptr;  // GUI thread only

struct PostedEvent : QEvent {
  PostedEvent(HWND h, UINT m, WPARAM w, LPARAM l, std::shared_ptr<void> p)
      : QEvent(kPostedType), hwnd(h), msg(m), wParam(w), lParam(l), payload(std::move(p)) {
    ++g_pending;
  }
  // Runs also when Qt discards the event at shutdown, so the count and the payload never leak.
  ~PostedEvent() override { --g_pending; }
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::shared_ptr<void> payload;
};

struct SentEvent : QEvent {
  SentEvent(HWND h, UINT m, WPARAM w, LPARAM l) : QEvent(kSentType), hwnd(h), msg(m), wParam(w), lParam(l) {}
  ~SentEvent() override {
    if (!answered) result.set_value(0);
  }
  void Answer(LRESULT r) {
    result.set_value(r);
    answered = true;
  }
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::promise<LRESULT> result;
  bool answered = false;
};

class Dispatcher;

// The handle table and the dispatcher pointer. Posting threads only touch the dispatcher under
// its own mutex, so the application object can be torn down while workers still post. That
// mutex is not the table's: a poster holds it through Qt's postEvent, which wakes the GUI thread,
// and the GUI thread looks the handle up at once; sharing one lock made it wait for the poster.
struct Core {
  std::mutex mutex;  // the table
  std::unordered_map<std::uintptr_t, MessageTarget*> windows;
  std::unordered_map<const MessageTarget*, std::uintptr_t> handles;  // the same, the other way
  std::uintptr_t nextId = 0x10000;
  std::mutex dispatcherMutex;
  Dispatcher* dispatcher = nullptr;
};

Core& core() {
  static Core instance;  // function-local: outlives every window and the application object
  return instance;
}

LRESULT Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MessageTarget* target = LookupWindowHandle(hwnd);
  return target ? target->OnMessage(msg, wParam, lParam) : 0;
}

class Dispatcher : public QObject {
 public:
  explicit Dispatcher(QObject* parent) : QObject(parent) {}
  ~Dispatcher() override {
    std::lock_guard lock(core().dispatcherMutex);
    core().dispatcher = nullptr;
  }

  bool event(QEvent* e) override {
    sys::TakeOver(e);
    if (e->type() == kPostedType) {
      auto* p = static_cast<PostedEvent*>(e);
      if (p->msg == WM_QUIT && p->hwnd == nullptr) {
        QCoreApplication::exit(static_cast<int>(p->wParam));
      } else if (!g_preTranslate || !g_preTranslate(p->hwnd, p->msg, p->wParam, p->lParam)) {
        Deliver(p->hwnd, p->msg, p->wParam, p->lParam);
      }
      return true;
    }
    if (e->type() == kSentType) {
      auto* s = static_cast<SentEvent*>(e);
      s->Answer(Deliver(s->hwnd, s->msg, s->wParam, s->lParam));
      return true;
    }
    return QObject::event(e);
  }
};

// Made on the GUI thread on first use, parented to the application object so it dies with it.
Dispatcher* EnsureDispatcher() {
  auto* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  std::lock_guard lock(core().dispatcherMutex);
  if (!core().dispatcher) core().dispatcher = new Dispatcher(app);
  return core().dispatcher;
}

// Hands the event to Qt while the dispatcher is known alive; takes ownership either way.
bool PostToDispatcher(std::unique_ptr<QEvent> e) {
  std::lock_guard lock(core().dispatcherMutex);
  if (!core().dispatcher) return false;
  sys::HandOver(e.get());
  QCoreApplication::postEvent(core().dispatcher, e.release());
  return true;
}

}  // namespace

HWND RegisterWindowHandle(MessageTarget& target) {
  EnsureDispatcher();
  std::lock_guard lock(core().mutex);
  const std::uintptr_t id = core().nextId++;
  core().windows.emplace(id, &target);
  core().handles[&target] = id;
  return reinterpret_cast<HWND>(id);
}

namespace {
// Under the table's lock: the target no longer answers to the handle.
void ForgetHandleOfTarget(std::uintptr_t id, const MessageTarget* target) {
  auto it = core().handles.find(target);
  if (it != core().handles.end() && it->second == id) core().handles.erase(it);
}
}  // namespace

void UnregisterWindowHandle(HWND hwnd) {
  std::lock_guard lock(core().mutex);
  auto it = core().windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == core().windows.end()) return;
  ForgetHandleOfTarget(it->first, it->second);
  core().windows.erase(it);
}

void RebindWindowHandle(HWND hwnd, MessageTarget& target) {
  std::lock_guard lock(core().mutex);
  auto it = core().windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == core().windows.end()) return;
  ForgetHandleOfTarget(it->first, it->second);
  it->second = &target;
  core().handles[&target] = it->first;
}

HWND HandleOfTarget(const MessageTarget& target) {
  std::lock_guard lock(core().mutex);
  auto it = core().handles.find(&target);
  return it == core().handles.end() ? nullptr : reinterpret_cast<HWND>(it->second);
}

MessageTarget* LookupWindowHandle(HWND hwnd) {
  std::lock_guard lock(core().mutex);
  auto it = core().windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  return it == core().windows.end() ? nullptr : it->second;
}

bool IsGuiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

int RunMessageLoop() {
  if (!EnsureDispatcher()) return -1;
  return QCoreApplication::exec();
}

int PendingMessageCount() { return g_pending.load(); }

void SetPreTranslateHook(PreTranslateHook hook) { g_preTranslate = hook; }

namespace detail {
BOOL PostWithPayload(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<void> payload) {
  if (!hwnd) return FALSE;
  return PostToDispatcher(std::make_unique<PostedEvent>(hwnd, msg, wParam, lParam, std::move(payload))) ? TRUE : FALSE;
}
}  // namespace detail

}  // namespace win

BOOL IsWindow(HWND hwnd) {
  std::lock_guard lock(win::core().mutex);
  return win::core().windows.count(reinterpret_cast<std::uintptr_t>(hwnd)) ? TRUE : FALSE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return win::detail::PostWithPayload(hwnd, msg, wParam, lParam, nullptr);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return 0;
  if (win::IsGuiThread()) return win::Deliver(hwnd, msg, wParam, lParam);
  auto event = std::make_unique<win::SentEvent>(hwnd, msg, wParam, lParam);
  std::future<LRESULT> result = event->result.get_future();
  if (!win::PostToDispatcher(std::move(event))) return 0;
  return result.get();
}

void PostQuitMessage(int exitCode) {
  win::PostToDispatcher(
      std::make_unique<win::PostedEvent>(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, nullptr));
}
