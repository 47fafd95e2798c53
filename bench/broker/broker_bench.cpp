// Run: build with -DVQ_BENCHMARKS=ON, then build/<dir>/bench/broker/broker_bench.
// Starts its own broker. Counters: latency in microseconds (median, 99th percentile) from the
// publisher's send to the main window's handling of WM_PUSH_NOTICE, notices per second, and the
// same figures of the broker's own Java client consuming the same messages, with their ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "comm/broker/HelloWorldConsumer.h"
#include "platform/cms/detail/openwire.h"
#include "tests/broker/broker_fixture.h"
#include "tests/support/recorder_window.h"

namespace {

long long NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Notices taken untimed before each timed run, in bursts of kWarmBurst.
constexpr int kWarm = 30000, kWarmBurst = 5000;

struct Figures {
  long long medianUs = 0, p99Us = 0, perSecond = 0;
};

Figures Summarise(std::vector<long long> latency, long long firstUs, long long lastUs) {
  Figures f;
  if (latency.empty()) return f;
  std::sort(latency.begin(), latency.end());
  f.medianUs = latency[latency.size() / 2];
  f.p99Us = latency[std::min(latency.size() - 1, latency.size() * 99 / 100)];
  const double seconds = std::max<long long>(1, lastUs - firstUs) / 1e6;
  f.perSecond = static_cast<long long>((latency.size() - 1) / seconds);
  return f;
}

// Our consumer with the time each notice reached its listener (the delivery thread), to tell the
// broker library's share from the hand-over to the main thread.
struct ListenerTimes : HelloWorldConsumer {
  using HelloWorldConsumer::HelloWorldConsumer;
  void onMessage(const cms::Message* message) override {
    at.push_back(NowMicros());
    HelloWorldConsumer::onMessage(message);
  }
  std::vector<long long> at;  // written by the delivery thread alone, read after cleanup
};

// One run: `count` timed notices `gapUs` apart, taken by our consumer and by the Java client, each
// having first taken `warm` notices untimed (the JVM's JIT and our caches alike warm). Both sides
// do a notice's work (the three entries read and converted to GBK into a record of its own,
// handed to a main thread) and take the time at the same point: when the main thread takes it.
void Notices(benchmark::State& state, int count, int gapUs, int warm) {
  vqtest::Broker& broker = vqtest::SharedBroker();
  if (!broker.ok()) {
    state.SkipWithError("no broker");
    return;
  }
  vqtest::RecorderWindow window;
  std::vector<long long> latency;
  long long first = 0, last = 0;
  int warmed = 0;
  window.onMessage = [&](const vqtest::RecordedMessage& m) -> LRESULT {
    if (m.msg != WM_PUSH_NOTICE) return 0;
    const auto* notice = reinterpret_cast<const NoticeRecord*>(m.wParam);
    if (warmed < warm) {
      ++warmed;
      return 0;
    }
    const long long now = NowMicros();
    if (latency.empty()) first = now;
    last = now;
    latency.push_back(now - std::stoll(notice->runs.at(1).text));
    return 0;
  };
  BrokerSettings settings;
  settings.host = "127.0.0.1";
  settings.port = broker.port();
  settings.user = vqtest::kBrokerUser;
  settings.password = vqtest::kBrokerPassword;

  for (auto _ : state) {
    latency.clear();
    warmed = 0;
    ListenerTimes consumer(false, settings);
    consumer.SetMainWindow(window.hwnd());
    consumer.run();
    // Both consumers take as many messages ahead and acknowledge each message as it is taken.
    vqtest::JavaConsumer java(broker.uri(), count, warm, settings.prefetch);
    if (!java.ready()) {
      state.SkipWithError("the Java consumer did not start");
      return;
    }
    // The publisher works on its own thread while this one, the GUI thread, handles the posts.
    vqtest::JavaPublisher& publisher = vqtest::SharedPublisher();
    std::thread publish([&] {
      // Warm-up bursts, then the timed one: both sides' code is compiled and cached alike when
      // the timing starts (the JVM's optimising compiler needs some ten thousand calls).
      for (int left = warm; left > 0; left -= kWarmBurst) {
        publisher.Command("timed " + std::to_string(std::min(left, kWarmBurst)), 120000);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      publisher.Command("timed " + std::to_string(count) + " " + std::to_string(gapUs), 120000);
    });
    // Handles posts as they come, without the test pump's polling sleep.
    QTimer wake;
    wake.start(50);
    const long long deadline = NowMicros() + 60'000'000;
    while (latency.size() < static_cast<std::size_t>(count) && NowMicros() < deadline) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    publish.join();
    const auto javaFigures = java.Wait(60000);
    consumer.cleanup();
    const Figures ours = Summarise(latency, first, last);
    if (consumer.at.size() >= static_cast<std::size_t>(count) && count > 1) {
      const long long from = consumer.at[consumer.at.size() - count], to = consumer.at.back();
      state.counters["ours_listener_per_s"] = (count - 1) / (std::max<long long>(1, to - from) / 1e6);
    }
    state.counters["ours_p50_us"] = static_cast<double>(ours.medianUs);
    state.counters["ours_p99_us"] = static_cast<double>(ours.p99Us);
    state.counters["ours_per_s"] = static_cast<double>(ours.perSecond);
    state.counters["java_p50_us"] = static_cast<double>(javaFigures.medianUs);
    state.counters["java_p99_us"] = static_cast<double>(javaFigures.p99Us);
    state.counters["java_per_s"] = static_cast<double>(javaFigures.perSecond);
    if (javaFigures.medianUs > 0) {
      state.counters["p50_ratio_ours_to_java"] = static_cast<double>(ours.medianUs) / javaFigures.medianUs;
    }
    if (javaFigures.perSecond > 0) {
      state.counters["rate_ratio_ours_to_java"] = static_cast<double>(ours.perSecond) / javaFigures.perSecond;
    }
    state.counters["received"] = static_cast<double>(latency.size());
  }
}

// Paced: the latency of a notice on a quiet line.
void BM_NoticeLatencyPaced(benchmark::State& state) { Notices(state, 2000, 1000, kWarm); }
// As fast as the publisher sends: the sustained rate, at 1k, 10k and 20k notices.
void BM_NoticeBurst(benchmark::State& state) { Notices(state, static_cast<int>(state.range(0)), 0, kWarm); }

// Decoding one MessageDispatch of a notice map message (no network).
void BM_DecodeNoticeDispatch(benchmark::State& state) {
  namespace ow = cms::openwire;
  ow::PrimitiveMap map;
  map["title"] = ow::PrimitiveValue::OfString("\xE9\x80\x9A\xE7\x9F\xA5 notice title");
  map["content"] = ow::PrimitiveValue::OfString(std::string(200, 'c'));
  map["buttons"] = ow::PrimitiveValue::OfString("http://127.0.0.1/notice/1");
  const ow::Bytes content = ow::MarshalPrimitiveMap(map);
  // A dispatch as the broker writes it; built once from the field order.
  ow::Writer w;
  w.Byte(ow::type::kMessageDispatch);
  w.Int(1);
  w.Bool(false);
  auto id = [&](std::uint8_t t) {
    w.Bool(true);
    w.Byte(t);
  };
  id(ow::type::kConsumerId);
  w.String(std::string("ID:c"));
  w.Long(1);
  w.Long(1);
  id(ow::type::kTopic);
  w.String(std::string("TarsenMessageDefaultTopic"));
  id(ow::type::kMapMessage);
  w.Int(0);
  w.Bool(false);
  id(ow::type::kProducerId);
  w.String(std::string("ID:p"));
  w.Long(1);
  w.Long(1);
  id(ow::type::kTopic);
  w.String(std::string("TarsenMessageDefaultTopic"));
  w.Bool(false);
  w.Bool(false);
  id(ow::type::kMessageId);
  w.Bool(false);
  id(ow::type::kProducerId);
  w.String(std::string("ID:p"));
  w.Long(1);
  w.Long(1);
  w.Long(1);
  w.Long(1);
  w.Bool(false);
  w.Bool(false);
  w.Int(0);
  w.Bool(false);
  w.Bool(false);
  w.Long(0);
  w.Byte(4);
  w.Bool(false);
  w.Long(0);
  w.Bool(false);
  w.ByteSequence(content);
  w.Bool(false);
  w.Bool(false);
  w.Bool(false);
  w.Bool(false);
  w.Int(0);
  w.Bool(false);
  w.Long(0);
  w.Bool(false);
  w.Bool(false);
  w.Bool(false);
  w.Bool(false);
  w.Long(0);
  w.Long(0);
  w.Bool(false);
  w.Int(0);
  const ow::Bytes frame = w.Take();
  for (auto _ : state) {
    auto cmd = ow::DecodeCommand(frame.data(), frame.size(), false);
    auto& d = std::get<ow::MessageDispatch>(cmd.body);
    benchmark::DoNotOptimize(ow::DecodeMapBody(&*d.message->content, false, 1 << 20));
  }
}

}  // namespace

BENCHMARK(BM_DecodeNoticeDispatch);
BENCHMARK(BM_NoticeLatencyPaced)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoticeBurst)->Arg(1000)->Arg(10000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  vqtest::StopSharedBroker();
  return 0;
}
