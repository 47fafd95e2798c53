/*
 * Draws the replay bar and drives the global VOD player from it. The setters store progress and
 * invalidate. OnPaint lays out the buttons, draws the time text and progress bar, and stores
 * m_rcProgress and m_rcThumb for the mouse handlers. A click or drag only records m_nSeekX and
 * repaints at once; that paint issues the player's Seek and sets m_nSeekX back to -1. Button IDs
 * reach OnButton through WM_BUTTON_NOTIFY; it pauses, resumes, opens the lesson, or forwards
 * volume and full screen to the parent.
 */
#include "lessons/live/CChatBottomDlg.h"

#include <cstring>

#include "comm/web/CThreadRequest.h"
#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "lessons/live/ReplayMath.h"
#include "platform/win/cursor.h"
#include "platform/win/message_core.h"
#include "session/ProcessObjects.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"
#include "ui/SkinResources.h"
#include "ui/UiMessages.h"

static const bool kTemplate554 = RegisterKitTemplate(IDD_CHAT_BOTTOM, RECT{0, 0, 400, 16}, WS_CHILD);

CChatBottomDlg::CChatBottomDlg(CWnd* parent)
    : CDialogEx(IDD_CHAT_BOTTOM, parent),
      m_btnVolume(LiveLook<ReplayBarStyle>().volume, 0),
      m_btnFullScreen(LiveLook<ReplayBarStyle>().fullScreen, 0),
      m_btnPause(LiveLook<ReplayBarStyle>().pause, 0),
      m_btnPlay(LiveLook<ReplayBarStyle>().play, 0) {}

CChatBottomDlg::~CChatBottomDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CChatBottomDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  m_btnVolume.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 15), this, ID_BAR_VOLUME);
  m_btnFullScreen.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 16, 15), this, ID_BAR_FULLSCREEN);
  m_btnPause.Create("", WS_CHILD, CRect(0, 0, 11, 16), this, ID_BAR_PAUSE);
  m_btnPlay.Create("", WS_CHILD, CRect(0, 0, 13, 15), this, ID_BAR_PLAY);
  CRect client;
  GetClientRect(&client);
  PlaceButtons(client.Width(), client.Height());
  return TRUE;
}

void CChatBottomDlg::PlaceButtons(int cx, int cy) {
  if (!m_btnFullScreen.m_hWnd) return;
  // Full screen ends 15 px from the right, with volume 30 px left of it: at width 400, x is 369
  // and 323.
  const int fullX = cx - 16 - 15;
  m_btnFullScreen.MoveWindow(fullX, (cy - 15) / 2, 16, 15);
  m_btnVolume.MoveWindow(fullX - 16 - 30, (cy - 15) / 2, 16, 15);
  // Play and pause share one spot; OnButton and OnPlayStopped keep only one of them visible.
  m_btnPause.MoveWindow(10, (cy - 16) / 2, 11, 16);
  m_btnPlay.MoveWindow(10, (cy - 15) / 2, 13, 15);
}

void CChatBottomDlg::OnSize(UINT type, int cx, int cy) {
  CDialogEx::OnSize(type, cx, cy);
  PlaceButtons(cx, cy);
}

void CChatBottomDlg::ResetProgress(int replayLook) {
  m_nDuration = 0;
  m_nPosition = 0;
  m_strTime.clear();
  m_strPosition.clear();
  m_strDuration.clear();
  // -1 means no seek waits for the next paint.
  m_nSeekX = -1;
  m_bReplayLook = replayLook;
  if (m_hWnd) Invalidate();
}

void CChatBottomDlg::SetPosition(int32_t position) {
  m_nPosition = position;
  m_strPosition = PositionText(position);
  // The duration part comes from the last SetDuration and stays empty until that is called.
  m_strTime = m_strPosition + "/" + m_strDuration;
  if (m_hWnd) Invalidate();
}

void CChatBottomDlg::SetDuration() {
  // Reads the duration from the player app's atomic and builds its text, without repainting.
  m_nDuration = g_vodPlayerApp.m_nDuration.load();
  m_strDuration = DurationText(m_nDuration);
}

void CChatBottomDlg::OnPlayStopped() {
  m_strTime = "已结束";
  if (m_btnPlay.m_hWnd) {
    m_btnPlay.ShowWindow(SW_SHOW);
    m_btnPause.ShowWindow(SW_HIDE);
  }
  m_bPlaying = 0;
  if (m_hWnd) Invalidate();
}

void CChatBottomDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  PlaceButtons(client.Width(), client.Height());  // the bar may have been sized while hidden
  const ReplayBarStyle& s = LiveLook<ReplayBarStyle>();
  dc.FillSolidRect(&client, s.back);
  dc.SelectObject(s.font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(s.text);
  const int middle = client.top + client.Height() / 2;
  if (m_bLiveLook) {
    // The title needs more than 426 px; in the live look both play buttons are hidden.
    if (!m_strTitle.empty() && client.Width() > 426) {
      dc.SelectObject(s.titleFont);
      dc.SetTextColor(s.title);
      const CSize size = dc.GetTextExtent(m_strTitle);
      dc.TextOut(client.left + 15, middle - 20 + (40 - size.cy) / 2, m_strTitle);
    }
    m_btnPlay.ShowWindow(SW_HIDE);
    m_btnPause.ShowWindow(SW_HIDE);
    return;
  }
  // Only the background is drawn unless the bar is in the replay look with the player open.
  if (!m_bReplayLook || !g_vodPlayerApp.m_bOpened.load()) return;
  if (m_bPlaying && !m_btnPause.IsWindowVisible()) m_btnPause.ShowWindow(SW_SHOW);
  CRect pause;
  m_btnPause.GetWindowRect(&pause);
  ScreenToClient(&pause);
  // 31 px: the pause button's x of 10, its width 11, and a 10 px gap.
  const int timeX = 10 + 11 + 10;
  const CSize text = dc.GetTextExtent(m_strTime);
  dc.TextOut(timeX, middle - text.cy / 2, m_strTime);
  CRect volume;
  m_btnVolume.GetWindowRect(&volume);
  ScreenToClient(&volume);
  m_rcProgress = CRect(timeX + text.cx + 10, middle - 5, volume.left - 10, middle + 5);
  // When no room is left, the bar collapses to zero width instead of inverting.
  if (m_rcProgress.right < m_rcProgress.left) m_rcProgress.right = m_rcProgress.left;
  dc.FillSolidRect(&m_rcProgress, s.progress);
  const int width = m_rcProgress.Width();
  int thumbLeft;
  if (m_nSeekX > 0) {
    // A point more than 10 px into the bar seeks to the matching position, with the thumb's right
    // edge there as ClampThumb allows; nearer the start it seeks to 0.
    if (m_nSeekX > m_rcProgress.left + 10 && width > 0) {
      if (IVodPlayer* player = g_vodPlayerApp.m_pPlayer.load())
        player->Seek(SeekPosition(m_nSeekX, m_rcProgress.left, width, m_nDuration));
      thumbLeft = ClampThumb(m_nSeekX - 10, m_rcProgress.left, width);
    } else {
      if (IVodPlayer* player = g_vodPlayerApp.m_pPlayer.load()) player->Seek(0);
      thumbLeft = m_rcProgress.left;
    }
    // Consumed here, so later paints follow the player's position again.
    m_nSeekX = -1;
  } else {
    thumbLeft = ThumbLeft(m_rcProgress.left, width, m_nPosition, m_nDuration);
  }
  m_rcThumb = CRect(thumbLeft, middle - 5, thumbLeft + 10, middle + 5);
  m_rcElapsed = CRect(m_rcProgress.left, m_rcProgress.top, std::max(m_rcProgress.left, thumbLeft), m_rcProgress.bottom);
  dc.FillSolidRect(&m_rcElapsed, s.elapsed);
  dc.FillSolidRect(&m_rcThumb, s.thumb);
}

void CChatBottomDlg::OnLButtonDown(UINT, CPoint point) {
  // Posted on every press, before any hit test.
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_BAR_CLICKED, 0, ID_BAR_VOLUME);
  if (m_rcThumb.PtInRect(point)) {
    m_bDragging = 1;
    SetCapture();
    return;
  }
  if (m_rcProgress.PtInRect(point)) {
    m_nSeekX = point.x;
    Invalidate();
    // UpdateWindow paints now, so the seek runs within this click.
    UpdateWindow();
  }
}

void CChatBottomDlg::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bDragging || !(flags & MK_LBUTTON)) return;
  // Each move repaints synchronously and so seeks once per move.
  m_nSeekX = point.x;
  Invalidate();
  UpdateWindow();
}

void CChatBottomDlg::OnLButtonUp(UINT, CPoint) {
  if (m_bDragging && GetCapture() == this) ReleaseCapture();
  m_bDragging = 0;
}

BOOL CChatBottomDlg::PreTranslateMessage(MSG* msg) {
  // Keys and characters are dropped, so Enter or Escape cannot reach the dialog's default
  // handling.
  if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) return TRUE;  // the bar takes no keys
  return CDialogEx::PreTranslateMessage(msg);
}

void CChatBottomDlg::OnButton(UINT id) {
  switch (id) {
    case ID_BAR_VOLUME:
    case ID_BAR_FULLSCREEN:
      if (CWnd* parent = GetParent()) parent->PostMessage(WM_BUTTON_NOTIFY, 0, id);
      break;
    case ID_BAR_PAUSE:
      m_btnPlay.ShowWindow(SW_SHOW);
      m_btnPause.ShowWindow(SW_HIDE);
      m_bPlaying = 0;
      if (IVodPlayer* player = g_vodPlayerApp.m_pPlayer.load()) player->Pause();
      break;
    case ID_BAR_PLAY:
      m_btnPlay.ShowWindow(SW_HIDE);
      m_btnPause.ShowWindow(SW_SHOW);
      m_bPlaying = 1;
      if (IVodPlayer* player = g_vodPlayerApp.m_pPlayer.load()) {
        player->Resume();
      } else {
        // Zero-filled, so a lookup that finds nothing still hands the view a fully set record.
        LiveInfo lesson;
        std::memset(&lesson, 0, sizeof lesson);
        if (HasProcessObjects()) TheThreadRequest().FindLiveInfo(m_strVodId, lesson);
        // With no player, play asks the live view to open the lesson of m_strVodId; SendMessage
        // keeps the local record alive while the view uses it.
        if (CWnd* view = FindLiveView(); view && view->m_hWnd)
          view->SendMessage(WM_OPEN_LIVE_LESSON, reinterpret_cast<WPARAM>(&lesson), 0);
      }
      break;
    default: break;
  }
  Invalidate();
}

LRESULT CChatBottomDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BUTTON_NOTIFY) {
    OnButton(static_cast<UINT>(lParam));
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}
