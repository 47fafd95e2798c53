// Inside the stand-in SDK: one thread runs every callback of both players in time order; the test
// card is drawn on the GUI thread. Not for use outside platform/player.
#pragma once

#include <json/value.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/player/player_standin.h"
#include "platform/win/types.h"

namespace player_standin::detail {

enum class Owner { kLive, kVod, kTest };

// What a test card shows; read by the card on the GUI thread, written by the players.
struct CardState {
  std::mutex mutex;
  bool live = true;
  std::string id;
  double volume = 1.0;
  bool muted = false;
  int64_t position = 0, duration = 0;
  bool playing = false;
  uint64_t frames = 0;
  bool shown = false;  // a card is on screen (set on the GUI thread)
  std::string Text();
};

class Engine {
 public:
  static Engine& Get();

  // The thread runs while a player exists.
  void Start();
  void StopOwner(Owner owner);  // drops the owner's events, waits for one in flight
  void StopThread();

  // Schedules `work` `delayMs` from now. The work runs with no engine lock held.
  void At(Owner owner, int64_t delayMs, std::function<void()> work);
  void Cancel(Owner owner);
  int64_t Now();
  int64_t WallSeconds();  // epoch + clock

  void SetManual(bool manual);
  bool manual() const { return manual_; }
  void Advance(int ms);
  void RunNow(const std::function<void()>& work);
  bool OnSdkThread() const { return std::this_thread::get_id() == threadId_; }

  void Record(std::string name, std::vector<std::string> args);
  std::vector<Call> Journal();
  void ClearJournal();

  Json::Value scenario();
  bool SetScenario(const std::string& json);
  void ResetScenario();

 private:
  Engine();
  void Loop();
  void WaitPumping(const std::function<bool()>& done);

  struct Event {
    Owner owner;
    std::function<void()> work;
  };
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::multimap<std::pair<int64_t, uint64_t>, Event> events_;
  uint64_t seq_ = 0;
  bool stop_ = false;
  bool running_ = false;
  bool manual_ = false;
  int64_t virtualMs_ = 0;
  int64_t startMs_ = 0;
  int64_t epoch_ = 0;
  bool inFlight_ = false;
  int64_t inFlightDue_ = 0;  // work scheduled by running work counts from this time
  Owner inFlightOwner_ = Owner::kTest;
  std::thread thread_;
  std::thread::id threadId_;

  std::mutex journalMutex_;
  std::vector<Call> journal_;

  std::mutex scenarioMutex_;
  Json::Value scenario_;
  bool scenarioSet_ = false;
};

// The test card over a window (GUI thread work; safe to call from any thread).
void ShowCard(HWND window, std::shared_ptr<CardState> state);
void HideCard(const std::shared_ptr<CardState>& state);
bool CardShown(const std::shared_ptr<CardState>& state);

}  // namespace player_standin::detail
