/*
 * Embeds a chosen outside quote program inside this dialog. OnInitDialog reads the saved choice
 * and, when that file opens, LaunchQuoteProgram reuses a process found by executable name or
 * starts one, then starts a timer whose ticks run AdoptQuoteWindow. Each tick lists the top-level
 * windows, keeps those BelongsToProgram ties to the process, and embeds the first visible
 * maximisable one, which ends the hunt. OnSize keeps the adopted window at the client size, and
 * OnPaint draws the prompt and the link that opens the chooser. On destroy, LetGo hands the window
 * back and ends a program this dialog started.
 */
#include "market/quotes/CHQDlg.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "market/quotes/QuoteProgram.h"
#include "market/quotes/QuoteSettings.h"
#include "market/quotes/QuotesLook.h"
#include "market/quotes/QuotesMessages.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/process.h"
#include "platform/win/cursor.h"
#include "platform/win/gdi/CDC.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"

namespace {
const bool kTemplate = RegisterKitTemplate(CHQDlg::IDD, RECT{0, 0, 400, 250}, WS_CHILD | WS_CAPTION | WS_THICKFRAME);

constexpr const char* kPrompt = "您可以将常用的行情软件嵌入到这里,设置前请先关闭行情软件!";
constexpr const char* kLink = "点击设置行情软件";
// Said below the prompt where the desktop cannot hold another program's window (Wayland).
constexpr const char* kCannotEmbed = "当前桌面不支持嵌入外部行情软件,行情软件已在单独的窗口中打开";
}  // namespace

CHQDlg::CHQDlg() : CDialogEx(IDD) {}

CHQDlg::~CHQDlg() = default;

BOOL CHQDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0);
  // Seams a test left empty fall back to the real window list, parent query and chooser, so they
  // are set before any launch uses them.
  if (!m_listWindows) m_listWindows = [] { return win::TopLevelWindows(); };
  if (!m_parentOf) m_parentOf = [](int pid) { return sys::GetParentProcessId(pid); };
  if (!m_openChooser) m_openChooser = [](CWnd* owner) { ChooseQuoteProgram(owner); };
  const QuoteChoice choice = ReadQuoteChoice();
  if (!choice.exe.empty()) {
    // Opening the file only tests that it can be read; when it cannot, nothing is launched and the
    // prompt stays.
    if (std::FILE* f = std::fopen(WithSlashes(choice.exe).c_str(), "rb")) {
      std::fclose(f);
      LaunchQuoteProgram(choice.exe);
    }
  }
  return TRUE;
}

void CHQDlg::LaunchQuoteProgram(const std::string& path) {
  const ProgramLocation where = LocateProgram(path);
  // The located path is stored even when locating fails.
  m_strExePath = where.path;
  if (!where.ok) return;
  // A copy that is already running is reused and m_bStartedByUs stays false, so LetGo will not end
  // it.
  int pid = sys::FindProcessByExeName(where.exe);
  if (pid == 0) {
    // The bare command line "admin", as the programs this host knows expect; 0 when it fails.
    pid = sys::StartProgram(where.path, {"admin"}, where.folder);
    m_bStartedByUs = pid != 0;
  }
  m_nProcessId = pid;
  // Without embedding support the program keeps its own window: no hunt runs, and the repaint adds
  // the notice below the link.
  m_bCannotEmbed = !win::CanEmbedForeignWindows();
  if (m_bCannotEmbed) {
    Invalidate(FALSE);
    return;
  }
  // The hunt ticks every m_nHuntMs until Adopt succeeds or the tick count passes kHuntLimit.
  SetTimer(QUOTE_WINDOW_ADOPT_TIMER, m_nHuntMs);
}

void CHQDlg::OnTimer(UINT_PTR id) {
  if (id != QUOTE_WINDOW_ADOPT_TIMER) return CDialogEx::OnTimer(id);
  AdoptQuoteWindow();
}

void CHQDlg::AdoptQuoteWindow() {
  // The count is compared before it is incremented, so scans run while the old count is at most
  // kHuntLimit; the next tick stops the timer without scanning.
  if (m_nHuntTicks++ > kHuntLimit) {
    KillTimer(QUOTE_WINDOW_ADOPT_TIMER);
    return;
  }
  // This client's own pid goes to BelongsToProgram together with the target pid and the parent
  // query.
  const int self = static_cast<int>(::getpid());
  for (const win::TopLevelWindow& w : m_listWindows()) {
    if (!BelongsToProgram(w.pid, m_nProcessId, self, m_parentOf)) continue;
    if (!w.visible) continue;
    // Another program's windows are top-level here: each is its own root.
    if (w.maximisable) {
      // A failed embed moves on to the next window; a successful one ends this tick.
      if (Adopt(w.hwnd)) return;
      continue;
    }
    // Visible windows that cannot be maximised are only shown, and the scan goes on.
    win::ShowForeignWindow(w.hwnd);
  }
}

bool CHQDlg::Adopt(HWND window) {
  if (!win::EmbedForeignWindow(window, m_hWnd)) return false;
  m_hQuoteWnd = window;
  // WS_CLIPCHILDREN keeps the host's own painting off the area of the embedded child.
  ModifyStyle(0, WS_CLIPCHILDREN);
  CRect client;
  GetClientRect(&client);
  win::MoveEmbeddedWindow(window, 0, 0, client.Width(), client.Height());
  win::RaiseEmbeddedWindow(window);
  win::FocusEmbeddedWindow(window);
  if (CWnd* parent = GetParent()) parent->Invalidate(FALSE);
  // Success stops the hunt timer.
  KillTimer(QUOTE_WINDOW_ADOPT_TIMER);
  return true;
}

void CHQDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  if (m_hQuoteWnd) {
    if (win::ForeignWindowExists(m_hQuoteWnd)) win::MoveEmbeddedWindow(m_hQuoteWnd, 0, 0, cx, cy);
    else m_hQuoteWnd = nullptr;  // the program closed it: the prompt again
  }
  // Every resize repaints, because the prompt and the link are centred on the client.
  Invalidate(FALSE);
}

void CHQDlg::OnPaint() {
  CPaintDC dc(m_hWnd);
  CRect client;
  GetClientRect(&client);
  const QuotesStyle& s = QuotesLook();
  dc.FillSolidRect(&client, s.back);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(s.font);
  dc.SetTextColor(s.text);
  CRect prompt = client;
  dc.DrawText(kPrompt, &prompt, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(s.linkFont);
  dc.SetTextColor(s.link);
  const CSize size = dc.GetTextExtent(kLink);
  // The link is centred 35 pixels below the middle; a client 400 wide and 250 high with a link 80
  // wide puts it at x=160, y=160.
  const int x = (client.Width() - size.cx) / 2, y = client.Height() / 2 + 35;
  // The link rectangle is recorded while painting, and OnSetCursor and OnLButtonDown hit-test
  // against it, so it follows the last paint.
  m_rcLink = CRect(x, y, x + size.cx, y + size.cy);
  dc.TextOut(x, y, kLink, static_cast<int>(std::strlen(kLink)));
  if (m_bCannotEmbed) {
    dc.SelectObject(s.font);
    dc.SetTextColor(s.text);
    // The notice takes a 30-pixel band starting 15 pixels below the link.
    CRect below(client.left, y + size.cy + 15, client.right, y + size.cy + 45);
    dc.DrawText(kCannotEmbed, &below, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (old) dc.SelectObject(old);
}

BOOL CHQDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  POINT p;
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  if (m_rcLink.PtInRect(p)) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

void CHQDlg::OnLButtonDown(UINT flags, CPoint point) {
  CDialogEx::OnLButtonDown(flags, point);
  // A click on the link runs the chooser; the handle is checked again after it returns, before
  // focus is set.
  if (m_rcLink.PtInRect(point) && m_openChooser) m_openChooser(this);
  if (!m_hWnd) return;
  SetFocus();
  // A click that reached us through the adopted window belongs to it.
  if (m_hQuoteWnd) win::FocusEmbeddedWindow(m_hQuoteWnd);
}

void CHQDlg::OnSetFocus(CWnd* oldWnd) {
  CDialogEx::OnSetFocus(oldWnd);
  OutputDebugStringA("获取焦点");
}

void CHQDlg::OnKillFocus(CWnd* newWnd) {
  CDialogEx::OnKillFocus(newWnd);
  OutputDebugStringA("失去焦点");
}

void CHQDlg::LetGo() {
  KillTimer(QUOTE_WINDOW_ADOPT_TIMER);
  // Our window's end would take the adopted one with it: hand it back to the desktop first (not
  // shown again when the program is ours and about to end), then end the program we started.
  const bool ending = m_bStartedByUs && m_nProcessId;
  if (m_hQuoteWnd) win::ReleaseEmbeddedWindow(m_hQuoteWnd, !ending);
  m_hQuoteWnd = nullptr;
  if (ending) sys::EndProgram(m_nProcessId);
  // Clearing the flag keeps a repeated call from ending the process again.
  m_bStartedByUs = false;
}

void CHQDlg::OnDestroy() {
  // LetGo runs before the base destroy, so the embedded window is handed back while the host
  // window still exists.
  LetGo();
  CDialogEx::OnDestroy();
}
