// Run: build/bench/bench/live/chat_bench (Release). One more line in the chat's message list (a
// new text, measured and painted at the bottom) with 100, 1,000 and 10,000 lines already there:
// what a message costs the GUI thread as a lesson goes on. The pane is 320 x 560, the size it has
// beside the video; the time is the append and the repaint it asks for.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <string>

#include "bench/support/window_bench.h"
#include "lessons/live/CChatContentDlg.h"
#include "lessons/live/LiveMessages.h"
#include "tests/platform/win/windows/window_test_support.h"

namespace {

ChatLine Line(int i) {
  ChatLine line;
  line.time = "10:21:07";
  line.name = i % 3 ? "asker:" : "系统消息:";
  line.flag = i % 3 ? 0 : 2;
  line.text = "老师，这只股票今天的量能怎么看？第 " + std::to_string(i) + " 条";
  return line;
}

struct ChatRig {
  ChatRig() {
    frame.CreateTop(0, 0, 340, 580);
    frame.ShowWindow(SW_SHOW);
    pane.Create(IDD_CHAT_CONTENT, &frame);
    pane.MoveWindow(10, 10, 320, 560);
    pane.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();  // shown and exposed: a repaint now paints
  }
  wintest::Recorder frame;
  CChatContentDlg pane;
};

void BM_ChatOneMoreLine(benchmark::State& state) {
  ChatRig& rig = vqbench::TheRig<ChatRig>();
  const int lines = static_cast<int>(state.range(0));
  rig.pane.ClearLines();
  for (int i = 0; i < lines; ++i) rig.pane.AppendLine(Line(i));
  rig.pane.UpdateWindow();  // every line measured once, as in a lesson that has run a while
  int next = lines;
  for (auto _ : state) {
    rig.pane.m_lines.pop_back();  // the count stays; the new line is a new text, measured anew
    rig.pane.AppendLine(Line(next++));
    rig.pane.UpdateWindow();
  }
  // The lines' height comes from the paint: none means nothing was painted.
  if (rig.pane.m_nContentHeight < lines * 60) state.SkipWithError("the pane was not painted");
}
BENCHMARK(BM_ChatOneMoreLine)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return vqbench::RunWindowBenchmarks(argc, argv); }
