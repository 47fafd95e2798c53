/*
 * Implements the live window: a title band, the video area owned through m_pArea, the playback bar
 * and the feed below. Opening a lesson chooses by status between joining a live room, starting a
 * replay and showing a caption. Later results reach OnJoinResult, OnRoomLeft and the other methods
 * that CLiveView calls from player messages. m_bLive and m_bReplay record which state holds; they
 * decide whether the band shows a title and whether ShowLessonState may change the area. The area
 * is recreated for each room, replay, stop or room exit, which also ends full screen.
 */
#include "lessons/live/CLiveWidowDlg.h"

#include <cstring>

#include "comm/util/DateText.h"
#include "comm/web/CThreadRequest.h"
#include "comm/web/WebMessages.h"
#include "lessons/live/LessonPageRecord.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "platform/win/screen.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate557 = RegisterKitTemplate(IDD_LIVE_WINDOW, RECT{0, 0, 500, 400}, WS_CHILD | WS_CLIPCHILDREN);

namespace {
std::string Field(const char* f, size_t n) { return std::string(f, strnlen(f, n)); }
#define FIELD(x) Field(x, sizeof(x))

// The player calls take string lengths as int32_t.
int32_t Len(const std::string& s) { return static_cast<int32_t>(s.size()); }
}  // namespace

// The area starts at y 39, under the title band; the bar is a 25-high strip 145 above the bottom
// and the feed takes the last 120. For cy 600 with the bar shown, the area is 39..455 and ends
// where the bar starts. With the bar hidden it reaches 480, the feed's top, covering the bar's
// strip.
LiveWindowLayout LayOutLiveWindow(int cx, int cy, bool barShown) {
  LiveWindowLayout l;
  l.area = CRect(0, 39, cx, 39 + std::max(0, cy - (barShown ? 184 : 159)));
  l.bar = CRect(0, cy - 145, cx, cy - 145 + 25);
  l.feed = CRect(0, cy - 120, cx, cy);
  return l;
}

// std::map visits keys in ascending order, so the last key not after today wins. For example, keys
// 3, 5 and 9 with today 7 give 5. With no such key the result is 0, which ReadSchedule treats as
// no day chosen.
int LatestDayNotAfter(const std::map<int, std::vector<LiveInfo>>& schedule, int today) {
  int day = 0;
  for (const auto& entry : schedule)
    if (entry.first <= today) day = entry.first;
  return day;
}

std::string LessonCaption(const LiveInfo& lesson) {
  return FormatTimeRange(lesson.beginTime, lesson.endTime) + " " + FIELD(lesson.liveTitle);
}

CLiveWidowDlg::CLiveWidowDlg(CWnd* parent) : CDialogEx(IDD_LIVE_WINDOW, parent) {}

// Stops both players, removes the listener while m_hWnd is still valid, and destroys the area
// before this window.
CLiveWidowDlg::~CLiveWidowDlg() {
  if (ILivePlayer* live = g_livePlayerApp.m_pPlayer.load()) live->Leave();
  if (IVodPlayer* vod = g_vodPlayerApp.m_pPlayer.load()) vod->Stop();
  if (HasProcessObjects() && m_hWnd) TheThreadRequest().RemoveRequestListener(m_hWnd);
  if (m_pArea && m_pArea->m_hWnd) m_pArea->DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

void CLiveWidowDlg::ReadSchedule() {
  // Without the process objects there is nothing to read, and m_schedule keeps its previous
  // content.
  if (!HasProcessObjects()) return;
  m_schedule = TheThreadRequest().GetLiveSchedule();
  // A schedule that was still empty when the window was made gives its day once it arrives.
  if (m_nShownDay == 0) m_nShownDay = LatestDayNotAfter(m_schedule, TheThreadRequest().StartDay());
}

BOOL CLiveWidowDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ReadSchedule();
  m_dlgBar.Create(IDD_CHAT_BOTTOM, this);
  // The bar stays hidden until a lesson opens.
  m_dlgBar.ShowWindow(SW_HIDE);
  m_dlgFeed.Create(IDD_LIVE_FEED, this);
  m_dlgFeed.ShowWindow(SW_SHOW);
  RecreateArea();
  // The first area starts without its loading indicator.
  m_pArea->SetLoading(0);
  // Registered as a listener of the request object; the destructor removes it again.
  if (HasProcessObjects()) TheThreadRequest().AddRequestListener(m_hWnd, 0);
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

void CLiveWidowDlg::RecreateArea() {
  // A fresh area is always a child of the window: full screen ends with it.
  if (m_pArea && m_pArea->m_hWnd) m_pArea->DestroyWindow();
  // Assigning the new object frees the previous area.
  m_pArea = std::make_unique<CCLiveVideoDlg>(this);
  m_pArea->Create(IDD_LIVE_VIDEO, this);
  m_pArea->ShowWindow(SW_SHOW);
  m_bFullScreen = false;
}

void CLiveWidowDlg::PlaceArea() {
  // In full screen the area keeps the screen's size, so placement waits for ExitFullScreen.
  if (!m_pArea || !m_pArea->m_hWnd || m_bFullScreen) return;
  CRect client;
  GetClientRect(&client);
  const bool barShown = m_dlgBar.m_hWnd && m_dlgBar.IsWindowVisible();
  m_pArea->MoveWindow(LayOutLiveWindow(client.Width(), client.Height(), barShown).area);
}

void CLiveWidowDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  // Whether the bar is visible decides how tall the area is.
  const bool barShown = m_dlgBar.m_hWnd && m_dlgBar.IsWindowVisible();
  const LiveWindowLayout l = LayOutLiveWindow(cx, cy, barShown);
  if (m_pArea && m_pArea->m_hWnd && !m_bFullScreen) m_pArea->MoveWindow(l.area);
  if (m_dlgBar.m_hWnd) m_dlgBar.MoveWindow(l.bar);
  if (m_dlgFeed.m_hWnd) m_dlgFeed.MoveWindow(l.feed);
}

void CLiveWidowDlg::OpenLesson(LiveInfo lesson) {
  // The lesson is kept so that a failed join can fall back to its caption.
  m_current = lesson;
  // The bar is shown for every status, and status 1 hides it again below.
  m_dlgBar.ShowWindow(SW_SHOW);
  m_strTitle = FIELD(lesson.liveTitle);
  switch (lesson.liveStatus) {
    case 2:
    // A live lesson only joins here; m_bLive is set later, by OnJoinResult.
    case 3: JoinRoom(FIELD(lesson.appJoinVideoId)); break;
    case 5: {
      m_bLive = 0;
      m_bReplay = 1;
      m_strVodId = FIELD(lesson.appVodVideoId);
      if (ILivePlayer* live = g_livePlayerApp.m_pPlayer.load()) live->Leave();
      if (IVodPlayer* vod = g_vodPlayerApp.m_pPlayer.load()) vod->Stop();
      // A fresh area, as for a room: the replay page or caption the old one held would cover the
      // video.
      RecreateArea();
      // The replay is set up only when a replay player exists. Without one, the fresh area stays
      // empty and only the flags change.
      if (IVodPlayer* vod = g_vodPlayerApp.m_pPlayer.load()) {
        g_vodPlayerApp.m_bOpened = 0;
        StartReplay(0, "", &g_vodPlayerApp, Len(m_strVodId), m_strVodId.c_str(), 0, "", 0, "");
        m_pArea->SetSuppressLoading(0);
        m_pArea->SetLoading(1);
        // The replay player draws into the new area's window.
        vod->SetVideoWindow(m_pArea->m_hWnd);
        m_dlgBar.ResetProgress(1);
        m_dlgBar.m_bLiveLook = 0;
        m_dlgBar.m_strVodId = m_strVodId;
      }
      PlaceArea();
      break;
    }
    case 1:
      m_dlgBar.ShowWindow(SW_HIDE);
      m_bLive = m_bReplay = 0;
      // A status-1 lesson shows its caption with state 1 in the current area and clears both
      // flags.
      m_pArea->SetCaption(LessonCaption(lesson), FIELD(lesson.url), 1);
      PlaceArea();
      break;
    // Any other status keeps the area and flags, with the bar now shown.
    default: break;
  }
  Invalidate();
}

void CLiveWidowDlg::JoinRoom(const std::string& room) {
  m_dlgBar.ShowWindow(SW_SHOW);
  RecreateArea();
  m_strRoomId = room;
  const std::string password = CurrentPlayerSettings().roomJoinPassword;
  // Nothing here marks the window live; that waits for OnJoinResult.
  g_livePlayerApp.Join(Len(room), room.c_str(), 0, "", Len(password), password.c_str());
  // The replay player stops so that it no longer draws while the room opens.
  if (IVodPlayer* vod = g_vodPlayerApp.m_pPlayer.load()) vod->Stop();
  PlaceArea();
  m_pArea->SetSuppressLoading(0);
  // The loading indicator stays on until OnJoinResult turns it off or suppresses it.
  m_pArea->SetLoading(1);
}

void CLiveWidowDlg::ShowLessonState(const LiveInfo& lesson) {
  // Ignored while a room or replay is active, so a schedule update can't cover the video. Statuses
  // 1 to 3 map to caption state 1, 4 to -1 and 5 to 5; any other status changes nothing.
  if (m_bLive || m_bReplay || !m_pArea) return;
  int state;
  switch (lesson.liveStatus) {
    case 1:
    case 2:
    case 3: state = 1; break;
    case 4: state = -1; break;
    case 5: state = 5; break;
    default: return;
  }
  m_pArea->SetLoading(0);
  m_pArea->SetCaption(LessonCaption(lesson), FIELD(lesson.url), state);
  m_bLive = m_bReplay = 0;
  m_dlgBar.ShowWindow(SW_HIDE);
  PlaceArea();
}

void CLiveWidowDlg::OnJoinResult(bool joined) {
  if (joined) {
    // On success the live player draws into the area, the audio control becomes active and the bar
    // takes the live look.
    if (ILivePlayer* live = g_livePlayerApp.m_pPlayer.load()) live->SetVideoWindow(m_pArea->m_hWnd);
    m_pArea->SetSuppressLoading(1);
    m_pArea->m_dlgAudio.m_bActive = 1;
    if (m_dlgBar.m_hWnd && g_livePlayerApp.m_pPlayer.load()) {
      m_dlgBar.ResetProgress(0);
      m_dlgBar.m_bLiveLook = 1;
      m_dlgBar.m_strTitle = m_strTitle;
    }
    m_bLive = 1;
    m_bReplay = 0;
  } else {
    // The flags are cleared first, so ShowLessonState's check passes and the remembered lesson's
    // caption replaces the video.
    m_bLive = m_bReplay = 0;
    m_pArea->SetSuppressLoading(0);
    m_pArea->SetLoading(0);
    ShowLessonState(m_current);
  }
  Invalidate();
}

void CLiveWidowDlg::OnRoomLeft() {
  m_bLive = 0;
  // A fresh area drops the old room's video before any caption is set.
  RecreateArea();
  PlaceArea();
  // After a room, but not after a replay, the caption names the lesson after the room just left in
  // the shown day. For example, with three lessons a match at index 0 shows lesson 1 with state 1,
  // and a match at index 2 shows lesson 2 with state -1. With no match, i ends at the size and no
  // caption is set.
  if (!m_bReplay) {
    ReadSchedule();
    const auto found = m_schedule.find(m_nShownDay);
    if (found != m_schedule.end() && !found->second.empty()) {
      const std::vector<LiveInfo>& day = found->second;
      size_t i = 0;
      while (i < day.size() && FIELD(day[i].appJoinVideoId) != m_strRoomId) ++i;
      if (i + 1 < day.size()) {
        m_pArea->SetCaption(LessonCaption(day[i + 1]), FIELD(day[i + 1].url), 1);
      } else if (i + 1 == day.size()) {
        m_pArea->SetCaption(LessonCaption(day[i]), FIELD(day[i].url), -1);
      }
    }
    m_bLive = m_bReplay = 0;
    m_dlgBar.ShowWindow(SW_HIDE);
    PlaceArea();
  }
  Invalidate();
}

// Gives the bar its replay look and leaves any live room. It marks the window as replaying, so the
// band shows a title and ShowLessonState stays away.
void CLiveWidowDlg::ResetBarForPage() {
  m_dlgBar.ResetProgress(1);
  m_dlgBar.m_bLiveLook = 0;
  m_bLive = 0;
  m_bReplay = 1;
  if (ILivePlayer* live = g_livePlayerApp.m_pPlayer.load()) live->Leave();
}

void CLiveWidowDlg::OpenReplayPage(const LiveInfo& lesson) {
  // Needs a created area; unlike the other openers it does not recreate one.
  if (!m_pArea || !m_pArea->m_hWnd) return;
  m_strTitle = FIELD(lesson.liveTitle);
  ResetBarForPage();
  m_pArea->OpenReplayPage(lesson);
  m_pArea->SetSuppressLoading(1);
  m_pArea->SetLoading(1);
  m_dlgBar.ShowWindow(SW_HIDE);
  PlaceArea();
  Invalidate();
}

void CLiveWidowDlg::OpenLessonPage(const LessonPageRecord& record) {
  m_strTitle = record.title;
  ResetBarForPage();
  // The page loads into the current area without recreating it.
  m_pArea->OpenPage(record.pageUrl);
  m_pArea->SetSuppressLoading(1);
  m_pArea->SetLoading(1);
  m_dlgBar.ShowWindow(SW_HIDE);
  PlaceArea();
  Invalidate();
}

// Returns to an empty area with no player running and both flags cleared.
void CLiveWidowDlg::StopPlayers() {
  if (ILivePlayer* live = g_livePlayerApp.m_pPlayer.load()) live->Leave();
  if (IVodPlayer* vod = g_vodPlayerApp.m_pPlayer.load()) vod->Stop();
  RecreateArea();
  m_pArea->SetLoading(0);
  PlaceArea();
  m_bLive = m_bReplay = 0;
  Invalidate();
}

void CLiveWidowDlg::EnterFullScreen() {
  if (!m_pArea || !m_pArea->m_hWnd || m_bFullScreen) return;
  m_bFullScreen = true;
  // The area becomes a popup of the desktop so it can cover the whole screen. Owning it by this
  // window keeps it above this window.
  m_pArea->ModifyStyle(WS_CHILD, WS_POPUP);
  m_pArea->SetParent(CWnd::GetDesktopWindow());
  m_pArea->SetOwner(this);
  m_pArea->m_pOwner = this;
  m_pArea->MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // The audio control is hidden while in full screen.
  if (m_pArea->m_dlgAudio.m_hWnd) m_pArea->m_dlgAudio.ShowWindow(SW_HIDE);
  m_pArea->ShowWindow(SW_SHOW);
  m_pArea->SetFocus();
}

void CLiveWidowDlg::ExitFullScreen() {
  if (!m_pArea || !m_pArea->m_hWnd || !m_bFullScreen) return;
  // Reverses EnterFullScreen, also dropping WS_SYSMENU, before the area returns as a child.
  m_pArea->ModifyStyle(WS_POPUP | WS_SYSMENU, WS_CHILD);
  m_pArea->SetParent(this);
  m_pArea->m_pOwner = nullptr;
  m_bFullScreen = false;
  // Back 198 pixels shorter than the window, whatever the bar shows; the next size change or
  // placement brings it to the usual height.
  CRect client;
  GetClientRect(&client);
  m_pArea->MoveWindow(client.left, client.top + 39, client.Width(), client.Height() - 198);
  m_pArea->ShowWindow(SW_SHOW);
}

void CLiveWidowDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  const LivePanesStyle& s = LiveLook<LivePanesStyle>();
  dc.FillSolidRect(&client, s.windowBack);
  // The band's rectangle is stored on each paint, so OnLButtonDown can ignore clicks on it.
  m_rcBand = CRect(client.left, client.top, client.right, client.top + 39);
  // Without a room or replay the band stays empty.
  if (!m_bLive && !m_bReplay) return;
  dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.windowText);
  // The title leaves 80 pixels at the right for the tag and ends in an ellipsis when too long.
  CRect title(client.left + 20, 0, client.right - 80, 38);
  dc.DrawText(m_strTitle, &title, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  CRect tag(client.left, 0, client.right - 20, 38);
  dc.DrawText(m_bLive ? "直播" : "录播", &tag, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
}

void CLiveWidowDlg::OnLButtonDown(UINT flags, CPoint point) {
  if (m_rcBand.PtInRect(point)) return;
  CDialogEx::OnLButtonDown(flags, point);
}

LRESULT CLiveWidowDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_BUTTON_NOTIFY:
      if (lParam == ID_BAR_FULLSCREEN) EnterFullScreen();
      // The volume button is passed on to the area as a posted WM_BUTTON_NOTIFY with lParam 0.
      if (lParam == ID_BAR_VOLUME && m_pArea && m_pArea->m_hWnd) m_pArea->PostMessage(WM_BUTTON_NOTIFY, 0, 0);
      return 0;
    case WM_EXIT_FULLSCREEN: ExitFullScreen(); return 0;
    case WM_STOP_LIVE:
      // wParam may carry a new title as a std::string; without one the old title stays.
      if (wParam) m_strTitle = *reinterpret_cast<const std::string*>(wParam);
      ResetBarForPage();
      m_dlgBar.ShowWindow(SW_HIDE);
      PlaceArea();
      Invalidate();
      return 0;
    case WM_WEBDATA_READY:
      // Data arrival fills the schedule only while no day is chosen. Later updates are read by
      // OnRoomLeft through ReadSchedule.
      if (m_nShownDay == 0) ReadSchedule();
      return 0;
    case WM_BAR_CLICKED:
    case 1064: return 0;
    default: return CDialogEx::WindowProc(message, wParam, lParam);
  }
}
