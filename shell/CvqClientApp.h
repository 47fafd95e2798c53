// The client's application object: start-up, exit, the session fields and the document templates.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/win/app.h"
#include "platform/win/docview/doc_template.h"
#include "platform/win/docview/view.h"
#include "session/SessionInfo.h"
#include "shell/CAboutDlg.h"

class HelloWorldConsumer;
namespace win {
class SingleInstance;
}

class CvqClientApp : public CWinAppEx, public SessionInfo {
 public:
  CvqClientApp();  // cheap: no threads, no windows (module tests link it)
  ~CvqClientApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;

  // The ten templates from the program's module views; the live-lesson one is registered.
  BOOL CreateTemplates();
  void DeleteTemplates();
  // The template of a module id (nullptr outside 1009 to 1016).
  CDocTemplate* TemplateOf(int moduleId) const;
  // ID_APP_ABOUT: the modeless About box.
  void ShowAbout();
  // A signal asking the program to end: the tray menu's exit once the main window is there,
  // before it what a cancelled login does; either way ExitInstance's steps run.
  void ExitOnSignal();
  // The X server went away: the exit steps that need no display (the window's end event, the
  // broker, the device's unbind); no window is destroyed.
  void ExitWithoutDisplay();
  // The main window's handle, null while there is none (the web API client's hook). Read by the
  // web workers, so it is kept apart from the window object, which the GUI thread destroys
  // (and frees) while they run.
  HWND MainWindowHandle() const { return m_mainWindowHandle.load(); }
  void SetMainWindowHandle(HWND hwnd) { m_mainWindowHandle.store(hwnd); }

  // The ten templates in creation order; the live-lesson one belongs to the framework.
  std::vector<CMultiDocTemplate*> m_templates;
  CMultiDocTemplate* m_pLiveTemplate = nullptr;
  std::unique_ptr<win::SingleInstance> m_instance;
  std::unique_ptr<HelloWorldConsumer> m_pConsumer;
  // ExitInstance's steps without a window: the broker's clean-up and the device's unbind.
  void ExitSteps();
  CAboutDlg m_dlgAbout;
  // Another client runs: this start leaves the device binding alone.
  bool m_bSecondInstance = false;
  bool m_bExitStepsDone = false;
  // Settings of the start-up: the lock's folder ("" = the user's runtime folder).
  std::string m_strInstanceFolder;

 private:
  void RaiseMainWindow();
  std::atomic<HWND> m_mainWindowHandle{nullptr};
};

extern CvqClientApp theApp;

// The updater swap of the start-up in `folder` ("" = the current one): temp_vqUpdate, when it is
// there as a plain file (a link is left alone), becomes vqUpdate in one rename. true when it was replaced.
bool SwapUpdaterFile(const std::string& folder);
