// The volume pane: a 30 x 80 slider of five volume steps floating in the video area's corner. A
// press on the track or a drag of the knob picks a step; the live-lesson view turns it into player
// calls. WM_LIVE_VOLUME with lParam 1 or 0 (the view's wheel) moves one step up or down.
#pragma once

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"

class CChatAudioDlg : public CDialogEx {
 public:
  explicit CChatAudioDlg(CWnd* parent = nullptr);
  ~CChatAudioDlg() override;

  CRect m_rcTrack;
  CRect m_rcKnob;
  int32_t m_nStep = 2;
  int m_bDragging = 0;
  int m_bActive = 0;  // 0: a drag does not report its step
  float m_fStepHeight = 4.4f;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void Report();
  MemDC m_memDC;
};
