// The application object (CWinApp's role): InitInstance, the message loop with idle processing,
// ExitInstance, the main window, pre-translation at the application level and the document
// templates it owns.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/wnd.h"

class CDocTemplate;

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FileNothing };
  int m_nShellCommand = FileNew;
  std::string m_strFileName;
};

class CWinApp : public CObject {
 public:
  explicit CWinApp(LPCSTR appName = nullptr);  // no Qt here: it may run before main
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();
  // Called while the queue is empty, with 0, 1, 2 ... until it returns FALSE.
  virtual BOOL OnIdle(LONG count);
  // The application's turn after the window walk; TRUE swallows the message.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Commands no window handled (a frame routes them here), e.g. ID_APP_ABOUT.
  virtual BOOL OnCmdMsg(UINT id, int code);
  void HandleCommand(UINT id, std::function<void()> handler);

  // Document templates: registered ones belong to the application.
  void AddDocTemplate(CDocTemplate* tmpl);
  CDocTemplate* GetFirstDocTemplate() const;
  virtual void OnFileNew();
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);

  CWnd* m_pMainWnd = nullptr;
  LPCSTR m_pszAppName = nullptr;
  std::string m_lpCmdLine;  // the arguments after the program name, blank-separated
  int m_nExitCode = 0;

 private:
  std::vector<std::unique_ptr<CDocTemplate>> templates_;
  std::unordered_map<UINT, std::function<void()>> commands_;
};

class CWinAppEx : public CWinApp {
 public:
  using CWinApp::CWinApp;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The full command line of the process (program path and arguments).
LPCSTR GetCommandLineA();

namespace win {
// The program's entry: makes the Qt application when there is none, then InitInstance, Run and
// ExitInstance of the application object (ExitInstance also after a failed InitInstance).
int RunApplication(int argc, char** argv);
// Makes the Qt application now, for a program that builds objects needing fonts or windows before
// its application object runs (RunApplication then uses it). Ends with the returned object.
class GuiApplication {
 public:
  GuiApplication(int argc, char** argv);
  ~GuiApplication();
  GuiApplication(const GuiApplication&) = delete;
  GuiApplication& operator=(const GuiApplication&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
}  // namespace win
