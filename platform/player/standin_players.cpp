// The stand-in players: what a live room and a replay do, driven by the scenario.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/player/player_sdk.h"
#include "platform/player/standin_engine.h"
#include "platform/sys/codepage.h"

namespace player_standin::detail {
namespace {

// A null pointer or a length of zero or less gives an empty text; otherwise exactly `length` bytes
// are copied, so no terminator is needed.
std::string TextOf(int32_t length, const char* text) {
  if (!text || length <= 0) return {};
  return std::string(text, static_cast<size_t>(length));
}

// %g keeps the journal short: 0.5 gives "0.5", 1.0 gives "1".
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// An absent or non-numeric value falls back: "join_delay_ms": "800" as a string gives the
// fallback, not 800.
int64_t IntOr(const Json::Value& v, const char* key, int64_t fallback) {
  return v.isMember(key) && v[key].isNumeric() ? v[key].asInt64() : fallback;
}

std::string TextOr(const Json::Value& v, const char* key, const std::string& fallback) {
  return v.isMember(key) && v[key].isString() ? v[key].asString() : fallback;
}

// A text handed to a callback: the SDK's own buffer, valid only during the call. It is scribbled
// over afterwards so that a client keeping the pointer reads rubbish, as it would with the real SDK.
class CallText {
 public:
  // The added NUL lets a client read the text as a C string too; the length leaves it out, so
  // "abc" has length 3 in 4 bytes.
  explicit CallText(std::string text) : bytes_(std::move(text)) {
    bytes_.push_back('\0');
    sdk_.length = static_cast<int32_t>(bytes_.size() - 1);
    sdk_.text = bytes_.data();
  }
  // The NUL is kept, so a stale read finds the same length of '#'.
  ~CallText() { std::memset(bytes_.data(), '#', bytes_.size() - 1); }
  SdkText* get() { return &sdk_; }

 private:
  std::string bytes_;
  SdkText sdk_{};
};

Engine& E() { return Engine::Get(); }

// What the two players share: the test card they draw into the window they are given.
class CardPlayer {
 public:
  const std::shared_ptr<CardState>& card() const { return card_; }

 protected:
  // card_ is built by its member initializer before this body runs, so setting `live` here is
  // valid.
  explicit CardPlayer(bool live) { card_->live = live; }
  // Deleting a player removes its card; HideCard queues the removal to the GUI thread.
  ~CardPlayer() { HideCard(card_); }
  CardPlayer(const CardPlayer&) = delete;
  CardPlayer& operator=(const CardPlayer&) = delete;

  void ShowCardIn(HWND window) {
    // The window handle goes into the journal as its number in decimal.
    E().Record("SetVideoWindow",
               {std::to_string(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)))});
    ShowCard(window, card_);
  }
  void SetCardVolume(double level) {
    E().Record("SetVolume", {Num(level)});
    std::lock_guard<std::mutex> lock(card_->mutex);
    card_->volume = level;
  }

  const std::shared_ptr<CardState> card_ = std::make_shared<CardState>();
};

// generation_ counts joins and leaves; each scheduled callback captures the generation it was made
// for and does nothing once it is stale, because Cancel does not stop work already running.
class LivePlayer final : public ILivePlayer, public CardPlayer {
 public:
  explicit LivePlayer(std::string nickUtf8) : CardPlayer(true), nick_(std::move(nickUtf8)) {}

  void Join(ILivePlayerCallBack* callback, SdkWord, int32_t roomLength, const char* room, int32_t textLength,
            const char* text, int32_t passwordLength, const char* password) override {
    const std::string roomText = TextOf(roomLength, room);
    E().Record("Join", {roomText, TextOf(textLength, text), TextOf(passwordLength, password)});
    // Events of an earlier join are dropped before the new join is set up.
    E().Cancel(Owner::kLive);
    uint64_t gen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      callback_ = callback;
      joined_ = false;
      gen = ++generation_;
    }
    {
      std::lock_guard<std::mutex> lock(card_->mutex);
      card_->id = roomText;
    }
    const Json::Value s = E().scenario();
    // Only 3 opens the room; any other value from join_results is reported but leaves joined_
    // false. With {"join_results": {"r1": 5}}, joining r1 gives OnJoinResult(5) and no room
    // events.
    int32_t result = 3;
    if (s.isMember("join_results") && s["join_results"].isObject() && s["join_results"].isMember(roomText))
      result = s["join_results"][roomText].asInt();
    // The scenario is copied into the work, so a later UseScenario does not change this join's
    // room.
    E().At(Owner::kLive, IntOr(s, "join_delay_ms", 800), [this, gen, result, s] {
      ILivePlayerCallBack* cb = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (gen != generation_ || !callback_) return;
        cb = callback_;
        if (result == 3) joined_ = true;
      }
      // Room events are queued before OnJoinResult; as At counts from this event's due time, an
      // event at 200 ms runs 200 ms after the join result.
      if (result == 3) ScheduleRoom(gen, s);
      cb->OnJoinResult(result);
    });
  }

  void Leave() override {
    E().Record("Leave", {});
    {
      std::lock_guard<std::mutex> lock(mutex_);
      joined_ = false;
      // Bumping the generation also makes pending echoes and answers of AskQuestion stale.
      ++generation_;
    }
    E().Cancel(Owner::kLive);
    HideCard(card_);
  }

  void AskQuestion(const SdkText* questionId, const SdkText* question) override {
    const std::string id = questionId ? TextOf(questionId->length, questionId->text) : std::string();
    const std::string text = question ? TextOf(question->length, question->text) : std::string();
    // The question is journalled even when no room is joined; it is then dropped with no callback.
    E().Record("AskQuestion", {id, text});
    uint64_t gen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!joined_) return;
      gen = generation_;
    }
    const Json::Value s = E().scenario();
    const int64_t echo = IntOr(s, "echo_delay_ms", 300);
    // Taken once, so the echo and the answer carry the same question time.
    const int64_t asked = E().WallSeconds();
    // The echo has an empty answer and answerer and an answer time of 0; the asker is the player's
    // nickname in UTF-8.
    E().At(Owner::kLive, echo, [this, gen, id, text, asked] { Question(gen, id, text, nick_, "", "", asked, 0); });
    const std::string answerer = TextOr(s, "answerer", "王牧之");
    const std::string answer = TextOr(s, "answer", "收到，稍后统一回复。");
    // With the defaults the answer follows the question by 300 + 1500 = 1800 ms.
    E().At(Owner::kLive, echo + IntOr(s, "answer_delay_ms", 1500), [this, gen, id, text, asked, answer, answerer] {
      Question(gen, id, text, nick_, answer, answerer, asked, E().WallSeconds());
    });
  }

  void SetMute(int32_t mute) override {
    E().Record("SetMute", {std::to_string(mute)});
    std::lock_guard<std::mutex> lock(card_->mutex);
    card_->muted = mute != 0;
  }
  void Reserved4() override { E().Record("Reserved4", {}); }
  void SetVideoWindow(HWND window) override { ShowCardIn(window); }
  void SetVolume(double level) override { SetCardVolume(level); }

 private:
  ILivePlayerCallBack* CallbackFor(uint64_t gen) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Null once the generation moved on or the join failed, so such events are skipped.
    return gen == generation_ && joined_ ? callback_ : nullptr;
  }

  void Question(uint64_t gen, const std::string& id, const std::string& text, const std::string& asker,
                const std::string& answer, const std::string& answerer, int64_t qtime, int64_t atime) {
    ILivePlayerCallBack* cb = CallbackFor(gen);
    if (!cb) return;
    // The texts live until Question returns, valid during OnQuestion and overwritten right after.
    CallText i(id), q(text), a(asker), an(answer), who(answerer);
    // The times go out as 32-bit seconds.
    cb->OnQuestion(i.get(), q.get(), a.get(), 0, an.get(), who.get(), static_cast<int32_t>(qtime),
                   static_cast<int32_t>(atime), 0, 0, 0);
  }

  void ScheduleRoom(uint64_t gen, const Json::Value& s) {
    // Every event is queued at once, each relative to the join result and not to the event before
    // it; an absent "at_ms" means 0.
    if (!s.isMember("live") || !s["live"].isArray()) return;
    for (const Json::Value& ev : s["live"]) {
      if (!ev.isObject()) continue;
      const int64_t at = IntOr(ev, "at_ms", 0);
      E().At(Owner::kLive, at, [this, gen, ev] {
        ILivePlayerCallBack* cb = CallbackFor(gen);
        if (!cb) return;
        // One kind per event, tested in this order: online, system, question, leave; an event with
        // none of these keys does nothing.
        if (ev.isMember("online")) {
          cb->OnOnlineCount(ev["online"].asInt());
        } else if (ev.isMember("system")) {
          CallText text(TextOr(ev, "system", ""));
          // An absent "time" gives the current wall seconds; an explicit 0 stays 0.
          cb->OnSystemMessage(static_cast<int32_t>(IntOr(ev, "time", E().WallSeconds())), text.get());
        } else if (ev.isMember("question") && ev["question"].isObject()) {
          const Json::Value& q = ev["question"];
          // Evaluated once, so defaulted question and answer times are the same second.
          const int64_t now = E().WallSeconds();
          Question(gen, TextOr(q, "id", ""), TextOr(q, "text", ""), TextOr(q, "asker", ""), TextOr(q, "answer", ""),
                   TextOr(q, "answerer", ""), IntOr(q, "qtime", now), IntOr(q, "atime", now));
        } else if (ev.isMember("leave")) {
          {
            // The room ends before the callback, so CallbackFor gives null for every later event
            // of this join.
            std::lock_guard<std::mutex> lock(mutex_);
            joined_ = false;
            ++generation_;
          }
          HideCard(card_);
          cb->OnRoomLeft(0);
        }
      });
    }
  }

  std::mutex mutex_;
  ILivePlayerCallBack* callback_ = nullptr;
  bool joined_ = false;
  uint64_t generation_ = 0;
  std::string nick_;
};

// generation_ changes with each Play and Stop; tickGeneration_ changes with each Pause, so a tick
// queued before a pause returns and Resume starts exactly one new chain.
class VodPlayer final : public IVodPlayer, public CardPlayer {
 public:
  VodPlayer() : CardPlayer(false) {}

  void Play(int32_t textLength, const char* text, IVodPlayerCallBack* callback, SdkWord, int32_t vodLength,
            const char* vodId, int32_t text2Length, const char* text2, int32_t text3Length,
            const char* text3) override {
    const std::string vod = TextOf(vodLength, vodId);
    E().Record("Play", {TextOf(textLength, text), vod, TextOf(text2Length, text2), TextOf(text3Length, text3)});
    // Ticks and opening of an earlier replay are dropped, and the position starts again at 0.
    E().Cancel(Owner::kVod);
    uint64_t gen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      callback_ = callback;
      opened_ = playing_ = false;
      position_ = 0;
      gen = ++generation_;
    }
    const Json::Value s = E().scenario();
    // An empty replay id is journalled and ends any earlier replay, but nothing opens.
    if (vod.empty()) return;
    if (s.isMember("unknown_vods") && s["unknown_vods"].isArray())
      for (const Json::Value& u : s["unknown_vods"])
        if (u.isString() && u.asString() == vod) return;  // an unknown replay never opens
    // A "durations" entry for this id wins over "duration_ms".
    int64_t duration = IntOr(s, "duration_ms", 7200000);
    if (s.isMember("durations") && s["durations"].isObject() && s["durations"].isMember(vod))
      duration = s["durations"][vod].asInt64();
    {
      std::lock_guard<std::mutex> lock(card_->mutex);
      card_->id = vod;
      card_->duration = duration;
      card_->position = 0;
    }
    // The same step is both the delay between reports and the amount the position grows.
    tick_ = IntOr(s, "tick_ms", 1000);
    E().At(Owner::kVod, IntOr(s, "open_delay_ms", 600), [this, gen, duration, vod] {
      IVodPlayerCallBack* cb = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (gen != generation_ || !callback_) return;
        cb = callback_;
        opened_ = playing_ = true;
        duration_ = duration;
      }
      SetCardPlaying(true);
      // The duration is reported as 32 bits; the default of 7200000 ms fits.
      cb->OnPlayOpened(0, 0, static_cast<int32_t>(duration));
      // The replay id, a fixed resolution and a fixed codec name; the other words of OnPlayInfo
      // are 0.
      CallText t2(vod), t3("1280x720"), t5("h264");
      cb->OnPlayInfo(0, 0, t2.get(), t3.get(), 0, t5.get(), 0, 0, 0, 0, 0);
      ScheduleTick(gen);
    });
  }

  void Pause() override {
    E().Record("Pause", {});
    std::lock_guard<std::mutex> lock(mutex_);
    playing_ = false;
    // opened_ stays set, so Resume can restart; the new tick generation makes the pending tick
    // return.
    ++tickGeneration_;
    SetCardPlaying(false);
  }

  void Resume() override {
    E().Record("Resume", {});
    uint64_t gen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Before the replay opens, or while it plays, Resume does nothing.
      if (!opened_ || playing_) return;
      playing_ = true;
      gen = generation_;
    }
    SetCardPlaying(true);
    ScheduleTick(gen);
  }

  void Stop() override {
    E().Record("Stop", {});
    {
      std::lock_guard<std::mutex> lock(mutex_);
      opened_ = playing_ = false;
      ++generation_;
    }
    E().Cancel(Owner::kVod);
    HideCard(card_);
  }

  void Seek(int32_t position) override {
    E().Record("Seek", {std::to_string(position)});
    std::lock_guard<std::mutex> lock(mutex_);
    // Clamped to [0, duration]: with 7200000, a seek to -5 gives 0 and to 9000000 gives 7200000.
    // Before opening duration_ is 0, so every seek gives 0. The next tick moves on from here.
    position_ = std::clamp<int64_t>(position, 0, duration_);
    std::lock_guard<std::mutex> card(card_->mutex);
    card_->position = position_;
  }

  void SetVideoWindow(HWND window) override { ShowCardIn(window); }

  void SetVolume(double level) override { SetCardVolume(level); }

 private:
  void SetCardPlaying(bool playing) {
    std::lock_guard<std::mutex> lock(card_->mutex);
    card_->playing = playing;
  }

  void ScheduleTick(uint64_t gen) {
    uint64_t tickGen;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tickGen = tickGeneration_;
    }
    // Each tick checks the generations it was queued under and, while playing, queues the next
    // one.
    E().At(Owner::kVod, tick_, [this, gen, tickGen] {
      IVodPlayerCallBack* cb = nullptr;
      int64_t position = 0;
      bool ended = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (gen != generation_ || tickGen != tickGeneration_ || !playing_) return;
        cb = callback_;
        // With a tick of 1000 and a duration of 2500 the reports are 1000, 2000 and 2500, then
        // OnPlayStopped.
        position_ = std::min(position_ + tick_, duration_);
        position = position_;
        ended = position_ >= duration_;
        if (ended) playing_ = false;
      }
      {
        std::lock_guard<std::mutex> lock(card_->mutex);
        card_->position = position;
        card_->playing = !ended;
      }
      cb->OnPlayPosition(static_cast<int32_t>(position));
      if (ended) cb->OnPlayStopped();
      else ScheduleTick(gen);
    });
  }

  std::mutex mutex_;
  IVodPlayerCallBack* callback_ = nullptr;
  bool opened_ = false, playing_ = false;
  int64_t position_ = 0, duration_ = 0, tick_ = 1000;
  uint64_t generation_ = 0, tickGeneration_ = 0;
};

// Guards both pointers; at most one player of each kind exists, and a repeated create returns the
// same one.
std::mutex g_playersMutex;
LivePlayer* g_live = nullptr;
VodPlayer* g_vod = nullptr;

// The client hands over its nickname as stored (GBK); the room speaks UTF-8.
std::string NickUtf8(int32_t length, const char* nick) { return sys::GbkToUtf8(TextOf(length, nick)); }

}  // namespace
}  // namespace player_standin::detail

using namespace player_standin::detail;

ILivePlayer* CreateLivePlayer(int32_t domainLength, const char* domain, int32_t accountLength, const char* account,
                              int32_t passwordLength, const char* password, int32_t nickLength, const char* nickName,
                              SdkWord, SdkWord) {
  // Every create is journalled, even one that returns the existing player; the nickname is used
  // only when the player is first made.
  E().Record("CreateLivePlayer", {TextOf(domainLength, domain), TextOf(accountLength, account),
                                  TextOf(passwordLength, password), TextOf(nickLength, nickName)});
  std::lock_guard<std::mutex> lock(g_playersMutex);
  if (!g_live) {
    // Started before the player exists, since At drops work while the thread is not running.
    E().Start();
    g_live = new LivePlayer(NickUtf8(nickLength, nickName));
  }
  return g_live;
}

IVodPlayer* CreateVodPlayer(int32_t domainLength, const char* domain, int32_t accountLength, const char* account,
                            int32_t passwordLength, const char* password, int32_t nickLength, const char* nickName,
                            SdkWord, SdkWord) {
  E().Record("CreateVodPlayer", {TextOf(domainLength, domain), TextOf(accountLength, account),
                                 TextOf(passwordLength, password), TextOf(nickLength, nickName)});
  std::lock_guard<std::mutex> lock(g_playersMutex);
  if (!g_vod) {
    E().Start();
    g_vod = new VodPlayer;
  }
  return g_vod;
}

void DestoryLivePlayer() {
  E().Record("DestoryLivePlayer", {});
  std::lock_guard<std::mutex> lock(g_playersMutex);
  if (!g_live) return;
  E().StopOwner(Owner::kLive);  // after this no callback of the room runs
  delete g_live;
  g_live = nullptr;
  // The thread stops only when neither player is left.
  if (!g_vod) E().StopThread();
}

void DestoryVodPlayer() {
  E().Record("DestoryVodPlayer", {});
  std::lock_guard<std::mutex> lock(g_playersMutex);
  if (!g_vod) return;
  E().StopOwner(Owner::kVod);
  delete g_vod;
  g_vod = nullptr;
  if (!g_live) E().StopThread();
}

namespace player_standin {

bool UseScenario(const std::string& json) { return E().SetScenario(json); }
void ResetScenario() { E().ResetScenario(); }
void SetManualMode(bool manual) { E().SetManual(manual); }
void Advance(int ms) { E().Advance(ms); }
int64_t Now() { return E().Now(); }
void RunOnSdkThread(const std::function<void()>& work) { E().RunNow(work); }
std::vector<Call> Journal() { return E().Journal(); }
void ClearJournal() { E().ClearJournal(); }
// Filters a copy of the journal, so entries keep their order.
std::vector<Call> Calls(const std::string& name) {
  std::vector<Call> out;
  for (Call& c : E().Journal())
    if (c.name == name) out.push_back(std::move(c));
  return out;
}

std::string LiveCardText() {
  std::lock_guard<std::mutex> lock(g_playersMutex);
  // Empty when the player does not exist or its card is not on screen.
  return g_live && CardShown(g_live->card()) ? g_live->card()->Text() : std::string();
}
std::string VodCardText() {
  std::lock_guard<std::mutex> lock(g_playersMutex);
  return g_vod && CardShown(g_vod->card()) ? g_vod->card()->Text() : std::string();
}

}  // namespace player_standin
