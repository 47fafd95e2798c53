/*
 * Tests of the message core, with the test thread acting as the GUI thread. Each test builds a
 * RecorderWindow, which records each message it handles and lets onMessage choose the reply.
 * Delivery happens only when the test pumps with PumpUntil or PumpUntilIdle. Worker threads post
 * or send while the test thread pumps, and the checks cover order, dropping, handle lookup and
 * payload lifetime. Tracked's live count shows that every payload copy the core makes is
 * destroyed.
 */
#include "platform/win/message_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/detail/app_filter.h"
#include "platform/win/target_handle.h"
#include "tests/support/pump.h"
#include "tests/support/recorder_window.h"

using vqtest::PumpUntil;
using vqtest::PumpUntilIdle;
using vqtest::RecorderWindow;

namespace {
// A private number above WM_USER, so it cannot clash with the messages the window system delivers.
constexpr UINT WM_TEST = WM_USER + 7;
}

TEST(MessageCore, PostsFromManyThreadsKeepEachThreadsOrder) {
  RecorderWindow window;
  // 2000 messages: wParam carries the thread index and lParam that thread's sequence number.
  constexpr int kThreads = 4, kPerThread = 500;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) PostMessage(window.hwnd(), WM_TEST, t, i);
    });
  // All posts are queued before any pumping starts, so only the queue decides the delivery order.
  for (auto& th : threads) th.join();
  PumpUntilIdle();

  ASSERT_EQ(window.messages().size(), size_t(kThreads * kPerThread));
  // Each entry starts at -1, so each thread's first message must carry lParam 0. Threads may
  // interleave, but each thread's own numbers must rise by exactly one.
  std::vector<LPARAM> last(kThreads, -1);
  for (const auto& m : window.messages()) {
    EXPECT_EQ(m.lParam, last[m.wParam] + 1) << "thread " << m.wParam;
    last[m.wParam] = m.lParam;
  }
}

// An application-level filter looks at every event before the message core does, also those
// other threads posted or sent: under the race detector its look must come after the poster's
// writes, which only the filters' base orders (Qt's queue is not seen).
TEST(MessageCore, AnApplicationFilterLooksAtPostedAndSentMessagesAfterTheirPoster) {
  // Returning false lets each event go on to the window. Events of type None are not counted.
  struct TypeCounter : win::detail::AppEventFilter {
    int seen = 0;
    bool Filter(QObject*, QEvent* ev) override {
      if (ev->type() != QEvent::None) ++seen;
      return false;
    }
  };
  auto* filter = new TypeCounter;
  win::detail::InstallAppFilter(filter);
  RecorderWindow window;
  std::atomic<LRESULT> sent{-1};
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) PostMessage(window.hwnd(), WM_TEST, i, 0);
    sent = SendMessage(window.hwnd(), WM_TEST, 50, 0);
  });
  // The send is the worker's last act, so once sent leaves -1 all 50 posts are already queued. The
  // pump delivers them and also answers the send.
  EXPECT_TRUE(PumpUntil([&] { return sent.load() != -1; }));
  worker.join();
  PumpUntilIdle();
  // 50 posts plus 1 send. The filter may see other events as well, hence only a lower bound of 51.
  EXPECT_EQ(window.messages().size(), 51u);
  EXPECT_GE(filter->seen, 51);
  delete filter;
}

TEST(MessageCore, SameThreadPostsArriveInOrderAfterTheCurrentHandler) {
  RecorderWindow window;
  window.onMessage = [&](const vqtest::RecordedMessage& m) -> LRESULT {
    // Posted while message 1 is being handled, so 3 queues behind 2, which is already waiting.
    if (m.wParam == 1) PostMessage(window.hwnd(), WM_TEST, 3, 0);  // posted while handling: comes later
    return 0;
  };
  PostMessage(window.hwnd(), WM_TEST, 1, 0);
  PostMessage(window.hwnd(), WM_TEST, 2, 0);
  PumpUntilIdle();
  ASSERT_EQ(window.messages().size(), 3u);
  EXPECT_EQ(window.messages()[0].wParam, 1u);
  EXPECT_EQ(window.messages()[1].wParam, 2u);
  EXPECT_EQ(window.messages()[2].wParam, 3u);
}

TEST(MessageCore, MessagesToADestroyedWindowAreDropped) {
  auto window = std::make_unique<RecorderWindow>();
  HWND hwnd = window->hwnd();
  PostMessage(hwnd, WM_TEST, 1, 0);
  window.reset();  // freed before delivery: ASan would catch a call into it
  EXPECT_FALSE(IsWindow(hwnd));
  std::thread worker([&] { PostMessage(hwnd, WM_TEST, 2, 0); });
  worker.join();
  EXPECT_EQ(SendMessage(hwnd, WM_TEST, 3, 0), 0);
  PumpUntilIdle();
  // Zero pending shows that message 1, posted before destruction, and the worker's later post were
  // both discarded rather than kept.
  EXPECT_EQ(win::PendingMessageCount(), 0);
}

TEST(MessageCore, HandlesAreNeverReused) {
  HWND first;
  {
    RecorderWindow a;
    first = a.hwnd();
  }
  RecorderWindow b;
  // A window made after the first one died gets a different handle, so a stale handle cannot reach
  // it.
  EXPECT_NE(b.hwnd(), first);
  EXPECT_TRUE(IsWindow(b.hwnd()));
  EXPECT_FALSE(IsWindow(first));
  // A null handle is refused when posting.
  EXPECT_FALSE(PostMessage(nullptr, WM_TEST, 0, 0));
}

// What a reply guard posts by: the handle a target answers to, from any thread, only while it
// has one, and the new object's once a live handle is rebound to it.
TEST(MessageCore, ATargetsHandleIsFoundFromAnyThreadOnlyWhileItLives) {
  struct Unmade : win::MessageTarget {
    LRESULT OnMessage(UINT, WPARAM, LPARAM) override { return 0; }
  } other;  // an object without a window of its own, as a subclassing window is
  RecorderWindow window;
  // other has never been given a handle, so the lookup finds none.
  EXPECT_EQ(win::HandleOfTarget(other), nullptr);
  // Looks the handle up on a fresh thread, so the lookup is shown to work off the GUI thread. The
  // join makes found readable afterwards.
  auto fromWorker = [](const win::MessageTarget& t) {
    HWND found = nullptr;
    std::thread([&] { found = win::HandleOfTarget(t); }).join();
    return found;
  };
  EXPECT_EQ(fromWorker(window), window.hwnd());
  const HWND h = window.hwnd();
  // Rebinding moves h to other, so window no longer answers to it. Rebinding back restores the
  // first pairing.
  win::RebindWindowHandle(h, other);
  EXPECT_EQ(win::HandleOfTarget(other), h);
  EXPECT_EQ(win::HandleOfTarget(window), nullptr);
  win::RebindWindowHandle(h, window);
  EXPECT_EQ(win::HandleOfTarget(other), nullptr);
  // After Destroy the object still exists but has no handle.
  window.Destroy();
  EXPECT_EQ(fromWorker(window), nullptr);
}

TEST(MessageCore, SendMessageOnTheGuiThreadIsADirectCall) {
  RecorderWindow window;
  // The reply is twice wParam, so 21 yields 42 straight from the handler's return value.
  window.onMessage = [](const vqtest::RecordedMessage& m) -> LRESULT { return static_cast<LRESULT>(m.wParam * 2); };
  EXPECT_EQ(SendMessage(window.hwnd(), WM_TEST, 21, 0), 42);
  EXPECT_EQ(window.messages().size(), 1u);
}

TEST(MessageCore, SendMessageFromAWorkerBlocksUntilHandledOnTheGuiThread) {
  RecorderWindow window;
  std::thread::id handledOn;
  window.onMessage = [&](const vqtest::RecordedMessage& m) -> LRESULT {
    handledOn = std::this_thread::get_id();
    return static_cast<LRESULT>(m.wParam + 1);
  };
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessage(window.hwnd(), WM_TEST, 41, 0); });
  // The worker stays blocked until this thread pumps and runs the handler.
  ASSERT_TRUE(PumpUntil([&] { return result.load() != -1; }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  // The handler ran on the test thread, not on the worker.
  EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST(MessageCore, SendMessageFromAWorkerToAWindowThatDiesReturnsZero) {
  auto window = std::make_unique<RecorderWindow>();
  HWND hwnd = window->hwnd();
  // The window is gone before the worker sends, so the send must return 0 rather than wait.
  window.reset();
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] { result = SendMessage(hwnd, WM_TEST, 1, 0); });
  ASSERT_TRUE(PumpUntil([&] { return result.load() != -1; }));
  worker.join();
  EXPECT_EQ(result.load(), 0);
}

namespace {
// Every constructor increments alive and the destructor decrements it. A count of 0 at the end
// proves that each copy or move made inside the message core was destroyed.
struct Tracked {
  static inline std::atomic<int> alive{0};
  std::string text;
  explicit Tracked(std::string t) : text(std::move(t)) { ++alive; }
  Tracked(const Tracked& o) : text(o.text) { ++alive; }
  Tracked(Tracked&& o) noexcept : text(std::move(o.text)) { ++alive; }
  ~Tracked() { --alive; }
};
}  // namespace

TEST(MessageCore, OwnedPayloadOutlivesTheSenderAndIsFreedAfterHandling) {
  RecorderWindow window;
  std::vector<std::string> seen;
  window.onMessage = [&](const vqtest::RecordedMessage& m) -> LRESULT {
    seen.push_back(reinterpret_cast<const Tracked*>(m.lParam)->text);
    return 0;
  };
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      Tracked local("notice " + std::to_string(i));
      // The core keeps its own copy, and lParam points at that copy at delivery. The count
      // returning to 0 shows the copy was freed after the handler ran.
      PostMessageOwned(window.hwnd(), WM_TEST, 0, local);
    }  // the sender's copies are gone before delivery
  });
  worker.join();
  PumpUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"notice 0", "notice 1", "notice 2"}));
  EXPECT_EQ(Tracked::alive.load(), 0);
}

TEST(MessageCore, OwnedPayloadOfADroppedMessageIsFreed) {
  auto window = std::make_unique<RecorderWindow>();
  // The window dies before any pump, so the payload can only be freed together with the dropped
  // message.
  PostMessageOwned(window->hwnd(), WM_TEST, 0, Tracked("lost"));
  window.reset();
  PumpUntilIdle();
  EXPECT_EQ(Tracked::alive.load(), 0);
}

// A shared payload: the receiver gets the sender's object itself, and the message's share goes
// when it is handled or dropped, so the sender sees what the receiver did and the last share frees.
TEST(MessageCore, SharedPayloadIsTheSendersObjectAndTheMessageLetsGoOfIt) {
  auto window = std::make_unique<RecorderWindow>();
  window->onMessage = [&](const vqtest::RecordedMessage& m) -> LRESULT {
    reinterpret_cast<Tracked*>(m.lParam)->text += " handled";
    return 0;
  };
  auto kept = std::make_shared<Tracked>("shared");
  auto lost = std::make_shared<Tracked>("lost");
  std::thread worker([&] {
    PostMessageShared(window->hwnd(), WM_TEST, 0, kept);
    // Just after posting, the message holds one share besides kept, so use_count is 2.
    EXPECT_EQ(kept.use_count(), 2);
  });
  worker.join();
  PumpUntilIdle();
  EXPECT_EQ(kept->text, "shared handled");
  // Back to 1 once handled: the message has released its share.
  EXPECT_EQ(kept.use_count(), 1);
  PostMessageShared(window->hwnd(), WM_TEST, 0, lost);
  // This message is dropped unhandled: the text stays "lost", yet the share is still released.
  window.reset();
  PumpUntilIdle();
  EXPECT_EQ(lost->text, "lost");
  EXPECT_EQ(lost.use_count(), 1);
  kept.reset();
  lost.reset();
  EXPECT_EQ(Tracked::alive.load(), 0);
}

TEST(MessageCore, QuitMessageEndsTheLoopWithItsCode) {
  RecorderWindow window;
  window.onMessage = [](const vqtest::RecordedMessage&) -> LRESULT {
    // Posting quit from inside the handler ends RunMessageLoop, which returns the code 7.
    PostQuitMessage(7);
    return 0;
  };
  PostMessage(window.hwnd(), WM_TEST, 0, 0);
  EXPECT_EQ(win::RunMessageLoop(), 7);
}
