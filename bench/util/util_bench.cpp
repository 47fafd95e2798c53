// The text helpers on the sizes the client feeds them: a feedback text, a sign string, a reply.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "comm/util/HttpUtil.h"
#include "comm/util/Md5.h"
#include "comm/util/TextUtil.h"
#include "platform/sys/profile.h"

namespace {

// Produces exactly 1600 bytes, not characters, by repeating a phrase that mixes multi-byte and
// ASCII characters and then cutting off the overshoot.
std::string FeedbackText() {
  std::string s;
  while (s.size() < 1600) s += "欢迎您给霁岚客户端提出意见与建议 ok 123, ";
  return s.substr(0, 1600);
}

// The reported bytes are input bytes, not the size of the encoded output.
void BM_UrlEncodeFeedback(benchmark::State& state) {
  const std::string text = FeedbackText();
  for (auto _ : state) benchmark::DoNotOptimize(UrlEncode(text.c_str()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UrlEncodeFeedback);

void BM_Md5SignString(benchmark::State& state) {
  // The sign string is 34 + 200 = 234 bytes.
  const std::string sign = "appId140000clientType4myaYWJjZAppp" + std::string(200, 'x');
  std::string url;
  for (auto _ : state) {
    // Resetting url on every pass gives each call the same input, whatever the previous call left
    // in url.
    url = "http://h/acct/dl?x=1";
    AppendSign(sign, url);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_Md5SignString);

void BM_Md5Megabyte(benchmark::State& state) {
  // The data is 1 << 20 = 1048576 bytes of one repeated character. The 16-byte digest buffer is
  // MD5's output size.
  const std::string data(1 << 20, 'q');
  unsigned char digest[16];
  for (auto _ : state) Md5Digest(data.data(), data.size(), digest);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Md5Megabyte);

void BM_Utf8ToAnsiReply(benchmark::State& state) {
  std::string utf8;
  while (utf8.size() < 16000) utf8 += "{\"title\":\"\xE7\x9B\xB4\xE6\x92\xAD\xE8\xAF\xBE\",\"id\":12345},";
  std::string buffer;
  for (auto _ : state) {
    // The conversion works in place, so the input is copied fresh each pass and terminated with a
    // NUL. The NUL is counted in the size passed but not in the bytes reported.
    buffer = utf8;
    buffer.push_back('\0');
    Utf8ToAnsi(buffer.data(), static_cast<int>(buffer.size()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}
BENCHMARK(BM_Utf8ToAnsiReply);

void BM_ProfileRead(benchmark::State& state) {
  char path[] = "/tmp/util_bench_XXXXXX";
  const int fd = mkstemp(path);
  close(fd);
  // The file written here gets the unique name that mkstemp created. The key that is read sits in
  // the last section.
  std::ofstream(path)
      << "[TRADE]\nIP=1.2.3.4\nPORT=3800\n[RECORD]\nIP=1.2.3.5\nPORT=4000\n[log]\nIP=1.2.3.6\nPORT=6666\n"
         "[arp]\nhost=b\nport=62622\ncontext_path=vq\n[update]\nupdatehost=u\n[HQ]\nexe=TdxW.exe,dzh.exe\n";
  char buffer[64];
  for (auto _ : state) benchmark::DoNotOptimize(GetPrivateProfileStringA("HQ", "exe", "", buffer, sizeof buffer, path));
  // The file is removed only after the loop, so every iteration reads it.
  std::remove(path);
}
BENCHMARK(BM_ProfileRead);

}  // namespace
