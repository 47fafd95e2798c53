/*
 * Implements the live module's view: three child dialogs side by side, laid out by LayOutLiveView.
 * WindowProc routes each player and schedule message to the child it concerns. Message payloads
 * arrive as pointers in wParam and are read during the call, after a check that the target window
 * exists. Wheel input is dispatched by screen position to each child under the cursor.
 * OnLiveVolume turns an audio step into mute or a volume for the live and replay players.
 */
#include "lessons/live/CLiveView.h"

#include <cstring>

#include "lessons/live/LessonPageRecord.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "platform/win/gdi/CDC.h"
#include "ui/UiMessages.h"

// A fixed 321-pixel schedule sits at the left, a 328-pixel chat at the right and the window in
// between. For example, cx 1200 gives the window x 321 and 551 wide, with the chat at x 872. Below
// cx 649 the window width is 0 and the chat starts left of x 321.
LiveViewLayout LayOutLiveView(int cx, int cy) {
  LiveViewLayout l;
  l.schedule = CRect(0, 0, 321, cy);
  l.window = CRect(321, 0, 321 + std::max(0, cx - 649), cy);
  l.chat = CRect(cx - 328, 0, cx, cy);
  return l;
}

CLiveView::CLiveView() : m_dlgSchedule(LiveScheduleFrame(), IDD_SCHEDULE_PANEL) {}
CLiveView::~CLiveView() = default;

BOOL CLiveView::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       void* createParams) {
  // WS_CLIPCHILDREN is added whatever style the caller passes, so OnDraw's fill leaves the three
  // panes alone.
  return CView::Create(className, windowName, style | WS_CLIPCHILDREN, rect, parent, id, createParams);
}

void CLiveView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // The window pane exists after the first run, so a repeated initial update creates nothing
  // twice.
  if (m_dlgWindow.m_hWnd) return;
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0, 0);
  m_dlgSchedule.m_strTitle = "当日直播课程";
  m_dlgSchedule.m_strTag = "";
  m_dlgSchedule.Create(IDD_SCHEDULE_PANEL, this);
  m_dlgChat.Create(IDD_LIVE_CHAT, this);
  m_dlgWindow.Create(IDD_LIVE_WINDOW, this);
  m_dlgSchedule.ShowWindow(SW_SHOW);
  m_dlgChat.ShowWindow(SW_SHOW);
  m_dlgWindow.ShowWindow(SW_SHOW);
  CRect client;
  GetClientRect(&client);
  // Lays out the new panes at once, since the view's size may already be final.
  OnSize(0, client.Width(), client.Height());
}

void CLiveView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, LiveLook<LivePanesStyle>().viewBack);
}

void CLiveView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  const LiveViewLayout l = LayOutLiveView(cx, cy);
  if (m_dlgSchedule.m_hWnd) m_dlgSchedule.MoveWindow(l.schedule);
  if (m_dlgWindow.m_hWnd) m_dlgWindow.MoveWindow(l.window);
  if (m_dlgChat.m_hWnd) m_dlgChat.MoveWindow(l.chat);
}

BOOL CLiveView::OnMouseWheel(UINT, short delta, CPoint screenPoint) {
  auto over = [&screenPoint](CWnd& wnd) {
    // Panes that are not created or not visible never take the wheel; every pane under the point
    // does, and the view always reports the wheel as handled.
    if (!wnd.m_hWnd || !wnd.IsWindowVisible()) return false;
    CRect r;
    wnd.GetWindowRect(&r);
    return r.PtInRect(screenPoint) != FALSE;
  };
  // A downward turn (negative delta) scrolls by 10 and an upward one by -10.
  const WPARAM step = static_cast<WPARAM>(delta < 0 ? 10 : -10);
  if (m_dlgWindow.m_pArea && over(m_dlgWindow.m_pArea->m_dlgAudio))
    m_dlgWindow.m_pArea->m_dlgAudio.SendMessage(WM_LIVE_VOLUME, 0, delta > 0 ? 1 : 0);
  if (over(m_dlgWindow.m_dlgFeed)) m_dlgWindow.m_dlgFeed.SendMessage(WM_SCROLL_CONTENT, step, SCROLL_CONTENT_WHEEL);
  if (over(m_dlgChat.m_dlgContent)) m_dlgChat.m_dlgContent.SendMessage(WM_SCROLL_CONTENT, step, SCROLL_CONTENT_WHEEL);
  if (over(m_dlgChat.m_dlgQuestions))
    m_dlgChat.m_dlgQuestions.SendMessage(WM_SCROLL_CONTENT, step, SCROLL_CONTENT_WHEEL);
  if (over(m_dlgSchedule)) m_dlgSchedule.SendMessage(WM_SCHEDULE_WHEEL, step, SCROLL_CONTENT_WHEEL);
  return TRUE;
}

// Step 0 mutes the live player and leaves the replay volume alone. Any other step unmutes and sets
// step-1 on both players; for example, step 6 gives volume 5.
void CLiveView::OnLiveVolume(int step) {
  if (ILivePlayer* live = g_livePlayerApp.m_pPlayer.load()) {
    if (step == 0) {
      live->SetMute(1);
    } else {
      live->SetMute(0);
      live->SetVolume(step - 1);
    }
  }
  if (IVodPlayer* vod = g_vodPlayerApp.m_pPlayer.load(); vod && step != 0) vod->SetVolume(step - 1);
}

LRESULT CLiveView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool window = m_dlgWindow.m_hWnd != nullptr;
  const bool chat = m_dlgChat.m_hWnd != nullptr;
  switch (message) {
    case WM_LIVE_VOLUME: OnLiveVolume(static_cast<int>(lParam)); return 0;
    case WM_CHAT_LINE:
      // wParam points to the line; it is used only during this call.
      if (chat && wParam) m_dlgChat.m_dlgContent.AppendLine(*reinterpret_cast<const ChatLine*>(wParam));
      return 0;
    case WM_OWN_QUESTION_LINE:
      if (chat && wParam) m_dlgChat.m_dlgQuestions.AddLine(*reinterpret_cast<const ChatLine*>(wParam));
      return 0;
    case WM_ONLINE_COUNT:
      if (chat) {
        m_dlgChat.m_nOnline = static_cast<int32_t>(wParam);
        // Only the first client rectangle is repainted, without erasing, to redraw the count in
        // the band.
        m_dlgChat.InvalidateRect(&m_dlgChat.m_rcInit, FALSE);
      }
      return 0;
    case WM_PLAYER_STARTING:
      if (chat) {
        // A starting player empties both chat lists, so lines of the previous room don't remain.
        m_dlgChat.m_dlgContent.ClearLines();
        m_dlgChat.m_dlgQuestions.ClearLines();
      }
      return 0;
    case WM_OPEN_LIVE_LESSON: {
      if (!window || !wParam) return 0;
      const LiveInfo lesson = *reinterpret_cast<const LiveInfo*>(wParam);
      m_dlgWindow.OpenLesson(lesson);
      // The chat mode follows the status: 2 or 3 gives live, 5 gives replay, and any other leaves
      // the mode as it was.
      if (chat && (lesson.liveStatus == 2 || lesson.liveStatus == 3)) m_dlgChat.SetLiveMode();
      if (chat && lesson.liveStatus == 5) m_dlgChat.SetReplayMode();
      return 0;
    }
    case WM_VOD_POSITION:
      if (window) m_dlgWindow.m_dlgBar.SetPosition(static_cast<int32_t>(wParam));
      return 0;
    case WM_JOIN_RESULT:
      // lParam 1 means the room was joined; any other value is treated as a failure.
      if (window) m_dlgWindow.OnJoinResult(lParam == 1);
      return 0;
    case WM_VOD_OPENED:
      if (window) {
        m_dlgWindow.m_dlgBar.SetDuration();
        m_dlgWindow.m_dlgBar.Invalidate();
        // Once the replay is open, the area's loading indicator is suppressed.
        if (m_dlgWindow.m_pArea) m_dlgWindow.m_pArea->SetSuppressLoading(1);
      }
      return 0;
    case WM_VOD_STOPPED:
      if (window) m_dlgWindow.m_dlgBar.OnPlayStopped();
      return 0;
    case WM_ROOM_LEFT:
      if (window) m_dlgWindow.OnRoomLeft();
      return 0;
    case WM_OPEN_REPLAY_LESSON: {
      if (!window || !wParam) return 0;
      const LiveInfo lesson = *reinterpret_cast<const LiveInfo*>(wParam);
      m_dlgWindow.OpenReplayPage(lesson);
      if (chat) {
        m_dlgChat.SetReplayMode();
        m_dlgChat.m_dlgContent.LoadQuestionHistory(
            std::string(lesson.liveCode, strnlen(lesson.liveCode, sizeof lesson.liveCode)));
        m_dlgChat.Invalidate();
      }
      return 0;
    }
    case WM_STOP_PLAYERS:
      if (window) m_dlgWindow.StopPlayers();
      return 0;
    case WM_REFRESH_SCHEDULE:
      if (m_dlgSchedule.m_hWnd) m_dlgSchedule.RefreshSchedule(1);
      return 0;
    case WM_LESSON_STATE:
      if (window && wParam) m_dlgWindow.ShowLessonState(*reinterpret_cast<const LiveInfo*>(wParam));
      return 0;
    case WM_LESSON_CAPTION:
      if (!window || !wParam) return 0;
      // Opens the record's page in the window, then puts the chat into replay mode with an empty
      // list.
      m_dlgWindow.OpenLessonPage(*reinterpret_cast<const LessonPageRecord*>(wParam));
      if (chat) {
        m_dlgChat.SetReplayMode();
        m_dlgChat.m_dlgContent.ClearLines();
      }
      return 0;
    case WM_USER + 36:  // 1060
    case WM_MODULE_OPENED:
    case WM_LESSON_SELECTED: return 0;
    // Every other message goes to the base view, while the three cases above are swallowed.
    default: return CView::WindowProc(message, wParam, lParam);
  }
}
