// libFuzzer target for config.ini and hqconfig.ini through the readers of the settings they hold:
// the shell's and the web API's hosts, the broker's address and account, the device identity, the
// quote programs config.ini recognises, and the quote program chosen in hqconfig.ini. The first
// byte picks the file, the rest is its text. Every value stays within its field; the chosen
// program, written back, reads again the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "comm/broker/BrokerSettings.h"
#include "comm/util/ClientIdentity.h"
#include "comm/web/WebApiSettings.h"
#include "fuzz/FuzzSupport.h"
#include "market/quotes/QuoteProgram.h"
#include "session/ShellSettings.h"

namespace {

using fuzz::Check;

// The device identity reads .\config.ini of the current folder: the target works in its scratch
// folder, with no broker account from the environment.
const std::string& Folder() {
  static const std::string folder = [] {
    const std::string& f = fuzz::ScratchFolder();
    Check(chdir(f.c_str()) == 0 && unsetenv("VQ_BROKER_USER") == 0 && unsetenv("VQ_BROKER_PASSWORD") == 0,
          "scratch folder");
    return f;
  }();
  return folder;
}

bool Terminated(const char* field, std::size_t size) { return std::memchr(field, 0, size) != nullptr; }

void ConfigIni(const std::string& text) {
  const std::string path = Folder() + "/config.ini";
  fuzz::WriteFile(path, text);

  ShellSettings shell;
  WebApiSettings web;
  LoadProgramSettings(path, shell, web);
  for (const std::string* v :
       {&shell.guestUserId, &shell.servicePhone, &shell.customerServiceChatUrl, &shell.defaultServer, &web.webHost,
        &web.courseHost, &web.communityHost, &web.openApiHost, &web.messageHost, &web.pictureHost})
    Check(v->size() < 512, "a setting within its 512-byte field");

  const BrokerSettings broker = BrokerSettings::Load(path);
  Check(!broker.host.empty() && broker.host.size() < 512, "a broker host");
  Check(broker.port > 0 && broker.port <= 65535, "a broker port");
  Check(broker.user.size() < 512 && broker.password.size() < 512, "a broker account within its fields");

  for (const std::string& name : RecognisedProgramNames(path.c_str()))
    Check(!name.empty() && name.find(',') == std::string::npos, "a recognised program name");

  ClientIdentity identity;
  ReadClientIdentity(identity, "127.0.0.1");
  Check(Terminated(identity.updateHost, sizeof identity.updateHost), "update host ends");
  const std::size_t context = strnlen(identity.contextPath, sizeof identity.contextPath);
  Check(context < sizeof identity.contextPath, "context path ends");
  Check(context == 0 || identity.contextPath[context - 1] == '/', "a context path ends with its slash");
  Check(identity.clientType == 4 && Terminated(identity.ip, sizeof identity.ip) &&
            Terminated(identity.mac, sizeof identity.mac),
        "identity fields");
}

void HqConfigIni(const std::string& text) {
  const std::string path = Folder() + "/hqconfig.ini";
  fuzz::WriteFile(path, text);
  const QuoteChoice choice = ReadQuoteChoice(path.c_str());
  Check(choice.exe.size() < kHqValueLimit && choice.name.size() < kHqValueLimit, "a choice within its field");
  (void)LocateProgram(choice.exe);
  const std::string again = Folder() + "/hqconfig-again.ini";
  std::remove(again.c_str());
  Check(WriteQuoteChoice(choice, again.c_str()), "write the choice");
  const QuoteChoice read = ReadQuoteChoice(again.c_str());
  // The writer takes C strings: a zero byte a damaged file held ends the value written.
  Check(read.exe == choice.exe.c_str() && read.name == choice.name.c_str(), "a written choice reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) HqConfigIni(text);
  else ConfigIni(text);
  return 0;
}
