/*
 * Paints the live window's video area and routes its mouse and key input. SetCaption, SetLoading
 * and SetSuppressLoading only store state and invalidate. OnPaint then picks one view in order:
 * the loading text, the failure text, or the picture with its notice plus, in states 1 and 5, a
 * label and caption. SetLoading arms the load deadline on kLoadTimer, and OnTimer turns it into
 * the failure view. OnPaint also records m_rcCaption, which the click, hover and cursor handlers
 * test.
 */
#include "lessons/live/CCLiveVideoDlg.h"

#include "comm/util/ImageUtil.h"
#include "comm/web/LiveInfo.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "platform/win/cursor.h"
#include "platform/win/message_core.h"
#include "platform/win/screen.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

// Held in a static so the template is registered during static initialization, before any dialog
// of this ID is created.
static const bool kTemplate560 = RegisterKitTemplate(IDD_LIVE_VIDEO, RECT{0, 0, 400, 300}, WS_CHILD | WS_CLIPSIBLINGS);

// A join or replay still loading after 20000 ms (20 seconds) shows the failure view.
int CCLiveVideoDlg::s_loadTimeoutMs = 20000;

namespace {
constexpr UINT_PTR kLoadTimer = 7;

// Copies at most size bytes and stops at the first NUL, so a field that fills its whole array
// still gives a bounded string.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
}  // namespace

CCLiveVideoDlg::CCLiveVideoDlg(CWnd* parent) : CDialogEx(IDD_LIVE_VIDEO, parent) {}

CCLiveVideoDlg::~CCLiveVideoDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CCLiveVideoDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  // A PNG resource, drawn with its alpha.
  if (LoadPngResource(m_imgPicture, LiveLook<LiveVideoStyle>().noLesson)) PremultiplyAlpha(m_imgPicture);
  if (!m_imgPicture.IsNull()) {
    m_nPictureWidth = m_imgPicture.GetWidth();
    m_nPictureHeight = m_imgPicture.GetHeight();
  }
  // Both children start hidden; once OpenPage shows the browser, it covers the whole area.
  m_dlgAudio.Create(IDD_CHAT_AUDIO, this);
  m_dlgAudio.ShowWindow(SW_HIDE);  // the bar's volume button shows it
  m_webDlg.Create(CWebBroDlg::kTemplateId, this);
  m_webDlg.ShowWindow(SW_HIDE);
  CRect client;
  GetClientRect(&client);
  // Lays out the children just created; OnSize skips any child whose window does not exist yet.
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CCLiveVideoDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  // The pane sits 85 px from the right and 80 from the bottom, e.g. at (315, 220) in a 400 x 300
  // area.
  if (m_dlgAudio.m_hWnd) m_dlgAudio.MoveWindow(cx - 85, cy - 80, 30, 80);
  if (m_webDlg.m_hWnd) m_webDlg.MoveWindow(0, 0, cx, cy);
}

void CCLiveVideoDlg::SetCaption(const std::string& caption, const std::string& pageUrl, int state) {
  m_strCaption = caption;
  m_strPageUrl = pageUrl;
  m_nState = state;
  if (m_hWnd) Invalidate();
}

void CCLiveVideoDlg::OpenPage(const std::string& url) {
  if (!m_webDlg.m_hWnd) return;
  m_webDlg.ShowWindow(SW_SHOW);
  m_webDlg.OpenPage(url.c_str());
}

void CCLiveVideoDlg::OpenReplayPage(const LiveInfo& lesson) {
  if (!m_webDlg.m_hWnd) return;
  m_webDlg.ShowWindow(SW_SHOW);
  m_webDlg.SetPageInfo("live_vod", FieldText(lesson.liveId, sizeof lesson.liveId),
                       FieldText(lesson.liveTitle, sizeof lesson.liveTitle));
  m_webDlg.OpenPage(FieldText(lesson.url, sizeof lesson.url).c_str());
}

void CCLiveVideoDlg::SetLoading(int loading) {
  m_bLoading = loading;
  m_bLoadFailed = 0;
  if (!m_hWnd) return;
  // SetTimer with the same ID restarts the deadline, so each SetLoading(1) grants a full
  // s_loadTimeoutMs.
  if (loading) SetTimer(kLoadTimer, static_cast<UINT>(s_loadTimeoutMs), nullptr);
  else KillTimer(kLoadTimer);
  Invalidate();
}

void CCLiveVideoDlg::SetSuppressLoading(int suppress) {
  m_bSuppressLoading = suppress;
  if (m_hWnd) Invalidate();
}

void CCLiveVideoDlg::OnTimer(UINT_PTR id) {
  if (id != kLoadTimer) return;
  KillTimer(kLoadTimer);
  // Still loading and nothing arrived: say so instead of loading for ever.
  if (m_bLoading && !m_bSuppressLoading) {
    m_bLoading = 0;
    m_bLoadFailed = 1;
    Invalidate();
  }
}

void CCLiveVideoDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  const LiveVideoStyle& s = LiveLook<LiveVideoStyle>();
  dc.FillSolidRect(&client, s.back);
  dc.SetBkMode(TRANSPARENT);
  if (m_bLoading) {
    if (!m_bSuppressLoading) {
      dc.SelectObject(s.messageFont);
      dc.SetTextColor(s.message);
      CRect r = client;
      dc.DrawText("努力加载中...", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    return;
  }
  if (m_bLoadFailed) {
    dc.SelectObject(s.messageFont);
    dc.SetTextColor(s.message);
    CRect r = client;
    dc.DrawText("课程加载失败，请稍后重试", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  if (m_strCaption.empty()) return;
  dc.SelectObject(s.noticeFont);
  const int cy = dc.GetTextExtent("最新直播尚未开始").cy;
  const int h = client.Height();
  // Centres picture, notice row, caption row and 10 px of gaps: height 300, picture 100, text
  // height 20 give top 150 - 75 = 75, notice 180 to 200, caption row at 205.
  const int top = h / 2 - (m_nPictureHeight + 2 * cy + 10) / 2;
  if (!m_imgPicture.IsNull()) m_imgPicture.Draw(dc.GetSafeHdc(), (client.Width() - m_nPictureWidth) / 2, top);
  CRect line(0, top + m_nPictureHeight + 5, client.Width(), top + m_nPictureHeight + 5 + cy);
  dc.SetTextColor(s.notStarted);
  dc.DrawText("最新直播尚未开始", &line, DT_CENTER | DT_SINGLELINE);
  if (m_nState != 1 && m_nState != 5) return;
  dc.SelectObject(s.captionFont);
  const char* label = m_nState == 1 ? "等待开课:" : "点击回看:";
  const char* labelWide = m_nState == 1 ? "等待开课：" : "点击回看：";
  // The label is drawn with one colon but measured with the other, and that measured width places
  // the caption.
  const int labelWidth = dc.GetTextExtent(labelWide).cx;
  const CSize caption = dc.GetTextExtent(m_strCaption);
  const int x = (client.Width() - labelWidth - caption.cx) / 2;
  const int y = line.bottom + 5;
  dc.SetTextColor(s.label);
  dc.TextOut(x, y, label);
  dc.SetTextColor(m_nState == 5 && m_bHover ? s.captionHover : s.caption);
  dc.TextOut(x + labelWidth, y, m_strCaption);
  // Only state 5 refreshes the click rectangle; the handlers check the state before using it.
  if (m_nState == 5) m_rcCaption = CRect(x + labelWidth, y, x + labelWidth + caption.cx, y + caption.cy);
}

void CCLiveVideoDlg::ToggleVolumePane() {
  if (!m_dlgAudio.m_hWnd) return;
  if (m_dlgAudio.IsWindowVisible()) {
    m_dlgAudio.ShowWindow(SW_HIDE);
    // WS_CLIPCHILDREN is set only while the pane is visible, keeping this dialog's painting off
    // it.
    ModifyStyle(WS_CLIPCHILDREN, 0);
  } else {
    ModifyStyle(0, WS_CLIPCHILDREN);
    m_dlgAudio.ShowWindow(SW_SHOW);
    m_dlgAudio.BringWindowToTop();
  }
}

void CCLiveVideoDlg::OnLButtonDown(UINT, CPoint point) {
  if (m_dlgAudio.m_hWnd) m_dlgAudio.ShowWindow(SW_HIDE);
  if (m_nState == 5 && !m_bLoading && m_rcCaption.PtInRect(point)) {
    m_bHover = 0;
    OpenPage(m_strPageUrl);
    // SendMessage returns only after the parent has handled it, so the pointer to m_strCaption is
    // valid throughout.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_STOP_LIVE, reinterpret_cast<WPARAM>(&m_strCaption), 0);
  }
}

CWnd* CCLiveVideoDlg::ExitTarget() { return m_pOwner ? m_pOwner : GetParent(); }

void CCLiveVideoDlg::OnLButtonDblClk(UINT, CPoint) {
  CRect window;
  GetWindowRect(&window);
  CWnd* target = ExitTarget();
  if (!target) return;
  // A window narrower than the screen asks for full screen through the bar button's notification;
  // one as wide leaves full screen.
  if (window.Width() < GetSystemMetrics(SM_CXSCREEN)) target->PostMessage(WM_BUTTON_NOTIFY, 0, ID_BAR_FULLSCREEN);
  else target->PostMessage(WM_EXIT_FULLSCREEN, 0, 0);
}

void CCLiveVideoDlg::OnMouseMove(UINT, CPoint point) {
  if (m_bLoading || m_nState != 5) return;
  const int hover = m_rcCaption.PtInRect(point) ? 1 : 0;
  m_bHover = hover;
  InvalidateRect(&m_rcCaption, FALSE);
}

BOOL CCLiveVideoDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_bHover) {
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return CDialogEx::OnSetCursor(wnd, hitTest, message);
}

BOOL CCLiveVideoDlg::PreTranslateMessage(MSG* msg) {
  // Escape leaves full screen and Enter is swallowed, so neither reaches the dialog's default
  // handling.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    if (CWnd* target = ExitTarget()) target->PostMessage(WM_EXIT_FULLSCREEN, 0, 0);
    return TRUE;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CCLiveVideoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only a WM_BUTTON_NOTIFY with lParam 0 toggles the pane; all else goes to the base class.
  if (message == WM_BUTTON_NOTIFY && lParam == 0) {
    ToggleVolumePane();
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}
