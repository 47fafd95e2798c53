// libFuzzer target for what a trading server's payload reaches: the packet walk, then the
// session's own reply handler (stock names, account block, contest, contest account) and the
// stock-name reply decoder. Login and account-creation replies are left out: they send requests,
// which would pile up in a session that has no server.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "comm/trading/CNetAsk.h"
#include "comm/trading/PacketWalk.h"
#include "comm/trading/StockNameRecord.h"
#include "comm/trading/TradeCommands.h"
#include "fuzz/FuzzSupport.h"

namespace {

NetAskSettings Settings() {
  NetAskSettings s;
  s.stockNamePath = fuzz::ScratchFolder() + "/stockname.data";
  s.httpGet = [](const std::string&, std::string&) { return true; };
  s.writeLog = [](const std::string&) {};
  return s;
}

// One session for the whole run: starting its thread pools for each input would swamp the run.
CNetAsk& Session() {
  static CNetAsk ask(Settings());
  return ask;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<char> payload(data, data + size);
  CNetAsk& ask = Session();
  int seen = 0;
  ForEachPacket(payload.data(), static_cast<int>(payload.size()),
                [&](char* packet, const _tag_pag_NET_HEAD& head, char* body, int length) {
                  fuzz::Check(packet >= payload.data() && body + length <= payload.data() + payload.size(),
                              "a packet outside the payload");
                  fuzz::Check(length == head.bodyLength && length >= 0, "body length");
                  ++seen;
                  // Bodies are copied so that reading past one is caught at its end.
                  std::unique_ptr<char[]> own(new char[static_cast<std::size_t>(length) + 1]);
                  std::memcpy(own.get(), body, static_cast<std::size_t>(length));
                  const StockNameMap names = ParseStockNameReply(own.get(), length);
                  for (const auto& [code, record] : names) {
                    fuzz::Check(code == StockCode(record.key), "name keyed by its code");
                    fuzz::Check(std::memchr(record.name, 0, sizeof record.name) != nullptr, "name ends");
                  }
                  if (head.command == CMD_TRADE_LOGIN || head.command == CMD_CREATE_ACCOUNT) return;
                  _tag_pag_NET_HEAD copy = head;
                  ask.OnReply(&copy, own.get(), length);
                });
  fuzz::Check(seen <= static_cast<int>(size / 28), "more packets than room for their heads");
  const AccountBlock block = ask.GetAccountBlock();
  fuzz::Check(block.message[sizeof block.message - 1] == 0, "account message ends");
  const ContestInfo contest = ask.GetContestInfo();
  fuzz::Check(contest.title[sizeof contest.title - 1] == 0, "contest title ends");
  return 0;
}
