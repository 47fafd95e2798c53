// The installer's extraction of an archive the size of a client installation (1,374 files: a
// large program, some libraries, many small data files and pictures), beside Info-ZIP's
// "unzip -q" of the same archive into a fresh folder, in the same run. Both sides are timed as whole
// processes started the same way (a shell line) that read the same file: this program run again
// as "installer_bench --extract ZIP FOLDER" is our side.
//   build/bench/bench/installer/installer_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "installer/lib/InstallPackage.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
  fs::path root;
  fs::path zip;
  std::string bytes;
  Fixture() {
    root = fs::temp_directory_path() / ("vq_install_bench_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path tree = root / "tree";
    std::mt19937 rng(1374);
    const char* words[] = {"stock ", "quote ", "lesson ", "0.0125 ", "600519 ", "class ", "volume ", "\n"};
    auto text = [&](std::size_t size) {
      std::string s;
      s.reserve(size + 16);
      while (s.size() < size) s += words[rng() % 8];
      s.resize(size);
      return s;
    };
    auto noise = [&](std::size_t size) {
      std::string s(size, '\0');
      for (auto& c : s) c = static_cast<char>(rng());
      return s;
    };
    auto write = [](const fs::path& p, const std::string& data) {
      fs::create_directories(p.parent_path());
      std::ofstream(p, std::ios::binary) << data;
    };
    int n = 0;
    write(tree / "vqClient", text(12 << 20) + noise(4 << 20)), ++n;
    write(tree / "vqUpdate", text(1 << 20) + noise(512 << 10)), ++n;
    write(tree / "vq_Uninstall", text(1 << 20)), ++n;
    write(tree / "config.ini", text(400)), ++n;
    write(tree / "version.data", "1.0.0"), ++n;
    for (int i = 0; i < 24; ++i, ++n)
      write(tree / "lib" / ("lib" + std::to_string(i) + ".so"), text(300 << 10) + noise(100 << 10));
    for (int i = 0; i < 400; ++i, ++n)
      write(tree / "videoPicture" / std::to_string(i % 20) / ("p" + std::to_string(i) + ".png"),
            noise(6000 + rng() % 30000));
    while (n < 1374) {
      write(tree / "datafile" / std::to_string(n % 40) / ("d" + std::to_string(n) + ".dat"), text(500 + rng() % 12000));
      ++n;
    }
    zip = root / "payload.zip";
    const std::string cmd = "cd '" + tree.string() + "' && zip -q -r -6 '" + zip.string() + "' .";
    if (std::system(cmd.c_str()) != 0) std::abort();
    std::ifstream in(zip, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ~Fixture() { fs::remove_all(root); }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

// Our side's process: the archive read from its file and extracted; 0 when every file was written.
int Extract(const char* zip, const char* out) {
  std::ifstream in(zip, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const InstallOutcome o =
      InstallPackage(out, std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  return o.ok() ? 0 : 1;
}

void BM_InstallPackage(benchmark::State& state) {
  Fixture& f = Data();
  const fs::path out = f.root / "out";
  const std::string cmd =
      "'" + fs::read_symlink("/proc/self/exe").string() + "' --extract '" + f.zip.string() + "' '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("extraction failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_InstallPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_UnzipQuiet(benchmark::State& state) {
  Fixture& f = Data();
  const fs::path out = f.root / "out";
  const std::string cmd = "unzip -q -o '" + f.zip.string() + "' -d '" + out.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    fs::create_directories(out);
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("unzip failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_UnzipQuiet)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--extract") return Extract(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
