// The client's application object: start-up, exit, the session fields and the document templates.
#pragma once

#include "platform/win/app.h"
#include "platform/win/docview/view.h"
#include "shell/SessionInfo.h"

class CvqClientApp : public CWinAppEx, public SessionInfo {
 public:
  CvqClientApp();
  BOOL InitInstance() override;
  int ExitInstance() override;
};

extern CvqClientApp theApp;

// The first view of class `cls` (or derived) among the views of the document of the main window's
// active MDI child; nullptr when there is none.
CView* FindActiveViewOfClass(const CRuntimeClass* cls);
