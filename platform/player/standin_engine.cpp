/*
 * Runs every scheduled callback on one thread, in order of due time and then of scheduling,
 * against a clock that is either steady time since construction or, in manual mode, a virtual
 * count moved only by Advance. At queues work by owner; Loop takes the earliest due event and runs
 * it with no lock held, recording it as in flight so that StopOwner, Advance and RunNow can wait
 * for it. Start must come before any At, since work queued while the thread is not running is
 * dropped. The journal and the scenario each have their own mutex, apart from the event queue.
 */
#include "platform/player/standin_engine.h"

#include <json/reader.h>

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace player_standin::detail {

namespace {

// A steady clock, so changes of the wall clock never move the SDK clock; the automatic clock is
// this minus startMs_.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// False while no QCoreApplication exists, so WaitPumping then just blocks on idle_.
bool OnGuiThread() {
  auto* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// The demo's room: a few viewers, a welcome, questions of others (answered, unanswered, and one
// whose asker is not shown), an online count that grows.
constexpr const char* kDefaultScenario = R"({
  "join_delay_ms": 800,
  "echo_delay_ms": 300,
  "answer_delay_ms": 1500,
  "answerer": "王牧之",
  "answer": "收到你的问题，这里统一回复：控制仓位，耐心等待回踩确认。",
  "open_delay_ms": 600,
  "duration_ms": 7200000,
  "tick_ms": 1000,
  "live": [
    {"at_ms": 200, "online": 128},
    {"at_ms": 300, "system": "房间已开启", "time": 0},
    {"at_ms": 400, "system": "欢迎来到直播间，请文明发言"},
    {"at_ms": 1200, "question": {"id": "q-demo-1", "text": "老师，今天大盘怎么看？", "asker": "股友8866",
                                  "answer": "震荡为主，关注量能变化。", "answerer": "王牧之"}},
    {"at_ms": 2000, "question": {"id": "q-demo-2", "text": "半导体还能拿吗？", "asker": "小米粥", "atime": 0}},
    {"at_ms": 2600, "question": {"id": "q-demo-3", "text": "（匿名提问）", "asker": "",
                                  "answer": "匿名的问题也会回答：请看课后回放。", "answerer": "林晓岚"}},
    {"at_ms": 5000, "online": 256}
  ]
})";

}  // namespace

// A replay at 5000 of 7200000 ms, paused, at volume 0.5 gives "VOD <id> 5000/7200000 paused vol
// 0.5"; snprintf cuts a line longer than the buffer instead of overrunning it.
std::string CardState::Text() {
  std::lock_guard<std::mutex> lock(mutex);
  char line[256];
  if (live) {
    std::snprintf(line, sizeof line, "LIVE %s vol %.1f%s", id.c_str(), volume, muted ? " muted" : "");
  } else {
    std::snprintf(line, sizeof line, "VOD %s %lld/%lld%s vol %.1f%s", id.c_str(), static_cast<long long>(position),
                  static_cast<long long>(duration), playing ? "" : " paused", volume, muted ? " muted" : "");
  }
  return line;
}

Engine& Engine::Get() {
  static Engine* engine = new Engine;  // lives to the end of the process: the SDK's own threads may outlive main
  return *engine;
}

// The wall epoch is taken here; Start may replace it with the scenario's "epoch".
Engine::Engine() : startMs_(SteadyMs()), epoch_(static_cast<int64_t>(std::time(nullptr))) { ResetScenario(); }

void Engine::Start() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second Start while running changes nothing; after StopThread it clears stop_ and starts a
  // fresh thread.
  if (running_) return;
  stop_ = false;
  running_ = true;
  const Json::Value& s = scenario_;
  // Read at each start, so an "epoch" set through UseScenario before the first player exists takes
  // effect.
  if (s.isMember("epoch") && s["epoch"].isNumeric()) epoch_ = s["epoch"].asInt64();
  thread_ = std::thread([this] { Loop(); });
  threadId_ = thread_.get_id();
}

void Engine::StopThread() {
  std::thread t;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return;
    stop_ = true;
    running_ = false;
    events_.clear();
    // The thread is moved out so the join below happens without mutex_, which Loop needs to see
    // stop_ and exit.
    t = std::move(thread_);
  }
  wake_.notify_all();
  // Inside a callback the SDK thread cannot join itself, so it is detached; Loop ends at its next
  // check of stop_.
  if (t.get_id() == std::this_thread::get_id()) t.detach();
  else if (t.joinable()) t.join();
}

void Engine::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    if (events_.empty()) {
      // Waiters on idle_ re-check whenever nothing is runnable, not only after work ran.
      idle_.notify_all();
      wake_.wait(lock);
      continue;
    }
    auto first = events_.begin();
    const int64_t due = first->first.first;
    const int64_t now = manual_ ? virtualMs_ : SteadyMs() - startMs_;
    if (due > now) {
      idle_.notify_all();
      // In manual mode only Advance, At or SetManual can make the event due, so the wait has no
      // timeout.
      if (manual_) wake_.wait(lock);
      else wake_.wait_for(lock, std::chrono::milliseconds(due - now));
      continue;
    }
    // The multimap key is (due, sequence): events with equal due times run in the order they were
    // scheduled.
    Event event = std::move(first->second);
    events_.erase(first);
    // The in-flight fields let StopOwner wait for this owner's work and let At count follow-up
    // work from this event's due time.
    inFlight_ = true;
    inFlightOwner_ = event.owner;
    inFlightDue_ = due;
    lock.unlock();
    event.work();  // no engine lock while the client is called
    lock.lock();
    inFlight_ = false;
    idle_.notify_all();
  }
  idle_.notify_all();
}

void Engine::At(Owner owner, int64_t delayMs, std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Work scheduled while no player exists is dropped without notice.
    if (!running_) return;
    // Work that schedules more (a position report, the next event of the room) counts from its own
    // time, so a clock moved far at once still runs every step in between.
    const int64_t now = inFlight_ && OnSdkThread() ? inFlightDue_ : manual_ ? virtualMs_ : SteadyMs() - startMs_;
    // Negative delays count as 0. Example in manual mode: Advance(5000) runs a tick due at 1000
    // that schedules +1000; it lands at 2000, not 6000, so ticks at 2000 through 5000 all run
    // within that one Advance.
    events_.emplace(std::make_pair(now + std::max<int64_t>(0, delayMs), seq_++), Event{owner, std::move(work)});
  }
  wake_.notify_all();
}

// Work already running is not stopped; the players' generation checks cover that case.
void Engine::Cancel(Owner owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = events_.begin(); it != events_.end();)
    it = it->second.owner == owner ? events_.erase(it) : std::next(it);
}

void Engine::StopOwner(Owner owner) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto it = events_.begin(); it != events_.end();)
    it = it->second.owner == owner ? events_.erase(it) : std::next(it);
  // On the SDK thread the in-flight work is the caller itself, so waiting for it would never end.
  if (OnSdkThread()) return;
  // Loop notifies idle_ after each piece of work, so this returns once no work of this owner is
  // running.
  idle_.wait(lock, [&] { return !(inFlight_ && inFlightOwner_ == owner); });
}

int64_t Engine::Now() {
  std::lock_guard<std::mutex> lock(mutex_);
  return manual_ ? virtualMs_ : SteadyMs() - startMs_;
}

// Whole seconds: epoch 1000 and clock 2500 ms give 1002.
int64_t Engine::WallSeconds() { return epoch_ + Now() / 1000; }

void Engine::SetManual(bool manual) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Entering manual mode freezes the current time into virtualMs_; leaving it shifts startMs_ so
    // the steady clock resumes from virtualMs_, and the clock never jumps.
    if (manual && !manual_) virtualMs_ = SteadyMs() - startMs_;
    if (!manual && manual_) startMs_ = SteadyMs() - virtualMs_;
    manual_ = manual;
  }
  wake_.notify_all();
}

// `done` is always evaluated with mutex_ held. On the GUI thread short waits alternate with
// processEvents, so SDK work that waits on queued GUI work can finish.
void Engine::WaitPumping(const std::function<bool()>& done) {
  if (OnGuiThread()) {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (done()) return;
        idle_.wait_for(lock, std::chrono::milliseconds(1));
        if (done()) return;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, done);
}

void Engine::Advance(int ms) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Negative steps are ignored; in automatic mode the clock is not moved, but the wait below
    // still covers what is due by now.
    if (manual_) virtualMs_ += std::max(0, ms);
  }
  wake_.notify_all();
  // Loop cannot run while its own thread waits here, so the call returns at once.
  if (OnSdkThread()) return;
  const int64_t until = Now();
  // Done when nothing due by then is left (new work made due meanwhile runs too) and nothing runs.
  WaitPumping([&] {
    // A stopped engine counts as done, since its dropped events will never run.
    if (!running_ || stop_) return true;
    if (inFlight_) return false;
    return events_.empty() || events_.begin()->first.first > until;
  });
}

void Engine::RunNow(const std::function<void()>& work) {
  if (OnSdkThread()) {
    work();
    return;
  }
  // The flag is shared with the event, so it stays valid even if the wait ends early because the
  // engine stopped.
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return;
  }
  At(Owner::kTest, 0, [this, work, done] {
    work();
    // Set under mutex_ because the waiting predicate reads it with mutex_ held.
    std::lock_guard<std::mutex> lock(mutex_);
    *done = true;
  });
  WaitPumping([&] { return *done || !running_; });
}

// Recording never takes mutex_, so client calls are journalled from any thread without waiting on
// the event loop.
void Engine::Record(std::string name, std::vector<std::string> args) {
  std::lock_guard<std::mutex> lock(journalMutex_);
  journal_.push_back({std::move(name), std::move(args)});
}

std::vector<Call> Engine::Journal() {
  std::lock_guard<std::mutex> lock(journalMutex_);
  return journal_;
}

void Engine::ClearJournal() {
  std::lock_guard<std::mutex> lock(journalMutex_);
  journal_.clear();
}

// A copy, so readers never hold scenarioMutex_ while using it.
Json::Value Engine::scenario() {
  std::lock_guard<std::mutex> lock(scenarioMutex_);
  return scenario_;
}

namespace {
bool Parse(const std::string& text, Json::Value& out) {
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  // Any parse error, and any value other than an object, such as an array or a number, gives
  // false.
  return Json::parseFromStream(builder, in, &out, &errors) && out.isObject();
}
}  // namespace

bool Engine::SetScenario(const std::string& json) {
  Json::Value value;
  // On failure the current scenario stays.
  if (!Parse(json, value)) return false;
  std::lock_guard<std::mutex> lock(scenarioMutex_);
  scenario_ = value;
  return true;
}

void Engine::ResetScenario() {
  Json::Value value;
  Parse(kDefaultScenario, value);
  // An empty variable counts as unset; a file that cannot be read or is not a JSON object leaves
  // the default.
  if (const char* path = std::getenv("VQ_PLAYER_SCENARIO"); path && *path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    Json::Value fromFile;
    if (in && Parse(text.str(), fromFile)) value = fromFile;
  }
  std::lock_guard<std::mutex> lock(scenarioMutex_);
  scenario_ = value;
}

}  // namespace player_standin::detail
