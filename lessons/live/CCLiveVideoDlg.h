// The video area of the live window: the SDK draws the room or the replay into it; otherwise it
// shows what the lesson offers (waiting, a replay to click, nothing) or a loading text, and it can
// hold a lesson page in its browser. It goes full screen as a pop-up owned by the live window.
#pragma once

#include <string>

#include "comm/util/PaintUtil.h"
#include "lessons/live/CChatAudioDlg.h"
#include "platform/win/dialog.h"
#include "platform/win/image/CImage.h"
#include "session/CWebBroDlg.h"

struct LiveInfo;

class CCLiveVideoDlg : public CDialogEx {
 public:
  explicit CCLiveVideoDlg(CWnd* parent = nullptr);
  ~CCLiveVideoDlg() override;

  void SetCaption(const std::string& caption, const std::string& pageUrl, int state);
  void OpenPage(const std::string& url);
  void OpenReplayPage(const LiveInfo& lesson);
  // Loading flag on (with the deadline for a join or replay that never answers) or off.
  void SetLoading(int loading);
  void SetSuppressLoading(int suppress);

  // How long a join or a replay may take before the area says the lesson could not be loaded.
  static int s_loadTimeoutMs;

  CImage m_imgPicture;
  int m_nPictureWidth = 0, m_nPictureHeight = 0;
  CChatAudioDlg m_dlgAudio;
  CWebBroDlg m_webDlg;
  std::string m_strCaption;
  std::string m_strPageUrl;
  int m_nState = -1;  // 1 waiting, 5 replay available, -1 nothing to offer
  int m_bLoading = 0;
  int m_bSuppressLoading = 0;
  int m_bHover = 0;
  int m_bLoadFailed = 0;
  CRect m_rcCaption;
  CWnd* m_pOwner = nullptr;  // the live window, while full screen

 protected:
  BOOL OnInitDialog() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnTimer(UINT_PTR id) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void ToggleVolumePane();
  CWnd* ExitTarget();
  MemDC m_memDC;
};
