// Runs the seed corpus of one fuzz target (VQ_FUZZ_CORPUS, a folder below fuzz/corpus) as a plain
// regression test: the target aborts on any input that breaks its checks, and the sanitizers catch
// the rest. Linked with the target's source.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A target may ask for at least this many seeds, so a corpus emptied by mistake fails.
#ifndef VQ_FUZZ_MIN_SEEDS
#define VQ_FUZZ_MIN_SEEDS 1
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(FuzzCorpus, EverySeedPassesTheTarget) {
  const std::filesystem::path folder = std::filesystem::path(VQ_SOURCE_DIR) / "fuzz" / "corpus" / VQ_FUZZ_CORPUS;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // A subfolder (pending/) holds inputs of faults whose mend is under way elsewhere: libFuzzer
    // replays them, this test does not yet.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "seed %s\n", entry.path().filename().c_str());  // names the seed of a crash
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    ++seeds;
  }
  EXPECT_GE(seeds, VQ_FUZZ_MIN_SEEDS) << "seeds in " << folder;
}
