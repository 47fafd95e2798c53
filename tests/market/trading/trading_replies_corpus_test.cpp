// Runs the seed corpus of the trading reply fuzz target as a plain regression test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// The fuzz target's entry point, declared with C linkage so this test can call it directly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(TradingRepliesCorpus, EverySeedPassesTheFuzzTarget) {
  // VQ_SOURCE_DIR must be defined at build time so the seed folder is found in the source tree.
  const auto folder = std::filesystem::path(VQ_SOURCE_DIR) / "fuzz" / "corpus" / "trading_replies";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name is printed before the call so a crash in the target still shows which seed caused
    // it.
    std::fprintf(stderr, "seed %s\n", entry.path().filename().c_str());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    ++seeds;
  }
  // Requiring at least one seed makes an empty or missing folder fail instead of passing silently.
  EXPECT_GT(seeds, 0);
}
