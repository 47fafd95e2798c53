// Test and demo side of the stand-in video SDK (player_sdk.h): what it does comes from a scenario,
// and a test can step its clock and read the journal of every call the client made.
//
// Scenario (JSON; the built-in default, or the file named by VQ_PLAYER_SCENARIO, or UseScenario):
//   "join_delay_ms"    before OnJoinResult (default 800)
//   "join_results"     {room: result} for rooms that do not open (every other room gives 3)
//   "live"             events after a successful join, each {"at_ms": N, ...} with one of
//                        "online": count
//                        "system": text, "time": seconds (absent: now; 0 stays 0)
//                        "question": {"id", "text", "asker", "answer", "answerer",
//                                     "qtime", "atime"}  (times: absent = now, 0 stays 0)
//                        "leave": true   (the room ends: OnRoomLeft)
//   "echo_delay_ms"    a question asked comes back without answer after this (default 300)
//   "answer_delay_ms"  and answered after this more (default 1500)
//   "answerer", "answer"  who answers and what (defaults: a teacher and a fixed reply)
//   "open_delay_ms"    a replay opens after this (default 600)
//   "duration_ms"      of every replay (default 2 hours)
//   "durations"        {vod id: ms} per replay
//   "tick_ms"          position reports while playing (default 1000)
//   "unknown_vods"     [vod id]: replays that never open
//   "epoch"            seconds since 1970 at clock 0 (default: the time the SDK started)
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace player_standin {

struct Call {
  std::string name;               // "CreateLivePlayer", "Join", "Seek", ...
  std::vector<std::string> args;  // texts as given (bytes), numbers in decimal
};

// Takes effect at the next CreateLivePlayer/CreateVodPlayer (or at once for the next events when
// a player exists). False when the text is not a JSON object.
bool UseScenario(const std::string& json);
// Back to the default (or VQ_PLAYER_SCENARIO's file).
void ResetScenario();

// Manual mode: the clock moves only with Advance. Set it before the players are created.
void SetManualMode(bool manual);
// Moves the clock by `ms` and returns once every event due by then has run on the SDK thread.
// On the GUI thread it keeps the event loop running meanwhile (callbacks wait for it).
void Advance(int ms);
// The SDK clock in milliseconds.
int64_t Now();

// Runs `work` on the SDK thread, as a callback would be; returns once it has run (the GUI loop
// runs meanwhile when called on the GUI thread). Nothing runs while no player exists.
void RunOnSdkThread(const std::function<void()>& work);

std::vector<Call> Journal();
void ClearJournal();
// The journal entries of one call name.
std::vector<Call> Calls(const std::string& name);

// What the test card of the live or the replay player shows now (empty when none is drawn).
std::string LiveCardText();
std::string VodCardText();

}  // namespace player_standin
