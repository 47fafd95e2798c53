// Frames: CFrameWnd with its active view, the MDI frame whose child frames are shown one at a
// time, and the MDI child frame around one view.
#pragma once

#include <vector>

#include "platform/win/docview/view.h"
#include "platform/win/wnd.h"

class CMDIChildWnd;

class CFrameWnd : public CWnd {
 public:
  CFrameWnd() = default;
  ~CFrameWnd() override;
  // Creates the frame window (resource id kept for the caller's resources) and its view.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  CView* GetActiveView() const { return activeView_; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual void ActivateFrame(int showCommand = -1);
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  CFrameWnd* GetParentFrame() const;
  void ViewGone(CView* view);
  bool m_bAutoDelete = false;
  UINT m_nIDResource = 0;

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  CView* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  CCreateContext* pendingContext_ = nullptr;

 private:
  CView* activeView_ = nullptr;
};

class CMDIFrameWnd : public CFrameWnd {
 public:
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  CDocument* GetActiveDocument() override;
  // The window that holds the child frames, covering the frame's client area.
  CWnd m_wndMDIClient;
  HWND m_hWndMDIClient = nullptr;
  void ChildGone(CMDIChildWnd* child);
  void ChildCreated(CMDIChildWnd* child);

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<CMDIChildWnd*> children_;
  CMDIChildWnd* active_ = nullptr;
};

class CMDIFrameWndEx : public CMDIFrameWnd {};

class CMDIChildWnd : public CFrameWnd {
 public:
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                 CCreateContext* context = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const { return mdiFrame_; }
  void MDIActivate();
  void ActivateFrame(int showCommand = -1) override;

 protected:
  void OnDestroy() override;

 private:
  CMDIFrameWnd* mdiFrame_ = nullptr;
};

class CMDIChildWndEx : public CMDIChildWnd {};
