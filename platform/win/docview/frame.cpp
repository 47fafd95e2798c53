/*
 * Frame windows and their views, and the MDI frame with its child frames. LoadFrame leaves the
 * CCreateContext in pendingContext_ while CreateEx runs, so OnCreate, OnCreateClient and
 * CreateView can build the view. A command nobody handles goes to the active view, then its
 * document, then the application. An MDI frame owns the MDI client window and a list of children;
 * a child registers itself when it loads and leaves the list in OnDestroy, and only one child is
 * shown at a time.
 */
#include "platform/win/docview/frame.h"

#include <algorithm>

#include "platform/win/app.h"
#include "platform/win/docview/document.h"
#include "platform/win/screen.h"

namespace {

// Commands no window handled go to the active view, its document and the application.
BOOL RouteCommand(CView* view, WPARAM wParam) {
  const UINT id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (view && view->OnCmdMsg(id, code)) return TRUE;
  if (view && view->GetDocument() && view->GetDocument()->OnCmdMsg(id, code)) return TRUE;
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, code)) return TRUE;
  return FALSE;
}

}  // namespace

CFrameWnd::~CFrameWnd() {
  if (m_hWnd) DestroyWindow();
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDResource = resourceId;
  // A frame's normal rectangle is the work area less 50 pixels on each side.
  CRect r(win::GetWorkArea());
  // With a work area of 0,0,1920,1040 the frame starts at 50,50,1870,990.
  r.DeflateRect(50, 50);
  pendingContext_ = context;
  const BOOL ok = CreateEx(0, "FRAME", "", style & ~WS_VISIBLE & ~WS_CHILD, r, parent, 0, context);
  // The context is valid only while CreateEx runs.
  pendingContext_ = nullptr;
  return ok;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Returning -1 makes the window creation fail.
  return OnCreateClient(cs, pendingContext_) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  // A context without a view class creates no view, and the frame still succeeds.
  if (context && context->m_pNewViewClass) return CreateView(context) ? TRUE : FALSE;
  return TRUE;
}

CView* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  // The context must carry a view class, since it is used without a check.
  CObject* o = context->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(o);
  if (!view) {
    delete o;
    return nullptr;
  }
  RECT rc;
  GetClientRect(&rc);
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, this, id, context)) {
    delete view;
    return nullptr;
  }
  view->m_bAutoDelete = true;  // from now on the view goes with its window
  // The first view becomes active without an OnActivateView call.
  if (!activeView_) activeView_ = view;
  return view;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = activeView_;
  activeView_ = view;
  // The old view is deactivated before the new one is activated; nothing is called when the view
  // does not change.
  if (notify && old != view) {
    if (old) old->OnActivateView(FALSE, view, old);
    if (view) view->OnActivateView(TRUE, view, old);
  }
}

CDocument* CFrameWnd::GetActiveDocument() { return activeView_ ? activeView_->GetDocument() : nullptr; }

void CFrameWnd::ActivateFrame(int showCommand) {
  // -1 stands for the default show.
  ShowWindow(showCommand == -1 ? SW_SHOW : showCommand);
  BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
  // Every descendant, at any depth, gets WM_INITIALUPDATE before the frame is shown.
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  if (makeVisible && m_hWnd) ActivateFrame();
}

CFrameWnd* CFrameWnd::GetParentFrame() const {
  // Returns the nearest ancestor that is a frame, passing over windows that are not.
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (auto* f = dynamic_cast<CFrameWnd*>(w)) return f;
  return nullptr;
}

void CFrameWnd::ViewGone(CView* view) {
  // Clears the pointer so that a view which has been destroyed is never routed to or resized.
  if (activeView_ == view) activeView_ = nullptr;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // The active view fills the client area; minimising is ignored.
  if (activeView_ && activeView_->m_hWnd && type != SIZE_MINIMIZED) activeView_->MoveWindow(0, 0, cx, cy);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  return RouteCommand(activeView_, wParam);
}

void CFrameWnd::PostNcDestroy() {
  // Nothing may touch the frame after this call when it deletes itself.
  if (m_bAutoDelete) delete this;
}

// ---------------------------------------------------------------------------------------------

int CMDIFrameWnd::OnCreate(LPCREATESTRUCT cs) { return CFrameWnd::OnCreate(cs); }

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  RECT rc;
  GetClientRect(&rc);
  if (!m_wndMDIClient.CreateEx(0, "MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc, this, 0xE900))
    return FALSE;
  // The handle is kept beside the member window for code that works with the handle.
  m_hWndMDIClient = m_wndMDIClient.m_hWnd;
  return TRUE;
}

void CMDIFrameWnd::OnSize(UINT type, int cx, int cy) {
  // The MDI client fills the frame, not a view of the frame's own.
  CWnd::OnSize(type, cx, cy);  // NOLINT(bugprone-parent-virtual-call)
  if (m_wndMDIClient.m_hWnd && type != SIZE_MINIMIZED) m_wndMDIClient.MoveWindow(0, 0, cx, cy);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  // Always reports maximised.
  if (maximized) *maximized = TRUE;  // children always fill the frame
  // A child whose window has gone counts as no active child.
  return active_ && active_->m_hWnd ? active_ : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* wnd) {
  auto* child = dynamic_cast<CMDIChildWnd*>(wnd);
  // A window that is not one of this frame's children is ignored.
  if (!child || std::find(children_.begin(), children_.end(), child) == children_.end()) return;
  CMDIChildWnd* old = active_;
  active_ = child;
  // One child frame is shown at a time.
  for (CMDIChildWnd* c : children_)
    if (c != child && c->m_hWnd) c->ShowWindow(SW_HIDE);
  // Shown without being activated.
  child->ShowWindow(SW_SHOWNA);
  child->BringWindowToTop();
  // WM_MDIACTIVATE goes to the old child and then to the new one, both with (old, new), only when
  // the active child changes.
  if (old != child) {
    const auto oldH = reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr);
    const auto newH = reinterpret_cast<LPARAM>(child->m_hWnd);
    if (old && old->m_hWnd) old->SendMessage(WM_MDIACTIVATE, oldH, newH);
    child->SendMessage(WM_MDIACTIVATE, oldH, newH);
    if (CView* v = child->GetActiveView()) v->OnActivateView(TRUE, v, old ? old->GetActiveView() : nullptr);
  }
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* c = MDIGetActive();
  return c ? c->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::ChildCreated(CMDIChildWnd* child) { children_.push_back(child); }

void CMDIFrameWnd::ChildGone(CMDIChildWnd* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  if (active_ == child) {
    active_ = nullptr;
    // For example, with children A, B and C and C active, destroying C activates B, the last one
    // left.
    if (!children_.empty()) MDIActivate(children_.back());
  }
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Commands go to the active child frame and its view, not to a view of the frame's own.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;  // NOLINT(bugprone-parent-virtual-call)
  CMDIChildWnd* c = MDIGetActive();
  if (c && c->OnCmdMsg(LOWORD(wParam), HIWORD(wParam))) return TRUE;
  // With no active child, the frame's own active view is used.
  return RouteCommand(c ? c->GetActiveView() : GetActiveView(), wParam);
}

// ---------------------------------------------------------------------------------------------

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDResource = resourceId;
  mdiFrame_ = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
  // The parent, or else the main window, must be an MDI frame whose client window already exists.
  if (!mdiFrame_ || !mdiFrame_->m_wndMDIClient.m_hWnd) return FALSE;
  RECT rc;
  mdiFrame_->m_wndMDIClient.GetClientRect(&rc);
  pendingContext_ = context;
  // Created as a child of the MDI client window, filling its client area.
  const BOOL ok = CreateEx(0, "MDICHILD", "", (style & ~(WS_POPUP | WS_VISIBLE)) | WS_CHILD, rc,
                           &mdiFrame_->m_wndMDIClient, 0, context);
  pendingContext_ = nullptr;
  // Registered only on success; activation is left to ActivateFrame.
  if (ok) mdiFrame_->ChildCreated(this);
  return ok;
}

void CMDIChildWnd::MDIActivate() {
  if (mdiFrame_) mdiFrame_->MDIActivate(this);
}

void CMDIChildWnd::ActivateFrame(int) { MDIActivate(); }

void CMDIChildWnd::OnDestroy() {
  // The child leaves the frame's list first, so the frame can activate another child before this
  // one is torn down.
  if (mdiFrame_) mdiFrame_->ChildGone(this);
  CFrameWnd::OnDestroy();
}
