// The replay bar under the video: play and pause, the time text, a seekable progress bar with a
// thumb, and the volume and full-screen buttons (re-posted to the parent). In the live look it
// shows the lesson's title instead.
#pragma once

#include <string>

#include "comm/util/PaintUtil.h"
#include "platform/win/dialog.h"
#include "ui/CPngButton.h"

class CChatBottomDlg : public CDialogEx {
 public:
  explicit CChatBottomDlg(CWnd* parent = nullptr);
  ~CChatBottomDlg() override;

  // Duration and position 0, the time text emptied (a new replay never shows the last one's),
  // replay look as given, repaint.
  void ResetProgress(int replayLook);
  void SetPosition(int32_t position);
  void SetDuration();
  void OnPlayStopped();

  CPngButton m_btnVolume, m_btnFullScreen, m_btnPause, m_btnPlay;
  std::string m_strTitle;
  int m_bLiveLook = 0;
  int m_bReplayLook = 0;
  CRect m_rcProgress, m_rcElapsed, m_rcThumb;
  std::string m_strTime, m_strDuration, m_strPosition;
  int32_t m_nDuration = 0;
  int32_t m_nPosition = 0;
  int m_bDragging = 0;
  int32_t m_nSeekX = -1;
  int m_bPlaying = 1;
  std::string m_strVodId;

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void PlaceButtons(int cx, int cy);
  void OnButton(UINT id);
  MemDC m_memDC;
};
