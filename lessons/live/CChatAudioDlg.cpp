/*
 * Draws the volume slider and turns presses and drags into a step from 0 to 5, sent to the live
 * view as WM_LIVE_VOLUME with the step in lParam. OnPaint sets m_rcTrack and m_rcKnob, which the
 * mouse handlers then hit-test, so a press before the first paint hits nothing.
 */
#include "lessons/live/CChatAudioDlg.h"

#include <algorithm>

#include "lessons/live/LiveLook.h"
#include "lessons/live/LiveMessages.h"
#include "lessons/live/PlayerBinding.h"
#include "lessons/live/ReplayMath.h"
#include "platform/win/cursor.h"
#include "ui/BufferedPaint.h"
#include "ui/KitTemplates.h"

static const bool kTemplate555 = RegisterKitTemplate(IDD_CHAT_AUDIO, RECT{0, 0, 20, 53}, WS_CHILD);

CChatAudioDlg::CChatAudioDlg(CWnd* parent) : CDialogEx(IDD_CHAT_AUDIO, parent) {}
CChatAudioDlg::~CChatAudioDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CChatAudioDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  return TRUE;
}

void CChatAudioDlg::OnPaint() {
  BufferedPaint paint(*this, m_memDC);
  if (!paint) return;
  CDC& dc = paint.dc();
  CRect client;
  GetClientRect(&client);
  const VolumePaneStyle& s = LiveLook<VolumePaneStyle>();
  dc.FillSolidRect(&client, s.back);
  const int x = client.left + client.Width() / 2;
  // The track is 6 px wide and 70 px tall, ending at the bottom edge.
  m_rcTrack = CRect(x - 3, client.Height() - 70, x + 3, client.Height());
  dc.FillSolidRect(&m_rcTrack, s.track);
  const int top = KnobTop(client.bottom, m_nStep);
  m_rcKnob = CRect(x - 8, top, x + 8, top + 8);
  dc.FillSolidRect(&m_rcKnob, s.knob);
}

void CChatAudioDlg::Report() {
  if (CWnd* view = FindLiveView(); view && view->m_hWnd) view->SendMessage(WM_LIVE_VOLUME, 0, m_nStep);
}

void CChatAudioDlg::OnLButtonDown(UINT, CPoint point) {
  if (m_rcKnob.PtInRect(point)) {
    m_bDragging = 1;
    SetCapture();
    return;
  }
  // The band starts 8 px above the track, the knob's height.
  if (!m_rcTrack.IsRectEmpty() && point.y >= m_rcTrack.top - 8 && point.y <= m_rcTrack.bottom) {
    m_nStep = StepAt(m_rcTrack.bottom, point.y);
    Report();
    Invalidate();
    UpdateWindow();
  }
}

void CChatAudioDlg::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bDragging || !(flags & MK_LBUTTON)) return;
  m_nStep = StepAt(m_rcTrack.bottom, point.y);
  // A drag reports only while m_bActive is set; a press on the track always reports.
  if (m_bActive) Report();
  Invalidate();
  UpdateWindow();
}

void CChatAudioDlg::OnLButtonUp(UINT, CPoint) {
  if (m_bDragging && GetCapture() == this) ReleaseCapture();
  m_bDragging = 0;
}

LRESULT CChatAudioDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LIVE_VOLUME) {
    // lParam 1 steps up, anything else down, kept within 0..5: step 5 plus one up stays 5.
    m_nStep = std::clamp(m_nStep + (lParam == 1 ? 1 : -1), 0, 5);
    Report();
    Invalidate();
    return 0;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}
