// Views (CView, CFormView) and the creation context the document templates hand to frames.
#pragma once

#include "platform/win/dialog.h"
#include "platform/win/wnd.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;

struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  class CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT WM_INITIALUPDATE = 0x0364;

class CView : public CWnd {
 public:
  CView() = default;
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  CFrameWnd* GetParentFrame() const;
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint);
  virtual void OnDraw(CDC* dc);
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  // Views made by a document template belong to their window and go with it.
  bool m_bAutoDelete = false;
  CDocument* m_pDocument = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnPaint() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A view made from a dialog template: its controls, DoDataExchange and OnInitialUpdate.
class CFormView : public CView {
 public:
  explicit CFormView(UINT templateId) : templateId_(templateId) {}
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* createParams = nullptr) override;
  void OnInitialUpdate() override;
  virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }
  BOOL UpdateData(BOOL save = TRUE);

 private:
  UINT templateId_;
};
