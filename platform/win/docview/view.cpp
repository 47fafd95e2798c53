/*
 * Views get their document and frame links through the window's life. A view joins the document
 * named in its creation context when created, and on destroy it tells its parent frame and leaves
 * its document. Painting gets its device context through hooks, and WM_INITIALUPDATE is routed to
 * OnInitialUpdate. Form views are built from a dialog template and load their controls through
 * DoDataExchange before the first update.
 */
#include "platform/win/docview/view.h"

#include "platform/win/detail/window_bridge.h"
#include "platform/win/docview/document.h"
#include "platform/win/docview/frame.h"

// Covers a view deleted while m_pDocument is still set, not only one that went through OnDestroy.
CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

// Parents that are not frames are skipped on the way up; null when no ancestor is a frame.
CFrameWnd* CView::GetParentFrame() const {
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (auto* f = dynamic_cast<CFrameWnd*>(w)) return f;
  return nullptr;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0); }
void CView::OnUpdate(CView*, LPARAM) { Invalidate(TRUE); }
void CView::OnDraw(CDC*) {}
void CView::OnActivateView(BOOL, CView*, CView*) {}

int CView::OnCreate(LPCREATESTRUCT cs) {
  if (cs) {
    // The create params are read as a CCreateContext; a context with no current document leaves
    // the view unattached.
    if (auto* ctx = static_cast<CCreateContext*>(cs->lpCreateParams); ctx && ctx->m_pCurrentDoc)
      ctx->m_pCurrentDoc->AddView(this);
  }
  return CWnd::OnCreate(cs);
}

void CView::OnDestroy() {
  // The frame is told while the parent chain still exists, before the document lets go of the
  // view.
  if (CFrameWnd* f = GetParentFrame()) f->ViewGone(this);
  if (m_pDocument) m_pDocument->RemoveView(this);
  CWnd::OnDestroy();
}

void CView::OnPaint() {
  const auto& hooks = win::detail::GetPaintingHooks();
  // Any hook may be missing: OnDraw still runs, with a null CDC, when there is no paint context or
  // no way to wrap it.
  HDC dc = hooks.beginPaintDc ? hooks.beginPaintDc(m_hWnd) : nullptr;
  OnDraw(dc && hooks.dcFromHandle ? hooks.dcFromHandle(dc) : nullptr);
  if (dc && hooks.endPaintDc) hooks.endPaintDc(m_hWnd, dc);
}

void CView::PostNcDestroy() {
  // Only views flagged for auto-delete free themselves once their window is gone.
  if (m_bAutoDelete) delete this;
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITIALUPDATE) {
    OnInitialUpdate();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD style, const RECT& rect, CWnd* parent, UINT id, void* createParams) {
  if (!win::detail::CreateFromTemplate(*this, templateId_, parent, true, createParams, &rect, style)) return FALSE;
  SetDlgCtrlID(static_cast<int>(id));
  if (style & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CView::OnInitialUpdate();
}

BOOL CFormView::UpdateData(BOOL save) {
  CDataExchange dx(this, save);
  DoDataExchange(&dx);
  return TRUE;
}
