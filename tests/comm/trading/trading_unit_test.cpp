// Pure parts of the trading session: the code classification and market filter, the stock-name
// file and reply, the reply handler's identity and lifetime guard, the wire helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "comm/protocol/WireCodec.h"
#include "comm/trading/NetReplyHandler.h"
#include "comm/trading/StockNameRecord.h"
#include "tests/support/temp_dir.h"

// Each failing case prints its code through the streamed message. Paired codes such as 2001 and
// 2999, or 600000 and 699999, test both ends of one prefix range. 123456 and 700000 expect -1, the
// result when no prefix matches.
TEST(ClassifyStockCode, FollowsThePrefixTableInOrder) {
  struct Case {
    int code;
    int kind;
  } cases[] = {
      {2001, 10},   {2999, 10},   {600000, 0},  {699999, 0},  {900901, 1},  {500123, 2},  {510050, 2},  {10001, 3},
      {120001, 3},  {110001, 3},  {520001, 3},  {1, 4},       {19999, 4},   {200001, 5},  {159915, 6},  {163001, 6},
      {184001, 6},  {150001, 6},  {166001, 6},  {108001, 7},  {131001, 7},  {300001, 9},  {580001, 11}, {31001, 11},
      {400001, 14}, {420001, 15}, {430001, 16}, {201000, 13}, {209999, 13}, {123456, -1}, {700000, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyStockCode(c.code), c.kind) << c.code;
}

// The same code can be kept for one market and dropped for the other: code 1 is kept only for
// Shenzhen, and 600000 only for Shanghai.
TEST(ClassifyStockCode, MarketFilterKeepsOnlyTheClientsBoards) {
  EXPECT_FALSE(KeepsStockName(1, kMarketShanghai));  // 000001 is a Shenzhen share
  EXPECT_TRUE(KeepsStockName(1, kMarketShenzhen));
  EXPECT_TRUE(KeepsStockName(600000, kMarketShanghai));
  EXPECT_FALSE(KeepsStockName(600000, kMarketShenzhen));
  EXPECT_TRUE(KeepsStockName(201000, kMarketShanghai));
  EXPECT_FALSE(KeepsStockName(200001, kMarketShanghai));  // kind 5
  EXPECT_TRUE(KeepsStockName(300001, kMarketShenzhen));
  EXPECT_TRUE(KeepsStockName(2001, kMarketShenzhen));
  EXPECT_FALSE(KeepsStockName(900901, kMarketShanghai));
}

namespace {
// The body is a 4-byte count followed by one 36-byte record per row: a StockKey at 4+36*i and up
// to 32 name bytes at 8+36*i. Four rows give 4+144=148 bytes. The count is written apart from
// rows.size(), so a test can claim more or fewer records than the body holds. Because the string
// starts zero-filled, short names end up zero-padded.
std::string NameReply(const std::vector<std::pair<StockKey, std::string>>& rows, int count) {
  std::string body(4 + 36 * rows.size(), '\0');
  wire::Put<std::int32_t>(body.data(), count);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    wire::Put<StockKey>(body.data() + 4 + 36 * i, rows[i].first);
    std::memcpy(body.data() + 8 + 36 * i, rows[i].second.data(), std::min<std::size_t>(32, rows[i].second.size()));
  }
  return body;
}
}  // namespace

// The map is keyed by the code alone. Here the market-1 row for code 1 does not appear, and the
// two market-2 rows for code 1 end up as one entry.
TEST(StockNameReply, KeepsFilteredRecordsAndStaysInsideTheBody) {
  const std::string full(32, 'x');  // no terminator inside the field
  std::string body = NameReply({{MakeStockKey(1, 1), "SH1"},
                                {MakeStockKey(2, 1), "SZ1"},
                                {MakeStockKey(1, 600000), full},
                                {MakeStockKey(2, 1), "SZ1 again"}},
                               4);
  StockNameMap t = ParseStockNameReply(body.data(), static_cast<int>(body.size()));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_STREQ(t.at(1).name, "SZ1 again");  // a later equal code replaces the earlier
  EXPECT_EQ(StockMarket(t.at(1).key), kMarketShenzhen);
  // The 32-byte name has no zero in its field, yet it comes back 31 characters long, so the stored
  // name keeps room for a terminator.
  EXPECT_EQ(std::strlen(t.at(600000).name), 31u);  // cut to 31 bytes and terminated

  // A count the body cannot hold takes the records that fit; a negative count none.
  body = NameReply({{MakeStockKey(1, 600001), "A"}}, 1000000);
  // This 40-byte body holds one record, so a count of one million still yields exactly one entry.
  EXPECT_EQ(ParseStockNameReply(body.data(), static_cast<int>(body.size())).size(), 1u);
  body = NameReply({{MakeStockKey(1, 600001), "A"}}, -5);
  EXPECT_TRUE(ParseStockNameReply(body.data(), static_cast<int>(body.size())).empty());
  // A length of 3 is too short even for the 4-byte count.
  EXPECT_TRUE(ParseStockNameReply(body.data(), 3).empty());
}

// A table of exactly 1000 entries leaves a file that opens but has no records and a count of 0.
TEST(StockNameFile, WritesOnlyTablesOfMoreThanThousandAndReadsBack) {
  vqtest::TempDir dir;
  const std::string path = dir.File("stockname.data");
  StockNameMap table;
  for (int i = 0; i < 1000; ++i) {
    StockNameRecord r;
    r.key = MakeStockKey(1, 600000 + i);
    std::snprintf(r.name, sizeof r.name, "N%d", i);
    table[600000 + i] = r;
  }
  WriteStockNameFile(path, 20260102, table);
  StockNameFile read = ReadStockNameFile(path);
  EXPECT_TRUE(read.opened);
  EXPECT_TRUE(read.records.empty());
  EXPECT_EQ(read.count, 0);

  // One Shenzhen record brings the table to 1001 entries, and this time the records read back in
  // full.
  table[1] = StockNameRecord{MakeStockKey(2, 1), "SZ"};
  WriteStockNameFile(path, 20260102, table);
  read = ReadStockNameFile(path);
  EXPECT_EQ(read.date, 20260102);
  EXPECT_EQ(read.count, 1001);
  ASSERT_EQ(read.records.size(), 1001u);
  EXPECT_STREQ(read.records.at(600999).name, "N999");

  // A file that ends early yields the records read so far.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  // The file is an 8-byte head carrying the date and count, followed by 36-byte records. Cutting
  // it at 8+36*10+17 leaves ten whole records plus 17 bytes of an eleventh, and the reader drops
  // the partial one.
  ASSERT_EQ(ftruncate(fileno(f), 8 + 36 * 10 + 17), 0);
  std::fclose(f);
  EXPECT_EQ(ReadStockNameFile(path).records.size(), 10u);
  EXPECT_FALSE(ReadStockNameFile(dir.File("missing")).opened);
}

// The 1500-record file is 8+36*1500 = 54008 bytes long.
TEST(StockNameFile, IsReplacedInOneStepSoAReaderNeverMeetsHalfATable) {
  vqtest::TempDir dir;
  const std::string path = dir.File("stockname.data");
  StockNameMap table;
  for (int i = 0; i < 1500; ++i) table[600000 + i] = StockNameRecord{MakeStockKey(1, 600000 + i), "A"};
  WriteStockNameFile(path, 20260102, table);
  // A reader that opened the file before the rewrite goes on reading the old table whole.
  std::FILE* before = std::fopen(path.c_str(), "rb");
  ASSERT_NE(before, nullptr);
  for (auto& [code, record] : table) record.name[0] = 'B';
  WriteStockNameFile(path, 20260103, table);
  // The handle opened earlier still sees the old length and the old name byte. That only holds if
  // the rewrite puts a new file in place instead of writing into the open one.
  std::fseek(before, 0, SEEK_END);
  EXPECT_EQ(std::ftell(before), 8 + 36 * 1500);
  // Offset 12 is past the 8-byte head and the 4-byte key, which makes it the first name byte of
  // the first record.
  std::fseek(before, 8 + 4, SEEK_SET);
  EXPECT_EQ(std::fgetc(before), 'A');
  std::fclose(before);
  EXPECT_STREQ(ReadStockNameFile(path).records.at(601499).name, "B");
  EXPECT_EQ(ReadStockNameFile(path).date, 20260103);
}

namespace {
// The two methods have different return types, so identity can be told apart by method as well as
// by object.
struct Page {
  void OnA(_tag_pag_NET_HEAD*, char*, int) { ++calls; }
  bool OnB(_tag_pag_NET_HEAD*, char*, int) { return ++calls > 0; }
  int calls = 0;
};
}  // namespace

TEST(NetReplyHandler, SameMeansSameMethodOfTheSameObject) {
  Page one, two;
  ReplyGuard g1, g2;
  EXPECT_TRUE(NetReplyHandler(&one, &Page::OnA, g1).SameAs(NetReplyHandler(&one, &Page::OnA, g1)));
  EXPECT_FALSE(NetReplyHandler(&one, &Page::OnA, g1).SameAs(NetReplyHandler(&two, &Page::OnA, g2)));
  EXPECT_FALSE(NetReplyHandler(&one, &Page::OnA, g1).SameAs(NetReplyHandler(&one, &Page::OnB, g1)));
  EXPECT_TRUE(NetReplyHandler().SameAs(NetReplyHandler()));
  const auto fn = [](_tag_pag_NET_HEAD*, char*, int) {};
  // Two handlers built from the same lambda do not compare equal, while two default handlers do.
  EXPECT_FALSE(NetReplyHandler(NetReplyHandler::Function(fn)).SameAs(NetReplyHandler(NetReplyHandler::Function(fn))));
}

// The spin on state makes Disconnect run while the handler is in its sleep. Reading 2 right
// afterwards shows Disconnect blocked until the handler returned. The later call leaves state at
// 0, so it never reaches the lambda.
TEST(NetReplyHandler, GuardDisconnectWaitsForARunningHandlerAndStopsLaterCalls) {
  ReplyGuard guard;
  std::atomic<int> state{0};
  NetReplyHandler slow(
      [&](_tag_pag_NET_HEAD*, char*, int) {
        state = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        state = 2;
      },
      guard);
  std::thread network([&] { slow(nullptr, nullptr, 0); });
  while (state == 0) std::this_thread::yield();
  guard.Disconnect();
  EXPECT_EQ(state.load(), 2);  // returned only after the handler had finished
  network.join();
  state = 0;
  slow(nullptr, nullptr, 0);
  EXPECT_EQ(state.load(), 0);
}

// CopyText copies at most size-1 bytes and stops at a zero, so 11 characters into 8 bytes keep 7.
// After the copy of "ab", out[5] is zero, even though the first copy had set it to 'f'. GetAt
// returns the fallback when the value does not fit: offset 4 needs bytes 4 to 7 of a 6-byte body,
// and a negative offset also falls back.
TEST(WireCodec, TextCopyAlwaysEndsWithZero) {
  char out[8];
  wire::CopyText(out, "abcdefghijk", sizeof out);
  EXPECT_STREQ(out, "abcdefg");
  wire::CopyText(out, "ab\0zzzzz", sizeof out);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(out[5], 0);
  const char body[6] = {1, 0, 0, 0, 2, 0};
  EXPECT_EQ(wire::GetAt<std::int32_t>(body, 6, 0), 1);
  EXPECT_EQ(wire::GetAt<std::int32_t>(body, 6, 4, -1), -1);
  EXPECT_EQ(wire::GetAt<std::int32_t>(body, 6, -1, -1), -1);
}
