#include "tests/session/CWebBroDlg/webbro_test_support.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "comm/usage/CClientNClass.h"
#include "comm/web/WebMessages.h"
#include "platform/win/app.h"
#include "session/ProcessObjects.h"
#include "shell/CvqClientApp.h"
#include "tests/support/pump.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

namespace webbrotest {

Session::Session() {
  // The static initialiser runs CreateSkinResources once per process, however many sessions are
  // built.
  static bool skin = (CreateSkinResources(), true);
  (void)skin;
  if (!ok()) return;
  WebApiHooks hooks;
  std::string folder = dir.path();
  hooks.currentFolder = [folder] { return folder; };
  request = std::make_unique<CThreadRequest>(StandInSettings(), hooks);
  NetAskSettings ask;
  ask.stockNamePath = dir.File("stockname.data");
  ask.usage.heartbeat = std::chrono::seconds(60);
  netAsk = std::make_unique<CNetAsk>(ask);
  netAsk->AddLogServer("127.0.0.1", static_cast<std::uint16_t>(usage.port()));
  netAsk->SetSessionTexts({"U20260001", "1.0.3", "127.0.0.1", "AABBCCDDEEFF"});
  netAsk->SetUserId("10086");
  InstallProcessObjects(netAsk.get(), request.get());
  mainWnd.CreateTop(0, 0, 200, 100, WS_POPUP);
  // A nonzero lParam points at a VideoPageRecord, which is copied into the entry so it outlives
  // the sender's record.
  mainWnd.answer = [this](UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
    if (msg != WM_OPEN_MODULE) return false;
    OpenedModule m{w, {}};
    if (l) m.record = *reinterpret_cast<const VideoPageRecord*>(l);
    opened.push_back(m);
    result = 0;
    return true;
  };
  theApp.m_pMainWnd = &mainWnd;
}

// The main window pointer is cleared first and the client shut down before the process objects are
// uninstalled and both clients freed.
Session::~Session() {
  theApp.m_pMainWnd = nullptr;
  if (request) request->Shutdown();
  InstallProcessObjects(nullptr, nullptr);
  netAsk.reset();
  request.reset();
}

std::string Session::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(web.port()) + path;
}

WebApiSettings Session::StandInSettings() const {
  WebApiSettings settings;
  settings.webHost = settings.courseHost = settings.communityHost = settings.openApiHost = settings.messageHost =
      settings.pictureHost = "127.0.0.1:" + std::to_string(web.port());
  settings.timeoutMs = 3000;
  return settings;
}

CoursesRelay::CoursesRelay(std::function<CWnd*()> target) {
  constexpr UINT kRelay = WM_APP + 0x3a7;
  main.CreateTop(0, 0, 100, 100, WS_POPUP);
  main.answer = [this, target = std::move(target)](UINT msg, WPARAM, LPARAM, LRESULT& result) {
    if (msg == WM_COURSES_READY) {
      ++notices;
      // pending_ is set only when the post succeeds. Three notices before the relay runs give
      // notices 3 and relayed 1.
      if (!pending_) pending_ = main.PostMessage(kRelay, 0, 0) != FALSE;
    } else if (msg == kRelay) {
      pending_ = false;
      ++relayed;
      if (CWnd* to = target(); to && to->m_hWnd) to->SendMessage(WM_COURSES_READY, 0, 0);
    } else {
      return false;
    }
    result = 0;
    return true;
  };
}

ArrivingCourses::ArrivingCourses(Session& s, std::function<CWnd*()> target) : session(s), relay(std::move(target)) {
  WebApiHooks hooks;
  std::string folder = session.dir.File("arriving");
  std::filesystem::create_directories(folder);
  hooks.currentFolder = [folder] { return folder; };
  hooks.mainWindow = [this] { return relay.hwnd(); };
  hooks.download = vqtest::DownloadGate::Gated(gate, web::MakeHttpDownloader());
  request = std::make_unique<CThreadRequest>(session.StandInSettings(), hooks);
  InstallProcessObjects(session.netAsk.get(), request.get());
}

ArrivingCourses::~ArrivingCourses() {
  // Opens the gate wide so no download is still held back when Shutdown runs.
  gate->Allow(1 << 20);
  request->Shutdown();
  // Puts the session's own clients back as the process objects.
  InstallProcessObjects(session.netAsk.get(), session.request.get());
}

bool ArrivingCourses::Arrive(int pictures) {
  // Targets are taken before Allow. With 5 done and pictures 2, the wait lasts until Done reaches
  // 7 and notices have grown by 2. The pump until idle then lets the relayed notice be handled.
  const int done = gate->Done() + pictures;
  const int told = relay.notices + pictures;
  gate->Allow(pictures);
  if (!vqtest::PumpUntil([&] { return gate->Done() >= done && relay.notices >= told; }, 10000)) return false;
  vqtest::PumpUntilIdle(200);
  return true;
}

bool Session::LoadCourses() {
  request->RequestHotCourses(nullptr);
  // Ready once the course map holds at least 8 entries; false after 10 s.
  return vqtest::PumpUntil([this] { return request->GetCourseMap().size() >= 8; }, 10000);
}

std::vector<Json::Value> Session::UsageEvents() const {
  std::vector<Json::Value> out;
  for (const auto& r : usage.Records("request"))
    if (r["command"].asInt() != CClientNClass::CMD_HEARTBEAT) out.push_back(r);
  return out;
}

std::vector<Json::Value> Session::Pages(const std::string& part) const {
  std::vector<Json::Value> out;
  for (const auto& r : web.Records("page"))
    if (r["path"].asString().rfind(part, 0) == 0) out.push_back(r);
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    // High nibble first, so the byte 0x5e gives "5e".
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace webbrotest
