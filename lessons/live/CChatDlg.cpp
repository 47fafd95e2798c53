/*
 * Builds the quotes pane's chat and keeps it on today's live lesson. OnInitDialog creates the tab
 * buttons, edit, message list, video area and bar, registers the pane as a request listener and
 * copies the live schedule. Later WM_WEBDATA_READY messages refresh that schedule and call
 * RefreshLesson, which joins the room of the first live lesson only when its room id differs from
 * m_strRoomId. Buttons and the bar report through WM_BUTTON_NOTIFY with the control id in lParam.
 * Full screen moves the video area out to the desktop and back, and m_bFullScreen keeps Place from
 * resizing it meanwhile.
 */
#include "lessons/live/CChatDlg.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "comm/web/CThreadRequest.h"
#include "comm/web/ScheduleDay.h"
#include "comm/web/WebMessages.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "platform/win/docview/view.h"
#include "platform/win/screen.h"
#include "session/ProcessObjects.h"
#include "session/ProgramParts.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

// Registers the 300×500 child template the dialog is created from; the call runs during static
// initialization.
static const bool kTemplate552 = RegisterKitTemplate(IDD_QUOTE_CHAT, RECT{0, 0, 300, 500}, WS_CHILD | WS_CLIPCHILDREN);

namespace {
// Copies a fixed-size char field up to its first NUL, or all of it when there is none, so an
// unterminated array is never read past its end; FIELD needs a real array, since sizeof of a
// pointer would give the wrong bound.
std::string Field(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }
#define FIELD(x) Field(x, sizeof(x))

// The school's today: the schedule's days are the school's.
int TodayNumber() { return web::ScheduleDay(std::time(nullptr)); }
}  // namespace

// A 40-pixel tab strip on top, split in halves; the video stops 40 above the bottom for the bar,
// the list stops 60 above it for the edit strip. For 300×500: tabs 0–150 and 150–300, video
// 40–460, list 40–440, bar 460–500, edit x 10–232 at y 450–490, send x 232–290. max(0, …) keeps
// heights from going negative in small panes.
ChatDlgLayout LayOutChatDlg(int w, int h) {
  ChatDlgLayout l;
  l.liveTab = CRect(0, 0, w / 2, 40);
  l.questionTab = CRect(w / 2, 0, w, 40);
  l.video = CRect(0, 40, w, 40 + std::max(0, h - 80));
  l.list = CRect(0, 40, w, 40 + std::max(0, h - 100));
  l.bar = CRect(0, h - 40, w, h);
  l.edit = CRect(10, h - 50, 10 + std::max(0, w - 78), h - 10);
  l.send = CRect(w - 68, h - 50, w - 68 + 58, h - 10);
  return l;
}

// The pointer points into `day` and stays valid only while that vector is unchanged.
const LiveInfo* FirstLiveLesson(const std::vector<LiveInfo>& day) {
  for (const LiveInfo& lesson : day)
    if (lesson.liveStatus == 2 || lesson.liveStatus == 3) return &lesson;
  return nullptr;
}

CChatDlg::CChatDlg(CWnd* parent)
    : CDialogEx(IDD_QUOTE_CHAT, parent),
      m_dlgVideo(this),
      m_dlgBar(this),
      m_btnSend(0, 0, 0, 0, LiveLook<ChatPaneStyle>().send),
      m_btnLive(LiveLook<ChatPaneStyle>().lessonTab, LiveLook<ChatPaneStyle>().lessonTab,
                LiveLook<ChatPaneStyle>().lessonTabChecked, LiveLook<ChatPaneStyle>().lessonTabChecked,
                LiveLook<ChatPaneStyle>().tab),
      m_btnQuestion(LiveLook<ChatPaneStyle>().questionTab, LiveLook<ChatPaneStyle>().questionTab,
                    LiveLook<ChatPaneStyle>().questionTabChecked, LiveLook<ChatPaneStyle>().questionTabChecked,
                    LiveLook<ChatPaneStyle>().tab),
      m_brEdit(LiveLook<ChatPaneStyle>().editBack) {}

// Stops the listener only under the same condition OnInitDialog registered it, and destroys the
// video area before the pane.
CChatDlg::~CChatDlg() {
  if (HasProcessObjects() && m_hWnd) TheThreadRequest().RemoveRequestListener(m_hWnd);
  if (m_dlgVideo.m_hWnd) m_dlgVideo.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

BOOL CChatDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_btnLive.Create("直播", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 40), this, ID_QUOTE_CHAT_LIVE_TAB);
  m_btnQuestion.Create("提问", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 40), this, ID_QUOTE_CHAT_QUESTION_TAB);
  m_btnSend.Create("发送", WS_CHILD, CRect(0, 0, 58, 40), this, ID_CHAT_SEND);
  m_edit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 100, 40), this, ID_QUOTE_CHAT_EDIT);
  m_edit.SetFont(static_cast<HFONT>(LiveLook<ChatPaneStyle>().font->GetSafeHandle()));
  // The message list starts hidden because the live tab starts selected, matching m_btnLive
  // checked below.
  m_dlgContent.Create(IDD_CHAT_CONTENT, this);
  m_dlgContent.ShowWindow(SW_HIDE);
  m_dlgVideo.Create(IDD_LIVE_VIDEO, this);
  m_dlgVideo.ShowWindow(SW_SHOW);
  m_dlgVideo.SetLoading(0);
  m_dlgBar.Create(IDD_CHAT_BOTTOM, this);
  m_dlgBar.ShowWindow(SW_SHOW);
  m_btnLive.m_bChecked = 1;
  if (HasProcessObjects()) {
    TheThreadRequest().AddRequestListener(m_hWnd, 0);
    m_schedule = TheThreadRequest().GetLiveSchedule();
  }
  // Place runs only after every child exists, since it returns early until m_dlgBar, the last one
  // created, has a window.
  Place();
  RefreshLesson();
  return TRUE;
}

void CChatDlg::Place() {
  // OnSize can come before OnInitDialog has created the children.
  if (!m_dlgBar.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const ChatDlgLayout l = LayOutChatDlg(client.Width(), client.Height());
  m_btnLive.MoveWindow(l.liveTab);
  m_btnQuestion.MoveWindow(l.questionTab);
  // Picture and caption together about the middle of each tab.
  m_btnLive.m_nTextOffset = l.liveTab.Width() / 2 - 6;
  m_btnQuestion.m_nTextOffset = l.questionTab.Width() / 2 - 6;
  // In full screen the video area covers the screen and keeps its size.
  if (!m_bFullScreen) m_dlgVideo.MoveWindow(l.video);
  m_dlgContent.MoveWindow(l.list);
  m_dlgBar.MoveWindow(l.bar);
  m_edit.MoveWindow(l.edit);
  m_nEditWidth = l.edit.Width();
  m_btnSend.MoveWindow(l.send);
  m_btnSend.m_nTextOffset = 14;
  Invalidate();
}

void CChatDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  Place();
}

// Only one set of children is shown at a time: video and bar for the live tab, or list, edit and
// send button for the question tab. The two int flags always hold opposite values.
void CChatDlg::SelectTab(bool live) {
  m_bLiveTab = live ? 1 : 0;
  m_bQuestionTab = live ? 0 : 1;
  m_btnLive.m_bChecked = m_bLiveTab;
  m_btnQuestion.m_bChecked = m_bQuestionTab;
  m_btnLive.Invalidate();
  m_btnQuestion.Invalidate();
  const int onLive = live ? SW_SHOW : SW_HIDE, onQuestion = live ? SW_HIDE : SW_SHOW;
  m_dlgVideo.ShowWindow(onLive);
  m_dlgBar.ShowWindow(onLive);
  m_dlgContent.ShowWindow(onQuestion);
  m_edit.ShowWindow(onQuestion);
  m_btnSend.ShowWindow(onQuestion);
  Invalidate();
}

void CChatDlg::OnShowWindow(BOOL show, UINT status) {
  CDialogEx::OnShowWindow(show, status);
  // A full-screen video area is no child of the pane: it is told.
  if (m_bLiveTab && m_dlgVideo.m_hWnd) m_dlgVideo.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CChatDlg::SendQuestion() {
  // The quotes pane has no own-question list: its questions are never ours.
  if (!g_livePlayerApp.m_pPlayer.load() || !m_edit.m_hWnd) return;
  // TakeTypedQuestion empties the edit and adds the question to the list. An empty result means
  // nothing was typed, so nothing is asked.
  const std::string question = TakeTypedQuestion(m_edit, m_dlgContent);
  if (!question.empty()) AskLiveQuestion(MakeQuestionId(), question);
}

// When an active view exists but is not the quotes module's view, nothing changes. Without a
// schedule entry for today, the video and bar flags keep their old values. With a lesson and a
// live player, the replay player is stopped and the video window is bound on every call. A join
// happens only on a new room id, so repeated data notifications do not rejoin.
void CChatDlg::RefreshLesson() {
  // Only while quotes are shown, or nothing is.
  if (CView* active = FindActiveViewOfClass(RUNTIME_CLASS(CView))) {
    const CRuntimeClass* quotes = ModuleViewClass(ID_MODULE_QUOTE);
    if (!quotes || !active->IsKindOf(quotes)) return;
  }
  // The day is taken now: a refresh before the first paint still finds today.
  m_nToday = TodayNumber();
  const auto day = m_schedule.find(m_nToday);
  if (day == m_schedule.end()) return;
  const LiveInfo* lesson = FirstLiveLesson(day->second);
  ILivePlayer* live = g_livePlayerApp.m_pPlayer.load();
  if (lesson) {
    const std::string room = FIELD(lesson->appJoinVideoId);
    const bool changed = room != m_strRoomId;
    m_strRoomId = room;
    m_strTitle = FIELD(lesson->liveTitle);
    m_dlgBar.m_strTitle = m_strTitle;
    if (live) {
      if (IVodPlayer* vod = g_vodPlayerApp.m_pPlayer.load()) vod->Stop();
      if (changed && m_dlgVideo.m_hWnd) {
        const std::string password = CurrentPlayerSettings().roomJoinPassword;
        // Strings are passed as length and pointer pairs, and the password comes from the current
        // player settings.
        g_livePlayerApp.Join(static_cast<int32_t>(room.size()), room.c_str(), 0, "",
                             static_cast<int32_t>(password.size()), password.c_str());
      }
      if (m_dlgVideo.m_hWnd) live->SetVideoWindow(m_dlgVideo.m_hWnd);
    }
  }
  // A lesson found with no live player leaves the flags untouched. Otherwise they become 1 for a
  // found lesson and 0 when today has none.
  if (lesson && !live) return;
  const int found = lesson ? 1 : 0;
  m_dlgVideo.m_bLoading = found;
  m_dlgVideo.m_dlgAudio.m_bActive = found;
  m_dlgBar.m_bLiveLook = found;
  if (m_dlgVideo.m_hWnd) m_dlgVideo.Invalidate();
  if (m_dlgBar.m_hWnd) m_dlgBar.Invalidate();
}

// The video area becomes a top-level popup on the desktop, sized to the primary screen metrics.
// m_pOwner is set, the audio pane is hidden, and focus goes to the video area so its keys reach
// it.
void CChatDlg::EnterFullScreen() {
  if (!m_dlgVideo.m_hWnd || m_bFullScreen) return;
  m_bFullScreen = true;
  m_dlgVideo.ModifyStyle(WS_CHILD, WS_POPUP);
  m_dlgVideo.SetParent(CWnd::GetDesktopWindow());
  m_dlgVideo.SetOwner(this);
  m_dlgVideo.m_pOwner = this;
  m_dlgVideo.MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (m_dlgVideo.m_dlgAudio.m_hWnd) m_dlgVideo.m_dlgAudio.ShowWindow(SW_HIDE);
  m_dlgVideo.ShowWindow(SW_SHOW);
  m_dlgVideo.SetFocus();
}

void CChatDlg::ExitFullScreen() {
  if (!m_dlgVideo.m_hWnd || !m_bFullScreen) return;
  // The reverse of EnterFullScreen, also dropping WS_SYSMENU. The rectangle matches
  // LayOutChatDlg's video rectangle, and the video area becomes visible again only if the live tab
  // is selected.
  m_dlgVideo.ModifyStyle(WS_POPUP | WS_SYSMENU, WS_CHILD);
  m_dlgVideo.SetParent(this);
  m_dlgVideo.m_pOwner = nullptr;
  m_bFullScreen = false;
  CRect client;
  GetClientRect(&client);
  m_dlgVideo.MoveWindow(client.left, client.top + 40, client.Width(), std::max(0, client.Height() - 80));
  m_dlgVideo.ShowWindow(m_bLiveTab ? SW_SHOW : SW_HIDE);
}

void CChatDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  // Today is taken again on each paint, and the children paint over the filled background.
  m_nToday = TodayNumber();
  CRect client;
  GetClientRect(&client);
  paint.dc().FillSolidRect(&client, LiveLook<ChatPaneStyle>().back);
}

HBRUSH CChatDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (wnd == &m_edit && dc) {
    dc->SetTextColor(LiveLook<ChatPaneStyle>().editText);
    dc->SetBkColor(LiveLook<ChatPaneStyle>().editBack);
    // The brush is a member, so the handle returned stays valid after this call.
    return static_cast<HBRUSH>(m_brEdit.GetSafeHandle());
  }
  return CDialogEx::OnCtlColor(dc, wnd, ctlColor);
}

BOOL CChatDlg::PreTranslateMessage(MSG* msg) {
  // Escape is always swallowed. Enter is swallowed unless the edit has focus, so only Enter in the
  // edit reaches OnOK and sends.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && CWnd::GetFocus() != &m_edit) return TRUE;
  return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CChatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY:
      switch (lParam) {
        case ID_CHAT_SEND: SendQuestion(); break;
        case ID_QUOTE_CHAT_LIVE_TAB: SelectTab(true); break;
        case ID_QUOTE_CHAT_QUESTION_TAB: SelectTab(false); break;
        case ID_BAR_FULLSCREEN: EnterFullScreen(); break;
        case ID_BAR_VOLUME:
          // The volume button's press is passed on to the video area as a posted notify with
          // lParam 0.
          if (m_dlgVideo.m_hWnd) m_dlgVideo.PostMessage(WM_BUTTON_NOTIFY, 0, 0);
          break;
        default: break;
      }
      return 0;
    case WM_EXIT_FULLSCREEN: ExitFullScreen(); return 0;
    case WM_BAR_CLICKED:
      // A click on the bar puts the volume pane away, as a press on the video does.
      if (m_dlgVideo.m_hWnd) m_dlgVideo.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(0, 0));
      return 0;
    case WM_WEBDATA_READY:
      if (HasProcessObjects()) m_schedule = TheThreadRequest().GetLiveSchedule();
      RefreshLesson();
      return 0;
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}
