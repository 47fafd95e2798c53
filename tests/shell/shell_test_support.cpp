#include "tests/shell/shell_test_support.h"

#include <unistd.h>

#include <cstring>
#include <mutex>

#include "session/ProcessObjects.h"
#include "shell/CLoginDlg.h"
#include "shell/CvqClientApp.h"
#include "shell/LoginStore.h"
#include "tests/support/pump.h"
#include "tests/support/skin_environment.h"
#include "ui/SkinResources.h"

namespace shelltest {
namespace {

// Registered during static initialization, so the skin environment wraps every test in the
// program.
const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new vqtest::SkinEnvironment);

}  // namespace

void ClearSession() {
  SessionInfo& s = theApp;
  s = SessionInfo{};
  g_bGuestSession = FALSE;
}

void ShellFixture::SetUp() {
  char cwd[4096];
  // Kept so TearDown can go back; when getcwd fails the fallback is ".".
  previousFolder = getcwd(cwd, sizeof cwd) ? cwd : ".";
  folder = std::make_unique<vqtest::TempDir>();
  ASSERT_EQ(chdir(folder->path().c_str()), 0);
  // The registry, the log-on entry and the key files stay inside the test's folder.
  setenv("VQ_REGISTRY_DIR", folder->File("registry").c_str(), 1);
  setenv("XDG_CONFIG_HOME", folder->File("config").c_str(), 1);
  setenv("XDG_DATA_HOME", folder->File("data").c_str(), 1);
  web = std::make_unique<vqtest::StandIn>("webapi_server.py");
  ASSERT_TRUE(web->ok());
  WebApiSettings settings;
  const std::string host = WebHost();
  settings.webHost = settings.courseHost = settings.communityHost = settings.openApiHost = settings.messageHost =
      settings.pictureHost = host;
  settings.hotCourseStepMs = 50;
  request = std::make_unique<CThreadRequest>(settings, WebApiHooks{});
  NetAskSettings ns;
  ns.stockNamePath = folder->File("stockname.data");
  // The sink captures copies of the shared pointers rather than `this` and locks the shared mutex,
  // so Events can read the list under the same lock.
  auto sink = events;
  auto mu = eventsMutex;
  ns.usageEventSink = [sink, mu](const UsageEvent& e) {
    std::lock_guard<std::mutex> lock(*mu);
    sink->push_back(e);
  };
  net = std::make_unique<CNetAsk>(ns);
  InstallProcessObjects(net.get(), request.get());
  ClearSession();
  ClearStandInCookies();
  CLoginDlg::s_showMessage = [this](const std::string& text) { messages.push_back(text); };
}

void ShellFixture::TearDown() {
  vqtest::PumpUntilIdle(200);
  CLoginDlg::s_showMessage = nullptr;
  JoinShortcutScan();
  if (request) request->Shutdown();
  InstallProcessObjects(nullptr, nullptr);
  net.reset();
  request.reset();
  web.reset();
  ClearSession();
  // Going back before `folder.reset()` keeps the temporary folder from being the current folder
  // while it is removed.
  if (chdir(previousFolder.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previousFolder;
  folder.reset();
}

std::string ShellFixture::WebHost() const { return "127.0.0.1:" + std::to_string(web->port()); }

std::vector<Json::Value> ShellFixture::Requests(const std::string& prefix) const {
  std::vector<Json::Value> out;
  for (const Json::Value& r : web->Records("request"))
    if (r["path"].asString().rfind(prefix, 0) == 0) out.push_back(r);
  return out;
}

std::vector<UsageEvent> ShellFixture::Events() const {
  std::lock_guard<std::mutex> lock(*eventsMutex);
  return *events;
}

std::vector<std::string> ShellFixture::ModuleEventTitles() const {
  std::vector<std::string> titles;
  for (const UsageEvent& e : Events())
    if (e.command == 1000002 && e.kind == 5) titles.push_back(e.text1);
  return titles;
}

}  // namespace shelltest
