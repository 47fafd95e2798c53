// vqClient: builds the process-wide objects in start-up order (skin, web API client, trading
// session; the application object is the static theApp), runs the application and takes them down
// again in reverse order after it.
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "comm/trading/CNetAsk.h"
#include "comm/web/CThreadRequest.h"
#include "platform/win/app.h"
#include "platform/win/display_loss.h"
#include "platform/win/exit_signals.h"
#include "platform/win/test_control.h"
#include "session/ProcessObjects.h"
#include "session/ShellSettings.h"
#include "shell/ClientFolder.h"
#include "shell/CvqClientApp.h"
#include "shell/LoginStore.h"
#include "shell/program/ModuleViews.h"
#include "ui/SkinResources.h"

namespace {
std::string WithScheme(const std::string& host) {
  return host.find("://") == std::string::npos ? "http://" + host : host;
}
}  // namespace

int main(int argc, char** argv) {
  // Window surfaces and paint buffers are large blocks made anew at every size change. glibc
  // raises its mmap threshold to the size of the first large block freed, after which such blocks
  // come from the heap and their holes stay resident; a fixed threshold keeps each in a mapping of
  // its own that goes back to the system when freed (3-4 MB less after the login).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Every start works in the client's folder, whatever folder a shell, a file manager or the
  // log-on entry started it in: config.ini, version.data, stockname.data, user.dat and the broker
  // settings are read from there before anything else, never from a folder another user chose.
  const std::string folder = ClientFolder();
  if (!EnterFolder(folder)) {
    std::fprintf(stderr, "vqClient: cannot work in the client folder '%s'\n", folder.c_str());
    return 1;
  }

  win::GuiApplication gui(argc, argv);
  win::StartTestControl(win::TestControlSocket(argc, argv));  // only with --test-control= (the end-to-end walk)
  // A shutdown, the end of the desktop session or kill leaves by the tray menu's exit; should that
  // take longer than this, the process ends anyway.
  win::HandleExitSignals([] { theApp.ExitOnSignal(); }, 10);

  // Stored passwords and the web site's cookies go to the platform's data protection and cookie store.
  UsePlatformLoginStore();
  CreateSkinResources();

  WebApiSettings web;
  LoadProgramSettings("config.ini", TheShellSettings(), web);
  SetProgramParts(MakeProgramParts());

  CNetAsk* netAsk = nullptr;
  WebApiHooks hooks;
  hooks.nickName = [] { return std::string(theApp.m_szNickName); };
  hooks.userId = [] { return std::string(theApp.m_szUserId); };
  hooks.mainWindow = [] { return theApp.MainWindowHandle(); };
  hooks.timerIoService = [&netAsk]() -> boost::asio::io_context& { return netAsk->GetTimerIoService(); };
  auto threadRequest = std::make_unique<CThreadRequest>(web, std::move(hooks));

  NetAskSettings trading;
  trading.messageHost = WithScheme(web.messageHost);
  auto session = std::make_unique<CNetAsk>(trading);
  netAsk = session.get();
  InstallProcessObjects(session.get(), threadRequest.get());

  const auto takeDown = [&] {
    JoinShortcutScan();
    threadRequest->Shutdown();  // its timers run on the trading session's pool
    InstallProcessObjects(nullptr, nullptr);
    session.reset();
    threadRequest.reset();
  };
  int code = 0;
  {
    // The end of the desktop session or a display that dies: the exit steps that need no display,
    // then status 0, as a close ends.
    win::DisplayLossExit displayLoss(
        [&] {
          theApp.ExitWithoutDisplay();
          takeDown();
        },
        10);
    code = win::RunApplication(argc, argv);
  }
  takeDown();
  DeleteSkinResources();
  return code;
}
