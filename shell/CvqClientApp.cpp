/*
 * Starts and ends the client. InitInstance runs in a fixed order: the single-instance lock (a
 * second start asks the first to show, then quits), cleared session buffers, the client folder for
 * an auto start, the version, the templates, the broker consumer, the servers from config.ini, the
 * login dialog unless auto-started, and finally the main frame, whose handle is published and
 * which is shown. Each exit path goes through ExitSteps, which is guarded to run only once.
 */
#include "shell/CvqClientApp.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "comm/broker/BrokerSettings.h"
#include "comm/broker/HelloWorldConsumer.h"
#include "comm/trading/CNetAsk.h"
#include "comm/util/ClientIdentity.h"
#include "comm/util/RegistryUtil.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/FixedText.h"
#include "platform/sys/profile.h"
#include "platform/win/docview/document.h"
#include "platform/win/docview/frame.h"
#include "platform/win/single_instance.h"
#include "session/ProcessObjects.h"
#include "session/ProgramParts.h"
#include "session/ShellMessages.h"
#include "session/ShellSettings.h"
#include "session/VideoPlayers.h"
#include "shell/CChildFrame.h"
#include "shell/CLoginDlg.h"
#include "shell/CMainFrame.h"
#include "shell/ClientFolder.h"
#include "shell/CvqClientDoc.h"

CvqClientApp theApp;

namespace {

// The PORT key of the section in config.ini, defaulting to defaultPort. The cast keeps 16 bits, so
// 70000 becomes 4464.
std::uint16_t PortOf(const char* section, int defaultPort) {
  return static_cast<std::uint16_t>(GetPrivateProfileIntA(section, "PORT", defaultPort, ".\\config.ini"));
}

// The IP key, defaulting to the shell settings' default server; the buffer keeps at most 127
// characters.
std::string HostOf(const char* section) {
  char host[128] = {};
  GetPrivateProfileStringA(section, "IP", TheShellSettings().defaultServer.c_str(), host, sizeof host, ".\\config.ini");
  return host;
}

}  // namespace

bool SwapUpdaterFile(const std::string& folder) {
  const std::string prefix = folder.empty() ? std::string() : folder + "/";
  std::error_code ec;
  // Only a plain file: a link would put whatever it points at in the updater's place.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(prefix + "temp_vqUpdate", ec))) return false;
  // One rename replaces the old file; when it fails the old updater stays.
  std::filesystem::rename(prefix + "temp_vqUpdate", prefix + "vqUpdate", ec);
  return !ec;
}

CvqClientApp::CvqClientApp() : CWinAppEx("vqClient") {}

CvqClientApp::~CvqClientApp() {
  // The lock is removed only when InitInstance created it.
  if (m_instance) InstallInstanceLock(nullptr);
}

void CvqClientApp::RaiseMainWindow() {
  CWnd* main = m_pMainWnd;
  if (!main || !main->m_hWnd) return;  // still at the login dialog
  // Back from the task bar as it was (maximised stays maximised); back from the tray shown.
  if (main->IsIconic()) main->ShowWindow(SW_RESTORE);
  else if (!main->IsWindowVisible()) main->ShowWindow(SW_SHOW);
  main->SetForegroundWindow();
  if (CWnd* popup = main->GetLastActivePopup()) popup->SetForegroundWindow();
}

BOOL CvqClientApp::InitInstance() {
  m_bLoggedIn = 0;
  m_bAutoStart = 0;

  // The lock comes first, before any file is read or any thread starts; a second start marks
  // itself so that ExitSteps leaves the device binding alone.
  m_instance = std::make_unique<win::SingleInstance>("vqClient", m_strInstanceFolder);
  InstallInstanceLock(m_instance.get());
  if (!m_instance->IsFirst()) {
    m_bSecondInstance = true;
    m_instance->AskRunningToShow();
    return FALSE;
  }
  m_instance->ListenForShow([this] { RaiseMainWindow(); });

  std::memset(m_szNickName, 0, sizeof m_szNickName);
  std::memset(m_szDisplayName, 0, sizeof m_szDisplayName);
  std::memset(m_szUserId, 0, sizeof m_szUserId);
  std::memset(m_szQQGroupLink, 0, sizeof m_szQQGroupLink);
  std::memset(m_szVersion, 0, sizeof m_szVersion);
  std::memset(m_szLocalIp, 0, sizeof m_szLocalIp);

  // An unattended start reads every file from the client's folder, whoever started it where (the
  // program enters it for every start before anything is read; see main).
  const bool autoStart = IsAutoStartCommandLine(GetCommandLineA());
  if (autoStart) EnterFolder(ClientFolder());

  // Read relative to the current folder, so this comes after an auto start has entered the client
  // folder.
  ReadVersionText("version.data", m_szVersion);
  HandleCommand(ID_APP_ABOUT, [this] { ShowAbout(); });

  // A template failure ends start-up before the consumer thread starts.
  if (!CreateTemplates()) return FALSE;

  m_pConsumer = std::make_unique<HelloWorldConsumer>(false);
  m_pConsumer->start();

  if (HasProcessObjects()) {
    CNetAsk& net = TheNetAsk();
    net.AddTradeServer(HostOf("TRADE"), PortOf("TRADE", 3800));
    net.AddRecordServer(HostOf("RECORD"), PortOf("RECORD", 4000));
    net.AddLogServer(HostOf("log"), PortOf("log", 6666));
  }

  std::memset(m_szMacAddress, 0, sizeof m_szMacAddress);
  GetMacAndIp(m_szMacAddress, sizeof m_szMacAddress, m_szLocalIp);
  if (HasProcessObjects())
    TheNetAsk().SetSessionTexts({"", web::TextOf(m_szVersion), web::TextOf(m_szLocalIp), web::TextOf(m_szMacAddress)});

  if (autoStart) m_bAutoStart = 1;

  // A cancelled or failed login ends start-up before any main window exists.
  if (!m_bAutoStart) {
    CLoginDlg login(1);
    if (login.DoModal() != IDOK) return FALSE;
  }

  // On a failed LoadFrame the frame is deleted here; after success m_bAutoDelete lets the frame
  // delete itself when its window is destroyed.
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, nullptr)) {
    delete frame;
    return FALSE;
  }
  frame->m_bAutoDelete = true;
  m_pMainWnd = frame;
  // Published for the web workers and the consumer, which read the handle instead of the window
  // object.
  SetMainWindowHandle(frame->m_hWnd);
  m_pConsumer->SetMainWindow(frame->m_hWnd);

  CreateVideoPlayers(web::TextOf(m_szNickName));

  CCommandLineInfo info;
  ParseCommandLine(info);
  if (!ProcessShellCommand(info)) return FALSE;

  // The first layout is done by hand and the frame shown hidden; an auto start stays hidden, any
  // other start is shown maximised.
  CRect client;
  frame->GetClientRect(&client);
  frame->OnSize(0, client.Width(), client.Height());
  frame->ShowWindow(SW_HIDE);
  if (!m_bAutoStart) {
    frame->ShowWindow(SW_SHOW);
    frame->ShowWindow(SW_MAXIMIZE);
  }
  frame->UpdateWindow();
  frame->Invalidate();

  SwapUpdaterFile("");
  return TRUE;
}

// Start-up needs exactly ten views, each with a view class, and one of them for the live module.
// Only the live template goes to AddDocTemplate; the others stay in m_templates for
// DeleteTemplates, which skips the live one.
BOOL CvqClientApp::CreateTemplates() {
  const ProgramParts& parts = TheProgramParts();
  if (parts.views.size() != 10) return FALSE;
  for (const ModuleView& v : parts.views) {
    if (!v.viewClass) return FALSE;
    auto* t = new CMultiDocTemplate(130, RUNTIME_CLASS(CvqClientDoc), RUNTIME_CLASS(CChildFrame), v.viewClass);
    m_templates.push_back(t);
    if (v.moduleId == ID_MODULE_LIVE) m_pLiveTemplate = t;
  }
  if (!m_pLiveTemplate) return FALSE;
  AddDocTemplate(m_pLiveTemplate);
  return TRUE;
}

void CvqClientApp::DeleteTemplates() {
  for (CMultiDocTemplate* t : m_templates)
    if (t != m_pLiveTemplate) delete t;
  m_templates.clear();
}

void CvqClientApp::ExitOnSignal() {
  if (m_pMainWnd && m_pMainWnd->m_hWnd) {
    m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
    return;
  }
  // The login dialog's loop (or any other) ends as if cancelled; InitInstance then fails and
  // ExitInstance runs.
  PostQuitMessage(0);
}

void CvqClientApp::ExitWithoutDisplay() {
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->ReportEnd();
  ExitSteps();
}

// ExitSteps does nothing when ExitWithoutDisplay already ran it; windows go next, then templates
// and video players.
int CvqClientApp::ExitInstance() {
  ExitSteps();
  if (m_dlgAbout.m_hWnd) m_dlgAbout.DestroyWindow();
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DestroyWindow();
  m_pMainWnd = nullptr;
  DeleteTemplates();
  DestroyVideoPlayers();
  return CWinAppEx::ExitInstance();
}

void CvqClientApp::ExitSteps() {
  if (m_bExitStepsDone) return;
  // Set before the work, so a second call finds it done even if a step re-enters.
  m_bExitStepsDone = true;
  if (m_pConsumer) {
    m_pConsumer->cleanup();
    m_pConsumer.reset();
  }
  // A second start leaves the running client's device bound.
  if (!m_bSecondInstance) {
    char channel[260] = {};
    // The device is unbound only when a non-empty channel was read; atoi gives 0 for a channel
    // that is not a number.
    if (ReadChannel(channel) && channel[0]) {
      ClientIdentity identity{};
      const std::string host = HasProcessObjects() ? TheThreadRequest().settings().messageHost : DefaultMessageHost();
      ReadClientIdentity(identity, host);
      UnbindDevice(identity, std::atoi(channel));
    }
  }
}

CDocTemplate* CvqClientApp::TemplateOf(int moduleId) const {
  const auto& views = TheProgramParts().views;
  // Ids outside 1009 to 1016 are refused before the search. CreateTemplates pushes templates in
  // view order, so the module at views[3] gets m_templates[3]; the loop stops at the shorter list.
  if (moduleId < 1009 || moduleId > 1016) return nullptr;
  for (size_t i = 0; i < views.size() && i < m_templates.size(); ++i)
    if (views[i].moduleId == moduleId) return m_templates[i];
  return nullptr;
}

void CvqClientApp::ShowAbout() { m_dlgAbout.Show(); }
