// Runs the seed corpus of the extractor's fuzz target as a plain regression test: the target
// aborts on any input that breaks its checks, and the sanitizers catch the rest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(ZipExtractCorpus, EverySeedPassesTheFuzzTarget) {
  const std::filesystem::path folder = std::filesystem::path(VQ_SOURCE_DIR) / "fuzz" / "corpus" / "zip_extract";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "seed %s\n", entry.path().filename().c_str());  // names the seed of a crash
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    ++seeds;
  }
  EXPECT_GE(seeds, 11);
}
