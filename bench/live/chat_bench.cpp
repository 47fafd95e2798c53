// Run: build/bench/bench/live/chat_bench (Release). The chat's message list as a student meets it:
// the real chat pane where the live-lesson view puts it on a 1920 x 1080 screen.
// - BM_ChatOneMoreLine/N: one more line (a new text, measured and painted at the bottom) with N
//   lines already there, timed from the append until the list has painted it. Each size has a pane
//   of its own and the sizes' repetitions run interleaved, so none is measured alone on warm caches.
//   Goal: at 100,000 lines at most 1.2 times what it costs at 100 (median of the paired runs).
// - BM_ChatLongHistoryLoads: a replay's question history of 100,000 lines loaded from its file, then
//   the GUI thread's events handled until every line is measured. longest_piece_ms is the longest
//   single round of GUI work after the load call (the goal: none over 16 ms); load_call_ms is the
//   call itself (reading and parsing the file).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/window_bench.h"
#include "lessons/live/CLiveView.h"
#include "lessons/live/LiveMessages.h"
#include "tests/platform/win/windows/window_test_support.h"

namespace {

constexpr int kScreenW = 1920, kScreenH = 1080;
constexpr double kOneMoreLineGoal = 1.2;  // at 100,000 lines / at 100
constexpr double kPieceGoalMs = 16;
constexpr int kHistoryLines = 100000;
const int kSizes[] = {100, 1000, 10000, 100000};

ChatLine Line(int i) {
  ChatLine line;
  line.time = "10:21:07";
  line.name = i % 3 ? "asker:" : "系统消息:";
  line.flag = i % 3 ? 0 : 2;
  line.text = "老师，这只股票今天的量能怎么看？第 " + std::to_string(i) + " 条";
  if (i % 7 == 0) line.text += "，还有前期的高点压力位，回踩确认之后再考虑加仓是不是更稳妥一些呢";
  return line;
}

// Notes each paint of a widget.
class PaintSpy : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// A chat pane on a screen of its own, placed as the live-lesson view places it.
struct ChatScreen {
  explicit ChatScreen(bool replay) {
    frame.CreateTop(0, 0, kScreenW, kScreenH);
    frame.ShowWindow(SW_SHOW);
    pane.Create(IDD_LIVE_CHAT, &frame);
    pane.MoveWindow(LayOutLiveView(kScreenW, kScreenH).chat);
    if (replay) pane.SetReplayMode();
    else pane.SetLiveMode();
    pane.ShowWindow(SW_SHOW);
    list().Core()->widget->installEventFilter(&spy);
    QCoreApplication::processEvents();
  }
  CChatContentDlg& list() { return pane.m_dlgContent; }
  // Handles the GUI thread's events until every line is measured; returns the longest round (ms).
  double Settle() {
    double longest = 0;
    do {
      QElapsedTimer t;
      t.start();
      QCoreApplication::processEvents();
      longest = std::max(longest, t.nsecsElapsed() / 1e6);
    } while (!list().AllMeasured());
    QCoreApplication::processEvents();
    return longest;
  }
  wintest::Recorder frame;
  CLiveChatContentDlg pane;
  PaintSpy spy;
};

struct OneMoreLineRig {
  OneMoreLineRig() {
    for (int size : kSizes) {
      auto screen = std::make_unique<ChatScreen>(false);
      for (int i = 0; i < size; ++i) screen->list().AppendLine(Line(i));
      screen->Settle();  // every line measured, as in a lesson that has run a while
      screens[size] = std::move(screen);
    }
  }
  std::map<int, std::unique_ptr<ChatScreen>> screens;
};
// What the runs keep for the goals: one entry a repetition.
std::map<int, std::vector<double>> g_msPerLine;
std::vector<double> g_longestPieces;

void BM_ChatOneMoreLine(benchmark::State& state) {
  OneMoreLineRig& rig = vqbench::TheRig<OneMoreLineRig>();
  const int size = static_cast<int>(state.range(0));
  ChatScreen& screen = *rig.screens.at(size);
  CChatContentDlg& list = screen.list();
  static int next = 1 << 20;
  double total = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    list.m_lines.pop_back();  // the count stays; the new line is a new text, measured anew
    list.AppendLine(Line(next++));
    screen.spy.painted = false;
    while (!screen.spy.painted) QCoreApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    state.SetIterationTime(ms / 1000);
    total += ms;
  }
  g_msPerLine[size].push_back(total / static_cast<double>(state.iterations()));
  if (list.m_nContentHeight < size * 60) state.SkipWithError("the pane was not painted");
}
BENCHMARK(BM_ChatOneMoreLine)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// The history file of a long replay in a folder of its own, the working folder while it runs.
struct HistoryRig {
  HistoryRig() : folder(std::filesystem::temp_directory_path() / "chat_bench_history"), screen(true) {
    std::filesystem::create_directories(folder / "datafile/ChatRecordData");
    std::ofstream out(folder / "datafile/ChatRecordData/long.json", std::ios::binary);
    out << "{\"code\":\"0\",\"qaList\":[";
    for (int i = 0; i < kHistoryLines; ++i) {
      std::string text = "老师，这只股票今天的量能怎么看？第 " + std::to_string(i) + " 条";
      if (i % 7 == 0) text += "，还有前期的高点压力位，回踩确认之后再考虑加仓是不是更稳妥一些呢";
      out << (i ? "," : "") << "{\"name\":\"股友" << i % 9000 << "\",\"question\":\"" << text
          << "\",\"published\":\"true\",\"submitTime\":\"" << 1700000000000LL + i * 1000LL << "\"}";
    }
    out << "]}";
    out.close();
    old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  ~HistoryRig() {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder, old;
  ChatScreen screen;
};

void BM_ChatLongHistoryLoads(benchmark::State& state) {
  HistoryRig& rig = vqbench::TheRig<HistoryRig>();
  CChatContentDlg& list = rig.screen.list();
  double longest = 0, call = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    list.LoadQuestionHistory("long");
    call = std::max(call, t.nsecsElapsed() / 1e6);
    longest = std::max(longest, rig.screen.Settle());
    state.SetIterationTime(t.nsecsElapsed() / 1e9);
  }
  g_longestPieces.push_back(longest);
  state.counters["longest_piece_ms"] = longest;
  state.counters["load_call_ms"] = call;
  if (list.m_nHistoryCount != kHistoryLines) state.SkipWithError("the history was not loaded");
}
BENCHMARK(BM_ChatLongHistoryLoads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The goals, from what the runs kept: a missed goal fails the program.
bool GoalsMet() {
  bool met = true;
  const auto& small = g_msPerLine[100];
  const auto& large = g_msPerLine[100000];
  if (!small.empty() && small.size() == large.size()) {
    std::vector<double> ratios;
    for (size_t r = 0; r < small.size(); ++r) ratios.push_back(large[r] / small[r]);
    const double ratio = Median(ratios);
    std::printf("one more line, 100,000 lines / 100 lines: min %.2f median %.2f max %.2f (goal <= %.1f)\n",
                *std::min_element(ratios.begin(), ratios.end()), ratio, *std::max_element(ratios.begin(), ratios.end()),
                kOneMoreLineGoal);
    met = met && ratio <= kOneMoreLineGoal;
  }
  const auto& pieces = g_longestPieces;
  if (!pieces.empty()) {
    const double worst = *std::max_element(pieces.begin(), pieces.end());
    std::printf("longest piece of GUI work while %d lines load: %.2f ms (goal <= %.0f)\n", kHistoryLines, worst,
                kPieceGoalMs);
    met = met && worst <= kPieceGoalMs;
  }
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  // The sizes' repetitions interleaved unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_enable_random", 0) == 0;
  if (!given) args.push_back(interleave.data());
  int count = static_cast<int>(args.size());
  const int rc = vqbench::RunWindowBenchmarks(count, args.data());
  return rc ? rc : (GoalsMet() ? 0 : 1);
}
