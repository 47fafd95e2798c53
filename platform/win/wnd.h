// CWnd: a window behind a handle, with MFC's handler vocabulary. Underneath each window is a
// widget; this header stays free of Qt (the widget side lives in platform/win/detail/).
//
// Messages reach WindowProc, which calls the virtual On... handler of the message; a handler that
// wants the standard behaviour calls Default() (or the base class handler). Messages of the
// application's own (WM_USER + n) are handled by overriding WindowProc or with HandleMessage.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "platform/win/geometry.h"
#include "platform/win/message_core.h"
#include "platform/win/wnd_types.h"

class CDC;  // the painting layer's device context
class CWnd;

// Run-time class information: names a class, creates it (for document templates) and answers
// "is this object of that class or derived from it".
struct CRuntimeClass {
  const char* m_lpszClassName;
  class CObject* (*m_pfnCreateObject)();
  bool (*m_pfnIsKindOf)(const class CObject*);
  class CObject* CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
  }
};

class CObject {
 public:
  virtual ~CObject() = default;
  bool IsKindOf(const CRuntimeClass* cls) const { return cls && cls->m_pfnIsKindOf(this); }
};

namespace win::detail {
template <class T>
CObject* CreateOf() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) return new T();
  else return nullptr;
}
template <class T>
bool KindOf(const CObject* o) {
  return dynamic_cast<const T*>(o) != nullptr;
}
template <class T>
const CRuntimeClass* RuntimeClassOf(const char* name) {
  static const CRuntimeClass cls{name, &CreateOf<T>, &KindOf<T>};
  return &cls;
}
}  // namespace win::detail

#define RUNTIME_CLASS(T) (::win::detail::RuntimeClassOf<T>(#T))

namespace win::detail {
struct WindowCore;
class WindowSystem;
}  // namespace win::detail

class CWnd : public CObject, public win::MessageTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  enum class WidgetKind { kPlain, kLineEdit, kTextEdit, kListBox };
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT(google-explicit-constructor): MFC converts implicitly
  static CWnd* FromHandle(HWND hwnd);       // the CWnd of a live handle, or nullptr

  // Creation and destruction. The rectangle is in the parent's client coordinates for a child,
  // in screen coordinates for a top-level window.
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* createParams = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, void* createParams = nullptr);
  virtual BOOL DestroyWindow();
  // Takes over a live window (one made from a dialog template); the former object lets it go.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // Message handling.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  LRESULT Default();  // DefWindowProc of the message being handled
  const MSG* GetCurrentMessage() const;
  // Handlers of the application's own messages, tried before WindowProc's switch.
  void HandleMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);
  // WM_COMMAND from a control: id and notification code.
  void HandleCommand(UINT id, WORD code, std::function<void()> handler);
  // Runs the command handler of (id, code) when there is one (frames route commands with it).
  virtual BOOL OnCmdMsg(UINT id, int code);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

  // Geometry.
  void GetClientRect(LPRECT rect) const;
  void GetWindowRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void CenterWindow(CWnd* alternateOwner = nullptr);
  BOOL SetWindowRgn(HRGN region, BOOL redraw);  // recorded; the painting layer reads it back
  int GetWindowRgn(HRGN region) const;
  HRGN GetWindowRgnHandle() const;

  // Visibility and state.
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetActiveWindow();
  BOOL SetForegroundWindow();
  static CWnd* GetForegroundWindow();
  void BringWindowToTop();
  CWnd* GetLastActivePopup() const;

  // Tree.
  CWnd* GetParent() const;  // the parent of a child, the owner of a pop-up
  CWnd* SetParent(CWnd* newParent);
  CWnd* GetOwner() const { return GetParent(); }
  // The owner of a top-level window (kept above it, destroyed with it); children ignore it.
  void SetOwner(CWnd* owner);
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetWindow(UINT cmd) const;  // GW_CHILD, GW_HWNDNEXT, GW_HWNDPREV, GW_OWNER
  CWnd* ChildWindowFromPoint(POINT clientPoint) const;
  static CWnd* WindowFromPoint(POINT screenPoint);
  static CWnd* GetDesktopWindow();

  // Styles.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  // Text (GBK) and font.
  void SetWindowText(LPCSTR text);
  int GetWindowText(LPSTR buffer, int maxCount) const;
  void GetWindowText(std::string& text) const;
  std::string GetWindowTextString() const;
  int GetWindowTextLength() const;
  void SetFont(HFONT font, BOOL redraw = TRUE);
  HFONT GetFont() const;
  void SetDlgItemText(int id, LPCSTR text);
  int GetDlgItemText(int id, std::string& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
  void ValidateRect(const RECT* rect);
  void UpdateWindow();
  BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr, UINT flags = RDW_INVALIDATE | RDW_ERASE);

  // Timers per (window, id); SetTimer on an id that runs replaces its period.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void (*timerProc)(HWND, UINT, UINT_PTR, DWORD) = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Mouse.
  CWnd* SetCapture();
  static CWnd* GetCapture();

  // z-order markers for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

 protected:
  // Standard handlers; each default passes the message on to DefWindowProc.
  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void PostNcDestroy() {}
  virtual void PreSubclassWindow() {}
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnNcPaint();
  virtual void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void OnShowWindow(BOOL show, UINT status);
  // WA_ACTIVE / WA_INACTIVE; other is the window on the other side of the change (may be null).
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  // Its default sends WM_MOVE and WM_SIZE for what changed.
  virtual void OnWindowPosChanged(WINDOWPOS* pos);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnClose();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
  virtual void OnMouseHover(UINT flags, CPoint point);
  virtual void OnMouseLeave();
  virtual void OnCaptureChanged(CWnd* newCapture);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  virtual LRESULT OnNcHitTest(CPoint screenPoint);
  virtual void OnNcLButtonDown(UINT hitTest, CPoint screenPoint);
  virtual void OnNcLButtonUp(UINT hitTest, CPoint screenPoint);
  virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnEnable(BOOL enable);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  // A control answers its parent's notification (WM_COMMAND, WM_DRAWITEM, WM_CTLCOLOR*) here
  // first, as MFC's message reflection does; TRUE when it handled it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Reflected handlers of controls.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  virtual HBRUSH CtlColor(CDC*, UINT) { return nullptr; }

  // The widget kind this window is made of; controls override it.
  virtual WidgetKind GetWidgetKind(DWORD style) const;
  // Lets the layer call handlers and reflection of any window.
  friend class win::detail::WindowSystem;

 public:
  // MessageTarget: messages of the message core land here.
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // The window's record in the layer (internal).
  win::detail::WindowCore* Core() const { return core_.get(); }

 private:
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  std::unique_ptr<win::detail::WindowCore> core_;
  std::unordered_map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> messageHandlers_;
  std::unordered_map<DWORD, std::function<void()>> commandHandlers_;
  const MSG* current_ = nullptr;
  // Messages being handled by this object, innermost first; a window that deletes itself while
  // handling one (PostNcDestroy) marks them so no frame touches the freed object.
  struct HandlingFrame {
    bool deleted = false;
    HandlingFrame* outer = nullptr;
  };
  HandlingFrame* handling_ = nullptr;
  friend struct win::detail::WindowCore;
};

constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Free functions with the Win32 names, for code that holds handles.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL DestroyWindow(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount);
HWND GetParent(HWND hwnd);
HWND GetDlgItem(HWND hwnd, int id);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND GetActiveWindow();
HWND GetDesktopWindow();
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetLastActivePopup(HWND hwnd);
HWND WindowFromPoint(POINT screenPoint);
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void (*timerProc)(HWND, UINT, UINT_PTR, DWORD));
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// Top-level windows, topmost first then in stacking order (the search of the single-instance start).
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
