#include "shell/CvqClientApp.h"

#include "platform/win/docview/document.h"
#include "platform/win/docview/frame.h"

BOOL g_bGuestSession = FALSE;
CvqClientApp theApp;

CvqClientApp::CvqClientApp() : CWinAppEx("vqClient") {}

BOOL CvqClientApp::InitInstance() { return FALSE; }

int CvqClientApp::ExitInstance() { return CWinAppEx::ExitInstance(); }

CView* FindActiveViewOfClass(const CRuntimeClass* cls) {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!frame) return nullptr;
  CMDIChildWnd* child = frame->MDIGetActive();
  if (!child) return nullptr;
  CDocument* doc = child->GetActiveDocument();
  return doc ? FindViewOfClass(doc, cls) : nullptr;
}
