// Usage events: what one event costs the calling thread, what a batch reply costs the network
// thread, and how the duplicate check grows with the requests that wait.
#include <benchmark/benchmark.h>

#include <boost/asio/io_context.hpp>

#include <string>

#include "comm/usage/CClientNClass.h"
#include "comm/usage/UsageEnvelope.h"
#include "comm/usage/UsageEvent.h"

namespace {

const UsageSessionTexts kTexts{"12345", "1.0.3", "192.168.1.20", "AABBCCDDEEFF"};

void BM_BuildEventEnvelope(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    const CNetPack body = BuildUsageEventBody(USAGE_KIND_MODULE, "quotes", "", kTexts);
    BuildEnvelope(MakeUsageHead(1, CMD_USAGE_EVENT, 0, true), body, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_BuildEventEnvelope);

// A batch of N reply envelopes, loaded and walked slot by slot as the session does.
void BM_ReadBatch(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  CNetPack batch;
  for (int i = 0; i < slots; ++i) {
    CNetPack envelope;
    envelope.SetHeader(0, kEnvelopeHeadColumn, MakeUsageHead(static_cast<std::uint64_t>(i), CMD_USAGE_EVENT, 0, false));
    envelope.SetPack(0, kEnvelopeBodyColumn, CNetPack());
    batch.SetPack(0, kFirstBatchSlot + static_cast<std::uint32_t>(i), envelope);
  }
  std::string bytes;
  batch.Save(bytes);
  for (auto _ : state) {
    CNetPack table;
    table.Load(bytes);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < table.Columns().size(); ++i) {
      CNetPack slot, body;
      _tag_pag_NET_HEAD head{};
      if (table.GetPackAt(0, i, slot) && ReadEnvelope(slot, head, body)) sum += UsageSequence(head);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_ReadBatch)->Arg(2)->Arg(100)->Arg(10000);

// A one-way event equal to the last of N waiting ones: the whole queue is compared and it is dropped.
void BM_DuplicateCheck(benchmark::State& state) {
  boost::asio::io_context io;
  CClientNClass session(io);
  const int waiting = static_cast<int>(state.range(0));
  for (int i = 0; i < waiting; ++i)
    RequestUsageEvent(session, CMD_USAGE_EVENT, USAGE_KIND_MODULE, std::to_string(i), "", kTexts);
  const CNetPack last = BuildUsageEventBody(USAGE_KIND_MODULE, std::to_string(waiting - 1), "", kTexts);
  for (auto _ : state) benchmark::DoNotOptimize(session.Request(CMD_USAGE_EVENT, 0, true, last));
}
BENCHMARK(BM_DuplicateCheck)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
