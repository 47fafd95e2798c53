/*
 * Runs the main frame. It builds the title bar with its module buttons, the tab strip, an optional
 * index strip, a hidden notice window and the tray icon, and starts the unattended login when the
 * app auto-starts. Module requests arrive as window messages through WindowProc. OnOpenModule asks
 * for a login first when none has happened, then finds or creates the module's view in the active
 * document, hands it any payload and syncs the title buttons and tabs. Shows, hides, start and end
 * are reported as usage events only while process objects exist, and every show and non-client
 * paint reapplies the rule that hides the frame until a user id is set.
 */
#include "shell/CMainFrame.h"

#include <cstring>

#include "PictureIds.h"
#include "comm/trading/CNetAsk.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/LiveInfo.h"
#include "comm/web/WebMessages.h"
#include "platform/win/app.h"
#include "platform/win/controls/menu.h"
#include "platform/win/cursor.h"
#include "platform/win/desktop.h"
#include "platform/win/docview/doc_template.h"
#include "platform/win/resource/resource.h"
#include "platform/win/screen.h"
#include "session/ProcessObjects.h"
#include "session/ProgramParts.h"
#include "session/ShellMessages.h"
#include "session/VideoPageRecord.h"
#include "shell/CLoginDlg.h"
#include "shell/CvqClientApp.h"
#include "shell/LoginFiles.h"
#include "shell/MainFrameLayout.h"
#include "shell/ModuleTitle.h"

// Process-wide counters shared by all frames; the first increment of s_nHidden marks the one hide
// that goes unreported.
int CMainFrame::s_nShown = 0;
int CMainFrame::s_nHidden = 0;

namespace {

// Reads the title from a VideoPageRecord payload. strnlen bounds it by the array size, so a title
// that fills the array with no terminator still stays in range. An empty payload gives an empty
// title.
std::string VideoPageTitle(LPARAM payload) {
  if (!payload) return {};
  const auto& record = *reinterpret_cast<const VideoPageRecord*>(payload);
  return std::string(record.title, strnlen(record.title, sizeof record.title));
}

// The sender's record lives only while WM_OPEN_MODULE is handled: the view gets its own copy.
void PostVideoPage(HWND view, UINT message, LPARAM payload) {
  if (payload) {
    PostMessageOwned(view, message, 0, *reinterpret_cast<const VideoPageRecord*>(payload));
  } else {
    ::PostMessage(view, message, 0, 0);
  }
}

// Usage events go out only when the process objects exist; calls made without them are dropped
// without any error.
void SendUsage(int command, int kind, const std::string& text) {
  if (HasProcessObjects()) TheNetAsk().SendUsageEvent(command, kind, text, "");
}

struct ModuleButtonPictures {
  int module;
  UINT normal, checked;
};
// The order here is the order in which OnCreate adds the title bar's module buttons.
constexpr ModuleButtonPictures kModuleButtons[] = {
    {ID_MODULE_LIVE, pic::module::live::normal, pic::module::live::checked},
    {ID_MODULE_QUOTE, pic::module::quotes::normal, pic::module::quotes::checked},
    {ID_MODULE_FREECOURSE, pic::module::courses::normal, pic::module::courses::checked},
    {ID_MODULE_VIPCOURSE, pic::module::advanced::normal, pic::module::advanced::checked},
    {ID_MODULE_SIMTRADE, pic::module::trading::normal, pic::module::trading::checked},
};

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  // Destroys a still-live window when the object goes, so the WM_DESTROY handling in OnDestroy
  // runs while the members still exist.
  if (m_hWnd) DestroyWindow();
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIFrameWndEx::OnCreate(cs) == -1) return -1;
  SetWindowText("霁岚炒股");

  // Any failed child creation fails the whole frame creation by returning -1.
  if (!m_wndTitle.Create(this)) return -1;
  for (const auto& b : kModuleButtons) m_wndTitle.AddModuleButton(b.normal, b.checked, b.module);
  m_wndTitle.SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  if (!m_wndTabs.Create(this)) return -1;
  m_wndTabs.SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_wndTabs.SelectTab(ID_MODULE_LIVE);

  // The index strip is optional and is created only when the program parts supply a factory. Every
  // later use checks both the pointer and the window handle.
  if (TheProgramParts().createIndexStrip) m_pIndexStrip = TheProgramParts().createIndexStrip(this);
  if (m_pIndexStrip && m_pIndexStrip->m_hWnd)
    m_pIndexStrip->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // The notice window is a top-level window owned by the desktop, parked hidden at the work area's
  // bottom-right corner; OnPushNotice later moves and shows it.
  m_pNotice = std::make_unique<CMbDlg>(nullptr, FALSE);
  if (m_pNotice->Create(CMbDlg::kTemplateId, GetDesktopWindow())) {
    const RECT area = win::GetWorkArea();
    m_pNotice->SetWindowPos(&wndTopMost, area.right - CMbDlg::kWidth, area.bottom - CMbDlg::kHeight, CMbDlg::kWidth,
                            CMbDlg::kHeight, SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }

  // Tray messages arrive as WM_TRAY_NOTIFY. A set m_tray.hWnd is what OnDestroy checks before it
  // removes the tray entry.
  if (HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(pic::client::icon))) {
    m_tray.hWnd = m_hWnd;
    m_tray.uID = kTrayIconId;
    m_tray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    m_tray.uCallbackMessage = WM_TRAY_NOTIFY;
    m_tray.hIcon = icon;
    std::strncpy(m_tray.szTip, "霁岚炒股", sizeof m_tray.szTip - 1);
    Shell_NotifyIcon(NIM_ADD, &m_tray);
    DestroyIcon(icon);
  }

  // Drops the system caption and border styles, so moving and resizing are driven by
  // PreTranslateMessage instead.
  ModifyStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0);

  // On auto-start a hidden modeless login dialog is kept. It sends the login at once only when
  // user.dat holds a remembered login with flag 1; otherwise only the live data is requested.
  if (theApp.m_bAutoStart) {
    m_pAutoLogin = std::make_unique<CLoginDlg>(1);
    if (m_pAutoLogin->Create(CLoginDlg::kTemplateId, this)) m_pAutoLogin->ShowWindow(SW_HIDE);
    RememberedLogin remembered;
    if (ReadRememberedLogin("user.dat", remembered) && remembered.remember == 1) {
      m_pAutoLogin->OnLogin();
    } else if (HasProcessObjects()) {
      TheThreadRequest().RequestLiveData();
    }
  }
  return 0;
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CMDIFrameWndEx::OnSize(type, cx, cy);
  // LayOutMainFrame computes every child rectangle from the client size, and only children whose
  // windows exist are moved.
  const MainFrameLayout l = LayOutMainFrame(cx, cy);
  if (m_wndTitle.m_hWnd) m_wndTitle.MoveWindow(l.title);
  if (CMDIChildWnd* child = MDIGetActive()) child->MoveWindow(l.module);
  if (m_wndTabs.m_hWnd) m_wndTabs.MoveWindow(l.tabs);
  if (m_pIndexStrip && m_pIndexStrip->m_hWnd) m_pIndexStrip->MoveWindow(l.indexStrip);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* info) {
  CMDIFrameWndEx::OnGetMinMaxInfo(info);
  if (info) info->ptMinTrackSize = POINT{kMinFrameWidth, kMinFrameHeight};
}

CView* CMainFrame::ActiveView() const {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveView() : nullptr;
}

// Posts to the active view only if it belongs to one of the listed modules' view classes. The
// first match wins, and nothing is sent when none match.
void CMainFrame::PostToActiveViewOf(UINT message, std::initializer_list<int> modules) {
  CView* view = ActiveView();
  if (!view) return;
  for (int id : modules)
    if (const CRuntimeClass* cls = ModuleViewClass(id); cls && view->IsKindOf(cls)) {
      view->PostMessage(message, 0, 0);
      return;
    }
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // A login asked for by message runs modal, and its DoModal result becomes the message's return
    // value.
    case WM_SHOW_LOGIN: {
      CLoginDlg login(0);
      return login.DoModal();
    }
    case WM_OPEN_MODULE: return OnOpenModule(static_cast<int>(wParam), lParam);
    case WM_TRAY_NOTIFY: return OnTrayNotify(lParam);
    case WM_PUSH_NOTICE: return OnPushNotice(reinterpret_cast<const NoticeRecord*>(wParam));
    case WM_CLOSE_MODULE: return OnCloseModule(static_cast<int>(wParam));
    case WM_WEBDATA_READY: return 0;
    case WM_SERIES_READY: PostToActiveViewOf(WM_SERIES_READY, {ID_MODULE_FREECOURSE}); return 0;
    case WM_COURSES_READY:
      // Bursts of course notices are folded into one. While a relay is pending, no second relay is
      // posted. If PostMessage fails, the flag stays false and the next notice tries again.
      if (!m_bCoursesRelayPending) m_bCoursesRelayPending = PostMessage(kRelayCourses, 0, 0) != FALSE;
      return 0;
    case kRelayCourses:
      m_bCoursesRelayPending = false;
      PostToActiveViewOf(WM_COURSES_READY, {ID_MODULE_FREECOURSE, ID_MODULE_VIDEO});
      return 0;
    case WM_LOGIN_CHANGED:
      if (m_wndTitle.m_hWnd) m_wndTitle.PostMessage(WM_LOGIN_CHANGED, 0, 0);
      return 0;
    // Switching closes the module in wParam, then opens the one in lParam without a payload.
    case WM_SWITCH_MODULE: OnCloseModule(static_cast<int>(wParam)); return OnOpenModule(static_cast<int>(lParam), 0);
    case WM_CLOSE_MAIN: SendMessage(WM_CLOSE, 0, 0); return 0;
    case kApplyHideRule: ApplyHideRule(); return 0;
    default: return CMDIFrameWndEx::WindowProc(message, wParam, lParam);
  }
}

LRESULT CMainFrame::OnOpenModule(int moduleId, LPARAM payload) {
  // For example, opening ID_MODULE_VIDEO with a record reports that record's title instead of the
  // tab's stored one.
  std::string title = ModuleTitle(moduleId, m_wndTabs.m_strVideoTitle);
  if (moduleId == ID_MODULE_VIDEO && payload) title = VideoPageTitle(payload);
  SendUsage(USAGE_EVENT, 5, title);

  // Without a login, the module opens only if the modal login ends with IDOK. A cancel drops the
  // request after the usage event has already gone out.
  if (!theApp.m_bLoggedIn) {
    CLoginDlg login(0);
    if (login.DoModal() != IDOK) return 0;
  }

  const CRuntimeClass* cls = ModuleViewClass(moduleId);
  if (!cls) return 0;
  CMDIChildWnd* active = MDIGetActive();
  // Views are looked up in the active child's document, so with no active child nothing opens.
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  if (!doc) return 0;
  CView* view = FindViewOfClass(doc, cls);
  // With no existing view, the module's template makes a new frame on the same document, and that
  // frame's active view is used.
  if (!view) {
    CDocTemplate* tmpl = theApp.TemplateOf(moduleId);
    if (!tmpl) return 0;
    CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
    if (!frame) return 0;
    tmpl->InitialUpdateFrame(frame, doc, TRUE);
    view = frame->GetActiveView();
    if (!view) return 0;
  }

  // Both video modules receive the payload as their own posted copy and clear the title bar's
  // module selection. Only the plain video page also keeps the title for the tab.
  if (moduleId == ID_MODULE_VIPVIDEO) {
    PostVideoPage(view->m_hWnd, WM_OPEN_VIP_VIDEO, payload);
    m_wndTitle.PostMessage(WM_CLEAR_MODULE_SELECTION, 0, 0);
  } else if (moduleId == ID_MODULE_VIDEO) {
    PostVideoPage(view->m_hWnd, WM_OPEN_VIDEO_PAGE, payload);
    m_wndTitle.PostMessage(WM_CLEAR_MODULE_SELECTION, 0, 0);
    if (payload) m_wndTabs.m_strVideoTitle = VideoPageTitle(payload);
  }

  if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) {
    child->MDIActivate();
    CRect client;
    GetClientRect(&client);
    child->MoveWindow(0, 102, client.Width(), client.Height() - 160);
  }
  // A minimised or hidden frame is maximised so the opened module can be seen.
  if (IsIconic() || !IsWindowVisible()) ShowWindow(SW_MAXIMIZE);
  SetForegroundWindow();
  m_wndTitle.SelectModuleButton(moduleId);

  // For the live module the payload is read as an id string of at most 64 characters. The lesson
  // is sent synchronously because it lives on this stack.
  if (moduleId == ID_MODULE_LIVE && payload && HasProcessObjects()) {
    LiveInfo lesson{};
    const char* id = reinterpret_cast<const char*>(payload);
    TheThreadRequest().FindLiveInfo(std::string(id, strnlen(id, 64)), lesson);
    view->SendMessage(WM_OPEN_LIVE_LESSON, reinterpret_cast<WPARAM>(&lesson), 1);
  }
  if (moduleId == ID_MODULE_LIVE || moduleId == ID_MODULE_QUOTE) view->SendMessage(WM_MODULE_OPENED, 0, 0);
  m_wndTabs.SelectTab(moduleId);
  return 0;
}

LRESULT CMainFrame::OnCloseModule(int moduleId) {
  const CRuntimeClass* cls = ModuleViewClass(moduleId);
  CMDIChildWnd* active = MDIGetActive();
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  // Closing sends WM_CLOSE to the view's parent. A missing class, document or view makes this a
  // no-op.
  CView* view = cls && doc ? FindViewOfClass(doc, cls) : nullptr;
  if (view && view->m_hWnd)
    if (CWnd* parent = view->GetParent()) parent->SendMessage(WM_CLOSE, 0, 0);
  return 0;
}

LRESULT CMainFrame::OnTrayNotify(LPARAM mouseMessage) {
  // A double-click restores the frame when logged in. Otherwise it shows a modal login and
  // maximises only on IDOK. A right-button release opens the tray menu.
  if (mouseMessage == WM_LBUTTONDBLCLK) {
    if (theApp.m_bLoggedIn) {
      ShowWindow(SW_SHOW);
      ShowWindow(SW_MAXIMIZE);
      SetForegroundWindow();
    } else {
      CLoginDlg login(0);
      if (login.DoModal() == IDOK) ShowWindow(SW_MAXIMIZE);
    }
  } else if (mouseMessage == WM_RBUTTONUP) {
    ShowTrayMenu();
  }
  return 0;
}

void CMainFrame::ShowTrayMenu() {
  POINT p;
  GetCursorPos(&p);
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | (m_bAcceptNotices ? MF_CHECKED : 0), ID_MENU_ACCEPT_NOTICES, "接受消息");
  menu.AppendMenu(MF_STRING, ID_MENU_ABOUT, "关于霁岚炒股");
  menu.AppendMenu(MF_STRING, ID_MENU_EXIT, "退出");
  SetForegroundWindow();
  // TPM_RETURNCMD makes the chosen id come back here instead of being sent as a command; zero,
  // meaning nothing was chosen, matches no branch.
  const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, this));
  if (chosen == ID_MENU_ACCEPT_NOTICES) m_bAcceptNotices = !m_bAcceptNotices;
  else if (chosen == ID_MENU_ABOUT) theApp.ShowAbout();
  else if (chosen == ID_MENU_EXIT) SendMessage(WM_CLOSE, 0, 0);
}

LRESULT CMainFrame::OnPushNotice(const NoticeRecord* notice) {
  if (!notice) return 0;
  const NoticeRecord copy = *notice;  // the sender reuses its record for the next notice
  // The record is copied before any check, then dropped if notices are switched off in the tray
  // menu or the notice window does not exist.
  if (!m_bAcceptNotices || !m_pNotice || !m_pNotice->m_hWnd) return 0;
  const RECT area = win::GetWorkArea();
  // Repositioned on every notice so it is placed against the current work area rather than the one
  // seen at creation.
  m_pNotice->MoveWindow(area.right - CMbDlg::kWidth, area.bottom - CMbDlg::kHeight, CMbDlg::kWidth, CMbDlg::kHeight);
  m_pNotice->SetNotice(copy);
  m_pNotice->Invalidate();
  m_pNotice->ShowWindow(SW_SHOW);
  return 0;
}

void CMainFrame::OnShowWindow(BOOL show, UINT status) {
  CMDIFrameWndEx::OnShowWindow(show, status);
  // The frame is covered by its children and is seldom repainted itself: every show also counts as
  // a repaint of its frame.
  if (show) PostMessage(kApplyHideRule, 0, 0);
  if (show) {
    ++s_nShown;
    // The start is reported once, until ReportEnd clears the flag; the show event is sent on every
    // show.
    if (!m_bStartReported) {
      SendUsage(USAGE_START, 1, "");
      m_bStartReported = TRUE;
    }
    SendUsage(USAGE_EVENT, 11, "");
  } else {
    if (++s_nHidden == 1) return;  // the first hide of the process is not reported
    SendUsage(USAGE_EVENT, 12, "");
  }
  // Live views refresh their schedule on show and stop their players on hide. The first hide
  // returns early and so skips this.
  if (const CRuntimeClass* live = ModuleViewClass(ID_MODULE_LIVE))
    if (CView* view = FindActiveViewOfClass(live))
      view->PostMessage(show ? WM_REFRESH_SCHEDULE : WM_STOP_PLAYERS, 0, 0);
}

void CMainFrame::OnDestroy() {
  // Clears the app's main handle only if it still points at this frame, then reports the session
  // end before the base destruction.
  if (theApp.MainWindowHandle() == m_hWnd) theApp.SetMainWindowHandle(nullptr);
  ReportEnd();
  CMDIFrameWndEx::OnDestroy();
  if (m_tray.hWnd) Shell_NotifyIcon(NIM_DELETE, &m_tray);
  if (m_pNotice && m_pNotice->m_hWnd) m_pNotice->DestroyWindow();
  if (m_pAutoLogin && m_pAutoLogin->m_hWnd) m_pAutoLogin->DestroyWindow();
}

void CMainFrame::ReportEnd() {
  // Clearing the flag first means the end goes out at most once per reported start.
  if (!m_bStartReported) return;
  m_bStartReported = FALSE;
  SendUsage(USAGE_END, 1, "");
}

void CMainFrame::OnMove(int x, int y) {
  CMDIFrameWndEx::OnMove(x, y);
  // Forwards frame moves to the active view as a posted WM_MOVE carrying the new position.
  if (CView* view = ActiveView()) view->PostMessage(WM_MOVE, 0, MAKELPARAM(x, y));
}

// Only validates: the children cover the frame, so nothing is drawn and WM_PAINT stops repeating.
void CMainFrame::OnPaint() { ValidateRect(nullptr); }

void CMainFrame::OnNcLButtonDown(UINT hitTest, CPoint screenPoint) {
  // A maximised window is not moved: no drag loop is armed for it.
  if (hitTest == HTCAPTION && IsZoomed()) return;
  CMDIFrameWndEx::OnNcLButtonDown(hitTest, screenPoint);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_MOUSEMOVE) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    CRect client;
    GetClientRect(&client);
    // Each mouse move recomputes the resize zone under the pointer, 0 meaning none, and sets its
    // cursor. The next button press uses this stored zone.
    m_nZone = ResizeZoneAt(client, p);
    ::SetCursor(::LoadCursor(nullptr, CursorOfZone(m_nZone)));
  } else if (msg && msg->message == WM_LBUTTONDOWN) {
    if (m_nZone != 0) {
      ::SetCursor(::LoadCursor(nullptr, CursorOfZone(m_nZone)));
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(&p);
      // A press inside a resize zone starts the system size loop for that zone, passing the
      // client-relative point.
      SendMessage(WM_SYSCOMMAND, SystemCommandOfZone(m_nZone), MAKELPARAM(p.x, p.y));
    } else if (!IsZoomed()) {
      // One drag loop; it starts only once the pointer moves, so a plain click still clicks.
      SendMessage(WM_SYSCOMMAND, SystemCommandOfZone(0), 0);
    }
  }
  return CMDIFrameWndEx::PreTranslateMessage(msg);
}

void CMainFrame::ApplyHideRule() {
  // The window cannot be seen before a login or a guest entry has set a user id.
  if (theApp.m_szUserId[0] == '\0') ShowWindow(SW_HIDE);
  else if (!IsWindowVisible()) ShowWindow(SW_SHOW);
}

LRESULT CMainFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Non-client paints reapply the hide rule before the default painting runs.
  if (message == WM_NCPAINT) ApplyHideRule();
  return CMDIFrameWndEx::DefWindowProc(message, wParam, lParam);
}
