/*
 * Runs an MFC-style application on Qt. The one CWinApp registered by its constructor is driven by
 * RunApplication, which creates a QApplication when none exists, records the command line, calls
 * InitInstance, and then calls Run. Run turns the event dispatcher's aboutToBlock and awake
 * signals into OnIdle calls around the message loop, and returns ExitInstance's code. Command
 * handlers are kept in a map by id, document templates are owned in order, and the first template
 * serves both File New and File Open. GuiApplication only creates a QApplication whose sole
 * argument is the program's name.
 */
#include "platform/win/app.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include "platform/win/detail/window_core.h"
#include "platform/win/docview/doc_template.h"

namespace {
// The last CWinApp constructed; a destructor clears it only when it is still the current one.
CWinApp* g_app = nullptr;
// Holds the whole command line (program name plus arguments) that GetCommandLineA returns;
// RunApplication fills it.
std::string& CommandLine() {
  static std::string line;
  return line;
}
}  // namespace

CWinApp::CWinApp(LPCSTR appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  if (!qApp) return -1;
  // Idle processing: when the loop is about to wait, OnIdle(0), OnIdle(1) ... until FALSE;
  // anything that wakes the loop starts the count again.
  LONG count = 0;
  bool idleDone = false;
  QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
  QMetaObject::Connection block, awake;
  if (d) {
    // With the default OnIdle this calls OnIdle(0), which returns TRUE, then OnIdle(1), which
    // returns FALSE, so count ends at 2. At most 1000 calls are made per idle period, and idleDone
    // stops a repeat until awake resets both.
    block = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [&]() {
      if (idleDone) return;
      while (count < 1000 && OnIdle(count++)) {}
      idleDone = true;
    });
    awake = QObject::connect(d, &QAbstractEventDispatcher::awake, [&]() {
      idleDone = false;
      count = 0;
    });
  }
  m_nExitCode = win::RunMessageLoop();
  // Both lambdas capture locals by reference, so they are disconnected before those locals go
  // away.
  QObject::disconnect(block);
  QObject::disconnect(awake);
  return ExitInstance();
}

int CWinApp::ExitInstance() { return m_nExitCode; }

BOOL CWinApp::OnIdle(LONG count) { return count < 1 ? TRUE : FALSE; }

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

// The handler is copied before the call, so it may replace its own entry through HandleCommand
// while running; an unknown id returns FALSE.
BOOL CWinApp::OnCmdMsg(UINT id, int) {
  auto it = commands_.find(id);
  if (it == commands_.end()) return FALSE;
  auto handler = it->second;
  handler();
  return TRUE;
}

void CWinApp::HandleCommand(UINT id, std::function<void()> handler) { commands_[id] = std::move(handler); }

// Null is ignored; templates_ owns each template, and the first added is the one
// GetFirstDocTemplate returns.
void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
  if (tmpl) templates_.emplace_back(tmpl);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const { return templates_.empty() ? nullptr : templates_.front().get(); }

void CWinApp::OnFileNew() {
  if (CDocTemplate* t = GetFirstDocTemplate()) t->OpenDocumentFile(nullptr);
}

// There is no quoting. For example, "-auto  report.txt next" skips "-auto" and the empty piece
// between the two spaces, then opens "report.txt" and ignores "next".
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  info = CCommandLineInfo{};
  // Flags ("-auto") are the caller's business; the first plain argument is a file to open.
  std::string rest = m_lpCmdLine;
  size_t pos = 0;
  while (pos < rest.size()) {
    while (pos < rest.size() && rest[pos] == ' ') ++pos;
    size_t end = rest.find(' ', pos);
    if (end == std::string::npos) end = rest.size();
    std::string arg = rest.substr(pos, end - pos);
    pos = end;
    if (arg.empty() || arg[0] == '-' || arg[0] == '/') continue;
    info.m_nShellCommand = CCommandLineInfo::FileOpen;
    info.m_strFileName = arg;
    break;
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  CDocTemplate* t = GetFirstDocTemplate();
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      if (!t) return TRUE;
      return t->OpenDocumentFile(nullptr) ? TRUE : FALSE;
    // Without a template, FileOpen reports failure, while FileNew (above) reports success.
    case CCommandLineInfo::FileOpen: return t && t->OpenDocumentFile(info.m_strFileName.c_str()) ? TRUE : FALSE;
    default: return TRUE;
  }
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
LPCSTR GetCommandLineA() { return CommandLine().c_str(); }

namespace {
// A window that hosts another program's window is made native, and Qt would make every sibling
// native too; beside a web view (GL-composited) those native siblings stayed black.
void SetApplicationAttributes() { QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings); }
}  // namespace

namespace win {

int RunApplication(int argc, char** argv) {
  std::unique_ptr<QApplication> own;
  // Application attributes must be set before a QApplication is created; here this runs even when
  // one already exists.
  SetApplicationAttributes();
  if (!qApp) {
    // QApplication keeps references to argc and argv for its whole life, so these are static; it
    // sees only the program name.
    static int qargc = 1;
    static char* qargv[] = {argc > 0 ? argv[0] : const_cast<char*>("vq"), nullptr};
    own = std::make_unique<QApplication>(qargc, qargv);
  }
  std::string line = argc > 0 ? argv[0] : "";
  std::string args;
  for (int i = 1; i < argc; ++i) {
    if (!args.empty()) args += ' ';
    args += argv[i];
  }
  CommandLine() = args.empty() ? line : line + " " + args;
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  // m_lpCmdLine excludes the program name; CommandLine() includes it.
  app->m_lpCmdLine = args;
  detail::WindowSystem::EnsureInstalled();
  // On a failed start, a main window that was already made is destroyed and ExitInstance's code is
  // returned without entering the loop.
  if (!app->InitInstance()) {
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

struct GuiApplication::Impl {
  int argc = 1;
  char* argv[2] = {nullptr, nullptr};
  std::string name;
  std::unique_ptr<QApplication> app;
};

// Does nothing when a QApplication already exists; otherwise impl_ keeps the name and the
// null-terminated argv alive as long as the QApplication it owns.
GuiApplication::GuiApplication(int argc, char** argv) : impl_(std::make_unique<Impl>()) {
  if (qApp) return;
  impl_->name = argc > 0 && argv[0] ? argv[0] : "vq";
  impl_->argv[0] = impl_->name.data();
  SetApplicationAttributes();
  impl_->app = std::make_unique<QApplication>(impl_->argc, impl_->argv);
}

GuiApplication::~GuiApplication() = default;

}  // namespace win
